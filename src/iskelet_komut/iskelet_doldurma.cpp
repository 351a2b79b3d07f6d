/*
 * Opens stored PDFs, runs the skeleton engine over them and turns its failures into sentences for
 * the user. Each job follows the same path: readers are opened first, the engine then writes to a
 * memory or file output, and the bytes or the report return in a Sonuc. The wording depends on
 * what failed: pdf_acma_hatasi_metni speaks of a stored source, doldurma_hatasi_metni of the
 * skeleton or the filled output. Calls share no state in memory.
 */
#include "iskelet_komut/iskelet_doldurma.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <nlohmann/json.hpp>
#include <system_error>

#include "iskelet/cikislar.hpp"
#include "iskelet/iskelet_yaz.hpp"
#include "iskelet/kaynak.hpp"
#include "iskelet/sayfa_pdfi.hpp"
#include "kaynak_depo/kaynak_depo.hpp"

namespace velmarquin {

namespace fs = std::filesystem;
using iskelet::IskeletHatasi;

DosyaHatasi dosya_hatasina_cevir(const IskeletHatasi& hata) {
  if (hata.sistem_hatasi != 0) return DosyaHatasi::errno_ile(hata.sistem_hatasi);
  return DosyaHatasi::diger(hata.metin);
}

std::string pdf_acma_hatasi_metni(const IskeletHatasi& hata) {
  if (hata.gc_mi()) return disk_hatasi_metni("PDF diskten okunamadı", dosya_hatasina_cevir(hata), std::nullopt);
  if (hata.sifreli_mi()) return std::string(SIFRELI_PDF_CUMLESI);
  return "PDF okunamadı: dosya bozuk ya da yarım inmiş olabilir. Dosyayı yeniden indirip ya da yeniden kaydedip ekle. "
         "(Ayrıntı: " +
         hata.metin + ")";
}

// Whatever is neither an input/output failure nor encryption is worded as a mismatch between the
// job's PDF and the output, so this suits only the skeleton and the fill, not the opening of a
// source.
std::string doldurma_hatasi_metni(const IskeletHatasi& hata, std::string_view gc_oneki) {
  if (hata.gc_mi()) return disk_hatasi_metni(gc_oneki, dosya_hatasina_cevir(hata), std::nullopt);
  if (hata.sifreli_mi()) return std::string(SIFRELI_PDF_CUMLESI);
  return "PDF kaydedilmedi: işin PDF'i ile hazırlanan çıktı eşleşmedi (" + hata.metin +
         "). İşi kapatıp yeniden açıp tekrar dene.";
}

// The readers keep the order of `yollar`. An empty list succeeds with no readers; after a failure,
// those already opened are destroyed with the vector.
Sonuc<std::vector<iskelet::PdfOkuyucu>> kaynaklari_ac(const std::vector<fs::path>& yollar) {
  std::vector<iskelet::PdfOkuyucu> okuyucular;
  okuyucular.reserve(yollar.size());
  for (const auto& yol : yollar) {
    auto o = iskelet::pdf_dosyadan_ac(yol);
    if (!o) return hata(pdf_acma_hatasi_metni(o.hata()));
    okuyucular.push_back(std::move(*o));
  }
  return okuyucular;
}

namespace {

// An unnamed file in `klasor` holding `baytlar`, open for reading, or nothing.
std::optional<int> adsiz_dosyaya_yaz(const fs::path& klasor, std::span<const std::uint8_t> baytlar) {
  // O_TMPFILE takes a directory and creates a file without a name, which the system frees when the
  // last descriptor closes. A file system without support for it fails here, and the caller keeps
  // the body in memory.
  int fd = ::open(klasor.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  while (!baytlar.empty()) {
    // One write may take only part of the data: if 4 of 10 bytes go out, the span shrinks to the
    // other 6. An interrupted call is repeated, while a result of 0 counts as failure, since
    // retrying it could loop forever.
    ssize_t n = ::write(fd, baytlar.data(), baytlar.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return std::nullopt;
    }
    baytlar = baytlar.subspan(static_cast<std::size_t>(n));
  }
  return fd;
}

}  // namespace

Sonuc<std::vector<std::uint8_t>> onizleme_icin_doldur(std::vector<std::uint8_t> iskelet_baytlari,
                                                      const std::vector<fs::path>& kaynak_yollari, std::uint64_t sinir,
                                                      const std::optional<fs::path>& tasma_klasoru,
                                                      std::uint64_t dosyaya_esik) {
  auto kaynaklar = kaynaklari_ac(kaynak_yollari);
  if (!kaynaklar) return kaynaklar.hata_degeri();
  std::unique_ptr<iskelet::BaytKaynagi> dosyadaki;
  // The comparison is strict: a body of exactly `dosyaya_esik` bytes stays in memory.
  if (tasma_klasoru && iskelet_baytlari.size() > dosyaya_esik) {
    if (auto fd = adsiz_dosyaya_yaz(*tasma_klasoru, iskelet_baytlari)) {
      // The body is released only once the file can serve as a source, so a failure at either step
      // leaves it whole for pdf_baytlardan_ac.
      if (auto k = iskelet::dosya_kaynagi(*fd)) {
        dosyadaki = std::move(*k);
        std::vector<std::uint8_t>().swap(iskelet_baytlari);  // the memory goes back now
      }
    }
  }
  // The local variable does not hide the namespace of the same name, because a name before :: is
  // looked up only among namespaces and types.
  auto iskelet = dosyadaki ? iskelet::pdf_kaynaktan_ac(std::move(dosyadaki))
                           : iskelet::pdf_baytlardan_ac(std::move(iskelet_baytlari));
  if (!iskelet) return hata(doldurma_hatasi_metni(iskelet.hata()));
  iskelet::SinirliBellekCikisi cikti(sinir);
  // The output is never larger than the skeleton and its sources together: room for that much is
  // taken once (never beyond the cap), so the answer is not grown by doubling, which copies what
  // it holds each time and for a moment holds it twice. Room not written to is never touched.
  uint64_t en_cok = iskelet->boyut();
  for (const auto& k : *kaynaklar) en_cok += k.boyut();
  cikti.yer_ayir(en_cok);
  iskelet::DoldurmaAyarlari ayarlar;  // no spill folder, automatic workers, requests not carried out
  auto r = iskelet::iskeleti_doldur(*iskelet, *kaynaklar, cikti, ayarlar);
  if (!r) return hata(doldurma_hatasi_metni(r.hata()));
  // A member is not moved implicitly on return; without std::move the whole answer would be
  // copied.
  return std::move(cikti.veri);
}

Sonuc<std::vector<std::uint8_t>> sayfa_pdf_hazirla(const fs::path& kaynak, std::uint32_t sayfa, std::uint32_t en_cok) {
  // This must come before the subtraction below, where page 1 becomes index 0 and page 0 would
  // wrap to the largest 64-bit number.
  if (sayfa == 0) return hata(std::string(GECERSIZ_SAYFA));
  auto o = iskelet::pdf_dosyadan_ac(kaynak);
  if (!o) return hata(pdf_acma_hatasi_metni(o.hata()));
  // A limit of 300 is raised to 512, 4096 stays as it is, and 0 passes through as "no reduction".
  if (en_cok >= 1 && en_cok < EN_KUCUK_EN_COK) en_cok = EN_KUCUK_EN_COK;
  iskelet::BellekCikisi cikti;
  auto r = iskelet::sayfa_pdfi_yaz(*o, std::uint64_t{sayfa} - 1, en_cok, cikti);
  if (!r) return hata(pdf_acma_hatasi_metni(r.hata()));
  return std::move(cikti.veri);
}

// The stored source is the only input, so even a failure while writing the skeleton gets the
// wording of an unreadable source.
Sonuc<std::vector<std::uint8_t>> kaynak_iskeleti_hazirla(const fs::path& kaynak, std::uint32_t kaynak_no) {
  auto o = iskelet::pdf_dosyadan_ac(kaynak);
  if (!o) return hata(pdf_acma_hatasi_metni(o.hata()));
  iskelet::BellekCikisi cikti;
  auto r = iskelet::iskelet_yaz(*o, {iskelet::varsayilan_iskelet_esigi, kaynak_no}, cikti);
  if (!r) return hata(pdf_acma_hatasi_metni(r.hata()));
  return std::move(cikti.veri);
}

// The sources and the upload are opened before `hedef` is created, so a failure there leaves an
// existing file at that path untouched. Once it has been created, a failed fill, flush or close
// removes it through `sil`.
Sonuc<DosyayaDoldurmaSonucu> iskeleti_dosyaya_doldur(const fs::path& yukleme, const std::vector<fs::path>& kaynak_yollari,
                                                     const fs::path& hedef, const iskelet::DoldurmaAyarlari& ayarlar,
                                                     std::string_view olusturma_oneki,
                                                     const fs::path& kullanici_klasoru) {
  auto kaynaklar = kaynaklari_ac(kaynak_yollari);
  if (!kaynaklar) return kaynaklar.hata_degeri();
  auto iskelet = iskelet::pdf_dosyadan_ac(yukleme);
  if (!iskelet) {
    // The upload is the export's own temp file: when it is gone, the export is to be done again.
    const DosyaHatasi h = dosya_hatasina_cevir(iskelet.hata());
    if (iskelet.hata().gc_mi() && h.tur == DosyaHatasi::Tur::Bulunamadi) {
      return hata(gecici_dosya_hatasi_metni("PDF yazılamadı", h, std::nullopt));
    }
    return hata(doldurma_hatasi_metni(iskelet.hata()));
  }
  auto dosya = iskelet::DosyaCikisi::olustur(hedef);
  if (!dosya) {
    const DosyaHatasi h = dosya_hatasina_cevir(dosya.hata());
    if (!kullanici_klasoru.empty()) return hata(hedef_hatasi_metni(olusturma_oneki, h, kullanici_klasoru, std::nullopt));
    return hata(disk_hatasi_metni(olusturma_oneki, h, std::nullopt));
  }
  auto sil = [&] {
    // The error_code overload does not throw on a file-system error, and its result is dropped so
    // that the user hears of the first failure, not of the cleanup.
    std::error_code yoksay;
    fs::remove(hedef, yoksay);
  };
  auto r = iskelet::iskeleti_doldur(*iskelet, *kaynaklar, *dosya, ayarlar);
  if (!r) {
    sil();
    return hata(doldurma_hatasi_metni(r.hata()));
  }
  auto s = dosya->senkronla();
  // Closing is attempted only after a successful flush, and its failure counts too, because
  // success may be reported only for a file that is completely written.
  if (s) s = dosya->kapat();
  if (!s) {
    sil();
    return hata(doldurma_hatasi_metni(s.hata()));
  }
  return DosyayaDoldurmaSonucu{r->bayt, std::move(r->rapor)};
}

nlohmann::ordered_json doldurma_raporu_degeri(const iskelet::DoldurmaRaporu& r) {
  nlohmann::ordered_json j;
  j["kucultulen"] = r.kucultulen;
  j["kucultKazanc"] = r.kucultKazanc;
  j["sikistirilan"] = r.sikistirilan;
  j["sikistirmaKazanc"] = r.sikistirmaKazanc;
  // Set before the loop so that a report with nothing skipped still carries an empty object.
  // ordered_json keeps the order of insertion, so these lines fix the order of the fields.
  j["atlanan"] = nlohmann::ordered_json::object();
  for (const auto& [neden, sayi] : r.atlanan) j["atlanan"][neden] = sayi;
  j["saydamAtlanan"] = r.saydamAtlanan;
  return j;
}

std::string doldurma_raporu_json(const iskelet::DoldurmaRaporu& r) {
  // -1 gives compact output on one line, and false leaves non-ASCII letters unescaped. The replace
  // handler puts U+FFFD in place of invalid UTF-8, where the default would throw.
  return doldurma_raporu_degeri(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace velmarquin
