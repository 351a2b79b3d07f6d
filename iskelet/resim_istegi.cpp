// The two image requests of a saved skeleton output: /VQKucult (downsample) and /VQSikistir
// (recompress).

#include <algorithm>
#include <variant>

#include "iskelet/jpeg_coz.hpp"
#include "iskelet/jpeg_yaz.hpp"
#include "iskelet/resim.hpp"

namespace velmarquin::iskelet {
namespace {

constexpr const char* kCokBuyuk = "çok büyük";

// a × b × c, or nothing past 2^64.
std::optional<uint64_t> carpim(uint64_t a, uint64_t b, uint64_t c) {
  uint64_t ab, abc;
  if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc)) return std::nullopt;
  return abc;
}

std::optional<uint64_t> kaynak_ornegi(const ResimIstegi& i) {
  if (i.en < 0 || i.boy < 0 || i.bilesen < 0) return std::nullopt;
  return carpim(static_cast<uint64_t>(i.en), static_cast<uint64_t>(i.boy), static_cast<uint64_t>(i.bilesen));
}

ResimSonucu atla(std::string neden) {
  ResimSonucu r;
  r.atlama_nedeni = std::move(neden);
  return r;
}

Metin metin(const std::vector<uint8_t>& v) { return Metin(reinterpret_cast<const char*>(v.data()), v.size()); }

}  // namespace

std::optional<std::string> kucult_siniri(const ResimIstegi& i) {
  const auto D = kaynak_ornegi(i);
  if (!D || *D < 1 || *D > azami_resim_ornegi) return std::string(kCokBuyuk);
  if (i.yeniEn <= 0 || i.yeniBoy <= 0) return std::string(kCokBuyuk);
  const auto yeni = carpim(static_cast<uint64_t>(i.yeniEn), static_cast<uint64_t>(i.yeniBoy),
                           static_cast<uint64_t>(i.bilesen));
  if (!yeni || *yeni > azami_resim_ornegi) return std::string(kCokBuyuk);
  // The sides of a JPEG frame are 16-bit.
  if (i.filtre == ResimIstegi::Suzgec::dct && (i.yeniEn > 65535 || i.yeniBoy > 65535)) return std::string(kCokBuyuk);
  // The resampler keeps about 4 taps per source pixel of a side (and a few per target pixel):
  // sides are bounded as for masks, so that a 300,000,000 × 1 image cannot ask for gigabytes of
  // filter taps.
  for (int64_t kenar : {i.en, i.boy, i.yeniEn, i.yeniBoy})
    if (kenar > azami_resim_kenari) return std::string(kCokBuyuk);
  return std::nullopt;
}

uint64_t kucult_okuma_siniri(const ResimIstegi& i, uint64_t saklanan) {
  if (i.filtre != ResimIstegi::Suzgec::yok) return saklanan;
  const auto D = kaynak_ornegi(i);
  return D ? std::min(*D, saklanan) : saklanan;
}

ResimSonucu resmi_kucult(const std::vector<uint8_t>& veri, const ResimIstegi& i) {
  if (auto neden = kucult_siniri(i)) return atla(std::move(*neden));
  const uint64_t D = *kaynak_ornegi(i);
  const auto en = static_cast<uint32_t>(i.en), boy = static_cast<uint32_t>(i.boy);
  const auto yeni_en = static_cast<uint32_t>(i.yeniEn), yeni_boy = static_cast<uint32_t>(i.yeniBoy);

  std::vector<uint8_t> acik;
  const std::vector<uint8_t>* ornekler = &veri;
  bool adobe = false;
  switch (i.filtre) {
    case ResimIstegi::Suzgec::dct: {
      const BeklenenJpeg beklenen{static_cast<uint64_t>(i.en), static_cast<uint64_t>(i.boy), i.bilesen};
      JpegCozumu j = jpeg_coz(metin(veri), i.renkDonusumu, azami_resim_ornegi, &beklenen);
      if (j.hata) return atla(std::move(*j.hata));
      if (j.en != en || j.boy != boy) return atla("JPEG ölçüsü sözlükle uyuşmuyor");
      if (j.bilesen != i.bilesen) return atla("JPEG bileşen sayısı renk uzayıyla uyuşmuyor");
      // A decoder fills a cut-off image with grey; re-encoding that would write the damage in.
      if (j.eksik || j.ornekler.size() < D) return atla("JPEG verisi eksik");
      adobe = j.adobe;
      acik = std::move(j.ornekler);
      ornekler = &acik;
      break;
    }
    case ResimIstegi::Suzgec::flate: {
      // Data that inflate past 2 × D + 1024 bytes are not the image the dictionary describes: they
      // are refused, as the page refuses them, not printed from the part that fits.
      auto a = flate_tam_ac(metin(veri), 2 * D + 1025, true);
      if (!a) return atla("Flate verisi açılamadı");
      acik = std::move(*a);
      if (i.ongorucu) {
        auto c = resim_ongorucusunu_coz(std::move(acik), *i.ongorucu, true, static_cast<uint64_t>(i.boy));
        if (!c) return atla("öngörücü desteklenmiyor");
        acik = std::move(*c);
      }
      ornekler = &acik;
      break;
    }
    case ResimIstegi::Suzgec::yok:
      break;
  }
  if (ornekler->size() < D) return atla("resim verisi eksik");

  std::vector<uint8_t> yeni = resmi_yeniden_ornekle(ornekler->data(), en, boy, i.bilesen, yeni_en, yeni_boy);
  acik = {};
  acik.shrink_to_fit();

  ResimSonucu r;
  if (i.filtre == ResimIstegi::Suzgec::dct) {
    auto j = jpeg_yaz(yeni.data(), yeni.size(), yeni_en, yeni_boy, i.bilesen, 95, adobe);
    if (auto* h = std::get_if<std::string>(&j)) return atla(std::move(*h));
    r.veri = std::move(std::get<std::vector<uint8_t>>(j));
    r.dct = true;
    return r;
  }
  const size_t satir = size_t{yeni_en} * static_cast<size_t>(i.bilesen);
  const std::vector<uint8_t> tahminli = png_ongorucu_uygula(yeni.data(), yeni.size(), satir, static_cast<size_t>(i.bilesen));
  auto A = flate_sikistir(tahminli.data(), tahminli.size());
  auto B = flate_sikistir(yeni.data(), yeni.size());
  if (A && (!B || A->size() <= B->size())) {
    r.veri = std::move(*A);
    r.ongorucu = true;
  } else if (B) {
    r.veri = std::move(*B);
  } else {
    // Deflate itself failed (out of memory): the image stays as it is.
    return atla("resim okunamadı");
  }
  return r;
}

ResimSonucu akisi_yeniden_sikistir(const std::vector<uint8_t>& veri, const ResimIstegi& i) {
  ResimSonucu r;
  auto acik = flate_tam_ac(metin(veri), sikistirma_acma_siniri, true);
  if (!acik) return r;
  if (i.ongorucuSerbest && i.bilesen > 0 && i.en > 0 && i.boy > 0) {
    const auto n = carpim(static_cast<uint64_t>(i.bilesen), static_cast<uint64_t>(i.en), static_cast<uint64_t>(i.boy));
    if (n && *n == acik->size()) {
      const size_t satir = static_cast<size_t>(i.bilesen) * static_cast<size_t>(i.en);
      const auto tahminli = png_ongorucu_uygula(acik->data(), acik->size(), satir, static_cast<size_t>(i.bilesen));
      auto s = flate_sikistir(tahminli.data(), tahminli.size());
      if (s && s->size() < veri.size()) {
        r.veri = std::move(*s);
        r.ongorucu = true;
        return r;
      }
    }
  }
  auto s = flate_sikistir(acik->data(), acik->size());
  if (s && s->size() < veri.size()) r.veri = std::move(*s);
  return r;
}

ResimSonucu resim_istegini_uygula(const ResimIstegi& istek, const std::vector<uint8_t>& veri) {
  if (istek.tur == ResimIstegi::Tur::sikistir) return akisi_yeniden_sikistir(veri, istek);
  return resmi_kucult(veri, istek);
}

}  // namespace velmarquin::iskelet
