// The skeleton fill: round trips, the checks of each placeholder, the preview cap, mask
// placeholders, image requests with their workers and spill files.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "destek/gecici_klasor.hpp"
#include "destek/iskelet_yardimcilari.hpp"
#include "destek/ornek_belgeler.hpp"
#include "destek/pdf_acma.hpp"
#include "destek/pdf_uretici.hpp"
#include "iskelet/doldur.hpp"
#include "iskelet/doldurma_iscileri.hpp"
#include "iskelet/nesne_erisimi.hpp"

namespace velmarquin::iskelet {
namespace {

namespace fs = std::filesystem;
using test::PdfUretici;

// Collects the .pdf files directly inside the two corpus folders; subfolders are not entered. A
// folder that is absent adds nothing, so the callers have to check how many files came back.
std::vector<fs::path> fixture_pdfleri() {
  std::vector<fs::path> s;
  for (const char* klasor : {VQ_FIXTURES "/iskelet", VQ_KAYNAK_KOKU "/fuzz/pdf_ac_corpus"}) {
    std::error_code h;
    // With an error_code the iterator turns into the end iterator when the folder cannot be
    // opened, instead of throwing; the loop then runs zero times.
    for (const auto& g : fs::directory_iterator(klasor, h))
      if (g.path().extension() == ".pdf") s.push_back(g.path());
  }
  // The order in which a folder is listed is unspecified; sorting keeps the order of the cases the
  // same between runs and machines.
  std::sort(s.begin(), s.end());
  return s;
}

// Reads the raw bytes of a file. One that cannot be opened gives an empty string, not an error.
std::string dosya_oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// fill(skeleton(source)) against the source, object by object.
void gidis_donus(const std::string& ad, const std::string& kaynak, uint64_t esik) {
  // The ASSERT checks below leave only this function, so the caller's loop goes on with its next
  // document; the trace says which document and threshold a failure belongs to.
  SCOPED_TRACE(ad + " eşik " + std::to_string(esik));
  const std::string iskelet = test::iskelet_metni(kaynak, esik, 1);
  // The test helpers hand back an error as "!" followed by its text, so the first character tells
  // a PDF from a failure. Without this check an error text would be parsed as a PDF further down.
  ASSERT_NE(iskelet[0], '!') << iskelet;
  DoldurmaSonucu s;
  // kaynakNo 1: the source is the second of two.
  const std::string dolu = test::doldur(iskelet, {test::basit_pdf(), kaynak}, {}, &s);
  ASSERT_NE(dolu[0], '!') << dolu;
  // Neither the marker text in the stream data nor the private key may survive a fill.
  EXPECT_EQ(dolu.find("%VQISKELET"), std::string::npos);
  EXPECT_EQ(dolu.find("/VQIskelet"), std::string::npos);
  PdfOkuyucu a = test::bellekten_ac(test::baytlar(kaynak));
  PdfOkuyucu b = test::bellekten_ac(test::baytlar(dolu));
  // Zero repairs means that the offsets in the written table lead straight to the objects. The
  // comparison alone would not show this, since the reader can recover from wrong offsets.
  EXPECT_EQ(b.onarim_sayisi(), 0u);
  EXPECT_EQ(test::nesneler_ayni(a, b), "");
  // The reported byte count has to equal what reached the sink, header and table included.
  EXPECT_EQ(s.bayt, dolu.size());
}

TEST(DoldurGidisDonus, GeneratedDocuments) {
  // Streams whose length reaches the threshold are replaced, so at 1 even tiny streams of the
  // eligible kinds take the placeholder path, while the default leaves them whole.
  for (const auto& b : test::ornek_belgeler())
    for (uint64_t esik : {varsayilan_iskelet_esigi, uint64_t{1024}, uint64_t{1}}) gidis_donus(b.ad, b.pdf, esik);
}

TEST(DoldurGidisDonus, FixtureCorpus) {
  auto dosyalar = fixture_pdfleri();
  // Guards against a wrong or emptied folder, with which the loop would pass without testing
  // anything.
  ASSERT_GE(dosyalar.size(), 8u);
  size_t acilan = 0;
  for (const auto& p : dosyalar) {
    const std::string kaynak = dosya_oku(p);
    // Seeds that do not open at all have nothing to round-trip.
    if (!pdf_baytlardan_ac(test::baytlar(kaynak))) continue;
    ++acilan;
    for (uint64_t esik : {varsayilan_iskelet_esigi, uint64_t{1}}) gidis_donus(p.filename().string(), kaynak, esik);
  }
  // The skip above must not hide a reader that suddenly refuses everything, so at least six files
  // have to have opened.
  EXPECT_GE(acilan, 6u);
}

// No sources and no placeholders: what remains is the plain rewriting of objects, header,
// cross-reference table and trailer.
TEST(Doldur, PlainSkeletonComesBackWithFreshHeaderAndTable) {
  PdfUretici u("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  // The dictionary text has a leading line break, a comment and an array broken over two lines, to
  // show which of these the writer keeps.
  u.akis(4, "\n/A 1 % yorum\n/B [1\n2]", "veri");
  // Nothing refers to object 9. The fill writes what the table lists, not what can be reached from
  // the catalogue.
  u.nesne(9, "(kimse başvurmuyor)");
  u.klasik_xref("/Size 10 /Root 1 0 R", true);
  DoldurmaSonucu s;
  const std::string dolu = test::doldur(u.metin(), {}, {}, &s);
  ASSERT_NE(dolu[0], '!') << dolu;
  EXPECT_EQ(dolu.rfind("%PDF-1.6\n\x25\xE2\xE3\xCF\xD3\n", 0), 0u);
  // The comment and the outer white space are gone and /Length has moved to the end, but the line
  // break inside the array stays because a value is copied as its source text.
  EXPECT_NE(dolu.find("4 0 obj\n<</A 1 /B [1\n2] /Length 4>>\nstream\nveri\nendstream\nendobj\n"), std::string::npos);
  EXPECT_NE(dolu.find("9 0 obj\n(kimse başvurmuyor)\nendobj\n"), std::string::npos);
  // Each run of consecutive numbers gets its own subsection: 0 alone, 1 to 2, then 4 and 9. The
  // unused numbers 3 and 5 to 8 are not listed as free entries. An entry is 20 bytes long, here
  // ended by CR LF.
  EXPECT_NE(dolu.find("xref\n0 1\n0000000000 65535 f\r\n1 2\n"), std::string::npos);
  EXPECT_NE(dolu.find("\n4 1\n"), std::string::npos);
  EXPECT_NE(dolu.find("\n9 1\n"), std::string::npos);
  EXPECT_NE(dolu.find("trailer\n<< /Size 10 /Root 1 0 R >>"), std::string::npos);
  // Objects 1, 2, 4 and 9; the free entry 0 is not counted.
  EXPECT_EQ(s.yazilan_nesne, 4u);
  EXPECT_EQ(s.doldurulan_yer_tutucu, 0u);
}

// Streams are copied without building their dictionaries when the "whole" rule applies; every
// dictionary that the full reading sees otherwise (a /Length that must be searched for or
// fetched, keys written with "#" escapes, duplicate keys, private keys, a cross-reference or
// object-stream /Type) comes out exactly as the full reading writes it, from memory and from a
// file alike.
TEST(Doldur, StreamsCopiedWithoutBuildingMatchTheFullReading) {
  struct Durum {
    std::string sozluk;  // between "<<" and ">>"
    std::string beklenen;  // the object as written, or "" when it must be left out
  };
  // The data are the four bytes "veri" in every case, so a written /Length other than 4 is wrong
  // whatever the input claims. "#67" is "g" and makes the key /Length, which is replaced; "#41" is
  // "A", an ordinary key that keeps its escaped spelling. "/X#52ef" reads as /XRef and the object
  // is left out, whereas with two /Type keys the first one, /XObject, decides and the object
  // stays. The /Length and /Type inside the nested dictionary of /A count for nothing.
  const Durum durumlar[] = {
      {"/Filter /X /Length 4", "<</Filter /X /Length 4>>\nstream\nveri\nendstream"},
      {"/Length 4 /A [1 2] /Length 99", "<</A [1 2] /Length 4>>\nstream\nveri\nendstream"},
      {"/Length 99 /A 1", "<</A 1 /Length 4>>\nstream\nveri\nendstream"},
      {"/Length -3 /A 1", "<</A 1 /Length 4>>\nstream\nveri\nendstream"},
      {"/Length 3", "<</Length 4>>\nstream\nveri\nendstream"},
      {"/Length 30 0 R /B (x)", "<</B (x) /Length 4>>\nstream\nveri\nendstream"},
      {"/Len#67th 4 /C 1", "<</C 1 /Length 4>>\nstream\nveri\nendstream"},
      {"/#41 1 /Length 4", "<</#41 1 /Length 4>>\nstream\nveri\nendstream"},
      {"/VQKucult [10 10 3] /VQSikistir 9 /Length 4", "<</Length 4>>\nstream\nveri\nendstream"},
      {"/Type /XObject /Type /XRef /Length 4", "<</Type /XObject /Type /XRef /Length 4>>\nstream\nveri\nendstream"},
      {"/Type /X#52ef /Length 4", ""},
      {"/Type /ObjStm /N 0 /First 0 /Length 4", ""},
      {"/Type 5 /Length 4", "<</Type 5 /Length 4>>\nstream\nveri\nendstream"},
      {"\n/A << /Length 1 /Type /XRef >> % yorum\n/Length 4", "<</A << /Length 1 /Type /XRef >> /Length 4>>\nstream\nveri\nendstream"},
  };
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  uint32_t no = 10;
  // The cases become objects 10 to 23 in table order. More than twenty cases would run into object
  // 30.
  for (const Durum& d : durumlar) u.nesne(no++, "<<" + d.sozluk + ">>\nstream\nveri\nendstream");
  // The target of the indirect "/Length 30 0 R" case; it is also written as an object of its own.
  u.nesne(30, "4");
  u.klasik_xref("/Size 31 /Root 1 0 R", true);
  // Memory and file sources hand out their bytes differently, so the same expectations are run
  // against both.
  for (test::KaynakTuru tur : {test::KaynakTuru::bellek, test::KaynakTuru::dosya}) {
    auto isk = test::pdf_ac(u.metin(), tur);
    ASSERT_TRUE(isk) << isk.hata().metin;
    std::vector<PdfOkuyucu> kaynaklar;
    SinirliBellekCikisi b;
    auto r = iskeleti_doldur(*isk, kaynaklar, b, {});
    ASSERT_TRUE(r) << r.hata().metin;
    const std::string dolu = test::metin(b.veri);
    // Restarts the numbering, which has to advance for the left-out cases too, or every later case
    // would be compared with the wrong object.
    no = 10;
    for (const Durum& d : durumlar) {
      const std::string baslik = std::to_string(no++) + " 0 obj\n";
      if (d.beklenen.empty()) {
        EXPECT_EQ(dolu.find(baslik), std::string::npos) << d.sozluk;
      } else {
        EXPECT_NE(dolu.find(baslik + d.beklenen + "\nendobj\n"), std::string::npos) << d.sozluk << "\n" << dolu;
      }
    }
    // Fourteen cases plus objects 1, 2 and 30, less the two that are left out (the escaped /XRef
    // and the /ObjStm): 15.
    EXPECT_EQ(r->yazilan_nesne, std::size(durumlar) + 3 - 2);
  }
}

// Plain objects are copied by their text alone; one whose recorded offset is a little off, or
// that does not parse, takes the full fetch: repaired like before, or failing the fill like
// before.
TEST(Doldur, PlainObjectsOffTheirOffsetAreRepairedAndBrokenOnesFail) {
  // Builds the document with `alti` as object 6 and with the table entry of object 12 moved by
  // `kayma` bytes; the object itself stays where it is.
  auto belge = [](const std::string& alti, int64_t kayma) {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    // Written just before object 12 because "112 0 obj" contains the text "12 0 obj": a repair
    // that searches for the header must not settle on the tail of the other number.
    u.nesne(112, "(yuz on iki)");
    const uint64_t k12 = u.nesne(12, "(on iki)");
    u.nesne(6, alti);
    u.klasik_xref("/Size 113 /Root 1 0 R", true);
    std::string m = u.metin();
    char a[16], b[16];
    std::snprintf(a, sizeof a, "%010llu", static_cast<unsigned long long>(k12));
    std::snprintf(b, sizeof b, "%010llu", static_cast<unsigned long long>(static_cast<int64_t>(k12) + kayma));
    // Ten digits replace ten digits, so the file keeps its length and every other offset stays
    // true. The search runs from the end because the table follows the objects.
    m.replace(m.rfind(std::string(a) + " 00000 n"), 10, b);
    return m;
  };
  const std::string dogru = test::doldur(belge("[1 2]", 0), {});
  ASSERT_NE(dogru[0], '!') << dogru;
  // The entry now points back to the neighbourhood of object 112. The output must still be byte
  // for byte that of the correct table.
  EXPECT_EQ(test::doldur(belge("[1 2]", -30), {}), dogru);
  EXPECT_NE(dogru.find("12 0 obj\n(on iki)\nendobj\n"), std::string::npos);
  // Object 6 is referred to by nothing, yet its unknown word fails the whole fill, since no listed
  // object is skipped silently.
  const std::string bozuk = test::doldur(belge("<< /A foo >>", 0), {});
  EXPECT_NE(bozuk.find("bilinmeyen kelime"), std::string::npos) << bozuk;
}

// A source with one image (object 5) and a skeleton-based PDF whose object 20 is a placeholder
// the test writes as it likes.
struct YerTutucuDurumu {
  std::string kaynak;
  // `sozluk` and `veri` go into object 20 unchanged, so a test can write markers and dictionaries
  // that the skeleton writer would not produce.
  std::string iskelet(const std::string& sozluk, const std::string& veri) const {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    u.akis(20, sozluk, veri);
    u.klasik_xref("/Size 21 /Root 1 0 R", true);
    return u.metin();
  }
  YerTutucuDurumu() {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    // Not a stream: the target for a placeholder that names the wrong kind of object.
    u.nesne(4, "<< /Sozluk true >>");
    u.akis(5, "/Subtype /Image /Width 120 /Height 10 /Filter /FlateDecode", test::zlib_sikistir(std::string(3600, 'r')));
    // The same size as object 5 but without a filter, so its stored length is exactly 1200 bytes.
    u.akis(6, "/Subtype /Image /Width 120 /Height 10", std::string(1200, 'g'));
    u.klasik_xref("/Size 7 /Root 1 0 R", true);
    kaynak = u.metin();
  }
};

TEST(Doldur, PlaceholderCheckFailures) {
  YerTutucuDurumu d;
  // Two sources make 1 the last valid source number and 2 the first one out of range. The first
  // source stays unused, which shows that the number is really followed.
  const std::string iki[] = {d.kaynak, d.kaynak};
  struct Durum {
    const char* ad;
    std::string sozluk;
    std::string veri;
    std::string beklenen;  // "" = filled
  };
  const std::string isaret = "%VQISKELET 1 5\n";
  // The marker in the data has to repeat the source and object number of the key. Width, Height,
  // Filter and BitsPerComponent must then agree with the source object: 120.0 is refused for 120,
  // and so is a reference, but a one-element filter array equals the bare name. The third number
  // of the key is optional and not compared with the real length, as the accepted 99 shows.
  const Durum durumlar[] = {
      {"ok", "/Subtype /Image /Width 120 /Height 10 /Filter /FlateDecode /VQIskelet [1 5 99]", isaret, ""},
      {"filtre tek öğeli dizi", "/Subtype /Image /Width 120 /Height 10 /Filter [/FlateDecode] /VQIskelet [1 5]", isaret, ""},
      {"kaynak yok", "/Subtype /Image /VQIskelet [2 5 99]", "%VQISKELET 2 5\n", "yer tutucu kaynağı 2 yok"},
      {"içerik sıkıştırılmış", "/Subtype /Image /Width 120 /Height 10 /Filter /FlateDecode /VQIskelet [1 5 99]",
       test::zlib_sikistir(isaret), "nesne 20: yer tutucu içeriği değişmiş"},
      {"içerik başka nesne", "/Subtype /Image /Width 120 /Height 10 /Filter /FlateDecode /VQIskelet [1 5 99]",
       "%VQISKELET 1 6\n", "nesne 20: yer tutucu içeriği değişmiş"},
      {"akış değil", "/VQIskelet [1 4 99]", "%VQISKELET 1 4\n", "kaynak nesnesi 4 akış değil"},
      {"nesne yok", "/VQIskelet [1 77 99]", "%VQISKELET 1 77\n", "nesne 77 yok"},
      {"genişlik gerçel", "/Subtype /Image /Width 120.0 /Height 10 /Filter /FlateDecode /VQIskelet [1 5 99]", isaret,
       "nesne 20: Width kaynakla tutmuyor"},
      {"genişlik dolaylı", "/Subtype /Image /Width 4 0 R /Height 10 /Filter /FlateDecode /VQIskelet [1 5 99]", isaret,
       "nesne 20: Width kaynakla tutmuyor"},
      {"filtre eksik", "/Subtype /Image /Width 120 /Height 10 /VQIskelet [1 5 99]", isaret,
       "nesne 20: Filter kaynakla tutmuyor"},
      {"bpc fazla", "/Subtype /Image /Width 120 /Height 10 /BitsPerComponent 8 /Filter /FlateDecode /VQIskelet [1 5]",
       isaret, "nesne 20: BitsPerComponent kaynakla tutmuyor"},
      {"yükseklik farklı", "/Subtype /Image /Width 120 /Height 11 /Filter /FlateDecode /VQIskelet [1 5]", isaret,
       "nesne 20: Height kaynakla tutmuyor"},
      // Not a placeholder at all: written whole, with the key dropped.
      {"dört öğe", "/Subtype /Image /VQIskelet [1 5 99 1]", "veri", ""},
  };
  for (const Durum& c : durumlar) {
    SCOPED_TRACE(c.ad);
    DoldurmaSonucu s;
    const std::string dolu = test::doldur(d.iskelet(c.sozluk, c.veri), {iki[0], iki[1]}, {}, &s);
    if (c.beklenen.empty()) {
      ASSERT_NE(dolu[0], '!') << dolu;
      EXPECT_EQ(dolu.find("VQIskelet"), std::string::npos);
    } else {
      // The whole text is compared, so the object number and the key named in the message are
      // checked too.
      EXPECT_EQ(dolu, "!" + c.beklenen);
    }
  }
  // A filled placeholder carries the source's data under the placeholder's dictionary.
  DoldurmaSonucu s;
  // The extra key /Yeni shows that the dictionary comes from the placeholder and not from the
  // source; only the data and the /Length follow the source.
  const std::string dolu = test::doldur(
      d.iskelet("/Subtype /Image /Width 120 /Height 10 /Filter /FlateDecode /Yeni 1 /VQIskelet [1 5 99]", isaret),
      {iki[0], iki[1]}, {}, &s);
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(dolu));
  PdfOkuyucu k = test::bellekten_ac(test::baytlar(d.kaynak));
  // The stored bytes are compared, still compressed: a fill copies them without decoding.
  EXPECT_EQ(test::akis_verisi(o, 20), test::akis_verisi(k, 5));
  const std::string veri = test::akis_verisi(k, 5);
  EXPECT_NE(dolu.find("<</Subtype /Image /Width 120 /Height 10 /Filter /FlateDecode /Yeni 1 /Length " +
                      std::to_string(veri.size()) + ">>"),
            std::string::npos);
  EXPECT_EQ(s.doldurulan_yer_tutucu, 1u);
  EXPECT_EQ(s.kaynaktan_kopyalanan, veri.size());
}

TEST(Doldur, SourceCutShortAfterTheSkeleton) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  // Larger than the reader's file buffer, so the copy has to go back to the file.
  u.akis(5, "/Subtype /Image /Width 300 /Height 300", std::string(900'000, 'v'));
  u.klasik_xref("/Size 6 /Root 1 0 R", true);
  const std::string kaynak = u.metin();
  const std::string iskelet = test::iskelet_metni(kaynak);
  ASSERT_NE(iskelet.find("%VQISKELET 0 5"), std::string::npos);
  test::GeciciKlasor klasor;
  const fs::path yol = klasor / "kaynak.pdf";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is opened below.
  std::ofstream(yol, std::ios::binary) << kaynak;
  // Opened while the file is whole, so the table at its end has already been read when the file
  // shrinks.
  auto ko = pdf_dosyadan_ac(yol);
  ASSERT_TRUE(ko);
  fs::resize_file(yol, 40'000);  // the stored file shrinks while the fill has it open
  std::vector<PdfOkuyucu> kaynaklar;
  kaynaklar.push_back(std::move(*ko));
  PdfOkuyucu i = test::bellekten_ac(test::baytlar(iskelet));
  BellekCikisi b;
  auto r = iskeleti_doldur(i, kaynaklar, b);
  // Running out of source bytes in the middle of a stream must be an error; otherwise the output
  // would hold fewer bytes than its /Length promises.
  ASSERT_FALSE(r);
  // The wording is left open; the test only asks that the failure carries a message.
  EXPECT_FALSE(r.hata().metin.empty());
}

TEST(Doldur, PreviewCapAtExactlyTheOutputAndOneByteLess) {
  YerTutucuDurumu d;
  const std::string iskelet = d.iskelet("/Subtype /Image /Width 120 /Height 10 /VQIskelet [0 6 1200]", "%VQISKELET 0 6\n");
  const std::string dolu = test::doldur(iskelet, {d.kaynak});
  ASSERT_NE(dolu[0], '!') << dolu;
  // The cap is inclusive: an output of exactly `sinir` bytes passes and one byte more is refused.
  for (uint64_t sinir : {uint64_t{dolu.size()}, uint64_t{dolu.size() - 1}}) {
    // Skeleton and source are opened again for each cap, so the second run does not depend on what
    // the first one left in the readers.
    PdfOkuyucu i = test::bellekten_ac(test::baytlar(iskelet));
    std::vector<PdfOkuyucu> k;
    k.push_back(test::bellekten_ac(test::baytlar(d.kaynak)));
    SinirliBellekCikisi b(sinir);
    auto r = iskeleti_doldur(i, k, b);
    if (sinir == dolu.size()) {
      ASSERT_TRUE(r) << r.hata().metin;
      EXPECT_EQ(test::metin(b.veri), dolu);
    } else {
      ASSERT_FALSE(r);
      // The overrun can be told from other failures by the kind of the error, not just by its
      // text.
      EXPECT_TRUE(r.hata().gc_mi());
      EXPECT_EQ(r.hata().metin, "önizleme için çok büyük");
    }
  }
}

// ---- mask placeholders ----

struct MaskeDurumu {
  std::string kaynak;  // object 12: a soft mask of 400 × 300
  MaskeDurumu() {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    // 400 × 300 samples of 8 bits are 120,000 bytes, so the data match the stated size exactly.
    u.akis(12, "/Subtype /Image /Width 400 /Height 300 /ColorSpace /DeviceGray /BitsPerComponent 8",
           std::string(120'000, '\x80'));
    // Claims 12 million samples but holds one byte. It serves both the size limit, which works on
    // the stated numbers, and the case where no mask can be made from the data.
    u.akis(13, "/Subtype /Image /Width 4000 /Height 3000", "x");
    u.nesne(14, "<< /Width 10 /Height 10 >>");
    u.akis(15, "/Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
           test::jpeg_kodla(test::ornek_pikseller(10, 10, 1), 10, 10, 1));
    u.klasik_xref("/Size 16 /Root 1 0 R", true);
    kaynak = u.metin();
  }
  static std::string iskelet(const std::string& sozluk, const std::string& veri = "%VQMASKE") {
    PdfUretici u;
    u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
    u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    u.akis(30, sozluk, veri);
    u.klasik_xref("/Size 31 /Root 1 0 R", true);
    return u.metin();
  }
  // The defaults are the size of object 12 enlarged twice, 800 × 600, and so belong to a marker
  // whose third number is 2.
  static std::string sozluk(const std::string& isaret, int en = 800, int boy = 600, const std::string& ek = "") {
    return "/Type /XObject /Subtype /Image /Width " + std::to_string(en) + " /Height " + std::to_string(boy) +
           " /ImageMask true /BitsPerComponent 1 /Filter /FlateDecode /VQAcikMaske " + isaret + ek;
  }
};

TEST(DoldurMaske, ChecksAndTheEmptyMask) {
  MaskeDurumu d;
  struct Durum {
    // `beklenen` is the end of the error message after "nesne 30: açık maske "; empty means that
    // the fill succeeds.
    std::string sozluk, veri, beklenen;
    bool kurulur = false;  // made from the soft mask (else the empty mask)
  };
  // A marker is [source, object, factor], and the mask must measure the soft mask's size times the
  // factor: 400 × 2 = 800 passes, 801 does not. The order of the checks shows in the messages: [0
  // 5 9] is reported as out of range although object 5 does not exist either. A marker that is no
  // array or is too short is unreadable, while factors 0 and 9 or object 0 are out of range. A
  // /Decode is refused with the size message.
  const Durum durumlar[] = {
      {d.sozluk("[0 12 2]"), "%VQMASKE", "", true},
      {d.sozluk("[0 12 2.0]"), "%VQMASKE", "", true},
      {d.sozluk("[0 12 1]", 400, 300), "%VQMASKE", "", true},
      {d.sozluk("[0 15 1]", 10, 10), "%VQMASKE", ""},  // a JPEG soft mask cannot be converted
      {d.sozluk("[0 5 9]"), "%VQMASKE", "işareti sınır dışı"},
      {d.sozluk("[0 12 2]"), test::zlib_sikistir("%VQMASKE"), "yer tutucusu değişmiş"},
      {d.sozluk("5"), "%VQMASKE", "işareti okunamadı"},
      {d.sozluk("[0 12]"), "%VQMASKE", "işareti okunamadı"},
      {d.sozluk("[0 12 /x 2]"), "%VQMASKE", "işareti sınır dışı"},
      {d.sozluk("[0 12 9]"), "%VQMASKE", "işareti sınır dışı"},
      {d.sozluk("[0 12 0]"), "%VQMASKE", "işareti sınır dışı"},
      {d.sozluk("[0 0 1]"), "%VQMASKE", "işareti sınır dışı"},
      {d.sozluk("[1 12 2]"), "%VQMASKE", "kaynağı yok"},
      {d.sozluk("[-1 12 2]"), "%VQMASKE", "kaynağı yok"},
      {d.sozluk("[0 14 2]"), "%VQMASKE", "yumuşak maskesi akış değil"},
      {d.sozluk("[0 13 2]", 8000, 6000), "%VQMASKE", "çok büyük"},
      {d.sozluk("[0 13 1]", 4000, 3000), "%VQMASKE", ""},
      {d.sozluk("[0 12 2]", 801, 600), "%VQMASKE", "ölçüsü yumuşak maskeyle tutmuyor"},
      {d.sozluk("[0 12 2]", 800, 600, " /Decode [1 0]"), "%VQMASKE", "ölçüsü yumuşak maskeyle tutmuyor"},
  };
  for (const Durum& c : durumlar) {
    SCOPED_TRACE(c.sozluk);
    DoldurmaSonucu s;
    const std::string dolu = test::doldur(MaskeDurumu::iskelet(c.sozluk, c.veri), {d.kaynak}, {}, &s);
    if (!c.beklenen.empty()) {
      EXPECT_EQ(dolu, "!nesne 30: açık maske " + c.beklenen);
      continue;
    }
    ASSERT_NE(dolu[0], '!') << dolu;
    EXPECT_EQ(dolu.find("VQAcikMaske"), std::string::npos);
    // When the soft mask cannot be used the fill does not fail: it writes an empty mask and counts
    // it here. Exactly one of the two counters moves.
    EXPECT_EQ(s.rapor.saydamAtlanan, c.kurulur ? 0u : 1u);
    EXPECT_EQ(s.kurulan_maske, c.kurulur ? 1u : 0u);
    PdfOkuyucu o = test::bellekten_ac(test::baytlar(dolu));
    auto n = nesne_al(o, 30);
    ASSERT_TRUE(n);
    auto veri = akis_verisini_coz(o, *n);
    ASSERT_TRUE(veri);
    const int64_t en = tamsayi_al(n->deger.sozluk, "Width", 0), boy = tamsayi_al(n->deger.sozluk, "Height", 0);
    // One bit per pixel, each row filled up to whole bytes: width 10 needs (10 + 7) / 8 = 2 bytes,
    // so 10 rows make 20; 800 × 600 gives 100 × 600 = 60,000.
    EXPECT_EQ(static_cast<int64_t>(veri->size()), (en + 7) / 8 * boy);
    size_t birler = 0;
    // Padding bits would be counted as well, but the masks built here are 400 or 800 wide, both
    // multiples of 8, so they have none.
    for (uint8_t b : *veri) birler += static_cast<size_t>(__builtin_popcount(b));
    if (c.kurulur) {
      // The soft mask holds 0x80 everywhere: about half the pixels are masked out.
      EXPECT_NEAR(static_cast<double>(birler) / static_cast<double>(en * boy), 0.5, 0.02);
    } else {
      // A 1 bit masks its pixel out, so a mask without ones hides nothing of the image.
      EXPECT_EQ(birler, 0u);
    }
  }
}

// ---- image requests ----

TEST(DoldurmaIscileri, AutomaticWorkerCount) {
  // One processor is left free and the result is held between 1 and 4: 3 gives 2, 5 and 16 both
  // give 4. The 0 stands for an unknown processor count and still gives one worker.
  const std::pair<unsigned, unsigned> tablo[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {16, 4}};
  for (auto [islemci, beklenen] : tablo) EXPECT_EQ(isci_sayisi_sec(0, islemci), beklenen) << islemci;
  // A count that the caller sets is taken as it is, beyond both the processors and the limit of 4.
  EXPECT_EQ(isci_sayisi_sec(7, 2), 7u);
}

TEST(DoldurmaIscileri, ChannelHoldsAtMostItsCapacityAndAFailedImageIsItsOwn) {
  // `bekleyen` counts jobs that were produced but not yet begun by the handler, and `en_cok` keeps
  // its peak. They are atomic because producer and workers run on different threads.
  std::atomic<int> bekleyen{0}, en_cok{0}, uretilen{0};
  std::atomic<int> calisan{0};
  int sira = 0;
  IsUretici uretici = [&]() -> IskeletSonucu<std::optional<DoldurmaIsi>> {
    // An empty optional is the normal end of the work, not an error.
    if (sira == 40) return std::optional<DoldurmaIsi>{};
    DoldurmaIsi is;
    // The results are keyed by object number, so forty distinct numbers are needed for the size
    // check to notice a lost job.
    is.nesne_no = static_cast<uint32_t>(++sira);
    is.istek.tur = sira % 2 ? ResimIstegi::Tur::kucult : ResimIstegi::Tur::sikistir;
    is.veri.assign(10, 'x');
    ++uretilen;
    const int b = ++bekleyen;
    int e = en_cok.load();
    // A failed exchange reloads `e`, so the loop ends either when this peak is stored or when
    // another one at least as high is there.
    while (b > e && !en_cok.compare_exchange_weak(e, b)) {
    }
    return std::optional<DoldurmaIsi>(std::move(is));
  };
  ResimIsleyici isleyici = [&](const ResimIstegi& istek, const std::vector<uint8_t>&) -> ResimSonucu {
    // Counted down on entry, before the sleep, so a job that is being processed no longer counts
    // as waiting.
    --bekleyen;
    ++calisan;
    // Keeps the workers slower than the producer, so that the channel fills up and the limit is
    // really put to the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Which jobs throw depends on the timing of the threads, so the checks below accept any number
    // of failures. The exception must stay with its own image instead of ending the run.
    if (istek.tur == ResimIstegi::Tur::kucult && uretilen % 7 == 0) throw std::runtime_error("bozuk");
    ResimSonucu r;
    r.veri.assign(3, 'y');
    return r;
  };
  auto r = resim_islerini_yurut(2, uretici, isleyici);
  ASSERT_TRUE(r);
  // Failed images have an entry too; none of the forty may disappear.
  EXPECT_EQ(r->size(), 40u);
  EXPECT_EQ(calisan.load(), 40);
  // Jobs waiting at one time: at most those in the channel, one per worker, and the one being sent.
  EXPECT_LE(en_cok.load(), 2 + 2 + 1);
  for (const auto& [no, s] : *r) {
    EXPECT_EQ(s.eski_uzunluk, 10u);
    if (s.sonuc.atlama_nedeni) {
      EXPECT_EQ(*s.sonuc.atlama_nedeni, "resim okunamadı");
    }
  }
}

TEST(DoldurmaIscileri, ProducerFailureEndsAfterTheWorkers) {
  int sira = 0;
  IsUretici uretici = [&]() -> IskeletSonucu<std::optional<DoldurmaIsi>> {
    // Two jobs have been handed over before the error. It must outweigh their results and arrive
    // with its text unchanged, and the call has to return even though workers may be waiting for
    // more jobs.
    if (++sira == 3) return IskeletHatasi::ayrinti("nesne 3: yer tutucu içeriği değişmiş");
    DoldurmaIsi is;
    is.nesne_no = static_cast<uint32_t>(sira);
    return std::optional<DoldurmaIsi>(std::move(is));
  };
  auto r = resim_islerini_yurut(3, uretici, [](const ResimIstegi&, const std::vector<uint8_t>&) { return ResimSonucu{}; });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.hata().metin, "nesne 3: yer tutucu içeriği değişmiş");
}

// A skeleton with image requests: object 10 image (soft mask 11), 12 a recompression request,
// 13 an image alone, 14 a request the options do not carry out.
std::string istekli_iskelet(bool buyuk_akisli = false) {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  // More than the channel's buffer before the first processed stream: the sink sees a write
  // while the spill files wait.
  if (buyuk_akisli) u.akis(3, "", std::string(1'500'000, 'z'));
  u.akis(10, "/Subtype /Image /Width 100 /Height 100 /BitsPerComponent 8 /SMask 11 0 R /Filter /DCTDecode /VQKucult [50 50 3]",
         std::string(1000, 'a'));
  u.akis(11, "/Subtype /Image /Width 100 /Height 100 /BitsPerComponent 8 /Filter /FlateDecode /VQKucult [50 50 1]",
         std::string(800, 'b'));
  u.akis(12, "/Subtype /Image /Width 20 /Height 20 /Filter /FlateDecode /VQSikistir 3", std::string(600, 'c'));
  u.akis(13, "/Subtype /Image /Width 40 /Height 40 /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 40 >> "
             "/VQKucult [10 10 3]",
         std::string(700, 'd'));
  u.akis(14, "/Subtype /Image /Filter [/FlateDecode /DCTDecode] /VQKucult [1 1 1]", std::string(50, 'e'));
  u.klasik_xref("/Size 15 /Root 1 0 R", true);
  return u.metin();
}

// With default settings the data stay untouched and only the request keys vanish, so no private
// key reaches the finished file.
TEST(DoldurResim, RequestsAreOnlyDroppedWhenNotApplied) {
  DoldurmaSonucu s;
  const std::string dolu = test::doldur(istekli_iskelet(), {}, {}, &s);
  ASSERT_NE(dolu[0], '!') << dolu;
  for (const char* anahtar : {"VQKucult", "VQSikistir"}) EXPECT_EQ(dolu.find(anahtar), std::string::npos);
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(dolu));
  EXPECT_EQ(test::akis_verisi(o, 10), std::string(1000, 'a'));
  EXPECT_EQ(s.rapor.kucultulen + s.rapor.sikistirilan, 0u);
}

// A stand-in for the image code: answers by the request, with sizes the test chooses.
struct SahteResim {
  // Has to be filled before the fill starts: the workers look answers up at the same time without
  // a lock.
  std::map<uint32_t, ResimSonucu> yanitlar;  // by the first byte of the data ('a' = object 10, ...)
  ResimIsleyici isleyici() const {
    // The handler keeps a pointer to this object, which must therefore outlive it.
    return [this](const ResimIstegi&, const std::vector<uint8_t>& veri) -> ResimSonucu {
      auto it = yanitlar.find(veri.empty() ? 0 : veri[0]);
      // Data without an entry get a result with no bytes and no skip reason, which leaves the
      // stream as it was and adds nothing to the report.
      return it == yanitlar.end() ? ResimSonucu{} : it->second;
    };
  }
};

ResimSonucu yeni(size_t n, bool dct = false, bool ongorucu = false) {
  ResimSonucu r;
  r.veri.assign(n, 'n');
  r.dct = dct;
  r.ongorucu = ongorucu;
  return r;
}

ResimSonucu atla(const char* neden) {
  ResimSonucu r;
  r.atlama_nedeni = neden;
  return r;
}

TEST(DoldurResim, ImageAndSoftMaskAreDecidedTogether) {
  struct Durum {
    const char* ad;
    ResimSonucu resim, maske;
    bool degisir;
    std::map<std::string, uint64_t> atlanan;
  };
  // The old pair is 1800 bytes. 400 + 300 = 700 and 100 + 1000 = 1100 are smaller, so both streams
  // change; 900 + 1000 = 1900 is not, so both stay although the image alone would shrink. One
  // skipped half keeps the other as well, because image and soft mask are only replaced together.
  const Durum durumlar[] = {
      {"ikisi de küçük", yeni(400, true), yeni(300, false, true), true, {}},
      // The image saves 900 bytes, the mask grows by 200: together still smaller.
      {"toplam küçük", yeni(100, true), yeni(1000), true, {}},
      // 100,000-byte savings cannot pay for a 120,000-byte growth: scaled down to the test's sizes.
      {"toplam büyük", yeni(900, true), yeni(1000), false, {}},
      {"maske atlandı", yeni(100, true), atla("çok büyük"), false, {{"çok büyük", 1}}},
      {"resim atlandı", atla("JPEG okunamadı: başlık yok"), yeni(10), false, {{"JPEG okunamadı: başlık yok", 1}}},
  };
  for (const Durum& c : durumlar) {
    SCOPED_TRACE(c.ad);
    SahteResim sahte;
    sahte.yanitlar['a'] = c.resim;
    sahte.yanitlar['b'] = c.maske;
    sahte.yanitlar['c'] = yeni(599, false, true);  // one byte shorter: recompressed
    sahte.yanitlar['d'] = yeni(700);               // not shorter: left alone
    DoldurmaAyarlari a;
    a.resim_istekleri = true;
    a.resim_isleyici = sahte.isleyici();
    DoldurmaSonucu s;
    const std::string dolu = test::doldur(istekli_iskelet(), {}, a, &s);
    ASSERT_NE(dolu[0], '!') << dolu;
    PdfOkuyucu o = test::bellekten_ac(test::baytlar(dolu));
    if (c.degisir) {
      EXPECT_EQ(test::akis_verisi(o, 10), std::string(c.resim.veri.size(), 'n'));
      EXPECT_EQ(test::akis_verisi(o, 11), std::string(c.maske.veri.size(), 'n'));
      // The pair counts as one reduced image, not two.
      EXPECT_EQ(s.rapor.kucultulen, 1u);
      // The gain is that of the pair: 1800 - 700 = 1100 in the first case and 1800 - 1100 = 700 in
      // the second.
      EXPECT_EQ(s.rapor.kucultKazanc, int64_t{1800} - int64_t(c.resim.veri.size() + c.maske.veri.size()));
      // The new size comes from the request [50 50 3]; the old /Width, /Height and /Filter are
      // removed and written anew behind the keys that stay.
      EXPECT_NE(dolu.find("10 0 obj\n<</Subtype /Image /BitsPerComponent 8 /SMask 11 0 R /Width 50 /Height 50 "
                          "/Filter /DCTDecode /Length"),
                std::string::npos);
    } else {
      EXPECT_EQ(test::akis_verisi(o, 10), std::string(1000, 'a'));
      EXPECT_EQ(test::akis_verisi(o, 11), std::string(800, 'b'));
      EXPECT_EQ(s.rapor.kucultulen, 0u);
    }
    // A skip is counted once for the pair, under the reason of the half that failed.
    EXPECT_EQ(s.rapor.atlanan, c.atlanan);
    // Recompression: the predictor's parameters replace /DecodeParms.
    EXPECT_EQ(test::akis_verisi(o, 12), std::string(599, 'n'));
    // /Colors is the 3 of the /VQSikistir request and /Columns is the image's width.
    EXPECT_NE(dolu.find("12 0 obj\n<</Subtype /Image /Width 20 /Height 20 /Filter /FlateDecode /DecodeParms << "
                        "/Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 20 >> /Length 599>>"),
              std::string::npos);
    EXPECT_EQ(s.rapor.sikistirilan, 1u);
    EXPECT_EQ(s.rapor.sikistirmaKazanc, 1);
    // 700 new bytes against 700 old ones is no gain, so the original data remain.
    EXPECT_EQ(test::akis_verisi(o, 13), std::string(700, 'd'));
    EXPECT_EQ(dolu.find("VQ"), std::string::npos);
  }
}

// A sink that looks into the spill folder at every write.
class KlasorGozcusu final : public CiktiHedefi {
 public:
  explicit KlasorGozcusu(fs::path k) : klasor_(std::move(k)) {}
  // Looks into the folder before it takes the bytes. A spill file that came and went between two
  // writes would go unnoticed, which is why the test needs a large stream ahead of the processed
  // ones.
  IskeletSonucu<Tamam> yaz(Metin b) override {
    std::set<std::string> simdi;
    for (const auto& g : fs::directory_iterator(klasor_)) simdi.insert(g.path().filename().string());
    gorulen.insert(simdi.begin(), simdi.end());
    veri.append(b);
    return Tamam{};
  }
  std::set<std::string> gorulen;
  std::string veri;

 private:
  fs::path klasor_;
};

TEST(DoldurResim, SpillFilesLiveUntilTheirStreamIsWritten) {
  test::GeciciKlasor klasor;
  SahteResim sahte;
  sahte.yanitlar['a'] = yeni(400, true);
  sahte.yanitlar['b'] = yeni(300);
  sahte.yanitlar['c'] = yeni(500);
  DoldurmaAyarlari a;
  a.resim_istekleri = true;
  a.resim_isleyici = sahte.isleyici();
  a.tasma_klasoru = klasor.yol();
  a.isci_sayisi = 3;
  // The 1.5 MB object 3 is written before object 10, which gives the sink a write while all spill
  // files still exist.
  PdfOkuyucu i = test::bellekten_ac(test::baytlar(istekli_iskelet(true)));
  KlasorGozcusu g(klasor.yol());
  auto r = iskeleti_doldur(i, {}, g, a);
  ASSERT_TRUE(r) << r.hata().metin;
  // Three answers carry data, so exactly three files appear. Objects 13 and 14 get empty results
  // and need none.
  EXPECT_EQ(g.gorulen, (std::set<std::string>{"isle-1.bin", "isle-2.bin", "isle-3.bin"}));
  // Nothing may be left once the fill has returned, so each file is removed after use and not left
  // to the owner of the folder.
  EXPECT_TRUE(fs::is_empty(klasor.yol()));
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(g.veri));
  EXPECT_EQ(test::akis_verisi(o, 10), std::string(400, 'n'));
  EXPECT_EQ(test::akis_verisi(o, 12), std::string(500, 'n'));
}

}  // namespace
}  // namespace velmarquin::iskelet
