#include "platform/gtk/cokme.hpp"

#include <filesystem>
#include <optional>

#include "cekirdek/cokme_kayitlari.hpp"
#include "cekirdek/sistem_bellegi.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yerel_klasor.hpp"

namespace velmarquin::platform::gtk {

namespace {

// Lives until the process ends, like the handler.
struct Dinleyici {
  Uygulama& uygulama;
  std::filesystem::path klasor;
  KurtarmaSiniri sinir;
};

// Shown instead of the page once the page has died too often to be reloaded again: without it
// the window would stay blank. No script, nothing to load.
constexpr const char* TEKRARLAYAN_COKME_SAYFASI =
    "<!doctype html><html lang=\"tr\" style=\"background:#f5f7fa\"><head><meta charset=\"UTF-8\">"
    "<title>VelmarQuin</title></head><body style=\"font-family:sans-serif;color:#122b3b;margin:48px\">"
    "<h1 style=\"font-size:20px\">Sayfa art arda kapandı.</h1>"
    "<p>İşlerin kayıtlı. Programı kapatıp yeniden aç; sorun sürerse Geri bildirim ile bize yaz.</p>"
    "</body></html>";

void isle(Dinleyici& d, WebKitWebView* gorunum, std::int64_t tur, std::int64_t sebep) {
  // The record goes to disk before any recovery, so it survives a restart.
  auto sonuc = cokmeyi_isle(d.klasor, tur, sebep, 0, sistem_bellegi(d.uygulama.platform().sistem), d.sinir);
  switch (sonuc.eylem) {
    case CokmeEylemi::YenidenYukle:
      if (gorunum) webkit_web_view_reload(gorunum);
      break;
    case CokmeEylemi::YenidenBaslat:
      d.uygulama.platform().sistem.yeniden_baslat();
      break;
    case CokmeEylemi::Yok:
      // A page failure past the reload bound: a plain notice instead of a blank window.
      if (tur == COKME_SAYFA && gorunum) {
        webkit_web_view_load_alternate_html(gorunum, TEKRARLAYAN_COKME_SAYFASI, "velmarquin://localhost/cokme",
                                            nullptr);
      }
      break;
  }
}

void sonlandi(WebKitWebView* gorunum, WebKitWebProcessTerminationReason neden, gpointer veri) {
  isle(*static_cast<Dinleyici*>(veri), gorunum, COKME_SAYFA, webkit_sonlanma_sebebi(static_cast<int>(neden)));
}

void yanit_verirligi_degisti(GObject* nesne, GParamSpec*, gpointer veri) {
  auto* gorunum = WEBKIT_WEB_VIEW(nesne);
  // Only the change to unresponsive is a failure; it is recorded, the page is left alone.
  if (!webkit_web_view_get_is_web_process_responsive(gorunum)) {
    isle(*static_cast<Dinleyici*>(veri), gorunum, COKME_YANIT_YOK, 1);
  }
}

}  // namespace

void cokme_dinleyicisini_kur(Uygulama& uygulama, WebKitWebView* gorunum) {
  if (gorunum == nullptr) return;
  // Without a local data folder there are no records, and then no automatic recovery either.
  auto klasor = yerel_uygulama_klasoru(uygulama);
  if (!klasor) return;
  auto* d = new Dinleyici{uygulama, *klasor, KurtarmaSiniri{}};
  g_signal_connect(gorunum, "web-process-terminated", G_CALLBACK(sonlandi), d);
  g_signal_connect(gorunum, "notify::is-web-process-responsive", G_CALLBACK(yanit_verirligi_degisti), d);
}

}  // namespace velmarquin::platform::gtk
