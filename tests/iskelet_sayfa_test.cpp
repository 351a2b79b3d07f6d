// The one-page extract: finding the page, what it inherits, what is copied and what becomes
// null, the new page-tree node and catalog, and the failures of the descent.

#include <gtest/gtest.h>

#include <string>

#include "destek/iskelet_yardimcilari.hpp"
#include "destek/ornek_belgeler.hpp"
#include "destek/pdf_uretici.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/sayfa_pdfi.hpp"

namespace velmarquin::iskelet {
namespace {

using test::PdfUretici;

// The extract as text, or "!" + the failure.
std::string cikar(const std::string& pdf, uint64_t indeks, uint64_t en_cok = 4096) {
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(pdf));
  BellekCikisi b;
  auto r = sayfa_pdfi_yaz(o, indeks, en_cok, b);
  if (!r) return "!" + r.hata().metin;
  return test::metin(b.veri);
}

TEST(SayfaPdfi, PagesNodeThatIsItselfThePage) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Page /MediaBox [0 0 10 10] >>");
  u.klasik_xref("/Size 3 /Root 1 0 R", true);
  const std::string c = cikar(u.metin(), 0);
  ASSERT_NE(c[0], '!') << c;
  EXPECT_NE(c.find("2 0 obj\n<</Type /Page /MediaBox [0 0 10 10] /Parent 3 0 R>>\nendobj\n"), std::string::npos);
  EXPECT_NE(c.find("3 0 obj\n<< /Type /Pages /Kids [2 0 R] /Count 1 >>\nendobj\n"), std::string::npos);
  EXPECT_NE(c.find("4 0 obj\n<< /Type /Catalog /Pages 3 0 R >>\nendobj\n"), std::string::npos);
  EXPECT_NE(c.find("trailer\n<< /Size 5 /Root 4 0 R >>"), std::string::npos);
  EXPECT_EQ(cikar(u.metin(), 1), "!sayfa 2 yok");
}

// Root node 2 (MediaBox, Rotate) -> node 4 (Resources) -> pages 5, 6; node 2 also has page 7.
std::string agacli_belge() {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [30 0 R] /D << >> >> >>");
  u.nesne(2, "<< /Type /Pages /Kids [4 0 R 7 0 R] /Count 3 /MediaBox [0 0 500 500] /Rotate 90 >>");
  u.nesne(4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 /Resources << /Font << /F1 8 0 R >> >> >>");
  u.nesne(5, "<< /Type /Page /Parent 4 0 R /Contents 9 0 R /Annots [10 0 R] /Thumb 11 0 R "
             "/PieceInfo << /U << /Private 12 0 R >> >> /B [13 0 R] >>");
  u.nesne(6, "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 100 100] >>");
  u.nesne(7, "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /X0 14 0 R >> >> >>");
  u.nesne(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  u.akis(9, "", "BT /F1 12 Tf (bir) Tj ET");
  u.nesne(10, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest [6 0 R /Fit] >>");
  u.akis(11, "/Width 2 /Height 2", "1234");
  u.nesne(12, "<< /Gizli true >>");
  u.nesne(13, "<< /Type /Bead >>");
  // A form whose private data (15) is reached only through its /PieceInfo.
  u.akis(14, "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /PieceInfo << /U << /Private 15 0 R >> >>", "");
  u.nesne(15, "<< /Gizli 2 >>");
  u.nesne(30, "<< /Type /OCG /Name (K) >>");
  u.klasik_xref("/Size 31 /Root 1 0 R /Info 12 0 R", true);
  return u.metin();
}

TEST(SayfaPdfi, InheritedAttributesAndWhatIsCopied) {
  const std::string c = cikar(agacli_belge(), 0);
  ASSERT_NE(c[0], '!') << c;
  // Own entries without /Thumb, /PieceInfo, /B and /Parent; then what it inherits (the nearest
  // ancestor's value); then the new parent (31).
  EXPECT_NE(c.find("5 0 obj\n<</Type /Page /Contents 9 0 R /Annots [10 0 R] /Rotate 90 /MediaBox [0 0 500 500] "
                   "/Resources << /Font << /F1 8 0 R >> >> /Parent 31 0 R>>\nendobj\n"),
            std::string::npos);
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(c));
  // The page's own /Thumb, /B and /PieceInfo data are not written at all.
  EXPECT_EQ(o.xref().numaralar(), (std::vector<uint32_t>{5, 6, 8, 9, 10, 30, 31, 32}));
  EXPECT_EQ(test::nesne_metni(o, 6), "null");  // the other page, reached through the link
  EXPECT_EQ(test::nesne_metni(o, 10), "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest [6 0 R /Fit] >>");
  EXPECT_NE(c.find("32 0 obj\n<< /Type /Catalog /Pages 31 0 R /OCProperties << /OCGs [30 0 R] /D << >> >> >>\nendobj\n"),
            std::string::npos);
  // A page with its own /MediaBox keeps it; what it lacks still comes from above.
  const std::string c2 = cikar(agacli_belge(), 1);
  EXPECT_NE(c2.find("6 0 obj\n<</Type /Page /MediaBox [0 0 100 100] /Rotate 90 /Resources << /Font << /F1 8 0 R >> >> "
                    "/Parent 31 0 R>>"),
            std::string::npos);
  // A form's private data becomes null.
  const std::string c3 = cikar(agacli_belge(), 2);
  PdfOkuyucu o3 = test::bellekten_ac(test::baytlar(c3));
  EXPECT_EQ(test::nesne_metni(o3, 15), "null");
  EXPECT_EQ(o3.xref().numaralar(), (std::vector<uint32_t>{7, 14, 15, 30, 31, 32}));
  EXPECT_EQ(cikar(agacli_belge(), 3), "!sayfa 4 yok");
}

TEST(SayfaPdfi, ObjectStreamsAreNotCopied) {
  PdfUretici u("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne_akisi(7, {{2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"}, {3, "<< /Type /Page /Resources 5 0 R >>"},
                    {5, "<< /ProcSet [/PDF] >>"}});
  auto g = u.dosya_girdileri();
  g[2] = {2, 7, 0};
  g[3] = {2, 7, 1};
  g[5] = {2, 7, 2};
  u.xref_akisi(8, g, "/Root 1 0 R");
  const std::string c = cikar(u.metin(), 0);
  ASSERT_NE(c[0], '!') << c;
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(c));
  EXPECT_EQ(o.xref().numaralar(), (std::vector<uint32_t>{3, 5, 8, 9}));  // 8, 9: after the object stream 7
  EXPECT_NE(c.find("5 0 obj\n<< /ProcSet [/PDF] >>\nendobj\n"), std::string::npos);
  EXPECT_EQ(c.rfind("%PDF-1.5\n", 0), 0u);
}

TEST(SayfaPdfi, DescentFailures) {
  // Wrong counts: the descent runs out of kids.
  {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 5 >>");
    u.nesne(3, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
    u.nesne(4, "<< /Type /Page >>");
    u.klasik_xref("/Size 5 /Root 1 0 R", true);
    EXPECT_EQ(cikar(u.metin(), 3), "!sayfa 4 yok");
  }
  // A cycle.
  {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    u.nesne(3, "<< /Type /Pages /Kids [2 0 R] /Count 1 >>");
    u.klasik_xref("/Size 4 /Root 1 0 R", true);
    EXPECT_EQ(cikar(u.metin(), 0), "!sayfa ağacında döngü");
  }
  // No page tree.
  {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages [2 0 R] >>");
    u.nesne(2, "<< /Type /Page >>");
    u.klasik_xref("/Size 3 /Root 1 0 R", true);
    EXPECT_EQ(cikar(u.metin(), 0), "!sayfa ağacı yok");
  }
}

// A chain of `derinlik` intermediate nodes above one page.
std::string zincir(int derinlik) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 10 0 R >>");
  for (int i = 0; i < derinlik; ++i) {
    const uint32_t no = static_cast<uint32_t>(10 + i);
    u.nesne(no, "<< /Type /Pages /Kids [" + std::to_string(no + 1) + " 0 R] /Count 1 >>");
  }
  u.nesne(static_cast<uint32_t>(10 + derinlik), "<< /Type /Page /MediaBox [0 0 1 1] >>");
  u.klasik_xref("/Size " + std::to_string(11 + derinlik) + " /Root 1 0 R", true);
  return u.metin();
}

TEST(SayfaPdfi, PageTreeDepth255IsFoundAnd256Refused) {
  const std::string c = cikar(zincir(255), 0);
  ASSERT_NE(c[0], '!') << c;
  EXPECT_NE(c.find("265 0 obj\n<</Type /Page /MediaBox [0 0 1 1] /Parent 266 0 R>>"), std::string::npos);
  EXPECT_EQ(cikar(zincir(256), 0), "!sayfa ağacı çok derin");
}

TEST(SayfaPdfi, NewNumbersNeverWrapAround) {
  EXPECT_EQ(yeni_nesne_numaralari(10), std::make_pair(11u, 12u));
  EXPECT_EQ(yeni_nesne_numaralari(4'294'967'293u), std::make_pair(4'294'967'294u, 4'294'967'295u));
  EXPECT_FALSE(yeni_nesne_numaralari(4'294'967'294u));
  EXPECT_FALSE(yeni_nesne_numaralari(4'294'967'295u));
}

TEST(SayfaPdfi, ImagesAreReducedOnlyWithABound) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  u.nesne(3, "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /Im0 4 0 R >> >> >>");
  const std::string pik = test::ornek_pikseller(1200, 10, 3);
  u.akis(4, "/Type /XObject /Subtype /Image /Width 1200 /Height 10 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
            "/Filter /FlateDecode /DecodeParms << /Predictor 1 >>",
         test::zlib_sikistir(pik));
  u.klasik_xref("/Size 5 /Root 1 0 R", true);
  const std::string kaynak = u.metin();
  PdfOkuyucu k = test::bellekten_ac(test::baytlar(kaynak));
  // enCok 0: as stored.
  PdfOkuyucu o0 = test::bellekten_ac(test::baytlar(cikar(kaynak, 0, 0)));
  EXPECT_EQ(test::akis_verisi(o0, 4), test::akis_verisi(k, 4));
  // enCok 512: factor 3, 400 × 4 raw samples, the filter and its parameters gone.
  const std::string c = cikar(kaynak, 0, 512);
  EXPECT_NE(c.find("4 0 obj\n<</Type /XObject /Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 /Width 400 "
                   "/Height 4 /Length 4800>>"),
            std::string::npos);
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(c));
  EXPECT_EQ(test::akis_verisi(o, 4).size(), 4800u);
}

// Only pages count among /Kids: a dictionary with /Type /Page, or one without a /Type that has
// /Contents or a /MediaBox of its own or inherited.
TEST(SayfaPdfi, KidsThatAreNotPagesCountForNothing) {
  struct Durum {
    const char* kid;         // object 3, the first kid; object 4 is a sound page after it
    bool kok_kutusu;         // the root node has a /MediaBox
    const char* ilk_sayfa;   // what page 1 is: "3" or "4"
  };
  const Durum durumlar[] = {
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", true, "4"},
      {"<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] >>", true, "4"},
      {"42", true, "4"},
      {"[3 0 R]", true, "4"},
      {"<< /Foo 1 >>", false, "4"},                        // no /Type, nothing of a page
      {"<< /Foo 1 >>", true, "3"},                         // no /Type, an inherited /MediaBox
      {"<< /Contents 9 0 R >>", false, "3"},               // no /Type, content of its own
      {"<< /MediaBox [0 0 5 5] >>", false, "3"},
      {"<< /Type /Page >>", false, "3"},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.kid);
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, std::string("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2") + (d.kok_kutusu ? " /MediaBox [0 0 9 9]" : "") +
                   " >>");
    u.nesne(3, d.kid);
    u.nesne(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20 20] /Dort 1 >>");
    u.akis(9, "", "");
    u.klasik_xref("/Size 10 /Root 1 0 R", true);
    const std::string c = cikar(u.metin(), 0);
    ASSERT_NE(c[0], '!') << c;
    PdfOkuyucu o = test::bellekten_ac(test::baytlar(c));
    auto p = nesne_al(o, std::string(d.ilk_sayfa) == "3" ? 3 : 4);
    ASSERT_TRUE(p);
    EXPECT_NE(p->kaynak_metni.find("/Parent 10 0 R"), std::string::npos) << p->kaynak_metni;
    if (std::string(d.ilk_sayfa) == "4") {
      EXPECT_EQ(cikar(u.metin(), 1), "!sayfa 2 yok");
    }
  }
  // A page-tree root that is a font is not a page either.
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  u.klasik_xref("/Size 3 /Root 1 0 R", true);
  EXPECT_EQ(cikar(u.metin(), 0), "!sayfa 1 yok");
}

// A kid that cannot be read: its reason is the answer when the page is not found elsewhere.
TEST(SayfaPdfi, TheReadersReasonReachesTheAnswer) {
  const struct {
    std::string kid;
    std::string neden;
  } durumlar[] = {
      {std::string(600, '[') + std::string(600, ']'), "çok derin iç içe değer"},
      {"<< /Type /Page 5 6 >>", "sözlük anahtarı ad değil"},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.neden);
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    u.nesne(3, d.kid);
    u.nesne(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20 20] >>");
    u.klasik_xref("/Size 5 /Root 1 0 R", true);
    const std::string c = cikar(u.metin(), 1);
    ASSERT_EQ(c[0], '!');
    EXPECT_NE(c.find(d.neden), std::string::npos) << c;
    EXPECT_NE(c.find("nesne 3"), std::string::npos) << c;
    // The readable page after it is still page 1 (the broken kid counts for nothing).
    EXPECT_NE(cikar(u.metin(), 0)[0], '!');
  }
}

// A page whose content stream has no "endstream": a correct direct /Length gives the content;
// otherwise the extract fails with the reason instead of answering a blank page.
TEST(SayfaPdfi, ContentWithoutEndstream) {
  auto belge = [](const std::string& uzunluk, bool dizi) {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    u.nesne(3, std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [6 0 R] /Contents ") +
                   (dizi ? "[5 0 R 4 0 R]" : "4 0 R") + " >>");
    u.nesne(5, "<< /Length 2 >>\nstream\nq \nendstream");
    u.nesne(6, "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /Contents 7 0 R >>");
    u.nesne(7, "<< /Length 1000000 >>\nstream\nbroken");  // not content: becomes null
    u.nesne(4, "<< /Length " + uzunluk + " >>\nstream\n0 0 1 rg 10 10 50 50 re f");
    u.klasik_xref("/Size 8 /Root 1 0 R", true);
    return u.metin();
  };
  for (bool dizi : {false, true}) {
    SCOPED_TRACE(dizi);
    const std::string c = cikar(belge("25", dizi), 0);
    ASSERT_NE(c[0], '!') << c;
    PdfOkuyucu o = test::bellekten_ac(test::baytlar(c));
    EXPECT_EQ(test::akis_verisi(o, 4), "0 0 1 rg 10 10 50 50 re f");
    EXPECT_EQ(test::nesne_metni(o, 7), "null");
    EXPECT_EQ(cikar(belge("1000000", dizi), 0), "!sayfa 1 içeriği (nesne 4) okunamadı: endstream bulunamadı");
  }
}

// Streams are written with a direct /Length: their indirect length objects are not copied.
TEST(SayfaPdfi, IndirectLengthObjectsAreNotCopied) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  u.nesne(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R /Resources << /XObject << /X 6 0 R >> >> >>");
  u.nesne(4, "<< /Length 5 0 R >>\nstream\n/X Do\nendstream");
  u.nesne(5, "5");
  u.nesne(6, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 7 0 R /Sayi 8 0 R >>\nstream\n\nendstream");
  u.nesne(7, "0");
  u.nesne(8, "5");  // reached through an ordinary entry: kept
  u.klasik_xref("/Size 9 /Root 1 0 R", true);
  const std::string c = cikar(u.metin(), 0);
  ASSERT_NE(c[0], '!') << c;
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(c));
  EXPECT_EQ(o.xref().numaralar(), (std::vector<uint32_t>{3, 4, 6, 8, 9, 10}));
  EXPECT_EQ(test::akis_verisi(o, 4), "/X Do");
}

}  // namespace
}  // namespace velmarquin::iskelet
