#pragma once
// Serving the embedded page: one pure function that both transports call (the desktop window's
// custom scheme and the loopback test host), so the page is served the same way in both.
//
// The address is the request's path below the page origin, query and fragment included
// ("/assets/index-1a2b3c4d.js?v=2"). Navigation paths that name no file get the page document;
// paths under the resource folders ("/assets/", "/yazi-tipleri/", "/icc/", "/pdfjs-wasm/") that
// name no file are not found, so a missing font or profile never turns into HTML inside an output.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cekirdek/gomulu_dosyalar.hpp"

namespace velmarquin {

struct UygulamaBaglami;

struct SayfaYaniti {
  int durum = 200;                 // 200, or 404 when not found
  std::vector<std::uint8_t> govde;
  std::string icerik_turu;
  std::string anahtar;             // the table key that answered (empty when not found)
  std::optional<std::string> icerik_politikasi;  // the Content-Security-Policy header of a document
  // The transport adds "Access-Control-Allow-Origin" with its own page origin to every answer.
};

SayfaYaniti sayfa_istegini_yanitla(const GomuluDosyalar& dosyalar, std::string_view politika,
                                   std::string_view adres);
SayfaYaniti sayfa_istegini_yanitla(const UygulamaBaglami& baglam, std::string_view adres);

// Percent-decoding as the serving, the channel's command names and the save commands' headers use
// it: "%XX" becomes the byte, anything else (a "%" without two hexadecimal digits, "+") stays as
// it is, then the bytes are read as UTF-8 (utf8_onar).
std::string yuzde_coz(std::string_view metin);

// Valid UTF-8 of any bytes: every ill-formed sequence becomes U+FFFD, one per maximal ill-formed
// subpart (a cut three-byte sequence is one replacement character).
std::string utf8_onar(std::string_view baytlar);

// The content type of a file from its name and its first bytes.
std::string icerik_turu(std::string_view anahtar, const std::vector<std::uint8_t>& govde);

}  // namespace velmarquin
