// Text of font names and file names: UTF-16BE and Mac OS Roman records, invalid UTF-8 in file
// names, Unicode white space.
#include <glib.h>

#include <array>

#include "yazi_tipleri/ic.hpp"

namespace velmarquin::yazi_ic {
namespace {

// Turns the raw bytes of font names and file names into valid UTF-8, and decides which names may
// be part of a font id. The decoders put U+FFFD where a character cannot be decoded or is NUL;
// only utf16be_coz in its strict mode gives up on an invalid sequence instead. The component check
// at the end works on bytes and is used both by the folder walk and when an id is parsed, so the
// two agree on the names they accept.
void utf8_ekle(std::string& s, char32_t c) {
  char tampon[6];
  // GLib writes no terminating NUL, so the returned length is what bounds the append.
  gint n = g_unichar_to_utf8(static_cast<gunichar>(c), tampon);
  s.append(tampon, static_cast<std::size_t>(n));
}

// Mac OS Roman, bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> MAC_ROMAN{
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

}  // namespace

std::string gecerli_utf8(std::string_view ham) {
  std::string s;
  s.reserve(ham.size());
  const char* p = ham.data();
  const char* son = p + ham.size();
  while (p < son) {
    const gchar* gecersiz = nullptr;
    // With an explicit length GLib also stops at a NUL byte, so NUL is replaced like an invalid
    // byte.
    g_utf8_validate(p, son - p, &gecersiz);
    if (gecersiz == nullptr) gecersiz = son;
    s.append(p, gecersiz);
    if (gecersiz < son) {
      utf8_ekle(s, 0xFFFD);
      // Only one byte is skipped before validating again, so each bad byte gets its own mark: "a",
      // FF, FE, "b" becomes "a", two U+FFFD, "b".
      p = gecersiz + 1;
    } else {
      p = son;
    }
  }
  return s;
}

std::optional<std::string> utf16be_coz(std::span<const std::uint8_t> b, bool kati) {
  std::string s;
  std::size_t i = 0;
  auto birim = [&](std::size_t j) { return static_cast<char32_t>((b[j] << 8) | b[j + 1]); };
  while (i < b.size()) {
    if (i + 1 >= b.size()) {  // an odd byte at the end
      if (kati) return std::nullopt;
      utf8_ekle(s, 0xFFFD);
      break;
    }
    char32_t u = birim(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF) {
      // i already stands behind the high surrogate. If no low one follows, i stays there and the
      // next unit is decoded by itself: D83D 0041 gives U+FFFD and then "A".
      if (i + 1 < b.size()) {
        char32_t alt = birim(i);
        if (alt >= 0xDC00 && alt <= 0xDFFF) {
          i += 2;
          // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          utf8_ekle(s, 0x10000 + ((u - 0xD800) << 10) + (alt - 0xDC00));
          continue;
        }
      }
      if (kati) return std::nullopt;
      utf8_ekle(s, 0xFFFD);
      continue;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {
      if (kati) return std::nullopt;
      utf8_ekle(s, 0xFFFD);
      continue;
    }
    // NUL is a valid character of the encoding, but not of a name: an id or a JSON text that
    // carries it only confuses the page.
    utf8_ekle(s, u == 0 ? char32_t{0xFFFD} : u);
  }
  return s;
}

std::string mac_roman_coz(std::span<const std::uint8_t> b) {
  std::string s;
  // Bytes below 0x80 are ASCII and the rest index the table from 0x80, so 0xF5 takes entry 117,
  // U+0131. No byte is left without a character.
  for (std::uint8_t c : b) utf8_ekle(s, c == 0 ? char32_t{0xFFFD} : c < 0x80 ? char32_t{c} : char32_t{MAC_ROMAN[c - 0x80]});
  return s;
}

std::string bosluklari_kirp(const std::string& utf8) {
  const char* bas = utf8.data();
  const char* son = bas + utf8.size();
  while (bas < son && g_unichar_isspace(g_utf8_get_char(bas))) bas = g_utf8_next_char(bas);
  const char* sona = son;
  // If the text was all white space, bas has already reached the end and the result is empty.
  while (sona > bas) {
    const char* onceki = g_utf8_find_prev_char(bas, sona);
    if (onceki == nullptr || !g_unichar_isspace(g_utf8_get_char(onceki))) break;
    sona = onceki;
  }
  return std::string(bas, sona);
}

}  // namespace velmarquin::yazi_ic

namespace velmarquin {

bool yazi_yolu_bileseni_gecerli_mi(std::string_view b) {
  // The length is in bytes, not characters. The leading dot covers "." and ".." as well as hidden
  // names.
  if (b.empty() || b.size() > 255 || b.front() == '.') return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    auto c = static_cast<unsigned char>(b[i]);
    // '/' and ':' are the separators of an id, so a name that holds one could not be split back
    // correctly.
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < b.size()) {
      auto d = static_cast<unsigned char>(b[i + 1]);
      if (d >= 0x80 && d <= 0x9F) return false;
    }
  }
  return true;
}

}  // namespace velmarquin
