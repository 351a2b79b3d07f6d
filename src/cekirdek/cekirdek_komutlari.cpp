/*
 * Registers two commands whose handlers build their JSON answer in place, from the platform's
 * memory figures and from the stored crash records.
 */
#include "cekirdek/cekirdek_komutlari.hpp"

#include "cekirdek/cokme_kayitlari.hpp"
#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "cekirdek/sistem_bellegi.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yerel_klasor.hpp"

namespace velmarquin {

void cekirdek_komutlarini_kaydet(KomutTablosu& tablo) {
  tablo.kaydet(
      "sistem_bellegi",
      [](KomutIstegi& i) { return Yanit::json(sistem_bellegi_json(sistem_bellegi(i.uygulama().platform().sistem))); },
      Yanit::bos());

  tablo.kaydet(
      "cokme_kayitlari",
      [](KomutIstegi& i) {
        auto klasor = yerel_uygulama_klasoru(i.uygulama());
        if (!klasor) return Yanit::json("[]");
        // Taking also removes the file, so unless that fails a second call finds only failures
        // recorded since.
        return Yanit::json(cokme_kayitlari_json(cokme_kayitlarini_al(*klasor)));
      },
      Yanit::json("[]"));
}

}  // namespace velmarquin
