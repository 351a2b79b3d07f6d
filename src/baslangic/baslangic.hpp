#pragma once
// The host's start-up, independent of the window toolkit: the configuration thread, the shared
// states registered empty in their order, and the set-up step that runs once the window exists.
// src/main.cpp and the desktop runner (platform/gtk/masaustu.hpp) only wire these together.

#include <cstddef>
#include <functional>
#include <string_view>

#include "cekirdek/durum.hpp"
#include "cekirdek/sonuc.hpp"
#include "cekirdek/yapilandirma.hpp"

namespace velmarquin {

class Uygulama;

inline constexpr int CIKIS_BASLANGIC_HATASI = 101;
inline constexpr std::size_t YAPILANDIRMA_YIGINI = 8u * 1024u * 1024u;  // 8 MiB

// The standard-error lines of start-up failures.
inline constexpr std::string_view IS_PARCACIGI_ACILAMADI = "unable to create thread with 8MiB stack";
inline constexpr std::string_view YAPILANDIRMA_KURULAMADI =
    "VelmarQuin: the compiled-in configuration failed during creation";
inline constexpr std::string_view UYGULAMA_BASLAMADI = "VelmarQuin could not start";  // + ": " + reason
inline constexpr std::string_view KURULUM_BASARISIZ = "Failed to setup app: ";         // + reason

// Runs `kurucu` on a thread of its own with a stack of `yigin` bytes and waits for it. Fails with
// the line to print when the thread cannot be made or the builder ends abnormally (throws).
Sonuc<UygulamaBaglami> yapilandirmayi_kur(const std::function<UygulamaBaglami()>& kurucu,
                                          std::size_t yigin = YAPILANDIRMA_YIGINI);

// Registers the five shared states, each empty, in this order: ExportDir, SonKayit,
// SistemYaziOnbellek, YaziAdayOnbellek, Oturumlar (with a fresh random hash seed).
void durumlari_kaydet(DurumDeposu& depo);

// The set-up step, on the main thread, once the window exists and before the page's first
// command is handled: the temp files of ended program processes are removed and this process's
// own temp record is opened, then the store clean-up, the session clean-up, then the web-engine
// crash handler on the window "main" (`cokme_dinleyicisi_kur` is empty when that window does not
// exist: then nothing).
void kurulum_adimi(Uygulama& uygulama, const std::function<void()>& cokme_dinleyicisi_kur);

}  // namespace velmarquin
