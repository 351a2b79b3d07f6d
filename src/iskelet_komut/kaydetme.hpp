#pragma once
// Saving outputs the page built in memory: through the save dialog (`save_export`), into a new
// export folder (`pick_export_folder`, `save_export_into`) and beside the last saved print PDF
// (`save_export_yanina`); and the two shared states they keep, `ExportDir` and `SonKayit`, as the
// export sessions read them too.
//
// Every file is written through a temp file beside the target that is flushed and renamed over
// it, so a failed write leaves an existing file of that name as it was.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cekirdek/sonuc.hpp"

namespace velmarquin {

class Uygulama;

inline constexpr std::string_view KAYDEDILECEK_VERI_YOK = "Kaydedilecek veri alınamadı.";
inline constexpr std::string_view HEDEF_KLASOR_YOK = "Önce hedef klasör seçilmeli.";
inline constexpr std::string_view BASKI_PDF_YOK = "Önce baskı PDF'i kaydedilmeli.";
inline constexpr std::string_view GECERSIZ_DOSYA_EKI = "Geçersiz dosya eki.";
inline constexpr std::string_view KESIM_DUZ_METIN_DEGIL = "Kesim dosyası düz metin olmalı.";

// `AdliKayitSonucu`: {saved, ad}.
struct AdliKayitSonucu {
  bool saved = true;
  std::string ad;
};

// ---- the shared states, as the save commands and the export sessions use them --------------

// The export folder of this run: "Klasör durumu okunamadı." when its lock is unusable, "Önce
// hedef klasör seçilmeli." when none was made yet.
Sonuc<std::filesystem::path> export_dir_oku(Uygulama& uygulama);
// The print PDF saved last: "Kayıt durumu okunamadı." / "Önce baskı PDF'i kaydedilmeli.".
Sonuc<std::filesystem::path> son_kayit_oku(Uygulama& uygulama);
// Records the print PDF saved last; an unusable lock skips it silently.
void son_kaydi_yaz(Uygulama& uygulama, const std::filesystem::path& yol);

// ---- the four commands, as library functions -------------------------------------------------
// `govde` is the raw body (nullptr when the call carried JSON); headers are as the channel gives
// them (absent when missing or not visible ASCII).

// Save dialog with the kind's one filter; writes the body where the user chose. Answers `saved`
// (false: cancelled). For the kind "pdf" the path becomes the last saved print PDF.
Sonuc<bool> save_export(Uygulama& uygulama, const std::vector<std::uint8_t>* govde, const std::optional<std::string>& kind,
                        const std::optional<std::string>& dosya_adi);

// Folder picker; creates the first free one of `name`, `name (2)` … `name (999)` in the chosen
// folder and makes it the export folder. Nothing when the user cancelled.
Sonuc<std::optional<std::filesystem::path>> pick_export_folder(Uygulama& uygulama, std::string_view name);

// The new export folder inside `secilen` (created with its missing parents): the first candidate
// whose name nothing in the folder has yet; when all 999 are taken, the last one as it is (a
// folder is accepted, anything else fails). "Klasör oluşturulamadı: " and the system's text.
Sonuc<std::filesystem::path> disa_aktarim_klasoru_olustur(const std::filesystem::path& secilen, std::string_view name);

// Writes the body into the export folder under the safe name of the decoded file name.
Sonuc<Bos> save_export_into(Uygulama& uygulama, const std::vector<std::uint8_t>* govde,
                            const std::optional<std::string>& dosya_adi);

// Writes the body beside the last saved print PDF as "<stem>_<ek>.<uzanti>" (uzanti "pdf" when
// absent); a body of another extension must be plain text.
Sonuc<AdliKayitSonucu> save_export_yanina(Uygulama& uygulama, const std::vector<std::uint8_t>* govde,
                                          const std::optional<std::string>& ek,
                                          const std::optional<std::string>& uzanti);

}  // namespace velmarquin
