#pragma once
// Decoding of DCT (JPEG) stream data into 8-bit samples with the program's own colour rules:
// the decoder hands the samples as coded; YCbCr becomes RGB and YCCK becomes CMYK only when the
// Adobe marker or /ColorTransform says so.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "iskelet/deger.hpp"

namespace velmarquin::iskelet {

struct JpegCozumu {
  std::vector<uint8_t> ornekler;  // rows top to bottom, components interleaved, no padding
  uint32_t en = 0;
  uint32_t boy = 0;
  int bilesen = 0;     // 1, 3 or 4
  bool adobe = false;  // an APP14 "Adobe" marker was present
  // The data ended before the image did: the samples past that point are the decoder's filling,
  // not the picture.
  bool eksik = false;
  // The failure sentence ("JPEG okunamadı: …", "16 bit", "çok büyük", "resim okunamadı"); the
  // other fields are then empty.
  std::optional<std::string> hata;
};

// The largest number of samples (width × height × components) a decode may produce.
inline constexpr uint64_t azami_jpeg_ornegi = 300'000'000;

// A progressive JPEG may have no more scans than this: decoding time grows with the scan count,
// which a small file can make huge.
inline constexpr int azami_jpeg_taramasi = 500;

// What the stream dictionary says the frame must be. It is compared with the frame header before
// anything is decoded or allocated: "JPEG ölçüsü sözlükle uyuşmuyor", "JPEG bileşen sayısı renk
// uzayıyla uyuşmuyor".
struct BeklenenJpeg {
  uint64_t en = 0;
  uint64_t boy = 0;
  int bilesen = 0;  // 0: any
};

// `renk_donusumu` is /ColorTransform of the stream's decode parameters (-1 when absent).
JpegCozumu jpeg_coz(Metin veri, int64_t renk_donusumu, uint64_t azami_ornek = azami_jpeg_ornegi,
                    const BeklenenJpeg* beklenen = nullptr);

}  // namespace velmarquin::iskelet
