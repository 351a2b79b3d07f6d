/*
 * Builds PDF test inputs in memory: six small documents that each stress another structure, and
 * one whose page count, tree width and images are chosen by the caller. Each builder adds numbered
 * objects to a PdfUretici, closes with cross-reference data and then takes the finished bytes. The
 * numbers inside the dictionary texts are written by hand in the small documents, so they must
 * agree with the numbers passed to nesne and akis, and /Size must stay one above the highest.
 */
#include "ornek_belgeler.hpp"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "pdf_uretici.hpp"

namespace velmarquin::test {

// Each component is a gradient in x and y with its own slopes, shifted by tohum and cut to eight
// bits, so the same arguments give the same bytes. The max calls avoid a division by zero when a
// side is one pixel long. For en 3, boy 1, bilesen 1 and tohum 1 the bytes are 37, 164 and 36, the
// last one being 292 wrapped.
std::string ornek_pikseller(int en, int boy, int bilesen, int tohum) {
  std::string s(static_cast<size_t>(en) * boy * bilesen, '\0');
  size_t i = 0;
  for (int y = 0; y < boy; ++y)
    for (int x = 0; x < en; ++x)
      for (int k = 0; k < bilesen; ++k)
        s[i++] = static_cast<char>((x * (k + 1) * 255 / std::max(1, en - 1) + y * (3 - k % 3) * 255 / std::max(1, boy - 1) +
                                    tohum * 37) & 0xFF);
  return s;
}

// Expects en * boy * bilesen bytes of interleaved samples; one component is taken as gray, and
// other counts as RGB.
std::string jpeg_kodla(const std::string& pikseller, int en, int boy, int bilesen, int kalite) {
  jpeg_compress_struct c{};
  jpeg_error_mgr h{};
  // The error handler must be in place before jpeg_create_compress, which may already report
  // errors through it. The standard handler ends the process on a fatal error.
  c.err = jpeg_std_error(&h);
  jpeg_create_compress(&c);
  // A null buffer makes jpeg_mem_dest allocate one itself and enlarge it as needed.
  unsigned char* tampon = nullptr;
  unsigned long boyut = 0;
  jpeg_mem_dest(&c, &tampon, &boyut);
  c.image_width = static_cast<JDIMENSION>(en);
  c.image_height = static_cast<JDIMENSION>(boy);
  c.input_components = bilesen;
  c.in_color_space = bilesen == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set before; they also reset the quality, so
  // that is set after.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, kalite, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // jpeg_write_scanlines advances next_scanline, which moves this pointer one row per pass and
    // ends the loop.
    JSAMPROW r = reinterpret_cast<JSAMPROW>(const_cast<char*>(pikseller.data())) +
                 static_cast<size_t>(c.next_scanline) * en * bilesen;
    jpeg_write_scanlines(&c, &r, 1);
  }
  // Finishing flushes the last output and settles tampon and boyut, so the copy comes after it.
  // Destroying the compressor does not release the buffer, hence the separate free.
  jpeg_finish_compress(&c);
  std::string s(reinterpret_cast<char*>(tampon), boyut);
  jpeg_destroy_compress(&c);
  std::free(tampon);
  return s;
}

namespace {

std::string sayi(int64_t n) { return std::to_string(n); }

std::string resim_sozlugu(int en, int boy, const std::string& renk, const std::string& ek = "") {
  return "/Type /XObject /Subtype /Image /Width " + sayi(en) + " /Height " + sayi(boy) + " /ColorSpace " + renk +
         " /BitsPerComponent 8" + ek;
}

// An unclosed dictionary: each user appends further entries and the final >>. The parent is fixed,
// so object 2 must be the page tree root.
const char* kSayfa = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] ";

// One page shows three images stored in different ways: Flate RGB, JPEG gray and unfiltered CMYK.
// An embedded file hangs off the catalog's name tree, outside the page.
std::string resimli() {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(ek.txt) 9 0 R] >> >> >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  u.nesne(3, std::string(kSayfa) +
                 "/Resources << /XObject << /Im0 5 0 R /Im1 6 0 R /Im2 7 0 R >> /Font << /F1 8 0 R >> >> "
                 "/Contents 4 0 R >>");
  u.akis(4, "",
         "q 200 0 0 150 0 150 cm /Im0 Do Q q 200 0 0 150 200 150 cm /Im1 Do Q q 200 0 0 150 0 0 cm /Im2 Do Q "
         "BT /F1 18 Tf 220 60 Td (Iskelet) Tj ET");
  u.akis(5, resim_sozlugu(400, 300, "/DeviceRGB", " /Filter /FlateDecode"), zlib_sikistir(ornek_pikseller(400, 300, 3)));
  u.akis(6, resim_sozlugu(300, 200, "/DeviceGray", " /Filter /DCTDecode"), jpeg_kodla(ornek_pikseller(300, 200, 1, 1), 300, 200, 1));
  // Without a filter the stream holds all 120 * 90 * 4 = 43200 bytes as they are.
  u.akis(7, resim_sozlugu(120, 90, "/DeviceCMYK"), ornek_pikseller(120, 90, 4, 2));
  u.nesne(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  u.nesne(9, "<< /Type /Filespec /F (ek.txt) /EF << /F 10 0 R >> >>");
  // #2F is the escape for a slash inside a PDF name, so the subtype reads text/plain.
  u.akis(10, "/Type /EmbeddedFile /Subtype /text#2Fplain", std::string(5000, 'e'));
  u.nesne(11, "<< /Title (Resimli) /Producer (sinama) >>");
  u.klasik_xref("/Size 12 /Root 1 0 R /Info 11 0 R /ID [<00112233445566778899aabbccddeeff><00112233445566778899aabbccddeeff>]", true);
  return u.metin();
}

// Objects 2, 3 and 5 are stored inside object stream 7, and a cross-reference stream takes the
// place of the classic table.
std::string nesne_akisli() {
  PdfUretici u("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.akis(4, "/Filter /FlateDecode", zlib_sikistir("q 300 0 0 200 50 50 cm /Im0 Do Q"));
  u.akis(6, resim_sozlugu(300, 200, "/DeviceRGB", " /Filter /FlateDecode"), zlib_sikistir(ornek_pikseller(300, 200, 3, 4)));
  u.nesne_akisi(7, {{2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                    {3, std::string(kSayfa) + "/Resources 5 0 R /Contents 4 0 R >>"},
                    {5, "<< /XObject << /Im0 6 0 R >> >>"}});
  auto g = u.dosya_girdileri();
  // A type 2 entry gives the number of the containing object stream and the index within it, so 0,
  // 1 and 2 must follow the order of the list passed to nesne_akisi.
  g[2] = {2, 7, 0};
  g[3] = {2, 7, 1};
  g[5] = {2, 7, 2};
  u.xref_akisi(8, g, "/Root 1 0 R");
  return u.metin();
}

std::string artimli() {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  u.nesne(3, std::string(kSayfa) + "/Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>");
  u.akis(4, "", "q 100 0 0 100 10 10 cm /Im0 Do Q");
  u.akis(5, resim_sozlugu(64, 64, "/DeviceGray"), ornek_pikseller(64, 64, 1, 5));
  const uint64_t ilk = u.klasik_xref("/Size 6 /Root 1 0 R");
  // The update replaces the content stream and adds a second image.
  u.nesne(3, std::string(kSayfa) + "/Resources << /XObject << /Im0 5 0 R /Im1 6 0 R >> >> /Contents 4 0 R >>");
  u.akis(4, "", "q 100 0 0 100 10 10 cm /Im0 Do Q q 100 0 0 100 200 100 cm /Im1 Do Q");
  u.akis(6, resim_sozlugu(80, 60, "/DeviceRGB", " /Filter /FlateDecode"), zlib_sikistir(ornek_pikseller(80, 60, 3, 6)));
  // /Prev chains the update to the first section. Objects 3 and 4 now occur twice in the bytes,
  // and the later ones count; /Size rises from 6 to 7 for the new object 6.
  u.klasik_xref("/Size 7 /Root 1 0 R /Prev " + sayi(static_cast<int64_t>(ilk)));
  return u.metin();
}

// The pages share content stream 6, but each has its own image object, 10, 11 or 12, with
// identical data, so equal streams appear under different numbers. Numbers 7 to 9 stay unused.
std::string paylasilan() {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
  const std::string veri = zlib_sikistir(ornek_pikseller(200, 150, 3, 7));
  for (int i = 0; i < 3; ++i) {
    u.nesne(3 + i, std::string(kSayfa) + "/Resources << /XObject << /Im0 " + sayi(10 + i) + " 0 R >> >> /Contents 6 0 R >>");
    u.akis(10 + i, resim_sozlugu(200, 150, "/DeviceRGB", " /Filter /FlateDecode"), veri);
  }
  u.akis(6, "", "q 200 0 0 150 100 75 cm /Im0 Do Q");
  u.klasik_xref("/Size 13 /Root 1 0 R", true);
  return u.metin();
}

// The page's piece info leads through private dictionary 5 to two streams that the page content
// does not draw: one of 22500 bytes before compression and one of four.
std::string parca_bilgili() {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  u.nesne(3, std::string(kSayfa) + "/Contents 4 0 R /PieceInfo << /Uygulama << /LastModified (D:2024) /Private 5 0 R >> >> >>");
  u.akis(4, "", "0 0 1 rg 50 50 300 200 re f");
  u.nesne(5, "<< /Veri 6 0 R /Kucuk 7 0 R >>");
  u.akis(6, "/Filter /FlateDecode", zlib_sikistir(std::string(20000, 'p') + ornek_pikseller(50, 50, 1)));
  u.akis(7, "", "kisa");
  u.klasik_xref("/Size 8 /Root 1 0 R", true);
  return u.metin();
}

// The font has generation 1 and the layer generation 2, so references must read 7 1 R and 9 2 R to
// match the last argument of nesne. Numbers 5 and 6 are left as a gap.
std::string kusakli() {
  PdfUretici u("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [9 2 R] /D << /Order [9 2 R] >> >> >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  u.nesne(3, std::string(kSayfa) +
                 "/Resources << /Font << /F1 7 1 R >> /Properties << /OC1 9 2 R >> >> /Contents 4 0 R >>");
  u.akis(4, "", "/OC /OC1 BDC BT /F1 24 Tf 40 140 Td (Katman) Tj ET EMC");
  u.nesne(7, "<< /Type /Font /Subtype /TrueType /BaseFont /Yok /FirstChar 32 /LastChar 32 /Widths [250] "
             "/FontDescriptor 8 0 R >>", 1);
  u.nesne(8, "<< /Type /FontDescriptor /FontName /Yok /Flags 32 /FontBBox [0 0 500 700] /ItalicAngle 0 /Ascent 700 "
             "/Descent 0 /CapHeight 700 /StemV 80 /FontFile2 10 0 R >>");
  u.nesne(9, "<< /Type /OCG /Name (Katman) >>", 2);
  // The bytes are filler, not a font program; only their count has to agree with /Length1.
  u.akis(10, "/Length1 3000", std::string(3000, 't'));
  u.klasik_xref("/Size 11 /Root 1 0 R", true);
  return u.metin();
}

}  // namespace

std::vector<OrnekBelge> ornek_belgeler() {
  return {{"resimli", resimli()},       {"nesne-akisli", nesne_akisli()}, {"artimli", artimli()},
          {"paylasilan", paylasilan()}, {"parca-bilgili", parca_bilgili()}, {"kusakli", kusakli()}};
}

// Writes content and image streams at once but holds the page objects back, because a page's
// parent number is known only after the tree is built. Needs at least one page, and a dal of at
// least 2 when there are more, since otherwise a level would not shrink and the loop would not
// end.
std::string cok_sayfali_belge(int sayfa, int dal, int resim_araligi, int resim_en, int resim_boy) {
  PdfUretici u;
  uint32_t sonraki = 3;                     // 1 catalog, 2 font
  // sayi is the number of pages below the node, 1 for a page itself; it ends up as /Count.
  struct Dugum {
    uint32_t no;
    int64_t sayi;
  };
  std::vector<Dugum> seviye;
  std::string resim;
  if (resim_araligi > 0) resim = zlib_sikistir(ornek_pikseller(resim_en, resim_boy, 3));
  std::vector<std::pair<uint32_t, std::string>> sayfa_govdeleri;
  for (int i = 0; i < sayfa; ++i) {
    const uint32_t s = sonraki++, c = sonraki++;
    std::string icerik = "BT /F1 24 Tf 40 140 Td (Sayfa " + sayi(i + 1) + ") Tj ET";
    std::string kaynaklar = "/Font << /F1 2 0 R >>";
    // An interval of 3 puts images on the first, fourth and seventh page and so on. Zero or less
    // means none, and testing that first avoids a modulo by zero.
    if (resim_araligi > 0 && i % resim_araligi == 0) {
      const uint32_t r = sonraki++;
      u.akis(r, resim_sozlugu(resim_en, resim_boy, "/DeviceRGB", " /Filter /FlateDecode"), resim);
      kaynaklar += " /XObject << /Im0 " + sayi(r) + " 0 R >>";
      icerik = "q 300 0 0 200 50 50 cm /Im0 Do Q " + icerik;
    }
    u.akis(c, "", icerik);
    sayfa_govdeleri.emplace_back(s, "/MediaBox [0 0 400 300] /Resources << " + kaynaklar + " >> /Contents " +
                                        sayi(c) + " 0 R");
    seviye.push_back({s, 1});
  }
  // Build the tree bottom-up; remember every node's parent.
  std::map<uint32_t, uint32_t> ebeveyn;
  std::map<uint32_t, std::pair<std::vector<uint32_t>, int64_t>> dugumler;
  // Runs at least once, so even a single page gets a parent node. Ten pages with dal 4 give nodes
  // of 4, 4 and 2 pages, then one root with a count of 10.
  do {
    std::vector<Dugum> ust;
    for (size_t i = 0; i < seviye.size(); i += static_cast<size_t>(dal)) {
      const uint32_t n = sonraki++;
      std::vector<uint32_t> cocuk;
      int64_t toplam = 0;
      for (size_t j = i; j < std::min(seviye.size(), i + static_cast<size_t>(dal)); ++j) {
        cocuk.push_back(seviye[j].no);
        toplam += seviye[j].sayi;
        ebeveyn[seviye[j].no] = n;
      }
      dugumler[n] = {cocuk, toplam};
      ust.push_back({n, toplam});
    }
    seviye = std::move(ust);
  } while (seviye.size() > 1);
  const uint32_t kok = seviye[0].no;
  for (const auto& [s, govde] : sayfa_govdeleri)
    u.nesne(s, "<< /Type /Page /Parent " + sayi(ebeveyn[s]) + " 0 R " + govde + " >>");
  for (const auto& [n, d] : dugumler) {
    std::string kids;
    for (uint32_t c : d.first) kids += sayi(c) + " 0 R ";
    // The root is the one node without a parent, so it gets no /Parent entry.
    std::string p = n == kok ? "" : "/Parent " + sayi(ebeveyn[n]) + " 0 R ";
    u.nesne(n, "<< /Type /Pages " + p + "/Kids [" + kids + "] /Count " + sayi(d.second) + " >>");
  }
  u.nesne(1, "<< /Type /Catalog /Pages " + sayi(kok) + " 0 R >>");
  u.nesne(2, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // sonraki is already one past the last number handed out, which is the value /Size needs.
  u.klasik_xref("/Size " + sayi(sonraki) + " /Root 1 0 R", true);
  return u.metin();
}

}  // namespace velmarquin::test
