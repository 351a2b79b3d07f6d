// Ending skeleton export sessions: filling the upload from the store into the export folder, a
// file chosen in the save dialog, beside the last print PDF or into the store; what a failed fill
// leaves behind (nothing), and the order of the checks.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "baslangic/baslangic.hpp"
#include "cekirdek/paylasilan_durumlar.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/pdf_uretici.hpp"
#include "destek/sahte_uygulama.hpp"
#include "iskelet/iskelet_yaz.hpp"
#include "iskelet_komut/iskeletli_kayit.hpp"
#include "iskelet_komut/kayit_oturumu.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using test::bayt_cagrisi;

// Runs skeleton export sessions through the application's commands in a temporary folder and
// compares the saved files, reply texts and leftovers. A test builds a skeleton from a stored
// source, opens a session with ac, uploads with yukle and ends it with kaydet or iskeletli_depoya,
// in that order; the expected bytes come from filling the same skeleton in memory with
// bellekte_doldur. The tests steer shared state through queued dialog answers, the chosen export
// folder and the recorded last print PDF. The final tests call iskeleti_hedefe_yaz directly, one
// of them from two threads.
std::vector<std::uint8_t> dosya_oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

void dosya_yaz(const fs::path& p, const std::vector<std::uint8_t>& b) {
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read right after.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Directory iteration has no defined order, so the names are sorted to compare with a fixed list.
// Iterating a folder that does not exist throws.
std::vector<std::string> icerik(const fs::path& klasor) {
  std::vector<std::string> adlar;
  for (const auto& g : fs::directory_iterator(klasor)) adlar.push_back(g.path().filename().string());
  std::sort(adlar.begin(), adlar.end());
  return adlar;
}

// A one-page source with a 64 × 64 grey image (4,096 bytes of stored data) as object 4.
std::vector<std::uint8_t> kaynak_pdf(std::uint8_t ton) {
  test::PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  u.nesne(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 4 0 R >> >> "
             "/Contents 5 0 R >>");
  std::string ornekler(4096, '\0');
  // Each 64-byte image row climbs from ton: 10 to 73 for the first source and 100 to 163 for the
  // second. The two images share no byte value, so data taken from the wrong source is visible.
  for (std::size_t i = 0; i < ornekler.size(); ++i) ornekler[i] = static_cast<char>(ton + i % 64);
  u.akis(4, "/Type /XObject /Subtype /Image /Width 64 /Height 64 /BitsPerComponent 8 /ColorSpace /DeviceGray", ornekler);
  u.akis(5, "", "q 100 0 0 100 50 50 cm /Im1 Do Q");
  u.klasik_xref("/Size 6 /Root 1 0 R");
  return u.baytlar();
}

// The skeleton of a source (its image a placeholder for source number `kaynak_no`).
std::vector<std::uint8_t> iskeleti(const std::vector<std::uint8_t>& pdf, std::uint32_t kaynak_no = 0) {
  auto okuyucu = iskelet::pdf_baytlardan_ac(std::span<const std::uint8_t>(pdf));
  // A fatal ASSERT cannot be used in a function that returns a value, so the helpers record the
  // failure with EXPECT and go on.
  EXPECT_TRUE(okuyucu);
  iskelet::BellekCikisi cikti;
  iskelet::IskeletAyarlari ayarlar;
  // The 4,096-byte image lies above this threshold and becomes a placeholder; the page's content
  // stream of a few dozen bytes lies below it.
  ayarlar.esik = 1024;
  ayarlar.kaynak_no = kaynak_no;
  EXPECT_TRUE(iskelet::iskelet_yaz(*okuyucu, ayarlar, cikti));
  return cikti.veri;
}

// The same skeleton filled in memory (as a preview is), for comparison.
std::vector<std::uint8_t> bellekte_doldur(const std::vector<std::uint8_t>& isk, const std::vector<fs::path>& kaynaklar) {
  auto okuyucu = iskelet::pdf_baytlardan_ac(std::span<const std::uint8_t>(isk));
  EXPECT_TRUE(okuyucu);
  std::vector<iskelet::PdfOkuyucu> k;
  // A source's place in this list is the number the placeholders refer to, so the order must match
  // the list given when the session was opened.
  for (const auto& y : kaynaklar) k.push_back(std::move(*iskelet::pdf_dosyadan_ac(y)));
  iskelet::SinirliBellekCikisi cikti;
  auto r = iskelet::iskeleti_doldur(*okuyucu, k, cikti);
  EXPECT_TRUE(r) << r.hata().metin;
  return cikti.veri;
}

// Replaces the first occurrence only. Edits of equal length keep the object offsets valid; a
// longer one is harmless to them only behind the objects and the table, as with the trailer entry.
// If the text is absent, the expectation fails and replace then throws std::out_of_range, which
// ends the test.
std::vector<std::uint8_t> degistir(std::vector<std::uint8_t> b, const std::string& eski, const std::string& yeni) {
  std::string s(b.begin(), b.end());
  auto k = s.find(eski);
  EXPECT_NE(k, std::string::npos) << eski;
  s.replace(k, eski.size(), yeni);
  return {s.begin(), s.end()};
}

class IskeletliKayit : public ::testing::Test {
 protected:
  IskeletliKayit() {
    // The session commands and the last-save record need these states, so they are registered
    // before a test can call anything.
    durumlari_kaydet(app.uygulama().durumlar());
    fs::create_directories(depo);
    fs::create_directories(masaustu);
    // A source named "is-1" in a session is looked up as kaynak-is-1.pdf in this folder.
    dosya_yaz(depo / "kaynak-is-1.pdf", kaynak_pdf(10));
    dosya_yaz(depo / "kaynak-is-2.pdf", kaynak_pdf(100));
  }

  // The declaration order matters: the application is built from this folder and the paths below
  // from the application. Destruction runs in reverse, so the application is gone before the
  // folder.
  test::GeciciKlasor kok;
  test::SahteUygulama app{kok.yol()};
  const fs::path depo = app.yerel_klasor() / "kaynaklar";
  const fs::path oturum_klasoru = app.yerel_klasor() / "iskeletli";
  const fs::path masaustu = kok / "masaustu";

  // Opens a session and returns its id. kaynaklar is JSON text, and amac decides how the session
  // may end: "disa" for kaydet, "depo" for iskeletli_depoya.
  std::string ac(const std::string& kaynaklar = R"(["is-1"])", const std::string& amac = "disa") {
    auto y = app.json_cagir("iskeletli_basla", R"({"kaynaklar":)" + kaynaklar + R"(,"amac":")" + amac + "\"}");
    EXPECT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
    return nlohmann::json::parse(y.metin).get<std::string>();
  }
  // Uploads in pieces of at most `parca` bytes, each at the count sent before it.
  void yukle(const std::string& oturum, const std::vector<std::uint8_t>& b, std::size_t parca = 1000) {
    // 2,500 bytes in pieces of 1,000 go out at positions 0, 1000 and 2000, and the replies must be
    // 1000, 2000 and 2500. An empty vector sends nothing, leaving the session without an upload.
    for (std::size_t k = 0; k < b.size(); k += parca) {
      std::vector<std::uint8_t> p(b.begin() + static_cast<std::ptrdiff_t>(k),
                                  b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), k + parca)));
      auto y = app.cagir(bayt_cagrisi("iskeletli_parca", p, {{"x-oturum", oturum}, {"x-konum", std::to_string(k)}}));
      ASSERT_EQ(y.metin, std::to_string(std::min(b.size(), k + parca)));
    }
  }
  // hedef is inserted as raw JSON, which lets tests send targets of the wrong shape.
  Yanit kaydet(const std::string& oturum, const std::string& hedef) {
    return app.json_cagir("iskeletli_kaydet", "{\"oturum\":\"" + oturum + "\",\"hedef\":" + hedef + "}");
  }
  // Queues the answer for the next dialog; it must be queued before the command that opens that
  // dialog. The lock guards the list shared with the fake dialogs.
  void diyalog(std::optional<fs::path> yol) {
    std::lock_guard k(app.diyaloglar.m);
    app.diyaloglar.yanitlar.push_back(std::move(yol));
  }
  // The dialog answers with the desktop folder, and exports then go into the folder named ad
  // inside it.
  void klasor_sec(const std::string& ad) {
    diyalog(masaustu);
    ASSERT_EQ(app.json_cagir("pick_export_folder", "{\"name\":\"" + ad + "\"}").tur, Yanit::Tur::Json);
  }
  std::optional<fs::path> son_kayit() {
    return son_kayit_durumu(app.uygulama()).kullan("x", [](SonKayit& s) { return s.yol; }).deger();
  }
  // Sets the record directly, so that saving beside it can be tested without a dialog save first.
  void son_kayit_koy(const fs::path& p) {
    (void)son_kayit_durumu(app.uygulama()).kullan("x", [&](SonKayit& s) { s.yol = p; });
  }
  // Nothing of a session is left in the session folder.
  void oturumdan_iz_yok() {
    // The folder may not exist at all, which also counts as nothing left; listing it then would
    // throw.
    if (fs::exists(oturum_klasoru)) {
      EXPECT_EQ(icerik(oturum_klasoru), std::vector<std::string>{});
    }
  }
};

TEST_F(IskeletliKayit, IntoTheExportFolderEqualsTheFillInMemory) {
  klasor_sec("Parcalar");
  const auto isk = iskeleti(dosya_oku(depo / "kaynak-is-1.pdf"));
  std::string id = ac();
  yukle(id, isk);
  auto y = kaydet(id, R"({"tur":"klasor","ad":"Is 1_parca.pdf"})");
  ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;

  const fs::path hedef = masaustu / "Parcalar" / "Is 1_parca.pdf";
  const auto beklenen = bellekte_doldur(isk, {depo / "kaynak-is-1.pdf"});
  EXPECT_EQ(dosya_oku(hedef), beklenen);
  // The source's image is back in full.
  const auto kaynak = dosya_oku(depo / "kaynak-is-1.pdf");
  // Bytes 400 to 2399 of the source are mostly image data, since the objects before the image are
  // short. They are searched for anywhere because object offsets may differ in the output.
  EXPECT_NE(std::search(beklenen.begin(), beklenen.end(), kaynak.begin() + 400, kaynak.begin() + 2400), beklenen.end());
  // The whole reply is compared as text, so key order and number format count too. No image was
  // shrunk or compressed, hence the zeros in the report.
  EXPECT_EQ(y.metin, "{\"saved\":true,\"ad\":\"Is 1_parca.pdf\",\"bayt\":" + std::to_string(beklenen.size()) +
                         ",\"rapor\":{\"kucultulen\":0,\"kucultKazanc\":0,\"sikistirilan\":0,\"sikistirmaKazanc\":0,"
                         "\"atlanan\":{},\"saydamAtlanan\":0}}");
  EXPECT_EQ(icerik(masaustu / "Parcalar"), std::vector<std::string>{"Is 1_parca.pdf"});
  oturumdan_iz_yok();
  EXPECT_FALSE(son_kayit());  // only a file chosen in the dialog becomes the last print PDF
  // A successful save ends the session, so its id cannot be used a second time.
  EXPECT_EQ(kaydet(id, R"({"tur":"klasor","ad":"x.pdf"})").metin, "Kayıt oturumu bulunamadı; yeniden dışa aktar.");
}

TEST_F(IskeletliKayit, TwoSourcesInThePagesOrder) {
  klasor_sec("Iki");
  // Source 1 placeholders point at is-2: the order of the list is the numbering.
  const auto isk = iskeleti(dosya_oku(depo / "kaynak-is-2.pdf"), 1);
  std::string id = ac(R"(["is-1","is-2"])");
  yukle(id, isk, 4096);
  ASSERT_EQ(kaydet(id, R"({"tur":"klasor","ad":""})").tur, Yanit::Tur::Json);
  // An empty name falls back to "VelmarQuin", without an extension.
  EXPECT_EQ(dosya_oku(masaustu / "Iki" / "VelmarQuin"),
            bellekte_doldur(isk, {depo / "kaynak-is-1.pdf", depo / "kaynak-is-2.pdf"}));
}

TEST_F(IskeletliKayit, SaveDialogTarget) {
  const auto isk = iskeleti(dosya_oku(depo / "kaynak-is-1.pdf"));
  // Cancelled: nothing saved, the session and its upload are gone all the same.
  std::string id = ac();
  yukle(id, isk);
  // No answer was queued, so the dialog counts as cancelled. The name of blanks makes the
  // suggestion fall back to velmarquin.pdf.
  auto y = kaydet(id, R"({"tur":"pencere","ad":"  "})");
  EXPECT_EQ(y.metin, R"({"saved":false,"ad":"","bayt":0,"rapor":null})");
  {
    std::lock_guard k(app.diyaloglar.m);
    const auto& d = app.diyaloglar.gosterilenler.back();
    EXPECT_EQ(d.onerilen_ad, "velmarquin.pdf");
    ASSERT_EQ(d.filtreler.size(), 1u);
    EXPECT_EQ(d.filtreler[0].ad, "PDF");
  }
  oturumdan_iz_yok();
  // Cancelling a session that has already ended answers null and not an error.
  EXPECT_EQ(app.json_cagir("iskeletli_iptal", "{\"oturum\":\"" + id + "\"}").metin, "null");
  EXPECT_FALSE(son_kayit());

  id = ac();
  yukle(id, isk);
  diyalog(masaustu / "Baskı 12.pdf");
  y = kaydet(id, R"({"tur":"pencere","ad":"Is:12.pdf"})");
  ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
  // The reply names the file picked in the dialog, not the requested name. That name only feeds
  // the suggestion, where its colon becomes a hyphen.
  EXPECT_EQ(nlohmann::json::parse(y.metin)["ad"], "Baskı 12.pdf");
  {
    std::lock_guard k(app.diyaloglar.m);
    EXPECT_EQ(app.diyaloglar.gosterilenler.back().onerilen_ad, "Is-12.pdf");
  }
  EXPECT_EQ(son_kayit(), masaustu / "Baskı 12.pdf");
  EXPECT_EQ(dosya_oku(masaustu / "Baskı 12.pdf"), bellekte_doldur(isk, {depo / "kaynak-is-1.pdf"}));
}

TEST_F(IskeletliKayit, BesideTheLastPrintPdf) {
  const auto isk = iskeleti(dosya_oku(depo / "kaynak-is-1.pdf"));
  std::string id = ac();
  yukle(id, isk);
  EXPECT_EQ(kaydet(id, R"({"tur":"yanina","ek":"kesim"})").metin, "Önce baskı PDF'i kaydedilmeli.");
  oturumdan_iz_yok();

  son_kayit_koy(masaustu / "Is.pdf");
  id = ac();
  yukle(id, isk);
  // The suffix is refused for its capital letter; the lower-case "kesim" is accepted below and
  // turns Is.pdf into Is_kesim.pdf.
  EXPECT_EQ(kaydet(id, R"({"tur":"yanina","ek":"Kesim"})").metin, "Geçersiz dosya eki.");
  id = ac();
  yukle(id, isk);
  auto y = kaydet(id, R"({"tur":"yanina","ek":"kesim"})");
  ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
  EXPECT_EQ(nlohmann::json::parse(y.metin)["ad"], "Is_kesim.pdf");
  EXPECT_TRUE(fs::exists(masaustu / "Is_kesim.pdf"));
  // The record stays on Is.pdf, so another suffix would again be added to that name and not to
  // Is_kesim.
  EXPECT_EQ(son_kayit(), masaustu / "Is.pdf");
}

TEST_F(IskeletliKayit, EmptyWrongPurposeAndMissingFolder) {
  std::string id = ac();
  // Nothing was uploaded. The refusal still ends the session, as the next call shows.
  EXPECT_EQ(kaydet(id, R"({"tur":"klasor","ad":"a.pdf"})").metin, "PDF boş; kaydedilmedi.");
  EXPECT_EQ(kaydet(id, R"({"tur":"klasor","ad":"a.pdf"})").metin, "Kayıt oturumu bulunamadı; yeniden dışa aktar.");

  id = ac(R"(["is-1"])", "depo");
  // Two bytes get past the empty check but are no PDF, so the answers below prove that the purpose
  // and the folder are checked before the upload is parsed.
  yukle(id, {'%', 'P'});
  EXPECT_EQ(kaydet(id, R"({"tur":"klasor","ad":"a.pdf"})").metin, "Geçersiz kayıt türü.");
  id = ac();
  yukle(id, {'%', 'P'});
  EXPECT_EQ(app.json_cagir("iskeletli_depoya", "{\"oturum\":\"" + id + "\",\"kimlik\":\"is-3\"}").metin,
            "Geçersiz kayıt türü.");
  id = ac();
  yukle(id, {'%', 'P'});
  EXPECT_EQ(kaydet(id, R"({"tur":"klasor","ad":"a.pdf"})").metin, "Önce hedef klasör seçilmeli.");
  oturumdan_iz_yok();
}

TEST_F(IskeletliKayit, TargetArgumentIsCheckedBeforeAnythingElse) {
  std::string id = ac();
  yukle(id, {'%', 'P'});
  const std::string on = "invalid args `hedef` for command `iskeletli_kaydet`: ";
  struct Durum {
    std::string hedef, neden;
  } durumlar[] = {
      {R"({"tur":"disk","ad":"a"})", "unknown variant `disk`, expected one of `pencere`, `klasor`, `yanina`"},
      {R"({"ad":"a"})", "missing field `tur`"},
      {R"({"tur":"klasor"})", "missing field `ad`"},
      {R"({"tur":"yanina","ad":"a"})", "missing field `ek`"},
      {R"({"tur":"klasor","ad":5})", "invalid type: integer, expected a string"},
      {R"({"tur":1})", "invalid type: integer, expected a string"},
      {R"("klasor")", "invalid type: string, expected internally tagged enum KayitHedefi"},
  };
  // One session serves all the cases: a malformed target is refused before the session is touched.
  for (const auto& d : durumlar) EXPECT_EQ(kaydet(id, d.hedef).metin, on + d.neden) << d.hedef;
  EXPECT_EQ(app.json_cagir("iskeletli_kaydet", "{\"oturum\":\"" + id + "\"}").metin,
            "invalid args `hedef` for command `iskeletli_kaydet`: command iskeletli_kaydet missing required key hedef");
  // The session is still there.
  EXPECT_EQ(kaydet(id, R"({"tur":"klasor","ad":"a.pdf"})").metin, "Önce hedef klasör seçilmeli.");
}

TEST_F(IskeletliKayit, ARelativeDialogPathIsRefusedAndALinkedTargetReplaced) {
  const auto isk = iskeleti(dosya_oku(depo / "kaynak-is-1.pdf"));
  std::string id = ac();
  yukle(id, isk);
  diyalog(fs::path("Is-goreli.pdf"));
  EXPECT_EQ(kaydet(id, R"({"tur":"pencere","ad":"Is.pdf"})").metin,
            "Kayıt yeri kullanılamıyor: seçilen yer bir dosya yolu değil");
  // A relative path would resolve against the working directory, so that is where a stray file
  // would appear.
  EXPECT_FALSE(fs::exists(fs::current_path() / "Is-goreli.pdf"));
  EXPECT_FALSE(son_kayit());
  oturumdan_iz_yok();

  // A link planted where the output goes is replaced by the output; what it named is untouched.
  klasor_sec("Bagli");
  const fs::path kurban = kok / "kurban.bin";
  dosya_yaz(kurban, {'k', 'u', 'r', 'b', 'a', 'n'});
  fs::create_symlink(kurban, masaustu / "Bagli" / "Is.pdf");
  id = ac();
  yukle(id, isk);
  ASSERT_EQ(kaydet(id, R"({"tur":"klasor","ad":"Is.pdf"})").tur, Yanit::Tur::Json);
  EXPECT_EQ(dosya_oku(kurban), (std::vector<std::uint8_t>{'k', 'u', 'r', 'b', 'a', 'n'}));
  // Reading through a link would also give the right bytes, so the test checks separately that the
  // name is now a regular file.
  EXPECT_FALSE(fs::is_symlink(masaustu / "Bagli" / "Is.pdf"));
  EXPECT_EQ(dosya_oku(masaustu / "Bagli" / "Is.pdf"), bellekte_doldur(isk, {depo / "kaynak-is-1.pdf"}));
  EXPECT_EQ(icerik(masaustu / "Bagli"), std::vector<std::string>{"Is.pdf"});
}

TEST_F(IskeletliKayit, LinksPlantedInTheStoreAreNeitherReadNorWrittenThrough) {
  const auto isk = iskeleti(dosya_oku(depo / "kaynak-is-1.pdf"));
  const fs::path kurban = kok / "kurban.pdf";
  // The link's target is a valid PDF, so a refusal can only come from the link and not from
  // unreadable content.
  const auto kurban_icerik = dosya_oku(depo / "kaynak-is-2.pdf");
  dosya_yaz(kurban, kurban_icerik);
  // A stored source that is a link: the session cannot read through it.
  fs::create_symlink(kurban, depo / "kaynak-bag.pdf");
  // Opening the session succeeds although the source is a link; the refusal comes when the save
  // reads it.
  std::string id = ac(R"(["bag"])", "disa");
  yukle(id, isk);
  klasor_sec("Kaynak");
  auto y = kaydet(id, R"({"tur":"klasor","ad":"Is.pdf"})");
  EXPECT_EQ(y.tur, Yanit::Tur::Hata);
  EXPECT_NE(y.metin.find("bağlantı"), std::string::npos) << y.metin;
  // A stored output over a job whose complete file is a link replaces the link, not its target.
  fs::create_symlink(kurban, depo / "kaynak-hedef.pdf");
  id = ac(R"(["is-1"])", "depo");
  yukle(id, isk);
  ASSERT_EQ(app.json_cagir("iskeletli_depoya", "{\"oturum\":\"" + id + "\",\"kimlik\":\"hedef\"}").tur, Yanit::Tur::Json);
  EXPECT_EQ(dosya_oku(kurban), kurban_icerik);
  EXPECT_FALSE(fs::is_symlink(depo / "kaynak-hedef.pdf"));
  EXPECT_EQ(dosya_oku(depo / "kaynak-hedef.pdf"), bellekte_doldur(isk, {depo / "kaynak-is-1.pdf"}));
  oturumdan_iz_yok();
}

TEST_F(IskeletliKayit, AFailedFillLeavesTheTargetAsItWasAndNoTempFile) {
  klasor_sec("Bozuk");
  const fs::path hedef = masaustu / "Bozuk" / "Is.pdf";
  const std::vector<std::uint8_t> eski = {'e', 's', 'k', 'i'};
  dosya_yaz(hedef, eski);
  const auto isk = iskeleti(dosya_oku(depo / "kaynak-is-1.pdf"));
  const std::string ESLESMEDI = "PDF kaydedilmedi: işin PDF'i ile hazırlanan çıktı eşleşmedi (";
  const std::string SON = "). İşi kapatıp yeniden açıp tekrar dene.";
  // Each row pairs a damaged upload with its complete error sentence. Changing the source number
  // takes two edits, in the marker and in the [0 4 4096] array, because the two must agree for the
  // missing source to be the reported error.
  struct Durum {
    const char* ne;
    std::vector<std::uint8_t> yukleme;
    std::string cumle;
  } durumlar[] = {
      {"marker changed", degistir(isk, "%VQISKELET 0 4", "%VQISKELET 0 5"),
       ESLESMEDI + "nesne 4: yer tutucu içeriği değişmiş" + SON},
      {"second source named", degistir(degistir(isk, "%VQISKELET 0 4", "%VQISKELET 1 4"), "[0 4 4096]", "[1 4 4096]"),
       ESLESMEDI + "yer tutucu kaynağı 1 yok" + SON},
      {"width changed", degistir(isk, "/Width 64", "/Width 65"), ESLESMEDI + "nesne 4: Width kaynakla tutmuyor" + SON},
      {"encrypted", degistir(isk, "/Root 1 0 R", "/Root 1 0 R /Encrypt 1 0 R"),
       "PDF korumalı (şifreli). Acrobat'ta Dosya → Özellikler → Güvenlik'ten korumayı kaldırıp ya da \"PDF olarak "
       "yazdır\" ile yeniden kaydedip ekle."},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ne);
    // Each case needs a session of its own, because a failed save ends it.
    std::string id = ac();
    yukle(id, d.yukleme);
    EXPECT_EQ(kaydet(id, R"({"tur":"klasor","ad":"Is.pdf"})").metin, d.cumle);
    EXPECT_EQ(dosya_oku(hedef), eski);
    EXPECT_EQ(icerik(masaustu / "Bozuk"), std::vector<std::string>{"Is.pdf"});
    oturumdan_iz_yok();
  }
  // The rename itself fails (a folder of that name with something in it).
  fs::create_directories(masaustu / "Bozuk" / "Dizin.pdf" / "ic");
  std::string dizin = ac();
  yukle(dizin, isk);
  auto d = kaydet(dizin, R"({"tur":"klasor","ad":"Dizin.pdf"})");
  // rfind with position 0 tests for a prefix; the rest of the sentence depends on the system's
  // error. A file cannot be renamed over a folder that has something in it.
  EXPECT_EQ(d.metin.rfind("PDF yazılamadı: ", 0), 0u) << d.metin;
  EXPECT_EQ(icerik(masaustu / "Bozuk"), (std::vector<std::string>{"Dizin.pdf", "Is.pdf"}));
  oturumdan_iz_yok();
  // A source that went missing after the session began.
  std::string id = ac();
  yukle(id, isk);
  // The source is moved away only after the upload, so the session opens normally and the failure
  // comes at the save.
  fs::rename(depo / "kaynak-is-1.pdf", depo / "yedek.pdf");
  auto y = kaydet(id, R"({"tur":"klasor","ad":"Is.pdf"})");
  EXPECT_EQ(y.metin.rfind("PDF diskten okunamadı: ", 0), 0u) << y.metin;
  EXPECT_EQ(dosya_oku(hedef), eski);
  EXPECT_EQ(icerik(masaustu / "Bozuk"), (std::vector<std::string>{"Dizin.pdf", "Is.pdf"}));
}

// A save into a folder that no longer exists names that folder and sends the user to an existing
// one; the job's PDF is fine, so nothing says to delete the job and add its PDF again. The same
// for the save dialog's folder, the export folder and the folder of the last print PDF.
TEST_F(IskeletliKayit, AFolderThatIsGoneIsNamedNotTheJobsPdf) {
  const auto isk = iskeleti(dosya_oku(depo / "kaynak-is-1.pdf"));
  // The sentence must name the missing folder itself, not the file that was to go into it.
  auto yok_cumlesi = [](const fs::path& k) {
    return "PDF yazılamadı: klasör bulunamadı: " + k.string() +
           ". Silinmiş, taşınmış ya da diski çıkarılmış olabilir; var olan bir klasör seçip yeniden kaydet.";
  };
  const fs::path silinen = masaustu / "Silinen Klasör";
  std::string id = ac();
  yukle(id, isk);
  diyalog(silinen / "Is.pdf");
  EXPECT_EQ(kaydet(id, R"({"tur":"pencere","ad":"Is.pdf"})").metin, yok_cumlesi(silinen));
  EXPECT_FALSE(son_kayit());
  oturumdan_iz_yok();

  klasor_sec("Parcalar");
  // The folder is removed after it was chosen. The save reports it missing and does not create it
  // again.
  fs::remove_all(masaustu / "Parcalar");
  id = ac();
  yukle(id, isk);
  EXPECT_EQ(kaydet(id, R"({"tur":"klasor","ad":"Is_bolum-1.pdf"})").metin, yok_cumlesi(masaustu / "Parcalar"));
  oturumdan_iz_yok();

  son_kayit_koy(silinen / "Is.pdf");
  id = ac();
  yukle(id, isk);
  EXPECT_EQ(kaydet(id, R"({"tur":"yanina","ek":"kesim"})").metin, yok_cumlesi(silinen));
  oturumdan_iz_yok();
  EXPECT_TRUE(fs::exists(depo / "kaynak-is-1.pdf"));
}

// The session's own upload gone (its folder emptied by hand): the export is done again.
TEST_F(IskeletliKayit, AnUploadThatIsGoneAsksForTheExportAgain) {
  const auto isk = iskeleti(dosya_oku(depo / "kaynak-is-1.pdf"));
  const std::string YENIDEN =
      ": dışa aktarımın geçici dosyası bulunamadı (programın veri klasöründen silinmiş olabilir); yeniden dışa aktar.";
  std::string id = ac();
  yukle(id, isk);
  // The upload lies in the session folder as the session id plus ".cikti"; deleting it leaves the
  // session itself open.
  fs::remove(oturum_klasoru / (id + ".cikti"));
  // The position matches the bytes already sent, so the missing file is the only reason left to
  // refuse this piece.
  auto p = app.cagir(bayt_cagrisi("iskeletli_parca", {'x'}, {{"x-oturum", id}, {"x-konum", std::to_string(isk.size())}}));
  EXPECT_EQ(p.metin, "PDF hazırlanamadı" + YENIDEN);
  klasor_sec("Parcalar");
  // The failed piece did not end the session: the save still finds it and reports the missing
  // upload, with its own opening words.
  EXPECT_EQ(kaydet(id, R"({"tur":"klasor","ad":"Is.pdf"})").metin, "PDF yazılamadı" + YENIDEN);
  EXPECT_EQ(icerik(masaustu / "Parcalar"), std::vector<std::string>{});
}

TEST_F(IskeletliKayit, IntoTheStore) {
  const auto isk = iskeleti(dosya_oku(depo / "kaynak-is-1.pdf"));
  auto depoya = [&](const std::string& id, const std::string& kimlik) {
    return app.json_cagir("iskeletli_depoya", "{\"oturum\":\"" + id + "\",\"kimlik\":\"" + kimlik + "\"}");
  };
  std::string id = ac(R"(["is-1"])", "depo");
  yukle(id, isk);
  auto y = depoya(id, "is-3");
  const auto beklenen = bellekte_doldur(isk, {depo / "kaynak-is-1.pdf"});
  // On success the reply is just the number of bytes written, without a report.
  ASSERT_EQ(y.metin, std::to_string(beklenen.size()));
  EXPECT_EQ(dosya_oku(depo / "kaynak-is-3.pdf"), beklenen);
  oturumdan_iz_yok();

  id = ac(R"(["is-1"])", "depo");
  yukle(id, isk);
  EXPECT_EQ(depoya(id, "Is-3").metin, "Geçersiz iş kimliği.");
  // The refused job id used up the session, so even a valid id comes too late.
  EXPECT_EQ(depoya(id, "is-3").metin, "Kayıt oturumu bulunamadı; yeniden dışa aktar.");

  // A failed fill keeps the job's stored PDF and leaves no partial file.
  const auto onceki = dosya_oku(depo / "kaynak-is-2.pdf");
  id = ac(R"(["is-1"])", "depo");
  yukle(id, degistir(isk, "/Width 64", "/Width 65"));
  EXPECT_EQ(depoya(id, "is-2").metin, "PDF kaydedilmedi: işin PDF'i ile hazırlanan çıktı eşleşmedi (nesne 4: Width "
                                      "kaynakla tutmuyor). İşi kapatıp yeniden açıp tekrar dene.");
  EXPECT_EQ(dosya_oku(depo / "kaynak-is-2.pdf"), onceki);
  // An unfinished store file would carry the ending .yaziliyor; none may remain beside the job
  // files.
  for (const auto& g : fs::directory_iterator(depo)) {
    EXPECT_FALSE(g.path().filename().native().ends_with(".yaziliyor")) << g.path();
  }
  // Replacing a job's own PDF with an output filled from it.
  const auto isk2 = iskeleti(onceki);
  // The expected bytes must be computed before the save, because the save replaces the very source
  // they are filled from.
  const auto beklenen2 = bellekte_doldur(isk2, {depo / "kaynak-is-2.pdf"});
  id = ac(R"(["is-2"])", "depo");
  yukle(id, isk2);
  ASSERT_EQ(depoya(id, "is-2").metin, std::to_string(beklenen2.size()));
  EXPECT_EQ(dosya_oku(depo / "kaynak-is-2.pdf"), beklenen2);
  oturumdan_iz_yok();
}

TEST(IskeletiHedefeYaz, TargetWithoutName) {
  // A path ending in a slash has no file name. That is reported even though the upload path names
  // no existing file either, so the target is checked first.
  auto r = iskeleti_hedefe_yaz("/yok.cikti", {}, "/a/", {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.hata(), "Kayıt yeri kullanılamıyor.");
}


// Two saves of the same target at the same time (two exports into the export folder under one
// name). Each writes a temp file of its own; each must leave either its own complete output or
// its failure: never a mixture reported as saved.
TEST(IskeletiHedefeYaz, TwoSavesOfOneTargetAtOnceNeverMixTheirBytes) {
  test::GeciciKlasor kok;
  // Large images make each fill long enough for the two to overlap.
  auto kaynak = [](std::uint8_t ton) {
    test::PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    u.nesne(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 4 0 R >> >> "
               "/Contents 5 0 R >>");
    // The image is 1,048,576 equal bytes, 10 in one source and 110 in the other, so bytes of one
    // output inside the other would stand out.
    std::string ornekler(1024 * 1024, static_cast<char>(ton));
    u.akis(4, "/Type /XObject /Subtype /Image /Width 1024 /Height 1024 /BitsPerComponent 8 /ColorSpace /DeviceGray",
           ornekler);
    u.akis(5, "", "q 100 0 0 100 50 50 cm /Im1 Do Q");
    u.klasik_xref("/Size 6 /Root 1 0 R");
    return u.baytlar();
  };
  std::vector<fs::path> kaynaklar[2] = {{kok / "a.pdf"}, {kok / "b.pdf"}};
  fs::path yuklemeler[2] = {kok / "a.cikti", kok / "b.cikti"};
  std::vector<std::uint8_t> beklenen[2];
  for (int i = 0; i < 2; ++i) {
    dosya_yaz(kaynaklar[i][0], kaynak(static_cast<std::uint8_t>(10 + 100 * i)));
    const auto isk = iskeleti(dosya_oku(kaynaklar[i][0]));
    dosya_yaz(yuklemeler[i], isk);
    beklenen[i] = bellekte_doldur(isk, kaynaklar[i]);
  }
  // Identical outputs would hide a mixture, so the test stops here if they are equal.
  ASSERT_NE(beklenen[0], beklenen[1]);
  const fs::path hedef = kok / "Is.pdf";
  // Whether the saves overlap depends on thread scheduling, hence several rounds. From the second
  // round on, the target already exists and is replaced.
  for (int tur = 0; tur < 8; ++tur) {
    // Each thread fills only its own slot, and the slots are read after both joins, so they need
    // no lock.
    std::optional<Sonuc<DosyayaDoldurmaSonucu>> sonuc[2];
    std::atomic<int> hazir{0};
    std::thread isler[2];
    for (int i = 0; i < 2; ++i) {
      // i is captured by value; by reference, a thread could see the counter after the loop had
      // moved on.
      isler[i] = std::thread([&, i] {
        ++hazir;
        // Each thread waits until both have counted themselves in, so the saves start almost
        // together.
        while (hazir.load() < 2) {
        }
        sonuc[i].emplace(iskeleti_hedefe_yaz(yuklemeler[i], kaynaklar[i], hedef, {}));
      });
    }
    for (auto& t : isler) t.join();
    const auto simdiki = dosya_oku(hedef);
    const bool a = sonuc[0]->tamam(), b = sonuc[1]->tamam();
    // One save may fail in the race, but not both.
    EXPECT_TRUE(a || b) << tur;
    if (a && !b) {
      EXPECT_TRUE(simdiki == beklenen[0]) << tur;
    } else if (b && !a) {
      EXPECT_TRUE(simdiki == beklenen[1]) << tur;
    } else {
      // When both report success, the later replacement stands, and either complete output is
      // acceptable.
      EXPECT_TRUE(simdiki == beklenen[0] || simdiki == beklenen[1]) << tur;
    }
    for (const auto& g : fs::directory_iterator(kok.yol())) {
      EXPECT_FALSE(g.path().filename().native().ends_with(".gecici")) << tur << " " << g.path();
    }
  }
}

}  // namespace
}  // namespace velmarquin
