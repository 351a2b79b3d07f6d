// The skeleton convention: the marker line, what counts as a placeholder, and how image requests
// are read from stream dictionaries.

#include <gtest/gtest.h>

#include <string>

#include "iskelet/ayristirici.hpp"
#include "iskelet/iskelet_bicimi.hpp"

namespace velmarquin::iskelet {
namespace {

// Feeds dictionaries written as text to the skeleton readers and checks the marker line, the
// placeholder entry and the image requests. The text is first parsed by sozluk, and its dictionary
// member goes to the reader under test. Request cases also pass through istek, which flattens the
// result into one string so that a whole request is compared at once. Text that fails to parse
// records a failure and yields an empty Nesne, so the test carries on.
Nesne sozluk(const std::string& m) {
  auto r = metinden_deger_oku(m);
  EXPECT_TRUE(basarili(r)) << m;
  return basarili(r) ? std::get<0>(r) : Nesne{};
}

TEST(IskeletBicimi, MarkerLine) {
  EXPECT_EQ(iskelet_isareti_yaz(0, 12), "%VQISKELET 0 12\n");
  // The largest 32-bit value must print unsigned; as a signed number it would come out as -1.
  EXPECT_EQ(iskelet_isareti_yaz(4'294'967'295u, 1), "%VQISKELET 4294967295 1\n");
}

TEST(IskeletBicimi, WhatIsAPlaceholder) {
  struct Durum {
    const char* sozluk;
    std::optional<std::pair<uint32_t, uint32_t>> beklenen;
  };
  // An entry is an array of two or three integers whose second is not zero. Reals and negatives
  // are refused, but oversized values wrap: 4294967297 is 2^32 + 1 and reads as 1.
  const Durum durumlar[] = {
      {"<</VQIskelet [0 5]>>", std::make_pair(0u, 5u)},
      {"<</VQIskelet [0 5 1234]>>", std::make_pair(0u, 5u)},
      {"<</VQIskelet [3 7 1] /VQIskelet [0 9 1]>>", std::make_pair(3u, 7u)},  // the first entry only
      {"<</VQIskelet [0 0 10]>>", std::nullopt},
      {"<</VQIskelet [-1 5 10]>>", std::nullopt},
      {"<</VQIskelet [0 5 10 1]>>", std::nullopt},
      {"<</VQIskelet [0]>>", std::nullopt},
      {"<</VQIskelet [0 5.0]>>", std::nullopt},
      {"<</VQIskelet 5>>", std::nullopt},
      {"<</VQIskelet [4294967296 4294967297]>>", std::make_pair(0u, 1u)},  // low 32 bits
      {"<</Type /XObject>>", std::nullopt},
  };
  for (const Durum& d : durumlar) {
    auto r = iskelet_isaretini_oku(sozluk(d.sozluk).sozluk);
    // Must be an ASSERT: it leaves the test on a mismatch, so the dereference of d.beklenen below
    // never meets an empty optional.
    ASSERT_EQ(r.has_value(), d.beklenen.has_value()) << d.sozluk;
    if (r) {
      EXPECT_EQ(std::make_pair(r->kaynak_no, r->nesne_no), *d.beklenen) << d.sozluk;
    }
  }
}

// A compact text of a request, or "-" for none.
std::string istek(const std::string& s) {
  auto r = resim_istegini_oku(sozluk(s).sozluk);
  if (!r) return "-";
  std::string m;
  if (r->tur == ResimIstegi::Tur::kucult) {
    m = "kucult " + std::to_string(r->yeniEn) + "x" + std::to_string(r->yeniBoy) + "x" + std::to_string(r->bilesen);
    m += r->filtre == ResimIstegi::Suzgec::dct ? " dct" : r->filtre == ResimIstegi::Suzgec::flate ? " flate" : " yok";
    m += " " + std::to_string(r->en) + "x" + std::to_string(r->boy);
    // The predictor is optional, so /Predictor 1 leaves no p part in the text, while 12 with 40
    // columns gives "p12/40".
    if (r->ongorucu) m += " p" + std::to_string(r->ongorucu->ongorucu) + "/" + std::to_string(r->ongorucu->sutunlar);
    if (r->filtre == ResimIstegi::Suzgec::dct) m += " ct" + std::to_string(r->renkDonusumu);
  } else {
    m = "sikistir " + std::to_string(r->bilesen) + " " + std::to_string(r->en) + "x" + std::to_string(r->boy) +
        (r->ongorucuSerbest ? " serbest" : "");
  }
  return m;
}

TEST(IskeletBicimi, ImageRequests) {
  // A name inside the /VQKucult array is skipped, but a real or a fourth number voids the request.
  // Out-of-range numbers are clamped: 7 components become 4, -2 becomes 0, and /VQSikistir 40
  // becomes 32. A /VQKucult that is not an array falls through to /VQSikistir, whereas a malformed
  // array ends the search.
  const std::pair<const char*, const char*> tablo[] = {
      {"<</VQKucult [800 600 3] /Width 1600 /Height 1200 /Filter /DCTDecode>>", "kucult 800x600x3 dct 1600x1200 ct-1"},
      {"<</VQKucult [800 /Auto 600 3] /Filter [/DCTDecode] /DecodeParms << /ColorTransform 0 >>>>",
       "kucult 800x600x3 dct 0x0 ct0"},
      {"<</VQKucult [800 600.5 3]>>", "-"},
      {"<</VQKucult [800 600 3 7]>>", "-"},
      {"<</VQKucult [100 50.5 3] /VQSikistir 3 /Filter /FlateDecode>>", "-"},  // /VQSikistir is not looked at
      {"<</VQKucult [200 100 7] /Width -5>>", "kucult 200x100x4 yok 0x0"},
      {"<</VQKucult [-2 100 -1]>>", "kucult 0x100x0 yok 0x0"},
      {"<</VQKucult [10 10 3] /Filter /FlateDecode /DecodeParms [<< /Predictor 12 /Columns 40 >>] /Width 40>>",
       "kucult 10x10x3 flate 40x0 p12/40"},
      {"<</VQKucult [10 10 3] /Filter /FlateDecode /DecodeParms << /Predictor 1 >>>>", "kucult 10x10x3 flate 0x0"},
      {"<</VQKucult [1 1 1] /Filter [/FlateDecode /DCTDecode]>>", "-"},
      {"<</VQKucult [1 1 1] /Filter /JPXDecode>>", "-"},
      {"<</VQKucult 5 /VQSikistir 3 /Filter /FlateDecode /Width 7 /Height 2>>", "sikistir 3 7x2 serbest"},
      {"<</VQSikistir 40 /Filter /FlateDecode>>", "sikistir 32 0x0 serbest"},
      {"<</VQSikistir -4 /Filter [/FlateDecode] /DecodeParms << /Predictor 15 >>>>", "sikistir 0 0x0"},
      {"<</VQSikistir 3.0 /Filter /FlateDecode>>", "-"},
      {"<</VQSikistir 3 /Filter /Fl>>", "-"},
      {"<</VQSikistir 3>>", "-"},
  };
  for (const auto& [s, beklenen] : tablo) EXPECT_EQ(istek(s), beklenen) << s;
}

}  // namespace
}  // namespace velmarquin::iskelet
