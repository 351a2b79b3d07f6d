#pragma once
// The shared host states of the core, registered empty at start-up (see baslangic.hpp for the
// order) and alive until the process ends. `Oturumlar` lives in iskelet_komut/oturumlar.hpp.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "cekirdek/durum.hpp"

namespace velmarquin {

class Uygulama;

// The sentences of a state that a failed holder left unusable.
inline constexpr std::string_view KLASOR_DURUMU_BOZUK = "Klasör durumu okunamadı.";
inline constexpr std::string_view KAYIT_DURUMU_BOZUK = "Kayıt durumu okunamadı.";
inline constexpr std::string_view YAZI_DURUMU_BOZUK = "Yazı tipleri okunamadı.";

// The export folder the user last created with pick_export_folder.
struct ExportDir {
  static constexpr std::string_view tur_yolu = "velmarquin::ExportDir";
  std::optional<std::filesystem::path> klasor;
};

// The print PDF saved last.
struct SonKayit {
  static constexpr std::string_view tur_yolu = "velmarquin::SonKayit";
  std::optional<std::filesystem::path> yol;
};

// The font lists are defined by the fonts room; the caches hold them once found (null: empty).
struct SistemYaziListesi;
struct YaziAdayListesi;

struct SistemYaziOnbellek {
  static constexpr std::string_view tur_yolu = "velmarquin::SistemYaziOnbellek";
  std::shared_ptr<const SistemYaziListesi> liste;
};

struct YaziAdayOnbellek {
  static constexpr std::string_view tur_yolu = "velmarquin::YaziAdayOnbellek";
  std::shared_ptr<const YaziAdayListesi> liste;
};

// Look-ups for commands that hold only the application handle. A state that was never registered
// stops the process with "state() called before manage() for <type path>".
Korunan<SonKayit>& son_kayit_durumu(Uygulama& uygulama);
Korunan<ExportDir>& export_dir_durumu(Uygulama& uygulama);

}  // namespace velmarquin
