// Skeleton engine figures against the tools a prepress desk would otherwise use:
//   1. the fill of a skeleton-based output of about 1 GiB from its stored source into a file,
//      as a ratio to `cp` of the same bytes (both from and into the page cache; also with the
//      flush to disk on both sides);
//   2. the one-page extract (sayfa_pdf's work: open the stored file, write page N) of page 1 and
//      of the last page of a 10,000-page source, against `qpdf in.pdf --pages . N -- out.pdf`.
// Usage: iskelet_bench [work folder (default: a new temp folder)] [MiB of image data (1024)]
//                      [pages (10000)] [repeats (3)]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "iskelet/cikislar.hpp"
#include "iskelet/doldur.hpp"
#include "iskelet/iskelet_yaz.hpp"
#include "iskelet/okuyucu.hpp"
#include "iskelet/sayfa_pdfi.hpp"

namespace fs = std::filesystem;
using namespace velmarquin::iskelet;
using Saat = std::chrono::steady_clock;

namespace {

// Writes a PDF object by object to a file, remembering offsets, with a classic table at the end.
class DosyaBelgesi {
 public:
  // The header goes through `yaz` like everything else, so `konum_` counts its 15 bytes and the
  // first object is recorded at offset 15.
  explicit DosyaBelgesi(const fs::path& yol) : f_(yol, std::ios::binary) { yaz("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"); }
  // Every byte has to pass through here: the offsets come from `konum_` alone, and the stream is
  // never asked for its position.
  void yaz(const std::string& s) {
    f_.write(s.data(), static_cast<std::streamsize>(s.size()));
    konum_ += s.size();
  }
  void nesne(uint32_t no, const std::string& govde) {
    // Numbers may come in any order and with gaps; a skipped one keeps offset 0, which `bitir`
    // writes as a free entry.
    if (konumlar_.size() <= no) konumlar_.resize(no + 1, 0);
    // Taken before the object is written, since the table must point at the first digit of "N 0
    // obj".
    konumlar_[no] = konum_;
    yaz(std::to_string(no) + " 0 obj\n" + govde + "\nendobj\n");
  }
  // A stream whose data come from `uret` in pieces.
  void akis(uint32_t no, const std::string& sozluk, uint64_t uzunluk, const std::function<void(std::string&)>& uret) {
    if (konumlar_.size() <= no) konumlar_.resize(no + 1, 0);
    konumlar_[no] = konum_;
    // The length stands ahead of the data, so the caller must know it before the first piece is
    // made.
    yaz(std::to_string(no) + " 0 obj\n<<" + sozluk + " /Length " + std::to_string(uzunluk) + ">>\nstream\n");
    std::string parca;
    // `uret` must give at least one byte a call, or `yazilan` stops growing and the loop never
    // ends.
    for (uint64_t yazilan = 0; yazilan < uzunluk;) {
      uret(parca);
      // Cuts the last piece to what is left: for 9216 bytes and an 8 MiB piece, one call is made
      // and 9216 bytes of it are kept.
      parca.resize(std::min<uint64_t>(parca.size(), uzunluk - yazilan));
      yaz(parca);
      yazilan += parca.size();
    }
    yaz("\nendstream\nendobj\n");
  }
  // Call last and once: it writes the table from the offsets gathered so far and closes the file,
  // so that it can be opened for reading.
  void bitir(uint32_t kok) {
    const uint64_t tablo = konum_;
    std::string t = "xref\n0 " + std::to_string(konumlar_.size()) + "\n0000000000 65535 f\r\n";
    char satir[48];
    for (size_t i = 1; i < konumlar_.size(); ++i) {
      // Offset 0 can stand for "unused" because the header occupies the start of the file. Entries
      // are exactly 20 bytes, line end included, since readers find entry N by multiplication.
      if (konumlar_[i] == 0) {
        t += "0000000000 65535 f\r\n";
        continue;
      }
      std::snprintf(satir, sizeof satir, "%010llu 00000 n\r\n", static_cast<unsigned long long>(konumlar_[i]));
      t += satir;
    }
    t += "trailer\n<< /Size " + std::to_string(konumlar_.size()) + " /Root " + std::to_string(kok) + " 0 R >>\nstartxref\n" +
         std::to_string(tablo) + "\n%%EOF\n";
    yaz(t);
    f_.close();
  }

 private:
  std::ofstream f_;
  uint64_t konum_ = 0;
  std::vector<uint64_t> konumlar_;
};

// Pseudo-random bytes (xorshift): data that no file system compresses or deduplicates.
void rastgele(std::string& s, uint64_t& durum) {
  // A multiple of 8, so the 8-byte copies below end exactly at the end of the string.
  s.resize(8 << 20);
  for (size_t i = 0; i < s.size(); i += 8) {
    // The state belongs to the caller and carries on from piece to piece, so pieces differ. It
    // must not start at 0: shifts and xors of zero stay zero.
    durum ^= durum << 13;
    durum ^= durum >> 7;
    durum ^= durum << 17;
    std::memcpy(&s[i], &durum, 8);
  }
}

// Gives the shortest of `tekrar` runs in seconds, the one least disturbed by other load. `hazirla`
// runs before each of them, outside the timed part. With no repeats the result stays 1e30.
double sure(const std::function<void()>& is, int tekrar, const std::function<void()>& hazirla = {}) {
  double en_iyi = 1e30;
  for (int i = 0; i < tekrar; ++i) {
    if (hazirla) hazirla();
    const auto bas = Saat::now();
    is();
    en_iyi = std::min(en_iyi, std::chrono::duration<double>(Saat::now() - bas).count());
  }
  return en_iyi;
}

// Ends the whole process on failure; std::exit does not unwind the callers, so their removal of
// files is skipped and the work folder stays as it was.
void kontrol(bool tamam, const std::string& ne) {
  if (!tamam) {
    std::fprintf(stderr, "başarısız: %s\n", ne.c_str());
    std::exit(1);
  }
}

void dosyayi_onbellege_al(const fs::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  std::vector<char> t(1 << 20);
  // The last, short block makes `read` fail although it brought bytes, hence the second test: 2.5
  // MiB takes two full reads, one of half a MiB, then one of zero bytes that ends the loop.
  while (f.read(t.data(), static_cast<std::streamsize>(t.size())) || f.gcount() > 0) {
  }
}

// One whole fill, from opening both files to closing the target, so the time measured around it
// includes the parsing. Returns the number of bytes reported by the fill.
uint64_t doldur(const fs::path& yukleme, const fs::path& kaynak, const fs::path& hedef, bool senkron) {
  auto k = pdf_dosyadan_ac(kaynak);
  kontrol(k.tamam(), "kaynak açılmadı");
  auto i = pdf_dosyadan_ac(yukleme);
  kontrol(i.tamam(), "iskelet açılmadı");
  std::vector<PdfOkuyucu> kaynaklar;
  // `k` is moved from here; from now on the source is reached through `kaynaklar`.
  kaynaklar.push_back(std::move(*k));
  fs::remove(hedef);  // the file sink creates its file new
  auto d = DosyaCikisi::olustur(hedef);
  kontrol(d.tamam(), "hedef açılmadı");
  auto r = iskeleti_doldur(*i, kaynaklar, *d, {});
  // The error is read only when there is one; the text is built before `kontrol` looks at the
  // flag.
  kontrol(r.tamam(), r.tamam() ? "" : r.hata().metin);
  if (senkron) kontrol(d->senkronla().tamam(), "fsync");
  kontrol(d->kapat().tamam(), "close");
  return r->bayt;
}

void doldurma_olc(const fs::path& klasor, uint64_t mib, int tekrar) {
  const fs::path kaynak = klasor / "kaynak-buyuk.pdf";
  // Images of about 64 MiB: 1024 MiB gives 16 of 67,108,864 bytes, 100 MiB gives a single one of
  // 100 MiB. At least one, as the next line divides by it.
  const uint32_t resim = static_cast<uint32_t>(std::max<uint64_t>(1, mib / 64));
  const uint64_t resim_bayti = (mib << 20) / resim;
  {
    DosyaBelgesi b(kaynak);
    std::string kids, xobj, icerik;
    b.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    for (uint32_t i = 0; i < resim; ++i) {
      xobj += "/Im" + std::to_string(i) + " " + std::to_string(10 + i) + " 0 R ";
      // A grid of 10-point cells, 50 to a row: image 53 lands at x 30, y 10.
      icerik += "q 10 0 0 10 " + std::to_string(10 * (i % 50)) + " " + std::to_string(10 * (i / 50)) + " cm /Im" +
                std::to_string(i) + " Do Q\n";
    }
    b.nesne(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] /Resources << /XObject << " + xobj +
                   ">> >> /Contents 4 0 R >>");
    b.nesne(4, "<< /Length " + std::to_string(icerik.size()) + " >>\nstream\n" + icerik + "\nendstream");
    uint64_t durum = 88172645463325252ULL;
    // One row of 8-bit grey pixels, so the width equals the byte count and the raw data need no
    // filter. All images draw on the same `durum`, so none repeats another.
    for (uint32_t i = 0; i < resim; ++i)
      b.akis(10 + i, "/Type /XObject /Subtype /Image /Width " + std::to_string(resim_bayti) +
                         " /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
             resim_bayti, [&](std::string& s) { rastgele(s, durum); });
    b.bitir(1);
  }
  // The page holds the skeleton and sends a skeleton-based output; here the skeleton itself is
  // that output.
  const fs::path yukleme = klasor / "yukleme.cikti";
  {
    auto o = pdf_dosyadan_ac(kaynak);
    kontrol(o.tamam(), "kaynak açılmadı");
    BellekCikisi c;
    kontrol(iskelet_yaz(*o, {}, c).tamam(), "iskelet");
    std::ofstream(yukleme, std::ios::binary).write(reinterpret_cast<const char*>(c.veri.data()),
                                                   static_cast<std::streamsize>(c.veri.size()));
    std::printf("iskelet: %zu bayt, %u yer tutucu\n", c.veri.size(), resim);
  }
  dosyayi_onbellege_al(kaynak);
  const fs::path dolu = klasor / "dolu.pdf";
  const fs::path kopya = klasor / "kopya.pdf";
  // An untimed first fill: it gives the byte count for the rates and the file `cp` copies, so both
  // sides write the same bytes.
  uint64_t bayt = doldur(yukleme, kaynak, dolu, false);
  dosyayi_onbellege_al(dolu);
  // Removed before each run, so that `cp` creates a new file every time, as the fill does.
  auto sil = [&] {
    fs::remove(kopya);
  };
  auto sil_dolu = [&] {
    fs::remove(klasor / "dolu2.pdf");
  };
  for (bool senkron : {false, true}) {
    const double t_doldur =
        sure([&] { doldur(yukleme, kaynak, klasor / "dolu2.pdf", senkron); }, tekrar, sil_dolu);
    const std::string cp = "cp '" + dolu.string() + "' '" + kopya.string() + "'" +
                           (senkron ? " && sync '" + kopya.string() + "'" : std::string());
    // The time includes starting the shell and `cp`, and in the second round `sync` of the copy.
    const double t_cp = sure([&] { kontrol(std::system(cp.c_str()) == 0, "cp"); }, tekrar, sil);
    const double mib_s = static_cast<double>(bayt) / 1048576.0;
    // The ratio is `cp` time over fill time: above 1 the fill is the faster, and 0.50 means it
    // took twice as long.
    std::printf("%s: doldurma %.3f s (%.0f MiB/s), cp %.3f s (%.0f MiB/s), oran %.2f\n",
                senkron ? "diske yazarak (fsync / sync)" : "sayfa önbelleğine", t_doldur, mib_s / t_doldur, t_cp,
                mib_s / t_cp, t_cp / t_doldur);
  }
  std::printf("çıktı: %.1f MiB\n", static_cast<double>(bayt) / 1048576.0);
  fs::remove(kaynak);
  fs::remove(dolu);
  fs::remove(kopya);
  fs::remove(klasor / "dolu2.pdf");
}

void cikarma_olc(const fs::path& klasor, int sayfa, int tekrar) {
  const fs::path kaynak = klasor / "kaynak-sayfali.pdf";
  {
    DosyaBelgesi b(kaynak);
    std::string kids;
    const uint32_t ilk = 10;
    // Each page takes three numbers in a row, page, content and image, from 10 on: page 1 has 10,
    // 11 and 12, page 10,000 has 30007, 30008 and 30009. The loop below must keep to the same
    // step.
    for (int i = 0; i < sayfa; ++i) kids += std::to_string(ilk + 3 * i) + " 0 R ";
    b.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.nesne(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(sayfa) + " >>");
    b.nesne(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    uint64_t durum = 1234567;
    for (int i = 0; i < sayfa; ++i) {
      const uint32_t p = ilk + 3 * static_cast<uint32_t>(i);
      b.nesne(p, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> /XObject << "
                 "/Im0 " + std::to_string(p + 2) + " 0 R >> >> /Contents " + std::to_string(p + 1) + " 0 R >>");
      std::string icerik;
      for (int s = 0; s < 40; ++s)
        icerik += "BT /F1 10 Tf 50 " + std::to_string(800 - s * 18) + " Td (Sayfa " + std::to_string(i + 1) +
                  " satir " + std::to_string(s) + ") Tj ET\n";
      icerik += "q 200 0 0 150 300 100 cm /Im0 Do Q\n";
      b.nesne(p + 1, "<< /Length " + std::to_string(icerik.size()) + " >>\nstream\n" + icerik + "\nendstream");
      // 64 x 48 pixels of 3 bytes are 9216 bytes; `akis` keeps that much of each 8 MiB piece, and
      // the state moves on, so every page gets its own image.
      b.akis(p + 2, "/Type /XObject /Subtype /Image /Width 64 /Height 48 /ColorSpace /DeviceRGB /BitsPerComponent 8",
             64 * 48 * 3, [&](std::string& s) { rastgele(s, durum); });
    }
    b.bitir(1);
  }
  dosyayi_onbellege_al(kaynak);
  std::printf("kaynak: %d sayfa, %.1f MiB\n", sayfa, static_cast<double>(fs::file_size(kaynak)) / 1048576.0);
  // The first and last page show whether the cost depends on the position in the page list.
  for (int n : {1, sayfa}) {
    const double t_biz = sure(
        [&] {
          auto o = pdf_dosyadan_ac(kaynak);
          kontrol(o.tamam(), "açılmadı");
          BellekCikisi c;
          // Pages count from 0 here and from 1 in the `qpdf` command below. The result stays in
          // memory, while `qpdf` writes a file and its time includes process start.
          auto r = sayfa_pdfi_yaz(*o, static_cast<uint64_t>(n - 1), 4096, c);
          kontrol(r.tamam(), r.tamam() ? "" : r.hata().metin);
        },
        tekrar);
    const std::string q = "qpdf '" + kaynak.string() + "' --pages . " + std::to_string(n) + " -- '" +
                          (klasor / "qpdf-sayfa.pdf").string() + "'";
    const double t_qpdf = sure([&] { kontrol(std::system(q.c_str()) == 0, "qpdf"); }, tekrar);
    std::printf("sayfa %d: sayfa_pdf %.4f s, qpdf --pages %.4f s, qpdf / sayfa_pdf %.1f\n", n, t_biz, t_qpdf,
                t_qpdf / t_biz);
  }
  fs::remove(kaynak);
  fs::remove(klasor / "qpdf-sayfa.pdf");
}

}  // namespace

int main(int argc, char** argv) {
  fs::path klasor;
  if (argc > 1) {
    klasor = argv[1];
    fs::create_directories(klasor);
  } else {
    // A writable array, because mkdtemp replaces the X's in place with the name it created.
    char sablon[] = "/tmp/iskelet-bench.XXXXXX";
    kontrol(::mkdtemp(sablon) != nullptr, "mkdtemp");
    klasor = sablon;
  }
  const uint64_t mib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  const int sayfa = argc > 3 ? std::atoi(argv[3]) : 10'000;
  const int tekrar = argc > 4 ? std::atoi(argv[4]) : 3;
  std::printf("klasör %s\n", klasor.c_str());
  doldurma_olc(klasor, mib, tekrar);
  cikarma_olc(klasor, sayfa, tekrar);
  // Only a folder made here is deleted whole; one named by the user may hold other files.
  if (argc <= 1) fs::remove_all(klasor);
  return 0;
}
