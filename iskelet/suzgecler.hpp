#pragma once
// Stream filters: FlateDecode (and its abbreviation Fl) with the PNG predictors. Every other
// filter and the TIFF predictor are refused with a text. Also the dictionary queries about
// filters and decode parameters that the fill and the soft-mask code share.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "iskelet/deger.hpp"
#include "iskelet/hata.hpp"

namespace velmarquin::iskelet {

// The most bytes one decoded stream may produce; output beyond is cut without an error.
inline constexpr uint64_t varsayilan_cozme_siniri = 1'073'741'824;

struct FlateSonucu {
  std::vector<uint8_t> veri;
  bool kesik = false;         // the zlib data was damaged or cut short after some output
  bool sinira_ulasti = false;  // the output limit cut the data
};

// Inflates zlib data (with its header). Fails with "Flate çözülemedi" only when not a single
// byte came out; a damaged stream that produced bytes gives those bytes with `kesik` set.
// Output past `parca` bytes is gathered in pieces of that size and joined once at the end, so
// that the peak stays near the output's size (see the definition).
inline constexpr size_t varsayilan_cikti_parcasi = size_t{64} << 20;
IskeletSonucu<FlateSonucu> flate_ac(Metin girdi, uint64_t sinir = varsayilan_cozme_siniri,
                                    size_t parca = varsayilan_cikti_parcasi);

// A streaming zlib reader over a byte slice, for code that decodes data piece by piece (whole
// rows of a soft mask). The slice must outlive the reader.
class FlateOkuyucusu {
 public:
  explicit FlateOkuyucusu(Metin girdi);
  ~FlateOkuyucusu();
  FlateOkuyucusu(const FlateOkuyucusu&) = delete;
  FlateOkuyucusu& operator=(const FlateOkuyucusu&) = delete;

  // Fills exactly `uzunluk` bytes; a short or corrupt stream fails with "Flate çözülemedi".
  IskeletSonucu<Tamam> tam_oku(uint8_t* hedef, size_t uzunluk);

 private:
  struct Ic;
  std::unique_ptr<Ic> ic_;
};

inline FlateOkuyucusu flate_okuyucusu(Metin girdi) { return FlateOkuyucusu(girdi); }

// Undoes the PNG row predictors. Fails with "PNG öngörücü türü" for a row type above 4.
IskeletSonucu<std::vector<uint8_t>> png_ongorucusunu_coz(std::vector<uint8_t> veri, uint64_t piksel_bayti,
                                                          uint64_t satir_uzunlugu);

// The filter names of the first /Filter entry: none -> empty; a name -> one; an array of names
// -> those names. Any non-name element or any other kind -> nullopt (invalid).
std::optional<std::vector<std::string>> suzgec_listesi(const Sozluk& sozluk);

// The first /DecodeParms entry when it is a dictionary, or the first element of an array when
// that element is a dictionary; nullptr otherwise.
const Sozluk* kod_cozme_parametreleri(const Sozluk& sozluk);

struct OngorucuParametreleri {
  int64_t ongorucu = 1;
  int64_t renkler = 1;
  int64_t bilesen_biti = 8;
  int64_t sutunlar = 1;
};

// Predictor settings for an image request of the fill: integers as they are, reals truncated,
// defaults 1 / 8 / 1; small or negative values are not raised here.
OngorucuParametreleri ongorucu_parametreleri(const Sozluk* parametreler, int64_t ongorucu);

// The first entry's value when it is an integer >= 0.
std::optional<int64_t> negatif_olmayan_tamsayi(const Sozluk& sozluk, Metin anahtar);

// Decodes raw stream data with the stream dictionary's filters and predictor.
struct CozmeSonucu {
  std::vector<uint8_t> veri;
  bool kesik = false;  // damaged Flate data was decoded as far as it went
};
// The raw data is only read: the first filter inflates straight from it.
IskeletSonucu<CozmeSonucu> suzgecleri_uygula(const Sozluk& sozluk, Metin ham,
                                             uint64_t sinir = varsayilan_cozme_siniri);

// Text of arbitrary bytes with invalid UTF-8 replaced by U+FFFD.
std::string gecerli_utf8(Metin baytlar);

}  // namespace velmarquin::iskelet
