// The store's commands after decoding: header grammar, order of failures, hand-off sentences and
// saving a copy of a stored source.

#include <gtest/gtest.h>

#include <fstream>

#include "destek/gecici_klasor.hpp"
#include "destek/hatali_dosya_sistemi.hpp"
#include "kaynak_depo/komutlar.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using test::HataliDosyaSistemi;
using C = HataliDosyaSistemi::Cagri;

// The bytes repeat only every 256 positions, as 13 is odd, so shifted data is noticed. With the
// default tohum, b[0] is 1, b[19] is 248 and b[20] wraps to 5.
std::vector<std::uint8_t> baytlar(std::size_t n, std::uint8_t tohum = 1) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(tohum + i * 13);
  return b;
}

// A file that can't be opened gives an empty vector, so comparing the result with non-empty bytes
// also proves that the file exists.
std::vector<std::uint8_t> dosyayi_oku(const fs::path& yol) {
  std::ifstream in(yol, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const std::string KAYIP = "PDF dosyası bulunamadı. İşi silip PDF'i yeniden ekle.";
// A runner that reports failure without running the job it is given. It stands for a hand-off that
// didn't happen.
bool basarisiz_is(const std::function<void()>&) { return false; }
// Optional because kaynak_yaz takes it as a header that may be absent. kaynak_bitir and
// kaynak_iptal take a plain string, which must be the same "y1" to reach the same partial file.
const std::optional<std::string> Y = "y1";  // the upload id of the pieces below

// Calls the command functions directly, without the dispatcher. Each test gets its own program
// folder and decides what the free-space query answers.
class Komut : public ::testing::Test {
 protected:
  test::GeciciKlasor kok;
  std::optional<std::uint64_t> bos_alan;
  // The lambdas hold this and read the fixture when a command runs, so a test may change bos_alan
  // between two calls and the next command sees it. An empty bos_alan means the free space is
  // unknown, which doesn't block an upload.
  DepoOrtami ortam = [this] {
    DepoOrtami o;
    o.program_klasoru = [this]() -> Sonuc<fs::path> { return kok.yol() / "program"; };
    o.bos_alan = [this](const fs::path&) { return bos_alan; };
    return o;
  }();
  fs::path depo() const { return kok.yol() / "program" / "kaynaklar"; }

  // Stores a finished source in one piece, giving the same size as total and as final length. A
  // failed ASSERT leaves only this helper, not the calling test.
  void depola(const std::string& k, const std::vector<std::uint8_t>& b) {
    ASSERT_TRUE(kaynak_yaz(ortam, &b, k, Y, "0", std::to_string(b.size())).tamam());
    ASSERT_TRUE(kaynak_bitir(ortam, k, "y1", b.size()).tamam());
  }
};

TEST(KonumBasligi, Grammar) {
  // Accepted are decimal digits with at most one leading plus; leading zeros are fine, so "+007"
  // is 7. The largest 64-bit value passes and one more is refused instead of wrapping to 0.
  // Spaces, a minus sign, hex, fractions and exponents are refused, even where the value would be
  // zero, as in "-0".
  struct {
    const char* metin;
    std::optional<std::uint64_t> deger;
  } durumlar[] = {
      {"+0", 0},
      {"0", 0},
      {"8388608", 8'388'608},
      {"+007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"-0", std::nullopt},
      {"0x10", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"++1", std::nullopt},
      {"1.0", std::nullopt},
      {"\t5", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& d : durumlar) EXPECT_EQ(ondalik_u64_oku(d.metin), d.deger) << '"' << d.metin << '"';
}

TEST_F(Komut, RawPieceHeaders) {
  auto b = baytlar(100);
  // A JSON call fails on its body first, even with the right headers.
  EXPECT_EQ(kaynak_yaz(ortam, nullptr, "is", Y, "0", "100").hata(), "Yazılacak veri alınamadı.");
  // The position is read before the store folder is touched.
  for (auto konum : {std::optional<std::string>{}, std::optional<std::string>{"-0"}, std::optional<std::string>{"0x10"},
                     std::optional<std::string>{" 5"}, std::optional<std::string>{""}}) {
    EXPECT_EQ(kaynak_yaz(ortam, &b, "is", Y, konum, std::nullopt).hata(), "Geçersiz yazım konumu.");
  }
  // If the folder were prepared before the position was read, it would exist by now.
  EXPECT_FALSE(fs::exists(depo()));
  // Without "x-kimlik" the id is empty and fails, after the folder was created.
  EXPECT_EQ(kaynak_yaz(ortam, &b, std::nullopt, Y, "0", std::nullopt).hata(), "Geçersiz iş kimliği.");
  EXPECT_TRUE(fs::is_directory(depo()));
  EXPECT_EQ(kaynak_yaz(ortam, &b, "is", Y, "+0", std::nullopt).deger(), 100u);
  // An unreadable total means no total: no free-space test.
  bos_alan = 0;
  // Position 0 starts the partial file over. The 100 bytes from the call before are replaced, so
  // the answer is 100 again, and the next piece at 100 brings it to 200.
  EXPECT_EQ(kaynak_yaz(ortam, &b, "is", Y, "0", "abc").deger(), 100u);
  EXPECT_EQ(kaynak_yaz(ortam, &b, "is", Y, "100", "abc").deger(), 200u);
  // With a readable total the test applies: 100 bytes plus the 64 MB reserve don't fit into 0 free
  // bytes. The total is shown in whole megabytes, hence "PDF 0 MB".
  EXPECT_EQ(kaynak_yaz(ortam, &b, "is", Y, "0", "100").hata(),
            "PDF diske yazılamadı: diskte yer yok (PDF 0 MB, diskte 0 MB boş; program PDF'ten sonra diskte en az 64 MB "
            "boş yer bırakır). Diskte yer açıp yeniden ekle.");
}

TEST_F(Komut, UploadReadSizeCopyDelete) {
  auto b = baytlar(5000);
  std::vector<std::uint8_t> ilk(b.begin(), b.begin() + 3000), son(b.begin() + 3000, b.end());
  // The total goes with the first piece only; the second is sent without one.
  EXPECT_EQ(kaynak_yaz(ortam, &ilk, "is", Y, "0", "5000").deger(), 3000u);
  EXPECT_EQ(kaynak_boyut(ortam, "is").deger(), std::nullopt);  // not finished yet
  EXPECT_EQ(kaynak_yaz(ortam, &son, "is", Y, "3000", std::nullopt).deger(), 5000u);
  ASSERT_TRUE(kaynak_bitir(ortam, "is", "y1", 5000).tamam());
  EXPECT_EQ(kaynak_boyut(ortam, "is").deger(), 5000u);
  // Only 10 bytes lie between 4990 and the end at 5000, so the read returns those. The 10'000-byte
  // read of the copy below is cut to 5000 in the same way.
  EXPECT_EQ(kaynak_oku(ortam, "is", 4990, 100).deger(), std::vector<std::uint8_t>(b.end() - 10, b.end()));
  EXPECT_EQ(kaynak_oku(ortam, "yok", 0, 1).hata(), "PDF diskten okunamadı: " + KAYIP);
  ASSERT_TRUE(kaynak_kopyala(ortam, "is", "kopya").tamam());
  EXPECT_EQ(kaynak_oku(ortam, "kopya", 0, 10'000).deger(), b);
  // The source exists, so the refusal comes from the two ids being equal.
  EXPECT_EQ(kaynak_kopyala(ortam, "is", "is").hata(), "Aynı işe kopyalanamaz.");
  ASSERT_TRUE(kaynak_sil(ortam, "is").tamam());
  // A missing source has no size; that is an empty value, not an error, unlike reading it.
  EXPECT_EQ(kaynak_boyut(ortam, "is").deger(), std::nullopt);

  // Cancel removes the partial file only.
  EXPECT_TRUE(kaynak_yaz(ortam, &ilk, "kopya", Y, "0", std::nullopt).tamam());
  ASSERT_TRUE(kaynak_iptal(ortam, "kopya", "y1").tamam());
  EXPECT_FALSE(fs::exists(depo() / "kaynak-kopya.pdf.y1.yaziliyor"));
  EXPECT_EQ(kaynak_boyut(ortam, "kopya").deger(), 5000u);
}

TEST_F(Komut, HandOffFailuresHaveTheirOwnSentences) {
  depola("is", baytlar(10));
  // The job never ran, so there is no cause to add: the sentence ends after its first part,
  // without the colon and reason that a failed read carries.
  EXPECT_EQ(kaynak_oku(ortam, "is", 0, 10, basarisiz_is).hata(), "PDF diskten okunamadı.");
  EXPECT_EQ(kaynak_kopyala(ortam, "is", "b", basarisiz_is).hata(), "PDF kopyalanamadı.");
  // The read completes before the exception is thrown, yet the answer must still be a failure. A
  // result from a job that ended by throwing isn't used.
  auto atan = [](const std::function<void()>& is) { return yerinde_calistir([&] { is(); throw std::bad_alloc(); }); };
  EXPECT_EQ(kaynak_oku(ortam, "is", 0, 10, atan).hata(), "PDF diskten okunamadı.");
}

TEST_F(Komut, StoreInformation) {
  // Unknown free space is written as null, so it can be told apart from a full disk, which would
  // be 0.
  EXPECT_EQ(kaynak_depo_bilgi(ortam)->json(), R"({"surum":1,"bosAlan":null})");
  EXPECT_TRUE(fs::is_directory(depo()));
  bos_alan = 123'456'789'012;
  EXPECT_EQ(kaynak_depo_bilgi(ortam)->json(), R"({"surum":1,"bosAlan":123456789012})");
}

// The invalid arguments are deliberate. "İŞ" is no valid id, 268'435'457 is one over the read
// limit, and a copy from "a" to "a" is refused elsewhere. Getting the folder's sentence each time
// proves that the folder is resolved before any of these checks.
TEST_F(Komut, TheStoreFolderFailsFirst) {
  ortam.program_klasoru = []() -> Sonuc<fs::path> { return hata("Uygulama klasörü bulunamadı: neden"); };
  const std::string k = "Uygulama klasörü bulunamadı: neden";
  auto b = baytlar(3);
  EXPECT_EQ(kaynak_depo_bilgi(ortam).hata(), k);
  EXPECT_EQ(kaynak_yaz(ortam, &b, "İŞ", Y, "0", std::nullopt).hata(), k);
  EXPECT_EQ(kaynak_bitir(ortam, "İŞ", "y1", 1).hata(), k);
  EXPECT_EQ(kaynak_iptal(ortam, "İŞ", "y1").hata(), k);
  EXPECT_EQ(kaynak_oku(ortam, "İŞ", 0, 268'435'457).hata(), k);
  EXPECT_EQ(kaynak_boyut(ortam, "İŞ").hata(), k);
  EXPECT_EQ(kaynak_sil(ortam, "İŞ").hata(), k);
  EXPECT_EQ(kaynak_kopyala(ortam, "a", "a").hata(), k);
}

// ---- saving a copy of a stored source ------------------------------------------------------

class DisaKayit : public Komut {
 protected:
  // Each dialog request is kept, so a test can check both what was asked and that no dialog
  // appeared.
  std::vector<platform::DiyalogIstegi> gosterilen;
  // Empty means the user cancelled. secim_hatasi, when set, takes precedence over it.
  std::optional<fs::path> secim;
  std::optional<std::string> secim_hatasi;
  std::vector<fs::path> son_kayit;
  DisaKayitAraclari araclar = [this] {
    DisaKayitAraclari a;
    a.guvenli_ad = [](std::string_view ad) {
      std::string s(ad);
      for (auto& c : s) {
        if (c == '/') c = '-';
      }
      return s;
    };
    // Fills in only the owner window. The name, type and filter that the tests find in the request
    // must therefore come from kaynak_disa_kaydet.
    a.pencere_hazirla = [] {
      platform::DiyalogIstegi i;
      i.sahip_pencere = "main";
      return i;
    };
    a.goster = [this](const platform::DiyalogIstegi& i) -> Sonuc<std::optional<fs::path>> {
      // Recorded before answering, so a dialog that fails is counted too.
      gosterilen.push_back(i);
      if (secim_hatasi) return hata(*secim_hatasi);
      return secim;
    };
    a.son_kaydi_yaz = [this](const fs::path& p) {
      son_kayit.push_back(p);
      return true;
    };
    return a;
  }();
  fs::path hedef_klasor() const { return kok.yol() / "kullanici"; }
  // The target folder must exist beforehand, since a save doesn't create a missing one.
  void SetUp() override { fs::create_directories(hedef_klasor()); }
};

TEST_F(DisaKayit, SuggestedNameAndFilter) {
  depola("is", baytlar(10));
  // A tab and a no-break space (the bytes C2 A0) count as blank along with ordinary spaces, so
  // nothing usable is left of the name and the default is suggested. The answer false means
  // cancelled.
  ASSERT_EQ(kaynak_disa_kaydet(ortam, "is", " \t\xc2\xa0 ", araclar).deger(), false);
  ASSERT_EQ(kaynak_disa_kaydet(ortam, "is", "", araclar).deger(), false);
  ASSERT_EQ(kaynak_disa_kaydet(ortam, "is", "a/b.pdf", araclar).deger(), false);
  ASSERT_EQ(gosterilen.size(), 3u);
  EXPECT_EQ(gosterilen[0].onerilen_ad, "velmarquin.pdf");
  EXPECT_EQ(gosterilen[1].onerilen_ad, "velmarquin.pdf");
  EXPECT_EQ(gosterilen[2].onerilen_ad, "a-b.pdf");
  EXPECT_EQ(gosterilen[2].tur, platform::DiyalogIstegi::Tur::Kaydet);
  EXPECT_EQ(gosterilen[2].sahip_pencere, "main");
  ASSERT_EQ(gosterilen[2].filtreler.size(), 1u);
  EXPECT_EQ(gosterilen[2].filtreler[0].ad, "PDF");
  EXPECT_EQ(gosterilen[2].filtreler[0].uzantilar, std::vector<std::string>{"pdf"});
  EXPECT_TRUE(son_kayit.empty());  // cancelling records nothing
}

TEST_F(DisaKayit, NoStoredPdfShowsNoDialog) {
  auto b = baytlar(10);
  // The upload is never finished. Bytes in a partial file don't make a source that can be saved.
  ASSERT_TRUE(kaynak_yaz(ortam, &b, "yarim", Y, "0", std::nullopt).tamam());
  EXPECT_EQ(kaynak_disa_kaydet(ortam, "yarim", "x", araclar).hata(), "Bu işin PDF'i diskte bulunamadı.");
  EXPECT_EQ(kaynak_disa_kaydet(ortam, "Yarim", "x", araclar).hata(), "Geçersiz iş kimliği.");
  EXPECT_TRUE(gosterilen.empty());
}

TEST_F(DisaKayit, SavesReplacesAndRecords) {
  auto b = baytlar(200'000);
  depola("is", b);
  // The stream in the next line is a temporary that closes at the end of its statement, so the old
  // content is on disk before the save replaces it.
  const fs::path hedef = hedef_klasor() / "müşteri.pdf";
  { std::ofstream(hedef) << "eski"; }
  secim = hedef;
  ASSERT_EQ(kaynak_disa_kaydet(ortam, "is", "müşteri.pdf", araclar).deger(), true);
  EXPECT_EQ(dosyayi_oku(hedef), b);
  EXPECT_EQ(son_kayit, std::vector<fs::path>{hedef});
  EXPECT_EQ(std::distance(fs::directory_iterator(hedef_klasor()), {}), 1);  // no temporary file left
  // An unusable last-saved state loses only the record.
  araclar.son_kaydi_yaz = [](const fs::path&) { return false; };
  EXPECT_EQ(kaynak_disa_kaydet(ortam, "is", "x", araclar).deger(), true);
}

TEST_F(DisaKayit, AFailedSaveLeavesTheUsersFileWhole) {
  depola("is", baytlar(50'000));
  const fs::path hedef = hedef_klasor() / "rapor.pdf";
  { std::ofstream(hedef) << "kullanıcının dosyası"; }
  const auto once = dosyayi_oku(hedef);
  secim = hedef;
  // Set only after depola, whose upload gives a total and would be refused with less than the 64
  // MB reserve free. The value is what the sentence below shows as "2 MB".
  bos_alan = 2 * 1'048'576;
  HataliDosyaSistemi hfs;
  ortam.dosya_sistemi = &hfs;
  // The disk can fill up while copying, while flushing or while renaming. Each stage must give the
  // same sentence, keep the old bytes and leave one file in the folder, so the temporary file is
  // removed on each of these paths.
  for (C c : {C::Kopyala, C::Senkronla, C::YenidenAdlandir}) {
    // Clears the fault from the round before, so each round tests one stage alone.
    hfs.duzelt();
    hfs.boz(c, ENOSPC);
    EXPECT_EQ(kaynak_disa_kaydet(ortam, "is", "rapor.pdf", araclar).hata(),
              "Dosya yazılamadı: diskte yer kalmadı (diskte 2 MB boş). Diskte yer açıp (çöp kutusu, eski dosyalar) "
              "yeniden dene.");
    EXPECT_EQ(dosyayi_oku(hedef), once);
    EXPECT_EQ(std::distance(fs::directory_iterator(hedef_klasor()), {}), 1);
  }
  EXPECT_TRUE(son_kayit.empty());
  hfs.duzelt();
  hfs.boz(C::Ac, EACCES, 2);  // the stored file opens; the temporary file in the folder does not
  // The folder the user chose is locked, not the program's data folder.
  EXPECT_EQ(kaynak_disa_kaydet(ortam, "is", "rapor.pdf", araclar).hata(),
            "Dosya yazılamadı: " + hedef_klasor().string() +
                " klasörüne yazma izni yok. Yazabildiğin bir klasör seçip yeniden kaydet.");
  hfs.duzelt();
  // With a runner that doesn't run the job there is no cause to report, and the user's file isn't
  // touched.
  araclar.engelleyen = basarisiz_is;
  EXPECT_EQ(kaynak_disa_kaydet(ortam, "is", "rapor.pdf", araclar).hata(), "Dosya yazılamadı.");
  EXPECT_EQ(dosyayi_oku(hedef), once);
}

// A folder that no longer exists is named; the job's PDF is fine and nothing says otherwise.
TEST_F(DisaKayit, AFolderThatIsGoneIsNamed) {
  depola("is", baytlar(1000));
  // This folder is never created, while its parent exists. The sentence names the folder without
  // the file name.
  const fs::path gitti = hedef_klasor() / "silinen klasör";
  secim = gitti / "rapor.pdf";
  EXPECT_EQ(kaynak_disa_kaydet(ortam, "is", "rapor.pdf", araclar).hata(),
            "Dosya yazılamadı: klasör bulunamadı: " + gitti.string() +
                ". Silinmiş, taşınmış ya da diski çıkarılmış olabilir; var olan bir klasör seçip yeniden kaydet.");
  EXPECT_TRUE(son_kayit.empty());
}

TEST_F(DisaKayit, APlaceThatIsNoPath) {
  depola("is", baytlar(10));
  // The dialog itself fails here, and its own text is passed on after the colon.
  secim_hatasi = "uzak bir konum";
  EXPECT_EQ(kaynak_disa_kaydet(ortam, "is", "x", araclar).hata(), "Kayıt yeri kullanılamıyor: uzak bir konum");
  // Without the reset the dialog would go on failing and the relative path below would never be
  // looked at.
  secim_hatasi.reset();
  // A relative path is refused, since it doesn't say which folder is meant. Only the start of the
  // sentence is fixed here.
  secim = fs::path("göreli.pdf");
  EXPECT_TRUE(kaynak_disa_kaydet(ortam, "is", "x", araclar).hata().starts_with("Kayıt yeri kullanılamıyor: "));
  EXPECT_TRUE(son_kayit.empty());
}

}  // namespace
}  // namespace velmarquin
