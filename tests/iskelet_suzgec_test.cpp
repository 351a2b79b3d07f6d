// Stream filters and predictors, and the dictionary queries about filters and parameters.

#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <string>

#include "destek/pdf_uretici.hpp"
#include "iskelet/ayristirici.hpp"
#include "iskelet/suzgecler.hpp"

namespace velmarquin::iskelet {
namespace {

// Feeds stream dictionaries written as text, and data compressed on the spot, to the stream
// decoder and compares decoded bytes or error texts with fixed expectations. sozluk parses the
// text, and coz hands the resulting dictionary with the data to suzgecleri_uygula and folds
// success and failure into one string, so a single comparison covers both. Other tests skip the
// dictionary and call flate_ac, FlateOkuyucusu or png_ongorucusunu_coz directly to reach output
// limits, piece sizes and row arithmetic. The tests share no state and can run in any order.
Nesne sozluk(const std::string& metin) {
  auto r = metinden_deger_oku(metin);
  EXPECT_TRUE(basarili(r)) << metin;
  return basarili(r) ? std::get<0>(r) : Nesne{};
}

// "!" + error, or the decoded bytes.
std::string coz(const std::string& sozluk_metni, const std::string& veri) {
  Nesne s = sozluk(sozluk_metni);
  auto r = suzgecleri_uygula(s.sozluk, veri);
  if (!r) return "!" + r.hata().metin;
  return std::string(r->veri.begin(), r->veri.end());
}

TEST(Suzgec, FilterChains) {
  const std::string z = test::zlib_sikistir("veri");
  EXPECT_EQ(coz("<< >>", "ham"), "ham");
  EXPECT_EQ(coz("<< /Filter /FlateDecode >>", z), "veri");
  EXPECT_EQ(coz("<< /Filter /Fl >>", z), "veri");
  // The data is compressed twice, so one decoding pass is needed per array entry; stopping after
  // the first would return the inner zlib bytes instead of "veri".
  EXPECT_EQ(coz("<< /Filter [/Fl /FlateDecode] >>", test::zlib_sikistir(z)), "veri");
  // A non-name inside the array is skipped when decoding, although suzgec_listesi rejects such an
  // array as a whole. A bare non-name as the /Filter value is an error here too.
  EXPECT_EQ(coz("<< /Filter [/FlateDecode 5] >>", z), "veri");
  EXPECT_EQ(coz("<< /Filter /DCTDecode >>", "x"), "!desteklenmeyen süzgeç DCTDecode");
  // The escape #FF becomes a byte that is not valid UTF-8, so the message carries U+FFFD (EF BF
  // BD) in its place. The literal is split because a "B" directly after \xBD would be read as
  // another hex digit.
  EXPECT_EQ(coz("<< /Filter /A#FFB >>", "x"), "!desteklenmeyen süzgeç A\xEF\xBF\xBD" "B");
  EXPECT_EQ(coz("<< /Filter 5 >>", "x"), "!akış süzgeci");
  EXPECT_EQ(coz("<< /Filter /FlateDecode >>", "zlib değil"), "!Flate çözülemedi");
  EXPECT_EQ(coz("<< /Filter /FlateDecode >>", ""), "!Flate çözülemedi");
}

TEST(Suzgec, TruncatedFlateKeepsWhatCameOut) {
  std::string uzun(100000, 'a');
  // 7919 mod 26 is 15, so the text runs a, p, e and so on, and repeats only after 26 letters;
  // bytes lost or shifted by fewer than 26 places break the prefix comparison.
  for (size_t i = 0; i < uzun.size(); ++i) uzun[i] = static_cast<char>('a' + (i * 7919) % 26);
  std::string z = test::zlib_sikistir(uzun);
  auto r = flate_ac(Metin(z).substr(0, z.size() / 2));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->kesik);
  EXPECT_GT(r->veri.size(), 0u);
  // How much comes out of half the input is left open; the prefix is cut to whatever length was
  // returned, and the size check before it keeps an empty result from matching trivially.
  EXPECT_EQ(std::string(r->veri.begin(), r->veri.end()), uzun.substr(0, r->veri.size()));
  // The output limit cuts without an error.
  auto s = flate_ac(z, 1000);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->veri.size(), 1000u);
  EXPECT_TRUE(s->sinira_ulasti);
}

// Past one piece (64 MiB; 64 KiB here) the output comes in pieces joined at the end: every byte
// lands in its place, and the limit still cuts inside a later piece.
TEST(Suzgec, OutputBeyondOnePieceIsJoinedInOrder) {
  const size_t parca = 65'536;
  const size_t boyut = 130 * parca + 12345;
  std::string veri(boyut, '\0');
  // A mark from 1 to 251 in each seventh byte repeats after 1,757 bytes. 65,536 is not a multiple
  // of that, so no two full pieces here hold the same bytes, and swapped pieces would show.
  for (size_t i = 0; i < boyut; i += 7) veri[i] = static_cast<char>(1 + (i / 7) % 251);
  const std::string z = test::zlib_sikistir(veri);
  auto r = flate_ac(z, varsayilan_cozme_siniri, parca);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->kesik);
  ASSERT_EQ(r->veri.size(), boyut);
  // char may be signed, so a byte such as 200 would compare as -56 without the cast. This form of
  // std::equal does not check the second length, which is why the size is asserted first.
  EXPECT_TRUE(std::equal(r->veri.begin(), r->veri.end(), veri.begin(), [](uint8_t a, char b) { return a == uint8_t(b); }));
  // The limit is 8,454,151 bytes, seven bytes into the 130th piece, so the cut falls inside a
  // piece and not on its edge.
  auto s = flate_ac(z, 129 * parca + 7, parca);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->sinira_ulasti);
  ASSERT_EQ(s->veri.size(), 129 * parca + 7);
  EXPECT_TRUE(std::equal(s->veri.begin(), s->veri.end(), veri.begin(), [](uint8_t a, char b) { return a == uint8_t(b); }));
  // Cut short in the third piece: what came out is kept.
  auto t = flate_ac(Metin(z).substr(0, z.size() - 64), varsayilan_cozme_siniri, parca);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->kesik);
  EXPECT_GT(t->veri.size(), 128 * parca);
  EXPECT_TRUE(std::equal(t->veri.begin(), t->veri.end(), veri.begin(), [](uint8_t a, char b) { return a == uint8_t(b); }));
}

// Limits around the first piece, the growth of the pieces and the whole output: every byte up to
// the limit, in order, and the limit reported whenever it cut something off.
TEST(Suzgec, OutputLimitsAroundThePieces) {
  std::string veri(300'000, '\0');
  for (size_t i = 0; i < veri.size(); ++i) veri[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string z = test::zlib_sikistir(veri);
  for (size_t parca : {size_t{4096}, size_t{65'536}, varsayilan_cikti_parcasi}) {
    for (uint64_t sinir : {uint64_t{0}, uint64_t{1}, uint64_t{4095}, uint64_t{4096}, uint64_t{4097}, uint64_t{z.size() * 4},
                           uint64_t{z.size() * 4 + 1}, uint64_t{262'144}, uint64_t{299'999}, uint64_t{300'000},
                           uint64_t{300'001}, varsayilan_cozme_siniri}) {
      auto r = flate_ac(z, sinir, parca);
      ASSERT_TRUE(r) << sinir << " " << parca;
      // Stopping at the output limit does not count as truncated input: kesik stays false even for
      // a limit of 0, and sinira_ulasti reports the limit.
      EXPECT_FALSE(r->kesik);
      const size_t beklenen = static_cast<size_t>(std::min<uint64_t>(sinir, veri.size()));
      ASSERT_EQ(r->veri.size(), beklenen) << sinir << " " << parca;
      EXPECT_TRUE(std::equal(r->veri.begin(), r->veri.end(), veri.begin(), [](uint8_t a, char b) { return a == uint8_t(b); }));
      // The flag is asserted only where bytes were cut off. At a limit of exactly 300,000 or
      // above, the test leaves its value open.
      if (sinir < veri.size()) {
        EXPECT_TRUE(r->sinira_ulasti) << sinir << " " << parca;
      }
    }
  }
}

TEST(Suzgec, StreamingReaderReadsExactCounts) {
  std::string z = test::zlib_sikistir("0123456789");
  FlateOkuyucusu f(z);
  uint8_t b[6];
  ASSERT_TRUE(f.tam_oku(b, 4));
  EXPECT_EQ(std::string(b, b + 4), "0123");
  ASSERT_TRUE(f.tam_oku(b, 6));
  EXPECT_EQ(std::string(b, b + 6), "456789");
  // 4 + 6 bytes used up all ten, so asking for one more must fail.
  EXPECT_FALSE(f.tam_oku(b, 1));
  FlateOkuyucusu bozuk("bozuk");
  EXPECT_FALSE(bozuk.tam_oku(b, 1));
}

std::string satir(uint8_t tur, std::initializer_list<uint8_t> b) {
  std::string s(1, static_cast<char>(tur));
  for (uint8_t x : b) s.push_back(static_cast<char>(x));
  return s;
}

TEST(Suzgec, PngPredictorRows) {
  const std::string p = "<< /DecodeParms << /Predictor 12 /Columns 5 >> >>";
  // Each row's own type byte decides, whatever /Predictor 12 suggests. Type 0 keeps 1 to 5, type 2
  // adds 1 to the row above and gives 2 to 6, and type 1 adds each byte to its decoded left
  // neighbour, giving 1, 2, 3, 4, 5.
  std::string uc = satir(0, {1, 2, 3, 4, 5}) + satir(2, {1, 1, 1, 1, 1}) + satir(1, {1, 1, 1, 1, 1});
  std::string beklenen = "\x01\x02\x03\x04\x05\x02\x03\x04\x05\x06\x01\x02\x03\x04\x05";
  EXPECT_EQ(coz(p, uc), beklenen);
  EXPECT_EQ(coz(p, uc + "xy"), beklenen);  // a trailing piece is dropped
  EXPECT_EQ(coz("<< /DecodeParms << /Predictor 12 /Columns 5 /Colors 0 >> >>", uc), beklenen);
  EXPECT_EQ(coz(p, satir(5, {1, 2, 3, 4, 5})), "!PNG öngörücü türü");
  // The predictor sits in the second array entry while the first is null, so it is not applied and
  // even the type bytes come back.
  EXPECT_EQ(coz("<< /DecodeParms [null << /Predictor 12 >>] >>", uc), uc);
  EXPECT_EQ(coz("<< /DecodeParms [<< /Predictor 12 /Columns 5 >>] >>", uc), beklenen);
  EXPECT_EQ(coz("<< /DecodeParms << /Predictor 2 >> >>", "x"), "!TIFF öngörücüsü desteklenmiyor");
  EXPECT_EQ(coz("<< /DecodeParms << /Predictor 1 >> >>", "x"), "x");
  // A real number is not accepted as a predictor, so the data passes unchanged; /Colors 3.7, in
  // contrast, is cut to 3.
  EXPECT_EQ(coz("<< /DecodeParms << /Predictor 12.0 >> >>", "x"), "x");
  // Sub with 16-bit RGB: the left neighbour is 6 bytes back.
  std::string alti = satir(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(coz("<< /DecodeParms << /Predictor 11 /Colors 3 /BitsPerComponent 16 /Columns 2 >> >>", alti),
            "\x01\x01\x01\x01\x01\x01\x02\x02\x02\x02\x02\x02");
}

TEST(Suzgec, RowLengthsAreCheckedBeforeUse) {
  // 2^62 columns must neither wrap into a small row nor size an allocation.
  EXPECT_EQ(coz("<< /DecodeParms << /Predictor 12 /Columns 4611686018427387904 >> >>", "\x00\x01\x02"),
            "!öngörücü satırı veriden uzun");
  // 2^61 columns × 4 colours × 8 bits is 2^66 bits, which would wrap to 0 in 64-bit arithmetic.
  EXPECT_EQ(coz("<< /DecodeParms << /Predictor 12 /Columns 2305843009213693952 /Colors 4 >> >>", "\x00\x01"),
            "!öngörücü satırı veriden uzun");
  // A row needs its type byte as well: 1 + 10 = 11 bytes, one more than the data has.
  EXPECT_EQ(coz("<< /DecodeParms << /Predictor 12 /Columns 10 >> >>", std::string(10, '\0')),
            "!öngörücü satırı veriden uzun");
  EXPECT_EQ(coz("<< /DecodeParms << /Predictor 12 /Columns 10 >> >>", ""), "");
}

// Average and Paeth against a plain reference implementation on random rows.
TEST(Suzgec, AverageAndPaethMatchReference) {
  std::mt19937 rng(7);
  const uint64_t b = 3, n = 12, satirlar = 9;
  std::string girdi;
  std::vector<uint8_t> beklenen, onceki(n, 0);
  for (uint64_t r = 0; r < satirlar; ++r) {
    uint8_t tur = static_cast<uint8_t>(rng() % 5);
    girdi.push_back(static_cast<char>(tur));
    std::vector<uint8_t> s(n);
    for (uint64_t i = 0; i < n; ++i) {
      uint8_t x = static_cast<uint8_t>(rng());
      girdi.push_back(static_cast<char>(x));
      // The left neighbours come from s, the decoded row, not from the raw input, so the bytes
      // must be computed from left to right. Neighbours before the first pixel, and the row above
      // the first one, count as 0.
      int a = i >= b ? s[i - b] : 0, u = onceki[i], c = i >= b ? onceki[i - b] : 0;
      int ek = 0;
      if (tur == 1) ek = a;
      if (tur == 2) ek = u;
      // The sum is taken as int: 200 + 100 averages to 150, where a byte sum would wrap to 44 and
      // give 22.
      if (tur == 3) ek = (a + u) / 2;
      if (tur == 4) {
        // With a = 10, u = 20 and c = 12 the distances are 8, 2 and 6, so u is chosen. Ties go to
        // a first, then u, then c.
        int pa = std::abs(u - c), pb = std::abs(a - c), pc = std::abs(a + u - 2 * c);
        ek = (pa <= pb && pa <= pc) ? a : (pb <= pc ? u : c);
      }
      s[i] = static_cast<uint8_t>(x + ek);
    }
    beklenen.insert(beklenen.end(), s.begin(), s.end());
    onceki = s;
  }
  auto r = png_ongorucusunu_coz(std::vector<uint8_t>(girdi.begin(), girdi.end()), b, n);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, beklenen);
}

TEST(Suzgec, FilterAndParameterQueries) {
  auto liste = [](const std::string& m) -> std::string {
    auto l = suzgec_listesi(sozluk(m).sozluk);
    if (!l) return "<geçersiz>";
    std::string s;
    for (const auto& a : *l) s += "/" + a;
    return s;
  };
  EXPECT_EQ(liste("<< >>"), "");
  EXPECT_EQ(liste("<< /Filter /DCTDecode >>"), "/DCTDecode");
  EXPECT_EQ(liste("<< /Filter [/A /B] >>"), "/A/B");
  EXPECT_EQ(liste("<< /Filter [/A 5] >>"), "<geçersiz>");
  EXPECT_EQ(liste("<< /Filter (x) >>"), "<geçersiz>");

  // The parsed object is kept in a variable because p is read after the call; the later null
  // comparison can use a temporary.
  Nesne a = sozluk("<< /DecodeParms [<< /Predictor 15 /Colors 3.7 >>] >>");
  const Sozluk* p = kod_cozme_parametreleri(a.sozluk);
  ASSERT_NE(p, nullptr);
  OngorucuParametreleri o = ongorucu_parametreleri(p, 15);
  EXPECT_EQ(o.renkler, 3);
  EXPECT_EQ(o.bilesen_biti, 8);
  EXPECT_EQ(o.sutunlar, 1);
  EXPECT_EQ(kod_cozme_parametreleri(sozluk("<< /DecodeParms [null] >>").sozluk), nullptr);
  EXPECT_EQ(ongorucu_parametreleri(nullptr, 12).renkler, 1);

  Nesne n = sozluk("<< /N 3 /First -1 /X 2.0 >>");
  EXPECT_EQ(negatif_olmayan_tamsayi(n.sozluk, "N"), 3);
  EXPECT_FALSE(negatif_olmayan_tamsayi(n.sozluk, "First"));
  EXPECT_FALSE(negatif_olmayan_tamsayi(n.sozluk, "X"));
  EXPECT_FALSE(negatif_olmayan_tamsayi(n.sozluk, "Y"));
}

}  // namespace
}  // namespace velmarquin::iskelet
