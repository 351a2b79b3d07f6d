#pragma once
// The skeleton PDF convention shared with the page (`IskeletPdf`): the placeholder stream that
// stands for a large stream left in a stored source, its marker line, and the image requests
// the page may write into stream dictionaries.
//
// A placeholder (`IskeletYerTutucusu`) is a stream whose dictionary ends in
//   /Length <marker length> /VQIskelet [k n s]
// and whose whole data is the marker line "%VQISKELET k n\n": k is the index of the stored
// source in the list the fill is given, n the object number of the stream in that source, s the
// length of that stream's stored data.

#include <cstdint>
#include <optional>
#include <string>

#include "iskelet/deger.hpp"
#include "iskelet/suzgecler.hpp"

namespace velmarquin::iskelet {

// The threshold the page asks skeletons for: large-kind streams of at least this many bytes stay
// on the host.
inline constexpr uint64_t varsayilan_iskelet_esigi = 65'536;
// A stream reachable only through /PieceInfo stays on the host when it is longer than this.
inline constexpr uint64_t ozel_veri_esigi = 64;

struct YerTutucuIsareti {
  uint32_t kaynak_no = 0;  // kaynakNo
  uint32_t nesne_no = 0;   // nesneNo
};

// "%VQISKELET <k> <n>\n".
std::string iskelet_isareti_yaz(uint32_t kaynak_no, uint32_t nesne_no);

// The first /VQIskelet entry: a placeholder when its value is an array of 2 or 3 elements whose
// first two are integers, the first >= 0 and the second >= 1 (both kept as their low 32 bits).
// Any other value makes the stream an ordinary one.
std::optional<YerTutucuIsareti> iskelet_isaretini_oku(const Sozluk& sozluk);

// An image request of the page, read from a stream dictionary.
struct ResimIstegi {
  enum class Tur : uint8_t { kucult, sikistir };
  enum class Suzgec : uint8_t { yok, dct, flate };

  Tur tur = Tur::kucult;
  // kucult: target size (negative became 0) and components (0..4); sikistir: components (0..32).
  int64_t yeniEn = 0;
  int64_t yeniBoy = 0;
  int bilesen = 0;
  // /Width and /Height of the stream (absent or negative became 0).
  int64_t en = 0;
  int64_t boy = 0;
  // kucult only.
  Suzgec filtre = Suzgec::yok;
  std::optional<OngorucuParametreleri> ongorucu;  // Flate with /Predictor above 1
  int64_t renkDonusumu = -1;                      // /ColorTransform of a DCT stream
  // sikistir only: the stream has no decode parameters, so a predictor may be added.
  bool ongorucuSerbest = false;
};

// /VQKucult [w h c] (exactly three integer elements; others are passed over) on a stream whose
// /Filter is absent or exactly one DCTDecode or FlateDecode; otherwise /VQSikistir <n> (an
// integer) on a stream whose /Filter is exactly one FlateDecode. Anything else: no request.
std::optional<ResimIstegi> resim_istegini_oku(const Sozluk& sozluk);

}  // namespace velmarquin::iskelet
