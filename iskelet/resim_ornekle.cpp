// Separable Catmull-Rom resampling (Keys cubic, a = −0.5), widened by the scale when shrinking.
// Only the source rows that the coming target rows need are kept horizontally resampled.

#include <algorithm>
#include <cmath>
#include <map>

#include "iskelet/resim.hpp"

namespace velmarquin::iskelet {
namespace {

// The kernel is 1 at distance 0 and 0 at 1 and from 2 on, so sampling exactly on a source pixel at
// scale 1 returns that pixel. Between 1 and 2 it is negative, for example −0.0625 at 1.5.
double catmull_rom(double x) {
  x = std::fabs(x);
  if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
  if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
  return 0;
}

// Rounds halves up, then clamps before the cast, since the negative weights can push a sum below 0
// or above 255.
uint8_t bayta(float x) {
  const double f = std::floor(static_cast<double>(x));
  double v = (static_cast<double>(x) - f >= 0.5) ? f + 1 : f;
  v = std::clamp(v, 0.0, 255.0);
  return static_cast<uint8_t>(v);
}

}  // namespace

// Lays the taps of all target pixels end to end: those of target i are `agirlik[bas[i]]` up to
// `agirlik[bas[i + 1]]`, the first belonging to source index `ilk[i]`. That index may be negative
// or the run may pass the end, so the caller must clamp. A zero size gives no targets, only the
// closing 0 in `bas`.
OrneklemAgirliklari orneklem_agirliklari(uint32_t kaynak, uint32_t hedef) {
  OrneklemAgirliklari a;
  if (kaynak == 0 || hedef == 0) {
    a.bas.push_back(0);
    return a;
  }
  const double s = static_cast<double>(hedef) / kaynak;
  // Enlarging keeps the kernel radius at 2, while shrinking widens it: 100 to 25 gives s = 0.25
  // and r = 8.
  const double e = std::min(s, 1.0);
  const double r = 2 / e;
  const uint64_t T = static_cast<uint64_t>(std::ceil(4 / e)) + 2;
  a.ilk.reserve(hedef);
  a.bas.reserve(size_t{hedef} + 1);
  std::vector<double> w;
  for (uint32_t i = 0; i < hedef; ++i) {
    // Maps pixel centres, not corners. For 100 to 25, target 0 has its centre at 1.5 and its taps
    // run from −6 to 9, sixteen in all.
    const double c = (i + 0.5) / s - 0.5;
    const int64_t j0 = static_cast<int64_t>(std::floor(c - r)) + 1;
    const int64_t j1 = static_cast<int64_t>(std::floor(c + r));
    const int64_t adet = std::min<int64_t>(std::max<int64_t>(j1 - j0 + 1, 0), static_cast<int64_t>(T));
    w.assign(static_cast<size_t>(adet), 0);
    double toplam = 0;
    for (int64_t k = 0; k < adet; ++k) {
      w[static_cast<size_t>(k)] = catmull_rom((static_cast<double>(j0 + k) - c) * e);
      toplam += w[static_cast<size_t>(k)];
    }
    a.ilk.push_back(j0);
    a.bas.push_back(static_cast<uint32_t>(a.agirlik.size()));
    // Dividing by the sum makes the weights add up to 1, so a flat area keeps its value.
    for (double v : w) a.agirlik.push_back(static_cast<float>(toplam != 0 ? v / toplam : v));
  }
  a.bas.push_back(static_cast<uint32_t>(a.agirlik.size()));
  return a;
}

std::vector<uint8_t> resmi_yeniden_ornekle(const uint8_t* ornekler, uint32_t en, uint32_t boy, int bilesen,
                                           uint32_t yeni_en, uint32_t yeni_boy) {
  const size_t c = static_cast<size_t>(bilesen);
  std::vector<uint8_t> cikti(size_t{yeni_en} * yeni_boy * c);
  // The accumulator in the horizontal pass holds four components; more than that returns the
  // zero-filled output at its full size.
  if (en == 0 || boy == 0 || c == 0 || c > 4 || cikti.empty()) return cikti;
  const OrneklemAgirliklari yatay = orneklem_agirliklari(en, yeni_en);
  const OrneklemAgirliklari dikey = orneklem_agirliklari(boy, yeni_boy);
  const size_t yeni_satir = size_t{yeni_en} * c;
  auto kisit = [](int64_t j, uint32_t n) { return static_cast<uint32_t>(std::clamp<int64_t>(j, 0, int64_t{n} - 1)); };

  // Each horizontal tap's sample offset in a source row, clamped to the row once.
  std::vector<size_t> konum(yatay.agirlik.size());
  for (uint32_t x = 0; x < yeni_en; ++x)
    for (uint32_t i = yatay.bas[x]; i < yatay.bas[x + 1]; ++i)
      konum[i] = size_t{kisit(yatay.ilk[x] + (i - yatay.bas[x]), en)} * c;

  // Horizontally resampled source rows by source row.
  std::map<uint32_t, std::vector<float>> satirlar;
  // Returns the row from the cache or computes it on first use. Values stay unrounded floats, so
  // overshoot from this pass still counts in the vertical one.
  auto yatay_satir = [&](uint32_t y) -> const std::vector<float>& {
    auto it = satirlar.find(y);
    if (it != satirlar.end()) return it->second;
    std::vector<float> s(yeni_satir);
    const uint8_t* kaynak = ornekler + size_t{y} * en * c;
    for (uint32_t x = 0; x < yeni_en; ++x) {
      double t[4] = {0, 0, 0, 0};
      for (uint32_t i = yatay.bas[x]; i < yatay.bas[x + 1]; ++i) {
        const double w = yatay.agirlik[i];
        const uint8_t* p = kaynak + konum[i];
        for (size_t k = 0; k < c; ++k) t[k] += w * p[k];
      }
      for (size_t k = 0; k < c; ++k) s[x * c + k] = static_cast<float>(t[k]);
    }
    return satirlar.emplace(y, std::move(s)).first->second;
  };

  std::vector<float> toplam(yeni_satir);
  for (uint32_t y = 0; y < yeni_boy; ++y) {
    const int64_t j0 = dikey.ilk[y];
    const uint32_t b = dikey.bas[y], n = dikey.bas[y + 1] - b;
    const uint32_t alt = std::min(kisit(j0, boy), boy - 1);
    // `ilk` never decreases from one target row to the next, so rows above the first tap are
    // finished with. For 100 to 25 rows, target row 2 starts at source row 2 and drops rows 0 and
    // 1.
    satirlar.erase(satirlar.begin(), satirlar.lower_bound(alt));
    std::fill(toplam.begin(), toplam.end(), 0.0f);
    for (uint32_t i = 0; i < n; ++i) {
      const float w = dikey.agirlik[b + i];
      // Taps beyond the top or bottom repeat the edge row, which is then resampled once and
      // reused.
      const std::vector<float>& s = yatay_satir(kisit(j0 + i, boy));
      for (size_t k = 0; k < yeni_satir; ++k) toplam[k] += w * s[k];
    }
    uint8_t* hedef = cikti.data() + size_t{y} * yeni_satir;
    for (size_t k = 0; k < yeni_satir; ++k) hedef[k] = bayta(toplam[k]);
  }
  return cikti;
}

}  // namespace velmarquin::iskelet
