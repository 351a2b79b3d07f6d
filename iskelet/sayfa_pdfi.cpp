// The one-page extract: find the page, rebuild its dictionary with what it inherits, copy what
// it reaches, write a page-tree node and a catalog of its own.

#include "iskelet/sayfa_pdfi.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "iskelet/ayristirici.hpp"
#include "iskelet/dene.hpp"
#include "iskelet/iskelet_yaz.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/resim_kucult.hpp"
#include "iskelet/yazici.hpp"

namespace velmarquin::iskelet {

// The first number goes to the page-tree node, the second to the catalog: 12 gives 13 and 14. The
// largest input accepted is 4294967293.
std::optional<std::pair<uint32_t, uint32_t>> yeni_nesne_numaralari(uint32_t en_buyuk) {
  if (en_buyuk > std::numeric_limits<uint32_t>::max() - 2) return std::nullopt;
  return std::make_pair(en_buyuk + 1, en_buyuk + 2);
}

namespace {

using Ref = std::pair<uint32_t, uint16_t>;

// Indexes count from 0 but the message counts from 1; the largest index is printed as it is,
// because adding 1 would wrap to 0.
IskeletHatasi sayfa_yok(uint64_t indeks) {
  const uint64_t numara = indeks == std::numeric_limits<uint64_t>::max() ? indeks : indeks + 1;
  return IskeletHatasi::ayrinti(bicimle("sayfa {} yok", {sayi_metni(numara)}));
}

IskeletSonucu<DolayliNesne> katalog_oku(PdfOkuyucu& o) {
  auto kok = trailer_referansi(o, "Root");
  if (!kok) return IskeletHatasi::ayrinti("katalog (Root) yok");
  return nesne_al(o, *kok);
}

// Whether a leaf of the page tree is a page: a dictionary whose /Type is /Page, or one without a
// /Type that has /Contents or a /MediaBox of its own or inherited. Anything else among /Kids (a
// font, a number, an annotation) is not a page and counts for nothing.
bool sayfa_mi(const Nesne& n, bool kutu_miras) {
  if (!n.sozluk_mu()) return false;
  if (const Nesne* tur = n.sozluk.bul("Type")) return tur->ad_mi("Page");
  return kutu_miras || n.sozluk.bul("Contents") || n.sozluk.bul("MediaBox");
}

// A page-tree node: it has a /Kids array, or its /Type is /Pages.
bool ara_dugum_mu(const Nesne& n) {
  if (!n.sozluk_mu()) return false;
  const Nesne* kids = n.sozluk.bul("Kids");
  const Nesne* tur = n.sozluk.bul("Type");
  return (kids && kids->dizi_mi()) || (tur && tur->ad_mi("Pages"));
}

// The page found, with inheritable entries kept as source text so they can be pasted into the
// rebuilt dictionary. The page's own entries are not merged in here.
struct BulunanSayfa {
  DolayliNesne sayfa;
  std::vector<MetinCifti> miras;  // Rotate, CropBox, MediaBox, Resources of the nearest ancestor
};

// Goes down one level per round, using the counts of subtrees to skip them without descending.
// `kalan` is the number of pages still to pass: for index 7 and kids holding 5 and 4 pages, it
// falls to 2, the second kid is chosen and the search goes on inside it for its page 2.
IskeletSonucu<BulunanSayfa> sayfayi_bul(PdfOkuyucu& o, uint64_t indeks) {
  auto katalog = katalog_oku(o);
  if (!katalog) return std::move(katalog).hata();
  const Nesne* pages = katalog->deger.sozluk_mu() ? katalog->deger.sozluk.bul("Pages") : nullptr;
  if (!pages || !pages->referans_mi()) return IskeletHatasi::ayrinti("sayfa ağacı yok");

  BulunanSayfa b;
  std::unordered_set<uint32_t> gorulen;
  uint64_t kalan = indeks;
  unsigned ara_dugum = 0;
  uint32_t dugum = pages->ref_no;
  for (;;) {
    // Each node may be entered once; a kid pointing back to an ancestor would otherwise keep the
    // descent going round.
    if (!gorulen.insert(dugum).second) return IskeletHatasi::ayrinti("sayfa ağacında döngü");
    auto n = nesne_al(o, dugum);
    if (!n) return std::move(n).hata();
    const Sozluk* s = n->deger.sozluk_mu() ? &n->deger.sozluk : nullptr;
    const Nesne* kids = s ? s->bul("Kids") : nullptr;
    if (kids && !kids->dizi_mi()) kids = nullptr;
    const Nesne* tur = s ? s->bul("Type") : nullptr;
    if (!kids && !(tur && tur->ad_mi("Pages"))) {
      const bool kutu_miras =
          std::any_of(b.miras.begin(), b.miras.end(), [](const MetinCifti& c) { return c.first == "MediaBox"; });
      // `kalan` can be other than 0 here only when /Pages itself leads straight to a lone page and
      // a later page was asked for.
      if (kalan != 0 || !sayfa_mi(n->deger, kutu_miras)) return sayfa_yok(indeks);
      b.sayfa = std::move(*n);
      return b;
    }
    ++ara_dugum;
    // Deeper nodes overwrite what higher ones gave, so the nearest ancestor wins. `s` is set at
    // this point, since a node without a dictionary has taken the leaf branch above.
    for (const char* anahtar : {"Rotate", "CropBox", "MediaBox", "Resources"}) {
      const SozlukGirdisi* g = s->girdi_bul(anahtar);
      if (!g) continue;
      std::string deger(g->deger.kaynak_metni(n->metin()));
      auto it = std::find_if(b.miras.begin(), b.miras.end(), [&](const MetinCifti& c) { return c.first == anahtar; });
      if (it != b.miras.end()) it->second = std::move(deger);
      else b.miras.emplace_back(anahtar, std::move(deger));
    }
    // Computed after this node's own entries are added, because its /MediaBox also decides whether
    // a kid without /Type counts as a page.
    const bool kutu_miras =
        std::any_of(b.miras.begin(), b.miras.end(), [](const MetinCifti& c) { return c.first == "MediaBox"; });
    std::optional<uint32_t> secilen;
    // A kid that cannot be read counts for nothing; when the page is then not found, the reason
    // it could not be read is the answer, not only that the page is missing.
    std::optional<IskeletHatasi> okunamayan;
    if (kids) {
      for (const Nesne& kid : kids->dizi) {
        if (!kid.referans_mi()) continue;
        auto k = nesne_al(o, kid.ref_no);
        if (!k) {
          if (!okunamayan) okunamayan = std::move(k).hata();
          continue;
        }
        uint64_t adet = 0;
        if (ara_dugum_mu(k->deger)) {
          const int64_t sayi = sayfa_agaci_sayisi(k->deger);
          // A negative count is taken as 0, so the subtree is passed over and the unsigned
          // subtraction below cannot wrap.
          adet = sayi < 0 ? 0 : static_cast<uint64_t>(sayi);
        } else if (sayfa_mi(k->deger, kutu_miras)) {
          adet = 1;
        }
        if (kalan < adet) {
          secilen = kid.ref_no;
          break;
        }
        kalan -= adet;
      }
    }
    if (!secilen) {
      if (okunamayan) return *std::move(okunamayan);
      return sayfa_yok(indeks);
    }
    // The visited set stops cycles; this bound stops a long chain of distinct nodes.
    if (ara_dugum > azami_sayfa_agaci_derinligi) return IskeletHatasi::ayrinti("sayfa ağacı çok derin");
    dugum = *secilen;
  }
}

// Adds the page and object number to failures that carry a detail text; other kinds pass through
// unchanged, so callers can still tell them apart.
IskeletHatasi icerik_hatasi(uint64_t indeks, uint32_t no, IskeletHatasi h) {
  if (!h.ayrinti_mi()) return h;
  return IskeletHatasi::ayrinti(bicimle("sayfa {} içeriği (nesne {}) okunamadı: {}",
                                        {sayi_metni(indeks + 1), sayi_metni(no), h.metin}));
}

// Gathers first and writes afterwards: `yaz` fills `tutulan_` and `bos_` completely before the
// header goes out, so a page or content object that cannot be read fails before any output. The
// maps and the xref records are not reset, so one writer serves one call of `yaz`.
class SayfaYazici {
 public:
  SayfaYazici(PdfOkuyucu& o, uint64_t en_cok, CiktiHedefi& h) : o_(o), en_cok_(en_cok), k_(h) {}

  IskeletSonucu<Tamam> yaz(uint64_t indeks) {
    auto bulunan = sayfayi_bul(o_, indeks);
    if (!bulunan) return std::move(bulunan).hata();
    const DolayliNesne& sayfa = bulunan->sayfa;
    const uint32_t sayfa_no = sayfa.no;
    // The page's number is included in the maximum so that the two new numbers lie above every
    // object copied under its old number.
    auto numaralar = yeni_nesne_numaralari(std::max(o_.xref().en_buyuk_no(), sayfa_no));
    if (!numaralar) return IskeletHatasi::ayrinti("nesne numaraları tükendi; sayfa ağacı eklenemiyor");
    const auto [P, C] = *numaralar;

    // The page's dictionary as text: its own entries but /B, /Thumb, /Parent and /PieceInfo,
    // what it inherits and does not have itself, and the new parent.
    std::string metin = "<<";
    const Sozluk* ps = sayfa.sozluk();
    if (ps) {
      for (const SozlukGirdisi& g : ps->girdiler) {
        if (g.anahtar == "B" || g.anahtar == "Thumb" || g.anahtar == "Parent" || g.anahtar == "PieceInfo") continue;
        metin += g.kaynak_metni(sayfa.metin());
        metin += ' ';
      }
    }
    for (const auto& [anahtar, deger] : bulunan->miras) {
      // An entry of the page itself takes precedence over an inherited one.
      if (ps && ps->bul(anahtar)) continue;
      metin += '/' + anahtar + ' ' + deger + ' ';
    }
    metin += "/Parent " + sayi_metni(P) + " 0 R>>";
    // The finished text is parsed again so that references are collected from exactly what will be
    // written, inherited /Resources included.
    auto yeni = metinden_deger_oku(metin);
    if (!basarili(yeni)) return IskeletHatasi::ayrinti(std::get<1>(yeni).metin ? std::get<1>(yeni).metin : "yarım değer");
    const Nesne& yeni_sayfa = std::get<0>(yeni);

    auto katalog = katalog_oku(o_);
    if (!katalog) return std::move(katalog).hata();
    // The text is copied into the new catalog as it stands, while the parsed value serves to find
    // the objects it refers to.
    std::optional<std::string> oc_metni;
    Nesne oc;
    if (katalog->deger.sozluk_mu()) {
      if (const SozlukGirdisi* g = katalog->deger.sozluk.girdi_bul("OCProperties")) {
        oc_metni = std::string(g->deger.kaynak_metni(katalog->metin()));
        oc = g->deger;
      }
    }

    // What the page reaches (never another page, a page-tree node or a catalog).
    std::vector<Ref> yigin, parca;
    // /Parent is left out because it names the new node, whose number no source object has.
    for (const SozlukGirdisi& g : yeni_sayfa.sozluk.girdiler)
      if (g.anahtar != "Parent") referanslari_topla(g.deger, g.anahtar == "PieceInfo", {&yigin, &parca});
    if (oc_metni) referanslari_topla(oc, false, {&yigin, &parca});
    // The page's own content: an unreadable one would print as a blank page, so it fails the
    // extract with its reason instead of becoming null like other unreadable objects.
    std::unordered_set<uint32_t> icerik;
    if (const Nesne* c = yeni_sayfa.sozluk.bul("Contents")) {
      if (c->referans_mi()) icerik.insert(c->ref_no);
      if (c->dizi_mi())
        for (const Nesne& e : c->dizi)
          if (e.referans_mi()) icerik.insert(e.ref_no);
    }
    // Walks the object graph with an explicit stack, so deep nesting costs no call depth. A number
    // already kept or set to null is skipped, which also ends reference cycles.
    while (!yigin.empty()) {
      const Ref r = yigin.back();
      yigin.pop_back();
      // The page is skipped because it is written from `metin`; objects that point back to it,
      // such as annotations, still find it under its old number.
      if (r.first == sayfa_no || tutulan_.count(r.first) || bos_.count(r.first)) continue;
      auto n = nesne_al(o_, r.first);
      if (!n && icerik.count(r.first)) return icerik_hatasi(indeks, r.first, std::move(n).hata());
      // Unreadable and excluded objects are remembered by number and written as null, so
      // references to them still lead to an object.
      if (!n || bos_olmali(*n)) {
        bos_.emplace(r.first, r.second);
        continue;
      }
      // The parts are marked before their references are pushed below, so a part that cannot be
      // read is recognised as content when it is popped.
      if (icerik.count(r.first) && n->deger.dizi_mi())  // /Contents through an indirect array
        for (const Nesne& e : n->deger.dizi)
          if (e.referans_mi()) icerik.insert(e.ref_no);
      if (n->akis_mi()) {
        // The stream's /Length is written as a number: an indirect length object is not reached.
        for (const SozlukGirdisi& g : n->deger.sozluk.girdiler)
          if (!yazilmayan_anahtar_mi(g.anahtar))
            referanslari_topla(g.deger, g.anahtar == "PieceInfo", {&yigin, &parca});
      } else {
        referanslari_topla(n->deger, false, {&yigin, &parca});
      }
      // The object is moved away last, after its references have been read.
      tutulan_.emplace(r.first, std::move(*n));
    }
    // References set aside that no other path kept become null objects.
    for (const Ref& r : parca)
      if (r.first != sayfa_no && !tutulan_.count(r.first) && !bos_.count(r.first)) bos_.emplace(r.first, r.second);

    DENE(pdf_basligi_yaz(k_, o_.surum()));
    std::vector<uint32_t> sira;
    sira.reserve(tutulan_.size() + bos_.size() + 1);
    sira.push_back(sayfa_no);
    for (const auto& [no, n] : tutulan_) sira.push_back(no);
    for (const auto& [no, kusak] : bos_) sira.push_back(no);
    // The page, the kept objects and the null ones come from three sources, so they are sorted
    // together to write the objects in ascending number order.
    std::sort(sira.begin(), sira.end());
    sira.erase(std::unique(sira.begin(), sira.end()), sira.end());
    for (uint32_t no : sira) {
      if (no == sayfa_no) {
        // The old generation stays, as copied references to the page name it; /Kids below repeats
        // the same pair.
        DENE(nesneye_basla(k_, kayitlar_, no, sayfa.kusak));
        DENE(k_.yaz(metin));
        DENE(k_.yaz(nesne_sonu));
      } else if (auto it = tutulan_.find(no); it != tutulan_.end()) {
        DENE(tutulani_yaz(it->second));
      } else {
        DENE(bos_nesne_yaz(k_, kayitlar_, no, bos_.at(no)));
      }
    }

    // P and C follow last, which keeps the numbers ascending, since both are higher than any
    // written before.
    DENE(nesneye_basla(k_, kayitlar_, P, 0));
    DENE(k_.yaz("<< /Type /Pages /Kids [" + sayi_metni(sayfa_no) + ' ' + sayi_metni(sayfa.kusak) + " R] /Count 1 >>"));
    DENE(k_.yaz(nesne_sonu));
    DENE(nesneye_basla(k_, kayitlar_, C, 0));
    DENE(k_.yaz("<< /Type /Catalog /Pages " + sayi_metni(P) + " 0 R"));
    // Its references hold without rewriting, because the objects they name were gathered above and
    // keep their numbers.
    if (oc_metni) {
      DENE(k_.yaz(" /OCProperties "));
      DENE(k_.yaz(*oc_metni));
    }
    DENE(k_.yaz(" >>"));
    DENE(k_.yaz(nesne_sonu));
    const MetinCifti trailer[] = {{"Root", sayi_metni(C) + " 0 R"}};
    // Must come after the last object, when `kayitlar_` is complete. The trailer gets a /Root of
    // its own, pointing to C instead of the source's catalog.
    DENE(xref_yaz(k_, kayitlar_, trailer));
    return k_.bosalt();
  }

 private:
  // Decides which readable objects become null. Without this, a link whose destination is [57 0 R
  // /Fit] would pull in page 57 and, through its /Parent, the rest of the tree. Cross-reference
  // and object streams describe the layout of the source file, which the extract replaces with its
  // own.
  static bool bos_olmali(const DolayliNesne& n) {
    if (n.akis_mi()) return capraz_veya_nesne_akisi_mi(&n.deger);
    if (!n.deger.sozluk_mu()) return false;
    const Nesne* tur = n.deger.sozluk.bul("Type");
    return tur && (tur->ad_mi("Page") || tur->ad_mi("Pages") || tur->ad_mi("Catalog"));
  }

  // Objects other than streams are copied as their source text. A stream gets a rewritten
  // dictionary and either reduced samples or its stored bytes.
  IskeletSonucu<Tamam> tutulani_yaz(const DolayliNesne& n) {
    DENE(nesneye_basla(k_, kayitlar_, n.no, n.kusak));
    if (!n.akis_mi()) {
      DENE(k_.yaz(n.metin()));
      return k_.yaz(nesne_sonu);
    }
    if (en_cok_ != 0) {
      // Lookups see the full set of kept objects because writing begins after the walk; the map no
      // longer changes, so the returned pointers stay valid.
      NesneBulucu bulucu = [this](uint32_t no) -> const Nesne* {
        auto it = tutulan_.find(no);
        return it == tutulan_.end() ? nullptr : &it->second.deger;
      };
      if (auto r = sayfa_resmini_kucult(o_, n, bulucu, en_cok_)) {
        // The reduced samples are written raw, so the old /Filter and /DecodeParms must go: a
        // reader would otherwise try to decode them. The length passed below is the raw size, and
        // the new /Width and /Height match the samples.
        const std::string cikar[] = {"Width", "Height", "Filter", "DecodeParms"};
        const MetinCifti ekle[] = {{"Width", sayi_metni(r->en)}, {"Height", sayi_metni(r->boy)}};
        DENE(akis_nesnesi_yaz(k_, n.metin(), n.deger.sozluk, r->ornekler.size(), cikar, ekle));
        DENE(k_.yaz(akis_acilisi));
        DENE(k_.yaz(Metin(reinterpret_cast<const char*>(r->ornekler.data()), r->ornekler.size())));
        DENE(k_.yaz(akis_kapanisi));
        return k_.yaz(nesne_sonu);
      }
    }
    // The data stay encoded as stored, so the filter entries are kept along with them.
    DENE(akis_nesnesi_yaz(k_, n.metin(), n.deger.sozluk, n.akis->uzunluk));
    DENE(k_.yaz(akis_acilisi));
    DENE(akis_verisini_kopyala(o_, n.akis->veri_basi, n.akis->uzunluk, k_));
    DENE(k_.yaz(akis_kapanisi));
    return k_.yaz(nesne_sonu);
  }

  PdfOkuyucu& o_;
  uint64_t en_cok_;
  CiktiKanali k_;
  // Handed to each object start and finally to `xref_yaz`; an object begun without it would be
  // missing from the table.
  std::vector<XrefKaydi> kayitlar_;
  // Parsed objects by number, complete before writing starts and also used to resolve references
  // while images are reduced.
  std::map<uint32_t, DolayliNesne> tutulan_;
  // Numbers to be written as null, each with the generation of the reference that first led to it.
  std::map<uint32_t, uint16_t> bos_;
};

}  // namespace

// A fresh writer for each call, so no kept objects or xref records carry over from one extract to
// the next.
IskeletSonucu<Tamam> sayfa_pdfi_yaz(PdfOkuyucu& kaynak, uint64_t sayfa_indeksi, uint64_t en_cok, CiktiHedefi& hedef) {
  SayfaYazici y(kaynak, en_cok, hedef);
  return y.yaz(sayfa_indeksi);
}

}  // namespace velmarquin::iskelet
