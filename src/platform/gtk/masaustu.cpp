#include "platform/gtk/masaustu.hpp"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "baslangic/baslangic.hpp"
#include "cekirdek/gorevler.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"
#include "komutlar/komutlar.hpp"
#include "platform/glib_ana_dongu.hpp"
#include "platform/gtk/cokme.hpp"
#include "platform/gtk/diyaloglar.hpp"
#include "platform/gtk/pencere.hpp"
#include "platform/linux_klasorler.hpp"
#include "platform/linux_sistem.hpp"

namespace velmarquin::platform::gtk {

int masaustunu_calistir(const UygulamaBaglami& baglam) {
  // 2. The application: the toolkit and the platform behind the application handle.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(UYGULAMA_BASLAMADI.size()), UYGULAMA_BASLAMADI.data(),
                 "the window system is not reachable (no display)");
    return CIKIS_BASLANGIC_HATASI;
  }
  LinuxKlasorler klasorler;
  GlibAnaDongu ana_dongu;
  GtkDiyaloglar diyaloglar(ana_dongu);  // 4. the native dialog facility, reached only through host commands
  LinuxSistem sistem;
  GorevCalistirici gorevler(ana_dongu);
  Uygulama uygulama(baglam, Platform{klasorler, ana_dongu, diyaloglar, sistem}, gorevler);

  // 3. The shared states, empty, in their order.
  durumlari_kaydet(uygulama.durumlar());
  // 6. The command table the dispatcher serves.
  tum_komutlari_kaydet(uygulama);

  // 7. The loop is ready: the window "main" (its custom scheme routes every named command to
  // komut_dagiticisi, step 6), then the set-up step (step 5) before any request is served.
  const AnaPencereAyarlari* ayar = baglam.pencere("main");
  if (ayar == nullptr) {
    std::fprintf(stderr, "%.*s%s\n", static_cast<int>(KURULUM_BASARISIZ.size()), KURULUM_BASARISIZ.data(),
                 "no window \"main\" in the configuration");
    return CIKIS_BASLANGIC_HATASI;
  }
  auto pencere = AnaPencere::olustur(uygulama, *ayar);
  if (!pencere) {
    std::fprintf(stderr, "%.*s%s\n", static_cast<int>(KURULUM_BASARISIZ.size()), KURULUM_BASARISIZ.data(),
                 pencere.hata().c_str());
    return CIKIS_BASLANGIC_HATASI;
  }
  AnaPencere& ana = **pencere;
  diyaloglar.pencere_ekle(ana.label(), ana.pencere());
  kurulum_adimi(uygulama, [&] { cokme_dinleyicisini_kur(uygulama, ana.gorunum()); });

  // Runs until the window "main" has closed.
  gtk_main();
  // Tasks still running (a save dialog cannot outlive its window, but a long fill can) may use the
  // application: end without destructors rather than pull it from under them.
  if (!gorevler.kapat(std::chrono::seconds(2))) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}

}  // namespace velmarquin::platform::gtk
