#pragma once
// Commands that exist only in the loopback test host, for the browser tests of the channel:
//   sinama_yankisi     JSON: answers the same value, or {"hata": text} fails with that text;
//                      bytes: answers the same bytes, or fails with the percent-decoded "x-hata"
//   sinama_basliklari  answers the "x-" headers as the commands see them (absent ones as null)
//   sinama_bekle       {"ms": n} waits up to 10 s on its task, then answers null
//   sinama_kapida_bekle {"kapi": ad} waits on its task until the gate of that name is opened (at
//                      most 60 s, then fails), then answers null: a call that is still running
//                      for as long as the test wants, whatever the machine's speed
//   sinama_kapiyi_ac   {"kapi": ad} opens the gate (for the waits now and later), answers null
//   sinama_diyalog     {"tur": "kaydet"|"ac"|"klasor", "baslik", "ad"} opens a native dialog as the
//                      commands do (owner from dosya_penceresi_hazirla) and answers the path or null

namespace velmarquin {
class KomutTablosu;
void sinama_komutlarini_kaydet(KomutTablosu& tablo);
}  // namespace velmarquin
