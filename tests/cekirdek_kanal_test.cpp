// The command channel of the host core: the command table, argument decoding, raw bodies,
// headers, synchronous and asynchronous commands, the task runtime and the wire form.

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/gorevler.hpp"
#include "cekirdek/kanal_http.hpp"
#include "cekirdek/komut_dagiticisi.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/sahte_uygulama.hpp"
#include "platform/glib_ana_dongu.hpp"

namespace velmarquin {
namespace {

using test::SahteUygulama;

// Turns a response body into a string, so that a failed comparison prints readable text.
std::string metin(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(KomutTablosu, HoldsTheThirtyThreeCommandsWithFourOnTheMainThread) {
  auto t = komut_tanimlari();
  ASSERT_EQ(t.size(), 33u);
  // A set drops repeats, so finding 33 entries in it as well proves that no name is listed twice.
  std::set<std::string_view> adlar, ana;
  for (const auto& k : t) {
    adlar.insert(k.ad);
    if (k.calisma == Calisma::AnaIplik) ana.insert(k.ad);
  }
  EXPECT_EQ(adlar.size(), 33u);
  EXPECT_EQ(ana, (std::set<std::string_view>{"sistem_bellegi", "cokme_kayitlari", "kesim_klasorleri", "kesim_klasorunu_unut"}));
  EXPECT_EQ(yarida_kalma_cumlesi("kaynak_oku"), "PDF diskten okunamadı.");
  EXPECT_EQ(yarida_kalma_cumlesi("kaynak_kopyala"), "PDF kopyalanamadı.");
  EXPECT_EQ(yarida_kalma_cumlesi("sistem_yazi_tipleri"), "Yazı tipleri okunamadı.");
  // A command without a sentence of its own gets this general one.
  EXPECT_EQ(yarida_kalma_cumlesi("iskelet_doldur"), "İşlem yarıda kaldı.");
}

TEST(KomutTablosu, RegisteringOutsideTheTableOrTwiceIsAProgrammingError) {
  // A table of its own, apart from any application, so nothing is registered yet.
  KomutTablosu t;
  EXPECT_DEATH(t.kaydet("kaynak_okuu", [](KomutIstegi&) { return Yanit::bos(); }), "outside the command table: kaynak_okuu");
  // EXPECT_DEATH runs its statement in a child process, so the refused call above left this table
  // unchanged. This registration happens in the test process and is what makes the next one a
  // repeat.
  t.kaydet("kaynak_oku", [](KomutIstegi&) { return Yanit::bos(); });
  EXPECT_DEATH(t.kaydet("kaynak_oku", [](KomutIstegi&) { return Yanit::bos(); }), "twice for the command kaynak_oku");
}

// The decoding table, through handlers registered under the program's own names.
class Cozme : public ::testing::Test {
 protected:
  // Declared before the application, which takes its path when constructed. Members are destroyed
  // in reverse order, so the folder also outlives the application.
  test::GeciciKlasor klasor;
  // With false the application starts without the program's own handlers. SetUp can therefore
  // register these names without hitting the fatal check for registering a name twice.
  SahteUygulama u{klasor.yol(), false};

  void SetUp() override {
    auto& t = u.uygulama().komutlar();
    // Each value is decoded in turn and the first failure is returned as the answer, so the order
    // of these calls decides which error the caller sees.
    t.kaydet("kaynak_oku", [](KomutIstegi& i) -> Yanit {
      auto kimlik = i.metin("kimlik");
      if (!kimlik) return Yanit::hata(kimlik.hata());
      auto bas = i.u64("baslangic");
      if (!bas) return Yanit::hata(bas.hata());
      auto uz = i.u64("uzunluk");
      if (!uz) return Yanit::hata(uz.hata());
      return yanit_json({{"kimlik", *kimlik}, {"baslangic", *bas}, {"uzunluk", *uz}});
    });
    t.kaydet("sayfa_pdf", [](KomutIstegi& i) -> Yanit {
      auto kimlik = i.metin("kimlik");
      if (!kimlik) return Yanit::hata(kimlik.hata());
      auto sayfa = i.u32("sayfa");
      if (!sayfa) return Yanit::hata(sayfa.hata());
      // The result has two layers. The outer one fails on a wrong type; the inner one is empty
      // when the key is absent or null. That is why the value is reached with two dereferences.
      auto en_cok = i.secimli_u32("enCok");
      if (!en_cok) return Yanit::hata(en_cok.hata());
      return yanit_json({{"sayfa", *sayfa}, {"enCok", *en_cok ? nlohmann::json(**en_cok) : nlohmann::json(nullptr)}});
    });
    t.kaydet("iskeletli_basla", [](KomutIstegi& i) -> Yanit {
      auto k = i.metinler("kaynaklar");
      if (!k) return Yanit::hata(k.hata());
      return yanit_json(*k);
    });
    t.kaydet("kaynak_yaz", [](KomutIstegi& i) -> Yanit {
      // A JSON call has no raw body, so the pointer has to be tested before the size is taken.
      if (!i.govde()) return Yanit::hata("Yazılacak veri alınamadı.");
      return yanit_json(i.govde()->size());
    });
  }

  // Calls a command that must fail and gives back its error text. The check is not fatal, so the
  // text is returned and compared even when the kind is wrong.
  std::string red(const std::string& ad, const std::string& json) {
    auto y = u.json_cagir(ad, json);
    EXPECT_EQ(y.tur, Yanit::Tur::Hata) << json;
    return y.metin;
  }
};

TEST_F(Cozme, RefusesMismatchedArgumentsWithTheDispatcherText) {
  struct Durum {
    std::string ad, json, beklenen;
  };
  const std::string oku = "invalid args `baslangic` for command `kaynak_oku`: ";
  // "Invalid value" means an integer out of range, such as 4294967296 for a u32; "invalid type"
  // means another kind of value. 1.0 is refused because it is written as a floating point number,
  // and 2^64 is reported as one because it fits no 64-bit integer. A JSON array as payload counts
  // as having no keys.
  const std::vector<Durum> durumlar = {
      {"kaynak_oku", R"({})", "invalid args `kimlik` for command `kaynak_oku`: command kaynak_oku missing required key kimlik"},
      {"kaynak_oku", R"({"kimlik":"a","baslangic":-1,"uzunluk":1})", oku + "invalid value: integer `-1`, expected u64"},
      {"kaynak_oku", R"({"kimlik":"a","baslangic":1.5,"uzunluk":1})", oku + "invalid type: floating point `1.5`, expected u64"},
      {"kaynak_oku", R"({"kimlik":"a","baslangic":1.0,"uzunluk":1})", oku + "invalid type: floating point `1.0`, expected u64"},
      {"kaynak_oku", R"({"kimlik":"a","baslangic":"5","uzunluk":1})", oku + "invalid type: string \"5\", expected u64"},
      {"kaynak_oku", R"({"kimlik":"a","baslangic":null,"uzunluk":1})", oku + "invalid type: null, expected u64"},
      {"kaynak_oku", R"({"kimlik":"a","baslangic":18446744073709551616,"uzunluk":1})",
       oku + "invalid type: floating point `18446744073709551616.0`, expected u64"},
      {"kaynak_oku", R"({"kimlik":5,"baslangic":1,"uzunluk":1})",
       "invalid args `kimlik` for command `kaynak_oku`: invalid type: integer `5`, expected a string"},
      {"kaynak_oku", R"({"kimlik":["a"]})",
       "invalid args `kimlik` for command `kaynak_oku`: invalid type: sequence, expected a string"},
      {"sayfa_pdf", R"({"kimlik":"a","sayfa":4294967296})",
       "invalid args `sayfa` for command `sayfa_pdf`: invalid value: integer `4294967296`, expected u32"},
      {"sayfa_pdf", R"({"kimlik":"a","sayfa":1,"enCok":-2})",
       "invalid args `enCok` for command `sayfa_pdf`: invalid value: integer `-2`, expected u32"},
      {"sayfa_pdf", R"({"kimlik":"a","sayfa":1,"enCok":true})",
       "invalid args `enCok` for command `sayfa_pdf`: invalid type: boolean `true`, expected u32"},
      {"iskeletli_basla", R"({"kaynaklar":"a"})",
       "invalid args `kaynaklar` for command `iskeletli_basla`: invalid type: string \"a\", expected a sequence"},
      {"iskeletli_basla", R"({"kaynaklar":["a",{}]})",
       "invalid args `kaynaklar` for command `iskeletli_basla`: invalid type: map, expected a string"},
      {"kaynak_oku", R"([1,2])", "invalid args `kimlik` for command `kaynak_oku`: command kaynak_oku missing required key kimlik"},
      {"kaynak_oku", R"({"kimlik":)", "invalid args `kimlik` for command `kaynak_oku`: the IPC payload is not valid JSON"},
  };
  for (const auto& d : durumlar) EXPECT_EQ(red(d.ad, d.json), d.beklenen) << d.json;
}

TEST_F(Cozme, FirstFailingArgumentEndsDecodingInTableOrder) {
  // Both later keys are wrong too; only the first failure is reported.
  EXPECT_EQ(red("kaynak_oku", R"({"baslangic":"x","uzunluk":-1})"),
            "invalid args `kimlik` for command `kaynak_oku`: command kaynak_oku missing required key kimlik");
}

TEST_F(Cozme, AcceptsValidArgumentsAndAbsentOrNullOptionals) {
  // The first number is 2^64 - 1, the largest u64. The extra key "fazla" is ignored and causes no
  // error.
  auto y = u.json_cagir("kaynak_oku", R"({"kimlik":"a","baslangic":18446744073709551615,"uzunluk":0,"fazla":1})");
  ASSERT_EQ(y.tur, Yanit::Tur::Json) << y.metin;
  EXPECT_EQ(nlohmann::json::parse(y.metin)["baslangic"].get<std::uint64_t>(), 18446744073709551615ULL);

  // A missing key and an explicit null must give the same answer.
  for (std::string json : {R"({"kimlik":"a","sayfa":4294967295})", R"({"kimlik":"a","sayfa":4294967295,"enCok":null})"}) {
    auto s = u.json_cagir("sayfa_pdf", json);
    ASSERT_EQ(s.tur, Yanit::Tur::Json) << s.metin;
    // The keys come out in alphabetical order because the JSON library keeps objects sorted,
    // although the handler names "sayfa" first.
    EXPECT_EQ(s.metin, R"({"enCok":null,"sayfa":4294967295})");
  }
  auto s = u.json_cagir("sayfa_pdf", R"({"kimlik":"a","sayfa":1,"enCok":7})");
  EXPECT_EQ(s.metin, R"({"enCok":7,"sayfa":1})");
}

TEST_F(Cozme, BytesToAJsonCommandAndJsonToARawCommand) {
  // The handler asks for a key, but the call carries bytes. The error names that mismatch instead
  // of claiming the key is missing.
  auto y = u.cagir(test::bayt_cagrisi("kaynak_oku", {1, 2, 3}));
  ASSERT_EQ(y.tur, Yanit::Tur::Hata);
  EXPECT_EQ(y.metin,
            "invalid args `kimlik` for command `kaynak_oku`: command kaynak_oku expected a value for key kimlik but "
            "the IPC call used a bytes payload");

  // The reverse case: decoding has nothing to refuse here, so the handler itself answers with its
  // own sentence.
  auto r = u.json_cagir("kaynak_yaz", R"({"kimlik":"a"})");
  ASSERT_EQ(r.tur, Yanit::Tur::Hata);
  EXPECT_EQ(r.metin, "Yazılacak veri alınamadı.");

  auto b = u.cagir(test::bayt_cagrisi("kaynak_yaz", std::vector<std::uint8_t>(5, 0)));
  EXPECT_EQ(b.metin, "5");
}

TEST_F(Cozme, UnknownAndUnregisteredNamesAnswerNotFound) {
  // The last name is in the command table but has no handler in this fixture. It gets the same
  // answer as the misspelled first one, so a caller cannot tell the two cases apart.
  for (std::string ad : {"kaynak_okuu", "Kaynak_oku", "kaynak_sil", "sistem_bellegi"}) {
    auto y = u.json_cagir(ad, "{}");
    ASSERT_EQ(y.tur, Yanit::Tur::Hata);
    EXPECT_EQ(y.metin, "Command " + ad + " not found");
  }
}

TEST(KomutDagiticisi, HeaderWithNonAsciiCountsAsAbsentInsideACommand) {
  test::GeciciKlasor klasor;
  SahteUygulama u{klasor.yol(), false};
  u.uygulama().komutlar().kaydet("save_export", [](KomutIstegi& i) -> Yanit {
    // A header is optional: the handler receives no value when it is absent, and also when it
    // holds bytes outside ASCII.
    auto ad = i.baslik("x-file-name");
    auto tur = i.baslik("x-kind");
    return yanit_json({{"ad", ad ? nlohmann::json(*ad) : nlohmann::json(nullptr)}, {"tur", tur ? *tur : "yok"}});
  });
  // Only the header with raw UTF-8 bytes is lost; "x-kind" in the same call is still read.
  auto y = u.cagir(test::bayt_cagrisi("save_export", {1}, {{"x-file-name", "rapor\xc3\xa7.pdf"}, {"x-kind", "pdf"}}));
  EXPECT_EQ(y.metin, R"({"ad":null,"tur":"pdf"})");
  auto z = u.cagir(test::bayt_cagrisi("save_export", {1}, {{"x-file-name", "rapor%C3%A7.pdf"}}));
  EXPECT_EQ(z.metin, R"({"ad":"rapor%C3%A7.pdf","tur":"yok"})");  // passed on undecoded
}

TEST(KomutDagiticisi, SyncCommandAnswersWhileASlowAsyncOneRuns) {
  test::GeciciKlasor klasor;
  SahteUygulama u{klasor.yol(), false};
  std::promise<void> birak;
  // A shared future can be copied into the handler, while a plain future can only be moved.
  auto birakildi = birak.get_future().share();
  std::atomic<bool> ana_iplikte{false};
  auto& t = u.uygulama().komutlar();
  t.kaydet("save_export", [birakildi](KomutIstegi&) -> Yanit {
    birakildi.wait();  // a save dialog the user has not answered yet
    return Yanit::json(R"({"saved":true})");
  });
  t.kaydet("kesim_klasorunu_unut", [&](KomutIstegi&) -> Yanit {
    // Records which thread ran the handler. The assertion comes later, on the test's own thread.
    ana_iplikte = u.dongu.ana_iplikte_mi();
    return Yanit::bos();
  });
  // Sends without waiting; the future stays open until the handler is released.
  auto yavas = u.gonder(test::bayt_cagrisi("save_export", {1}));
  auto hizli = u.json_cagir("kesim_klasorunu_unut", R"({"profil":"p"})", std::chrono::seconds(5));
  EXPECT_EQ(hizli.metin, "null");
  EXPECT_TRUE(ana_iplikte);
  // A wait of zero only looks at the state. The slow command must still be pending, which shows
  // that the quick one really overtook it.
  EXPECT_EQ(yavas.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  // Must come before get(), which would otherwise wait forever for the handler.
  birak.set_value();
  EXPECT_EQ(yavas.get().metin, R"({"saved":true})");
}

TEST(KomutDagiticisi, AsyncCommandsRunOffTheMainThreadAndAtTheSameTime) {
  test::GeciciKlasor klasor;
  SahteUygulama u{klasor.yol(), false};
  std::atomic<int> en_cok{0};
  std::atomic<bool> ana{false};
  // Each call waits inside until all six are inside together: only commands that run at the same
  // time get there (the minute is a limit for a runtime that would run them one by one).
  std::mutex m;
  std::condition_variable cv;
  int icerde = 0;
  u.uygulama().komutlar().kaydet("kaynak_boyut", [&](KomutIstegi&) -> Yanit {
    if (u.dongu.ana_iplikte_mi()) ana = true;
    std::unique_lock k(m);
    int n = ++icerde;
    // Raises the maximum to n only if n is larger. A failed exchange loads the current value into
    // e, so the comparison is made afresh.
    for (int e = en_cok; n > e && !en_cok.compare_exchange_weak(e, n);) {
    }
    cv.notify_all();
    // Waiting releases the mutex; if it stayed locked, the next call could not enter and the count
    // would stop at one.
    cv.wait_for(k, std::chrono::minutes(1), [&] { return en_cok >= 6; });
    return Yanit::bos();
  });
  std::vector<std::future<Yanit>> f;
  // All six calls are sent before any answer is awaited. Calling get() inside this loop would hold
  // back the calls that the first one is waiting for.
  for (int i = 0; i < 6; ++i) f.push_back(u.gonder(test::json_cagrisi("kaynak_boyut", "{}")));
  for (auto& x : f) EXPECT_EQ(x.get().metin, "null");
  EXPECT_FALSE(ana);
  EXPECT_GE(en_cok, 6);
}

TEST(KomutDagiticisi, AThrowingHandlerAnswersItsOwnSentence) {
  test::GeciciKlasor klasor;
  SahteUygulama u{klasor.yol(), false};
  auto& t = u.uygulama().komutlar();
  t.kaydet("kaynak_oku", [](KomutIstegi&) -> Yanit { throw std::bad_alloc(); });
  // An int is not derived from std::exception, so the dispatcher has to catch any type for this
  // command to get an answer.
  t.kaydet("sayfa_pdf", [](KomutIstegi&) -> Yanit { throw 42; });
  t.kaydet(
      "sistem_bellegi", [](KomutIstegi&) -> Yanit { throw std::runtime_error("x"); }, Yanit::bos());
  // The sentence is the one the table holds for this command; "sayfa_pdf" below gets the general
  // one.
  EXPECT_EQ(u.json_cagir("kaynak_oku", "{}").metin, "PDF diskten okunamadı.");
  EXPECT_EQ(u.json_cagir("sayfa_pdf", "{}").metin, "İşlem yarıda kaldı.");
  // This command was registered with a fallback answer as third argument, which takes the place of
  // the sentence: the caller sees a successful null and not an error.
  auto s = u.json_cagir("sistem_bellegi", "");
  EXPECT_EQ(s.tur, Yanit::Tur::Json);
  EXPECT_EQ(s.metin, "null");
}

TEST(GorevCalistirici, BlockingJobAnswersItsValueOrNothingWhenItThrows) {
  test::IplikliAnaDongu dongu;
  GorevCalistirici g(dongu);
  // Carries both results out of the task, so they are checked on the test's thread once the task
  // has finished.
  std::promise<std::pair<std::optional<int>, std::optional<int>>> soz;
  ASSERT_TRUE(g.gorev([&] {
    auto iyi = g.engelleyen([] { return 7; });
    // The exception does not leave the pool: the caller gets an empty optional and the task goes
    // on to its next line.
    auto kotu = g.engelleyen([]() -> int { throw std::bad_alloc(); });
    soz.set_value({iyi, kotu});
  }));
  auto [iyi, kotu] = soz.get_future().get();
  EXPECT_EQ(iyi, 7);
  EXPECT_EQ(kotu, std::nullopt);
}

TEST(GorevCalistirici, MainThreadAnswerIsAwaitedOnTheBlockingPool) {
  test::IplikliAnaDongu dongu;
  GorevCalistirici g(dongu);
  std::promise<std::pair<std::optional<int>, std::optional<int>>> soz;
  ASSERT_TRUE(g.gorev([&] {
    auto [gonderen, alici] = TekDegerKanali<int>::olustur();
    // The value sent tells where the function ran: 1 on the main thread, 0 elsewhere.
    g.ana_iplikte([gonderen, &dongu] { gonderen.gonder(dongu.ana_iplikte_mi() ? 1 : 0); });
    // The wait itself is run as a blocking job. The lambda is mutable because it moves its own
    // copy of the receiving end into the wait.
    auto cevap = g.engelleyen([a = alici]() mutable { return ana_dongu_yanitini_bekle<int>(std::move(a)); });
    // The main thread drops its end without a value: the waiter gets none.
    auto [g2, a2] = TekDegerKanali<int>::olustur();
    // The lambda holds a copy of the sending end. The waiter is woken empty-handed only after this
    // copy and the local one, dropped on the next line, are both gone.
    g.ana_iplikte([g2] {});
    { auto birak = std::move(g2); }
    auto bos = g.engelleyen([a = a2]() mutable { return ana_dongu_yanitini_bekle<int>(std::move(a)); });
    // value_or removes the outer optional, which belongs to the blocking job. The -1 keeps a
    // failed job apart from a closed channel, since both would otherwise read as the expected
    // nullopt.
    soz.set_value({cevap.value_or(std::nullopt), bos.value_or(std::optional<int>(-1))});
  }));
  auto [cevap, bos] = soz.get_future().get();
  EXPECT_EQ(cevap, 1);
  EXPECT_EQ(bos, std::nullopt);
}

TEST(GorevCalistirici, ShutdownDropsQueuedWorkAndWakesItsWaiters) {
  test::IplikliAnaDongu dongu;
  GorevCalistirici::Ayarlar a;
  // With a single blocking worker, a second job has to queue behind the first.
  a.engelleyen_en_cok = 1;
  GorevCalistirici g(dongu, a);
  std::promise<void> basladi, birak;
  auto birakildi = birak.get_future().share();
  std::promise<std::optional<int>> ikinci;
  g.gorev([&] {
    (void)g.engelleyen([&] {
      // Signalled from inside the job, so the wait below ends only when the sole worker is really
      // occupied.
      basladi.set_value();
      birakildi.wait();
      return 1;
    });
  });
  basladi.get_future().wait();
  std::promise<void> ikinci_basladi;
  g.gorev([&] {
    ikinci_basladi.set_value();
    // The call returns only when its job has an answer or is dropped, so the promise is fulfilled
    // in both cases.
    ikinci.set_value(g.engelleyen([] { return 2; }));  // queued behind the first
  });
  // Waits for states, not times: the second task runs (its blocking job queued, or refused once
  // the pools stop: either way dropped), and the runtime has begun to shut down.
  ikinci_basladi.get_future().wait();
  // Shutdown runs on a thread of its own, because the first job is still held and is released only
  // further down by this test.
  std::thread kapatan([&] { g.kapat(std::chrono::seconds(5)); });
  while (g.gorev([] {})) std::this_thread::yield();
  // Released only after new tasks are refused. Any earlier, the first job could end and let the
  // queued one run and answer 2.
  birak.set_value();
  kapatan.join();
  auto f = ikinci.get_future();
  // The wait has a limit, so a waiter that is never woken fails the test here; get() alone would
  // hang.
  ASSERT_EQ(f.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(f.get(), std::nullopt);
  EXPECT_FALSE(g.gorev([] {}));
}

TEST(KanalHttp, WireFormOfAnswersAndNames) {
  auto j = http_yaniti(Yanit::json(R"({"a":1})"));
  EXPECT_EQ(j.durum, 200u);
  EXPECT_EQ(j.icerik_turu, "application/json");
  auto b = http_yaniti(Yanit::baytlar({0, 255}));
  EXPECT_EQ(b.icerik_turu, "application/octet-stream");
  EXPECT_EQ(b.govde, (std::vector<std::uint8_t>{0, 255}));
  auto h = http_yaniti(Yanit::hata("Kayıt oturumu bulunamadı; yeniden dışa aktar."));
  EXPECT_EQ(h.durum, HATA_DURUMU);
  // An error body is a JSON string, so the sentence arrives in quotes.
  EXPECT_EQ(metin(h.govde), "\"Kayıt oturumu bulunamadı; yeniden dışa aktar.\"");
  // The inner quote is escaped, and the invalid byte FF is replaced by U+FFFD, the three bytes EF
  // BF BD, so the body stays valid JSON.
  EXPECT_EQ(metin(http_hatasi(413, "a\"b\xff").govde), "\"a\\\"b\xef\xbf\xbd\"");

  EXPECT_EQ(ipc_komut_adi("/ipc/kaynak_oku"), "kaynak_oku");
  // The query is cut off and the name percent-decoded: %3A becomes a colon and %7C a vertical bar.
  EXPECT_EQ(ipc_komut_adi("/ipc/plugin%3Awindow%7Cset_title?x=1"), "plugin:window|set_title");
  // The prefix with nothing after it is not a command, just like a path outside it.
  EXPECT_EQ(ipc_komut_adi("/ipc/"), std::nullopt);
  EXPECT_EQ(ipc_komut_adi("/assets/x.js"), std::nullopt);

  EXPECT_EQ(cagri_olustur("a", "application/octet-stream", {}, {}).yuk, Cagri::Yuk::Bayt);
  // The media type is compared without regard to case, and parameters after the semicolon are
  // ignored.
  EXPECT_EQ(cagri_olustur("a", "Application/Octet-Stream; x=1", {}, {}).yuk, Cagri::Yuk::Bayt);
  EXPECT_EQ(cagri_olustur("a", "application/json", {}, {}).yuk, Cagri::Yuk::Json);
  // A call without a content type is taken as JSON.
  EXPECT_EQ(cagri_olustur("a", "", {}, {}).yuk, Cagri::Yuk::Json);
  // Header names match in any case; the lookup here uses lower case for a name sent in mixed case.
  EXPECT_EQ(cagri_olustur("a", "", {}, {{"X-File-Name", "r.pdf"}}).baslik("x-file-name"), "r.pdf");
}

// The real loop of both transports: a posted function that throws (out of memory while it answers,
// say) is its own failure, not the process's end; the next one still runs.
TEST(GlibAnaDongu, AThrowingPostedFunctionLeavesTheLoopRunning) {
  platform::GlibAnaDongu dongu;
  int calisan = 0;
  dongu.gonder([] { throw std::bad_alloc(); });
  dongu.gonder([&] { ++calisan; });
  // FALSE makes each round return at once when nothing is ready. The limit of 100 rounds turns a
  // loop that stopped working into a failed check instead of a hang.
  for (int i = 0; i < 100 && calisan == 0; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(calisan, 1);
}

}  // namespace
}  // namespace velmarquin
