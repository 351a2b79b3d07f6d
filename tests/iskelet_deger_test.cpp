// Queries over parsed values shared by the reader, the skeleton writer and the fill.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "iskelet/ayristirici.hpp"

namespace velmarquin::iskelet {
namespace {

// Checks the queries that run on parsed values: integer lookup, stream kinds, page counts,
// equality, dictionary text and colour components. Each test builds its input by parsing short
// text with oku and passes the value, or its dictionary member, to the query. The colour test also
// supplies a lookup function over a small object table, so references can be followed without a
// real document.
Nesne oku(const std::string& metin) {
  auto r = metinden_deger_oku(metin);
  EXPECT_TRUE(basarili(r)) << metin;
  return basarili(r) ? std::get<0>(r) : Nesne{};
}

TEST(Deger, IntegerLookupTruncatesRealsAndSaturates) {
  // Reals are cut toward zero, so -2.9 gives -2, and twenty-digit numbers stop at the int64
  // limits. The string under /E is treated like the missing /Z: both return the caller's default.
  Nesne d = oku("<< /A 5 /B -2.9 /D 99999999999999999999 /E (x) /F -99999999999999999999 >>");
  EXPECT_EQ(tamsayi_al(d.sozluk, "A", 0), 5);
  EXPECT_EQ(tamsayi_al(d.sozluk, "B", 0), -2);
  EXPECT_EQ(tamsayi_al(d.sozluk, "D", 0), INT64_MAX);
  EXPECT_EQ(tamsayi_al(d.sozluk, "F", 0), INT64_MIN);
  EXPECT_EQ(tamsayi_al(d.sozluk, "E", 7), 7);
  EXPECT_EQ(tamsayi_al(d.sozluk, "Z", 7), 7);
  EXPECT_EQ(gercelden_tamsayi(std::nan("")), 0);
}

TEST(Deger, KindsOfStreams) {
  // With a repeated key the first one counts: o is an object stream despite its later /XObject,
  // and z is not a cross-reference stream.
  Nesne x = oku("<< /Type /XRef >>"), o = oku("<< /Type /ObjStm /Type /XObject >>"), z = oku("<< /Type /XObject /Type /XRef >>");
  EXPECT_TRUE(capraz_veya_nesne_akisi_mi(&x));
  EXPECT_TRUE(capraz_veya_nesne_akisi_mi(&o));
  EXPECT_FALSE(capraz_veya_nesne_akisi_mi(&z));
  EXPECT_FALSE(capraz_veya_nesne_akisi_mi(nullptr));

  const std::pair<const char*, bool> durumlar[] = {
      {"<< /Subtype /Image >>", true},       {"<< /Type /EmbeddedFile >>", true}, {"<< /Length1 5 >>", true},
      {"<< /Length3 5 >>", true},            {"<< /Subtype /Type1C >>", true},    {"<< /Subtype /OpenType >>", true},
      {"<< /Subtype /CIDFontType0C >>", true}, {"<< /Subtype /Form >>", false},   {"<< /Length 5 >>", false},
  };
  for (const auto& [m, beklenen] : durumlar) EXPECT_EQ(yer_tutucuya_uygun_mu(oku(m).sozluk), beklenen) << m;
}

TEST(Deger, PageTreeCounts) {
  EXPECT_EQ(sayfa_agaci_sayisi(oku("<< /Type /Pages /Count 7 >>")), 7);
  // /Kids alone marks a tree node even without /Type, and a negative count is raised to 0.
  EXPECT_EQ(sayfa_agaci_sayisi(oku("<< /Kids [] /Count -3 >>")), 0);
  EXPECT_EQ(sayfa_agaci_sayisi(oku("<< /Type /Pages >>")), 0);
  EXPECT_EQ(sayfa_agaci_sayisi(oku("<< /Type /Pages /Count 2.0 >>")), 0);
  EXPECT_EQ(sayfa_agaci_sayisi(oku("<< /Type /Page >>")), 1);
  EXPECT_EQ(sayfa_agaci_sayisi(oku("<< >>")), 1);
  EXPECT_EQ(sayfa_agaci_sayisi(oku("5")), 1);
}

TEST(Deger, StructuralEquality) {
  auto esit = [](const std::string& a, const std::string& b) {
    Nesne x = oku(a), y = oku(b);
    return esdeger_mi(&x, &y);
  };
  EXPECT_TRUE(esit("/A", "/A"));
  // A one-element array equals its element, in either order and also when nested.
  EXPECT_TRUE(esit("/A", "[/A]"));
  EXPECT_TRUE(esit("[/A]", "/A"));
  EXPECT_FALSE(esit("/A", "[/A /B]"));
  EXPECT_TRUE(esit("[1 /B [2]]", "[1 /B [2]]"));
  EXPECT_TRUE(esit("[1 [/X]]", "[1 /X]"));
  // Reals, strings, references and dictionaries compare unequal even when their text is identical,
  // so false does not prove that two values differ.
  EXPECT_FALSE(esit("1.0", "1.0"));
  EXPECT_FALSE(esit("(a)", "(a)"));
  EXPECT_FALSE(esit("1 0 R", "1 0 R"));
  EXPECT_FALSE(esit("<< >>", "<< >>"));
  EXPECT_FALSE(esit("1", "/1"));
  Nesne a = oku("1");
  EXPECT_TRUE(esdeger_mi(nullptr, nullptr));
  EXPECT_FALSE(esdeger_mi(&a, nullptr));
}

TEST(Deger, DictionaryTextWithoutLength) {
  std::string m = "<< /Length 8 0 R /Filter /FlateDecode /Length1 5 % not\n /Length 3 >>";
  Nesne d = oku(m);
  // Both /Length entries go, the reference as well as the number, and so does the comment;
  // /Length1 stays because keys are matched whole.
  EXPECT_EQ(uzunluksuz_sozluk_metni(d.sozluk, m), "/Filter /FlateDecode /Length1 5 ");
}

TEST(Deger, ColourComponentsFollowReferences) {
  std::map<uint32_t, Nesne> nesneler;
  nesneler[5] = oku("<< /N 4 >>");
  nesneler[6] = oku("[/ICCBased 5 0 R]");
  nesneler[7] = oku("[/A /B /C]");
  nesneler[8] = oku("<< /N 7 >>");
  nesneler[9] = oku("9 0 R");
  // Returns a pointer into the map, so the table must outlive every lookup.
  NesneBulucu bul = [&](uint32_t no) -> const Nesne* {
    auto it = nesneler.find(no);
    return it == nesneler.end() ? nullptr : &it->second;
  };
  auto say = [&](const std::string& m) {
    Nesne n = oku(m);
    auto r = renk_bileseni_sayisi(&n, bul);
    return r ? *r : -1;
  };
  EXPECT_EQ(say("/DeviceGray"), 1);
  EXPECT_EQ(say("/G"), 1);
  EXPECT_EQ(say("/RGB"), 3);
  EXPECT_EQ(say("/CMYK"), 4);
  EXPECT_EQ(say("/Indexed"), -1);
  // Separation is one component whatever its alternate space; following /DeviceCMYK would give 4.
  EXPECT_EQ(say("[/Separation /X /DeviceCMYK 1 0 R]"), 1);
  EXPECT_EQ(say("[/Lab << >>]"), 3);
  EXPECT_EQ(say("[/ICCBased 5 0 R]"), 4);
  EXPECT_EQ(say("[/ICCBased 8 0 R]"), -1);
  // The profile must be given by reference; an inline dictionary is refused although its /N is
  // valid.
  EXPECT_EQ(say("[/ICCBased << /N 3 >>]"), -1);
  EXPECT_EQ(say("6 0 R"), 4);
  // DeviceN counts the names in its array, here the three in object 7, and an empty array gives no
  // result.
  EXPECT_EQ(say("[/DeviceN 7 0 R /DeviceCMYK 1 0 R]"), 3);
  EXPECT_EQ(say("[/DeviceN [] /DeviceCMYK 1 0 R]"), -1);
  EXPECT_EQ(say("9 0 R"), -1);  // a reference to itself stops at the depth limit
  EXPECT_EQ(say("[/Indexed /DeviceRGB 255 (x)]"), -1);
}

}  // namespace
}  // namespace velmarquin::iskelet
