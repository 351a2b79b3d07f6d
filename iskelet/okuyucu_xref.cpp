// The cross-reference chain: startxref, classic tables with their trailers, cross-reference
// streams, /Prev and /XRefStm.

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

#include "iskelet/buyuk_sayfa.hpp"
#include "iskelet/okuyucu_ic.hpp"
#include "iskelet/suzgecler.hpp"

namespace velmarquin::iskelet {
namespace {

constexpr size_t kAzamiBolum = 10'000;
constexpr uint64_t kIlkTabloPenceresi = 65'536;
constexpr uint64_t kTekOkumaTablosu = 4'194'304;

struct Bolum {
  uint64_t konum;
  bool xrefstm_den;  // reached through an /XRefStm entry
};

struct TabloGirdisi {
  uint64_t no;
  XrefGirisi giris;
};

struct Tablo {
  Aralik trailer;
  uint64_t disarida = 0;      // entries pointing beyond the file
  uint64_t buyuk_no = 0;      // entries above the highest accepted number
};

IskeletSonucu<uint64_t> startxref_bul(OkuyucuDurumu& d) {
  uint64_t n = std::min<uint64_t>(d.boyut, 4096);
  auto w = d.kaynak->pencere(d.boyut - n, n);
  if (!w) return std::move(w).hata();
  Metin son = *w;
  size_t p = son.rfind("startxref");
  if (p == Metin::npos) return IskeletHatasi::ayrinti("startxref yok");
  Sozcukleyici s{son, p + 9, true};
  int64_t ofset = -1;
  if (boslugu_atla(s)) {
    size_t b = s.konum, e = b;
    while (e < son.size() && !bosluk_mu(static_cast<uint8_t>(son[e])) && !ayirac_mi(static_cast<uint8_t>(son[e]))) ++e;
    if (!tamsayi_sozcugu(son.substr(b, e - b), ofset)) ofset = -1;
  }
  if (ofset < 0 || static_cast<uint64_t>(ofset) >= d.boyut) return IskeletHatasi::ayrinti("startxref ofseti geçersiz");
  return static_cast<uint64_t>(ofset);
}

// A regular token at the lexer (no incomplete handling: the caller checks the window end).
bool sozcuk_al(Sozcukleyici& s, Metin& t) {
  uint64_t b = s.konum, e = b, n = s.metin.size();
  while (e < n && !bosluk_mu(static_cast<uint8_t>(s.metin[e])) && !ayirac_mi(static_cast<uint8_t>(s.metin[e]))) ++e;
  if (e == n && !s.tam) return false;
  t = s.metin.substr(b, e - b);
  s.konum = e;
  return true;
}

// "trailer" at the lexer: 1 yes, 0 no, -1 cannot tell yet (a prefix at the end of a window).
int trailer_mi(const Sozcukleyici& s) {
  Metin kalan = s.metin.substr(s.konum);
  if (kalan.size() >= 7) return kalan.substr(0, 7) == "trailer" ? 1 : 0;
  if (!s.tam && Metin("trailer").substr(0, kalan.size()) == kalan) return -1;
  return 0;
}

// An entry line as writers lay it out: 10 digits, a blank, 5 digits, a blank, "n" or "f", then
// white space. Read by position, with the lexer left after the kind letter: exactly what the
// token-by-token reading gives for such a line, without its per-token work. False (nothing
// moved) for anything else, which the token-by-token reading then takes.
bool standart_girdi(Sozcukleyici& s, int64_t& ofset, int64_t& kusak, Metin& tur) {
  if (s.metin.size() - s.konum < 19) return false;
  const char* p = s.metin.data() + s.konum;
  if constexpr (std::endian::native == std::endian::little) {
    // The offset's first eight digits as one word: all of them digits, then their value.
    uint64_t x;
    std::memcpy(&x, p, 8);
    constexpr uint64_t kUst = 0xF0F0F0F0F0F0F0F0u;
    if ((x & kUst) == 0x3030303030303030u && ((x + 0x0606060606060606u) & kUst) == 0x3030303030303030u &&
        p[10] == ' ' && p[16] == ' ' && (p[17] == 'n' || p[17] == 'f') && bosluk_mu(static_cast<uint8_t>(p[18]))) {
      x = ((x & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;
      x = ((x & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
      x = ((x & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
      const unsigned r8 = static_cast<unsigned char>(p[8]) - unsigned{'0'}, r9 = static_cast<unsigned char>(p[9]) - unsigned{'0'};
      int64_t k = 0;
      bool rakam = r8 <= 9 && r9 <= 9;
      for (int i = 11; i < 16 && rakam; ++i) {
        const unsigned r = static_cast<unsigned char>(p[i]) - unsigned{'0'};
        rakam = r <= 9;
        k = k * 10 + r;
      }
      if (!rakam) return false;
      ofset = static_cast<int64_t>(x * 100 + r8 * 10 + r9);
      kusak = k;
      tur = Metin(p + 17, 1);
      s.konum += 18;
      return true;
    }
  }
  auto rakamlar = [](const char* q, int n, int64_t& v) {
    int64_t t = 0;
    for (int i = 0; i < n; ++i) {
      const unsigned r = static_cast<unsigned char>(q[i]) - unsigned{'0'};
      if (r > 9) return false;
      t = t * 10 + r;
    }
    v = t;
    return true;
  };
  if (p[10] != ' ' || p[16] != ' ' || (p[17] != 'n' && p[17] != 'f') || !bosluk_mu(static_cast<uint8_t>(p[18])))
    return false;
  if (!rakamlar(p, 10, ofset) || !rakamlar(p + 11, 5, kusak)) return false;
  tur = Metin(p + 17, 1);
  s.konum += 18;
  return true;
}

// The classic table text from "xref" to the end of its trailer value. Each entry goes to
// `girdi(no, entry)`; `bolum(first number, count)` hears each subsection's start and announced
// count first.
template <class Bolum, class Girdi>
Ayrisma<Tablo> tablo_ayristir(Metin metin, bool tam, uint64_t dosya_boyu, Bolum&& bolum, Girdi&& girdi) {
  Sozcukleyici s{metin, 0, tam};
  const AyrismaHatasi yarim{nullptr};
  Tablo t;
  Metin k;
  if (!boslugu_atla(s)) return tam ? AyrismaHatasi{"xref yok"} : yarim;
  if (!sozcuk_al(s, k)) return yarim;
  if (k != "xref") return AyrismaHatasi{"xref yok"};
  for (;;) {
    if (!boslugu_atla(s) && !tam) return yarim;
    int tr = trailer_mi(s);
    if (tr < 0) return yarim;
    if (tr > 0) {
      s.konum += 7;
      auto deger = deger_oku(s, 0);
      if (!basarili(deger)) return std::get<1>(deger);
      t.trailer = std::get<0>(deger).aralik;
      return t;
    }
    int64_t ilk = 0, sayi = 0;
    if (!sozcuk_al(s, k)) return yarim;
    if (!tamsayi_sozcugu(k, ilk)) return AyrismaHatasi{"xref bölüm başı"};
    if (!boslugu_atla(s) && !tam) return yarim;
    if (!sozcuk_al(s, k)) return yarim;
    if (!tamsayi_sozcugu(k, sayi)) return AyrismaHatasi{"xref bölüm sayısı"};
    if (ilk < 0 || sayi < 0) return AyrismaHatasi{"xref bölümü"};
    // No more entries than the rest of the text can hold.
    bolum(static_cast<uint64_t>(ilk), std::min<uint64_t>(static_cast<uint64_t>(sayi), (metin.size() - s.konum) / 6 + 1));
    for (int64_t j = 0; j < sayi; ++j) {
      int64_t ofset = 0, kusak = 0;
      // The usual line after the usual end of the line before (up to two bytes of white space):
      // what the steps below read there, taken at once.
      bool okundu = false;
      uint64_t bas = s.konum;
      for (int b = 0; b < 2 && bas < metin.size() && bosluk_mu(static_cast<uint8_t>(metin[bas])); ++b) ++bas;
      if (bas < metin.size() && static_cast<unsigned char>(metin[bas]) - unsigned{'0'} <= 9) {
        Sozcukleyici satir{metin, bas, tam};
        if (standart_girdi(satir, ofset, kusak, k)) {
          s.konum = satir.konum;
          okundu = true;
        }
      }
      if (!okundu) {
        if (!boslugu_atla(s) && !tam) return yarim;
        int tr2 = trailer_mi(s);
        if (tr2 < 0) return yarim;
        if (tr2 > 0) break;  // fewer entries than announced: the trailer follows
        if (!standart_girdi(s, ofset, kusak, k)) {
          if (!sozcuk_al(s, k)) return yarim;
          if (!tamsayi_sozcugu(k, ofset)) return AyrismaHatasi{"xref girişi"};
          if (!boslugu_atla(s) && !tam) return yarim;
          if (!sozcuk_al(s, k)) return yarim;
          if (!tamsayi_sozcugu(k, kusak)) return AyrismaHatasi{"xref girişi"};
          if (!boslugu_atla(s) && !tam) return yarim;
          if (!sozcuk_al(s, k)) return yarim;
        }
        if (k != "n" && k != "f") return AyrismaHatasi{"xref giriş türü"};
      }
      uint64_t no = static_cast<uint64_t>(ilk) + static_cast<uint64_t>(j);
      if (no > azami_nesne_no) {
        ++t.buyuk_no;
        continue;
      }
      XrefGirisi g;
      if (k == "f") {
        g.tur = XrefGirisi::bos;
      } else {
        if (ofset <= 0) continue;
        if (static_cast<uint64_t>(ofset) >= dosya_boyu) {
          ++t.disarida;
          continue;
        }
        g.tur = XrefGirisi::dosyada;
        g.konum = static_cast<uint64_t>(ofset);
        g.kusak = static_cast<uint16_t>(std::clamp<int64_t>(kusak, 0, 65535));
      }
      girdi(no, g);
    }
  }
}

// Makes room in the map for a section's entries at once (never beyond what the map may hold),
// so that a large section does not rehash the map again and again while it is merged.
void yer_ac(OkuyucuDurumu& d, uint64_t girdi) {
  const uint64_t var = d.xref.size();
  const uint64_t hedef = std::min<uint64_t>(var + girdi, std::max<uint64_t>(d.azami_girdi, var));
  if (hedef > var) d.xref.yer_ayir(hedef - var);
}

std::optional<IskeletHatasi> dusurulenleri_kaydet(OkuyucuDurumu& d, uint64_t konum, uint64_t disarida, uint64_t buyuk_no) {
  if (disarida && !d.onar(0, konum, sayi_metni(disarida) + " çapraz başvuru girdisi dosyanın dışını gösteriyordu; alınmadı"))
    return IskeletHatasi::ayrinti("xref girişi dosyanın dışında");
  if (buyuk_no && !d.onar(0, konum, sayi_metni(buyuk_no) + " çapraz başvuru girdisinin nesne numarası çok büyüktü; alınmadı"))
    return IskeletHatasi::ayrinti("xref girişinin nesne numarası çok büyük");
  return std::nullopt;
}

std::optional<IskeletHatasi> klasik_tablo(OkuyucuDurumu& d, uint64_t p, const Bolum& b, std::vector<Bolum>& yigin) {
  // A table near the end of the file (where writers put it) is read with the rest of the file
  // at once: a large one is then parsed once instead of once per growing window.
  uint64_t pencere = std::max(kIlkTabloPenceresi, std::min(d.boyut - std::min(p, d.boyut), kTekOkumaTablosu));
  for (;;) {
    auto w = d.kaynak->pencere(p, pencere);
    if (!w) return std::move(w).hata();
    const bool tam = p + w->size() >= d.boyut;
    // With the rest of the file in the window no larger window follows: entries go straight into
    // the map (a failure below is the end of this reading, and the repair scan or the caller
    // drops the map). Otherwise they wait until the table has read whole.
    // Filled in order up to its reservation: in whole huge pages (see buyuk_sayfa.hpp).
    std::vector<TabloGirdisi, BuyukBlokAyirici<TabloGirdisi>> girdiler;
    d.xref_akisi_kipi = b.xrefstm_den;
    // The map is a table by object number: a subsection needs room up to its last number, which
    // lies beyond its count when numbers are skipped before it.
    auto r = tam ? tablo_ayristir(
                       *w, tam, d.boyut,
                       [&](uint64_t ilk, uint64_t n) {
                         const uint64_t var = d.xref.size();
                         yer_ac(d, std::max(n, ilk + n > var ? ilk + n - var : 0));
                       },
                       [&](uint64_t no, const XrefGirisi& g) { d.girdi_birlestir(static_cast<uint32_t>(no), g); })
                 : tablo_ayristir(
                       *w, tam, d.boyut, [&](uint64_t, uint64_t n) { girdiler.reserve(girdiler.size() + n); },
                       [&](uint64_t no, const XrefGirisi& g) { girdiler.push_back({no, g}); });
    d.xref_akisi_kipi = false;
    if (!basarili(r)) {
      const AyrismaHatasi& h = std::get<1>(r);
      if (!h.yarim()) return IskeletHatasi::ayrinti(std::string("xref tablosu: ") + h.metin);
      if (tam || pencere >= azami_nesne_penceresi) return IskeletHatasi::ayrinti("xref tablosu yarım");
      pencere = pencere == kIlkTabloPenceresi ? 262'144 : std::min(pencere * 4, azami_nesne_penceresi);
      continue;
    }
    Tablo& t = std::get<0>(r);
    d.xref_akisi_kipi = b.xrefstm_den;
    yer_ac(d, girdiler.size());
    for (const auto& g : girdiler) d.girdi_birlestir(static_cast<uint32_t>(g.no), g.giris);
    d.xref_akisi_kipi = false;
    if (auto h = dusurulenleri_kaydet(d, p, t.disarida, t.buyuk_no)) return h;
    // The trailer's text is copied out of the window before anything else reads the source.
    std::string metin(w->substr(t.trailer.bas, t.trailer.uzunluk()));
    auto trailer = metinden_deger_oku(metin);
    if (!basarili(trailer)) return IskeletHatasi::ayrinti(std::get<1>(trailer).metin);
    const Nesne& tr = std::get<0>(trailer);
    if (!tr.sozluk_mu()) return IskeletHatasi::ayrinti("trailer sözlük değil");
    trailer_anahtarlarini_topla(d, tr.sozluk, metin);
    const Nesne* prev = tr.sozluk.bul("Prev");
    if (prev && prev->tamsayi_mi() && prev->tamsayi >= 0 && !b.xrefstm_den)
      yigin.push_back({static_cast<uint64_t>(prev->tamsayi), false});
    const Nesne* stm = tr.sozluk.bul("XRefStm");
    if (stm && stm->tamsayi_mi() && stm->tamsayi >= 0) yigin.push_back({static_cast<uint64_t>(stm->tamsayi), true});
    return std::nullopt;
  }
}

uint64_t alan_oku(const uint8_t* p, uint64_t genislik) {
  uint64_t v = 0;
  for (uint64_t i = 0; i < genislik; ++i) v = (v << 8) | p[i];
  return v;
}

std::optional<IskeletHatasi> xref_akisi(OkuyucuDurumu& d, uint64_t o, const Bolum& b, std::vector<Bolum>& yigin) {
  auto nesne = konumdaki_nesneyi_oku(d, std::nullopt, o);
  if (!nesne) return std::move(nesne).hata();
  const Nesne& deger = nesne->deger;
  const Nesne* tur = deger.sozluk_mu() ? deger.sozluk.bul("Type") : nullptr;
  if (!tur || !tur->ad_mi("XRef")) return IskeletHatasi::ayrinti("xref bulunamadı");
  if (!nesne->akis_mi()) return IskeletHatasi::ayrinti("xref akışı veri yok");
  const Sozluk& sz = deger.sozluk;
  auto veri = akis_verisini_coz(d, sz, nesne->akis->veri_basi, nesne->akis->uzunluk, nesne->no);
  if (!veri) return std::move(veri).hata();

  const Nesne* w = sz.bul("W");
  if (!w || !w->dizi_mi()) return IskeletHatasi::ayrinti("xref akışında W yok");
  std::vector<uint64_t> gen;
  for (const auto& e : w->dizi) gen.push_back(e.tamsayi_mi() && e.tamsayi > 0 ? static_cast<uint64_t>(e.tamsayi) : 0);
  if (gen.size() < 3 || std::any_of(gen.begin(), gen.end(), [](uint64_t g) { return g > 8; }))
    return IskeletHatasi::ayrinti("xref akışında W geçersiz");
  const uint64_t boy = gen[0] + gen[1] + gen[2];
  // An entry of no bytes would never run out of data: /W [0 0 0] with a large /Size loops.
  if (boy == 0) return IskeletHatasi::ayrinti("xref akışında W geçersiz");
  const Nesne* size = sz.bul("Size");
  if (!size || !size->tamsayi_mi()) return IskeletHatasi::ayrinti("xref akışında Size yok");

  std::vector<std::pair<int64_t, int64_t>> altbolumler;
  const Nesne* index = sz.bul("Index");
  if (index && index->dizi_mi()) {
    for (size_t i = 0; i + 1 < index->dizi.size(); i += 2)
      if (index->dizi[i].tamsayi_mi() && index->dizi[i + 1].tamsayi_mi())
        altbolumler.emplace_back(index->dizi[i].tamsayi, index->dizi[i + 1].tamsayi);
  } else {
    altbolumler.emplace_back(0, size->tamsayi);
  }

  const std::vector<uint8_t>& v = *veri;
  uint64_t bildirilen = 0;
  for (const auto& a : altbolumler) bildirilen += static_cast<uint64_t>(std::clamp<int64_t>(a.second, 0, INT32_MAX));
  yer_ac(d, std::min(v.size() / boy, bildirilen));
  uint64_t konum = 0, disarida = 0, buyuk_no = 0;
  bool kesildi = false;
  d.xref_akisi_kipi = b.xrefstm_den;
  for (const auto& [ilk, sayi] : altbolumler) {
    for (int64_t j = 0; j < sayi; ++j) {
      if (v.size() - konum < boy) {
        kesildi = true;
        break;
      }
      const uint8_t* p = v.data() + konum;
      uint64_t tip = gen[0] ? alan_oku(p, gen[0]) : 1;
      uint64_t a2 = alan_oku(p + gen[0], gen[1]);
      uint64_t a3 = alan_oku(p + gen[0] + gen[1], gen[2]);
      konum += boy;
      // ilk + j without overflow; negative or too large numbers are dropped.
      int64_t no = 0;
      if (__builtin_add_overflow(ilk, j, &no) || no < 0 || static_cast<uint64_t>(no) > azami_nesne_no) {
        ++buyuk_no;
        continue;
      }
      XrefGirisi g;
      if (tip == 0) {
        g.tur = XrefGirisi::bos;
      } else if (tip == 1) {
        if (a2 >= d.boyut) {
          ++disarida;
          continue;
        }
        g.tur = XrefGirisi::dosyada;
        g.konum = a2;
        g.kusak = static_cast<uint16_t>(a3 & 0xFFFF);
      } else if (tip == 2) {
        g.tur = XrefGirisi::akista;
        g.akis_no = static_cast<uint32_t>(a2 & 0xFFFFFFFFu);
        g.konum = a3 & 0xFFFFFFFFu;
        if (g.akis_no > azami_nesne_no) {
          ++buyuk_no;
          continue;
        }
      } else {
        continue;
      }
      d.girdi_birlestir(static_cast<uint32_t>(no), g);
    }
  }
  d.xref_akisi_kipi = false;
  if (kesildi && !d.onar(nesne->no, o, "xref akışı verisinden fazla girdi bildiriyor; veriye göre kesildi"))
    return IskeletHatasi::ayrinti("xref akışı girdileri verisinden fazla");
  if (auto h = dusurulenleri_kaydet(d, o, disarida, buyuk_no)) return h;
  trailer_anahtarlarini_topla(d, sz, nesne->kaynak_metni);
  const Nesne* prev = sz.bul("Prev");
  if (prev && prev->tamsayi_mi() && prev->tamsayi >= 0 && !b.xrefstm_den)
    yigin.push_back({static_cast<uint64_t>(prev->tamsayi), false});
  return std::nullopt;
}

std::optional<IskeletHatasi> bolum_oku(OkuyucuDurumu& d, const Bolum& b, std::vector<Bolum>& yigin) {
  const uint64_t o = std::min(b.konum, d.boyut);
  auto w = d.kaynak->pencere(o, 64);
  if (!w) return std::move(w).hata();
  Metin m = *w;
  size_t i = 0;
  while (i < m.size() && bosluk_mu(static_cast<uint8_t>(m[i]))) ++i;
  if (m.substr(i, 4) == "xref") return klasik_tablo(d, o + i, b, yigin);
  return xref_akisi(d, o, b, yigin);
}

}  // namespace

std::optional<IskeletHatasi> xref_zincirini_oku(OkuyucuDurumu& d) {
  auto bas = startxref_bul(d);
  if (!bas) return std::move(bas).hata();
  std::vector<Bolum> yigin{{*bas, false}};
  std::unordered_set<uint64_t> gorulen;
  while (!yigin.empty()) {
    Bolum b = yigin.back();
    yigin.pop_back();
    if (gorulen.count(b.konum)) {
      if (!d.onar(0, b.konum, "çapraz başvuru zinciri aynı bölüme yeniden uğruyor; bölüm bir kez okundu"))
        return IskeletHatasi::ayrinti("çapraz başvuru zincirinde döngü");
      continue;
    }
    if (gorulen.size() >= kAzamiBolum) continue;
    gorulen.insert(b.konum);
    if (auto h = bolum_oku(d, b, yigin)) return h;
  }
  return std::nullopt;
}

}  // namespace velmarquin::iskelet
