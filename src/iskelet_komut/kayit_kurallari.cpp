#include "iskelet_komut/kayit_kurallari.hpp"

#include <algorithm>

#include "cekirdek/dosya_yardimcilari.hpp"

namespace velmarquin {

namespace fs = std::filesystem;

namespace {

int onaltilik_deger(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the valid UTF-8 sequence that begins at s[i], or 0.
std::size_t gecerli_dizi_boyu(std::string_view s, std::size_t i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  std::size_t n;
  char32_t kod, en_az;
  if ((b & 0xE0) == 0xC0) n = 1, kod = b & 0x1F, en_az = 0x80;
  else if ((b & 0xF0) == 0xE0) n = 2, kod = b & 0x0F, en_az = 0x800;
  else if ((b & 0xF8) == 0xF0) n = 3, kod = b & 0x07, en_az = 0x10000;
  else return 0;
  if (n >= s.size() - i) return 0;
  for (std::size_t k = 1; k <= n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    kod = (kod << 6) | (d & 0x3F);
  }
  if (kod < en_az || kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF)) return 0;
  return n + 1;
}

}  // namespace

std::string utf8_onar(std::string_view s) {
  std::string o;
  o.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = gecerli_dizi_boyu(s, i);
    if (n == 0) {
      o += "\xEF\xBF\xBD";
      ++i;
    } else {
      o.append(s.substr(i, n));
      i += n;
    }
  }
  return o;
}

std::string yuzde_kodunu_coz(std::string_view metin) {
  std::string baytlar;
  baytlar.reserve(metin.size());
  for (std::size_t i = 0; i < metin.size();) {
    if (metin[i] == '%' && i + 2 < metin.size()) {
      int a = onaltilik_deger(static_cast<unsigned char>(metin[i + 1]));
      int b = onaltilik_deger(static_cast<unsigned char>(metin[i + 2]));
      if (a >= 0 && b >= 0) {
        baytlar.push_back(static_cast<char>(a * 16 + b));
        i += 3;
        continue;
      }
    }
    baytlar.push_back(metin[i]);
    ++i;
  }
  return utf8_onar(baytlar);
}

bool pdf_imzasi_var_mi(std::span<const std::uint8_t> baytlar) {
  static constexpr std::string_view IMZA = "%PDF-";
  std::size_t bakilan = std::min(baytlar.size(), PDF_IMZASI_ARAMA_SINIRI + IMZA.size() - 1);
  std::string_view bas(reinterpret_cast<const char*>(baytlar.data()), bakilan);
  return bas.find(IMZA) != std::string_view::npos;
}

bool duz_metin_mi(std::span<const std::uint8_t> baytlar) {
  if (baytlar.empty()) return false;
  for (std::uint8_t c : baytlar) {
    if (c != 9 && c != 10 && c != 13 && (c < 32 || c > 126)) return false;
  }
  return !pdf_imzasi_var_mi(baytlar);
}

bool yanina_eki_gecerli_mi(std::string_view ek) {
  if (ek.empty() || ek.size() > 16) return false;
  if (ek[0] < 'a' || ek[0] > 'z') return false;
  for (char c : ek) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

bool yanina_uzantisi_gecerli_mi(std::string_view uzanti) {
  return uzanti == "pdf" || uzanti == "dxf" || uzanti == "plt";
}

std::optional<fs::path> yanina_dosya_yolu(const fs::path& kayitli, std::string_view ek, std::string_view uzanti) {
  if (!yanina_eki_gecerli_mi(ek) || !yanina_uzantisi_gecerli_mi(uzanti)) return std::nullopt;
  if (!kayitli.has_parent_path() || !kayitli.has_filename()) return std::nullopt;
  std::string kok = kayitli.stem().native();
  if (kok.empty()) return std::nullopt;
  std::string ad = utf8_onar(kok);
  ad += '_';
  ad += ek;
  ad += '.';
  ad += uzanti;
  return kayitli.parent_path() / guvenli_dosya_adi(ad);
}

std::string disa_aktarim_klasoru_adayi(std::string_view taban, unsigned n) {
  std::string ad(taban);
  if (n >= 2) {
    ad += " (";
    ad += std::to_string(n);
    ad += ')';
  }
  return ad;
}

std::string dosya_adi_metni(const fs::path& yol) {
  if (!yol.has_filename()) return {};
  return utf8_onar(yol.filename().native());
}

}  // namespace velmarquin
