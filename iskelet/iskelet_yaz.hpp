#pragma once
// The skeleton of a stored source: the same objects under the same numbers, in which the large
// image, font and embedded-file streams, and the large data reachable only through /PieceInfo,
// are placeholders pointing back into the source.

#include <cstdint>
#include <unordered_set>

#include "iskelet/cikislar.hpp"
#include "iskelet/hata.hpp"
#include "iskelet/iskelet_bicimi.hpp"
#include "iskelet/okuyucu.hpp"

namespace velmarquin::iskelet {

struct IskeletAyarlari {
  uint64_t esik = varsayilan_iskelet_esigi;  // bytes of stored data
  uint32_t kaynak_no = 0;                    // written into every placeholder
};

// Writes the skeleton into the sink. A failure leaves a partial PDF there, which the caller
// discards.
IskeletSonucu<Tamam> iskelet_yaz(PdfOkuyucu& kaynak, const IskeletAyarlari& ayarlar, CiktiHedefi& hedef);

// The objects reachable from the trailer's /Root and /Info only through /PieceInfo entries
// (private application data). Objects that cannot be read contribute no references.
std::unordered_set<uint32_t> ozel_veri_nesneleri(PdfOkuyucu& kaynak);

// The reference walk shared with the one-page extract: arrays element by element, dictionaries
// entry by entry; below a /PieceInfo key every reference goes to `parca_bilgisi`, elsewhere to
// `yigin`.
struct ReferansHedefleri {
  std::vector<std::pair<uint32_t, uint16_t>>* yigin = nullptr;
  std::vector<std::pair<uint32_t, uint16_t>>* parca_bilgisi = nullptr;
};
void referanslari_topla(const Nesne& deger, bool toplama_kipi, const ReferansHedefleri& hedefler);

}  // namespace velmarquin::iskelet
