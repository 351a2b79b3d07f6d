#pragma once
// The store's commands after their arguments were decoded: each resolves the store folder first
// (creating it), then calls the store operation. The dispatcher's handlers (komut_kayitlari.cpp)
// only decode, hand over to the blocking pool where needed and turn the answer into JSON or bytes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cekirdek/sonuc.hpp"
#include "kaynak_depo/kaynak_depo.hpp"
#include "platform/platform.hpp"

namespace velmarquin {

// Runs a job on the blocking pool and waits for it; false when the job ended abnormally or never
// ran (the command then answers its own hand-off sentence).
using EngelleyenIs = std::function<bool(const std::function<void()>&)>;
// Runs the job on the calling thread; an exception counts as an abnormal end.
bool yerinde_calistir(const std::function<void()>& is);

// "x-konum" and "x-toplam": an optional "+" and one or more digits, nothing else, at most 2^64 - 1.
std::optional<std::uint64_t> ondalik_u64_oku(std::string_view metin);

// `DepoBilgisi` {surum, bosAlan}, as its JSON text with the keys in this order.
struct DepoBilgisi {
  std::uint32_t surum = 1;
  std::optional<std::uint64_t> bos_alan;
  std::string json() const;
};

Sonuc<DepoBilgisi> kaynak_depo_bilgi(const DepoOrtami& ortam);

// One raw piece. `govde` is null when the call carried JSON instead of bytes; headers as received
// (absent when missing or not visible ASCII).
// "x-yukleme" names the upload the piece belongs to (absent: "Geçersiz yükleme kimliği.").
Sonuc<std::uint64_t> kaynak_yaz(const DepoOrtami& ortam, const std::vector<std::uint8_t>* govde,
                                const std::optional<std::string>& x_kimlik, const std::optional<std::string>& x_yukleme,
                                const std::optional<std::string>& x_konum, const std::optional<std::string>& x_toplam);

Sonuc<Bos> kaynak_bitir(const DepoOrtami& ortam, std::string_view kimlik, std::string_view yukleme,
                        std::uint64_t boyut);
Sonuc<Bos> kaynak_iptal(const DepoOrtami& ortam, std::string_view kimlik, std::string_view yukleme);
Sonuc<std::vector<std::uint8_t>> kaynak_oku(const DepoOrtami& ortam, std::string_view kimlik, std::uint64_t baslangic,
                                            std::uint64_t uzunluk, const EngelleyenIs& engelleyen = yerinde_calistir);
Sonuc<std::optional<std::uint64_t>> kaynak_boyut(const DepoOrtami& ortam, std::string_view kimlik);
Sonuc<Bos> kaynak_sil(const DepoOrtami& ortam, std::string_view kimlik);
Sonuc<Bos> kaynak_kopyala(const DepoOrtami& ortam, std::string_view kaynak, std::string_view hedef,
                          const EngelleyenIs& engelleyen = yerinde_calistir);

// What saving a copy of a stored source needs besides the store.
struct DisaKayitAraclari {
  std::function<std::string(std::string_view)> guvenli_ad;          // guvenli_dosya_adi
  std::function<platform::DiyalogIstegi()> pencere_hazirla;         // dosya_penceresi_hazirla
  // Shows the dialog and waits; nothing when the user cancelled. A failure is the reason the
  // chosen place cannot be used as a path.
  std::function<Sonuc<std::optional<std::filesystem::path>>(const platform::DiyalogIstegi&)> goster;
  // Records the saved file as the last saved PDF; false when that state is unusable.
  std::function<bool(const std::filesystem::path&)> son_kaydi_yaz;
  EngelleyenIs engelleyen = yerinde_calistir;
};

// Copies a job's stored PDF to a place the user picks; answers whether it was saved. The copy goes
// to a temporary file beside the target, is flushed and then renamed over it, so a failed save
// leaves an existing file at the target untouched.
Sonuc<bool> kaynak_disa_kaydet(const DepoOrtami& ortam, std::string_view kimlik, std::string_view ad,
                               const DisaKayitAraclari& araclar);

// The copy step alone: stored file to `hedef` through a temporary file in hedef's folder.
Sonuc<Bos> dosyayi_guvenle_kopyala(const std::filesystem::path& kaynak, const std::filesystem::path& hedef,
                                   std::optional<std::uint64_t> bos_alan, DosyaSistemi& fs);

}  // namespace velmarquin
