#pragma once
// Image reduction of one-page extracts: an 8-bit image whose longer side exceeds the bound is
// shrunk by a whole-number factor, each output pixel the rounded average of its block of source
// pixels. Images that cannot be reduced exactly and safely are left alone (nothing comes back)
// and copied as stored.

#include <cstdint>
#include <optional>
#include <vector>

#include "iskelet/deger.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/okuyucu.hpp"

namespace velmarquin::iskelet {

// Samples at 8 bits per component, components interleaved, rows top to bottom, no padding.
struct KucukResim {
  std::vector<uint8_t> ornekler;
  uint64_t en = 0;
  uint64_t boy = 0;
};

// One source row at a time (W × components bytes, plus the filter byte of PNG predictors).
class SatirKaynagi {
 public:
  virtual ~SatirKaynagi() = default;
  // Fills exactly `uzunluk` bytes; false when the data end or are damaged.
  virtual bool oku(uint8_t* hedef, size_t uzunluk) = 0;
};

// A row longer than this is not reduced (the image is copied as stored): two such rows are held
// while reducing.
inline constexpr uint64_t azami_satir_bayti = 67'108'864;

// Reduction over samples held in memory: W × H × c bytes must be there.
std::optional<KucukResim> bellekteki_resmi_kucult(const uint8_t* ornekler, uint64_t uzunluk, uint64_t en, uint64_t boy,
                                                  int bilesen, uint64_t carpan);

// Reduction over rows read one by one, undoing a TIFF (2) or PNG (10 to 15) predictor on the way.
std::optional<KucukResim> akan_resmi_kucult(SatirKaynagi& satirlar, uint64_t en, uint64_t boy, int bilesen,
                                            bool ongorucu_var, int64_t ongorucu, uint64_t carpan);

// The whole decision for one image stream of an extract. `tutulanlar` looks up the extract's kept
// objects (for the soft mask and colour spaces behind references). `en_cok` is not 0.
std::optional<KucukResim> sayfa_resmini_kucult(PdfOkuyucu& kaynak, const DolayliNesne& akis,
                                               const NesneBulucu& tutulanlar, uint64_t en_cok);

}  // namespace velmarquin::iskelet
