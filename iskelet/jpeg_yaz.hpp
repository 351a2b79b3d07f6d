#pragma once
// The program's own baseline JPEG writer: fixed Annex K tables scaled by quality, no chroma
// subsampling, one interleaved scan, no restart markers, no JFIF segment. It is deterministic:
// the page's writer follows the same arithmetic (single-precision block and divisors, double
// precision inside each transform pass), so both sides write the same bytes for the same samples.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace velmarquin::iskelet {

inline constexpr const char* jpeg_yazici_hatasi = "JPEG yazıcı: veri eksik.";

// The quantisation table at a quality (IJG scaling: q rounded half up and clamped to 1..100;
// scale 5000 / q in whole numbers below 50, else 200 − 2q; entries floor((t × scale + 50) / 100)
// in 1..255), in natural (row-major) order. `kroma` picks the chrominance table of Annex K.2.
std::array<uint16_t, 64> jpeg_nicemleme_tablosu(bool kroma, double kalite);

// The 64 reciprocal divisors of a scaled table, natural order: 1 / (t × a[r] × a[c] × 8) in
// single precision, with the scale factors of the floating-point AAN transform.
std::array<float, 64> jpeg_bolenleri(const std::array<uint16_t, 64>& tablo);

// Walks the AC coefficients of one quantised block (zig-zag order, position 0 is DC) as they are
// coded: `sembol(s, deger)` with s = run << 4 | size for each non-zero coefficient, 0xF0 (with
// deger 0) for each full run of 16 zeros before one, and 0x00 at the end when the block ends with
// zeros (no end-of-block after a non-zero coefficient at position 63).
template <class F>
void jpeg_ac_sembollerini_gez(const int32_t* zigzag, F&& sembol) {
  int son = 63;
  while (son > 0 && zigzag[son] == 0) --son;
  int sifir = 0;
  for (int k = 1; k <= son; ++k) {
    if (zigzag[k] == 0) {
      ++sifir;
      continue;
    }
    for (; sifir >= 16; sifir -= 16) sembol(0xF0, 0);
    const uint32_t m = static_cast<uint32_t>(zigzag[k] < 0 ? -zigzag[k] : zigzag[k]);
    const int boy = 32 - __builtin_clz(m);
    sembol((sifir << 4) | boy, zigzag[k]);
    sifir = 0;
  }
  if (son < 63) sembol(0x00, 0);
}

// `ornekler`: `bilesen` bytes per pixel (1 grey, 3 RGB, 4 written as it is), rows top to bottom.
// Answers the JPEG bytes or the failure sentence `jpeg_yazici_hatasi` (too few samples, another
// component count, a side outside 1..65535).
std::variant<std::vector<uint8_t>, std::string> jpeg_yaz(const uint8_t* ornekler, size_t uzunluk, uint32_t en,
                                                         uint32_t boy, int bilesen, double kalite, bool adobe);

}  // namespace velmarquin::iskelet
