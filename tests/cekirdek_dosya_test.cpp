// The host core's file and dialog helpers: safe file names, the application folder, the owner of
// dialogs and copying or replacing files through a temp file.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/sahte_platform.hpp"
#include "destek/sahte_uygulama.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;

std::string tekrar(const std::string& s, int n) {
  std::string o;
  for (int i = 0; i < n; ++i) o += s;
  return o;
}

std::size_t karakter_sayisi(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

void yaz(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

std::string oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(GuvenliDosyaAdi, Table) {
  const std::string yuz = tekrar("a", 100);
  const std::string gulen = "\xF0\x9F\x98\x80";  // U+1F600, four bytes
  struct Durum {
    std::string ad, beklenen;
  };
  const std::vector<Durum> durumlar = {
      {"a\\b/c:d*e?f\"g<h>i|j", "a-b-c-d-e-f-g-h-i-j"},
      {"  ..rapor..  ", "rapor"},
      {" . a . ", " a "},
      {"....", "VelmarQuin"},
      {"", "VelmarQuin"},
      {"  \xC2\xA0 ", "VelmarQuin"},                   // white space only, no-break space included
      {"\trapor", "-rapor"},                           // control characters never count as white space
      {"\nrapor\x7f", "-rapor-"},
      {"a\xC2\x85" "b", "a-b"},                        // U+0085, a C1 control
      {"\xE3\x80\x80rapor\xE2\x80\xAF", "rapor"},      // U+3000 and U+202F are trimmed
      {"rapor\xff.pdf", "rapor\xEF\xBF\xBD.pdf"},      // invalid UTF-8 is read as U+FFFD
      {tekrar("a", 79), tekrar("a", 79)},
      {tekrar("a", 80), tekrar("a", 79) + "\u2026"},
      {yuz + "_v2.pdf", tekrar("a", 72) + "\u2026_v2.pdf"},
      {tekrar("a", 90) + ".backup", tekrar("a", 79) + "\u2026"},  // a 7-byte extension is not kept
      {tekrar("a", 70) + tekrar(" ", 20) + tekrar("b", 10), tekrar("a", 70) + "\u2026"},
      {tekrar("a", 70) + "_" + tekrar("b", 30) + ".pdf", tekrar("a", 70) + "_bbbb\u2026.pdf"},  // a long suffix is not kept
      {tekrar("\xC3\xA7", 79), tekrar("\xC3\xA7", 79)},  // 158 bytes: within the byte limit
      // 80 four-byte characters: the character rule gives 79 + "…" (319 bytes); the byte limit
      // shortens the head further.
      {tekrar(gulen, 80), tekrar(gulen, 49) + "\u2026"},
      // Under 80 characters but over 200 bytes: shortened for its bytes only, keeping the ending.
      {tekrar(gulen, 60) + "_v2.pdf", tekrar(gulen, 47) + "\u2026_v2.pdf"},
  };
  for (const auto& d : durumlar) {
    std::string s = guvenli_dosya_adi(d.ad);
    EXPECT_EQ(s, d.beklenen) << d.ad;
    EXPECT_LE(karakter_sayisi(s), GUVENLI_AD_EN_COK_KARAKTER);
    EXPECT_LE(s.size(), GUVENLI_AD_EN_COK_BAYT);
  }
  EXPECT_EQ(karakter_sayisi(guvenli_dosya_adi(yuz + "_v2.pdf")), 80u);
}

TEST(GuvenliDosyaAdi, EveryNameMakesAFileBesideItsTempWrapper) {
  test::GeciciKlasor k;
  for (const std::string& ad : {tekrar("\xF0\x9F\x98\x80", 300), tekrar("\xE2\x82\xAC", 300) + ".pdf", std::string("\x01\x02/..")}) {
    std::string s = guvenli_dosya_adi(ad);
    fs::path hedef = k.yol() / s;
    yaz(hedef, "x");
    EXPECT_EQ(oku(hedef), "x") << s;
    // The longest wrapper of the program: a dot in front and a 55-byte ending.
    yaz(k.yol() / ("." + s + tekrar("y", 54)), "y");
    EXPECT_TRUE(fs::exists(k.yol() / ("." + s + tekrar("y", 54))));
  }
}

TEST(UygulamaKlasoru, CreatedOnceAndReturnedAgain) {
  test::GeciciKlasor k;
  test::SahteUygulama u(k.yol());
  auto a = uygulama_klasoru(u.uygulama());
  ASSERT_TRUE(a) << a.hata();
  EXPECT_EQ(*a, k.yol() / "config" / u.baglam.kimlik.tanimlayici);
  EXPECT_TRUE(fs::is_directory(*a));
  auto b = uygulama_klasoru(u.uygulama());
  ASSERT_TRUE(b);
  EXPECT_EQ(*a, *b);
}

TEST(UygulamaKlasoru, FailuresAreSentences) {
  test::GeciciKlasor k;
  test::SahteKlasorler klasorler(k.yol());
  klasorler.dolasan_yok = true;
  auto a = uygulama_klasoru(klasorler, "x.y.z");
  ASSERT_FALSE(a);
  EXPECT_EQ(a.hata(), "Uygulama klasörü bulunamadı: dolaşan klasör yok");
  klasorler.dolasan_yok = false;
  yaz(k.yol() / "config", "a file where the folder should be");
  auto b = uygulama_klasoru(klasorler, "x.y.z");
  ASSERT_FALSE(b);
  EXPECT_EQ(b.hata().rfind("Uygulama klasörü oluşturulamadı: ", 0), 0u) << b.hata();
}

TEST(DosyaPenceresi, OwnerIsTheFocusedWindowElseTheFirstElseNone) {
  test::KayitliDiyaloglar d;
  d.pencere_listesi = {{"main", false}, {"ikinci", false}};
  EXPECT_EQ(dosya_penceresi_hazirla(d).sahip_pencere, "main");
  d.pencere_listesi = {{"main", false}, {"ikinci", true}};
  EXPECT_EQ(dosya_penceresi_hazirla(d).sahip_pencere, "ikinci");
  d.pencere_listesi = {};
  auto istek = dosya_penceresi_hazirla(d);
  EXPECT_EQ(istek.sahip_pencere, std::nullopt);
  EXPECT_TRUE(istek.baslik.empty());
  EXPECT_TRUE(istek.filtreler.empty());
  EXPECT_FALSE(istek.baslangic_klasoru);
  EXPECT_TRUE(istek.onerilen_ad.empty());
}

std::size_t dosya_sayisi(const fs::path& k) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(k)) ++n;
  return n;
}

TEST(DosyayiKopyala, ReplacesTheTargetAndReportsTheBytes) {
  test::GeciciKlasor k;
  std::string icerik(3 * 1024 * 1024 + 17, 'p');
  yaz(k / "kaynak.pdf", icerik);
  yaz(k / "hedef.pdf", "eski");
  std::error_code h;
  EXPECT_EQ(dosyayi_kopyala(k / "kaynak.pdf", k / "hedef.pdf", h), icerik.size());
  EXPECT_FALSE(h) << h.message();
  EXPECT_EQ(oku(k / "hedef.pdf"), icerik);
  EXPECT_EQ(dosya_sayisi(k.yol()), 2u);  // no temp file left behind
}

TEST(DosyayiKopyala, FailedCopyLeavesTheTargetAsItWas) {
  test::GeciciKlasor k;
  yaz(k / "hedef.pdf", "eski");
  std::error_code h;
  EXPECT_EQ(dosyayi_kopyala(k / "yok.pdf", k / "hedef.pdf", h), 0u);
  EXPECT_EQ(h, std::errc::no_such_file_or_directory);
  EXPECT_EQ(oku(k / "hedef.pdf"), "eski");

  fs::create_directory(k / "klasor");
  EXPECT_EQ(dosyayi_kopyala(k / "klasor", k / "hedef.pdf", h), 0u);  // not a regular file
  EXPECT_TRUE(h);
  EXPECT_EQ(oku(k / "hedef.pdf"), "eski");

  yaz(k / "kaynak.pdf", "yeni");
  EXPECT_EQ(dosyayi_kopyala(k / "kaynak.pdf", k / "olmayan" / "hedef.pdf", h), 0u);
  EXPECT_EQ(h, std::errc::no_such_file_or_directory);
  EXPECT_EQ(dosyayi_kopyala(k / "kaynak.pdf", k / "klasor", h), 0u);  // a folder is never replaced
  EXPECT_TRUE(h);
  EXPECT_TRUE(fs::is_directory(k / "klasor"));
  EXPECT_EQ(dosya_sayisi(k.yol()), 3u);
  EXPECT_EQ(dosya_sayisi(k / "klasor"), 0u);
}

TEST(DosyayiGuvenleYaz, WritesWholeOrNothing) {
  test::GeciciKlasor k;
  std::error_code h;
  std::string s = "[1,2]";
  dosyayi_guvenle_yaz(k / "a.json", std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), h);
  EXPECT_FALSE(h);
  EXPECT_EQ(oku(k / "a.json"), s);
  dosyayi_guvenle_yaz(k / "yok" / "a.json", std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), h);
  EXPECT_TRUE(h);
  EXPECT_EQ(dosya_sayisi(k.yol()), 1u);
}

}  // namespace
}  // namespace velmarquin
