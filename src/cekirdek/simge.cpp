// The window icon: the product mark on its dark rounded square, rasterised at compile time into
// 32 × 32 RGBA pixels (4 × 4 samples per pixel). The same drawing is ui/public/favicon.svg:
//   square 64 × 64, corner radius 13, #15324A; inside translate(8 8) scale(.75): the four corner
//   marks "M4 17V4h13M47 4h13v13M4 47v13h13M60 47v13H47" stroked white 5.5 wide (butt ends, mitred
//   corners), a white panel (14, 15, 17 × 34, r 1.5) and a #10A9A6 panel (33.5, 15, 17 × 34, r 1.5).

#include <array>
#include <cstdint>

#include "cekirdek/yapilandirma.hpp"

namespace velmarquin {
namespace {

struct Dikdortgen {
  double x0, y0, x1, y1, r;
  constexpr bool icinde(double x, double y) const {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    if (r <= 0) return true;
    double cx = x < x0 + r ? x0 + r : (x > x1 - r ? x1 - r : x);
    double cy = y < y0 + r ? y0 + r : (y > y1 - r ? y1 - r : y);
    double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
  }
};

constexpr double Y = 2.75;  // half the stroke width
constexpr Dikdortgen kKoseler[] = {
    {4 - Y, 4 - Y, 4 + Y, 17, 0},  {4 - Y, 4 - Y, 17, 4 + Y, 0},    // top left
    {47, 4 - Y, 60 + Y, 4 + Y, 0}, {60 - Y, 4 - Y, 60 + Y, 17, 0},  // top right
    {4 - Y, 47, 4 + Y, 60 + Y, 0}, {4 - Y, 60 - Y, 17, 60 + Y, 0},  // bottom left
    {60 - Y, 47, 60 + Y, 60 + Y, 0}, {47, 60 - Y, 60 + Y, 60 + Y, 0},  // bottom right
};
constexpr Dikdortgen kSolPanel{14, 15, 31, 49, 1.5};
constexpr Dikdortgen kSagPanel{33.5, 15, 50.5, 49, 1.5};
constexpr Dikdortgen kZemin{0, 0, 64, 64, 13};

struct Rgb {
  double r, g, b;
};
constexpr Rgb kLacivert{0x15, 0x32, 0x4A};
constexpr Rgb kBeyaz{255, 255, 255};
constexpr Rgb kTurkuaz{0x10, 0xA9, 0xA6};

constexpr std::uint8_t bayt(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v + 0.5);
}

constexpr std::array<std::uint8_t, 4096> simge_ciz() {
  std::array<std::uint8_t, 4096> p{};
  constexpr int N = 4;
  for (int py = 0; py < 32; ++py) {
    for (int px = 0; px < 32; ++px) {
      double r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sy = 0; sy < N; ++sy) {
        for (int sx = 0; sx < N; ++sx) {
          double u = (px + (sx + 0.5) / N) * 2.0;  // 64-unit view box
          double v = (py + (sy + 0.5) / N) * 2.0;
          if (!kZemin.icinde(u, v)) continue;
          double iu = (u - 8) / 0.75, iv = (v - 8) / 0.75;  // inside the inner group
          Rgb c = kLacivert;
          for (const auto& k : kKoseler) {
            if (k.icinde(iu, iv)) c = kBeyaz;
          }
          if (kSolPanel.icinde(iu, iv)) c = kBeyaz;
          if (kSagPanel.icinde(iu, iv)) c = kTurkuaz;
          r += c.r;
          g += c.g;
          b += c.b;
          a += 1;
        }
      }
      int i = (py * 32 + px) * 4;
      if (a > 0) {
        p[i] = bayt(r / a);
        p[i + 1] = bayt(g / a);
        p[i + 2] = bayt(b / a);
        p[i + 3] = bayt(a * 255.0 / (N * N));
      }
    }
  }
  return p;
}

constexpr std::array<std::uint8_t, 4096> kSimge = simge_ciz();

// The corners are transparent, the middle of the square is the dark background.
static_assert(kSimge[3] == 0);
static_assert(kSimge[(16 * 32 + 1) * 4 + 3] == 255 && kSimge[(16 * 32 + 1) * 4] == 0x15);

}  // namespace

std::span<const std::uint8_t, 4096> uygulama_simgesi() { return kSimge; }

}  // namespace velmarquin
