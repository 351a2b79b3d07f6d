/*
 * Pins the built-in settings of the program and the functions that derive text from them. One
 * context is built on first use without embedded files and shared as a constant by the tests of
 * identity, window, policy, permissions and icon, so their order does not matter. The other tests
 * call the version parser, the policy and bridge builders and the download check directly with
 * their own input. Many expectations are exact strings or counts, so a deliberate change of a
 * setting has to be made here as well.
 */
#include <gtest/gtest.h>

#include <set>

#include "cekirdek/kopru_betigi.hpp"
#include "cekirdek/yapilandirma.hpp"

namespace velmarquin {
namespace {

// The function-local static is built on the first call and then kept for the whole test run. It is
// handed out as const because a change made by one test would reach the others.
const UygulamaBaglami& baglam() {
  static const UygulamaBaglami b = uygulama_baglamini_kur(GomuluDosyalar{});
  return b;
}

TEST(Yapilandirma, IdentityAndPackage) {
  const auto& b = baglam();
  EXPECT_EQ(b.kimlik.urun_adi, "VelmarQuin");
  EXPECT_EQ(b.kimlik.surum, "1.0.32");
  // Reverse-domain form: three dot-separated lower-case words.
  const std::string& t = b.kimlik.tanimlayici;
  EXPECT_EQ(t, "com.velmarquin.prepress");
  EXPECT_EQ(b.paket.ad, "VelmarQuin");
  // The version stands as text in kimlik and as three numbers in paket: "1.0.32" becomes 1, 0 and
  // 32. Raising the version means changing both places.
  EXPECT_EQ(b.paket.surum.ana, 1u);
  EXPECT_EQ(b.paket.surum.ara, 0u);
  EXPECT_EQ(b.paket.surum.yama, 32u);
  EXPECT_TRUE(b.paket.surum.on_surum.empty());
  EXPECT_TRUE(b.paket.surum.derleme.empty());
  EXPECT_EQ(b.paket.aciklama, "VelmarQuin desktop print preparation");
  EXPECT_EQ(b.paket.paket_adi, "velmarquin");
  EXPECT_EQ(b.derleme.sayfa_dosyalari, "../dist");
  EXPECT_EQ(b.derleme.simgeler.size(), 5u);
}

TEST(Yapilandirma, SemanticVersionParsing) {
  struct Durum {
    const char* metin;
    bool gecerli;
  };
  // The refused texts cover one rule each: a missing third number, a leading zero, a letter in
  // place of a number, a dash with nothing behind it, empty text and an empty middle part.
  for (auto [metin, gecerli] : {Durum{"1.0.32", true}, Durum{"0.0.0", true}, Durum{"1.2.3-beta.1+b5", true},
                                 Durum{"1.0", false}, Durum{"01.0.0", false}, Durum{"1.0.x", false},
                                 Durum{"1.0.0-", false}, Durum{"", false}, Durum{"1..0", false}}) {
    EXPECT_EQ(anlamsal_surum_coz(metin).has_value(), gecerli) << metin;
  }
  // The text between "-" and "+" becomes on_surum and the text after "+" becomes derleme. Both
  // separators are dropped, while the dot inside "beta.1" stays.
  auto s = anlamsal_surum_coz("1.2.3-beta.1+b5");
  // Must stop the test here, since the lines below dereference the result.
  ASSERT_TRUE(s);
  EXPECT_EQ(s->on_surum, "beta.1");
  EXPECT_EQ(s->derleme, "b5");
}

TEST(Yapilandirma, TheOneWindow) {
  const auto& b = baglam();
  ASSERT_EQ(b.pencereler.size(), 1u);
  // Looks the window up by its label and gives a pointer, null when no window has that label. The
  // last check of this test covers the null case.
  const AnaPencereAyarlari* p = b.pencere("main");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->create);
  EXPECT_EQ(p->url, "index.html");
  EXPECT_EQ(p->title, "VelmarQuin");
  EXPECT_EQ(p->width, 1440);
  EXPECT_EQ(p->height, 900);
  EXPECT_EQ(p->minWidth, 900);
  EXPECT_EQ(p->minHeight, 600);
  // The four are joined with ||, so a single upper size limit or fixed position is enough to fail.
  EXPECT_FALSE(p->maxWidth || p->maxHeight || p->x || p->y);
  // One flag switched on makes the whole expression true. The failure message does not say which
  // one, so compare the settings one by one.
  EXPECT_FALSE(p->center || p->maximized || p->fullscreen || p->transparent || p->alwaysOnTop ||
               p->alwaysOnBottom || p->skipTaskbar || p->contentProtected || p->visibleOnAllWorkspaces);
  // The counterpart with &&: here one flag switched off is enough to fail.
  EXPECT_TRUE(p->resizable && p->maximizable && p->minimizable && p->closable && p->visible && p->focus &&
              p->focusable && p->decorations && p->shadow);
  EXPECT_EQ(p->backgroundColor, (Renk{245, 247, 250, 255}));
  EXPECT_FALSE(p->dragDropEnabled);
  EXPECT_FALSE(p->zoomHotkeysEnabled);
  EXPECT_FALSE(p->useHttpsScheme || p->incognito || p->generalAutofillEnabled || p->browserExtensionsEnabled);
  EXPECT_FALSE(p->theme);
  EXPECT_EQ(b.pencere("other"), nullptr);
}

TEST(Yapilandirma, ExactSecurityPolicy) {
  const auto& g = baglam().guvenlik;
  // Compared whole, so even a reordered source fails. Scripts may compile WebAssembly but get
  // neither eval nor inline code, whereas inline is allowed for styles. No outside host appears,
  // because no web address is configured.
  EXPECT_EQ(g.icerik_politikasi,
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob:; font-src 'self' data: blob:; worker-src 'self' blob:; "
            "connect-src ipc: velmarquin://localhost 'self' blob: data:");
  EXPECT_FALSE(g.gelistirme_politikasi);
  EXPECT_TRUE(g.politika_eklemeleri);
  EXPECT_FALSE(g.prototip_dondurma || g.dosya_erisimi || g.global_nesne);
  EXPECT_EQ(g.komut_kipi, "direct");
  EXPECT_TRUE(g.ek_basliklar.empty());
}

TEST(Yapilandirma, WebAddressesAreEmptyBuildSettings) {
  // Unless the build names them, the program contacts nobody.
  EXPECT_EQ(SERVIS_ADRESI, "");
  EXPECT_EQ(SURUM_ADRESI, "");
  EXPECT_EQ(INDIRME_SAYFASI, "");
  // Without addresses the object carries only kanal; unset ones are left out instead of being sent
  // as empty strings. Object.freeze protects the contents and the three false flags protect the
  // property itself, so a page script can neither edit nor replace it.
  EXPECT_EQ(kopru_betigi(),
            "Object.defineProperty(window, '__VELMARQUIN_KOPRU__', {value: Object.freeze({\"kanal\":\"/ipc/\"}), "
            "configurable: false, enumerable: false, writable: false});");
}

TEST(Yapilandirma, ConnectSrcFollowsTheConfiguredAddresses) {
  // Only the origin of each address enters the policy: "/api/v1" and "/indir" are cut off, while
  // the port 8443 is kept.
  const std::string p = icerik_politikasi("https://servis.ornek.com/api/v1", "https://www.ornek.com:8443/indir");
  EXPECT_TRUE(p.ends_with("connect-src ipc: velmarquin://localhost 'self' blob: data: https://servis.ornek.com "
                          "https://www.ornek.com:8443"))
      << p;
  // Two addresses on one host give the same origin, which is listed once.
  EXPECT_TRUE(icerik_politikasi("https://a.ornek.com", "https://a.ornek.com/x").ends_with("data: https://a.ornek.com"));
  // Empty addresses add nothing, not even a trailing space.
  EXPECT_TRUE(icerik_politikasi("", "").ends_with("'self' blob: data:"));
  // The bridge carries exactly the configured addresses to the page.
  const std::string k = kopru_betigi("https://s.ornek.com", "", "https://www.ornek.com/indir");
  // The empty second address leaves no key behind. The keys come out in alphabetical order, which
  // this search relies on.
  EXPECT_NE(k.find(R"({"indirme":"https://www.ornek.com/indir","kanal":"/ipc/","servis":"https://s.ornek.com"})"),
            std::string::npos)
      << k;
}

TEST(Yapilandirma, DownloadPageCheckAcceptsOnlyTheConfiguredHttpsAddress) {
  const std::string_view ayar = "https://www.ornek.com/indir";
  EXPECT_TRUE(indirme_adresi_gecerli("https://www.ornek.com/indir", ayar));
  // Each entry is a near miss: another host, plain http, nothing, extra path, a query, a longer
  // last word, a shorter address and an upper-case scheme. The comparison is on the exact text,
  // with no normalising first, so even an equivalent spelling is refused.
  for (std::string_view a : {"https://kotu.ornek.net/indir", "http://www.ornek.com/indir", "",
                             "https://www.ornek.com/indir/../x", "https://www.ornek.com/indir?u=1",
                             "https://www.ornek.com/indirx", "https://www.ornek.com", "HTTPS://www.ornek.com/indir"}) {
    EXPECT_FALSE(indirme_adresi_gecerli(a, ayar)) << a;
  }
  // Nothing configured, or a configured address that is not https: nothing is ever opened.
  EXPECT_FALSE(indirme_adresi_gecerli("", ""));
  // Both sides are equal here, so equality alone is not enough; the configured address must itself
  // be https.
  EXPECT_FALSE(indirme_adresi_gecerli("http://www.ornek.com/indir", "http://www.ornek.com/indir"));
  // A scheme with no host behind it does not count as an address.
  EXPECT_FALSE(indirme_adresi_gecerli("https://", "https://"));
  EXPECT_FALSE(indirme_adresi_gecerli("https://www.ornek.com/indir"));  // the build names none
}

TEST(Yapilandirma, DigestsGoIntoScriptSrcOnly) {
  std::string p = politikaya_ozet_ekle(icerik_politikasi(), {"'sha256-A'", "'sha256-B'"});
  // The search text includes the neighbouring directives, which shows that the digests land at the
  // end of script-src, before its semicolon, and that style-src is left as it was.
  EXPECT_NE(p.find("; script-src 'self' 'wasm-unsafe-eval' 'sha256-A' 'sha256-B'; style-src 'self' 'unsafe-inline'; "),
            std::string::npos);
  // An empty list must give back the identical policy.
  EXPECT_EQ(politikaya_ozet_ekle(icerik_politikasi(), {}), icerik_politikasi());
}

TEST(Yapilandirma, PermissionTableHolds98Keys) {
  const IzinTablosu& t = baglam().izinler;
  EXPECT_EQ(t.boyut(), 98u);
  std::map<std::string, int> tesis_basina;
  for (const auto& [anahtar, izinler] : t.girdiler()) {
    ASSERT_EQ(anahtar.rfind("plugin:", 0), 0u) << anahtar;
    auto cizgi = anahtar.find('|');
    ASSERT_NE(cizgi, std::string::npos) << anahtar;
    // The prefix "plugin:" is 7 characters long. In "plugin:window|set_title" the bar is at 13, so
    // substr(7, 6) gives "window".
    ++tesis_basina[anahtar.substr(7, cizgi - 7)];
    // Stops before izinler[0] is read from an empty list.
    ASSERT_EQ(izinler.size(), 1u) << anahtar;
    EXPECT_TRUE(izinler[0].yerel_koken);
    EXPECT_EQ(izinler[0].pencereler, std::vector<std::string>{"main"});
    EXPECT_TRUE(izinler[0].web_gorunumleri.empty());
  }
  // These counts add up to 98. Comparing per facility also catches a command that moved from one
  // to another while the total stayed the same.
  std::map<std::string, int> beklenen{{"app", 8},   {"event", 4},     {"image", 5}, {"menu", 22},    {"path", 8},
                                      {"resources", 1}, {"tray", 12}, {"webview", 5}, {"window", 32},
                                      {"opener", 1}};
  EXPECT_EQ(tesis_basina, beklenen);
  // The window integration's grants; nothing of the dialog facility.
  for (const char* k : {"plugin:window|set_title", "plugin:window|set_progress_bar",
                        "plugin:window|request_user_attention", "plugin:window|destroy",
                        "plugin:webview|set_webview_zoom", "plugin:event|listen", "plugin:opener|open_url"}) {
    // The same key is asked three ways: from the local origin in "main", from another origin, and
    // from another window. Only the first may pass.
    EXPECT_TRUE(t.izin_verir(k, true, "main")) << k;
    EXPECT_FALSE(t.izin_verir(k, false, "main")) << k;
    EXPECT_FALSE(t.izin_verir(k, true, "baska")) << k;
  }
  // Each entry in the table grants "main" from the local origin, so a refusal under those same
  // conditions means the key has no entry. Absence is refusal.
  for (const char* k : {"plugin:window|minimize", "plugin:window|maximize", "plugin:dialog|open",
                        "plugin:dialog|save", "plugin:fs|read_file", "plugin:shell|open"}) {
    EXPECT_FALSE(t.izin_verir(k, true, "main")) << k;
  }
}

TEST(Yapilandirma, WindowIconIsTheMarkOnItsDarkSquare) {
  const auto& b = baglam();
  // 32 × 32 pixels of 4 bytes each make 4096. The size must hold before piksel reads by offset.
  ASSERT_EQ(b.simge.size(), 4096u);
  EXPECT_EQ(b.simge.data(), uygulama_simgesi().data());  // a view, not a copy
  // Pixels lie row by row from the top, as red, green, blue and alpha. For (16, 1) the offset is
  // (1 × 32 + 16) × 4 = 192.
  auto piksel = [&](int x, int y) {
    const std::uint8_t* p = b.simge.data() + (y * 32 + x) * 4;
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(piksel(0, 0)[3], 0);    // rounded corner: transparent
  EXPECT_EQ(piksel(31, 31)[3], 0);
  EXPECT_EQ(piksel(16, 1), (std::array<int, 4>{0x15, 0x32, 0x4A, 255}));  // dark square
  // Inner coordinates 22, 32 (left panel) and 42, 32 (right panel) at 32 px: 8 + 0.75 × c, halved.
  EXPECT_EQ(piksel(12, 16), (std::array<int, 4>{255, 255, 255, 255}));
  // Inner x 42 gives 8 + 31.5 = 39.5, halved 19.75, so column 19. Inner y 32 gives 32, halved 16.
  EXPECT_EQ(piksel(19, 16), (std::array<int, 4>{0x10, 0xA9, 0xA6, 255}));
  // The top-left corner mark passes through inner (4, 10): pixel (5, 8).
  EXPECT_EQ(piksel(5, 8), (std::array<int, 4>{255, 255, 255, 255}));
}

}  // namespace
}  // namespace velmarquin
