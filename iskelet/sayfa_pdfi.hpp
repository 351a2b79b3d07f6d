#pragma once
// The one-page extract: a small standalone PDF holding one page of a source and everything that
// page needs, under the source's own object numbers, with a new page-tree node and catalog after
// the highest number. Images whose longer side exceeds `en_cok` are reduced (0: never).

#include <cstdint>
#include <optional>
#include <utility>

#include "iskelet/cikislar.hpp"
#include "iskelet/hata.hpp"
#include "iskelet/okuyucu.hpp"

namespace velmarquin::iskelet {

// The page-tree descent passes at most this many intermediate nodes.
inline constexpr unsigned azami_sayfa_agaci_derinligi = 255;

// `sayfa_indeksi` counts from 0. Failures: "katalog (Root) yok", "sayfa ağacı yok", "sayfa ağacında
// döngü", "sayfa ağacı çok derin", "sayfa <n> yok" (n counted from 1), the reader's failures, the
// sink's failure.
IskeletSonucu<Tamam> sayfa_pdfi_yaz(PdfOkuyucu& kaynak, uint64_t sayfa_indeksi, uint64_t en_cok, CiktiHedefi& hedef);

// The numbers of the new page-tree node and catalog after the highest number in use; nothing when
// they would pass 2^32 − 1 (object numbers never wrap around).
std::optional<std::pair<uint32_t, uint32_t>> yeni_nesne_numaralari(uint32_t en_buyuk);

}  // namespace velmarquin::iskelet
