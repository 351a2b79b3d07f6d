/*
 * Answers the page's window requests on the main thread by turning one channel call into one
 * method call on the window. A call passes the permission table, then the body check, then the
 * branch for its name, and a refusal at any stage returns before the window is touched. No state
 * is kept here; the close guard and its listener ids live in the window.
 */
#include "platform/gtk/tesisler.hpp"

#include <gio/gio.h>

#include <nlohmann/json.hpp>

#include "cekirdek/kanal_http.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"
#include "platform/gtk/pencere.hpp"

namespace velmarquin::platform::gtk {
namespace {

using nlohmann::json;

Yanit gecersiz(const Cagri& c) { return Yanit::hata("invalid args for command " + c.ad); }

}  // namespace

Yanit tesis_cagrisi(AnaPencere& p, const Cagri& c) {
  const IzinTablosu& izinler = p.uygulama().baglam().izinler;
  // Checked before the body is parsed, so a name the table denies gets the same refusal whatever
  // its arguments.
  if (!izinler.izin_verir(c.ad, true, p.label())) return Yanit::hata(acl_izin_vermiyor(c.ad));

  // An empty body counts as {}. With exceptions off, malformed JSON yields a discarded value,
  // which is not an object and so fails the next check.
  json govde = c.govde.empty() ? json::object() : json::parse(c.govde.begin(), c.govde.end(), nullptr, false);
  if (c.yuk != Cagri::Yuk::Json || !govde.is_object()) return gecersiz(c);
  // Stands in for a missing "value", so the branches see null; it must outlive deger, which is a
  // reference.
  const json bos;
  const json& deger = govde.contains("value") ? govde["value"] : bos;

  if (c.ad == "plugin:window|set_title") {
    if (!deger.is_string()) return gecersiz(c);
    p.basligi_ayarla(deger.get<std::string>());
    return Yanit::json("null");
  }
  if (c.ad == "plugin:window|set_progress_bar") {
    if (!deger.is_object()) return gecersiz(c);
    auto durum = deger.find("status");
    auto oran = deger.find("progress");
    // A missing or non-string status hides the bar, just as "none" does.
    const bool goster = durum != deger.end() && durum->is_string() && durum->get<std::string>() != "none";
    double yuzde = oran != deger.end() && oran->is_number() ? oran->get<double>() : 0.0;
    if (!(yuzde >= 0.0)) yuzde = 0.0;  // NaN too
    // Percent becomes a fraction capped at 1: 42 gives 0.42, 150 gives 1.0.
    p.ilerleme_goster(goster, yuzde > 100.0 ? 1.0 : yuzde / 100.0);
    return Yanit::json("null");
  }
  if (c.ad == "plugin:window|request_user_attention") {
    // A missing "value" is null here too, and clears the request.
    if (!deger.is_null() && !deger.is_string()) return gecersiz(c);
    p.dikkat_iste(!deger.is_null());
    return Yanit::json("null");
  }
  if (c.ad == "plugin:window|destroy") {
    p.kapat();
    return Yanit::json("null");
  }
  if (c.ad == "plugin:webview|set_webview_zoom") {
    if (!deger.is_number() || !p.yakinlastir(deger.get<double>())) return gecersiz(c);
    return Yanit::json("null");
  }
  if (c.ad == "plugin:event|listen" || c.ad == "plugin:event|unlisten") {
    auto olay = govde.find("event");
    if (olay == govde.end() || !olay->is_string()) return gecersiz(c);
    if (olay->get<std::string>() != KAPANMA_OLAYI) return Yanit::hata(acl_izin_vermiyor(c.ad));
    if (c.ad == "plugin:event|listen") return Yanit::json(std::to_string(p.kapanis_korumasini_kur()));
    auto no = govde.find("eventId");
    // The parser stores non-negative integers as unsigned, so -1, 1.0 and "1" are refused.
    if (no == govde.end() || !no->is_number_unsigned()) return gecersiz(c);
    p.kapanis_korumasini_kaldir(no->get<std::uint64_t>());
    return Yanit::json("null");
  }
  if (c.ad == "plugin:opener|open_url") {
    // Only the download page the build names, never an address from the page or a feed.
    auto adres = govde.find("url");
    if (adres == govde.end() || !adres->is_string()) return gecersiz(c);
    if (!indirme_adresi_gecerli(adres->get<std::string>())) return Yanit::hata(std::string(INDIRME_ADRESI_REDDI));
    GError* hata = nullptr;
    if (!g_app_info_launch_default_for_uri(std::string(INDIRME_SAYFASI).c_str(), nullptr, &hata)) {
      if (hata) g_error_free(hata);
      return Yanit::hata(std::string(INDIRME_SAYFASI_ACILAMADI));
    }
    return Yanit::json("null");
  }
  // Reached by names the table grants but no branch handles.
  return Yanit::hata(acl_izin_vermiyor(c.ad));
}

}  // namespace velmarquin::platform::gtk
