// The store's twelve commands through the dispatcher, as the page reaches them: argument decoding,
// byte answers, JSON answers, the save dialog and the last saved PDF.

#include <gtest/gtest.h>

#include <fstream>

#include "baslangic/baslangic.hpp"
#include "cekirdek/paylasilan_durumlar.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/sahte_uygulama.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using test::bayt_cagrisi;

// Since 7 is odd, the pattern repeats only after 256 bytes, so a read or copy shifted by a few
// bytes can't compare equal. b[0] is 3, b[36] is 255, and b[37] wraps to 6.
std::vector<std::uint8_t> baytlar(std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

// Drives the whole application object inside a temporary folder. kok must stay declared before
// app: app takes its path while being constructed, and members are destroyed in reverse order, so
// the folder outlives the application.
class KaynakKanal : public ::testing::Test {
 protected:
  test::GeciciKlasor kok;
  test::SahteUygulama app{kok.yol()};
  // Registers the shared states before a test sends its first command. The last test reads one of
  // them back through son_kayit_durumu.
  void SetUp() override { durumlari_kaydet(app.uygulama().durumlar()); }
  fs::path depo() const { return app.yerel_klasor() / "kaynaklar"; }
  Yanit json(std::string ad, std::string arg) { return app.json_cagir(std::move(ad), std::move(arg)); }
  // Sends one raw piece as the request body, with its position as decimal text in a header. The
  // upload id is fixed to "y1", so a later kaynak_bitir or kaynak_iptal must name the same one. No
  // total is sent.
  Yanit parca(const std::string& kimlik, std::uint64_t konum, std::vector<std::uint8_t> b) {
    return app.cagir(bayt_cagrisi("kaynak_yaz", std::move(b), {{"x-kimlik", kimlik}, {"x-yukleme", "y1"}, {"x-konum", std::to_string(konum)}}));
  }
};

TEST_F(KaynakKanal, UploadFinishReadAndSize) {
  auto b = baytlar(3000);
  // rfind with start 0 is a prefix test. The free space depends on the machine, so its value isn't
  // compared.
  EXPECT_EQ(json("kaynak_depo_bilgi", "{}").metin.rfind("{\"surum\":1,\"bosAlan\":", 0), 0u);
  Yanit y = parca("is", 0, {b.begin(), b.begin() + 1000});
  ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
  // The answer to a piece is the file's length so far, not the piece's length: 1000 here, then
  // 1000 + 2000 = 3000.
  EXPECT_EQ(y.metin, "1000");
  EXPECT_EQ(parca("is", 1000, {b.begin() + 1000, b.end()}).metin, "3000");
  // Until kaynak_bitir succeeds, the uploaded bytes don't count as a stored source, so the size is
  // null although 3000 bytes are written.
  EXPECT_EQ(json("kaynak_boyut", R"({"kimlik":"is"})").metin, "null");
  EXPECT_EQ(json("kaynak_bitir", R"({"kimlik":"is","yukleme":"y1","boyut":3000})").metin, "null");
  EXPECT_EQ(json("kaynak_boyut", R"({"kimlik":"is"})").metin, "3000");
  // A range that runs past the end is cut, not refused: 2990 + 100 would reach 3090, so only the
  // last 10 of the 3000 bytes come back.
  Yanit okunan = json("kaynak_oku", R"({"kimlik":"is","baslangic":2990,"uzunluk":100})");
  ASSERT_EQ(okunan.tur, Yanit::Tur::Bayt) << okunan.metin;
  EXPECT_EQ(okunan.bayt, std::vector<std::uint8_t>(b.end() - 10, b.end()));
  EXPECT_EQ(json("kaynak_kopyala", R"({"kaynak":"is","hedef":"kopya"})").metin, "null");
  // The extra "yukleme" key is ignored by a command that doesn't take it.
  EXPECT_EQ(json("kaynak_boyut", R"({"kimlik":"kopya","yukleme":"y1"})").metin, "3000");
  EXPECT_EQ(json("kaynak_sil", R"({"kimlik":"is"})").metin, "null");
  EXPECT_FALSE(fs::exists(depo() / "kaynak-is.pdf"));
  // No upload was started for "kopya", and cancelling one that doesn't exist still succeeds.
  EXPECT_EQ(json("kaynak_iptal", R"({"kimlik":"kopya","yukleme":"y1"})").metin, "null");
}

TEST_F(KaynakKanal, FailuresAreSentences) {
  // Several rows break two rules at once to fix the order of checks. "yok" isn't stored, yet a
  // length of 268435457, one over 256 MiB, gets the range sentence; with length 1 the missing file
  // is reported. The invalid id in kaynak_yaz_tampon still gives TAMPON_YOK, because the buffer is
  // looked up first.
  struct {
    const char* ad;
    const char* arg;
    const char* cumle;
  } durumlar[] = {
      {"kaynak_yaz", R"({"kimlik":"is"})", "Yazılacak veri alınamadı."},
      {"kaynak_sil", "{}", "invalid args `kimlik` for command `kaynak_sil`: command kaynak_sil missing required key kimlik"},
      {"kaynak_oku", R"({"kimlik":"yok","baslangic":0,"uzunluk":268435457})", "Okunacak aralık çok büyük."},
      {"kaynak_oku", R"({"kimlik":"yok","baslangic":0,"uzunluk":1})",
       "PDF diskten okunamadı: PDF dosyası bulunamadı. İşi silip PDF'i yeniden ekle."},
      {"kaynak_kopyala", R"({"kaynak":"a","hedef":"a"})", "Aynı işe kopyalanamaz."},
      {"kaynak_bitir", R"({"kimlik":"A","yukleme":"y1","boyut":1})", "Geçersiz iş kimliği."},
      {"kaynak_tampon_ac", R"({"boy":0})", "Geçersiz tampon boyu."},
      {"kaynak_tampon_ac", R"({"boy":67108865})", "Geçersiz tampon boyu."},
      {"kaynak_yaz_tampon", R"({"tampon":1,"kimlik":"GEÇERSİZ","yukleme":"y1","konum":0,"uzunluk":0,"toplam":null})", "TAMPON_YOK"},
      {"kaynak_disa_kaydet", R"({"kimlik":"yok","ad":"x"})", "Bu işin PDF'i diskte bulunamadı."},
  };
  for (const auto& d : durumlar) {
    Yanit y = json(d.ad, d.arg);
    EXPECT_EQ(y.tur, Yanit::Tur::Hata) << d.ad << " " << d.arg;
    EXPECT_EQ(y.metin, d.cumle) << d.ad << " " << d.arg;
  }
  // A fractional or negative number is refused before the store is touched.
  for (const char* arg : {R"({"kimlik":"is","baslangic":-1,"uzunluk":1})", R"({"kimlik":"is","baslangic":1.5,"uzunluk":1})"}) {
    // Only the start of the sentence is compared, up to the decoder's own description of the bad
    // value.
    Yanit y = json("kaynak_oku", arg);
    EXPECT_EQ(y.tur, Yanit::Tur::Hata);
    EXPECT_EQ(y.metin.rfind("invalid args `baslangic` for command `kaynak_oku`: ", 0), 0u) << y.metin;
  }
  // The space in " 5" isn't trimmed; the whole header value must be a number.
  EXPECT_EQ(app.cagir(bayt_cagrisi("kaynak_yaz", {1}, {{"x-kimlik", "is"}, {"x-yukleme", "y1"}, {"x-konum", " 5"}})).metin,
            "Geçersiz yazım konumu.");
  // A missing id header is reported like an invalid id. The next call does the same for the upload
  // id, with every other header valid.
  EXPECT_EQ(app.cagir(bayt_cagrisi("kaynak_yaz", {1}, {{"x-konum", "0"}, {"x-yukleme", "y1"}})).metin, "Geçersiz iş kimliği.");
  EXPECT_EQ(app.cagir(bayt_cagrisi("kaynak_yaz", {1}, {{"x-kimlik", "is"}, {"x-konum", "0"}})).metin,
            "Geçersiz yükleme kimliği.");
}

TEST_F(KaynakKanal, NoSharedBuffersOnThisWebEngine) {
  // The size is within the limits, so null here means that no buffer could be made, not that the
  // request was wrong. Closing a number that was not handed out also succeeds.
  EXPECT_EQ(json("kaynak_tampon_ac", R"({"boy":33554432})").metin, "null");
  EXPECT_EQ(json("kaynak_tampon_kapat", R"({"tampon":1})").metin, "null");
  EXPECT_EQ(json("kaynak_yaz_tampon", R"({"tampon":1,"kimlik":"is","yukleme":"y1","konum":0,"uzunluk":10})").metin, "TAMPON_YOK");
}

TEST_F(KaynakKanal, SavingACopyRecordsTheLastSavedPdf) {
  auto b = baytlar(5000);
  ASSERT_EQ(parca("is", 0, b).tur, Yanit::Tur::Json);
  ASSERT_EQ(json("kaynak_bitir", R"({"kimlik":"is","yukleme":"y1","boyut":5000})").metin, "null");
  // Reads the state anew on each call, so the same lambda serves before and after the save. It is
  // empty until a save has succeeded.
  auto son_kayit = [&] {
    return son_kayit_durumu(app.uygulama()).kullan("x", [](SonKayit& s) { return s.yol; }).deger();
  };

  // Cancelled: nothing changes.
  EXPECT_EQ(json("kaynak_disa_kaydet", R"({"kimlik":"is","ad":"   "})").metin, R"({"saved":false})");
  EXPECT_EQ(son_kayit(), std::nullopt);
  ASSERT_EQ(app.diyaloglar.gosterilenler.size(), 1u);
  EXPECT_EQ(app.diyaloglar.gosterilenler[0].onerilen_ad, "velmarquin.pdf");
  EXPECT_EQ(app.diyaloglar.gosterilenler[0].sahip_pencere, "main");

  const fs::path hedef = kok.yol() / "Masaüstü" / "müşteri.pdf";
  fs::create_directories(hedef.parent_path());
  // The answer must be queued before the command runs, because the dialog is shown during the
  // call.
  app.diyaloglar.yanitlar.push_back(hedef);
  EXPECT_EQ(json("kaynak_disa_kaydet", R"({"kimlik":"is","ad":"a/b"})").metin, R"({"saved":true})");
  EXPECT_EQ(app.diyaloglar.gosterilenler.back().onerilen_ad, "a-b");
  std::ifstream in(hedef, std::ios::binary);
  EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), b);
  // The recorded path is the one chosen in the dialog, not the suggested "a-b".
  EXPECT_EQ(son_kayit(), hedef);
}

}  // namespace
}  // namespace velmarquin
