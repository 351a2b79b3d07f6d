// Image reduction of one-page extracts by block averaging.

#include "iskelet/resim_kucult.hpp"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <string>

#include "iskelet/jpeg_coz.hpp"
#include "iskelet/suzgecler.hpp"

namespace velmarquin::iskelet {
namespace {

// The most a deflate stream can expand (1032 : 1).
constexpr uint64_t kAzamiAcilma = 1032;

// Products and sums that saturate instead of wrapping: a size past 2^64 is simply too large.
uint64_t carp(uint64_t a, uint64_t b) {
  uint64_t r;
  return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}
uint64_t topla(uint64_t a, uint64_t b) {
  uint64_t r;
  return __builtin_add_overflow(a, b, &r) ? UINT64_MAX : r;
}

// Sums whole rows into blocks of f × f source pixels; every f rows (and after the last row) one
// output row is written. Sums are 64-bit: a block of a very large factor holds far more than
// 2^32 / 255 pixels.
class BlokOrtalayici {
 public:
  // An axis of `en` pixels gives ceil(en / carpan) blocks, the last of them possibly narrower: 10
  // pixels at factor 4 give 3 blocks covering 4, 4 and 2. The factor divides here, so callers pass
  // the sizes through `olculer_uygun` first.
  BlokOrtalayici(uint64_t en, uint64_t boy, int bilesen, uint64_t carpan)
      : en_(en), boy_(boy), c_(static_cast<size_t>(bilesen)), f_(carpan) {
    yeni_en_ = (en + carpan - 1) / carpan;
    yeni_boy_ = (boy + carpan - 1) / carpan;
    toplam_.assign(yeni_en_ * c_, 0);
    sonuc_.en = yeni_en_;
    sonuc_.boy = yeni_boy_;
    sonuc_.ornekler.reserve(yeni_en_ * yeni_boy_ * c_);
  }

  // Expects en × c bytes, and is to be called once per source row, from the top, for `boy` rows.
  // The inner loop stops at the true image edge, so a narrow last block never reads past the row.
  void satir_ekle(const uint8_t* satir) {
    uint64_t* t = toplam_.data();
    for (uint64_t ox = 0; ox < yeni_en_; ++ox, t += c_) {
      const uint64_t x1 = std::min(en_, (ox + 1) * f_);
      const uint8_t* p = satir + ox * f_ * c_;
      for (uint64_t x = ox * f_; x < x1; ++x, p += c_)
        for (size_t k = 0; k < c_; ++k) t[k] += p[k];
    }
    ++satir_;
    // The second condition closes the last block when `boy` is not a multiple of the factor;
    // without it those rows would be summed but never written.
    if (++bloktaki_ == f_ || satir_ == boy_) blok_bitir();
  }

  bool bitti() const { return satir_ == boy_; }
  // Moves the result out, so it is called once, after the last row has been added.
  KucukResim al() { return std::move(sonuc_); }

 private:
  void blok_bitir() {
    for (uint64_t ox = 0; ox < yeni_en_; ++ox) {
      // Edge blocks are divided by the pixels they really hold, not by f × f, which would darken
      // the right and bottom edges. With 10 columns at factor 4, block 2 has 10 - 8 = 2 columns.
      const uint64_t sutun = std::min(en_, (ox + 1) * f_) - ox * f_;
      const uint64_t d = sutun * bloktaki_;
      for (size_t k = 0; k < c_; ++k) {
        uint64_t& t = toplam_[ox * c_ + k];
        // Adding d / 2 rounds to nearest with halves going up: a sum of 10 over 4 pixels gives (10
        // + 2) / 4 = 3, where plain division would give 2.
        sonuc_.ornekler.push_back(static_cast<uint8_t>((t + d / 2) / d));
        t = 0;
      }
    }
    bloktaki_ = 0;
  }

  uint64_t en_, boy_;
  size_t c_;
  uint64_t f_;
  uint64_t yeni_en_ = 0, yeni_boy_ = 0;
  std::vector<uint64_t> toplam_;
  uint64_t satir_ = 0, bloktaki_ = 0;
  KucukResim sonuc_;
};

// Rejects zero sizes and bounds the bytes of one row, which keeps the later row products and row
// buffers within range. The height is not bounded here; each caller compares it with the data it
// has.
bool olculer_uygun(uint64_t en, uint64_t boy, int bilesen, uint64_t carpan) {
  if (en == 0 || boy == 0 || bilesen < 1 || bilesen > 32 || carpan == 0) return false;
  return carp(en, static_cast<uint64_t>(bilesen)) <= azami_satir_bayti;
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. The order of
// the tests settles ties as a, then b, then c, and must match the encoder's. For a = 10, b = 20, c
// = 10 the estimate is 20, so b is chosen.
uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// Inflates stored Flate data read from the source in 1 MiB pieces, so that neither the stored nor
// the decoded data is held whole.
class AkanFlate final : public SatirKaynagi {
 public:
  AkanFlate(PdfOkuyucu& o, uint64_t konum, uint64_t uzunluk) : o_(o), konum_(konum), kalan_(uzunluk) {
    hazir_ = inflateInit(&z_) == Z_OK;
  }
  ~AkanFlate() override {
    if (hazir_) inflateEnd(&z_);
  }

  // Fills the whole buffer or fails. The inflate state and unused input carry over between calls,
  // so rows may begin and end anywhere within a piece.
  bool oku(uint8_t* hedef, size_t uzunluk) override {
    if (!hazir_ || bitti_) return uzunluk == 0;
    z_.next_out = hedef;
    z_.avail_out = static_cast<uInt>(uzunluk);
    while (z_.avail_out > 0) {
      if (z_.avail_in == 0) {
        if (kalan_ == 0) return false;
        auto p = akis_verisini_oku(o_, konum_, std::min<uint64_t>(kalan_, 1'048'576));
        // An empty piece counts as failure; otherwise the loop would ask for the same position
        // forever.
        if (!p || p->bayt.empty()) return false;
        girdi_ = std::move(p->bayt);
        // Advances by the bytes actually received, so a piece shorter than requested is simply
        // continued by the next read.
        konum_ += girdi_.size();
        kalan_ -= girdi_.size();
        z_.next_in = girdi_.data();
        z_.avail_in = static_cast<uInt>(girdi_.size());
      }
      const int r = inflate(&z_, Z_NO_FLUSH);
      // A stream that ends exactly with this buffer still delivers it; one that ends earlier
      // leaves the row incomplete and fails. Later calls are answered by the `bitti_` test.
      if (r == Z_STREAM_END) {
        bitti_ = true;
        return z_.avail_out == 0;
      }
      if (r != Z_OK && r != Z_BUF_ERROR) return false;
      // Z_BUF_ERROR only says that no progress was possible, so it is fatal only once no input is
      // left to fetch.
      if (r == Z_BUF_ERROR && z_.avail_in == 0 && kalan_ == 0) return false;
    }
    return true;
  }

 private:
  PdfOkuyucu& o_;
  uint64_t konum_, kalan_;
  // zlib's internal state points back to this struct, so the object must stay where it was
  // constructed.
  z_stream z_{};
  bool hazir_ = false;
  bool bitti_ = false;
  std::vector<uint8_t> girdi_;
};

// Unfiltered samples straight from the source.
class HamSatirlar final : public SatirKaynagi {
 public:
  HamSatirlar(PdfOkuyucu& o, uint64_t konum) : o_(o), konum_(konum) {}
  bool oku(uint8_t* hedef, size_t uzunluk) override {
    auto p = akis_verisini_oku(o_, konum_, uzunluk);
    if (!p || p->bayt.size() != uzunluk) return false;
    std::copy(p->bayt.begin(), p->bayt.end(), hedef);
    konum_ += uzunluk;
    return true;
  }

 private:
  PdfOkuyucu& o_;
  uint64_t konum_;
};

}  // namespace

// All rows are already in memory, without row prefixes or predictor. Bytes beyond the last row are
// ignored.
std::optional<KucukResim> bellekteki_resmi_kucult(const uint8_t* ornekler, uint64_t uzunluk, uint64_t en, uint64_t boy,
                                                  int bilesen, uint64_t carpan) {
  if (!olculer_uygun(en, boy, bilesen, carpan)) return std::nullopt;
  const uint64_t satir = en * static_cast<uint64_t>(bilesen);
  // Every row must be complete; checked before any work.
  if (carp(satir, boy) > uzunluk) return std::nullopt;
  BlokOrtalayici b(en, boy, bilesen, carpan);
  for (uint64_t y = 0; y < boy; ++y) b.satir_ekle(ornekler + y * satir);
  return b.al();
}

// Pulls one row at a time, undoes its predictor and hands it to the averager, so only one or two
// rows and the reduced image are held. A failed read or unknown row type discards everything; no
// partial image is returned.
std::optional<KucukResim> akan_resmi_kucult(SatirKaynagi& satirlar, uint64_t en, uint64_t boy, int bilesen,
                                            bool ongorucu_var, int64_t ongorucu, uint64_t carpan) {
  if (!olculer_uygun(en, boy, bilesen, carpan)) return std::nullopt;
  const bool png = ongorucu_var && ongorucu >= 10 && ongorucu <= 15;
  const bool tiff = ongorucu_var && ongorucu == 2;
  if (ongorucu_var && !png && !tiff) return std::nullopt;
  const size_t c = static_cast<size_t>(bilesen);
  const size_t R = static_cast<size_t>(en) * c;
  // A PNG row is preceded by its filter type byte, so it takes R + 1 bytes. The row above the
  // first one counts as zeros, which is how `onceki` starts.
  std::vector<uint8_t> ham(R + (png ? 1 : 0));
  std::vector<uint8_t> onceki(png ? R : 0, 0), simdiki(R);
  BlokOrtalayici b(en, boy, bilesen, carpan);
  // The rows are bounded by the data: a decoder that runs dry ends the loop long before a huge
  // declared height would.
  for (uint64_t y = 0; y < boy; ++y) {
    if (!satirlar.oku(ham.data(), ham.size())) return std::nullopt;
    if (png) {
      const uint8_t tur = ham[0];
      const uint8_t* s = ham.data() + 1;
      for (size_t x = 0; x < R; ++x) {
        // The left neighbour comes from the decoded row, not the stored one, so bytes must be
        // rebuilt from left to right. The first pixel has no left neighbour and uses 0.
        const int a = x >= c ? simdiki[x - c] : 0;
        const int up = onceki[x];
        const int ul = x >= c ? onceki[x - c] : 0;
        int tahmin;
        switch (tur) {
          case 0: tahmin = 0; break;
          case 1: tahmin = a; break;
          case 2: tahmin = up; break;
          case 3: tahmin = (a + up) / 2; break;
          case 4: tahmin = paeth(a, up, ul); break;
          default: return std::nullopt;
        }
        simdiki[x] = static_cast<uint8_t>(s[x] + tahmin);
      }
      b.satir_ekle(simdiki.data());
      // The decoded row becomes the row above. The old contents left in `simdiki` do no harm,
      // since each byte is overwritten before it is read.
      std::swap(onceki, simdiki);
    } else {
      if (tiff)
        for (size_t x = c; x < R; ++x) ham[x] = static_cast<uint8_t>(ham[x] + ham[x - c]);
      b.satir_ekle(ham.data());
    }
  }
  return b.al();
}

namespace {

// Tests the dictionary first and reads data only for an image that can be reduced; nothing is
// returned for any image to be left alone.
std::optional<KucukResim> kucult(PdfOkuyucu& kaynak, const DolayliNesne& akis, const NesneBulucu& tutulanlar,
                                 uint64_t en_cok) {
  const Sozluk& s = akis.deger.sozluk;
  const Nesne* alt = s.bul("Subtype");
  if (!alt || !alt->ad_mi("Image")) return std::nullopt;
  const int64_t W = tamsayi_al(s, "Width", 0), H = tamsayi_al(s, "Height", 0);
  if (W < 1 || H < 1) return std::nullopt;
  const uint64_t en = static_cast<uint64_t>(W), boy = static_cast<uint64_t>(H);
  const uint64_t uzun = std::max(en, boy);
  if (uzun <= en_cok) return std::nullopt;
  if (tamsayi_al(s, "BitsPerComponent", 0) != 8) return std::nullopt;
  if (const Nesne* m = s.bul("ImageMask"); m && m->tur == NesneTuru::mantiksal && m->mantiksal) return std::nullopt;
  // An array here is a colour key range; averaging would create colours that move into or out of
  // it.
  if (const Nesne* m = s.bul("Mask"); m && m->dizi_mi()) return std::nullopt;
  if (s.bul("Matte")) return std::nullopt;
  // Matte means the colours were blended in advance against this mask, which ties the two pixel by
  // pixel, so the image cannot be reduced on its own.
  if (const Nesne* sm = s.bul("SMask"); sm && sm->referans_mi() && tutulanlar) {
    const Nesne* maske = tutulanlar(sm->ref_no);
    if (maske && maske->sozluk_mu() && maske->sozluk.bul("Matte")) return std::nullopt;
  }
  // Rounded up so that the longer side ends at or below `en_cok`: 1000 with a limit of 300 gives
  // factor 4 and 250 pixels, where factor 3 would leave 334.
  const uint64_t f = (uzun + en_cok - 1) / en_cok;
  const std::optional<int> N = renk_bileseni_sayisi(s.bul("ColorSpace"), tutulanlar);
  auto suzgecler = suzgec_listesi(s);
  if (!suzgecler) return std::nullopt;
  const uint64_t L = akis.akis->uzunluk;
  const uint64_t bas = akis.akis->veri_basi;

  if (suzgecler->size() == 1 && (*suzgecler)[0] == "DCTDecode") {
    // With an unknown colour space, 4 components are assumed for the budget; the real count then
    // comes from the JPEG itself. The other filters cannot do without N and stop further down.
    const uint64_t ornek = carp(carp(en, boy), static_cast<uint64_t>(N.value_or(4)));
    if (ornek > azami_jpeg_ornegi) return std::nullopt;
    // JPEG data far larger than its samples is not a sound image; it is not read into memory.
    if (L > 2 * ornek + 1'048'576) return std::nullopt;
    auto veri = akis_verisini_oku(kaynak, bas, L);
    if (!veri) return std::nullopt;
    const Sozluk* p = kod_cozme_parametreleri(s);
    const int64_t donusum = p ? tamsayi_al(*p, "ColorTransform", -1) : -1;
    const BeklenenJpeg beklenen{en, boy, N.value_or(0)};
    JpegCozumu j = jpeg_coz(Metin(reinterpret_cast<const char*>(veri->bayt.data()), veri->bayt.size()), donusum,
                            ornek, &beklenen);
    if (j.hata || j.eksik || j.en != en || j.boy != boy) return std::nullopt;
    if (N && *N != j.bilesen) return std::nullopt;
    return bellekteki_resmi_kucult(j.ornekler.data(), j.ornekler.size(), en, boy, j.bilesen, f);
  }
  if (!N) return std::nullopt;
  if (suzgecler->size() == 1 && (*suzgecler)[0] == "FlateDecode") {
    const Sozluk* p = kod_cozme_parametreleri(s);
    const int64_t ongorucu = p ? tamsayi_al(*p, "Predictor", 1) : 1;
    const bool var = ongorucu >= 2;
    // A predictor of 2 or more can only have come from the parameters, so `p` is not null in this
    // block. The predictor's row layout must equal the image's, or rows would be split at the
    // wrong bytes.
    if (var) {
      const int64_t renkler = tamsayi_al(*p, "Colors", 1);
      if (ongorucu != 2 && (ongorucu < 10 || ongorucu > 15)) return std::nullopt;
      if (renkler != *N) return std::nullopt;
      if (tamsayi_al(*p, "BitsPerComponent", 8) != 8 || tamsayi_al(*p, "Columns", 1) != W) return std::nullopt;
    }
    if (!olculer_uygun(en, boy, *N, f)) return std::nullopt;
    const uint64_t gereken = carp(topla(carp(en, static_cast<uint64_t>(*N)), var && ongorucu >= 10 ? 1 : 0), boy);
    // Refuses a declared size the stored bytes could never inflate to, before output is reserved
    // for it. A 1000 × 1000 image of 3 components with PNG rows needs 3001 × 1000 = 3,001,000
    // bytes, hence at least 2907 stored ones.
    if (gereken > topla(carp(L, kAzamiAcilma), 1024)) return std::nullopt;
    AkanFlate satirlar(kaynak, bas, L);
    return akan_resmi_kucult(satirlar, en, boy, *N, var, ongorucu, f);
  }
  if (suzgecler->empty()) {
    if (!olculer_uygun(en, boy, *N, f)) return std::nullopt;
    if (carp(carp(en, static_cast<uint64_t>(*N)), boy) > L) return std::nullopt;
    // Read row by row: the same averages as over the samples in memory, without holding them.
    HamSatirlar satirlar(kaynak, bas);
    return akan_resmi_kucult(satirlar, en, boy, *N, false, 1, f);
  }
  return std::nullopt;
}

}  // namespace

std::optional<KucukResim> sayfa_resmini_kucult(PdfOkuyucu& kaynak, const DolayliNesne& akis,
                                               const NesneBulucu& tutulanlar, uint64_t en_cok) {
  // `en_cok` is the divisor of the reduction factor, so zero must be turned away here.
  if (!akis.akis_mi() || !akis.deger.sozluk_mu() || en_cok == 0) return std::nullopt;
  // Buffers grow with the declared dimensions, so allocation may fail; unwinding still runs the
  // destructor that releases the inflate state.
  try {
    return kucult(kaynak, akis, tutulanlar, en_cok);
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // too large for this machine: copied as stored
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

}  // namespace velmarquin::iskelet
