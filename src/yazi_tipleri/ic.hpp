#pragma once
// Inside the fonts room: the folder walk, bounded reads and the font-table readings that the two
// scans share.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "yazi_tipleri/yazi_tipleri.hpp"

namespace velmarquin::yazi_ic {

enum class TaramaTuru { Sistem, Aday };

// One file the walk hands over: its id and its bytes (empty optional when it could not be read).
using DosyaIsleyici = std::function<void(const std::string& kimlik, std::optional<std::vector<std::uint8_t>> veri)>;

// Walks the roots in order, sub-folders included, and calls `isle` for every file the scan of
// that kind looks at (extension, name rules, size from lstat), reading it through a descriptor
// opened without following links.
void yazi_dosyalarini_gez(const std::vector<platform::YaziKoku>& kokler, TaramaTuru tur, const DosyaIsleyici& isle);

// Reads a regular file through an open directory descriptor (dirfd, name) or by path (dirfd
// AT_FDCWD), never following a final link, at most `en_cok` bytes: none when it is not a regular
// file, larger, or unreadable.
std::optional<std::vector<std::uint8_t>> sinirli_oku(int dizin, const char* ad, std::uint64_t en_cok);
// The same over a descriptor already open (not closed here).
std::optional<std::vector<std::uint8_t>> tanimlayicidan_oku(int fd, std::uint64_t en_cok);

// Text helpers. UTF-8 of a name that may not be valid (invalid bytes become U+FFFD).
std::string gecerli_utf8(std::string_view ham);
// UTF-16BE to UTF-8. `kati`: none on an invalid sequence; otherwise U+FFFD in its place.
std::optional<std::string> utf16be_coz(std::span<const std::uint8_t> b, bool kati);
std::string mac_roman_coz(std::span<const std::uint8_t> b);
// Trims Unicode white space at both ends of valid UTF-8.
std::string bosluklari_kirp(const std::string& utf8);

// The font-file magic numbers of a single face and of a collection.
bool tek_yuz_imzasi_mi(std::span<const std::uint8_t> veri);
bool koleksiyon_mu(std::span<const std::uint8_t> veri);

// What the `sistem_yazi_tipleri` scan makes of one file.
struct SistemDegerlendirmesi {
  enum class Tur { Kabul, EksikHarf, Izinsiz, Okunamayan } tur = Tur::Okunamayan;
  SistemYaziTipi yazi;
};
SistemDegerlendirmesi sistem_yazisini_degerlendir(void* ft_kitaplik, const std::string& kimlik,
                                                  std::span<const std::uint8_t> veri);

// The candidate records of one file (one per parsed face of a collection); none parsed: empty.
std::vector<YaziAdayi> yazi_adaylarini_oku(void* ft_kitaplik, const std::string& kimlik, std::span<const std::uint8_t> veri);

// The embedding permission of OS/2 (version, fsType, table length): true when embedding and
// subsetting are allowed.
bool gomme_izni_var_mi(std::uint16_t surum, std::uint16_t fs_type, std::size_t tablo_boyu);

// A FreeType library for one scan (FT_Library is not shared between threads).
class FtKitaplik {
 public:
  FtKitaplik();
  ~FtKitaplik();
  FtKitaplik(const FtKitaplik&) = delete;
  FtKitaplik& operator=(const FtKitaplik&) = delete;
  void* ham() const { return kitaplik_; }

 private:
  void* kitaplik_ = nullptr;
};

}  // namespace velmarquin::yazi_ic
