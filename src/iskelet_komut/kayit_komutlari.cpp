/*
 * Binds command names to handlers that unpack a request, call one save or session function and
 * wrap its outcome as a Yanit. Commands that carry file bytes take them from the body and their
 * parameters from headers; the others read named arguments and stop at the first one that fails. A
 * session is opened by iskeletli_basla, fed by iskeletli_parca, and ended by iskeletli_kaydet,
 * iskeletli_depoya or iskeletli_iptal. The handlers capture nothing, so no state is kept here
 * between calls.
 */
#include "iskelet_komut/kayit_komutlari.hpp"

#include <nlohmann/json.hpp>

#include "cekirdek/komut_tablosu.hpp"
#include "iskelet_komut/iskeletli_kayit.hpp"
#include "iskelet_komut/kaydetme.hpp"
#include "iskelet_komut/kayit_kurallari.hpp"
#include "iskelet_komut/kayit_oturumu.hpp"

namespace velmarquin {

namespace {

Yanit kayit_sonucu(bool saved) { return yanit_json(nlohmann::json{{"saved", saved}}); }

}  // namespace

void kayit_komutlarini_kaydet(KomutTablosu& tablo) {
  tablo.kaydet("save_export", [](KomutIstegi& i) {
    // A result holding false is still a success and is answered as {"saved": false}; only a failed
    // result becomes an error.
    auto r = save_export(i.uygulama(), i.govde(), i.baslik("x-kind"), i.baslik("x-file-name"));
    return r ? kayit_sonucu(*r) : Yanit::hata(r.hata());
  });

  tablo.kaydet("pick_export_folder", [](KomutIstegi& i) {
    auto ad = i.metin("name");
    if (!ad) return Yanit::hata(ad.hata());
    auto r = pick_export_folder(i.uygulama(), *ad);
    if (!r) return Yanit::hata(r.hata());
    // The result has two layers: a failure was answered above, and a success without a path gives
    // the empty answer.
    if (!*r) return Yanit::bos();
    // A native path may hold bytes that are not UTF-8, which nlohmann's dump rejects by default,
    // so they are repaired first.
    return yanit_json(utf8_onar((*r)->native()));
  });

  tablo.kaydet("save_export_into", [](KomutIstegi& i) {
    auto r = save_export_into(i.uygulama(), i.govde(), i.baslik("x-file-name"));
    return r ? kayit_sonucu(true) : Yanit::hata(r.hata());
  });

  tablo.kaydet("save_export_yanina", [](KomutIstegi& i) {
    auto r = save_export_yanina(i.uygulama(), i.govde(), i.baslik("x-ek"), i.baslik("x-uzanti"));
    if (!r) return Yanit::hata(r.hata());
    return yanit_json(nlohmann::json{{"saved", r->saved}, {"ad", r->ad}});
  });

  tablo.kaydet("iskeletli_basla", [](KomutIstegi& i) {
    auto kaynaklar = i.metinler("kaynaklar");
    if (!kaynaklar) return Yanit::hata(kaynaklar.hata());
    auto amac = i.metin("amac");
    if (!amac) return Yanit::hata(amac.hata());
    auto r = iskeletli_basla(i.uygulama(), *kaynaklar, *amac);
    return r ? yanit_json(*r) : Yanit::hata(r.hata());
  });

  tablo.kaydet("iskeletli_parca", [](KomutIstegi& i) {
    auto r = iskeletli_parca(i.uygulama(), i.govde(), i.baslik("x-oturum"), i.baslik("x-konum"));
    return r ? yanit_json(*r) : Yanit::hata(r.hata());
  });

  tablo.kaydet("iskeletli_kaydet", [](KomutIstegi& i) {
    auto oturum = i.metin("oturum");
    if (!oturum) return Yanit::hata(oturum.hata());
    auto deger = i.deger("hedef");
    if (!deger) return Yanit::hata(deger.hata());
    // `hedef` is taken as a raw value and decoded here, so a decoding error is wrapped with the
    // argument and command names.
    auto hedef = kayit_hedefi_coz(*deger);
    if (!hedef) return Yanit::hata("invalid args `hedef` for command `" + i.ad() + "`: " + hedef.hata());
    auto r = iskeletli_kaydet(i.uygulama(), *oturum, *hedef);
    if (!r) return Yanit::hata(r.hata());
    return Yanit::json(iskelet_kayit_sonucu_json(*r));
  });

  tablo.kaydet("iskeletli_depoya", [](KomutIstegi& i) {
    auto oturum = i.metin("oturum");
    if (!oturum) return Yanit::hata(oturum.hata());
    auto kimlik = i.metin("kimlik");
    if (!kimlik) return Yanit::hata(kimlik.hata());
    auto r = iskeletli_depoya(i.uygulama(), *oturum, *kimlik);
    return r ? yanit_json(*r) : Yanit::hata(r.hata());
  });

  tablo.kaydet("iskeletli_iptal", [](KomutIstegi& i) {
    auto oturum = i.metin("oturum");
    if (!oturum) return Yanit::hata(oturum.hata());
    auto r = iskeletli_iptal(i.uygulama(), *oturum);
    return r ? Yanit::bos() : Yanit::hata(r.hata());
  });
}

}  // namespace velmarquin
