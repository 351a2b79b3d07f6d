#pragma once
// The window "main": a GTK 3 window holding one WebKitGTK web view that shows the embedded page
// at velmarquin://localhost/ through the program's own custom scheme.
//
// - The web view has a WebKitWebContext of its own whose data (IndexedDB, localStorage) lives in
//   a fixed folder, $XDG_DATA_HOME/<identifier>/webkit, so jobs survive restarts and upgrades.
//   Its preferred language is Turkish, so the engine's date controls read gg.aa.yyyy.
// - Navigation and new windows outside the page origin are refused (a dropped file therefore never
//   replaces the page: the page gets ordinary drag-and-drop events and reads the file itself).
// - The zoom changes only through the page's zoom facility; any other change is undone.
// - Developer tools exist only in debug builds.
// - Closing: the window's close request ends the program (exit code 0) unless the page has armed
//   its close guard; then the page is asked instead (see tesisler.hpp for the wire form). A page
//   that does not take the request within 5 s, or has nothing listening, does not keep the window
//   open (platform/kapanis_bekcisi.hpp).
//
// Test switch: with VELMARQUIN_DUMAN=1 in the environment the program writes a few lines that
// start with "duman: " to the standard error stream (the window's inner size and the loaded page
// when the page has finished loading, then the result of the smoke script, `kDumanBetigi`, and a
// line when a close request is handed to the page's close guard), and
// the page's console goes to the standard output; a smoke scenario's messages to
// window.webkit.messageHandlers.duman are printed as "duman: ileti <text>" as they come. Nothing
// else changes. The smoke test under Xvfb uses it (e2e/masaustu-duman).

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "cekirdek/sonuc.hpp"
#include "cekirdek/yapilandirma.hpp"
#include "platform/kapanis_bekcisi.hpp"

namespace velmarquin {
class Uygulama;
}

namespace velmarquin::platform::gtk {

class AnaPencere {
 public:
  static Sonuc<std::unique_ptr<AnaPencere>> olustur(Uygulama& uygulama, const AnaPencereAyarlari& ayar);
  ~AnaPencere();
  AnaPencere(const AnaPencere&) = delete;
  AnaPencere& operator=(const AnaPencere&) = delete;

  Uygulama& uygulama() { return uygulama_; }
  const std::string& label() const { return label_; }
  GtkWindow* pencere() { return GTK_WINDOW(pencere_); }
  WebKitWebView* gorunum() { return gorunum_; }
  WebKitUserContentManager* kullanici_icerigi() { return icerik_; }

  // Facilities the page drives (tesisler.cpp).
  void basligi_ayarla(const std::string& baslik);
  void dikkat_iste(bool iste);
  bool yakinlastir(double oran);      // false when the factor is not usable
  // Taskbar progress, best effort: docks that follow the launcher-entry signal on the session bus
  // show it; without a session bus nothing happens.
  void ilerleme_goster(bool goster, double oran);
  void kapat();                        // closes the window after the current request has finished
  std::uint64_t kapanis_korumasini_kur();  // returns the listener id
  void kapanis_korumasini_kaldir(std::uint64_t no);

 private:
  AnaPencere(Uygulama& uygulama, std::string label) : uygulama_(uygulama), label_(std::move(label)) {}

  static gboolean silme_istegi(GtkWidget*, GdkEvent*, gpointer veri);
  static gboolean karar_ver(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer veri);
  static void yukleme_degisti(WebKitWebView*, WebKitLoadEvent olay, gpointer veri);
  static void yakinlik_degisti(GObject*, GParamSpec*, gpointer veri);
  static void kapanma_cevabi(GObject* kaynak, GAsyncResult* sonuc, gpointer veri);
  static gboolean kapanma_suresi_doldu(gpointer veri);

  Uygulama& uygulama_;
  std::string label_;
  GtkWidget* pencere_ = nullptr;
  WebKitWebView* gorunum_ = nullptr;
  WebKitWebContext* baglam_ = nullptr;
  WebKitUserContentManager* icerik_ = nullptr;
  double izinli_yakinlik_ = 1.0;
  std::uint64_t koruma_no_ = 0;        // 0: the close guard is not armed
  std::uint64_t sonraki_koruma_no_ = 1;
  KapanisBekcisi bekci_;                // whether a close request goes to the page or closes
  GCancellable* iptal_ = nullptr;       // cancels the page hand-overs still running at destruction
  guint sure_kaynagi_ = 0;              // the timer of the current hand-over
  GDBusConnection* veriyolu_ = nullptr;  // the session bus, once the taskbar progress is used
  std::uint64_t sure_token_ = 0;
  bool duman_ = false;
  bool kapaniyor_ = false;
};

// The smoke script: the body of an async function run in the page after it has loaded, in smoke
// mode only; its JSON result is printed as "duman: betik <json>". With
// VELMARQUIN_DUMAN_KAPANMA=cevapsiz its close-guard listener hangs instead of answering. A smoke
// run may carry a scenario as well: VELMARQUIN_DUMAN_SENARYO names a file holding the body of an
// async function that runs in the page beside the smoke script; its result is printed as
// "duman: senaryo <json>".
extern const char* const kDumanBetigi;

}  // namespace velmarquin::platform::gtk
