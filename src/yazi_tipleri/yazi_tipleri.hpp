#pragma once
// The computer's installed fonts, for the page, which cannot see the font folders: the list of
// fonts fit for variable-data text (embeddable, subsettable, with every Turkish and ASCII
// character the program writes), the list of every installed face as a candidate for embedding a
// font a customer PDF lacks, and the bytes of one font file named by an id from either list.
//
// Font folders come from the platform (`Klasorler::yazi_tipi_kokleri`) and are walked with their
// sub-folders. A path found there is outside input: the walk never follows a symbolic link (file
// or folder), skips hidden entries, is bounded in depth and in files, and reads each file through
// a descriptor opened without following links, at most 40 MiB. An id names a file by its root's
// tag and its path below that root; reading one checks every component and that the file really
// lies inside the root.
//
// Both lists are cached in shared state (`SistemYaziOnbellek`, `YaziAdayOnbellek`) by their first
// successful call and never refreshed while the process runs: fonts installed later are seen after
// a restart.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cekirdek/sonuc.hpp"
#include "platform/platform.hpp"

namespace velmarquin {

class KomutTablosu;

// A font file larger than this is skipped by the scans and refused by `sistem_yazi_tipi`.
inline constexpr std::uint64_t YAZI_DOSYASI_EN_BUYUK = 40ull * 1024 * 1024;
// Folder levels below a root that the walk enters, and files one scan reads, at most.
inline constexpr unsigned YAZI_KLASORU_EN_DERIN = 16;
inline constexpr std::size_t YAZI_DOSYASI_EN_COK = 20'000;
// Faces of one collection file, at most.
inline constexpr std::uint32_t KOLEKSIYON_YUZU_EN_COK = 64;

inline constexpr std::string_view YAZI_TIPLERI_OKUNAMADI = "Yazı tipleri okunamadı.";
inline constexpr std::string_view YAZI_TIPI_OKUNAMAZ = "Bu yazı tipi okunamaz.";
inline constexpr std::string_view YAZI_TIPI_BULUNAMADI = "Yazı tipi bu bilgisayarda bulunamadı.";
inline constexpr std::string_view YAZI_TIPI_OKUNAMADI = "Yazı tipi okunamadı.";

// The 93 characters every variable-data font must have: the twelve Turkish letters, the ASCII
// letters and digits and nineteen punctuation marks.
extern const std::u32string SINAMA_HARFLERI;

// One usable installed font.
struct SistemYaziTipi {
  std::string dosya;  // font id: tag, ":", path below the root with "/" between components
  std::string aile;   // family name (name ID 1), never empty
  bool kalin = false;
  bool italik = false;
  std::uint16_t agirlik = 0;
};

struct SistemYaziListesi {
  std::vector<SistemYaziTipi> yazilar;
  std::uint32_t eksikHarf = 0;
  std::uint32_t izinsiz = 0;
  std::uint32_t okunamayan = 0;
};

// One installed face, a candidate for embedding.
struct YaziAdayi {
  std::string dosya;  // font id, with "#" and the face index for a face of a collection
  std::string psAdi;
  std::string aile;
  std::string stil;
  std::string tipoAile;
  std::string tipoStil;
  std::optional<std::uint16_t> fsType;
  std::string cizgi;  // "glyf", "cff" or "yok"
  bool koleksiyon = false;
};

struct YaziAdayListesi {
  std::vector<YaziAdayi> adaylar;
  std::uint32_t okunamayan = 0;
};

// The font roots of this computer, from the platform, in search order.
std::vector<platform::YaziKoku> yazi_tipi_klasorleri(platform::Klasorler& klasorler);

// The two scans. They never fail: unreadable folders and entries are skipped, unusable files
// counted. Run on the blocking pool.
SistemYaziListesi sistem_yazi_tiplerini_tara(const std::vector<platform::YaziKoku>& klasorler);
YaziAdayListesi yazi_tipi_adaylarini_tara(const std::vector<platform::YaziKoku>& klasorler);

// Whether one path component may appear in a font id: 1 to 255 bytes, not beginning with ".",
// no "/", "\", ":", NUL or control character (U+0000 to U+001F, U+007F to U+009F).
bool yazi_yolu_bileseni_gecerli_mi(std::string_view bilesen);

// The canonical path of the file an id names, or "Bu yazı tipi okunamaz." / "Yazı tipi bu
// bilgisayarda bulunamadı.".
Sonuc<std::filesystem::path> yazi_tipi_yolu(std::string_view kimlik, const std::vector<platform::YaziKoku>& klasorler);

// The body of `sistem_yazi_tipi`: the file's bytes, or one of its three sentences.
Sonuc<std::vector<std::uint8_t>> sistem_yazi_tipini_oku(std::string_view kimlik,
                                                          const std::vector<platform::YaziKoku>& klasorler);

// The JSON texts of the two lists, members in the order of their records.
std::string sistem_yazi_listesi_json(const SistemYaziListesi& liste);
std::string yazi_aday_listesi_json(const YaziAdayListesi& liste);

// Registers `sistem_yazi_tipleri`, `yazi_tipi_adaylari` and `sistem_yazi_tipi`.
void yazi_tipleri_komutlarini_kaydet(KomutTablosu& tablo);

}  // namespace velmarquin
