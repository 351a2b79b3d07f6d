// The writer's byte pieces, the cross-reference table, the output channel and its sinks.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "destek/gecici_klasor.hpp"

#include "iskelet/ayristirici.hpp"
#include "iskelet/buyuk_sayfa.hpp"
#include "iskelet/cikislar.hpp"
#include "iskelet/yazici.hpp"

namespace velmarquin::iskelet {
namespace {

std::string metin(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A dictionary parsed from its text (the ranges index that text).
struct Sozlukcuk {
  std::string kaynak;
  Nesne deger;
  explicit Sozlukcuk(std::string m) : kaynak(std::move(m)) {
    auto r = metinden_deger_oku(kaynak);
    EXPECT_TRUE(basarili(r));
    if (basarili(r)) deger = std::get<0>(r);
  }
};

std::string akis_sozlugu(const std::string& kaynak, uint64_t uzunluk, std::vector<std::string> cikar = {},
                         std::vector<MetinCifti> ekle = {}) {
  Sozlukcuk s(kaynak);
  BellekCikisi b;
  {
    CiktiKanali k(b);
    EXPECT_TRUE(akis_nesnesi_yaz(k, s.kaynak, s.deger.sozluk, uzunluk, cikar, ekle));
    EXPECT_TRUE(k.bosalt());
  }
  return metin(b.veri);
}

TEST(Yazici, StreamDictionaryBytes) {
  EXPECT_EQ(akis_sozlugu("<< /Type /XObject /Subtype /Image /Length 8 0 R /Width 10 >>", 1234),
            "<</Type /XObject /Subtype /Image /Width 10 /Length 1234>>");
  // Only /Length and private keys: nothing is left but the new length.
  EXPECT_EQ(akis_sozlugu("<</Length 5 /VQIskelet [0 1 2] /VQKucult [1 2 3] /VQSikistir 3 /VQAcikMaske [0 1 1]>>", 0),
            "<</Length 0>>");
  // /Length twice: both go; /Length1 is another key.
  EXPECT_EQ(akis_sozlugu("<</Length 3 /Length1 900 /Length 4>>", 7), "<</Length1 900 /Length 7>>");
  // Comments and line breaks between entries go; inside an entry's text they stay.
  EXPECT_EQ(akis_sozlugu("<<\n/A [1\n2] % yorum\n/B (x)>>", 2), "<</A [1\n2] /B (x) /Length 2>>");
  // Keys to leave out and pairs to add.
  EXPECT_EQ(akis_sozlugu("<</Width 100 /Height 50 /ColorSpace /DeviceRGB /Filter /DCTDecode>>", 30,
                         {"Width", "Height", "Filter", "DecodeParms"}, {{"Width", "34"}, {"Height", "17"}}),
            "<</ColorSpace /DeviceRGB /Width 34 /Height 17 /Length 30>>");
}

TEST(Yazici, PlaceholderDictionaryBytes) {
  Sozlukcuk s("<< /Type /XObject /Subtype /Image /Width 640 /Length 99 0 R /VQKucult [1 2 3] >>");
  BellekCikisi b;
  {
    CiktiKanali k(b);
    ASSERT_TRUE(yer_tutucu_sozlugu_yaz(k, s.kaynak, s.deger.sozluk, 16, 0, 12, 812345));
    ASSERT_TRUE(k.bosalt());
  }
  EXPECT_EQ(metin(b.veri), "<</Type /XObject /Subtype /Image /Width 640 /Length 16 /VQIskelet [0 12 812345]>>");
}

TEST(Yazici, HeaderAndObjectForms) {
  BellekCikisi b;
  std::vector<XrefKaydi> kayitlar;
  {
    CiktiKanali k(b);
    ASSERT_TRUE(pdf_basligi_yaz(k, "1.4"));
    ASSERT_TRUE(bos_nesne_yaz(k, kayitlar, 4, 2));
    ASSERT_TRUE(k.bosalt());
  }
  EXPECT_EQ(metin(b.veri), std::string("%PDF-1.4\n\x25\xE2\xE3\xCF\xD3\x0A", 15) + "4 2 obj\nnull\nendobj\n");
  ASSERT_EQ(kayitlar.size(), 1u);
  EXPECT_EQ(kayitlar[0].konum, 15u);
  EXPECT_EQ(kayitlar[0].kusak, 2u);
}

std::string tablo(std::vector<uint32_t> numaralar, std::vector<MetinCifti> trailer = {}) {
  std::vector<XrefKaydi> kayitlar;
  for (uint32_t n : numaralar) kayitlar.push_back({n, static_cast<uint16_t>(n == 7 ? 3 : 0), 100u * n});
  BellekCikisi b;
  {
    CiktiKanali k(b);
    EXPECT_TRUE(k.yaz(std::string(42, ' ')));
    EXPECT_TRUE(xref_yaz(k, kayitlar, trailer));
    EXPECT_TRUE(k.bosalt());
  }
  return metin(b.veri).substr(42);
}

TEST(Yazici, CrossReferenceSubsections) {
  EXPECT_EQ(tablo({1, 2, 3, 7, 8}),
            "xref\n0 1\n0000000000 65535 f\r\n"
            "1 3\n0000000100 00000 n\r\n0000000200 00000 n\r\n0000000300 00000 n\r\n"
            "7 2\n0000000700 00003 n\r\n0000000800 00000 n\r\n"
            "trailer\n<< /Size 9 >>\nstartxref\n42\n%%EOF\n");
  const std::string t = tablo({5, 6, 9});
  EXPECT_NE(t.find("\n5 2\n"), std::string::npos);
  EXPECT_NE(t.find("\n9 1\n"), std::string::npos);
  EXPECT_NE(t.find("/Size 10 "), std::string::npos);
  EXPECT_EQ(tablo({}), "xref\n0 1\n0000000000 65535 f\r\ntrailer\n<< /Size 1 >>\nstartxref\n42\n%%EOF\n");
  // Encrypt never reaches a written trailer.
  EXPECT_EQ(tablo({}, {{"Root", "1 0 R"}, {"Info", "5 0 R"}, {"Encrypt", "9 0 R"}}),
            "xref\n0 1\n0000000000 65535 f\r\ntrailer\n<< /Size 1 /Root 1 0 R /Info 5 0 R >>\nstartxref\n42\n%%EOF\n");
}

// Swallows bytes without looking at them.
class Yutan final : public CiktiHedefi {
 public:
  IskeletSonucu<Tamam> yaz(Metin b) override {
    toplam += b.size();
    return Tamam{};
  }
  uint64_t toplam = 0;
};

TEST(Yazici, OffsetsBeyondTenDigitsFailInsteadOfCorruptingTheTable) {
  // Ten gigabytes of address space that is never touched (the sink does not read it).
  const size_t buyuk = 10'000'000'000ULL;
  void* p = ::mmap(nullptr, buyuk, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) GTEST_SKIP() << "no address space";
  Yutan y;
  CiktiKanali k(y);
  std::vector<XrefKaydi> kayitlar;
  ASSERT_TRUE(nesneye_basla(k, kayitlar, 1, 0));
  ASSERT_TRUE(k.yaz(Metin(static_cast<const char*>(p), azami_xref_ofseti - k.konum())));
  EXPECT_EQ(k.konum(), azami_xref_ofseti);
  ASSERT_TRUE(nesneye_basla(k, kayitlar, 2, 0));  // exactly 9,999,999,999 still fits
  ASSERT_TRUE(k.yaz("x"));
  auto r = nesneye_basla(k, kayitlar, 3, 0);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.hata().gc_mi());
  EXPECT_NE(r.hata().metin.find("9.999.999.999"), std::string::npos);
  EXPECT_EQ(kayitlar.size(), 2u);
  ::munmap(p, buyuk);

  // The table refuses such a record as well.
  BellekCikisi b;
  CiktiKanali k2(b);
  const XrefKaydi kotu[] = {{1, 0, azami_xref_ofseti + 1}};
  EXPECT_FALSE(xref_yaz(k2, kotu, {}));
}

TEST(Cikis, CappedMemorySinkAtItsCapAndOneByteOver) {
  for (size_t tampon : {size_t{16}, kanal_tamponu}) {
    SinirliBellekCikisi tam(100);
    {
      CiktiKanali k(tam, tampon);
      for (int i = 0; i < 10; ++i) ASSERT_TRUE(k.yaz("0123456789"));
      ASSERT_TRUE(k.bosalt());
    }
    EXPECT_EQ(tam.veri.size(), 100u);
    EXPECT_EQ(tam.kalan(), 0u);

    SinirliBellekCikisi fazla(100);
    CiktiKanali k(fazla, tampon);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(k.yaz("0123456789"));
    // The refusal comes when the buffered bytes reach the vector: at the flush at the latest.
    auto r = k.yaz("x");
    if (r) r = k.bosalt();
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.hata().gc_mi());
    EXPECT_EQ(r.hata().metin, "önizleme için çok büyük");
    EXPECT_LE(fazla.veri.size(), 100u);
    // The failure sticks.
    EXPECT_FALSE(k.yaz("y"));
    EXPECT_FALSE(k.bosalt());
  }
}

// The size hint makes room once; the capped sink never makes room beyond its cap, and a hint too
// large to hold leaves the sink as it was.
TEST(Cikis, MemorySinksMakeRoomForTheHintedSize) {
  BellekCikisi b;
  CiktiKanali k(b);
  k.yer_ayir(10'000);
  EXPECT_GE(b.veri.capacity(), 10'000u);
  const uint8_t* bas = b.veri.data();
  for (int i = 0; i < 1'000; ++i) ASSERT_TRUE(k.yaz("0123456789"));
  ASSERT_TRUE(k.bosalt());
  EXPECT_EQ(b.veri.size(), 10'000u);
  EXPECT_EQ(b.veri.data(), bas);  // filled in place, never moved
  b.yer_ayir(UINT64_MAX);         // more than a vector can hold: ignored
  EXPECT_EQ(b.veri.size(), 10'000u);

  SinirliBellekCikisi s(100);
  s.yer_ayir(1'000'000);
  EXPECT_LE(s.veri.capacity(), 100u);
  EXPECT_GE(s.veri.capacity(), 100u);
  ASSERT_TRUE(s.yaz("abc"));
  s.yer_ayir(1'000'000);  // the rest of the cap
  EXPECT_EQ(s.veri.capacity(), 100u);
  EXPECT_EQ(s.kalan(), 97u);
}

TEST(Cikis, ChannelBuffersSmallWritesAndPassesLargeOnes) {
  class Sayan final : public CiktiHedefi {
   public:
    IskeletSonucu<Tamam> yaz(Metin b) override {
      yazimlar.push_back(b.size());
      veri.append(b);
      return Tamam{};
    }
    std::vector<size_t> yazimlar;
    std::string veri;
  } s;
  CiktiKanali k(s, 8);
  ASSERT_TRUE(k.yaz("abc"));
  ASSERT_TRUE(k.yaz("defg"));
  EXPECT_TRUE(s.yazimlar.empty());
  ASSERT_TRUE(k.yaz("hi"));  // does not fit: the 7 buffered bytes go first
  ASSERT_TRUE(k.yaz("0123456789"));  // larger than the buffer: straight through
  ASSERT_TRUE(k.bosalt());
  EXPECT_EQ(s.veri, "abcdefghi0123456789");
  EXPECT_EQ(s.yazimlar, (std::vector<size_t>{7, 2, 10}));
  EXPECT_EQ(k.konum(), 19u);
}

// A channel told that a large output follows (its buffer then comes as huge pages) hands the sink
// exactly the writes one without the hint hands it, over a small and the usual buffer.
TEST(Cikis, ChannelWithTheSizeHintWritesWhatOneWithoutWrites) {
  class Sayan final : public CiktiHedefi {
   public:
    IskeletSonucu<Tamam> yaz(Metin b) override {
      yazimlar.push_back(b.size());
      veri.append(b);
      return Tamam{};
    }
    std::vector<size_t> yazimlar;
    std::string veri;
  };
  std::string parca;
  for (int i = 0; i < 5'000; ++i) parca += static_cast<char>('a' + i % 26);
  for (size_t tampon : {size_t{8}, kanal_tamponu}) {
    Sayan duz, ipuclu;
    {
      CiktiKanali a(duz, tampon);
      CiktiKanali b(ipuclu, tampon, 64 * kanal_tamponu);
      for (int i = 0; i < 900; ++i) {
        // Small writes, one the size of the buffer and larger ones, buffered and passed through.
        const size_t boy = i % 97 == 0 ? tampon : i % 89 == 0 ? 3 * tampon : static_cast<size_t>(i * 37 % 4'999);
        const std::string w = boy <= parca.size() ? parca.substr(0, boy) : std::string(boy, 'z');
        ASSERT_TRUE(a.yaz(w));
        ASSERT_TRUE(b.yaz(w));
      }
      ASSERT_TRUE(a.sayi_yaz(1234567));
      ASSERT_TRUE(b.sayi_yaz(1234567));
      ASSERT_TRUE(a.bosalt());
      ASSERT_TRUE(b.bosalt());
      EXPECT_EQ(a.konum(), b.konum());
    }
    EXPECT_EQ(duz.yazimlar, ipuclu.yazimlar) << tampon;
    EXPECT_TRUE(duz.veri == ipuclu.veri) << tampon;
  }
}

// Blocks for buffers that are filled whole: every size below and above the thresholds is usable
// to its last byte; the medium ones lie inside one huge page each and never overlap while alive,
// also after a shared block was emptied and is filled again; the large ones start on a huge page;
// and a vector grown through the thresholds keeps its elements.
TEST(Cikis, HugePageBlocksAroundTheThresholds) {
  for (int tur = 0; tur < 2; ++tur) {
    std::vector<std::pair<uint8_t*, size_t>> canli;
    uint8_t isaret = 1;
    for (size_t bayt : {size_t{0}, size_t{1}, buyuk_blok_esigi - 1, buyuk_blok_esigi, buyuk_blok_esigi + 1,
                        size_t{256} << 10, size_t{700} << 10, size_t{1} << 20, buyuk_sayfa_boyu - 1, buyuk_sayfa_boyu,
                        buyuk_sayfa_boyu + 1, 3 * buyuk_sayfa_boyu - 7, size_t{256} << 10}) {
      auto* p = static_cast<uint8_t*>(buyuk_blok_al(bayt));
      ASSERT_NE(p, nullptr) << bayt;
      const auto a = reinterpret_cast<uintptr_t>(p);
      if (bayt > buyuk_sayfa_boyu) {
        EXPECT_EQ(a % buyuk_sayfa_boyu, 0u) << bayt;
      } else if (bayt >= buyuk_blok_esigi) {
        EXPECT_EQ(a / buyuk_sayfa_boyu, (a + bayt - 1) / buyuk_sayfa_boyu) << bayt;
      }
      if (bayt > 0) std::memset(p, isaret, bayt);
      canli.emplace_back(p, bayt);
      ++isaret;
    }
    // Every block still holds what was written into it: none overlapped another.
    isaret = 1;
    for (auto [p, bayt] : canli) {
      if (bayt > 0) {
        for (size_t i : {size_t{0}, bayt / 2, bayt - 1}) EXPECT_EQ(p[i], isaret) << bayt;
      }
      ++isaret;
    }
    for (auto [p, bayt] : canli) buyuk_blok_birak(p, bayt);
  }
  EXPECT_EQ(buyuk_blok_al(SIZE_MAX - 1), nullptr);
  buyuk_blok_birak(nullptr, buyuk_sayfa_boyu);

  // Buffers given back in any order leave holes that later buffers take: a long run of takes and
  // gives never lets two live buffers share a byte.
  struct Canli {
    uint8_t* p;
    size_t bayt;
    uint8_t isaret;
  };
  std::vector<Canli> canli;
  uint32_t tohum = 12345;
  auto rastgele = [&] { return tohum = tohum * 1103515245u + 12345u; };
  auto dogrula = [&](const Canli& c) {
    for (size_t i : {size_t{0}, c.bayt / 3, c.bayt - 1}) ASSERT_EQ(c.p[i], c.isaret) << c.bayt;
  };
  for (int adim = 0; adim < 600; ++adim) {
    if (canli.size() < 12 && (canli.empty() || rastgele() % 3 != 0)) {
      const size_t bayt = buyuk_blok_esigi + rastgele() % (3 * buyuk_blok_esigi) + rastgele() % 4096;
      auto* p = static_cast<uint8_t*>(buyuk_blok_al(bayt));
      ASSERT_NE(p, nullptr);
      const auto isaret = static_cast<uint8_t>(adim);
      std::memset(p, isaret, bayt);
      canli.push_back({p, bayt, isaret});
    } else {
      const size_t i = rastgele() % canli.size();
      dogrula(canli[i]);
      buyuk_blok_birak(canli[i].p, canli[i].bayt);
      canli.erase(canli.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const Canli& c : canli) {
    dogrula(c);
    buyuk_blok_birak(c.p, c.bayt);
  }

  XrefKayitlari v;
  for (uint32_t i = 0; i < 200'000; ++i) v.push_back({i, static_cast<uint16_t>(i % 7), uint64_t{i} * 3});
  for (uint32_t i = 0; i < 200'000; i += 997) {
    EXPECT_EQ(v[i].no, i);
    EXPECT_EQ(v[i].konum, uint64_t{i} * 3);
  }
  const XrefKayitlari kopya = v;
  EXPECT_EQ(kopya.back().no, 199'999u);
}

TEST(Cikis, FileSinkReportsTheDiskFull) {
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  DosyaCikisi d(fd, true);
  CiktiKanali k(d);
  ASSERT_TRUE(k.yaz("veri"));
  auto r = k.bosalt();
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.hata().gc_mi());
  EXPECT_EQ(r.hata().sistem_hatasi, ENOSPC);
}

TEST(Cikis, FileSinkCreatesItsFileNewAndNeverThroughALink) {
  test::GeciciKlasor kok;
  const auto kurban = kok.yol() / "kurban.pdf";
  { std::ofstream(kurban) << "eski"; }
  std::filesystem::create_symlink(kurban, kok.yol() / "bag");
  for (const char* ad : {"kurban.pdf", "bag"}) {
    auto d = DosyaCikisi::olustur(kok.yol() / ad);
    ASSERT_FALSE(d) << ad;
    EXPECT_EQ(d.hata().sistem_hatasi, EEXIST) << ad;
  }
  std::ifstream in(kurban);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "eski");
}

}  // namespace
}  // namespace velmarquin::iskelet
