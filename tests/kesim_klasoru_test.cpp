// The cutting machines' hot folders: the map file (reading, writing, its lock) and sending cut
// files into a folder through the commands, with scripted folder dialogs.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/sahte_uygulama.hpp"
#include "kesim_klasoru/kesim_klasoru.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using test::bayt_cagrisi;

// Copies by the string's length, not up to a terminator, so bodies with zero bytes, as in the
// "0\n\0" row, arrive whole.
std::vector<std::uint8_t> b(const std::string& s) { return {s.begin(), s.end()}; }

// A file that can't be opened reads as an empty string, so comparing with "" can't tell a missing
// file from an empty one.
std::string oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Replaces existing content. The temporary stream is closed when the statement ends, so the bytes
// can be read back on return. The parent folder must exist already, since a failed open goes
// unnoticed here.
void yaz(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// Directory iteration has no fixed order, so the names are sorted to be comparable with literal
// lists. Dot files are listed too, which lets the tests notice a temp file left behind.
std::vector<std::string> icerik(const fs::path& klasor) {
  std::vector<std::string> adlar;
  for (const auto& g : fs::directory_iterator(klasor)) adlar.push_back(g.path().filename().string());
  std::sort(adlar.begin(), adlar.end());
  return adlar;
}

// Plain printable text with line feeds, so it passes the text check made on dxf bodies and serves
// as the ordinary cut file.
const std::string DXF = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";

// ---- the map's text --------------------------------------------------------------------------

TEST(KesimKlasorleri, MapFilesTable) {
  // An empty harita is expected both for a valid empty object and for text that is refused,
  // because the parser reports the two alike.
  struct Durum {
    std::string ad, metin;
    KesimKlasorleri harita;
  };
  // Broken JSON or a top level that is no object yields an empty map, while an unusable path costs
  // only its own entry: in the relative path row km-b survives. The deep nesting row has 100000
  // open brackets and must come back as an empty map instead of exhausting the stack.
  const std::vector<Durum> durumlar = {
      {"two entries", R"({"km-a": "/a", "km-b": "/b/c"})", {{"km-a", "/a"}, {"km-b", "/b/c"}}},
      {"trailing blanks", "{\"km-a\": \"/a\"} \t\r\n", {{"km-a", "/a"}}},
      {"empty object", "{}", {}},
      {"an array", R"(["/a"])", {}},
      {"invalid JSON", R"({"km-a": "/a")", {}},
      {"text after the object", R"({"km-a": "/a"} x)", {}},
      {"a second object", R"({"km-a": "/a"}{})", {}},
      {"a number value", R"({"km-a": 1})", {}},
      {"a nested object", R"({"km-a": {"x": "/a"}})", {}},
      {"null", "null", {}},
      {"empty file", "", {}},
      {"a relative path is no folder", R"({"km-a": "isler/kesim", "km-b": "/b"})", {{"km-b", "/b"}}},
      {"an empty path is no folder", R"({"km-a": ""})", {}},
      {"a NUL in the path is no folder", R"({"km-a": "/a\u0000b"})", {}},
      {"escapes and UTF-8", R"({"km-a": "/m\u00fc\u015fteri/\"x\""})", {{"km-a", "/m\xC3\xBC\xC5\x9Fteri/\"x\""}}},
      {"invalid UTF-8", "{\"km-a\": \"/a\xFF\"}", {}},
      {"the later duplicate wins", R"({"km-a": "/a", "km-a": "/b"})", {{"km-a", "/b"}}},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), {}},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    EXPECT_EQ(kesim_klasorleri_ayristir(d.metin), d.harita);
  }
}

TEST(KesimKlasorleri, ByteExactText) {
  EXPECT_EQ(kesim_klasorleri_metni({}), "{}");
  // The entries are given as b, a and must come out as a, b. Quotes and backslashes are escaped,
  // UTF-8 stays as raw bytes, and no line feed follows the closing brace.
  EXPECT_EQ(kesim_klasorleri_metni({{"km-b", "/b"}, {"km-a", "/m\xC3\xBC\"\\"}}),
            "{\n  \"km-a\": \"/m\xC3\xBC\\\"\\\\\",\n  \"km-b\": \"/b\"\n}");
}

TEST(KesimKlasorleri, ProfileIdRule) {
  // 40 characters is the longest id and 41 is refused below. A hyphen may end an id but not begin
  // it.
  for (const std::string& p : std::vector<std::string>{"a", "km-abc123", std::string(40, 'a'), "a-"}) EXPECT_TRUE(kesim_profili_gecerli_mi(p)) << p;
  for (const std::string& p : std::vector<std::string>{"", std::string(41, 'a'), "1km", "-km", "Km", "km_a", "km/a", "km a"}) {
    EXPECT_FALSE(kesim_profili_gecerli_mi(p)) << p;
  }
}

TEST(KesimKlasorleri, CandidateNames) {
  // Number 1 is the plain name; from 2 on the number goes between the stem and the extension, so
  // the file type stays recognisable.
  EXPECT_EQ(kesim_dosyasi_adayi("Kartvizit_kesim.dxf", "dxf", 1), "Kartvizit_kesim.dxf");
  EXPECT_EQ(kesim_dosyasi_adayi("Kartvizit_kesim.dxf", "dxf", 2), "Kartvizit_kesim-2.dxf");
  EXPECT_EQ(kesim_dosyasi_adayi("Kartvizit_kesim.dxf", "dxf", 999), "Kartvizit_kesim-999.dxf");
  EXPECT_EQ(kesim_dosyasi_adayi("Ad_kesim", "plt", 3), "Ad_kesim-3.plt");  // no extension to take off
}

// ---- commands --------------------------------------------------------------------------------

class KesimKlasoru : public ::testing::Test {
 protected:
  // Must be declared before app and sicak, whose initialisers use it. Members are destroyed in
  // reverse order, so the folder also outlives the application working in it.
  test::GeciciKlasor kok;
  test::SahteUygulama app{kok.yol()};
  // Created while the fixture is built, so a test starts with an existing, empty folder. The space
  // in its name makes the tests run with a path that needs careful handling.
  const fs::path sicak = [this] {
    fs::path p = kok / "sicak klasor";
    fs::create_directories(p);
    return p;
  }();

  // Gives only the path; the file appears with the first successful write. The application folder
  // is dereferenced unchecked, so it has to be resolvable in the fake application.
  fs::path harita_dosyasi() { return *uygulama_klasoru(app.uygulama()) / "kesim-klasorleri.json"; }
  // Queues the answer for a coming folder dialog, so it has to be called before sec. With nothing
  // queued the choice counts as cancelled, which the first command test relies on. The queue is
  // shared, hence the lock.
  void diyalog(std::optional<fs::path> yol) {
    std::lock_guard k(app.diyaloglar.m);
    app.diyaloglar.yanitlar.push_back(std::move(yol));
  }
  Yanit sec(const std::string& profil) {
    return app.json_cagir("kesim_klasoru_sec", nlohmann::json{{"profil", profil}}.dump());
  }
  Yanit unut(const std::string& profil) {
    return app.json_cagir("kesim_klasorunu_unut", nlohmann::json{{"profil", profil}}.dump());
  }
  // Reads the map through the command, not from the file, so a comparison covers reading and
  // parsing as well. A reply of another kind is recorded as a failure before the parse.
  nlohmann::json harita() {
    auto y = app.json_cagir("kesim_klasorleri", "");
    EXPECT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
    return nlohmann::json::parse(y.metin);
  }
  // Sends exactly the headers given, so a test can leave one out or malform it. The overload below
  // fills in four valid ones.
  Yanit gonder(const std::string& govde, std::vector<std::pair<std::string, std::string>> basliklar) {
    return app.cagir(bayt_cagrisi("kesime_gonder", b(govde), std::move(basliklar)));
  }
  Yanit gonder(const std::string& govde, const std::string& ad, const std::string& ek = "kesim",
               const std::string& uzanti = "dxf", const std::string& profil = "km-abc123") {
    return gonder(govde, {{"x-profil", profil}, {"x-ad", ad}, {"x-ek", ek}, {"x-uzanti", uzanti}});
  }
  // Writes the entry directly, without the dialog and its check that the choice is a folder, so a
  // test can also register a folder that doesn't exist. The ASSERT leaves only this helper; the
  // calling test goes on.
  void klasor_ata(const std::string& profil, const fs::path& klasor) {
    ASSERT_TRUE(kesim_klasorunu_kaydet(app.uygulama(), profil, klasor.string()));
  }
};

TEST_F(KesimKlasoru, ChoosingStoresTheFolderAndChoosingAgainReplacesIt) {
  EXPECT_EQ(harita(), nlohmann::json::object());
  fs::create_directory(kok / "ikinci");
  diyalog(sicak);
  auto y = sec("km-abc123");
  ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
  // The reply is the stored path as one JSON string, not an object.
  EXPECT_EQ(nlohmann::json::parse(y.metin), sicak.string());
  diyalog(kok / "ikinci");
  EXPECT_EQ(nlohmann::json::parse(sec("km-abc123").metin), (kok / "ikinci").string());
  diyalog(sicak);
  ASSERT_EQ(sec("km-b").tur, Yanit::Tur::Json);
  // Compares raw bytes, with dump() quoting the paths as JSON. The second choice for km-abc123
  // must have replaced the first, not added an entry.
  EXPECT_EQ(oku(harita_dosyasi()), "{\n  \"km-abc123\": " + nlohmann::json((kok / "ikinci").string()).dump() +
                                       ",\n  \"km-b\": " + nlohmann::json(sicak.string()).dump() + "\n}");
  EXPECT_EQ(harita(), (nlohmann::json{{"km-abc123", (kok / "ikinci").string()}, {"km-b", sicak.string()}}));

  // Cancelled: null and nothing changes.
  EXPECT_EQ(sec("km-b").metin, "null");
  EXPECT_EQ(harita().size(), 2u);
  // Forgetting writes the map without the profile; forgetting one without a folder writes nothing.
  EXPECT_EQ(unut("km-abc123").metin, "null");
  EXPECT_EQ(harita(), (nlohmann::json{{"km-b", sicak.string()}}));
  // With the file removed first, any write made by the next call would show up as a new file.
  fs::remove(harita_dosyasi());
  EXPECT_EQ(unut("km-yok").metin, "null");
  EXPECT_FALSE(fs::exists(harita_dosyasi()));
  EXPECT_EQ(unut("Not An Id").metin, "null");  // forgetting does not check the id's form
}

TEST_F(KesimKlasoru, ChoiceRefusals) {
  yaz(kok / "dosya", "x");
  struct Durum {
    std::string profil;
    std::optional<fs::path> secilen;
    std::string cumle;
  };
  // The profile rows carry a usable folder, so only the id can be the reason for refusal. The \xFF
  // row checks that a byte that isn't valid UTF-8 reaches the sentence as the replacement
  // character.
  const std::vector<Durum> durumlar = {
      {"Km-1", sicak, "Geçersiz kesim makinesi."},
      {"", sicak, "Geçersiz kesim makinesi."},
      {"km-a", kok / "dosya", "Seçilen yer bir klasör değil."},
      {"km-a", kok / "yok", "Seçilen yer bir klasör değil."},
      {"km-a", kok / "ad\xFF", "Klasör kullanılamıyor: " + (kok / "ad").string() + "\xEF\xBF\xBD"},
      {"km-a", fs::path("goreli/klasor"), "Klasör kullanılamıyor: goreli/klasor"},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.cumle);
    diyalog(d.secilen);
    auto y = sec(d.profil);
    EXPECT_EQ(y.tur, Yanit::Tur::Hata);
    EXPECT_EQ(y.metin, d.cumle);
    // An answer this row did not use up would be handed to the next row's dialog. The lock is
    // taken after sec has returned and released at the end of the round, before diyalog locks
    // again.
    std::lock_guard k(app.diyaloglar.m);
    app.diyaloglar.yanitlar.clear();
  }
  // Checked once after the loop: a single refused choice that wrote the map would leave the file
  // here.
  EXPECT_FALSE(fs::exists(harita_dosyasi()));
}

TEST_F(KesimKlasoru, MapFileReadLimits) {
  // Nothing has been saved yet in this test, so the application folder may not exist, and yaz
  // doesn't create it.
  fs::create_directories(harita_dosyasi().parent_path());
  // Built by hand, which works because the path holds no character that JSON would need escaped.
  // The blanks added later are legal after the object, so only the size separates the two cases.
  const std::string bir = "{\"km-a\": \"" + sicak.string() + "\"}";
  // Exactly 1 MiB with blanks behind the object is read; one byte more is a corrupt file.
  yaz(harita_dosyasi(), bir + std::string(KESIM_KLASORLERI_EN_BUYUK - bir.size(), ' '));
  EXPECT_EQ(harita(), (nlohmann::json{{"km-a", sicak.string()}}));
  yaz(harita_dosyasi(), bir + std::string(KESIM_KLASORLERI_EN_BUYUK - bir.size() + 1, ' '));
  EXPECT_EQ(harita(), nlohmann::json::object());
  // Valid JSON of the wrong shape is treated like a corrupt file: an empty map, not an error
  // reply.
  yaz(harita_dosyasi(), "[1,2]");
  EXPECT_EQ(harita(), nlohmann::json::object());
  // A corrupt map is replaced by the next write.
  diyalog(sicak);
  ASSERT_EQ(sec("km-b").tur, Yanit::Tur::Json);
  EXPECT_EQ(oku(harita_dosyasi()), "{\n  \"km-b\": " + nlohmann::json(sicak.string()).dump() + "\n}");
}

TEST_F(KesimKlasoru, AFailedMapWriteKeepsTheOldMapAndNoTempFile) {
  klasor_ata("km-a", sicak);
  const std::string eski = oku(harita_dosyasi());
  struct rlimit onceki {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &onceki), 0);
  // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
  // write fail with EFBIG, which is the error wanted here.
  auto onceki_sinyal = signal(SIGXFSZ, SIG_IGN);
  struct rlimit dar = onceki;
  // Only the soft limit is lowered, so it can be raised again afterwards without privileges.
  dar.rlim_cur = eski.size() + 4;  // the new, longer map cannot be written whole
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &dar), 0);
  diyalog(sicak);
  auto y = sec("km-b");
  // The limit applies to the whole process, so it is lifted before the assertions; an early return
  // from one of them would otherwise leave later file writes restricted.
  setrlimit(RLIMIT_FSIZE, &onceki);
  signal(SIGXFSZ, onceki_sinyal);
  ASSERT_EQ(y.tur, Yanit::Tur::Hata);
  // The sentence ends with the system's own text and number for the error; 27 is EFBIG on Linux.
  EXPECT_EQ(y.metin, "Klasör kaydı yazılamadı: dosya bu disk için çok büyük. FAT32 biçimli diskler 4 GB'tan büyük "
                     "dosya almaz; başka bir diske kaydet. (Ayrıntı: " +
                         std::string(std::strerror(EFBIG)) + ", hata 27)");
  EXPECT_EQ(oku(harita_dosyasi()), eski);
  // The listing must hold the map alone, so a leftover temp file or lock file in that folder fails
  // the test.
  EXPECT_EQ(icerik(harita_dosyasi().parent_path()), std::vector<std::string>{"kesim-klasorleri.json"});
}

// Both calls read the map, change it and write it back. Without mutual exclusion the later writer
// could work from a stale copy and either bring km-unut back or lose the new km-sec entry. Thirty
// rounds give the two calls more chances to overlap.
TEST_F(KesimKlasoru, ConcurrentChoosingAndForgettingBothStick) {
  for (int tur = 0; tur < 30; ++tur) {
    SCOPED_TRACE(tur);
    // The previous round removed this entry, so it is put back to give unut something to delete.
    klasor_ata("km-unut", sicak);
    std::atomic<bool> basla{false};
    // The thread spins on the flag instead of sleeping, so its save starts as close as possible to
    // the forget call on the main thread.
    std::thread secen([&] {
      while (!basla) {
      }
      (void)kesim_klasorunu_kaydet(app.uygulama(), "km-sec" + std::to_string(tur), sicak.string());
    });
    basla = true;
    ASSERT_TRUE(kesim_klasorunu_unut(app.uygulama(), "km-unut"));
    // Both changes must be finished before the map is read; only then is the final state settled.
    secen.join();
    auto h = kesim_klasorlerini_oku(app.uygulama());
    EXPECT_FALSE(h.count("km-unut"));
    EXPECT_TRUE(h.count("km-sec" + std::to_string(tur)));
  }
}

TEST_F(KesimKlasoru, SendRequestsTable) {
  klasor_ata("km-abc123", sicak);
  // With the plain name and number 2 taken, the table's first row has to be written as number 3.
  yaz(sicak / "Kartvizit_kesim.dxf", "eski");
  yaz(sicak / "Kartvizit_kesim-2.dxf", "eski");
  struct Durum {
    std::string ad;  // what the test shows
    std::string govde;
    std::vector<std::pair<std::string, std::string>> basliklar;
    std::string sonuc;  // the written name, or the sentence
    bool yazildi;
  };
  // Builds the full set of headers around a name; the defaults keep ek and uzanti valid so that a
  // row varies only what it tests.
  auto h = [](std::string ad, std::string ek = "kesim", std::string uzanti = "dxf") {
    return std::vector<std::pair<std::string, std::string>>{
        {"x-profil", "km-abc123"}, {"x-ad", std::move(ad)}, {"x-ek", std::move(ek)}, {"x-uzanti", std::move(uzanti)}};
  };
  const std::string ad200(200, 'a'), ad201(201, 'a');
  // The limit counts characters, not bytes: 100 rounds of two 2-byte characters pass. At 400 bytes
  // the name exceeds the 255 that Linux file systems commonly allow, so the written name has to be
  // shorter, and the row leaves it open with an empty sonuc.
  std::string ikiyuz_turkce;
  for (int i = 0; i < 100; ++i) ikiyuz_turkce += "%C3%A7%C4%B1";  // 200 characters, 400 bytes
  // Written files stay in the folder, so a row's free number depends on the rows before it. The
  // last row sends no name, ek or uzanti and still expects the sentence about the folder, so the
  // folder lookup has to come before those checks.
  const std::vector<Durum> durumlar = {
      {"the next free number", DXF, h("Kartvizit"), "Kartvizit_kesim-3.dxf", true},
      {"percent-decoded name", DXF, h("Is%20Emri"), "Is Emri_kesim.dxf", true},
      {"asterisk and question mark mapped", DXF, h("a*b%3F"), "a-b-_kesim.dxf", true},
      {"pdf", "%PDF-1.7\n", h("Is", "kesim", "pdf"), "Is_kesim.pdf", true},
      {"plt", "IN;SP1;PU0,0;PD100,0;", h("Is", "kesim", "plt"), "Is_kesim.plt", true},
      {"200 characters", DXF, h(ad200), guvenli_dosya_adi(ad200 + "_kesim.dxf"), true},
      {"200 two-byte characters", DXF, h(ikiyuz_turkce), "", true},
      {"201 characters", DXF, h(ad201), "Geçersiz iş adı.", false},
      {"two dots", DXF, h("a..b"), "Geçersiz iş adı.", false},
      {"a colon", DXF, h("a:b"), "Geçersiz iş adı.", false},
      {"a slash", DXF, h("a%2Fb"), "Geçersiz iş adı.", false},
      {"a backslash", DXF, h("a%5Cb"), "Geçersiz iş adı.", false},
      {"a control character", DXF, h("a%01b"), "Geçersiz iş adı.", false},
      {"a C1 control character", DXF, h("a%C2%85b"), "Geçersiz iş adı.", false},
      {"no name", DXF, {{"x-profil", "km-abc123"}, {"x-ek", "kesim"}, {"x-uzanti", "dxf"}}, "Geçersiz iş adı.", false},
      {"upper-case ek", DXF, h("Is", "Kesim"), "Geçersiz dosya eki.", false},
      {"ek beginning with a digit", DXF, h("Is", "1kesim"), "Geçersiz dosya eki.", false},
      {"ek of 17 bytes", DXF, h("Is", std::string(17, 'k')), "Geçersiz dosya eki.", false},
      {"upper-case uzanti", DXF, h("Is", "kesim", "DXF"), "Geçersiz dosya eki.", false},
      {"uzanti of another length", DXF, h("Is", "kesim", "dxff"), "Geçersiz dosya eki.", false},
      {"no uzanti", DXF, {{"x-profil", "km-abc123"}, {"x-ad", "Is"}, {"x-ek", "kesim"}}, "Geçersiz dosya eki.", false},
      {"a byte before %PDF-", " %PDF-1.7", h("Is", "kesim", "pdf"), "Kesim dosyası PDF değil.", false},
      {"a short pdf", "%PDF", h("Is", "kesim", "pdf"), "Kesim dosyası PDF değil.", false},
      {"a dxf with a zero byte", std::string("0\n\0", 3), h("Is"), "Kesim dosyası düz metin olmalı.", false},
      {"a dxf with a byte above 126", "0\n\x80", h("Is"), "Kesim dosyası düz metin olmalı.", false},
      {"a dxf holding %PDF-", std::string(1000, ' ') + "%PDF-", h("Is"), "Kesim dosyası düz metin olmalı.", false},
      {"an empty dxf", "", h("Is"), "Kesim dosyası düz metin olmalı.", false},
      {"malformed profile", DXF, {{"x-profil", "KM"}, {"x-ad", "Is"}, {"x-ek", "kesim"}, {"x-uzanti", "dxf"}},
       "Geçersiz kesim makinesi.", false},
      {"no profile", DXF, {{"x-ad", "Is"}, {"x-ek", "kesim"}, {"x-uzanti", "dxf"}}, "Geçersiz kesim makinesi.", false},
      {"a profile without a folder", DXF, {{"x-profil", "km-yok"}},
       "Bu kesim makinesi için klasör seçilmemiş. Ayarlar → Kesim makineleri'nden klasör seç.", false},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    // Taken anew for each row, since earlier rows have added files.
    auto once = icerik(sicak);
    auto y = gonder(d.govde, d.basliklar);
    if (!d.yazildi) {
      EXPECT_EQ(y.tur, Yanit::Tur::Hata);
      EXPECT_EQ(y.metin, d.sonuc);
      // The whole listing is compared, so neither a cut file nor a temp file may remain after a
      // refusal.
      EXPECT_EQ(icerik(sicak), once);
      continue;
    }
    ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
    auto j = nlohmann::json::parse(y.metin);
    // Parsing would lose the order of the keys and the spacing, so the start of the raw text is
    // checked: compact, with saved first.
    EXPECT_EQ(y.metin.rfind("{\"saved\":true,\"ad\":", 0), 0u) << y.metin;
    std::string ad = j["ad"];
    // An empty sonuc means the row doesn't fix the name; the file is still read back under the
    // name in the reply.
    if (!d.sonuc.empty()) {
      EXPECT_EQ(ad, d.sonuc);
    }
    EXPECT_EQ(oku(sicak / ad), d.govde);
    EXPECT_EQ(icerik(sicak).size(), once.size() + 1);  // the file and no temp file
  }
  // A call that arrives as JSON carries no byte body, so it is refused before any header matters.
  auto json = app.json_cagir("kesime_gonder", "{}");
  EXPECT_EQ(json.metin, "Gönderilecek veri alınamadı.");
}

TEST_F(KesimKlasoru, MissingFolderAndTooManyNames) {
  // This folder is never created; the entry alone exists, as after a folder has been deleted.
  klasor_ata("km-abc123", kok / "silinen");
  auto y = gonder(DXF, "Is");
  EXPECT_EQ(y.metin, "Kesim klasörü bulunamadı: " + (kok / "silinen").string() +
                         ". Ayarlar → Kesim makineleri'nden klasörü yeniden seç.");

  klasor_ata("km-abc123", sicak);
  yaz(sicak / "Is_kesim.dxf", "");
  // Together with the plain name this makes 999 files, which uses up the candidates 1 to 999.
  for (int n = 2; n <= 999; ++n) yaz(sicak / ("Is_kesim-" + std::to_string(n) + ".dxf"), "");
  y = gonder(DXF, "Is");
  EXPECT_EQ(y.metin, "Kesim klasöründe bu adla çok fazla dosya var; klasörü boşalt.");
  EXPECT_EQ(icerik(sicak).size(), 999u);  // the temp file is gone
}

TEST_F(KesimKlasoru, ALinkNamedLikeTheCandidateIsTakenAndNotWrittenThrough) {
  klasor_ata("km-abc123", sicak);
  // A dangling link looks free to a check that follows links, and opening it for creation would
  // make its target. The name has to count as taken because the link itself exists.
  fs::create_symlink(kok / "hedef-yok.dxf", sicak / "Is_kesim.dxf");
  // The second link leads to a real file, whose content would be overwritten if the send wrote
  // through it. With both names taken, number 3 is the first free one.
  fs::create_symlink(kok / "baska.dxf", sicak / "Is_kesim-2.dxf");
  yaz(kok / "baska.dxf", "dokunulmaz");
  auto y = gonder(DXF, "Is");
  ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
  EXPECT_EQ(nlohmann::json::parse(y.metin)["ad"], "Is_kesim-3.dxf");
  EXPECT_FALSE(fs::exists(kok / "hedef-yok.dxf"));
  EXPECT_EQ(oku(kok / "baska.dxf"), "dokunulmaz");
  EXPECT_EQ(oku(sicak / "Is_kesim-3.dxf"), DXF);
}

// A hot folder replaced by a link after it was chosen: nothing is sent through the link, to where
// it points, and the sentence says why; the same when the folder is swapped between the look and
// the open.
TEST_F(KesimKlasoru, AHotFolderReplacedByALinkIsNotFollowed) {
  const fs::path baska = kok / "baska klasor";
  fs::create_directory(baska);
  klasor_ata("km-abc123", sicak);
  // Works because the folder is still empty. The later calls of remove on a link delete the link,
  // not what it points to.
  fs::remove(sicak);
  fs::create_directory_symlink(baska, sicak);
  const std::string cumle = "Kesim klasörünün yerinde bir bağlantı (symlink) var: " + sicak.string() +
                            ". Program kesim dosyalarını bağlantının gösterdiği yere göndermez. Ayarlar → Kesim "
                            "makineleri'nden klasörü yeniden seç.";
  EXPECT_EQ(gonder(DXF, "Is").metin, cumle);
  // Calls the writer directly, without the command and its map lookup, to show that the writer
  // itself refuses a link.
  EXPECT_EQ(kesim_dosyasini_yaz(sicak, "Is", "kesim", "dxf", b(DXF)).hata(), cumle);
  // A link to nothing, and a link to a file, are refused the same way.
  fs::remove(sicak);
  fs::create_directory_symlink(kok / "yok", sicak);
  EXPECT_EQ(gonder(DXF, "Is").metin, cumle);
  EXPECT_EQ(kesim_dosyasini_yaz(sicak, "Is", "kesim", "dxf", b(DXF)).hata(), cumle);
  EXPECT_EQ(icerik(baska), std::vector<std::string>{});
  // The target of the dangling link must not have been created on the way.
  EXPECT_FALSE(fs::exists(kok / "yok"));
  // A file in the folder's place is no folder.
  fs::remove(sicak);
  yaz(sicak, "x");
  EXPECT_EQ(kesim_dosyasini_yaz(sicak, "Is", "kesim", "dxf", b(DXF)).hata(),
            "Kesim klasörü bulunamadı: " + sicak.string() + ". Ayarlar → Kesim makineleri'nden klasörü yeniden seç.");
  // The real folder back: sent as before.
  fs::remove(sicak);
  // The map still holds this path, so putting a real folder back is enough; no new choice is
  // needed.
  fs::create_directory(sicak);
  auto y = gonder(DXF, "Is");
  ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
  EXPECT_EQ(icerik(sicak), std::vector<std::string>{"Is_kesim.dxf"});
}

// A link chosen as the hot folder is kept as the folder it names then, so sending (which never
// follows a link) reaches that folder, and a later change of the link does not move the files.
TEST_F(KesimKlasoru, AChosenLinkIsKeptAsTheFolderItNames) {
  const fs::path bag = kok / "kisayol";
  fs::create_directory_symlink(sicak, bag);
  diyalog(bag);
  auto y = sec("km-abc123");
  ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
  // Both sides are resolved, because the temporary root may itself be reached through a link.
  EXPECT_EQ(nlohmann::json::parse(y.metin), fs::canonical(sicak).string());
  EXPECT_EQ(harita(), (nlohmann::json{{"km-abc123", fs::canonical(sicak).string()}}));
  // The link now names another folder. Had the link's own path been stored, the next send would go
  // astray or be refused; with the resolved path the file still lands in sicak.
  fs::remove(bag);
  fs::create_directory(kok / "baska");
  fs::create_directory_symlink(kok / "baska", bag);
  ASSERT_EQ(gonder(DXF, "Is").tur, Yanit::Tur::Json);
  EXPECT_EQ(icerik(sicak), std::vector<std::string>{"Is_kesim.dxf"});
  EXPECT_EQ(icerik(kok / "baska"), std::vector<std::string>{});
}

TEST_F(KesimKlasoru, AFailedWriteLeavesNoFile) {
  klasor_ata("km-abc123", sicak);
  struct rlimit onceki {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &onceki), 0);
  auto onceki_sinyal = signal(SIGXFSZ, SIG_IGN);
  struct rlimit dar = onceki;
  // The body below has 5000 bytes, so the write breaks off part way. It is plain text and passes
  // the dxf check, which leaves the write as the only thing that can fail.
  dar.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &dar), 0);
  auto y = gonder(std::string(5000, 'x'), "Is");
  // Restored before the checks, since the limit and the signal setting affect the whole process.
  setrlimit(RLIMIT_FSIZE, &onceki);
  signal(SIGXFSZ, onceki_sinyal);
  EXPECT_EQ(y.metin, "Kesim dosyası yazılamadı: dosya bu disk için çok büyük. FAT32 biçimli diskler 4 GB'tan büyük "
                     "dosya almaz; başka bir diske kaydet. (Ayrıntı: " +
                         std::string(std::strerror(EFBIG)) + ", hata 27)");
  EXPECT_TRUE(icerik(sicak).empty());
}

// The machine's watcher must never find a cut file under its final name before it is complete.
TEST_F(KesimKlasoru, AWatcherNeverSeesAShortFinalFile) {
  klasor_ata("km-abc123", sicak);
  // At 4 MiB a file written directly under its final name would be short for long enough to be
  // noticed.
  const std::string govde(4 << 20, 'x');
  // Non-blocking, so that the read loop ends when the queue is empty instead of hanging in read.
  int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(in, 0);
  // Added before the thread and the first send, so no event is missed. IN_CREATE covers a name
  // that appears by creation or hard link, IN_MOVED_TO one that appears by rename.
  ASSERT_GE(inotify_add_watch(in, sicak.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE), 0);
  std::atomic<bool> bitti{false};
  std::atomic<int> kisa{0}, gorulen{0};
  std::thread izleyen([&] {
    // Events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char tampon[64 * 1024];
    auto bak = [&] {
      ssize_t n;
      while ((n = read(in, tampon, sizeof tampon)) > 0) {
        for (char* p = tampon; p < tampon + n;) {
          auto* o = reinterpret_cast<inotify_event*>(p);
          // Names beginning with a dot are passed over as unfinished files; any other name counts
          // as final from its first event on. Events about the folder itself carry no name and
          // have len 0.
          if (o->len > 0 && o->name[0] != '.') {
            struct stat st {};
            if (::lstat((sicak / o->name).c_str(), &st) == 0) {
              ++gorulen;
              // The size is taken when the event is handled. One smaller than the full body means
              // that the name was visible too early.
              if (static_cast<std::size_t>(st.st_size) != govde.size()) ++kisa;
            }
          }
          // Records vary in length: len counts the name together with its padding, so header plus
          // len leads to the next one.
          p += sizeof(inotify_event) + o->len;
        }
      }
    };
    // The 50 ms timeout makes the loop look at bitti again even when no event arrives.
    while (!bitti) {
      pollfd pf{in, POLLIN, 0};
      (void)poll(&pf, 1, 50);
      bak();
    }
    // Events may have been queued between the last read and the flag; this last pass picks them
    // up, as the sends are over by then.
    bak();
  });
  for (int i = 0; i < 3; ++i) {
    auto y = gonder(govde, "Is");
    EXPECT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
  }
  bitti = true;
  izleyen.join();
  close(in);
  // One file can cause several events, so only a lower bound holds. Without it, a watcher that saw
  // nothing would pass the next check.
  EXPECT_GE(gorulen.load(), 3);
  EXPECT_EQ(kisa.load(), 0);
  // In byte order '-' comes before '.', so the plain name is last.
  EXPECT_EQ(icerik(sicak), (std::vector<std::string>{"Is_kesim-2.dxf", "Is_kesim-3.dxf", "Is_kesim.dxf"}));
}

}  // namespace
}  // namespace velmarquin
