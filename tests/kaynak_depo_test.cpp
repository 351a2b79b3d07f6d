// The source store on disk: ids, paths, appends, finishing, reads, copies and the sentences.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#include "destek/gecici_klasor.hpp"
#include "destek/hatali_dosya_sistemi.hpp"
#include "kaynak_depo/kaynak_depo.hpp"
#include "kaynak_depo/yukleme_kaydi.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using test::GeciciKlasor;
using test::HataliDosyaSistemi;
using C = HataliDosyaSistemi::Cagri;

// Byte i is tohum + i * 31 + (i >> 8), cut to eight bits. With seed 1 the bytes run 1, 32, 63, and
// byte 256 is 2, not 1 again: the shifted term makes neighbouring 256-byte blocks differ, so a
// block written at the wrong place shows up in a comparison. Two seeds give buffers that differ at
// each position, unless the seeds are equal.
std::vector<std::uint8_t> baytlar(std::size_t n, std::uint8_t tohum = 1) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(tohum + i * 31 + (i >> 8));
  return b;
}

// A file that can't be opened reads as an empty vector, not as an error. Comparing the result with
// non-empty bytes therefore also proves that the file exists.
std::vector<std::uint8_t> dosyayi_oku(const fs::path& yol) {
  std::ifstream in(yol, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Writes straight to disk, past the store, so no upload is recorded for the file. Tests use it to
// set up files that the running process did not write through kaynak_parcasi_yaz.
void dosya_yaz(const fs::path& yol, const std::vector<std::uint8_t>& b) {
  std::ofstream out(yol, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The tail shared by the ENOENT and ENOTDIR sentences. The tests put the prefix in front, so a
// change of wording in the store has to be repeated here.
const std::string KAYIP = "PDF dosyası bulunamadı. İşi silip PDF'i yeniden ekle.";
// The tail for EACCES and EPERM alike. EROFS has a sentence of its own.
const std::string IZIN =
    "programın veri klasörüne yazma izni yok. Virüs programı klasörü engelliyor olabilir; programı kapatıp yeniden aç.";
// One sentence covers several refusals of a later piece: a range that overlaps what is written, an
// end past 64 bits, no partial file, or a partial file without a record in this process.
const std::string SIRA = "PDF diske yazılırken sıra bozuldu; dosyayı yeniden ekle.";
// The upload id most tests use: one upload at a time, as the page sends them.
const std::string Y = "y1";

// GoogleTest builds a new fixture object for each TEST_F, so each test has its own kok and klasor.
// The usual path through the store is a first piece at position 0, later pieces at their own
// positions, then a finish that turns the partial file into the complete one. The helpers below
// spell out the file names by hand instead of asking the store, so a changed naming scheme fails
// the tests.
class Depo : public ::testing::Test {
 protected:
  // Must stay declared before klasor: members are initialised in declaration order, and klasor
  // takes its value from kok.yol().
  GeciciKlasor kok;
  fs::path klasor = kok.yol();
  fs::path tam(const std::string& k) const { return klasor / ("kaynak-" + k + ".pdf"); }
  fs::path yarim(const std::string& k, const std::string& y = Y) const {
    return klasor / ("kaynak-" + k + ".pdf." + y + ".yaziliyor");
  }
  // Partial files of job `k`, whatever their upload (copies pick a random one).
  int yarim_sayisi(const std::string& k) const {
    // yarim_dosya_kimligi gives an empty optional for names that are not partial files, and that
    // compares unequal to k. The complete file and the files of other jobs therefore add 0.
    int n = 0;
    for (const auto& g : fs::directory_iterator(klasor)) n += yarim_dosya_kimligi(g.path().filename().native()) == k;
    return n;
  }
  // Stores `b` under `k` through the store's own upload path.
  void depola(const std::string& k, const std::vector<std::uint8_t>& b) {
    // A failed ASSERT in a helper only leaves the helper; the calling test runs on. The missing
    // free-space figure switches the space test off, so the result does not depend on the
    // machine's disk.
    ASSERT_TRUE(kaynak_parcasi_yaz(klasor, k, Y, 0, b, b.size(), std::nullopt).tamam());
    ASSERT_TRUE(yarim_dosyayi_tamamla(klasor, k, Y, b.size()).tamam());
  }
};

// ---- ids and names -------------------------------------------------------------------------

TEST(KaynakKimligi, RuleTable) {
  // Longest id that is accepted; the same string with one more letter is in the table as refused.
  // The table also passes the id with a zero byte with an explicit length of 3, because a plain
  // literal would end at the zero and be read as the valid id "a".
  const std::string uzun64(64, 'a');
  struct Durum {
    std::string kimlik;
    bool gecerli;
  } durumlar[] = {
      {"a", true},         {uzun64, true},     {"a-", true},        {"0", true},
      {"3f2c9b1e-8a4d-4c1e-9f7a-2b6d5e8c1a90", true},
      {uzun64 + "a", false}, {"", false},      {"-a", false},       {"A1", false},
      {"a.b", false},      {"a_b", false},      {"a b", false},      {"a/b", false},
      {"..", false},       {"a\\b", false},     {"\xc3\xa7", false}, {std::string("a\0b", 3), false},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.kimlik);
    EXPECT_EQ(kimlik_gecerli_mi(d.kimlik), d.gecerli);
    auto tam = kaynak_yolu("/depo", d.kimlik);
    auto yarim = yarim_kaynak_yolu("/depo", d.kimlik, "y1");
    // ASSERT and not EXPECT: the branches below read the value or the error, which is only right
    // once the outcome is known to match.
    ASSERT_EQ(tam.tamam(), d.gecerli);
    ASSERT_EQ(yarim.tamam(), d.gecerli);
    if (d.gecerli) {
      EXPECT_EQ(*tam, fs::path("/depo") / ("kaynak-" + d.kimlik + ".pdf"));
      EXPECT_EQ(*yarim, fs::path("/depo") / ("kaynak-" + d.kimlik + ".pdf.y1.yaziliyor"));
    } else {
      EXPECT_EQ(tam.hata(), "Geçersiz iş kimliği.");
      EXPECT_EQ(yarim.hata(), "Geçersiz iş kimliği.");
    }
  }
}

TEST_F(Depo, InvalidIdTouchesNothing) {
  // The store one level down, so that "../x" would land in this test's own folder, not in the
  // shared temp folder where another process may have an "x" of its own.
  const fs::path depo = klasor / "kaynaklar";
  fs::create_directory(depo);
  auto b = baytlar(10);
  // The other arguments are acceptable, so the id is what has to be refused. The finish, read and
  // copy calls name things that do not exist here, yet the id sentence is expected: the id check
  // comes before the search for a file or an upload.
  for (std::string k : {"../x", "A", ""}) {
    EXPECT_EQ(kaynak_parcasi_yaz(depo, k, Y, 0, b, std::nullopt, std::nullopt).hata(), "Geçersiz iş kimliği.");
    EXPECT_EQ(yarim_dosyayi_tamamla(depo, k, Y, 10).hata(), "Geçersiz iş kimliği.");
    EXPECT_EQ(yarim_dosyayi_sil(depo, k, Y).hata(), "Geçersiz iş kimliği.");
    EXPECT_EQ(kaynak_araligi_oku(depo, k, 0, 10).hata(), "Geçersiz iş kimliği.");
    EXPECT_EQ(kaynak_boyutu(depo, k).hata(), "Geçersiz iş kimliği.");
    EXPECT_EQ(kaynak_dosyalarini_sil(depo, k).hata(), "Geçersiz iş kimliği.");
    EXPECT_EQ(kaynak_dosyasini_kopyala(depo, k, "b", std::nullopt).hata(), "Geçersiz iş kimliği.");
    // "b" is a valid id with no file behind it. Getting the id sentence for the target, and not
    // the one for a missing PDF, shows that both ids are checked before the source is opened.
    EXPECT_EQ(kaynak_dosyasini_kopyala(depo, "b", k, std::nullopt).hata(), "Geçersiz iş kimliği.");
  }
  // Catches a partial file left under any name, not just under the names the helpers build.
  EXPECT_TRUE(fs::is_empty(depo));
  EXPECT_FALSE(fs::exists(klasor / "x"));
}

TEST(KaynakKimligi, PartialFileNamesAndAge) {
  EXPECT_EQ(yarim_dosya_kimligi("kaynak-abc.pdf.yaziliyor"), "abc");  // one partial file per job, earlier versions
  EXPECT_EQ(yarim_dosya_kimligi("kaynak-abc.pdf.y-1.yaziliyor"), "abc");
  // Round trip: a name built from a freshly generated upload id has to parse back to its job,
  // otherwise partial files of real uploads would not be recognised.
  EXPECT_EQ(yarim_dosya_kimligi(yarim_dosya_adi("abc", yeni_yukleme_kimligi())), "abc");
  EXPECT_EQ(yarim_dosya_kimligi("kaynak-" + std::string(64, '9') + ".pdf.yaziliyor"), std::string(64, '9'));
  // Near misses, refused one by one: capital letters, an empty job id, a leading dash, the
  // complete file, 65 characters, text before the prefix, an empty or capital upload id, a second
  // dot inside it, and a wrong extension.
  for (const std::string& ad : std::vector<std::string>{"kaynak-ABC.pdf.yaziliyor", "kaynak-.pdf.yaziliyor", "kaynak-abc.pdf", "kaynak--a.pdf.yaziliyor",
                         "kaynak-" + std::string(65, 'a') + ".pdf.yaziliyor", "xkaynak-abc.pdf.yaziliyor",
                         "kaynak-abc.pdf..yaziliyor", "kaynak-abc.pdf.Y.yaziliyor", "kaynak-abc.pdf.a.b.yaziliyor",
                         "kaynak-abc.pdfx.yaziliyor"}) {
    EXPECT_EQ(yarim_dosya_kimligi(ad), std::nullopt) << ad;
  }
  // One fixed "now" is used for the four checks, so the time that passes between them can't move a
  // case over the edge.
  auto simdi = fs::file_time_type::clock::now();
  using std::chrono::seconds;
  EXPECT_TRUE(yarim_dosya_eskimis_mi(simdi - seconds(86'401), simdi));
  EXPECT_TRUE(yarim_dosya_eskimis_mi(simdi - seconds(86'400) - std::chrono::milliseconds(1), simdi));
  // The limit is 86,400 seconds and has to be exceeded: exactly that age is not stale, one
  // millisecond more is. A file dated in the future is not stale either, so a clock set back does
  // not make it count as old.
  EXPECT_FALSE(yarim_dosya_eskimis_mi(simdi - seconds(86'400), simdi));
  EXPECT_FALSE(yarim_dosya_eskimis_mi(simdi + seconds(90'000), simdi));
}

// ---- sentences -----------------------------------------------------------------------------

TEST(BoyutMetni, RoundsAtTheDocumentedEdges) {
  // Megabytes are rounded to the nearest whole, with a half going up: 524,288 bytes are half of
  // 1,048,576 and give 1 MB, one byte less gives 0 MB. The unit is chosen from the byte count
  // before rounding, so one byte under 1,073,741,824 reads 1024 MB and not 1,00 GB. The largest
  // value checks that rounding up does not overflow.
  struct {
    std::uint64_t bayt;
    const char* metin;
  } durumlar[] = {
      {0, "0 MB"},
      {524'287, "0 MB"},
      {524'288, "1 MB"},
      {1'073'741'823, "1024 MB"},
      {1'073'741'824, "1,00 GB"},
      {1'610'612'736, "1,50 GB"},
      {1'140'850'687, "1,06 GB"},
      {1'140'850'688, "1,06 GB"},
      {2'147'483'648, "2,00 GB"},
      {UINT64_MAX, "17179869184,00 GB"},
  };
  for (const auto& d : durumlar) EXPECT_EQ(boyut_metni(d.bayt), d.metin) << d.bayt;
}

TEST(DiskHatasiMetni, OneSentencePerKind) {
  // Passed along even where the expected sentence has no figure: missing files and missing
  // permissions leave the free space out, while a full disk and the general disk error show it
  // when it is known.
  const auto bos = std::optional<std::uint64_t>(10 * 1'048'576);
  EXPECT_EQ(disk_hatasi_metni("PDF kopyalanamadı", DosyaHatasi::errno_ile(ENOENT), bos), "PDF kopyalanamadı: " + KAYIP);
  EXPECT_EQ(disk_hatasi_metni("P", DosyaHatasi::errno_ile(ENOTDIR), bos), "P: " + KAYIP);
  EXPECT_EQ(disk_hatasi_metni("P", DosyaHatasi::errno_ile(EACCES), bos), "P: " + IZIN);
  EXPECT_EQ(disk_hatasi_metni("P", DosyaHatasi::errno_ile(EPERM), std::nullopt), "P: " + IZIN);
  EXPECT_EQ(disk_hatasi_metni("P", DosyaHatasi::errno_ile(ENOSPC), bos),
            "P: diskte yer kalmadı (diskte 10 MB boş). Diskte yer açıp (çöp kutusu, eski dosyalar) yeniden dene.");
  // A used-up quota reads like a full disk. With no figure the whole bracket disappears, so an
  // unknown amount is not shown as 0 MB.
  EXPECT_EQ(disk_hatasi_metni("P", DosyaHatasi::errno_ile(EDQUOT), std::nullopt),
            "P: diskte yer kalmadı. Diskte yer açıp (çöp kutusu, eski dosyalar) yeniden dene.");
  // Any other failure in Turkish, the system's own text only as the detail.
  EXPECT_EQ(disk_hatasi_metni("PDF diske yazılamadı", DosyaHatasi::errno_ile(EIO), bos),
            "PDF diske yazılamadı: disk hatası (disk okunurken ya da yazılırken donanım hatası oldu; ayrıntı: " +
                std::string(std::strerror(EIO)) + ", hata 5) (diskte 10 MB boş).");
  // A read-only disk is no missing permission of the data folder (no virus program to blame).
  EXPECT_EQ(disk_hatasi_metni("P", DosyaHatasi::errno_ile(EROFS), std::nullopt),
            "P: disk hatası (disk yazmaya kapalı, salt okunur; ayrıntı: " + std::string(std::strerror(EROFS)) +
                ", hata 30).");
  // The expected numbers, such as 24 here and 30 for the read-only disk, are Linux errno values
  // written out by hand, while the system's text is taken from strerror at run time.
  EXPECT_EQ(disk_hatasi_metni("P", DosyaHatasi::errno_ile(EMFILE), std::nullopt),
            "P: disk hatası (programın açabileceği dosya sayısı doldu; ayrıntı: " + std::string(std::strerror(EMFILE)) +
                ", hata 24).");
  // An error without an errno has only its own text to show, so neither a Turkish cause nor a
  // number is added.
  EXPECT_EQ(disk_hatasi_metni("P", DosyaHatasi::diger("x"), std::nullopt), "P: disk hatası (x).");
  // The overload for std::error_code has to choose the same sentence as the matching errno, here
  // ENOENT.
  EXPECT_EQ(disk_hatasi_metni("P", std::make_error_code(std::errc::no_such_file_or_directory), std::nullopt),
            "P: " + KAYIP);
  // The two wrappers supply the opening words themselves. The one for reading takes no free-space
  // figure, since lack of space is not a cause of a failed read.
  EXPECT_EQ(yazma_hatasi_metni(DosyaHatasi::errno_ile(EACCES), bos), "PDF diske yazılamadı: " + IZIN);
  EXPECT_EQ(okuma_hatasi_metni(DosyaHatasi::errno_ile(ENOENT)), "PDF diskten okunamadı: " + KAYIP);
}

// A write into a folder the user chose: a folder that is gone or locked is named, and the user is
// sent to another folder, not told to delete the job or blame the program's data folder.
TEST(DiskHatasiMetni, AFolderTheUserChoseIsNamedWhenItIsTheCause) {
  const std::filesystem::path klasor = "/home/ayşe/Masaüstü/Baskı";
  const auto bos = std::optional<std::uint64_t>(10 * 1'048'576);
  // bos is passed but must not show up: when the folder itself is the cause, the free space would
  // only mislead.
  EXPECT_EQ(hedef_hatasi_metni("PDF yazılamadı", DosyaHatasi::errno_ile(ENOENT), klasor, bos),
            "PDF yazılamadı: klasör bulunamadı: /home/ayşe/Masaüstü/Baskı. Silinmiş, taşınmış ya da diski çıkarılmış "
            "olabilir; var olan bir klasör seçip yeniden kaydet.");
  EXPECT_EQ(hedef_hatasi_metni("Dosya yazılamadı", DosyaHatasi::errno_ile(EACCES), klasor, bos),
            "Dosya yazılamadı: /home/ayşe/Masaüstü/Baskı klasörüne yazma izni yok. Yazabildiğin bir klasör seçip "
            "yeniden kaydet.");
  // A read-only disk is named with its folder here, whereas disk_hatasi_metni words the same errno
  // as a general disk error.
  EXPECT_EQ(hedef_hatasi_metni("PDF yazılamadı", DosyaHatasi::errno_ile(EROFS), klasor, std::nullopt),
            "PDF yazılamadı: /home/ayşe/Masaüstü/Baskı yazmaya kapalı (salt okunur) bir diskte. Yazılabilir bir klasör "
            "seçip yeniden kaydet.");
  // Every other failure reads as the store's sentence of its kind.
  for (int hata_no : {ENOSPC, EDQUOT, EIO, EFBIG}) {
    // Compared with the output of disk_hatasi_metni instead of fixed text, so the two functions
    // can't drift apart for these kinds.
    EXPECT_EQ(hedef_hatasi_metni("P", DosyaHatasi::errno_ile(hata_no), klasor, bos),
              disk_hatasi_metni("P", DosyaHatasi::errno_ile(hata_no), bos));
  }
  EXPECT_EQ(hedef_hatasi_metni("P", DosyaHatasi::diger("x"), klasor, bos), "P: disk hatası (x) (diskte 10 MB boş).");
}

// The export's own temp file gone: the export is done again; the job's PDF is not at fault.
TEST(DiskHatasiMetni, AMissingTempFileOfAnExportAsksForTheExportAgain) {
  EXPECT_EQ(gecici_dosya_hatasi_metni("PDF hazırlanamadı", DosyaHatasi::errno_ile(ENOENT), std::nullopt),
            "PDF hazırlanamadı: dışa aktarımın geçici dosyası bulunamadı (programın veri klasöründen silinmiş olabilir); "
            "yeniden dışa aktar.");
  EXPECT_EQ(gecici_dosya_hatasi_metni("P", DosyaHatasi::errno_ile(EACCES), std::nullopt), "P: " + IZIN);
  // 0 is a known amount of free space, not a missing one, so it has to be passed on as it is to
  // give the same sentence.
  EXPECT_EQ(gecici_dosya_hatasi_metni("P", DosyaHatasi::errno_ile(ENOSPC), 0),
            disk_hatasi_metni("P", DosyaHatasi::errno_ile(ENOSPC), 0));
}

// ---- the store folder ----------------------------------------------------------------------

TEST_F(Depo, StoreFolderIsCreatedEveryTimeAndFailuresAreWorded) {
  DepoOrtami ortam;
  // Points the lookup of the program folder at a subfolder that does not exist yet, so the first
  // call has to create both levels. It also keeps the test away from the user's real data folder.
  ortam.program_klasoru = [&]() -> Sonuc<fs::path> { return kok.yol() / "velmarquin"; };
  auto k = kaynak_klasoru(ortam);
  ASSERT_TRUE(k.tamam());
  EXPECT_EQ(*k, kok.yol() / "velmarquin" / "kaynaklar");
  EXPECT_TRUE(fs::is_directory(*k));
  // Removes the folder between two calls. The second call must return the same path and put the
  // folder back; handing out a remembered path without creating it would fail here.
  fs::remove(*k);
  EXPECT_EQ(*kaynak_klasoru(ortam), *k);
  EXPECT_TRUE(fs::is_directory(*k));

  HataliDosyaSistemi hfs;
  hfs.boz(C::KlasorOlustur, EACCES);
  ortam.dosya_sistemi = &hfs;
  EXPECT_EQ(kaynak_klasoru(ortam).hata(), "PDF klasörü oluşturulamadı: " + IZIN);
  hfs.boz(C::KlasorOlustur, ENOSPC);
  EXPECT_EQ(kaynak_klasoru(ortam).hata(),
            "PDF klasörü oluşturulamadı: diskte yer kalmadı. Diskte yer açıp (çöp kutusu, eski dosyalar) yeniden dene.");

  // A failure to find the program folder comes back word for word, without the opening words used
  // when creating the folder fails.
  ortam.program_klasoru = []() -> Sonuc<fs::path> { return hata("Uygulama klasörü bulunamadı: XDG_DATA_HOME yok"); };
  EXPECT_EQ(kaynak_klasoru(ortam).hata(), "Uygulama klasörü bulunamadı: XDG_DATA_HOME yok");
}

TEST_F(Depo, ExistingPathsNeedACompleteFile) {
  DepoOrtami ortam;
  ortam.program_klasoru = [&]() -> Sonuc<fs::path> { return kok.yol(); };
  const fs::path depo = kok.yol() / "kaynaklar";
  fs::create_directories(depo);
  // Both files are written directly: the lookup goes by the complete file on disk and needs no
  // upload record. Job "b" has only a partial file and so counts as missing.
  dosya_yaz(depo / "kaynak-a.pdf", baytlar(3));
  dosya_yaz(depo / "kaynak-b.pdf.y1.yaziliyor", baytlar(3));
  EXPECT_EQ(*var_olan_kaynak_yolu(ortam, "a"), depo / "kaynak-a.pdf");
  const std::string yok = "Bu işin PDF'i diskte bulunamadı. İşi silip PDF'i yeniden ekle.";
  EXPECT_EQ(var_olan_kaynak_yolu(ortam, "b").hata(), yok);
  EXPECT_EQ(var_olan_kaynak_yolu(ortam, "B").hata(), "Geçersiz iş kimliği.");
  // The same id twice gives two paths; the list is not reduced to distinct ids.
  auto hepsi = var_olan_kaynak_yollari(ortam, {"a", "a"});
  ASSERT_TRUE(hepsi.tamam());
  EXPECT_EQ(hepsi->size(), 2u);
  // The first bad id in list order decides the error. Here "b" is missing and comes before the
  // invalid "B"; in the next line the two are swapped, and so is the sentence.
  EXPECT_EQ(var_olan_kaynak_yollari(ortam, {"a", "b", "B"}).hata(), yok);
  EXPECT_EQ(var_olan_kaynak_yollari(ortam, {"a", "B", "b"}).hata(), "Geçersiz iş kimliği.");
}

// ---- appending -----------------------------------------------------------------------------

TEST_F(Depo, FreeSpaceBoundaryAtTheFirstPiece) {
  auto b = baytlar(100);
  const std::uint64_t toplam = 1'073'741'824;
  // The first piece needs the announced total plus a 64 MB reserve: 1,073,741,824 + 67,108,864 =
  // 1,140,850,688. Exactly that much free space passes, one byte less is refused below. The total
  // counts, not the 100 bytes of this piece.
  auto gecer = kaynak_parcasi_yaz(klasor, "abc", Y, 0, b, toplam, 1'140'850'688);
  ASSERT_TRUE(gecer.tamam()) << gecer.hata();
  EXPECT_EQ(*gecer, 100u);
  // Clears the partial file, so that its absence after the refused call shows that the refusal
  // comes before the file is created.
  fs::remove(yarim("abc"));

  auto dolu = kaynak_parcasi_yaz(klasor, "abc", Y, 0, b, toplam, 1'140'850'687);
  ASSERT_FALSE(dolu.tamam());
  EXPECT_EQ(dolu.hata(),
            "PDF diske yazılamadı: diskte yer yok (PDF 1,00 GB, diskte 1,06 GB boş; program PDF'ten sonra diskte en az "
            "64 MB boş yer bırakır). Diskte yer açıp yeniden ekle.");
  EXPECT_FALSE(fs::exists(yarim("abc")));

  // Without a total or without a free-space figure there is no test.
  EXPECT_TRUE(kaynak_parcasi_yaz(klasor, "abc", Y, 0, b, std::nullopt, 0).tamam());
  EXPECT_TRUE(kaynak_parcasi_yaz(klasor, "abc", Y, 0, b, toplam, std::nullopt).tamam());
  // The sum saturates instead of wrapping round to a small number.
  EXPECT_TRUE(kaynak_parcasi_yaz(klasor, "abc", Y, 0, b, UINT64_MAX, UINT64_MAX).tamam());
  // The need saturates at UINT64_MAX, one more than the free space given, so the piece is refused.
  // With wrapping, the sum would be about 64 MB and would pass. The partial file of the line
  // before stays usable: the next call goes on at position 100.
  EXPECT_FALSE(kaynak_parcasi_yaz(klasor, "abc", Y, 0, b, UINT64_MAX - 1, UINT64_MAX - 1).tamam());
  // Only the first piece is tested.
  EXPECT_TRUE(kaynak_parcasi_yaz(klasor, "abc", Y, 100, b, toplam, 0).tamam());
}

TEST_F(Depo, PiecesInOrderAndAFirstPieceRestarts) {
  auto a = baytlar(1000, 1), b = baytlar(500, 2), c = baytlar(300, 3);
  // The value returned is the end of the piece, position plus length: 0 + 1000 here, then 1000 +
  // 500.
  EXPECT_EQ(*kaynak_parcasi_yaz(klasor, "is", Y, 0, a, std::nullopt, std::nullopt), 1000u);
  EXPECT_EQ(*kaynak_parcasi_yaz(klasor, "is", Y, 1000, b, std::nullopt, std::nullopt), 1500u);
  // Two first pieces in a row: only the second remains.
  EXPECT_EQ(*kaynak_parcasi_yaz(klasor, "is", Y, 0, c, std::nullopt, std::nullopt), 300u);
  // Compares the whole file: the restart has to cut off the 1500 bytes written before, not just
  // overwrite the first 300.
  EXPECT_EQ(dosyayi_oku(yarim("is")), c);
  // An empty piece is a valid append.
  EXPECT_EQ(*kaynak_parcasi_yaz(klasor, "is", Y, 300, {}, std::nullopt, std::nullopt), 300u);
}

TEST_F(Depo, RepeatedOrOverlappingPieceChangesNothing) {
  auto a = baytlar(8'388'607), b = baytlar(4096, 9);
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, a, std::nullopt, std::nullopt).tamam());
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 9'000'000, b, std::nullopt, std::nullopt).tamam());
  // The whole file is kept for comparison after each refusal, so a refused piece that wrote even
  // one byte is noticed. The gap between 8,388,607 and 9,000,000 is part of it.
  const auto once = dosyayi_oku(yarim("is"));
  // Over the first piece, over the piece at 9,000,000 from either side, the same piece again, and
  // a position whose end does not fit in 64 bits.
  for (std::uint64_t konum : {1ull, 8'388'606ull, 9'000'000ull - 4095, 9'000'000ull, 9'000'000ull + 4095,
                              static_cast<unsigned long long>(UINT64_MAX)}) {
    // The positions are chosen to overlap by a single byte where they can: 8,388,606 is the last
    // byte of the first piece, 9,000,000 - 4095 ends one byte into the second, and 9,000,000 +
    // 4095 is that piece's last byte.
    auto r = kaynak_parcasi_yaz(klasor, "is", Y, konum, b, std::nullopt, std::nullopt);
    ASSERT_FALSE(r.tamam()) << konum;
    EXPECT_EQ(r.hata(), SIRA);
    EXPECT_EQ(dosyayi_oku(yarim("is")), once);
  }
  // No partial file at all: not created.
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "yok", Y, 8'388'608, b, std::nullopt, std::nullopt).hata(), SIRA);
  EXPECT_FALSE(fs::exists(yarim("yok")));
  // A partial file this process did not start (left by an earlier run): its pieces are refused.
  dosya_yaz(yarim("eski"), a);
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "eski", Y, a.size(), b, std::nullopt, std::nullopt).hata(), SIRA);
  EXPECT_EQ(dosyayi_oku(yarim("eski")), a);
}

TEST_F(Depo, PiecesInAnyOrderGiveTheSameFile) {
  // Eight pieces of uneven length: the first alone, the rest in several orders, as the page's
  // pieces in flight arrive. The finished file is the upload byte for byte.
  const auto tum = baytlar(8 * 4099 + 17, 4);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> parcalar;
  // Gives the start and length of each piece. The data has 8 * 4099 + 17 = 32,809 bytes, so the
  // starts run 0, 4099, up to 32,792, and the piece with index 8 has just 17 bytes. Index 0 is
  // sent first on its own; the orders above arrange indexes 1 to 8.
  for (std::uint64_t i = 0; i < tum.size(); i += 4099) parcalar.emplace_back(i, std::min<std::uint64_t>(4099, tum.size() - i));
  const std::vector<std::vector<std::size_t>> siralar = {
      {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}, {2, 1, 4, 3, 8, 6, 5, 7}, {5, 1, 8, 2, 7, 3, 6, 4}};
  for (std::size_t s = 0; s < siralar.size(); ++s) {
    // An own id per order keeps the uploads apart, although they share the upload id Y.
    const std::string k = "sira" + std::to_string(s);
    std::span<const std::uint8_t> t(tum);
    ASSERT_TRUE(kaynak_parcasi_yaz(klasor, k, Y, 0, t.first(parcalar[0].second), tum.size(), std::nullopt).tamam());
    for (std::size_t i : siralar[s]) {
      auto [konum, boy] = parcalar[i];
      auto r = kaynak_parcasi_yaz(klasor, k, Y, konum, t.subspan(konum, boy), std::nullopt, std::nullopt);
      ASSERT_TRUE(r.tamam()) << r.hata();
      // The result tells where this piece ends, not how much has arrived. In the second order the
      // piece with index 8 returns 32,809 while seven others are still to come, so a caller must
      // not take it as a sign of completeness.
      EXPECT_EQ(*r, konum + boy);
    }
    auto r = yarim_dosyayi_tamamla(klasor, k, Y, tum.size());
    ASSERT_TRUE(r.tamam()) << r.hata();
    EXPECT_EQ(dosyayi_oku(tam(k)), tum) << s;
  }
}

TEST_F(Depo, AMissingPieceIsNeverStored) {
  // The last piece arrived but one in the middle did not: the partial file has the full length
  // (the gap reads as zeros), and the finish refuses it by what was written.
  auto a = baytlar(100, 1), b = baytlar(100, 2), c = baytlar(100, 3);
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, a, 300, std::nullopt).tamam());
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 200, c, std::nullopt, std::nullopt).tamam());
  EXPECT_EQ(fs::file_size(yarim("is")), 300u);
  // 100 bytes from position 0 and 100 from position 200 count as 200 written, although the file on
  // disk is 300 long. Trusting the file length would store a PDF with a hole in it.
  EXPECT_EQ(yarim_dosyayi_tamamla(klasor, "is", Y, 300).hata(),
            "PDF diske eksik yazıldı (200 / 300 bayt); dosyayı yeniden ekle.");
  EXPECT_FALSE(fs::exists(yarim("is")));
  EXPECT_FALSE(fs::exists(tam("is")));
  // Its late piece finds nothing to write into.
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "is", Y, 100, b, std::nullopt, std::nullopt).hata(), SIRA);
  // The same upload with the piece in place is stored; a new first piece forgets what was written.
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, a, 300, std::nullopt).tamam());
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 200, c, std::nullopt, std::nullopt).tamam());
  // Starting over drops the record of bytes 200 to 300. With the piece at 100 the upload then has
  // 200 bytes without a gap, and the finish must still refuse it because 300 were promised.
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, a, 300, std::nullopt).tamam());
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 100, b, std::nullopt, std::nullopt).tamam());
  EXPECT_EQ(yarim_dosyayi_tamamla(klasor, "is", Y, 300).hata(),
            "PDF diske eksik yazıldı (200 / 300 bayt); dosyayı yeniden ekle.");
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, a, 300, std::nullopt).tamam());
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 200, c, std::nullopt, std::nullopt).tamam());
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 100, b, std::nullopt, std::nullopt).tamam());
  ASSERT_TRUE(yarim_dosyayi_tamamla(klasor, "is", Y, 300).tamam());
  // The pieces arrived in the order a, c, b; the stored file has to hold them by position.
  auto beklenen = a;
  beklenen.insert(beklenen.end(), b.begin(), b.end());
  beklenen.insert(beklenen.end(), c.begin(), c.end());
  EXPECT_EQ(dosyayi_oku(tam("is")), beklenen);
}

TEST_F(Depo, AFailedPieceLeavesItsRangeOpen) {
  // A piece whose write fails is not counted as written: the finish refuses the upload, and a
  // full disk ends it at once (partial file and record gone).
  HataliDosyaSistemi hfs;
  auto a = baytlar(64, 1), b = baytlar(64, 2);
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, a, 128, std::nullopt, hfs).tamam());
  // EIO fails this one piece but leaves the upload and its first 64 bytes in place, which is why
  // the finish can still report 64 / 128.
  hfs.boz(C::Yaz, EIO);
  EXPECT_FALSE(kaynak_parcasi_yaz(klasor, "is", Y, 64, b, std::nullopt, std::nullopt, hfs).tamam());
  hfs.duzelt();
  EXPECT_EQ(yarim_dosyayi_tamamla(klasor, "is", Y, 128).hata(),
            "PDF diske eksik yazıldı (64 / 128 bayt); dosyayı yeniden ekle.");
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, a, 128, std::nullopt, hfs).tamam());
  hfs.boz(C::Yaz, ENOSPC);
  EXPECT_FALSE(kaynak_parcasi_yaz(klasor, "is", Y, 64, b, std::nullopt, std::nullopt, hfs).tamam());
  hfs.duzelt();
  EXPECT_FALSE(fs::exists(yarim("is")));
  // The disk works again at this point, so the refusal comes from the dropped upload and not from
  // the injected fault. The only way on is a new first piece.
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "is", Y, 64, b, std::nullopt, std::nullopt, hfs).hata(), SIRA);
  EXPECT_FALSE(fs::exists(yarim("is")));
}

TEST(YuklemeKaydiSinirlari, RangesAndUploadsAreBounded) {
  YuklemeKaydi k;
  k.baslat("a");
  // Ranges that never meet, up to the bound; one more is refused, one that joins a range is not.
  for (std::uint64_t i = 0; i < YuklemeKaydi::EN_COK_ARALIK; ++i) {
    // yazilabilir_mi asks and ekle records; a range counts once ekle has been called. The ranges
    // are 0 to 5, 10 to 15 and so on, with gaps of five bytes that keep them from merging.
    ASSERT_EQ(k.yazilabilir_mi("a", i * 10, 5), YuklemeKaydi::Ekleme::Tamam);
    k.ekle("a", i * 10, 5);
  }
  const std::uint64_t son = YuklemeKaydi::EN_COK_ARALIK * 10;
  // The last range ends at son - 5, so one starting at son + 1 touches nothing and would be one
  // range too many. Starting at son - 5 instead lengthens the last range and leaves the count as
  // it is.
  EXPECT_EQ(k.yazilabilir_mi("a", son + 1, 5), YuklemeKaydi::Ekleme::CokParcali);
  EXPECT_EQ(k.yazilabilir_mi("a", son - 5, 5), YuklemeKaydi::Ekleme::Tamam);
  EXPECT_EQ(k.yazilabilir_mi("a", 7, 3), YuklemeKaydi::Ekleme::Tamam);  // fills a gap, joins two
  // Bytes 4 and 5: byte 4 is already inside the first range, 0 to 5. An overlap of one byte is
  // enough to refuse.
  EXPECT_EQ(k.yazilabilir_mi("a", 4, 2), YuklemeKaydi::Ekleme::Cakisiyor);
  // Fills the gaps 5 to 10, 15 to 20 and so on. Each fill touches the range before it, so in the
  // end one range from 0 to son remains: half the bytes from the first loop, half from this one.
  for (std::uint64_t i = 0; i < YuklemeKaydi::EN_COK_ARALIK; ++i) k.ekle("a", i * 10 + 5, 5);
  auto d = k.durum("a");
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->bastan_bitisik);
  EXPECT_EQ(d->yazilan, son);
  // Past the number of uploads the one unused longest is forgotten.
  for (std::size_t i = 0; i < YuklemeKaydi::EN_COK_YUKLEME; ++i) k.baslat("u" + std::to_string(i));
  EXPECT_FALSE(k.durum("a"));
  EXPECT_EQ(k.yazilabilir_mi("a", 0, 1), YuklemeKaydi::Ekleme::KayitYok);
  EXPECT_TRUE(k.durum("u1"));
}

TEST_F(Depo, PieceSizeLimit) {
  // One byte over the limit of 268,435,456 (256 MB). The spans below are views into this one
  // buffer, so the large block is allocated once.
  std::vector<std::uint8_t> buyuk(268'435'457, 7);
  std::span<const std::uint8_t> tum(buyuk);
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "is", Y, 0, tum, std::nullopt, std::nullopt).hata(), "Parça çok büyük.");
  // Both the id and the size are wrong here, and the id sentence wins: writing checks the id
  // first. Reading a range does it the other way round.
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "İŞ", Y, 0, tum, std::nullopt, std::nullopt).hata(), "Geçersiz iş kimliği.");
  EXPECT_FALSE(fs::exists(yarim("is")));
  auto r = kaynak_parcasi_yaz(klasor, "is", Y, 0, tum.first(268'435'456), std::nullopt, std::nullopt);
  ASSERT_TRUE(r.tamam()) << r.hata();
  EXPECT_EQ(*r, 268'435'456u);
  EXPECT_EQ(fs::file_size(yarim("is")), 268'435'456u);
}

TEST_F(Depo, WriteFailuresAreWordedWithTheFreeSpace) {
  HataliDosyaSistemi hfs;
  auto b = baytlar(64);
  // No total is passed, so the free-space test is skipped and the injected failure of the write
  // itself is reached. The 3 MB serve only for the sentence.
  hfs.boz(C::Yaz, ENOSPC);
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "is", Y, 0, b, std::nullopt, 3 * 1'048'576, hfs).hata(),
            "PDF diske yazılamadı: diskte yer kalmadı (diskte 3 MB boş). Diskte yer açıp (çöp kutusu, eski dosyalar) "
            "yeniden dene.");
  hfs.duzelt();
  hfs.boz(C::Ac, EACCES);
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "is", Y, 0, b, 64, std::nullopt, hfs).hata(), "PDF diske yazılamadı: " + IZIN);
  // Opening the partial file for a later piece fails: the order sentence, whatever the cause.
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "is", Y, 64, b, 64, std::nullopt, hfs).hata(), SIRA);
  hfs.duzelt();
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, b, 64, std::nullopt, hfs).tamam());
  hfs.boz(C::Boyut, EIO);
  // The 0 passed as free space has to appear as "0 MB boş". Start and end of the sentence are
  // checked separately, leaving the Turkish cause in the middle to the sentence tests.
  auto r = kaynak_parcasi_yaz(klasor, "is", Y, 64, b, std::nullopt, 0, hfs);
  EXPECT_TRUE(r.hata().starts_with("PDF diske yazılamadı: disk hatası (")) << r.hata();
  EXPECT_TRUE(r.hata().ends_with("; ayrıntı: " + std::string(std::strerror(EIO)) + ", hata 5) (diskte 0 MB boş).")) << r.hata();
  hfs.duzelt();
  // A failing close has to fail the piece as well, since a system may report a delayed write error
  // only when the file is closed.
  hfs.boz(C::Kapat, EIO);
  EXPECT_FALSE(kaynak_parcasi_yaz(klasor, "is", Y, 64, b, std::nullopt, std::nullopt, hfs).tamam());
}

TEST_F(Depo, AppendsOfOneIdAreSerialised) {
  // Many writers race for the same position: the length check and the append are one step, so
  // exactly one wins each round and the file never holds a piece twice.
  auto ilk = baytlar(16);
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "yaris", Y, 0, ilk, std::nullopt, std::nullopt).tamam());
  std::uint64_t konum = 16;
  for (int tur = 0; tur < 20; ++tur) {
    std::atomic<int> kazanan{0};
    std::vector<std::thread> isler;
    // A new seed per round gives the rounds different bytes. The six writers of one round share
    // this buffer and only read it.
    auto parca = baytlar(4096, static_cast<std::uint8_t>(tur));
    for (int i = 0; i < 6; ++i) {
      isler.emplace_back([&] {
        if (kaynak_parcasi_yaz(klasor, "yaris", Y, konum, parca, std::nullopt, std::nullopt).tamam()) ++kazanan;
      });
    }
    // The threads hold konum and parca by reference, so they must have ended before konum moves on
    // and parca goes out of scope.
    for (auto& t : isler) t.join();
    // The five others find their range already written and are refused. Without one lock around
    // check and write, two writers could both see the position as free.
    ASSERT_EQ(kazanan.load(), 1) << "round " << tur;
    konum += 4096;
    ASSERT_EQ(fs::file_size(yarim("yaris")), konum);
  }
}

// ---- finishing -----------------------------------------------------------------------------

TEST_F(Depo, FinishChecksTheSizeAndReplacesInOneStep) {
  auto b = baytlar(9);
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, b, std::nullopt, std::nullopt).tamam());
  // Nine bytes against ten promised: the finish fails and also throws the partial file away. That
  // is why the next finish, though it names the right size, reports a missing partial file instead
  // of a short one.
  EXPECT_EQ(yarim_dosyayi_tamamla(klasor, "is", Y, 10).hata(), "PDF diske eksik yazıldı (9 / 10 bayt); dosyayı yeniden ekle.");
  EXPECT_FALSE(fs::exists(yarim("is")));
  EXPECT_FALSE(fs::exists(tam("is")));
  EXPECT_EQ(yarim_dosyayi_tamamla(klasor, "is", Y, 9).hata(),
            "PDF diske yazılamadı: yarım dosya bulunamadı; dosyayı yeniden ekle.");

  depola("is", b);
  EXPECT_EQ(dosyayi_oku(tam("is")), b);  // finishing never truncates the upload
  EXPECT_FALSE(fs::exists(yarim("is")));
  // Longer than the stored file and from another seed, so a leftover of the old content would show
  // after the replacement.
  auto yeni = baytlar(20, 5);
  depola("is", yeni);
  EXPECT_EQ(dosyayi_oku(tam("is")), yeni);
}

TEST_F(Depo, FinishFailuresKeepThePartialFileAndTheOldSource) {
  auto eski = baytlar(5, 1), yeni = baytlar(7, 2);
  depola("is", eski);
  HataliDosyaSistemi hfs;
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, yeni, std::nullopt, std::nullopt).tamam());
  // The flush fails before the rename, so the old source is untouched and the new bytes stay in
  // the partial file for another attempt.
  hfs.boz(C::Senkronla, EIO);
  auto r = yarim_dosyayi_tamamla(klasor, "is", Y, 7, hfs);
  EXPECT_TRUE(r.hata().starts_with("PDF diske yazılamadı: disk hatası (")) << r.hata();
  EXPECT_TRUE(r.hata().ends_with("; ayrıntı: " + std::string(std::strerror(EIO)) + ", hata 5).")) << r.hata();
  EXPECT_EQ(dosyayi_oku(yarim("is")), yeni);
  EXPECT_EQ(dosyayi_oku(tam("is")), eski);
  hfs.duzelt();
  hfs.boz(C::YenidenAdlandir, EACCES);
  // The same upload gets as far as the rename this time, which shows that the failed flush did not
  // use up its record.
  EXPECT_EQ(yarim_dosyayi_tamamla(klasor, "is", Y, 7, hfs).hata(), "PDF diske yazılamadı: " + IZIN);
  EXPECT_EQ(dosyayi_oku(yarim("is")), yeni);
  EXPECT_EQ(dosyayi_oku(tam("is")), eski);
  hfs.duzelt();
  // If the size can't be read, the finish can't prove the upload complete. It shows "?" for the
  // size and treats the upload as short: the partial file is removed, unlike after a failed flush
  // or rename, and the old source still stays.
  hfs.boz(C::Boyut, EIO);
  EXPECT_EQ(yarim_dosyayi_tamamla(klasor, "is", Y, 7, hfs).hata(),
            "PDF diske eksik yazıldı (? / 7 bayt); dosyayı yeniden ekle.");
  EXPECT_FALSE(fs::exists(yarim("is")));
  EXPECT_EQ(dosyayi_oku(tam("is")), eski);
}

TEST_F(Depo, CancelRemovesOnlyThePartialFile) {
  depola("is", baytlar(4));
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, baytlar(3), std::nullopt, std::nullopt).tamam());
  EXPECT_TRUE(yarim_dosyayi_sil(klasor, "is", Y).tamam());
  EXPECT_FALSE(fs::exists(yarim("is")));
  EXPECT_TRUE(fs::exists(tam("is")));
  // Cancelling twice is fine: a partial file that is already gone counts as deleted. Other delete
  // errors are still reported, as the injected one below shows.
  EXPECT_TRUE(yarim_dosyayi_sil(klasor, "is", Y).tamam());
  HataliDosyaSistemi hfs;
  hfs.boz(C::Sil, EIO);
  auto r = yarim_dosyayi_sil(klasor, "is", Y, hfs);
  EXPECT_TRUE(r.hata().starts_with("Yarım dosya silinemedi: disk hatası (")) << r.hata();
}

// ---- reading, sizing, deleting -------------------------------------------------------------

TEST_F(Depo, RangedReads) {
  auto b = baytlar(1000);
  depola("is", b);
  // Each row gives the requested start and length, then the slice expected from the 1000 bytes. A
  // range past the end is shortened (990 + 100 gives 10 bytes), and a start at or beyond the end
  // gives an empty result, not an error. The UINT64_MAX row would wrap round if start and length
  // were added unchecked.
  struct {
    std::uint64_t bas, uzunluk;
    std::size_t beklenen_bas, beklenen_uzunluk;
  } durumlar[] = {
      {0, 1000, 0, 1000}, {10, 20, 10, 20}, {990, 100, 990, 10}, {1000, 100, 0, 0},
      {5000, 1, 0, 0},    {UINT64_MAX, 268'435'456, 0, 0},        {0, 0, 0, 0},
  };
  for (auto d : durumlar) {
    auto r = kaynak_araligi_oku(klasor, "is", d.bas, d.uzunluk);
    ASSERT_TRUE(r.tamam()) << r.hata();
    std::vector<std::uint8_t> beklenen(b.begin() + static_cast<long>(d.beklenen_bas),
                                       b.begin() + static_cast<long>(d.beklenen_bas + d.beklenen_uzunluk));
    EXPECT_EQ(*r, beklenen) << d.bas << "+" << d.uzunluk;
  }
  EXPECT_EQ(kaynak_araligi_oku(klasor, "is", 0, 268'435'457).hata(), "Okunacak aralık çok büyük.");
  // The size limit is tested before the id, so an invalid id with too long a range gets the size
  // sentence.
  EXPECT_EQ(kaynak_araligi_oku(klasor, "GEÇERSİZ", 0, 268'435'457).hata(), "Okunacak aralık çok büyük.");
  EXPECT_EQ(kaynak_araligi_oku(klasor, "yok", 0, 10).hata(), "PDF diskten okunamadı: " + KAYIP);
  HataliDosyaSistemi hfs;
  hfs.boz(C::Oku, EIO);
  auto r = kaynak_araligi_oku(klasor, "is", 0, 10, hfs);
  EXPECT_TRUE(r.hata().starts_with("PDF diskten okunamadı: disk hatası (")) << r.hata();
}

TEST_F(Depo, SizeAndDelete) {
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, baytlar(3), std::nullopt, std::nullopt).tamam());
  EXPECT_EQ(*kaynak_boyutu(klasor, "is"), std::nullopt);  // an unfinished upload has no size
  // Starts again at position 0 with the same upload id and so replaces the three bytes left
  // unfinished above.
  depola("is", baytlar(12));
  EXPECT_EQ(*kaynak_boyutu(klasor, "is"), 12u);
  HataliDosyaSistemi hfs;
  hfs.boz(C::DosyaBoyutu, EACCES);
  EXPECT_EQ(kaynak_boyutu(klasor, "is", hfs).hata(), "PDF diskte okunamadı: " + IZIN);

  // Deleting removes both files; a job with nothing stored deletes fine.
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", Y, 0, baytlar(3), std::nullopt, std::nullopt).tamam());
  hfs.duzelt();
  hfs.boz(C::Sil, EACCES);
  // The complete file is deleted first, and a failure there ends the call. Both files are then
  // still on disk, and the same call can be repeated, as the one after it does with a working
  // disk.
  EXPECT_EQ(kaynak_dosyalarini_sil(klasor, "is", hfs).hata(), "PDF diskten silinemedi: " + IZIN);
  EXPECT_EQ(hfs.sayi(C::Sil), 1);  // the partial file is not tried after the complete one failed
  EXPECT_TRUE(kaynak_dosyalarini_sil(klasor, "is").tamam());
  EXPECT_FALSE(fs::exists(tam("is")));
  EXPECT_FALSE(fs::exists(yarim("is")));
  EXPECT_TRUE(kaynak_dosyalarini_sil(klasor, "hic").tamam());
}

// ---- copying -------------------------------------------------------------------------------

TEST_F(Depo, CopyToAnotherJob) {
  auto b = baytlar(300'000);
  depola("kaynak", b);
  // Gives the target an older, much shorter PDF, so the copy has to replace an existing file and
  // not just create one.
  depola("hedef", baytlar(10));
  ASSERT_TRUE(kaynak_dosyasini_kopyala(klasor, "kaynak", "hedef", std::nullopt).tamam());
  EXPECT_EQ(dosyayi_oku(tam("hedef")), b);
  EXPECT_EQ(yarim_sayisi("hedef"), 0);

  // Refused before anything is written; the check after it makes sure that the source survived the
  // attempt.
  EXPECT_EQ(kaynak_dosyasini_kopyala(klasor, "kaynak", "kaynak", std::nullopt).hata(), "Aynı işe kopyalanamaz.");
  EXPECT_EQ(dosyayi_oku(tam("kaynak")), b);
  EXPECT_EQ(kaynak_dosyasini_kopyala(klasor, "yok", "yeni", 5).hata(), "PDF kopyalanamadı: " + KAYIP);
  EXPECT_EQ(yarim_sayisi("yeni"), 0);

  HataliDosyaSistemi hfs;
  hfs.boz(C::Kopyala, ENOSPC);
  EXPECT_EQ(kaynak_dosyasini_kopyala(klasor, "kaynak", "yeni", 5 * 1'048'576, hfs).hata(),
            "PDF kopyalanamadı: diskte yer kalmadı (diskte 5 MB boş). Diskte yer açıp (çöp kutusu, eski dosyalar) "
            "yeniden dene.");
  // A copy that breaks off clears its own partial file, and the target job gets no complete file.
  EXPECT_EQ(yarim_sayisi("yeni"), 0);
  EXPECT_FALSE(fs::exists(tam("yeni")));
  // A copy that fails to flush keeps the target's partial file, as a failed finish does.
  hfs.duzelt();
  hfs.boz(C::Senkronla, EIO);
  EXPECT_FALSE(kaynak_dosyasini_kopyala(klasor, "kaynak", "yeni", std::nullopt, hfs).tamam());
  EXPECT_FALSE(fs::exists(tam("yeni")));
  EXPECT_EQ(yarim_sayisi("yeni"), 1);
}

}  // namespace
}  // namespace velmarquin
