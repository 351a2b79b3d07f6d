#pragma once
// Builds small PDFs for the reader's tests byte by byte, recording where each object begins, so
// that a test can damage exactly what it means to damage.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmarquin::test {

std::string zlib_sikistir(const std::string& veri);

class PdfUretici {
 public:
  explicit PdfUretici(std::string baslik = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");

  uint64_t konum() const { return metin_.size(); }
  const std::string& metin() const { return metin_; }
  std::vector<uint8_t> baytlar() const { return {metin_.begin(), metin_.end()}; }

  // Appends raw text.
  PdfUretici& ham(const std::string& s);
  // "N G obj\n<govde>\nendobj\n"; returns the header's offset.
  uint64_t nesne(uint32_t no, const std::string& govde, uint16_t kusak = 0);
  // A stream with a correct direct /Length (unless `sozluk` already names one).
  uint64_t akis(uint32_t no, const std::string& sozluk_ici, const std::string& veri, uint16_t kusak = 0);
  // An object stream holding the given objects (number -> value text), Flate-compressed.
  uint64_t nesne_akisi(uint32_t no, const std::map<uint32_t, std::string>& nesneler, bool sikistir = true);

  // A classic table of the objects written since the last table (or all with `hepsi`), with
  // the trailer text; writes startxref and %%EOF. Returns the table's offset.
  uint64_t klasik_xref(const std::string& trailer_ici, bool hepsi = false);
  // A cross-reference stream object `no` over entries given as (number -> (type, f2, f3)).
  struct XrefKaydi {
    uint8_t tur;
    uint64_t a2;
    uint64_t a3;
  };
  uint64_t xref_akisi(uint32_t no, const std::map<uint32_t, XrefKaydi>& girdiler, const std::string& ek_sozluk,
                      bool startxref_yaz = true);
  // Entries for every object written so far (type 1), for use with xref_akisi.
  std::map<uint32_t, XrefKaydi> dosya_girdileri() const;

  void startxref(uint64_t ofset);
  uint64_t nesne_konumu(uint32_t no) const { return konumlar_.at(no); }

 private:
  std::string metin_;
  std::map<uint32_t, uint64_t> konumlar_;
  std::map<uint32_t, uint64_t> son_tablodan_beri_;
  std::map<uint32_t, uint16_t> kusaklar_;
};

// A minimal valid document: catalogue 1, pages 2, one page 3, with a classic table.
std::string basit_pdf();

}  // namespace velmarquin::test
