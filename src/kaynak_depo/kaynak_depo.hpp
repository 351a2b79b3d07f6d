#pragma once
// The source store: one PDF per job in the folder "kaynaklar" of the program's local data folder,
// "kaynak-<id>.pdf" when complete, "kaynak-<id>.pdf.<upload>.yaziliyor" while an upload is under
// way. Every upload has an identity of its own (a random id the page picks and sends with every
// piece, the finish and the cancel) and its own partial file, so two uploads of one job can never
// mix: a finish stores exactly the bytes of one upload, or refuses.
// There is no index and no cache: the folder is the store. Every operation answers its result or
// one complete Turkish sentence that callers pass on unchanged.
//
// The store creates its files new (O_CREAT | O_EXCL | O_NOFOLLOW), opens them without following
// links and refuses anything that is not a regular file, so a link planted in the folder is never
// written or read through.
//
// Other rooms (skeleton, export sessions) use the path operations, the finishing step and the
// failure sentences declared here.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cekirdek/sonuc.hpp"
#include "kaynak_depo/dosya_sistemi.hpp"

namespace velmarquin {

inline constexpr std::string_view KAYNAK_KLASORU_ADI = "kaynaklar";
inline constexpr std::uint64_t EN_BUYUK_PARCA = 268'435'456;   // one append
inline constexpr std::uint64_t EN_BUYUK_OKUMA = 268'435'456;   // one ranged read
inline constexpr std::uint64_t BOS_ALAN_PAYI = 67'108'864;     // kept free beyond an upload's total
inline constexpr std::chrono::seconds YARIM_DOSYA_OMRU{86'400};  // abandoned uploads older than this go
inline constexpr std::string_view GECERSIZ_KIMLIK = "Geçersiz iş kimliği.";
inline constexpr std::string_view GECERSIZ_YUKLEME = "Geçersiz yükleme kimliği.";

// ---- ids and file names --------------------------------------------------------------------

// 1 to 64 bytes of a-z, 0-9 and "-", the first not "-". Upload ids follow the same rule.
bool kimlik_gecerli_mi(std::string_view kimlik);
// "kaynak-<id>.pdf" and "kaynak-<id>.pdf.<upload>.yaziliyor"; only for ids that passed the rule.
std::string kaynak_dosya_adi(std::string_view kimlik);
std::string yarim_dosya_adi(std::string_view kimlik, std::string_view yukleme);
// The job id inside a partial file's name, when the name is one the store could have made (also
// the "kaynak-<id>.pdf.yaziliyor" of earlier versions, which had one partial file per job).
std::optional<std::string_view> yarim_dosya_kimligi(std::string_view dosya_adi);
// A fresh random upload id for uploads the host starts itself (copies, stored outputs).
std::string yeni_yukleme_kimligi();
// Whether a partial file last modified at `degisim` is abandoned at `simdi`: strictly more than a
// day has passed; a time in the future never is.
bool yarim_dosya_eskimis_mi(std::filesystem::file_time_type degisim, std::filesystem::file_time_type simdi);

// ---- what the store needs of the running program ---------------------------------------------

struct DepoOrtami {
  // The program's own folder in the user's local application-data folder, or the sentence
  // "Uygulama klasörü bulunamadı: {}" with the reason it cannot be named.
  std::function<Sonuc<std::filesystem::path>()> program_klasoru;
  // Free bytes for this user on the disk that holds a folder; nothing when the query fails.
  std::function<std::optional<std::uint64_t>(const std::filesystem::path&)> bos_alan;
  DosyaSistemi* dosya_sistemi = &gercek_dosya_sistemi();

  DosyaSistemi& fs() const { return *dosya_sistemi; }
  std::optional<std::uint64_t> bos_alan_olc(const std::filesystem::path& klasor) const {
    return bos_alan ? bos_alan(klasor) : std::nullopt;
  }
};

// ---- paths -----------------------------------------------------------------------------------

// The store folder, created with all missing parents on every call.
Sonuc<std::filesystem::path> kaynak_klasoru(const DepoOrtami& ortam);
// Paths in a store folder; neither checks that the file exists. Invalid id: "Geçersiz iş kimliği.".
Sonuc<std::filesystem::path> kaynak_yolu(const std::filesystem::path& klasor, std::string_view kimlik);
// Invalid upload id: "Geçersiz yükleme kimliği." (after the job id).
Sonuc<std::filesystem::path> yarim_kaynak_yolu(const std::filesystem::path& klasor, std::string_view kimlik,
                                               std::string_view yukleme);
// The complete file of a job, which exists (not opened).
Sonuc<std::filesystem::path> var_olan_kaynak_yolu(const DepoOrtami& ortam, std::string_view kimlik);
// One path per id in order; the first failure in list order is the answer.
Sonuc<std::vector<std::filesystem::path>> var_olan_kaynak_yollari(const DepoOrtami& ortam,
                                                                 const std::vector<std::string>& kimlikler);

// ---- store operations (all take the store folder from kaynak_klasoru) ------------------------

// Writes one piece at `konum` of the upload's partial file (konum 0 starts the upload anew, after
// the free-space test when both `toplam` and `bos_alan` are known). Later pieces may come in any
// order, each written at its own position; one over bytes already written, or of an upload this
// process did not begin, is refused with the order sentence and writes nothing (see
// yukleme_kaydi.hpp). Answers the end of the piece. A disk that fills up in the middle deletes the
// partial file: the upload is over, and the space is given back at once.
Sonuc<std::uint64_t> kaynak_parcasi_yaz(const std::filesystem::path& klasor, std::string_view kimlik,
                                        std::string_view yukleme, std::uint64_t konum,
                                        std::span<const std::uint8_t> parca,
                                        std::optional<std::uint64_t> toplam, std::optional<std::uint64_t> bos_alan,
                                        DosyaSistemi& fs = gercek_dosya_sistemi());
// Checks that the upload wrote exactly the bytes [0, boyut) (its record, else the partial file's
// size; a mismatch deletes it), flushes it to disk and renames it onto the complete file in one step.
Sonuc<Bos> yarim_dosyayi_tamamla(const std::filesystem::path& klasor, std::string_view kimlik,
                                 std::string_view yukleme, std::uint64_t boyut,
                                 DosyaSistemi& fs = gercek_dosya_sistemi());
// Cancel: deletes the upload's partial file; a missing one is no failure.
Sonuc<Bos> yarim_dosyayi_sil(const std::filesystem::path& klasor, std::string_view kimlik, std::string_view yukleme,
                             DosyaSistemi& fs = gercek_dosya_sistemi());
// The bytes [baslangic, min(baslangic + uzunluk, size)) of the complete file.
Sonuc<std::vector<std::uint8_t>> kaynak_araligi_oku(const std::filesystem::path& klasor, std::string_view kimlik,
                                                    std::uint64_t baslangic, std::uint64_t uzunluk,
                                                    DosyaSistemi& fs = gercek_dosya_sistemi());
// Size of the complete file, nothing when there is none (a partial file does not count).
Sonuc<std::optional<std::uint64_t>> kaynak_boyutu(const std::filesystem::path& klasor, std::string_view kimlik,
                                                  DosyaSistemi& fs = gercek_dosya_sistemi());
// Deletes the complete file, then every partial file of the job.
Sonuc<Bos> kaynak_dosyalarini_sil(const std::filesystem::path& klasor, std::string_view kimlik,
                                  DosyaSistemi& fs = gercek_dosya_sistemi());
// Copies kaynak's complete file to hedef's partial file and finishes it onto hedef's complete file.
Sonuc<Bos> kaynak_dosyasini_kopyala(const std::filesystem::path& klasor, std::string_view kaynak,
                                    std::string_view hedef, std::optional<std::uint64_t> bos_alan,
                                    DosyaSistemi& fs = gercek_dosya_sistemi());

// ---- sentences -------------------------------------------------------------------------------

// Sizes inside sentences: whole MB below 1024 MiB ("0 MB", "1024 MB"), else GB with two decimals
// and a decimal comma ("1,00 GB"). Locale-free.
std::string boyut_metni(std::uint64_t bayt);
// "<onek>: ..." by the kind of failure; the free space, when known, completes the disk-full and
// the general sentence as " (diskte <boyut> boş)".
std::string disk_hatasi_metni(std::string_view onek, const DosyaHatasi& hata, std::optional<std::uint64_t> bos_alan);
std::string disk_hatasi_metni(std::string_view onek, const std::error_code& hata, std::optional<std::uint64_t> bos_alan);
// The same for a write into a folder the user chose (a save dialog's folder, the export folder,
// beside the last print PDF), `klasor`: a missing folder, a folder without write permission and a
// read-only disk name that folder and send the user to another one, rather than to the job's PDF
// or the program's data folder; every other failure reads as `disk_hatasi_metni`.
std::string hedef_hatasi_metni(std::string_view onek, const DosyaHatasi& hata, const std::filesystem::path& klasor,
                               std::optional<std::uint64_t> bos_alan);
// The same for the program's own temp file of an export (a session's upload file and its work
// folder): when it is gone, the export is to be done again ("…; yeniden dışa aktar."); the job's
// PDF is not at fault. Every other failure reads as `disk_hatasi_metni`.
std::string gecici_dosya_hatasi_metni(std::string_view onek, const DosyaHatasi& hata,
                                      std::optional<std::uint64_t> bos_alan);
std::string yazma_hatasi_metni(const DosyaHatasi& hata, std::optional<std::uint64_t> bos_alan);  // "PDF diske yazılamadı"
// The first piece's refusal when the disk cannot take the upload and the margin kept free.
std::string yer_yok_metni(std::uint64_t toplam, std::uint64_t bos_alan);
std::string okuma_hatasi_metni(const DosyaHatasi& hata);  // "PDF diskten okunamadı"

}  // namespace velmarquin
