// Entry point: builds the compiled-in configuration on its own thread, then hands over to the
// desktop runner (shared states, the window "main", the set-up step, the event loop).
// No command-line options; the exit code is 0 when the window closes, 101 when start-up fails.

#include <cstdio>

#include "baslangic/baslangic.hpp"
#include "cekirdek/gomulu_dosyalar.hpp"
#include "cekirdek/yapilandirma.hpp"
#include "platform/gtk/masaustu.hpp"

int main() {
  using namespace velmarquin;
  auto baglam = yapilandirmayi_kur([] { return uygulama_baglamini_kur(sayfa_dosyalari()); });
  if (!baglam) {
    std::fprintf(stderr, "%s\n", baglam.hata().c_str());
    return CIKIS_BASLANGIC_HATASI;
  }
  return platform::gtk::masaustunu_calistir(*baglam);
}
