#include "pdf_acma.hpp"

#include <atomic>
#include <fstream>

#include "gecici_klasor.hpp"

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
    std::ofstream f(yol, std::ios::binary);
    f.write(metin.data(), static_cast<std::streamsize>(metin.size()));
  }
  return iskelet::pdf_dosyadan_ac(yol, ayarlar);
}

std::string acma_hatasi(const std::string& metin, KaynakTuru tur, const iskelet::AcmaAyarlari& ayarlar) {
  auto r = pdf_ac(metin, tur, ayarlar);
  if (r) return "";
  if (r.hata().sifreli_mi()) return "<şifreli>";
  return r.hata().metin;
}

}  // namespace velmarquin::test
