/*
 * Connects the commands the web page calls to the store's operations. A handler reads its
 * arguments one by one, answers the first bad one with its failure text, runs the operation and
 * turns the result into a `Yanit`. Store operations get a `DepoOrtami` built anew for the call
 * from the running application, while the buffer commands go through the shared object from
 * `surec_tamponlari`. A failure text from below reaches the page unchanged. Buffer opening waits
 * on the blocking pool here; reading, copying and exporting are handed a runner for that pool.
 */
#include "kaynak_depo/komut_kayitlari.hpp"

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/gorevler.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "cekirdek/paylasilan_durumlar.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yerel_klasor.hpp"
#include "kaynak_depo/komutlar.hpp"
#include "kaynak_depo/tamponlar.hpp"

namespace velmarquin {

namespace {

namespace fs = std::filesystem;

// The program has one web view, that of the window "main"; every call comes from it.
constexpr std::string_view WEB_GORUNUMU = "main";

Yanit sayi_yaniti(std::uint64_t n) { return Yanit::json(std::to_string(n)); }

// For operations whose success carries nothing the page needs: a value in `s` is dropped, and only
// a failure brings text.
template <class T>
Yanit bos_ya_da_hata(const Sonuc<T>& s) {
  return s ? Yanit::bos() : Yanit::hata(s.hata());
}

// Runs the work on the runtime's blocking pool and waits for it.
EngelleyenIs engelleyen(Uygulama& u) {
  return [&u](const std::function<void()>& is) {
    // The inner lambda may hold `is` by reference because the call waits for it. It returns a
    // `Bos` so that finished work has a value; false tells the caller that the pool gave none. The
    // runner itself keeps a reference to the application and must not outlive it.
    return u.gorevler().engelleyen([&is] {
      is();
      return Bos{};
    }).has_value();
  };
}

}  // namespace

// Nothing is queried here: the folder and the free space are looked up when the store calls these
// functions. Both hold a reference to the application, so the environment must not outlive it.
// `dosya_sistemi` keeps its default, the real file system.
DepoOrtami depo_ortami(Uygulama& uygulama) {
  DepoOrtami ortam;
  ortam.program_klasoru = [&uygulama] { return yerel_uygulama_klasoru(uygulama); };
  ortam.bos_alan = [&uygulama](const fs::path& klasor) { return uygulama.platform().sistem.bos_alan(klasor); };
  return ortam;
}

Sonuc<fs::path> var_olan_kaynak_yolu(Uygulama& uygulama, std::string_view kimlik) {
  // Not a recursion: the `DepoOrtami` argument selects the overload in kaynak_depo.cpp.
  return var_olan_kaynak_yolu(depo_ortami(uygulama), kimlik);
}

Sonuc<std::vector<fs::path>> var_olan_kaynak_yollari(Uygulama& uygulama, const std::vector<std::string>& kimlikler) {
  return var_olan_kaynak_yollari(depo_ortami(uygulama), kimlikler);
}

// The handlers capture nothing and take the application from the request, so registering needs
// only the table.
void kaynak_depo_komutlarini_kaydet(KomutTablosu& tablo) {
  tablo.kaydet("kaynak_depo_bilgi", [](KomutIstegi& i) {
    auto bilgi = kaynak_depo_bilgi(depo_ortami(i.uygulama()));
    return bilgi ? Yanit::json(bilgi->json()) : Yanit::hata(bilgi.hata());
  });

  tablo.kaydet("kaynak_yaz", [](KomutIstegi& i) {
    // The body holds the bytes of the piece, so the ids, the position and the total travel as
    // headers. They are passed on as they came, with no check in this handler.
    auto r = kaynak_yaz(depo_ortami(i.uygulama()), i.govde(), i.baslik("x-kimlik"), i.baslik("x-yukleme"),
                        i.baslik("x-konum"), i.baslik("x-toplam"));
    return r ? sayi_yaniti(*r) : Yanit::hata(r.hata());
  });

  tablo.kaydet("kaynak_yaz_tampon", [](KomutIstegi& i) {
    auto tampon = i.u64("tampon");
    if (!tampon) return Yanit::hata(tampon.hata());
    auto kimlik = i.metin("kimlik");
    if (!kimlik) return Yanit::hata(kimlik.hata());
    auto yukleme = i.metin("yukleme");
    if (!yukleme) return Yanit::hata(yukleme.hata());
    auto konum = i.u64("konum");
    if (!konum) return Yanit::hata(konum.hata());
    auto uzunluk = i.u64("uzunluk");
    if (!uzunluk) return Yanit::hata(uzunluk.hata());
    auto toplam = i.secimli_u64("toplam");
    if (!toplam) return Yanit::hata(toplam.hata());
    // Opening, writing and closing a buffer pass the same view name along; if it changes for one
    // of them, it has to change for all three.
    auto r = surec_tamponlari().yaz(depo_ortami(i.uygulama()), WEB_GORUNUMU, *tampon, *kimlik, *yukleme, *konum,
                                    *uzunluk, *toplam);
    return r ? sayi_yaniti(*r) : Yanit::hata(r.hata());
  });

  tablo.kaydet("kaynak_tampon_ac", [](KomutIstegi& i) {
    auto boy = i.u64("boy");
    if (!boy) return Yanit::hata(boy.hata());
    // Checked before anything is queued; sizes from 1 up to and including `EN_BUYUK_TAMPON` go on.
    if (*boy == 0 || *boy > EN_BUYUK_TAMPON) return Yanit::hata("Geçersiz tampon boyu.");
    // The buffer is made on the UI thread; the wait for it happens on the blocking pool.
    auto r = i.uygulama().gorevler().engelleyen([&] { return surec_tamponlari().ac(WEB_GORUNUMU, *boy); });
    // Three layers are opened in turn. `r` is empty when the pool gave no result, `*r` is the
    // outcome of `ac`, and `**r` is a number that may be absent. Only a failure of `ac` becomes an
    // error; a missing pool result and a missing number both give the empty reply, so the page
    // cannot tell these two apart.
    if (!r) return Yanit::bos();
    if (!*r) return Yanit::hata(r->hata());
    return **r ? sayi_yaniti(***r) : Yanit::bos();
  });

  tablo.kaydet("kaynak_tampon_kapat", [](KomutIstegi& i) {
    auto tampon = i.u64("tampon");
    if (!tampon) return Yanit::hata(tampon.hata());
    return bos_ya_da_hata(surec_tamponlari().kapat(WEB_GORUNUMU, *tampon));
  });

  tablo.kaydet("kaynak_bitir", [](KomutIstegi& i) {
    auto kimlik = i.metin("kimlik");
    if (!kimlik) return Yanit::hata(kimlik.hata());
    auto yukleme = i.metin("yukleme");
    if (!yukleme) return Yanit::hata(yukleme.hata());
    auto boyut = i.u64("boyut");
    if (!boyut) return Yanit::hata(boyut.hata());
    return bos_ya_da_hata(kaynak_bitir(depo_ortami(i.uygulama()), *kimlik, *yukleme, *boyut));
  });

  tablo.kaydet("kaynak_iptal", [](KomutIstegi& i) {
    auto kimlik = i.metin("kimlik");
    if (!kimlik) return Yanit::hata(kimlik.hata());
    auto yukleme = i.metin("yukleme");
    if (!yukleme) return Yanit::hata(yukleme.hata());
    return bos_ya_da_hata(kaynak_iptal(depo_ortami(i.uygulama()), *kimlik, *yukleme));
  });

  tablo.kaydet("kaynak_oku", [](KomutIstegi& i) {
    auto kimlik = i.metin("kimlik");
    if (!kimlik) return Yanit::hata(kimlik.hata());
    auto baslangic = i.u64("baslangic");
    if (!baslangic) return Yanit::hata(baslangic.hata());
    auto uzunluk = i.u64("uzunluk");
    if (!uzunluk) return Yanit::hata(uzunluk.hata());
    auto r = kaynak_oku(depo_ortami(i.uygulama()), *kimlik, *baslangic, *uzunluk, engelleyen(i.uygulama()));
    // Moved, not copied: one read may be up to 256 MiB, and a copy would hold that twice.
    return r ? Yanit::baytlar(std::move(*r)) : Yanit::hata(r.hata());
  });

  tablo.kaydet("kaynak_boyut", [](KomutIstegi& i) {
    auto kimlik = i.metin("kimlik");
    if (!kimlik) return Yanit::hata(kimlik.hata());
    auto r = kaynak_boyut(depo_ortami(i.uygulama()), *kimlik);
    if (!r) return Yanit::hata(r.hata());
    // An absent size gives the empty reply and a size of zero gives "0", so the page can tell a
    // missing file from an empty one.
    return *r ? sayi_yaniti(**r) : Yanit::bos();
  });

  tablo.kaydet("kaynak_sil", [](KomutIstegi& i) {
    auto kimlik = i.metin("kimlik");
    if (!kimlik) return Yanit::hata(kimlik.hata());
    return bos_ya_da_hata(kaynak_sil(depo_ortami(i.uygulama()), *kimlik));
  });

  tablo.kaydet("kaynak_kopyala", [](KomutIstegi& i) {
    auto kaynak = i.metin("kaynak");
    if (!kaynak) return Yanit::hata(kaynak.hata());
    auto hedef = i.metin("hedef");
    if (!hedef) return Yanit::hata(hedef.hata());
    return bos_ya_da_hata(kaynak_kopyala(depo_ortami(i.uygulama()), *kaynak, *hedef, engelleyen(i.uygulama())));
  });

  tablo.kaydet("kaynak_disa_kaydet", [](KomutIstegi& i) {
    auto kimlik = i.metin("kimlik");
    if (!kimlik) return Yanit::hata(kimlik.hata());
    auto ad = i.metin("ad");
    if (!ad) return Yanit::hata(ad.hata());
    Uygulama& u = i.uygulama();
    // The export gets its dialog, window and record steps as functions. They hold `u` by
    // reference, and `araclar` itself lives only until this handler returns.
    DisaKayitAraclari araclar;
    araclar.guvenli_ad = [](std::string_view a) { return guvenli_dosya_adi(a); };
    araclar.pencere_hazirla = [&u] { return dosya_penceresi_hazirla(u); };
    araclar.goster = [&u](const platform::DiyalogIstegi& istek) -> Sonuc<std::optional<fs::path>> {
      return u.platform().diyaloglar.goster(istek);
    };
    araclar.son_kaydi_yaz = [&u](const fs::path& yol) {
      // Only whether the path was recorded is passed back. The text `KAYIT_DURUMU_BOZUK` given to
      // `kullan` does not reach the page from here, because `tamam()` reduces the result to a
      // bool.
      return son_kayit_durumu(u).kullan(KAYIT_DURUMU_BOZUK, [&](SonKayit& s) { s.yol = yol; }).tamam();
    };
    araclar.engelleyen = engelleyen(u);
    auto r = kaynak_disa_kaydet(depo_ortami(u), *kimlik, *ad, araclar);
    if (!r) return Yanit::hata(r.hata());
    // A false value is a normal answer, not a failure: the page gets "saved" as false without an
    // error sentence, while real failures have already left through the line above.
    return Yanit::json(*r ? "{\"saved\":true}" : "{\"saved\":false}");
  });
}

}  // namespace velmarquin
