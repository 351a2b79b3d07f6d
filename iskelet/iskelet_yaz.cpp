// The skeleton writer: two walks find the private data, then every object of the source is
// written in ascending number, large streams as placeholders.

#include "iskelet/iskelet_yaz.hpp"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "iskelet/dene.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/veri_ozeti.hpp"
#include "iskelet/yazici.hpp"

namespace velmarquin::iskelet {

void referanslari_topla(const Nesne& deger, bool toplama_kipi, const ReferansHedefleri& h) {
  switch (deger.tur) {
    case NesneTuru::dizi:
      for (const Nesne& e : deger.dizi) referanslari_topla(e, toplama_kipi, h);
      break;
    case NesneTuru::sozluk:
      for (const SozlukGirdisi& g : deger.sozluk.girdiler)
        referanslari_topla(g.deger, toplama_kipi || g.anahtar == "PieceInfo", h);
      break;
    case NesneTuru::referans:
      (toplama_kipi ? h.parca_bilgisi : h.yigin)->emplace_back(deger.ref_no, deger.ref_kusak);
      break;
    default:
      break;
  }
}

std::unordered_set<uint32_t> ozel_veri_nesneleri(PdfOkuyucu& kaynak) {
  using Ref = std::pair<uint32_t, uint16_t>;
  std::vector<Ref> yigin, parca;
  for (uint32_t no : trailer_referanslari(kaynak, {"Root", "Info"})) yigin.emplace_back(no, 0);

  std::unordered_set<uint32_t> ilk;
  while (!yigin.empty()) {
    uint32_t no = yigin.back().first;
    yigin.pop_back();
    if (!ilk.insert(no).second) continue;
    auto n = nesne_al(kaynak, no);
    if (!n) continue;
    referanslari_topla(n->deger, false, {&yigin, &parca});
  }

  // The second walk has no collecting mode: everything it meets goes back onto its own list.
  std::unordered_set<uint32_t> ikinci;
  while (!parca.empty()) {
    uint32_t no = parca.back().first;
    parca.pop_back();
    if (ilk.count(no) || !ikinci.insert(no).second) continue;
    auto n = nesne_al(kaynak, no);
    if (!n) continue;
    referanslari_topla(n->deger, false, {&parca, &parca});
  }
  return ikinci;
}

namespace {

constexpr uint64_t kParca = 1'048'576;

// A large stream already written as a placeholder that later identical streams may name.
struct Aday {
  uint32_t no;
  uint64_t veri_basi;
  std::optional<uint64_t> ozet;  // computed when a second stream with the same key arrives
};

IskeletSonucu<uint64_t> ozet_hesapla(PdfOkuyucu& o, uint64_t bas, uint64_t uzunluk) {
  VeriOzeti oz;
  for (uint64_t i = 0; i < uzunluk;) {
    auto p = akis_verisini_oku(o, bas + i, std::min(kParca, uzunluk - i));
    if (!p) return std::move(p).hata();
    if (p->bayt.empty()) break;  // the source ended: the lengths below will differ
    oz.ekle(Metin(reinterpret_cast<const char*>(p->bayt.data()), p->bayt.size()));
    i += p->bayt.size();
  }
  return oz.deger();
}

// Compares two stored data ranges of the same length in 1 MiB pieces.
IskeletSonucu<bool> veriler_ayni(PdfOkuyucu& o, uint64_t a, uint64_t b, uint64_t uzunluk) {
  for (uint64_t i = 0; i < uzunluk; i += kParca) {
    const uint64_t n = std::min(kParca, uzunluk - i);
    auto x = akis_verisini_oku(o, a + i, n);
    if (!x) return std::move(x).hata();
    auto y = akis_verisini_oku(o, b + i, n);
    if (!y) return std::move(y).hata();
    if (x->bayt != y->bayt) return false;
  }
  return true;
}

class IskeletYazici {
 public:
  IskeletYazici(PdfOkuyucu& o, const IskeletAyarlari& a, CiktiHedefi& h) : o_(o), a_(a), k_(h) {}

  IskeletSonucu<Tamam> yaz() {
    ozel_ = ozel_veri_nesneleri(o_);
    DENE(pdf_basligi_yaz(k_, o_.surum()));
    for (uint32_t no : o_.xref().numaralar()) {
      auto n = nesne_al(o_, no);
      if (!n) return std::move(n).hata();
      DENE(nesne_yaz(*n));
    }
    DENE(xref_yaz(k_, kayitlar_, o_.trailer()));
    return k_.bosalt();
  }

 private:
  IskeletSonucu<Tamam> nesne_yaz(const DolayliNesne& n) {
    if (n.akis_mi() && capraz_veya_nesne_akisi_mi(&n.deger)) return Tamam{};
    DENE(nesneye_basla(k_, kayitlar_, n.no, n.kusak));
    if (!n.akis_mi()) {
      DENE(k_.yaz(n.metin()));
      return k_.yaz(nesne_sonu);
    }
    const uint64_t L = n.akis->uzunluk;
    if (ozel_.count(n.no) && L > ozel_veri_esigi) return yer_tutucu_yaz(n, n.no);
    if (L < a_.esik || !yer_tutucuya_uygun_mu(n.deger.sozluk)) return butun_yaz(n);
    auto m = paylasilan_ad(n);
    if (!m) return std::move(m).hata();
    return yer_tutucu_yaz(n, *m);
  }

  IskeletSonucu<Tamam> butun_yaz(const DolayliNesne& n) {
    DENE(akis_nesnesi_yaz(k_, n.metin(), n.deger.sozluk, n.akis->uzunluk));
    DENE(k_.yaz(akis_acilisi));
    DENE(akis_verisini_kopyala(o_, n.akis->veri_basi, n.akis->uzunluk, k_));
    DENE(k_.yaz(akis_kapanisi));
    return k_.yaz(nesne_sonu);
  }

  IskeletSonucu<Tamam> yer_tutucu_yaz(const DolayliNesne& n, uint32_t adlanan) {
    const std::string isaret = iskelet_isareti_yaz(a_.kaynak_no, adlanan);
    DENE(yer_tutucu_sozlugu_yaz(k_, n.metin(), n.deger.sozluk, isaret.size(), a_.kaynak_no, adlanan, n.akis->uzunluk));
    DENE(k_.yaz(akis_acilisi));
    DENE(k_.yaz(isaret));
    DENE(k_.yaz(akis_kapanisi));
    return k_.yaz(nesne_sonu);
  }

  // The number an identical earlier placeholder has, or this stream's own (then it becomes a
  // candidate for later ones). Hashes are compared before any bytes, so a run of streams with one
  // dictionary text and one length but different data reads each stream once, not once per pair.
  IskeletSonucu<uint32_t> paylasilan_ad(const DolayliNesne& n) {
    const uint64_t L = n.akis->uzunluk;
    auto& adaylar = adaylar_[{L, uzunluksuz_sozluk_metni(n.deger.sozluk, n.metin())}];
    if (!adaylar.empty()) {
      auto bu = ozet_hesapla(o_, n.akis->veri_basi, L);
      if (!bu) return std::move(bu).hata();
      for (Aday& a : adaylar) {
        if (!a.ozet) {
          auto oz = ozet_hesapla(o_, a.veri_basi, L);
          if (!oz) return std::move(oz).hata();
          a.ozet = *oz;
        }
        if (*a.ozet != *bu) continue;
        auto ayni = veriler_ayni(o_, a.veri_basi, n.akis->veri_basi, L);
        if (!ayni) return std::move(ayni).hata();
        if (*ayni) return a.no;
      }
      adaylar.push_back({n.no, n.akis->veri_basi, *bu});
      return n.no;
    }
    adaylar.push_back({n.no, n.akis->veri_basi, std::nullopt});
    return n.no;
  }

  PdfOkuyucu& o_;
  const IskeletAyarlari& a_;
  CiktiKanali k_;
  std::vector<XrefKaydi> kayitlar_;
  std::unordered_set<uint32_t> ozel_;
  std::map<std::pair<uint64_t, std::string>, std::vector<Aday>> adaylar_;
};

}  // namespace

IskeletSonucu<Tamam> iskelet_yaz(PdfOkuyucu& kaynak, const IskeletAyarlari& ayarlar, CiktiHedefi& hedef) {
  IskeletYazici y(kaynak, ayarlar, hedef);
  return y.yaz();
}

}  // namespace velmarquin::iskelet
