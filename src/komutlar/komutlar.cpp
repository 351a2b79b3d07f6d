#include "komutlar/komutlar.hpp"

#include "cekirdek/cekirdek_komutlari.hpp"
#include "cekirdek/uygulama.hpp"
#include "iskelet_komut/iskelet_komutlari.hpp"
#include "iskelet_komut/kayit_komutlari.hpp"
#include "kaynak_depo/komut_kayitlari.hpp"
#include "kesim_klasoru/kesim_klasoru.hpp"
#include "yazi_tipleri/yazi_tipleri.hpp"

namespace velmarquin {

// One line per room, added when the room's commands land. A name of the table whose room has not
// registered it yet answers "Command … not found".
void tum_komutlari_kaydet(Uygulama& uygulama) {
  auto& tablo = uygulama.komutlar();
  cekirdek_komutlarini_kaydet(tablo);
  kaynak_depo_komutlarini_kaydet(tablo);
  kayit_komutlarini_kaydet(tablo);
  iskelet_komutlarini_kaydet(tablo);
  kesim_klasoru_komutlarini_kaydet(tablo);
  yazi_tipleri_komutlarini_kaydet(tablo);
}

}  // namespace velmarquin
