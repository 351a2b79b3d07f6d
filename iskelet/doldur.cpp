// The writing of the fill: every object of the skeleton-based PDF in ascending number, each
// stream by the first rule that applies (mask, processed, placeholder, whole), then one classic
// cross-reference table.

#include "iskelet/doldur.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "iskelet/buyuk_sayfa.hpp"
#include "iskelet/dene.hpp"
#include "iskelet/doldur_ic.hpp"

namespace velmarquin::iskelet {
namespace {

IskeletHatasi nesne_hatasi(const char* kalip, uint64_t no) {
  return IskeletHatasi::ayrinti(bicimle(kalip, {sayi_metni(no)}));
}

// Copies a spill file whole into the channel, then deletes it (a failed deletion is ignored).
IskeletSonucu<Tamam> tasma_dosyasini_kopyala(CiktiKanali& k, const IslenmisAkis& a) {
  int fd;
  do {
    fd = ::open(a.dosya->c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // errno is saved first because later calls may overwrite it.
    int e = errno;
    return IskeletHatasi::girdi_cikti(e, std::strerror(e));
  }
  std::vector<char> tampon(8192);
  // The copy is bounded by `a.uzunluk`, not by the file's size, because the stream's /Length has
  // already been written with that number.
  uint64_t kopyalanan = 0;
  std::optional<IskeletHatasi> hata;
  while (kopyalanan < a.uzunluk) {
    ssize_t n = ::read(fd, tampon.data(), tampon.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      // Errors are collected in `hata` instead of returned, so that the descriptor is closed on
      // every way out of the loop.
      hata = IskeletHatasi::girdi_cikti(e, std::strerror(e));
      break;
    }
    if (n == 0) {
      hata = IskeletHatasi::ayrinti("akış dosya sonunda kesik");
      break;
    }
    // With 10000 bytes due, a first read of 8192 leaves 1808; a longer second read is cut to that.
    const uint64_t al = std::min<uint64_t>(static_cast<uint64_t>(n), a.uzunluk - kopyalanan);
    auto y = k.yaz(Metin(tampon.data(), al));
    if (!y) {
      hata = std::move(y).hata();
      break;
    }
    kopyalanan += al;
  }
  ::close(fd);
  if (hata) return std::move(*hata);
  tasma_dosyasini_sil(a);
  return Tamam{};
}

// Runs one fill. `doldur` first lets the image requests produce `islenmis_`, then writes the
// objects through `k_`, with `kayitlar_` passed along at each object header, and finally writes
// the cross-reference table from those records. Use an instance for a single `doldur` call, as the
// result is moved out at the end.
class Doldurucu {
 public:
  Doldurucu(PdfOkuyucu& iskelet, std::span<PdfOkuyucu> kaynaklar, CiktiHedefi& hedef, const DoldurmaAyarlari& ayarlar)
      : iskelet_(iskelet), kaynaklar_(kaynaklar), k_(hedef, kanal_tamponu, iskelet.boyut()), ayarlar_(ayarlar) {}

  ~Doldurucu() {
    // Covers the early returns of `doldur`: entries still in the map have not been written, so
    // their spill files are deleted here.
    for (auto& [no, a] : islenmis_) tasma_dosyasini_sil(a);
  }

  IskeletSonucu<DoldurmaSonucu> doldur() {
    if (ayarlar_.resim_istekleri && ayarlar_.resim_isleyici) {
      auto r = resim_isteklerini_isle(iskelet_, kaynaklar_, ayarlar_, sonuc_.rapor);
      if (!r) return std::move(r).hata();
      islenmis_ = std::move(*r);
    }
    DENE(pdf_basligi_yaz(k_, iskelet_.surum()));
    dolacak_yer_ayir(kayitlar_, iskelet_.xref().size());
    std::optional<IskeletHatasi> hata;
    // The callback cannot return the failure itself, so it stores it in `hata` and answers false
    // from then on.
    iskelet_.xref().artan_sirayla([&](uint32_t no) {
      auto r = nesneyi_yaz(no);
      if (!r) hata = std::move(r).hata();
      return !hata;
    });
    if (hata) return std::move(*hata);
    // `akis_yaz` takes entries out of the map as it writes them; what is left belongs to objects
    // that did not go through that branch.
    for (auto& [no, a] : islenmis_) tasma_dosyasini_sil(a);
    islenmis_.clear();
    DENE(xref_yaz(k_, kayitlar_, iskelet_.trailer()));
    DENE(k_.bosalt());
    // The position is read after everything, table included, has been written and flushed.
    sonuc_.bayt = k_.konum();
    return std::move(sonuc_);
  }

 private:
  // One object of the skeleton-based PDF, by the rules of the fill.
  IskeletSonucu<Tamam> nesneyi_yaz(uint32_t no) {
    // Most objects of an object-heavy output are plain values and streams copied as they are:
    // they are read without building their values. Streams the rules below treat otherwise
    // and anything unusual take the full fetch.
    girdiler_.clear();
    // `girdiler_` and `gez_` are members so that their storage can be reused from object to
    // object. When the light read declines, the full fetch below handles the object from the
    // start.
    if (nesneyi_gez(iskelet_, no, girdiler_, gez_)) {
      if (!gez_.akis) {
        DENE(nesneye_basla(k_, kayitlar_, no, gez_.kusak));
        DENE(k_.yaz(gez_.metin));
        DENE(k_.yaz(nesne_sonu));
        ++sonuc_.yazilan_nesne;
        return Tamam{};
      }
      // A value means the stream was dealt with, successfully or not; an empty optional means
      // nothing has been written and the full fetch must follow.
      if (auto y = butun_akisi_yaz(no, gez_)) return std::move(*y);
    }
    auto n = nesne_al(iskelet_, no);
    if (!n) return std::move(n).hata();
    // The output gets its own classic table and each object is written separately, so these
    // containers are dropped. The check must precede `nesneye_basla`, otherwise a header would be
    // written for an object that has no body.
    if (n->akis_mi() && capraz_veya_nesne_akisi_mi(&n->deger)) return Tamam{};
    DENE(nesneye_basla(k_, kayitlar_, n->no, n->kusak));
    if (n->akis_mi()) {
      DENE(akis_yaz(*n));
    } else {
      DENE(k_.yaz(n->metin()));
    }
    DENE(k_.yaz(nesne_sonu));
    ++sonuc_.yazilan_nesne;
    return Tamam{};
  }

  // Writes what follows the object header up to the end of the stream. The order of the branches
  // is the rule order: a mask entry wins over processed data, which wins over the placeholder
  // marker.
  IskeletSonucu<Tamam> akis_yaz(const DolayliNesne& n) {
    const Sozluk& s = n.deger.sozluk;
    if (s.bul("VQAcikMaske")) return maske_yer_tutucusunu_yaz(k_, iskelet_, kaynaklar_, n, sonuc_);

    if (auto it = islenmis_.find(n.no); it != islenmis_.end()) {
      IslenmisAkis a = std::move(it->second);
      // Once out of the map, the entry is no longer covered by the destructor, so each failure
      // below has to call `sil`. On success the copy routine deletes the spill file itself.
      islenmis_.erase(it);
      auto sil = [&] { tasma_dosyasini_sil(a); };
      if (auto isaret = iskelet_isaretini_oku(s)) {
        // The placeholder is still checked against its source, although the processed data are
        // written in place of the source's bytes. Hence `kaynaktan_kopyalanan` does not grow here.
        auto kontrol = yer_tutucuyu_doldur(iskelet_, kaynaklar_, n.no, s, n.akis->veri_basi, n.akis->uzunluk, *isaret);
        if (!kontrol) {
          sil();
          return std::move(kontrol).hata();
        }
        ++sonuc_.doldurulan_yer_tutucu;
      }
      auto y = islenmisi_yaz(n, a);
      if (!y) sil();
      return y;
    }

    if (auto isaret = iskelet_isaretini_oku(s)) {
      auto kaynak = yer_tutucuyu_doldur(iskelet_, kaynaklar_, n.no, s, n.akis->veri_basi, n.akis->uzunluk, *isaret);
      if (!kaynak) return std::move(kaynak).hata();
      const Akis& a = kaynak->akis;
      // The dictionary comes from the skeleton, but the length is that of the source data, not of
      // the short marker line stored in the skeleton.
      DENE(akis_nesnesi_yaz(k_, n.metin(), s, a.uzunluk));
      DENE(k_.yaz(akis_acilisi));
      DENE(akis_verisini_kopyala(kaynaklar_[kaynak->kaynak], a.veri_basi, a.uzunluk, k_));
      ++sonuc_.doldurulan_yer_tutucu;
      sonuc_.kaynaktan_kopyalanan += a.uzunluk;
      return k_.yaz(akis_kapanisi);
    }

    DENE(akis_nesnesi_yaz(k_, n.metin(), s, n.akis->uzunluk));
    DENE(k_.yaz(akis_acilisi));
    DENE(akis_verisini_kopyala(iskelet_, n.akis->veri_basi, n.akis->uzunluk, k_));
    return k_.yaz(akis_kapanisi);
  }

  // A stream read without building its dictionary, written by the "whole" rule (what
  // `akis_yaz` writes for it) when that is the rule that applies: not a cross-reference or object
  // stream, no mask or placeholder entry, not processed. Nothing, before anything is written,
  // when another rule (or the skip) may apply: the caller then takes the full fetch.
  std::optional<IskeletSonucu<Tamam>> butun_akisi_yaz(uint32_t no, const GezilenNesne& gez) {
    // Processed data must replace the stream, which only `akis_yaz` does.
    if (islenmis_.count(no)) return std::nullopt;
    const Metin m = gez.metin;
    auto anahtar = [&](const GezilenGirdi& e) { return m.substr(e.anahtar.bas, e.anahtar.uzunluk()); };
    bool tur_goruldu = false;
    for (const GezilenGirdi& e : girdiler_) {
      const Metin a = anahtar(e);
      if (a == "VQAcikMaske" || a == "VQIskelet") return std::nullopt;
      if (a == "Type" && !tur_goruldu) {
        // Only the first /Type counts, even when it is not a name, which matches `Sozluk::bul` in
        // the full fetch.
        tur_goruldu = true;
        if (e.tur != NesneTuru::ad) continue;
        const Metin ad = m.substr(e.deger.bas + 1, e.deger.uzunluk() - 1);
        // The name is raw source text here. A '#' starts an escape in PDF names, so such a name
        // could decode to XRef or ObjStm; the full fetch compares decoded names.
        if (ad.find('#') != Metin::npos || ad == "XRef" || ad == "ObjStm") return std::nullopt;
      }
    }
    // The lambda is called on the spot. `DENE` returns from it, so a failure ends up inside the
    // optional and is not mistaken for "another rule applies".
    return [&]() -> IskeletSonucu<Tamam> {
      DENE(nesneye_basla(k_, kayitlar_, no, gez.kusak));
      DENE(k_.yaz("<<"));
      for (const GezilenGirdi& e : girdiler_) {
        if (yazilmayan_anahtar_mi(anahtar(e))) continue;
        // The key range starts after the slash, hence the step back by one. In `<</Width 5>>` the
        // key starts at 3 and the value ends at 10, so 8 bytes from offset 2 are written: "/Width
        // 5".
        DENE(k_.yaz(m.substr(e.anahtar.bas - 1, e.deger.son - (e.anahtar.bas - 1))));
        DENE(k_.yaz(" "));
      }
      DENE(k_.yaz("/Length "));
      DENE(k_.sayi_yaz(gez.akis->uzunluk));
      DENE(k_.yaz(">>"));
      DENE(k_.yaz(akis_acilisi));
      DENE(akis_verisini_kopyala(iskelet_, gez.akis->veri_basi, gez.akis->uzunluk, k_));
      DENE(k_.yaz(akis_kapanisi));
      DENE(k_.yaz(nesne_sonu));
      ++sonuc_.yazilan_nesne;
      return Tamam{};
    }();
  }

  IskeletSonucu<Tamam> islenmisi_yaz(const DolayliNesne& n, IslenmisAkis& a) {
    // The length goes out before the data, so `a.uzunluk` must equal the number of bytes that
    // follow, also when they come from `a.veri`.
    DENE(akis_nesnesi_yaz(k_, n.metin(), n.deger.sozluk, a.uzunluk, a.cikarilacak, a.eklenecek));
    DENE(k_.yaz(akis_acilisi));
    if (a.dosya) {
      DENE(tasma_dosyasini_kopyala(k_, a));
    } else {
      DENE(k_.yaz(Metin(reinterpret_cast<const char*>(a.veri.data()), a.veri.size())));
    }
    return k_.yaz(akis_kapanisi);
  }

  PdfOkuyucu& iskelet_;
  std::span<PdfOkuyucu> kaynaklar_;
  CiktiKanali k_;
  // Held by reference, like the readers: the settings must outlive this object. A defaulted
  // argument of `iskeleti_doldur` lives long enough, since the fill ends within that call.
  const DoldurmaAyarlari& ayarlar_;
  XrefKayitlari kayitlar_;
  std::vector<GezilenGirdi> girdiler_;
  GezilenNesne gez_;
  IslenmisAkislar islenmis_;
  DoldurmaSonucu sonuc_;
};

}  // namespace

IskeletSonucu<KaynakAkisi> yer_tutucuyu_doldur(PdfOkuyucu& iskelet, std::span<PdfOkuyucu> kaynaklar, uint32_t nesne_no,
                                               const Sozluk& sozluk, uint64_t veri_basi, uint64_t uzunluk,
                                               YerTutucuIsareti isaret) {
  // This check must come before the indexing of `kaynaklar` below.
  if (isaret.kaynak_no >= kaynaklar.size()) return nesne_hatasi("yer tutucu kaynağı {} yok", isaret.kaynak_no);
  const std::string beklenen = iskelet_isareti_yaz(isaret.kaynak_no, isaret.nesne_no);
  // Data of another length cannot be the marker line: nothing needs to be read then.
  bool ayni = false;
  // The marker is rebuilt from the numbers in the dictionary and compared byte for byte, so
  // dictionary and data must name the same source object.
  if (uzunluk == beklenen.size()) {
    auto veri = akis_verisini_oku(iskelet, veri_basi, uzunluk);
    if (!veri) return std::move(veri).hata();
    ayni = veri->bayt.size() == beklenen.size() && std::memcmp(veri->bayt.data(), beklenen.data(), beklenen.size()) == 0;
  }
  if (!ayni) return nesne_hatasi("nesne {}: yer tutucu içeriği değişmiş", nesne_no);
  PdfOkuyucu& kaynak = kaynaklar[isaret.kaynak_no];
  auto n = nesne_al(kaynak, isaret.nesne_no);
  if (!n) return std::move(n).hata();
  if (!n->akis_mi()) return nesne_hatasi("kaynak nesnesi {} akış değil", isaret.nesne_no);
  // The source data are copied as stored, under the skeleton's dictionary, so the entries that
  // tell how to decode them have to agree. An entry missing on both sides passes; one missing on a
  // single side fails.
  for (const char* anahtar : {"Filter", "Width", "Height", "BitsPerComponent"}) {
    if (!esdeger_mi(sozluk.bul(anahtar), n->deger.sozluk.bul(anahtar)))
      return IskeletHatasi::ayrinti(bicimle("nesne {}: {} kaynakla tutmuyor", {sayi_metni(nesne_no), anahtar}));
  }
  // The data position is relative to the source, so the caller must read it through
  // `kaynaklar[kaynak]`, not through the skeleton's reader.
  return KaynakAkisi{isaret.kaynak_no, *n->akis};
}

IskeletSonucu<DoldurmaSonucu> iskeleti_doldur(PdfOkuyucu& iskelet, std::span<PdfOkuyucu> kaynaklar, CiktiHedefi& hedef,
                                              const DoldurmaAyarlari& ayarlar) {
  Doldurucu d(iskelet, kaynaklar, hedef, ayarlar);
  return d.doldur();
}

}  // namespace velmarquin::iskelet
