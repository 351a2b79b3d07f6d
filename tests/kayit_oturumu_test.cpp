// Skeleton export sessions, their bookkeeping: opening, pieces in order, taking and cancelling,
// ids, limits, a piece in progress that holds up only its own session, and the start-up clean-up
// of what a session leaves behind.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "baslangic/baslangic.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/hatali_dosya_sistemi.hpp"
#include "destek/sahte_uygulama.hpp"
#include "iskelet_komut/kayit_oturumu.hpp"
#include "iskelet_komut/oturum_temizligi.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::bayt_cagrisi;

// Drives export sessions both through the commands and by direct calls to parca_ekle and
// oturumu_al. ac opens a session with iskeletli_basla; the id it returns names the upload file
// under iskeletli and the entry in the Oturumlar map. Tests that need a failing disk or a piece
// held midway pass their own DepoOrtami and EngelleyenIs to parca_ekle instead of going through
// the command. Outcomes are read from the reply text, the file and the map, because a refused or
// failed piece must leave the file's content and yazilan in step.
std::vector<std::uint8_t> b(const std::string& s) { return {s.begin(), s.end()}; }

std::string oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Expected when a piece's position differs from the bytes already written, whether it repeats data
// or leaves a gap.
const std::string SIRA = "PDF hazırlanırken sıra bozuldu; yeniden dışa aktar.";
// Expected for an empty, unknown, cancelled or already taken session id alike.
const std::string YOK = "Kayıt oturumu bulunamadı; yeniden dışa aktar.";

class Oturum : public ::testing::Test {
 protected:
  // The body runs after the members below are initialised, so app and depo are ready here. The two
  // PDFs must exist because starting a session checks for kaynak-<id>.pdf on disk.
  Oturum() {
    durumlari_kaydet(app.uygulama().durumlar());
    fs::create_directories(depo);
    for (const char* k : {"is-1", "is-2"}) std::ofstream(depo / ("kaynak-" + std::string(k) + ".pdf")) << "%PDF-1.7\n";
  }

  // Declaration order matters: app is built on kok's path, and depo and klasor on app's local
  // folder. Destruction runs in reverse, so app goes before the temporary folder it uses.
  test::GeciciKlasor kok;
  test::SahteUygulama app{kok.yol()};
  const fs::path depo = app.yerel_klasor() / "kaynaklar";
  const fs::path klasor = app.yerel_klasor() / "iskeletli";

  Yanit basla(const std::string& json) { return app.json_cagir("iskeletli_basla", json); }
  // The reply is a JSON string, quotes included, so it is parsed to get the bare id. The check
  // before it is not fatal, but it prints the reply text when the start was refused.
  std::string ac(const std::string& amac = "disa") {
    auto y = basla(R"({"kaynaklar":["is-1","is-2"],"amac":")" + amac + "\"}");
    EXPECT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
    return nlohmann::json::parse(y.metin).get<std::string>();
  }
  // Without a konum the x-konum header is left out altogether, which is a different case from an
  // empty string sent as its value. x-oturum is sent even when empty.
  Yanit parca(const std::string& oturum, const std::string& veri, std::optional<std::string> konum) {
    std::vector<std::pair<std::string, std::string>> h{{"x-oturum", oturum}};
    if (konum) h.emplace_back("x-konum", *konum);
    return app.cagir(bayt_cagrisi("iskeletli_parca", b(veri), std::move(h)));
  }
  Korunan<Oturumlar>& oturumlar() { return app.uygulama().durum<Oturumlar>(); }
  std::size_t oturum_sayisi() {
    return oturumlar().kullan("x", [](Oturumlar& o) { return o.harita.size(); }).deger();
  }
};

TEST_F(Oturum, StartChecksPurposeListAndSourcesInOrder) {
  std::string ids;
  for (int i = 0; i < 65; ++i) ids += std::string(i ? "," : "") + "\"YOK\"";  // never looked up
  EXPECT_EQ(basla(R"({"kaynaklar":[)" + ids + R"(],"amac":"disa"})").metin, "Geçersiz kaynak listesi.");
  EXPECT_EQ(basla(R"({"kaynaklar":[],"amac":"depo"})").metin, "Geçersiz kaynak listesi.");
  // The list is empty here too, yet the reply is about the purpose, so the purpose is checked
  // before the list. It is matched exactly: a capital letter or a trailing space is refused.
  EXPECT_EQ(basla(R"({"kaynaklar":[],"amac":"Disa"})").metin, "Geçersiz kayıt türü.");
  EXPECT_EQ(basla(R"({"kaynaklar":["is-1"],"amac":"disa "})").metin, "Geçersiz kayıt türü.");
  // A malformed id is told apart from a well-formed one without a PDF, which is the next case. The
  // valid first entry shows that the check goes on past it.
  EXPECT_EQ(basla(R"({"kaynaklar":["is-1","../x"],"amac":"disa"})").metin, "Geçersiz iş kimliği.");
  EXPECT_EQ(basla(R"({"kaynaklar":["is-1","is-9"],"amac":"disa"})").metin,
            "Bu işin PDF'i diskte bulunamadı. İşi silip PDF'i yeniden ekle.");
  auto y = basla(R"({"kaynaklar":"is-1","amac":"disa"})");
  // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
  // rest of the message is left open.
  EXPECT_EQ(y.metin.rfind("invalid args `kaynaklar` for command `iskeletli_basla`", 0), 0u) << y.metin;
  EXPECT_EQ(oturum_sayisi(), 0u);
  // Refused starts may or may not have created the folder, but no upload file may be left in it.
  EXPECT_FALSE(fs::exists(klasor) && !fs::is_empty(klasor));

  std::string id = ac("depo");
  EXPECT_TRUE(fs::exists(klasor / (id + ".cikti")));
  EXPECT_EQ(fs::file_size(klasor / (id + ".cikti")), 0u);
  // The lambda returns by value, so s is a copy that can be examined after kullan has returned. at
  // throws for a missing id, where operator[] would quietly add an empty session.
  auto s = oturumlar().kullan("x", [&](Oturumlar& o) { return o.harita.at(id); }).deger();
  EXPECT_EQ(s.kaynaklar, (std::vector<fs::path>{depo / "kaynak-is-1.pdf", depo / "kaynak-is-2.pdf"}));
  EXPECT_TRUE(s.depo_amacli);
  EXPECT_EQ(s.yazilan, 0u);
}

TEST(OturumKimligi, HundredAndTwentyEightRandomBitsInHex) {
  std::set<std::string> gorulen;
  std::array<int, 16> rakam_sayisi{};
  for (int i = 0; i < 2000; ++i) {
    std::string id = yeni_oturum_kimligi();
    ASSERT_EQ(id.size(), 32u);
    for (char c : id) {
      ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
      // The assertion above keeps the index within 0 to 15: '7' gives 7, 'a' gives 10 and 'f'
      // gives 15.
      ++rakam_sayisi[c <= '9' ? c - '0' : c - 'a' + 10];
    }
    EXPECT_TRUE(gorulen.insert(id).second) << id;
  }
  // 64,000 digits: every digit near 4,000 (a clock or a counter would crowd a few).
  for (int n : rakam_sayisi) {
    // For uniform digits the standard deviation is about 61 (the root of 64,000 × 1/16 × 15/16),
    // so a margin of 600 is nearly ten deviations and chance failures are negligible.
    EXPECT_GT(n, 3400);
    EXPECT_LT(n, 4600);
  }
}

TEST_F(Oturum, PiecesInOrder) {
  std::string id = ac();
  const fs::path yukleme = klasor / (id + ".cikti");
  EXPECT_EQ(parca(id, "abc", "0").metin, "3");
  EXPECT_EQ(parca(id, "defg", "3").metin, "7");
  // The same piece again: refused, the upload as it was.
  EXPECT_EQ(parca(id, "defg", "3").metin, SIRA);
  // Seven bytes are stored, so position 8 would leave a one-byte hole.
  EXPECT_EQ(parca(id, "x", "8").metin, SIRA);
  EXPECT_EQ(oku(yukleme), "abcdefg");
  EXPECT_EQ(parca(id, "", "7").metin, "7");  // an empty piece is no harm

  // Several of these would read as 7, the correct next position, under a lenient parser, and the
  // "h" would then be stored. The last value is 2^64, one more than an unsigned 64-bit number can
  // hold.
  for (std::optional<std::string> konum : {std::optional<std::string>{}, std::optional<std::string>{""}, {"-1"}, {"+7"},
                                           {" 7"}, {"7 "}, {"0x7"}, {"7.0"}, {"18446744073709551616"}}) {
    EXPECT_EQ(parca(id, "h", konum).metin, "Geçersiz yazım konumu.") << konum.value_or("<yok>");
  }
  EXPECT_EQ(parca("", "h", "7").metin, YOK);
  EXPECT_EQ(parca("0123456789abcdef0123456789abcdef", "h", "7").metin, YOK);
  EXPECT_EQ(app.cagir(bayt_cagrisi("iskeletli_parca", {}, {{"x-konum", "7"}})).metin, YOK);  // no session header
  // The session is named in a JSON body here, but a piece has to arrive as raw bytes, so the
  // missing data is what gets reported.
  EXPECT_EQ(app.json_cagir("iskeletli_parca", R"({"x-oturum":"a"})").metin, "Yazılacak veri alınamadı.");
  EXPECT_EQ(oku(yukleme), "abcdefg");
  EXPECT_EQ(oturumlar().kullan("x", [&](Oturumlar& o) { return o.harita.at(id).yazilan; }).deger(), 7u);
}

TEST_F(Oturum, PieceSizeLimit) {
  std::string id = ac();
  DepoOrtami ortam;
  ortam.program_klasoru = [&]() -> Sonuc<fs::path> { return app.yerel_klasor(); };
  // Runs the job at once on the calling thread. A filled optional means that the job ran to its
  // end, with success or failure inside it; an empty one means that it did not finish.
  EngelleyenIs hemen = [](std::function<Sonuc<std::uint64_t>()> is) { return std::optional(is()); };
  // One byte over the limit, at the correct position 0, so size is the one reason left to refuse
  // it.
  std::vector<std::uint8_t> buyuk(OTURUM_EN_BUYUK_PARCA + 1, 'x');
  auto r = parca_ekle(oturumlar(), id, 0, buyuk, ortam, hemen);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.hata(), "Parça çok büyük.");
  EXPECT_EQ(fs::file_size(klasor / (id + ".cikti")), 0u);
}

TEST_F(Oturum, AFailedWriteKeepsFileAndCount) {
  std::string id = ac();
  test::HataliDosyaSistemi hfs;
  DepoOrtami ortam;
  ortam.program_klasoru = [&]() -> Sonuc<fs::path> { return app.yerel_klasor(); };
  ortam.dosya_sistemi = &hfs;
  // 3 × 1,048,576 bytes free is what the expected message below prints as 3 MB.
  ortam.bos_alan = [](const fs::path&) { return std::optional<std::uint64_t>(3 * 1'048'576); };
  EngelleyenIs hemen = [](std::function<Sonuc<std::uint64_t>()> is) { return std::optional(is()); };
  ASSERT_EQ(*parca_ekle(oturumlar(), id, 0, b("abc"), ortam, hemen), 3u);

  hfs.boz(test::HataliDosyaSistemi::Cagri::Yaz, ENOSPC);
  auto r = parca_ekle(oturumlar(), id, 3, b("def"), ortam, hemen);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.hata(),
            "PDF hazırlanamadı: diskte yer kalmadı (diskte 3 MB boş). Diskte yer açıp (çöp kutusu, eski dosyalar) "
            "yeniden dene.");
  // A write the pool could not finish counts the same: the piece is undone.
  EngelleyenIs yarida = [&](std::function<Sonuc<std::uint64_t>()>) -> std::optional<Sonuc<std::uint64_t>> {
    std::ofstream(klasor / (id + ".cikti"), std::ios::app) << "yarim";
    return std::nullopt;
  };
  hfs.duzelt();
  r = parca_ekle(oturumlar(), id, 3, b("def"), ortam, yarida);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.hata(), "İşlem yarıda kaldı.");
  EXPECT_EQ(oku(klasor / (id + ".cikti")), "abc");

  // Position 3 is accepted again, which shows that neither failure moved the count.
  ASSERT_EQ(*parca_ekle(oturumlar(), id, 3, b("def"), ortam, hemen), 6u);
  EXPECT_EQ(oku(klasor / (id + ".cikti")), "abcdef");

  // The upload file gone under the session: opened for appending, never created again.
  fs::remove(klasor / (id + ".cikti"));
  // Position 6 matches the count, so the order check passes and the refusal comes from the missing
  // file.
  r = parca_ekle(oturumlar(), id, 6, b("g"), ortam, hemen);
  ASSERT_FALSE(r);
  // The job's PDF is fine: the export is to be done again.
  EXPECT_EQ(r.hata(),
            "PDF hazırlanamadı: dışa aktarımın geçici dosyası bulunamadı (programın veri klasöründen silinmiş olabilir); "
            "yeniden dışa aktar.");
  EXPECT_FALSE(fs::exists(klasor / (id + ".cikti")));
}

TEST_F(Oturum, APieceInProgressHoldsUpOnlyItsOwnSession) {
  std::string a = ac(), c = ac();
  DepoOrtami ortam;
  ortam.program_klasoru = [&]() -> Sonuc<fs::path> { return app.yerel_klasor(); };
  std::mutex m;
  std::condition_variable cv;
  bool birak = false, basladi = false;
  // Signals that the piece has begun, then holds it until birak is set. The inner block releases m
  // before the job itself runs.
  EngelleyenIs bekleten = [&](std::function<Sonuc<std::uint64_t>()> is) {
    {
      std::unique_lock k(m);
      basladi = true;
      cv.notify_all();
      cv.wait(k, [&] { return birak; });
    }
    return std::optional(is());
  };
  EngelleyenIs hemen = [](std::function<Sonuc<std::uint64_t>()> is) { return std::optional(is()); };

  auto ilk = std::async(std::launch::async, [&] { return parca_ekle(oturumlar(), a, 0, b("AAAA"), ortam, bekleten); });
  {
    std::unique_lock k(m);
    // The predicate covers a piece that began before this wait, when the notification has already
    // gone by. The wait gives up after 5 seconds.
    ASSERT_TRUE(cv.wait_for(k, 5s, [&] { return basladi; }));
  }
  // Meanwhile: another session takes pieces, new sessions open, the map answers.
  EXPECT_EQ(*parca_ekle(oturumlar(), c, 0, b("CC"), ortam, hemen), 2u);
  std::string d = ac();
  EXPECT_EQ(oturum_sayisi(), 3u);
  // The same session: the next piece and taking the session wait for the piece in progress.
  auto ikinci = std::async(std::launch::async, [&] { return parca_ekle(oturumlar(), a, 4, b("BB"), ortam, hemen); });
  // Both orders give the same results. If the repeat runs first, position 0 does not match 4 and
  // it is refused; if it runs second, the count is already 6 and it is refused as well.
  auto tekrar = std::async(std::launch::async, [&] { return parca_ekle(oturumlar(), a, 0, b("AAAA"), ortam, hemen); });
  // A timeout means that the piece is still blocked behind the first one.
  EXPECT_EQ(ikinci.wait_for(100ms), std::future_status::timeout);
  {
    std::lock_guard k(m);
    birak = true;
  }
  cv.notify_all();
  EXPECT_EQ(*ilk.get(), 4u);
  auto r2 = ikinci.get();
  auto r3 = tekrar.get();
  // Whichever came second after the first: the follow-on piece lands, the repeat is refused.
  ASSERT_TRUE(r2) << r2.hata();
  EXPECT_EQ(*r2, 6u);
  ASSERT_FALSE(r3);
  EXPECT_EQ(r3.hata(), SIRA);
  auto alinan = oturumu_al(oturumlar(), a);
  ASSERT_TRUE(alinan);
  EXPECT_EQ(alinan->yazilan, 6u);
  EXPECT_EQ(oku(alinan->yukleme_yolu), "AAAABB");
  (void)d;
}

TEST_F(Oturum, TakingWaitsForThePieceInProgress) {
  std::string a = ac();
  DepoOrtami ortam;
  ortam.program_klasoru = [&]() -> Sonuc<fs::path> { return app.yerel_klasor(); };
  // A promise can be fulfilled only once, so bekleten below can serve a single piece; a second
  // call would throw at set_value.
  std::promise<void> basladi, birak;
  auto birak_f = birak.get_future().share();
  EngelleyenIs bekleten = [&](std::function<Sonuc<std::uint64_t>()> is) {
    basladi.set_value();
    birak_f.wait();
    return std::optional(is());
  };
  auto yaz = std::async(std::launch::async, [&] { return parca_ekle(oturumlar(), a, 0, b("12345"), ortam, bekleten); });
  basladi.get_future().wait();
  auto al = std::async(std::launch::async, [&] { return oturumu_al(oturumlar(), a); });
  EXPECT_EQ(al.wait_for(100ms), std::future_status::timeout);
  birak.set_value();
  EXPECT_EQ(*yaz.get(), 5u);
  auto s = al.get();
  ASSERT_TRUE(s);
  // The taker sees all 5 bytes of the piece it waited for, not the count from when it asked.
  EXPECT_EQ(s->yazilan, 5u);
  EXPECT_EQ(oturum_sayisi(), 0u);
  // Gone for good: pieces and a second taker find nothing.
  EngelleyenIs hemen = [](std::function<Sonuc<std::uint64_t>()> is) { return std::optional(is()); };
  EXPECT_EQ(parca_ekle(oturumlar(), a, 5, b("6"), ortam, hemen).hata(), YOK);
  EXPECT_EQ(oturumu_al(oturumlar(), a).hata(), YOK);
}

TEST_F(Oturum, CancelDeletesTheUploadAndIsQuietAboutUnknownSessions) {
  std::string id = ac();
  ASSERT_EQ(parca(id, "abc", "0").metin, "3");
  EXPECT_EQ(app.json_cagir("iskeletli_iptal", "{\"oturum\":\"" + id + "\"}").metin, "null");
  EXPECT_FALSE(fs::exists(klasor / (id + ".cikti")));
  EXPECT_EQ(oturum_sayisi(), 0u);
  EXPECT_EQ(parca(id, "d", "3").metin, YOK);
  EXPECT_EQ(app.json_cagir("iskeletli_iptal", "{\"oturum\":\"" + id + "\"}").metin, "null");
  EXPECT_EQ(app.json_cagir("iskeletli_iptal", R"({"oturum":""})").metin, "null");
  // An unknown or empty id is answered quietly, but a missing argument is still an error.
  EXPECT_EQ(app.json_cagir("iskeletli_iptal", "{}").metin.rfind("invalid args `oturum`", 0), 0u);

  // An upload file already gone is no failure either.
  std::string ikinci = ac();
  fs::remove(klasor / (ikinci + ".cikti"));
  EXPECT_EQ(app.json_cagir("iskeletli_iptal", "{\"oturum\":\"" + ikinci + "\"}").metin, "null");
}

TEST_F(Oturum, UnusableMap) {
  std::string id = ac();
  // An exception leaving the callback makes the guarded map unusable for later calls. The catch
  // keeps the deliberate throw from ending the test.
  try {
    (void)oturumlar().kullan("x", [](Oturumlar&) -> int { throw std::runtime_error("bozuk"); });
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(basla(R"({"kaynaklar":["is-1"],"amac":"disa"})").metin, "Kayıt durumu okunamadı.");
  EXPECT_EQ(parca(id, "a", "0").metin, "Kayıt durumu okunamadı.");
  // Cancelling stays quiet even when the map cannot be read, unlike starting or sending a piece.
  EXPECT_EQ(app.json_cagir("iskeletli_iptal", "{\"oturum\":\"" + id + "\"}").metin, "null");
}

TEST_F(Oturum, SessionFolderFailures) {
  app.klasorler.yerel_yok = true;
  EXPECT_EQ(basla(R"({"kaynaklar":["is-1"],"amac":"disa"})").metin,
            "Uygulama klasörü bulunamadı: yerel klasör yok");
  app.klasorler.yerel_yok = false;
  // The parent folder exists from the fixture's setup, so this puts a regular file exactly where
  // the session folder has to be created.
  std::ofstream(klasor) << "a file where the folder should be";
  auto y = basla(R"({"kaynaklar":["is-1"],"amac":"disa"})");
  EXPECT_EQ(y.metin.rfind("Program klasörü oluşturulamadı: ", 0), 0u) << y.metin;
}

TEST_F(Oturum, StartUpCleanUpRemovesOnlyAbandonedSessionFiles) {
  std::string eski = ac(), yeni = ac();
  fs::create_directory(klasor / (eski + ".isle"));
  // Written before the times are set back, because adding an entry to a folder renews its
  // modification time and would make it look recent.
  std::ofstream(klasor / (eski + ".isle") / "isle-0.bin") << "x";
  const auto simdi = fs::file_time_type::clock::now();
  fs::last_write_time(klasor / (eski + ".cikti"), simdi - 25h);
  fs::last_write_time(klasor / (eski + ".isle"), simdi - 25h);
  fs::last_write_time(klasor / (yeni + ".cikti"), simdi - 1h);
  // Older than the abandoned session and with the same extension, but its name is not a session
  // id, so age and extension alone must not be enough to delete it.
  std::ofstream(klasor / "notlar.cikti") << "x";
  fs::last_write_time(klasor / "notlar.cikti", simdi - 48h);

  eski_oturumlari_temizle(app.uygulama());

  EXPECT_FALSE(fs::exists(klasor / (eski + ".cikti")));
  EXPECT_FALSE(fs::exists(klasor / (eski + ".isle")));
  EXPECT_TRUE(fs::exists(klasor / (yeni + ".cikti")));
  EXPECT_TRUE(fs::exists(klasor / "notlar.cikti"));
}

}  // namespace
}  // namespace velmarquin
