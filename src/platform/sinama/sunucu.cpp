#include "platform/sinama/sunucu.hpp"

#include <libsoup/soup.h>
#include <sys/random.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "cekirdek/kanal_http.hpp"
#include "cekirdek/komut_dagiticisi.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "cekirdek/sayfa_sunumu.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"
#include "platform/sinama/diyaloglar.hpp"

namespace velmarquin::platform::sinama {

namespace {

// libsoup 3.2 never notices that a client closed a kept-alive connection after a response: each
// such connection keeps its descriptor (CLOSE-WAIT) until the host ends. Every answer therefore
// closes its connection; on the loopback a new connection per request costs nothing.
constexpr const char* BAGLANTI_KAPANSIN = "close";
// Room for the browser tests' bursts of new connections (one per request, several pages at once).
constexpr gint DINLEME_KUYRUGU = 1024;
// The test endpoints take small JSON scripts; the page paths take no body at all.
constexpr std::uint64_t SINAMA_GOVDESI = 1u << 20;

}  // namespace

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

  void yanitla(SoupServerMessage* msg, HttpYaniti h) const {
    SoupMessageHeaders* b = soup_server_message_get_response_headers(msg);
    soup_message_headers_replace(b, "Cache-Control", "no-store");
    soup_message_headers_replace(b, "Connection", BAGLANTI_KAPANSIN);
    soup_message_headers_replace(b, "Access-Control-Allow-Origin", koken.c_str());
    soup_server_message_set_status(msg, static_cast<guint>(h.durum), nullptr);
    // The page reads the type from the Content-Type header.
    soup_message_headers_set_content_type(b, h.icerik_turu.c_str(), nullptr);
    // The answer's bytes are handed to libsoup as they are, not copied: a large answer (a filled
    // preview) is held once, as the desktop's transport does.
    auto* kutu = new std::vector<std::uint8_t>(std::move(h.govde));
    GBytes* baytlar = g_bytes_new_with_free_func(
        kutu->data(), kutu->size(), [](gpointer v) { delete static_cast<std::vector<std::uint8_t>*>(v); }, kutu);
    SoupMessageBody* govde = soup_server_message_get_response_body(msg);
    soup_message_body_truncate(govde);
    soup_message_body_append_bytes(govde, baytlar);
    g_bytes_unref(baytlar);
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
//
// libsoup still reads the body of a request answered here before it sends the answer, and would
// keep it in memory: whatever it reads of a refused body is dropped at once. A channel call gets
// its answer once the body is through (the page shows the sentence). Where no body belongs at all,
// the connection is shut for reading at once: nothing of the body is read, and the connection
// closes without waiting for it.
void reddet(const Ic& ic, SoupServerMessage* msg, const HttpYaniti& yanit, bool okumadan) {
  ic.yanitla(msg, yanit);
  soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
  if (okumadan) {
    if (GSocket* s = soup_server_message_get_socket(msg)) g_socket_shutdown(s, TRUE, FALSE, nullptr);
  }
}

// A channel body is gathered straight into the command's buffer as its pieces arrive, sized once
// by its announced length; libsoup keeps none of it. Gathering it in libsoup first and copying it
// afterwards held a large body twice for a moment, and the freed pieces (many small blocks) stayed
// in the process's heap: a 237 MiB preview body left the host 250 MiB larger for good.
constexpr const char* GOVDE = "velmarquin-govde";

void govdeyi_dogrudan_topla(SoupServerMessage* msg, std::uint64_t uzunluk) {
  auto* bayt = new std::vector<std::uint8_t>();
  bayt->reserve(uzunluk);
  g_object_set_data_full(G_OBJECT(msg), GOVDE, bayt, [](gpointer v) { delete static_cast<std::vector<std::uint8_t>*>(v); });
  soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
  g_signal_connect(msg, "got-chunk", G_CALLBACK(+[](SoupServerMessage* m, GBytes* parca, gpointer) {
                     auto* b = static_cast<std::vector<std::uint8_t>*>(g_object_get_data(G_OBJECT(m), GOVDE));
                     gsize n = 0;
                     auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(parca, &n));
                     // Never beyond the announced length (libsoup reads no more than that anyway).
                     if (b && p) b->insert(b->end(), p, p + std::min<std::size_t>(n, b->capacity() - b->size()));
                   }),
                   nullptr);
}

void erken_isleyici(SoupServer*, SoupServerMessage* msg, const char* yol_c, GHashTable*, gpointer veri) {
  auto& ic = *static_cast<Ic*>(veri);
  std::string_view yol = yol_c ? yol_c : "";
  if (!ic.host_gecerli(msg)) {
    reddet(ic, msg, http_hatasi(421, "Host header does not name this server"), false);
    return;
  }
  std::uint64_t en_buyuk = 0;  // the page's own files take no body
  if (sahte_servis_yolu(yol)) {
    en_buyuk = ic.ayarlar.en_buyuk_govde;  // reports and feedback as the page sends them
  } else if (ipc_yolu(yol) || sinama_yolu(yol)) {
    if (!ic.anahtar_gecerli(msg)) {
      reddet(ic, msg, http_hatasi(403, "missing or wrong x-sinama-anahtari"), false);
      return;
    }
    en_buyuk = ipc_yolu(yol) ? ic.ayarlar.en_buyuk_govde : SINAMA_GOVDESI;
  }
  SoupMessageHeaders* h = soup_server_message_get_request_headers(msg);
  switch (soup_message_headers_get_encoding(h)) {
    case SOUP_ENCODING_NONE:
      return;
    case SOUP_ENCODING_CONTENT_LENGTH:
      if (static_cast<std::uint64_t>(soup_message_headers_get_content_length(h)) <= en_buyuk) {
        if (ipc_yolu(yol)) govdeyi_dogrudan_topla(msg, static_cast<std::uint64_t>(soup_message_headers_get_content_length(h)));
        return;
      }
      break;
    default:
      break;
  }
  if (ipc_yolu(yol) || sahte_servis_yolu(yol)) {
    // A body of unknown length could grow without bound before the cap could be checked.
    const bool uzunluklu = soup_message_headers_get_encoding(h) == SOUP_ENCODING_CONTENT_LENGTH;
    reddet(ic, msg, uzunluklu ? http_hatasi(413, "request body too large") : http_hatasi(411, "a request body needs a Content-Length"), false);
  } else {
    reddet(ic, msg, http_hatasi(413, en_buyuk == 0 ? "this path takes no request body" : "request body too large"), true);
  }
}

// The watch over a request while it is read: every step of progress (its headers, a piece of its
// body) restarts it; when it runs out the connection is shut, and libsoup drops the request and
// closes the connection. Kept as the message's data, so it goes with the message.
constexpr const char* NOBET = "velmarquin-nobet";

struct Nobet {
  SoupServerMessage* msg;  // the owner
  guint sure_sn;
  guint kaynak = 0;
};

gboolean nobet_doldu(gpointer veri) {
  auto* n = static_cast<Nobet*>(veri);
  n->kaynak = 0;
  if (GSocket* s = soup_server_message_get_socket(n->msg)) g_socket_shutdown(s, TRUE, TRUE, nullptr);
  return G_SOURCE_REMOVE;
}

void nobeti_yenile(SoupServerMessage* msg) {
  auto* n = static_cast<Nobet*>(g_object_get_data(G_OBJECT(msg), NOBET));
  if (!n) return;
  if (n->kaynak != 0) g_source_remove(n->kaynak);
  n->kaynak = g_timeout_add_seconds(n->sure_sn, nobet_doldu, n);
}

void nobet_bitti(gpointer veri) {
  auto* n = static_cast<Nobet*>(veri);
  if (n->kaynak != 0) g_source_remove(n->kaynak);
  delete n;
}

void istek_basladi(SoupServer*, SoupServerMessage* msg, gpointer veri) {
  const auto& ic = *static_cast<Ic*>(veri);
  g_object_set_data_full(G_OBJECT(msg), NOBET, new Nobet{msg, ic.ayarlar.durgun_istek_sn}, nobet_bitti);
  nobeti_yenile(msg);
  g_signal_connect(msg, "got-headers", G_CALLBACK(+[](SoupServerMessage* m, gpointer) { nobeti_yenile(m); }), nullptr);
  g_signal_connect(msg, "got-chunk", G_CALLBACK(+[](SoupServerMessage* m, GBytes*, gpointer) { nobeti_yenile(m); }), nullptr);
}

// Read whole (the command may take as long as it needs) or given up: no more watch.
void istek_bitti(SoupServer*, SoupServerMessage* msg, gpointer) { g_object_set_data(G_OBJECT(msg), NOBET, nullptr); }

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
    b->ic->yanitla(b->msg, std::move(h));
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
  if (auto* toplanan = static_cast<std::vector<std::uint8_t>*>(g_object_get_data(G_OBJECT(msg), GOVDE))) {
    bayt = std::move(*toplanan);
  } else if (govde) {
    const auto n = static_cast<std::uint64_t>(std::max<goffset>(govde->length, 0));
    if (n > ic.ayarlar.en_buyuk_govde) {
      ic.yanitla(msg, http_hatasi(413, "request body too large"));
      return;
    }
    // The pieces libsoup read are copied straight into the command's buffer: flattening them
    // first would copy a large upload piece twice, the first time into memory of its own.
    bayt.reserve(n);
    while (bayt.size() < n) {
      GBytes* parca = soup_message_body_get_chunk(govde, static_cast<goffset>(bayt.size()));
      if (!parca) break;
      gsize m = 0;
      auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(parca, &m));
      if (p) bayt.insert(bayt.end(), p, p + std::min<std::uint64_t>(m, n - bayt.size()));
      g_bytes_unref(parca);
      if (m == 0) break;
    }
    // The command has its own copy now: libsoup's is let go at once instead of when the answer
    // is sent, so a large upload is not held twice while its command runs.
    soup_message_body_truncate(govde);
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
    auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(b, &n));
    auto j = json_yukunu_coz(std::span<const std::uint8_t>(p, n));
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
    const std::string metin = govde_metni(msg);
    auto j = json_yukunu_coz(std::span(reinterpret_cast<const std::uint8_t*>(metin.data()), metin.size()));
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
  ic.yanitla(msg, std::move(h));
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
  g_signal_connect(ic.sunucu, "request-started", G_CALLBACK(istek_basladi), &ic);
  g_signal_connect(ic.sunucu, "request-read", G_CALLBACK(istek_bitti), nullptr);
  g_signal_connect(ic.sunucu, "request-aborted", G_CALLBACK(istek_bitti), nullptr);
  // Our own listening socket: libsoup's own listens with a backlog of 10.
  GError* hata_ = nullptr;
  auto dinle = [&]() -> bool {
    GSocket* soket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &hata_);
    if (!soket) return false;
    GInetAddress* ip = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* adres = g_inet_socket_address_new(ip, 0);
    g_object_unref(ip);
    g_socket_set_listen_backlog(soket, DINLEME_KUYRUGU);
    bool tamam = g_socket_bind(soket, adres, FALSE, &hata_) && g_socket_listen(soket, &hata_) &&
                 soup_server_listen_socket(ic.sunucu, soket, static_cast<SoupServerListenOptions>(0), &hata_);
    g_object_unref(adres);
    g_object_unref(soket);  // the server keeps its own reference
    return tamam;
  };
  if (!dinle()) {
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
