// Image-request figures:
//   1. one 24 MP JPEG halved and re-encoded at quality 95 on one thread (`resmi_kucult`), against
//      `convert in.jpg -filter Catrom -resize 50% -quality 95 out.jpg` with MAGICK_THREAD_LIMIT=1;
//   2. a fill carrying out 16 such requests with 4 workers against 1.
// Usage: resim_bench [work folder (default: a new temp folder)] [repeats (3)]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "iskelet/cikislar.hpp"
#include "iskelet/doldur.hpp"
#include "iskelet/jpeg_yaz.hpp"
#include "iskelet/okuyucu.hpp"
#include "iskelet/resim.hpp"

namespace fs = std::filesystem;
using namespace velmarquin::iskelet;
using Saat = std::chrono::steady_clock;

namespace {

// The image dictionaries in pdf_16_istekli spell these sizes out as text (6000, 4000 and the
// halved 3000, 2000), so a change here must be repeated there.
constexpr uint32_t kEn = 6000, kBoy = 4000;

// A photograph stand-in: shading, edges, texture and noise.
std::vector<uint8_t> fotograf() {
  // Starting the product with size_t keeps it from wrapping in 32 bits at larger sizes; here it
  // gives 72,000,000 bytes.
  std::vector<uint8_t> v(size_t{kEn} * kBoy * 3);
  uint32_t r = 1;
  size_t i = 0;
  for (uint32_t y = 0; y < kBoy; ++y)
    for (uint32_t x = 0; x < kEn; ++x) {
      // The fixed seed and unsigned wrap-around yield the same picture in every run. The noise is
      // drawn from bits 16 and up because the low bits of such a generator repeat quickly; g lands
      // in -6..6.
      r = r * 1103515245u + 12345u;
      const int g = int((r >> 16) % 13) - 6;
      // The integer divisions form 300 x 200 tiles that alternate between 0 and 30: x = 299, y = 0
      // adds nothing, x = 300, y = 0 adds 30.
      const double d = std::sin(x * 0.004) * 70 + std::cos(y * 0.006) * 50 + ((x / 300 + y / 200) % 2) * 30 +
                       std::sin((x + y) * 0.2) * 8;
      // The sum can run from about -24 to 304, so it is clamped before the narrowing to a byte,
      // which would otherwise wrap bright spots to dark ones.
      for (int k = 0; k < 3; ++k) v[i++] = uint8_t(std::clamp(int(110 + d + k * 15 + g), 0, 255));
    }
  return v;
}

double saniye(Saat::time_point a) { return std::chrono::duration<double>(Saat::now() - a).count(); }

// Keeps the shortest run, since interference from other processes only lengthens a run. With zero
// repeats f never runs and the result stays 1e9.
template <class F>
double en_iyi(int tekrar, F&& f) {
  double e = 1e9;
  for (int i = 0; i < tekrar; ++i) {
    const auto a = Saat::now();
    f();
    e = std::min(e, saniye(a));
  }
  return e;
}

std::string pdf_16_istekli(const std::vector<uint8_t>& jpeg) {
  std::string s = "%PDF-1.7\n";
  std::vector<size_t> konum(20, 0);
  auto nesne = [&](int no, const std::string& govde) {
    // Taken before the append, so it is the byte offset where "N 0 obj" begins, as the xref table
    // needs.
    konum[size_t(no)] = s.size();
    s += std::to_string(no) + " 0 obj\n" + govde + "\nendobj\n";
  };
  nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  // Objects 3 to 18 each embed the whole JPEG. /Length counts the JPEG bytes alone, without the
  // line break before endstream.
  for (int i = 0; i < 16; ++i)
    nesne(3 + i, "<< /Type /XObject /Subtype /Image /Width 6000 /Height 4000 /BitsPerComponent 8 /ColorSpace "
                 "/DeviceRGB /Filter /DCTDecode /VQKucult [3000 2000 3] /Length " +
                     std::to_string(jpeg.size()) + " >>\nstream\n" + std::string(jpeg.begin(), jpeg.end()) +
                     "\nendstream");
  const size_t xref = s.size();
  s += "xref\n0 19\n0000000000 65535 f \n";
  char satir[32];
  for (int i = 1; i < 19; ++i) {
    // A classic xref entry is exactly 20 bytes, so the space before the line break and the zero
    // padding must stay.
    std::snprintf(satir, sizeof satir, "%010zu 00000 n \n", konum[size_t(i)]);
    s += satir;
  }
  s += "trailer\n<< /Size 19 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path klasor = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "velmarquin-resim-bench";
  const int tekrar = argc > 2 ? std::atoi(argv[2]) : 3;
  fs::create_directories(klasor);

  const std::vector<uint8_t> foto = fotograf();
  auto j = jpeg_yaz(foto.data(), foto.size(), kEn, kBoy, 3, 92, false);
  // Throws if jpeg_yaz returned its other alternative, ending the run before anything is measured.
  const auto jpeg = std::get<std::vector<uint8_t>>(j);
  const fs::path girdi = klasor / "foto.jpg", cikti = klasor / "yarim.jpg";
  std::ofstream(girdi, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
  std::printf("kaynak: %u x %u RGB, JPEG %.1f MB\n", kEn, kBoy, jpeg.size() / 1048576.0);

  ResimIstegi istek;
  istek.tur = ResimIstegi::Tur::kucult;
  istek.en = kEn;
  istek.boy = kBoy;
  istek.bilesen = 3;
  istek.yeniEn = kEn / 2;
  istek.yeniBoy = kBoy / 2;
  istek.filtre = ResimIstegi::Suzgec::dct;
  size_t yeni = 0;
  const double biz = en_iyi(tekrar, [&] { yeni = resmi_kucult(jpeg, istek).veri.size(); });
  const std::string komut = "MAGICK_THREAD_LIMIT=1 convert '" + girdi.string() +
                            "' -filter Catrom -resize 50% -quality 95 '" + cikti.string() + "'";
  // This time includes starting the process and reading and writing files, whereas resmi_kucult
  // above works from memory.
  const double onlar = en_iyi(tekrar, [&] {
    if (std::system(komut.c_str()) != 0) std::fprintf(stderr, "convert başarısız\n");
  });
  std::printf("yarıya indir + kalite 95, tek iş parçacığı: resmi_kucult %.2f s (%.1f MB), convert %.2f s (%.1f MB), "
              "oran %.2f\n",
              biz, yeni / 1048576.0, onlar, fs::exists(cikti) ? fs::file_size(cikti) / 1048576.0 : 0.0, biz / onlar);

  const std::string pdf = pdf_16_istekli(jpeg);
  double sure[2] = {};
  const unsigned isciler[2] = {1, 4};
  for (int k = 0; k < 2; ++k) {
    sure[k] = en_iyi(tekrar, [&] {
      // Opening the PDF is part of the measured time, and the span points into pdf, which outlives
      // every run.
      auto o = pdf_baytlardan_ac(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size()));
      if (!o) return;
      DoldurmaAyarlari a;
      a.resim_istekleri = true;
      a.resim_isleyici = resim_istegini_uygula;
      a.isci_sayisi = isciler[k];
      BellekCikisi c;
      auto r = iskeleti_doldur(*o, {}, c, a);
      // A fill that shrank fewer than 16 images is reported, but its time still counts.
      if (!r || r->rapor.kucultulen != 16) std::fprintf(stderr, "doldurma beklenmedik\n");
    });
  }
  // Speed-up is one-worker time over four-worker time: 8 s against 2 s would print 4.00.
  std::printf("16 istekli doldurma: 1 işçi %.2f s, 4 işçi %.2f s, hızlanma %.2f\n", sure[0], sure[1], sure[0] / sure[1]);
  return 0;
}
