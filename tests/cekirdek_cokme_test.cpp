// Crash records of the web engine and the system memory figures, with their two commands.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cekirdek/cokme_kayitlari.hpp"
#include "cekirdek/sistem_bellegi.hpp"
#include "platform/linux_sistem.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/sahte_uygulama.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;

// ofstream does not create directories, so the parents are made first. The temporary stream closes
// at the end of its statement, so the bytes can be read as soon as this returns.
void yaz(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

// The figures tell the two ways of counting apart. MemAvailable gives 4194304 / 1024 = 4096 MiB,
// while free, buffers and cached add up to 4200000 kB, or 4101 MiB.
const char* const ORNEK_MEMINFO =
    "MemTotal:       16777216 kB\n"
    "MemFree:         1000000 kB\n"
    "MemAvailable:    4194304 kB\n"
    "Buffers:          200000 kB\n"
    "Cached:          3000000 kB\n"
    "SwapTotal:       2097148 kB\n";

TEST(SistemBellegi, FiguresFromASampleMeminfo) {
  auto b = sistem_bellegi_hesapla(ORNEK_MEMINFO);
  ASSERT_TRUE(b);
  // The percentage is the used share: (16384 - 4096) / 16384 = 75.
  EXPECT_EQ(*b, (SistemBellegi{16384, 4096, 75}));
  EXPECT_EQ(sistem_bellegi_json(b), R"({"toplamMb":16384,"bosMb":4096,"yuzde":75})");
  EXPECT_EQ(sistem_bellegi_json(std::nullopt), "null");
}

TEST(SistemBellegi, MiBAreCutOffNeverRoundedUp) {
  // 17,179,869,184 bytes is 16384 MiB; a kilobyte less is 16383.
  EXPECT_EQ(sistem_bellegi_hesapla("MemTotal: 16777215 kB\nMemAvailable: 1023 kB\n")->toplamMb, 16383u);
  // 1023 kB falls short of one MiB and is cut to 0. The next line adds one kilobyte and reaches 1.
  EXPECT_EQ(sistem_bellegi_hesapla("MemTotal: 16777215 kB\nMemAvailable: 1023 kB\n")->bosMb, 0u);
  EXPECT_EQ(sistem_bellegi_hesapla("MemTotal: 16777216 kB\nMemAvailable: 1024 kB\n")->bosMb, 1u);
}

TEST(SistemBellegi, OldKernelsAndBrokenTexts) {
  // Without MemAvailable: free + buffers + cached.
  auto b = sistem_bellegi_hesapla("MemTotal: 2097152 kB\nMemFree: 524288 kB\nBuffers: 262144 kB\nCached: 262144 kB\n");
  ASSERT_TRUE(b);
  // 524288 + 262144 + 262144 = 1048576 kB, which is 1024 MiB, half of the 2048 total.
  EXPECT_EQ(*b, (SistemBellegi{2048, 1024, 50}));
  EXPECT_FALSE(sistem_bellegi_hesapla(""));
  // A total of zero leaves nothing to take a percentage of, so it is refused like an unreadable
  // text.
  EXPECT_FALSE(sistem_bellegi_hesapla("MemTotal: 0 kB\nMemAvailable: 0 kB\n"));
  EXPECT_FALSE(sistem_bellegi_hesapla("MemTotal: x kB\n"));
  // Here the digits alone do not fit 64 bits. On the next line the number fits, but 2^54 kB times
  // 1024 is 2^64 bytes, one more than the type holds.
  EXPECT_FALSE(sistem_bellegi_hesapla("MemTotal: 99999999999999999999 kB\nMemAvailable: 1 kB\n"));
  EXPECT_FALSE(sistem_bellegi_hesapla("MemTotal: 18014398509481984 kB\nMemAvailable: 1 kB\n"));  // overflows in bytes
  // The field name must match whole; one that merely starts with MemTotal does not supply the
  // total.
  EXPECT_FALSE(sistem_bellegi_hesapla("MemTotalX: 1 kB\nMemAvailable: 1 kB\n"));
  // More available than total (a confused kernel) reads as all of it free.
  EXPECT_EQ(sistem_bellegi_hesapla("MemTotal: 1048576 kB\nMemAvailable: 2097152 kB\n")->yuzde, 0u);
}

TEST(SistemBellegi, ALowerCgroupLimitIsWhatTheProgramMayUse) {
  const std::uint64_t gib = 1ULL << 30;
  // The second argument is the limit and the third the use, both in bytes. 2 GiB less 1.5 GiB
  // leaves 512 MiB, and 1.5 of 2 is 75 percent; the machine's own 4096 MiB available no longer
  // counts.
  auto b = sistem_bellegi_hesapla(ORNEK_MEMINFO, 2 * gib, gib + gib / 2);
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, (SistemBellegi{2048, 512, 75}));
  // A limit above the machine's memory changes nothing.
  EXPECT_EQ(*sistem_bellegi_hesapla(ORNEK_MEMINFO, 64 * gib, 60 * gib), (SistemBellegi{16384, 4096, 75}));
  // Use beyond the limit: nothing available.
  EXPECT_EQ(sistem_bellegi_hesapla(ORNEK_MEMINFO, gib, 2 * gib)->bosMb, 0u);
}

TEST(SistemBellegi, CommandAnswersFiguresOrNull) {
  test::GeciciKlasor k;
  test::SahteUygulama u(k.yol());
  u.sistem.meminfo = ORNEK_MEMINFO;
  EXPECT_EQ(u.json_cagir("sistem_bellegi", "").metin, R"({"toplamMb":16384,"bosMb":4096,"yuzde":75})");
  // With no meminfo text at all the command still succeeds. Its answer is the JSON value null, not
  // an error, so a caller has to check for null rather than for a failure.
  u.sistem.meminfo.reset();
  auto y = u.json_cagir("sistem_bellegi", "");
  EXPECT_EQ(y.tur, Yanit::Tur::Json);
  EXPECT_EQ(y.metin, "null");
}

// Records made here differ only in their time, so the time alone identifies a record in the order
// and trimming tests below.
CokmeKaydi kayit(std::int64_t zaman) {
  return CokmeKaydi{zaman, "sayfa", "cokme", -1073741819, SistemBellegi{16384, 1200, 93}, "yeniden-yuklendi"};
}

TEST(CokmeKayitlari, KindReasonAndActionTables) {
  // The gaps (4, 5), the numbers past the last known kind and a negative one fall to "diger", so
  // an unfamiliar kind still gets a record.
  struct {
    std::int64_t tur;
    const char* metin;
  } turler[] = {{0, "ana"}, {1, "sayfa"}, {2, "yanit-yok"}, {3, "cerceve"}, {4, "diger"}, {5, "diger"}, {6, "gpu"},
                {7, "diger"}, {8, "diger"}, {9, "diger"}, {-1, "diger"}};
  for (auto t : turler) EXPECT_EQ(cokme_turu(t.tur), t.metin) << t.tur;
  // The position in the array is the reason number. 6 and 7 share the fallback text.
  const char* sebepler[] = {"beklenmedik", "yanit-yok", "sonlandirildi", "cokme", "acilamadi", "bellek", "bilinmiyor", "bilinmiyor"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(cokme_sebebi(i), sebepler[i]) << i;
  // WebKitGTK's termination reasons: crashed, memory limit, ended on request.
  EXPECT_EQ(cokme_sebebi(webkit_sonlanma_sebebi(0)), "cokme");
  EXPECT_EQ(cokme_sebebi(webkit_sonlanma_sebebi(1)), "bellek");
  EXPECT_EQ(cokme_sebebi(webkit_sonlanma_sebebi(2)), "sonlandirildi");
  // The WebKitGTK value passes through two tables, so these lines also check that the numbers of
  // the first mean the same in the second. An unlisted reason ends at the fallback.
  EXPECT_EQ(cokme_sebebi(webkit_sonlanma_sebebi(7)), "bilinmiyor");
  EXPECT_EQ(cokme_turu(COKME_SAYFA), "sayfa");
  EXPECT_EQ(cokme_turu(COKME_YANIT_YOK), "yanit-yok");
  EXPECT_EQ(cokme_eylemi("sayfa"), "yeniden-yuklendi");
  EXPECT_EQ(cokme_eylemi("ana"), "yeniden-baslatildi");
  // Only the page and main kinds lead to a recovery; the others are merely noted.
  for (auto t : {"yanit-yok", "cerceve", "gpu", "diger"}) EXPECT_EQ(cokme_eylemi(t), "kaydedildi");
}

TEST(CokmeKayitlari, WrittenCompactInFieldOrder) {
  CokmeKaydi a = kayit(1700000000123);
  // This record has no memory figures. The writer puts out "bellek":null instead of dropping the
  // key, and the round trip below reads that null back as no value.
  CokmeKaydi b{5, "gpu", "bilinmiyor", 0, std::nullopt, "kaydedildi"};
  EXPECT_EQ(cokme_kayitlari_json({a, b}),
            R"([{"zaman":1700000000123,"tur":"sayfa","sebep":"cokme","cikisKodu":-1073741819,)"
            R"("bellek":{"toplamMb":16384,"bosMb":1200,"yuzde":93},"neYapildi":"yeniden-yuklendi"},)"
            R"({"zaman":5,"tur":"gpu","sebep":"bilinmiyor","cikisKodu":0,"bellek":null,"neYapildi":"kaydedildi"}])");
  EXPECT_EQ(cokme_kayitlarini_coz(cokme_kayitlari_json({a, b})), (std::vector<CokmeKaydi>{a, b}));
}

TEST(CokmeKayitlari, StrictReader) {
  // The object is left without its closing brace on purpose. Each case adds its own further keys,
  // then closes the object and the array.
  const std::string tam = R"({"zaman":1,"tur":"sayfa","sebep":"cokme","cikisKodu":0,"neYapildi":"kaydedildi")";
  // Accepted: blanks between tokens, a missing `bellek`, extra keys skipped however deep.
  auto a = cokme_kayitlarini_coz(" \r\n\t[ " + tam + R"( ,"fazla":{"x":[1,{"y":null}]}} ] )" "\n");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->size(), 1u);
  EXPECT_EQ((*a)[0].bellek, std::nullopt);
  // Members are found by name, not by position: the order is reversed here, and an unknown key
  // inside bellek is skipped too.
  auto b = cokme_kayitlarini_coz("[" + tam + R"(,"bellek":{"yuzde":3,"bosMb":2,"toplamMb":1,"eski":true}}])");
  ASSERT_TRUE(b);
  EXPECT_EQ((*b)[0].bellek, (SistemBellegi{1, 2, 3}));
  // A valid empty array gives an empty list, which differs from the nullopt of a refused text.
  EXPECT_EQ(cokme_kayitlarini_coz("[]"), std::vector<CokmeKaydi>{});
  // "tur2" and "zaman2" are unknown keys, not repeats of "tur" and "zaman", so the duplicate rule
  // leaves them alone.
  EXPECT_EQ((*cokme_kayitlarini_coz("[" + tam + R"(,"tur2":1,"zaman2":"x"}])"))[0].tur, "sayfa");

  // Refused: the whole file reads as empty.
  const std::vector<std::string> bozuk = {
      "", "garbage", "{}", R"({"a":[]})", "[1]", "[[]]", "[" + tam + "}] x", "[" + tam + "}]]",
      R"([{"zaman":1,"tur":"sayfa","sebep":"cokme","cikisKodu":0}])",  // no neYapildi
      "[" + tam + R"(,"zaman":2}])",                                     // a key twice
      "[" + tam + R"(,"fazla":1,"fazla":2}])",                           // an unknown key twice
      R"([{"zaman":1.0,"tur":"sayfa","sebep":"cokme","cikisKodu":0,"neYapildi":"k"}])",
      R"([{"zaman":"1","tur":"sayfa","sebep":"cokme","cikisKodu":0,"neYapildi":"k"}])",
      R"([{"zaman":9223372036854775808,"tur":"sayfa","sebep":"cokme","cikisKodu":0,"neYapildi":"k"}])",
      R"([{"zaman":1,"tur":"sayfa","sebep":"cokme","cikisKodu":2147483648,"neYapildi":"k"}])",
      R"([{"zaman":1,"tur":"sayfa","sebep":"cokme","cikisKodu":-2147483649,"neYapildi":"k"}])",
      R"([{"zaman":1,"tur":3,"sebep":"cokme","cikisKodu":0,"neYapildi":"k"}])",
      R"([{"zaman":1,"tur":null,"sebep":"cokme","cikisKodu":0,"neYapildi":"k"}])",
      "[" + tam + R"(,"bellek":{"toplamMb":1,"bosMb":2}}])",                          // bellek without yuzde
      "[" + tam + R"(,"bellek":{"toplamMb":1,"bosMb":2,"yuzde":4294967296}}])",       // yuzde beyond u32
      "[" + tam + R"(,"bellek":{"toplamMb":-1,"bosMb":2,"yuzde":3}}])",
      "[" + tam + R"(,"bellek":{"toplamMb":1,"toplamMb":1,"bosMb":2,"yuzde":3}}])",
      "[" + tam + R"(,"bellek":[1,2,3]}])",
      "[" + tam + R"(,"bellek":0}])",
  };
  // One bad record refuses the whole text; the sound members before it are not returned.
  for (const auto& m : bozuk) EXPECT_EQ(cokme_kayitlarini_coz(m), std::nullopt) << m;
  // Negative and extreme values within range are fine.
  auto c = cokme_kayitlarini_coz(R"([{"zaman":-9223372036854775808,"tur":"","sebep":"x","cikisKodu":-2147483648,"neYapildi":""}])");
  ASSERT_TRUE(c);
  // The lowest values of both types are accepted, while -2147483649, one below the exit code's
  // range, is refused above. Empty strings pass as well, since text fields are checked for type
  // and not for content.
  EXPECT_EQ((*c)[0].zaman, INT64_MIN);
  EXPECT_EQ((*c)[0].cikisKodu, INT32_MIN);
}

TEST(CokmeKayitlari, KeepsTheNewestTwentyOldestFirst) {
  test::GeciciKlasor k;
  fs::path klasor = k.yol() / "yeni" / "com.velmarquin.sinama";  // created on the first append
  // Of the times 1 to 25 the five oldest drop out, so the list runs from 6 at index 0 to 25 at
  // index 19.
  for (int i = 1; i <= 25; ++i) cokme_kaydi_ekle(klasor, kayit(i));
  auto liste = cokme_kayitlarini_oku(klasor);
  ASSERT_EQ(liste.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(liste[i].zaman, i + 6);
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(klasor)) ++n;
  EXPECT_EQ(n, 1u);  // no temp file left behind
}

TEST(CokmeKayitlari, AnInvalidFileIsReplacedByTheNewRecord) {
  test::GeciciKlasor k;
  yaz(k / "cokmeler.json", "{\"bozuk\":");
  // Reading from the folder turns a refused text into an empty list. The append below starts from
  // that empty list, so the damaged content is gone afterwards.
  EXPECT_TRUE(cokme_kayitlarini_oku(k.yol()).empty());
  cokme_kaydi_ekle(k.yol(), kayit(7));
  auto liste = cokme_kayitlarini_oku(k.yol());
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0], kayit(7));
}

TEST(CokmeKayitlari, CommandHandsOverAndDeletes) {
  test::GeciciKlasor k;
  test::SahteUygulama u(k.yol());
  fs::path klasor = u.yerel_klasor();
  EXPECT_EQ(u.json_cagir("cokme_kayitlari", "").metin, "[]");  // no folder, no file
  cokme_kaydi_ekle(klasor, kayit(1));
  cokme_kaydi_ekle(klasor, kayit(2));
  // The answer is the same text the writer produces, oldest record first. The file is removed with
  // the answer, so a second call finds nothing to hand over.
  EXPECT_EQ(u.json_cagir("cokme_kayitlari", "").metin, cokme_kayitlari_json({kayit(1), kayit(2)}));
  EXPECT_FALSE(fs::exists(klasor / "cokmeler.json"));
  EXPECT_EQ(u.json_cagir("cokme_kayitlari", "").metin, "[]");

  // Files without a usable record are deleted as well; otherwise the same damaged file would be
  // met again on each call.
  for (std::string bozuk : {"[]", "garbage", "{}", R"([{"zaman":1,"tur":"sayfa","sebep":"cokme","cikisKodu":0}])"}) {
    yaz(klasor / "cokmeler.json", bozuk);
    EXPECT_EQ(u.json_cagir("cokme_kayitlari", "").metin, "[]") << bozuk;
    EXPECT_FALSE(fs::exists(klasor / "cokmeler.json")) << bozuk;
  }
  // With no local folder available the command answers an empty list, not an error.
  u.klasorler.yerel_yok = true;
  EXPECT_EQ(u.json_cagir("cokme_kayitlari", "").metin, "[]");
}

TEST(CokmeKayitlari, HandlingRecordsFirstAndBoundsRecovery) {
  test::GeciciKlasor k;
  // One bound is shared by the calls below: three recoveries within five minutes. Passing t0 in
  // explicitly lets the test move the clock without waiting.
  KurtarmaSiniri sinir(3, std::chrono::minutes(5));
  auto t0 = std::chrono::steady_clock::now();
  auto bellek = SistemBellegi{8192, 100, 99};

  auto gpu = cokmeyi_isle(k.yol(), 6, 3, 0, bellek, sinir, t0);
  EXPECT_EQ(gpu.eylem, CokmeEylemi::Yok);
  EXPECT_EQ(gpu.kayit.neYapildi, "kaydedildi");
  auto hang = cokmeyi_isle(k.yol(), 2, 1, 0, std::nullopt, sinir, t0);
  EXPECT_EQ(hang.kayit.tur, "yanit-yok");
  EXPECT_EQ(hang.kayit.sebep, "yanit-yok");
  EXPECT_EQ(hang.eylem, CokmeEylemi::Yok);
  auto ana = cokmeyi_isle(k.yol(), 0, 0, 0, bellek, sinir, t0);
  EXPECT_EQ(ana.eylem, CokmeEylemi::YenidenBaslat);
  EXPECT_EQ(ana.kayit.neYapildi, "yeniden-baslatildi");

  // Render failures: reloaded until the bound, then only recorded; the bound frees up with time.
  std::vector<CokmeEylemi> eylemler;
  // The restart above already took one of the three places, so only two reloads fit and the third
  // failure gets no action. The GPU failure and the hang took no place, or fewer reloads would be
  // left.
  for (int i = 0; i < 3; ++i) eylemler.push_back(cokmeyi_isle(k.yol(), 1, 5, -9, bellek, sinir, t0).eylem);
  EXPECT_EQ(eylemler, (std::vector<CokmeEylemi>{CokmeEylemi::YenidenYukle, CokmeEylemi::YenidenYukle, CokmeEylemi::Yok}));
  // Six minutes on, the earlier recoveries lie outside the five-minute window and a reload is
  // allowed again.
  auto sonra = cokmeyi_isle(k.yol(), 1, 3, 0, bellek, sinir, t0 + std::chrono::minutes(6));
  EXPECT_EQ(sonra.eylem, CokmeEylemi::YenidenYukle);

  auto liste = cokme_kayitlarini_oku(k.yol());
  ASSERT_EQ(liste.size(), 7u);  // every failure is on disk, recovered or not
  // Indexes follow the calls: 0 is the GPU, 1 the hang, 2 the restart, 3 to 5 the render failures
  // at t0 and 6 the later one.
  EXPECT_EQ(liste[3].sebep, "bellek");
  EXPECT_EQ(liste[3].cikisKodu, -9);
  EXPECT_EQ(liste[3].neYapildi, "yeniden-yuklendi");
  // The third render failure was refused a reload, so its record names what was really done and
  // not the usual action for its kind.
  EXPECT_EQ(liste[5].neYapildi, "kaydedildi");
  // The stored time is wall-clock milliseconds since 1970, not the steady clock value passed in
  // for the bound.
  EXPECT_GT(liste[0].zaman, 1600000000000);
  // Without a folder nothing is written, but the decision stands.
  KurtarmaSiniri s2;
  EXPECT_EQ(cokmeyi_isle(std::nullopt, 1, 0, 0, std::nullopt, s2).eylem, CokmeEylemi::YenidenYukle);
}

}  // namespace
}  // namespace velmarquin

namespace velmarquin {
namespace {

TEST(SistemBellegi, CgroupPathOfTheProcess) {
  bool v2 = false;
  EXPECT_EQ(platform::cgroup_yolu("0::/user.slice/oturum.scope\n", v2), "/user.slice/oturum.scope");
  EXPECT_TRUE(v2);
  // The v2 line wins although it comes last and a v1 memory line stands before it.
  EXPECT_EQ(platform::cgroup_yolu("12:cpu,cpuacct:/a\n7:memory:/docker/abc\n0::/\n", v2), "/");  // v2 wins
  EXPECT_TRUE(v2);
  // The controllers form a comma-separated list, so memory must be found among several names.
  // Without a "0::" line the v1 path is used and the flag is set back to false.
  EXPECT_EQ(platform::cgroup_yolu("12:cpu,cpuacct:/a\n7:blkio,memory:/docker/abc\n", v2), "/docker/abc");
  EXPECT_FALSE(v2);
  EXPECT_EQ(platform::cgroup_yolu("", v2), std::nullopt);
  // A malformed line is passed over, and a v1 line without the memory controller gives no path.
  EXPECT_EQ(platform::cgroup_yolu("bozuk satır\n3:cpu:/x", v2), std::nullopt);
}

// These figures come from the running machine, so only relations that hold anywhere are checked,
// not exact values.
TEST(SistemBellegi, TheMachinesOwnFiguresAreSane) {
  platform::LinuxSistem s;
  auto b = sistem_bellegi(s);
  ASSERT_TRUE(b);  // every Linux has /proc/meminfo
  EXPECT_GT(b->toplamMb, 0u);
  EXPECT_LE(b->bosMb, b->toplamMb);
  EXPECT_LE(b->yuzde, 100u);
}

}  // namespace
}  // namespace velmarquin
