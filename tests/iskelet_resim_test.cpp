// The host's image code: the baseline JPEG writer, JPEG decoding with its colour rules and size
// guards, resampling, predictors, deflate, the two image requests, 1-bit mask dithering, and the
// fill carrying out requests with the real code.

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>
#include <string>
#include <variant>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "destek/gecici_klasor.hpp"
#include "destek/iskelet_yardimcilari.hpp"
#include "destek/ornek_belgeler.hpp"
#include "destek/pdf_uretici.hpp"
#include "iskelet/jpeg_coz.hpp"
#include "iskelet/jpeg_yaz.hpp"
#include "iskelet/maske.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/resim.hpp"

namespace velmarquin::iskelet {
namespace {

namespace fs = std::filesystem;
using test::PdfUretici;

std::vector<uint8_t> v8(const std::string& s) { return {s.begin(), s.end()}; }
std::string s8(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

std::string yaz(const std::string& ornek, uint32_t en, uint32_t boy, int c, bool adobe = false, double kalite = 95) {
  auto r = jpeg_yaz(reinterpret_cast<const uint8_t*>(ornek.data()), ornek.size(), en, boy, c, kalite, adobe);
  if (auto* h = std::get_if<std::string>(&r)) return "!" + *h;
  return s8(std::get<std::vector<uint8_t>>(r));
}

// The marker segments before the scan: marker -> payloads.
std::multimap<uint8_t, std::string> segmentler(const std::string& j) {
  std::multimap<uint8_t, std::string> m;
  size_t i = 2;
  while (i + 4 <= j.size() && uint8_t(j[i]) == 0xFF) {
    const uint8_t k = uint8_t(j[i + 1]);
    const size_t L = (size_t(uint8_t(j[i + 2])) << 8) | uint8_t(j[i + 3]);
    m.emplace(k, j.substr(i + 4, L - 2));
    if (k == 0xDA) break;
    i += 2 + L;
  }
  return m;
}

// The entropy-coded data between the scan header and EOI.
std::string kodlu_veri(const std::string& j) {
  const size_t sos = j.find("\xFF\xDA");
  const size_t L = (size_t(uint8_t(j[sos + 2])) << 8) | uint8_t(j[sos + 3]);
  return j.substr(sos + 2 + L, j.size() - (sos + 2 + L) - 2);
}

struct Cozulmus {
  std::vector<uint8_t> v;
  unsigned en = 0, boy = 0;
  int c = 0;
  std::string hata;
};

void libjpeg_hata(j_common_ptr c) {
  char m[JMSG_LENGTH_MAX];
  (*c->err->format_message)(c, m);
  throw std::runtime_error(m);
}

// libjpeg's decode, as coded (no colour conversion) or to RGB.
Cozulmus libjpeg_coz(const std::string& j, bool kodlandigi_gibi = true) {
  Cozulmus s;
  jpeg_decompress_struct d{};
  jpeg_error_mgr h{};
  d.err = jpeg_std_error(&h);
  h.error_exit = libjpeg_hata;
  jpeg_create_decompress(&d);
  try {
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(j.data()), j.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = kodlandigi_gibi ? d.jpeg_color_space : JCS_RGB;
    jpeg_start_decompress(&d);
    s.en = d.output_width;
    s.boy = d.output_height;
    s.c = d.output_components;
    s.v.resize(size_t{s.en} * s.boy * s.c);
    while (d.output_scanline < d.output_height) {
      JSAMPROW r = s.v.data() + size_t{d.output_scanline} * s.en * s.c;
      jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
  } catch (const std::exception& e) {
    s.hata = e.what();
  }
  jpeg_destroy_decompress(&d);
  return s;
}

double psnr(const std::vector<uint8_t>& a, const std::string& b) {
  double t = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = double(a[i]) - double(uint8_t(b[i]));
    t += d * d;
  }
  return 10 * std::log10(255.0 * 255.0 / (t / double(a.size())));
}

// A photograph stand-in: smooth shading, edges and fine texture.
std::string fotograf(int en, int boy) {
  std::string s(size_t(en) * boy * 3, '\0');
  uint32_t rnd = 12345;
  for (int y = 0; y < boy; ++y)
    for (int x = 0; x < en; ++x) {
      rnd = rnd * 1103515245u + 12345u;
      const int gurultu = int((rnd >> 16) % 9) - 4;
      const double d = std::sin(x * 0.05) * 60 + std::cos(y * 0.07) * 50 + ((x / 40 + y / 30) % 2) * 40;
      for (int k = 0; k < 3; ++k)
        s[(size_t(y) * en + x) * 3 + k] = char(std::clamp(int(100 + d + k * 20 + gurultu), 0, 255));
    }
  return s;
}

std::string dosya_oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// ---- the JPEG writer ----

TEST(JpegYaz, EdgeCases) {
  // 1 × 1: one block whose other 63 pixels repeat the single pixel, so it decodes back closely.
  const std::string tek = yaz(std::string("\x20\x90\xF0", 3), 1, 1, 3);
  ASSERT_NE(tek[0], '!') << tek;
  Cozulmus t = libjpeg_coz(tek, false);
  ASSERT_EQ(t.hata, "");
  ASSERT_EQ(t.v.size(), 3u);
  EXPECT_NEAR(t.v[0], 0x20, 2);
  EXPECT_NEAR(t.v[1], 0x90, 2);
  EXPECT_NEAR(t.v[2], 0xF0, 2);
  // Only DC: every AC coefficient of a flat block is 0, so the block is DC, then one EOB.
  EXPECT_LE(kodlu_veri(tek).size(), 8u);

  // APP14: never for grey; transform 0 for CMYK, 1 for RGB; absent without the flag.
  struct Adobe {
    int c;
    bool bayrak;
    int donusum;  // -1: no APP14
  };
  for (const Adobe& a : {Adobe{1, true, -1}, Adobe{1, false, -1}, Adobe{3, true, 1}, Adobe{3, false, -1},
                         Adobe{4, true, 0}, Adobe{4, false, -1}}) {
    SCOPED_TRACE(std::to_string(a.c) + (a.bayrak ? " adobe" : ""));
    const std::string j = yaz(test::ornek_pikseller(9, 9, a.c), 9, 9, a.c, a.bayrak);
    auto s = segmentler(j);
    ASSERT_EQ(s.count(0xEE), a.donusum < 0 ? 0u : 1u);
    if (a.donusum >= 0) {
      EXPECT_EQ(j.substr(2, 16), std::string("\xFF\xEE\x00\x0E" "Adobe\x00\x64\x00\x00\x00\x00", 15) + char(a.donusum));
    }
    EXPECT_EQ(s.count(0xE0), 0u);  // no JFIF
    EXPECT_EQ(s.count(0xDD), 0u);  // no restart interval
    EXPECT_EQ(s.find(0xDB)->second.size(), a.c == 3 ? 130u : 65u);
  }

  // Quality 95: floor((t × 10 + 50) / 100).
  const auto q = jpeg_nicemleme_tablosu(false, 95);
  EXPECT_EQ(q[2], 1);   // 10
  EXPECT_EQ(q[0], 2);   // 16
  EXPECT_EQ(q[63], 10);  // 99
  EXPECT_EQ(jpeg_nicemleme_tablosu(true, 95)[63], 10);
  EXPECT_EQ(jpeg_nicemleme_tablosu(false, 94.5)[0], 2);  // halves up to 95
  EXPECT_EQ(jpeg_nicemleme_tablosu(false, 0)[0], 255);    // clamped to 1: 16 × 5000 / 100
  EXPECT_EQ(jpeg_nicemleme_tablosu(false, 150)[0], 1);

  // Runs of 16 zeros and the end of block.
  struct Blok {
    std::map<int, int32_t> katsayi;
    std::vector<int> semboller;
  };
  const Blok bloklar[] = {
      {{{17, 3}}, {0xF0, 0x02, 0x00}},          // 16 zeros (positions 1..16), then 3
      {{{33, -1}}, {0xF0, 0xF0, 0x01, 0x00}},   // 32 zeros: two runs
      {{{1, 5}, {63, 1}}, {0x03, 0xF0, 0xF0, 0xF0, 0xD1}},  // ends at 63: no end of block
      {{}, {0x00}},
      {{{16, 2}}, {0xF2, 0x00}},  // 15 zeros fit the symbol itself
  };
  for (const Blok& b : bloklar) {
    int32_t z[64] = {};
    for (auto [k, v] : b.katsayi) z[k] = v;
    std::vector<int> s;
    jpeg_ac_sembollerini_gez(z, [&](int sembol, int32_t) { s.push_back(sembol); });
    EXPECT_EQ(s, b.semboller);
  }

  // Every 0xFF in the coded data is followed by 0x00 (noise makes plenty of them).
  std::string gurultu(64 * 64 * 3, '\0');
  uint32_t r = 1;
  for (char& ch : gurultu) ch = char((r = r * 1664525u + 1013904223u) >> 24);
  const std::string g = yaz(gurultu, 64, 64, 3);
  const std::string veri = kodlu_veri(g);
  size_t ff = 0;
  for (size_t i = 0; i < veri.size(); ++i)
    if (uint8_t(veri[i]) == 0xFF) {
      ++ff;
      ASSERT_LT(i + 1, veri.size());
      EXPECT_EQ(veri[i + 1], '\0') << i;
      ++i;
    }
  EXPECT_GT(ff, 10u);
  EXPECT_EQ(g.substr(g.size() - 2), "\xFF\xD9");
  EXPECT_EQ(libjpeg_coz(g).hata, "");
}

TEST(JpegYaz, FailuresAndTablesAsLibjpegWritesThem) {
  const std::string p = test::ornek_pikseller(8, 8, 3);
  EXPECT_EQ(yaz(p.substr(1), 8, 8, 3), "!JPEG yazıcı: veri eksik.");
  EXPECT_EQ(yaz(p, 8, 8, 2), "!JPEG yazıcı: veri eksik.");
  EXPECT_EQ(yaz(p, 0, 8, 1), "!JPEG yazıcı: veri eksik.");
  EXPECT_EQ(yaz(std::string(70000, 'a'), 70000, 1, 1), "!JPEG yazıcı: veri eksik.");
  EXPECT_NE(yaz(std::string(65535, 'a'), 65535, 1, 1)[0], '!');

  // libjpeg at quality 95 writes the same scaled tables and the same Huffman tables (each in a
  // segment of its own): the same table bytes.
  const std::string bizim = yaz(p, 8, 8, 3);
  const std::string onlar = test::jpeg_kodla(p, 8, 8, 3, 95);
  auto tablolar = [](const std::string& j, uint8_t isaret) {
    std::string t;
    auto s = segmentler(j);
    for (auto [a, b] = s.equal_range(isaret); a != b; ++a) t += a->second;
    return t;
  };
  EXPECT_EQ(tablolar(bizim, 0xDB), tablolar(onlar, 0xDB));
  EXPECT_EQ(tablolar(bizim, 0xC4), tablolar(onlar, 0xC4));
}

TEST(JpegYaz, PhotographAtQuality95) {
  const std::string foto = fotograf(320, 240);
  const std::string j = yaz(foto, 320, 240, 3);
  Cozulmus c = libjpeg_coz(j, false);
  ASSERT_EQ(c.hata, "");
  EXPECT_GE(psnr(c.v, foto), 40.0);
  // Deterministic: the same bytes again.
  EXPECT_EQ(yaz(foto, 320, 240, 3), j);
}

// ---- the shared fixture set ----

struct Ornek {
  const char* ad;
  uint32_t en, boy;
  int c;
  bool adobe;
};
constexpr Ornek kOrnekler[] = {
    {"gri-13x7", 13, 7, 1, false},        {"rgb-17x9", 17, 9, 3, false}, {"rgb-17x9-adobe", 17, 9, 3, true},
    {"cmyk-11x5-adobe", 11, 5, 4, true}, {"cmyk-11x5", 11, 5, 4, false}, {"tek-piksel", 1, 1, 3, false},
};

const fs::path kFixture = fs::path(VQ_FIXTURES) / "resim";

// Writes the set anew (VQ_RESIM_FIXTURE_YAZ=1) or compares the writer with it byte for byte.
TEST(ResimFixture, WriterMatchesTheSharedSet) {
  const bool yeniden = std::getenv("VQ_RESIM_FIXTURE_YAZ") != nullptr;
  auto koy = [&](const std::string& ad, const std::string& veri) {
    if (yeniden) std::ofstream(kFixture / ad, std::ios::binary) << veri;
    EXPECT_EQ(dosya_oku(kFixture / ad), veri) << ad;
  };
  for (const Ornek& o : kOrnekler) {
    const std::string ornek = test::ornek_pikseller(int(o.en), int(o.boy), o.c, 5);
    koy(std::string(o.ad) + ".raw", ornek);
    koy(std::string(o.ad) + ".jpg", yaz(ornek, o.en, o.boy, o.c, o.adobe));
  }
  // Component identifiers "R", "G", "B" in the frame and the scan.
  std::string rgb = dosya_oku(kFixture / "rgb-17x9.jpg");
  ASSERT_GT(rgb.size(), 200u);
  const size_t sof = rgb.find("\xFF\xC0"), sos = rgb.find("\xFF\xDA");
  for (int i = 0; i < 3; ++i) {
    rgb[sof + 10 + 3 * i] = "RGB"[i];
    rgb[sos + 5 + 2 * i] = "RGB"[i];
  }
  koy("rgb-kimlikli.jpg", rgb);
  // YCCK: the Adobe transform 2.
  std::string ycck = dosya_oku(kFixture / "cmyk-11x5-adobe.jpg");
  ASSERT_GT(ycck.size(), 200u);
  ycck[17] = 2;
  koy("ycck-11x5-adobe.jpg", ycck);
  // Resampled by the host (down and up, 1, 3 and 4 components) and the downsample re-encoded: the
  // page's resampler must agree within 1 per sample, its writer byte for byte.
  struct Ornekleme {
    const char* kaynak;
    uint32_t en, boy;
    int c;
    uint32_t yeni_en, yeni_boy;
  };
  koy("foto-61x45.raw", fotograf(61, 45));
  koy("foto-61x45.jpg", yaz(fotograf(61, 45), 61, 45, 3, true));
  // Noise: the largest coefficients, long codes and many 0xFF bytes to stuff.
  std::string gurultu(40 * 24 * 3, '\0');
  uint32_t rnd = 7;
  for (char& b : gurultu) b = char((rnd = rnd * 1103515245u + 12345u) >> 24);
  koy("gurultu-40x24.raw", gurultu);
  koy("gurultu-40x24.jpg", yaz(gurultu, 40, 24, 3, false));
  const Ornekleme orneklemeler[] = {
      {"foto-61x45", 61, 45, 3, 23, 17}, {"gri-13x7", 13, 7, 1, 29, 16}, {"cmyk-11x5", 11, 5, 4, 4, 2},
      {"foto-61x45", 61, 45, 3, 60, 11},
  };
  for (const Ornekleme& o : orneklemeler) {
    const std::string kaynak = dosya_oku(kFixture / (std::string(o.kaynak) + ".raw"));
    ASSERT_EQ(kaynak.size(), size_t(o.en) * o.boy * size_t(o.c)) << o.kaynak;
    const std::vector<uint8_t> yeni = resmi_yeniden_ornekle(reinterpret_cast<const uint8_t*>(kaynak.data()), o.en,
                                                            o.boy, o.c, o.yeni_en, o.yeni_boy);
    const std::string ad = std::string(o.kaynak) + "-" + std::to_string(o.yeni_en) + "x" + std::to_string(o.yeni_boy);
    koy(ad + ".raw", s8(yeni));
    koy(ad + ".jpg", yaz(s8(yeni), o.yeni_en, o.yeni_boy, o.c, true));
  }
}

TEST(ResimFixture, ColourDecisionPerFile) {
  struct Karar {
    const char* dosya;
    int64_t renk_donusumu;
    bool donusturulur;
  };
  const Karar kararlar[] = {
      {"gri-13x7.jpg", -1, false},         {"rgb-17x9.jpg", -1, true},          {"rgb-17x9.jpg", 0, false},
      {"rgb-17x9-adobe.jpg", 0, true},     {"rgb-kimlikli.jpg", -1, false},     {"rgb-kimlikli.jpg", 1, false},
      {"cmyk-11x5-adobe.jpg", 1, false},   {"cmyk-11x5.jpg", -1, false},        {"cmyk-11x5.jpg", 0, false},
      {"cmyk-11x5.jpg", 1, true},          {"ycck-11x5-adobe.jpg", 0, true},    {"tek-piksel.jpg", -1, true},
  };
  for (const Karar& k : kararlar) {
    SCOPED_TRACE(std::string(k.dosya) + " " + std::to_string(k.renk_donusumu));
    const std::string j = dosya_oku(kFixture / k.dosya);
    ASSERT_FALSE(j.empty());
    JpegCozumu r = jpeg_coz(j, k.renk_donusumu);
    ASSERT_FALSE(r.hata) << *r.hata;
    Cozulmus ham = libjpeg_coz(j);
    ASSERT_EQ(ham.hata, "");
    EXPECT_EQ(r.ornekler != ham.v, k.donusturulur);
  }
  // The writer's RGB comes back as RGB through its own colour rules.
  const std::string ornek = dosya_oku(kFixture / "rgb-17x9.raw");
  JpegCozumu r = jpeg_coz(dosya_oku(kFixture / "rgb-17x9.jpg"), -1);
  ASSERT_FALSE(r.hata);
  double fark = 0;
  for (size_t i = 0; i < ornek.size(); ++i) fark += std::abs(int(uint8_t(ornek[i])) - int(r.ornekler[i]));
  EXPECT_LE(fark / double(ornek.size()), 3.0);
}

TEST(ResimFixture, DjpegDecodesEveryWrittenFile) {
  if (std::system("command -v djpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "djpeg yok (libjpeg-turbo-progs)";
  test::GeciciKlasor k;
  std::vector<fs::path> dosyalar;
  for (const auto& g : fs::directory_iterator(kFixture))
    if (g.path().extension() == ".jpg") dosyalar.push_back(g.path());
  // And some written here: a photograph, a width and height that are not multiples of 8, noise.
  const std::pair<std::string, std::string> yazilanlar[] = {
      {"foto.jpg", yaz(fotograf(321, 203), 321, 203, 3)},
      {"gri.jpg", yaz(test::ornek_pikseller(9, 17, 1), 9, 17, 1)},
      {"cmyk.jpg", yaz(test::ornek_pikseller(15, 3, 4), 15, 3, 4, true)},
  };
  for (const auto& [ad, veri] : yazilanlar) {
    std::ofstream(k.yol() / ad, std::ios::binary) << veri;
    dosyalar.push_back(k.yol() / ad);
  }
  EXPECT_GE(dosyalar.size(), 11u);
  for (const fs::path& d : dosyalar) {
    const std::string komut = "djpeg -outfile /dev/null '" + d.string() + "' 2>&1";
    EXPECT_EQ(std::system(komut.c_str()), 0) << d;
  }
}

// ---- decoding guards ----

// A progressive JPEG with its last scan repeated until it has `tarama` scans more.
std::string cok_taramali(int ek_tarama) {
  const std::string p = test::ornek_pikseller(16, 16, 1);
  jpeg_compress_struct c{};
  jpeg_error_mgr h{};
  c.err = jpeg_std_error(&h);
  jpeg_create_compress(&c);
  unsigned char* tampon = nullptr;
  unsigned long boyut = 0;
  jpeg_mem_dest(&c, &tampon, &boyut);
  c.image_width = 16;
  c.image_height = 16;
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < 16) {
    JSAMPROW r = reinterpret_cast<JSAMPROW>(const_cast<char*>(p.data())) + size_t{c.next_scanline} * 16;
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::string j(reinterpret_cast<char*>(tampon), boyut);
  jpeg_destroy_compress(&c);
  std::free(tampon);
  const size_t son = j.rfind("\xFF\xDA");
  const std::string tarama = j.substr(son, j.size() - 2 - son);
  std::string s = j.substr(0, j.size() - 2);
  for (int i = 0; i < ek_tarama; ++i) s += tarama;
  return s + "\xFF\xD9";
}

// The frame header's height and width replaced.
std::string cerceve_degistir(std::string j, uint16_t en, uint16_t boy) {
  const size_t sof = j.find("\xFF\xC0");
  j[sof + 5] = char(boy >> 8);
  j[sof + 6] = char(boy & 0xFF);
  j[sof + 7] = char(en >> 8);
  j[sof + 8] = char(en & 0xFF);
  return j;
}

ResimIstegi kucult(int64_t en, int64_t boy, int c, int64_t yeni_en, int64_t yeni_boy, ResimIstegi::Suzgec f) {
  ResimIstegi i;
  i.tur = ResimIstegi::Tur::kucult;
  i.en = en;
  i.boy = boy;
  i.bilesen = c;
  i.yeniEn = yeni_en;
  i.yeniBoy = yeni_boy;
  i.filtre = f;
  return i;
}

constexpr auto kDct = ResimIstegi::Suzgec::dct;
constexpr auto kFlate = ResimIstegi::Suzgec::flate;
constexpr auto kHam = ResimIstegi::Suzgec::yok;

std::string neden(const ResimSonucu& r) { return r.atlama_nedeni.value_or(""); }

TEST(ResimKucult, FailureSentences) {
  const std::string rgb = test::ornek_pikseller(64, 48, 3);
  const std::string jpeg = yaz(rgb, 64, 48, 3);
  std::string hassas12 = jpeg;
  hassas12[hassas12.find("\xFF\xC0") + 4] = 12;
  std::string kisa_png;  // 47 PNG rows of 64 grey samples for /Height 48
  for (int y = 0; y < 47; ++y) kisa_png += std::string(1, '\0') + std::string(64, char(y));
  ResimIstegi png = kucult(64, 48, 1, 32, 24, kFlate);
  png.ongorucu = OngorucuParametreleri{12, 1, 8, 64};
  ResimIstegi tiff = png;
  tiff.ongorucu = OngorucuParametreleri{5, 1, 8, 64};
  ResimIstegi ongorucu16 = png;
  ongorucu16.ongorucu = OngorucuParametreleri{12, 1, 16, 64};

  struct Durum {
    const char* ad;
    ResimIstegi istek;
    std::string veri;
    std::string beklenen;
  };
  const Durum durumlar[] = {
      {"hedef eni 0", kucult(64, 48, 3, 0, 24, kDct), jpeg, "çok büyük"},
      {"hedef boyu negatif", kucult(64, 48, 3, 10, -1, kDct), jpeg, "çok büyük"},
      {"bileşen 0", kucult(64, 48, 0, 32, 24, kHam), rgb, "çok büyük"},
      {"kaynak çok büyük", kucult(60000, 60000, 3, 100, 100, kDct), jpeg, "çok büyük"},
      {"büyüten hedef", kucult(100, 100, 4, 100000, 100000, kHam), std::string(40000, 'a'), "çok büyük"},
      {"çarpım taşar", kucult(100, 100, 4, int64_t{1} << 40, int64_t{1} << 40, kHam), std::string(40000, 'a'), "çok büyük"},
      {"kenar 16,777,216'yı aşar", kucult(20'000'000, 1, 1, 10, 1, kHam), "", "çok büyük"},
      {"JPEG kenarı 65535'i aşar", kucult(64, 48, 3, 70000, 10, kDct), jpeg, "çok büyük"},
      {"Flate kenarı 65535'i aşabilir", kucult(64, 48, 1, 70000, 10, kHam), std::string(64 * 48, 'a'), ""},
      {"JPEG değil", kucult(64, 48, 3, 32, 24, kDct), "\x89PNG" + jpeg.substr(4), "JPEG okunamadı: JPEG verisi değil"},
      {"tarama yok", kucult(64, 48, 3, 32, 24, kDct), jpeg.substr(0, jpeg.find("\xFF\xDA")), "JPEG okunamadı: dosya yapısı bozuk"},
      {"JPEG başlıksız", kucult(64, 48, 3, 32, 24, kDct), "\xFF\xD8\xFF\xD9", "JPEG okunamadı: başlık yok"},
      {"JPEG 16 bit", kucult(64, 48, 1, 32, 24, kDct), std::string("\xFF\xD8\xFF\xC0\x00\x0B\x10\x00\x30\x00\x40\x01\x01\x11\x00", 15), "16 bit"},
      {"kod çözücü hatası", kucult(64, 48, 3, 32, 24, kDct), hassas12, "JPEG okunamadı: desteklenmeyen örnek duyarlığı 12"},
      {"JPEG ölçüsü", kucult(64, 47, 3, 32, 24, kDct), jpeg, "JPEG ölçüsü sözlükle uyuşmuyor"},
      {"JPEG bileşenleri", kucult(64, 48, 4, 32, 24, kDct), jpeg, "JPEG bileşen sayısı renk uzayıyla uyuşmuyor"},
      {"JPEG kesik", kucult(64, 48, 3, 32, 24, kDct), jpeg.substr(0, jpeg.size() / 2), "JPEG verisi eksik"},
      {"bozuk Flate", kucult(64, 48, 3, 32, 24, kFlate), "xyz", "Flate verisi açılamadı"},
      {"kesik Flate", kucult(64, 48, 3, 32, 24, kFlate), test::zlib_sikistir(rgb).substr(0, 200), "Flate verisi açılamadı"},
      {"PNG satırları eksik", png, test::zlib_sikistir(kisa_png), "öngörücü desteklenmiyor"},
      {"öngörücü 5", tiff, test::zlib_sikistir(std::string(64 * 48, 'a')), "öngörücü desteklenmiyor"},
      {"16 bit öngörücü", ongorucu16, test::zlib_sikistir(std::string(65 * 48, 'a')), "öngörücü desteklenmiyor"},
      {"Flate kısa", kucult(64, 48, 3, 32, 24, kFlate), test::zlib_sikistir(rgb.substr(1)), "resim verisi eksik"},
      {"ham kısa", kucult(64, 48, 3, 32, 24, kHam), rgb.substr(1), "resim verisi eksik"},
      {"ham tam", kucult(64, 48, 3, 32, 24, kHam), rgb, ""},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const ResimSonucu r = resim_istegini_uygula(d.istek, v8(d.veri));
    EXPECT_EQ(neden(r), d.beklenen);
    EXPECT_EQ(r.veri.empty(), !d.beklenen.empty());
  }
  // The same guard as the producer applies before reading anything.
  EXPECT_EQ(kucult_siniri(kucult(100, 100, 4, 100000, 100000, kHam)).value_or(""), "çok büyük");
  EXPECT_FALSE(kucult_siniri(kucult(100, 100, 4, 50, 50, kHam)));
  EXPECT_EQ(kucult_okuma_siniri(kucult(10, 10, 3, 5, 5, kHam), 1'000'000), 300u);
  EXPECT_EQ(kucult_okuma_siniri(kucult(10, 10, 3, 5, 5, kFlate), 1'000'000), 1'000'000u);
}

// The page's codec refuses Flate data that inflate past 2 × D + 1024 bytes with this sentence; the
// host must not print such an image from the cut-off data instead. The same cases stand in the
// page's tests (resimKodlayici), with the same sentences.
TEST(ResimKucult, FlatePastItsSizeIsRefusedWithThePagesSentence) {
  const std::string rgb = test::ornek_pikseller(64, 48, 3);
  const size_t sinir = 2 * rgb.size() + 1024;  // D = 9216
  struct Durum {
    const char* ad;
    std::string veri;
    std::string beklenen;
  };
  const Durum durumlar[] = {
      {"one byte past 2 × D + 1024", test::zlib_sikistir(rgb + std::string(sinir + 1 - rgb.size(), 'x')), "Flate verisi açılamadı"},
      {"exactly 2 × D + 1024", test::zlib_sikistir(rgb + std::string(sinir - rgb.size(), 'x')), ""},
      {"a megabyte of zeros after the samples", test::zlib_sikistir(rgb + std::string(1 << 20, '\0')), "Flate verisi açılamadı"},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const ResimSonucu r = resim_istegini_uygula(kucult(64, 48, 3, 32, 24, kFlate), v8(d.veri));
    EXPECT_EQ(neden(r), d.beklenen);
    EXPECT_EQ(r.veri.empty(), !d.beklenen.empty());
  }
}

TEST(ResimKucult, HugeFrameUnderASmallDictionaryEndsQuickly) {
  const std::string kucuk = yaz(test::ornek_pikseller(16, 16, 3), 16, 16, 3);
  const std::string dev = cerceve_degistir(kucuk, 60000, 60000);
  // Refused by the reasons below, before any decoding (decoding 3.6 gigapixels would run into
  // CTest's limit or the memory; a clock here would only measure the machine).
  EXPECT_EQ(neden(resim_istegini_uygula(kucult(100, 100, 3, 50, 50, kDct), v8(dev))), "JPEG ölçüsü sözlükle uyuşmuyor");
  // The dictionary itself as large: refused before decoding.
  EXPECT_EQ(neden(resim_istegini_uygula(kucult(60000, 60000, 3, 50, 50, kDct), v8(dev))), "çok büyük");
}

TEST(ResimKucult, ProgressiveScansAreCapped) {
  const std::string az = cok_taramali(300);
  EXPECT_FALSE(jpeg_coz(az, -1).hata);
  const JpegCozumu cok = jpeg_coz(cok_taramali(600), -1);
  EXPECT_EQ(cok.hata.value_or(""), "JPEG okunamadı: 500 taramadan fazla");
}

TEST(ResimKucult, DownsamplesAndReencodes) {
  // DCT stays DCT with the source's Adobe flag, at the target size.
  const std::string foto = fotograf(128, 96);
  for (bool adobe : {false, true}) {
    const std::string j = yaz(foto, 128, 96, 3, adobe);
    const ResimSonucu r = resim_istegini_uygula(kucult(128, 96, 3, 64, 48, kDct), v8(j));
    ASSERT_FALSE(r.atlama_nedeni) << *r.atlama_nedeni;
    EXPECT_TRUE(r.dct);
    const std::string yeni = s8(r.veri);
    EXPECT_EQ(segmentler(yeni).count(0xEE), adobe ? 1u : 0u);
    JpegCozumu c = jpeg_coz(yeni, -1);
    ASSERT_FALSE(c.hata);
    EXPECT_EQ(c.en, 64u);
    EXPECT_EQ(c.boy, 48u);
    // The mean colour survives.
    const double once = std::accumulate(foto.begin(), foto.end(), 0.0, [](double a, char b) { return a + uint8_t(b); }) / foto.size();
    const double sonra = std::accumulate(c.ornekler.begin(), c.ornekler.end(), 0.0) / c.ornekler.size();
    EXPECT_NEAR(once, sonra, 2.0);
  }
  // A grey Flate image with a PNG predictor becomes Flate; the predicted form wins when not longer.
  std::string png;
  const std::string gri = test::ornek_pikseller(40, 30, 1);
  for (int y = 0; y < 30; ++y) png += std::string(1, '\0') + gri.substr(size_t(y) * 40, 40);
  png += std::string(41, '\x07');  // a row more than /Height: ignored
  ResimIstegi i = kucult(40, 30, 1, 20, 15, kFlate);
  i.ongorucu = OngorucuParametreleri{12, 1, 8, 40};
  const ResimSonucu r = resim_istegini_uygula(i, v8(test::zlib_sikistir(png)));
  ASSERT_FALSE(r.atlama_nedeni) << *r.atlama_nedeni;
  EXPECT_FALSE(r.dct);
  auto acik = flate_tam_ac(Metin(reinterpret_cast<const char*>(r.veri.data()), r.veri.size()), 1 << 20, true);
  ASSERT_TRUE(acik);
  if (r.ongorucu) {
    auto c = resim_ongorucusunu_coz(*acik, OngorucuParametreleri{15, 1, 8, 20}, true, 15);
    ASSERT_TRUE(c);
    acik = c;
  }
  EXPECT_EQ(acik->size(), 20u * 15u);
}

TEST(ResimKucult, EqualLengthsTakeThePredictedData) {
  // All-zero images: the predicted rows (type 0) and the plain rows often compress to the same
  // length; where they do, the predicted one is taken.
  int esit = 0;
  for (uint32_t en = 8; en <= 64 && esit < 3; ++en) {
    const std::string sifir(size_t(en) * en, '\0');
    const auto A = png_ongorucu_uygula(reinterpret_cast<const uint8_t*>(sifir.data()), sifir.size(), en, 1);
    const auto a = flate_sikistir(A.data(), A.size());
    const auto b = flate_sikistir(reinterpret_cast<const uint8_t*>(sifir.data()), sifir.size());
    const ResimSonucu r = resim_istegini_uygula(kucult(en, en, 1, en, en, kHam), v8(sifir));
    ASSERT_FALSE(r.atlama_nedeni);
    EXPECT_EQ(r.ongorucu, a->size() <= b->size()) << en;
    if (a->size() == b->size()) ++esit;
  }
  EXPECT_GT(esit, 0);
}

// ---- recompression ----

std::string zlib_duzey(const std::string& v, int duzey) {
  uLongf n = compressBound(v.size());
  std::string c(n, '\0');
  compress2(reinterpret_cast<Bytef*>(c.data()), &n, reinterpret_cast<const Bytef*>(v.data()), v.size(), duzey);
  c.resize(n);
  return c;
}

// 100 × 80 RGB of blocky rows: level 9 beats level 1 on them as they are, and the predictor does
// better still.
std::string bloklu() {
  std::string rgb(100 * 80 * 3, '\0');
  for (size_t i = 0; i < rgb.size(); ++i) {
    const size_t x = i / 3 % 100, y = i / 300, k = i % 3;
    rgb[i] = char((x / 5 * 7 + y / 7 * 13 + k * 40 + (x * y) % 3) & 0xFF);
  }
  return rgb;
}

ResimIstegi sikistir(int c, int64_t en, int64_t boy, bool serbest = true) {
  ResimIstegi i;
  i.tur = ResimIstegi::Tur::sikistir;
  i.bilesen = c;
  i.en = en;
  i.boy = boy;
  i.ongorucuSerbest = serbest;
  return i;
}

TEST(ResimSikistir, EdgeCases) {
  const std::string rgb = bloklu();
  const std::string duz = zlib_duzey(rgb, 1);
  struct Durum {
    const char* ad;
    ResimIstegi istek;
    std::string veri;
    bool yeni;
    bool ongorucu;
  };
  const auto d9 = flate_sikistir(reinterpret_cast<const uint8_t*>(rgb.data()), rgb.size());
  const std::string dokuz = s8(*d9);
  const Durum durumlar[] = {
      {"öngörücülü", sikistir(3, 100, 80), duz, true, true},
      {"bileşen 0", sikistir(0, 100, 80), duz, true, false},
      {"uzunluk tutmuyor", sikistir(3, 101, 80), duz, true, false},
      {"parametreler var", sikistir(3, 100, 80, false), duz, true, false},
      // Exactly as long as before: left alone; one byte longer before: taken.
      {"aynı uzunluk", sikistir(0, 0, 0), dokuz, false, false},
      {"bir bayt uzun", sikistir(0, 0, 0), dokuz + "x", true, false},
      {"bozuk", sikistir(3, 100, 80), "not zlib", false, false},
      {"kesik", sikistir(3, 100, 80), duz.substr(0, duz.size() / 2), false, false},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const ResimSonucu r = resim_istegini_uygula(d.istek, v8(d.veri));
    EXPECT_FALSE(r.atlama_nedeni);
    EXPECT_EQ(!r.veri.empty(), d.yeni);
    EXPECT_EQ(r.ongorucu, d.ongorucu);
    if (!r.veri.empty()) {
      EXPECT_LT(r.veri.size(), d.veri.size());
    }
  }
}

TEST(FlateSikistir, ReserveGrowsForIncompressibleData) {
  std::string g(300'000, '\0');
  uint32_t r = 7;
  for (char& c : g) c = char((r = r * 1664525u + 1013904223u) >> 24);
  const auto z = flate_sikistir(reinterpret_cast<const uint8_t*>(g.data()), g.size());
  ASSERT_TRUE(z);
  EXPECT_GT(z->size(), g.size());
  auto geri = flate_tam_ac(Metin(reinterpret_cast<const char*>(z->data()), z->size()), 1 << 20, true);
  ASSERT_TRUE(geri);
  EXPECT_EQ(s8(*geri), g);
  EXPECT_TRUE(flate_sikistir(nullptr, 0));
  // A limit reached gives nothing when asked so.
  const std::string bomba = test::zlib_sikistir(std::string(100'000, 'a'));
  EXPECT_FALSE(flate_tam_ac(bomba, 1000, true));
  EXPECT_EQ(flate_tam_ac(bomba, 1000, false)->size(), 1000u);
}

// ---- resampling and predictors ----

TEST(Ornekleme, TapsAndRadius) {
  struct Eksen {
    uint32_t kaynak, hedef;
    double yaricap;
    size_t en_cok;
  };
  for (const Eksen& e : {Eksen{10, 25, 2, 4}, Eksen{400, 100, 8, 18}, Eksen{7, 7, 2, 4}, Eksen{1, 1, 2, 4}}) {
    SCOPED_TRACE(std::to_string(e.kaynak) + " -> " + std::to_string(e.hedef));
    const OrneklemAgirliklari a = orneklem_agirliklari(e.kaynak, e.hedef);
    ASSERT_EQ(a.ilk.size(), e.hedef);
    const double s = double(e.hedef) / e.kaynak;
    size_t en_cok = 0;
    for (uint32_t i = 0; i < e.hedef; ++i) {
      const double c = (i + 0.5) / s - 0.5;
      const size_t n = a.bas[i + 1] - a.bas[i];
      en_cok = std::max(en_cok, n);
      double toplam = 0;
      for (size_t k = 0; k < n; ++k) {
        EXPECT_LT(std::fabs(double(a.ilk[i] + int64_t(k)) - c), e.yaricap + 1e-9);
        toplam += a.agirlik[a.bas[i] + k];
      }
      EXPECT_NEAR(toplam, 1.0, 1e-5);
    }
    EXPECT_LE(en_cok, e.en_cok);
    EXPECT_GE(en_cok, e.en_cok - 2);
  }
  // The same size is the identity; a flat image stays flat.
  const std::string p = test::ornek_pikseller(13, 11, 3);
  EXPECT_EQ(s8(resmi_yeniden_ornekle(reinterpret_cast<const uint8_t*>(p.data()), 13, 11, 3, 13, 11)), p);
  const std::string duz(30 * 20 * 4, '\x7b');
  const auto k = resmi_yeniden_ornekle(reinterpret_cast<const uint8_t*>(duz.data()), 30, 20, 4, 7, 45);
  EXPECT_EQ(k.size(), 7u * 45u * 4u);
  EXPECT_TRUE(std::all_of(k.begin(), k.end(), [](uint8_t b) { return b == 0x7b; }));
}

TEST(Ongorucu, ApplyAndUndo) {
  // The same non-zero byte everywhere: Sub for the first row, Up for the others; zeros: None.
  const std::string ayni(4 * 3, '\x05');
  const auto a = png_ongorucu_uygula(reinterpret_cast<const uint8_t*>(ayni.data()), ayni.size(), 4, 1);
  EXPECT_EQ(s8(a), std::string("\x01\x05\x00\x00\x00\x02\x00\x00\x00\x00\x02\x00\x00\x00\x00", 15));
  const std::string sifir(8, '\0');
  EXPECT_EQ(s8(png_ongorucu_uygula(reinterpret_cast<const uint8_t*>(sifir.data()), 8, 4, 1)), std::string(10, '\0'));
  // Round trip through the undo, a trailing partial row dropped.
  const std::string p = test::ornek_pikseller(17, 9, 3) + "xy";
  const auto t = png_ongorucu_uygula(reinterpret_cast<const uint8_t*>(p.data()), p.size(), 51, 3);
  EXPECT_EQ(t.size(), 9u * 52u);
  EXPECT_EQ(s8(*resim_ongorucusunu_coz(t, {15, 3, 8, 17}, true, 9)), p.substr(0, 17 * 9 * 3));
  // TIFF predictor 2 with 3 colours: each byte from the fourth on adds the one three before.
  EXPECT_EQ(s8(*resim_ongorucusunu_coz(v8(std::string("\x01\x02\x03\x01\x01\x01", 6)), {2, 3, 8, 2}, true, 1)),
            std::string("\x01\x02\x03\x02\x03\x04", 6));
  EXPECT_FALSE(resim_ongorucusunu_coz(v8("abcde"), {2, 3, 8, 2}, true, 1));  // not whole rows
  EXPECT_EQ(s8(*resim_ongorucusunu_coz(v8("ab"), {1, 1, 16, 1}, true, 1)), "ab");
  EXPECT_FALSE(resim_ongorucusunu_coz(v8("ab"), {12, 1, 16, 1}, true, 1));
  EXPECT_FALSE(resim_ongorucusunu_coz(v8("ab"), {7, 1, 8, 1}, true, 1));
  EXPECT_FALSE(resim_ongorucusunu_coz(v8(std::string("\x05x", 2)), {12, 1, 8, 1}, true, 1));  // type 5
  // Rows longer than the data: none whole, so nothing decoded (and nothing at all with a row limit).
  EXPECT_EQ(resim_ongorucusunu_coz(v8("ab"), {12, 1, 8, int64_t{1} << 62}, false, 0)->size(), 0u);
  EXPECT_FALSE(resim_ongorucusunu_coz(v8("ab"), {12, 1, 8, int64_t{1} << 62}, true, 1));
}

// ---- 1-bit masks ----

size_t birler(const std::vector<uint8_t>& v) {
  size_t n = 0;
  for (uint8_t b : v) n += size_t(__builtin_popcount(b));
  return n;
}

TEST(AcikMaske, EdgeCases) {
  // f = 1: each pixel its own sample; a 0/255 pattern carries no error and comes back exactly.
  std::vector<uint8_t> desen(16 * 4);
  for (size_t i = 0; i < desen.size(); ++i) desen[i] = (i / 3 + i / 16) % 2 ? 255 : 0;
  const auto m = acik_maskeye_cevir(desen, 16, 4, 1);
  ASSERT_EQ(m.size(), 2u * 4u);
  for (size_t i = 0; i < desen.size(); ++i)
    EXPECT_EQ((m[(i / 16) * 2 + (i % 16) / 8] >> (7 - i % 8)) & 1, desen[i] == 0 ? 1 : 0) << i;

  // Flat values: 255 paints all, 0 none, 128 about half.
  const std::vector<uint8_t> beyaz(30 * 20, 255), siyah(30 * 20, 0), orta(30 * 20, 128);
  for (uint32_t f : {1u, 3u}) {
    const size_t n = size_t(30 * f) * size_t(20 * f);
    EXPECT_EQ(birler(acik_maskeye_cevir(beyaz, 30, 20, f)), 0u);
    const auto s = acik_maskeye_cevir(siyah, 30, 20, f);
    EXPECT_EQ(birler(s), n);
    EXPECT_NEAR(double(birler(acik_maskeye_cevir(orta, 30, 20, f))) / double(n), 0.5, 0.02);
  }
  // W × f not a multiple of 8: the spare low bits of each row stay 0.
  const auto dar = acik_maskeye_cevir(std::vector<uint8_t>(3 * 2, 0), 3, 2, 1);
  EXPECT_EQ(dar, (std::vector<uint8_t>{0xE0, 0xE0}));
  const auto genis = acik_maskeye_cevir(std::vector<uint8_t>(3 * 2, 0), 3, 2, 3);  // 9 wide
  EXPECT_EQ(genis.size(), 2u * 6u);
  for (size_t y = 0; y < 6; ++y) {
    EXPECT_EQ(genis[2 * y], 0xFF);
    EXPECT_EQ(genis[2 * y + 1], 0x80);
  }
  // Enlarging interpolates: a step from 0 to 255 gets a band of dither between them.
  const auto adim = acik_maskeye_cevir(std::vector<uint8_t>{0, 255}, 2, 1, 8);
  EXPECT_EQ(adim.size(), 2u * 8u);
}

TEST(AcikMaske, ReadingTheSoftMask) {
  auto oku = [](const std::string& sozluk, const std::string& veri, uint64_t W, uint64_t H) {
    PdfUretici u;
    u.akis(1, sozluk, veri);
    u.nesne(2, "<< /Type /Catalog /Pages 3 0 R >>");
    u.nesne(3, "<< /Type /Pages /Kids [] /Count 0 >>");
    u.klasik_xref("/Size 4 /Root 2 0 R", true);
    PdfOkuyucu o = test::bellekten_ac(u.baytlar());
    auto n = nesne_al(o, 1);
    return yumusak_maskeyi_oku(n->deger.sozluk, veri, W, H);
  };
  using V = std::vector<uint8_t>;
  // /Decode [1 0] inverts.
  EXPECT_EQ(*oku("/Decode [1 0]", std::string(4, '\xFF'), 2, 2), V(4, 0));
  EXPECT_EQ(*oku("/Decode [0 1]", std::string(4, '\x10'), 2, 2), V(4, 0x10));
  EXPECT_EQ(*oku("/Decode [0.5]", std::string(4, '\x10'), 2, 2), V(4, 0x10));  // fewer than two: unused
  // 16 bits: the high byte of each sample.
  EXPECT_EQ(*oku("/BitsPerComponent 16", std::string("\x12\xFF\x34\x00", 4), 2, 1), (V{0x12, 0x34}));
  // 1, 2 and 4 bits, rows padded to whole bytes.
  EXPECT_EQ(*oku("/BitsPerComponent 1", std::string("\xA0\x40", 2), 3, 2), (V{255, 0, 255, 0, 255, 0}));
  EXPECT_EQ(*oku("/BitsPerComponent 2", std::string("\x1B", 1), 4, 1), (V{0, 85, 170, 255}));
  EXPECT_EQ(*oku("/BitsPerComponent 4", std::string("\xF1", 1), 2, 1), (V{255, 17}));
  EXPECT_EQ(*oku("/BitsPerComponent 8.0", "ab", 2, 1), (V{'a', 'b'}));
  EXPECT_EQ(*oku("/BitsPerComponent 8.5", "ab", 2, 1), (V{'a', 'b'}));  // a fractional real counts as 8
  EXPECT_EQ(*oku("/BitsPerComponent 0", "ab", 2, 1), (V{'a', 'b'}));
  EXPECT_FALSE(oku("/BitsPerComponent -8", "ab", 2, 1));
  EXPECT_FALSE(oku("/BitsPerComponent 3", "ab", 2, 1));
  // Flate with a PNG predictor; too short; another filter; damaged data.
  EXPECT_EQ(*oku("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 2 >>",
                 test::zlib_sikistir(std::string("\x02\x01\x02\x02\x01\x01", 6)), 2, 2),
            (V{1, 2, 2, 3}));
  EXPECT_FALSE(oku("", "abc", 2, 2));
  EXPECT_FALSE(oku("/Filter /DCTDecode", "abcd", 2, 2));
  EXPECT_FALSE(oku("/Filter /FlateDecode", "abcd", 2, 2));
  EXPECT_FALSE(oku("/Filter [/FlateDecode /FlateDecode]", test::zlib_sikistir(test::zlib_sikistir("abcd")), 2, 2));
  // More stored data than 4 bytes a pixel plus 1 MiB: not decoded at all.
  EXPECT_FALSE(oku("", std::string(4 + 1'048'577, 'a'), 1, 1));
  EXPECT_TRUE(oku("", std::string(4 + 1'048'576, 'a'), 1, 1));
}

// ---- the fill with the real image code ----

std::string zlib1(const std::string& v) { return zlib_duzey(v, 1); }

TEST(DoldurGercekResim, RequestsCarriedOutAndReported) {
  const std::string foto = fotograf(64, 48);
  std::vector<uint8_t> gri(64 * 48);
  for (size_t i = 0; i < gri.size(); ++i) gri[i] = uint8_t((i % 64) * 4);
  const std::string jpeg = yaz(foto, 64, 48, 3);
  std::string hassas12 = jpeg;
  hassas12[hassas12.find("\xFF\xC0") + 4] = 12;
  const std::string icerik = bloklu();

  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  const std::string resim = "/Type /XObject /Subtype /Image /BitsPerComponent 8 ";
  u.akis(10, resim + "/Width 64 /Height 48 /ColorSpace /DeviceRGB /SMask 11 0 R /Filter /DCTDecode /VQKucult [32 24 3]", jpeg);
  u.akis(11, resim + "/Width 64 /Height 48 /ColorSpace /DeviceGray /Filter /FlateDecode /VQKucult [32 24 1]",
         zlib1(s8(gri)));
  u.akis(12, "/Filter /FlateDecode /VQSikistir 0", zlib1(icerik));
  u.akis(13, resim + "/Width 64 /Height 48 /ColorSpace /DeviceRGB /VQKucult [16 12 3]", foto);
  u.akis(14, resim + "/Width 64 /Height 48 /ColorSpace /DeviceRGB /Filter /DCTDecode /VQKucult [32 24 3]",
         cerceve_degistir(jpeg, 60000, 60000));
  u.akis(15, resim + "/Width 64 /Height 48 /ColorSpace /DeviceRGB /Filter /DCTDecode /VQKucult [32 24 3]", hassas12);
  u.akis(16, resim + "/Width 100 /Height 100 /ColorSpace /DeviceCMYK /VQKucult [100000 100000 4]", std::string(40000, 'c'));
  u.akis(17, resim + "/Width 64 /Height 48 /ColorSpace /DeviceRGB /Filter /FlateDecode /VQKucult [32 24 3]",
         zlib1(foto).substr(0, 100));
  // An image whose soft mask's request fails the guard: neither is downsampled.
  u.akis(18, resim + "/Width 64 /Height 48 /ColorSpace /DeviceRGB /SMask 19 0 R /Filter /DCTDecode /VQKucult [32 24 3]", jpeg);
  u.akis(19, resim + "/Width 64 /Height 48 /ColorSpace /DeviceGray /VQKucult [100000 100000 1]", s8(gri));
  u.klasik_xref("/Size 20 /Root 1 0 R", true);

  DoldurmaAyarlari a;
  a.resim_istekleri = true;
  a.resim_isleyici = resim_istegini_uygula;
  a.isci_sayisi = 3;
  DoldurmaSonucu s;
  const std::string dolu = test::doldur(u.metin(), {}, a, &s);
  ASSERT_NE(dolu[0], '!') << dolu;
  EXPECT_EQ(s.rapor.kucultulen, 2u);
  EXPECT_EQ(s.rapor.sikistirilan, 1u);
  EXPECT_GT(s.rapor.sikistirmaKazanc, 0);
  EXPECT_GT(s.rapor.kucultKazanc, 0);
  EXPECT_EQ(s.rapor.atlanan, (std::map<std::string, uint64_t>{{"JPEG ölçüsü sözlükle uyuşmuyor", 1},
                                                              {"JPEG okunamadı: desteklenmeyen örnek duyarlığı 12", 1},
                                                              {"çok büyük", 2},
                                                              {"Flate verisi açılamadı", 1}}));
  EXPECT_EQ(dolu.find("/VQ"), std::string::npos);

  PdfOkuyucu o = test::bellekten_ac(test::baytlar(dolu));
  auto resim10 = nesne_al(o, 10);
  ASSERT_TRUE(resim10);
  EXPECT_EQ(tamsayi_al(resim10->deger.sozluk, "Width", 0), 32);
  JpegCozumu j = jpeg_coz(test::akis_verisi(o, 10), -1);
  ASSERT_FALSE(j.hata);
  EXPECT_EQ(j.en * j.boy * unsigned(j.bilesen), 32u * 24u * 3u);
  for (auto [no, boyut] : {std::pair<uint32_t, size_t>{11, 32 * 24}, {13, 16 * 12 * 3}, {12, icerik.size()}}) {
    auto n = nesne_al(o, no);
    ASSERT_TRUE(n);
    auto v = akis_verisini_coz(o, *n);
    ASSERT_TRUE(v) << no;
    EXPECT_EQ(v->size(), boyut) << no;
  }
  EXPECT_EQ(test::akis_verisi(o, 16), std::string(40000, 'c'));
  EXPECT_EQ(test::akis_verisi(o, 18), jpeg);
  EXPECT_EQ(test::akis_verisi(o, 19), s8(gri));
}

TEST(DoldurGercekResim, GuardFailuresAreAnsweredUnreadAndRawDataReadOnlyAsFarAsUsed) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  u.akis(10, "/Subtype /Image /Width 100 /Height 100 /BitsPerComponent 8 /VQKucult [100000 100000 4]", std::string(40000, 'a'));
  u.akis(11, "/Subtype /Image /Width 10 /Height 10 /BitsPerComponent 8 /VQKucult [5 5 3]", std::string(1000, 'b'));
  u.klasik_xref("/Size 12 /Root 1 0 R", true);
  std::mutex kilit;
  std::map<char, size_t> gorulen;
  DoldurmaAyarlari a;
  a.resim_istekleri = true;
  a.resim_isleyici = [&](const ResimIstegi& i, const std::vector<uint8_t>& veri) {
    {
      std::lock_guard k(kilit);
      gorulen[i.yeniEn == 5 ? 'b' : 'a'] = veri.size();
    }
    if (i.yeniEn != 5) return resim_istegini_uygula(i, veri);
    ResimSonucu r;  // shorter than the 1000 stored bytes, longer than the 300 read
    r.veri.assign(500, 'n');
    return r;
  };
  DoldurmaSonucu s;
  const std::string dolu = test::doldur(u.metin(), {}, a, &s);
  ASSERT_NE(dolu[0], '!') << dolu;
  EXPECT_EQ(gorulen, (std::map<char, size_t>{{'a', 0}, {'b', 300}}));
  EXPECT_EQ(s.rapor.atlanan, (std::map<std::string, uint64_t>{{"çok büyük", 1}}));
  EXPECT_EQ(s.rapor.kucultulen, 1u);
  EXPECT_EQ(s.rapor.kucultKazanc, 500);
}

}  // namespace
}  // namespace velmarquin::iskelet
