#pragma once
// 1-bit masks from soft masks, for digital presses that mishandle transparency: the soft mask's
// samples are brought to 8 bits, enlarged by a whole factor with bilinear sampling and dithered
// with serpentine Floyd-Steinberg error diffusion at 127.5. A set bit marks a pixel that is not
// painted.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "iskelet/deger.hpp"

namespace velmarquin::iskelet {

// The most pixels of a soft mask, before and after enlarging.
inline constexpr uint64_t azami_maske_pikseli = 24'000'000;

// The stored data a soft mask of W × H may have to be read at all: W × H × 4 + 1 MiB.
uint64_t yumusak_maske_veri_siniri(uint64_t W, uint64_t H);

// One 8-bit value per pixel of the soft mask, or nothing when it cannot be decoded (another
// filter, bad data, an unsupported depth, too short or too long).
std::optional<std::vector<uint8_t>> yumusak_maskeyi_oku(const Sozluk& sozluk, Metin veri, uint64_t W, uint64_t H);

// Undoes /DecodeParms' predictor of a soft mask, every whole PNG row present.
std::optional<std::vector<uint8_t>> maske_ongorucusunu_coz(std::vector<uint8_t> veri, int64_t ongorucu, int64_t renkler,
                                                           int64_t bit, int64_t sutunlar);

// Samples of 1, 2, 4, 8 or 16 bits to one byte per pixel, with an optional /Decode pair.
std::optional<std::vector<uint8_t>> maskeyi_8bite_cevir(const std::vector<uint8_t>& veri, uint64_t W, uint64_t H,
                                                        int64_t bit, std::optional<std::pair<double, double>> decode);

// The packed 1-bit rows of (W × f) × (H × f) pixels, each row ceil(W × f / 8) bytes.
std::vector<uint8_t> acik_maskeye_cevir(const std::vector<uint8_t>& degerler, uint32_t W, uint32_t H, uint32_t f);

}  // namespace velmarquin::iskelet
