#pragma once
// How both transports turn the channel into HTTP, so the page sees the same answers from the
// desktop window's custom scheme and from the loopback test host.
//
//   request:  POST <page origin>/ipc/<percent-encoded name>
//             body = JSON text of the arguments (content-type application/json) or raw bytes
//             (application/octet-stream); headers "x-<word>" with visible-ASCII values
//   answer:   Json -> 200 application/json; Bayt -> 200 application/octet-stream;
//             Hata -> 400 application/json whose body is the JSON string of the sentence

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cekirdek/kanal.hpp"

namespace velmarquin {

inline constexpr int HATA_DURUMU = 400;  // a command's failure sentence

struct HttpYaniti {
  int durum = 200;
  std::string icerik_turu;
  std::vector<std::uint8_t> govde;
};

HttpYaniti http_yaniti(Yanit yanit);

// A refusal of the transport itself (too large, forbidden, bad request): the status and the JSON
// string of the sentence, so that the page's call rejects with a text like any failure.
HttpYaniti http_hatasi(int durum, std::string_view cumle);

// The JSON string of a sentence; bytes that are not UTF-8 become replacement characters.
std::string json_metin(std::string_view cumle);

// The command name of "/ipc/<percent-encoded name>" (query ignored), or nothing for other paths.
std::optional<std::string> ipc_komut_adi(std::string_view yol);

// The framework's own refusals (English: they arise only when page and host disagree).
std::string komut_bulunamadi(std::string_view ad);      // "Command <name> not found"
std::string acl_izin_vermiyor(std::string_view ad);     // "Command <name> not allowed by ACL"

// A call from the request's parts: the payload kind from the content type, header names in
// lower case.
Cagri cagri_olustur(std::string ad, std::string_view icerik_turu, std::vector<std::uint8_t> govde,
                    std::vector<std::pair<std::string, std::string>> basliklar);

}  // namespace velmarquin
