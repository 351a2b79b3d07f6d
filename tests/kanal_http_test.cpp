/*
 * Checks the step between HTTP and the commands in both directions. An answer turns into a status,
 * a content type and body bytes; a request path gives the command name, and the content type, body
 * and header list give the call. The tests work on values built in place, so they need no server
 * and no order among themselves.
 */
#include <gtest/gtest.h>

#include "cekirdek/kanal_http.hpp"

namespace velmarquin {
namespace {

std::string metin(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(KanalHttp, AnswersMapToStatusTypeAndBody) {
  HttpYaniti j = http_yaniti(Yanit::json("{\"a\":1}"));
  EXPECT_EQ(j.durum, 200);
  EXPECT_EQ(j.icerik_turu, "application/json");
  EXPECT_EQ(metin(j.govde), "{\"a\":1}");
  HttpYaniti b = http_yaniti(Yanit::baytlar({0, 255, 7}));
  EXPECT_EQ(b.durum, 200);
  EXPECT_EQ(b.icerik_turu, "application/octet-stream");
  EXPECT_EQ(b.govde, (std::vector<std::uint8_t>{0, 255, 7}));
  // A sentence travels as a JSON string, Turkish letters unescaped, quotes escaped.
  HttpYaniti h = http_yaniti(Yanit::hata("Kayıt oturumu bulunamadı; \"yeniden\" dışa aktar."));
  EXPECT_EQ(h.durum, 400);
  EXPECT_EQ(h.icerik_turu, "application/json");
  EXPECT_EQ(metin(h.govde), "\"Kayıt oturumu bulunamadı; \\\"yeniden\\\" dışa aktar.\"");
  // Broken UTF-8 in a sentence never throws.
  EXPECT_EQ(http_yaniti(Yanit::hata("a\xff")).durum, 400);
}

TEST(KanalHttp, CommandNameFromPath) {
  // The path must begin with "/ipc/"; the rest is percent-decoded, so %3A and %7C become ":" and
  // "|", and a query is cut off. Nothing after the prefix means no name.
  EXPECT_EQ(ipc_komut_adi("/ipc/kaynak_yaz"), "kaynak_yaz");
  EXPECT_EQ(ipc_komut_adi("/ipc/plugin%3Awindow%7Cset_title"), "plugin:window|set_title");
  EXPECT_EQ(ipc_komut_adi("/ipc/save_export?x=1"), "save_export");
  EXPECT_EQ(ipc_komut_adi("/ipc/"), std::nullopt);
  EXPECT_EQ(ipc_komut_adi("/ipcx/a"), std::nullopt);
  EXPECT_EQ(ipc_komut_adi("/assets/ipc/a"), std::nullopt);
  EXPECT_EQ(komut_bulunamadi("yok"), "Command yok not found");
  EXPECT_EQ(acl_izin_vermiyor("plugin:window|minimize"), "Command plugin:window|minimize not allowed by ACL");
}

TEST(KanalHttp, CallPayloadKindAndHeaderNames) {
  // The media type matches regardless of case and parameters, and a header is found by its
  // lower-case name.
  Cagri ham = cagri_olustur("kaynak_yaz", "Application/Octet-Stream; x=1", {1, 2}, {{"X-Kimlik", "abc"}});
  EXPECT_EQ(ham.yuk, Cagri::Yuk::Bayt);
  EXPECT_EQ(ham.baslik("x-kimlik"), "abc");
  Cagri json = cagri_olustur("sistem_bellegi", "application/json", {}, {});
  EXPECT_EQ(json.yuk, Cagri::Yuk::Json);
  EXPECT_EQ(cagri_olustur("a", "", {}, {}).yuk, Cagri::Yuk::Json);
}

}  // namespace
}  // namespace velmarquin
