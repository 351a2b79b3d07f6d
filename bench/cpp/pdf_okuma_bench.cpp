// The PDF reader against the tools a prepress desk would otherwise use, on the same files.
//
// Generates a large document (pages with content streams, shared fonts and small images), lets
// qpdf write it with cross-reference and object streams and as classic tables, then for each
// variant measures, each in a child process of its own so that peak memory is its own (the
// resident peak from wait4, the figure /usr/bin/time -v prints), the project's job and its anchor
// one after the other in every run:
//   - open from the file and fetch every object, against `mutool show in.pdf grep` (the same
//     work); `qpdf --check` also tokenises every content stream, so it is reported apart;
//   - the same and decode every stream it can (Flate);
//   - the skeleton (`iskelet_yaz`, what `kaynak_iskeleti` runs), against `mutool clean`;
//   - the fill of that skeleton from the source into a file (an object-heavy output), against
//     `cp` of the filled output;
//   - the one-page extract of the last page (`sayfa_pdfi_yaz`), against
//     `qpdf --empty --pages in.pdf N -- out.pdf` and `mutool merge -o out.pdf in.pdf N`.
// Every job, ours and the tools', runs in a process started afresh (ours by running this program
// again with "--is"). Figures are medians. mutool (Debian mupdf-tools) is left out when it is
// not installed.
// Usage: pdf_okuma_bench [pages (default 5000)] [runs (default 5)] [jobs]
//        pdf_okuma_bench --dosya FILE.pdf [runs] [jobs]   (a real file as it is, e.g. a manual:
//        the same jobs on it, the one-page extract of its page 1)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "iskelet/cikislar.hpp"
#include "iskelet/doldur.hpp"
#include "iskelet/iskelet_yaz.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/okuyucu.hpp"
#include "iskelet/sayfa_pdfi.hpp"

namespace fs = std::filesystem;
using namespace velmarquin::iskelet;

namespace {

std::string sikistir(const std::string& s) {
  uLongf n = compressBound(s.size());
  std::string c(n, '\0');
  compress2(reinterpret_cast<Bytef*>(c.data()), &n, reinterpret_cast<const Bytef*>(s.data()), s.size(), 6);
  c.resize(n);
  return c;
}

void belge_yaz(const fs::path& yol, int sayfa) {
  std::string b = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<uint64_t> konum;
  auto nesne = [&](uint32_t no, const std::string& govde) {
    if (konum.size() <= no) konum.resize(no + 1, 0);
    konum[no] = b.size();
    b += std::to_string(no) + " 0 obj\n" + govde + "\nendobj\n";
  };
  auto akis = [&](uint32_t no, const std::string& sozluk, const std::string& veri) {
    nesne(no, "<<" + sozluk + " /Length " + std::to_string(veri.size()) + ">>\nstream\n" + veri + "\nendstream");
  };
  const uint32_t ilk = 10;
  std::string kids;
  for (int i = 0; i < sayfa; ++i) kids += std::to_string(ilk + 4 * i) + " 0 R ";
  nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  nesne(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(sayfa) + " >>");
  nesne(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  nesne(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
  nesne(5, "<< /Producer (velmarquin bench) >>");
  for (int i = 0; i < sayfa; ++i) {
    uint32_t p = ilk + 4 * static_cast<uint32_t>(i);
    nesne(p, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> "
             "/XObject << /Im1 " + std::to_string(p + 2) + " 0 R >> >> /Contents " + std::to_string(p + 1) +
             " 0 R /Annots [" + std::to_string(p + 3) + " 0 R] >>");
    std::string icerik;
    for (int s = 0; s < 40; ++s)
      icerik += "BT /F" + std::to_string(1 + s % 2) + " 10 Tf 50 " + std::to_string(800 - s * 18) +
                " Td (Sayfa " + std::to_string(i + 1) + " satir " + std::to_string(s) + " lorem ipsum dolor) Tj ET\n";
    icerik += "q 100 0 0 100 400 100 cm /Im1 Do Q\n";
    akis(p + 1, " /Filter /FlateDecode", sikistir(icerik));
    std::string piksel(32 * 32 * 3, '\0');
    for (size_t k = 0; k < piksel.size(); ++k) piksel[k] = static_cast<char>((k * 31 + static_cast<size_t>(i)) & 0xFF);
    akis(p + 2, " /Type /XObject /Subtype /Image /Width 32 /Height 32 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                "/Filter /FlateDecode", sikistir(piksel));
    nesne(p + 3, "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /Border [0 0 0] /A << /S /URI /URI (https://ornek."
                 "invalid/" + std::to_string(i) + ") >> >>");
  }
  uint64_t t = b.size();
  b += "xref\n0 " + std::to_string(konum.size()) + "\n";
  char satir[32];
  for (size_t no = 0; no < konum.size(); ++no) {
    if (konum[no] == 0) std::snprintf(satir, sizeof satir, "0000000000 65535 f \n");
    else std::snprintf(satir, sizeof satir, "%010llu 00000 n \n", static_cast<unsigned long long>(konum[no]));
    b += satir;
  }
  b += "trailer\n<< /Size " + std::to_string(konum.size()) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" +
       std::to_string(t) + "\n%%EOF\n";
  std::ofstream(yol, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

// Runs `is` in a child process; gives (seconds, peak resident MiB) or exits on failure.
template <class F>
std::pair<double, double> cocukta_olc(F is) {
  auto bas = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) _exit(is());
  int durum = 0;
  struct rusage ru {};
  wait4(pid, &durum, 0, &ru);
  double sn = std::chrono::duration<double>(std::chrono::steady_clock::now() - bas).count();
  if (!WIFEXITED(durum) || WEXITSTATUS(durum) > 3) {
    std::fprintf(stderr, "ölçülen iş başarısız (durum %d)\n", durum);
    std::exit(1);
  }
  return {sn, static_cast<double>(ru.ru_maxrss) / 1024.0};
}

int bizimki(const fs::path& yol, bool coz) {
  auto o = pdf_dosyadan_ac(yol);
  if (!o) {
    std::fprintf(stderr, "açılamadı: %s\n", o.hata().metin.c_str());
    return 10;
  }
  size_t nesne = 0, akis = 0, hata = 0;
  for (uint32_t no : o->xref().numaralar()) {
    auto n = nesne_al(*o, no);
    if (!n) {
      ++hata;
      continue;
    }
    ++nesne;
    if (coz && n->akis_mi() && !capraz_veya_nesne_akisi_mi(&n->deger)) {
      auto c = akis_verisini_coz(*o, *n);
      if (c) ++akis;
    }
  }
  if (hata) {
    std::fprintf(stderr, "%zu nesne okunamadı\n", hata);
    return 11;
  }
  return 0;
}

// The skeleton of the file (what `kaynak_iskeleti` runs), into memory; with `cikti`, also written
// there afterwards (to compare two builds' skeletons).
int iskelet(const fs::path& yol, const char* cikti = nullptr) {
  auto o = pdf_dosyadan_ac(yol);
  if (!o) return 10;
  BellekCikisi b;
  auto r = iskelet_yaz(*o, {varsayilan_iskelet_esigi, 0}, b);
  if (!r) {
    std::fprintf(stderr, "iskelet: %s\n", r.hata().metin.c_str());
    return 13;
  }
  if (cikti)
    std::ofstream(cikti, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.veri.data()), static_cast<std::streamsize>(b.veri.size()));
  return 0;
}

// Runs an outside tool with its output thrown away.
int arac(std::vector<std::string> argv) {
  int bos = ::open("/dev/null", 1);
  dup2(bos, 1);
  if (argv[0] != "/proc/self/exe") dup2(bos, 2);
  std::vector<char*> a;
  for (auto& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  execvp(a[0], a.data());
  return 12;
}

// The one-page extract of the last page (what `sayfa_pdf` runs).
int sayfa_cikar(const fs::path& yol, int sayfa) {
  auto o = pdf_dosyadan_ac(yol);
  if (!o) return 10;
  BellekCikisi b;
  auto r = sayfa_pdfi_yaz(*o, static_cast<uint64_t>(sayfa - 1), 4096, b);
  if (!r) {
    std::fprintf(stderr, "sayfa: %s\n", r.hata().metin.c_str());
    return 13;
  }
  return 0;
}

// Fills a skeleton from the source into a file (what a saved skeleton-based output runs).
int doldur_dosyaya(const fs::path& iskelet_yolu, const fs::path& kaynak_yolu, const fs::path& hedef) {
  auto isk = pdf_dosyadan_ac(iskelet_yolu);
  auto k = pdf_dosyadan_ac(kaynak_yolu);
  if (!isk || !k) return 10;
  std::vector<PdfOkuyucu> kaynaklar;
  kaynaklar.push_back(std::move(*k));
  std::error_code e;
  fs::remove(hedef, e);  // the file sink only creates new files
  auto d = DosyaCikisi::olustur(hedef);
  if (!d) return 11;
  DoldurmaAyarlari a;
  auto r = iskeleti_doldur(*isk, kaynaklar, *d, a);
  if (!r) {
    std::fprintf(stderr, "doldur: %s\n", r.hata().metin.c_str());
    return 13;
  }
  return d->kapat() ? 0 : 14;
}

// The command line that runs one of the program's own jobs in a fresh process: a child only
// forked from this one would inherit its heap, whose free lists (after generating the document)
// make every allocation of the measured job dearer than in a process of its own.
std::vector<std::string> kendi(std::vector<std::string> is) {
  is.insert(is.begin(), {"/proc/self/exe", "--is"});
  return is;
}

// The runs of one job: the median time, the highest peak memory.
struct Sonuc {
  std::vector<double> sn;
  double mib = 0;
  double orta() const {
    std::vector<double> v = sn;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
};

void ekle(Sonuc& s, std::pair<double, double> o) {
  s.sn.push_back(o.first);
  s.mib = std::max(s.mib, o.second);
}

}  // namespace

// One measured job of the program's own, run in a process of its own started afresh (see
// `kendi`): "--is al|coz|iskelet PATH", "--is sayfa PATH N", "--is doldur SKELETON SOURCE TARGET".
static int tek_is(int argc, char** argv) {
  const std::string is = argc > 2 ? argv[2] : "";
  if ((is == "al" || is == "coz") && argc == 4) return bizimki(argv[3], is == "coz");
  if (is == "iskelet" && argc == 4) return iskelet(argv[3]);
  if (is == "iskelet" && argc == 5) return iskelet(argv[3], argv[4]);
  if (is == "sayfa" && argc == 5) return sayfa_cikar(argv[3], std::atoi(argv[4]));
  if (is == "doldur" && argc == 6) return doldur_dosyaya(argv[3], argv[4], argv[5]);
  // The generated document alone, for profiling one job by hand: "--is belge PATH N".
  if (is == "belge" && argc == 5) {
    belge_yaz(argv[3], std::atoi(argv[4]));
    return 0;
  }
  std::fprintf(stderr, "bilinmeyen iş\n");
  return 30;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--is") return tek_is(argc, argv);
  // A real file measured as it is instead of the generated document and its two rewrites.
  const bool dosya_kipi = argc > 2 && std::string(argv[1]) == "--dosya";
  const int kaydir = dosya_kipi ? 1 : 0;
  int sayfa = dosya_kipi ? 1 : argc > 1 ? std::atoi(argv[1]) : 5000;
  int tekrar = argc > 2 + kaydir ? std::atoi(argv[2 + kaydir]) : 5;
  // Optional third argument: the jobs to run, comma separated, from "al,coz,qpdf,iskelet,sayfa,doldur"
  // (default all). Open-and-fetch runs whenever the skeleton does: it is the skeleton's anchor.
  const std::string secim = argc > 3 + kaydir ? std::string(",") + argv[3 + kaydir] + "," : "";
  auto is_var = [&](const char* ad) {
    return secim.empty() || secim.find(std::string(",") + ad + ",") != std::string::npos ||
           (std::string(ad) == "al" && secim.find(",iskelet,") != std::string::npos);
  };
  fs::path klasor = fs::temp_directory_path() / ("vq-bench-" + std::to_string(getpid()));
  fs::create_directories(klasor);
  struct Turu {
    std::string ad;
    std::string secenek;  // qpdf's rewrite of the generated document; empty: a given file as it is
    fs::path yol;
  };
  std::vector<Turu> turler;
  if (dosya_kipi) {
    fs::path verilen = argv[2];
    if (!fs::is_regular_file(verilen)) {
      std::fprintf(stderr, "dosya yok: %s\n", verilen.c_str());
      return 1;
    }
    turler.push_back({verilen.filename().string(), "", klasor / "verilen.pdf"});
    fs::copy_file(verilen, turler.back().yol);
    std::printf("%s, %d koşunun ortancası (süre) / en yüksek bellek, iş ve karşılığı sırayla\n",
                verilen.c_str(), tekrar);
  } else {
    fs::path kaynak = klasor / "kaynak.pdf";
    belge_yaz(kaynak, sayfa);
    for (const char* secenek : {"--object-streams=generate", "--object-streams=disable"}) {
      std::string ad = std::string(secenek) == "--object-streams=generate" ? "xref akışı + nesne akışları" : "klasik tablo";
      fs::path yol = klasor / (std::string(secenek).substr(17) + ".pdf");
      std::string komut = std::string("qpdf ") + secenek + " '" + kaynak.string() + "' '" + yol.string() + "'";
      if (std::system(komut.c_str()) != 0) {
        std::fprintf(stderr, "qpdf çalışmadı: %s\n", komut.c_str());
        return 1;
      }
      turler.push_back({ad, secenek, yol});
    }
    std::printf("%d sayfa, %d koşunun ortancası (süre) / en yüksek bellek, iş ve karşılığı sırayla\n", sayfa, tekrar);
  }
  for (const auto& t : turler) {
    const fs::path& yol = t.yol;
    size_t nesne_sayisi = 0;
    if (auto o = pdf_dosyadan_ac(yol)) nesne_sayisi = o->xref().size();
    const std::string y = yol.string(), cikti = (klasor / "cikti.pdf").string(), n = std::to_string(sayfa);
    const bool mutool = std::system("mutool -v >/dev/null 2>&1") == 0;
    // The skeleton of the file, written once: the fill of it is an object-heavy output.
    const fs::path iskelet_yolu = klasor / "iskelet.pdf", dolu = klasor / "dolu.pdf", kopya = klasor / "kopya.pdf";
    // In a child, so that this process stays small: a forked child's peak counts from its parent's.
    cocukta_olc([&] {
      auto o = pdf_dosyadan_ac(yol);
      BellekCikisi b;
      if (!o || !iskelet_yaz(*o, {varsayilan_iskelet_esigi, 0}, b)) return 20;
      std::ofstream(iskelet_yolu, std::ios::binary).write(reinterpret_cast<const char*>(b.veri.data()),
                                                         static_cast<std::streamsize>(b.veri.size()));
      return doldur_dosyaya(iskelet_yolu, yol, dolu) == 0 ? 0 : 21;
    });
    Sonuc al, coz, isk, q, mshow, mclean, sayfa_biz, sayfa_qpdf, sayfa_mutool, dol, cp;
    for (int i = 0; i < tekrar; ++i) {
      if (is_var("al")) {
        ekle(al, cocukta_olc([&] { return arac(kendi({"al", y})); }));
        if (mutool) ekle(mshow, cocukta_olc([&] { return arac({"mutool", "show", y, "grep"}); }));
      }
      if (is_var("iskelet")) {
        ekle(isk, cocukta_olc([&] { return arac(kendi({"iskelet", y})); }));
        if (mutool) ekle(mclean, cocukta_olc([&] { return arac({"mutool", "clean", y, cikti}); }));
      }
      if (is_var("coz")) ekle(coz, cocukta_olc([&] { return arac(kendi({"coz", y})); }));
      if (is_var("qpdf")) ekle(q, cocukta_olc([&] { return arac({"qpdf", "--check", y}); }));
      if (is_var("sayfa")) {
        ekle(sayfa_biz, cocukta_olc([&] { return arac(kendi({"sayfa", y, n})); }));
        ekle(sayfa_qpdf, cocukta_olc([&] { return arac({"qpdf", "--empty", "--pages", y, n, "--", cikti}); }));
        if (mutool) ekle(sayfa_mutool, cocukta_olc([&] { return arac({"mutool", "merge", "-o", cikti, y, n}); }));
      }
      if (is_var("doldur")) {
        ekle(dol, cocukta_olc([&] { return arac(kendi({"doldur", iskelet_yolu.string(), y, dolu.string()})); }));
        ekle(cp, cocukta_olc([&] { return arac({"cp", dolu.string(), kopya.string()}); }));
      }
    }
    // A job that did not run prints no line, and no ratio that needs it.
    auto satir = [](const char* ad, const Sonuc& s) {
      if (s.sn.empty()) return;
      std::printf("  %-40s %8.3f s  %7.1f MiB\n", ad, s.orta(), s.mib);
    };
    auto oran = [](const char* ad, const Sonuc& a, const Sonuc& b, const char* bicim = "%6.2f") {
      if (a.sn.empty() || b.sn.empty()) return;
      std::printf("    %-38s", ad);
      std::printf(bicim, a.orta() / b.orta());
      std::printf("\n");
    };
    std::printf("\n%s: %.1f MiB, %zu nesne\n", t.ad.c_str(), static_cast<double>(fs::file_size(yol)) / 1048576.0, nesne_sayisi);
    satir("iskelet: aç + her nesneyi al", al);
    satir("iskelet: aç + al + akışları çöz", coz);
    if (mutool) satir("mutool show in.pdf grep", mshow);
    satir("qpdf --check (içerikleri de ayrıştırır)", q);
    satir("iskelet: kaynak iskeleti (iskelet_yaz)", isk);
    if (mutool) satir("mutool clean in.pdf out.pdf", mclean);
    satir("iskelet: son sayfa (sayfa_pdfi_yaz)", sayfa_biz);
    satir("qpdf --empty --pages in.pdf N -- out.pdf", sayfa_qpdf);
    if (mutool) satir("mutool merge -o out.pdf in.pdf N", sayfa_mutool);
    satir("iskelet: iskeletten doldur (dosyaya)", dol);
    satir("cp (doldurulmuş çıktı)", cp);
    std::printf("  doldurulan çıktı %.1f MiB\n", static_cast<double>(fs::file_size(dolu)) / 1048576.0);
    std::printf("  oranlar (ortanca süreler, küçük daha iyi):\n");
    oran("doldur / cp", dol, cp);
    if (mutool) oran("aç + al / mutool show grep", al, mshow);
    oran("aç + al / qpdf --check", al, q);
    oran("iskelet / aç + al", isk, al);
    if (mutool) oran("iskelet / mutool clean", isk, mclean);
    oran("son sayfa / qpdf --empty --pages", sayfa_biz, sayfa_qpdf, "%6.3f");
    if (mutool) oran("son sayfa / mutool merge", sayfa_biz, sayfa_mutool, "%6.3f");
  }
  fs::remove_all(klasor);
  return 0;
}
