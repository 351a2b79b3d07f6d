// Large decoded streams: an object stream that inflates far past the reader's cache budget, and a
// stream that decodes to the 1 GiB limit.
//
//   buyuk_akis_bench [folder] [runs (default 5)]
//
// Writes two small files into the folder:
//   - nesne-akisi.pdf: one page whose objects (and 198 more) lie in one object stream that
//     inflates to 300 MiB: each of its 200 objects is followed by 1.5 MiB of blanks;
//   - gib-akis.pdf: one Flate stream of 1 GiB of zeros (about 1 MiB in the file).
// Then runs each measured job as its own process under `/usr/bin/time -v` (peak resident size
// from its report, wall time around it), the project and its anchor alternating, and prints the
// median of the runs:
//   - open + fetch every object, the skeleton (`iskelet_yaz`) and the one-page extract
//     (`sayfa_pdfi_yaz` of page 1) of nesne-akisi.pdf, each against `qpdf --check` of the same file;
//   - decoding the 1 GiB stream (`akis_verisini_coz`), with its peak memory.
// The same program is its own child: `buyuk_akis_bench --is <job> <file>`.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "iskelet/cikislar.hpp"
#include "iskelet/iskelet_yaz.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/okuyucu.hpp"
#include "iskelet/sayfa_pdfi.hpp"

namespace fs = std::filesystem;
using namespace velmarquin::iskelet;

namespace {

// zlib data of `parcalar` given in order, compressed as one stream without holding the whole.
class Sikistirici {
 public:
  Sikistirici() { deflateInit(&z_, 9); }
  ~Sikistirici() { deflateEnd(&z_); }
  void ekle(const std::string& s, bool son = false) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
    z_.avail_in = static_cast<uInt>(s.size());
    char t[65536];
    int r;
    do {
      z_.next_out = reinterpret_cast<Bytef*>(t);
      z_.avail_out = sizeof t;
      r = deflate(&z_, son ? Z_FINISH : Z_NO_FLUSH);
      cikti.append(t, sizeof t - z_.avail_out);
    } while (z_.avail_out == 0 || (son && r != Z_STREAM_END));
  }
  std::string cikti;

 private:
  z_stream z_{};
};

struct Yazici {
  std::string b = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<uint64_t> konum;
  void nesne(uint32_t no, const std::string& govde) {
    if (konum.size() <= no) konum.resize(no + 1, 0);
    konum[no] = b.size();
    b += std::to_string(no) + " 0 obj\n" + govde + "\nendobj\n";
  }
  void bitir(const fs::path& yol, const std::string& ek_trailer = "") {
    uint64_t t = b.size();
    b += "xref\n0 " + std::to_string(konum.size()) + "\n";
    char satir[32];
    for (size_t no = 0; no < konum.size(); ++no) {
      if (konum[no] == 0) std::snprintf(satir, sizeof satir, "0000000000 65535 f \n");
      else std::snprintf(satir, sizeof satir, "%010llu 00000 n \n", static_cast<unsigned long long>(konum[no]));
      b += satir;
    }
    b += "trailer\n<< /Size " + std::to_string(konum.size()) + " /Root 1 0 R" + ek_trailer + " >>\nstartxref\n" +
         std::to_string(t) + "\n%%EOF\n";
    std::ofstream(yol, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
  }
};

// Objects 10..209 in object stream 5 (cross-reference stream 6); 10 is the page, 11 its content
// font, 12 .. 209 a chain of dictionaries the page reaches through /VQZincir.
void nesne_akisli_yaz(const fs::path& yol) {
  const int adet = 200;
  const size_t dolgu = 1'572'864;  // 1.5 MiB
  std::vector<std::string> metinler;
  for (int i = 0; i < adet; ++i) {
    const uint32_t no = 10 + static_cast<uint32_t>(i);
    if (i == 0)
      metinler.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R /Resources << /Font << "
                         "/F1 11 0 R >> >> /VQZincir 12 0 R >>");
    else if (i == 1)
      metinler.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    else
      metinler.push_back("<< /Sira " + std::to_string(i) + (no + 1 < 10 + adet ? " /Sonraki " + std::to_string(no + 1) + " 0 R" : "") +
                         " >>");
  }
  std::string baslik;
  uint64_t ofset = 0;
  for (int i = 0; i < adet; ++i) {
    baslik += std::to_string(10 + i) + " " + std::to_string(ofset) + " ";
    ofset += metinler[static_cast<size_t>(i)].size() + dolgu;
  }
  Sikistirici z;
  z.ekle(baslik);
  const std::string bosluk(dolgu, ' ');
  for (int i = 0; i < adet; ++i) {
    z.ekle(metinler[static_cast<size_t>(i)]);
    z.ekle(bosluk, i + 1 == adet);
  }
  Yazici y;
  y.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  y.nesne(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>");
  const std::string icerik = "BT /F1 24 Tf 72 720 Td (Nesne akisi) Tj ET";
  y.nesne(3, "<< /Length " + std::to_string(icerik.size()) + " >>\nstream\n" + icerik + "\nendstream");
  y.nesne(5, "<< /Type /ObjStm /N " + std::to_string(adet) + " /First " + std::to_string(baslik.size()) +
                 " /Filter /FlateDecode /Length " + std::to_string(z.cikti.size()) + " >>\nstream\n" + z.cikti +
                 "\nendstream");
  // A cross-reference stream: types 1 for 1, 2, 3, 5; type 2 for the objects in 5.
  std::string girdiler;
  auto girdi = [&](int tur, uint64_t a, uint64_t b) {
    girdiler += static_cast<char>(tur);
    for (int k = 3; k >= 0; --k) girdiler += static_cast<char>((a >> (8 * k)) & 0xFF);
    girdiler += static_cast<char>((b >> 8) & 0xFF);
    girdiler += static_cast<char>(b & 0xFF);
  };
  const uint64_t xref_konum = y.b.size();
  for (uint32_t no = 0; no < 10 + adet; ++no) {
    if (no == 0 || no == 4 || (no >= 7 && no < 10)) girdi(0, 0, 0);
    else if (no == 6) girdi(1, xref_konum, 0);
    else if (no < 10) girdi(1, y.konum[no], 0);
    else girdi(2, 5, no - 10);
  }
  y.b += "6 0 obj\n<< /Type /XRef /Size " + std::to_string(10 + adet) + " /W [1 4 2] /Root 1 0 R /Length " +
         std::to_string(girdiler.size()) + " >>\nstream\n" + girdiler + "\nendstream\nendobj\nstartxref\n" +
         std::to_string(xref_konum) + "\n%%EOF\n";
  std::ofstream(yol, std::ios::binary).write(y.b.data(), static_cast<std::streamsize>(y.b.size()));
}

void gib_akis_yaz(const fs::path& yol) {
  Sikistirici z;
  const std::string sifir(64 << 20, '\0');
  for (int i = 0; i < 16; ++i) z.ekle(sifir, i == 15);
  Yazici y;
  y.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  y.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  y.nesne(3, "<< /Filter /FlateDecode /Length " + std::to_string(z.cikti.size()) + " >>\nstream\n" + z.cikti +
                 "\nendstream");
  y.bitir(yol);
}

// ---- The jobs, run as children ----

int is_yap(const std::string& is, const fs::path& yol) {
  auto o = pdf_dosyadan_ac(yol);
  if (!o) {
    std::fprintf(stderr, "açılamadı: %s\n", o.hata().metin.c_str());
    return 10;
  }
  if (is == "al") {
    for (uint32_t no : o->xref().numaralar())
      if (!nesne_al(*o, no)) {
        std::fprintf(stderr, "nesne %u okunamadı\n", no);
        return 11;
      }
    return 0;
  }
  if (is == "iskelet" || is == "sayfa") {
    BellekCikisi b;
    auto r = is == "iskelet" ? iskelet_yaz(*o, {varsayilan_iskelet_esigi, 0}, b) : sayfa_pdfi_yaz(*o, 0, 4096, b);
    if (!r) {
      std::fprintf(stderr, "%s: %s\n", is.c_str(), r.hata().metin.c_str());
      return 12;
    }
    return 0;
  }
  if (is == "coz") {
    auto n = nesne_al(*o, 3);
    if (!n) return 13;
    auto c = akis_verisini_coz(*o, *n);
    if (!c || c->size() != (uint64_t{1} << 30)) {
      std::fprintf(stderr, "çözülemedi\n");
      return 14;
    }
    return 0;
  }
  return 2;
}

struct Olcum {
  double sn = 0;
  double mib = 0;
};

// Runs the command under /usr/bin/time -v; wall time around it, peak resident size from its report.
Olcum olc(const std::vector<std::string>& komut, const fs::path& rapor) {
  std::vector<std::string> tam = {"/usr/bin/time", "-v", "-o", rapor.string()};
  tam.insert(tam.end(), komut.begin(), komut.end());
  std::vector<char*> argv;
  for (auto& s : tam) argv.push_back(s.data());
  argv.push_back(nullptr);
  auto bas = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int bos = ::open("/dev/null", 1);
    dup2(bos, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int durum = 0;
  waitpid(pid, &durum, 0);
  Olcum o;
  o.sn = std::chrono::duration<double>(std::chrono::steady_clock::now() - bas).count();
  if (!WIFEXITED(durum) || WEXITSTATUS(durum) > 3) {
    std::fprintf(stderr, "ölçülen iş başarısız: %s (durum %d)\n", komut[0].c_str(), durum);
    std::exit(1);
  }
  std::ifstream f(rapor);
  std::string satir;
  while (std::getline(f, satir)) {
    auto p = satir.find("Maximum resident set size (kbytes): ");
    if (p != std::string::npos) o.mib = std::atof(satir.c_str() + p + 36) / 1024.0;
  }
  return o;
}

Olcum orta(std::vector<Olcum> v) {
  std::sort(v.begin(), v.end(), [](const Olcum& a, const Olcum& b) { return a.sn < b.sn; });
  Olcum o = v[v.size() / 2];
  for (const auto& x : v) o.mib = std::max(o.mib, x.mib);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--is") == 0) return is_yap(argv[2], argv[3]);
  const fs::path klasor = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "vq-buyuk-akis";
  const int kosu = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  fs::create_directories(klasor);
  const fs::path nesne_akisli = klasor / "nesne-akisi.pdf", gib = klasor / "gib-akis.pdf", rapor = klasor / "time.txt";
  nesne_akisli_yaz(nesne_akisli);
  gib_akis_yaz(gib);
  const std::string ben = fs::canonical("/proc/self/exe").string();
  std::printf("nesne-akisi.pdf: %.0f KB (nesne akışı 300 MiB açılıyor, 200 nesne); gib-akis.pdf: %.0f KB\n",
              static_cast<double>(fs::file_size(nesne_akisli)) / 1024.0, static_cast<double>(fs::file_size(gib)) / 1024.0);
  std::printf("%d koşunun ortancası; bellek: /usr/bin/time -v en yüksek yerleşik boyut\n\n", kosu);

  std::vector<Olcum> al, isk, sayfa, qpdf, coz;
  for (int i = 0; i < kosu; ++i) {
    qpdf.push_back(olc({"qpdf", "--check", nesne_akisli.string()}, rapor));
    al.push_back(olc({ben, "--is", "al", nesne_akisli.string()}, rapor));
    isk.push_back(olc({ben, "--is", "iskelet", nesne_akisli.string()}, rapor));
    sayfa.push_back(olc({ben, "--is", "sayfa", nesne_akisli.string()}, rapor));
    coz.push_back(olc({ben, "--is", "coz", gib.string()}, rapor));
  }
  const Olcum q = orta(qpdf);
  auto satir = [&](const char* ad, const Olcum& o) {
    std::printf("  %-34s %8.3f s %8.1f MiB   %5.2f × qpdf --check\n", ad, o.sn, o.mib, o.sn / q.sn);
  };
  std::printf("nesne-akisi.pdf\n");
  std::printf("  %-34s %8.3f s %8.1f MiB\n", "qpdf --check", q.sn, q.mib);
  satir("aç + her nesneyi al", orta(al));
  satir("kaynak iskeleti (iskelet_yaz)", orta(isk));
  satir("sayfa 1 (sayfa_pdfi_yaz)", orta(sayfa));
  const Olcum c = orta(coz);
  std::printf("\ngib-akis.pdf: 1 GiB'lık akışı çöz   %8.3f s %8.1f MiB (çıktı 1024 MiB; oran %.2f)\n", c.sn, c.mib,
              c.mib / 1024.0);
  return 0;
}
