#pragma once
// The host's image code for the image requests of a saved skeleton output: downsampling
// (/VQKucult: decode, Catmull-Rom resampling, re-encoding as JPEG or Flate) and recompression
// (/VQSikistir: inflate, deflate at level 9 with PNG predictor 15 when allowed). Pure computation
// on byte buffers: no files, no shared state, no locks; one call runs on one thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "iskelet/deger.hpp"
#include "iskelet/doldur.hpp"
#include "iskelet/iskelet_bicimi.hpp"

namespace velmarquin::iskelet {

// The most samples (width × height × components) a downsample may decode or produce.
inline constexpr uint64_t azami_resim_ornegi = 300'000'000;
// The longest side of a downsample's source or target.
inline constexpr int64_t azami_resim_kenari = 16'777'216;
// The inflate limit of a recompression.
inline constexpr uint64_t sikistirma_acma_siniri = 1'073'741'824;

// The per-image entry of the fill's workers: every outcome, failures included, is a result.
ResimSonucu resim_istegini_uygula(const ResimIstegi& istek, const std::vector<uint8_t>& veri);

// The size guard of a downsample, applied before its data are even read: the source samples
// D = en × boy × bilesen in 1..300,000,000, the target samples likewise (checked products), a
// JPEG target 1..65535 per side, every side at most `azami_resim_kenari`. Answers "çok büyük"
// when the request fails it.
std::optional<std::string> kucult_siniri(const ResimIstegi& istek);

// How many stored bytes a downsample can use: D for unfiltered data, all of them otherwise.
uint64_t kucult_okuma_siniri(const ResimIstegi& istek, uint64_t saklanan);

// A downsample: new data (`dct` tells the kind, `ongorucu` a Flate result with PNG predictor 15)
// or `atlama_nedeni`.
ResimSonucu resmi_kucult(const std::vector<uint8_t>& veri, const ResimIstegi& istek);

// A recompression: new data or none.
ResimSonucu akisi_yeniden_sikistir(const std::vector<uint8_t>& veri, const ResimIstegi& istek);

// Undoes a predictor of 8-bit data: 1 or less unchanged, 2 (TIFF, whole rows), 10 and above (PNG
// rows with types 0..4). With `satir_siniri` at least `satirlar` whole PNG rows must be there and
// only those are used; without it every whole row is. Anything else: nothing.
std::optional<std::vector<uint8_t>> resim_ongorucusunu_coz(std::vector<uint8_t> veri, const OngorucuParametreleri& p,
                                                           bool satir_siniri, uint64_t satirlar);

// The filter taps of one axis: for each output index the first source index (unclamped) and
// its weights in single precision, normalised to sum 1.
struct OrneklemAgirliklari {
  std::vector<int64_t> ilk;
  std::vector<uint32_t> bas;  // offset of each output's weights in `agirlik`, plus an end entry
  std::vector<float> agirlik;
};
OrneklemAgirliklari orneklem_agirliklari(uint32_t kaynak, uint32_t hedef);

// Separable Catmull-Rom (a = −0.5) resampling of 8-bit interleaved samples of 1 to 4 components.
std::vector<uint8_t> resmi_yeniden_ornekle(const uint8_t* ornekler, uint32_t en, uint32_t boy, int bilesen,
                                           uint32_t yeni_en, uint32_t yeni_boy);

// PNG predictor 15 over whole rows (a trailing partial row is dropped): per row the filter with
// the smallest sum of absolute signed residuals, ties to the lower type.
std::vector<uint8_t> png_ongorucu_uygula(const uint8_t* veri, size_t uzunluk, size_t satir_bayti,
                                         size_t piksel_bayti);

// zlib data at level 9; nothing when compression fails.
std::optional<std::vector<uint8_t>> flate_sikistir(const uint8_t* veri, size_t uzunluk);

// Inflation that is all or nothing: damaged data, or data that reach `sinir` when
// `sinirda_bos` is set, give nothing.
std::optional<std::vector<uint8_t>> flate_tam_ac(Metin veri, uint64_t sinir, bool sinirda_bos);

}  // namespace velmarquin::iskelet
