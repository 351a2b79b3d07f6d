/*
 * Exercises program start-up against a fake platform rooted in a temporary folder: the
 * configuration thread, the shared states and the set-up step with its clean-ups.
 * `UygulamaKurgusu` builds the application but registers no state, so tests that use a state call
 * `durumlari_kaydet` first; a look-up before it ends the process. The clean-up tests call the two
 * cleaning functions directly with a fixed time, then `kurulum_adimi` is checked for running them
 * before the crash handler is installed.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "baslangic/baslangic.hpp"
#include "cekirdek/gorevler.hpp"
#include "cekirdek/paylasilan_durumlar.hpp"
#include "cekirdek/uygulama.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/sahte_platform.hpp"
#include "iskelet_komut/oturum_temizligi.hpp"
#include "iskelet_komut/oturumlar.hpp"
#include "kaynak_depo/yarim_temizligi.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The callback runs on the new thread, so `pthread_self()` inside it names that thread and not the
// test's. It has finished once the result is back, which is why `yigin` can be read without a
// lock.
TEST(Baslangic, ConfigurationIsBuiltOnAThreadWithAn8MiBStack) {
  std::size_t yigin = 0;
  auto b = yapilandirmayi_kur([&] {
    pthread_attr_t a;
    pthread_getattr_np(pthread_self(), &a);
    pthread_attr_getstacksize(&a, &yigin);
    pthread_attr_destroy(&a);
    return uygulama_baglamini_kur(GomuluDosyalar{});
  });
  ASSERT_TRUE(b.tamam());
  EXPECT_EQ(b->kimlik.surum, "1.0.32");
  // A window from 8 up to but not including 9 MiB is accepted, since the thread library may report
  // slightly more than was requested.
  EXPECT_GE(yigin, 8u * 1024 * 1024);
  EXPECT_LT(yigin, 9u * 1024 * 1024);
}

TEST(Baslangic, FailuresOfTheConfigurationThreadGiveTheStartUpLines) {
  // An exception that left a thread's function would terminate the process, so it has to come back
  // as an error result. The return type is spelled out because a body that only throws would be
  // deduced as `void`.
  auto atan = yapilandirmayi_kur([]() -> UygulamaBaglami { throw std::bad_alloc(); });
  ASSERT_FALSE(atan.tamam());
  EXPECT_EQ(atan.hata(), YAPILANDIRMA_KURULAMADI);
  // A stack no machine can give: the thread cannot be created.
  auto acilamayan = yapilandirmayi_kur([] { return uygulama_baglamini_kur(GomuluDosyalar{}); },
                                       std::numeric_limits<std::size_t>::max() / 2);
  ASSERT_FALSE(acilamayan.tamam());
  EXPECT_EQ(acilamayan.hata(), "unable to create thread with 8MiB stack");
}

// Members are built in the order they are declared and each needs earlier ones: `platform` takes
// the path of `kok`, `gorevler` the main loop of `platform`, and `uygulama` the three before it.
// Reordering them would use members not yet constructed.
struct UygulamaKurgusu {
  test::GeciciKlasor kok;
  test::SahtePlatform platform{kok.yol()};
  UygulamaBaglami baglam = uygulama_baglamini_kur(GomuluDosyalar{});
  GorevCalistirici gorevler{platform.ana_dongu};
  Uygulama uygulama{baglam, platform.platform(), gorevler};
  // The fixture only names this folder and does not create it; the first-start test depends on
  // that.
  fs::path yerel() const { return kok.yol() / "data" / "com.velmarquin.prepress"; }
};

TEST(Baslangic, FiveStatesRegisteredEmptyInOrder) {
  UygulamaKurgusu k;
  durumlari_kaydet(k.uygulama.durumlar());
  EXPECT_EQ(k.uygulama.durumlar().kayit_sirasi(),
            (std::vector<std::string_view>{"velmarquin::ExportDir", "velmarquin::SonKayit",
                                           "velmarquin::SistemYaziOnbellek", "velmarquin::YaziAdayOnbellek",
                                           "velmarquin::Oturumlar"}));
  // Copies the state out of `kullan`, so the checks below look at the copy. "x" stands where the
  // sentence for an unusable state goes and is not expected to appear.
  auto bos = [](auto& d) { return d.kullan("x", [](auto& v) { return v; }); };
  EXPECT_FALSE(bos(export_dir_durumu(k.uygulama))->klasor);
  EXPECT_FALSE(bos(son_kayit_durumu(k.uygulama))->yol);
  EXPECT_EQ(bos(k.uygulama.durum<SistemYaziOnbellek>())->liste, nullptr);
  EXPECT_EQ(bos(k.uygulama.durum<YaziAdayOnbellek>())->liste, nullptr);
  EXPECT_TRUE(k.uygulama.durum<Oturumlar>().kullan("x", [](Oturumlar& o) { return o.harita.empty(); }).deger());
}

TEST(Baslangic, UnusableStateAnswersItsSentenceAndTheProcessGoesOn) {
  UygulamaKurgusu k;
  durumlari_kaydet(k.uygulama.durumlar());
  auto& son = son_kayit_durumu(k.uygulama);
  // The exception reaches the caller unchanged, but it also marks the state unusable: the next
  // `kullan` answers with the sentence it was given.
  EXPECT_THROW(son.kullan(KAYIT_DURUMU_BOZUK, [](SonKayit&) -> int { throw std::runtime_error("görev düştü"); }),
               std::runtime_error);
  auto sonra = son.kullan(KAYIT_DURUMU_BOZUK, [](SonKayit& s) { return s.yol.has_value(); });
  ASSERT_FALSE(sonra.tamam());
  EXPECT_EQ(sonra.hata(), "Kayıt durumu okunamadı.");
  // The other states are untouched.
  EXPECT_TRUE(export_dir_durumu(k.uygulama).kullan(KLASOR_DURUMU_BOZUK, [](ExportDir&) {}).tamam());
}

TEST(BaslangicDeathTest, LookUpBeforeRegistrationStops) {
  UygulamaKurgusu k;
  // Each death check runs its statement in a child process, so the first stop does not prevent the
  // second check. The pattern is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(son_kayit_durumu(k.uygulama), "state\\(\\) called before manage\\(\\) for velmarquin::SonKayit");
  EXPECT_DEATH(export_dir_durumu(k.uygulama), "state\\(\\) called before manage\\(\\) for velmarquin::ExportDir");
}

TEST(Oturumlar, SeedDiffersPerMapAndHashesAreStable) {
  Oturumlar a = Oturumlar::yeni(), b = Oturumlar::yeni();
  auto ha = a.harita.hash_function(), hb = b.harita.hash_function();
  EXPECT_NE(ha.tohum, hb.tohum);
  EXPECT_EQ(ha("18a2b3c4d5e6f7a8b9c0d1e2f"), ha("18a2b3c4d5e6f7a8b9c0d1e2f"));
  EXPECT_NE(ha("18a2b3"), hb("18a2b3"));
}

// Files with a chosen age; the clock of the clean-up is fixed so the ages are exact.
void dosya_yap(const fs::path& yol, fs::file_time_type zaman) {
  fs::create_directories(yol.parent_path());
  std::ofstream(yol) << "x";
  // Set last, after the temporary stream has closed the file, because writing would move the time
  // back to now.
  fs::last_write_time(yol, zaman);
}
void klasor_yap(const fs::path& yol, fs::file_time_type zaman) {
  fs::create_directories(yol);
  std::ofstream(yol / "parca.bin") << "x";
  // Creating `parca.bin` changes the folder's own time, so the chosen age is set afterwards. The
  // file inside stays fresh, so an old folder is removed on its own age, not that of its contents.
  fs::last_write_time(yol, zaman);
}

TEST(Temizlik, PartialUploadsOlderThanADayGo) {
  test::GeciciKlasor k;
  const fs::path depo = k.yol() / "kaynaklar";
  const auto simdi = fs::file_time_type::clock::now();
  const std::string uuid = "2f1c0e9a-5b7d-4c3e-9a1f-0123456789ab";
  // `yas` is subtracted from `simdi`, so -1h gives a time one hour ahead. The limit is strict:
  // 86'401 s goes, 86'400 s stays.
  struct Dosya {
    std::string ad;
    fs::file_time_type::duration yas;
    bool kalir;
  };
  const Dosya dosyalar[] = {
      {"kaynak-" + uuid + ".pdf.yaziliyor", 25h, false},
      {"kaynak-abc.pdf.yaziliyor", 23h, true},
      {"kaynak-abc2.pdf.yaziliyor", 86'401s, false},
      {"kaynak-abc3.pdf.yaziliyor", 86'400s, true},      // exactly one day: kept
      {"kaynak-abc4.pdf.yaziliyor", -1h, true},          // in the future: kept
      {"kaynak-abc.pdf", 48h, true},                     // a complete source: never touched
      {"kaynak-ABC.pdf.yaziliyor", 48h, true},           // not a valid id
      {"kaynak-.pdf.yaziliyor", 48h, true},              // empty id
      {"kaynak--abc.pdf.yaziliyor", 48h, true},          // id must not begin with "-"
      {"kaynak-" + std::string(65, 'a') + ".pdf.yaziliyor", 48h, true},  // id too long
      {"kaynak-" + std::string(64, 'a') + ".pdf.yaziliyor", 48h, false},
      {"notlar.txt", 48h, true},
  };
  for (const auto& d : dosyalar) dosya_yap(depo / d.ad, simdi - d.yas);
  fs::create_directories(depo / "kaynak-klasor.pdf.yaziliyor");  // a folder of that name stays
  // Name and age both qualify for removal, so only being a folder keeps it.
  fs::last_write_time(depo / "kaynak-klasor.pdf.yaziliyor", simdi - 48h);

  yarim_kaynaklari_temizle(depo, simdi);

  for (const auto& d : dosyalar) EXPECT_EQ(fs::exists(depo / d.ad), d.kalir) << d.ad;
  EXPECT_TRUE(fs::exists(depo / "kaynak-klasor.pdf.yaziliyor"));
}

// Files end in `.cikti` and work folders in `.isle`, after a hexadecimal id in either case.
// `notes` is not hexadecimal, an empty id and one of 65 digits are refused, and `77.cikti` at
// exactly one day stays.
TEST(Temizlik, AbandonedSessionFilesAndWorkFoldersOlderThanADayGo) {
  test::GeciciKlasor k;
  const fs::path klasor = k.yol() / "iskeletli";
  const auto simdi = fs::file_time_type::clock::now();
  dosya_yap(klasor / "1a2b.cikti", simdi - 25h);
  klasor_yap(klasor / "1a2b.isle", simdi - 48h);
  dosya_yap(klasor / "18f3c2a1b0e9d8c7f00a1b.cikti", simdi - 23h);
  klasor_yap(klasor / "3C4D.isle", simdi - 23h);
  klasor_yap(klasor / "3C4E.isle", simdi - 25h);
  dosya_yap(klasor / "notes.cikti", simdi - 48h);
  dosya_yap(klasor / "1a2b.pdf", simdi - 48h);
  dosya_yap(klasor / ".cikti", simdi - 48h);
  dosya_yap(klasor / (std::string(65, 'f') + ".cikti"), simdi - 48h);
  dosya_yap(klasor / "abc.cikti.bak", simdi - 48h);
  dosya_yap(klasor / "77.cikti", simdi - 86'400s);

  eski_oturumlari_temizle(klasor, simdi);

  EXPECT_FALSE(fs::exists(klasor / "1a2b.cikti"));
  EXPECT_FALSE(fs::exists(klasor / "1a2b.isle"));
  EXPECT_FALSE(fs::exists(klasor / "3C4E.isle"));
  for (const char* kalan : {"18f3c2a1b0e9d8c7f00a1b.cikti", "3C4D.isle", "notes.cikti", "1a2b.pdf", ".cikti",
                            "abc.cikti.bak", "77.cikti"}) {
    EXPECT_TRUE(fs::exists(klasor / kalan)) << kalan;
  }
  EXPECT_TRUE(fs::exists(klasor / (std::string(65, 'f') + ".cikti")));
}

// Neither clean-up may throw on a missing folder or create it.
TEST(Temizlik, MissingFolderIsNoFailure) {
  test::GeciciKlasor k;
  yarim_kaynaklari_temizle(k.yol() / "yok", fs::file_time_type::clock::now());
  eski_oturumlari_temizle(k.yol() / "yok", fs::file_time_type::clock::now());
  EXPECT_FALSE(fs::exists(k.yol() / "yok"));
}

TEST(Baslangic, SetUpStepCleansBothFoldersThenInstallsTheCrashHandler) {
  UygulamaKurgusu k;
  durumlari_kaydet(k.uygulama.durumlar());
  const auto simdi = fs::file_time_type::clock::now();
  dosya_yap(k.yerel() / "kaynaklar" / "kaynak-eski.pdf.yaziliyor", simdi - 25h);
  dosya_yap(k.yerel() / "kaynaklar" / "kaynak-yeni.pdf.yaziliyor", simdi - 23h);
  dosya_yap(k.yerel() / "iskeletli" / "abc.cikti", simdi - 25h);
  dosya_yap(k.yerel() / "iskeletli" / "abd.cikti", simdi - 23h);
  bool kuruldu = false;
  // `kuruldu` proves that the callback ran; without it, the check inside could be skipped
  // unnoticed.
  kurulum_adimi(k.uygulama, [&] {
    // The clean-ups have run by the time the crash handler is installed.
    EXPECT_FALSE(fs::exists(k.yerel() / "iskeletli" / "abc.cikti"));
    kuruldu = true;
  });
  EXPECT_TRUE(kuruldu);
  EXPECT_FALSE(fs::exists(k.yerel() / "kaynaklar" / "kaynak-eski.pdf.yaziliyor"));
  EXPECT_TRUE(fs::exists(k.yerel() / "kaynaklar" / "kaynak-yeni.pdf.yaziliyor"));
  EXPECT_TRUE(fs::exists(k.yerel() / "iskeletli" / "abd.cikti"));
}

TEST(Baslangic, FirstStartCreatesTheStoreAndSessionFolders) {
  UygulamaKurgusu k;
  kurulum_adimi(k.uygulama, nullptr);  // no window "main": no crash handler, no failure
  EXPECT_TRUE(fs::is_directory(k.yerel() / "kaynaklar"));
  EXPECT_TRUE(fs::is_directory(k.yerel() / "iskeletli"));
}

TEST(Baslangic, WithoutALocalDataFolderTheSetUpStepStillSucceeds) {
  UygulamaKurgusu k;
  // With no local data folder there is nothing to clean, yet the crash handler must still be
  // installed and no folder created elsewhere under `data`.
  k.platform.klasorler.yerel_yok = true;
  bool kuruldu = false;
  kurulum_adimi(k.uygulama, [&] { kuruldu = true; });
  EXPECT_TRUE(kuruldu);
  EXPECT_FALSE(fs::exists(k.kok.yol() / "data"));
}

}  // namespace
}  // namespace velmarquin
