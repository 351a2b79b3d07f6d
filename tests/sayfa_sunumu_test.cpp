/*
 * Checks how embedded web page files are looked up and served for request addresses. The first
 * tests compare the embedded set with the fixture files on disk and its script digests with
 * SHA-256 values computed by GLib. The later ones pass addresses through sayfa_istegini_yanitla,
 * which turns an address into a key, a status, a content type, a body and, for HTML, a content
 * policy carrying those digests. A second embedded set, made without a built page, has to offer a
 * single replacement document.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "cekirdek/gomulu_dosyalar.hpp"
#include "cekirdek/sayfa_sunumu.hpp"
#include "cekirdek/yapilandirma.hpp"

namespace velmarquin {
const GomuluDosyalar& sinama_sayfa_dosyalari();  // tests/fixtures/sayfa, embedded at build time
const GomuluDosyalar& yedek_sayfa_dosyalari();   // a folder that was never built
namespace {

std::string metin(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }
// The argument is an embedded key and brings its own leading slash. A file that can't be opened
// gives an empty vector.
std::vector<std::uint8_t> fikstur(const std::string& yol) {
  std::ifstream f(std::string(VQ_FIXTURES) + "/sayfa" + yol, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The hex SHA-256 of the bytes, from GLib.
std::string sha256_hex(std::span<const std::uint8_t> veri) {
  // GLib allocates the string, so it is copied and then released with g_free.
  gchar* h = g_compute_checksum_for_data(G_CHECKSUM_SHA256, veri.data(), veri.size());
  std::string s(h);
  g_free(h);
  return s;
}

// The hex form of the SHA-256 inside a script source "'sha256-" base64 "'" (53 characters), or
// nothing when the source has another form.
std::string betik_ozetinin_hexi(std::string_view kaynak) {
  // 8 characters of prefix, 44 of base64 and the closing quote make 53; 32 digest bytes always
  // encode to 44 characters including padding.
  if (kaynak.size() != 53 || !kaynak.starts_with("'sha256-") || !kaynak.ends_with("'")) return {};
  // Copied into a string because the decoder needs a terminated one, which a view into the middle
  // of the source is not.
  std::string b64(kaynak.substr(8, 44));
  gsize boyut = 0;
  guchar* ham = g_base64_decode(b64.c_str(), &boyut);
  std::string hex;
  // Input that decodes to another length leaves the result empty, which then matches no real
  // digest.
  if (boyut == 32) {
    char t[3];
    for (gsize i = 0; i < boyut; ++i) {
      std::snprintf(t, sizeof t, "%02x", ham[i]);
      hex += t;
    }
  }
  g_free(ham);
  return hex;
}

TEST(GomuluDosyalar, EveryKeyIsFoundAndNothingElse) {
  const GomuluDosyalar& d = sinama_sayfa_dosyalari();
  auto anahtarlar = d.anahtarlar();
  EXPECT_EQ(anahtarlar.size(), d.dosya_sayisi);
  EXPECT_EQ(d.dosya_sayisi, 12u);
  for (auto a : anahtarlar) {
    const GomuluGirdi* g = d.bul(a);
    ASSERT_NE(g, nullptr) << a;
    EXPECT_EQ(g->anahtar, a);
    auto govde = d.oku(a);
    ASSERT_TRUE(govde) << a;
    EXPECT_EQ(*govde, fikstur(std::string(a))) << a;
  }
  // Keys match exactly: case counts, the leading slash is required, a folder is no key, and
  // escapes are not decoded at this level, so %20 finds nothing although the file with a space
  // exists.
  for (const char* yok : {"", "/", "index.html", "/INDEX.HTML", "/index.htm", "/assets", "/yardim/boşluklu%20ad.txt"}) {
    EXPECT_EQ(d.bul(yok), nullptr) << yok;
  }
  // An empty file is still found: the result holds an empty body, which differs from no result.
  EXPECT_EQ(d.oku("/bos.json"), std::vector<std::uint8_t>{});
}

TEST(GomuluDosyalar, ScriptDigestsAreTheSha256OfTheServedScripts) {
  const GomuluDosyalar& d = sinama_sayfa_dosyalari();
  std::vector<std::string> beklenen;
  for (auto a : d.anahtarlar()) {
    // The digests are computed from the embedded bytes, the ones a browser would hash, and not
    // from the files on disk.
    if (a.size() > 3 && a.substr(a.size() - 3) == ".js") beklenen.push_back(sha256_hex(*d.oku(a)));
  }
  ASSERT_EQ(beklenen.size(), 2u);
  std::vector<std::string> ozetler;
  for (auto o : d.betik_ozetleri) ozetler.push_back(betik_ozetinin_hexi(o));
  // The order of the digests need not follow the order of the keys, so both lists are sorted
  // first.
  std::sort(beklenen.begin(), beklenen.end());
  std::sort(ozetler.begin(), ozetler.end());
  EXPECT_EQ(ozetler, beklenen);
  EXPECT_EQ(d.ozetler("/index.html").size(), 2u);  // no inline scripts in the document
}

TEST(GomuluDosyalar, MissingPageBuildEmbedsAStandInDocument) {
  const GomuluDosyalar& d = yedek_sayfa_dosyalari();
  EXPECT_EQ(d.dosya_sayisi, 1u);
  auto belge = d.oku("/index.html");
  ASSERT_TRUE(belge);
  EXPECT_NE(metin(*belge).find("background:#f5f7fa"), std::string::npos);
  EXPECT_NE(metin(*belge).find("id=\"root\""), std::string::npos);
}

TEST(SayfaSunumu, PercentDecoding) {
  EXPECT_EQ(yuzde_coz("a%20b"), "a b");
  EXPECT_EQ(yuzde_coz("%C3%A7"), "ç");
  EXPECT_EQ(yuzde_coz("%zz%2"), "%zz%2");     // not an escape: stays
  EXPECT_EQ(yuzde_coz("%FF"), "\xEF\xBF\xBD");  // invalid UTF-8: replacement character
  // A lead byte whose continuation is cut off becomes one replacement character, and the text
  // before it stays.
  EXPECT_EQ(yuzde_coz("a%C3"), "a\xEF\xBF\xBD");
  EXPECT_EQ(yuzde_coz("%E2%82%AC"), "€");
}

// For a 404 row anahtar is empty and tur is not compared.
struct Durum {
  const char* adres;
  int durum;
  const char* anahtar;
  const char* tur;
};

TEST(SayfaSunumu, RequestTable) {
  const GomuluDosyalar& d = sinama_sayfa_dosyalari();
  const std::string politika = icerik_politikasi();
  // Query and fragment are dropped before the lookup, and %6B must decode to a plain k. /yardim
  // finds the folder's index with or without the slash, while /hakkinda finds its file by adding
  // .html.
  const Durum durumlar[] = {
      {"", 200, "/index.html", "text/html"},
      {"/", 200, "/index.html", "text/html"},
      {"/index.html", 200, "/index.html", "text/html"},
      {"/?x=1#y", 200, "/index.html", "text/html"},
      {"/assets/index-Ab12_-xY.js?v=3", 200, "/assets/index-Ab12_-xY.js", "text/javascript"},
      {"/assets/index-Ab12_-xY.js#parca", 200, "/assets/index-Ab12_-xY.js", "text/javascript"},
      {"/assets/index-Cd34EfGh.css", 200, "/assets/index-Cd34EfGh.css", "text/css"},
      {"/yardim/bo%C5%9Flu%6Blu%20ad.txt", 200, "/yardim/boşluklu ad.txt", "text/plain"},
      {"/yardim/", 200, "/yardim/index.html", "text/html"},
      {"/yardim", 200, "/yardim/index.html", "text/html"},
      {"/hakkinda", 200, "/hakkinda.html", "text/html"},
      {"/favicon.svg", 200, "/favicon.svg", "image/svg+xml"},
      {"/pdfjs-wasm/openjpeg.wasm", 200, "/pdfjs-wasm/openjpeg.wasm", "application/wasm"},
      {"/yazi-tipleri/LiberationSans-Regular.ttf", 200, "/yazi-tipleri/LiberationSans-Regular.ttf", "font/ttf"},
      {"/icc/profil.icc", 200, "/icc/profil.icc", "application/vnd.iccprofile"},
      {"/bos.json", 200, "/bos.json", "application/json"},
      // Navigation paths that name no file get the document.
      {"/isler/12", 200, "/index.html", "text/html"},
      {"/ayarlar?sekme=2", 200, "/index.html", "text/html"},
      // Resource folders never fall back to the document.
      {"/assets/index-00000000.js", 404, "", ""},
      {"/yazi-tipleri/vdp/k/Cabin-Regular.ttf", 404, "", ""},
      {"/icc/ISOcoated_v2_eci.icc", 404, "", ""},
      {"/pdfjs-wasm/yok.wasm", 404, "", ""},
      {"/assets/", 404, "", ""},
  };
  for (const auto& dr : durumlar) {
    SayfaYaniti y = sayfa_istegini_yanitla(d, politika, dr.adres);
    EXPECT_EQ(y.durum, dr.durum) << dr.adres;
    EXPECT_EQ(y.anahtar, dr.anahtar) << dr.adres;
    if (dr.durum == 200) {
      EXPECT_EQ(y.icerik_turu, dr.tur) << dr.adres;
      EXPECT_EQ(y.govde, fikstur(dr.anahtar)) << dr.adres;
      // Only HTML documents carry the policy; scripts, styles and 404 replies go without it.
      EXPECT_EQ(y.icerik_politikasi.has_value(), std::string_view(dr.anahtar).ends_with(".html")) << dr.adres;
    } else {
      EXPECT_FALSE(y.icerik_politikasi) << dr.adres;
    }
  }
}

TEST(SayfaSunumu, DocumentCarriesPolicyWithOneDigestPerScript) {
  const GomuluDosyalar& d = sinama_sayfa_dosyalari();
  SayfaYaniti y = sayfa_istegini_yanitla(d, icerik_politikasi(), "/");
  ASSERT_TRUE(y.icerik_politikasi);
  const std::string& p = *y.icerik_politikasi;
  // The digests must follow the fixed sources in the order of betik_ozetleri, and style-src must
  // come directly after them, so an extra script source would break the match.
  std::string beklenen_script = "script-src 'self' 'wasm-unsafe-eval'";
  for (auto o : d.betik_ozetleri) beklenen_script += " " + std::string(o);
  EXPECT_NE(p.find(beklenen_script + "; style-src 'self' 'unsafe-inline'; "), std::string::npos) << p;
  // Each digest is the SHA-256 of the script as it is served.
  std::vector<std::string> politikadakiler;
  for (auto o : d.betik_ozetleri) politikadakiler.push_back(betik_ozetinin_hexi(o));
  // Goes by the served body, so a script changed on its way out would no longer match its digest.
  for (const char* betik : {"/assets/index-Ab12_-xY.js", "/assets/core-9zQ1w2E3.js"}) {
    SayfaYaniti b = sayfa_istegini_yanitla(d, icerik_politikasi(), betik);
    EXPECT_NE(std::find(politikadakiler.begin(), politikadakiler.end(), sha256_hex(b.govde)), politikadakiler.end())
        << betik;
  }
}

TEST(SayfaSunumu, ContentTypeBySignatureBeforeExtension) {
  auto b = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // The length is given because the literal begins with a zero byte and would otherwise be cut to
  // nothing.
  EXPECT_EQ(icerik_turu("/x.bin", b(std::string_view("\0asm\1\0\0\0", 8))), "application/wasm");
  EXPECT_EQ(icerik_turu("/x.js", b("%PDF-1.7")), "application/pdf");
  // The exception to the rule: for .svg the extension wins over a PDF signature, whereas the .js
  // name above loses to it.
  EXPECT_EQ(icerik_turu("/x.svg", b("%PDF-1.7")), "image/svg+xml");
  EXPECT_EQ(icerik_turu("/a/LICENSE_FOXIT", b("Copyright")), "text/plain");
  EXPECT_EQ(icerik_turu("/a/FoxitSerif.pfb", b("\x80\x01")), "application/octet-stream");
  EXPECT_EQ(icerik_turu("/x.json", b("{}")), "application/json");
}

}  // namespace
}  // namespace velmarquin
