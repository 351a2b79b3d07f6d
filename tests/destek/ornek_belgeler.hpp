#pragma once
// Generated PDFs for the skeleton, fill and extract tests: each one valid (qpdf --check passes),
// most of them renderable, covering the kinds of stream and structure the engine treats apart.

#include <cstdint>
#include <string>
#include <vector>

namespace velmarquin::test {

struct OrnekBelge {
  std::string ad;
  std::string pdf;
};

// The set: images (Flate RGB, DCT gray, raw CMYK), a font program, an embedded file, an object
// stream with a cross-reference stream, an incremental update, shared identical images, private
// /PieceInfo data, generations above 0, an /OCProperties catalog.
std::vector<OrnekBelge> ornek_belgeler();

// 8-bit samples of a smooth pattern (components interleaved).
std::string ornek_pikseller(int en, int boy, int bilesen, int tohum = 0);
// A baseline JPEG of those samples (1 or 3 components), made with libjpeg.
std::string jpeg_kodla(const std::string& pikseller, int en, int boy, int bilesen, int kalite = 80);

// A document of `sayfa` pages in a balanced page tree (at most `dal` kids per node); each page
// has a content stream with its number and, every `resim_araligi` pages (0: never), a Flate RGB
// image of `resim_en` × `resim_boy` pixels of its own.
std::string cok_sayfali_belge(int sayfa, int dal = 10, int resim_araligi = 0, int resim_en = 64, int resim_boy = 48);

}  // namespace velmarquin::test
