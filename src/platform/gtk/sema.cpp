#include "platform/gtk/sema.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cekirdek/kanal_http.hpp"
#include "cekirdek/komut_dagiticisi.hpp"
#include "cekirdek/sayfa_sunumu.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"
#include "platform/gtk/pencere.hpp"
#include "platform/gtk/tesisler.hpp"

namespace velmarquin::platform::gtk {
namespace {

// A body larger than this is refused before it is read whole (the largest upload piece is
// 256 MiB; a skeleton for a preview fill stays below 1 GiB).
constexpr std::size_t EN_BUYUK_GOVDE = std::size_t{1} << 30;

const char* neden(int durum) {
  switch (durum) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    default: return "Internal Server Error";
  }
}

void yanitla(WebKitURISchemeRequest* istek, int durum, const std::string& tur, std::vector<std::uint8_t> govde,
             const std::optional<std::string>& politika = std::nullopt) {
  auto* kutu = new std::vector<std::uint8_t>(std::move(govde));
  GBytes* baytlar = g_bytes_new_with_free_func(kutu->data(), kutu->size(),
                                               [](gpointer v) { delete static_cast<std::vector<std::uint8_t>*>(v); },
                                               kutu);
  GInputStream* akis = g_memory_input_stream_new_from_bytes(baytlar);
  WebKitURISchemeResponse* y = webkit_uri_scheme_response_new(akis, static_cast<gint64>(g_bytes_get_size(baytlar)));
  webkit_uri_scheme_response_set_status(y, static_cast<guint>(durum), neden(durum));
  webkit_uri_scheme_response_set_content_type(y, tur.c_str());
  SoupMessageHeaders* basliklar = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(basliklar, "Content-Type", tur.c_str());
  soup_message_headers_append(basliklar, "Access-Control-Allow-Origin", std::string(SAYFA_KOKENI).c_str());
  if (politika) soup_message_headers_append(basliklar, "Content-Security-Policy", politika->c_str());
  webkit_uri_scheme_response_set_http_headers(y, basliklar);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(istek, y);
  g_object_unref(y);
  g_object_unref(akis);
  g_bytes_unref(baytlar);
}

void kanal_yanitla(WebKitURISchemeRequest* istek, Yanit yanit) {
  HttpYaniti h = http_yaniti(std::move(yanit));
  yanitla(istek, h.durum, h.icerik_turu, std::move(h.govde));
}

void reddet(WebKitURISchemeRequest* istek, const char* neden_metni) {
  GError* hata = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, neden_metni);
  webkit_uri_scheme_request_finish_error(istek, hata);
  g_error_free(hata);
}

// Runs `is` on the main thread: at once when called there, otherwise soon.
void ana_is_parcacigina(std::function<void()> is) {
  auto* kutu = new std::function<void()>(std::move(is));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer v) -> gboolean {
        // Nothing thrown may unwind into the loop's C frames: that would end the process.
        try {
          (*static_cast<std::function<void()>*>(v))();
        } catch (...) {
          std::fprintf(stderr, "velmarquin: a main-thread job ended abnormally\n");
        }
        return G_SOURCE_REMOVE;
      },
      kutu, [](gpointer v) { delete static_cast<std::function<void()>*>(v); });
}

// A request waiting for its command's answer. Only the main thread touches the request; the last
// owner (maybe a task thread) hands it back there, answering it if the command never did.
struct Bekleyen {
  WebKitURISchemeRequest* istek;
  std::atomic<bool> cevaplandi{false};
};

std::shared_ptr<Bekleyen> bekleyen_olustur(WebKitURISchemeRequest* istek) {
  g_object_ref(istek);
  return std::shared_ptr<Bekleyen>(new Bekleyen{istek}, [](Bekleyen* b) {
    ana_is_parcacigina([b] {
      if (!b->cevaplandi.load()) kanal_yanitla(b->istek, Yanit::hata("İşlem yarıda kaldı."));
      g_object_unref(b->istek);
      delete b;
    });
  });
}

enum class GovdeDurumu { Tamam, CokBuyuk, Okunamadi };

GovdeDurumu govdeyi_oku(WebKitURISchemeRequest* istek, std::vector<std::uint8_t>& govde) {
  GInputStream* akis = webkit_uri_scheme_request_get_http_body(istek);
  if (akis == nullptr) return GovdeDurumu::Tamam;
  // The body is read straight into the command's buffer, made as large as the announced length
  // at once (never beyond the limit): an 8 MiB upload piece is neither copied out of a buffer of
  // its own nor moved each time a growing buffer doubles. Without a length it grows by doubling.
  if (SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(istek)) {
    const goffset beyan = soup_message_headers_get_content_length(h);
    if (beyan > 0) govde.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(beyan), EN_BUYUK_GOVDE)));
  }
  constexpr std::size_t kParca = 256 * 1024;
  GovdeDurumu durum = GovdeDurumu::Tamam;
  for (;;) {
    // One byte past the limit is enough to tell that the body is too large.
    const std::size_t bas = govde.size();
    const std::size_t istenen = std::min(kParca, EN_BUYUK_GOVDE + 1 - bas);
    if (govde.capacity() - bas < istenen) govde.reserve(std::max(bas + istenen, 2 * govde.capacity()));
    govde.resize(bas + istenen);
    GError* hata = nullptr;
    gssize n = g_input_stream_read(akis, govde.data() + bas, istenen, nullptr, &hata);
    govde.resize(bas + static_cast<std::size_t>(std::max<gssize>(n, 0)));
    if (n < 0) {
      if (hata) g_error_free(hata);
      durum = GovdeDurumu::Okunamadi;
      break;
    }
    if (n == 0) break;
    if (govde.size() > EN_BUYUK_GOVDE) {
      durum = GovdeDurumu::CokBuyuk;
      break;
    }
  }
  g_object_unref(akis);
  return durum;
}

void kanal_istegi(AnaPencere& p, WebKitURISchemeRequest* istek, std::string ad) {
  std::vector<std::uint8_t> govde;
  switch (govdeyi_oku(istek, govde)) {
    case GovdeDurumu::Tamam:
      break;
    case GovdeDurumu::CokBuyuk:
      yanitla(istek, 413, "application/json", {});
      return;
    case GovdeDurumu::Okunamadi:
      kanal_yanitla(istek, Yanit::hata("Gönderilen veri okunamadı."));
      return;
  }
  std::vector<std::pair<std::string, std::string>> basliklar;
  std::string icerik_turu;
  if (SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(istek)) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, h);
    const char* anahtar;
    const char* deger;
    while (soup_message_headers_iter_next(&it, &anahtar, &deger)) basliklar.emplace_back(anahtar, deger);
    if (const char* t = soup_message_headers_get_one(h, "Content-Type")) icerik_turu = t;
  }
  Cagri cagri = cagri_olustur(std::move(ad), icerik_turu, std::move(govde), std::move(basliklar));

  if (cagri.ad.rfind("plugin:", 0) == 0) {
    kanal_yanitla(istek, tesis_cagrisi(p, cagri));
    return;
  }
  auto bekleyen = bekleyen_olustur(istek);
  cagri.yanitla = [bekleyen](Yanit y) {
    if (bekleyen->cevaplandi.exchange(true)) return;  // answered once only
    ana_is_parcacigina([bekleyen, y = std::move(y)]() mutable { kanal_yanitla(bekleyen->istek, std::move(y)); });
  };
  std::string ad_kopyasi = cagri.ad;
  if (!komut_dagiticisi(p.uygulama(), std::move(cagri))) {
    if (!bekleyen->cevaplandi.exchange(true)) kanal_yanitla(istek, Yanit::hata(komut_bulunamadi(ad_kopyasi)));
  }
}

void sema_istegi(WebKitURISchemeRequest* istek, gpointer veri) {
  auto& p = *static_cast<AnaPencere*>(veri);
  // Only the program's own web view, only the page origin.
  if (webkit_uri_scheme_request_get_web_view(istek) != p.gorunum()) {
    reddet(istek, "refused: not the program's web view");
    return;
  }
  const char* uri_c = webkit_uri_scheme_request_get_uri(istek);
  std::string_view uri = uri_c ? uri_c : "";
  if (uri.substr(0, SAYFA_KOKENI.size()) != SAYFA_KOKENI ||
      (uri.size() > SAYFA_KOKENI.size() && std::string_view("/?#").find(uri[SAYFA_KOKENI.size()]) == std::string_view::npos)) {
    reddet(istek, "refused: not the page origin");
    return;
  }
  std::string yol(uri.substr(SAYFA_KOKENI.size()));
  if (yol.empty() || yol[0] != '/') yol.insert(0, "/");
  const char* yontem_c = webkit_uri_scheme_request_get_http_method(istek);
  std::string_view yontem = yontem_c ? yontem_c : "GET";

  if (yontem == "POST") {
    if (auto ad = ipc_komut_adi(yol)) {
      kanal_istegi(p, istek, std::move(*ad));
    } else {
      yanitla(istek, 405, "text/plain;charset=utf-8", {});
    }
    return;
  }
  if (yontem != "GET" && yontem != "HEAD") {
    yanitla(istek, 405, "text/plain;charset=utf-8", {});
    return;
  }
  SayfaYaniti y = sayfa_istegini_yanitla(p.uygulama().baglam(), yol);
  yanitla(istek, y.durum, y.icerik_turu, std::move(y.govde), y.icerik_politikasi);
}

}  // namespace

void semayi_kaydet(WebKitWebContext* baglam, AnaPencere& pencere) {
  const std::string sema(SAYFA_SEMASI);
  WebKitSecurityManager* guvenlik = webkit_web_context_get_security_manager(baglam);
  // A secure context (workers, crypto, storage) whose responses the page may read with fetch.
  webkit_security_manager_register_uri_scheme_as_secure(guvenlik, sema.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(guvenlik, sema.c_str());
  webkit_web_context_register_uri_scheme(baglam, sema.c_str(), sema_istegi, &pencere, nullptr);
}

}  // namespace velmarquin::platform::gtk
