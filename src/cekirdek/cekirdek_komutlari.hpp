#pragma once
// The commands of the host core: `sistem_bellegi` and `cokme_kayitlari`, both synchronous on the
// main thread, both never failing towards the page.

namespace velmarquin {

class KomutTablosu;

void cekirdek_komutlarini_kaydet(KomutTablosu& tablo);

}  // namespace velmarquin
