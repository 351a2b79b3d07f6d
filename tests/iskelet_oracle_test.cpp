// Outside tools as oracles: every skeleton, fill and one-page extract the engine writes passes
// `qpdf --check`, and an extract renders like its source page with pdftoppm at low resolution.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "destek/gecici_klasor.hpp"
#include "destek/iskelet_yardimcilari.hpp"
#include "destek/ornek_belgeler.hpp"
#include "destek/pdf_uretici.hpp"
#include "iskelet/iskelet_bicimi.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/sayfa_pdfi.hpp"

namespace velmarquin::iskelet {
namespace {

namespace fs = std::filesystem;

// Runs the command through the shell with its output thrown away. A non-zero exit counts as "not
// there", which covers a missing program too, so callers pass a version flag that should succeed.
bool arac_var(const char* komut) { return std::system((std::string(komut) + " >/dev/null 2>&1").c_str()) == 0; }

// The exit status and the output of a command.
std::pair<int, std::string> calistir(const std::string& komut) {
  std::string cikti;
  // stderr is folded into the output because the callers search the text for warnings and print it
  // when an expectation fails.
  FILE* p = ::popen((komut + " 2>&1").c_str(), "r");
  if (!p) return {-1, ""};
  char t[4096];
  size_t n;
  while ((n = std::fread(t, 1, sizeof t, p)) > 0) cikti.append(t, n);
  int durum = ::pclose(p);
  return {WIFEXITED(durum) ? WEXITSTATUS(durum) : -1, cikti};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before an outside tool opens it.
void yaz(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
std::string oku(const fs::path& p) {
  // A file that cannot be opened reads as an empty string; ciz depends on this to return an image
  // without samples when no rendering was written.
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Extracts one page, counted from 0, into memory. A failure comes back as "!" and the error text;
// a PDF begins with "%", so callers tell the two apart by the first character.
std::string sayfa(const std::string& pdf, uint64_t indeks, uint64_t en_cok) {
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(pdf));
  BellekCikisi b;
  auto r = sayfa_pdfi_yaz(o, indeks, en_cok, b);
  if (!r) return "!" + r.hata().metin;
  return test::metin(b.veri);
}

// True when every WARNING line of qpdf is about decoding the data of a placeholder stream.
bool yalniz_yer_tutucu_uyarilari(const std::string& metin, const std::string& iskelet) {
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(iskelet));
  size_t bas = 0;
  while ((bas = metin.find("WARNING: ", bas)) != std::string::npos) {
    // On a last line without a newline this is npos: substr takes the rest of the text, and the
    // next find, starting at npos, ends the loop.
    const size_t son = metin.find('\n', bas);
    const std::string satir = metin.substr(bas, son - bas);
    bas = son;
    if (satir.find("stream will be re-processed without filtering") != std::string::npos) continue;
    const size_t n = satir.find("error decoding stream data for object ");
    if (n == std::string::npos) return false;
    // 38 is the length of the phrase searched for above, so the substring starts at the object
    // number. stoul stops at the first non-digit: "12 0" gives 12.
    const uint32_t no = static_cast<uint32_t>(std::stoul(satir.substr(n + 38)));
    auto nesne = nesne_al(o, no);
    // The warning is excused only if the object loads, is a stream and its dictionary carries the
    // placeholder mark. Trouble decoding any other stream is a real failure.
    if (!nesne || !nesne->akis_mi() || !iskelet_isaretini_oku(nesne->deger.sozluk)) return false;
  }
  return true;
}

TEST(Oracle, EveryWrittenPdfPassesQpdfCheck) {
  if (!arac_var("qpdf --version")) GTEST_SKIP() << "qpdf yok";
  test::GeciciKlasor k;
  std::vector<test::OrnekBelge> belgeler = test::ornek_belgeler();
  belgeler.push_back({"cok-sayfali", test::cok_sayfali_belge(40, 4, 7)});
  for (const auto& g : fs::directory_iterator(VQ_FIXTURES "/iskelet"))
    if (g.path().extension() == ".pdf") belgeler.push_back({g.path().filename().string(), oku(g.path())});
  int denetlenen = 0;
  for (const auto& b : belgeler) {
    SCOPED_TRACE(b.ad);
    yaz(k / "kaynak.pdf", b.pdf);
    // Only warnings the source itself already draws are accepted in what is made from it.
    const auto [kaynak_durumu, kaynak_ciktisi] = calistir("qpdf --check '" + (k / "kaynak.pdf").string() + "'");
    // qpdf exits with 3 when it found warnings but no errors. A source that checks clean therefore
    // demands 0 from its results, while any other source raises the limit to 3.
    const int izin = kaynak_durumu == 0 ? 0 : 3;
    std::vector<std::pair<std::string, std::string>> ciktilar;
    for (uint64_t esik : {varsayilan_iskelet_esigi, uint64_t{1}}) {
      const std::string iskelet = test::iskelet_metni(b.pdf, esik);
      // Stops here on an error text, which would otherwise go on to the fill and to qpdf as if it
      // were a PDF.
      ASSERT_NE(iskelet[0], '!') << iskelet;
      ciktilar.emplace_back("iskelet", iskelet);
      // The skeleton is filled from the very document it was made from.
      const std::string dolu = test::doldur(iskelet, {b.pdf});
      ASSERT_NE(dolu[0], '!') << dolu;
      ciktilar.emplace_back("dolu", dolu);
    }
    for (uint64_t en_cok : {uint64_t{0}, uint64_t{512}}) {
      const std::string s = sayfa(b.pdf, 0, en_cok);
      ASSERT_NE(s[0], '!') << s;
      ciktilar.emplace_back("sayfa", s);
    }
    for (const auto& [tur, pdf] : ciktilar) {
      yaz(k / "cikti.pdf", pdf);
      const auto [durum, metin] = calistir("qpdf --check '" + (k / "cikti.pdf").string() + "'");
      ++denetlenen;
      if (durum <= izin) continue;
      // A skeleton's placeholders keep their filter over data that is only the marker line: qpdf
      // may say it cannot decode them (a JPEG that "starts with 0x25 0x56"). Nothing else.
      EXPECT_EQ(tur, "iskelet") << metin << "\nkaynak:\n" << kaynak_ciktisi;
      // Exactly 3 means warnings only; a skeleton that qpdf finds errors in still fails.
      EXPECT_EQ(durum, 3) << metin;
      EXPECT_TRUE(yalniz_yer_tutucu_uyarilari(metin, pdf)) << metin;
    }
  }
  // Each document gives 6 results: a skeleton and a fill for both thresholds (4) and an extract
  // for both bounds (2). Requiring 13 documents, 78 checks, keeps a shrunken document list from
  // passing unnoticed.
  EXPECT_GE(denetlenen, 6 * 13);
}

// A grey PGM rendered by pdftoppm: width, height and samples.
struct Goruntu {
  int en = 0, boy = 0;
  std::string ornekler;
};

Goruntu ciz(const fs::path& pdf, int sayfa_no, int dpi) {
  // The prefix comes from the PDF's own name ("kaynak.pdf" gives "kaynak-ciz"), so two renderings
  // in one folder do not overwrite each other. With -singlefile pdftoppm adds no page number,
  // which makes the name read back below predictable.
  const fs::path onek = pdf.parent_path() / (pdf.stem().string() + "-ciz");
  auto [durum, metin] = calistir("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(sayfa_no) + " -l " +
                                 std::to_string(sayfa_no) + " -singlefile '" + pdf.string() + "' '" + onek.string() + "'");
  EXPECT_EQ(durum, 0) << metin;
  const std::string pgm = oku(onek.string() + ".pgm");
  Goruntu g;
  int azami = 0;
  int okunan = 0;
  // %n stores how many characters the header took and is not counted in the result, hence 3.
  // Exactly one whitespace byte separates the header from the samples, hence the + 1 below.
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &g.en, &g.boy, &azami, &okunan) != 3) return g;
  g.ornekler = pgm.substr(static_cast<size_t>(okunan) + 1);
  return g;
}

TEST(Oracle, ExtractRendersLikeItsSourcePage) {
  if (!arac_var("pdftoppm -v")) GTEST_SKIP() << "pdftoppm yok";
  test::GeciciKlasor k;
  // Page 5 of a 12-page document: an image of its own (2,000 × 1,400, reduced by 4 with a bound of
  // 512) and text in a shared font.
  const std::string kaynak = test::cok_sayfali_belge(12, 3, 4, 2000, 1400);
  yaz(k / "kaynak.pdf", kaynak);
  for (uint64_t en_cok : {uint64_t{0}, uint64_t{512}}) {
    SCOPED_TRACE(en_cok);
    yaz(k / "sayfa.pdf", sayfa(kaynak, 4, en_cok));
    // pdftoppm counts pages from 1, so index 4 of the source is its page 5, while the extract has
    // it as page 1.
    const Goruntu a = ciz(k / "kaynak.pdf", 5, 24);
    const Goruntu b = ciz(k / "sayfa.pdf", 1, 24);
    ASSERT_EQ(a.en, b.en);
    ASSERT_EQ(a.boy, b.boy);
    // The loop below indexes both images by the size of the first, so the sizes must match before
    // it runs.
    ASSERT_EQ(a.ornekler.size(), b.ornekler.size());
    ASSERT_FALSE(a.ornekler.empty());
    long toplam = 0;
    for (size_t i = 0; i < a.ornekler.size(); ++i)
      toplam += std::abs(int(uint8_t(a.ornekler[i])) - int(uint8_t(b.ornekler[i])));
    // Mean difference per sample on the 0 to 255 scale. The samples pass through uint8_t first
    // because char may be signed, which would turn 255 into -1.
    const double ortalama = double(toplam) / double(a.ornekler.size());
    if (en_cok == 0) {
      // With a bound of 0 the rendering must match sample for sample; a reduced image may only
      // come close.
      EXPECT_EQ(a.ornekler, b.ornekler);
    } else {
      EXPECT_LT(ortalama, 2.0);
    }
  }
}

// The object numbers reached from the trailer's Root through every reference (stream
// dictionaries included).
std::set<uint32_t> erisilenler(PdfOkuyucu& o) {
  std::set<uint32_t> gorulen;
  std::vector<uint32_t> yigin;
  if (auto kok = trailer_referansi(o, "Root")) yigin.push_back(*kok);
  // Recursion stays inside one object's nested arrays and dictionaries. References only go onto
  // the stack, so long chains of objects do not deepen the call stack.
  std::function<void(const Nesne&)> gez = [&](const Nesne& n) {
    if (n.referans_mi()) yigin.push_back(n.ref_no);
    if (n.dizi_mi())
      for (const Nesne& e : n.dizi) gez(e);
    if (n.sozluk_mu())
      for (const SozlukGirdisi& g : n.sozluk.girdiler) gez(g.deger);
  };
  while (!yigin.empty()) {
    const uint32_t no = yigin.back();
    yigin.pop_back();
    // Skips numbers already visited, without which the cycle between a page's /Parent and its
    // parent's /Kids would never end. A number stays in the set even if its object cannot be
    // loaded.
    if (!gorulen.insert(no).second) continue;
    if (auto n = nesne_al(o, no)) gez(n->deger);
  }
  return gorulen;
}

TEST(Oracle, ExtractOfAFileWithIndirectLengthsHoldsOnlyWhatThePageReaches) {
  if (!arac_var("qpdf --version")) GTEST_SKIP() << "qpdf yok";
  test::GeciciKlasor k;
  yaz(k / "kaynak.pdf", test::cok_sayfali_belge(300, 20, 50));
  // QDF: every stream's /Length is an object of its own.
  auto [durum, metin] = calistir("qpdf --qdf --object-streams=disable '" + (k / "kaynak.pdf").string() + "' '" +
                                 (k / "qdf.pdf").string() + "'");
  ASSERT_EQ(durum, 0) << metin;
  const std::string qdf = oku(k / "qdf.pdf");
  // Makes sure the input really has indirect lengths; without them the test would pass without
  // exercising the case.
  ASSERT_TRUE(std::regex_search(qdf, std::regex("/Length [0-9]+ 0 R")));
  // The first page, one in the middle and the last of the 300.
  for (uint64_t indeks : {uint64_t{0}, uint64_t{149}, uint64_t{299}}) {
    SCOPED_TRACE(indeks);
    const std::string s = sayfa(qdf, indeks, 512);
    ASSERT_NE(s[0], '!') << s;
    yaz(k / "sayfa.pdf", s);
    const auto [d, m] = calistir("qpdf --check '" + (k / "sayfa.pdf").string() + "'");
    EXPECT_EQ(d, 0) << m;
    EXPECT_EQ(m.find("WARNING"), std::string::npos) << m;
    PdfOkuyucu o = test::bellekten_ac(test::baytlar(s));
    const auto& numaralar = o.xref().numaralar();
    // Equality checks both directions: an object nothing refers to fails, and so does a reference
    // to a number the table lacks.
    EXPECT_EQ(erisilenler(o), std::set<uint32_t>(numaralar.begin(), numaralar.end()));
    // The comparison above would also hold if the whole page tree had been carried along; the
    // small bound rules that out.
    EXPECT_LT(numaralar.size(), 12u);
  }
}

TEST(Oracle, PageWithoutEndstreamRendersItsContent) {
  if (!arac_var("pdftoppm -v")) GTEST_SKIP() << "pdftoppm yok";
  test::GeciciKlasor k;
  const std::string icerik = "BT /F1 40 Tf 10 30 Td (Merhaba) Tj ET";
  auto belge = [&](bool endstream) {
    test::PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    u.nesne(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
               "/Resources << /Font << /F1 5 0 R >> >> >>");
    u.nesne(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // /Length is correct in both variants; only the closing keyword differs.
    u.nesne(4, "<< /Length " + std::to_string(icerik.size()) + " >>\nstream\n" + icerik + (endstream ? "\nendstream" : ""));
    u.klasik_xref("/Size 6 /Root 1 0 R", true);
    return u.metin();
  };
  yaz(k / "saglam.pdf", belge(true));
  // Only the variant without "endstream" goes through the extractor; the intact one is rendered
  // directly as the reference.
  const std::string s = sayfa(belge(false), 0, 0);
  ASSERT_NE(s[0], '!') << s;
  yaz(k / "sayfa.pdf", s);
  const Goruntu a = ciz(k / "saglam.pdf", 1, 36);
  const Goruntu b = ciz(k / "sayfa.pdf", 1, 36);
  ASSERT_FALSE(a.ornekler.empty());
  EXPECT_EQ(a.ornekler, b.ornekler);
  // Two blank pages would also be equal, so at least one sample must be dark (0 is black, 255
  // white).
  EXPECT_TRUE(std::any_of(b.ornekler.begin(), b.ornekler.end(), [](char c) { return uint8_t(c) < 100; }))
      << "boş sayfa";  // dark text, not a blank page
}

}  // namespace
}  // namespace velmarquin::iskelet
