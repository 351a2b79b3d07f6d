// The repair scan: rebuilds the cross-reference map by reading the whole file in 4 MiB chunks,
// finding object headers, the last trailer and the catalogue. Reading an object costs at most
// its own bytes plus a bounded window, and damaged regions are not read again and again:
// failed object reads share a byte budget, after which their windows stay small.

#include <algorithm>
#include <cstring>

#include "iskelet/okuyucu_ic.hpp"
#include "iskelet/suzgecler.hpp"

namespace velmarquin::iskelet {
namespace {

// Rebuilds the map from the objects themselves, without trusting any stored offset. Each "obj"
// found is checked by reading its header backwards, then the object is read, entered in the map
// and stepped over, while the catalogue, object streams and trailer text met on the way are
// remembered. Only after the whole pass are the object streams unpacked, because they are fetched
// through the map just built and may only add numbers it lacks. A usable Root is then taken from
// the trailer text or made from a catalogue found.
constexpr uint64_t kParca = 4'194'304;
// With single blanks a header takes at most 10 + 1 + 5 + 1 + 3 = 20 bytes, so one cut by the
// chunk's end is whole in the next chunk.
constexpr uint64_t kAdim = 4'194'272;  // consecutive chunks overlap by 32 bytes
constexpr uint64_t kKucukPencere = 256;

inline bool rakam(char c) { return c >= '0' && c <= '9'; }

// The header before the "obj" at `i`: number, blanks, generation, blanks. Returns its start.
std::optional<size_t> basligi_geri_bul(Metin m, size_t i, uint64_t& no, uint16_t& kusak) {
  // For "12 0 obj" the keyword is at i = 5; going back, j = 4 and k = 3 enclose the generation 0,
  // a = 2 and b = 0 the number 12, and 0 is returned.
  size_t j = i;
  while (j > 0 && bosluk_mu(static_cast<uint8_t>(m[j - 1]))) --j;
  // This also refuses the "obj" inside "endobj", which has no blank before it.
  if (j == i) return std::nullopt;
  size_t k = j;
  while (k > 0 && rakam(m[k - 1]) && j - k < 6) --k;
  // The loop takes up to six digits so that a sixth one shows the field is too long; the number
  // below is bounded the same way at ten.
  if (k == j || j - k > 5) return std::nullopt;
  uint64_t g = 0;
  for (size_t x = k; x < j; ++x) g = g * 10 + static_cast<uint64_t>(m[x] - '0');
  size_t a = k;
  while (a > 0 && bosluk_mu(static_cast<uint8_t>(m[a - 1]))) --a;
  if (a == k) return std::nullopt;
  size_t b = a;
  while (b > 0 && rakam(m[b - 1]) && a - b < 11) --b;
  if (b == a || a - b > 10) return std::nullopt;
  if (b > 0) {
    auto once = static_cast<uint8_t>(m[b - 1]);
    if (!bosluk_mu(once) && !ayirac_mi(once)) return std::nullopt;
  }
  uint64_t n = 0;
  for (size_t x = b; x < a; ++x) n = n * 10 + static_cast<uint64_t>(m[x] - '0');
  if (g > 65535) return std::nullopt;
  no = n;
  kusak = static_cast<uint16_t>(g);
  return b;
}

// What the pass collects besides the map. A later trailer or catalogue replaces an earlier one, so
// the last in the file counts.
struct Tarama {
  OkuyucuDurumu& d;
  std::optional<std::string> trailer_adayi;
  std::optional<std::pair<uint32_t, uint16_t>> katalog;
  std::vector<uint32_t> nesne_akislari;
  uint64_t butce;  // bytes that failed object reads may still spend

  // Reads the object at h; gives where the scan may resume (absolute), or nothing.
  std::optional<uint64_t> nesne(uint64_t h, uint64_t obj_sonu) {
    // With the budget spent the window is still 256 bytes, enough for small objects to be read.
    const uint64_t sinir = std::max(kKucukPencere, std::min(butce, azami_nesne_penceresi));
    d.pencere_siniri = sinir;
    auto r = konumdaki_nesneyi_oku(d, std::nullopt, h);
    // Put back at once, because the fetches after the pass use the same field.
    d.pencere_siniri = azami_nesne_penceresi;
    if (!r) {
      if (r.hata().gc_mi()) return std::nullopt;
      // The inner minimum keeps the unsigned budget from wrapping below zero.
      butce -= std::min(butce, d.son_okuma_bayti);
      return std::nullopt;
    }
    const DolayliNesne& n = *r;
    if (n.no == 0 || n.no > azami_nesne_no) return std::nullopt;
    XrefGirisi g;
    g.tur = XrefGirisi::dosyada;
    g.kusak = n.kusak;
    g.konum = h;
    d.girdi_yaz(n.no, g);
    if (n.deger.sozluk_mu()) {
      const Nesne* tur = n.deger.sozluk.bul("Type");
      if (tur && tur->ad_mi("Catalog")) katalog = {n.no, n.kusak};
      if (tur && tur->ad_mi("ObjStm")) nesne_akislari.push_back(n.no);
      // A cross-reference stream's dictionary carries the trailer keys, so its text competes with
      // "trailer" values on equal terms.
      if (tur && tur->ad_mi("XRef")) trailer_adayi = n.kaynak_metni;
    }
    // For a stream this is the end of its data, so bytes in the data that look like headers are
    // not taken for objects.
    uint64_t son = n.akis_mi() ? n.akis->veri_basi + n.akis->uzunluk : h + n.kaynak_metni.size() + 8;
    // Never before the end of "obj", so the scan moves forward whatever the lengths say.
    return std::max(obj_sonu, son);
  }
};

}  // namespace

IskeletSonucu<Tamam> onarim_taramasi(OkuyucuDurumu& d, std::optional<IskeletHatasi> ilk_hata) {
  // Everything derived from the old map goes with it: cached and refused streams are keyed by
  // object number, which may now mean another object.
  d.xref.temizle();
  d.trailer.clear();
  d.onbellek.clear();
  d.onbellek_bayti = 0;
  d.buyuk_akis.reset();
  d.buyuk_akis_no = 0;
  d.reddedilen_akislar.clear();
  d.girdi_siniri_asildi = false;
  d.tarandi = true;
  Tarama t{d, {}, {}, {}, d.boyut + (uint64_t{64} << 20)};

  std::vector<uint8_t> parca_tamponu;
  const Metin bellek = d.kaynak->bellekteki();
  uint64_t parca_basi = 0;
  bool ilk_parca = true;
  while (parca_basi < d.boyut) {
    const uint64_t uz = std::min(kParca, d.boyut - parca_basi);
    Metin m;
    if (!bellek.empty()) {
      m = bellek.substr(parca_basi, uz);
    } else {
      // Copied out: reading objects below moves the source's own buffer.
      auto w = d.kaynak->pencere(parca_basi, uz);
      if (!w) return std::move(w).hata();
      parca_tamponu.assign(w->begin(), w->end());
      m = Metin(reinterpret_cast<const char*>(parca_tamponu.data()), parca_tamponu.size());
    }
    const bool son_parca = parca_basi + m.size() >= d.boyut;
    std::optional<uint64_t> atla;  // the next chunk starts here instead of by the step
    size_t i = 0;
    while (i + 3 <= m.size()) {
      const char c = m[i];
      if (c == 't' && m.size() - i >= 7 && m.substr(i, 7) == "trailer") {
        Sozcukleyici s{m, i + 7, son_parca};
        auto r = deger_oku(s, 0);
        if (basarili(r)) t.trailer_adayi = std::string(std::get<0>(r).kaynak_metni(m));
        ++i;
        continue;
      }
      if (c != 'o' || m[i + 1] != 'b' || m[i + 2] != 'j') {
        ++i;
        continue;
      }
      // A regular character after the keyword means a longer word, such as "object".
      if (i + 3 < m.size()) {
        auto sonraki = static_cast<uint8_t>(m[i + 3]);
        if (!bosluk_mu(sonraki) && !ayirac_mi(sonraki)) {
          ++i;
          continue;
        }
      }
      uint64_t no = 0;
      uint16_t kusak = 0;
      auto b = basligi_geri_bul(m, i, no, kusak);
      // At the start of a later chunk the number may have lost leading digits: "12 0 obj" could
      // appear as "2 0 obj".
      if (!b || (*b == 0 && !ilk_parca)) {
        ++i;
        continue;
      }
      auto devam = t.nesne(parca_basi + *b, parca_basi + i + 3);
      if (!devam) {
        // Moving on by one byte lets headers inside a damaged object still be found.
        ++i;
        continue;
      }
      // Fewer than 64 bytes left could cut the next header, so a new chunk starts at the resume
      // point instead. In the last chunk nothing follows, and the rest is searched here.
      if (*devam + 64 <= parca_basi + m.size() || (son_parca && *devam <= parca_basi + m.size())) {
        i = static_cast<size_t>(*devam - parca_basi);
        continue;
      }
      atla = *devam;
      break;
    }
    if (son_parca && !atla) break;
    parca_basi = atla ? *atla : parca_basi + kAdim;
    ilk_parca = false;
  }
  if (t.butce == 0) d.onar(0, 0, "onarım taraması çok sayıda bozuk nesne buldu; kalanlar küçük pencereyle okundu");

  // Objects inside the object streams found; what the scan saw in the file wins.
  for (uint32_t s : t.nesne_akislari) {
    auto kap = nesne_al(d, s);
    if (!kap || !kap->akis_mi()) continue;
    auto veri = akis_verisini_coz(d, kap->deger.sozluk, kap->akis->veri_basi, kap->akis->uzunluk, s);
    if (!veri) continue;
    const Nesne* ilk = kap->deger.sozluk.bul("First");
    if (!ilk || !ilk->tamsayi_mi() || ilk->tamsayi < 0) continue;
    Metin baslik(reinterpret_cast<const char*>(veri->data()),
                 std::min<uint64_t>(veri->size(), static_cast<uint64_t>(ilk->tamsayi)));
    Sozcukleyici sz{baslik, 0, true};
    // k is the pair's place in the header: "11 0 12 57" gives object 11 index 0 and object 12
    // index 1. Skipped pairs still advance it, so later indexes stay right.
    for (uint64_t k = 0;; ++k) {
      int64_t no = 0, ofset = 0;
      Metin a, b;
      auto sozcuk = [&](Metin& cikti) {
        if (!boslugu_atla(sz)) return false;
        uint64_t bas = sz.konum, e = bas;
        while (e < baslik.size() && !bosluk_mu(static_cast<uint8_t>(baslik[e])) &&
               !ayirac_mi(static_cast<uint8_t>(baslik[e])))
          ++e;
        cikti = baslik.substr(bas, e - bas);
        sz.konum = e;
        return true;
      };
      // The offset is read only to step over it and to check that the pair is whole.
      if (!sozcuk(a) || !tamsayi_sozcugu(a, no) || !sozcuk(b) || !tamsayi_sozcugu(b, ofset)) break;
      (void)ofset;
      if (no <= 0 || static_cast<uint64_t>(no) > azami_nesne_no || k > 0xFFFFFFFFu) continue;
      if (d.xref.bul(static_cast<uint32_t>(no))) continue;
      XrefGirisi g;
      g.tur = XrefGirisi::akista;
      g.akis_no = s;
      g.konum = k;
      if (d.girdi_yeri_var()) d.xref.ekle(static_cast<uint32_t>(no), g);
    }
  }

  if (t.trailer_adayi) {
    auto r = metinden_deger_oku(*t.trailer_adayi);
    if (basarili(r) && std::get<0>(r).sozluk_mu()) trailer_anahtarlarini_topla(d, std::get<0>(r).sozluk, *t.trailer_adayi);
  }

  bool kok_var = false;
  for (const auto& [k, v] : d.trailer) {
    if (k != "Root") continue;
    auto r = metinden_deger_oku(v);
    // Only the form is checked here; whether the object can be fetched is decided at the end.
    kok_var = basarili(r) && std::get<0>(r).referans_mi();
  }
  if (!kok_var) {
    std::optional<std::pair<uint32_t, uint16_t>> katalog = t.katalog;
    if (!katalog) {
      std::vector<uint32_t> akistakiler;
      d.xref.her_biri([&](uint32_t no, const XrefGirisi& g) {
        if (g.tur == XrefGirisi::akista) akistakiler.push_back(no);
      });
      // her_biri promises no order; sorting makes the lowest-numbered catalogue win on each run.
      std::sort(akistakiler.begin(), akistakiler.end());
      for (uint32_t no : akistakiler) {
        auto n = nesne_al(d, no);
        if (!n || !n->deger.sozluk_mu()) continue;
        const Nesne* tur = n->deger.sozluk.bul("Type");
        if (tur && tur->ad_mi("Catalog")) {
          // Objects in object streams have generation 0 by the PDF format.
          katalog = {no, 0};
          break;
        }
      }
    }
    if (katalog) {
      // The unusable Root has to go first, since kok_okunabilir_mi judges by the first one it
      // meets.
      std::erase_if(d.trailer, [](const auto& p) { return p.first == "Root"; });
      d.trailer.emplace_back("Root", sayi_metni(katalog->first) + " " + sayi_metni(katalog->second) + " R");
      d.onar(katalog->first, 0, "trailer'da katalog yoktu; taramada bulunan katalog kullanıldı");
    }
  }
  if (trailer_var_mi(d, "Encrypt")) return IskeletHatasi::sifreli();
  if (kok_okunabilir_mi(d)) return Tamam{};
  // The chain's own error tells more than the general one below, which is left for a chain that
  // read without error.
  if (ilk_hata) return std::move(*ilk_hata);
  return IskeletHatasi::ayrinti("katalog (Root) yok");
}

}  // namespace velmarquin::iskelet
