/*
 * Turns a request address into a finished answer: body, content type, status and, for HTML, a
 * security policy. sayfa_istegini_yanitla trims and decodes the address, derives up to four table
 * keys from it and takes the first one whose bytes can be read. The key that won then decides the
 * policy and, together with the decompressed bytes, the content type. The helpers keep no state
 * between calls.
 */
#include "cekirdek/sayfa_sunumu.hpp"

#include <cstring>

#include "cekirdek/yapilandirma.hpp"

namespace velmarquin {
namespace {

int onaltilik(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool basi(std::string_view s, std::string_view on) { return s.substr(0, on.size()) == on; }
bool sonu(std::string_view s, std::string_view ek) {
  return s.size() >= ek.size() && s.substr(s.size() - ek.size()) == ek;
}
// The size is checked before memcmp, so a file shorter than the signature just fails to match. A
// signature with a zero byte in it must come with its length, as "\0asm" with 4 does, or the view
// would end at the zero.
bool imza(const std::vector<std::uint8_t>& g, std::size_t konum, std::string_view b) {
  return g.size() >= konum + b.size() && std::memcmp(g.data() + konum, b.data(), b.size()) == 0;
}

// The resource folders: their files are fetched by code that reads them as data.
bool kaynak_klasorunde(std::string_view yol) {
  for (std::string_view klasor : {"assets", "yazi-tipleri", "icc", "pdfjs-wasm"}) {
    // The character after the folder name must be "/" or the end: "assets/a.js" and "assets"
    // match, "assets2/a.js" does not.
    if (basi(yol, klasor) && (yol.size() == klasor.size() || yol[klasor.size()] == '/')) return true;
  }
  return false;
}

}  // namespace

std::string utf8_onar(std::string_view s) {
  static constexpr char kYerine[] = "\xEF\xBF\xBD";
  std::string c;
  c.reserve(s.size());
  std::size_t i = 0;
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    unsigned char x = b(i);
    if (x < 0x80) {
      c += static_cast<char>(x);
      ++i;
      continue;
    }
    int uzunluk = 0;
    // The narrowed range applies to the second byte alone. It shuts out overlong forms (E0 80, F0
    // 80), surrogates (ED A0) and values above U+10FFFF (F4 90). C0 and C1 could only begin
    // overlong forms and are rejected as lead bytes.
    unsigned char alt = 0x80, ust = 0xBF;
    if (x >= 0xC2 && x <= 0xDF) {
      uzunluk = 2;
    } else if (x >= 0xE0 && x <= 0xEF) {
      uzunluk = 3;
      if (x == 0xE0) alt = 0xA0;
      if (x == 0xED) ust = 0x9F;
    } else if (x >= 0xF0 && x <= 0xF4) {
      uzunluk = 4;
      if (x == 0xF0) alt = 0x90;
      if (x == 0xF4) ust = 0x8F;
    } else {
      c += kYerine;
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j < static_cast<std::size_t>(uzunluk); ++j) {
      if (i + j >= s.size()) break;
      unsigned char y = b(i + j);
      unsigned char a = j == 1 ? alt : 0x80, u = j == 1 ? ust : 0xBF;
      if (y < a || y > u) break;
    }
    if (j == static_cast<std::size_t>(uzunluk)) {
      c.append(s.substr(i, j));
    } else {
      c += kYerine;
    }
    // j counts the accepted bytes, at least the lead byte, so the loop moves on each time. The
    // byte that broke a sequence is read again as a new start: E2 82 41 gives one replacement
    // character and then "A".
    i += j;
  }
  return c;
}

std::string yuzde_coz(std::string_view metin) {
  std::string baytlar;
  baytlar.reserve(metin.size());
  for (std::size_t i = 0; i < metin.size(); ++i) {
    // Two more characters must follow, so "%4" at the end stays as it is. The text is decoded
    // once: "%2541" becomes "%41", not "A".
    if (metin[i] == '%' && i + 2 < metin.size()) {
      int h = onaltilik(metin[i + 1]), l = onaltilik(metin[i + 2]);
      if (h >= 0 && l >= 0) {
        baytlar += static_cast<char>(h * 16 + l);
        i += 2;
        continue;
      }
    }
    baytlar += metin[i];
  }
  // The repair waits for the whole byte string, since one character may span several escapes:
  // "%C3%BC" is C3 BC, "ü".
  return utf8_onar(baytlar);
}

std::string icerik_turu(std::string_view anahtar, const std::vector<std::uint8_t>& g) {
  // The order decides. SVG is told by its name because it is text without fixed first bytes; the
  // signatures come next and outrank the remaining extensions, which settle what is left.
  if (sonu(anahtar, ".svg")) return "image/svg+xml";
  if (imza(g, 0, std::string_view("\0asm", 4))) return "application/wasm";
  if (imza(g, 0, "%PDF-")) return "application/pdf";
  if (imza(g, 0, std::string_view("\x00\x01\x00\x00", 4)) || imza(g, 0, "true")) return "font/ttf";
  if (imza(g, 0, "OTTO")) return "font/otf";
  if (imza(g, 0, "wOFF")) return "font/woff";
  if (imza(g, 0, "wOF2")) return "font/woff2";
  if (imza(g, 0, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (imza(g, 0, "\xFF\xD8\xFF")) return "image/jpeg";
  if (imza(g, 0, "GIF87a") || imza(g, 0, "GIF89a")) return "image/gif";
  if (imza(g, 36, "acsp")) return "application/vnd.iccprofile";
  if (sonu(anahtar, ".html")) return "text/html";
  if (sonu(anahtar, ".js") || sonu(anahtar, ".mjs")) return "text/javascript";
  if (sonu(anahtar, ".css")) return "text/css";
  if (sonu(anahtar, ".json")) return "application/json";
  if (sonu(anahtar, ".wasm")) return "application/wasm";
  // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole key is taken as the file
  // name.
  if (sonu(anahtar, ".txt") || basi(anahtar.substr(anahtar.rfind('/') + 1), "LICENSE")) return "text/plain";
  if (sonu(anahtar, ".ttf")) return "font/ttf";
  if (sonu(anahtar, ".icc")) return "application/vnd.iccprofile";
  return "application/octet-stream";
}

SayfaYaniti sayfa_istegini_yanitla(const GomuluDosyalar& dosyalar, std::string_view politika,
                                   std::string_view adres) {
  // 1. Drop the query and the fragment.
  std::string_view yol = adres;
  // Cut before decoding, so an encoded "%3F" or "%23" stays part of the file name.
  if (auto k = yol.find_first_of("?#"); k != std::string_view::npos) yol = yol.substr(0, k);
  // 2. One trailing "/" goes, then the path is percent-decoded.
  if (!yol.empty() && yol.back() == '/') yol.remove_suffix(1);
  std::string cozulmus = yuzde_coz(yol);
  // 3. Empty means the document; otherwise the leading "/" goes.
  if (cozulmus.empty()) {
    cozulmus = "index.html";
  } else if (cozulmus.front() == '/') {
    cozulmus.erase(0, 1);
  }
  // 4. The candidates, first found wins; resource folders have no document fallback.
  std::string adaylar[4] = {"/" + cozulmus, "/" + cozulmus + ".html", "/" + cozulmus + "/index.html",
                            "/index.html"};
  // Tested on the decoded path, so "%61ssets/x.js" counts as a resource too. A count of 3 leaves
  // off the last key, "/index.html".
  const int aday_sayisi = kaynak_klasorunde(cozulmus) ? 3 : 4;
  SayfaYaniti y;
  for (int i = 0; i < aday_sayisi; ++i) {
    if (dosyalar.bul(adaylar[i]) == nullptr) continue;
    // 5. A stream that does not decompress counts as missing.
    auto govde = dosyalar.oku(adaylar[i]);
    if (!govde) continue;
    y.govde = std::move(*govde);
    y.anahtar = adaylar[i];
    break;
  }
  // anahtar is set together with a body, so an empty one means that no candidate could be read.
  if (y.anahtar.empty()) {
    y.durum = 404;
    const std::string_view metin = "Bulunamadı.";
    y.govde.assign(metin.begin(), metin.end());
    y.icerik_turu = "text/plain;charset=utf-8";
    return y;
  }
  // 6. A page document carries the policy with the script digests added to script-src.
  if (sonu(y.anahtar, ".html")) y.icerik_politikasi = politikaya_ozet_ekle(politika, dosyalar.ozetler(y.anahtar));
  // 7. The content type.
  y.icerik_turu = icerik_turu(y.anahtar, y.govde);
  return y;
}

SayfaYaniti sayfa_istegini_yanitla(const UygulamaBaglami& baglam, std::string_view adres) {
  return sayfa_istegini_yanitla(baglam.dosyalar, baglam.guvenlik.icerik_politikasi, adres);
}

}  // namespace velmarquin
