/*
 * Builds the program's window around a web view and holds the page to its own origin, to one
 * window and to the zoom the host has set. Closing runs through silme_istegi, which lets the
 * window go, waits, or asks the page and starts a timer; the page's answer or the timer can then
 * lead to kapat, whose idle job destroys the window and so ends the GTK loop. koruma_no_ links
 * these steps: zero means that the page has no close guard, and each new load resets it. With
 * VELMARQUIN_DUMAN set to 1, every finished load also runs a smoke script whose results go to
 * standard error.
 */
#include "platform/gtk/pencere.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "cekirdek/kopru_betigi.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yerel_klasor.hpp"
#include "platform/gtk/sema.hpp"
#include "platform/kapanis_bekcisi.hpp"

namespace velmarquin::platform::gtk {

// The body of an async function, which is why await and return stand at its top level. It reads
// cevapsiz without declaring it: yukleme_degisti puts that constant in front. The returned object
// is printed as one JSON line by duman_betigi_bitti.
const char* const kDumanBetigi = R"JS(
async function cagir(ad, govde) {
  const y = await fetch("/ipc/" + encodeURIComponent(ad), {
    method: "POST",
    headers: {"content-type": "application/json"},
    body: new TextEncoder().encode(JSON.stringify(govde ?? {}))
  });
  return {durum: y.status, tur: y.headers.get("content-type"), govde: await y.json()};
}
let evalEngelli = false;
try { (0, eval)("1"); } catch (e) { evalEngelli = true; }
let wasm = false;
try { await WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0])); wasm = true; } catch (e) {}
// The close guard: armed here, the window's close request comes to the page, which agrees.
const koruma = await cagir("plugin:event|listen", {event: "velmarquin://close-requested"});
addEventListener("velmarquin-kapanma-istegi", (e) => {
  e.preventDefault();
  if (cevapsiz) for (;;) {}  // a page that hangs while asking: the host's timer closes the window
  cagir("plugin:window|destroy", {});
});
// Waits for a state of the document, however long the machine takes to get there (the smoke
// test's own time limit ends a run that never gets there).
function durumuBekle(f) {
  return new Promise((coz) => {
    const ilk = f();
    if (ilk) return coz(ilk);
    const g = new MutationObserver(() => {
      const d = f();
      if (d) { g.disconnect(); coz(d); }
    });
    g.observe(document, {childList: true, subtree: true, characterData: true, attributes: true});
  });
}
// The page's first screen: the bridge object is there, so it is not the browser notice. (The
// host's own notice after a crash loop has no first screen to wait for.)
const ekran = location.pathname === "/cokme" ? "cokme-bildirimi" : await durumuBekle(() =>
  document.querySelector(".app-shell") ? "kabuk" : document.querySelector(".login-screen") ? "uyari" : null);
// After a reload (a crashed web process) the first screen announces the crash.
const yukleme = Number(sessionStorage.getItem("velmarquin-duman-yukleme") ?? "0") + 1;
sessionStorage.setItem("velmarquin-duman-yukleme", String(yukleme));
const cokmeBildirimi = yukleme > 1 && ekran === "kabuk"
  ? await durumuBekle(() => document.querySelector(".error-banner")?.textContent || null) : null;
// The page has read (and so removed) the host's crash records before anything ends its process.
if (ekran === "kabuk") await durumuBekle(() => document.documentElement.dataset.cokmeKayitlari || null);
// With the maker's addresses left empty nothing leaves the page's own origin, also after the
// problem-report and update timers had their time.
if (yukleme === 1) await new Promise((r) => setTimeout(r, 2500));
const disIstekler = performance.getEntriesByType("resource").map((e) => e.name).filter((a) => !a.startsWith("velmarquin://"));
let depolama = false;
try { localStorage.setItem("velmarquin-duman", "1"); depolama = localStorage.getItem("velmarquin-duman") === "1"; } catch (e) {}
return {
  adres: location.href,
  durum: document.readyState,
  kok: document.getElementById("root") !== null,
  evalEngelli, wasm, depolama, koruma, ekran, yukleme, cokmeBildirimi, disIstekler,
  guvenliBaglam: window.isSecureContext === true,
  rastgeleKimlik: typeof crypto.randomUUID === "function",
  pano: typeof navigator.clipboard === "object" && navigator.clipboard !== null,
  baslikMetni: document.querySelector("h1")?.textContent ?? null,
  kopru: typeof window.__VELMARQUIN_KOPRU__ === "object" && window.__VELMARQUIN_KOPRU__.kanal === "/ipc/",
  bellek: await cagir("sistem_bellegi", {}),
  baslik: await cagir("plugin:window|set_title", {value: "VelmarQuin"}),
  yasak: await cagir("plugin:window|minimize", {}),
  bilinmeyen: await cagir("velmarquin_olmayan_komut", {})
};
)JS";

namespace {

bool sayfa_kokeninde(std::string_view uri) {
  // "velmarquin://localhost" alone or followed by a path, query or fragment.
  if (uri.substr(0, SAYFA_KOKENI.size()) != SAYFA_KOKENI) return false;
  if (uri.size() == SAYFA_KOKENI.size()) return true;
  char c = uri[SAYFA_KOKENI.size()];
  return c == '/' || c == '?' || c == '#';
}

void duman_yaz(const std::string& satir) { std::fprintf(stderr, "duman: %s\n", satir.c_str()); }

void duman_betigi_bitti(GObject* kaynak, GAsyncResult* sonuc, gpointer) {
  GError* hata = nullptr;
  JSCValue* deger = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(kaynak), sonuc, &hata);
  // No value means that the script threw or was cut off. The return also skips the forced crash
  // below, so only a load whose script finished counts towards it.
  if (deger == nullptr) {
    duman_yaz(std::string("betik-hatasi ") + (hata ? hata->message : "?"));
    if (hata) g_error_free(hata);
    return;
  }
  char* json = jsc_value_to_json(deger, 0);
  duman_yaz(std::string("betik ") + (json ? json : "null"));
  // g_free accepts null, so a value without a JSON form needs no branch of its own.
  g_free(json);
  g_object_unref(deger);
  // VELMARQUIN_DUMAN_COKME=n (1 to 9): end the web process after each of the first n page loads,
  // as a crash would, so the smoke test sees the records, the reloads and the announcement.
  static int sonlandirilan = 0;
  const char* cokme = std::getenv("VELMARQUIN_DUMAN_COKME");
  // Exactly one digit from 1 to 9 counts: "3" gives 3, while "12" fails the test for the end of
  // the string and gives 0. The static counter survives reloads, so with 2 the first two finished
  // scripts end the process and the third leaves it running.
  int istenen = cokme != nullptr && cokme[0] >= '1' && cokme[0] <= '9' && cokme[1] == '\0' ? cokme[0] - '0' : 0;
  if (sonlandirilan < istenen) {
    ++sonlandirilan;
    duman_yaz("web-sureci-sonlandiriliyor");
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(kaynak));
  }
}

void duman_senaryosu_bitti(GObject* kaynak, GAsyncResult* sonuc, gpointer) {
  GError* hata = nullptr;
  JSCValue* deger = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(kaynak), sonuc, &hata);
  if (deger == nullptr) {
    duman_yaz(std::string("senaryo-hatasi ") + (hata ? hata->message : "?"));
    if (hata) g_error_free(hata);
    return;
  }
  char* json = jsc_value_to_json(deger, 0);
  duman_yaz(std::string("senaryo ") + (json ? json : "null"));
  g_free(json);
  g_object_unref(deger);
}

// The scenario of a smoke run: the body of an async function in the file named by
// VELMARQUIN_DUMAN_SENARYO (at most 16 MiB), run beside the smoke script.
std::string duman_senaryosu() {
  const char* yol = std::getenv("VELMARQUIN_DUMAN_SENARYO");
  if (yol == nullptr || *yol == '\0') return {};
  gchar* icerik = nullptr;
  gsize boy = 0;
  if (!g_file_get_contents(yol, &icerik, &boy, nullptr)) return {};
  // Built from pointer and length, so a zero byte does not shorten the script. A file above the
  // limit becomes an empty string, which the caller treats as no scenario.
  std::string betik = boy <= (16u << 20) ? std::string(icerik, boy) : std::string();
  g_free(icerik);
  return betik;
}

}  // namespace

// Builds from the inside out: web context, settings and content manager, view, window, signal
// handlers, and the page load last. An early error return destroys p, and the destructor tests its
// members before releasing them, so a half-built object is cleaned up too.
Sonuc<std::unique_ptr<AnaPencere>> AnaPencere::olustur(Uygulama& uygulama, const AnaPencereAyarlari& ayar) {
  std::unique_ptr<AnaPencere> p(new AnaPencere(uygulama, ayar.label));
  const char* duman = std::getenv("VELMARQUIN_DUMAN");
  p->duman_ = duman != nullptr && std::string_view(duman) == "1";

  // The web engine's data in a fixed folder under the program's local data folder.
  WebKitWebsiteDataManager* veri = nullptr;
  if (auto yerel = yerel_uygulama_klasoru(uygulama)) {
    std::filesystem::path kok = *yerel / "webkit";
    std::error_code h;
    // The error-code overload keeps a failed creation from throwing; the engine gets the path
    // either way.
    std::filesystem::create_directories(kok, h);
    veri = webkit_website_data_manager_new("base-data-directory", kok.c_str(), "base-cache-directory",
                                           (kok / "onbellek").c_str(), nullptr);
  } else {
    // No local data folder: the page still runs, but keeps nothing between starts.
    veri = webkit_website_data_manager_new_ephemeral();
  }
  p->baglam_ = webkit_web_context_new_with_website_data_manager(veri);
  // The context holds its own reference to the data manager.
  g_object_unref(veri);
  if (p->baglam_ == nullptr) return hata("the web engine could not be created");
  webkit_web_context_set_cache_model(p->baglam_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The page speaks Turkish whatever the system's language: date and time controls read
  // gg.aa.yyyy (04.03.2025), and navigator.language says so too.
  const char* const diller[] = {"tr-TR", "tr", nullptr};
  webkit_web_context_set_preferred_languages(p->baglam_, diller);
  // Comes before the load, which already needs the scheme. The handler is given the object itself,
  // whose address does not change when the unique_ptr is handed to the caller.
  semayi_kaydet(p->baglam_, *p);

  WebKitSettings* ayarlar = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(ayarlar, ayar.devtools.value_or(false));
  webkit_settings_set_javascript_can_open_windows_automatically(ayarlar, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(ayarlar, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(ayarlar, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(ayarlar, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(ayarlar, p->duman_);

  p->icerik_ = webkit_user_content_manager_new();
  {
    // The bridge object, before any script of the page, in the page's own top frame only.
    const char* const izinli[] = {"velmarquin://localhost/*", nullptr};
    std::string betik = kopru_betigi();
    // The allow list limits the script to pages of the program's scheme, and document start puts
    // it ahead of the page's own scripts. The content manager keeps a reference, so the local one
    // is dropped after adding.
    WebKitUserScript* kopru = webkit_user_script_new(betik.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, izinli, nullptr);
    webkit_user_content_manager_add_script(p->icerik_, kopru);
    webkit_user_script_unref(kopru);
  }
  if (p->duman_) {
    // A smoke scenario may tell the test something while it runs (the page's console reaches the
    // standard output only when its buffer is flushed): a message posted to "duman" is printed as
    // "duman: ileti <text>" at once.
    webkit_user_content_manager_register_script_message_handler(p->icerik_, "duman");
    // The plus sign turns the captureless lambda into a plain function pointer, the form that
    // G_CALLBACK can cast.
    g_signal_connect(p->icerik_, "script-message-received::duman",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* sonuc, gpointer) {
                       char* metin = jsc_value_to_string(webkit_javascript_result_get_js_value(sonuc));
                       duman_yaz(std::string("ileti ") + (metin ? metin : ""));
                       g_free(metin);
                     }),
                     nullptr);
  }
  // The context and the content manager can be set only while the view is being constructed, hence
  // g_object_new with properties instead of setters afterwards.
  p->gorunum_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", p->baglam_, "settings", ayarlar,
                                             "user-content-manager", p->icerik_, nullptr));
  g_object_unref(ayarlar);
  if (p->gorunum_ == nullptr) return hata("the web view could not be created");
  // A new widget starts with a floating reference. Sinking it makes this object an owner, so the
  // view's memory outlasts the destroyed window until the destructor lets go.
  g_object_ref_sink(p->gorunum_);
  // kapanma_cevabi finds the window object through this entry, because its user data is taken up
  // by the request token.
  g_object_set_data(G_OBJECT(p->gorunum_), "velmarquin-pencere", p.get());
  // Handed to each close question put to the page; the destructor cancels it so that a late answer
  // does not reach a deleted object.
  p->iptal_ = g_cancellable_new();

  // The colour shown before the page paints: the web view's and the window's background.
  GdkRGBA zemin{ayar.backgroundColor.r / 255.0, ayar.backgroundColor.g / 255.0, ayar.backgroundColor.b / 255.0,
                ayar.backgroundColor.a / 255.0};
  webkit_web_view_set_background_color(p->gorunum_, &zemin);

  p->pencere_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (p->pencere_ == nullptr) return hata("the window could not be created");
  // GTK owns the top-level window and sets pencere_ to null when it goes. Code that can run after
  // that point has to test the pointer first.
  g_object_add_weak_pointer(G_OBJECT(p->pencere_), reinterpret_cast<gpointer*>(&p->pencere_));
  GtkWindow* w = GTK_WINDOW(p->pencere_);
  gtk_window_set_title(w, ayar.title.c_str());
  gtk_window_set_default_size(w, static_cast<int>(ayar.width), static_cast<int>(ayar.height));
  GdkGeometry sinir{};
  sinir.min_width = static_cast<int>(ayar.minWidth);
  sinir.min_height = static_cast<int>(ayar.minHeight);
  // Only the fields named by the mask are read, so the zeroed rest of sinir sets no limit.
  gtk_window_set_geometry_hints(w, nullptr, &sinir, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(w, ayar.resizable);
  gtk_window_set_decorated(w, ayar.decorations);
  gtk_window_set_deletable(w, ayar.closable);
  gtk_window_set_skip_taskbar_hint(w, ayar.skipTaskbar);
  gtk_window_set_keep_above(w, ayar.alwaysOnTop);
  gtk_window_set_accept_focus(w, ayar.focusable);
  gtk_window_set_focus_on_map(w, ayar.focus);
  {
    GtkCssProvider* css = gtk_css_provider_new();
    char kural[96];
    // Two hexadecimal digits per channel: 245, 247, 250 gives "#F5F7FA". The rule takes no alpha,
    // and its 37 characters fit well into the buffer.
    std::snprintf(kural, sizeof kural, "window { background-color: #%02X%02X%02X; }", ayar.backgroundColor.r,
                  ayar.backgroundColor.g, ayar.backgroundColor.b);
    gtk_css_provider_load_from_data(css, kural, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(p->pencere_), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
  }
  // The compiled-in icon (the pixels stay where they are: the pixbuf borrows them).
  const UygulamaBaglami& baglam = uygulama.baglam();
  // Four bytes per pixel, rows without padding. With any other size the pixbuf would read outside
  // the data or show a skewed picture, so the window then gets no icon. The borrowed pixels must
  // outlive the pixbuf.
  if (baglam.simge.size() == static_cast<std::size_t>(SIMGE_BOYU * SIMGE_BOYU * 4)) {
    GdkPixbuf* simge = gdk_pixbuf_new_from_data(baglam.simge.data(), GDK_COLORSPACE_RGB, TRUE, 8, SIMGE_BOYU,
                                                SIMGE_BOYU, SIMGE_BOYU * 4, nullptr, nullptr);
    gtk_window_set_icon(w, simge);
    g_object_unref(simge);
  }

  gtk_container_add(GTK_CONTAINER(p->pencere_), GTK_WIDGET(p->gorunum_));
  AnaPencere* ham = p.get();
  g_signal_connect(p->pencere_, "delete-event", G_CALLBACK(silme_istegi), ham);
  // Every way of closing ends here: once the window is destroyed, gtk_main returns and the program
  // can finish.
  g_signal_connect(p->pencere_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }), nullptr);
  g_signal_connect(p->pencere_, "focus-in-event",
                   G_CALLBACK(+[](GtkWidget* pw, GdkEvent*, gpointer) -> gboolean {
                     gtk_window_set_urgency_hint(GTK_WINDOW(pw), FALSE);
                     // FALSE lets GTK go on with its own focus handling.
                     return FALSE;
                   }),
                   nullptr);
  g_signal_connect(p->gorunum_, "decide-policy", G_CALLBACK(karar_ver), ham);
  // Returning no widget refuses a window that a script asks for, next to the new-window refusal in
  // karar_ver.
  g_signal_connect(p->gorunum_, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* { return nullptr; }),
                   nullptr);
  g_signal_connect(p->gorunum_, "load-changed", G_CALLBACK(yukleme_degisti), ham);
  g_signal_connect(p->gorunum_, "notify::zoom-level", G_CALLBACK(yakinlik_degisti), ham);

  if (ayar.visible) gtk_widget_show_all(p->pencere_);
  if (ayar.maximized) gtk_window_maximize(w);
  std::string adres = std::string(SAYFA_KOKENI) + "/" + ayar.url;
  webkit_web_view_load_uri(p->gorunum_, adres.c_str());
  return p;
}

AnaPencere::~AnaPencere() {
  if (veriyolu_ != nullptr) g_object_unref(veriyolu_);
  // The timer carries a raw pointer to this object and would otherwise fire after its end.
  if (sure_kaynagi_ != 0) g_source_remove(sure_kaynagi_);
  if (iptal_ != nullptr) {
    // A pending question then finishes with the cancelled error, which kapanma_cevabi tests before
    // it looks for the object.
    g_cancellable_cancel(iptal_);
    g_object_unref(iptal_);
  }
  // Without this, GTK would write null into freed memory when the window goes later.
  if (pencere_ != nullptr) g_object_remove_weak_pointer(G_OBJECT(pencere_), reinterpret_cast<gpointer*>(&pencere_));
  if (gorunum_ != nullptr) {
    // Other holders may keep the view alive past this object, so the handlers that carry it as
    // data are removed before the reference is dropped.
    g_signal_handlers_disconnect_by_data(gorunum_, this);
    g_object_unref(gorunum_);
  }
  if (icerik_ != nullptr) g_object_unref(icerik_);
  if (baglam_ != nullptr) g_object_unref(baglam_);
}

// TRUE keeps the window open and FALSE lets GTK destroy it. The decision depends on whether a
// guard is armed and whether kapat has already begun; only SayfayaSor goes on to the code below
// the switch.
gboolean AnaPencere::silme_istegi(GtkWidget*, GdkEvent*, gpointer veri) {
  auto* p = static_cast<AnaPencere*>(veri);
  using Karar = KapanisBekcisi::Karar;
  switch (p->bekci_.istek(p->koruma_no_ != 0, p->kapaniyor_)) {
    case Karar::Kapat:
      return FALSE;  // closes; the loop ends; exit code 0
    case Karar::Bekle:
      return TRUE;
    case Karar::SayfayaSor:
      break;
  }
  if (p->duman_) duman_yaz("kapanma-istegi-sayfaya");
  // The page's close guard decides: it takes the request by cancelling the event and answers with
  // plugin:window|destroy, or keeps the window. A page that does not take it in time is closed.
  const std::uint64_t token = p->bekci_.token();
  // The event must be cancelable, or preventDefault would have no effect and the page could not
  // take the request. The value of dispatchEvent is the script's result and so reaches
  // kapanma_cevabi.
  std::string betik = "window.dispatchEvent(new CustomEvent(\"velmarquin-kapanma-istegi\", {cancelable: true, detail: {id: " +
                      std::to_string(p->koruma_no_) + "}}));";
  // The token travels inside the pointer value itself, so there is nothing to allocate or free.
  webkit_web_view_evaluate_javascript(p->gorunum_, betik.c_str(), -1, nullptr, nullptr, p->iptal_, kapanma_cevabi,
                                      reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(token)));
  // One timer at a time: an older one would read the new sure_token_ and end the new request's
  // waiting time too early.
  if (p->sure_kaynagi_ != 0) g_source_remove(p->sure_kaynagi_);
  const auto ms = static_cast<guint>(KapanisBekcisi::SAYFA_SURESI.count());
  p->sure_token_ = token;
  p->sure_kaynagi_ = g_timeout_add(ms, kapanma_suresi_doldu, p);
  return TRUE;
}

void AnaPencere::kapanma_cevabi(GObject* kaynak, GAsyncResult* sonuc, gpointer veri) {
  GError* hata = nullptr;
  JSCValue* deger = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(kaynak), sonuc, &hata);
  // This test comes first because after a cancellation the object behind the view's data may no
  // longer exist.
  if (hata != nullptr && g_error_matches(hata, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(hata);  // the window object is gone
    return;
  }
  auto* p = static_cast<AnaPencere*>(g_object_get_data(G_OBJECT(kaynak), "velmarquin-pencere"));
  const auto token = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(veri));
  // dispatchEvent answers false when a listener cancelled the event: the page took the request.
  const bool alindi = deger != nullptr && jsc_value_is_boolean(deger) && !jsc_value_to_boolean(deger);
  if (hata != nullptr) g_error_free(hata);
  if (deger != nullptr) g_object_unref(deger);
  if (p == nullptr) return;
  if (p->duman_) duman_yaz(alindi ? "kapanma-istegi-alindi" : "kapanma-istegi-alinmadi");
  // A page that did not cancel the event, a failed script and a result that is not a boolean all
  // arrive as not taken. The token tells the guard which request the answer belongs to.
  if (p->bekci_.sayfa_cevapladi(token, alindi) == KapanisBekcisi::Karar::Kapat) p->kapat();
}

gboolean AnaPencere::kapanma_suresi_doldu(gpointer veri) {
  auto* p = static_cast<AnaPencere*>(veri);
  // Returning G_SOURCE_REMOVE ends this source, so its number is cleared first; otherwise the
  // destructor or the next close request would try to remove a source that is gone.
  p->sure_kaynagi_ = 0;
  if (p->bekci_.sure_doldu(p->sure_token_) == KapanisBekcisi::Karar::Kapat) {
    if (p->duman_) duman_yaz("kapanma-istegi-cevapsiz");
    p->kapat();
  }
  return G_SOURCE_REMOVE;
}

// TRUE means that the decision has been made here, FALSE leaves it to the engine's default.
gboolean AnaPencere::karar_ver(WebKitWebView*, WebKitPolicyDecision* karar, WebKitPolicyDecisionType tur,
                               gpointer) {
  switch (tur) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* gezinme = WEBKIT_NAVIGATION_POLICY_DECISION(karar);
      WebKitNavigationAction* eylem = webkit_navigation_policy_decision_get_navigation_action(gezinme);
      WebKitURIRequest* istek = webkit_navigation_action_get_request(eylem);
      const char* uri = webkit_uri_request_get_uri(istek);
      // A missing address is refused like a foreign one.
      if (uri != nullptr && sayfa_kokeninde(uri)) {
        webkit_policy_decision_use(karar);
      } else {
        webkit_policy_decision_ignore(karar);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(karar);  // one window only
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // Nothing is ever downloaded into the web engine.
      auto* yanit = WEBKIT_RESPONSE_POLICY_DECISION(karar);
      // A type the engine cannot display would otherwise be a candidate for a download;
      // displayable responses take the default path.
      if (!webkit_response_policy_decision_is_mime_type_supported(yanit)) {
        webkit_policy_decision_ignore(karar);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void AnaPencere::yukleme_degisti(WebKitWebView* gorunum, WebKitLoadEvent olay, gpointer veri) {
  auto* p = static_cast<AnaPencere*>(veri);
  if (olay == WEBKIT_LOAD_STARTED) {
    p->koruma_no_ = 0;  // a new page load has no close guard until it arms one
    return;
  }
  // Everything from here on belongs to smoke runs and happens once per finished load, so also
  // after each reload.
  if (olay != WEBKIT_LOAD_FINISHED || !p->duman_) return;
  int gen = 0, yuk = 0;
  if (p->pencere_ == nullptr) return;
  gtk_window_get_size(GTK_WINDOW(p->pencere_), &gen, &yuk);
  duman_yaz("pencere " + std::to_string(gen) + "x" + std::to_string(yuk));
  const char* uri = webkit_web_view_get_uri(gorunum);
  duman_yaz(std::string("sayfa-yuklendi ") + (uri ? uri : ""));
  const char* kip = std::getenv("VELMARQUIN_DUMAN_KAPANMA");
  // Gives the script its cevapsiz constant: true only when the variable is exactly "cevapsiz",
  // which makes the page hang on a close request so that the timer has to act.
  const std::string betik = std::string("const cevapsiz = ") +
                            (kip != nullptr && std::string_view(kip) == "cevapsiz" ? "true" : "false") + ";\n" +
                            kDumanBetigi;
  // The async variant waits for the script's promise, so the callback gets the final object and
  // not a pending promise.
  webkit_web_view_call_async_javascript_function(gorunum, betik.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 duman_betigi_bitti, nullptr);
  // Read anew at each load and started without waiting for the smoke script, so the two overlap
  // and their output lines can come in either order.
  const std::string senaryo = duman_senaryosu();
  if (!senaryo.empty()) {
    webkit_web_view_call_async_javascript_function(gorunum, senaryo.c_str(), static_cast<gssize>(senaryo.size()), nullptr,
                                                   nullptr, nullptr, nullptr, duman_senaryosu_bitti, nullptr);
  }
}

void AnaPencere::yakinlik_degisti(GObject*, GParamSpec*, gpointer veri) {
  auto* p = static_cast<AnaPencere*>(veri);
  double simdiki = webkit_web_view_get_zoom_level(p->gorunum_);
  // Setting the level raises the same notification again; that second call finds no difference and
  // stops. With 1.0 allowed, a change to 1.2 is put back to 1.0. The small tolerance keeps
  // rounding from counting as a change.
  if (std::fabs(simdiki - p->izinli_yakinlik_) > 1e-9) webkit_web_view_set_zoom_level(p->gorunum_, p->izinli_yakinlik_);
}

void AnaPencere::basligi_ayarla(const std::string& baslik) {
  // A title that arrives after the window has closed is dropped.
  if (pencere_ != nullptr) gtk_window_set_title(pencere(), baslik.c_str());
}

void AnaPencere::dikkat_iste(bool iste) {
  if (pencere_ == nullptr) return;
  // Only a window in the background asks for attention; focusing it clears the hint.
  if (iste && gtk_window_is_active(pencere())) return;
  // With iste false this clears the hint whether or not the window is active.
  gtk_window_set_urgency_hint(pencere(), iste);
}

void AnaPencere::ilerleme_goster(bool goster, double oran) {
  // Only an existing session bus: looking one up otherwise may start a bus daemon of its own.
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return;
  // The connection is kept: dropping the last reference would close it before the signal leaves.
  if (veriyolu_ == nullptr) veriyolu_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GDBusConnection* bag = veriyolu_;
  // When the bus cannot be reached the progress is dropped, and the next call tries to connect
  // again.
  if (bag == nullptr) return;
  GVariantBuilder ozellikler;
  g_variant_builder_init(&ozellikler, G_VARIANT_TYPE("a{sv}"));
  // Hiding also sends the value back to 0, so an old ratio does not stay behind the hidden bar.
  g_variant_builder_add(&ozellikler, "{sv}", "progress", g_variant_new_double(goster ? oran : 0.0));
  g_variant_builder_add(&ozellikler, "{sv}", "progress-visible", g_variant_new_boolean(goster));
  const std::string uygulama = "application://" + uygulama_.baglam().kimlik.tanimlayici + ".desktop";
  // No destination is named, so the signal is broadcast to whichever launcher listens.
  // g_variant_new consumes the builder, and the call takes over the floating result, so nothing is
  // left to free.
  g_dbus_connection_emit_signal(bag, nullptr, "/com/velmarquin/prepress", "com.canonical.Unity.LauncherEntry", "Update",
                                g_variant_new("(sa{sv})", uygulama.c_str(), &ozellikler), nullptr);
}

bool AnaPencere::yakinlastir(double oran) {
  // NaN would pass both range comparisons, since each is false for it, so it needs the finite
  // test. The bounds themselves, 0.25 and 5.0, are accepted.
  if (!std::isfinite(oran) || oran < 0.25 || oran > 5.0) return false;
  // Must be stored before the view changes: yakinlik_degisti compares with this value and would
  // undo the new zoom at once.
  izinli_yakinlik_ = oran;
  webkit_web_view_set_zoom_level(gorunum_, oran);
  return true;
}

void AnaPencere::kapat() {
  // The page's answer, the timer and other callers may all arrive here; only the first one queues
  // the destruction.
  if (kapaniyor_) return;
  kapaniyor_ = true;
  // After the current request has been answered: the web view must outlive it.
  g_idle_add(
      +[](gpointer veri) -> gboolean {
        auto* p = static_cast<AnaPencere*>(veri);
        // Tested again because the window may have gone before the idle job runs. Destroying it
        // directly raises no delete-event, so the page is not asked a second time.
        if (p->pencere_ != nullptr) gtk_widget_destroy(p->pencere_);
        return G_SOURCE_REMOVE;
      },
      this);
}

std::uint64_t AnaPencere::kapanis_korumasini_kur() {
  // Arming again replaces the earlier guard, and the number returned is the one needed to remove
  // it.
  koruma_no_ = sonraki_koruma_no_++;
  return koruma_no_;
}

void AnaPencere::kapanis_korumasini_kaldir(std::uint64_t no) {
  // An outdated number changes nothing: after guards 3 and 4 were armed in turn, removing 3 leaves
  // 4 in force.
  if (no == koruma_no_) koruma_no_ = 0;
}

}  // namespace velmarquin::platform::gtk
