// Object and stream access: lengths and "endstream", local repair of a wrong offset, object
// streams and their cache, cycles, raw reads and copies, trailer lookups.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "destek/iskelet_yardimcilari.hpp"
#include "destek/pdf_acma.hpp"
#include "destek/pdf_uretici.hpp"
#include "iskelet/iskelet_yaz.hpp"
#include "iskelet/kaynak.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/okuyucu_ic.hpp"
#include "iskelet/sayfa_pdfi.hpp"

namespace velmarquin::iskelet {
namespace {

using test::KaynakTuru;
using test::PdfUretici;

class Erisim : public ::testing::TestWithParam<KaynakTuru> {
 protected:
  PdfOkuyucu ac(const std::string& metin, const AcmaAyarlari& ayarlar = {}) {
    auto r = test::pdf_ac(metin, GetParam(), ayarlar);
    if (!r) {
      ADD_FAILURE() << "açılmadı: " << r.hata().metin;
      return std::move(*test::pdf_ac(test::basit_pdf(), GetParam()));
    }
    return std::move(*r);
  }
};

// A catalogue, the given body objects, and a classic table.
std::string belge(const std::function<void(PdfUretici&)>& govde) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  govde(u);
  u.klasik_xref("/Size 200 /Root 1 0 R", true);
  return u.metin();
}

std::string akis_verisi(PdfOkuyucu& o, uint32_t no) {
  auto n = nesne_al(o, no);
  if (!n) return "!" + n.hata().metin;
  if (!n->akis_mi()) return "<akış değil>";
  auto h = akis_verisini_oku(o, n->akis->veri_basi, n->akis->uzunluk);
  if (!h) return "!" + h.hata().metin;
  return std::string(h->bayt.begin(), h->bayt.end());
}

uint64_t akis_uzunlugu(PdfOkuyucu& o, uint32_t no) {
  auto n = nesne_al(o, no);
  if (!n || !n->akis_mi()) return UINT64_MAX;
  return n->akis->uzunluk;
}

TEST_P(Erisim, DeclaredLengthConfirmedByEndstreamIsKept) {
  std::string m = belge([](PdfUretici& u) {
    u.nesne(2, "<< /Length 10 >>\nstream\r\n0123456789\r\nendstream");
  });
  PdfOkuyucu o = ac(m);
  EXPECT_EQ(akis_verisi(o, 2), "0123456789");
  EXPECT_EQ(o.onarim_sayisi(), 0u);
}

TEST_P(Erisim, WrongOrMissingLengthIsSearched) {
  struct Durum {
    const char* sozluk;
    const char* sonu;  // what follows the 10 data bytes
    uint64_t beklenen;
  };
  const Durum durumlar[] = {
      {"<< /Length 7 >>", "\r\nendstream", 10},
      {"<< /Length 50 >>", "\r\nendstream", 10},
      {"<< /Length 99999999 >>", "\nendstream", 10},
      {"<< /Length -3 >>", "\rendstream", 10},
      {"<< /Length 2.5 >>", "\n\rendstream", 11},  // LF CR: only the CR goes
      {"<< >>", "endstream", 10},
      {"<< /Length 2 0 R >>", "\r\nendstream", 10},   // refers to its own object
      {"<< /Length 77 0 R >>", "\r\nendstream", 10},  // missing object
      {"<< /Length 3 0 R >>", "\r\nendstream", 10},   // not an integer
  };
  for (const auto& d : durumlar) {
    std::string m = belge([&](PdfUretici& u) {
      u.nesne(2, std::string(d.sozluk) + "\nstream\n0123456789" + d.sonu);
      u.nesne(3, "(metin)");
    });
    PdfOkuyucu o = ac(m);
    EXPECT_EQ(akis_uzunlugu(o, 2), d.beklenen) << d.sozluk << " / " << d.sonu;
    EXPECT_GT(o.onarim_sayisi(), 0u) << d.sozluk;
    AcmaAyarlari kati;
    kati.kati = true;
    PdfOkuyucu k = ac(m, kati);
    auto n = nesne_al(k, 2);
    ASSERT_FALSE(n) << d.sozluk;
    EXPECT_EQ(n.hata().metin, "nesne 2 akış uzunluğu yanlış");
  }
}

TEST_P(Erisim, IndirectLengthIsFollowed) {
  std::string m = belge([](PdfUretici& u) {
    u.nesne(2, "<< /Length 3 0 R >>\nstream\nabcdef\nendstream");
    u.nesne(3, "6");
  });
  PdfOkuyucu o = ac(m);
  EXPECT_EQ(akis_verisi(o, 2), "abcdef");
  EXPECT_EQ(o.onarim_sayisi(), 0u);
}

TEST_P(Erisim, EndOfLineBeforeEndstreamIsNotData) {
  struct Durum {
    const char* sonu;
    const char* veri;
  };
  const Durum durumlar[] = {{"\r\n", "veri"}, {"\n", "veri"}, {"\r", "veri"}, {"\n\r", "veri\n"}, {"", "veri"},
                            {" \n", "veri "}};
  for (const auto& d : durumlar) {
    std::string m = belge([&](PdfUretici& u) { u.nesne(2, std::string("<< >>\nstream\nveri") + d.sonu + "endstream"); });
    PdfOkuyucu o = ac(m);
    EXPECT_EQ(akis_verisi(o, 2), d.veri);
    auto n = nesne_al(o, 2);
    ASSERT_TRUE(n);
    EXPECT_EQ(*endstream_ara(o, n->akis->veri_basi), std::string(d.veri).size());
  }
  // Empty data right before the keyword.
  std::string bos = belge([](PdfUretici& u) { u.nesne(2, "<< >>\nstream\nendstream"); });
  PdfOkuyucu o = ac(bos);
  EXPECT_EQ(akis_verisi(o, 2), "");
}

TEST_P(Erisim, MissingEndstreamFails) {
  std::string m = belge([](PdfUretici& u) { u.nesne(2, "<< >>\nstream\nveri veri"); });
  PdfOkuyucu o = ac(m);
  auto n = nesne_al(o, 2);
  ASSERT_FALSE(n);
  EXPECT_EQ(n.hata().metin, "endstream bulunamadı");
}

// Shifts object `no`'s table entry by `fark` bytes.
std::string ofseti_kaydir(const std::string& metin, uint64_t eski, int64_t fark) {
  char a[16], b[16];
  std::snprintf(a, sizeof a, "%010llu", static_cast<unsigned long long>(eski));
  std::snprintf(b, sizeof b, "%010llu", static_cast<unsigned long long>(static_cast<int64_t>(eski) + fark));
  std::string m = metin;
  size_t p = m.rfind(std::string(a) + " 00000 n");
  EXPECT_NE(p, std::string::npos);
  m.replace(p, 10, b);
  return m;
}

TEST_P(Erisim, SlightlyWrongOffsetIsRepairedLocally) {
  uint64_t k12 = 0;
  std::string m = belge([&](PdfUretici& u) {
    u.nesne(112, "(yuz on iki)");
    k12 = u.nesne(12, "(on iki)");
  });
  // 30 bytes too small: the window holds "112 0 obj" first, which must not be taken for 12.
  PdfOkuyucu o = ac(ofseti_kaydir(m, k12, -30));
  auto n = nesne_al(o, 12);
  ASSERT_TRUE(n) << n.hata().metin;
  EXPECT_EQ(n->kaynak_metni, "(on iki)");
  EXPECT_EQ(o.onarimlar().back().nesne, 12u);
  EXPECT_EQ(o.onarimlar().back().konum, k12);
  EXPECT_NE(o.onarimlar().back().ne.find("ofseti yanlış"), std::string::npos);
  EXPECT_EQ(nesne_al(o, 112)->kaynak_metni, "(yuz on iki)");

  AcmaAyarlari kati;
  kati.kati = true;
  PdfOkuyucu k = ac(ofseti_kaydir(m, k12, -30), kati);
  EXPECT_FALSE(nesne_al(k, 12));
}

// The plain text of an object for copying: given only where the full fetch would give the same
// text without repairing anything; everything else is left to the full fetch.
TEST_P(Erisim, PlainObjectTextOnlyWhereItReadsCleanly) {
  uint64_t k12 = 0, k6 = 0;
  std::string m = belge([&](PdfUretici& u) {
    u.nesne(3, "<< /Kids [4 0 R 5 0 R] /A (x) >>");
    u.nesne(4, "(" + std::string(9000, 'u') + ")");  // beyond the first 4 KiB window
    u.akis(5, "/A 1", "veri");
    k6 = u.nesne(6, "<< /A foo >>");                   // the full fetch fails on it
    u.nesne(112, "(yuz on iki)");
    k12 = u.nesne(12, "(on iki)");
  });
  PdfOkuyucu o = ac(ofseti_kaydir(m, k12, -30));
  auto duz = [&](uint32_t no) -> std::string {
    auto d = duz_nesne_metni(o, no);
    return d ? std::to_string(d->kusak) + " " + std::string(d->metin) : "-";
  };
  EXPECT_EQ(duz(3), "0 << /Kids [4 0 R 5 0 R] /A (x) >>");
  EXPECT_EQ(duz(4), "0 (" + std::string(9000, 'u') + ")");
  EXPECT_EQ(duz(5), "-");    // a stream
  EXPECT_EQ(duz(6), "-");
  EXPECT_EQ(duz(12), "-");   // the offset is wrong: the full fetch repairs it
  EXPECT_EQ(duz(99), "-");   // not in the table
  EXPECT_EQ(o.onarim_sayisi(), 0u);
  EXPECT_EQ(test::nesne_metni(o, 12), "(on iki)");
  EXPECT_EQ(test::nesne_metni(o, 6), "!nesne 6 (" + std::to_string(k6) + "): bilinmeyen kelime");
  for (uint32_t no : {3u, 4u, 112u}) EXPECT_EQ(duz(no).substr(2), test::nesne_metni(o, no));

  // Objects inside an object stream always take the full fetch.
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  u.nesne_akisi(5, {{10, "(on)"}});
  auto g = u.dosya_girdileri();
  g[10] = {2, 5, 0};
  u.xref_akisi(6, g, "/Root 1 0 R");
  PdfOkuyucu a = ac(u.metin());
  EXPECT_FALSE(duz_nesne_metni(a, 10));
  EXPECT_EQ(test::nesne_metni(a, 10), "(on)");
}

// An object walked without building its value has the full fetch's generation, text and stream
// data, also when it reaches beyond the first window (plain to its end, or with a comment or a
// sign further in, where the parser takes over); nothing where the full fetch repairs or fails.
TEST_P(Erisim, WalkedObjectsMatchTheFullFetch) {
  std::string kids;
  for (int i = 0; i < 2000; ++i) kids += std::to_string(100 + i) + " 0 R ";
  uint64_t k12 = 0;
  std::string m = belge([&](PdfUretici& u) {
    u.nesne(3, "<< /Kids [ " + kids + "] /Count 2000 >>");
    u.nesne(4, "[ " + kids + " % yorum\n 1 ]");
    u.nesne(5, "<< /A [ " + kids + " -1 +2 ] /B 3 >>");
    u.akis(6, "/Filter /FlateDecode /Type /XObject", "veri");
    u.akis(7, "/K [ " + kids + " ]", "uzun sozluk");
    u.nesne(8, "<< /A foo >>");
    u.nesne(112, "(yuz on iki)");
    k12 = u.nesne(12, "(on iki)");
  });
  PdfOkuyucu o = ac(ofseti_kaydir(m, k12, -30));
  auto gez = [&](uint32_t no) -> std::string {
    std::vector<GezilenGirdi> g;
    GezilenNesne n;
    if (!nesneyi_gez(o, no, g, n)) return "-";
    std::string s = std::to_string(n.kusak) + " " + std::string(n.metin);
    if (n.akis) {
      auto h = akis_verisini_oku(o, n.akis->veri_basi, n.akis->uzunluk);
      s += " stream " + (h ? std::string(h->bayt.begin(), h->bayt.end()) : "!");
    }
    return s;
  };
  auto tam = [&](uint32_t no) -> std::string {
    auto n = nesne_al(o, no);
    if (!n) return "!" + n.hata().metin;
    std::string s = std::to_string(n->kusak) + " " + n->kaynak_metni;
    if (n->akis_mi()) s += " stream " + akis_verisi(o, no);
    return s;
  };
  for (uint32_t no : {1u, 3u, 4u, 5u, 6u, 7u, 112u}) EXPECT_EQ(gez(no), tam(no)) << no;
  EXPECT_EQ(gez(3).size(), kids.size() + 29);  // beyond the first window
  EXPECT_EQ(gez(8), "-");
  EXPECT_EQ(tam(8).substr(0, 9), "!nesne 8 ");
  EXPECT_EQ(gez(12), "-");  // the offset is wrong: the full fetch repairs it
  EXPECT_EQ(gez(99), "-");
}

// The text and references of a plain object without building it: the full fetch's text and
// referanslari_topla's references, for objects in the file and in an already decoded object
// stream; nothing (and the lists as they were) for streams, wrong offsets, broken objects and
// objects whose container was not decoded yet, which the full fetch then handles as always.
TEST_P(Erisim, PlainObjectReferencesMatchTheFullFetch) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R /PieceInfo << /A 9 0 R >> >>");
  u.nesne(2, "<< /Kids [3 0 R 4 0 R] /A (x) >>");
  u.akis(3, "/A 2 0 R", "veri");
  u.nesne(4, "<< /A foo 1 0 R >>");
  u.nesne_akisi(5, {{10, "<< /P 1 0 R /Q [2 0 R] /PieceInfo 3 0 R >>"}, {11, "12 0 R"}, {12, "<< /A foo >>"}});
  auto g = u.dosya_girdileri();
  g[10] = {2, 5, 0};
  g[11] = {2, 5, 1};
  g[12] = {2, 5, 2};
  u.xref_akisi(6, g, "/Root 1 0 R");
  PdfOkuyucu o = ac(u.metin());
  std::vector<uint32_t> duz{7}, parca{8};
  auto yalin = [&](uint32_t no) -> std::string {
    duz.resize(1);
    parca.resize(1);
    auto d = duz_nesne_referanslari(o, no, {&duz, &parca});
    if (!d) {
      EXPECT_EQ(duz.size() + parca.size(), 2u) << no;
      return "-";
    }
    std::string s = std::to_string(d->kusak) + " " + std::string(d->metin) + " :";
    for (size_t i = 1; i < duz.size(); ++i) s += " " + std::to_string(duz[i]);
    s += " |";
    for (size_t i = 1; i < parca.size(); ++i) s += " " + std::to_string(parca[i]);
    return s;
  };
  auto tam = [&](uint32_t no) -> std::string {
    auto n = nesne_al(o, no);
    if (!n) return "!" + n.hata().metin;
    std::vector<std::pair<uint32_t, uint16_t>> d, p;
    referanslari_topla(n->deger, false, {&d, &p});
    std::string s = std::to_string(n->kusak) + " " + n->kaynak_metni + " :";
    for (const auto& r : d) s += " " + std::to_string(r.first);
    s += " |";
    for (const auto& r : p) s += " " + std::to_string(r.first);
    return s;
  };
  EXPECT_EQ(yalin(1), "0 << /Type /Catalog /Pages 2 0 R /PieceInfo << /A 9 0 R >> >> : 2 | 9");
  EXPECT_EQ(yalin(1), tam(1));
  EXPECT_EQ(yalin(2), tam(2));
  EXPECT_EQ(yalin(3), "-");   // a stream
  EXPECT_EQ(yalin(4), "-");   // broken: the full fetch reports it
  EXPECT_EQ(tam(4).substr(0, 9), "!nesne 4 ");
  EXPECT_EQ(yalin(10), "-");  // its container is not decoded yet
  EXPECT_EQ(yalin(99), "-");
  EXPECT_EQ(tam(10), "0 << /P 1 0 R /Q [2 0 R] /PieceInfo 3 0 R >> : 1 2 | 3");
  EXPECT_EQ(yalin(10), tam(10));  // now it is
  EXPECT_EQ(yalin(11), "0 12 0 R : 12 |");
  EXPECT_EQ(yalin(12), "-");
  EXPECT_EQ(tam(12), "!nesne 12 (akışta)");
  EXPECT_EQ(o.onarim_sayisi(), 0u);
}

TEST_P(Erisim, ObjectFoundUnderAnotherNumberIsAnError) {
  uint64_t k5 = 0, k6 = 0;
  std::string m = belge([&](PdfUretici& u) {
    k5 = u.nesne(5, "(bes)");
    k6 = u.nesne(6, "(alti)");
  });
  // Entry 5 points at object 6's header; object 5 lies just before, within the window.
  PdfOkuyucu o = ac(ofseti_kaydir(m, k5, static_cast<int64_t>(k6 - k5)));
  auto n = nesne_al(o, 5);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->kaynak_metni, "(bes)");
  // Far away (beyond the 4 KiB window): the mismatch stands.
  std::string uzak = belge([&](PdfUretici& u) {
    k5 = u.nesne(5, "(bes)");
    u.nesne(7, "(" + std::string(9000, 'x') + ")");
    k6 = u.nesne(6, "(alti)");
  });
  PdfOkuyucu o2 = ac(ofseti_kaydir(uzak, k5, static_cast<int64_t>(k6 - k5)));
  auto n2 = nesne_al(o2, 5);
  ASSERT_FALSE(n2);
  EXPECT_EQ(n2.hata().metin, "nesne 5 beklenirken 6 bulundu");
}

TEST_P(Erisim, ObjectThatNeverEndsIsHalf) {
  // Object 2 is the last thing in the file and its array never closes; the table before it
  // points at it through a patched offset.
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  std::string m = u.metin();
  uint64_t t = m.size();
  char satir[64];
  std::snprintf(satir, sizeof satir, "%010llu 00000 n \n", static_cast<unsigned long long>(u.nesne_konumu(1)));
  m += std::string("xref\n0 3\n0000000000 65535 f \n") + satir + "XXXXXXXXXX 00000 n \n";
  m += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(t) + "\n%%EOF\n";
  std::snprintf(satir, sizeof satir, "%010llu", static_cast<unsigned long long>(m.size()));
  m.replace(m.find("XXXXXXXXXX"), 10, satir);
  m += "2 0 obj\n[" + std::string(3000, '7') + " 1 2";
  PdfOkuyucu o = ac(m);
  auto n = nesne_al(o, 2);
  ASSERT_FALSE(n);
  // The last window reaches the end of the source, so the parser reads it in complete mode and
  // names what is missing.
  EXPECT_EQ(n.hata().metin, "nesne 2 (" + std::to_string(m.find("2 0 obj")) + "): beklenmeyen dosya sonu");
}

TEST_P(Erisim, ObjectStreamHeaderIndexMismatchIsFoundByScanning) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  u.nesne_akisi(5, {{10, "(on)"}, {11, "(on bir)"}});
  auto g = u.dosya_girdileri();
  g[10] = {2, 5, 1};  // wrong index: pair 1 is object 11
  g[11] = {2, 5, 7};  // index beyond the header
  g[12] = {2, 5, 0};  // not in the container
  u.xref_akisi(6, g, "/Root 1 0 R");
  PdfOkuyucu o = ac(u.metin());
  EXPECT_EQ(nesne_al(o, 10)->kaynak_metni, "(on)");
  EXPECT_EQ(nesne_al(o, 11)->kaynak_metni, "(on bir)");
  EXPECT_EQ(nesne_al(o, 11)->kusak, 0);
  EXPECT_EQ(nesne_al(o, 12).hata().metin, "nesne 12 akışta yok");
}

TEST_P(Erisim, ObjectStreamErrors) {
  struct Durum {
    std::string sozluk;
    std::string veri;
    const char* hata;
  };
  const Durum durumlar[] = {
      {"/Type /ObjStm /N 1", "10 0 (x)", "nesne akışında N/First yok"},
      {"/Type /ObjStm /N 1 /First -1", "10 0 (x)", "nesne akışında N/First yok"},
      {"/Type /ObjStm /N 2 /First 5", "10 0 (x)", "nesne akışı başlığı"},
      {"/Type /ObjStm /N 1 /First 5", "10 -1(x)", "nesne akışı başlığı"},
      {"/Type /ObjStm /N 1 /First 9", "10 99 (x)", "nesne akışı ofseti"},
      {"/Type /ObjStm /N 1 /First 5", "10 0 )", "nesne 10 (akışta)"},
      {"/Type /ObjStm /N 1 /First 5 /Filter /DCTDecode", "10 0 (x)", "desteklenmeyen süzgeç DCTDecode"},
  };
  for (const auto& d : durumlar) {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog >>");
    u.akis(5, d.sozluk, d.veri);
    auto g = u.dosya_girdileri();
    g[10] = {2, 5, 0};
    g[20] = {2, 1, 0};  // the container is no stream
    u.xref_akisi(6, g, "/Root 1 0 R");
    PdfOkuyucu o = ac(u.metin());
    auto n = nesne_al(o, 10);
    ASSERT_FALSE(n) << d.sozluk;
    EXPECT_EQ(n.hata().metin, d.hata) << d.sozluk;
    EXPECT_EQ(nesne_al(o, 20).hata().metin, "nesne akışı akış değil");
  }
}

TEST_P(Erisim, ThirtyThirdObjectStreamEmptiesTheCacheAndObjectsStayRight) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  auto g = u.dosya_girdileri();
  std::map<uint32_t, PdfUretici::XrefKaydi> akistakiler;
  for (uint32_t s = 0; s < 40; ++s) {
    uint32_t kap = 100 + s, nesne_no = 1000 + s;
    u.nesne_akisi(kap, {{nesne_no, "(n" + std::to_string(s) + ")"}});
    akistakiler[nesne_no] = {2, kap, 0};
  }
  g = u.dosya_girdileri();
  g.insert(akistakiler.begin(), akistakiler.end());
  u.xref_akisi(5, g, "/Root 1 0 R");
  PdfOkuyucu o = ac(u.metin());
  for (int tur = 0; tur < 2; ++tur) {
    for (uint32_t s = 0; s < 40; ++s) {
      auto n = nesne_al(o, 1000 + s);
      ASSERT_TRUE(n) << n.hata().metin;
      EXPECT_EQ(n->kaynak_metni, "(n" + std::to_string(s) + ")");
      EXPECT_LE(o.durum().onbellek.size(), 32u);
      if (tur == 0 && s == 31) {
        EXPECT_EQ(o.durum().onbellek.size(), 32u);
      }
      if (tur == 0 && s == 32) {
        EXPECT_EQ(o.durum().onbellek.size(), 1u);  // the 33rd emptied it
      }
    }
  }
  // A byte budget smaller than two decoded streams keeps at most one.
  AcmaAyarlari az;
  az.nesne_akisi_onbellek_bayti = 120;
  PdfOkuyucu k = ac(u.metin(), az);
  for (uint32_t s = 0; s < 40; ++s) {
    EXPECT_EQ(nesne_al(k, 1000 + s)->kaynak_metni, "(n" + std::to_string(s) + ")");
    EXPECT_LE(k.durum().onbellek_bayti, 120u);
  }
}

TEST_P(Erisim, CyclicContainersEndInAnError) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  auto g = u.dosya_girdileri();
  g[5] = {2, 6, 0};  // 5 lies in 6, 6 lies in 5
  g[6] = {2, 5, 0};
  g[7] = {2, 7, 0};  // in itself
  u.xref_akisi(2, g, "/Root 1 0 R");
  PdfOkuyucu o = ac(u.metin());
  for (uint32_t no : {5u, 6u, 7u}) {
    auto n = nesne_al(o, no);
    ASSERT_FALSE(n);
    EXPECT_FALSE(n.hata().metin.empty());
  }
  EXPECT_TRUE(o.durum().suren.empty());
}

TEST_P(Erisim, LengthChainThroughObjectStreamsEndsInTheSearch) {
  // Stream 5's /Length is object 8, which lies in object stream 7, whose own /Length is
  // object 8 again: fetching 8 needs 7, whose length needs 8.
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  u.nesne(5, "<< /Length 8 0 R >>\nstream\nbes veri\nendstream");
  std::string baslik = "8 0 ";
  std::string icerik = baslik + "8";
  u.nesne(7, "<< /Type /ObjStm /N 1 /First 4 /Length 8 0 R >>\nstream\n" + icerik + "\nendstream");
  auto g = u.dosya_girdileri();
  g[8] = {2, 7, 0};
  u.xref_akisi(2, g, "/Root 1 0 R");
  PdfOkuyucu o = ac(u.metin());
  EXPECT_EQ(akis_verisi(o, 5), "bes veri");
  EXPECT_EQ(nesne_al(o, 8)->kaynak_metni, "8");
}

TEST_P(Erisim, RawReadsClampAndCopiesCheckTheLength) {
  std::string m = belge([](PdfUretici& u) { u.nesne(2, "<< /Length 6 >>\nstream\nabcdef\nendstream"); });
  PdfOkuyucu o = ac(m);
  auto n = nesne_al(o, 2);
  ASSERT_TRUE(n);
  auto h = akis_verisini_oku(o, o.boyut() - 4, 100);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->bayt.size(), 4u);
  EXPECT_TRUE(h->sona_ulasti);
  EXPECT_TRUE(akis_verisini_oku(o, o.boyut() + 50, 10)->bayt.empty());

  struct Toplayici : BaytYazici {
    std::string s;
    IskeletSonucu<Tamam> yaz(Metin b) override {
      s.append(b);
      return Tamam{};
    }
  } t;
  ASSERT_TRUE(akis_verisini_kopyala(o, n->akis->veri_basi, n->akis->uzunluk, t));
  EXPECT_EQ(t.s, "abcdef");
  Toplayici kisa;
  auto r = akis_verisini_kopyala(o, o.boyut() - 3, 10, kisa);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.hata().metin, "akış dosya sonunda kesik");
  EXPECT_EQ(kisa.s.size(), 3u);

  struct Bozuk : BaytYazici {
    IskeletSonucu<Tamam> yaz(Metin) override { return IskeletHatasi::girdi_cikti(ENOSPC, "disk dolu"); }
  } bozuk;
  auto y = akis_verisini_kopyala(o, 0, 10, bozuk);
  ASSERT_FALSE(y);
  EXPECT_EQ(y.hata().sistem_hatasi, ENOSPC);
}

TEST_P(Erisim, LargeStreamCopiesAcrossBufferBorders) {
  std::string veri;
  for (int i = 0; i < 700000; ++i) veri.push_back(static_cast<char>('a' + i % 23));
  std::string m = belge([&](PdfUretici& u) { u.akis(2, "", veri); });
  PdfOkuyucu o = ac(m);
  EXPECT_EQ(akis_verisi(o, 2), veri);
  // The same without a usable length: the search crosses its 1 MiB chunks.
  std::string m2 = belge([&](PdfUretici& u) { u.nesne(2, "<< >>\nstream\n" + veri + veri + "\nendstream"); });
  PdfOkuyucu o2 = ac(m2);
  EXPECT_EQ(akis_uzunlugu(o2, 2), veri.size() * 2);
}

TEST_P(Erisim, TrailerLookupsAndEntryCopies) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  u.nesne(2, "<< /Producer (x) >>");
  u.klasik_xref("/Size 3 /Root 1 0 R /Info 2 0 R /ID [<a><b>]");
  PdfOkuyucu o = ac(u.metin());
  EXPECT_EQ(trailer_referanslari(o, {"Root", "Info", "ID", "Encrypt"}), (std::vector<uint32_t>{1, 2}));
  EXPECT_FALSE(trailer_referansi(o, "ID"));

  std::string metin = "<< /MediaBox [0 0 10 20] /Rotate 90 >>";
  auto d = metinden_deger_oku(metin);
  ASSERT_TRUE(basarili(d));
  KopyaGirdi k = sozluk_girdisini_kopyala(std::get<0>(d).sozluk.girdiler[0], metin);
  EXPECT_EQ(k.anahtar, "MediaBox");
  EXPECT_EQ(k.kaynak_metni, "/MediaBox [0 0 10 20]");
  EXPECT_EQ(k.deger.kaynak_metni(k.kaynak_metni), "[0 0 10 20]");
  EXPECT_EQ(k.deger.dizi[3].kaynak_metni(k.kaynak_metni), "20");
}

TEST_P(Erisim, DecodesStreamsOfObjects) {
  std::string m = belge([](PdfUretici& u) {
    u.akis(2, "/Filter /FlateDecode", test::zlib_sikistir("merhaba dünya"));
    u.akis(3, "/Filter /DCTDecode", "xyz");
  });
  PdfOkuyucu o = ac(m);
  auto n = nesne_al(o, 2);
  auto c = akis_verisini_coz(o, *n);
  ASSERT_TRUE(c);
  EXPECT_EQ(std::string(c->begin(), c->end()), "merhaba dünya");
  auto d = akis_verisini_coz(o, *nesne_al(o, 3));
  ASSERT_FALSE(d);
  EXPECT_EQ(d.hata().metin, "desteklenmeyen süzgeç DCTDecode");
}

TEST_P(Erisim, MissingAndFreeObjects) {
  PdfOkuyucu o = ac(test::basit_pdf());
  EXPECT_EQ(nesne_al(o, 9).hata().metin, "nesne 9 yok");
  EXPECT_EQ(nesne_al(o, 0).hata().metin, "nesne 0 yok");
}

INSTANTIATE_TEST_SUITE_P(Kaynaklar, Erisim, ::testing::Values(KaynakTuru::bellek, KaynakTuru::dosya),
                         [](const auto& i) { return std::string(test::kaynak_adi(i.param)); });

}  // namespace
}  // namespace velmarquin::iskelet

namespace velmarquin::iskelet {
namespace {

// Many table entries pointing at values that never end: each failed read would run to the end
// of the source. Fetching every object must stay bounded: twice the objects, at most 2.5 times the
// bytes read (running to the end each time would take four times as many). Counted, not timed.
TEST(ErisimBedeli, ManyUnfinishedObjectsStayBounded) {
  auto okunan = [](uint32_t adet) {
    test::PdfUretici u;
    u.nesne(1, "<< /Type /Catalog >>");
    for (uint32_t no = 2; no < adet; ++no) u.ham("").nesne(no, "(");
    u.klasik_xref("/Size " + std::to_string(adet) + " /Root 1 0 R", true);
    auto sayac = std::make_shared<std::atomic<uint64_t>>(0);
    auto o = test::pdf_ac_sayarak(u.metin(), sayac);
    EXPECT_TRUE(o) << o.hata().metin;
    if (!o) return uint64_t{0};
    size_t hata = 0;
    for (uint32_t no : o->xref().numaralar())
      if (!nesne_al(*o, no)) ++hata;
    EXPECT_EQ(hata, adet - 2);
    return sayac->load();
  };
  const uint64_t yarim = okunan(30000), tam = okunan(60000);
  EXPECT_GT(yarim, 0u);
  EXPECT_LE(tam * 2, yarim * 5) << yarim << " then " << tam << " bytes read";
}

}  // namespace
}  // namespace velmarquin::iskelet

namespace velmarquin::iskelet {
namespace {

// A memory source that counts the reads of one range: the raw data of an object stream is read
// whole exactly once per decoding, so the count of reads starting at its data is the count of
// decodings.
class SayanKaynak final : public BaytKaynagi {
 public:
  SayanKaynak(std::string metin, uint64_t izlenen) : m_(std::move(metin)), izlenen_(izlenen) {}
  uint64_t boyut() const override { return m_.size(); }
  IskeletSonucu<Metin> pencere(uint64_t konum, uint64_t uzunluk) override {
    if (konum == izlenen_) ++*sayac;
    konum = std::min<uint64_t>(konum, m_.size());
    return Metin(m_).substr(konum, uzunluk);
  }
  std::shared_ptr<int> sayac = std::make_shared<int>(0);

 private:
  std::string m_;
  uint64_t izlenen_;
};

// An object stream 50 whose `adet` objects (100 + i) each sit in `dolgu` bytes of blanks, so that
// it inflates to about adet × dolgu bytes from a file of a few kilobytes; a catalogue pointing at
// a page (object 100) that uses object 101 as its resources.
std::string dolgulu_nesne_akisi(int adet, size_t dolgu, uint32_t kap = 50, uint32_t ilk_no = 100) {
  PdfUretici u("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [" + std::to_string(ilk_no) + " 0 R] /Count 1 >>");
  std::map<uint32_t, std::string> nesneler;
  for (int i = 0; i < adet; ++i) {
    const uint32_t no = ilk_no + static_cast<uint32_t>(i);
    std::string metin = i == 0 ? "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources " +
                                     std::to_string(ilk_no + 1) + " 0 R >>"
                               : "<< /Sira " + std::to_string(i) + " >>";
    nesneler[no] = metin + std::string(dolgu, ' ');
  }
  u.nesne_akisi(kap, nesneler);
  auto g = u.dosya_girdileri();
  int k = 0;
  for (const auto& [no, metin] : nesneler) g[no] = {2, kap, static_cast<uint64_t>(k++)};
  u.xref_akisi(3, g, "/Root 1 0 R");
  return u.metin();
}

// The reader over a counting source that watches the data of object `kap`.
std::pair<PdfOkuyucu, std::shared_ptr<int>> sayarak_ac(const std::string& pdf, uint32_t kap, const AcmaAyarlari& a) {
  PdfOkuyucu duz = test::bellekten_ac(test::baytlar(pdf));
  auto n = nesne_al(duz, kap);
  EXPECT_TRUE(n && n->akis_mi());
  auto kaynak = std::make_unique<SayanKaynak>(pdf, n ? n->akis->veri_basi : 0);
  auto sayac = kaynak->sayac;
  auto o = pdf_kaynaktan_ac(std::move(kaynak), a);
  EXPECT_TRUE(o) << o.hata().metin;
  return {std::move(*o), sayac};
}

TEST(NesneAkisiCozumu, StreamPastTheByteBudgetIsDecodedOnce) {
  // 300 objects in 3.6 MiB of decoded data against a budget of 1 MiB (the same shape as a
  // 300 MiB stream against the real 256 MiB budget, at a size a test can afford).
  const std::string pdf = dolgulu_nesne_akisi(300, 12'000);
  ASSERT_LT(pdf.size(), 64'000u);
  AcmaAyarlari a;
  a.nesne_akisi_onbellek_bayti = 1 << 20;
  auto [o, sayac] = sayarak_ac(pdf, 50, a);
  for (int tur = 0; tur < 2; ++tur)
    for (uint32_t no = 100; no < 400; ++no) {
      auto n = nesne_al(o, no);
      ASSERT_TRUE(n) << no << ": " << n.hata().metin;
      if (no > 100) {
        EXPECT_EQ(n->kaynak_metni, "<< /Sira " + std::to_string(no - 100) + " >>");
      }
    }
  EXPECT_EQ(*sayac, 1);
  // What is kept is the objects, not the blanks around them.
  EXPECT_LE(o.durum().onbellek_bayti, 64'000u);

  // The skeleton and the one-page extract of it each decode it once as well.
  {
    auto [s, sayac2] = sayarak_ac(pdf, 50, a);
    BellekCikisi b;
    ASSERT_TRUE(iskelet_yaz(s, {varsayilan_iskelet_esigi, 0}, b));
    EXPECT_EQ(*sayac2, 1);
  }
  {
    auto [s, sayac3] = sayarak_ac(pdf, 50, a);
    BellekCikisi b;
    auto r = sayfa_pdfi_yaz(s, 0, 0, b);
    ASSERT_TRUE(r) << r.hata().metin;
    EXPECT_EQ(*sayac3, 1);
    EXPECT_NE(test::metin(b.veri).find("101 0 obj\n<< /Sira 1 >>\nendobj"), std::string::npos);
  }
}

TEST(NesneAkisiCozumu, ObjectsOfACompactedStreamReadAsBefore) {
  // Integers next to each other must not turn into a reference, a failing object still fails,
  // an offset beyond the data still says so, and two pairs at one offset share the text.
  PdfUretici u("%PDF-1.5\n");
  u.nesne(1, "<< /Type /Catalog >>");
  const std::string dolgu(5000, ' ');
  std::string govde;
  std::string baslik;
  auto ekle = [&](uint32_t no, const std::string& metin) {
    baslik += std::to_string(no) + " " + std::to_string(govde.size()) + " ";
    govde += metin + dolgu;
  };
  ekle(10, "5");
  ekle(11, "0");
  ekle(12, "[1 2");
  baslik += "13 0 14 999999 ";
  const std::string veri = baslik + govde;
  u.akis(20, "/Type /ObjStm /N 5 /First " + std::to_string(baslik.size()) + " /Filter /FlateDecode",
         test::zlib_sikistir(veri));
  auto g = u.dosya_girdileri();
  for (uint32_t no = 10; no <= 14; ++no) g[no] = {2, 20, no - 10u};
  u.xref_akisi(2, g, "/Root 1 0 R");
  for (uint64_t butce : {uint64_t{268'435'456}, uint64_t{16'000}}) {
    SCOPED_TRACE(butce);
    AcmaAyarlari a;
    a.nesne_akisi_onbellek_bayti = butce;
    auto o = pdf_baytlardan_ac(test::baytlar(u.metin()), a);
    ASSERT_TRUE(o);
    EXPECT_EQ(nesne_al(*o, 10)->kaynak_metni, "5");
    EXPECT_EQ(nesne_al(*o, 11)->kaynak_metni, "0");
    EXPECT_EQ(nesne_al(*o, 12).hata().metin, "nesne 12 (akışta)");
    EXPECT_EQ(nesne_al(*o, 13)->kaynak_metni, "5");
    EXPECT_EQ(nesne_al(*o, 14).hata().metin, "nesne akışı ofseti");
  }
}

TEST(NesneAkisiCozumu, TooLargeStreamsAndBrokenOnesAreRefusedOnceAndRemembered) {
  // Two streams whose objects alone pass the budget: the second takes the first one's place and
  // the first is then refused with a sentence instead of being decoded again.
  PdfUretici u("%PDF-1.5\n");
  u.nesne(1, "<< /Type /Catalog >>");
  const std::string uzun = "(" + std::string(40'000, 'a') + ")";
  u.nesne_akisi(20, {{10, uzun}, {11, uzun}});
  u.nesne_akisi(21, {{12, uzun}, {13, uzun}});
  u.akis(22, "/Type /ObjStm /N 9 /First 4", "1 0 x");  // header shorter than /N says
  auto g = u.dosya_girdileri();
  g[10] = {2, 20, 0};
  g[11] = {2, 20, 1};
  g[12] = {2, 21, 0};
  g[13] = {2, 21, 1};
  g[14] = {2, 22, 0};
  g[15] = {2, 22, 1};
  u.xref_akisi(2, g, "/Root 1 0 R");
  AcmaAyarlari a;
  a.nesne_akisi_onbellek_bayti = 50'000;
  {
    auto [o, sayac] = sayarak_ac(u.metin(), 20, a);
    EXPECT_TRUE(nesne_al(o, 10));
    EXPECT_TRUE(nesne_al(o, 11));
    EXPECT_TRUE(nesne_al(o, 12));
    EXPECT_TRUE(nesne_al(o, 13));
    EXPECT_EQ(nesne_al(o, 10).hata().metin, "nesne akışı 20 belleğe sığmayacak kadar büyük");
    EXPECT_EQ(nesne_al(o, 11).hata().metin, "nesne akışı 20 belleğe sığmayacak kadar büyük");
    EXPECT_EQ(*sayac, 1);
    EXPECT_GE(o.onarim_sayisi(), 1u);
  }
  {
    auto [o, sayac] = sayarak_ac(u.metin(), 22, a);
    EXPECT_EQ(nesne_al(o, 14).hata().metin, "nesne akışı başlığı");
    EXPECT_EQ(nesne_al(o, 15).hata().metin, "nesne akışı başlığı");
    EXPECT_EQ(*sayac, 1);
  }
}

TEST(NesneAkisiCozumu, MissingEndstreamTakesADirectLengthThatLiesInTheFile) {
  struct Durum {
    std::string sozluk;
    std::string beklenen;  // the data, or "!" + the error
  };
  const Durum durumlar[] = {
      {"<< /Length 9 >>", "veri veri"},
      {"<< /Length 0 >>", ""},
      {"<< /Length 999999 >>", "!endstream bulunamadı"},  // past the end of the file
      {"<< /Length -3 >>", "!endstream bulunamadı"},
      {"<< /Length 5 0 R >>", "!endstream bulunamadı"},  // indirect: not taken at its word
      {"<< >>", "!endstream bulunamadı"},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.sozluk);
    // No "endstream" anywhere after the data: only the table and the trailer follow.
    const std::string m = belge([&](PdfUretici& u) {
      u.nesne(5, "9");
      u.nesne(2, d.sozluk + "\nstream\nveri veri");
    });
    PdfOkuyucu o = test::bellekten_ac(test::baytlar(m));
    EXPECT_EQ(akis_verisi(o, 2), d.beklenen);
  }
  // A strict reader refuses instead.
  const std::string m = belge([](PdfUretici& u) { u.nesne(2, "<< /Length 9 >>\nstream\nveri veri"); });
  AcmaAyarlari kati;
  kati.kati = true;
  auto o = pdf_baytlardan_ac(test::baytlar(m), kati);
  ASSERT_TRUE(o);
  EXPECT_FALSE(nesne_al(*o, 2));
}

}  // namespace
}  // namespace velmarquin::iskelet
