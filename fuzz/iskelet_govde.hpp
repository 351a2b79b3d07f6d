#pragma once
// The body of the skeleton-writers fuzz target, shared with the test that replays kept inputs:
// the input as a stored source (its skeleton at two thresholds, filled back from it, and a
// one-page extract with images reduced), and the input as a skeleton-based PDF filled from itself
// (placeholder and mask checks over arbitrary dictionaries), once more with the image requests
// carried out by the real image code. Every output is capped.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "iskelet/cikislar.hpp"
#include "iskelet/doldur.hpp"
#include "iskelet/iskelet_yaz.hpp"
#include "iskelet/okuyucu.hpp"
#include "iskelet/resim.hpp"
#include "iskelet/sayfa_pdfi.hpp"

namespace velmarquin::iskelet {

inline void iskelet_yazicilarini_dene(const uint8_t* veri, size_t boyut) {
  AcmaAyarlari ayarlar;
  ayarlar.azami_cozulmus_bayt = 8u << 20;
  ayarlar.nesne_akisi_onbellek_bayti = 16u << 20;
  const std::span<const uint8_t> girdi(veri, boyut);
  auto ac = [&](std::span<const uint8_t> b) { return pdf_baytlardan_ac(b, ayarlar); };
  constexpr uint64_t kSinir = 64u << 20;

  for (uint64_t esik : {uint64_t{1}, uint64_t{65'536}}) {
    auto kaynak = ac(girdi);
    if (!kaynak) return;
    BellekCikisi iskelet;
    if (!iskelet_yaz(*kaynak, {esik, 0}, iskelet)) continue;
    auto i = ac(iskelet.veri);
    if (!i) continue;
    std::vector<PdfOkuyucu> kaynaklar;
    kaynaklar.push_back(std::move(*kaynak));
    SinirliBellekCikisi dolu(kSinir);
    (void)iskeleti_doldur(*i, kaynaklar, dolu);
  }
  for (uint64_t sayfa : {uint64_t{0}, uint64_t{1}}) {
    auto kaynak = ac(girdi);
    if (!kaynak) return;
    SinirliBellekCikisi c(kSinir);
    (void)sayfa_pdfi_yaz(*kaynak, sayfa, 512, c);
  }
  auto iskelet = ac(girdi);
  auto kaynak = ac(girdi);
  if (!iskelet || !kaynak) return;
  std::vector<PdfOkuyucu> kaynaklar;
  kaynaklar.push_back(std::move(*kaynak));
  SinirliBellekCikisi dolu(kSinir);
  (void)iskeleti_doldur(*iskelet, kaynaklar, dolu);

  // Image requests with the real image code, on sizes a fuzzing run can afford: larger ones take
  // the "çok büyük" road of the size guard, which the tests cover.
  auto resimli_iskelet = ac(girdi);
  auto resimli_kaynak = ac(girdi);
  if (!resimli_iskelet || !resimli_kaynak) return;
  std::vector<PdfOkuyucu> resimli_kaynaklar;
  resimli_kaynaklar.push_back(std::move(*resimli_kaynak));
  DoldurmaAyarlari resimli;
  resimli.resim_istekleri = true;
  resimli.isci_sayisi = 2;
  resimli.resim_isleyici = [](const ResimIstegi& i, const std::vector<uint8_t>& v) {
    constexpr int64_t kKenar = 2048, kOrnek = 4'000'000;
    const bool kucuk = i.en <= kKenar && i.boy <= kKenar && i.yeniEn <= kKenar && i.yeniBoy <= kKenar &&
                       i.en * i.boy * i.bilesen <= kOrnek && i.yeniEn * i.yeniBoy * i.bilesen <= kOrnek;
    if (i.tur == ResimIstegi::Tur::kucult && !kucuk) {
      ResimSonucu r;
      r.atlama_nedeni = "çok büyük";
      return r;
    }
    return resim_istegini_uygula(i, v);
  };
  SinirliBellekCikisi resimli_dolu(kSinir);
  (void)iskeleti_doldur(*resimli_iskelet, resimli_kaynaklar, resimli_dolu, resimli);
}

}  // namespace velmarquin::iskelet
