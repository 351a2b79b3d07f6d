// Deflate, inflate and the predictors of the image code.

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "iskelet/resim.hpp"
#include "iskelet/suzgecler.hpp"

namespace velmarquin::iskelet {

// Inflates through flate_ac but accepts only a complete stream: a cut one gives nothing even when
// part of it could be decoded. With `sinirda_bos`, output that fills the limit is refused as well.
// The size test is needed beside `sinira_ulasti` because a stream that ends on exactly `sinir`
// bytes never sets that flag.
std::optional<std::vector<uint8_t>> flate_tam_ac(Metin veri, uint64_t sinir, bool sinirda_bos) {
  auto r = flate_ac(veri, sinir);
  if (!r || r->kesik) return std::nullopt;
  if (sinirda_bos && (r->sinira_ulasti || r->veri.size() >= sinir)) return std::nullopt;
  return std::move(r->veri);
}

std::optional<std::vector<uint8_t>> flate_sikistir(const uint8_t* veri, size_t uzunluk) {
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) return std::nullopt;
  std::vector<uint8_t> c;
  // Room for half the input at first; incompressible samples make it grow, never fail.
  c.resize(uzunluk / 2 + 64);
  size_t yazilan = 0;
  const uint8_t* g = veri;
  size_t kalan = uzunluk;
  int r = Z_OK;
  try {
    for (;;) {
      // zlib counts in 32-bit uInt, so input is handed over in chunks of at most 1 GiB; a 2.5 GiB
      // buffer takes three.
      if (z.avail_in == 0 && kalan > 0) {
        const size_t parca = std::min<size_t>(kalan, size_t{1} << 30);
        z.next_in = const_cast<Bytef*>(g);
        z.avail_in = static_cast<uInt>(parca);
        g += parca;
        kalan -= parca;
      }
      // Grows by half, but by at least 4096 bytes: 1000 input bytes start with 564 of room, then
      // 4660.
      if (yazilan == c.size()) c.resize(c.size() + std::max<size_t>(c.size() / 2, 4096));
      z.next_out = c.data() + yazilan;
      z.avail_out = static_cast<uInt>(std::min<size_t>(c.size() - yazilan, size_t{1} << 30));
      const uInt once = z.avail_out;
      // Z_FINISH is passed once the last chunk has been handed over, and again each round until
      // Z_STREAM_END. Empty input starts with it and still yields a valid stream.
      r = deflate(&z, kalan == 0 ? Z_FINISH : Z_NO_FLUSH);
      yazilan += once - z.avail_out;
      if (r == Z_STREAM_END) break;
      if (r != Z_OK && r != Z_BUF_ERROR) break;
    }
  } catch (...) {
    deflateEnd(&z);
    return std::nullopt;
  }
  deflateEnd(&z);
  if (r != Z_STREAM_END) return std::nullopt;
  c.resize(yazilan);
  return c;
}

// Writes each row of R bytes as a type byte plus R residuals, trying all five PNG filters and
// keeping the cheapest. Bytes after the last full row are dropped.
std::vector<uint8_t> png_ongorucu_uygula(const uint8_t* veri, size_t uzunluk, size_t R, size_t bpp) {
  std::vector<uint8_t> c;
  if (R == 0) return c;
  const size_t satirlar = uzunluk / R;
  c.resize(satirlar * (R + 1));
  std::vector<uint8_t> kalinti[5];
  for (auto& k : kalinti) k.resize(R);
  for (size_t y = 0; y < satirlar; ++y) {
    const uint8_t* s = veri + y * R;
    const uint8_t* u = y ? s - R : nullptr;
    uint64_t en_iyi = UINT64_MAX;
    int secilen = 0;
    for (int t = 0; t <= 4; ++t) {
      uint64_t maliyet = 0;
      uint8_t* k = kalinti[t].data();
      size_t i = 0;
      // A candidate is abandoned once it costs as much as the best so far, so ties keep the lower
      // type. Type 0 runs against UINT64_MAX and always completes, which leaves `secilen` pointing
      // at a full residual row.
      for (; i < R && maliyet < en_iyi; ++i) {
        const int a = i >= bpp ? s[i - bpp] : 0;
        const int b = u ? u[i] : 0;
        const int cc = (u && i >= bpp) ? u[i - bpp] : 0;
        int tahmin = 0;
        switch (t) {
          case 1: tahmin = a; break;
          case 2: tahmin = b; break;
          case 3: tahmin = (a + b) / 2; break;
          case 4: {
            const int p = a + b - cc, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - cc);
            tahmin = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : cc);
            break;
          }
          default: break;
        }
        const uint8_t r = static_cast<uint8_t>(s[i] - tahmin);
        k[i] = r;
        // Residuals count by their distance from zero modulo 256: 10 predicted as 20 gives 246,
        // which costs 10.
        maliyet += r < 128 ? r : 256 - r;
      }
      if (i == R && maliyet < en_iyi) {
        en_iyi = maliyet;
        secilen = t;
      }
    }
    uint8_t* hedef = c.data() + y * (R + 1);
    hedef[0] = static_cast<uint8_t>(secilen);
    std::copy_n(kalinti[secilen].data(), R, hedef + 1);
  }
  return c;
}

std::optional<std::vector<uint8_t>> resim_ongorucusunu_coz(std::vector<uint8_t> veri, const OngorucuParametreleri& p,
                                                           bool satir_siniri, uint64_t satirlar) {
  if (p.ongorucu <= 1) return veri;
  if (p.bilesen_biti != 8 || p.renkler < 1 || p.sutunlar < 1) return std::nullopt;
  uint64_t R;
  if (__builtin_mul_overflow(static_cast<uint64_t>(p.renkler), static_cast<uint64_t>(p.sutunlar), &R))
    return std::nullopt;
  const size_t n = static_cast<size_t>(p.renkler);
  if (p.ongorucu == 2) {
    // Only whole rows are accepted here; `satirlar` is not consulted for TIFF data.
    if (veri.size() % R != 0) return std::nullopt;
    // Runs left to right in place, so each sum uses an already restored neighbour: 10, 5, 5 with
    // one component becomes 10, 15, 20.
    for (size_t bas = 0; bas < veri.size(); bas += R)
      for (size_t i = n; i < R; ++i) veri[bas + i] = static_cast<uint8_t>(veri[bas + i] + veri[bas + i - n]);
    return veri;
  }
  if (p.ongorucu < 10) return std::nullopt;
  if (R >= UINT64_MAX / 2) return std::nullopt;
  const uint64_t tam = veri.size() / (R + 1);
  // With a row bound, missing rows fail and surplus ones are cut; without it a partial last row is
  // dropped. As `satirlar` is at most `tam`, the product below cannot overflow.
  if (satir_siniri) {
    if (tam < satirlar) return std::nullopt;
    veri.resize(static_cast<size_t>(satirlar * (R + 1)));
  } else {
    veri.resize(static_cast<size_t>(tam * (R + 1)));
  }
  if (veri.empty()) return veri;
  auto r = png_ongorucusunu_coz(std::move(veri), n, R);
  if (!r) return std::nullopt;
  return std::move(*r);
}

}  // namespace velmarquin::iskelet
