// The image-request phase of a fill: collect the requests, run them on the workers, decide which
// results replace their streams (an image and its soft mask together), keep the accepted data in
// memory or in spill files, and count the report.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <thread>

#include "iskelet/doldur_ic.hpp"
#include "iskelet/doldurma_iscileri.hpp"
#include "iskelet/resim.hpp"

namespace velmarquin::iskelet {

// Does nothing for a result kept in memory, so callers can pass any accepted stream without asking
// where its data lie.
void tasma_dosyasini_sil(const IslenmisAkis& a) {
  if (a.dosya) ::unlink(a.dosya->c_str());
}

// Settles where one accepted result lives until it is written: without a spill folder it stays in
// `veri`, otherwise it moves to a file of its own. `dosya` is set only once that file is complete
// and closed, so a stream naming a file has all its data there.
IskeletSonucu<Tamam> islenmis_akisi_sakla(const DoldurmaAyarlari& ayarlar, uint64_t& sayac, IslenmisAkis& akis) {
  // The length is recorded first, because spilling empties `veri` and its size then says nothing.
  akis.uzunluk = akis.veri.size();
  if (!ayarlar.tasma_klasoru) return Tamam{};
  // Counted before the open, so a number is used once even when the open fails; the first file is
  // isle-1.bin.
  ++sayac;
  const std::filesystem::path yol = *ayarlar.tasma_klasoru / ("isle-" + sayi_metni(sayac) + ".bin");
  int fd;
  do {
    // The spill folder is the save's own fresh work folder: a name in it that exists already,
    // a link included, is never written through.
    fd = ::open(yol.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // errno is copied at once, since a later library call may overwrite it.
    int e = errno;
    return IskeletHatasi::girdi_cikti(e, std::strerror(e));
  }
  DosyaCikisi dosya(fd, true);
  auto y = dosya.yaz(Metin(reinterpret_cast<const char*>(akis.veri.data()), akis.veri.size()));
  // Closing can report a write error too, so its answer counts like that of the write.
  if (y) y = dosya.kapat();
  if (!y) {
    ::unlink(yol.c_str());
    // The partial file had to be removed here: `akis.dosya` is still unset, so the caller's
    // cleanup would not find it.
    return std::move(y).hata();
  }
  akis.dosya = yol;
  akis.veri = {};
  // Emptying a buffer need not give back its capacity; this asks for the memory itself.
  akis.veri.shrink_to_fit();
  return Tamam{};
}

namespace {

// What the collecting pass remembers of one request. It holds positions and not bytes, so stored
// data enter memory only when the job is made.
struct IstekKaydi {
  uint32_t no = 0;
  ResimIstegi istek;
  uint64_t veri_basi = 0;
  uint64_t uzunluk = 0;
  // When set, `veri_basi` and `uzunluk` describe the marker line in the skeleton, and `is_hazirla`
  // looks up the real data in a source.
  std::optional<YerTutucuIsareti> isaret;
  std::optional<uint32_t> yumusak_maske;  // /SMask as a reference
};

// Negative values become 0 before the unsigned cast, which would turn -1 into a 20-digit number.
// Three components and 200 columns give /Colors 3 and /Columns 200.
std::string ongorucu_parametresi(int64_t renk, int64_t sutun) {
  return "<< /Predictor 15 /Colors " + sayi_metni(static_cast<uint64_t>(std::max<int64_t>(0, renk))) +
         " /BitsPerComponent 8 /Columns " + sayi_metni(static_cast<uint64_t>(std::max<int64_t>(0, sutun))) + " >>";
}

// The dictionary changes of a downsampled image.
IslenmisAkis kucultulmus_resim_girdileri(const ResimIstegi& istek, ResimSonucu&& sonuc) {
  IslenmisAkis a;
  // The old entries go even where no new one follows: a DCT result has no /DecodeParms, and a
  // leftover one would describe the former data.
  a.cikarilacak = {"Width", "Height", "Filter", "DecodeParms"};
  a.eklenecek.emplace_back("Width", sayi_metni(static_cast<uint64_t>(istek.yeniEn)));
  a.eklenecek.emplace_back("Height", sayi_metni(static_cast<uint64_t>(istek.yeniBoy)));
  a.eklenecek.emplace_back("Filter", sonuc.dct ? "/DCTDecode" : "/FlateDecode");
  if (!sonuc.dct && sonuc.ongorucu) a.eklenecek.emplace_back("DecodeParms", ongorucu_parametresi(istek.bilesen, istek.yeniEn));
  a.veri = std::move(sonuc.veri);
  return a;
}

// Carries one run from request to accepted stream: `topla` fills `kayitlar_`, the producer in
// `isle` turns each record into a job, and `birlestir` uses up the results in `sonuclar_`.
// Readers, settings and report are held by reference and must outlive it.
class IstekIsleyici {
 public:
  IstekIsleyici(PdfOkuyucu& iskelet, std::span<PdfOkuyucu> kaynaklar, const DoldurmaAyarlari& ayarlar,
                DoldurmaRaporu& rapor)
      : iskelet_(iskelet), kaynaklar_(kaynaklar), ayarlar_(ayarlar), rapor_(rapor) {}

  IskeletSonucu<IslenmisAkislar> isle() {
    topla();
    // Without a request no worker is started.
    if (kayitlar_.empty()) return IslenmisAkislar{};
    const unsigned isci = isci_sayisi_sec(ayarlar_.isci_sayisi, std::thread::hardware_concurrency());
    size_t sira = 0;
    // Runs on the calling thread, one record per call, so the PDF readers are used by that thread
    // alone; workers see only a job's own request and bytes.
    IsUretici uretici = [&]() -> IskeletSonucu<std::optional<DoldurmaIsi>> {
      if (sira == kayitlar_.size()) return std::optional<DoldurmaIsi>{};
      const IstekKaydi& k = kayitlar_[sira++];
      auto is = is_hazirla(k);
      if (!is) return std::move(is).hata();
      return std::optional<DoldurmaIsi>(std::move(*is));
    };
    auto sonuclar = resim_islerini_yurut(isci, uretici, ayarlar_.resim_isleyici);
    if (!sonuclar) return std::move(sonuclar).hata();
    sonuclar_ = std::move(*sonuclar);
    IslenmisAkislar cikti;
    auto r = birlestir(cikti);
    // A failure halfway may leave earlier results in spill files that the caller never hears of,
    // so they are deleted before the error is passed on.
    if (!r) {
      for (auto& [no, a] : cikti) tasma_dosyasini_sil(a);
      return std::move(r).hata();
    }
    return cikti;
  }

 private:
  // Objects that cannot be read, or are not streams with a dictionary, are passed over without an
  // error.
  void topla() {
    for (uint32_t no : iskelet_.xref().numaralar()) {
      auto n = nesne_al(iskelet_, no);
      if (!n || !n->akis_mi() || !n->deger.sozluk_mu()) continue;
      const Sozluk& s = n->deger.sozluk;
      auto istek = resim_istegini_oku(s);
      if (!istek) continue;
      IstekKaydi k;
      k.no = no;
      k.istek = *istek;
      k.veri_basi = n->akis->veri_basi;
      k.uzunluk = n->akis->uzunluk;
      k.isaret = iskelet_isaretini_oku(s);
      // Pairing works by object number, so only a mask given as a reference can be matched with a
      // request of its own.
      if (const Nesne* sm = s.bul("SMask"); sm && sm->referans_mi()) k.yumusak_maske = sm->ref_no;
      kayitlar_.push_back(std::move(k));
    }
  }

  // The job of a record with the stored data it works on: the source stream's for a placeholder
  // (after its checks), the stream's own otherwise. A downsample that its size guard refuses is
  // sent without its data (the worker answers it at once), and unfiltered data are read only as
  // far as the downsample can use them.
  IskeletSonucu<DoldurmaIsi> is_hazirla(const IstekKaydi& k) {
    PdfOkuyucu* okuyucu = &iskelet_;
    uint64_t bas = k.veri_basi, uzunluk = k.uzunluk;
    if (k.isaret) {
      // The record keeps no dictionary, so the placeholder is read again for its checks.
      auto n = nesne_al(iskelet_, k.no);
      if (!n) return std::move(n).hata();
      auto kaynak = yer_tutucuyu_doldur(iskelet_, kaynaklar_, k.no, n->deger.sozluk, n->akis->veri_basi,
                                        n->akis->uzunluk, *k.isaret);
      if (!kaynak) return std::move(kaynak).hata();
      // Reader, start and length change together: an offset is meaningful only in the file it was
      // taken from.
      okuyucu = &kaynaklar_[kaynak->kaynak];
      bas = kaynak->akis.veri_basi;
      uzunluk = kaynak->akis.uzunluk;
    }
    DoldurmaIsi is{k.no, k.istek, {}, 0};
    uint64_t okunacak = uzunluk;
    if (k.istek.tur == ResimIstegi::Tur::kucult) {
      if (kucult_siniri(k.istek)) {
        is.saklanan_uzunluk = uzunluk;
        return is;
      }
      okunacak = kucult_okuma_siniri(k.istek, uzunluk);
      // Tells the worker the full length when less is read. With 5000 bytes stored and 3000 read,
      // a 4000-byte result still counts as saving 1000.
      if (okunacak < uzunluk) is.saklanan_uzunluk = uzunluk;
    }
    auto v = akis_verisini_oku(*okuyucu, bas, okunacak);
    if (!v) return std::move(v).hata();
    is.veri = std::move(v->bayt);
    return is;
  }

  // Hands a result out once: it leaves the map, and a second call for the same number finds
  // nothing.
  std::optional<IsSonucu> al(uint32_t no) {
    auto it = sonuclar_.find(no);
    if (it == sonuclar_.end()) return std::nullopt;
    IsSonucu s = std::move(it->second);
    sonuclar_.erase(it);
    return s;
  }

  // Storing comes before the insertion, so `cikti` holds only results whose data are completely in
  // place.
  IskeletSonucu<Tamam> kabul_et(IslenmisAkislar& cikti, uint32_t no, IslenmisAkis a) {
    auto r = islenmis_akisi_sakla(ayarlar_, sayac_, a);
    if (!r) return r;
    cikti.insert_or_assign(no, std::move(a));
    return Tamam{};
  }

  // Goes through the records in collected order, not in the order workers finished. The pairs are
  // found beforehand, because a mask may come before or after its image: with image 12 and mask 9,
  // the mask is met first and must already be known as paired.
  IskeletSonucu<Tamam> birlestir(IslenmisAkislar& cikti) {
    // The pointers stay valid because `kayitlar_` no longer grows after `topla`.
    std::map<uint32_t, const IstekKaydi*> kucultler;
    for (const IstekKaydi& k : kayitlar_)
      if (k.istek.tur == ResimIstegi::Tur::kucult) kucultler[k.no] = &k;
    std::set<uint32_t> eslesik_maskeler;
    for (const IstekKaydi& k : kayitlar_)
      if (k.istek.tur == ResimIstegi::Tur::kucult && k.yumusak_maske && kucultler.count(*k.yumusak_maske))
        eslesik_maskeler.insert(*k.yumusak_maske);

    for (const IstekKaydi& k : kayitlar_) {
      if (k.istek.tur == ResimIstegi::Tur::kucult && eslesik_maskeler.count(k.no)) continue;  // with its image
      auto s = al(k.no);
      // A job whose result was not filed leaves its stream unchanged and adds nothing to the
      // report.
      if (!s || s->tur != k.istek.tur) continue;

      if (k.istek.tur == ResimIstegi::Tur::sikistir) {
        // Only a strictly smaller result is taken: 1000 bytes replaced by 1000 would bring
        // nothing.
        if (s->sonuc.veri.empty() || s->sonuc.veri.size() >= s->eski_uzunluk) continue;
        IslenmisAkis a;
        // Without a new predictor the stream's decode parameters stay as they are; /Filter is
        // untouched either way, since such a request exists only on a single FlateDecode.
        if (s->sonuc.ongorucu) {
          a.cikarilacak = {"DecodeParms"};
          a.eklenecek.emplace_back("DecodeParms", ongorucu_parametresi(k.istek.bilesen, k.istek.en));
        }
        // The check above guarantees a positive difference, so the unsigned subtraction cannot
        // wrap.
        const int64_t kazanc = static_cast<int64_t>(s->eski_uzunluk - s->sonuc.veri.size());
        a.veri = std::move(s->sonuc.veri);
        auto r = kabul_et(cikti, k.no, std::move(a));
        if (!r) return std::move(r).hata();
        ++rapor_.sikistirilan;
        rapor_.sikistirmaKazanc += kazanc;
        continue;
      }

      // kucult
      std::optional<IsSonucu> maske;
      const IstekKaydi* maske_kaydi = nullptr;
      if (k.yumusak_maske && eslesik_maskeler.count(*k.yumusak_maske)) {
        maske_kaydi = kucultler.at(*k.yumusak_maske);
        maske = al(*k.yumusak_maske);
        if (maske && maske->tur != ResimIstegi::Tur::kucult) maske.reset();
      }
      // The image is judged before its mask, so when both fail only the image's reason is counted.
      if (s->sonuc.atlama_nedeni || s->sonuc.veri.empty()) {
        ++rapor_.atlanan[s->sonuc.atlama_nedeni.value_or("resim okunamadı")];
        continue;  // the paired mask's result is dropped with it
      }
      if (maske) {
        if (maske->sonuc.atlama_nedeni || maske->sonuc.veri.empty()) {
          ++rapor_.atlanan[maske->sonuc.atlama_nedeni.value_or("resim okunamadı")];
          continue;
        }
        // A pair is weighed as a whole. An image going from 1000 to 700 and a mask from 100 to 150
        // give 850 against 1100: both are taken, with a gain of 250, although the mask grew.
        const uint64_t yeni = s->sonuc.veri.size() + maske->sonuc.veri.size();
        const uint64_t eski = s->eski_uzunluk + maske->eski_uzunluk;
        if (yeni >= eski) continue;
        auto r = kabul_et(cikti, k.no, kucultulmus_resim_girdileri(k.istek, std::move(s->sonuc)));
        if (!r) return std::move(r).hata();
        // If this second store fails, the image is already in `cikti`; the error ends the run and
        // `isle` removes its file.
        r = kabul_et(cikti, maske_kaydi->no, kucultulmus_resim_girdileri(maske_kaydi->istek, std::move(maske->sonuc)));
        if (!r) return std::move(r).hata();
        // An image and its mask count as one downsampled image.
        ++rapor_.kucultulen;
        rapor_.kucultKazanc += static_cast<int64_t>(eski - yeni);
        continue;
      }
      // A result that saves nothing is dropped without an entry in `atlanan`, which is for failed
      // or refused downsamples.
      if (s->sonuc.veri.size() >= s->eski_uzunluk) continue;
      const int64_t kazanc = static_cast<int64_t>(s->eski_uzunluk - s->sonuc.veri.size());
      auto r = kabul_et(cikti, k.no, kucultulmus_resim_girdileri(k.istek, std::move(s->sonuc)));
      if (!r) return std::move(r).hata();
      ++rapor_.kucultulen;
      rapor_.kucultKazanc += kazanc;
    }
    return Tamam{};
  }

  PdfOkuyucu& iskelet_;
  std::span<PdfOkuyucu> kaynaklar_;
  const DoldurmaAyarlari& ayarlar_;
  DoldurmaRaporu& rapor_;
  std::vector<IstekKaydi> kayitlar_;
  std::map<uint32_t, IsSonucu> sonuclar_;
  // Shared by the whole run, so no two results get the same file name.
  uint64_t sayac_ = 0;
};

}  // namespace

// Numbering restarts at 1 with each call, so a spill folder still holding isle-1.bin makes the
// first accepted result fail.
IskeletSonucu<IslenmisAkislar> resim_isteklerini_isle(PdfOkuyucu& iskelet, std::span<PdfOkuyucu> kaynaklar,
                                                      const DoldurmaAyarlari& ayarlar, DoldurmaRaporu& rapor) {
  IstekIsleyici i(iskelet, kaynaklar, ayarlar, rapor);
  return i.isle();
}

}  // namespace velmarquin::iskelet
