// Saving outputs built in memory: the shared name rules (percent-decoding, PDF signature, plain
// text, the file beside a saved PDF, export folder numbering) and the four save commands through
// the dispatcher with scripted dialogs.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "baslangic/baslangic.hpp"
#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/paylasilan_durumlar.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/sahte_uygulama.hpp"
#include "iskelet_komut/kaydetme.hpp"
#include "iskelet_komut/kayit_kurallari.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using test::bayt_cagrisi;

// Keeps zero bytes and bytes above 0x7F. A literal with a zero byte must come in as a std::string
// with an explicit length, because the conversion from a plain literal stops at the first zero.
std::vector<std::uint8_t> b(const std::string& s) { return {s.begin(), s.end()}; }

// A file that cannot be opened reads as an empty string, so a check for an empty file needs
// fs::exists or fs::file_size as well.
std::string oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next line runs. An existing file is cut to the new text; a missing parent folder is not created.
void yaz(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// Names in a folder, sorted.
std::vector<std::string> icerik(const fs::path& klasor) {
  std::vector<std::string> adlar;
  for (const auto& g : fs::directory_iterator(klasor)) adlar.push_back(g.path().filename().string());
  // The directory iterator promises no order, so the lists compared below depend on this sort. It
  // goes by byte value: "Is 12.pdf" comes before "ayarlar.json" because capitals sort first.
  std::sort(adlar.begin(), adlar.end());
  return adlar;
}

// ---- shared rules ----------------------------------------------------------------------------

TEST(YuzdeKodu, DecodingTable) {
  // The third text is the file name made from the decoded text, not from the raw input, so one row
  // checks both steps.
  struct Durum {
    std::string girdi, cozulmus, guvenli;
  };
  const std::vector<Durum> durumlar = {
      {"Is%20Emri.pdf", "Is Emri.pdf", "Is Emri.pdf"},
      {"a%2Fb.pdf", "a/b.pdf", "a-b.pdf"},
      {"a%2fb.pdf", "a/b.pdf", "a-b.pdf"},                           // lower-case digits too
      {"%zz", "%zz", "%zz"},                                          // not two hex digits: kept
      {"abc%4", "abc%4", "abc%4"},                                    // a trailing "%4" stays
      {"abc%", "abc%", "abc%"},
      {"%%41", "%A", "%A"},                                           // the first "%" stays, "%41" decodes
      {"a+b", "a+b", "a+b"},                                          // "+" is not a blank
      {"%C3%A7ay.pdf", "\xC3\xA7" "ay.pdf", "\xC3\xA7" "ay.pdf"},     // UTF-8 bytes become one character
      {"%FFx", "\xEF\xBF\xBDx", "\xEF\xBF\xBDx"},                     // an invalid byte becomes U+FFFD
      {"%C3", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},                        // a cut sequence too
      {"%E2%82x", "\xEF\xBF\xBDx", "\xEF\xBF\xBDx"},                // one U+FFFD for one cut sequence
      {"%2e%2e%2f%2e%2e%2fetc", "../../etc", "-..-etc"},              // no separator survives the safe name
      {"..%5C..%5Cx", "..\\..\\x", "-..-x"},
      {"a%00b", std::string("a\0b", 3), "a-b"},
      {"%20%20", "  ", "VelmarQuin"},
      {"", "", "VelmarQuin"},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.girdi);
    EXPECT_EQ(yuzde_kodunu_coz(d.girdi), d.cozulmus);
    // Decoding has to come before cleaning. "a%2Fb.pdf" holds no slash until it is decoded;
    // cleaned first, it would pass unchanged and the slash would appear afterwards.
    EXPECT_EQ(guvenli_dosya_adi(yuzde_kodunu_coz(d.girdi)), d.guvenli);
  }
}

TEST(PdfImzasi, SearchedInTheFirst1024Offsets) {
  // Builds a body whose signature starts exactly at the given offset. Offsets 0 to 1023 are the
  // 1,024 places that count, so 1023 is the last hit and 1024 the first miss.
  auto govde = [](std::size_t ofset) {
    std::string s(ofset, 'x');
    s += "%PDF-1.7\n";
    return b(s);
  };
  EXPECT_TRUE(pdf_imzasi_var_mi(govde(0)));
  EXPECT_TRUE(pdf_imzasi_var_mi(govde(1023)));
  EXPECT_FALSE(pdf_imzasi_var_mi(govde(1024)));
  EXPECT_FALSE(pdf_imzasi_var_mi(b("%PDF")));  // shorter than the signature
  EXPECT_FALSE(pdf_imzasi_var_mi(b("")));
  std::string tam(1023, 'x');
  tam += "%PDF-";  // exactly 1,028 bytes: the last signature that counts
  EXPECT_TRUE(pdf_imzasi_var_mi(b(tam)));
  // Without the hyphen 1,027 bytes remain, ending in "%PDF". Offset 1023 is still within the
  // limit, but only four of the five signature bytes are left, so the answer turns to no.
  tam.pop_back();
  EXPECT_FALSE(pdf_imzasi_var_mi(b(tam)));
}

TEST(DuzMetin, PlainTextRule) {
  // Tab, CR and LF are the control characters accepted here. Empty input, a byte of 0x80, a form
  // feed or a zero byte each lead to a refusal.
  EXPECT_TRUE(duz_metin_mi(b("0\r\nSECTION\n\tEOF\n")));
  EXPECT_FALSE(duz_metin_mi(b("")));
  EXPECT_FALSE(duz_metin_mi(b("a\x80")));
  EXPECT_FALSE(duz_metin_mi(b("a\fb")));
  EXPECT_FALSE(duz_metin_mi(b(std::string("a\0b", 3))));
  // These bytes are all printable ASCII, so the refusal comes from the PDF signature at offset 3
  // and not from the test of single bytes.
  EXPECT_FALSE(duz_metin_mi(b("IN;%PDF-1.4")));
}

TEST(YaninaDosyaYolu, EkAndUzantiTable) {
  const fs::path kayitli = "/isler/Is.pdf";
  struct Durum {
    std::string ek, uzanti;
    // No value means that the pair of suffix and extension must be refused. The rows fit a suffix
    // of 1 to 16 bytes that starts with a lower-case letter and goes on with lower-case letters,
    // digits or hyphens, and an extension of exactly "pdf", "dxf" or "plt".
    std::optional<std::string> ad;
  };
  const std::vector<Durum> durumlar = {
      {"kesim", "pdf", "Is_kesim.pdf"},
      {"kesim", "dxf", "Is_kesim.dxf"},
      {"kesim-2", "plt", "Is_kesim-2.plt"},
      {"a", "pdf", "Is_a.pdf"},
      {"abcdefghijklmnop", "pdf", "Is_abcdefghijklmnop.pdf"},  // 16 bytes
      {"abcdefghijklmnopq", "pdf", std::nullopt},              // 17 bytes
      {"", "pdf", std::nullopt},
      {"Kesim", "pdf", std::nullopt},
      {"-kesim", "pdf", std::nullopt},
      {"1kesim", "pdf", std::nullopt},
      {"kesim_2", "pdf", std::nullopt},
      {"kesim.2", "pdf", std::nullopt},
      {"a/b", "pdf", std::nullopt},
      {"..", "pdf", std::nullopt},
      {"k%2F", "pdf", std::nullopt},  // not decoded, and "%" is not allowed
      {"kesim", "PDF", std::nullopt},
      {"kesim", "txt", std::nullopt},
      {"kesim", "", std::nullopt},
      {"kesim", "pdf/../x", std::nullopt},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ek + " " + d.uzanti);
    auto yol = yanina_dosya_yolu(kayitli, d.ek, d.uzanti);
    // This must stop the test on a mismatch, since the next check dereferences the result whenever
    // a name is expected.
    ASSERT_EQ(yol.has_value(), d.ad.has_value());
    if (d.ad) {
      EXPECT_EQ(*yol, fs::path("/isler") / *d.ad);
    }
  }
  EXPECT_EQ(*yanina_dosya_yolu("/a/Kartvizit 12.pdf", "kesim", "dxf"), fs::path("/a/Kartvizit 12_kesim.dxf"));
  // Just the last extension is dropped: "Is.v2.pdf" has the stem "Is.v2", which gives
  // "Is.v2_kesim.pdf".
  EXPECT_EQ(*yanina_dosya_yolu("/a/Is.v2.pdf", "kesim", "pdf"), fs::path("/a/Is.v2_kesim.pdf"));
  // The byte 0xFF is not valid UTF-8, so it becomes U+FFFD in the new name. The new file's stem
  // then differs from that of the saved PDF.
  EXPECT_EQ(*yanina_dosya_yolu("/a/Is\xff.pdf", "kesim", "pdf"), fs::path("/a/Is\xEF\xBF\xBD_kesim.pdf"));
  EXPECT_FALSE(yanina_dosya_yolu("Is.pdf", "kesim", "pdf"));  // no parent folder
  EXPECT_FALSE(yanina_dosya_yolu("/a/", "kesim", "pdf"));     // no file name
}

TEST(DisaAktarimKlasoru, NumberingUpTo999) {
  test::GeciciKlasor k;
  const fs::path secilen = k / "secilen";
  auto ilk = disa_aktarim_klasoru_olustur(secilen, "Parcalar");  // the chosen folder is made too
  ASSERT_TRUE(ilk) << ilk.hata();
  EXPECT_EQ(*ilk, secilen / "Parcalar");
  EXPECT_TRUE(fs::is_directory(*ilk));

  // The call above made "Parcalar", so numbering goes on at 2. This file blocks 2, the next call
  // makes 3, and the one after it finds 3 taken and makes 4: the function creates the folder it
  // returns.
  yaz(secilen / "Parcalar (2)", "a file takes the name as well");
  EXPECT_EQ(*disa_aktarim_klasoru_olustur(secilen, "Parcalar"), secilen / "Parcalar (3)");
  EXPECT_EQ(*disa_aktarim_klasoru_olustur(secilen, "Parcalar"), secilen / "Parcalar (4)");
  // The name is cleaned before it is joined to the chosen folder, so "a/b" gives one folder and
  // not a nested pair.
  EXPECT_EQ(*disa_aktarim_klasoru_olustur(secilen, "a/b"), secilen / "a-b");

  // The plain name and the numbers 2 to 4 are already taken, so filling 5 to 999 leaves no free
  // name.
  for (unsigned n = 5; n <= 999; ++n) fs::create_directory(secilen / ("Parcalar (" + std::to_string(n) + ")"));
  // All taken: the last one, a folder, becomes the export folder again.
  auto son = disa_aktarim_klasoru_olustur(secilen, "Parcalar");
  ASSERT_TRUE(son) << son.hata();
  EXPECT_EQ(*son, secilen / "Parcalar (999)");

  // The last one as a file: refused with the system's words.
  fs::remove(secilen / "Parcalar (999)");
  yaz(secilen / "Parcalar (999)", "x");
  auto dosya = disa_aktarim_klasoru_olustur(secilen, "Parcalar");
  ASSERT_FALSE(dosya);
  // The system's text is fetched at run time, as its wording belongs to the C library, while 17 is
  // the fixed value of EEXIST on Linux.
  EXPECT_EQ(dosya.hata(), "Klasör oluşturulamadı: bu adla bir dosya ya da klasör zaten var. Başka bir ad seç. (Ayrıntı: " +
                              std::string(std::strerror(EEXIST)) + ", hata 17)");
  // The refusal must also leave the blocking file as it was.
  EXPECT_EQ(oku(secilen / "Parcalar (999)"), "x");
}

// ---- commands --------------------------------------------------------------------------------

class Kaydetme : public ::testing::Test {
 protected:
  // Registers the shared states with the app before a test sends its first command; the commands
  // and the reading helpers below both go to these states.
  Kaydetme() { durumlari_kaydet(app.uygulama().durumlar()); }

  // The order of these members matters. The app is built from the path of kok, and masaustu is
  // made inside it, so kok must come first; destruction runs the other way round, so the app is
  // gone before kok is.
  test::GeciciKlasor kok;
  test::SahteUygulama app{kok.yol()};
  const fs::path masaustu = [this] {
    fs::path p = kok / "masaustu";
    fs::create_directories(p);
    return p;
  }();

  // Queues the answer for a dialog, so it must be called before the command that opens one. With
  // nothing queued, the dialog counts as cancelled.
  void diyalog(std::optional<fs::path> yol) {
    std::lock_guard k(app.diyaloglar.m);
    app.diyaloglar.yanitlar.push_back(std::move(yol));
  }
  // Needs at least one dialog shown before it, because back() on an empty list is undefined.
  platform::DiyalogIstegi son_diyalog() {
    std::lock_guard k(app.diyaloglar.m);
    return app.diyaloglar.gosterilenler.back();
  }
  // Copies the path out of the guarded state. An empty result means that no print PDF is recorded;
  // the result of kullan is unwrapped without a check, so this is meant for a state that boz has
  // not broken.
  std::optional<fs::path> son_kayit() {
    return son_kayit_durumu(app.uygulama()).kullan("x", [](SonKayit& s) { return s.yol; }).deger();
  }
  std::optional<fs::path> export_dir() {
    return export_dir_durumu(app.uygulama()).kullan("x", [](ExportDir& s) { return s.klasor; }).deger();
  }
  // Sends the body as raw bytes through the dispatcher and returns the whole answer, so a test can
  // check either the JSON or the error sentence.
  Yanit kaydet(const std::string& govde, std::vector<std::pair<std::string, std::string>> basliklar) {
    return app.cagir(bayt_cagrisi("save_export", b(govde), std::move(basliklar)));
  }
  // Compares parsed values, so key order and blanks in the answer do not matter. A failed ASSERT
  // leaves just this helper; the calling test goes on.
  static void sonuc_json(const Yanit& y, const nlohmann::json& beklenen) {
    ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
    EXPECT_EQ(nlohmann::json::parse(y.metin), beklenen);
  }
  // Makes a state unusable by throwing while it is in use. The exception comes back out of kullan
  // and is swallowed here; what stays is a state that later commands can no longer read. The
  // lambda names int as its return type because its body never returns a value.
  template <class T>
  static void boz(Korunan<T>& k) {
    try {
      (void)k.kullan("x", [](T&) -> int { throw std::runtime_error("bozuk"); });
    } catch (const std::runtime_error&) {
    }
  }
};

TEST_F(Kaydetme, SaveExportWritesTheChosenFileAndRecordsPrintPdfs) {
  diyalog(masaustu / "Is 12.pdf");
  // The header carries the name percent-encoded and the dialog shows it decoded. The file goes to
  // the path the dialog returns, which here has the same name.
  sonuc_json(kaydet("%PDF-1.7 a", {{"x-kind", "pdf"}, {"x-file-name", "Is%2012.pdf"}}), {{"saved", true}});
  EXPECT_EQ(oku(masaustu / "Is 12.pdf"), "%PDF-1.7 a");
  EXPECT_EQ(son_kayit(), masaustu / "Is 12.pdf");
  auto d = son_diyalog();
  EXPECT_EQ(d.tur, platform::DiyalogIstegi::Tur::Kaydet);
  EXPECT_EQ(d.onerilen_ad, "Is 12.pdf");
  ASSERT_EQ(d.filtreler.size(), 1u);
  EXPECT_EQ(d.filtreler[0].ad, "PDF");
  EXPECT_EQ(d.filtreler[0].uzantilar, std::vector<std::string>{"pdf"});
  EXPECT_EQ(d.sahip_pencere, "main");

  // A JSON file replaces an existing one and leaves the last print PDF alone; "PDF" in capitals
  // is not the PDF kind.
  yaz(masaustu / "ayarlar.json", "eski ve daha uzun içerik");
  diyalog(masaustu / "ayarlar.json");
  sonuc_json(kaydet("{}", {{"x-kind", "PDF"}, {"x-file-name", "ayarlar.json"}}), {{"saved", true}});
  // The old text was longer than "{}", so an overwrite that did not shorten the file would leave a
  // tail and fail here.
  EXPECT_EQ(oku(masaustu / "ayarlar.json"), "{}");
  EXPECT_EQ(son_diyalog().filtreler[0].ad, "JSON");
  EXPECT_EQ(son_kayit(), masaustu / "Is 12.pdf");
  EXPECT_EQ(icerik(masaustu), (std::vector<std::string>{"Is 12.pdf", "ayarlar.json"}));  // no temp file left
}

TEST_F(Kaydetme, SaveExportSuggestedNames) {
  struct Durum {
    // No value leaves the header out, while an empty text sends it empty; both end at the default
    // name.
    std::optional<std::string> ad;
    std::string kind, onerilen;
  };
  // A name that is blank after decoding becomes "velmarquin" plus the extension of the kind. This
  // is decided before the cleaning rule, whose own fallback would be "VelmarQuin" without an
  // extension.
  const std::vector<Durum> durumlar = {
      {std::nullopt, "pdf", "velmarquin.pdf"},
      {"%20%09", "pdf", "velmarquin.pdf"},
      {"%E3%80%80", "json", "velmarquin.json"},  // U+3000 alone is blank
      {"", "json", "velmarquin.json"},
      {"a%2Fb.pdf", "pdf", "a-b.pdf"},
      {"%20rapor%20.pdf", "pdf", "rapor .pdf"},  // the safe name of the untrimmed text
      {"%C3%A7%C4%B1kt%C4%B1.pdf", "pdf", "\xC3\xA7\xC4\xB1kt\xC4\xB1.pdf"},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad.value_or("<yok>"));
    std::vector<std::pair<std::string, std::string>> basliklar{{"x-kind", d.kind}};
    if (d.ad) basliklar.emplace_back("x-file-name", *d.ad);
    sonuc_json(kaydet("x", basliklar), {{"saved", false}});  // nothing scripted: cancelled
    EXPECT_EQ(son_diyalog().onerilen_ad, d.onerilen);
  }
  // A header with a byte outside visible ASCII counts as absent.
  sonuc_json(kaydet("x", {{"x-kind", "pdf"}, {"x-file-name", "\xC3\xA7.pdf"}}), {{"saved", false}});
  // The same letter arrives intact when it is percent-encoded, as in the last row of the table. A
  // page therefore has to encode the name, or the user is offered the default.
  EXPECT_EQ(son_diyalog().onerilen_ad, "velmarquin.pdf");
}

TEST_F(Kaydetme, CancelledDialogsLeaveTheStatesAsTheyWere) {
  diyalog(masaustu / "Is.pdf");
  sonuc_json(kaydet("%PDF-", {{"x-kind", "pdf"}}), {{"saved", true}});
  diyalog(masaustu);
  // Both states now hold a value, so the cancelled calls below have something they could wrongly
  // overwrite.
  ASSERT_EQ(app.json_cagir("pick_export_folder", R"({"name":"Parcalar"})").tur, Yanit::Tur::Json);

  sonuc_json(kaydet("%PDF-", {{"x-kind", "pdf"}}), {{"saved", false}});
  EXPECT_EQ(son_kayit(), masaustu / "Is.pdf");
  // With no answer queued the pick is cancelled. That is reported as JSON null and not as an
  // error, and neither a folder nor a new state comes of it.
  auto y = app.json_cagir("pick_export_folder", R"({"name":"Baska"})");
  EXPECT_EQ(y.metin, "null");
  EXPECT_EQ(son_diyalog().tur, platform::DiyalogIstegi::Tur::KlasorSec);
  EXPECT_EQ(export_dir(), masaustu / "Parcalar");
  EXPECT_FALSE(fs::exists(masaustu / "Baska"));
}

TEST_F(Kaydetme, JsonPayloadsAreRefused) {
  // No export folder and no print PDF are set here, yet the sentence is about the payload, so the
  // payload is tested before the states. The empty dialog list below shows that it is also tested
  // before asking the user.
  for (const char* ad : {"save_export", "save_export_into", "save_export_yanina"}) {
    auto y = app.json_cagir(ad, "{}");
    EXPECT_EQ(y.tur, Yanit::Tur::Hata) << ad;
    EXPECT_EQ(y.metin, "Kaydedilecek veri alınamadı.") << ad;
  }
  std::lock_guard k(app.diyaloglar.m);
  EXPECT_TRUE(app.diyaloglar.gosterilenler.empty());
}

TEST_F(Kaydetme, AFailedWriteLeavesTheOldFileAndNoTempFile) {
  yaz(masaustu / "Is.pdf", "eski iyi dosya");
  // The process may not grow a file beyond 1,000 bytes: the write of 5,000 fails part way.
  struct rlimit eski {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &eski), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
  // the write fails with EFBIG instead and the command can report it.
  auto eski_sinyal = signal(SIGXFSZ, SIG_IGN);
  // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again without special rights.
  struct rlimit dar = eski;
  dar.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &dar), 0);
  diyalog(masaustu / "Is.pdf");
  auto y = kaydet(std::string(5000, 'y'), {{"x-kind", "pdf"}});
  // Limit and signal are put back before the answer is checked. A failing ASSERT returns at once,
  // and the 1,000-byte limit would then apply to later tests in the same process.
  setrlimit(RLIMIT_FSIZE, &eski);
  signal(SIGXFSZ, eski_sinyal);

  ASSERT_EQ(y.tur, Yanit::Tur::Hata);
  // In Turkish; the system's text only in the detail.
  EXPECT_EQ(y.metin, "Dosya yazılamadı: dosya bu disk için çok büyük. FAT32 biçimli diskler 4 GB'tan büyük dosya "
                     "almaz; başka bir diske kaydet. (Ayrıntı: " +
                         std::string(std::strerror(EFBIG)) + ", hata 27)");
  // Writing straight into the target would have destroyed this text before the failure. It
  // survives because the new content replaces the old file only once it is complete.
  EXPECT_EQ(oku(masaustu / "Is.pdf"), "eski iyi dosya");
  EXPECT_EQ(icerik(masaustu), std::vector<std::string>{"Is.pdf"});
  EXPECT_FALSE(son_kayit());  // a failed save records nothing
}

// Real failing writes as a user meets them, each worded in Turkish with the folder named where the
// folder is the cause; the system's own text stays in the detail.
TEST_F(Kaydetme, FailedWritesSayTheCauseInTurkish) {
  // This folder is never created, so a save into it fails with ENOENT.
  const fs::path gitti = masaustu / "silinen klasör";
  // A plain file that the second row uses as if it were a folder, which gives ENOTDIR.
  yaz(masaustu / "dosya", "x");
  fs::create_directory(masaustu / "Klasor.pdf");
  // With ".pdf" the name has 304 bytes, above the 255 that common Linux file systems allow for one
  // name.
  const std::string uzun(300, 'a');
  struct Durum {
    fs::path yol;
    std::string metin;
  };
  // A missing folder and a file in the folder's place share one sentence, as the user has to pick
  // another folder in both cases; only the detail differs. The numbers 2, 20, 21 and 36 are the
  // Linux errno values.
  const Durum durumlar[] = {
      {gitti / "Is.pdf", "Dosya yazılamadı: klasör bulunamadı: " + gitti.string() +
                             ". Silinmiş, taşınmış ya da diski çıkarılmış olabilir; var olan bir klasör seçip yeniden "
                             "kaydet. (Ayrıntı: " +
                             std::strerror(ENOENT) + ", hata 2)"},
      {masaustu / "dosya" / "Is.pdf", "Dosya yazılamadı: klasör bulunamadı: " + (masaustu / "dosya").string() +
                                          ". Silinmiş, taşınmış ya da diski çıkarılmış olabilir; var olan bir klasör "
                                          "seçip yeniden kaydet. (Ayrıntı: " +
                                          std::strerror(ENOTDIR) + ", hata 20)"},
      {masaustu / "Klasor.pdf", "Dosya yazılamadı: bu adla bir klasör var. Başka bir ad seç. (Ayrıntı: " +
                                    std::string(std::strerror(EISDIR)) + ", hata 21)"},
      {masaustu / (uzun + ".pdf"), "Dosya yazılamadı: dosya adı ya da yolu çok uzun. Daha kısa bir ad ya da daha üst "
                                   "bir klasör seç. (Ayrıntı: " +
                                       std::string(std::strerror(ENAMETOOLONG)) + ", hata 36)"},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.yol.string());
    diyalog(d.yol);
    auto y = kaydet("%PDF-1.7", {{"x-kind", "pdf"}});
    ASSERT_EQ(y.tur, Yanit::Tur::Hata);
    EXPECT_EQ(y.metin, d.metin);
  }
  // The kind was "pdf" in each of these saves, so recording must wait until the write has
  // succeeded.
  EXPECT_FALSE(son_kayit());
  EXPECT_TRUE(fs::is_directory(masaustu / "Klasor.pdf"));
}

TEST_F(Kaydetme, ARelativeDialogPathIsRefused) {
  // A relative answer would be written under the working folder, wherever that is.
  const std::string cumle = "Kayıt yeri kullanılamıyor: seçilen yer bir dosya yolu değil";
  // The third path is absolute but ends in a separator, so it names no file; it gets the same
  // refusal as the two relative ones.
  for (fs::path yol : {fs::path("Is-goreli.pdf"), fs::path("alt/Is-goreli.pdf"), masaustu / ""}) {
    SCOPED_TRACE(yol.string());
    diyalog(yol);
    auto y = kaydet("%PDF-1.7", {{"x-kind", "pdf"}});
    ASSERT_EQ(y.tur, Yanit::Tur::Hata);
    EXPECT_EQ(y.metin, cumle);
  }
  EXPECT_FALSE(fs::exists(fs::current_path() / "Is-goreli.pdf"));
  EXPECT_FALSE(son_kayit());
}

TEST_F(Kaydetme, ALinkInPlaceOfTheTargetIsReplacedNotWrittenThrough) {
  const fs::path kurban = kok / "kurban.txt";
  yaz(kurban, "kurbanın içeriği");
  // The dialog's path is now a link to a file elsewhere. Opening it for writing would follow the
  // link and change kurban, whereas moving a finished file onto the path replaces the link itself.
  fs::create_symlink(kurban, masaustu / "Is.pdf");
  diyalog(masaustu / "Is.pdf");
  sonuc_json(kaydet("%PDF-1.7 yeni", {{"x-kind", "pdf"}}), {{"saved", true}});
  EXPECT_EQ(oku(kurban), "kurbanın içeriği");
  EXPECT_FALSE(fs::is_symlink(masaustu / "Is.pdf"));
  EXPECT_EQ(oku(masaustu / "Is.pdf"), "%PDF-1.7 yeni");
  EXPECT_EQ(icerik(masaustu), std::vector<std::string>{"Is.pdf"});
}

TEST_F(Kaydetme, ExportFolderAndSavingIntoIt) {
  // Each test gets a new fixture and thus empty states, so no export folder is chosen yet.
  auto y = app.cagir(bayt_cagrisi("save_export_into", b("x"), {{"x-file-name", "a.pdf"}}));
  EXPECT_EQ(y.metin, "Önce hedef klasör seçilmeli.");

  // The plain name is taken in advance, so the pick has to answer with "Is 7 (2)". The page learns
  // the real folder from the answer, a bare JSON string.
  fs::create_directory(masaustu / "Is 7");
  diyalog(masaustu);
  y = app.json_cagir("pick_export_folder", R"({"name":"Is 7"})");
  ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
  EXPECT_EQ(nlohmann::json::parse(y.metin), (masaustu / "Is 7 (2)").string());
  EXPECT_EQ(export_dir(), masaustu / "Is 7 (2)");

  sonuc_json(app.cagir(bayt_cagrisi("save_export_into", b("parca 1"), {{"x-file-name", "Is%207_1.pdf"}, {"x-kind", "pdf"}})),
             {{"saved", true}});
  EXPECT_EQ(oku(masaustu / "Is 7 (2)" / "Is 7_1.pdf"), "parca 1");
  // Replaced without asking; no blank test: an empty name is the safe name's default.
  sonuc_json(app.cagir(bayt_cagrisi("save_export_into", b("parca 1b"), {{"x-file-name", "Is%207_1.pdf"}})), {{"saved", true}});
  sonuc_json(app.cagir(bayt_cagrisi("save_export_into", b("adsiz"), {})), {{"saved", true}});
  // The name decodes to "../../kacak.pdf" and is then cleaned to "-..-kacak.pdf": the leading dots
  // go and the slashes become hyphens, so the file lands inside the export folder.
  sonuc_json(app.cagir(bayt_cagrisi("save_export_into", b("yukari"), {{"x-file-name", "..%2F..%2Fkacak.pdf"}})),
             {{"saved", true}});
  EXPECT_EQ(icerik(masaustu / "Is 7 (2)"), (std::vector<std::string>{"-..-kacak.pdf", "Is 7_1.pdf", "VelmarQuin"}));
  EXPECT_EQ(oku(masaustu / "Is 7 (2)" / "Is 7_1.pdf"), "parca 1b");
  // The first of these saves even carried the kind "pdf". Only save_export may set the record, or
  // save_export_yanina would place its files beside the wrong PDF.
  EXPECT_FALSE(son_kayit());  // never a print PDF
}

TEST_F(Kaydetme, SaveBesideTheLastPrintPdf) {
  // No dialog takes part in this command: the folder and the stem come from the recorded print
  // PDF, the rest of the name from the two headers.
  auto yanina = [&](const std::string& govde, std::vector<std::pair<std::string, std::string>> basliklar) {
    return app.cagir(bayt_cagrisi("save_export_yanina", b(govde), std::move(basliklar)));
  };
  // The suffix is valid, so this refusal can only be about the missing print PDF.
  EXPECT_EQ(yanina("x", {{"x-ek", "kesim"}}).metin, "Önce baskı PDF'i kaydedilmeli.");

  diyalog(masaustu / "Is.pdf");
  sonuc_json(kaydet("%PDF-", {{"x-kind", "pdf"}}), {{"saved", true}});

  // The answer gives the bare file name, not the path, so the page can show what was written.
  sonuc_json(yanina("0\nSECTION\n", {{"x-ek", "kesim-2"}, {"x-uzanti", "plt"}}), {{"saved", true}, {"ad", "Is_kesim-2.plt"}});
  EXPECT_EQ(oku(masaustu / "Is_kesim-2.plt"), "0\nSECTION\n");
  // "pdf" when absent; a PDF body is written without a content test, even empty.
  sonuc_json(yanina("", {{"x-ek", "kesim"}}), {{"saved", true}, {"ad", "Is_kesim.pdf"}});
  EXPECT_TRUE(fs::exists(masaustu / "Is_kesim.pdf"));
  EXPECT_EQ(fs::file_size(masaustu / "Is_kesim.pdf"), 0u);

  for (const char* ek : {"Kesim", "-kesim", "", "abcdefghijklmnopq"}) {
    EXPECT_EQ(yanina("x", {{"x-ek", ek}, {"x-uzanti", "dxf"}}).metin, "Geçersiz dosya eki.") << ek;
  }
  EXPECT_EQ(yanina("x", {}).metin, "Geçersiz dosya eki.");  // no ek at all
  EXPECT_EQ(yanina("x", {{"x-ek", "kesim"}, {"x-uzanti", "svg"}}).metin, "Geçersiz dosya eki.");

  const std::string DUZ_DEGIL = "Kesim dosyası düz metin olmalı.";
  // After 1,023 bytes the signature sits at the last offset that counts and the body is refused.
  // After 1,024 it is out of reach, the rest is printable, and the file is saved.
  std::string onde(1023, 'x');
  EXPECT_EQ(yanina(onde + "%PDF-1.4", {{"x-ek", "kesim"}, {"x-uzanti", "dxf"}}).metin, DUZ_DEGIL);
  std::string sonra(1024, 'x');
  sonuc_json(yanina(sonra + "%PDF-1.4", {{"x-ek", "kesim"}, {"x-uzanti", "dxf"}}), {{"saved", true}, {"ad", "Is_kesim.dxf"}});
  // An empty body is refused here although it was accepted for "pdf" above: the content test
  // applies to the cutting formats, and empty input is not plain text.
  EXPECT_EQ(yanina("", {{"x-ek", "kesim"}, {"x-uzanti", "dxf"}}).metin, DUZ_DEGIL);
  EXPECT_EQ(yanina("\x80", {{"x-ek", "kesim"}, {"x-uzanti", "dxf"}}).metin, DUZ_DEGIL);
  EXPECT_EQ(yanina("a\fb", {{"x-ek", "kesim"}, {"x-uzanti", "dxf"}}).metin, DUZ_DEGIL);
  EXPECT_EQ(oku(masaustu / "Is_kesim.dxf"), sonra + "%PDF-1.4");  // the refusals wrote nothing
}

TEST_F(Kaydetme, UnusableStates) {
  diyalog(masaustu);
  // A folder is picked before the state is broken, so the later refusal cannot be mistaken for the
  // one given when no folder was chosen.
  ASSERT_EQ(app.json_cagir("pick_export_folder", R"({"name":"Once"})").tur, Yanit::Tur::Json);
  boz(export_dir_durumu(app.uygulama()));
  boz(son_kayit_durumu(app.uygulama()));

  diyalog(masaustu);
  // The folder is made first and recorded afterwards, so a state that cannot be used turns the
  // answer into an error when the folder already exists.
  EXPECT_EQ(app.json_cagir("pick_export_folder", R"({"name":"Sonra"})").metin, "Klasör durumu okunamadı.");
  EXPECT_TRUE(fs::is_directory(masaustu / "Sonra"));  // the folder stays made
  EXPECT_EQ(app.cagir(bayt_cagrisi("save_export_into", b("x"), {})).metin, "Klasör durumu okunamadı.");
  EXPECT_EQ(app.cagir(bayt_cagrisi("save_export_yanina", b("x"), {{"x-ek", "kesim"}})).metin, "Kayıt durumu okunamadı.");
  // Recording the print PDF is skipped silently: the save itself succeeds.
  diyalog(masaustu / "Is.pdf");
  // The file is on disk by the time the record is attempted, so an error here would report a
  // finished save as failed.
  sonuc_json(kaydet("%PDF-", {{"x-kind", "pdf"}}), {{"saved", true}});
  EXPECT_EQ(oku(masaustu / "Is.pdf"), "%PDF-");
}

}  // namespace
}  // namespace velmarquin
