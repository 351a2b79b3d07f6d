// What the scans read of one font file, through FreeType: the raw OS/2, post and table directory,
// the name records in table order and the Unicode character maps.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "yazi_tipleri/ic.hpp"

namespace velmarquin {

const std::u32string SINAMA_HARFLERI =
    U"ğĞşŞıİçÇöÖüÜ"
    U"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    U"abcdefghijklmnopqrstuvwxyz"
    U"0123456789"
    U" .,:;!?-'\"()&/@%+#*";

namespace yazi_ic {
namespace {

FT_Library kitaplik(void* k) { return static_cast<FT_Library>(k); }

struct YuzSilici {
  void operator()(FT_FaceRec_* y) const { FT_Done_Face(y); }
};
using Yuz = std::unique_ptr<FT_FaceRec_, YuzSilici>;

Yuz yuz_ac(void* k, std::span<const std::uint8_t> veri, FT_Long indeks) {
  FT_Face y = nullptr;
  if (FT_New_Memory_Face(kitaplik(k), veri.data(), static_cast<FT_Long>(veri.size()), indeks, &y) != 0) return nullptr;
  Yuz yuz(y);
  if (!FT_IS_SFNT(yuz.get())) return nullptr;
  return yuz;
}

// The length of a table of the face's directory (0 when absent).
FT_ULong tablo_boyu(FT_Face y, FT_ULong etiket) {
  FT_ULong boy = 0;
  if (FT_Load_Sfnt_Table(y, etiket, 0, nullptr, &boy) != 0) return 0;
  return boy;
}

// The raw table, at most `en_cok` bytes of its start (the fields read lie there).
std::vector<std::uint8_t> tablo(FT_Face y, FT_ULong etiket, FT_ULong en_cok) {
  FT_ULong boy = tablo_boyu(y, etiket);
  if (boy == 0) return {};
  FT_ULong alinacak = std::min(boy, en_cok);
  std::vector<std::uint8_t> t(alinacak);
  // FT_Load_Sfnt_Table reads exactly `length` bytes from the offset; ask for the head only.
  FT_ULong istenen = alinacak;
  if (FT_Load_Sfnt_Table(y, etiket, 0, t.data(), &istenen) != 0) return {};
  return t;
}

std::uint16_t u16(const std::vector<std::uint8_t>& t, std::size_t i) {
  return static_cast<std::uint16_t>((t[i] << 8) | t[i + 1]);
}

// OS/2 facts: its full length and the head of it that holds every field read here.
struct Os2 {
  std::size_t boy = 0;
  std::vector<std::uint8_t> bas;
};

Os2 os2_oku(FT_Face y) {
  Os2 o;
  o.boy = tablo_boyu(y, TTAG_OS2);
  if (o.boy > 0) o.bas = tablo(y, TTAG_OS2, 78);
  if (o.bas.size() < std::min<std::size_t>(o.boy, 78)) o.boy = 0;  // could not be read
  return o;
}

bool italik_aci_var_mi(FT_Face y) {
  auto post = tablo(y, TTAG_post, 8);
  if (post.size() < 8) return false;
  return post[4] != 0 || post[5] != 0 || post[6] != 0 || post[7] != 0;
}

// Name ID 1 for the variable-data list: Unicode or Windows (encodings 0, 1) records, strict
// UTF-16; a Windows 1033 record ends the search, else the first non-empty one.
std::optional<std::string> aile_adi(FT_Face y) {
  std::optional<std::string> ilk;
  FT_UInt n = FT_Get_Sfnt_Name_Count(y);
  for (FT_UInt i = 0; i < n; ++i) {
    FT_SfntName k{};
    if (FT_Get_Sfnt_Name(y, i, &k) != 0 || k.name_id != 1) continue;
    bool windows = k.platform_id == TT_PLATFORM_MICROSOFT && (k.encoding_id == 0 || k.encoding_id == 1);
    if (k.platform_id != TT_PLATFORM_APPLE_UNICODE && !windows) continue;
    auto metin = utf16be_coz({k.string, k.string_len}, true);
    if (!metin) continue;
    std::string kirpik = bosluklari_kirp(*metin);
    if (kirpik.empty()) continue;
    if (windows && k.language_id == 1033) return kirpik;
    if (!ilk) ilk = std::move(kirpik);
  }
  return ilk;
}

bool unicode_haritasi_mi(FT_CharMap h) {
  FT_Long bicim = FT_Get_CMap_Format(h);
  if (bicim < 0) return false;  // synthesised by FreeType, not a table of the file
  if (h->platform_id == TT_PLATFORM_APPLE_UNICODE) return true;
  if (h->platform_id != TT_PLATFORM_MICROSOFT) return false;
  return h->encoding_id == TT_MS_ID_UNICODE_CS || (h->encoding_id == TT_MS_ID_UCS_4 && (bicim == 12 || bicim == 13));
}

bool hepsi_var_mi(FT_Face y) {
  std::vector<bool> var(SINAMA_HARFLERI.size(), false);
  for (FT_Int i = 0; i < y->num_charmaps; ++i) {
    FT_CharMap h = y->charmaps[i];
    if (!unicode_haritasi_mi(h) || FT_Set_Charmap(y, h) != 0) continue;
    for (std::size_t j = 0; j < SINAMA_HARFLERI.size(); ++j) {
      if (!var[j] && FT_Get_Char_Index(y, SINAMA_HARFLERI[j]) != 0) var[j] = true;
    }
  }
  return std::all_of(var.begin(), var.end(), [](bool b) { return b; });
}

}  // namespace

FtKitaplik::FtKitaplik() {
  FT_Library k = nullptr;
  if (FT_Init_FreeType(&k) != 0) throw std::bad_alloc();
  kitaplik_ = k;
}

FtKitaplik::~FtKitaplik() { FT_Done_FreeType(kitaplik(kitaplik_)); }

bool tek_yuz_imzasi_mi(std::span<const std::uint8_t> v) {
  if (v.size() < 12) return false;
  return std::memcmp(v.data(), "\x00\x01\x00\x00", 4) == 0 || std::memcmp(v.data(), "true", 4) == 0 ||
         std::memcmp(v.data(), "OTTO", 4) == 0;
}

bool koleksiyon_mu(std::span<const std::uint8_t> v) { return v.size() >= 12 && std::memcmp(v.data(), "ttcf", 4) == 0; }

bool gomme_izni_var_mi(std::uint16_t surum, std::uint16_t fs, std::size_t boy) {
  unsigned dusuk = fs & 0xF;
  if (surum >= 3 && dusuk == 2) return false;
  if (surum <= 2 && dusuk != 0 && (fs & 0x4) == 0 && (fs & 0x8) == 0) return false;
  if (surum >= 2 && boy >= 10 && (fs & 0x300) != 0) return false;
  return true;
}

SistemDegerlendirmesi sistem_yazisini_degerlendir(void* k, const std::string& kimlik, std::span<const std::uint8_t> veri) {
  using Tur = SistemDegerlendirmesi::Tur;
  SistemDegerlendirmesi d;
  // One face only: a collection (even named .ttf) is not opened here.
  if (!tek_yuz_imzasi_mi(veri)) return d;
  Yuz yuz = yuz_ac(k, veri, 0);
  if (!yuz) return d;
  FT_Face y = yuz.get();
  bool glyf = tablo_boyu(y, TTAG_glyf) > 0 && tablo_boyu(y, TTAG_loca) > 0;
  if (!glyf && tablo_boyu(y, TTAG_CFF) == 0) return d;
  if (y->num_glyphs <= 0) return d;

  Os2 os2 = os2_oku(y);
  if (os2.boy == 0) return {Tur::Izinsiz, {}};
  std::uint16_t surum = os2.bas.size() >= 2 ? u16(os2.bas, 0) : 0;
  std::uint16_t fs = os2.bas.size() >= 10 ? u16(os2.bas, 8) : 0;
  if (!gomme_izni_var_mi(surum, fs, os2.boy)) return {Tur::Izinsiz, {}};

  auto aile = aile_adi(y);
  if (!aile) return d;
  if (tablo_boyu(y, TTAG_cmap) == 0 || !hepsi_var_mi(y)) return {Tur::EksikHarf, {}};

  d.tur = Tur::Kabul;
  d.yazi.dosya = kimlik;
  d.yazi.aile = std::move(*aile);
  // fsSelection lies at 62; the whole field must be there.
  std::uint16_t secim = os2.boy >= 64 && os2.bas.size() >= 64 ? u16(os2.bas, 62) : 0;
  d.yazi.kalin = (secim & 0x20) != 0;
  d.yazi.italik = (secim & 0x01) != 0 || italik_aci_var_mi(y);
  d.yazi.agirlik = os2.bas.size() >= 6 ? u16(os2.bas, 4) : 0;
  return d;
}

namespace {

// The five names of a candidate, each from its best-ranked record (first among equals).
void aday_adlari(FT_Face y, YaziAdayi& a) {
  struct Yer {
    FT_UShort kimlik;
    std::string* metin;
    int derece = 0;
  };
  Yer yerler[] = {{6, &a.psAdi}, {1, &a.aile}, {2, &a.stil}, {16, &a.tipoAile}, {17, &a.tipoStil}};
  FT_UInt n = FT_Get_Sfnt_Name_Count(y);
  for (FT_UInt i = 0; i < n; ++i) {
    FT_SfntName k{};
    if (FT_Get_Sfnt_Name(y, i, &k) != 0) continue;
    Yer* yer = nullptr;
    for (auto& y2 : yerler) {
      if (y2.kimlik == k.name_id) yer = &y2;
    }
    if (yer == nullptr) continue;
    int derece = 0;
    if (k.platform_id == TT_PLATFORM_MICROSOFT && (k.encoding_id == 0 || k.encoding_id == 1)) {
      derece = k.language_id == 1033 ? 4 : 3;
    } else if (k.platform_id == TT_PLATFORM_APPLE_UNICODE) {
      derece = 2;
    } else if (k.platform_id == TT_PLATFORM_MACINTOSH && k.encoding_id == TT_MAC_ID_ROMAN) {
      if (yer->derece > 0) continue;  // a Macintosh record only while the name has nothing yet
      derece = 1;
    } else {
      continue;
    }
    if (derece <= yer->derece) continue;
    std::span<const std::uint8_t> b{k.string, k.string_len};
    std::string metin = derece == 1 ? mac_roman_coz(b) : *utf16be_coz(b, false);
    metin = bosluklari_kirp(metin);
    if (metin.empty()) continue;
    *yer->metin = std::move(metin);
    yer->derece = derece;
  }
}

std::optional<YaziAdayi> aday_kaydi(void* k, std::span<const std::uint8_t> veri, FT_Long indeks, std::string kimlik,
                                    bool koleksiyon) {
  Yuz yuz = yuz_ac(k, veri, indeks);
  if (!yuz) return std::nullopt;
  FT_Face y = yuz.get();
  YaziAdayi a;
  a.dosya = std::move(kimlik);
  aday_adlari(y, a);
  auto os2 = tablo(y, TTAG_OS2, 10);
  if (os2.size() >= 10) a.fsType = u16(os2, 8);
  if (tablo_boyu(y, TTAG_glyf) > 0) {
    a.cizgi = "glyf";
  } else if (tablo_boyu(y, TTAG_CFF) > 0 || tablo_boyu(y, TTAG_CFF2) > 0) {
    a.cizgi = "cff";
  } else {
    a.cizgi = "yok";
  }
  a.koleksiyon = koleksiyon;
  return a;
}

}  // namespace

std::vector<YaziAdayi> yazi_adaylarini_oku(void* k, const std::string& kimlik, std::span<const std::uint8_t> veri) {
  std::vector<YaziAdayi> adaylar;
  if (koleksiyon_mu(veri)) {
    std::uint32_t sayi = (std::uint32_t{veri[8]} << 24) | (std::uint32_t{veri[9]} << 16) |
                         (std::uint32_t{veri[10]} << 8) | std::uint32_t{veri[11]};
    sayi = std::min(sayi, KOLEKSIYON_YUZU_EN_COK);
    for (std::uint32_t i = 0; i < sayi; ++i) {
      if (auto a = aday_kaydi(k, veri, static_cast<FT_Long>(i), kimlik + "#" + std::to_string(i), true)) {
        adaylar.push_back(std::move(*a));
      }
    }
    return adaylar;
  }
  if (!tek_yuz_imzasi_mi(veri)) return adaylar;
  if (auto a = aday_kaydi(k, veri, 0, kimlik, false)) adaylar.push_back(std::move(*a));
  return adaylar;
}

}  // namespace yazi_ic
}  // namespace velmarquin
