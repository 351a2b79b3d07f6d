/*
 * Turns a PDF soft mask's stored data into one byte per pixel, and such bytes into a packed 1-bit
 * mask. Reading goes from the dictionary's depth and filter checks through inflating and undoing
 * the predictor to unpacking the samples and applying /Decode; a step that fails ends the read
 * with no value. The 1-bit conversion is a separate step that takes the 8-bit pixels and an
 * enlarging factor. The functions share no state, so they may be called independently.
 */
#include "iskelet/maske.hpp"

#include <algorithm>
#include <cmath>

#include "iskelet/resim.hpp"
#include "iskelet/suzgecler.hpp"

namespace velmarquin::iskelet {
namespace {

// Null, non-numeric and non-finite values give nothing, so the caller picks the default.
std::optional<double> sayi(const Nesne* n) {
  if (!n) return std::nullopt;
  if (n->tamsayi_mi()) return static_cast<double>(n->tamsayi);
  if (n->gercel_mi() && std::isfinite(n->gercel)) return n->gercel;
  return std::nullopt;
}

}  // namespace

uint64_t yumusak_maske_veri_siniri(uint64_t W, uint64_t H) {
  uint64_t p;
  // Capping the pixel count at an eighth of the range keeps the sum below from wrapping; a larger
  // mask gets the maximum as its limit.
  if (__builtin_mul_overflow(W, H, &p) || p > UINT64_MAX / 8) return UINT64_MAX;
  return p * 4 + 1'048'576;
}

std::optional<std::vector<uint8_t>> maske_ongorucusunu_coz(std::vector<uint8_t> veri, int64_t ongorucu, int64_t renkler,
                                                           int64_t bit, int64_t sutunlar) {
  OngorucuParametreleri p;
  p.ongorucu = ongorucu;
  p.renkler = renkler;
  p.bilesen_biti = bit;
  p.sutunlar = sutunlar;
  return resim_ongorucusunu_coz(std::move(veri), p, false, 0);
}

std::optional<std::vector<uint8_t>> maskeyi_8bite_cevir(const std::vector<uint8_t>& veri, uint64_t W, uint64_t H,
                                                        int64_t b, std::optional<std::pair<double, double>> decode) {
  // Each side is bounded before the product is formed, so W * H cannot wrap.
  if (W < 1 || H < 1 || W > azami_maske_pikseli || H > azami_maske_pikseli || W * H > azami_maske_pikseli)
    return std::nullopt;
  if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16) return std::nullopt;
  // Rows are padded to whole bytes: 10 pixels of 1 bit take 2 bytes.
  const uint64_t R = (W * static_cast<uint64_t>(b) + 7) / 8;
  // Dividing avoids an overflowing R * H; surplus bytes after the last row are accepted.
  if (veri.size() / R < H) return std::nullopt;
  std::vector<uint8_t> c(static_cast<size_t>(W * H));
  for (uint64_t y = 0; y < H; ++y) {
    const uint8_t* s = veri.data() + y * R;
    uint8_t* h = c.data() + y * W;
    if (b == 8) {
      std::copy_n(s, W, h);
    } else if (b == 16) {
      // Samples are big-endian, so the first byte is the high one; the low byte is dropped.
      for (uint64_t x = 0; x < W; ++x) h[x] = s[2 * x];
    } else {
      // The factor stretches the largest sample to 255: 1 × 255, 3 × 85, 15 × 17.
      const unsigned carpan = b == 1 ? 255 : b == 2 ? 85 : 17;
      const unsigned maske = (1u << b) - 1;
      for (uint64_t x = 0; x < W; ++x) {
        const uint64_t bit = x * static_cast<uint64_t>(b);
        // With b = 2 and x = 5, bit is 10: byte 1, shifted right by 8 − 2 − 2 = 4.
        const unsigned v = (s[bit / 8] >> (8 - b - bit % 8)) & maske;
        h[x] = static_cast<uint8_t>(v * carpan);
      }
    }
  }
  if (decode && !(decode->first == 0 && decode->second == 1)) {
    const double d0 = decode->first, d1 = decode->second;
    uint8_t tablo[256];
    for (int v = 0; v < 256; ++v) {
      const double x = std::floor((v / 255.0 * (d1 - d0) + d0) * 255 + 0.5);
      // Extreme /Decode values can overflow to infinity, and 0 times infinity is NaN, which clamp
      // would let through to an undefined cast.
      tablo[v] = static_cast<uint8_t>(std::isnan(x) ? 0 : std::clamp(x, 0.0, 255.0));
    }
    for (uint8_t& v : c) v = tablo[v];
  }
  return c;
}

std::optional<std::vector<uint8_t>> yumusak_maskeyi_oku(const Sozluk& s, Metin veri, uint64_t W, uint64_t H) {
  int64_t b = 8;
  if (const Nesne* n = s.bul("BitsPerComponent")) {
    if (n->tamsayi_mi()) {
      // A whole-valued real such as 8.0 counts too, its size bounded so that the cast fits; other
      // values leave the depth at 8.
      b = n->tamsayi;
    } else if (n->gercel_mi() && std::isfinite(n->gercel) && std::fabs(n->gercel) < 1e15 &&
               std::floor(n->gercel) == n->gercel) {
      b = static_cast<int64_t>(n->gercel);
    }
    if (b == 0) b = 8;
  }
  if (b < 0) return std::nullopt;
  const uint64_t sinir = yumusak_maske_veri_siniri(W, H);
  if (veri.size() > sinir) return std::nullopt;
  auto suzgecler = suzgec_listesi(s);
  if (!suzgecler || suzgecler->size() > 1) return std::nullopt;
  std::vector<uint8_t> ham;
  if (suzgecler->empty()) {
    ham.assign(veri.begin(), veri.end());
  } else {
    if ((*suzgecler)[0] != "FlateDecode") return std::nullopt;
    auto a = flate_tam_ac(veri, sinir, false);
    if (!a) return std::nullopt;
    const Sozluk* p = kod_cozme_parametreleri(s);
    auto c = maske_ongorucusunu_coz(std::move(*a), p ? tamsayi_al(*p, "Predictor", 1) : 1,
                                    p ? tamsayi_al(*p, "Colors", 1) : 1, p ? tamsayi_al(*p, "BitsPerComponent", 8) : 8,
                                    p ? tamsayi_al(*p, "Columns", 1) : 1);
    if (!c) return std::nullopt;
    ham = std::move(*c);
  }
  std::optional<std::pair<double, double>> decode;
  if (const Nesne* d = s.bul("Decode"); d && d->dizi_mi() && d->dizi.size() >= 2)
    decode = std::make_pair(sayi(&d->dizi[0]).value_or(0), sayi(&d->dizi[1]).value_or(1));
  return maskeyi_8bite_cevir(ham, W, H, b, decode);
}

std::vector<uint8_t> acik_maskeye_cevir(const std::vector<uint8_t>& m, uint32_t W, uint32_t H, uint32_t f) {
  const size_t OW = size_t{W} * f, OH = size_t{H} * f;
  const size_t satir = (OW + 7) / 8;
  std::vector<uint8_t> c(satir * OH, 0);
  // Unusable input yields all bits clear, meaning every pixel is painted.
  if (W == 0 || H == 0 || f == 0 || m.size() < size_t{W} * H) return c;
  std::vector<float> simdiki(OW + 2, 0.0f), sonraki(OW + 2, 0.0f);
  for (size_t y = 0; y < OH; ++y) {
    // Pixel centres are mapped back to the source: with f = 2, row 1 gives 0.25, a quarter of the
    // way from source row 0 to row 1.
    const double t = std::clamp((y + 0.5) / f - 0.5, 0.0, double(H - 1));
    const size_t y0 = static_cast<size_t>(std::floor(t));
    const size_t y1 = std::min<size_t>(y0 + 1, H - 1);
    const double fy = t - static_cast<double>(y0);
    const uint8_t* m0 = m.data() + y0 * W;
    const uint8_t* m1 = m.data() + y1 * W;
    const bool ileri = y % 2 == 0;
    const ptrdiff_t yon = ileri ? 1 : -1;
    uint8_t* hedef = c.data() + y * satir;
    for (size_t k = 0; k < OW; ++k) {
      const size_t x = ileri ? k : OW - 1 - k;
      double deger;
      if (f == 1) {
        deger = m0[x];
      } else {
        const double s = std::clamp((x + 0.5) / f - 0.5, 0.0, double(W - 1));
        const size_t x0 = static_cast<size_t>(std::floor(s));
        const size_t x1 = std::min<size_t>(x0 + 1, W - 1);
        const double fx = s - static_cast<double>(x0);
        deger = (1 - fy) * ((1 - fx) * m0[x0] + fx * m0[x1]) + fy * ((1 - fx) * m1[x0] + fx * m1[x1]);
      }
      const size_t i = x + 1;  // one margin slot on each side
      const double toplam = deger + static_cast<double>(simdiki[i]);
      double hata;
      // A sum of 200 leaves the bit clear and passes on −55; a sum of 100 sets it and passes on
      // 100.
      if (toplam >= 127.5) {
        hata = toplam - 255;
      } else {
        hedef[x / 8] = static_cast<uint8_t>(hedef[x / 8] | (0x80u >> (x % 8)));
        hata = toplam;
      }
      if (hata != 0) {
        // Added in double and stored in single precision, as a typed float array does.
        auto ekle = [](float& hucre, double pay) { hucre = static_cast<float>(static_cast<double>(hucre) + pay); };
        // The shares add up to 16/16, mirrored by yon on right-to-left rows; what lands in a
        // margin slot is never read.
        ekle(simdiki[i + yon], hata * 7 / 16);
        ekle(sonraki[i - yon], hata * 3 / 16);
        ekle(sonraki[i], hata * 5 / 16);
        ekle(sonraki[i + yon], hata * 1 / 16);
      }
    }
    // The used row is cleared before the swap because it becomes the next row's accumulator.
    std::fill(simdiki.begin(), simdiki.end(), 0.0f);
    std::swap(simdiki, sonraki);
  }
  return c;
}

}  // namespace velmarquin::iskelet
