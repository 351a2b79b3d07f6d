/*
 * Turns a PDF held in a string into an opened reader, through a memory source or through a file in
 * a temp folder. The counting variant wraps a memory source in SayanKaynak, which adds the size of
 * each delivered window to a counter shared with the caller. acma_hatasi goes through pdf_ac and
 * keeps just the outcome as text.
 */
#include "pdf_acma.hpp"

#include <atomic>
#include <fstream>

#include "gecici_klasor.hpp"
#include "iskelet/kaynak.hpp"

namespace velmarquin::test {

const char* kaynak_adi(KaynakTuru t) { return t == KaynakTuru::bellek ? "bellek" : "dosya"; }

iskelet::IskeletSonucu<iskelet::PdfOkuyucu> pdf_ac(const std::string& metin, KaynakTuru tur,
                                                   const iskelet::AcmaAyarlari& ayarlar) {
  if (tur == KaynakTuru::bellek)
    return iskelet::pdf_baytlardan_ac(std::vector<uint8_t>(metin.begin(), metin.end()), ayarlar);
  // The reader keeps its file open; the folder may go as soon as it is opened (Linux).
  GeciciKlasor klasor;
  auto yol = klasor / "belge.pdf";
  {
    // The inner block closes the stream, and so flushes it, before the reader opens the path;
    // binary mode keeps bytes and offsets as given.
    std::ofstream f(yol, std::ios::binary);
    f.write(metin.data(), static_cast<std::streamsize>(metin.size()));
  }
  return iskelet::pdf_dosyadan_ac(yol, ayarlar);
}

namespace {

class SayanKaynak final : public iskelet::BaytKaynagi {
 public:
  SayanKaynak(std::unique_ptr<iskelet::BaytKaynagi> ic, std::shared_ptr<std::atomic<uint64_t>> okunan)
      : ic_(std::move(ic)), okunan_(std::move(okunan)) {}
  uint64_t boyut() const override { return ic_->boyut(); }
  iskelet::IskeletSonucu<iskelet::Metin> pencere(uint64_t konum, uint64_t uzunluk) override {
    auto w = ic_->pencere(konum, uzunluk);
    // Counts what was delivered, not what was asked for; a failed window adds nothing.
    if (w) *okunan_ += w->size();
    return w;
  }
  iskelet::Metin bellekteki() const override { return ic_->bellekteki(); }

 private:
  std::unique_ptr<iskelet::BaytKaynagi> ic_;
  std::shared_ptr<std::atomic<uint64_t>> okunan_;
};

}  // namespace

iskelet::IskeletSonucu<iskelet::PdfOkuyucu> pdf_ac_sayarak(const std::string& metin,
                                                           std::shared_ptr<std::atomic<uint64_t>> okunan,
                                                           const iskelet::AcmaAyarlari& ayarlar) {
  auto kaynak = iskelet::bellek_kaynagi(std::vector<uint8_t>(metin.begin(), metin.end()));
  // The counter is shared, so the caller can still read it once the source has been handed over.
  return iskelet::pdf_kaynaktan_ac(std::make_unique<SayanKaynak>(std::move(kaynak), std::move(okunan)), ayarlar);
}

std::string acma_hatasi(const std::string& metin, KaynakTuru tur, const iskelet::AcmaAyarlari& ayarlar) {
  auto r = pdf_ac(metin, tur, ayarlar);
  if (r) return "";
  if (r.hata().sifreli_mi()) return "<şifreli>";
  return r.hata().metin;
}

}  // namespace velmarquin::test
