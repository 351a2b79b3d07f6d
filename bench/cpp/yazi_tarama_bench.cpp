// The installed-font scans against fontconfig's fc-scan on the same files: both read every font
// file under a root and parse its tables.
//
//   build-bench/bench/cpp/yazi_tarama_bench [root] [runs]     (defaults: /usr/share/fonts, 5)
//
// Prints the best of the runs for the variable-data scan, the candidate scan and fc-scan over the
// .ttf, .otf and .ttc files below the root (found with find and handed over with xargs, so
// fc-scan never walks anything the scans would not), and the ratio scan / fc-scan (at most 1.0 is
// the target: not slower).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "yazi_tipleri/yazi_tipleri.hpp"

using namespace velmarquin;
using Saat = std::chrono::steady_clock;

template <class F>
static double en_iyi(int kez, F&& f) {
  double en = 1e30;
  for (int i = 0; i < kez; ++i) {
    auto bas = Saat::now();
    f();
    en = std::min(en, std::chrono::duration<double, std::milli>(Saat::now() - bas).count());
  }
  return en;
}

int main(int argc, char** argv) {
  std::string kok = argc > 1 ? argv[1] : "/usr/share/fonts";
  int kez = argc > 2 ? std::atoi(argv[2]) : 5;
  if (kez < 1) kez = 1;
  std::vector<platform::YaziKoku> kokler{{'s', kok}};

  std::size_t yazi = 0, aday = 0;
  double sistem = en_iyi(kez, [&] { yazi = sistem_yazi_tiplerini_tara(kokler).yazilar.size(); });
  double adaylar = en_iyi(kez, [&] { aday = yazi_tipi_adaylarini_tara(kokler).adaylar.size(); });
  // The root comes from the one who runs the bench; quoted for the shell all the same.
  std::string tirnakli = "'";
  for (char c : kok) tirnakli += c == '\'' ? std::string("'\\''") : std::string(1, c);
  tirnakli += "'";
  std::string komut = "find " + tirnakli +
                      " -type f \\( -iname '*.ttf' -o -iname '*.otf' -o -iname '*.ttc' \\) -print0 | "
                      "xargs -0 -r fc-scan --format '%{file}\\n' > /dev/null";
  int durum = 0;
  double fc = en_iyi(kez, [&] { durum = std::system(komut.c_str()); });
  if (durum != 0) {
    std::fprintf(stderr, "fc-scan failed (is fontconfig installed?)\n");
    return 1;
  }
  std::printf("root %s, best of %d\n", kok.c_str(), kez);
  std::printf("sistem_yazi_tiplerini_tara  %8.1f ms  (%zu fonts listed)   ratio %.2f\n", sistem, yazi, sistem / fc);
  std::printf("yazi_tipi_adaylarini_tara   %8.1f ms  (%zu faces listed)   ratio %.2f\n", adaylar, aday, adaylar / fc);
  std::printf("find | fc-scan              %8.1f ms\n", fc);
  return 0;
}
