// The installed-font scans, the font id check and the three font commands, over temporary font
// roots holding the tiny fonts of fixtures/yazi-tipleri (and copies of them patched byte by byte).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "baslangic/baslangic.hpp"
#include "cekirdek/paylasilan_durumlar.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/sahte_uygulama.hpp"
#include "yazi_tipleri/ic.hpp"
#include "yazi_tipleri/yazi_tipleri.hpp"

namespace fs = std::filesystem;
using namespace velmarquin;

namespace {

using Bayt = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector and no error, so a misplaced fixture shows up
// later, in whatever uses the bytes.
Bayt oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  // istreambuf_iterator hands over the raw bytes; istream_iterator would skip those that look like
  // white space.
  return Bayt(std::istreambuf_iterator<char>(f), {});
}

// Creates the missing parent folders and overwrites an existing file. The stream is closed on
// return, so a scan that follows sees the complete contents.
void yaz(const fs::path& p, const Bayt& b) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bayt fikstur(const std::string& ad) { return oku(fs::path(VQ_FIXTURES) / "yazi-tipleri" / ad); }

// Font files store numbers with the highest byte first. Each byte is widened before the shift,
// because a byte of 0x80 or more shifted by 24 would not fit an int. The caller must make sure
// that i + 3 lies inside the data.
std::uint32_t be32(const Bayt& b, std::size_t i) {
  return (std::uint32_t{b[i]} << 24) | (std::uint32_t{b[i + 1]} << 16) | (std::uint32_t{b[i + 2]} << 8) | b[i + 3];
}
void be32_yaz(Bayt& b, std::size_t i, std::uint32_t v) {
  // k = 0 writes the top byte with a shift of 24, k = 3 the lowest with a shift of 0, so
  // 0x00010000 is stored as 00 01 00 00.
  for (int k = 0; k < 4; ++k) b[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}
void be16_yaz(Bayt& b, std::size_t i, std::uint16_t v) {
  b[i] = static_cast<std::uint8_t>(v >> 8);
  b[i + 1] = static_cast<std::uint8_t>(v);
}

// The directory record of a table (its offset in the file): -1 when absent.
long tablo_kaydi(const Bayt& f, const char* etiket) {
  // The number of tables is the two-byte value at offset 4 of the font header.
  unsigned sayi = (f[4] << 8) | f[5];
  for (unsigned i = 0; i < sayi; ++i) {
    // The header takes 12 bytes and each directory record 16, so the record with index 2 starts at
    // 44.
    std::size_t k = 12 + 16 * static_cast<std::size_t>(i);
    // Tags are four bytes without a closing zero, so they are compared by length and not as
    // strings.
    if (std::memcmp(&f[k], etiket, 4) == 0) return static_cast<long>(k);
  }
  return -1;
}

// A copy with OS/2's version and fsType replaced.
Bayt os2_yamali(Bayt f, std::uint16_t surum, std::uint16_t fs_type) {
  // The font must have this table: a result of -1 is not handled here. f was taken by value, so
  // the caller's bytes stay as they were.
  long k = tablo_kaydi(f, "OS/2");
  // A record holds tag, checksum and offset, four bytes each, which puts the table's offset at +8.
  std::size_t t = be32(f, static_cast<std::size_t>(k) + 8);
  be16_yaz(f, t, surum);
  // fsType lies 8 bytes into the table, the version at its start. The checksum in the directory is
  // left as it was, and the scans still list such a font.
  be16_yaz(f, t + 8, fs_type);
  return f;
}

// A collection declaring `bildirilen` faces, every offset pointing at the one font inside.
Bayt koleksiyon(const Bayt& yazi, std::uint32_t bildirilen) {
  // The collection header has 12 bytes plus 4 for each declared face, so 100 faces put the font at
  // 412.
  std::size_t bas = 12 + 4 * static_cast<std::size_t>(bildirilen);
  Bayt c(bas);
  std::memcpy(c.data(), "ttcf", 4);
  be32_yaz(c, 4, 0x00010000);
  be32_yaz(c, 8, bildirilen);
  for (std::uint32_t i = 0; i < bildirilen; ++i) be32_yaz(c, 12 + 4 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(bas));
  // Table offsets count from the start of the whole file, not of the font. Each one therefore
  // grows by bas; otherwise the tables would be looked for bas bytes too early.
  Bayt ic = yazi;
  unsigned sayi = (ic[4] << 8) | ic[5];
  for (unsigned i = 0; i < sayi; ++i) {
    // The extra 8 goes straight to the offset field of the record.
    std::size_t k = 12 + 16 * static_cast<std::size_t>(i) + 8;
    be32_yaz(ic, k, be32(ic, k) + static_cast<std::uint32_t>(bas));
  }
  c.insert(c.end(), ic.begin(), ic.end());
  return c;
}

// Makes a file of the given size without writing its contents: ftruncate extends it, and the bytes
// read as zeros. The function has to return void because of the ASSERT macros, and a failure
// leaves only this helper, not the calling SetUp.
void seyrek(const fs::path& p, std::uint64_t boy) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(boy)), 0);
  ::close(fd);
}

const fs::path DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Keeps the order of the list, so comparing the result checks the sorting along with the contents.
std::vector<std::string> sistem_kimlikleri(const SistemYaziListesi& l) {
  std::vector<std::string> v;
  for (const auto& y : l.yazilar) v.push_back(y.dosya);
  return v;
}

}  // namespace

// ---- the walk, both scans over one tree --------------------------------------------------------

class YaziAgaci : public ::testing::Test {
 protected:
  // Must stay the first member: kok, dis and kokler are initialised from it in order of
  // declaration.
  test::GeciciKlasor gecici;
  fs::path kok = gecici / "kok";
  // Lies beside kok and not under it, so a link from kok into it leaves the font root.
  fs::path dis = gecici / "dis";
  // The letter is the tag that starts each id: a file X.TTF under this root is called "k:X.TTF".
  std::vector<platform::YaziKoku> kokler{{'k', kok}};

  void SetUp() override {
    Bayt tam = fikstur("tam.ttf");
    yaz(kok / "a" / "b" / "tam.ttf", tam);
    yaz(kok / "X.TTF", tam);
    yaz(kok / "x.ttf.bak", tam);
    // The two scans treat this name differently. The first lists it, the candidate scan leaves it
    // out, since its own ids use "#" for the face number of a collection.
    yaz(kok / "Font#1.ttf", tam);
    yaz(kok / ".gizli.ttf", tam);
    yaz(kok / ".gizli-klasor" / "tam.ttf", tam);
    // The colon also separates the tag from the path in an id, so this file appears in neither
    // list.
    yaz(kok / "iki:nokta.ttf", tam);
    yaz(kok / "harfsiz.ttf", fikstur("harfsiz.ttf"));
    yaz(kok / "mac-adli.ttf", fikstur("mac-adli.ttf"));
    yaz(kok / "cff.otf", fikstur("cff.otf"));
    yaz(kok / "italik.ttf", fikstur("italik.ttf"));
    yaz(kok / "yuz100.ttc", koleksiyon(tam, 100));
    // A single font under a collection's extension. The candidate scan lists it as one plain font,
    // the other scan leaves it out along with the real collection.
    yaz(kok / "ttcsiz.ttc", tam);
    // A pair around the limit. The file of exactly the allowed size is opened and counted as
    // unreadable, while the one that is a single byte larger is passed over and not counted.
    seyrek(kok / "tam-sinirda.ttf", YAZI_DOSYASI_EN_BUYUK);
    seyrek(kok / "sinir-asan.ttf", YAZI_DOSYASI_EN_BUYUK + 1);
    yaz(dis / "dis.ttf", tam);
    fs::create_symlink(dis / "dis.ttf", kok / "disari.ttf");
    // A link back to the root itself: a walk that followed it would meet the same fonts again
    // under ever longer paths.
    fs::create_directory_symlink(kok, kok / "dongu");
    fs::path derin = kok;
    // Puts the font 17 folders below the root, one level past what the walk enters.
    for (int i = 0; i < 17; ++i) derin /= "d";
    yaz(derin / "derin.ttf", tam);
    // Copied only if it is installed, so the fixture itself does not fail without it. The expected
    // lists of both scans do include it.
    if (fs::exists(DEJAVU)) fs::copy_file(DEJAVU, kok / "DejaVuSans.ttf");
  }
};

TEST_F(YaziAgaci, TheVariableDataScanListsWhatItCanUseAndCountsTheRest) {
  ASSERT_TRUE(fs::exists(DEJAVU)) << "fonts-dejavu-core is needed";
  auto l = sistem_yazi_tiplerini_tara(kokler);
  // Sorted by family (lower-cased), ties by id byte by byte; "d" 16 levels deep is the limit.
  EXPECT_EQ(sistem_kimlikleri(l), (std::vector<std::string>{"k:DejaVuSans.ttf", "k:cff.otf", "k:Font#1.ttf", "k:X.TTF",
                                                            "k:a/b/tam.ttf", "k:italik.ttf"}));
  EXPECT_EQ(l.eksikHarf, 1u);   // harfsiz.ttf: no ı or İ
  EXPECT_EQ(l.izinsiz, 0u);
  // The hidden, linked, too deep and oversized files raise none of the three counters; they are
  // passed over silently.
  EXPECT_EQ(l.okunamayan, 2u);  // mac-adli.ttf (family only in a Macintosh record), the 40 MiB file of zeros
  ASSERT_EQ(l.yazilar.size(), 6u);
  EXPECT_EQ(l.yazilar[0].aile, "DejaVu Sans");
  EXPECT_EQ(l.yazilar[1].aile, "Deneme Cff");
  EXPECT_TRUE(l.yazilar[1].kalin);
  EXPECT_FALSE(l.yazilar[1].italik);
  EXPECT_EQ(l.yazilar[1].agirlik, 700);
  EXPECT_EQ(l.yazilar[4].aile, "Deneme Sans");
  EXPECT_FALSE(l.yazilar[4].kalin);
  EXPECT_FALSE(l.yazilar[4].italik);
  EXPECT_EQ(l.yazilar[4].agirlik, 400);
  EXPECT_TRUE(l.yazilar[5].italik);
}

TEST_F(YaziAgaci, TheCandidateScanListsEveryFaceWithItsNames) {
  auto l = yazi_tipi_adaylarini_tara(kokler);
  std::vector<std::string> kimlikler;
  for (const auto& a : l.adaylar) kimlikler.push_back(a.dosya);
  // No Font#1.ttf, no hidden file, no link, nothing over 40 MiB; the collection capped at 64 faces.
  std::vector<std::string> beklenen{"k:DejaVuSans.ttf", "k:X.TTF", "k:a/b/tam.ttf", "k:cff.otf", "k:harfsiz.ttf",
                                    "k:italik.ttf",     "k:mac-adli.ttf", "k:ttcsiz.ttc"};
  for (int i = 0; i < 64; ++i) beklenen.push_back("k:yuz100.ttc#" + std::to_string(i));
  // The scan orders by plain bytes, so "#10" stands before "#2". The loop above adds the faces in
  // numeric order and has to be sorted the same way.
  std::sort(beklenen.begin(), beklenen.end());
  EXPECT_EQ(kimlikler, beklenen);
  // harfsiz.ttf and mac-adli.ttf are accepted by this scan, which is why the count is lower than
  // in the other one.
  EXPECT_EQ(l.okunamayan, 1u);  // the 40 MiB file of zeros

  // Returns a copy. A missing id records a failure and gives an empty candidate, so the checks
  // that follow fail with readable values instead of touching something invalid.
  auto bul = [&](const std::string& k) {
    for (const auto& a : l.adaylar)
      if (a.dosya == k) return a;
    ADD_FAILURE() << k;
    return YaziAdayi{};
  };
  auto mac = bul("k:mac-adli.ttf");
  EXPECT_EQ(mac.aile, "Mac Deneme");
  EXPECT_EQ(mac.stil, "Regular");
  EXPECT_EQ(mac.psAdi, "MacDeneme-Regular");
  auto tam = bul("k:X.TTF");
  EXPECT_EQ(tam.psAdi, "DenemeSans-Regular");
  EXPECT_EQ(tam.tipoAile, "");
  // An optional holding 0 is not the same as an empty one: the table is there and its value is
  // zero.
  EXPECT_EQ(tam.fsType, std::optional<std::uint16_t>(0));
  EXPECT_EQ(tam.cizgi, "glyf");
  EXPECT_FALSE(tam.koleksiyon);
  EXPECT_EQ(bul("k:cff.otf").cizgi, "cff");
  // The contents decide and not the extension: this .ttc holds a plain font.
  EXPECT_FALSE(bul("k:ttcsiz.ttc").koleksiyon);
  // The last face under the cap of 64, counted from 0. It points at the same font data as the
  // others and so carries the same family.
  auto yuz = bul("k:yuz100.ttc#63");
  EXPECT_TRUE(yuz.koleksiyon);
  EXPECT_EQ(yuz.aile, "Deneme Sans");
}

TEST_F(YaziAgaci, AScanLeavesNoDescriptorOpen) {
  // Listing /proc/self/fd opens a descriptor of its own. It is included in both counts and so
  // cancels out.
  auto acik = [] {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& g : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  std::size_t once = acik();
  (void)sistem_yazi_tiplerini_tara(kokler);
  (void)yazi_tipi_adaylarini_tara(kokler);
  EXPECT_EQ(acik(), once);
}

TEST(YaziTaramasi, ACollectionWithoutAnyParsableFaceCountsOnce) {
  test::GeciciKlasor g;
  Bayt bozuk(64, 0);
  std::memcpy(bozuk.data(), "ttcf", 4);
  // Declares two faces, but both offsets are zero and so point back at the collection's own
  // header, which is not a font. The file must count once, not once per face.
  be32_yaz(bozuk, 8, 2);
  yaz(g / "bozuk.ttc", bozuk);
  auto l = yazi_tipi_adaylarini_tara({{'k', g.yol()}});
  EXPECT_TRUE(l.adaylar.empty());
  EXPECT_EQ(l.okunamayan, 1u);
}

TEST(YaziTaramasi, MissingRootsGiveEmptyLists) {
  std::vector<platform::YaziKoku> kokler{{'s', "/yok/boyle/bir/klasor"}};
  auto s = sistem_yazi_tiplerini_tara(kokler);
  EXPECT_TRUE(s.yazilar.empty());
  // The three counters are unsigned, so a sum of zero means each of them is zero. A root that does
  // not exist is no error and no unreadable file.
  EXPECT_EQ(s.okunamayan + s.izinsiz + s.eksikHarf, 0u);
  EXPECT_TRUE(yazi_tipi_adaylarini_tara({}).adaylar.empty());
}

// ---- embedding permission ----------------------------------------------------------------------

TEST(YaziTaramasi, EmbeddingPermissionTable) {
  struct Durum {
    std::uint16_t surum, fs_type;
    // The version matters as much as the bits. 0x0100 is refused at version 2 but listed at
    // version 1, and 0x0006 is listed at version 1 although 0x0002 alone is refused there.
    bool listelenir;
  } durumlar[] = {
      {4, 0x0000, true},  {4, 0x0008, true},  {4, 0x0002, false}, {4, 0x0004, true},  {1, 0x0006, true},
      {1, 0x0002, false}, {0, 0x0001, false}, {2, 0x0100, false}, {4, 0x0200, false}, {1, 0x0100, true},
      {4, 0x0108, false},
  };
  Bayt tam = fikstur("tam.ttf");
  for (const auto& d : durumlar) {
    // A new folder for each row, so the font of the row before is not scanned again.
    test::GeciciKlasor g;
    yaz(g / "y.ttf", os2_yamali(tam, d.surum, d.fs_type));
    auto l = sistem_yazi_tiplerini_tara({{'k', g.yol()}});
    EXPECT_EQ(l.yazilar.size(), d.listelenir ? 1u : 0u) << "v" << d.surum << " fsType " << d.fs_type;
    // A refused font counts under izinsiz, not as unreadable: it parsed well and only its
    // permission was missing.
    EXPECT_EQ(l.izinsiz, d.listelenir ? 0u : 1u) << "v" << d.surum << " fsType " << d.fs_type;
    // The candidate list reports fsType as it stands and leaves the decision to the page.
    auto a = yazi_tipi_adaylarini_tara({{'k', g.yol()}});
    ASSERT_EQ(a.adaylar.size(), 1u);
    EXPECT_EQ(a.adaylar[0].fsType, std::optional<std::uint16_t>(d.fs_type));
  }
}

TEST(YaziTaramasi, AFontWithoutOs2IsNotListed) {
  Bayt f = fikstur("tam.ttf");
  long k = tablo_kaydi(f, "OS/2");
  // Renaming the tag hides the table without moving any byte, so the other offsets remain right.
  std::memcpy(&f[static_cast<std::size_t>(k)], "OS/3", 4);
  test::GeciciKlasor g;
  yaz(g / "y.ttf", f);
  auto l = sistem_yazi_tiplerini_tara({{'k', g.yol()}});
  EXPECT_TRUE(l.yazilar.empty());
  // With no table to read the permission from, the font is treated as not permitted.
  EXPECT_EQ(l.izinsiz, 1u);
  auto a = yazi_tipi_adaylarini_tara({{'k', g.yol()}});
  ASSERT_EQ(a.adaylar.size(), 1u);
  // The empty optional lets the page tell a missing table from an fsType of 0.
  EXPECT_EQ(a.adaylar[0].fsType, std::nullopt);
}

TEST(YaziTaramasi, NotAFontAndACffOnlyWithoutOutlines) {
  test::GeciciKlasor g;
  yaz(g / "metin.ttf", Bayt{'M', 'e', 'r', 'h', 'a', 'b', 'a'});
  Bayt woff = fikstur("tam.ttf");
  // Only the first four bytes change, the rest is still a good font, so the signature alone must
  // lead to the refusal.
  std::memcpy(woff.data(), "wOFF", 4);
  yaz(g / "web.ttf", woff);
  Bayt cizgisiz = fikstur("tam.ttf");
  // With its glyph table renamed, the font still has names and a character map but nothing to
  // draw.
  std::memcpy(&cizgisiz[static_cast<std::size_t>(tablo_kaydi(cizgisiz, "glyf"))], "glyX", 4);
  yaz(g / "cizgisiz.ttf", cizgisiz);
  auto l = sistem_yazi_tiplerini_tara({{'k', g.yol()}});
  EXPECT_TRUE(l.yazilar.empty());
  EXPECT_EQ(l.okunamayan, 3u);
}

// ---- the font id ----------------------------------------------------------------------------------

class YaziKimligi : public ::testing::Test {
 protected:
  test::GeciciKlasor gecici;
  fs::path kok = gecici / "kok";
  // The second root has a known tag but no folder behind it, which separates that case from an
  // unknown tag.
  std::vector<platform::YaziKoku> kokler{{'k', kok}, {'s', gecici / "yok"}};
  Bayt tam = fikstur("tam.ttf");

  void SetUp() override {
    yaz(kok / "alt" / "tam.ttf", tam);
    yaz(kok / ".gizli.ttf", tam);
    yaz(gecici / "dis" / "x.ttf", tam);
    // This link and the next differ only in where they lead: out of the root, which is refused, or
    // to a file inside it, which is read.
    fs::create_symlink(gecici / "dis" / "x.ttf", kok / "disari.ttf");
    fs::create_symlink(kok / "alt" / "tam.ttf", kok / "icerde.ttf");
    fs::create_directories(kok / "klasor.ttf");
    seyrek(kok / "dev.ttf", YAZI_DOSYASI_EN_BUYUK + 1);
  }
};

TEST_F(YaziKimligi, SentencesOfTheReadCommand) {
  const std::string okunamaz(YAZI_TIPI_OKUNAMAZ), yok(YAZI_TIPI_BULUNAMADI), okunamadi(YAZI_TIPI_OKUNAMADI);
  // The path is judged as written, before it is resolved: "k:alt/../alt/tam.ttf" would end at the
  // good font and is refused all the same. YAZI_TIPI_BULUNAMADI is kept for a well-formed id under
  // an existing root whose file is absent.
  struct Durum {
    std::string kimlik;
    std::string cumle;  // empty: the bytes of tam.ttf
  } durumlar[] = {
      {"k:alt/tam.ttf", ""},
      {"k:icerde.ttf", ""},  // a link that stays inside its root
      {"k:alt\\tam.ttf", okunamaz},
      {"k:../dis/x.ttf", okunamaz},
      {"k:alt/../alt/tam.ttf", okunamaz},
      {"k:./alt/tam.ttf", okunamaz},
      {"k:.gizli.ttf", okunamaz},
      {"z:alt/tam.ttf", okunamaz},  // unknown tag
      {"k:", okunamaz},
      {"alt/tam.ttf", okunamaz},  // no ":"
      {"kk:alt/tam.ttf", okunamaz},
      {":alt/tam.ttf", okunamaz},
      {"k:/alt/tam.ttf", okunamaz},
      {"k:alt//tam.ttf", okunamaz},
      {"k:alt/", okunamaz},
      {"k:alt/tam.ttf#0", okunamaz},
      {"k:alt/tam.txt", okunamaz},
      {std::string("k:a\x01.ttf"), okunamaz},
      {"k:a\xC2\x85.ttf", okunamaz},
      {"k:a:b.ttf", okunamaz},
      {"k:" + std::string(256, 'a') + ".ttf", okunamaz},
      {"k:disari.ttf", okunamaz},  // a link leading out of the root
      {"k:klasor.ttf", okunamaz},  // a folder
      {"k:yok.ttf", yok},
      {"k:alt/yok.TTF", yok},
      {"s:tam.ttf", okunamaz},  // a root that does not exist
      {"k:dev.ttf", okunamadi},  // over 40 MiB
  };
  for (const auto& d : durumlar) {
    auto r = sistem_yazi_tipini_oku(d.kimlik, kokler);
    if (d.cumle.empty()) {
      // Stops this test before *r is read from a failed result, and prints the sentence that came
      // back.
      ASSERT_TRUE(r) << d.kimlik << ": " << r.hata();
      EXPECT_EQ(*r, tam) << d.kimlik;
    } else {
      ASSERT_FALSE(r) << d.kimlik;
      EXPECT_EQ(r.hata(), d.cumle) << d.kimlik;
    }
  }
}

TEST(YaziYoluBileseni, Rules) {
  EXPECT_TRUE(yazi_yolu_bileseni_gecerli_mi("DejaVuSans.ttf"));
  EXPECT_TRUE(yazi_yolu_bileseni_gecerli_mi("Yazı Tipi#1.ttf"));
  // 255 bytes is the longest accepted name, which matches the limit of common Linux file systems;
  // the list below has one of 256.
  EXPECT_TRUE(yazi_yolu_bileseni_gecerli_mi(std::string(255, 'a')));
  // The name with a zero byte is given its length of 3, since otherwise it would end at the zero
  // and become the valid "a". The last entry is the control character U+009F in UTF-8, so control
  // characters beyond ASCII are refused too.
  for (std::string b : {std::string(), std::string("."), std::string(".."), std::string(".x.ttf"), std::string(256, 'a'),
                        std::string("a/b"), std::string("a\\b"), std::string("a:b"), std::string("a\0b", 3),
                        std::string("a\x7f"), std::string("a\xC2\x9F")}) {
    EXPECT_FALSE(yazi_yolu_bileseni_gecerli_mi(b)) << b;
  }
}

// ---- the commands --------------------------------------------------------------------------------

class YaziKomutlari : public ::testing::Test {
 protected:
  test::GeciciKlasor gecici;
  fs::path kok = gecici / "kok";
  test::SahteUygulama app{gecici / "app"};

  void SetUp() override {
    // The commands keep their caches in these states, so they have to be registered before the
    // first call.
    durumlari_kaydet(app.uygulama().durumlar());
    yaz(kok / "tam.ttf", fikstur("tam.ttf"));
    // Replaces the font roots of the application, so the fonts installed on the machine do not
    // enter the results.
    app.klasorler.yazi_kokleri = {{'k', kok}};
  }
  // Parses into ordered_json because plain json would sort the keys, and the order of the fields
  // is part of what is checked. EXPECT is used since ASSERT does not work in a function that
  // returns a value.
  nlohmann::ordered_json liste(const std::string& komut) {
    auto y = app.json_cagir(komut, "");
    EXPECT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
    return nlohmann::ordered_json::parse(y.metin);
  }
};

TEST_F(YaziKomutlari, ListsInRecordOrderAndCachedForTheProcess) {
  auto s = liste("sistem_yazi_tipleri");
  EXPECT_EQ(s.dump(), R"({"yazilar":[{"dosya":"k:tam.ttf","aile":"Deneme Sans","kalin":false,"italik":false,)"
                      R"("agirlik":400}],"eksikHarf":0,"izinsiz":0,"okunamayan":0})");
  auto a = liste("yazi_tipi_adaylari");
  EXPECT_EQ(a.dump(), R"({"adaylar":[{"dosya":"k:tam.ttf","psAdi":"DenemeSans-Regular","aile":"Deneme Sans",)"
                      R"("stil":"Regular","tipoAile":"","tipoStil":"","fsType":0,"cizgi":"glyf","koleksiyon":false}],)"
                      R"("okunamayan":0})");
  // A font installed later is seen only after a restart.
  yaz(kok / "cff.otf", fikstur("cff.otf"));
  EXPECT_EQ(liste("sistem_yazi_tipleri"), s);
  EXPECT_EQ(liste("yazi_tipi_adaylari"), a);
  // A direct scan finds both fonts, which proves that the new file is usable and that only the
  // cache kept it out of the answers.
  EXPECT_EQ(sistem_yazi_tiplerini_tara({{'k', kok}}).yazilar.size(), 2u);
}

TEST_F(YaziKomutlari, NoRootsIsAnEmptyListAndIsCached) {
  app.klasorler.yazi_kokleri.clear();
  EXPECT_EQ(liste("sistem_yazi_tipleri")["yazilar"].size(), 0u);
  app.klasorler.yazi_kokleri = {{'k', kok}};
  // The empty result was stored as a finished answer. An empty list must not be taken as a cache
  // that is still to be filled, or this call would scan again.
  EXPECT_EQ(liste("sistem_yazi_tipleri")["yazilar"].size(), 0u);
}

TEST_F(YaziKomutlari, TheReadCommandAnswersBytesOrOneSentence) {
  auto y = app.json_cagir("sistem_yazi_tipi", R"({"dosya":"k:tam.ttf"})");
  ASSERT_EQ(y.tur, Yanit::Tur::Bayt) << y.metin;
  EXPECT_EQ(y.bayt, fikstur("tam.ttf"));
  y = app.json_cagir("sistem_yazi_tipi", R"({"dosya":"k:../x.ttf"})");
  // Refusals arrive as a Hata answer whose text is the sentence itself, ready to be shown.
  ASSERT_EQ(y.tur, Yanit::Tur::Hata);
  EXPECT_EQ(y.metin, "Bu yazı tipi okunamaz.");
  y = app.json_cagir("sistem_yazi_tipi", R"({"dosya":"k:yok.ttf"})");
  EXPECT_EQ(y.metin, "Yazı tipi bu bilgisayarda bulunamadı.");
}

TEST_F(YaziKomutlari, AnUnusableCacheGivesTheListSentence) {
  auto& durum = app.uygulama().durum<SistemYaziOnbellek>();
  // An exception that escapes while the cache is in use leaves it unusable for later callers. The
  // thrown int is caught here, so only that after-effect remains for the command to meet.
  try {
    (void)durum.kullan("", [](SistemYaziOnbellek&) -> int { throw 1; });
  } catch (int) {
  }
  auto y = app.json_cagir("sistem_yazi_tipleri", "");
  ASSERT_EQ(y.tur, Yanit::Tur::Hata);
  EXPECT_EQ(y.metin, "Yazı tipleri okunamadı.");
}

// ---- damaged files ---------------------------------------------------------------------------------

// Cut and byte-flipped copies of the fixtures go through both readings without a crash (the
// sanitizer build runs this too); whatever they are counted as, nothing is listed with an empty
// family.
TEST(YaziTaramasi, DamagedFontsAreCountedNeverACrash) {
  yazi_ic::FtKitaplik ft;
  // A fixed start value makes each run try the same damage, so a failure can be repeated. It must
  // not be zero, because this shift-and-xor generator would then give only zeros.
  std::uint64_t durum = 0x9E3779B97F4A7C15ull;
  auto rastgele = [&] {
    durum ^= durum << 13;
    durum ^= durum >> 7;
    durum ^= durum << 17;
    return durum;
  };
  // One start for each kind of reading: TrueType outlines, CFF outlines and a collection of three
  // faces.
  std::vector<Bayt> tohumlar{fikstur("tam.ttf"), fikstur("cff.otf"), koleksiyon(fikstur("italik.ttf"), 3)};
  std::size_t kabul = 0;
  auto dene = [&](const Bayt& b) {
    auto d = yazi_ic::sistem_yazisini_degerlendir(ft.ham(), "k:x.ttf", b);
    if (d.tur == yazi_ic::SistemDegerlendirmesi::Tur::Kabul) {
      EXPECT_FALSE(d.yazi.aile.empty());
      ++kabul;
    }
    for (const auto& a : yazi_ic::yazi_adaylarini_oku(ft.ham(), "k:x.ttc", b)) EXPECT_FALSE(a.dosya.empty());
  };
  for (const Bayt& t : tohumlar) {
    // Cuts at 0, 37, 74 and so on, so the empty file is tried as well as ends inside the header,
    // the directory and the tables.
    for (std::size_t boy = 0; boy < t.size(); boy += 37) dene(Bayt(t.begin(), t.begin() + static_cast<long>(boy)));
    for (int i = 0; i < 600; ++i) {
      Bayt b = t;
      // Between 1 and 8 bytes are overwritten in each copy, few enough that some copies remain
      // usable fonts.
      int kac = 1 + static_cast<int>(rastgele() % 8);
      for (int k = 0; k < kac; ++k) b[rastgele() % b.size()] = static_cast<std::uint8_t>(rastgele());
      dene(b);
    }
  }
  // Also guards the check inside dene: if nothing were accepted, the family would never be looked
  // at and the test would pass without proving it.
  EXPECT_GT(kabul, 0u);  // flips in unread bytes leave a usable font
}
