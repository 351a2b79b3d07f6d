#pragma once
// The lexer and parser that turn PDF text into values, and the reader of an indirect-object
// header. Nothing here reads files: the caller hands in a byte text, either complete (it reaches
// the true end of the source) or partial (a window that may stop inside a value, where running
// out of text gives the incomplete signal so that the caller can retry with a larger window).

#include <cstdint>
#include <variant>

#include "iskelet/deger.hpp"

namespace velmarquin::iskelet {

// The deepest nesting a value may have: a value lies inside at most this many arrays/dictionaries.
inline constexpr unsigned azami_derinlik = 512;

// A parser failure: one of the fixed texts, or (metin == nullptr) the incomplete signal.
struct AyrismaHatasi {
  const char* metin = nullptr;
  bool yarim() const { return metin == nullptr; }
};

template <class T>
using Ayrisma = std::variant<T, AyrismaHatasi>;

template <class T>
bool basarili(const Ayrisma<T>& a) {
  return a.index() == 0;
}

struct Sozcukleyici {
  Metin metin;
  uint64_t konum = 0;
  bool tam = true;  // true: the text reaches the end of the source (complete mode)
};

// Byte classes of the lexer.
bool bosluk_mu(uint8_t c);     // 0x00 0x09 0x0A 0x0C 0x0D 0x20
bool ayirac_mi(uint8_t c);     // % ( ) / < > [ ] { }

// Skips white space and comments. Returns false when the text ended inside the run.
bool boslugu_atla(Sozcukleyici& s);

// One value at the given depth (0 at top level), with the lexer left after it.
Ayrisma<Nesne> deger_oku(Sozcukleyici& s, unsigned derinlik);

// The first value of a complete text (the incomplete signal becomes "yarım değer").
Ayrisma<Nesne> metinden_deger_oku(Metin metin);

struct NesneBasligi {
  uint32_t no = 0;
  uint16_t kusak = 0;
  Aralik deger_araligi;
  bool akis = false;
  uint64_t veri_basi = 0;  // where stream data begins (with `akis` only)
};

// Reads "N G obj", the value, and whether the keyword "stream" follows a dictionary value.
// With `deger` given, the parsed value is also handed back (ranges relative to `metin`); with
// `durdugu` given, a failure tells how far into the text the lexer came.
Ayrisma<NesneBasligi> nesne_basligi_oku(Metin metin, bool tam, Nesne* deger = nullptr, uint64_t* durdugu = nullptr);

// Where a walk without building puts the numbers of the references it passes, in the order of
// the text: below a dictionary key /PieceInfo into `parca`, elsewhere into `duz` (the order and
// split of referanslari_topla over the built value). A failed or incomplete walk may leave
// numbers behind: the caller drops them.
struct ReferansToplayici {
  std::vector<uint32_t>* duz = nullptr;
  std::vector<uint32_t>* parca = nullptr;
};

// An entry of the object's own dictionary as a walk without building sees it: the raw bytes of
// its key (after "/", "#" escapes not decoded), where its value lies and the value's kind, with
// the number of an integer.
struct GezilenGirdi {
  Aralik anahtar;
  Aralik deger;
  NesneTuru tur = NesneTuru::bos;
  int64_t tamsayi = 0;
};

// The same reading and the same checks, succeeding and failing exactly where nesne_basligi_oku
// does, but the value is only walked, never built: for callers that copy an object's text and
// need no more than where its value lies, whether a stream follows and, with `referanslar`
// given, which objects it refers to. With `girdiler` given, the entries of the value when it is
// a dictionary are added there in order (ranges relative to `metin`; the caller clears it).
Ayrisma<NesneBasligi> nesne_basligi_atla(Metin metin, bool tam, uint64_t* durdugu = nullptr,
                                         const ReferansToplayici* referanslar = nullptr,
                                         std::vector<GezilenGirdi>* girdiler = nullptr);

// The walk of nesne_basligi_atla (complete or partial text alike) for objects of the usual plain
// form only, without the parser's calls: a header of digits and white space, and a value made of
// names, unsigned integers and references, reals with a point, true, false, null, strings, arrays
// and dictionaries (up to 63 levels) with white space between them. True with the header
// nesne_basligi_atla gives for the text, the entries of the value when it is a dictionary added to
// `girdiler` (ranges relative to the value's first byte). False, with `girdiler` as it was, for any
// other text, for every text the walk refuses and wherever the text might end too early: the
// caller then takes nesne_basligi_atla. With `metin_yetmedi` given, a refusal tells there whether
// it came only where the text ended, so that a longer text of the same object might be taken.
bool sade_nesne_basligi_atla(Metin metin, NesneBasligi& baslik, std::vector<GezilenGirdi>& girdiler,
                             bool* metin_yetmedi = nullptr);

// One value walked as deger_oku reads it, succeeding and failing where it does, without building
// it: its range in the text, and its references when `referanslar` is given.
Ayrisma<Aralik> deger_atla(Sozcukleyici& s, unsigned derinlik, const ReferansToplayici* referanslar = nullptr);

// Reads a signed 64-bit integer token: one leading "+" dropped, then an optional "-" and digits.
bool tamsayi_sozcugu(Metin sozcuk, int64_t& sonuc);

// Moves every source range of the value (and of its entries' keys) back by `fark` bytes.
void araliklari_kaydir(Nesne& n, uint64_t fark);

}  // namespace velmarquin::iskelet
