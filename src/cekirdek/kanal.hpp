#pragma once
// The command channel as the host core sees it, independent of the transport.
//
// Both transports (the desktop custom scheme and the loopback test host) turn a request
// "POST /ipc/<name>" into a Cagri, hand it to the dispatcher on the main thread and turn the
// one Yanit back into an HTTP-like answer:
//   Json  -> 200, application/json, the result's JSON text
//   Bayt  -> 200, application/octet-stream, the bytes
//   Hata  -> a non-2xx status whose body is the JSON string of the sentence

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmarquin {

struct Yanit {
  enum class Tur { Json, Bayt, Hata };
  Tur tur = Tur::Json;
  std::string metin;                // Json: the result's JSON text; Hata: the sentence (not yet JSON-quoted)
  std::vector<std::uint8_t> bayt;   // Bayt: the raw result

  static Yanit json(std::string json_metni) { return {Tur::Json, std::move(json_metni), {}}; }
  static Yanit baytlar(std::vector<std::uint8_t> b) { return {Tur::Bayt, {}, std::move(b)}; }
  static Yanit hata(std::string cumle) { return {Tur::Hata, std::move(cumle), {}}; }
  static Yanit bos() { return json("null"); }  // a command without a value answers null
};

// One-shot answer channel. May be called from any thread; the transport marshals the answer
// to where it must be delivered. Calling it a second time is a programming error.
using YanitKanali = std::function<void(Yanit)>;

struct Cagri {
  enum class Yuk { Json, Bayt };

  std::string ad;                               // command name, compared byte for byte
  Yuk yuk = Yuk::Json;
  std::vector<std::uint8_t> govde;              // the JSON text of the arguments, or the raw body
  std::vector<std::pair<std::string, std::string>> basliklar;  // names in lower case, values as received
  YanitKanali yanitla;

  // A header counts as present only when every byte is a tab or lies in 32..126.
  std::optional<std::string> baslik(std::string_view ad_) const {
    for (const auto& [anahtar, deger] : basliklar) {
      if (anahtar != ad_) continue;
      for (unsigned char c : deger) {
        if (c != '\t' && (c < 32 || c > 126)) return std::nullopt;
      }
      return deger;
    }
    return std::nullopt;
  }
};

}  // namespace velmarquin
