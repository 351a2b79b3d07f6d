#pragma once
// Opening a PDF: the header version, the cross-reference map from object numbers to where each
// object lies, and the trailer entries the writers need. Damaged cross-reference data is
// rebuilt by scanning the file; what was repaired is recorded as data the caller can show.
//
// A PdfOkuyucu is used by one thread at a time: reading moves its source position and fills its
// object-stream cache.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "iskelet/buyuk_sayfa.hpp"
#include "iskelet/hata.hpp"

namespace velmarquin::iskelet {

class BaytKaynagi;

// One cross-reference entry.
struct XrefGirisi {
  enum Tur : uint16_t { dosyada = 0, akista = 1, bos = 2 };
  uint16_t tur = dosyada;
  uint16_t kusak = 0;        // kind 0 only
  uint32_t akis_no = 0;      // kind 1: object number of the object stream
  uint64_t konum = 0;        // kind 0: byte offset of the header; kind 1: index in the stream
};

// The cross-reference map: lookup by object number, iteration in ascending number.
//
// Numbers are mostly dense (1 to the number of objects), so entries live in a table indexed by
// the number itself: a lookup is one index, filling it one store, where a hash map paid a hash,
// a node and a probe per object on every open and fetch. A number far beyond what the entries
// so far justify (a few files number a handful of objects in the millions) goes to a small hash
// map beside the table instead, so the table never grows out of proportion to the entries.
class XrefHaritasi {
 public:
  const XrefGirisi* bul(uint32_t no) const {
    if (no < yogun_.size() && yogun_[no].tur != kBosYuva) return &yogun_[no];
    if (seyrek_.empty()) return nullptr;
    auto it = seyrek_.find(no);
    return it == seyrek_.end() ? nullptr : &it->second;
  }
  XrefGirisi* bul(uint32_t no) { return const_cast<XrefGirisi*>(std::as_const(*this).bul(no)); }
  size_t size() const { return sayi_; }
  bool empty() const { return sayi_ == 0; }
  // Object numbers in ascending order (valid after opening). Made when first asked for: a reader
  // that is only looked up by number (a fill's sources) never needs the list.
  const std::vector<uint32_t>& numaralar() const {
    if (!sirali_hazir_) sirali_yap();
    return sirali_;
  }
  uint32_t en_buyuk_no() const { return numaralar().empty() ? 0 : numaralar().back(); }

  // Used while opening.
  // Adds an entry for a number the map does not hold yet (the caller has looked it up).
  void ekle(uint32_t no, const XrefGirisi& g) {
    // Sections list their numbers in ascending order: the next number goes at the table's end.
    if (no == yogun_.size() && no < yogun_siniri()) {
      yogun_.push_back(g);
      ++sayi_;
      return;
    }
    ekle_ayri(no, g);
  }
  // Room for about this many more entries.
  void yer_ayir(uint64_t girdi);
  // Drops the free entries.
  void bos_girdileri_sil();
  void temizle();
  // Calls f(number, entry) for every entry, in no particular order.
  template <class F>
  void her_biri(F&& f) const {
    for (size_t no = 0; no < yogun_.size(); ++no)
      if (yogun_[no].tur != kBosYuva) f(static_cast<uint32_t>(no), yogun_[no]);
    for (const auto& [no, g] : seyrek_) f(no, g);
  }
  // The entries are complete (the end of opening): the ascending list is made again when asked for.
  void sirala();

  // Calls f(number) for every entry in ascending order while f returns true; the same numbers as
  // numaralar(), without making the list when every number lies in the table.
  template <class F>
  void artan_sirayla(F&& f) const {
    if (!seyrek_.empty()) {
      for (uint32_t no : numaralar())
        if (!f(no)) return;
      return;
    }
    for (size_t no = 0; no < yogun_.size(); ++no)
      if (yogun_[no].tur != kBosYuva && !f(static_cast<uint32_t>(no))) return;
  }

 private:
  // The kind of an unused slot of the table.
  static constexpr XrefGirisi::Tur kBosYuva = static_cast<XrefGirisi::Tur>(0xFFFF);
  // The table may reach this number for the entries it holds: at least a quarter of it in use,
  // or 65,536 slots (1 MiB) whatever the entries.
  uint64_t yogun_siniri() const { return 4 * (uint64_t{sayi_} + 1) + 65'536; }

  void ekle_ayri(uint32_t no, const XrefGirisi& g);
  void sirali_yap() const;

  // Reserved once from the table's length and filled in order: whole huge pages (see
  // buyuk_sayfa.hpp), one fault for what were hundreds.
  std::vector<XrefGirisi, BuyukBlokAyirici<XrefGirisi>> yogun_;
  // The hash map's entries come from one growing arena instead of one allocation each. Nothing is
  // given back before the reader goes (entries are only ever added, and cleared once by a repair
  // scan), and the map never holds more than the source's length allows.
  std::pmr::monotonic_buffer_resource alan_;
  std::pmr::unordered_map<uint32_t, XrefGirisi> seyrek_{&alan_};
  size_t sayi_ = 0;
  // A cache of the entries' order, kept by the const lookups (a reader is used by one thread at a
  // time).
  mutable std::vector<uint32_t> sirali_;
  mutable bool sirali_hazir_ = false;
};

// One thing the reader found broken and worked around.
struct OnarimKaydi {
  uint32_t nesne = 0;   // object number, 0 when the damage is not about one object
  uint64_t konum = 0;   // byte offset in the source
  std::string ne;       // what was wrong and what was done, in Turkish
};

struct AcmaAyarlari {
  // Fail on the first problem instead of repairing it.
  bool kati = false;
  // Repairs beyond this many are only counted.
  size_t onarim_kaydi_siniri = 256;
  // The most bytes one decoded stream (object or cross-reference stream) may produce.
  uint64_t azami_cozulmus_bayt = 1'073'741'824;
  // Decoded object streams kept: at most this many, and at most this many bytes together.
  size_t nesne_akisi_onbellek_sayisi = 32;
  uint64_t nesne_akisi_onbellek_bayti = 268'435'456;
};

// The highest object number the reader accepts; higher entries are dropped (and recorded), so
// that a writer can always number one or two new objects after the highest one.
inline constexpr uint32_t azami_nesne_no = 2'147'483'647;

struct OkuyucuDurumu;  // internal state (okuyucu_ic.hpp)

class PdfOkuyucu {
 public:
  explicit PdfOkuyucu(std::unique_ptr<OkuyucuDurumu> d);
  PdfOkuyucu(PdfOkuyucu&&) noexcept;
  PdfOkuyucu& operator=(PdfOkuyucu&&) noexcept;
  ~PdfOkuyucu();

  // The version text after "%PDF-" ("1.7" when none).
  const std::string& surum() const;
  // The trailer entries ID, Info, Root and Encrypt as (key, value source text), newest first met.
  const std::vector<std::pair<std::string, std::string>>& trailer() const;
  const XrefHaritasi& xref() const;
  uint64_t boyut() const;

  // What was repaired while opening and reading so far (capped list) and how many in all.
  const std::vector<OnarimKaydi>& onarimlar() const;
  size_t onarim_sayisi() const;
  // True when the cross-reference data was rebuilt by scanning the whole file.
  bool tarandi() const;

  OkuyucuDurumu& durum() { return *d_; }
  const OkuyucuDurumu& durum() const { return *d_; }

 private:
  std::unique_ptr<OkuyucuDurumu> d_;
};

// Opens a file through a 256 KiB buffered reader (the file is never read whole unless repair
// scans it, one 4 MiB chunk at a time).
IskeletSonucu<PdfOkuyucu> pdf_dosyadan_ac(const std::filesystem::path& yol, const AcmaAyarlari& ayarlar = {});
// Opens bytes in memory; the span is borrowed and must outlive the reader.
IskeletSonucu<PdfOkuyucu> pdf_baytlardan_ac(std::span<const uint8_t> baytlar, const AcmaAyarlari& ayarlar = {});
// Opens bytes in memory that the reader keeps.
IskeletSonucu<PdfOkuyucu> pdf_baytlardan_ac(std::vector<uint8_t>&& baytlar, const AcmaAyarlari& ayarlar = {});
// Opens any byte source.
IskeletSonucu<PdfOkuyucu> pdf_kaynaktan_ac(std::unique_ptr<BaytKaynagi> kaynak, const AcmaAyarlari& ayarlar = {});

}  // namespace velmarquin::iskelet
