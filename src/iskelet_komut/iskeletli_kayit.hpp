#pragma once
// Ending a skeleton export session by filling its upload from the store: into a file the user
// chose, the export folder or beside the last print PDF (`iskeletli_kaydet`), or into the store as
// a job's own PDF (`iskeletli_depoya`). The fill writes a temp file beside its destination, flushes
// it and renames it into place, so a failed save never leaves a partly written file there.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cekirdek/sonuc.hpp"
#include "iskelet/doldur.hpp"
#include "iskelet_komut/iskelet_doldurma.hpp"
#include "kaynak_depo/kaynak_depo.hpp"

namespace velmarquin {

class Uygulama;

inline constexpr std::string_view PDF_BOS = "PDF boş; kaydedilmedi.";
inline constexpr std::string_view KAYIT_YERI_YOK = "Kayıt yeri kullanılamıyor.";

// `KayitHedefi`: where a skeleton-based output is saved.
struct KayitHedefi {
  enum class Tur { pencere, klasor, yanina };
  Tur tur = Tur::pencere;
  std::string ad;  // pencere, klasor
  std::string ek;  // yanina
};

// Decodes the JSON object tagged by `tur`; a failure is the reason for the framework's argument
// error ("missing field `ad`", "unknown variant `x`, expected one of …").
Sonuc<KayitHedefi> kayit_hedefi_coz(const nlohmann::json& deger);

// `IskeletKayitSonucu`: {saved, ad, bayt, rapor}; `rapor` is null when nothing was saved.
struct IskeletKayitSonucu {
  bool saved = false;
  std::string ad;
  std::uint64_t bayt = 0;
  std::optional<iskelet::DoldurmaRaporu> rapor;
};
// The JSON text of the result, fields in the order of the record.
std::string iskelet_kayit_sonucu_json(const IskeletKayitSonucu& s);

// Blocking body of `iskeletli_kaydet`: fills the upload from `kaynaklar` into a new temp file of
// its own beside `hedef` (".vq-<random>.gecici"), flushes it and renames it over `hedef`. On any
// failure the temp file is gone and `hedef` is as it was. Saves of one target at the same time,
// from one window or two, each write their own temp file; the last rename wins.
Sonuc<DosyayaDoldurmaSonucu> iskeleti_hedefe_yaz(const std::filesystem::path& yukleme,
                                                 const std::vector<std::filesystem::path>& kaynaklar,
                                                 const std::filesystem::path& hedef,
                                                 const iskelet::DoldurmaAyarlari& ayarlar);

// Blocking body of `iskeletli_depoya`: fills the upload into the partial store file of `kimlik`
// and finishes it onto the job's stored PDF. Answers the stored size.
Sonuc<std::uint64_t> iskeleti_depoya_yaz(const std::filesystem::path& depo_klasoru, std::string_view kimlik,
                                         const std::filesystem::path& yukleme,
                                         const std::vector<std::filesystem::path>& kaynaklar, DosyaSistemi& dfs);

// The fill options of a save into a target: spill folder `is_klasoru`, automatic worker count,
// image requests applied (with the host's image code once it is plugged in here).
iskelet::DoldurmaAyarlari kayit_doldurma_ayarlari(const std::filesystem::path& is_klasoru);

// ---- the commands --------------------------------------------------------------------------

Sonuc<IskeletKayitSonucu> iskeletli_kaydet(Uygulama& uygulama, std::string_view oturum, const KayitHedefi& hedef);
Sonuc<std::uint64_t> iskeletli_depoya(Uygulama& uygulama, std::string_view oturum, std::string_view kimlik);

}  // namespace velmarquin
