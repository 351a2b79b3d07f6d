#include "platform/sinama/sunucu.hpp"

#include <libsoup/soup.h>
#include <sys/random.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "cekirdek/kanal_http.hpp"
#include "cekirdek/komut_dagiticisi.hpp"
#include "cekirdek/sayfa_sunumu.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"
#include "platform/sinama/diyaloglar.hpp"

namespace velmarquin::platform::sinama {

std::string rastgele_anahtar() {
  unsigned char b[32];
  std::size_t alinan = 0;
  while (alinan < sizeof b) {
    ssize_t n = ::getrandom(b + alinan, sizeof b - alinan, 0);
    if (n <= 0) {
      std::fprintf(stderr, "velmarquin-sinama: no random bytes\n");
      std::abort();
    }
    alinan += static_cast<std::size_t>(n);
  }
  static const char* const rakam = "0123456789abcdef";
  std::string s;
  for (unsigned char c : b) {
    s.push_back(rakam[c >> 4]);
    s.push_back(rakam[c & 15]);
  }
  return s;
}

bool sabit_zamanda_esit(std::string_view a, std::string_view b) {
  unsigned char fark = a.size() == b.size() ? 0 : 1;
  std::size_t n = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    fark |= static_cast<unsigned char>(x ^ y);
  }
  return fark == 0;
}

struct SinamaSunucusu::Ic {
  Uygulama& uygulama;
  SenaryoDiyaloglari& diyaloglar;
  std::string anahtar;
  SunucuAyarlari ayarlar;
  SoupServer* sunucu = nullptr;
  unsigned port = 0;
  std::string koken;  // http://127.0.0.1:<port>
  // The stand-in of the maker's web service and version feed: scripted answers per path (status,
  // body), every request recorded; and the addresses the page asked the host to open.
  std::map<std::string, std::pair<unsigned, std::string>, std::less<>> servis_yanitlari;
  nlohmann::json servis_kayitlari = nlohmann::json::array();
  nlohmann::json acilanlar = nlohmann::json::array();

  bool host_gecerli(SoupServerMessage* msg) const {
    const char* h = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Host");
    if (!h) return false;
    std::string_view host = h;
    std::string p = ":" + std::to_string(port);
    return host == "127.0.0.1" + p || host == "localhost" + p;
  }

  bool anahtar_gecerli(SoupServerMessage* msg) const {
    const char* a = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), ANAHTAR_BASLIGI.data());
    return a && sabit_zamanda_esit(a, anahtar);
  }

  void yanitla(SoupServerMessage* msg, const HttpYaniti& h) const {
    SoupMessageHeaders* b = soup_server_message_get_response_headers(msg);
    soup_message_headers_replace(b, "Cache-Control", "no-store");
    soup_message_headers_replace(b, "Access-Control-Allow-Origin", koken.c_str());
    soup_server_message_set_status(msg, static_cast<guint>(h.durum), nullptr);
    soup_server_message_set_response(msg, h.icerik_turu.c_str(), SOUP_MEMORY_COPY,
                                     reinterpret_cast<const char*>(h.govde.data()), h.govde.size());
    // libsoup puts the type into the Content-Type header; the page reads it from there.
  }
};

namespace {

using Ic = SinamaSunucusu::Ic;

bool ipc_yolu(std::string_view yol) { return yol.rfind("/ipc/", 0) == 0; }
bool sinama_yolu(std::string_view yol) { return yol.rfind("/sinama/", 0) == 0; }
bool sahte_servis_yolu(std::string_view yol) {
  return yol.rfind(SAHTE_SERVIS_YOLU, 0) == 0 || yol.rfind(SAHTE_SURUM_YOLU, 0) == 0;
}

std::string govde_metni(SoupServerMessage* msg) {
  SoupMessageBody* govde = soup_server_message_get_request_body(msg);
  if (!govde) return {};
  GBytes* b = soup_message_body_flatten(govde);
  gsize n = 0;
  auto* p = static_cast<const char*>(g_bytes_get_data(b, &n));
  std::string s(p ? p : "", n);
  g_bytes_unref(b);
  return s;
}

// After the headers, before the body: refuse what must not be read at all.
void erken_isleyici(SoupServer*, SoupServerMessage* msg, const char* yol_c, GHashTable*, gpointer veri) {
  auto& ic = *static_cast<Ic*>(veri);
  std::string_view yol = yol_c ? yol_c : "";
  if (!ic.host_gecerli(msg)) {
    ic.yanitla(msg, http_hatasi(421, "Host header does not name this server"));
    return;
  }
  if (!ipc_yolu(yol) && !sinama_yolu(yol)) return;
  if (!ic.anahtar_gecerli(msg)) {
    ic.yanitla(msg, http_hatasi(403, "missing or wrong x-sinama-anahtari"));
    return;
  }
  SoupMessageHeaders* h = soup_server_message_get_request_headers(msg);
  switch (soup_message_headers_get_encoding(h)) {
    case SOUP_ENCODING_NONE:
      break;
    case SOUP_ENCODING_CONTENT_LENGTH:
      if (static_cast<std::uint64_t>(soup_message_headers_get_content_length(h)) > ic.ayarlar.en_buyuk_govde) {
        ic.yanitla(msg, http_hatasi(413, "request body too large"));
      }
      break;
    default:
      // A body of unknown length could grow without bound before the cap could be checked.
      ic.yanitla(msg, http_hatasi(411, "a request body needs a Content-Length"));
      break;
  }
}

// A channel request waiting for its command's answer. Only the main thread touches the message.
struct Bekleyen {
  SoupServerMessage* msg;
  Ic* ic;
  std::atomic<bool> cevaplandi{false};
  bool koptu = false;  // the client went away
  gulong sinyal = 0;
};

void bekleyeni_bitir(Bekleyen* b, HttpYaniti h) {
  if (!b->koptu) {
    b->ic->yanitla(b->msg, h);
    soup_server_message_unpause(b->msg);
  }
}

std::shared_ptr<Bekleyen> bekleyen_olustur(Ic& ic, SoupServerMessage* msg) {
  g_object_ref(msg);
  auto* b = new Bekleyen{msg, &ic};
  b->sinyal = g_signal_connect_swapped(msg, "disconnected", G_CALLBACK(+[](Bekleyen* x) { x->koptu = true; }), b);
  soup_server_message_pause(msg);
  auto& dongu = ic.uygulama.platform().ana_dongu;
  return std::shared_ptr<Bekleyen>(b, [&dongu](Bekleyen* x) {
    // The last owner may be a task thread: the message is released on the main thread.
    dongu.gonder([x] {
      if (!x->cevaplandi.exchange(true)) bekleyeni_bitir(x, http_yaniti(Yanit::hata("İşlem yarıda kaldı.")));
      if (x->sinyal != 0) g_signal_handler_disconnect(x->msg, x->sinyal);
      g_object_unref(x->msg);
      delete x;
    });
  });
}

void kanal_istegi(Ic& ic, SoupServerMessage* msg, std::string_view yol) {
  if (soup_server_message_get_method(msg) != std::string_view("POST")) {
    ic.yanitla(msg, http_hatasi(405, "the channel takes POST"));
    return;
  }
  auto ad = ipc_komut_adi(yol);
  if (!ad) {
    ic.yanitla(msg, http_hatasi(404, "no command name"));
    return;
  }
  SoupMessageBody* govde = soup_server_message_get_request_body(msg);
  std::vector<std::uint8_t> bayt;
  if (govde) {
    GBytes* b = soup_message_body_flatten(govde);
    gsize n = 0;
    auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(b, &n));
    if (n > ic.ayarlar.en_buyuk_govde) {
      g_bytes_unref(b);
      ic.yanitla(msg, http_hatasi(413, "request body too large"));
      return;
    }
    bayt.assign(p, p + n);
    g_bytes_unref(b);
  }
  SoupMessageHeaders* h = soup_server_message_get_request_headers(msg);
  std::vector<std::pair<std::string, std::string>> basliklar;
  SoupMessageHeadersIter it;
  soup_message_headers_iter_init(&it, h);
  const char* anahtar;
  const char* deger;
  while (soup_message_headers_iter_next(&it, &anahtar, &deger)) {
    std::string_view a = anahtar;
    if (a.size() < 2 || (a[0] != 'x' && a[0] != 'X') || a[1] != '-') continue;  // only the program's own headers
    if (g_ascii_strcasecmp(anahtar, ANAHTAR_BASLIGI.data()) == 0) continue;    // never the token
    basliklar.emplace_back(anahtar, deger);
  }
  const char* tur = soup_message_headers_get_one(h, "Content-Type");
  if (*ad == "plugin:opener|open_url") {
    // As the desktop does, but recorded instead of handed to the desktop's default handler.
    auto j = nlohmann::json::parse(bayt.begin(), bayt.end(), nullptr, false);
    auto url = j.is_object() ? j.find("url") : j.end();
    if (!j.is_object() || url == j.end() || !url->is_string()) {
      ic.yanitla(msg, http_yaniti(Yanit::hata("invalid args for command " + *ad)));
    } else if (!indirme_adresi_gecerli(url->get<std::string>(), SAHTE_INDIRME_SAYFASI)) {
      ic.yanitla(msg, http_yaniti(Yanit::hata(std::string(INDIRME_ADRESI_REDDI))));
    } else {
      ic.acilanlar.push_back(url->get<std::string>());
      ic.yanitla(msg, http_yaniti(Yanit::json("null")));
    }
    return;
  }
  Cagri cagri = cagri_olustur(std::move(*ad), tur ? tur : "", std::move(bayt), std::move(basliklar));

  auto bekleyen = bekleyen_olustur(ic, msg);
  auto& dongu = ic.uygulama.platform().ana_dongu;
  cagri.yanitla = [bekleyen, &dongu](Yanit y) {
    if (bekleyen->cevaplandi.exchange(true)) return;  // answered once only
    auto h2 = std::make_shared<HttpYaniti>(http_yaniti(std::move(y)));
    dongu.gonder([bekleyen, h2] { bekleyeni_bitir(bekleyen.get(), std::move(*h2)); });
  };
  cagriyi_isle(ic.uygulama, std::move(cagri));
}

void sinama_istegi(Ic& ic, SoupServerMessage* msg, std::string_view yol) {
  std::string_view yontem = soup_server_message_get_method(msg);
  if (yol == "/sinama/diyalog" && yontem == "POST") {
    SoupMessageBody* govde = soup_server_message_get_request_body(msg);
    GBytes* b = soup_message_body_flatten(govde);
    gsize n = 0;
    auto* p = static_cast<const char*>(g_bytes_get_data(b, &n));
    auto j = nlohmann::json::parse(p, p + n, nullptr, false);
    g_bytes_unref(b);
    auto s = j.is_discarded() ? Sonuc<Bos>(hata("not JSON")) : ic.diyaloglar.yanitlari_ekle(j);
    ic.yanitla(msg, s ? http_yaniti(Yanit::bos()) : http_hatasi(400, s.hata()));
    return;
  }
  if (yol == "/sinama/diyaloglar" && yontem == "GET") {
    ic.yanitla(msg, http_yaniti(yanit_json(ic.diyaloglar.gosterilenler())));
    return;
  }
  if (yol == "/sinama/servis-yaniti" && yontem == "POST") {
    auto j = nlohmann::json::parse(govde_metni(msg), nullptr, false);
    if (!j.is_object() || !j["yol"].is_string() || !j["durum"].is_number_unsigned() || !j["govde"].is_string()) {
      ic.yanitla(msg, http_hatasi(400, "expected {yol, durum, govde}"));
      return;
    }
    ic.servis_yanitlari[j["yol"].get<std::string>()] = {j["durum"].get<unsigned>(), j["govde"].get<std::string>()};
    ic.yanitla(msg, http_yaniti(Yanit::bos()));
    return;
  }
  if (yol == "/sinama/servis-kayitlari" && yontem == "GET") {
    ic.yanitla(msg, http_yaniti(Yanit::json(ic.servis_kayitlari.dump())));
    return;
  }
  if (yol == "/sinama/acilanlar" && yontem == "GET") {
    ic.yanitla(msg, http_yaniti(Yanit::json(ic.acilanlar.dump())));
    return;
  }
  ic.yanitla(msg, http_hatasi(404, "no such test endpoint"));
}

void isleyici(SoupServer*, SoupServerMessage* msg, const char* yol_c, GHashTable*, gpointer veri) {
  auto& ic = *static_cast<Ic*>(veri);
  std::string_view yol = yol_c ? yol_c : "/";
  if (ipc_yolu(yol)) {
    kanal_istegi(ic, msg, yol);
    return;
  }
  if (sinama_yolu(yol)) {
    sinama_istegi(ic, msg, yol);
    return;
  }
  if (sahte_servis_yolu(yol)) {
    SoupMessageHeaders* h = soup_server_message_get_request_headers(msg);
    auto baslik = [&](const char* ad) -> nlohmann::json {
      const char* d = soup_message_headers_get_one(h, ad);
      return d ? nlohmann::json(d) : nlohmann::json(nullptr);
    };
    ic.servis_kayitlari.push_back({{"yontem", soup_server_message_get_method(msg)},
                                   {"yol", std::string(yol)},
                                   {"govde", govde_metni(msg)},
                                   {"icerikTuru", baslik("Content-Type")},
                                   {"referer", baslik("Referer")},
                                   {"cookie", baslik("Cookie")},
                                   {"ms", g_get_monotonic_time() / 1000}});
    auto y = ic.servis_yanitlari.find(yol);
    unsigned durum = y != ic.servis_yanitlari.end() ? y->second.first : (yol.rfind(SAHTE_SURUM_YOLU, 0) == 0 ? 404 : 200);
    std::string metin = y != ic.servis_yanitlari.end() ? y->second.second : "{}";
    ic.yanitla(msg, HttpYaniti{static_cast<int>(durum), "application/json", std::vector<std::uint8_t>(metin.begin(), metin.end())});
    return;
  }
  std::string_view yontem = soup_server_message_get_method(msg);
  if (yontem != "GET" && yontem != "HEAD") {
    ic.yanitla(msg, http_hatasi(405, "the page takes GET"));
    return;
  }
  // The serving takes the request's path with its query.
  GUri* uri = soup_server_message_get_uri(msg);
  std::string adres = g_uri_get_path(uri);
  if (const char* q = g_uri_get_query(uri)) adres += std::string("?") + q;
  SayfaYaniti y = sayfa_istegini_yanitla(ic.uygulama.baglam(), adres);
  HttpYaniti h{y.durum, y.icerik_turu.empty() ? std::string("application/octet-stream") : y.icerik_turu, std::move(y.govde)};
  if (y.icerik_politikasi) {
    soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Content-Security-Policy",
                                 y.icerik_politikasi->c_str());
  }
  ic.yanitla(msg, h);
}

}  // namespace

Sonuc<std::unique_ptr<SinamaSunucusu>> SinamaSunucusu::baslat(Uygulama& uygulama, SenaryoDiyaloglari& diyaloglar,
                                                            std::string anahtar, SunucuAyarlari ayarlar) {
  std::unique_ptr<SinamaSunucusu> s(new SinamaSunucusu());
  s->ic_ = std::make_unique<Ic>(Ic{uygulama, diyaloglar, std::move(anahtar), ayarlar});
  Ic& ic = *s->ic_;
  ic.sunucu = soup_server_new("server-header", "velmarquin-sinama", nullptr);
  soup_server_add_early_handler(ic.sunucu, nullptr, erken_isleyici, &ic, nullptr);
  soup_server_add_handler(ic.sunucu, nullptr, isleyici, &ic, nullptr);
  GError* hata_ = nullptr;
  if (!soup_server_listen_local(ic.sunucu, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &hata_)) {
    std::string m = hata_ ? hata_->message : "listen failed";
    if (hata_) g_error_free(hata_);
    return hata(m);
  }
  GSList* adresler = soup_server_get_uris(ic.sunucu);
  for (GSList* a = adresler; a; a = a->next) {
    auto* u = static_cast<GUri*>(a->data);
    if (ic.port == 0 && std::string_view(g_uri_get_host(u)) == "127.0.0.1") ic.port = static_cast<unsigned>(g_uri_get_port(u));
  }
  g_slist_free_full(adresler, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (ic.port == 0) return hata("not listening on 127.0.0.1");
  ic.koken = "http://127.0.0.1:" + std::to_string(ic.port);
  s->port_ = ic.port;
  return s;
}

SinamaSunucusu::~SinamaSunucusu() {
  if (ic_ && ic_->sunucu) {
    soup_server_disconnect(ic_->sunucu);
    g_object_unref(ic_->sunucu);
  }
}

}  // namespace velmarquin::platform::sinama
