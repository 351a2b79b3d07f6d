/*
 * Parses semantic versions, builds the page's content security policy and fills the record that
 * describes the program before its window opens. uygulama_baglamini_kur is where these meet: it
 * stores the policy text, turns the compiled-in version into numbers and expands the facility
 * table into permission keys, which izin_verir later looks up. adres_kokeni serves both the policy
 * and the download-page check, so the two share one idea of an acceptable https address. The
 * functions keep no state between calls. politikaya_ozet_ekle relies on the "; " separator that
 * icerik_politikasi writes.
 */
#include "cekirdek/yapilandirma.hpp"

#include <charconv>
#include <stdexcept>

namespace velmarquin {
namespace {

std::optional<std::uint64_t> sayi_coz(std::string_view s) {
  // Semantic versions forbid leading zeros in numeric parts.
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t n = 0;
  // from_chars takes no sign for an unsigned type and reports a value beyond 64 bits as an error.
  // It stops quietly at the first other character, so the end pointer is compared too: "12a" stops
  // at 'a' and is refused.
  auto [son, hata] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (hata != std::errc() || son != s.data() + s.size()) return std::nullopt;
  return n;
}

bool tanitici_gecerli(std::string_view s) {
  if (s.empty()) return false;
  std::size_t bas = 0;
  // The bound is inclusive so that a trailing dot is noticed: for "rc." the second round starts at
  // 3, the size, finds an empty part and refuses the text.
  while (bas <= s.size()) {
    std::size_t nokta = s.find('.', bas);
    std::string_view parca = s.substr(bas, nokta == std::string_view::npos ? std::string_view::npos : nokta - bas);
    if (parca.empty()) return false;
    for (char c : parca) {
      bool uygun = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!uygun) return false;
    }
    if (nokta == std::string_view::npos) break;
    bas = nokta + 1;
  }
  return true;
}

// The facility commands granted to the page: the defaults of the framework's nine built-in
// facilities and the single grants the window integration needs.
struct Tesis {
  std::string_view ad;
  std::initializer_list<std::string_view> komutlar;
};

// A command missing from this table has no key in IzinTablosu, so izin_verir refuses it; adding a
// name here is what grants it.
const Tesis kTesisler[] = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
      "version", "framework_version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
      "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
      "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
      "text"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
      "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"webview",
     {"get_all_webviews", "internal_toggle_devtools", "set_webview_zoom", "webview_position", "webview_size"}},
    {"window",
     {"activity_name", "available_monitors", "current_monitor", "cursor_position", "destroy", "get_all_windows",
      "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
      "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
      "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
      "outer_size", "primary_monitor", "request_user_attention", "scale_factor", "scene_identifier",
      "set_progress_bar", "set_title", "theme", "title"}},
    // The update notice opens the download page the build names, and nothing else.
    {"opener", {"open_url"}},
};

}  // namespace

// The build part is cut off first because it may itself contain '-'. "1.2.3-rc.1+b-5" gives
// derleme "b-5", then on_surum "rc.1", then "1.2.3"; looking for '-' first would split "1.2.3+b-5"
// inside its build part. A '+' or '-' with nothing after it makes the whole text invalid.
std::optional<AnlamsalSurum> anlamsal_surum_coz(std::string_view metin) {
  AnlamsalSurum s;
  std::string_view govde = metin;
  if (auto arti = govde.find('+'); arti != std::string_view::npos) {
    s.derleme = std::string(govde.substr(arti + 1));
    govde = govde.substr(0, arti);
    if (!tanitici_gecerli(s.derleme)) return std::nullopt;
  }
  if (auto tire = govde.find('-'); tire != std::string_view::npos) {
    s.on_surum = std::string(govde.substr(tire + 1));
    govde = govde.substr(0, tire);
    if (!tanitici_gecerli(s.on_surum)) return std::nullopt;
  }
  auto n1 = govde.find('.');
  if (n1 == std::string_view::npos) return std::nullopt;
  auto n2 = govde.find('.', n1 + 1);
  if (n2 == std::string_view::npos) return std::nullopt;
  auto a = sayi_coz(govde.substr(0, n1));
  auto b = sayi_coz(govde.substr(n1 + 1, n2 - n1 - 1));
  auto c = sayi_coz(govde.substr(n2 + 1));
  if (!a || !b || !c) return std::nullopt;
  s.ana = *a;
  s.ara = *b;
  s.yama = *c;
  return s;
}

// One grant must match both the origin kind and the window; halves of two different grants do not
// add up. Labels are compared whole, without wildcards. The map's transparent comparison lets the
// view be looked up without building a string.
bool IzinTablosu::izin_verir(std::string_view anahtar, bool yerel_koken, std::string_view pencere) const {
  auto it = girdiler_.find(anahtar);
  if (it == girdiler_.end()) return false;
  for (const Izin& izin : it->second) {
    if (izin.yerel_koken != yerel_koken) continue;
    for (const auto& desen : izin.pencereler) {
      if (desen == pencere) return true;
    }
  }
  return false;
}

// The pointer leads into `pencereler` and is valid only while that vector is unchanged; null means
// no window has the label.
const AnaPencereAyarlari* UygulamaBaglami::pencere(std::string_view label) const {
  for (const auto& p : pencereler) {
    if (p.label == label) return &p;
  }
  return nullptr;
}

std::string_view adres_kokeni(std::string_view adres) {
  constexpr std::string_view HTTPS = "https://";
  if (adres.substr(0, HTTPS.size()) != HTTPS || adres.size() == HTTPS.size()) return {};
  // The search starts after the scheme, whose own slashes would otherwise end the origin at once.
  // With no path, query or fragment, the whole address is returned. The result is a view into
  // `adres`, which must outlive it.
  std::size_t son = adres.find_first_of("/?#", HTTPS.size());
  return adres.substr(0, son);
}

std::string icerik_politikasi(std::string_view servis, std::string_view surum) {
  std::string p =
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data: blob:; font-src 'self' data: blob:; worker-src 'self' blob:; connect-src ipc: ";
  // connect-src has to stay the last directive, because everything appended from here on becomes
  // one of its sources.
  p += SAYFA_KOKENI;
  p += " 'self' blob: data:";
  std::string_view a = adres_kokeni(servis), b = adres_kokeni(surum);
  if (!a.empty()) {
    p += ' ';
    p += a;
  }
  // Two addresses on the same origin add it once.
  if (!b.empty() && b != a) {
    p += ' ';
    p += b;
  }
  return p;
}

std::string icerik_politikasi() { return icerik_politikasi(SERVIS_ADRESI, SURUM_ADRESI); }

bool indirme_adresi_gecerli(std::string_view adres, std::string_view yapilandirilan) {
  // Without this test an empty `adres` would equal an empty setting and be accepted.
  if (adres_kokeni(yapilandirilan).empty()) return false;
  return adres == yapilandirilan;
}

// Copies the policy directive by directive and extends script-src on the way. With one digest D,
// "script-src 'self'; img-src data:" becomes "script-src 'self' D; img-src data:". The digests are
// inserted as given, so they must already be complete, quoted source expressions; a policy without
// script-src comes back unchanged.
std::string politikaya_ozet_ekle(std::string_view politika, const std::vector<std::string>& ozetler) {
  std::string sonuc;
  std::size_t bas = 0;
  while (bas <= politika.size()) {
    std::size_t son = politika.find("; ", bas);
    std::string_view yonerge = politika.substr(bas, son == std::string_view::npos ? std::string_view::npos : son - bas);
    if (!sonuc.empty()) sonuc += "; ";
    sonuc += yonerge;
    // The trailing space belongs to the 11 characters compared: it keeps longer names such as
    // script-src-elem from matching.
    if (yonerge.substr(0, 11) == "script-src ") {
      for (const auto& o : ozetler) {
        sonuc += ' ';
        sonuc += o;
      }
    }
    if (son == std::string_view::npos) break;
    bas = son + 2;
  }
  return sonuc;
}

UygulamaBaglami uygulama_baglamini_kur(const GomuluDosyalar& dosyalar) {
  UygulamaBaglami b;
  b.kimlik = {std::string(URUN_ADI), std::string(PROGRAM_SURUMU), std::string(UYGULAMA_TANIMLAYICISI)};

  AnaPencereAyarlari ana;  // the defaults of the struct are the window's settings
#ifndef NDEBUG
  // Only builds with assertions set this; in others the optional stays empty.
  ana.devtools = true;
#endif
  b.pencereler.push_back(std::move(ana));

  b.guvenlik.icerik_politikasi = icerik_politikasi();

  b.derleme.simgeler = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                        "icons/icon.ico"};

  auto surum = anlamsal_surum_coz(PROGRAM_SURUMU);
  if (!surum) throw std::logic_error("the compiled-in version is not a semantic version");
  b.paket = {std::string(URUN_ADI), *surum, "VelmarQuin desktop print preparation", "velmarquin"};

  for (const Tesis& t : kTesisler) {
    for (std::string_view k : t.komutlar) {
      std::string anahtar = "plugin:";
      anahtar += t.ad;
      anahtar += '|';
      anahtar += k;
      // The keys look like "plugin:event|emit". A default Izin covers the local page in the window
      // "main", so the label in AnaPencereAyarlari and this default have to change together.
      b.izinler.ekle(std::move(anahtar), Izin{});
    }
  }

  b.dosyalar = dosyalar;
  b.simge = uygulama_simgesi();
  return b;
}

}  // namespace velmarquin
