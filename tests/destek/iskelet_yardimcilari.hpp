#pragma once
// Helpers of the skeleton tests: opening bytes, writing skeletons and fills into memory, and the
// object-by-object comparison of two PDFs.

#include <cstdint>
#include <string>
#include <vector>

#include "iskelet/doldur.hpp"
#include "iskelet/iskelet_yaz.hpp"
#include "iskelet/okuyucu.hpp"

namespace velmarquin::test {

std::vector<uint8_t> baytlar(const std::string& s);
std::string metin(const std::vector<uint8_t>& v);

// Opens bytes that the reader keeps (a failed open fails the test and gives an empty reader).
iskelet::PdfOkuyucu bellekten_ac(std::vector<uint8_t> v);

// The skeleton of the PDF text (or "!" + the error text).
std::string iskelet_metni(const std::string& pdf, uint64_t esik = iskelet::varsayilan_iskelet_esigi,
                          uint32_t kaynak_no = 0);

// Fills skeleton bytes from the sources (PDF texts) into memory; "!" + error text on failure.
std::string doldur(const std::string& iskelet, const std::vector<std::string>& kaynaklar,
                   const iskelet::DoldurmaAyarlari& ayarlar = {}, iskelet::DoldurmaSonucu* sonuc = nullptr);

// "" when `b` holds exactly the objects of `a` (same numbers and generations; ordinary objects
// with the same value text; streams with the same data and the same dictionary entries apart from
// /Length), else the first difference. Cross-reference and object streams of `a` are not
// expected in `b`; their objects are.
std::string nesneler_ayni(iskelet::PdfOkuyucu& a, iskelet::PdfOkuyucu& b);

// The stored data of a stream object (empty when it is not one).
std::string akis_verisi(iskelet::PdfOkuyucu& o, uint32_t no);
// The value text of an object, or "!" + the error.
std::string nesne_metni(iskelet::PdfOkuyucu& o, uint32_t no);

}  // namespace velmarquin::test
