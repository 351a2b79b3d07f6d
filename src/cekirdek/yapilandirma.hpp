#pragma once
// Everything the host knows about itself before its window opens, compiled in: name, version,
// identifier, the one window, the page's security policy, the facility permissions, the window
// icon and the page's files. Built once by `uygulama_baglamini_kur` on the configuration thread
// and read-only afterwards, so every thread reads it without a lock.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cekirdek/derleme_adresleri.hpp"
#include "cekirdek/gomulu_dosyalar.hpp"

namespace velmarquin {

// Identity. The identifier names the program's folders under the roaming and local data folders,
// so it never changes between versions.
inline constexpr std::string_view URUN_ADI = "VelmarQuin";
inline constexpr std::string_view PROGRAM_SURUMU = "1.0.32";
inline constexpr std::string_view UYGULAMA_TANIMLAYICISI = "com.velmarquin.prepress";

// The page's own origin in the desktop program (the custom scheme), and the maker's web addresses:
// the service of feedback and problem reports, the base of the version feed and the download page.
// They are build settings, empty unless the build names them; empty means no request at all.
inline constexpr std::string_view SAYFA_SEMASI = "velmarquin";
inline constexpr std::string_view SAYFA_KOKENI = "velmarquin://localhost";
inline constexpr std::string_view SERVIS_ADRESI = VELMARQUIN_SERVIS_ADRESI_METNI;
inline constexpr std::string_view SURUM_ADRESI = VELMARQUIN_SURUM_ADRESI_METNI;
inline constexpr std::string_view INDIRME_SAYFASI = VELMARQUIN_INDIRME_SAYFASI_METNI;

// The origin ("https://host[:port]") of an address, or the empty text when it has none.
std::string_view adres_kokeni(std::string_view adres);

// The policy text for the given web addresses (empty ones add nothing to connect-src).
std::string icerik_politikasi(std::string_view servis, std::string_view surum);

// Whether the page may have `adres` opened by the desktop's default handler: only when the build
// names a download page, that page is an https address, and `adres` is exactly it.
bool indirme_adresi_gecerli(std::string_view adres, std::string_view yapilandirilan = INDIRME_SAYFASI);
inline constexpr std::string_view INDIRME_ADRESI_REDDI = "Bu adres açılamaz; yalnız programın indirme sayfası açılır.";
inline constexpr std::string_view INDIRME_SAYFASI_ACILAMADI = "İndirme sayfası açılamadı. Tarayıcında elle açabilirsin.";

struct Kimlik {
  std::string urun_adi;
  std::string surum;
  std::string tanimlayici;
};

struct AnlamsalSurum {
  std::uint64_t ana = 0, ara = 0, yama = 0;
  std::string on_surum;  // pre-release part, empty when none
  std::string derleme;   // build part, empty when none
};

// Parses "major.minor.patch[-pre][+build]"; nothing when the text is not a semantic version.
std::optional<AnlamsalSurum> anlamsal_surum_coz(std::string_view metin);

struct PaketBilgisi {
  std::string ad;
  AnlamsalSurum surum;
  std::string aciklama;
  std::string paket_adi;
};

struct Renk {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Renk&) const = default;
};

// The one window. Field names follow the configuration's own names.
struct AnaPencereAyarlari {
  std::string label = "main";
  bool create = true;
  std::string url = "index.html";
  std::string title = "VelmarQuin";
  double width = 1440, height = 900;
  double minWidth = 900, minHeight = 600;
  std::optional<double> maxWidth, maxHeight;
  std::optional<double> x, y;
  bool center = false;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool maximized = false, fullscreen = false;
  bool visible = true;
  bool focus = true, focusable = true;
  bool decorations = true;
  bool transparent = false;
  bool shadow = true;
  bool alwaysOnTop = false, alwaysOnBottom = false;
  bool skipTaskbar = false;
  bool contentProtected = false;
  bool visibleOnAllWorkspaces = false;
  Renk backgroundColor{245, 247, 250, 255};
  std::optional<std::string> theme;  // follows the system
  bool dragDropEnabled = false;      // drops reach the page as ordinary drag-and-drop events
  bool zoomHotkeysEnabled = false;
  bool useHttpsScheme = false;
  bool incognito = false;
  bool generalAutofillEnabled = false;
  bool browserExtensionsEnabled = false;
  std::optional<bool> devtools;  // the build decides
};

struct GuvenlikAyarlari {
  std::string icerik_politikasi;             // delivered with the page document
  std::optional<std::string> gelistirme_politikasi;  // none
  bool politika_eklemeleri = true;           // script digests go into script-src, nothing into style-src
  bool prototip_dondurma = false;
  bool dosya_erisimi = false;                // the page cannot address files of the disk by URL
  std::string komut_kipi = "direct";
  bool global_nesne = false;
  std::vector<std::pair<std::string, std::string>> ek_basliklar;  // none
};

struct DerlemeAyarlari {
  std::string sayfa_dosyalari = "../dist";
  std::string gelistirme_sunucusu = "http://localhost:5173";
  std::vector<std::string> simgeler;  // the five source icons of the packaging settings
};

// One grant of a facility command: the program's own local page, in windows matching the label.
struct Izin {
  bool yerel_koken = true;
  std::vector<std::string> pencereler{"main"};
  std::vector<std::string> web_gorunumleri;
};

class IzinTablosu {
 public:
  void ekle(std::string anahtar, Izin izin) { girdiler_[std::move(anahtar)].push_back(std::move(izin)); }
  // True when "plugin:<facility>|<command>" is granted to a caller of that origin kind and window.
  bool izin_verir(std::string_view anahtar, bool yerel_koken, std::string_view pencere) const;
  std::size_t boyut() const { return girdiler_.size(); }
  const std::map<std::string, std::vector<Izin>, std::less<>>& girdiler() const { return girdiler_; }

 private:
  std::map<std::string, std::vector<Izin>, std::less<>> girdiler_;
};

struct UygulamaBaglami {
  Kimlik kimlik;
  std::vector<AnaPencereAyarlari> pencereler;
  GuvenlikAyarlari guvenlik;
  DerlemeAyarlari derleme;
  GomuluDosyalar dosyalar;
  std::span<const std::uint8_t> simge;  // 32 × 32 RGBA, row by row: a view of the compiled-in pixels
  PaketBilgisi paket;
  IzinTablosu izinler;

  const AnaPencereAyarlari* pencere(std::string_view label) const;
};

// The policy text with its seven directives (without the digests a document adds), built from the
// compiled-in web addresses.
std::string icerik_politikasi();
// The policy with `ozetler` appended to script-src, one source each, in order.
std::string politikaya_ozet_ekle(std::string_view politika, const std::vector<std::string>& ozetler);

// Builds the record; reads nothing from outside the program. Throws only when memory runs out
// or the compiled-in version does not parse.
UygulamaBaglami uygulama_baglamini_kur(const GomuluDosyalar& dosyalar);

// The window icon's pixels: 32 × 32, RGBA, 4,096 bytes.
std::span<const std::uint8_t, 4096> uygulama_simgesi();
inline constexpr int SIMGE_BOYU = 32;

}  // namespace velmarquin
