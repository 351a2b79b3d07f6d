/*
 * Assembles a PDF by appending to one string, whose length at any moment is the file offset of the
 * next object. nesne records that offset and the generation, and akis and nesne_akisi both end in
 * it. The table writers turn recorded or given offsets into entries, so objects must be written
 * before the table that lists them. Text added through ham is not recorded.
 */
#include "pdf_uretici.hpp"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace velmarquin::test {

std::string zlib_sikistir(const std::string& veri) {
  // compressBound is the worst case; compress2 writes the real length back into n, and the string
  // is cut to it.
  uLongf n = compressBound(veri.size());
  std::string cikti(n, '\0');
  if (compress2(reinterpret_cast<Bytef*>(cikti.data()), &n, reinterpret_cast<const Bytef*>(veri.data()), veri.size(),
                6) != Z_OK)
    throw std::runtime_error("compress2");
  cikti.resize(n);
  return cikti;
}

PdfUretici::PdfUretici(std::string baslik) : metin_(std::move(baslik)) {}

PdfUretici& PdfUretici::ham(const std::string& s) {
  metin_ += s;
  return *this;
}

uint64_t PdfUretici::nesne(uint32_t no, const std::string& govde, uint16_t kusak) {
  uint64_t k = konum();
  // Writing a number again replaces its offset, so a later table points at the newest copy, as an
  // incremental update needs.
  konumlar_[no] = k;
  son_tablodan_beri_[no] = k;
  kusaklar_[no] = kusak;
  metin_ += std::to_string(no) + " " + std::to_string(kusak) + " obj\n" + govde + "\nendobj\n";
  return k;
}

uint64_t PdfUretici::akis(uint32_t no, const std::string& sozluk_ici, const std::string& veri, uint16_t kusak) {
  std::string sozluk = "<<" + sozluk_ici;
  if (sozluk_ici.find("/Length") == std::string::npos) sozluk += " /Length " + std::to_string(veri.size());
  sozluk += ">>";
  return nesne(no, sozluk + "\nstream\n" + veri + "\nendstream", kusak);
}

uint64_t PdfUretici::nesne_akisi(uint32_t no, const std::map<uint32_t, std::string>& nesneler, bool sikistir) {
  std::string baslik, govde;
  // The head pairs each number with an offset counted from /First. Objects 4 (12) and 5 ([1]) give
  // the head "4 0 5 3 ", so /First is 8. The objects inside are not recorded in konumlar_; only
  // the container is.
  for (const auto& [n, metin] : nesneler) {
    baslik += std::to_string(n) + " " + std::to_string(govde.size()) + " ";
    govde += metin + "\n";
  }
  std::string veri = baslik + govde;
  std::string sozluk = "/Type /ObjStm /N " + std::to_string(nesneler.size()) + " /First " + std::to_string(baslik.size());
  if (sikistir) return akis(no, sozluk + " /Filter /FlateDecode", zlib_sikistir(veri));
  return akis(no, sozluk, veri);
}

uint64_t PdfUretici::klasik_xref(const std::string& trailer_ici, bool hepsi) {
  const auto& hangi = hepsi ? konumlar_ : son_tablodan_beri_;
  uint64_t k = konum();
  std::string t = "xref\n0 1\n0000000000 65535 f \n";
  // Runs of consecutive numbers.
  auto it = hangi.begin();
  // Objects 1, 2, 3 and 7 give two subsections, "1 3" and "7 1".
  while (it != hangi.end()) {
    auto bas = it;
    uint32_t onceki = it->first;
    size_t n = 1;
    for (++it; it != hangi.end() && it->first == onceki + 1; ++it, ++n) onceki = it->first;
    t += std::to_string(bas->first) + " " + std::to_string(n) + "\n";
    for (auto j = bas; j != it; ++j) {
      char satir[32];
      // A classic entry must be exactly 20 bytes: 10 digits, blank, 5 digits, blank, n, blank,
      // line feed.
      std::snprintf(satir, sizeof satir, "%010llu %05u n \n", static_cast<unsigned long long>(j->second),
                    static_cast<unsigned>(kusaklar_.at(j->first)));
      t += satir;
    }
  }
  t += "trailer\n<<" + trailer_ici + ">>\n";
  metin_ += t;
  // The next table then lists only objects written after this one, unless hepsi is set.
  son_tablodan_beri_.clear();
  startxref(k);
  return k;
}

std::map<uint32_t, PdfUretici::XrefKaydi> PdfUretici::dosya_girdileri() const {
  std::map<uint32_t, XrefKaydi> g;
  for (const auto& [no, k] : konumlar_) g[no] = {1, k, kusaklar_.at(no)};
  return g;
}

uint64_t PdfUretici::xref_akisi(uint32_t no, const std::map<uint32_t, XrefKaydi>& girdiler, const std::string& ek,
                                bool startxref_yaz) {
  std::string veri, index;
  auto it = girdiler.begin();
  while (it != girdiler.end()) {
    uint32_t bas = it->first, onceki = bas;
    size_t n = 0;
    // n == 0 lets the first entry of a run in, as its number equals onceki and not onceki + 1.
    for (; it != girdiler.end() && (n == 0 || it->first == onceki + 1); ++it, ++n) {
      onceki = it->first;
      const XrefKaydi& g = it->second;
      veri.push_back(static_cast<char>(g.tur));
      // Big-endian, as /W [1 4 2] says: offset 300 becomes 00 00 01 2C.
      for (int s = 3; s >= 0; --s) veri.push_back(static_cast<char>((g.a2 >> (8 * s)) & 0xFF));
      veri.push_back(static_cast<char>((g.a3 >> 8) & 0xFF));
      veri.push_back(static_cast<char>(g.a3 & 0xFF));
    }
    index += std::to_string(bas) + " " + std::to_string(n) + " ";
  }
  // One above the highest number, counting the stream itself, which need not be among the entries.
  uint32_t size = girdiler.empty() ? no + 1 : std::max(no, girdiler.rbegin()->first) + 1;
  uint64_t k = akis(no,
                    "/Type /XRef /W [1 4 2] /Index [" + index + "] /Size " + std::to_string(size) +
                        " /Filter /FlateDecode " + ek,
                    zlib_sikistir(veri));
  if (startxref_yaz) startxref(k);
  return k;
}

void PdfUretici::startxref(uint64_t ofset) { metin_ += "startxref\n" + std::to_string(ofset) + "\n%%EOF\n"; }

std::string basit_pdf() {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  u.nesne(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  u.klasik_xref("/Size 4 /Root 1 0 R");
  return u.metin();
}

}  // namespace velmarquin::test
