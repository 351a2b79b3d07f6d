// Temp files across processes: a program killed with kill -9 in the middle of a save, a store
// upload and an export session leaves nothing behind after the next start, and its target is
// the old or the new file; a running window's temp files are left alone; two processes saving one
// target leave one whole output. The processes here are forks of the test, killed for real.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/gecici_kaydi.hpp"
#include "destek/gecici_klasor.hpp"
#include "iskelet_komut/kayit_oturumu.hpp"
#include "kaynak_depo/kaynak_depo.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void yaz(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

std::vector<std::string> icerik(const fs::path& klasor) {
  std::vector<std::string> adlar;
  if (!fs::exists(klasor)) return adlar;
  for (const auto& g : fs::directory_iterator(klasor)) adlar.push_back(g.path().filename().string());
  std::sort(adlar.begin(), adlar.end());
  return adlar;
}

bool gecici_var(const fs::path& klasor) {
  for (const auto& ad : icerik(klasor)) {
    if (gecici_adi_mi(ad)) return true;
  }
  return false;
}

// Runs `is` in a child process that never returns into the test.
pid_t cocukta(const std::function<void()>& is) {
  pid_t p = ::fork();
  if (p == 0) {
    is();
    ::_exit(0);
  }
  return p;
}

void oldur(pid_t p) {
  ::kill(p, SIGKILL);
  int durum = 0;
  ::waitpid(p, &durum, 0);
}

// Waits for a state, not for a time: the limit only ends a test that would otherwise hang.
bool bekle(const std::function<bool()>& kosul) {
  const auto son = std::chrono::steady_clock::now() + 60s;
  while (!kosul()) {
    if (std::chrono::steady_clock::now() > son) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

struct Ortam {
  test::GeciciKlasor kok;
  fs::path veri = kok / "veri";                     // the program's local data folder
  fs::path kayitlar = veri / std::string(GECICI_KAYIT_KLASORU_ADI);
  fs::path depo = veri / "kaynaklar";
  fs::path oturumlar = veri / "iskeletli";
  fs::path masaustu = kok / "masaustu";
  DepoOrtami depo_ortami;
  Ortam() {
    for (const auto& k : {depo, oturumlar, masaustu}) fs::create_directories(k);
    depo_ortami.program_klasoru = [this]() -> Sonuc<fs::path> { return veri; };
  }
};

// In the child: a store upload and an export session under way, then saves of one target in a
// loop until the process is killed.
[[noreturn]] void yarida_kalacak_program(const Ortam& o, const std::string& yeni, int hazir_fd) {
  if (!surec_gecici_kaydi().baslat(o.kayitlar)) ::_exit(2);
  const std::vector<std::uint8_t> parca(4096, 7);
  if (!kaynak_parcasi_yaz(o.depo, "is", "y1", 0, parca, std::nullopt, std::nullopt)) ::_exit(3);
  auto oturum = oturum_ac(o.oturumlar, {o.depo / "kaynak-is.pdf"}, false, o.depo_ortami);
  if (!oturum) ::_exit(4);
  const fs::path is_klasoru = o.oturumlar / (oturum->id + ".isle");
  new KayitliGecici(is_klasoru, GeciciKaydi::Tur::Klasor);  // held until the kill
  fs::create_directories(is_klasoru);
  yaz(is_klasoru / "isle-1.bin", "islenmis veri");
  if (hazir_fd >= 0) {
    (void)!::write(hazir_fd, "h", 1);
    for (;;) ::pause();
  }
  const std::span<const std::uint8_t> b(reinterpret_cast<const std::uint8_t*>(yeni.data()), yeni.size());
  for (;;) {
    std::error_code h;
    dosyayi_guvenle_yaz(o.masaustu / "Is.pdf", b, h);
  }
}

TEST(GeciciKaydi, AfterKill9DuringASaveAnUploadAndASessionTheNextStartLeavesNothing) {
  Ortam o;
  const std::string eski(1 << 20, 'e'), yeni(8 << 20, 'y');
  yaz(o.masaustu / "Is.pdf", eski);
  for (int tur = 0; tur < 3; ++tur) {
    SCOPED_TRACE(tur);
    pid_t p = cocukta([&] { yarida_kalacak_program(o, yeni, -1); });
    // Killed while a save's temp file exists beside the target.
    ASSERT_TRUE(bekle([&] { return gecici_var(o.masaustu); }));
    oldur(p);
    EXPECT_FALSE(icerik(o.depo).empty());
    EXPECT_FALSE(icerik(o.oturumlar).empty());

    biten_sureclerin_geciclerini_temizle(o.kayitlar);
    EXPECT_EQ(icerik(o.masaustu), std::vector<std::string>{"Is.pdf"});
    const std::string simdiki = oku(o.masaustu / "Is.pdf");
    EXPECT_TRUE(simdiki == eski || simdiki == yeni) << simdiki.size();
    EXPECT_EQ(icerik(o.depo), std::vector<std::string>{});
    EXPECT_EQ(icerik(o.oturumlar), std::vector<std::string>{});
    EXPECT_EQ(icerik(o.kayitlar), std::vector<std::string>{});
  }
}

TEST(GeciciKaydi, ARunningWindowsTempFilesAreLeftAlone) {
  Ortam o;
  int boru[2];
  ASSERT_EQ(::pipe(boru), 0);
  pid_t p = cocukta([&] { yarida_kalacak_program(o, "", boru[1]); });
  char c = 0;
  ASSERT_EQ(::read(boru[0], &c, 1), 1);
  const auto depo_once = icerik(o.depo), oturum_once = icerik(o.oturumlar);
  ASSERT_EQ(depo_once.size(), 1u);
  ASSERT_EQ(oturum_once.size(), 2u);  // the upload file and the work folder

  // Another window starts while the first still runs: the first one's files stay.
  biten_sureclerin_geciclerini_temizle(o.kayitlar);
  EXPECT_EQ(icerik(o.depo), depo_once);
  EXPECT_EQ(icerik(o.oturumlar), oturum_once);
  EXPECT_EQ(icerik(o.kayitlar).size(), 1u);

  oldur(p);
  biten_sureclerin_geciclerini_temizle(o.kayitlar);
  EXPECT_EQ(icerik(o.depo), std::vector<std::string>{});
  EXPECT_EQ(icerik(o.oturumlar), std::vector<std::string>{});
  ::close(boru[0]);
  ::close(boru[1]);
}

TEST(GeciciKaydi, ARecordNeverDeletesWhatIsNotAProgramTempFile) {
  Ortam o;
  fs::create_directories(o.kayitlar);
  const fs::path kurban = o.masaustu / "Is.pdf", klasor = o.masaustu / "Belgeler";
  yaz(kurban, "kullanıcının dosyası");
  fs::create_directories(klasor);
  const fs::path gecici = o.masaustu / ".vq-0123456789abcdef.gecici";
  yaz(gecici, "yarım");
  std::string kayit;
  for (const std::string& g : std::vector<std::string>{"d" + kurban.string(), "k" + klasor.string(),
                                                       "dgöreli/.vq-00.gecici", "x" + gecici.string(),
                                                       "d" + gecici.string()}) {
    kayit += g;
    kayit.push_back('\0');
  }
  yaz(o.kayitlar / "123-abc.kayit", kayit);
  biten_sureclerin_geciclerini_temizle(o.kayitlar);
  EXPECT_EQ(oku(kurban), "kullanıcının dosyası");
  EXPECT_TRUE(fs::is_directory(klasor));
  EXPECT_FALSE(fs::exists(gecici));
  EXPECT_EQ(icerik(o.kayitlar), std::vector<std::string>{});

  for (const char* ad : {".vq-0123456789abcdef.gecici", "kaynak-is.pdf.y1.yaziliyor", "kaynak-is.pdf.yaziliyor",
                               "0a1b.cikti", "0a1b.isle"}) {
    EXPECT_TRUE(gecici_adi_mi(ad)) << ad;
  }
  for (const char* ad : {"Is.pdf", ".vq-.gecici", ".vq-xyz.gecici", "notlar.cikti", "kaynak-is.pdf", ".isle"}) {
    EXPECT_FALSE(gecici_adi_mi(ad)) << ad;
  }
}

TEST(GeciciKaydi, TheRecordFollowsWhatIsInFlight) {
  test::GeciciKlasor kok;
  GeciciKaydi kayit;
  kayit.ekle(kok / "once.gecici");  // before it is started: nothing happens
  ASSERT_TRUE(kayit.baslat(kok / "kayitlar"));
  ASSERT_EQ(icerik(kok / "kayitlar").size(), 1u);
  const fs::path dosya = kok / "kayitlar" / icerik(kok / "kayitlar")[0];
  EXPECT_TRUE(dosya.filename().native().ends_with(".kayit"));
  EXPECT_EQ(oku(dosya), "");
  {
    KayitliGecici a(kok / ".vq-00000000000000aa.gecici", GeciciKaydi::Tur::Dosya, kayit);
    KayitliGecici b(kok / "0a.isle", GeciciKaydi::Tur::Klasor, kayit);
    EXPECT_EQ(oku(dosya), "d" + (kok / ".vq-00000000000000aa.gecici").string() + std::string(1, '\0') + "k" +
                              (kok / "0a.isle").string() + std::string(1, '\0'));
  }
  EXPECT_EQ(oku(dosya), "");
  // Held by this process: the start-up clean-up of another window leaves it.
  biten_sureclerin_geciclerini_temizle(kok / "kayitlar");
  EXPECT_TRUE(fs::exists(dosya));
}

TEST(GeciciKaydi, AHalfCreatedRecordGoesOnlyWhenOldAndUnheld) {
  test::GeciciKlasor kok;
  const fs::path klasor = kok / "kayitlar";
  fs::create_directories(klasor);
  const auto eskit = [](const fs::path& p) {
    const struct timespec zamanlar[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), zamanlar, AT_SYMLINK_NOFOLLOW), 0);
  };
  const fs::path eski = klasor / "11-aa.kayit.yeni", taze = klasor / "12-bb.kayit.yeni",
                 tutulan = klasor / "13-cc.kayit.yeni", hedef = kok / "kullanici.txt",
                 bag = klasor / "14-dd.kayit.yeni";
  yaz(eski, "");
  yaz(taze, "");
  yaz(tutulan, "");
  yaz(hedef, "dokunulmaz");
  eskit(eski);
  eskit(tutulan);
  fs::create_symlink(hedef, bag);
  const int fd = ::open(tutulan.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // A lock taken through another open file is as good as another process's lock.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  biten_sureclerin_geciclerini_temizle(klasor);
  EXPECT_EQ(icerik(klasor), (std::vector<std::string>{"12-bb.kayit.yeni", "13-cc.kayit.yeni", "14-dd.kayit.yeni"}));
  EXPECT_EQ(oku(hedef), "dokunulmaz");
  ::close(fd);
}

TEST(OturumKlasoru, AFileInTheWaySaysSo) {
  Ortam o;
  fs::remove(o.oturumlar);
  yaz(o.oturumlar, "dosya");
  EXPECT_EQ(oturum_klasoru(o.depo_ortami).hata(), "Program klasörü oluşturulamadı: disk hatası (" + o.oturumlar.string() +
                                                      " bir klasör değil; yolunda aynı adlı bir dosya var).");
}

// Two program processes save to the same target at the same time, again and again: every read of
// the target sees one whole output, and the last rename wins.
TEST(GeciciKaydi, TwoProcessesSavingOneTargetLeaveOneWholeOutput) {
  test::GeciciKlasor kok;
  const fs::path hedef = kok / "Is.pdf";
  const std::string a(2 << 20, 'a'), b(3 << 20, 'b');
  yaz(hedef, a);
  auto kaydeden = [&](const std::string& veri) {
    return cocukta([&] {
      const std::span<const std::uint8_t> s(reinterpret_cast<const std::uint8_t*>(veri.data()), veri.size());
      for (int i = 0; i < 40; ++i) {
        std::error_code h;
        dosyayi_guvenle_yaz(hedef, s, h);
        if (h) ::_exit(1);
      }
    });
  };
  pid_t pa = kaydeden(a), pb = kaydeden(b);
  int bitti = 0, durum = 0;
  int okunan = 0;
  while (bitti < 2) {
    const std::string simdiki = oku(hedef);
    ++okunan;
    ASSERT_TRUE(simdiki == a || simdiki == b) << "read " << okunan << ": " << simdiki.size() << " bytes";
    while (::waitpid(-1, &durum, WNOHANG) > 0) {
      EXPECT_TRUE(WIFEXITED(durum) && WEXITSTATUS(durum) == 0);  // no save failed
      ++bitti;
    }
  }
  (void)pa;
  (void)pb;
  const std::string son = oku(hedef);
  EXPECT_TRUE(son == a || son == b);
  EXPECT_EQ(icerik(kok.yol()), std::vector<std::string>{"Is.pdf"});
}

}  // namespace
}  // namespace velmarquin
