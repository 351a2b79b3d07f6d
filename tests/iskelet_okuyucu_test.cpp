// Opening a PDF: header, cross-reference chain (tables, streams, /Prev, /XRefStm), trailer, and
// the repair scan; from memory and from a file alike.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "destek/pdf_acma.hpp"
#include "destek/pdf_uretici.hpp"
#include "iskelet/nesne_erisimi.hpp"

namespace velmarquin::iskelet {
namespace {

using test::acma_hatasi;
using test::KaynakTuru;
using test::PdfUretici;

class Acma : public ::testing::TestWithParam<KaynakTuru> {
 protected:
  PdfOkuyucu ac(const std::string& metin, const AcmaAyarlari& ayarlar = {}) {
    auto r = test::pdf_ac(metin, GetParam(), ayarlar);
    if (!r) {
      ADD_FAILURE() << "açılmadı: " << r.hata().metin;
      return std::move(*test::pdf_ac(test::basit_pdf(), GetParam()));
    }
    return std::move(*r);
  }
  std::string hata(const std::string& metin, const AcmaAyarlari& ayarlar = {}) {
    return acma_hatasi(metin, GetParam(), ayarlar);
  }
};

std::string trailer_degeri(const PdfOkuyucu& o, const std::string& anahtar) {
  for (const auto& [k, v] : o.trailer())
    if (k == anahtar) return v;
  return "<yok>";
}

// The summary of an object: its value text, or "!" and the error.
std::string nesne_metni(PdfOkuyucu& o, uint32_t no) {
  auto n = nesne_al(o, no);
  if (!n) return "!" + n.hata().metin;
  return n->kaynak_metni;
}

bool onarimda_var(const PdfOkuyucu& o, const std::string& parca) {
  for (const auto& k : o.onarimlar())
    if (k.ne.find(parca) != std::string::npos) return true;
  return false;
}

TEST_P(Acma, SimpleDocumentOpensWithoutRepair) {
  PdfOkuyucu o = ac(test::basit_pdf());
  EXPECT_EQ(o.surum(), "1.7");
  EXPECT_EQ(o.xref().numaralar(), (std::vector<uint32_t>{1, 2, 3}));
  std::vector<uint32_t> sirayla;
  o.xref().artan_sirayla([&](uint32_t no) { return sirayla.push_back(no), true; });
  EXPECT_EQ(sirayla, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(trailer_degeri(o, "Root"), "1 0 R");
  EXPECT_EQ(trailer_referansi(o, "Root"), 1u);
  EXPECT_EQ(nesne_metni(o, 3), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  EXPECT_EQ(o.onarim_sayisi(), 0u);
  EXPECT_FALSE(o.tarandi());
}

TEST_P(Acma, HeaderVersionAndMissingHeader) {
  EXPECT_EQ(hata("%PDF"), "PDF başlığı yok");
  EXPECT_EQ(hata(""), "PDF başlığı yok");
  EXPECT_EQ(hata(std::string(1100, ' ') + test::basit_pdf()), "PDF başlığı yok");
  std::string b = test::basit_pdf();
  EXPECT_EQ(ac("junk" + b).surum(), "1.7");  // offsets shift: repaired, but the header is found
  std::string v14 = b;
  v14.replace(5, 3, "1.4");
  EXPECT_EQ(ac(v14).surum(), "1.4");
  std::string bos = b;
  bos.replace(5, 3, "abc");
  EXPECT_EQ(ac(bos).surum(), "1.7");
}

// A base document plus one incremental update that redefines object 4 and the Info entry.
std::string guncellenmis_pdf(const std::string& eski_prev_ek = "") {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  u.nesne(4, "(eski)");
  u.nesne(5, "<< /Producer (eski) >>");
  uint64_t t1 = u.klasik_xref("/Size 6 /Root 1 0 R /Info 5 0 R /ID [<01> <01>]" + eski_prev_ek);
  u.nesne(4, "(yeni)");
  u.nesne(6, "<< /Producer (yeni) >>");
  u.klasik_xref("/Size 7 /Root 1 0 R /Info 6 0 R /Prev " + std::to_string(t1));
  return u.metin();
}

TEST_P(Acma, NewestIncrementalUpdateWins) {
  PdfOkuyucu o = ac(guncellenmis_pdf());
  EXPECT_EQ(nesne_metni(o, 4), "(yeni)");
  EXPECT_EQ(trailer_degeri(o, "Info"), "6 0 R");
  EXPECT_EQ(trailer_degeri(o, "ID"), "[<01> <01>]");  // only the old trailer has it
  EXPECT_EQ(o.xref().numaralar(), (std::vector<uint32_t>{1, 2, 4, 5, 6}));
  EXPECT_FALSE(o.tarandi());
}

TEST_P(Acma, PrevLoopIsReadOnceAndRecorded) {
  // The old section's /Prev points at the newest one: a loop of two.
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  uint64_t t1_yeri = u.konum();
  // The newest table's offset is not known yet: write the old one with a placeholder width.
  std::string yer_tutucu = "/Prev 0000000000";
  uint64_t t1 = u.klasik_xref("/Size 3 /Root 1 0 R " + yer_tutucu);
  (void)t1_yeri;
  u.nesne(3, "(yeni)");
  uint64_t t2 = u.klasik_xref("/Size 4 /Root 1 0 R /Prev " + std::to_string(t1));
  std::string metin = u.metin();
  char on[11];
  std::snprintf(on, sizeof on, "%010llu", static_cast<unsigned long long>(t2));
  metin.replace(metin.find(yer_tutucu), yer_tutucu.size(), std::string("/Prev ") + on);
  PdfOkuyucu o = ac(metin);
  EXPECT_FALSE(o.tarandi());
  EXPECT_EQ(nesne_metni(o, 3), "(yeni)");
  EXPECT_TRUE(onarimda_var(o, "yeniden uğruyor"));
  AcmaAyarlari kati;
  kati.kati = true;
  EXPECT_EQ(hata(metin, kati), "çapraz başvuru zincirinde döngü");

  // A /Prev to itself.
  PdfUretici k;
  k.nesne(1, "<< /Type /Catalog >>");
  std::string kendi = k.metin();
  uint64_t t = kendi.size();
  k.klasik_xref("/Size 2 /Root 1 0 R /Prev " + std::to_string(t));
  PdfOkuyucu o2 = ac(k.metin());
  EXPECT_FALSE(o2.tarandi());
}

TEST_P(Acma, BrokenDeepPrevSendsTheWholeFileThroughRepair) {
  // The oldest section's /Prev points into the header: nothing is there.
  std::string metin = guncellenmis_pdf(" /Prev 3");
  PdfOkuyucu o = ac(metin);
  EXPECT_TRUE(o.tarandi());
  EXPECT_TRUE(onarimda_var(o, "dosya baştan sona tarandı"));
  EXPECT_EQ(nesne_metni(o, 4), "(yeni)");  // the last definition in the file
  EXPECT_EQ(trailer_degeri(o, "Root"), "1 0 R");
  AcmaAyarlari kati;
  kati.kati = true;
  EXPECT_NE(hata(metin, kati), "");
}

TEST_P(Acma, StartxrefIntoNothingIsRepairedAndTheLastDefinitionWins) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  u.nesne(4, "(ilk)");
  u.nesne(4, "(son)");
  u.ham("trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n999999\n%%EOF\n");
  PdfOkuyucu o = ac(u.metin());
  EXPECT_TRUE(o.tarandi());
  EXPECT_EQ(nesne_metni(o, 4), "(son)");
  EXPECT_TRUE(onarimda_var(o, "startxref ofseti geçersiz"));

  PdfUretici v;
  v.nesne(1, "<< /Type /Catalog >>");
  v.ham("startxref\n20\n%%EOF\n");  // points into the middle of object 1
  PdfOkuyucu o2 = ac(v.metin());
  EXPECT_TRUE(o2.tarandi());
  EXPECT_EQ(trailer_degeri(o2, "Root"), "1 0 R");
}

// A header number beyond 32 bits names no object: the scan must not take "4294967297 0 obj" (1
// once cut to 32 bits) for object 1, which it would otherwise override as the later definition.
TEST_P(Acma, RepairScanPassesOverHeaderNumbersBeyond32Bits) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  u.ham("4294967297 0 obj\n(sahte)\nendobj\n4294967296 0 obj\n(sifir)\nendobj\n");
  u.ham("trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n999999\n%%EOF\n");
  PdfOkuyucu o = ac(u.metin());
  EXPECT_TRUE(o.tarandi());
  EXPECT_EQ(nesne_metni(o, 1), "<< /Type /Catalog /Pages 2 0 R >>");
  EXPECT_EQ(o.xref().numaralar(), (std::vector<uint32_t>{1, 2}));
}

TEST_P(Acma, MissingTrailerTakesTheCatalogueFromTheScan) {
  PdfUretici u;
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  u.nesne(7, "<< /Type /Catalog /Pages 2 0 R >>", 3);
  PdfOkuyucu o = ac(u.metin());
  EXPECT_EQ(trailer_degeri(o, "Root"), "7 3 R");
  EXPECT_TRUE(onarimda_var(o, "katalog"));

  // Only inside an object stream: found in the second step with generation 0.
  PdfUretici a;
  a.nesne_akisi(5, {{8, "<< /Type /Catalog /Pages 9 0 R >>"}, {9, "<< /Type /Pages /Kids [] /Count 0 >>"}});
  PdfOkuyucu o2 = ac(a.metin());
  EXPECT_EQ(trailer_degeri(o2, "Root"), "8 0 R");
  EXPECT_EQ(nesne_metni(o2, 9), "<< /Type /Pages /Kids [] /Count 0 >>");
  const XrefGirisi* g = o2.xref().bul(9);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->tur, XrefGirisi::akista);
  EXPECT_EQ(g->akis_no, 5u);

  EXPECT_EQ(hata("%PDF-1.4\n1 0 obj\n(yalnız)\nendobj\n"), "startxref yok");
  // The first error of the chain is what a failed repair reports; without one, the catalogue.
  EXPECT_EQ(hata("%PDF-1.4\n1 0 obj\n(yalnız)\nendobj\nstartxref\n0\n%%EOF\n"), "xref bulunamadı");
  EXPECT_EQ(hata("%PDF-1.4\n1 0 obj\n(yalnız)\nendobj\n"), "startxref yok");
}

TEST_P(Acma, ShortSectionFreeEntriesAndZeroOffsets) {
  PdfUretici u;
  uint64_t k1 = u.nesne(1, "<< /Type /Catalog >>");
  uint64_t k2 = u.nesne(2, "(iki)");
  uint64_t t = u.konum();
  char satir[64];
  std::string tablo = "xref\n0 6\n0000000000 65535 f \n";
  std::snprintf(satir, sizeof satir, "%010llu 00000 n \n", static_cast<unsigned long long>(k1));
  tablo += satir;
  std::snprintf(satir, sizeof satir, "%010llu 00000 n \n", static_cast<unsigned long long>(k2));
  tablo += satir;
  tablo += "0000000000 00000 n \n";  // "n" with offset 0: ignored
  // Announced 6, only 4 present.
  tablo += "trailer\n<< /Size 6 /Root 1 0 R >>\n";
  u.ham(tablo);
  u.startxref(t);
  PdfOkuyucu o = ac(u.metin());
  EXPECT_FALSE(o.tarandi());
  EXPECT_EQ(o.xref().numaralar(), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(o.xref().bul(0), nullptr);
}

// Numbers far apart, a far one met before the low ones (the newest section lists it), and
// entry lines in the usual 20-byte layout beside lines laid out otherwise: every entry is found,
// in ascending order, and a free entry of the newest section hides the older definition.
TEST_P(Acma, ScatteredNumbersAndEntryLayouts) {
  PdfUretici u;
  const uint64_t k1 = u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  const uint64_t k2 = u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  const uint64_t k3 = u.nesne(3, "(uc)");
  const uint64_t k7 = u.nesne(70000, "(yetmis bin)");
  const uint64_t k8 = u.nesne(9, "(dokuz)");
  auto satir = [](uint64_t k, const char* son) {
    char s[64];
    std::snprintf(s, sizeof s, "%010llu 00000 n%s", static_cast<unsigned long long>(k), son);
    return std::string(s);
  };
  const uint64_t t1 = u.konum();
  std::string tablo = "xref\n0 4\n0000000000 65535 f\r\n" + satir(k1, " \n") + satir(k2, "\r\n") +
                      std::to_string(k3) + " 0 n\n";  // not padded
  tablo += "9 1\n" + satir(k8, " \r");
  tablo += "70000 1\n" + satir(k7, "\n");
  tablo += "trailer\n<< /Size 70001 /Root 1 0 R >>\nstartxref\n" + std::to_string(t1) + "\n%%EOF\n";
  u.ham(tablo);
  const uint64_t kuzak = u.nesne(2000000000, "(iki milyar)");
  const uint64_t kson = u.nesne(2147483647, "(en son)");
  const uint64_t t2 = u.konum();
  std::string yeni = "xref\n2147483647 1\n" + satir(kson, " \n") + "2000000000 1\n" + satir(kuzak, " \n") +
                     "3 1\n0000000000 00001 f \n";
  yeni += "trailer\n<< /Size 2147483648 /Root 1 0 R /Prev " + std::to_string(t1) + " >>\n";
  u.ham(yeni);
  u.startxref(t2);
  PdfOkuyucu o = ac(u.metin());
  EXPECT_FALSE(o.tarandi());
  EXPECT_EQ(o.onarim_sayisi(), 0u);
  EXPECT_EQ(o.xref().numaralar(), (std::vector<uint32_t>{1, 2, 9, 70000, 2000000000, 2147483647}));
  // The ascending walk gives the same numbers, in the table and beside it, and stops when told.
  std::vector<uint32_t> sirayla, ilk_uc;
  o.xref().artan_sirayla([&](uint32_t no) { return sirayla.push_back(no), true; });
  EXPECT_EQ(sirayla, o.xref().numaralar());
  o.xref().artan_sirayla([&](uint32_t no) { return ilk_uc.push_back(no), ilk_uc.size() < 3; });
  EXPECT_EQ(ilk_uc, (std::vector<uint32_t>{1, 2, 9}));
  EXPECT_EQ(o.xref().bul(3), nullptr);
  EXPECT_EQ(o.xref().bul(4), nullptr);
  EXPECT_EQ(o.xref().bul(2000000001), nullptr);
  EXPECT_EQ(nesne_metni(o, 9), "(dokuz)");
  EXPECT_EQ(nesne_metni(o, 70000), "(yetmis bin)");
  EXPECT_EQ(nesne_metni(o, 2000000000), "(iki milyar)");
  EXPECT_EQ(nesne_metni(o, 2147483647), "(en son)");
  EXPECT_EQ(o.xref().en_buyuk_no(), 2147483647u);
}

TEST_P(Acma, TableErrorsAreWrappedAndRepaired) {
  struct Durum {
    const char* tablo;
    const char* hata;
  };
  const Durum durumlar[] = {
      {"xref\nx 1\n", "xref tablosu: xref bölüm başı"},
      {"xref\n0 y\n", "xref tablosu: xref bölüm sayısı"},
      {"xref\n0 -1\n", "xref tablosu: xref bölümü"},
      {"xref\n0 1\nabc 0 n\n", "xref tablosu: xref girişi"},
      {"xref\n0 1\n0 65535 q\n", "xref tablosu: xref giriş türü"},
      {"xref\n0 1\n0 65535 f\ntrailer\n[1]\n", "trailer sözlük değil"},
      // The string never closes: startxref and %%EOF end up inside it.
      {"xref\n0 1\n0 65535 f\ntrailer\n<< /A (", "xref tablosu: beklenmeyen dosya sonu"},
  };
  for (const auto& d : durumlar) {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog >>");
    uint64_t t = u.konum();
    u.ham(d.tablo);
    std::string metin = u.metin() + "\nstartxref\n" + std::to_string(t) + "\n%%EOF\n";
    AcmaAyarlari kati;
    kati.kati = true;
    EXPECT_EQ(hata(metin, kati), d.hata) << d.tablo;
    PdfOkuyucu o = ac(metin);
    EXPECT_TRUE(o.tarandi()) << d.tablo;
    EXPECT_EQ(trailer_degeri(o, "Root"), "1 0 R") << d.tablo;
  }
}

// Entry lines of the usual layout and lines that only look like it: each reads as its tokens
// read (offset, generation and kind, or the table's error in strict mode), whichever way the
// line's digits are taken.
TEST_P(Acma, EntryLinesReadAsTheirTokens) {
  struct Durum {
    const char* satir;
    const char* beklenen;  // "konum kusak tur" of object 1, or the strict error
  };
  const Durum durumlar[] = {
      {"0000000009 00000 n \n", "9 0 0"},
      {"0000000009 00007 n\r\n", "9 7 0"},
      {"0000000012 65535 n\t\n", "12 65535 0"},
      {"0000000009 00000 f \n", "-"},  // free: dropped when opening ends
      {" 0000000009 00000 n\n", "9 0 0"},
      {"\n\n\n0000000009 00000 n\n", "9 0 0"},
      {"9 0 n\n", "9 0 0"},
      {"0000000019 00003 n%\n", "19 3 0"},
      {"1000000009 00000 n \n", "xref girişi dosyanın dışında"},
      {"000000000: 00000 n \n", "xref tablosu: xref girişi"},
      {"00000000/9 00000 n \n", "xref tablosu: xref girişi"},
      {"0000000/09 00000 n \n", "xref tablosu: xref girişi"},
      {"00000000@9 00000 n \n", "xref tablosu: xref girişi"},
      {"0000000009 0000a n \n", "xref tablosu: xref girişi"},
      {"0000000009 00000 x \n", "xref tablosu: xref giriş türü"},
      {"0000000009 00000 nn\n", "xref tablosu: xref giriş türü"},
      {"000000000\x89 00000 n \n", "xref tablosu: xref girişi"},
      {"\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\x39 00000 n \n", "xref tablosu: xref girişi"},
  };
  for (const auto& d : durumlar) {
    PdfUretici u;
    const uint64_t k2 = u.nesne(2, "<< /Type /Catalog >>");
    const uint64_t t = u.konum();
    char katalog[32];
    std::snprintf(katalog, sizeof katalog, "%010llu 00000 n \n", static_cast<unsigned long long>(k2));
    u.ham(std::string("xref\n0 3\n0000000000 65535 f \n") + d.satir + katalog + "trailer\n<< /Size 3 /Root 2 0 R >>\n");
    const std::string metin = u.metin() + "startxref\n" + std::to_string(t) + "\n%%EOF\n";
    AcmaAyarlari kati;
    kati.kati = true;
    auto o = test::pdf_ac(metin, GetParam(), kati);
    std::string sonuc;
    if (!o) {
      sonuc = o.hata().metin;
    } else if (const XrefGirisi* g = o->xref().bul(1)) {
      sonuc = std::to_string(g->konum) + " " + std::to_string(g->kusak) + " " + std::to_string(g->tur);
    } else {
      sonuc = "-";
    }
    EXPECT_EQ(sonuc, d.beklenen) << d.satir;
  }
}

// A table larger than the file reader's buffer is read window by window, each going on from
// the last complete entry: wherever a window ends (inside an entry line, a comment, a section
// header, "trailer" or the trailer's value), the map and the errors are those of one window over
// the whole table (the memory source). The filler at the start moves every window's end; a
// trailer value larger than a window needs a larger one.
TEST_P(Acma, LargeTableReadsTheSameWhereverItsWindowsEnd) {
  struct Durum {
    size_t kaydirma;
    size_t trailer_dolgusu;
    bool bozuk_girdi;  // an entry near the end that is no entry
  };
  std::vector<Durum> durumlar;
  for (size_t k = 0; k < 60; k += 7) durumlar.push_back({k, k * 5, false});
  durumlar.push_back({3, 300'000, false});
  durumlar.push_back({11, 0, true});
  for (const Durum& d : durumlar) {
    PdfUretici u;
    const uint64_t k1 = u.nesne(1, "<< /Type /Catalog >>");
    const uint64_t t = u.konum();
    char satir[64];
    std::snprintf(satir, sizeof satir, "%010llu 00000 n", static_cast<unsigned long long>(k1));
    const std::string duzgun = satir;
    std::string tablo = "xref\n%" + std::string(d.kaydirma, 'x') + "\n0 2\n0000000000 65535 f \n" + duzgun + " \n";
    std::vector<uint32_t> beklenen{1};
    uint32_t no = 2, tohum = 12345;
    auto rastgele = [&] {
      tohum = tohum * 1103515245u + 12345u;
      return (tohum >> 16) & 0x7FFFu;
    };
    while (tablo.size() < 900'000) {
      const uint32_t sayi = 1 + rastgele() % 300;
      tablo += std::to_string(no) + (rastgele() % 2 ? " " : "  ") + std::to_string(sayi) + "\n";
      for (uint32_t j = 0; j < sayi; ++j, ++no) {
        switch (rastgele() % 8) {
          case 0:
            tablo += "0000000000 00000 f \n";
            continue;
          case 1:
            tablo += std::to_string(k1) + " 0 n\n";  // not padded
            break;
          case 2:
            tablo += "% bir yorum satırı\n" + duzgun + "\r\n";
            break;
          case 3:
            tablo += duzgun + "\r\n";
            break;
          default:
            tablo += duzgun + " \n";
        }
        beklenen.push_back(no);
      }
      no += rastgele() % 4;  // gaps between sections
    }
    if (d.bozuk_girdi) tablo += std::to_string(no) + " 1\n" + std::to_string(k1) + " x n\n";
    tablo += "trailer\n<< /Size " + std::to_string(no) + " /Root 1 0 R /Dolgu (" + std::string(d.trailer_dolgusu, 'y') +
             ") >>\n";
    u.ham(tablo);
    u.startxref(t);
    const std::string ad = "kaydırma " + std::to_string(d.kaydirma) + ", dolgu " + std::to_string(d.trailer_dolgusu);
    AcmaAyarlari kati;
    kati.kati = true;
    if (d.bozuk_girdi) {
      EXPECT_EQ(hata(u.metin(), kati), "xref tablosu: xref girişi") << ad;
      continue;
    }
    PdfOkuyucu o = ac(u.metin(), kati);
    EXPECT_EQ(o.xref().numaralar(), beklenen) << ad;
    EXPECT_EQ(o.xref().bul(beklenen.back())->konum, k1) << ad;
    EXPECT_EQ(trailer_degeri(o, "Root"), "1 0 R") << ad;
  }
}

TEST_P(Acma, HybridFileTakesObjectStreamEntriesForFreeTableEntries) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  uint64_t k3 = u.nesne(3, "(tablodaki)");
  uint64_t k6 = u.nesne_akisi(6, {{4, "(dort)"}, {5, "(bes)"}});
  // The stream also lists 3 elsewhere: the table's entry must stay.
  std::map<uint32_t, PdfUretici::XrefKaydi> g;
  g[3] = {1, 9, 0};
  g[4] = {2, 6, 0};
  g[5] = {2, 6, 1};
  uint64_t xs = u.xref_akisi(7, g, "", false);
  uint64_t t = u.konum();
  char satir[64];
  std::string tablo = "xref\n0 7\n0000000000 65535 f \n";
  for (uint64_t k : {u.nesne_konumu(1), u.nesne_konumu(2), k3}) {
    std::snprintf(satir, sizeof satir, "%010llu 00000 n \n", static_cast<unsigned long long>(k));
    tablo += satir;
  }
  tablo += "0000000000 00000 f \n0000000000 00000 f \n";
  std::snprintf(satir, sizeof satir, "%010llu 00000 n \n", static_cast<unsigned long long>(k6));
  tablo += satir;
  tablo += "trailer\n<< /Size 8 /Root 1 0 R /XRefStm " + std::to_string(xs) + " >>\n";
  u.ham(tablo);
  u.startxref(t);
  PdfOkuyucu o = ac(u.metin());
  EXPECT_FALSE(o.tarandi());
  ASSERT_NE(o.xref().bul(4), nullptr);
  EXPECT_EQ(o.xref().bul(4)->tur, XrefGirisi::akista);
  EXPECT_EQ(o.xref().bul(3)->tur, XrefGirisi::dosyada);
  EXPECT_EQ(o.xref().bul(3)->konum, k3);
  EXPECT_EQ(nesne_metni(o, 5), "(bes)");
  EXPECT_EQ(nesne_metni(o, 3), "(tablodaki)");
}

// A document whose only cross-reference data is one stream with the given /W and extra keys.
std::string xref_akisli_pdf(const std::string& w, const std::string& ek, const std::string& veri) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  uint64_t k = u.akis(2, "/Type /XRef /W " + w + " " + ek, veri);
  u.startxref(k);
  return u.metin();
}

TEST_P(Acma, CrossReferenceStreamWidths) {
  AcmaAyarlari kati;
  kati.kati = true;
  EXPECT_EQ(hata(xref_akisli_pdf("[1 2]", "/Size 2", "\x01\x00\x09"), kati), "xref akışında W geçersiz");
  EXPECT_EQ(hata(xref_akisli_pdf("[1 9 1]", "/Size 2", ""), kati), "xref akışında W geçersiz");
  EXPECT_EQ(hata(xref_akisli_pdf("5", "/Size 2", ""), kati), "xref akışında W yok");
  EXPECT_EQ(hata(xref_akisli_pdf("[1 2 1]", "", ""), kati), "xref akışında Size yok");
  PdfOkuyucu o = ac(xref_akisli_pdf("[1 2]", "/Size 2", "\x01\x00\x09"));
  EXPECT_TRUE(o.tarandi());
  // The scan takes the /XRef dictionary as the trailer; it has no /Root, the catalogue gives one.
  EXPECT_EQ(trailer_degeri(o, "Root"), "1 0 R");
}

// Two billion entries of no bytes each: refused, and the scan finds only what the file holds (a
// loop over the promised entries would never end; CTest's limit would stop it).
TEST_P(Acma, ZeroWidthEntriesTerminate) {
  AcmaAyarlari kati;
  kati.kati = true;
  std::string metin = xref_akisli_pdf("[0 0 0]", "/Size 2000000000 /Root 1 0 R", "");
  EXPECT_EQ(hata(metin, kati), "xref akışında W geçersiz");
  PdfOkuyucu o = ac(metin);
  EXPECT_TRUE(o.tarandi());
  EXPECT_LT(o.xref().numaralar().size(), 10u);
}

TEST_P(Acma, IndexPromisingMoreThanTheDataIsCut) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  auto girdiler = u.dosya_girdileri();
  // /Index claims a billion entries from 1; the data holds one.
  uint64_t k = u.xref_akisi(2, girdiler, "/Root 1 0 R /Index [1 1000000000]", false);
  u.startxref(k);
  std::string metin = u.metin();
  // xref_akisi writes its own /Index first; the later duplicate is not seen, so rewrite it.
  metin.replace(metin.find("/Index [1 1 ]"), 13, "/Index [1 999999999]");
  PdfOkuyucu o = ac(metin);
  EXPECT_FALSE(o.tarandi());
  EXPECT_TRUE(onarimda_var(o, "veriye göre kesildi"));
  EXPECT_EQ(nesne_metni(o, 1), "<< /Type /Catalog >>");
}

TEST_P(Acma, EntriesOutsideTheFileOrAboveTheNumberLimitAreDropped) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  auto g = u.dosya_girdileri();
  g[5] = {1, 4000000000ull, 0};  // beyond the file
  g[6] = {2, 4294967295ull, 0};  // container number above the limit
  uint64_t k = u.xref_akisi(2, g, "/Root 1 0 R", true);
  (void)k;
  PdfOkuyucu o = ac(u.metin());
  EXPECT_EQ(o.xref().bul(5), nullptr);
  EXPECT_EQ(o.xref().bul(6), nullptr);
  EXPECT_TRUE(onarimda_var(o, "dosyanın dışını"));
  EXPECT_TRUE(onarimda_var(o, "çok büyüktü"));
  AcmaAyarlari kati;
  kati.kati = true;
  EXPECT_NE(hata(u.metin(), kati), "");
}

TEST_P(Acma, EncryptedIsReportedEvenWithBrokenCrossReference) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  u.nesne(2, "<< /Filter /Standard /V 1 /R 2 >>");
  uint64_t t = u.klasik_xref("/Size 3 /Root 1 0 R /Encrypt 2 0 R");
  std::string iyi = u.metin();
  EXPECT_EQ(hata(iyi), "<şifreli>");
  // Break the table's first entry line: the chain fails after the trailer was not reached,
  // so the repair scan finds the trailer and its /Encrypt.
  std::string bozuk = iyi;
  bozuk.replace(t + 5, 3, "x y");
  EXPECT_EQ(hata(bozuk), "<şifreli>");
  // No usable cross-reference at all.
  std::string startsiz = iyi.substr(0, iyi.rfind("startxref"));
  EXPECT_EQ(hata(startsiz), "<şifreli>");
}

TEST_P(Acma, StrictModeAcceptsCleanFiles) {
  AcmaAyarlari kati;
  kati.kati = true;
  EXPECT_EQ(hata(test::basit_pdf(), kati), "");
  EXPECT_EQ(hata(guncellenmis_pdf(), kati), "");
}

INSTANTIATE_TEST_SUITE_P(Kaynaklar, Acma, ::testing::Values(KaynakTuru::bellek, KaynakTuru::dosya),
                         [](const auto& i) { return std::string(test::kaynak_adi(i.param)); });

TEST(AcmaDosya, MissingFileIsAnInputOutputError) {
  auto r = pdf_dosyadan_ac("/yok/boyle/bir/dosya.pdf");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.hata().gc_mi());
  EXPECT_EQ(r.hata().sistem_hatasi, ENOENT);
}

}  // namespace
}  // namespace velmarquin::iskelet

namespace velmarquin::iskelet {
namespace {

// Hostile files for the repair scan: thousands of object headers whose values never end, or
// whose streams have no "endstream". Each read is bounded and the scan stays near linear: the bytes
// the reader takes in grow with the file (twice the file, at most 2.5 times the bytes), where the
// quadratic behaviour this guards against would take four times as many. Counted, not timed, so
// the bound holds on any machine and under the sanitizers.
TEST(OnarimTaramasi, HostileInputStaysNearLinear) {
  struct Durum {
    const char* ad;
    std::string parca;
  };
  const Durum durumlar[] = {
      {"açık dizgiler", "1 0 obj (\n"},
      {"açık diziler", "2 0 obj [\n"},
      {"endstream'siz akışlar", "3 0 obj <<>>stream\nxx\n"},
      {"açık onaltılık dizgiler", "4 0 obj <\n"},
  };
  for (const auto& d : durumlar) {
    auto okunan = [&](size_t boyut) {
      std::string metin = "%PDF-1.7\n";
      while (metin.size() < boyut) metin += d.parca;
      auto sayac = std::make_shared<std::atomic<uint64_t>>(0);
      auto r = test::pdf_ac_sayarak(metin, sayac);
      EXPECT_FALSE(r) << d.ad;
      return sayac->load();
    };
    const uint64_t yarim = okunan(3u << 19), tam = okunan(3u << 20);
    EXPECT_LE(tam * 2, yarim * 5) << d.ad << ": " << yarim << " then " << tam << " bytes read";
  }
}

}  // namespace
}  // namespace velmarquin::iskelet
