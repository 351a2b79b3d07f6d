// qpdf as an oracle: files that qpdf rewrites (object streams and cross-reference streams, or
// classic tables) open without repair and hold exactly the objects qpdf lists.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "destek/gecici_klasor.hpp"
#include "destek/pdf_uretici.hpp"
#include "iskelet/nesne_erisimi.hpp"

namespace velmarquin::iskelet {
namespace {

// Zero comes back only if the shell found qpdf and it exited cleanly; both output streams are
// discarded to keep the test log quiet.
bool qpdf_var() { return std::system("qpdf --version >/dev/null 2>&1") == 0; }

// Returns only what the command writes to stdout, and an empty string if the pipe can't be opened.
// The exit status from pclose is dropped, so a caller that needs it must have the shell print it.
std::string calistir(const std::string& komut) {
  std::string cikti;
  FILE* p = ::popen(komut.c_str(), "r");
  if (!p) return cikti;
  char tampon[4096];
  size_t n;
  while ((n = std::fread(tampon, 1, sizeof tampon, p)) > 0) cikti.append(tampon, n);
  ::pclose(p);
  return cikti;
}

// Object numbers that `qpdf --show-xref` lists as in use (in the file or in a stream).
std::set<uint32_t> qpdf_nesneleri(const std::string& yol) {
  std::set<uint32_t> s;
  std::istringstream satirlar(calistir("qpdf --show-xref '" + yol + "'"));
  std::string satir;
  while (std::getline(satirlar, satir)) {
    auto b = satir.find('/');
    if (b == std::string::npos || satir.find(':') == std::string::npos) continue;
    if (satir.find("uncompressed") == std::string::npos && satir.find("compressed") == std::string::npos) continue;
    // An entry such as "12/0: compressed; ..." yields 12. stoul throws on text without leading
    // digits, so the filters above must let only entry lines through.
    s.insert(static_cast<uint32_t>(std::stoul(satir.substr(0, b))));
  }
  return s;
}

// Page i is object 10 + 2i and its content stream the odd number after it, so 40 pages fill 10 to
// 89. Numbers 4 to 9 stay unused, and all pages share font 3.
std::string kaynak_belge(int sayfa) {
  test::PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < sayfa; ++i) kids += std::to_string(10 + 2 * i) + " 0 R ";
  u.nesne(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(sayfa) + " >>");
  u.nesne(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < sayfa; ++i) {
    uint32_t p = static_cast<uint32_t>(10 + 2 * i);
    u.nesne(p, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
               "/Contents " + std::to_string(p + 1) + " 0 R >>");
    u.akis(p + 1, "", "BT /F1 12 Tf 72 720 Td (Sayfa " + std::to_string(i + 1) + ") Tj ET");
  }
  // /Size is one past the highest number: with 40 pages the last content stream is 89, giving 90.
  u.klasik_xref("/Size " + std::to_string(10 + 2 * sayfa) + " /Root 1 0 R", true);
  return u.metin();
}

TEST(QpdfOracle, RewrittenFilesOpenCleanlyWithTheSameObjects) {
  if (!qpdf_var()) GTEST_SKIP() << "qpdf yok";
  test::GeciciKlasor klasor;
  std::string kaynak = (klasor / "kaynak.pdf").string();
  {
    std::ofstream f(kaynak, std::ios::binary);
    f << kaynak_belge(40);
  }
  for (const char* secenek : {"--object-streams=generate", "--object-streams=disable"}) {
    std::string hedef = (klasor / "cikti.pdf").string();
    // calistir drops the exit status, so the shell echoes it in brackets. Messages on stderr are
    // merged in to explain a failed assertion.
    std::string cikti = calistir("qpdf " + std::string(secenek) + " '" + kaynak + "' '" + hedef + "' 2>&1; echo \"<$?>\"");
    ASSERT_NE(cikti.find("<0>"), std::string::npos) << cikti;
    auto o = pdf_dosyadan_ac(hedef);
    ASSERT_TRUE(o) << secenek << ": " << o.hata().metin;
    // The streamed message is evaluated only when the check fails, so front() isn't called when
    // the count is 0.
    EXPECT_EQ(o->onarim_sayisi(), 0u) << secenek << ": " << o->onarimlar().front().ne;
    std::set<uint32_t> bizim(o->xref().numaralar().begin(), o->xref().numaralar().end());
    // qpdf renumbers objects as it writes, so the expected list comes from the rewritten file, not
    // from the source.
    EXPECT_EQ(bizim, qpdf_nesneleri(hedef)) << secenek;
    int sayfa_metni = 0;
    for (uint32_t no : o->xref().numaralar()) {
      auto n = nesne_al(*o, no);
      ASSERT_TRUE(n) << secenek << " nesne " << no << ": " << n.hata().metin;
      if (n->akis_mi() && !capraz_veya_nesne_akisi_mi(&n->deger)) {
        auto c = akis_verisini_coz(*o, *n);
        ASSERT_TRUE(c) << c.hata().metin;
        std::string s(c->begin(), c->end());
        // Counts a stream once however often the text occurs. The search needs decoded data
        // because qpdf may have compressed the stream.
        if (s.find("(Sayfa ") != std::string::npos) ++sayfa_metni;
      }
    }
    // Matching object numbers say nothing about contents; this total shows that all 40 page texts
    // can still be decoded.
    EXPECT_EQ(sayfa_metni, 40) << secenek;
  }
}

}  // namespace
}  // namespace velmarquin::iskelet
