// Object and stream access: lengths and "endstream", local repair of a wrong offset, object
// streams and their cache, cycles, raw reads and copies, trailer lookups.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "destek/pdf_acma.hpp"
#include "destek/pdf_uretici.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/okuyucu_ic.hpp"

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
// of the source. Fetching every object must stay bounded.
TEST(ErisimBedeli, ManyUnfinishedObjectsStayBounded) {
  test::PdfUretici u;
  u.nesne(1, "<< /Type /Catalog >>");
  for (uint32_t no = 2; no < 60000; ++no) u.ham("").nesne(no, "(");
  u.klasik_xref("/Size 60000 /Root 1 0 R", true);
  auto bas = std::chrono::steady_clock::now();
  auto o = test::pdf_ac(u.metin(), KaynakTuru::bellek);
  ASSERT_TRUE(o) << o.hata().metin;
  size_t hata = 0;
  for (uint32_t no : o->xref().numaralar())
    if (!nesne_al(*o, no)) ++hata;
  EXPECT_EQ(hata, 59998u);
  EXPECT_LT(std::chrono::steady_clock::now() - bas, std::chrono::seconds(30));
}

}  // namespace
}  // namespace velmarquin::iskelet
