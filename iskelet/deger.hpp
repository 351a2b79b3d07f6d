#pragma once
// The PDF value model: `Nesne` (one value with the byte range of its source text) and `Sozluk`
// (a dictionary whose entries stay in source order, duplicates kept). Strings are never decoded:
// a string value is only its source range. Values own everything they hold.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmarquin::iskelet {

// A view of raw bytes as the engine passes them around (PDF text is bytes, not characters).
using Metin = std::string_view;

enum class NesneTuru : uint8_t {
  bos = 0,        // null
  mantiksal = 1,  // boolean
  tamsayi = 2,
  gercel = 3,     // real
  ad = 4,         // name
  dizgi = 5,      // string (only its range)
  dizi = 6,       // array
  sozluk = 7,     // dictionary
  referans = 8,
};

// Byte range of a value's source text: [bas, son), relative to the text it was parsed from.
struct Aralik {
  uint64_t bas = 0;
  uint64_t son = 0;
  uint64_t uzunluk() const { return son - bas; }
};

struct Nesne;
struct SozlukGirdisi;

struct Sozluk {
  std::vector<SozlukGirdisi> girdiler;

  // The value of the first entry with the key (linear scan, so a later duplicate is never seen).
  const Nesne* bul(Metin anahtar) const;
  const SozlukGirdisi* girdi_bul(Metin anahtar) const;
};

struct Nesne {
  NesneTuru tur = NesneTuru::bos;
  Aralik aralik;
  bool mantiksal = false;
  int64_t tamsayi = 0;
  double gercel = 0.0;
  uint32_t ref_no = 0;
  uint16_t ref_kusak = 0;
  std::string ad;               // a name's decoded bytes, without the slash
  std::vector<Nesne> dizi;      // array elements
  Sozluk sozluk;                // dictionary entries

  bool bos_mu() const { return tur == NesneTuru::bos; }
  bool tamsayi_mi() const { return tur == NesneTuru::tamsayi; }
  bool gercel_mi() const { return tur == NesneTuru::gercel; }
  bool sayi_mi() const { return tur == NesneTuru::tamsayi || tur == NesneTuru::gercel; }
  bool ad_mi() const { return tur == NesneTuru::ad; }
  bool ad_mi(Metin a) const { return tur == NesneTuru::ad && ad == a; }
  bool dizgi_mi() const { return tur == NesneTuru::dizgi; }
  bool dizi_mi() const { return tur == NesneTuru::dizi; }
  bool sozluk_mu() const { return tur == NesneTuru::sozluk; }
  bool referans_mi() const { return tur == NesneTuru::referans; }

  // The value's source text inside the text it was parsed from.
  Metin kaynak_metni(Metin kaynak) const { return kaynak.substr(aralik.bas, aralik.uzunluk()); }
};

struct SozlukGirdisi {
  std::string anahtar;       // decoded name without "/"
  Nesne deger;
  uint64_t anahtar_basi = 0;  // position of the key's "/" in the source text

  // [key start, value end): the entry's exact source text, such as "/Filter /FlateDecode".
  Metin kaynak_metni(Metin kaynak) const {
    return kaynak.substr(anahtar_basi, deger.aralik.son - anahtar_basi);
  }
};

// ---- Dictionary queries shared by the reader, the skeleton writer and the fill ----

// The value of the first entry with the key, or nullptr.
const Nesne* sozlukte_bul(const Sozluk& sozluk, Metin anahtar);

// An integer as is; a real truncated toward zero and saturated (not-a-number gives 0);
// an absent key or any other kind gives the default.
int64_t tamsayi_al(const Sozluk& sozluk, Metin anahtar, int64_t varsayilan);

// A real cut toward zero and saturated to the signed 64-bit range; not-a-number gives 0.
int64_t gercelden_tamsayi(double d);

// True for a dictionary whose first /Type is the name XRef or ObjStm.
bool capraz_veya_nesne_akisi_mi(const Nesne* deger);

// True for an image, an embedded file or a font program: the streams whose data a skeleton may
// leave on the host.
bool yer_tutucuya_uygun_mu(const Sozluk& sozluk);

// The number of pages a page-tree kid accounts for.
int64_t sayfa_agaci_sayisi(const Nesne& dugum);

// Structural equality of two optional values (see the comparison rules in deger_sorgulari.cpp).
bool esdeger_mi(const Nesne* a, const Nesne* b);

// Every entry's source text except /Length, each followed by one blank, in order.
std::string uzunluksuz_sozluk_metni(const Sozluk& sozluk, Metin kaynak);

// Lookup of already read objects by number; nullptr when the caller has no usable entry.
using NesneBulucu = std::function<const Nesne*(uint32_t)>;

// The number of colour components of a colour space, following references through the lookup.
std::optional<int> renk_bileseni_sayisi(const Nesne* renk_uzayi, const NesneBulucu& bulucu, unsigned derinlik = 0);

// A deep copy of the value; a reference is replaced by a copy of what the lookup holds for it.
std::optional<Nesne> nesneyi_cozumle(const Nesne& deger, const NesneBulucu& bulucu);

}  // namespace velmarquin::iskelet
