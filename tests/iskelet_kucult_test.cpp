// Image reduction of one-page extracts: block averages at the edges, the bounds that leave an
// image as stored, predictors, the limits that keep hostile sizes harmless; JPEG decoding.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <string>

#include "destek/iskelet_yardimcilari.hpp"
#include "destek/ornek_belgeler.hpp"
#include "destek/pdf_uretici.hpp"
#include "iskelet/jpeg_coz.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/resim_kucult.hpp"
#include "iskelet/sayfa_pdfi.hpp"

namespace velmarquin::iskelet {
namespace {

using test::PdfUretici;

// The largest value is 6 × 30 + 4 × 5 + 2 = 202 for three components, so the cast loses nothing.
// Neighbouring pixels differ in both directions, so a block that is shifted by one column or row
// is likely to give another average.
uint8_t ornek(uint64_t x, uint64_t y, int k) { return static_cast<uint8_t>((x % 7) * 30 + (y % 5) * 5 + k); }

// The expected output sample: the rounded average of the block, computed pixel by pixel.
uint8_t blok_ortalamasi(uint64_t en, uint64_t boy, uint64_t f, uint64_t ox, uint64_t oy, int k) {
  uint64_t t = 0, n = 0;
  // The bounds are clipped to the image, so blocks at the right and bottom edges cover fewer
  // pixels and n counts just those. With 10,000 columns and a factor of 3, block 3,333 would span
  // 9,999 to 10,001 but takes column 9,999 alone.
  for (uint64_t y = oy * f; y < std::min(boy, (oy + 1) * f); ++y)
    for (uint64_t x = ox * f; x < std::min(en, (ox + 1) * f); ++x) {
      t += ornek(x, y, k);
      ++n;
    }
  // Adding half of n before dividing rounds to the nearest value: a sum of 5 over 2 pixels gives 6
  // / 2 = 3.
  return static_cast<uint8_t>((t + n / 2) / n);
}

// Rows from top to bottom with the components of a pixel side by side and no padding between rows,
// so sample k of pixel (x, y) is at (y × en + x) × c + k.
std::string pikseller(uint64_t en, uint64_t boy, int c) {
  std::string s(en * boy * c, '\0');
  size_t i = 0;
  for (uint64_t y = 0; y < boy; ++y)
    for (uint64_t x = 0; x < en; ++x)
      for (int k = 0; k < c; ++k) s[i++] = static_cast<char>(ornek(x, y, k));
  return s;
}

// PNG rows with the filter type cycling 0..4, computed from the definition.
std::string png_kodla(const std::string& p, uint64_t en, uint64_t boy, int c) {
  // Bytes in a row without its filter byte; an encoded row is one byte longer.
  const size_t R = en * c;
  std::string s;
  s.reserve((R + 1) * boy);
  for (uint64_t y = 0; y < boy; ++y) {
    const int tur = static_cast<int>(y % 5);
    s.push_back(static_cast<char>(tur));
    for (size_t x = 0; x < R; ++x) {
      // Neighbours left of the first pixel or above the first row count as 0. The signed
      // parameters are needed for this, because the callers pass -1 and lower.
      auto at = [&](int64_t yy, int64_t xx) -> int {
        return yy < 0 || xx < 0 ? 0 : static_cast<uint8_t>(p[static_cast<size_t>(yy) * R + static_cast<size_t>(xx)]);
      };
      // Left, above and upper left. Left means the same component of the previous pixel, so the
      // distance is c bytes and not 1. The values come from the original samples and not from the
      // encoded ones.
      const int a = at(static_cast<int64_t>(y), static_cast<int64_t>(x) - c), b = at(static_cast<int64_t>(y) - 1, x),
                cc = at(static_cast<int64_t>(y) - 1, static_cast<int64_t>(x) - c);
      int tahmin = 0;
      if (tur == 1) tahmin = a;
      if (tur == 2) tahmin = b;
      if (tur == 3) tahmin = (a + b) / 2;
      if (tur == 4) {
        // Paeth picks the neighbour closest to a + b - cc, with ties going to a, then b. For a =
        // 10, b = 20, cc = 15 the estimate is 15, the distances are 5, 5 and 0, and cc is chosen.
        const int pp = a + b - cc, pa = std::abs(pp - a), pb = std::abs(pp - b), pc = std::abs(pp - cc);
        tahmin = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : cc);
      }
      // The difference wraps modulo 256, which the decoder undoes by adding: a sample of 5 with a
      // prediction of 10 is stored as 251.
      s.push_back(static_cast<char>(static_cast<uint8_t>(p[y * R + x]) - tahmin));
    }
  }
  return s;
}

// Serves a string as a row source for the streaming reducer, with one position that moves forward
// as rows are read. An object can be read through once, so each call below gets a new one.
class BellekSatirlari final : public SatirKaynagi {
 public:
  explicit BellekSatirlari(std::string s) : s_(std::move(s)) {}
  bool oku(uint8_t* h, size_t n) override {
    // All or nothing: if fewer than n bytes remain, nothing is copied and the position stays. The
    // subtraction cannot wrap, because i_ grows by amounts that were checked here first.
    if (s_.size() - i_ < n) return false;
    std::memcpy(h, s_.data() + i_, n);
    i_ += n;
    return true;
  }

 private:
  std::string s_;
  size_t i_ = 0;
};

TEST(ResimKucult, TenThousandByThreeThousandByThree) {
  const uint64_t en = 10'000, boy = 3'000, f = 3;
  const std::string p = pikseller(en, boy, 3);
  auto r = bellekteki_resmi_kucult(reinterpret_cast<const uint8_t*>(p.data()), p.size(), en, boy, 3, f);
  ASSERT_TRUE(r);
  // The width is rounded up, 10,000 / 3 to 3,334, so the leftover column gets an output column of
  // its own; 3,000 rows divide evenly into 1,000.
  EXPECT_EQ(r->en, 3'334u);
  EXPECT_EQ(r->boy, 1'000u);
  ASSERT_EQ(r->ornekler.size(), 3'334u * 1'000u * 3u);
  auto cikti = [&](uint64_t ox, uint64_t oy, int k) { return r->ornekler[(oy * 3'334 + ox) * 3 + k]; };
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(cikti(0, 0, k), blok_ortalamasi(en, boy, f, 0, 0, k));
    // The last column averages 1 source column by 3 rows.
    EXPECT_EQ(cikti(3'333, 0, k), blok_ortalamasi(en, boy, f, 3'333, 0, k));
    EXPECT_EQ(cikti(3'333, 999, k), blok_ortalamasi(en, boy, f, 3'333, 999, k));
    EXPECT_EQ(cikti(1'234, 567, k), blok_ortalamasi(en, boy, f, 1'234, 567, k));
  }
  // The last column is exactly the 3-row average of source column 9,999.
  const uint8_t elle = static_cast<uint8_t>((ornek(9'999, 0, 1) + ornek(9'999, 1, 1) + ornek(9'999, 2, 1) + 1) / 3);
  // Worked out by hand: 9,999 % 7 = 3 gives 90, so the samples are 91, 96 and 101 and their
  // average is 96. This guards against a mistake shared by blok_ortalamasi and the code under
  // test.
  EXPECT_EQ(cikti(3'333, 0, 1), elle);
}

TEST(ResimKucult, StreamedRowsWithPngPredictorsGiveTheSameAverages) {
  // Neither side is a multiple of 4. The last column block is 1 pixel wide and the last row block
  // 3 high, which makes the output 251 × 126.
  const uint64_t en = 1'001, boy = 503;
  const std::string p = pikseller(en, boy, 3);
  auto bellekte = bellekteki_resmi_kucult(reinterpret_cast<const uint8_t*>(p.data()), p.size(), en, boy, 3, 4);
  ASSERT_TRUE(bellekte);
  BellekSatirlari png(png_kodla(p, en, boy, 3));
  // With predictor 15 each row names its own filter in its first byte, and png_kodla cycles
  // through all five, so this one image covers each filter type.
  auto akan = akan_resmi_kucult(png, en, boy, 3, true, 15, 4);
  ASSERT_TRUE(akan);
  EXPECT_EQ(akan->en, 251u);
  EXPECT_EQ(akan->boy, 126u);
  EXPECT_EQ(akan->ornekler, bellekte->ornekler);
  // TIFF predictor 2.
  std::string tiff = p;
  // Each sample becomes its difference from the same component one pixel to the left. The first
  // pixel of a row has no left neighbour and stays as it is, which is why the inner loop stops at
  // 3.
  for (uint64_t y = 0; y < boy; ++y)
    for (size_t x = en * 3 - 1; x >= 3; --x) tiff[y * en * 3 + x] = static_cast<char>(p[y * en * 3 + x] - p[y * en * 3 + x - 3]);
  BellekSatirlari t(tiff);
  auto r2 = akan_resmi_kucult(t, en, boy, 3, true, 2, 4);
  ASSERT_TRUE(r2);
  EXPECT_EQ(r2->ornekler, bellekte->ornekler);
  // A filter type of 5 leaves the image as stored.
  std::string bozuk = png_kodla(p, en, boy, 3);
  // An encoded row takes en × 3 + 1 bytes, so this is the filter byte of row 7, counted from 0.
  // The rows before it are valid, so the failure comes in the middle of the stream.
  bozuk[(en * 3 + 1) * 7] = 5;
  BellekSatirlari b(bozuk);
  EXPECT_FALSE(akan_resmi_kucult(b, en, boy, 3, true, 15, 4));
  // Too few rows: as stored.
  BellekSatirlari kisa(png_kodla(p, en, boy - 1, 3));
  // The last row is missing. The result must be a refusal and not an image with an incomplete
  // bottom edge.
  EXPECT_FALSE(akan_resmi_kucult(kisa, en, boy, 3, true, 15, 4));
}

TEST(ResimKucult, SumsDoNotOverflowForVeryLargeBlocks) {
  // 5,000 × 5,000 white pixels into one: 25 million samples of 255 per sum, beyond 2^32.
  const uint64_t kenar = 5'000;
  const std::string p(kenar * kenar, '\xFF');
  auto r = bellekteki_resmi_kucult(reinterpret_cast<const uint8_t*>(p.data()), p.size(), kenar, kenar, 1, kenar);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->en, 1u);
  // The true sum is 6,375,000,000. In 32 bits it would wrap to 2,080,032,704 and give an average
  // of 83 instead of 255.
  EXPECT_EQ(r->ornekler, std::vector<uint8_t>{255});
}

// One page with one image stream whose dictionary and data the test gives; answers the image
// object's dictionary and data length in the extract.
struct Cikarilan {
  // The dictionary as written in the extract, and below it the length of the stream as stored,
  // before any filter is undone.
  std::string sozluk;
  size_t veri = 0;
};
Cikarilan sayfa_resmi(const std::string& sozluk, const std::string& veri, uint64_t en_cok,
                      const std::string& ek_nesne = "") {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  u.nesne(3, "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /Im0 4 0 R >> >> >>");
  u.akis(4, sozluk, veri);
  // Object 5 is there for cases whose image dictionary refers to a second object, such as a soft
  // mask. Without it, /Size 6 still covers the objects that exist.
  if (!ek_nesne.empty()) u.nesne(5, ek_nesne);
  u.klasik_xref("/Size 6 /Root 1 0 R", true);
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(u.metin()));
  BellekCikisi b;
  // The page index is 0 for the first page here, unlike the page number of the sayfa_pdf command,
  // which starts at 1.
  auto r = sayfa_pdfi_yaz(o, 0, en_cok, b);
  EXPECT_TRUE(r);
  PdfOkuyucu c = test::bellekten_ac(b.veri);
  auto n = nesne_al(c, 4);
  // If the image is gone from the extract, the length stays 0. No case below expects 0 bytes, so a
  // lost image cannot pass for one left as stored.
  if (!n) return {};
  return {n->kaynak_metni, static_cast<size_t>(n->akis->uzunluk)};
}

TEST(ResimKucult, WhatIsLeftAsStored) {
  const std::string gri = "/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 ";
  struct Durum {
    const char* ad;
    std::string sozluk;
    std::string veri;
    std::string ek;
    size_t kucuk = 0;  // the reduced samples' length; 0: left as stored
  };
  // Exactly at the bound of 4,096 in both directions, so there is nothing to reduce. One column
  // more, as in the next case, gives a factor of 2 and 2,049 × 5 samples.
  const std::string kare(4096 * 4096, '\x10');
  const Durum durumlar[] = {
      {"4096 kare", gri + "/Width 4096 /Height 4096", kare, "", 0},
      {"4097 x 10", gri + "/Width 4097 /Height 10", std::string(40'970, 'a'), "", 2049 * 5},
      // 10,000 wide with a bound of 4,096: factor 3, 3,334 columns.
      {"10000 x 3 rgb", "/Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 /Width 10000 /Height 3",
       std::string(90'000, 'a'), "", 3334 * 1 * 3},
      {"16 bit", "/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 16 /Width 5000 /Height 2", std::string(20'000, 'a'), "", 0},
      {"şablon maske", gri + "/Width 5000 /Height 2 /ImageMask true", std::string(10'000, 'a'), "", 0},
      {"renk anahtarı", gri + "/Width 5000 /Height 2 /Mask [0 10]", std::string(10'000, 'a'), "", 0},
      {"matte", gri + "/Width 5000 /Height 2 /Matte [0]", std::string(10'000, 'a'), "", 0},
      {"matte maske", gri + "/Width 5000 /Height 2 /SMask 5 0 R", std::string(10'000, 'a'),
       "<< /Subtype /Image /Matte [0] >>", 0},
      {"JPX", gri + "/Width 5000 /Height 2 /Filter /JPXDecode", std::string(100, 'a'), "", 0},
      {"CCITT", gri + "/Width 5000 /Height 2 /Filter /CCITTFaxDecode", std::string(100, 'a'), "", 0},
      {"indeksli flate", "/Subtype /Image /ColorSpace [/Indexed /DeviceRGB 1 <000000FFFFFF>] /BitsPerComponent 8 "
                         "/Width 5000 /Height 2 /Filter /FlateDecode",
       test::zlib_sikistir(std::string(10'000, '\1')), "", 0},
      {"öngörücü sütunu", gri + "/Width 5000 /Height 2 /Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 4999 >>",
       test::zlib_sikistir(std::string(10'002, '\0')), "", 0},
      {"cmyk jpeg renk uzaysız", "/Subtype /Image /BitsPerComponent 8 /Width 10000 /Height 7501 /Filter /DCTDecode",
       std::string(100, 'j'), "", 0},
      {"kısa ham veri", gri + "/Width 5000 /Height 2", std::string(9'999, 'a'), "", 0},
      {"ham veri", gri + "/Width 5000 /Height 2", std::string(10'000, 'a'), "", 2500},
      {"flate", gri + "/Width 5000 /Height 2 /Filter [/FlateDecode]", test::zlib_sikistir(std::string(10'000, 'a')), "", 2500},
  };
  // The cases that stay as stored are mostly 5,000 wide, above the bound, so it is their other
  // property that prevents the reduction. The last two cases have the same size without such a
  // property and shrink to 2,500 × 1.
  for (const Durum& c : durumlar) {
    SCOPED_TRACE(c.ad);
    Cikarilan r = sayfa_resmi(c.sozluk, c.veri, 4096, c.ek);
    if (c.kucuk) {
      // Reduced samples are written raw. A /Filter entry left behind would make a reader try to
      // decode them, and the stream length must equal width × height × components.
      EXPECT_EQ(r.sozluk.find("/Filter"), std::string::npos) << r.sozluk;
      EXPECT_EQ(r.veri, c.kucuk);
    } else {
      // For compressed data this compares the compressed length, so the stream must have been
      // passed on without being decoded and packed again.
      EXPECT_EQ(r.veri, c.veri.size()) << r.sozluk;
    }
  }
  // The dictionary has to follow the data: 4,097 × 10 with a factor of 2 becomes 2,049 × 5, both
  // rounded up.
  EXPECT_NE(sayfa_resmi(gri + "/Width 4097 /Height 10", std::string(40'970, 'a'), 4096).sozluk.find("/Width 2049 /Height 5 "),
            std::string::npos);
}

TEST(ResimKucult, HugeDeclaredSizesEndQuickly) {
  // A /Width that no data could fill: neither memory nor time goes into it (the images are left
  // as they are; work spent on the declared size would run into CTest's limit or the memory).
  const std::string gri = "/Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 ";
  // The sizes are 2^40 and 2^63 - 1. For the second and third, width × height does not fit in 64
  // bits, so a size check that multiplies first could wrap to a small number and let the image
  // through.
  for (const std::string boyut : {"/Width 1099511627776 /Height 1", "/Width 16 /Height 9223372036854775807",
                                  "/Width 9223372036854775807 /Height 9223372036854775807"}) {
    SCOPED_TRACE(boyut);
    EXPECT_EQ(sayfa_resmi(gri + boyut + " /Filter /FlateDecode", test::zlib_sikistir(std::string(100'000, '\0')), 4096).veri,
              test::zlib_sikistir(std::string(100'000, '\0')).size());
    EXPECT_EQ(sayfa_resmi(gri + boyut, std::string(1000, 'a'), 4096).veri, 1000u);
  }
}

// The decoder's own conversion, for comparison.
std::vector<uint8_t> libjpeg_rgb(const std::string& j) {
  // Meant for JPEG data known to be good: the standard error handler of libjpeg ends the whole
  // process on a fatal error. The handler has to be set before the decompressor is created.
  jpeg_decompress_struct d{};
  jpeg_error_mgr h{};
  d.err = jpeg_std_error(&h);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(j.data()), j.size());
  jpeg_read_header(&d, TRUE);
  // Has to come after the header is read, which sets the default output colour space, and before
  // decompression starts, which fixes it along with the output size used for the buffer.
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  std::vector<uint8_t> v(size_t{d.output_width} * d.output_height * 3);
  // The library advances output_scanline itself with each row read, so it serves as both the loop
  // counter and the row index into the buffer.
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = v.data() + size_t{d.output_scanline} * d.output_width * 3;
    jpeg_read_scanlines(&d, &r, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return v;
}

TEST(JpegCoz, ColourRules) {
  const std::string p = test::ornek_pikseller(64, 32, 3, 3);
  const std::string j = test::jpeg_kodla(p, 64, 32, 3, 95);
  // Component ids 1, 2, 3, no Adobe marker: YCbCr becomes RGB (unless /ColorTransform is 0).
  auto r = jpeg_coz(j, -1);
  ASSERT_FALSE(r.hata) << *r.hata;
  EXPECT_EQ(r.en, 64u);
  EXPECT_EQ(r.boy, 32u);
  EXPECT_EQ(r.bilesen, 3);
  EXPECT_FALSE(r.adobe);
  // The same as the decoder's own conversion to RGB, up to rounding.
  const std::vector<uint8_t> rgb = libjpeg_rgb(j);
  ASSERT_EQ(rgb.size(), r.ornekler.size());
  int fark = 0;
  for (size_t i = 0; i < rgb.size(); ++i) fark = std::max(fark, std::abs(int(rgb[i]) - int(r.ornekler[i])));
  // Two decoders may round the colour conversion differently, so a difference of up to 2 per
  // sample is accepted; a wrong conversion would be much further off.
  EXPECT_LE(fark, 2);
  auto ham = jpeg_coz(j, 0);
  ASSERT_FALSE(ham.hata);
  EXPECT_NE(ham.ornekler, r.ornekler);  // left as coded (YCbCr)

  const std::string gri = test::jpeg_kodla(test::ornek_pikseller(10, 10, 1), 10, 10, 1);
  EXPECT_EQ(jpeg_coz(gri, -1).bilesen, 1);
  // A start marker directly followed by an end marker, with no frame header between. The lengths
  // are passed explicitly here and in the next case, because that one contains a zero byte that
  // would cut the string short.
  EXPECT_EQ(jpeg_coz(std::string("\xFF\xD8\xFF\xD9", 4), -1).hata.value_or(""), "JPEG okunamadı: başlık yok");
  // The segment claims a length of 1, but the length field counts its own two bytes, so no valid
  // segment can be shorter than 2.
  EXPECT_EQ(jpeg_coz(std::string("\xFF\xD8\xFF\xE0\x00\x01xxxxxxxx", 14), -1).hata.value_or(""), "resim okunamadı");
  auto kirik = jpeg_coz(j.substr(0, 200) + std::string(10, '\xFF'), -1);
  // Damaged data may be refused or decoded as far as it goes, but a result without an error must
  // have the full 64 × 32 × 3 samples, so that callers can index it by its size.
  EXPECT_TRUE(kirik.hata || kirik.ornekler.size() == 64u * 32u * 3u);
  // More samples than allowed: refused before decoding.
  EXPECT_EQ(jpeg_coz(j, -1, 64 * 32 * 3 - 1).hata.value_or(""), "çok büyük");
}

}  // namespace
}  // namespace velmarquin::iskelet
