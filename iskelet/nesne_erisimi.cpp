// Fetching objects by number or by offset, stream lengths and the two "endstream" tests, local
// repair of a slightly wrong offset, raw data reading, copying and decoding, trailer lookups.

#include "iskelet/nesne_erisimi.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "iskelet/okuyucu_ic.hpp"
#include "iskelet/suzgecler.hpp"

namespace velmarquin::iskelet {
namespace {

constexpr uint64_t kIlkPencere = 4096;
constexpr uint64_t kArama = 1'048'576;  // endstream search step
constexpr Metin kEndstream = "endstream";

// D.1 white space: NUL, TAB, LF, FF, CR, space.
inline bool d1_boslugu(char c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

IskeletHatasi nesne_hatasi(const char* kalip, uint32_t no) { return IskeletHatasi::ayrinti(bicimle(kalip, {sayi_metni(no)})); }

// Keeps the in-progress list right on every way out of a fetch.
struct SurenKaydi {
  OkuyucuDurumu& d;
  ~SurenKaydi() { d.suren.pop_back(); }
};

// Length of a stream's data (C): the declared length when "endstream" confirms it, else the
// distance to the next "endstream".
IskeletSonucu<uint64_t> akis_uzunlugu(OkuyucuDurumu& d, const Sozluk& sozluk, uint32_t kendi_no, uint64_t veri_basi) {
  const Nesne* l = sozluk.bul("Length");
  std::optional<int64_t> beyan;
  if (l && l->tamsayi_mi()) {
    beyan = l->tamsayi;
  } else if (l && l->referans_mi() && l->ref_no != kendi_no) {
    auto dolayli = nesne_al(d, l->ref_no);  // its error is dropped: the search replaces it
    if (dolayli && dolayli->deger.tamsayi_mi() && !dolayli->akis_mi()) beyan = dolayli->deger.tamsayi;
  }
  if (beyan && *beyan >= 0) {
    uint64_t L = static_cast<uint64_t>(*beyan);
    if (L <= d.boyut && veri_basi <= d.boyut - L) {
      auto izliyor = endstream_izliyor_mu(d, veri_basi + L);
      if (!izliyor) return std::move(izliyor).hata();
      if (*izliyor) return L;
    }
  }
  if (!d.onar(kendi_no, veri_basi,
              l ? "akış uzunluğu yanlış; endstream aranarak bulundu" : "akış uzunluğu yok; endstream aranarak bulundu"))
    return nesne_hatasi("nesne {} akış uzunluğu yanlış", kendi_no);
  auto aranan = endstream_ara(d, veri_basi);
  if (aranan || aranan.hata().gc_mi()) return aranan;
  // No "endstream" anywhere after the data (a file cut short, or a writer that left it out): a
  // direct /Length whose bytes all lie in the file is taken at its word, as other readers do.
  if (l && l->tamsayi_mi() && l->tamsayi >= 0) {
    const uint64_t L = static_cast<uint64_t>(l->tamsayi);
    if (L <= d.boyut && veri_basi <= d.boyut - L &&
        d.onar(kendi_no, veri_basi, "endstream yok; akış beyan edilen uzunluğuyla alındı"))
      return L;
  }
  return aranan;
}

}  // namespace

IskeletSonucu<bool> endstream_izliyor_mu(OkuyucuDurumu& d, uint64_t konum) {
  auto w = d.kaynak->pencere(konum, 64);
  if (!w) return std::move(w).hata();
  Metin m = *w;
  size_t i = 0;
  while (i < m.size() && d1_boslugu(m[i])) ++i;
  return m.size() - i >= kEndstream.size() && m.substr(i, kEndstream.size()) == kEndstream;
}

IskeletSonucu<uint64_t> endstream_ara(OkuyucuDurumu& d, uint64_t veri_basi) {
  veri_basi = std::min(veri_basi, d.boyut);
  std::optional<uint64_t> bulunan;
  if (d.es_gecerli && d.es_bas <= veri_basi && (!d.es_var || veri_basi <= d.es_bulunan)) {
    if (d.es_var) bulunan = d.es_bulunan;
  } else {
    for (uint64_t bas = veri_basi; bas < d.boyut; bas += kArama) {
      auto w = d.kaynak->pencere(bas, kArama + 16);
      if (!w) return std::move(w).hata();
      Metin m = *w;
      const void* p = memmem(m.data(), m.size(), kEndstream.data(), kEndstream.size());
      if (p) {
        bulunan = bas + static_cast<uint64_t>(static_cast<const char*>(p) - m.data());
        break;
      }
      if (bas + m.size() >= d.boyut) break;
    }
    d.es_gecerli = true;
    d.es_bas = veri_basi;
    d.es_var = bulunan.has_value();
    d.es_bulunan = bulunan.value_or(0);
  }
  if (!bulunan) return IskeletHatasi::ayrinti("endstream bulunamadı");
  uint64_t e = *bulunan;
  // One end of line before the keyword is not data: LF is removed first, then CR.
  if (e > veri_basi) {
    uint64_t bas = std::max(veri_basi, e >= 2 ? e - 2 : 0);
    auto w = d.kaynak->pencere(bas, e - bas);
    if (!w) return std::move(w).hata();
    Metin m = *w;
    if (!m.empty() && m.back() == '\n') {
      --e;
      m.remove_suffix(1);
    }
    if (e > veri_basi && !m.empty() && m.back() == '\r') --e;
  }
  return e - veri_basi;
}

IskeletSonucu<DolayliNesne> konumdaki_nesneyi_oku(OkuyucuDurumu& d, std::optional<uint32_t> beklenen, uint64_t konum) {
  konum = std::min(konum, d.boyut);
  const uint32_t hata_no = beklenen.value_or(0);
  const uint64_t sinir = std::max<uint64_t>(
      1, std::min({d.pencere_siniri, azami_nesne_penceresi, std::max(kIlkPencere, d.hatali_okuma_butcesi)}));
  uint64_t pencere = std::min(kIlkPencere, sinir);
  DolayliNesne sonuc;
  NesneBasligi baslik;
  d.son_okuma_bayti = 0;
  for (;;) {
    auto w = d.kaynak->pencere(konum, pencere);
    if (!w) return std::move(w).hata();
    const bool tam = konum + w->size() >= d.boyut;
    uint64_t durdugu = 0;
    auto r = nesne_basligi_oku(*w, tam, &sonuc.deger, &durdugu);
    d.son_okuma_bayti += basarili(r) || !std::get<1>(r).yarim() ? durdugu : w->size();
    if (basarili(r)) {
      baslik = std::get<0>(r);
      sonuc.kaynak_metni.assign(w->substr(baslik.deger_araligi.bas, baslik.deger_araligi.uzunluk()));
      break;
    }
    const AyrismaHatasi& h = std::get<1>(r);
    if (!h.yarim() || tam || pencere >= sinir) {
      const bool vardi = d.hatali_okuma_butcesi > 0;
      d.hatali_okuma_butcesi -= std::min(d.hatali_okuma_butcesi, d.son_okuma_bayti);
      if (vardi && d.hatali_okuma_butcesi == 0)
        d.onar(hata_no, konum, "çok sayıda nesne okunamadı; bundan sonra her nesne en çok 4 KiB içinde aranıyor");
    }
    if (h.yarim()) {
      if (tam || pencere >= sinir) return nesne_hatasi("nesne {} yarım", hata_no);
      pencere = std::min(pencere * 4, sinir);
      continue;
    }
    return IskeletHatasi::ayrinti(bicimle("nesne {} ({}): {}", {sayi_metni(hata_no), sayi_metni(konum), h.metin}));
  }
  if (beklenen && baslik.no != *beklenen)
    return IskeletHatasi::ayrinti(
        bicimle("nesne {} beklenirken {} bulundu", {sayi_metni(*beklenen), sayi_metni(baslik.no)}));
  // The value was parsed inside the window; moving its ranges is the same as parsing the
  // copied-out text again.
  araliklari_kaydir(sonuc.deger, baslik.deger_araligi.bas);
  sonuc.no = baslik.no;
  sonuc.kusak = baslik.kusak;
  if (!baslik.akis) return sonuc;
  if (!sonuc.deger.sozluk_mu()) return IskeletHatasi::ayrinti("akışın sözlüğü yok");
  Akis a;
  a.veri_basi = konum + baslik.veri_basi;
  auto uzunluk = akis_uzunlugu(d, sonuc.deger.sozluk, baslik.no, a.veri_basi);
  if (!uzunluk) return std::move(uzunluk).hata();
  a.uzunluk = *uzunluk;
  sonuc.akis = a;
  return sonuc;
}

namespace {

// F: the object header within 4 KiB around a wrong offset.
std::optional<uint64_t> yerel_ara(OkuyucuDurumu& d, uint32_t no, uint64_t konum) {
  uint64_t bas = konum > 4096 ? konum - 4096 : 0;
  auto w = d.kaynak->pencere(bas, 8192);
  if (!w) return std::nullopt;
  const std::string aranan = sayi_metni(no) + " ";
  Metin m = *w;
  size_t i = 0;
  while (i < m.size()) {
    const void* p = memmem(m.data() + i, m.size() - i, aranan.data(), aranan.size());
    if (!p) break;
    size_t k = static_cast<size_t>(static_cast<const char*>(p) - m.data());
    i = k + 1;
    if (k > 0 && m[k - 1] >= '0' && m[k - 1] <= '9') continue;
    // Three tokens: the number, an unsigned integer, "obj".
    size_t j = k;
    auto sozcuk = [&]() -> Metin {
      for (;;) {
        while (j < m.size() && d1_boslugu(m[j])) ++j;
        if (j < m.size() && m[j] == '%') {
          while (j < m.size() && m[j] != '\n' && m[j] != '\r') ++j;
          continue;
        }
        break;
      }
      size_t b = j;
      while (j < m.size() && !bosluk_mu(static_cast<uint8_t>(m[j])) && !ayirac_mi(static_cast<uint8_t>(m[j]))) ++j;
      return m.substr(b, j - b);
    };
    sozcuk();  // the number itself
    Metin kusak = sozcuk();
    if (kusak.empty() || !std::all_of(kusak.begin(), kusak.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    if (sozcuk() != "obj") continue;
    return bas + k;
  }
  return std::nullopt;
}

// A decoded object stream reduced to the texts of the objects its header lists, under new
// offsets (First 0). Each text is followed by " ]": a token that ends a top-level value, so that
// an integer is never read together with the texts after it as a reference. A stream that decodes to hundreds of megabytes of
// filler around a few small objects then costs only those objects to keep. Pairs whose object
// cannot be parsed point at a lone ")" so that fetching them fails as before; pairs beyond the
// data keep an offset beyond the data.
std::shared_ptr<CozulmusNesneAkisi> yalnizca_nesneler(OkuyucuDurumu& d, uint32_t s, const CozulmusNesneAkisi& c) {
  auto k = std::make_shared<CozulmusNesneAkisi>();
  k->veri = {')', '\n'};
  k->ciftler.reserve(c.ciftler.size());
  std::unordered_map<uint64_t, uint64_t> yeni_yer;  // offset in c.veri -> offset in k->veri
  // Parsing values that never end costs their whole rest of the data each: past this much work
  // the remaining objects are given up (they fail when fetched) instead of hanging.
  uint64_t is_butcesi = c.veri.size() * 4 + (uint64_t{64} << 20);
  bool butce_bitti = false;
  for (const auto& [no, ofset] : c.ciftler) {
    uint64_t konum = 0;
    if (__builtin_add_overflow(c.ilk, ofset, &konum) || konum > c.veri.size()) {
      k->ciftler.emplace_back(no, UINT64_MAX);
      continue;
    }
    if (auto it = yeni_yer.find(konum); it != yeni_yer.end()) {
      k->ciftler.emplace_back(no, it->second);
      continue;
    }
    uint64_t yer = 0;  // the failure marker
    if (is_butcesi > 0) {
      Metin kalan(reinterpret_cast<const char*>(c.veri.data()) + konum, c.veri.size() - konum);
      Sozcukleyici sz{kalan, 0, true};
      auto r = deger_oku(sz, 0);
      is_butcesi -= std::min(is_butcesi, std::max<uint64_t>(sz.konum, 1));
      if (basarili(r)) {
        const Aralik& a = std::get<0>(r).aralik;
        yer = k->veri.size();
        k->veri.insert(k->veri.end(), kalan.begin() + static_cast<std::ptrdiff_t>(a.bas),
                       kalan.begin() + static_cast<std::ptrdiff_t>(a.son));
        k->veri.insert(k->veri.end(), {'\n', ']', '\n'});
      }
    } else if (!butce_bitti) {
      butce_bitti = true;
      d.onar(s, 0, "nesne akışında çok sayıda okunamayan nesne; kalanlar okunmadı");
    }
    yeni_yer.emplace(konum, yer);
    k->ciftler.emplace_back(no, yer);
  }
  k->veri.shrink_to_fit();
  return k;
}

IskeletSonucu<std::shared_ptr<const CozulmusNesneAkisi>> nesne_akisini_coz(OkuyucuDurumu& d, uint32_t s) {
  if (auto it = d.onbellek.find(s); it != d.onbellek.end()) return it->second;
  if (d.buyuk_akis && d.buyuk_akis_no == s) return d.buyuk_akis;
  if (auto it = d.reddedilen_akislar.find(s); it != d.reddedilen_akislar.end()) return it->second;
  auto kap = nesne_al(d, s);
  if (!kap) return std::move(kap).hata();
  // From here on the outcome depends only on the stream itself: a failure is remembered so that
  // the objects of a broken stream do not each decode it again.
  auto reddet = [&](IskeletHatasi h) -> IskeletHatasi {
    if (!h.gc_mi()) d.reddedilen_akislar.emplace(s, h);
    return h;
  };
  if (!kap->akis_mi()) return reddet(IskeletHatasi::ayrinti("nesne akışı akış değil"));
  auto veri = akis_verisini_coz(d, kap->deger.sozluk, kap->akis->veri_basi, kap->akis->uzunluk, s);
  if (!veri) return reddet(std::move(veri).hata());
  auto n = negatif_olmayan_tamsayi(kap->deger.sozluk, "N");
  auto ilk = negatif_olmayan_tamsayi(kap->deger.sozluk, "First");
  if (!n || !ilk) return reddet(IskeletHatasi::ayrinti("nesne akışında N/First yok"));
  auto c = std::make_shared<CozulmusNesneAkisi>();
  c->veri = std::move(*veri);
  c->ilk = static_cast<uint64_t>(*ilk);
  Metin baslik(reinterpret_cast<const char*>(c->veri.data()), std::min<uint64_t>(c->ilk, c->veri.size()));
  // Each pair takes at least four bytes of the header: never reserve by /N alone.
  c->ciftler.reserve(std::min<uint64_t>(static_cast<uint64_t>(*n), baslik.size() / 4 + 1));
  size_t j = 0;
  auto sayi = [&](uint64_t& cikti) -> bool {
    for (;;) {
      while (j < baslik.size() && d1_boslugu(baslik[j])) ++j;
      if (j < baslik.size() && baslik[j] == '%') {
        while (j < baslik.size() && baslik[j] != '\n' && baslik[j] != '\r') ++j;
        continue;
      }
      break;
    }
    size_t b = j;
    while (j < baslik.size() && !bosluk_mu(static_cast<uint8_t>(baslik[j])) && !ayirac_mi(static_cast<uint8_t>(baslik[j])))
      ++j;
    if (b == j) return false;
    uint64_t v = 0;
    for (size_t k = b; k < j; ++k) {
      char ch = baslik[k];
      if (ch < '0' || ch > '9') return false;
      if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, static_cast<uint64_t>(ch - '0'), &v))
        return false;
    }
    cikti = v;
    return true;
  };
  for (int64_t k = 0; k < *n; ++k) {
    uint64_t no = 0, ofset = 0;
    if (!sayi(no) || !sayi(ofset)) return reddet(IskeletHatasi::ayrinti("nesne akışı başlığı"));
    c->ciftler.emplace_back(no, ofset);
  }
  // A large decoded stream keeps only its objects' texts: what lies between them (filler, or
  // data no header pair points at) is never needed again.
  const uint64_t butce = d.ayarlar.nesne_akisi_onbellek_bayti;
  if (c->veri.size() > butce / 16) c = yalnizca_nesneler(d, s, *c);
  // Bounded by count and by bytes; a full cache is emptied whole.
  const uint64_t bayt = c->bayt();
  if (bayt <= butce) {
    if (d.onbellek.size() >= d.ayarlar.nesne_akisi_onbellek_sayisi || d.onbellek_bayti + bayt > butce) {
      d.onbellek.clear();
      d.onbellek_bayti = 0;
    }
    d.onbellek.emplace(s, c);
    d.onbellek_bayti += bayt;
  } else {
    // Its objects alone pass the budget. It takes the one place kept for such a stream; the
    // stream it replaces is given up rather than decoded a second time.
    if (d.buyuk_akis) {
      d.reddedilen_akislar.emplace(
          d.buyuk_akis_no,
          IskeletHatasi::ayrinti(bicimle("nesne akışı {} belleğe sığmayacak kadar büyük", {sayi_metni(d.buyuk_akis_no)})));
      d.onar(d.buyuk_akis_no, 0, "çok büyük nesne akışı bellekten çıkarıldı; nesneleri artık okunmuyor");
    }
    d.buyuk_akis_no = s;
    d.buyuk_akis = c;
  }
  return std::shared_ptr<const CozulmusNesneAkisi>(std::move(c));
}

// The decoded data of an object stream from the object's pair on: where its text begins.
IskeletSonucu<Metin> akistaki_yer(const CozulmusNesneAkisi& c, uint32_t no, const XrefGirisi& g) {
  const std::pair<uint64_t, uint64_t>* cift = nullptr;
  if (g.konum < c.ciftler.size() && c.ciftler[g.konum].first == no) {
    cift = &c.ciftler[g.konum];
  } else {
    for (const auto& p : c.ciftler)
      if (p.first == no) {
        cift = &p;
        break;
      }
  }
  if (!cift) return nesne_hatasi("nesne {} akışta yok", no);
  uint64_t konum = 0;
  if (__builtin_add_overflow(c.ilk, cift->second, &konum) || konum > c.veri.size())
    return IskeletHatasi::ayrinti("nesne akışı ofseti");
  return Metin(reinterpret_cast<const char*>(c.veri.data()) + konum, c.veri.size() - konum);
}

IskeletSonucu<DolayliNesne> akistaki_nesne(OkuyucuDurumu& d, uint32_t no, const XrefGirisi& g) {
  auto kap = nesne_akisini_coz(d, g.akis_no);
  if (!kap) return std::move(kap).hata();
  auto yer = akistaki_yer(**kap, no, g);
  if (!yer) return std::move(yer).hata();
  const Metin kalan = *yer;
  Sozcukleyici s{kalan, 0, true};
  auto r = deger_oku(s, 0);
  if (!basarili(r)) return nesne_hatasi("nesne {} (akışta)", no);
  DolayliNesne sonuc;
  sonuc.no = no;
  sonuc.kusak = 0;
  sonuc.deger = std::move(std::get<0>(r));
  sonuc.kaynak_metni.assign(sonuc.deger.kaynak_metni(kalan));
  araliklari_kaydir(sonuc.deger, sonuc.deger.aralik.bas);
  return sonuc;
}

}  // namespace

IskeletSonucu<DolayliNesne> nesne_al(OkuyucuDurumu& d, uint32_t no) {
  const XrefGirisi* g = d.xref.bul(no);
  if (!g || g->tur == XrefGirisi::bos) return nesne_hatasi("nesne {} yok", no);
  if (std::find(d.suren.begin(), d.suren.end(), no) != d.suren.end())
    return nesne_hatasi("nesne {} kendi içinden aranıyor (döngü)", no);
  if (d.suren.size() >= azami_getirme_derinligi) return nesne_hatasi("nesne {} için başvuru zinciri çok uzun", no);
  d.suren.push_back(no);
  SurenKaydi kayit{d};
  const XrefGirisi giris = *g;  // the map may change (repair scan) while we read
  if (giris.tur == XrefGirisi::akista) return akistaki_nesne(d, no, giris);
  auto r = konumdaki_nesneyi_oku(d, no, giris.konum);
  if (r || r.hata().gc_mi()) return r;
  auto bulunan = yerel_ara(d, no, giris.konum);
  if (!bulunan || *bulunan == giris.konum) return r;
  if (!d.onar(no, *bulunan, "çapraz başvuru ofseti yanlış (" + sayi_metni(giris.konum) + "); nesne yakında bulundu"))
    return r;
  return konumdaki_nesneyi_oku(d, no, *bulunan);
}

IskeletSonucu<std::vector<uint8_t>> akis_verisini_coz(OkuyucuDurumu& d, const Sozluk& sozluk, uint64_t veri_basi,
                                                      uint64_t uzunluk, uint32_t no) {
  veri_basi = std::min(veri_basi, d.boyut);
  uzunluk = std::min(uzunluk, d.boyut - veri_basi);
  auto w = d.kaynak->pencere(veri_basi, uzunluk);
  if (!w) return std::move(w).hata();
  // Decoded straight from the source's window: no second copy of the raw data.
  auto r = suzgecleri_uygula(sozluk, *w, d.ayarlar.azami_cozulmus_bayt);
  if (!r) return std::move(r).hata();
  if (r->kesik && !d.onar(no, veri_basi, "Flate verisi bozuk; çözülebilen kadarı alındı"))
    return IskeletHatasi::ayrinti("Flate çözülemedi");
  return std::move(r->veri);
}

namespace {
// The largest window a full read of an object takes: the walks that build nothing read with the
// same windows, so that an object that reads with them reads with the full read too.
uint64_t tam_okuma_penceresi_siniri(const OkuyucuDurumu& d) {
  return std::max<uint64_t>(
      1, std::min({d.pencere_siniri, azami_nesne_penceresi, std::max(kIlkPencere, d.hatali_okuma_butcesi)}));
}
}  // namespace

std::optional<DuzNesneMetni> duz_nesne_metni(PdfOkuyucu& o, uint32_t no) {
  OkuyucuDurumu& d = o.durum();
  const XrefGirisi* g = d.xref.bul(no);
  if (!g || g->tur != XrefGirisi::dosyada) return std::nullopt;
  const uint64_t konum = std::min(g->konum, d.boyut);
  const uint64_t sinir = tam_okuma_penceresi_siniri(d);
  for (uint64_t pencere = std::min(kIlkPencere, sinir);; pencere = std::min(pencere * 4, sinir)) {
    auto w = d.kaynak->pencere(konum, pencere);
    if (!w) return std::nullopt;
    const bool tam = konum + w->size() >= d.boyut;
    auto r = nesne_basligi_atla(*w, tam);
    if (basarili(r)) {
      const NesneBasligi& b = std::get<0>(r);
      if (b.no != no || b.akis) return std::nullopt;
      return DuzNesneMetni{b.kusak, w->substr(b.deger_araligi.bas, b.deger_araligi.uzunluk())};
    }
    if (!std::get<1>(r).yarim() || tam || pencere >= sinir) return std::nullopt;
  }
}

bool nesneyi_gez(PdfOkuyucu& o, uint32_t no, std::vector<GezilenGirdi>& girdiler, GezilenNesne& sonuc) {
  OkuyucuDurumu& d = o.durum();
  const XrefGirisi* g = d.xref.bul(no);
  if (!g || g->tur != XrefGirisi::dosyada) return false;
  const uint64_t konum = std::min(g->konum, d.boyut);
  const size_t girdi_basi = girdiler.size();
  const uint64_t sinir = tam_okuma_penceresi_siniri(d);
  const uint64_t ilk = std::min(kIlkPencere, sinir);
  NesneBasligi b;
  Metin w;
  bool kisa_yol = true;
  for (uint64_t pencere = ilk;; pencere = std::min(pencere * 4, sinir)) {
    auto okunan = d.kaynak->pencere(konum, pencere);
    if (!okunan) return false;
    w = *okunan;
    const bool tam = konum + w.size() >= d.boyut;
    // Most objects are of the plain form the short walk reads. One that it could not finish
    // because the window ended (a large one) is tried again in the next window.
    if (kisa_yol) {
      bool yetmedi = false;
      if (sade_nesne_basligi_atla(w, b, girdiler, &yetmedi)) break;
      if (yetmedi && !tam && pencere < sinir) continue;
      kisa_yol = false;
    }
    girdiler.resize(girdi_basi);
    auto r = nesne_basligi_atla(w, tam, nullptr, nullptr, &girdiler);
    if (!basarili(r)) {
      if (!std::get<1>(r).yarim() || tam || pencere >= sinir) return false;
      continue;
    }
    b = std::get<0>(r);
    for (size_t i = girdi_basi; i < girdiler.size(); ++i) {
      GezilenGirdi& e = girdiler[i];
      e.anahtar = {e.anahtar.bas - b.deger_araligi.bas, e.anahtar.son - b.deger_araligi.bas};
      e.deger = {e.deger.bas - b.deger_araligi.bas, e.deger.son - b.deger_araligi.bas};
    }
    break;
  }
  if (b.no != no) return false;
  sonuc.kusak = b.kusak;
  sonuc.metin = w.substr(b.deger_araligi.bas, b.deger_araligi.uzunluk());
  sonuc.akis.reset();
  if (!b.akis) return true;
  // The length as `nesne_al` finds it when nothing needs repairing: the first /Length (a key
  // with "#" escapes could name it too, so such a dictionary goes the full way) a direct
  // integer that "endstream" follows.
  const GezilenGirdi* uzunluk = nullptr;
  for (size_t i = girdi_basi; i < girdiler.size(); ++i) {
    const Metin anahtar = sonuc.metin.substr(girdiler[i].anahtar.bas, girdiler[i].anahtar.uzunluk());
    if (anahtar.find('#') != Metin::npos) return false;
    if (!uzunluk && anahtar == "Length") uzunluk = &girdiler[i];
  }
  if (!uzunluk || uzunluk->tur != NesneTuru::tamsayi || uzunluk->tamsayi < 0) return false;
  const uint64_t L = static_cast<uint64_t>(uzunluk->tamsayi);
  const uint64_t veri_basi = konum + b.veri_basi;
  if (L > d.boyut || veri_basi > d.boyut - L) return false;
  const uint64_t metin_basi = konum + b.deger_araligi.bas, metin_boyu = sonuc.metin.size();
  auto izliyor = endstream_izliyor_mu(d, veri_basi + L);
  if (!izliyor || !*izliyor) return false;
  // The probe may have read: the text is taken again (from the reader's buffer).
  auto yeniden = d.kaynak->pencere(metin_basi, metin_boyu);
  if (!yeniden || yeniden->size() != metin_boyu) return false;
  sonuc.metin = *yeniden;
  sonuc.akis = Akis{veri_basi, L};
  return true;
}

std::optional<DuzNesneMetni> duz_nesne_referanslari(PdfOkuyucu& o, uint32_t no, const ReferansToplayici& referanslar) {
  OkuyucuDurumu& d = o.durum();
  const XrefGirisi* g = d.xref.bul(no);
  if (!g) return std::nullopt;
  const size_t duz_basi = referanslar.duz->size(), parca_basi = referanslar.parca->size();
  auto geri_al = [&] {
    referanslar.duz->resize(duz_basi);
    referanslar.parca->resize(parca_basi);
  };
  if (g->tur == XrefGirisi::akista) {
    // Only from a container already decoded and kept: whatever decoding it would do (and
    // report) stays with the full fetch.
    std::shared_ptr<const CozulmusNesneAkisi> kap;
    if (auto it = d.onbellek.find(g->akis_no); it != d.onbellek.end()) kap = it->second;
    else if (d.buyuk_akis && d.buyuk_akis_no == g->akis_no) kap = d.buyuk_akis;
    if (!kap) return std::nullopt;
    auto yer = akistaki_yer(*kap, no, *g);
    if (!yer) return std::nullopt;
    Sozcukleyici s{*yer, 0, true};
    auto r = deger_atla(s, 0, &referanslar);
    if (!basarili(r)) {
      geri_al();
      return std::nullopt;
    }
    const Aralik& a = std::get<0>(r);
    return DuzNesneMetni{0, yer->substr(a.bas, a.uzunluk())};
  }
  if (g->tur != XrefGirisi::dosyada) return std::nullopt;
  const uint64_t konum = std::min(g->konum, d.boyut);
  const uint64_t sinir = tam_okuma_penceresi_siniri(d);
  for (uint64_t pencere = std::min(kIlkPencere, sinir);; pencere = std::min(pencere * 4, sinir)) {
    auto w = d.kaynak->pencere(konum, pencere);
    if (!w) {
      geri_al();
      return std::nullopt;
    }
    const bool tam = konum + w->size() >= d.boyut;
    auto r = nesne_basligi_atla(*w, tam, nullptr, &referanslar);
    if (basarili(r)) {
      const NesneBasligi& b = std::get<0>(r);
      if (b.no != no || b.akis) {
        geri_al();
        return std::nullopt;
      }
      return DuzNesneMetni{b.kusak, w->substr(b.deger_araligi.bas, b.deger_araligi.uzunluk())};
    }
    geri_al();
    if (!std::get<1>(r).yarim() || tam || pencere >= sinir) return std::nullopt;
  }
}

// ---- Public wrappers ----

IskeletSonucu<DolayliNesne> nesne_al(PdfOkuyucu& o, uint32_t no) { return nesne_al(o.durum(), no); }

IskeletSonucu<DolayliNesne> konumdaki_nesneyi_oku(PdfOkuyucu& o, std::optional<uint32_t> beklenen, uint64_t konum) {
  return konumdaki_nesneyi_oku(o.durum(), beklenen, konum);
}

IskeletSonucu<bool> endstream_izliyor_mu(PdfOkuyucu& o, uint64_t konum) { return endstream_izliyor_mu(o.durum(), konum); }

IskeletSonucu<uint64_t> endstream_ara(PdfOkuyucu& o, uint64_t veri_basi) { return endstream_ara(o.durum(), veri_basi); }

IskeletSonucu<HamVeri> akis_verisini_oku(PdfOkuyucu& o, uint64_t konum, uint64_t uzunluk) {
  OkuyucuDurumu& d = o.durum();
  konum = std::min(konum, d.boyut);
  uzunluk = std::min(uzunluk, d.boyut - konum);
  HamVeri h;
  h.bayt.reserve(uzunluk);
  // In pieces, so that a file source never needs a second window as large as the data.
  for (uint64_t okunan = 0; okunan < uzunluk;) {
    auto w = d.kaynak->pencere(konum + okunan, std::min<uint64_t>(uzunluk - okunan, 4u << 20));
    if (!w) return std::move(w).hata();
    if (w->empty()) return IskeletHatasi::beklenmeyen_son();
    h.bayt.insert(h.bayt.end(), w->begin(), w->end());
    okunan += w->size();
  }
  h.sona_ulasti = konum + uzunluk >= d.boyut;
  return h;
}

IskeletSonucu<Tamam> akis_verisini_kopyala(PdfOkuyucu& o, uint64_t konum, uint64_t uzunluk, BaytYazici& yazici) {
  OkuyucuDurumu& d = o.durum();
  konum = std::min(konum, d.boyut);
  uint64_t var = std::min(uzunluk, d.boyut - konum);
  for (uint64_t kopyalanan = 0; kopyalanan < var;) {
    auto w = d.kaynak->pencere(konum + kopyalanan, std::min<uint64_t>(var - kopyalanan, dosya_tamponu_boyutu));
    if (!w) return std::move(w).hata();
    if (w->empty()) return IskeletHatasi::beklenmeyen_son();
    auto y = yazici.yaz(*w);
    if (!y) return std::move(y).hata();
    kopyalanan += w->size();
  }
  if (var < uzunluk) return IskeletHatasi::ayrinti("akış dosya sonunda kesik");
  return Tamam{};
}

IskeletSonucu<std::vector<uint8_t>> akis_verisini_coz(PdfOkuyucu& o, const Sozluk& sozluk, uint64_t veri_basi,
                                                      uint64_t uzunluk) {
  return akis_verisini_coz(o.durum(), sozluk, veri_basi, uzunluk, 0);
}

IskeletSonucu<std::vector<uint8_t>> akis_verisini_coz(PdfOkuyucu& o, const DolayliNesne& n) {
  if (!n.akis_mi() || !n.deger.sozluk_mu()) return std::vector<uint8_t>{};
  return akis_verisini_coz(o.durum(), n.deger.sozluk, n.akis->veri_basi, n.akis->uzunluk, n.no);
}

std::optional<uint32_t> trailer_referansi(const PdfOkuyucu& o, Metin anahtar) {
  for (const auto& [k, v] : o.trailer()) {
    if (k != anahtar) continue;
    auto r = metinden_deger_oku(v);
    if (basarili(r) && std::get<0>(r).referans_mi()) return std::get<0>(r).ref_no;
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<uint32_t> trailer_referanslari(const PdfOkuyucu& o, std::initializer_list<Metin> anahtarlar) {
  std::vector<uint32_t> sonuc;
  for (Metin a : anahtarlar)
    if (auto r = trailer_referansi(o, a)) sonuc.push_back(*r);
  return sonuc;
}

KopyaGirdi sozluk_girdisini_kopyala(const SozlukGirdisi& girdi, Metin kaynak) {
  KopyaGirdi k;
  k.anahtar = girdi.anahtar;
  k.kaynak_metni.assign(girdi.kaynak_metni(kaynak));
  k.deger = girdi.deger;
  araliklari_kaydir(k.deger, girdi.anahtar_basi);
  return k;
}

}  // namespace velmarquin::iskelet
