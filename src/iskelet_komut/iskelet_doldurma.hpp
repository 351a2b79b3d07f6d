#pragma once
// The host's work on stored sources with the skeleton engine, as library functions that run on
// the blocking pool: a preview fill into memory, a one-page extract, the skeleton of a source, and
// the fill of an uploaded skeleton-based output into a file (what the export sessions use); with
// the sentences every engine failure becomes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "cekirdek/sonuc.hpp"
#include "iskelet/doldur.hpp"
#include "iskelet/hata.hpp"
#include "iskelet/okuyucu.hpp"
#include "kaynak_depo/dosya_sistemi.hpp"

namespace velmarquin {

inline constexpr std::string_view SIFRELI_PDF_CUMLESI =
    "PDF korumalı (şifreli). Acrobat'ta Dosya → Özellikler → Güvenlik'ten korumayı kaldırıp ya da \"PDF olarak "
    "yazdır\" ile yeniden kaydedip ekle.";
inline constexpr std::string_view DOLDURULACAK_VERI_YOK = "Doldurulacak veri alınamadı.";
inline constexpr std::string_view ONIZLEME_ICIN_COK_BUYUK = "Önizleme için çok büyük.";
inline constexpr std::string_view GECERSIZ_SAYFA = "Geçersiz sayfa.";
inline constexpr std::string_view GECERSIZ_KAYNAK_SIRASI = "Geçersiz kaynak sırası.";
inline constexpr std::uint64_t ONIZLEME_EN_BUYUK_GOVDE = 1'073'741'824;  // 1 GiB, inclusive
inline constexpr std::uint32_t VARSAYILAN_EN_COK = 4096;
inline constexpr std::uint32_t EN_KUCUK_EN_COK = 512;
inline constexpr std::uint32_t EN_BUYUK_KAYNAK_NO = 63;
inline constexpr std::size_t EN_COK_KAYNAK = 64;

// An engine's input/output failure as a file-system failure of the store's kinds (its errno
// decides; without one, the engine's own text is the description).
DosyaHatasi dosya_hatasina_cevir(const iskelet::IskeletHatasi& hata);

// A stored source that cannot be opened or written out: the input/output kind worded with "PDF
// diskten okunamadı", the encrypted sentence, or "PDF okunamadı: … (Ayrıntı: …)".
std::string pdf_acma_hatasi_metni(const iskelet::IskeletHatasi& hata);

// A skeleton-based output that cannot be opened or filled: the input/output kind worded with
// `gc_oneki` (no free-space figure), the encrypted sentence, or "PDF kaydedilmedi: işin PDF'i ile
// hazırlanan çıktı eşleşmedi (…). İşi kapatıp yeniden açıp tekrar dene.".
std::string doldurma_hatasi_metni(const iskelet::IskeletHatasi& hata, std::string_view gc_oneki = "PDF yazılamadı");

// Opens every stored source in order; the first that fails answers its pdf_acma_hatasi_metni.
Sonuc<std::vector<iskelet::PdfOkuyucu>> kaynaklari_ac(const std::vector<std::filesystem::path>& yollar);

// Request bodies above this many bytes are filled from an anonymous file (see below).
inline constexpr std::uint64_t ONIZLEME_DOSYAYA_ESIK = 33'554'432;

// iskelet_doldur: fills the skeleton-based PDF (the request body) from the sources into memory,
// at most `sinir` bytes; image requests are not carried out, mask placeholders are.
//
// The answer is held in memory as it grows; so would the body be, for the whole fill. A body
// larger than `dosyaya_esik` is therefore first written to an anonymous file in `tasma_klasoru`
// (the session folder; gone when closed, whatever happens) and let go, and the fill reads it from
// there: the host then holds the answer and a bounded working set, not the answer and the whole
// body. Without a folder, or when the file cannot be made or written, the body stays in memory.
// The output is the same byte for byte either way.
Sonuc<std::vector<std::uint8_t>> onizleme_icin_doldur(std::vector<std::uint8_t> iskelet,
                                                      const std::vector<std::filesystem::path>& kaynaklar,
                                                      std::uint64_t sinir = iskelet::onizleme_siniri,
                                                      const std::optional<std::filesystem::path>& tasma_klasoru = std::nullopt,
                                                      std::uint64_t dosyaya_esik = ONIZLEME_DOSYAYA_ESIK);

// sayfa_pdf: page `sayfa` (from 1; 0 is "Geçersiz sayfa.") with images reduced to `en_cok`
// pixels (1..512 become 512; 0 keeps every image).
Sonuc<std::vector<std::uint8_t>> sayfa_pdf_hazirla(const std::filesystem::path& kaynak, std::uint32_t sayfa,
                                                   std::uint32_t en_cok);

// kaynak_iskeleti: the skeleton with the 65,536-byte threshold and `kaynak_no` in every placeholder.
Sonuc<std::vector<std::uint8_t>> kaynak_iskeleti_hazirla(const std::filesystem::path& kaynak, std::uint32_t kaynak_no);

// ---- filling an uploaded output into a file (the export sessions) -------------------------

struct DosyayaDoldurmaSonucu {
  std::uint64_t bayt = 0;  // bytes of the filled PDF
  iskelet::DoldurmaRaporu rapor;
};

// Fills the skeleton-based PDF of the file `yukleme` from the stored sources into the file
// `hedef`: created (or truncated), written through the engine's 1 MiB buffer, flushed to the disk
// (fsync) and closed. On any failure `hedef` is deleted and the answer is the sentence:
//   - a source that cannot be opened: pdf_acma_hatasi_metni;
//   - `hedef` that cannot be created: disk_hatasi_metni with `olusturma_oneki`, or, when
//     `kullanici_klasoru` names the folder the user chose for it, hedef_hatasi_metni (a missing or
//     locked folder is then named, not taken for the job's PDF);
//   - the upload that is gone: gecici_dosya_hatasi_metni ("PDF yazılamadı");
//   - the upload that cannot be opened otherwise, the fill, the flush: doldurma_hatasi_metni
//     ("PDF yazılamadı").
// The caller renames `hedef` into place (a temp file beside the target) or finishes it through
// the store (a partial store file). Runs on the blocking pool.
Sonuc<DosyayaDoldurmaSonucu> iskeleti_dosyaya_doldur(const std::filesystem::path& yukleme,
                                                     const std::vector<std::filesystem::path>& kaynaklar,
                                                     const std::filesystem::path& hedef,
                                                     const iskelet::DoldurmaAyarlari& ayarlar,
                                                     std::string_view olusturma_oneki = "PDF yazılamadı",
                                                     const std::filesystem::path& kullanici_klasoru = {});

// The report as the page reads it: {kucultulen, kucultKazanc, sikistirilan, sikistirmaKazanc,
// atlanan: {reason: count}, saydamAtlanan}, in this order.
std::string doldurma_raporu_json(const iskelet::DoldurmaRaporu& rapor);
// The same report as a value, for answers that carry it inside a larger record.
nlohmann::ordered_json doldurma_raporu_degeri(const iskelet::DoldurmaRaporu& rapor);

}  // namespace velmarquin
