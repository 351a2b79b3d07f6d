// The skeleton writer: one pass reads every object in the order it lies in the source, two walks
// over what it found pick out the private data, then every object is written in ascending
// number, large streams as placeholders.

#include "iskelet/iskelet_yaz.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "iskelet/ayristirici.hpp"
#include "iskelet/buyuk_sayfa.hpp"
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

namespace {

// The references of one object for the two walks: outside /PieceInfo, and below it.
struct Referanslar {
  std::span<const uint32_t> duz;
  std::span<const uint32_t> parca;
};

// The numbers of referanslari_topla's walk, in its order: outside /PieceInfo into `duz`, below
// it into `parca`.
void referans_numaralari(const Nesne& deger, bool toplama_kipi, std::vector<uint32_t>& duz,
                         std::vector<uint32_t>& parca) {
  switch (deger.tur) {
    case NesneTuru::dizi:
      for (const Nesne& e : deger.dizi) referans_numaralari(e, toplama_kipi, duz, parca);
      break;
    case NesneTuru::sozluk:
      for (const SozlukGirdisi& g : deger.sozluk.girdiler)
        referans_numaralari(g.deger, toplama_kipi || g.anahtar == "PieceInfo", duz, parca);
      break;
    case NesneTuru::referans:
      (toplama_kipi ? parca : duz).push_back(deger.ref_no);
      break;
    default:
      break;
  }
}

// Appends the object's references to `havuz`: first those outside /PieceInfo, then those below
// it; gives how many are outside. `ara` is scratch room the caller keeps between calls.
size_t referanslari_ekle(const Nesne& deger, std::vector<uint32_t>& havuz, std::vector<uint32_t>& ara) {
  ara.clear();
  const size_t bas = havuz.size();
  referans_numaralari(deger, false, havuz, ara);
  const size_t duz = havuz.size() - bas;
  havuz.insert(havuz.end(), ara.begin(), ara.end());
  return duz;
}

// A set of object numbers: a hash set, for callers that know nothing of the numbers ahead.
struct SayiKumesi {
  std::unordered_set<uint32_t> k;
  bool ekle(uint32_t no) { return k.insert(no).second; }
  bool icinde(uint32_t no) const { return k.count(no) != 0; }
};

// The two walks over objects given by `bul` (nothing: the object cannot be read and contributes
// nothing). The first walk starts from the roots and collects what it meets below /PieceInfo;
// the second walks from there without a collecting mode. What only the second reaches is the
// private data, left in `ikinci`.
template <class Bulucu, class Kume>
void ozel_veri_bul(const std::vector<uint32_t>& kokler, Bulucu&& bul, Kume& ilk, Kume& ikinci) {
  std::vector<uint32_t> yigin(kokler.rbegin(), kokler.rend()), parca;
  while (!yigin.empty()) {
    const uint32_t no = yigin.back();
    yigin.pop_back();
    if (!ilk.ekle(no)) continue;
    const std::optional<Referanslar> r = bul(no);
    if (!r) continue;
    yigin.insert(yigin.end(), r->duz.begin(), r->duz.end());
    parca.insert(parca.end(), r->parca.begin(), r->parca.end());
  }
  while (!parca.empty()) {
    const uint32_t no = parca.back();
    parca.pop_back();
    if (ilk.icinde(no) || !ikinci.ekle(no)) continue;
    const std::optional<Referanslar> r = bul(no);
    if (!r) continue;
    parca.insert(parca.end(), r->duz.begin(), r->duz.end());
    parca.insert(parca.end(), r->parca.begin(), r->parca.end());
  }
}

std::vector<uint32_t> kok_nesneler(PdfOkuyucu& kaynak) { return trailer_referanslari(kaynak, {"Root", "Info"}); }

}  // namespace

std::unordered_set<uint32_t> ozel_veri_nesneleri(PdfOkuyucu& kaynak) {
  std::unordered_map<uint32_t, std::optional<std::pair<std::vector<uint32_t>, size_t>>> okunan;
  std::vector<uint32_t> ara;
  SayiKumesi ilk, ikinci;
  ozel_veri_bul(kok_nesneler(kaynak), [&](uint32_t no) -> std::optional<Referanslar> {
    auto it = okunan.find(no);
    if (it == okunan.end()) {
      auto n = nesne_al(kaynak, no);
      std::optional<std::pair<std::vector<uint32_t>, size_t>> r;
      if (n) {
        r.emplace();
        r->second = referanslari_ekle(n->deger, r->first, ara);
      }
      it = okunan.emplace(no, std::move(r)).first;
    }
    if (!it->second) return std::nullopt;
    std::span<const uint32_t> hepsi(it->second->first);
    return Referanslar{hepsi.first(it->second->second), hepsi.subspan(it->second->second)};
  }, ilk, ikinci);
  return std::move(ikinci.k);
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

// Whole streams up to this size are kept in memory from the reading pass until they are written;
// larger ones are copied from the source when written.
constexpr uint64_t kBellekteTutulanAkis = 1'048'576;

// One object as the reading pass found it: its value text (for a stream, what its written
// dictionary holds before /Length: parsed values cost many times their text in memory), where a
// stream's data lies, and its references as a range of the writer's one pool.
struct OkunanNesne {
  std::unique_ptr<IskeletHatasi> hata;  // the read failed: the skeleton fails when it comes to it
  bool okundu = false;
  bool yazilmaz = false;                // a cross-reference or object stream
  bool butun_olabilir = false;          // a stream that may be written whole (else a placeholder)
  bool veri_var = false;                // `veri` holds the stream's stored data (maybe cut short)
  bool uygun = false;                   // a stream of a kind a placeholder may stand for
  uint16_t kusak = 0;
  uint32_t ref_duz = 0, ref_parca = 0;  // counts of references, from ref_bas in the pool
  uint64_t ref_bas = 0;
  Metin metin;                          // in the writer's store
  std::optional<Akis> akis;
  Metin veri;                           // in the writer's store
  Metin uzunluksuz;                     // a stream that may share a placeholder: its entries but /Length
};

// The texts and kept stream data of the reading pass, in large blocks that never move: one
// allocation per block instead of one or two per object, all given back together at the end.
// Blocks are whole huge pages where the system allows them: fresh memory costs a page fault per
// 4 KiB page otherwise, and the kept data is most of what a skeleton touches besides its output.
class MetinDeposu {
 public:
  MetinDeposu() = default;
  MetinDeposu(const MetinDeposu&) = delete;
  MetinDeposu& operator=(const MetinDeposu&) = delete;
  ~MetinDeposu() {
    for (char* b : bloklar_) ::operator delete(b, std::align_val_t{kBuyukSayfa});
  }

  Metin ekle(Metin m) {
    if (m.empty()) return {};
    if (m.size() > kalan_) {
      const size_t boy = (std::max(m.size(), kBlok) + kBuyukSayfa - 1) & ~(kBuyukSayfa - 1);
      bloklar_.reserve(bloklar_.size() + 1);
      char* bas = static_cast<char*>(::operator new(boy, std::align_val_t{kBuyukSayfa}));
      bloklar_.push_back(bas);
      ::madvise(bas, boy, MADV_HUGEPAGE);  // a refusal changes nothing
      bos_ = bas;
      kalan_ = boy;
    }
    char* p = bos_;
    std::memcpy(p, m.data(), m.size());
    bos_ += m.size();
    kalan_ -= m.size();
    return {p, m.size()};
  }

 private:
  static constexpr size_t kBuyukSayfa = size_t{2} << 20;
  static constexpr size_t kBlok = size_t{8} << 20;
  std::vector<char*> bloklar_;
  char* bos_ = nullptr;
  size_t kalan_ = 0;
};

class IskeletYazici {
 public:
  IskeletYazici(PdfOkuyucu& o, const IskeletAyarlari& a, CiktiHedefi& h)
      : o_(o), a_(a), k_(h, kanal_tamponu, o.boyut()) {}

  IskeletSonucu<Tamam> yaz() {
    const std::vector<uint32_t>& numaralar = o_.xref().numaralar();
    dolacak_yer_ayir(okunan_, numaralar.size());
    okunan_.resize(numaralar.size());
    DENE(hepsini_oku());
    SiraKumesi ilk(*this);
    ozel_.var.assign(okunan_.size(), 0);
    ozel_veri_bul(kok_nesneler(o_), [this](uint32_t no) -> std::optional<Referanslar> {
      const OkunanNesne* k = bul(no);
      if (!k || !k->okundu) return std::nullopt;
      std::span<const uint32_t> havuz(ref_havuzu_);
      return Referanslar{havuz.subspan(k->ref_bas, k->ref_duz), havuz.subspan(k->ref_bas + k->ref_duz, k->ref_parca)};
    }, ilk, ozel_);
    std::vector<uint32_t>().swap(ref_havuzu_);
    k_.yer_ayir(yazilacak_tahmini());
    dolacak_yer_ayir(kayitlar_, numaralar.size());
    DENE(pdf_basligi_yaz(k_, o_.surum()));
    for (size_t i = 0; i < numaralar.size(); ++i) {
      OkunanNesne& k = okunan_[i];
      if (k.hata) return std::move(*k.hata);
      DENE(nesne_yaz(numaralar[i], k));
      k = OkunanNesne{};  // what is written is not needed again
    }
    DENE(xref_yaz(k_, kayitlar_, o_.trailer()));
    return k_.bosalt();
  }

 private:
  // About the bytes the skeleton will take, never less, so that a memory sink holds them without
  // growing: per object its header, text, end and table line; per stream its new /Length and
  // keywords (a placeholder's entry and marker line instead), and the data of what is written
  // whole. Private data that become placeholders are counted whole: a little more, never less.
  uint64_t yazilacak_tahmini() const {
    const std::vector<uint32_t>& numaralar = o_.xref().numaralar();
    auto basamak = [](uint64_t n) {
      uint64_t b = 1;
      while (n >= 10) n /= 10, ++b;
      return b;
    };
    uint64_t t = 1024;  // the file's header, the table's head and the trailer
    for (size_t i = 0; i < okunan_.size(); ++i) {
      const OkunanNesne& k = okunan_[i];
      if (!k.okundu || k.yazilmaz) continue;
      t += basamak(numaralar[i]) + basamak(k.kusak) + 5 + k.metin.size() + nesne_sonu.size() + 20;
      if (!k.akis) continue;
      if (k.veri_var) t += 48 + k.veri.size();
      else if (k.butun_olabilir) t += 48 + k.akis->uzunluk;
      else t += 160;
    }
    return t;
  }

  // The object's place in the cross-reference map's numbers.
  std::optional<size_t> sira(uint32_t no) const {
    const std::vector<uint32_t>& numaralar = o_.xref().numaralar();
    // Most files number their objects without gaps: then the place follows from the number.
    if (!numaralar.empty() && no >= numaralar[0]) {
      const size_t tahmin = no - numaralar[0];
      if (tahmin < numaralar.size() && numaralar[tahmin] == no) return tahmin;
    }
    auto it = std::lower_bound(numaralar.begin(), numaralar.end(), no);
    if (it == numaralar.end() || *it != no) return std::nullopt;
    return static_cast<size_t>(it - numaralar.begin());
  }

  OkunanNesne* bul(uint32_t no) {
    const std::optional<size_t> i = sira(no);
    return i ? &okunan_[*i] : nullptr;
  }

  // A set of object numbers for the walks: a flag per object of the map, and a hash set for
  // numbers a reference names that the map does not hold.
  struct SiraKumesi {
    explicit SiraKumesi(const IskeletYazici& y) : y(y), var(y.okunan_.size(), 0) {}
    bool ekle(uint32_t no) {
      const std::optional<size_t> i = y.sira(no);
      if (!i) return disari.ekle(no);
      if (var[*i]) return false;
      var[*i] = 1;
      return true;
    }
    bool icinde(uint32_t no) const {
      const std::optional<size_t> i = y.sira(no);
      return i ? var[*i] != 0 : disari.icinde(no);
    }
    const IskeletYazici& y;
    std::vector<uint8_t> var;
    SayiKumesi disari;
  };

  // Reads every object once, in the order the bytes lie in the source: the objects in the file by
  // offset, and the objects of an object stream right after their container (its data was just
  // read). The walks and the writing then need no read but the data of large whole streams.
  IskeletSonucu<Tamam> hepsini_oku() {
    std::vector<std::pair<uint64_t, uint32_t>> dosyadakiler;
    std::unordered_map<uint32_t, std::vector<std::pair<uint64_t, uint32_t>>> akistakiler;
    for (uint32_t no : o_.xref().numaralar()) {
      const XrefGirisi* g = o_.xref().bul(no);
      if (g->tur == XrefGirisi::dosyada) dosyadakiler.emplace_back(g->konum, no);
      else if (g->tur == XrefGirisi::akista) akistakiler[g->akis_no].emplace_back(g->konum, no);
    }
    std::sort(dosyadakiler.begin(), dosyadakiler.end());
    auto akistakileri_oku = [&](uint32_t kap) -> IskeletSonucu<Tamam> {
      auto it = akistakiler.find(kap);
      if (it == akistakiler.end()) return Tamam{};
      std::sort(it->second.begin(), it->second.end());
      for (const auto& [sira, no] : it->second) DENE(oku(no));
      akistakiler.erase(it);
      return Tamam{};
    };
    for (const auto& [konum, no] : dosyadakiler) {
      DENE(oku(no));
      DENE(akistakileri_oku(no));
    }
    // Containers that are not objects in the file (broken files): in number order.
    std::vector<uint32_t> kalan;
    for (const auto& [kap, liste] : akistakiler) kalan.push_back(kap);
    std::sort(kalan.begin(), kalan.end());
    for (uint32_t kap : kalan) DENE(akistakileri_oku(kap));
    return Tamam{};
  }

  IskeletSonucu<Tamam> oku(uint32_t no) {
    OkunanNesne& k = *bul(no);
    // Most objects are plain: their text and references without building their value.
    const size_t ref_bas = ref_havuzu_.size();
    ref_arasi_.clear();
    if (auto d = duz_nesne_referanslari(o_, no, {&ref_havuzu_, &ref_arasi_})) {
      k.okundu = true;
      k.kusak = d->kusak;
      k.metin = depo_.ekle(d->metin);
      k.ref_bas = ref_bas;
      k.ref_duz = static_cast<uint32_t>(ref_havuzu_.size() - ref_bas);
      k.ref_parca = static_cast<uint32_t>(ref_arasi_.size());
      ref_havuzu_.insert(ref_havuzu_.end(), ref_arasi_.begin(), ref_arasi_.end());
      ref_arasi_.clear();
      return Tamam{};
    }
    auto n = nesne_al(o_, no);
    if (!n) {
      k.hata = std::make_unique<IskeletHatasi>(std::move(n).hata());
      return Tamam{};
    }
    k.okundu = true;
    k.kusak = n->kusak;
    k.ref_bas = ref_havuzu_.size();
    k.ref_duz = static_cast<uint32_t>(referanslari_ekle(n->deger, ref_havuzu_, ref_arasi_));
    k.ref_parca = static_cast<uint32_t>(ref_havuzu_.size() - k.ref_bas - k.ref_duz);
    k.akis = n->akis;
    if (!n->akis_mi()) {
      k.metin = depo_.ekle(n->kaynak_metni);
      return Tamam{};
    }
    k.yazilmaz = capraz_veya_nesne_akisi_mi(&n->deger);
    if (k.yazilmaz) return Tamam{};
    const uint64_t L = n->akis->uzunluk;
    const Sozluk& sozluk = n->deger.sozluk;
    k.uygun = yer_tutucuya_uygun_mu(sozluk);
    k.butun_olabilir = L <= ozel_veri_esigi || L < a_.esik || !k.uygun;
    k.metin = depo_.ekle(akis_sozlugu_basi(n->kaynak_metni, sozluk));
    if (L >= a_.esik && k.uygun) k.uzunluksuz = depo_.ekle(uzunluksuz_sozluk_metni(sozluk, n->kaynak_metni));
    if (k.butun_olabilir && L <= kBellekteTutulanAkis) {
      auto h = akis_verisini_oku(o_, n->akis->veri_basi, L);
      if (!h) return std::move(h).hata();
      k.veri_var = true;
      k.veri = depo_.ekle(Metin(reinterpret_cast<const char*>(h->bayt.data()), h->bayt.size()));
    }
    return Tamam{};
  }

  IskeletSonucu<Tamam> nesne_yaz(uint32_t no, OkunanNesne& o) {
    if (o.yazilmaz) return Tamam{};
    DENE(nesneye_basla(k_, kayitlar_, no, o.kusak));
    if (!o.akis) {
      DENE(k_.yaz(o.metin));
      return k_.yaz(nesne_sonu);
    }
    const uint64_t L = o.akis->uzunluk;
    if (ozel_.icinde(no) && L > ozel_veri_esigi) return yer_tutucu_yaz(o, no);
    if (L < a_.esik || !o.uygun) return butun_yaz(o);
    auto m = paylasilan_ad(no, o);
    if (!m) return std::move(m).hata();
    return yer_tutucu_yaz(o, *m);
  }

  IskeletSonucu<Tamam> butun_yaz(const OkunanNesne& o) {
    DENE(akis_nesnesi_yaz(k_, o.metin, o.akis->uzunluk));
    DENE(k_.yaz(akis_acilisi));
    if (o.veri_var) {
      if (o.veri.size() < o.akis->uzunluk) return IskeletHatasi::ayrinti("akış dosya sonunda kesik");
      DENE(k_.yaz(o.veri));
    } else {
      DENE(akis_verisini_kopyala(o_, o.akis->veri_basi, o.akis->uzunluk, k_));
    }
    DENE(k_.yaz(akis_kapanisi));
    return k_.yaz(nesne_sonu);
  }

  IskeletSonucu<Tamam> yer_tutucu_yaz(const OkunanNesne& o, uint32_t adlanan) {
    const std::string isaret = iskelet_isareti_yaz(a_.kaynak_no, adlanan);
    DENE(yer_tutucu_sozlugu_yaz(k_, o.metin, isaret.size(), a_.kaynak_no, adlanan, o.akis->uzunluk));
    DENE(k_.yaz(akis_acilisi));
    DENE(k_.yaz(isaret));
    DENE(k_.yaz(akis_kapanisi));
    return k_.yaz(nesne_sonu);
  }

  // The number an identical earlier placeholder has, or this stream's own (then it becomes a
  // candidate for later ones). Hashes are compared before any bytes, so a run of streams with one
  // dictionary text and one length but different data reads each stream once, not once per pair.
  IskeletSonucu<uint32_t> paylasilan_ad(uint32_t no, const OkunanNesne& o) {
    const uint64_t L = o.akis->uzunluk;
    const Akis* akis = &*o.akis;
    auto& adaylar = adaylar_[{L, std::string(o.uzunluksuz)}];
    if (!adaylar.empty()) {
      auto bu = ozet_hesapla(o_, akis->veri_basi, L);
      if (!bu) return std::move(bu).hata();
      for (Aday& a : adaylar) {
        if (!a.ozet) {
          auto oz = ozet_hesapla(o_, a.veri_basi, L);
          if (!oz) return std::move(oz).hata();
          a.ozet = *oz;
        }
        if (*a.ozet != *bu) continue;
        auto ayni = veriler_ayni(o_, a.veri_basi, akis->veri_basi, L);
        if (!ayni) return std::move(ayni).hata();
        if (*ayni) return a.no;
      }
      adaylar.push_back({no, akis->veri_basi, *bu});
      return no;
    }
    adaylar.push_back({no, akis->veri_basi, std::nullopt});
    return no;
  }

  PdfOkuyucu& o_;
  const IskeletAyarlari& a_;
  CiktiKanali k_;
  XrefKayitlari kayitlar_;
  MetinDeposu depo_;
  std::vector<OkunanNesne> okunan_;  // by position in the cross-reference map's numbers
  SiraKumesi ozel_{*this};           // after the walks: the private data
  std::vector<uint32_t> ref_havuzu_;
  std::vector<uint32_t> ref_arasi_;
  std::map<std::pair<uint64_t, std::string>, std::vector<Aday>> adaylar_;
};

}  // namespace

IskeletSonucu<Tamam> iskelet_yaz(PdfOkuyucu& kaynak, const IskeletAyarlari& ayarlar, CiktiHedefi& hedef) {
  IskeletYazici y(kaynak, ayarlar, hedef);
  return y.yaz();
}

}  // namespace velmarquin::iskelet
