// A single forward pass over PDF text; the only look-ahead is the two tokens after an integer that
// may start a reference. Recursion is bounded by `azami_derinlik`.

#include "iskelet/ayristirici.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>

namespace velmarquin::iskelet {
namespace {

constexpr uint8_t kBosluk = 1;
constexpr uint8_t kAyirac = 2;

constexpr std::array<uint8_t, 256> sinif_tablosu() {
  std::array<uint8_t, 256> t{};
  for (uint8_t c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) t[c] = kBosluk;
  for (char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) t[static_cast<uint8_t>(c)] = kAyirac;
  return t;
}
constexpr std::array<uint8_t, 256> kSinif = sinif_tablosu();

// 1 where boslugu_atla has something to skip: white space, or "%" that begins a comment.
constexpr std::array<uint8_t, 256> atlanan_tablosu() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = kSinif[c] == kBosluk || c == '%';
  return t;
}
constexpr std::array<uint8_t, 256> kAtlanan = atlanan_tablosu();

constexpr const char* kDosyaSonu = "beklenmeyen dosya sonu";
constexpr const char* kAyiracHatasi = "beklenmeyen ayıraç";
constexpr const char* kAnahtarAdDegil = "sözlük anahtarı ad değil";
constexpr const char* kBilinmeyen = "bilinmeyen kelime";
constexpr const char* kDerin = "çok derin iç içe değer";

inline uint8_t bayt(const Sozcukleyici& s, uint64_t i) { return static_cast<uint8_t>(s.metin[i]); }

// boslugu_atla, with the common case kept here: between most tokens there is no white space at
// all, or one byte of it before a byte that is neither white space nor "%".
inline bool bosluk_gec(Sozcukleyici& s) {
  const uint64_t i = s.konum, n = s.metin.size();
  if (i < n) {
    const uint8_t c = bayt(s, i);
    if (!kAtlanan[c]) return true;
    if (i + 1 < n && c != '%') {
      const uint8_t d = bayt(s, i + 1);
      if (!kAtlanan[d]) {
        s.konum = i + 1;
        return true;
      }
    }
  }
  return boslugu_atla(s);
}

// What happened to one parse step.
enum class Adim : uint8_t { tamam, hata, yarim };

struct Ayristirici {
  Sozcukleyici& s;
  const char* hata = nullptr;
  // False: values are checked exactly as when built, but nothing is kept (no names decoded, no
  // array elements or dictionary entries stored): what a caller needs that only wants a value's
  // extent, at none of the allocations.
  bool kur = true;
  // Where a walk without building puts array elements and dictionary entries: one place for all
  // of them, nested ones included, since nothing is read back from it (the thread's YurumeAlani).
  Nesne* atilan_oge = nullptr;
  SozlukGirdisi* atilan_girdi = nullptr;
  // A walk without building may report references: below a /PieceInfo key while `parca_kipi`.
  const ReferansToplayici* referanslar = nullptr;
  bool parca_kipi = false;
  // A walk without building may hand out the entries of the top-level dictionary; their values
  // are read into a place of their own (the shared scratch value is overwritten by whatever lies
  // nested), one for all of them.
  std::vector<GezilenGirdi>* ust_girdiler = nullptr;
  Nesne* ust_deger = nullptr;

  Adim hata_ver(const char* m) {
    hata = m;
    return Adim::hata;
  }
  // The text ended where more was required.
  Adim son() { return s.tam ? hata_ver(kDosyaSonu) : Adim::yarim; }

  // A regular token from the current position. Returns false for the incomplete signal (partial
  // mode, token reaching the end of the text).
  bool sozcuk(Metin& cikti) {
    uint64_t bas = s.konum, n = s.metin.size();
    uint64_t i = bas;
    while (i < n && kSinif[bayt(s, i)] == 0) ++i;
    if (i == n && !s.tam) return false;
    cikti = s.metin.substr(bas, i - bas);
    s.konum = i;
    return true;
  }

  Adim deger(Nesne& n, unsigned derinlik);
  Adim dizi(Nesne& n, unsigned derinlik);
  Adim sozluk(Nesne& n, unsigned derinlik);
  Adim sozcuk_degeri(Nesne& n);
  Adim tamsayidan_sonra(Nesne& n, int64_t sayi);
  // The look-ahead's long way, apart so that the common exits above it stay a short call.
  [[gnu::noinline]] Adim uzun_referans(Nesne& n, int64_t sayi, uint64_t geri);
};

// The values a walk without building writes into, kept per thread: a walk runs for every object
// of a fill, and making these afresh each time (three values cleared, some 650 bytes) was a
// good part of a small object's walk. A walk keeps nothing in them (no name decoded, no element
// or entry stored: their strings and lists stay empty) and calls nothing that walks again, so
// one set per thread serves every walk; each walk starts its values from the fresh state.
struct YurumeAlani {
  Nesne oge, ust, deger;
  SozlukGirdisi girdi;
};

void tazele(Nesne& n) {
  n.tur = NesneTuru::bos;
  n.aralik = {};
  n.mantiksal = false;
  n.tamsayi = 0;
  n.gercel = 0.0;
  n.ref_no = 0;
  n.ref_kusak = 0;
}

// The thread's scratch values, fresh, set in a walk `a`.
YurumeAlani& yurume_alani(Ayristirici& a) {
  thread_local YurumeAlani alan;
  tazele(alan.oge);
  tazele(alan.ust);
  tazele(alan.deger);
  tazele(alan.girdi.deger);
  alan.girdi.anahtar_basi = 0;
  a.kur = false;
  a.atilan_oge = &alan.oge;
  a.atilan_girdi = &alan.girdi;
  return alan;
}

// A name's raw token (after the slash) decoded: "#" and two hex digits stand for that byte.
void ad_coz(Metin ham, std::string& ad) {
  if (ham.find('#') == Metin::npos) {
    ad.assign(ham);
    return;
  }
  ad.clear();
  ad.reserve(ham.size());
  for (size_t i = 0; i < ham.size(); ++i) {
    auto onaltilik = [](char h) -> int {
      if (h >= '0' && h <= '9') return h - '0';
      if (h >= 'a' && h <= 'f') return h - 'a' + 10;
      if (h >= 'A' && h <= 'F') return h - 'A' + 10;
      return -1;
    };
    if (ham[i] == '#' && i + 2 < ham.size()) {
      int h1 = onaltilik(ham[i + 1]), h2 = onaltilik(ham[i + 2]);
      if (h1 >= 0 && h2 >= 0) {
        ad.push_back(static_cast<char>(h1 * 16 + h2));
        i += 2;
        continue;
      }
    }
    ad.push_back(ham[i]);
  }
}

// Whether a name's raw token decodes to the key under which references are private data.
bool parca_bilgisi_anahtari_mi(Metin ham) {
  constexpr Metin kAnahtar = "PieceInfo";
  if (ham.find('#') == Metin::npos) return ham == kAnahtar;
  std::string ad;
  ad_coz(ham, ad);
  return ad == kAnahtar;
}

bool gercel_sozcugu(Metin sozcuk, double& sonuc) {
  for (char c : sozcuk)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;
  // A decimal number; anything else made of these bytes (1.2.3, --5, a lone point) is 0.0.
  Metin m = sozcuk;
  if (!m.empty() && m[0] == '+') m.remove_prefix(1);
  sonuc = 0.0;
  if (m.empty() || m[0] == '+' || (m[0] == '-' && m.size() > 1 && m[1] == '+')) return true;
  double d = 0.0;
  auto [son, ec] = std::from_chars(m.data(), m.data() + m.size(), d, std::chars_format::fixed);
  if (ec == std::errc() && son == m.data() + m.size()) sonuc = d;
  return true;
}

Adim Ayristirici::deger(Nesne& n, unsigned derinlik) {
  if (derinlik > azami_derinlik) return hata_ver(kDerin);
  if (!bosluk_gec(s)) return son();
  const uint64_t bas = s.konum;
  const uint64_t uz = s.metin.size();
  const uint8_t c = bayt(s, bas);
  n.aralik.bas = bas;
  switch (c) {
    case '(': {
      uint64_t i = bas + 1;
      int64_t derin = 1;
      while (i < uz) {
        uint8_t b = bayt(s, i);
        if (b == '\\') {
          i += 2;
          continue;
        }
        ++i;
        if (b == '(') {
          ++derin;
        } else if (b == ')') {
          if (--derin == 0) break;
        }
      }
      if (derin != 0) {
        s.konum = uz;  // the scan went through the rest of the text
        return son();
      }
      n.tur = NesneTuru::dizgi;
      s.konum = i;
      break;
    }
    case '<': {
      if (bas + 1 < uz && bayt(s, bas + 1) == '<') {
        s.konum = bas + 2;
        Adim a = sozluk(n, derinlik);
        if (a != Adim::tamam) return a;
        break;
      }
      if (bas + 1 >= uz && !s.tam) return Adim::yarim;  // could still be "<<"
      const void* bulunan = memchr(s.metin.data() + bas + 1, '>', uz - bas - 1);
      if (!bulunan) {
        s.konum = uz;
        return son();
      }
      n.tur = NesneTuru::dizgi;
      s.konum = static_cast<uint64_t>(static_cast<const char*>(bulunan) - s.metin.data()) + 1;
      break;
    }
    case '/': {
      s.konum = bas + 1;
      Metin ham;
      if (!sozcuk(ham)) return Adim::yarim;
      n.tur = NesneTuru::ad;
      if (!kur) break;
      ad_coz(ham, n.ad);
      break;
    }
    case '[': {
      s.konum = bas + 1;
      Adim a = dizi(n, derinlik);
      if (a != Adim::tamam) return a;
      break;
    }
    case ')':
    case '>':
    case ']':
    case '{':
    case '}':
      return hata_ver(kAyiracHatasi);
    default: {
      Adim a = sozcuk_degeri(n);
      if (a != Adim::tamam) return a;
      break;
    }
  }
  n.aralik.son = s.konum;
  return Adim::tamam;
}

Adim Ayristirici::dizi(Nesne& n, unsigned derinlik) {
  n.tur = NesneTuru::dizi;
  for (;;) {
    if (!bosluk_gec(s)) return son();
    if (bayt(s, s.konum) == ']') {
      ++s.konum;
      return Adim::tamam;
    }
    Nesne& oge = kur ? n.dizi.emplace_back() : *atilan_oge;
    Adim a = deger(oge, derinlik + 1);
    if (a != Adim::tamam) return a;
  }
}

Adim Ayristirici::sozluk(Nesne& n, unsigned derinlik) {
  n.tur = NesneTuru::sozluk;
  for (;;) {
    if (!bosluk_gec(s)) return son();
    const uint64_t k = s.konum;
    const uint8_t c = bayt(s, k);
    if (c == '>') {
      if (k + 1 < s.metin.size()) {
        if (bayt(s, k + 1) == '>') {
          s.konum = k + 2;
          return Adim::tamam;
        }
      } else if (!s.tam) {
        return Adim::yarim;
      }
    }
    if (c != '/') return hata_ver(kAnahtarAdDegil);
    SozlukGirdisi& g = kur ? n.sozluk.girdiler.emplace_back() : *atilan_girdi;
    g.anahtar_basi = k;
    // The key is read as `deger` reads a name one level down (the depth check first), without a
    // value of its own to build and drop for every entry.
    if (derinlik + 1 > azami_derinlik) return hata_ver(kDerin);
    s.konum = k + 1;
    Metin ham;
    if (!sozcuk(ham)) return Adim::yarim;
    if (kur) ad_coz(ham, g.anahtar);
    const bool parca = !kur && referanslar && !parca_kipi && parca_bilgisi_anahtari_mi(ham);
    if (parca) parca_kipi = true;
    Adim a;
    if (derinlik == 0 && ust_girdiler) {
      Nesne& ust = *ust_deger;
      a = deger(ust, derinlik + 1);
      // The value's end is where the lexer stopped: read from there rather than as one wide load
      // of the range the call has just stored in two halves (a load the processor cannot take
      // from its pending stores, which cost more than the rest of the entry).
      if (a == Adim::tamam)
        ust_girdiler->push_back({Aralik{k + 1, k + 1 + ham.size()}, Aralik{ust.aralik.bas, s.konum}, ust.tur, ust.tamsayi});
    } else {
      a = deger(g.deger, derinlik + 1);
    }
    if (parca) parca_kipi = false;
    if (a != Adim::tamam) return a;
  }
}

Adim Ayristirici::sozcuk_degeri(Nesne& n) {
  // Most tokens here are unsigned integers of a few digits (numbers of references, sizes): read
  // in the one pass that finds the token's end. Only when digits alone, at most 18 of them, end
  // before the text does at white space or a delimiter: the token and the value the steps below
  // give for it. Anything else goes the long way.
  {
    const uint64_t bas = s.konum, uz = s.metin.size();
    const uint64_t son = std::min(uz, bas + 18);
    uint64_t i = bas, v = 0;
    for (; i < son; ++i) {
      const unsigned r = static_cast<unsigned>(bayt(s, i)) - unsigned{'0'};
      if (r > 9) break;
      v = v * 10 + r;
    }
    if (i > bas && i < uz && kSinif[bayt(s, i)] != 0) {
      s.konum = i;
      return tamsayidan_sonra(n, static_cast<int64_t>(v));
    }
  }
  Metin t;
  if (!sozcuk(t)) return Adim::yarim;
  if (t == "true" || t == "false") {
    n.tur = NesneTuru::mantiksal;
    n.mantiksal = t[0] == 't';
    return Adim::tamam;
  }
  if (t == "null") {
    n.tur = NesneTuru::bos;
    return Adim::tamam;
  }
  int64_t sayi = 0;
  if (tamsayi_sozcugu(t, sayi)) return tamsayidan_sonra(n, sayi);
  double d = 0.0;
  if (gercel_sozcugu(t, d)) {
    n.tur = NesneTuru::gercel;
    n.gercel = d;
    return Adim::tamam;
  }
  return hata_ver(kBilinmeyen);
}

// An integer token has been read, the lexer after it: the integer, or the reference it begins.
Adim Ayristirici::tamsayidan_sonra(Nesne& n, int64_t sayi) {
  n.tur = NesneTuru::tamsayi;
  n.tamsayi = sayi;
  if (sayi < 0 || sayi > 4294967295LL) return Adim::tamam;
  // Reference look-ahead: N G R. Anything else puts the lexer back right after N.
  const uint64_t geri = s.konum;
  // The usual spelling " 0 R" followed by white space or a delimiter reads exactly as the steps
  // below read it: taken in one look.
  if (geri + 4 < s.metin.size() && std::memcmp(s.metin.data() + geri, " 0 R", 4) == 0 &&
      kSinif[bayt(s, geri + 4)] != 0) {
    s.konum = geri + 4;
    n.tur = NesneTuru::referans;
    n.tamsayi = 0;
    n.ref_no = static_cast<uint32_t>(sayi);
    n.ref_kusak = 0;
    if (!kur && referanslar) (parca_kipi ? referanslar->parca : referanslar->duz)->push_back(n.ref_no);
    return Adim::tamam;
  }
  auto geri_don = [&] {
    s.konum = geri;
    return Adim::tamam;
  };
  // A delimiter other than "%" right after the integer, or after one byte of white space (the
  // "32 /Length", "305>>" and "50 ]" of most dictionaries and arrays): the steps below would read
  // an empty token there, which is no generation, and put the lexer back. Decided in one look.
  if (geri < s.metin.size()) {
    const uint8_t c = bayt(s, geri);
    if (kSinif[c] == kAyirac && c != '%') return geri_don();
    if (kSinif[c] == kBosluk && geri + 1 < s.metin.size()) {
      const uint8_t d = bayt(s, geri + 1);
      if (kSinif[d] == kAyirac && d != '%') return geri_don();
    }
  }
  return uzun_referans(n, sayi, geri);
}

Adim Ayristirici::uzun_referans(Nesne& n, int64_t sayi, uint64_t geri) {
  auto geri_don = [&] {
    s.konum = geri;
    return Adim::tamam;
  };
  if (!bosluk_gec(s)) return s.tam ? geri_don() : Adim::yarim;
  int64_t kusak = 0;
  // A generation of up to five digits that ends before the text does (the "0" of "0 0 595 842"
  // too) is read in the pass that finds its end; any other token the long way.
  const uint64_t kusak_basi = s.konum, uz = s.metin.size();
  uint64_t i = kusak_basi;
  for (const uint64_t son = std::min(uz, kusak_basi + 5); i < son; ++i) {
    const unsigned r = static_cast<unsigned>(bayt(s, i)) - unsigned{'0'};
    if (r > 9) break;
    kusak = kusak * 10 + r;
  }
  if (i > kusak_basi && i < uz && kSinif[bayt(s, i)] != 0) {
    s.konum = i;
  } else {
    kusak = 0;
    Metin g;
    if (!sozcuk(g)) return Adim::yarim;
    if (!tamsayi_sozcugu(g, kusak)) return geri_don();
  }
  if (kusak < 0 || kusak > 65535) return geri_don();
  if (!bosluk_gec(s)) return s.tam ? geri_don() : Adim::yarim;
  Metin r;
  if (!sozcuk(r)) return Adim::yarim;
  if (r != "R") return geri_don();
  n.tur = NesneTuru::referans;
  n.tamsayi = 0;
  n.ref_no = static_cast<uint32_t>(sayi);
  n.ref_kusak = static_cast<uint16_t>(kusak);
  if (!kur && referanslar) (parca_kipi ? referanslar->parca : referanslar->duz)->push_back(n.ref_no);
  return Adim::tamam;
}

}  // namespace

bool bosluk_mu(uint8_t c) { return kSinif[c] == kBosluk; }
bool ayirac_mi(uint8_t c) { return kSinif[c] == kAyirac; }

bool boslugu_atla(Sozcukleyici& s) {
  const uint64_t n = s.metin.size();
  uint64_t i = s.konum;
  for (;;) {
    while (i < n && kSinif[static_cast<uint8_t>(s.metin[i])] == kBosluk) ++i;
    if (i < n && s.metin[i] == '%') {
      while (i < n && s.metin[i] != '\n' && s.metin[i] != '\r') ++i;
      continue;
    }
    break;
  }
  s.konum = i;
  return i < n;
}

bool tamsayi_sozcugu(Metin t, int64_t& sonuc) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  const bool eksi = t[0] == '-';
  const size_t rakam_basi = eksi ? 1 : 0;
  if (rakam_basi == t.size()) return false;
  // One pass: digits only, and the magnitude within the signed 64-bit range (one more below 0).
  const uint64_t sinir = eksi ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t v = 0;
  if (t.size() - rakam_basi <= 18) {
    // Eighteen digits stay below 10^18, inside either bound: no overflow check needed.
    for (size_t i = rakam_basi; i < t.size(); ++i) {
      const unsigned r = static_cast<unsigned char>(t[i]) - unsigned{'0'};
      if (r > 9) return false;
      v = v * 10 + r;
    }
    sonuc = eksi ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
  }
  for (size_t i = rakam_basi; i < t.size(); ++i) {
    const unsigned r = static_cast<unsigned char>(t[i]) - unsigned{'0'};
    if (r > 9) return false;
    if (v > (sinir - r) / 10) return false;
    v = v * 10 + r;
  }
  sonuc = eksi ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

Ayrisma<Nesne> deger_oku(Sozcukleyici& s, unsigned derinlik) {
  Ayristirici a{s};
  Nesne n;
  switch (a.deger(n, derinlik)) {
    case Adim::tamam:
      return n;
    case Adim::hata:
      return AyrismaHatasi{a.hata};
    case Adim::yarim:
      break;
  }
  return AyrismaHatasi{nullptr};
}

Ayrisma<Nesne> metinden_deger_oku(Metin metin) {
  Sozcukleyici s{metin, 0, true};
  auto sonuc = deger_oku(s, 0);
  if (!basarili(sonuc) && std::get<1>(sonuc).yarim()) return AyrismaHatasi{"yarım değer"};
  return sonuc;
}

namespace {
Ayrisma<NesneBasligi> basligi_oku(Sozcukleyici& s, Metin metin, bool tam, Nesne* deger_cikti, bool kur,
                                  const ReferansToplayici* referanslar = nullptr,
                                  std::vector<GezilenGirdi>* girdiler = nullptr);
}  // namespace

namespace {

// The walk of an object of the usual plain form in one loop, without the calls, the scratch
// values and the look-ahead's bookkeeping of the parser: a header "N G obj" of digits and white
// space; then names, unsigned integers (references among them), reals with a point, true, false,
// null, strings of both kinds, arrays and dictionaries up to 63 levels deep, separated by white
// space; and what follows a dictionary read as basligi_oku reads it. The result is the parser's
// own (range, stream start, stopping point, the entries of the object's dictionary). Anything
// else gives false before a result is made: a comment, a sign before an integer, more than 18
// digits, a keyword the parser refuses, any error, and reaching the end of the text anywhere
// (the incomplete signal and the end of a complete text). The parser then reads the text from
// its start, so the fast way never has to agree with it on a failure.
class SadeYurume {
 public:
  // Entries go to `girdiler` (when given) with ranges relative to the value's first byte.
  SadeYurume(Metin metin, std::vector<GezilenGirdi>* girdiler)
      : p_(reinterpret_cast<const uint8_t*>(metin.data())), n_(metin.size()), girdiler_(girdiler) {}

  bool yuru(NesneBasligi& b, uint64_t& durdugu) {
    uint64_t no = 0, kusak = 0;
    if (!boslugu_gec() || !rakamlar(no, 18) || no > 4294967295u || !rakamlar(kusak, 5) || kusak > 65535) return false;
    if (i_ + 3 >= n_) return sona_geldi();
    if (std::memcmp(p_ + i_, "obj", 3) != 0 || kSinif[p_[i_ + 3]] == 0) return false;
    i_ += 3;
    b.no = static_cast<uint32_t>(no);
    b.kusak = static_cast<uint16_t>(kusak);
    NesneTuru tur;
    const uint64_t bas = deger(tur);
    if (bas == kYok) return false;
    b.deger_araligi = {bas, i_};
    if (tur != NesneTuru::sozluk) {
      durdugu = i_;
      return true;
    }
    if (!boslugu_gec()) return false;
    if (n_ - i_ < 6) return sona_geldi();
    durdugu = i_;
    if (std::memcmp(p_ + i_, "stream", 6) != 0) return true;
    uint64_t k = i_ + 6;
    if (k == n_) return sona_geldi();
    if (p_[k] == '\r') {
      if (++k == n_) return sona_geldi();
      if (p_[k] == '\n') ++k;
    } else if (p_[k] == '\n') {
      ++k;
    }
    b.akis = true;
    b.veri_basi = k;
    return true;
  }

 private:
  static constexpr uint64_t kYok = UINT64_MAX;

  // White space up to the next byte, which must exist and not begin a comment.
  bool boslugu_gec() {
    while (i_ < n_ && kSinif[p_[i_]] == kBosluk) ++i_;
    if (i_ >= n_) return sona_geldi();
    return p_[i_] != '%';
  }

  // A refusal because the text ended where the walk needed more of it.
  bool sona_geldi() {
    metin_yetmedi_ = true;
    return false;
  }

  // A header number: 1 to `azami` digits, then white space (and what follows it).
  bool rakamlar(uint64_t& v, unsigned azami) {
    const uint64_t bas = i_, son = std::min(n_, bas + azami);
    for (; i_ < son; ++i_) {
      const unsigned r = unsigned{p_[i_]} - unsigned{'0'};
      if (r > 9) break;
      v = v * 10 + r;
    }
    if (i_ >= n_) return sona_geldi();
    if (i_ == bas || kSinif[p_[i_]] != kBosluk) return false;
    return boslugu_gec();
  }

  // The end of the regular token from `i`; kYok when it reaches the end of the text.
  uint64_t sozcuk_sonu(uint64_t i) {
    while (i < n_ && kSinif[p_[i]] == 0) ++i;
    if (i < n_) return i;
    metin_yetmedi_ = true;
    return kYok;
  }

  // One value from the lexer's position (white space before it skipped): its start, with the
  // lexer after it and its kind in `tur`, or kYok.
  uint64_t deger(NesneTuru& tur);

  // An entry of the object's dictionary whose value ends at the lexer, its ranges relative to the
  // dictionary's first byte `sifir`.
  void girdi_ekle(Aralik anahtar, uint64_t deger_basi, uint64_t sifir, NesneTuru tur, int64_t tamsayi) {
    girdiler_->push_back({Aralik{anahtar.bas - sifir, anahtar.son - sifir}, Aralik{deger_basi - sifir, i_ - sifir}, tur,
                          tamsayi});
  }

  // After an unsigned integer token that ends at the lexer: whether "G R" follows it as the
  // parser's look-ahead reads it (the lexer then after the R); 0 no, 1 yes, -1 not decided here.
  int referans_mi();

  const uint8_t* p_;
  uint64_t n_;
  uint64_t i_ = 0;
  std::vector<GezilenGirdi>* girdiler_;

 public:
  // After a refusal: whether it came where the text ended (a longer text might be taken).
  bool metin_yetmedi_ = false;
};

int SadeYurume::referans_mi() {
  const uint64_t geri = i_;
  // The usual spelling " 0 R" before white space or a delimiter, at one look.
  if (geri + 4 < n_ && std::memcmp(p_ + geri, " 0 R", 4) == 0 && kSinif[p_[geri + 4]] != 0) {
    i_ = geri + 4;
    return 1;
  }
  uint64_t i = geri;
  if (kSinif[p_[i]] == kAyirac) return p_[i] == '%' ? -1 : 0;
  while (i < n_ && kSinif[p_[i]] == kBosluk) ++i;
  if (i >= n_) return sona_geldi() ? 0 : -1;
  if (p_[i] == '%') return -1;
  // The generation: digits only, else no generation (a sign would make one: not decided here).
  const uint64_t g = i;
  const uint64_t g_son = sozcuk_sonu(g);
  if (g_son == kYok) return -1;
  if (g_son == g) return 0;
  if (g_son - g > 18) return -1;
  uint64_t kusak = 0;
  for (uint64_t j = g; j < g_son; ++j) {
    const unsigned r = unsigned{p_[j]} - unsigned{'0'};
    if (r > 9) return p_[g] == '+' || p_[g] == '-' ? -1 : 0;
    kusak = kusak * 10 + r;
  }
  if (kusak > 65535) return 0;
  i = g_son;
  while (i < n_ && kSinif[p_[i]] == kBosluk) ++i;
  if (i >= n_) return sona_geldi() ? 0 : -1;
  if (p_[i] == '%') return -1;
  const uint64_t r_son = sozcuk_sonu(i);
  if (r_son == kYok) return -1;
  if (r_son != i + 1 || p_[i] != 'R') return 0;
  i_ = r_son;
  return 1;
}

uint64_t SadeYurume::deger(NesneTuru& tur) {
  // Bit d of `sozlukler`: the container at depth d + 1 is a dictionary.
  uint64_t sozlukler = 0;
  unsigned derinlik = 0;
  bool anahtar_sirasi = false;
  uint64_t deger_basi = 0, ust_basi = 0;
  Aralik ust_anahtar;
  for (;;) {
    if (!boslugu_gec()) return kYok;
    uint8_t c = p_[i_];
    if (anahtar_sirasi) {
      if (c == '/') {
        const uint64_t son = sozcuk_sonu(i_ + 1);
        if (son == kYok) return kYok;
        if (derinlik == 1) ust_anahtar = {i_ + 1, son};
        i_ = son;
        anahtar_sirasi = false;
        continue;
      }
      if (c == '>' && i_ + 1 >= n_) return sona_geldi() ? 0 : kYok;
      if (c != '>' || p_[i_ + 1] != '>') return kYok;
      i_ += 2;
      --derinlik;
      tur = NesneTuru::sozluk;
    } else {
      const uint64_t bas = i_;
      if (derinlik == 0) deger_basi = bas;
      if (derinlik == 1) ust_basi = bas;
      int64_t tamsayi = 0;
      switch (c) {
        case '/': {
          const uint64_t son = sozcuk_sonu(i_ + 1);
          if (son == kYok) return kYok;
          i_ = son;
          tur = NesneTuru::ad;
          break;
        }
        case '<': {
          if (i_ + 1 >= n_) return sona_geldi() ? 0 : kYok;
          if (p_[i_ + 1] == '<') {
            if (derinlik == 63) return kYok;
            sozlukler |= uint64_t{1} << derinlik;
            ++derinlik;
            i_ += 2;
            anahtar_sirasi = true;
            continue;
          }
          const void* kapanis = std::memchr(p_ + i_ + 1, '>', n_ - i_ - 1);
          if (!kapanis) return sona_geldi() ? 0 : kYok;
          i_ = static_cast<uint64_t>(static_cast<const uint8_t*>(kapanis) - p_) + 1;
          tur = NesneTuru::dizgi;
          break;
        }
        case '[':
          if (derinlik == 63) return kYok;
          sozlukler &= ~(uint64_t{1} << derinlik);
          ++derinlik;
          ++i_;
          continue;
        case ']':
          if (derinlik == 0 || ((sozlukler >> (derinlik - 1)) & 1)) return kYok;
          ++i_;
          --derinlik;
          tur = NesneTuru::dizi;
          break;
        case '(': {
          uint64_t i = i_ + 1;
          int64_t ic = 1;
          while (i < n_) {
            const uint8_t b = p_[i];
            if (b == '\\') {
              i += 2;
              continue;
            }
            ++i;
            if (b == '(') {
              ++ic;
            } else if (b == ')' && --ic == 0) {
              break;
            }
          }
          if (ic != 0) return sona_geldi() ? 0 : kYok;
          i_ = i;
          tur = NesneTuru::dizgi;
          break;
        }
        default: {
          if (kSinif[c] != 0) return kYok;  // ) > { } where a value should begin
          // The digits it begins with, then the rest of the token (none after an integer).
          uint64_t v = 0, j = bas;
          for (; j < n_; ++j) {
            const unsigned r = unsigned{p_[j]} - unsigned{'0'};
            if (r > 9) break;
            v = v * 10 + r;
          }
          const uint64_t son = sozcuk_sonu(j);
          if (son == kYok) return kYok;
          i_ = son;
          if (j == son) {
            if (son - bas > 18) return kYok;
            tur = NesneTuru::tamsayi;
            tamsayi = static_cast<int64_t>(v);
            if (v <= 4294967295u) {
              const int ref = referans_mi();
              if (ref < 0) return kYok;
              if (ref) {
                tur = NesneTuru::referans;
                tamsayi = 0;
              }
            }
            break;
          }
          const Metin t(reinterpret_cast<const char*>(p_) + bas, son - bas);
          if (t == "true" || t == "false") {
            tur = NesneTuru::mantiksal;
            break;
          }
          if (t == "null") {
            tur = NesneTuru::bos;
            break;
          }
          // A real: made of digits, signs and points, with a point (so that it is no integer).
          bool nokta = false;
          for (const char ch : t) {
            if (ch == '.') {
              nokta = true;
            } else if (!((ch >= '0' && ch <= '9') || ch == '+' || ch == '-')) {
              return kYok;
            }
          }
          if (!nokta) return kYok;
          tur = NesneTuru::gercel;
          break;
        }
      }
      if (derinlik == 1 && girdiler_ && (sozlukler & 1)) girdi_ekle(ust_anahtar, ust_basi, deger_basi, tur, tamsayi);
      if (derinlik == 0) return deger_basi;
      anahtar_sirasi = (sozlukler >> (derinlik - 1)) & 1;
      continue;
    }
    // A container has closed: it is a value of the level around it.
    if (derinlik == 1 && girdiler_ && (sozlukler & 1)) girdi_ekle(ust_anahtar, ust_basi, deger_basi, tur, 0);
    if (derinlik == 0) return deger_basi;
    anahtar_sirasi = (sozlukler >> (derinlik - 1)) & 1;
  }
}

}  // namespace

Ayrisma<NesneBasligi> nesne_basligi_oku(Metin metin, bool tam, Nesne* deger_cikti, uint64_t* durdugu) {
  Sozcukleyici s{metin, 0, tam};
  Nesne yerel;
  auto r = basligi_oku(s, metin, tam, deger_cikti ? deger_cikti : &yerel, true);
  if (durdugu) *durdugu = s.konum;
  return r;
}

Ayrisma<NesneBasligi> nesne_basligi_atla(Metin metin, bool tam, uint64_t* durdugu,
                                         const ReferansToplayici* referanslar, std::vector<GezilenGirdi>* girdiler) {
  if (!referanslar) {
    const size_t girdi_basi = girdiler ? girdiler->size() : 0;
    NesneBasligi b;
    uint64_t d = 0;
    if (SadeYurume(metin, girdiler).yuru(b, d)) {
      if (durdugu) *durdugu = d;
      if (girdiler) {
        for (size_t i = girdi_basi; i < girdiler->size(); ++i) {
          GezilenGirdi& e = (*girdiler)[i];
          e.anahtar = {e.anahtar.bas + b.deger_araligi.bas, e.anahtar.son + b.deger_araligi.bas};
          e.deger = {e.deger.bas + b.deger_araligi.bas, e.deger.son + b.deger_araligi.bas};
        }
      }
      return b;
    }
    if (girdiler) girdiler->resize(girdi_basi);
  }
  Sozcukleyici s{metin, 0, tam};
  auto r = basligi_oku(s, metin, tam, nullptr, false, referanslar, girdiler);
  if (durdugu) *durdugu = s.konum;
  return r;
}

bool sade_nesne_basligi_atla(Metin metin, NesneBasligi& baslik, std::vector<GezilenGirdi>& girdiler,
                             bool* metin_yetmedi) {
  const size_t girdi_basi = girdiler.size();
  NesneBasligi b;
  uint64_t durdugu = 0;
  SadeYurume y(metin, &girdiler);
  if (y.yuru(b, durdugu)) {
    baslik = b;
    return true;
  }
  girdiler.resize(girdi_basi);
  if (metin_yetmedi) *metin_yetmedi = y.metin_yetmedi_;
  return false;
}

Ayrisma<Aralik> deger_atla(Sozcukleyici& s, unsigned derinlik, const ReferansToplayici* referanslar) {
  Ayristirici a{s};
  a.referanslar = referanslar;
  Nesne& n = yurume_alani(a).deger;
  switch (a.deger(n, derinlik)) {
    case Adim::tamam:
      return n.aralik;
    case Adim::hata:
      return AyrismaHatasi{a.hata};
    case Adim::yarim:
      break;
  }
  return AyrismaHatasi{nullptr};
}

namespace {
Ayrisma<NesneBasligi> basligi_oku(Sozcukleyici& s, Metin metin, bool tam, Nesne* deger_cikti, bool kur,
                                  const ReferansToplayici* referanslar, std::vector<GezilenGirdi>* girdiler) {
  Ayristirici a{s};
  a.referanslar = referanslar;
  YurumeAlani* alan = kur ? nullptr : &yurume_alani(a);
  if (alan && girdiler) {
    a.ust_girdiler = girdiler;
    a.ust_deger = &alan->ust;
  }
  NesneBasligi b;
  // One integer token of the header; the end of the text gives the step's own text (complete
  // mode) or the incomplete signal.
  auto sayi = [&](int64_t& cikti, const char* hata) -> std::optional<Ayrisma<NesneBasligi>> {
    if (!bosluk_gec(s)) return tam ? Ayrisma<NesneBasligi>(AyrismaHatasi{hata}) : AyrismaHatasi{nullptr};
    {
      // The usual header: at most 18 digits ending at white space or a delimiter before the text
      // ends, the token and the value the steps below give for it, read in one pass.
      const uint64_t bas = s.konum, uz = metin.size(), son = std::min(uz, bas + 18);
      uint64_t i = bas, v = 0;
      for (; i < son; ++i) {
        const unsigned r = static_cast<unsigned>(bayt(s, i)) - unsigned{'0'};
        if (r > 9) break;
        v = v * 10 + r;
      }
      if (i > bas && i < uz && kSinif[bayt(s, i)] != 0) {
        s.konum = i;
        cikti = static_cast<int64_t>(v);
        return std::nullopt;
      }
    }
    Metin t;
    if (!a.sozcuk(t)) return AyrismaHatasi{nullptr};
    if (!tamsayi_sozcugu(t, cikti)) return AyrismaHatasi{hata};
    return std::nullopt;
  };
  int64_t no = 0, kusak = 0;
  if (auto h = sayi(no, "nesne numarası")) return *h;
  // An object number is 32 bits wide: a larger header number names no object (cut to 32 bits it
  // would read as another one).
  if (no < 0 || no > 4294967295LL) return AyrismaHatasi{"nesne numarası"};
  if (auto h = sayi(kusak, "nesne kuşağı")) return *h;
  if (kusak < 0 || kusak > 65535) return AyrismaHatasi{"nesne kuşağı"};
  if (!bosluk_gec(s)) return tam ? AyrismaHatasi{"obj yok"} : AyrismaHatasi{nullptr};
  Metin kelime;
  if (!a.sozcuk(kelime)) return AyrismaHatasi{nullptr};
  if (kelime != "obj") return AyrismaHatasi{"obj yok"};
  b.no = static_cast<uint32_t>(no);
  b.kusak = static_cast<uint16_t>(kusak);

  // A full reading always has a value to build into (see nesne_basligi_oku); a walk's is fresh.
  Nesne& deger = deger_cikti ? *deger_cikti : alan->deger;
  if (deger_cikti) *deger_cikti = Nesne{};
  switch (a.deger(deger, 0)) {
    case Adim::tamam:
      break;
    case Adim::hata:
      return AyrismaHatasi{a.hata};
    case Adim::yarim:
      return AyrismaHatasi{nullptr};
  }
  b.deger_araligi = deger.aralik;
  if (!deger.sozluk_mu()) return b;

  const uint64_t n = metin.size();
  if (!bosluk_gec(s)) return tam ? Ayrisma<NesneBasligi>(b) : AyrismaHatasi{nullptr};
  uint64_t k = s.konum;
  if (n - k < 6) {
    // Too few bytes to tell: a window may stop in the middle of the keyword.
    if (!tam && metin.substr(k) == Metin("stream").substr(0, n - k)) return AyrismaHatasi{nullptr};
    return b;
  }
  if (metin.substr(k, 6) != "stream") return b;
  k += 6;
  b.akis = true;
  if (k == n) {
    if (!tam) return AyrismaHatasi{nullptr};
  } else if (metin[k] == '\r') {
    ++k;
    if (k == n) {
      if (!tam) return AyrismaHatasi{nullptr};
    } else if (metin[k] == '\n') {
      ++k;
    }
  } else if (metin[k] == '\n') {
    ++k;
  }
  b.veri_basi = k;
  return b;
}

}  // namespace

void araliklari_kaydir(Nesne& n, uint64_t fark) {
  n.aralik.bas -= fark;
  n.aralik.son -= fark;
  for (auto& o : n.dizi) araliklari_kaydir(o, fark);
  for (auto& g : n.sozluk.girdiler) {
    g.anahtar_basi -= fark;
    araliklari_kaydir(g.deger, fark);
  }
}

}  // namespace velmarquin::iskelet
