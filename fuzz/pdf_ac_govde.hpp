#pragma once
// The body of the PDF opening fuzz target, shared with the test that replays kept inputs: open
// the bytes, walk every object, decode every stream with a bounded output.

#include <cstddef>
#include <cstdint>
#include <span>

#include "iskelet/ayristirici.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/okuyucu.hpp"

namespace velmarquin::iskelet {

inline void pdf_ac_ve_gez(const uint8_t* veri, size_t boyut) {
  // The parser alone, on the head of the input, in both modes.
  Metin bas(reinterpret_cast<const char*>(veri), boyut < 4096 ? boyut : 4096);
  (void)metinden_deger_oku(bas);
  (void)nesne_basligi_oku(bas, false);

  AcmaAyarlari ayarlar;
  ayarlar.azami_cozulmus_bayt = 8u << 20;
  ayarlar.nesne_akisi_onbellek_bayti = 16u << 20;
  auto o = pdf_baytlardan_ac(std::span<const uint8_t>(veri, boyut), ayarlar);
  if (!o) return;
  (void)trailer_referanslari(*o, {"Root", "Info"});
  size_t gezilen = 0;
  for (uint32_t no : o->xref().numaralar()) {
    if (++gezilen > 20000) break;
    auto n = nesne_al(*o, no);
    if (!n || !n->akis_mi()) continue;
    (void)akis_verisini_coz(*o, *n);
    (void)akis_verisini_oku(*o, n->akis->veri_basi, n->akis->uzunluk < 65536 ? n->akis->uzunluk : 65536);
  }
}

}  // namespace velmarquin::iskelet
