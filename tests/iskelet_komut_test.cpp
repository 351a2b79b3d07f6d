// The skeleton commands through the dispatcher (iskelet_doldur, sayfa_pdf, kaynak_iskeleti), their
// sentences, and the fill of an uploaded output into a file.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "destek/gecici_klasor.hpp"
#include "destek/iskelet_yardimcilari.hpp"
#include "destek/ornek_belgeler.hpp"
#include "destek/pdf_uretici.hpp"
#include "destek/sahte_uygulama.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet_komut/iskelet_doldurma.hpp"
#include "iskelet_komut/iskelet_komutlari.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using test::bayt_cagrisi;

// Expected in full by several tests below, so a change to even one character of the sentence fails
// them all at once.
const std::string SIFRELI =
    "PDF korumalı (şifreli). Acrobat'ta Dosya → Özellikler → Güvenlik'ten korumayı kaldırıp ya da \"PDF olarak "
    "yazdır\" ile yeniden kaydedip ekle.";
const std::string YOK = "Bu işin PDF'i diskte bulunamadı. İşi silip PDF'i yeniden ekle.";

// A source whose image (object 5) is larger than the skeleton threshold.
std::string buyuk_resimli() {
  // Object 5 holds 300 × 200 × 3 = 180,000 bytes and object 8 holds 1,000 × 20 × 1 = 20,000; both
  // lengths come back in expectations below. Number 7 is left undefined on purpose of nothing more
  // than numbering, and /Size 9 still has to cover object 8.
  test::PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>");
  u.nesne(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /XObject << /Im0 5 0 R >> >> "
             "/Contents 4 0 R >>");
  u.akis(4, "", "q 300 0 0 200 0 0 cm /Im0 Do Q");
  u.akis(5, "/Type /XObject /Subtype /Image /Width 300 /Height 200 /ColorSpace /DeviceRGB /BitsPerComponent 8",
         test::ornek_pikseller(300, 200, 3));
  u.nesne(6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /XObject << /Im1 8 0 R >> >> >>");
  u.akis(8, "/Type /XObject /Subtype /Image /Width 1000 /Height 20 /ColorSpace /DeviceGray /BitsPerComponent 8",
         test::ornek_pikseller(1000, 20, 1));
  u.klasik_xref("/Size 9 /Root 1 0 R", true);
  return u.metin();
}

// Nothing in this document is really encrypted. The trailer's /Encrypt reference to object 3 is
// what sets it apart from a plain PDF, which is enough for the commands to answer with SIFRELI.
std::string sifreli() {
  test::PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  u.nesne(3, "<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >>");
  u.klasik_xref("/Size 4 /Root 1 0 R /Encrypt 3 0 R", true);
  return u.metin();
}

// The order of the members matters: app is built from the path of kok, so kok has to be declared
// first. Destruction runs the other way, so app is gone before its folder object is.
class IskeletKomut : public ::testing::Test {
 protected:
  test::GeciciKlasor kok;
  test::SahteUygulama app{kok.yol()};
  fs::path depo() { return app.yerel_klasor() / "kaynaklar"; }

  // Puts a source straight into the folder where the commands look it up by id; the
  // "kaynak-<id>.pdf" name has to match theirs, or they answer YOK. The stream is a temporary that
  // closes at the end of the statement, so the bytes are on disk before a command reads them.
  void sakla(const std::string& kimlik, const std::string& pdf) {
    fs::create_directories(depo());
    std::ofstream(depo() / ("kaynak-" + kimlik + ".pdf"), std::ios::binary) << pdf;
  }
  // A missing value sends no x-kaynaklar header at all, while an empty string sends the header
  // with nothing in it. The two are different requests, and the tests use both.
  Yanit doldur(const std::string& govde, std::optional<std::string> kaynaklar) {
    std::vector<std::pair<std::string, std::string>> h;
    if (kaynaklar) h.emplace_back("x-kaynaklar", *kaynaklar);
    return app.cagir(bayt_cagrisi("iskelet_doldur", test::baytlar(govde), std::move(h)));
  }
  Yanit json(const std::string& ad, const std::string& arg) { return app.json_cagir(ad, arg); }
};

// Full round trip: store a source, ask for its skeleton, send that skeleton back as the body, and
// compare the filled result with the original document.
TEST_F(IskeletKomut, SkeletonThenPreviewFillGiveTheSourceBack) {
  sakla("is-1", buyuk_resimli());
  Yanit i = json("kaynak_iskeleti", R"({"kimlik":"is-1"})");
  ASSERT_EQ(i.tur, Yanit::Tur::Bayt) << i.metin;
  const std::string iskelet = test::metin(i.bayt);
  // The three numbers are the source's place in the list, the object number and the byte length:
  // source 0, object 5, 180,000 bytes.
  EXPECT_NE(iskelet.find("/VQIskelet [0 5 180000]"), std::string::npos);
  Yanit d = doldur(iskelet, "is-1");
  ASSERT_EQ(d.tur, Yanit::Tur::Bayt) << d.metin;
  iskelet::PdfOkuyucu a = test::bellekten_ac(test::baytlar(buyuk_resimli()));
  iskelet::PdfOkuyucu b = test::bellekten_ac(d.bayt);
  // The documents are compared by their objects and not byte by byte, since the filled file need
  // not have the layout of the source. An empty string means that no difference was found.
  EXPECT_EQ(test::nesneler_ayni(a, b), "");

  // kaynakNo 63 is the last one allowed; the id list then needs 64 entries.
  Yanit i63 = json("kaynak_iskeleti", R"({"kimlik":"is-1","kaynakNo":63})");
  ASSERT_EQ(i63.tur, Yanit::Tur::Bayt);
  EXPECT_NE(test::metin(i63.bayt).find("%VQISKELET 63 5\n"), std::string::npos);
  std::string altmis_dort = "is-1";
  // The string already holds one id, so 63 more make 64, with places 0 to 63. Place 63 is the one
  // the skeleton refers to, and repeating the same id is allowed.
  for (int n = 1; n < 64; ++n) altmis_dort += ",is-1";
  EXPECT_EQ(doldur(test::metin(i63.bayt), altmis_dort).tur, Yanit::Tur::Bayt);
  // A 65th id fails on the length of the list, although each id in it is valid and stored.
  EXPECT_EQ(doldur(test::metin(i63.bayt), altmis_dort + ",is-1").metin, "Geçersiz kaynak listesi.");
  EXPECT_EQ(json("kaynak_iskeleti", R"({"kimlik":"is-1","kaynakNo":64})").metin, "Geçersiz kaynak sırası.");
}

TEST_F(IskeletKomut, SourceListFailuresComeBeforeAnyWork) {
  sakla("is-1", buyuk_resimli());
  const std::string govde = test::basit_pdf();
  // No header, an empty header, an empty entry in the middle and a trailing comma all come down to
  // an empty id, which is refused.
  EXPECT_EQ(doldur(govde, std::nullopt).metin, "Geçersiz iş kimliği.");
  EXPECT_EQ(doldur(govde, "").metin, "Geçersiz iş kimliği.");
  EXPECT_EQ(doldur(govde, "is-1,,is-1").metin, "Geçersiz iş kimliği.");
  EXPECT_EQ(doldur(govde, "is-1,").metin, "Geçersiz iş kimliği.");
  // The first id is valid and stored, so this shows that later entries are checked too. The id
  // becomes part of a file name, which is why path characters must not pass.
  EXPECT_EQ(doldur(govde, "is-1,../../etc/passwd").metin, "Geçersiz iş kimliği.");
  EXPECT_EQ(doldur(govde, "Is-1").metin, "Geçersiz iş kimliği.");
  // A well-formed id with no file behind it gets a different sentence from a malformed one.
  EXPECT_EQ(doldur(govde, "is-2").metin, YOK);
  EXPECT_EQ(json("iskelet_doldur", R"({"x":1})").metin, "Doldurulacak veri alınamadı.");
  // A preview of a broken skeleton or one that does not match its source.
  EXPECT_EQ(doldur("%PDF-1.7\nbozuk", "is-1").metin.rfind("PDF kaydedilmedi: işin PDF'i ile hazırlanan çıktı eşleşmedi (", 0),
            0u);
  test::PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  // The placeholder names the right object and length, and just the width differs: 301 here
  // against 300 in object 5. The refusal must therefore name Width.
  u.akis(3, "/Subtype /Image /Width 301 /Height 200 /ColorSpace /DeviceRGB /BitsPerComponent 8 /VQIskelet [0 5 180000]",
         "%VQISKELET 0 5\n");
  u.klasik_xref("/Size 4 /Root 1 0 R", true);
  EXPECT_EQ(doldur(u.metin(), "is-1").metin,
            "PDF kaydedilmedi: işin PDF'i ile hazırlanan çıktı eşleşmedi (nesne 3: Width kaynakla tutmuyor). İşi "
            "kapatıp yeniden açıp tekrar dene.");
}

TEST_F(IskeletKomut, PageExtract) {
  sakla("is-1", buyuk_resimli());
  // Page numbers start at 1. With a stored source, 0 gets its own sentence; with an unknown
  // source, the same 0 gives YOK, so the source is looked up before the page number is judged.
  EXPECT_EQ(json("sayfa_pdf", R"({"kimlik":"is-1","sayfa":0})").metin, "Geçersiz sayfa.");
  EXPECT_EQ(json("sayfa_pdf", R"({"kimlik":"is-9","sayfa":0})").metin, YOK);
  // A negative page already fails while the arguments are read, with a message in another style.
  // Finding the text at position 0 with rfind is a starts-with check, so the rest of the message
  // stays free.
  EXPECT_EQ(json("sayfa_pdf", R"({"kimlik":"is-1","sayfa":-1})").metin.rfind("invalid args `sayfa`", 0), 0u);
  EXPECT_EQ(json("sayfa_pdf", R"({"kimlik":"is-1","sayfa":3})").metin,
            "PDF okunamadı: dosya bozuk ya da yarım inmiş olabilir. Dosyayı yeniden indirip ya da yeniden kaydedip "
            "ekle. (Ayrıntı: sayfa 3 yok)");
  // The second page's image is 1,000 pixels wide: kept without a bound (4096) and with 0;
  // enCok 100 acts as 512, which halves it.
  const std::pair<const char*, size_t> sinirlar[] = {{R"({"kimlik":"is-1","sayfa":2})", 20'000},
                                                     {R"({"kimlik":"is-1","sayfa":2,"enCok":0})", 20'000},
                                                     {R"({"kimlik":"is-1","sayfa":2,"enCok":100})", 500 * 10},
                                                     {R"({"kimlik":"is-1","sayfa":2,"enCok":999})", 500 * 10}};
  // The reduction factor is a whole number, the width divided by the bound and rounded up. A bound
  // of 512 gives 2, and so does 999, one less than the width: the result is 500 × 10 in both
  // cases. The image is still object 8 in the extract.
  for (const auto& [arg, uzunluk] : sinirlar) {
    Yanit y = json("sayfa_pdf", arg);
    ASSERT_EQ(y.tur, Yanit::Tur::Bayt) << y.metin;
    iskelet::PdfOkuyucu o = test::bellekten_ac(y.bayt);
    EXPECT_EQ(test::akis_verisi(o, 8).size(), uzunluk) << arg;
  }
  Yanit iki = json("sayfa_pdf", R"({"kimlik":"is-1","sayfa":2})");
  ASSERT_EQ(iki.tur, Yanit::Tur::Bayt);
  // The page keeps its number 6, but its /Parent now points to object 9, the first number past the
  // source's objects, because the old page tree also lists the other page.
  EXPECT_NE(test::metin(iki.bayt).find("6 0 obj\n<</Type /Page /MediaBox [0 0 300 200] /Resources << /XObject << /Im1 8 "
                                       "0 R >> >> /Parent 9 0 R>>"),
            std::string::npos);
}

// The same fault has to give the same sentence whichever command meets it, and whether it lies in
// the stored source or in the uploaded body.
TEST_F(IskeletKomut, EncryptedAndDamagedSources) {
  sakla("sifreli", sifreli());
  // Text without a PDF header, which is the detail expected in the message below.
  sakla("bozuk", "bu bir PDF değil");
  EXPECT_EQ(json("kaynak_iskeleti", R"({"kimlik":"sifreli"})").metin, SIFRELI);
  EXPECT_EQ(json("sayfa_pdf", R"({"kimlik":"sifreli","sayfa":1})").metin, SIFRELI);
  EXPECT_EQ(doldur(test::basit_pdf(), "sifreli").metin, SIFRELI);
  EXPECT_EQ(json("kaynak_iskeleti", R"({"kimlik":"bozuk"})").metin,
            "PDF okunamadı: dosya bozuk ya da yarım inmiş olabilir. Dosyayı yeniden indirip ya da yeniden kaydedip "
            "ekle. (Ayrıntı: PDF başlığı yok)");
  // Both sides are bad here, and the answer is about the unreadable source and not about the
  // encrypted body.
  EXPECT_EQ(doldur(sifreli(), "bozuk").metin.rfind("PDF okunamadı: ", 0), 0u);
  // An encrypted skeleton-based PDF.
  sakla("is-1", buyuk_resimli());
  EXPECT_EQ(doldur(sifreli(), "is-1").metin, SIFRELI);
}

TEST(IskeletDoldurma, PreviewOverTheCap) {
  test::GeciciKlasor k;
  std::ofstream(k / "k.pdf", std::ios::binary) << buyuk_resimli();
  const std::string iskelet = test::iskelet_metni(buyuk_resimli());
  auto tam = onizleme_icin_doldur(test::baytlar(iskelet), {k / "k.pdf"});
  ASSERT_TRUE(tam) << tam.hata();
  // The cap is inclusive: an output of exactly that many bytes passes, and one byte less in the
  // cap turns the same output into an error.
  EXPECT_TRUE(onizleme_icin_doldur(test::baytlar(iskelet), {k / "k.pdf"}, tam->size()));
  auto fazla = onizleme_icin_doldur(test::baytlar(iskelet), {k / "k.pdf"}, tam->size() - 1);
  ASSERT_FALSE(fazla);
  EXPECT_EQ(fazla.hata(), "PDF yazılamadı: disk hatası (önizleme için çok büyük).");
}

TEST(IskeletDoldurma, ALargeBodyIsFilledFromAFileWithTheSameOutput) {
  // A body above the threshold goes to an unnamed file of the spill folder first: the output is
  // the same bytes, the cap holds the same way, and the folder is left as it was. Without a
  // usable folder the body stays in memory.
  test::GeciciKlasor k;
  std::ofstream(k / "k.pdf", std::ios::binary) << buyuk_resimli();
  // The spill folder has to exist beforehand; the call with "olmayan" further down shows what
  // happens when it does not.
  fs::create_directories(k / "iskeletli");
  const std::string iskelet = test::iskelet_metni(buyuk_resimli());
  auto bellekte = onizleme_icin_doldur(test::baytlar(iskelet), {k / "k.pdf"});
  ASSERT_TRUE(bellekte) << bellekte.hata();
  // The final 0 is the threshold, so even this small body takes the path through the file.
  auto dosyadan = onizleme_icin_doldur(test::baytlar(iskelet), {k / "k.pdf"}, iskelet::onizleme_siniri, k / "iskeletli", 0);
  ASSERT_TRUE(dosyadan) << dosyadan.hata();
  EXPECT_EQ(*dosyadan, *bellekte);
  EXPECT_TRUE(fs::is_empty(k / "iskeletli"));
  auto fazla = onizleme_icin_doldur(test::baytlar(iskelet), {k / "k.pdf"}, bellekte->size() - 1, k / "iskeletli", 0);
  ASSERT_FALSE(fazla);
  EXPECT_EQ(fazla.hata(), "PDF yazılamadı: disk hatası (önizleme için çok büyük).");
  // The folder has to be empty after a refused fill as well, not just after a successful one.
  EXPECT_TRUE(fs::is_empty(k / "iskeletli"));
  auto yok = onizleme_icin_doldur(test::baytlar(iskelet), {k / "k.pdf"}, iskelet::onizleme_siniri, k / "olmayan", 0);
  ASSERT_TRUE(yok) << yok.hata();
  EXPECT_EQ(*yok, *bellekte);
  // A changed placeholder read from the file is refused with the same sentence as from memory.
  std::string bozuk = iskelet;
  const auto i = bozuk.find("%VQISKELET ");
  ASSERT_NE(i, std::string::npos);
  // The marker text is 11 characters long, so this is the first digit of the source number.
  // Swapping one digit for another keeps the length, so the offsets in the xref table stay right
  // and the placeholder's content is the one thing changed.
  bozuk[i + 11] = bozuk[i + 11] == '0' ? '1' : '0';
  auto b1 = onizleme_icin_doldur(test::baytlar(bozuk), {k / "k.pdf"});
  auto b2 = onizleme_icin_doldur(test::baytlar(bozuk), {k / "k.pdf"}, iskelet::onizleme_siniri, k / "iskeletli", 0);
  ASSERT_FALSE(b1);
  ASSERT_FALSE(b2);
  EXPECT_EQ(b1.hata(), b2.hata());
}

TEST(IskeletDoldurma, FillIntoAFile) {
  test::GeciciKlasor k;
  std::ofstream(k / "k.pdf", std::ios::binary) << buyuk_resimli();
  std::ofstream(k / "yukleme.cikti", std::ios::binary) << test::iskelet_metni(buyuk_resimli());
  auto r = iskeleti_dosyaya_doldur(k / "yukleme.cikti", {k / "k.pdf"}, k / ".hedef.pdf.velmarquin-yaziliyor", {});
  ASSERT_TRUE(r) << r.hata();
  // The reported byte count has to equal the real size on disk.
  EXPECT_EQ(r->bayt, fs::file_size(k / ".hedef.pdf.velmarquin-yaziliyor"));
  auto o = iskelet::pdf_dosyadan_ac(k / ".hedef.pdf.velmarquin-yaziliyor");
  ASSERT_TRUE(o);
  iskelet::PdfOkuyucu a = test::bellekten_ac(test::baytlar(buyuk_resimli()));
  EXPECT_EQ(test::nesneler_ayni(a, *o), "");
  // Nothing was reduced or compressed in this fill, and the counters are still written out as 0
  // and the skipped reasons as an empty object, so a reader finds the same keys each time.
  EXPECT_EQ(doldurma_raporu_json(r->rapor),
            R"({"kucultulen":0,"kucultKazanc":0,"sikistirilan":0,"sikistirmaKazanc":0,"atlanan":{},"saydamAtlanan":0})");

  // A failed fill leaves no file behind.
  std::ofstream(k / "kotu.cikti", std::ios::binary) << [] {
    test::PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    // The dictionary names object 5 while the content names object 6. This disagreement is what
    // gets reported, although the length of 1 would not fit object 5 either.
    u.akis(3, "/VQIskelet [0 5 1]", "%VQISKELET 0 6\n");
    u.klasik_xref("/Size 4 /Root 1 0 R", true);
    return u.metin();
  }();
  auto kotu = iskeleti_dosyaya_doldur(k / "kotu.cikti", {k / "k.pdf"}, k / "gecici.pdf", {});
  ASSERT_FALSE(kotu);
  EXPECT_EQ(kotu.hata(),
            "PDF kaydedilmedi: işin PDF'i ile hazırlanan çıktı eşleşmedi (nesne 3: yer tutucu içeriği değişmiş). İşi "
            "kapatıp yeniden açıp tekrar dene.");
  EXPECT_FALSE(fs::exists(k / "gecici.pdf"));
  // A target that cannot be created, worded with the caller's prefix.
  auto yer = iskeleti_dosyaya_doldur(k / "yukleme.cikti", {k / "k.pdf"}, k / "yok" / "x.pdf", {}, "PDF diske yazılamadı");
  // The folder "yok" is never created, so opening the target fails. The text after the prefix is
  // left unchecked.
  ASSERT_FALSE(yer);
  EXPECT_EQ(yer.hata().rfind("PDF diske yazılamadı: ", 0), 0u) << yer.hata();
  // A disk that is full, as the fill reports it.
  EXPECT_EQ(doldurma_hatasi_metni(iskelet::IskeletHatasi::girdi_cikti(ENOSPC, "No space left on device")).rfind(
                "PDF yazılamadı: diskte yer kalmadı", 0),
            0u);
}

TEST(IskeletDoldurma, ReportJson) {
  iskelet::DoldurmaRaporu r;
  r.kucultulen = 2;
  r.kucultKazanc = 1000;
  r.sikistirilan = 1;
  r.sikistirmaKazanc = 7;
  // Added before the JPEG reason but expected after it: the reasons come out in byte order, and
  // "J" sorts before the first UTF-8 byte of "ç".
  r.atlanan["çok büyük"] = 3;
  r.atlanan["JPEG okunamadı: başlık yok"] = 1;
  r.saydamAtlanan = 4;
  EXPECT_EQ(doldurma_raporu_json(r),
            R"({"kucultulen":2,"kucultKazanc":1000,"sikistirilan":1,"sikistirmaKazanc":7,)"
            R"("atlanan":{"JPEG okunamadı: başlık yok":1,"çok büyük":3},"saydamAtlanan":4})");
}

TEST(IskeletDoldurma, SourceIdsAreSplitAsSent) {
  // A missing header becomes one empty id and not an empty list, so the check on ids refuses it
  // like any other empty id.
  EXPECT_EQ(kaynak_kimlikleri(std::nullopt), std::vector<std::string>{""});
  EXPECT_EQ(kaynak_kimlikleri("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
  // Spaces are kept, so an id with a leading space is not quietly turned into a valid one.
  EXPECT_EQ(kaynak_kimlikleri(" a"), std::vector<std::string>{" a"});
  // A full split would give 100,001 entries. The split stops early, but not before passing 64, so
  // a list that is too long can still be told from one of allowed length.
  EXPECT_GT(kaynak_kimlikleri(std::string(100'000, ',')).size(), 64u);
  EXPECT_LE(kaynak_kimlikleri(std::string(100'000, ',')).size(), 66u);
}

}  // namespace
}  // namespace velmarquin
