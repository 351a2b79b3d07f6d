/*
 * Encodes 8-bit samples of one, three or four components as a baseline JPEG in memory. jpeg_yaz
 * checks the sizes, derives quantisation and Huffman tables, writes the marker segments and cuts
 * the image into 8×8 blocks, which blok_kodla transforms, quantises and writes through BitYazici.
 * Headers and coding must use the same tables, or the file decodes wrongly. Blocks share the bit
 * buffer and one previous DC value per component, so their order matters. RGB is converted to
 * YCbCr; four components are stored unconverted with the luminance tables.
 */
#include "iskelet/jpeg_yaz.hpp"

#include <algorithm>
#include <cmath>

namespace velmarquin::iskelet {
namespace {

// Annex K.1 and K.2, natural order.
constexpr uint8_t kParlaklik[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40, 57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55, 64,
    81, 104, 113, 92, 49, 64,  78,  87,  103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint8_t kRenklilik[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Natural index of each zig-zag position.
constexpr uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Annex K.3 to K.6: code-length counts and values.
constexpr uint8_t kDcParlaklikSayilari[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDcRenklilikSayilari[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr uint8_t kDcDegerleri[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint8_t kAcParlaklikSayilari[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr uint8_t kAcParlaklikDegerleri[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr uint8_t kAcRenklilikSayilari[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kAcRenklilikDegerleri[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// The AAN scale factors.
constexpr double kAan[8] = {1, 1.387039845, 1.306562965, 1.175875602, 1, 0.785694958, 0.5411961, 0.275899379};

// kod and uzunluk are indexed by symbol, not by position in the value list, and stay 0 for symbols
// without a code. The two pointers borrow the constant tables above.
struct HuffmanTablosu {
  const uint8_t* sayilar;
  const uint8_t* degerler;
  size_t deger_sayisi;
  uint16_t kod[256] = {};
  uint8_t uzunluk[256] = {};
};

// Canonical codes from the counts.
void kodlari_ata(HuffmanTablosu& t) {
  uint16_t kod = 0;
  size_t k = 0;
  // Codes of one length are consecutive, and each step to a longer length appends a 0 bit. For
  // kDcParlaklikSayilari symbol 0 gets 00, symbols 1 to 5 get 010 to 110, and symbol 6 gets 1110.
  for (int boy = 1; boy <= 16; ++boy) {
    for (int i = 0; i < t.sayilar[boy - 1]; ++i, ++k) {
      t.kod[t.degerler[k]] = kod++;
      t.uzunluk[t.degerler[k]] = static_cast<uint8_t>(boy);
    }
    kod = static_cast<uint16_t>(kod << 1);
  }
}

// Appends to the caller's vector, so the headers have to be there before the first call. Fewer
// than 8 bits stay pending between calls; with 16 more the 64-bit buffer holds at most 23.
class BitYazici {
 public:
  explicit BitYazici(std::vector<uint8_t>& c) : c_(c) {}
  // Up to 16 bits, most significant first.
  void yaz(uint32_t deger, int bit) {
    birikim_ = (birikim_ << bit) | (deger & ((1u << bit) - 1));
    dolu_ += bit;
    while (dolu_ >= 8) {
      dolu_ -= 8;
      const auto b = static_cast<uint8_t>(birikim_ >> dolu_);
      c_.push_back(b);
      // A 0xFF in the entropy-coded data is followed by 0x00, or a decoder would take it for a
      // marker.
      if (b == 0xFF) c_.push_back(0x00);
    }
    birikim_ &= (uint64_t{1} << dolu_) - 1;
  }
  // The last partial byte is filled with 1 bits.
  void bitir() {
    if (dolu_ > 0) yaz((1u << (8 - dolu_)) - 1, 8 - dolu_);
  }

 private:
  std::vector<uint8_t>& c_;
  uint64_t birikim_ = 0;
  int dolu_ = 0;
};

// One pass of the floating-point AAN transform over 8 values `adim` apart: read from single
// precision, computed in double, stored back in single precision.
void aan_gecisi(float* v, int adim) {
  // The eight inputs are read before the first store, because the results overwrite them. The
  // outputs still carry the kAan factors, which jpeg_bolenleri divides out.
  const double d0 = v[0], d1 = v[adim], d2 = v[2 * adim], d3 = v[3 * adim], d4 = v[4 * adim], d5 = v[5 * adim],
               d6 = v[6 * adim], d7 = v[7 * adim];
  const double tmp0 = d0 + d7, tmp7 = d0 - d7, tmp1 = d1 + d6, tmp6 = d1 - d6;
  const double tmp2 = d2 + d5, tmp5 = d2 - d5, tmp3 = d3 + d4, tmp4 = d3 - d4;
  double tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3, tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
  v[0] = static_cast<float>(tmp10 + tmp11);
  v[4 * adim] = static_cast<float>(tmp10 - tmp11);
  const double z1 = (tmp12 + tmp13) * 0.707106781;
  v[2 * adim] = static_cast<float>(tmp13 + z1);
  v[6 * adim] = static_cast<float>(tmp13 - z1);
  tmp10 = tmp4 + tmp5;
  tmp11 = tmp5 + tmp6;
  tmp12 = tmp6 + tmp7;
  const double z5 = (tmp10 - tmp12) * 0.382683433;
  const double z2 = 0.5411961 * tmp10 + z5;
  const double z4 = 1.306562965 * tmp12 + z5;
  const double z3 = tmp11 * 0.707106781;
  const double z11 = tmp7 + z3, z13 = tmp7 - z3;
  v[5 * adim] = static_cast<float>(z13 + z2);
  v[3 * adim] = static_cast<float>(z13 - z2);
  v[1 * adim] = static_cast<float>(z11 + z4);
  v[7 * adim] = static_cast<float>(z11 - z4);
}

// The number of bits in the magnitude: 0 gives 0, -3 gives 2, 2047 gives 11.
int bit_sayisi(int32_t d) {
  uint32_t m = static_cast<uint32_t>(d < 0 ? -d : d);
  int s = 0;
  while (m) {
    ++s;
    m >>= 1;
  }
  return s;
}

// Destroys blok: the transform runs in place, first along rows, then columns. dc and ac must be
// the tables announced for this component in the headers, and onceki_dc carries this block's DC to
// the next call.
void blok_kodla(BitYazici& b, float* blok, const std::array<float, 64>& bolen, const HuffmanTablosu& dc,
                const HuffmanTablosu& ac, int32_t& onceki_dc) {
  for (int r = 0; r < 8; ++r) aan_gecisi(blok + 8 * r, 1);
  for (int c = 0; c < 8; ++c) aan_gecisi(blok + c, 8);
  int32_t q[64];
  for (int k = 0; k < 64; ++k) {
    const int n = kZigzag[k];
    // float × float is exact in double; halves away from zero.
    double x = std::round(static_cast<double>(blok[n]) * static_cast<double>(bolen[n]));
    // 8-bit samples cannot reach past these; the clamp keeps every symbol inside the tables.
    x = std::clamp(x, k == 0 ? -1024.0 : -1023.0, 1023.0);
    q[k] = static_cast<int32_t>(x);
  }
  // DC is coded as a difference. From -1024 to 1023 it is 2047, 11 bits, the last entry of the DC
  // tables.
  const int32_t fark = q[0] - onceki_dc;
  onceki_dc = q[0];
  const int s = bit_sayisi(fark);
  b.yaz(dc.kod[s], dc.uzunluk[s]);
  // A negative value is sent as the low s bits of value - 1: -3 has s = 2, -4 ends in 00, so 00 is
  // written, while 3 is written as 11.
  if (s) b.yaz(static_cast<uint32_t>(fark < 0 ? fark - 1 : fark) & ((1u << s) - 1), s);
  jpeg_ac_sembollerini_gez(q, [&](int sembol, int32_t deger) {
    b.yaz(ac.kod[sembol], ac.uzunluk[sembol]);
    const int a = sembol & 0x0F;
    if (a) b.yaz(static_cast<uint32_t>(deger < 0 ? deger - 1 : deger) & ((1u << a) - 1), a);
  });
}

void iki_bayt(std::vector<uint8_t>& c, size_t v) {
  c.push_back(static_cast<uint8_t>(v >> 8));
  c.push_back(static_cast<uint8_t>(v & 0xFF));
}

}  // namespace

std::array<uint16_t, 64> jpeg_nicemleme_tablosu(bool kroma, double kalite) {
  double q = std::floor(kalite + 0.5);
  if (!(q >= 1)) q = 1;
  if (q > 100) q = 100;
  const int n = static_cast<int>(q);
  // Quality 50 gives 100 percent, 75 gives 50 and 10 gives 500. The first luminance entry, 16,
  // thus becomes 16, 8 and 80.
  const int olcek = n < 50 ? 5000 / n : 200 - 2 * n;
  std::array<uint16_t, 64> t{};
  const uint8_t* kaynak = kroma ? kRenklilik : kParlaklik;
  for (int i = 0; i < 64; ++i) {
    const long v = (long{kaynak[i]} * olcek + 50) / 100;
    // At quality 100 the scale is 0 and each entry would be 0; the lower bound makes it 1, and 255
    // keeps entries within one byte.
    t[i] = static_cast<uint16_t>(std::clamp(v, 1L, 255L));
  }
  return t;
}

// Reciprocals, so quantising is one multiplication that also removes the AAN scaling and the
// factor 8. A flat block of -28 sums to -1792; with table entry 16 the factor is 1/128 and the DC
// becomes -14.
std::array<float, 64> jpeg_bolenleri(const std::array<uint16_t, 64>& tablo) {
  std::array<float, 64> b{};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      b[8 * r + c] = static_cast<float>(1.0 / (static_cast<double>(tablo[8 * r + c]) * kAan[r] * kAan[c] * 8.0));
  return b;
}

// Returns the file, or the error string when the sizes do not fit. ornekler holds rows from top to
// bottom without padding; uzunluk may exceed what is needed, and the surplus is ignored.
std::variant<std::vector<uint8_t>, std::string> jpeg_yaz(const uint8_t* ornekler, size_t uzunluk, uint32_t en,
                                                         uint32_t boy, int bilesen, double kalite, bool adobe) {
  if ((bilesen != 1 && bilesen != 3 && bilesen != 4) || en < 1 || en > 65535 || boy < 1 || boy > 65535)
    return std::string(jpeg_yazici_hatasi);
  // Widened to 64 bits before multiplying; 65535 × 65535 × 4 would overflow 32 bits.
  if (uint64_t{en} * boy * static_cast<uint64_t>(bilesen) > uzunluk) return std::string(jpeg_yazici_hatasi);
  const bool renkli = bilesen == 3;
  const auto t0 = jpeg_nicemleme_tablosu(false, kalite);
  const auto t1 = jpeg_nicemleme_tablosu(true, kalite);
  const std::array<float, 64> bolen[2] = {jpeg_bolenleri(t0), jpeg_bolenleri(t1)};
  HuffmanTablosu dc0{kDcParlaklikSayilari, kDcDegerleri, 12}, ac0{kAcParlaklikSayilari, kAcParlaklikDegerleri, 162};
  HuffmanTablosu dc1{kDcRenklilikSayilari, kDcDegerleri, 12}, ac1{kAcRenklilikSayilari, kAcRenklilikDegerleri, 162};
  for (HuffmanTablosu* t : {&dc0, &ac0, &dc1, &ac1}) kodlari_ata(*t);

  std::vector<uint8_t> c;
  c.reserve(static_cast<size_t>(uint64_t{en} * boy * static_cast<uint64_t>(bilesen) / 4 + 2048));
  c.insert(c.end(), {0xFF, 0xD8});
  if (bilesen != 1 && adobe) {
    // The last byte is the transform flag: 1 says YCbCr, matching the conversion below, 0 says
    // that four components are stored as they are.
    c.insert(c.end(), {0xFF, 0xEE, 0x00, 0x0E, 'A', 'd', 'o', 'b', 'e', 0x00, 0x64, 0x00, 0x00, 0x00, 0x00,
                       static_cast<uint8_t>(renkli ? 1 : 0)});
  }
  c.insert(c.end(), {0xFF, 0xDB});
  iki_bayt(c, renkli ? 132 : 67);
  for (int i = 0; i < (renkli ? 2 : 1); ++i) {
    c.push_back(static_cast<uint8_t>(i));
    const auto& t = i ? t1 : t0;
    // The header lists entries in zig-zag order, while t0 and t1 are in natural order.
    for (int k = 0; k < 64; ++k) c.push_back(static_cast<uint8_t>(t[kZigzag[k]]));
  }
  c.insert(c.end(), {0xFF, 0xC0});
  iki_bayt(c, 8 + 3 * static_cast<size_t>(bilesen));
  c.push_back(8);
  iki_bayt(c, boy);
  iki_bayt(c, en);
  c.push_back(static_cast<uint8_t>(bilesen));
  for (int i = 0; i < bilesen; ++i) {
    c.push_back(static_cast<uint8_t>(i + 1));
    // 0x11 is a sampling factor of 1 by 1: no component is subsampled, so the scan holds one block
    // of each in turn.
    c.push_back(0x11);
    c.push_back(renkli && i > 0 ? 1 : 0);
  }
  c.insert(c.end(), {0xFF, 0xC4});
  const HuffmanTablosu* tablolar[4] = {&dc0, &ac0, &dc1, &ac1};
  const uint8_t sinif[4] = {0x00, 0x10, 0x01, 0x11};
  const int tablo_sayisi = renkli ? 4 : 2;
  size_t dht = 2;
  // 17 is the class byte plus 16 counts: one luminance pair gives 2 + 29 + 179 = 210, both pairs
  // 418.
  for (int i = 0; i < tablo_sayisi; ++i) dht += 17 + tablolar[i]->deger_sayisi;
  iki_bayt(c, dht);
  for (int i = 0; i < tablo_sayisi; ++i) {
    c.push_back(sinif[i]);
    c.insert(c.end(), tablolar[i]->sayilar, tablolar[i]->sayilar + 16);
    c.insert(c.end(), tablolar[i]->degerler, tablolar[i]->degerler + tablolar[i]->deger_sayisi);
  }
  c.insert(c.end(), {0xFF, 0xDA});
  iki_bayt(c, 6 + 2 * static_cast<size_t>(bilesen));
  c.push_back(static_cast<uint8_t>(bilesen));
  for (int i = 0; i < bilesen; ++i) {
    c.push_back(static_cast<uint8_t>(i + 1));
    c.push_back(renkli && i > 0 ? 0x11 : 0x00);
  }
  c.insert(c.end(), {0x00, 0x3F, 0x00});

  BitYazici b(c);
  int32_t onceki[4] = {};
  float bloklar[4][64];
  const size_t satir = size_t{en} * static_cast<size_t>(bilesen);
  for (uint32_t by = 0; by < (boy + 7) / 8; ++by) {
    for (uint32_t bx = 0; bx < (en + 7) / 8; ++bx) {
      for (int y = 0; y < 8; ++y) {
        // Positions beyond the edge repeat the last row or column: with boy 10 the second block
        // row takes rows 8 and 9, then row 9 six more times.
        const uint32_t sy = std::min(by * 8 + static_cast<uint32_t>(y), boy - 1);
        for (int x = 0; x < 8; ++x) {
          const uint32_t sx = std::min(bx * 8 + static_cast<uint32_t>(x), en - 1);
          const uint8_t* p = ornekler + sy * satir + size_t{sx} * static_cast<size_t>(bilesen);
          const int n = 8 * y + x;
          if (renkli) {
            const double R = p[0], G = p[1], B = p[2];
            // Only Y needs the shift by 128: Cb and Cr come out centred on 0, so the usual offset
            // and level shift cancel.
            bloklar[0][n] = static_cast<float>(0.299 * R + 0.587 * G + 0.114 * B - 128);
            bloklar[1][n] = static_cast<float>(-0.168736 * R - 0.331264 * G + 0.5 * B);
            bloklar[2][n] = static_cast<float>(0.5 * R - 0.418688 * G - 0.081312 * B);
          } else {
            for (int k = 0; k < bilesen; ++k) bloklar[k][n] = static_cast<float>(int{p[k]} - 128);
          }
        }
      }
      for (int k = 0; k < bilesen; ++k) {
        const bool kroma = renkli && k > 0;
        blok_kodla(b, bloklar[k], bolen[kroma ? 1 : 0], kroma ? dc1 : dc0, kroma ? ac1 : ac0, onceki[k]);
      }
    }
  }
  // Pending bits must be out before the end marker is appended.
  b.bitir();
  c.insert(c.end(), {0xFF, 0xD9});
  return c;
}

}  // namespace velmarquin::iskelet
