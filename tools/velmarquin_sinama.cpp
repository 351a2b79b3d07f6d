// velmarquin-sinama: the host core behind the loopback test transport, for the browser tests.
// Never installed, never started by the program.
//
//   velmarquin-sinama [--en-buyuk-govde BYTES] [--durgun-istek SECONDS] [--yazi-koku TAG=FOLDER]...
//
// --yazi-koku replaces the system's font roots (repeat it for several; the tag is one character),
// so that browser tests see only the fonts they put there.
// Folders come from the XDG variables as in the program (tests point them at temp folders).
// Prints one JSON line on stdout once it listens:
//   {"port":N,"anahtar":"<token>","koken":"http://127.0.0.1:N","yerel":"…","dolasan":"…",
//    "servis":"<koken>/sahte-servis","surum":"<koken>/sahte-surum","indirme":"https://…"}
// (the stand-in addresses of the maker's web service, version feed and download page).
// and runs until SIGTERM, SIGINT or the end of its standard input (so it never outlives the test
// that started it).

#include <glib-unix.h>
#include <glib.h>
#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "baslangic/baslangic.hpp"
#include "cekirdek/gomulu_dosyalar.hpp"
#include "cekirdek/gorevler.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"
#include "komutlar/komutlar.hpp"
#include "platform/glib_ana_dongu.hpp"
#include "platform/linux_klasorler.hpp"
#include "platform/linux_sistem.hpp"
#include "platform/sinama/diyaloglar.hpp"
#include "platform/sinama/sunucu.hpp"
#include "sinama_komutlari.hpp"

using namespace velmarquin;

int main(int argc, char** argv) {
  platform::sinama::SunucuAyarlari ayarlar;
  std::optional<std::vector<platform::YaziKoku>> yazi_kokleri;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--en-buyuk-govde") == 0 && i + 1 < argc) {
      const char* s = argv[++i];
      auto [p, h] = std::from_chars(s, s + std::strlen(s), ayarlar.en_buyuk_govde);
      if (h != std::errc() || *p != '\0') {
        std::fprintf(stderr, "velmarquin-sinama: --en-buyuk-govde takes a byte count\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--durgun-istek") == 0 && i + 1 < argc) {
      const char* s = argv[++i];
      auto [p, h] = std::from_chars(s, s + std::strlen(s), ayarlar.durgun_istek_sn);
      if (h != std::errc() || *p != '\0' || ayarlar.durgun_istek_sn == 0) {
        std::fprintf(stderr, "velmarquin-sinama: --durgun-istek takes a number of seconds\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--yazi-koku") == 0 && i + 1 < argc) {
      const char* s = argv[++i];
      if (std::strlen(s) < 4 || s[1] != '=' || s[2] != '/') {
        std::fprintf(stderr, "velmarquin-sinama: --yazi-koku takes TAG=/absolute/folder\n");
        return 2;
      }
      if (!yazi_kokleri) yazi_kokleri.emplace();
      yazi_kokleri->push_back({s[0], std::filesystem::path(s + 2)});
    } else {
      std::fprintf(stderr,
                   "usage: velmarquin-sinama [--en-buyuk-govde BYTES] [--durgun-istek SECONDS] [--yazi-koku TAG=FOLDER]...\n");
      return 2;
    }
  }

  auto baglam = yapilandirmayi_kur([] { return uygulama_baglamini_kur(sayfa_dosyalari()); });
  if (!baglam) {
    std::fprintf(stderr, "%s\n", baglam.hata().c_str());
    return CIKIS_BASLANGIC_HATASI;
  }
  platform::LinuxKlasorler klasorler;
  klasorler.sabit_kokler = yazi_kokleri;
  platform::GlibAnaDongu ana_dongu;
  platform::sinama::SenaryoDiyaloglari diyaloglar(ana_dongu);
  platform::LinuxSistem sistem;
  GorevCalistirici gorevler(ana_dongu);
  Uygulama uygulama(*baglam, platform::Platform{klasorler, ana_dongu, diyaloglar, sistem}, gorevler);
  durumlari_kaydet(uygulama.durumlar());
  tum_komutlari_kaydet(uygulama);
  sinama_komutlarini_kaydet(uygulama.komutlar());
  kurulum_adimi(uygulama, {});  // no web view here: no crash handler

  std::string anahtar = platform::sinama::rastgele_anahtar();
  auto sunucu = platform::sinama::SinamaSunucusu::baslat(uygulama, diyaloglar, anahtar, ayarlar);
  if (!sunucu) {
    std::fprintf(stderr, "velmarquin-sinama: %s\n", sunucu.hata().c_str());
    return CIKIS_BASLANGIC_HATASI;
  }
  auto yol = [&](Sonuc<std::filesystem::path> k) {
    return k ? nlohmann::json((*k / baglam->kimlik.tanimlayici).string()) : nlohmann::json(nullptr);
  };
  unsigned port = (*sunucu)->port();
  const std::string koken = "http://127.0.0.1:" + std::to_string(port);
  nlohmann::json satir = {{"port", port},
                          {"anahtar", anahtar},
                          {"koken", koken},
                          {"yerel", yol(klasorler.yerel_veri())},
                          {"dolasan", yol(klasorler.dolasan_veri())},
                          {"servis", koken + std::string(platform::sinama::SAHTE_SERVIS_YOLU)},
                          {"surum", koken + std::string(platform::sinama::SAHTE_SURUM_YOLU)},
                          {"indirme", platform::sinama::SAHTE_INDIRME_SAYFASI}};
  std::printf("%s\n", satir.dump().c_str());
  std::fflush(stdout);

  GMainLoop* dongu = g_main_loop_new(nullptr, FALSE);
  auto bitir = [](gpointer d) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(d));
    return G_SOURCE_CONTINUE;  // removed below, with the others
  };
  guint sinyaller[] = {g_unix_signal_add(SIGTERM, bitir, dongu), g_unix_signal_add(SIGINT, bitir, dongu)};
  // Standard input from a pipe (the test that started it): its end ends the host.
  struct stat st {};
  bool boru = ::fstat(0, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  GIOChannel* girdi = g_io_channel_unix_new(0);
  g_io_channel_set_encoding(girdi, nullptr, nullptr);
  guint girdi_izi = 0;
  if (boru) girdi_izi = g_io_add_watch(
      girdi, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
      [](GIOChannel* k, GIOCondition, gpointer d) -> gboolean {
        char tampon[256];
        gsize n = 0;
        GIOStatus s = g_io_channel_read_chars(k, tampon, sizeof tampon, &n, nullptr);
        if (s == G_IO_STATUS_EOF || s == G_IO_STATUS_ERROR) g_main_loop_quit(static_cast<GMainLoop*>(d));
        return G_SOURCE_CONTINUE;  // removed below, with the others
      },
      dongu);
  g_main_loop_run(dongu);
  // Everything the loop watched goes with it, so that the sanitizer's leak check at exit is clean.
  for (guint k : sinyaller) g_source_remove(k);
  if (girdi_izi != 0) g_source_remove(girdi_izi);
  g_io_channel_unref(girdi);
  g_main_loop_unref(dongu);

  sunucu->reset();
  if (!gorevler.kapat(std::chrono::seconds(2))) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}
