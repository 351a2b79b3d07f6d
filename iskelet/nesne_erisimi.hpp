#pragma once
// On-demand access to the objects of an opened PDF: fetching an indirect object by number (in
// the file or inside an object stream), repairing a slightly wrong cross-reference offset,
// finding a stream's data and its length, reading, copying and decoding that data, and the
// trailer lookups.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "iskelet/ayristirici.hpp"
#include "iskelet/deger.hpp"
#include "iskelet/hata.hpp"
#include "iskelet/okuyucu.hpp"

namespace velmarquin::iskelet {

// Where a stream's stored (still encoded) data lies in the source.
struct Akis {
  uint64_t veri_basi = 0;  // absolute byte offset
  uint64_t uzunluk = 0;    // data length in bytes
};

// One indirect object as fetched.
struct DolayliNesne {
  uint32_t no = 0;
  uint16_t kusak = 0;         // as written in the header; 0 for objects of object streams
  std::string kaynak_metni;   // the value's bytes (a stream: its dictionary text only)
  Nesne deger;                // parsed from kaynak_metni: its ranges index that text
  std::optional<Akis> akis;   // set for a stream

  bool akis_mi() const { return akis.has_value(); }
  Metin metin() const { return kaynak_metni; }
  // The dictionary of a stream (or of a dictionary object); nullptr for other kinds.
  const Sozluk* sozluk() const { return deger.sozluk_mu() ? &deger.sozluk : nullptr; }
};

// Fetches the object with this number (the generation of a reference plays no part).
IskeletSonucu<DolayliNesne> nesne_al(PdfOkuyucu& okuyucu, uint32_t no);

// The text of an object that lies in the file (not in an object stream) and is not a stream,
// read without building its value: all a copy of it needs. The text lies in the reader's window
// and stays valid until the reader's next read. Nothing (never an error) when the object lies in
// an object stream, is a stream or does not read cleanly at its recorded offset: the caller then
// fetches it with `nesne_al`, which repairs or reports as always.
struct DuzNesneMetni {
  uint16_t kusak = 0;
  Metin metin;
};
std::optional<DuzNesneMetni> duz_nesne_metni(PdfOkuyucu& okuyucu, uint32_t no);

// The same for an object that may also be a stream: its value's text (a stream: its dictionary),
// read without building the value, and for a stream where its data lie, with the entries of its
// dictionary added to `girdiler` (ranges relative to the text; the caller clears it). A stream
// is read this way only when its first /Length is a direct integer that "endstream" confirms
// (what `nesne_al` then takes without a search); otherwise false (`sonuc` and `girdiler` then
// hold nothing of use), as above. The text stays valid until the reader's next read.
struct GezilenNesne {
  uint16_t kusak = 0;
  Metin metin;
  std::optional<Akis> akis;
};
bool nesneyi_gez(PdfOkuyucu& okuyucu, uint32_t no, std::vector<GezilenGirdi>& girdiler, GezilenNesne& sonuc);

// The text and the references of an object that is not a stream, read without building its
// value: what `nesne_al` and referanslari_topla give for it, in the same order. The text stays
// valid until the reader's next read. An object in an object stream is read this way only when
// its container is already decoded and kept. Nothing (never an error; `referanslar` as they
// were) where duz_nesne_metni gives nothing or the container is not at hand: the caller then
// uses `nesne_al`.
std::optional<DuzNesneMetni> duz_nesne_referanslari(PdfOkuyucu& okuyucu, uint32_t no,
                                                    const ReferansToplayici& referanslar);

// Reads the indirect object whose header should begin at the offset. Without an expected number
// the number check is skipped and error texts carry 0 as the number.
IskeletSonucu<DolayliNesne> konumdaki_nesneyi_oku(PdfOkuyucu& okuyucu, std::optional<uint32_t> beklenen,
                                                  uint64_t konum);

// Whether "endstream" follows at the offset after optional white space.
IskeletSonucu<bool> endstream_izliyor_mu(PdfOkuyucu& okuyucu, uint64_t konum);

// The data length up to the first "endstream" after the data start, without one end of line.
IskeletSonucu<uint64_t> endstream_ara(PdfOkuyucu& okuyucu, uint64_t veri_basi);

struct HamVeri {
  std::vector<uint8_t> bayt;
  bool sona_ulasti = false;  // the read reached the end of the source
};

// Up to `uzunluk` bytes from the offset (fewer at the end of the source).
IskeletSonucu<HamVeri> akis_verisini_oku(PdfOkuyucu& okuyucu, uint64_t konum, uint64_t uzunluk);

// Where copied bytes go (a writer's output channel).
class BaytYazici {
 public:
  virtual ~BaytYazici() = default;
  virtual IskeletSonucu<Tamam> yaz(Metin baytlar) = 0;
};

// Copies exactly `uzunluk` raw bytes into the writer in pieces, never holding them whole.
// Fewer bytes in the source: "akış dosya sonunda kesik".
IskeletSonucu<Tamam> akis_verisini_kopyala(PdfOkuyucu& okuyucu, uint64_t konum, uint64_t uzunluk, BaytYazici& yazici);

// Decodes a stream's data (FlateDecode and PNG predictors only).
IskeletSonucu<std::vector<uint8_t>> akis_verisini_coz(PdfOkuyucu& okuyucu, const Sozluk& sozluk, uint64_t veri_basi,
                                                      uint64_t uzunluk);
IskeletSonucu<std::vector<uint8_t>> akis_verisini_coz(PdfOkuyucu& okuyucu, const DolayliNesne& akis_nesnesi);

// The object number of the trailer entry with the key when its text parses to a reference.
std::optional<uint32_t> trailer_referansi(const PdfOkuyucu& okuyucu, Metin anahtar);
std::vector<uint32_t> trailer_referanslari(const PdfOkuyucu& okuyucu, std::initializer_list<Metin> anahtarlar);

// An independent copy of a dictionary entry with its own source text; the copy's ranges index
// that text (the key starts at 0).
struct KopyaGirdi {
  std::string anahtar;
  Nesne deger;
  std::string kaynak_metni;
};
KopyaGirdi sozluk_girdisini_kopyala(const SozlukGirdisi& girdi, Metin kaynak);

}  // namespace velmarquin::iskelet
