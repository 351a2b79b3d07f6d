// The PDF value parser and the indirect-object header reader, in complete and partial mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "destek/nesne_ozeti.hpp"
#include "iskelet/ayristirici.hpp"
#include "iskelet/iskelet_yaz.hpp"

namespace velmarquin::iskelet {
namespace {

using test::ozet;

// "!" + the error text, "~" for the incomplete signal, or the value's summary.
std::string oku(const std::string& metin, bool tam, unsigned derinlik = 0) {
  // Reads one value from the start and ignores the rest, so 1 0 obj gives i1 although obj on its
  // own is an unknown word.
  Sozcukleyici s{metin, 0, tam};
  auto r = deger_oku(s, derinlik);
  if (basarili(r)) return ozet(std::get<0>(r));
  const AyrismaHatasi& h = std::get<1>(r);
  return h.yarim() ? "~" : std::string("!") + h.metin;
}

// One text and what oku must give for it in complete mode; the partial-mode tests derive their
// expectations from the same row. In the summaries i marks an integer, r a real and s the
// begin-end range of a string.
struct DegerDurumu {
  const char* metin;
  const char* beklenen;
};

// A reference needs a number up to 4294967295, a generation up to 65535 and an R that ends there;
// when one of these fails, the first integer stands alone. So 4294967296 0 R gives i4294967296,
// while [1 65536 R 2] goes on, meets R as a word of its own and fails. Integers beyond 64 bits
// turn into reals: 9223372036854775807 stays an integer, one more gives r9.22337e+18. Malformed
// numbers such as 1.2.3 give r0, but 1e5 is an unknown word. String ranges include the delimiters:
// (a(b)c) is s0-7.
const DegerDurumu kDegerler[] = {
    {"1 0 R", "1 0 R"},
    {"  1 0 R", "1 0 R"},
    {"12 % yorum\n 3 R", "12 3 R"},
    {"4294967295 0 R", "4294967295 0 R"},
    {"4294967296 0 R", "i4294967296"},
    {"1 65536 R", "i1"},
    {"1 0 obj", "i1"},
    {"-1 0 R", "i-1"},
    // What may follow the "R" of a reference, and spellings next to the usual " 0 R".
    {"[1 0 R]", "[1 0 R]"},
    {"1 0 R/A", "1 0 R"},
    {"1 0 R%x", "1 0 R"},
    {"1 0 R(x)", "1 0 R"},
    {"1 0 R<<", "1 0 R"},
    {"1 0 R\n", "1 0 R"},
    {"[1 0 Rx]", "!bilinmeyen kelime"},
    {"1 0 RR ", "i1"},
    {"1 0 R0 ", "i1"},
    {"1 00 R ", "1 0 R"},
    {"1 0  R ", "1 0 R"},
    {"1 0\nR ", "1 0 R"},
    {"1  0 R ", "1 0 R"},
    {"1 %x\n0 R ", "1 0 R"},
    {"1\t0\rR ", "1 0 R"},
    {"1 1 R ", "1 1 R"},
    {"0 0 R ", "0 0 R"},
    {"4294967296 0 R ", "i4294967296"},
    {"1 -0 R ", "1 0 R"},
    {"1 +0 R ", "1 0 R"},
    {"1 0.0 R ", "i1"},
    // An integer with a delimiter right after it, or after white space, is no reference.
    {"[1/A 2(x)3<41>4[5]6<<>>7]", "[i1 /A i2 s6-9 i3 s10-14 i4 [i5] i6 <<>> i7]"},
    {"[1 /A 2 (x)3 <41>4 [5 ]6 <<>>7 ]", "[i1 /A i2 s8-11 i3 s13-17 i4 [i5] i6 <<>> i7]"},
    {"[1\n/A 2\t(x) 3\r]", "[i1 /A i2 s8-11 i3]"},
    {"[1  /A 2 \n(x)]", "[i1 /A i2 s10-13]"},
    {"[1%x\n0 R]", "[1 0 R]"},
    {"[1 %x\n0 R]", "[1 0 R]"},
    {"[1 %x\n/A]", "[i1 /A]"},
    {"[1 0 0 R 595 842]", "[i1 0 0 R i595 i842]"},
    {"<</W 32 /L 305>>", "<</W i32 /L i305>>"},
    {"1 )", "i1"},
    {"1 }", "i1"},
    {"1 {", "i1"},
    {"1\f/A", "i1"},
    // Generations of every length next to a number.
    {"[1 00000 R]", "[1 0 R]"},
    {"[1 000000 R]", "[1 0 R]"},
    {"[1 65535 R]", "[1 65535 R]"},
    {"[1 65536 R 2]", "!bilinmeyen kelime"},
    {"[1 99999 R 2]", "!bilinmeyen kelime"},
    {"[1 0x R]", "!bilinmeyen kelime"},
    {"[1 0/A]", "[i1 i0 /A]"},
    {"[1 0(x)]", "[i1 i0 s4-7]"},
    {"[1 0 0 0]", "[i1 i0 i0 i0]"},
    {"[1 2 3 R]", "[i1 2 3 R]"},
    {"[1 2\n3 R]", "[i1 2 3 R]"},
    {"1 0", "i1"},
    {"1 0 R", "1 0 R"},
    // Integers by length, around the point where the sum could pass the 64-bit bounds.
    {"999999999999999999", "i999999999999999999"},
    {"-999999999999999999", "i-999999999999999999"},
    {"1000000000000000000", "i1000000000000000000"},
    {"9223372036854775807", "i9223372036854775807"},
    {"-9223372036854775808", "i-9223372036854775808"},
    {"9223372036854775808", "r9.22337e+18"},
    {"-9223372036854775809", "r-9.22337e+18"},
    {"0000000000000000000000042", "i42"},
    {"-0000000000000000000000042", "i-42"},
    {"+00000000000000000001", "i1"},
    {"12345678901234567x", "!bilinmeyen kelime"},
    // Short unsigned integers end where white space or a delimiter begins, and only there.
    {"[12x]", "!bilinmeyen kelime"},
    {"[12.5]", "[r12.5]"},
    {"[007]", "[i7]"},
    {"[123456789012345678]", "[i123456789012345678]"},
    {"[1234567890123456789]", "[i1234567890123456789]"},
    {"[12345678901234567890]", "[r1.23457e+19]"},
    {"<</N 42/M 7>>", "<</N i42 /M i7>>"},
    {"42(x)", "i42"},
    {"42%x\n", "i42"},
    {"/A#20B", "/A B"},
    {"/A#2", "/A#2"},
    {"/A#zz", "/A#zz"},
    {"/", "/"},
    {"/Ad/Soyad", "/Ad"},
    {"(a\\)b)", "s0-6"},
    {"(a(b)c) x", "s0-7"},
    {"<48 65>", "s0-7"},
    {"<</A 1 /A 2>>", "<</A i1 /A i2>>"},
    {"<</A[1 2]/B<</C/D>>>>", "<</A [i1 i2] /B <</C /D>>>>"},
    {"[1 2", "!beklenmeyen dosya sonu"},
    {"<</A 1", "!beklenmeyen dosya sonu"},
    {"(abc", "!beklenmeyen dosya sonu"},
    {"<abc", "!beklenmeyen dosya sonu"},
    {"", "!beklenmeyen dosya sonu"},
    {"   % yalnız yorum", "!beklenmeyen dosya sonu"},
    {"1.5", "r1.5"},
    {".5", "r0.5"},
    {"-.5", "r-0.5"},
    {"+1.5", "r1.5"},
    {"5.", "r5"},
    {"1.2.3", "r0"},
    {"--5", "r0"},
    {".", "r0"},
    {"+-5", "i-5"},
    {"++5", "r0"},
    {"+7", "i7"},
    {"99999999999999999999", "r1e+20"},
    {"1e5", "!bilinmeyen kelime"},
    {"obj", "!bilinmeyen kelime"},
    {"endobj", "!bilinmeyen kelime"},
    {"True", "!bilinmeyen kelime"},
    {"true", "true"},
    {"false", "false"},
    {"null", "null"},
    {")", "!beklenmeyen ayıraç"},
    {"]", "!beklenmeyen ayıraç"},
    {"{", "!beklenmeyen ayıraç"},
    {"<< 1 2 >>", "!sözlük anahtarı ad değil"},
    {"<</A>>", "!beklenmeyen ayıraç"},
};

class DegerTablosu : public ::testing::TestWithParam<DegerDurumu> {};

TEST_P(DegerTablosu, CompleteMode) { EXPECT_EQ(oku(GetParam().metin, true), GetParam().beklenen) << GetParam().metin; }

// A delimiter after the text ends every token, so partial mode must agree with complete mode.
TEST_P(DegerTablosu, PartialModeWithAClosingDelimiterAgrees) {
  const std::string beklenen = GetParam().beklenen;
  // These texts must go in without the extra delimiter: it would close [1 2 and turn an unfinished
  // array into a finished one.
  if (beklenen == "!beklenmeyen dosya sonu") {
    // Where complete mode ran out of text, partial mode waits for more.
    EXPECT_EQ(oku(GetParam().metin, false), "~") << GetParam().metin;
    return;
  }
  // Without the delimiter a row ending in a number would stay undecided: after 1 0 an R could
  // still follow. The added ] settles that and leaves the value read first unchanged.
  EXPECT_EQ(oku(std::string(GetParam().metin) + " ]", false), beklenen) << GetParam().metin;
}

// A window may stop anywhere inside a value that parses completely: every such prefix gives the
// incomplete signal (or, where the prefix ends after a finished value, that value), never an error.
TEST_P(DegerTablosu, PartialModeNeverFailsOnAPrefixOfAGoodValue) {
  const std::string metin = GetParam().metin;
  if (GetParam().beklenen[0] == '!') return;
  for (size_t n = 0; n < metin.size(); ++n) {
    // For true, the cut tr must not be refused as an unknown word, and the empty prefix must not
    // count as an error either. A cut behind a finished value, such as (a(b)c) without the x after
    // it, may give that value.
    std::string r = oku(metin.substr(0, n), false);
    EXPECT_NE(r.substr(0, 1), "!") << "prefix " << n << " of " << metin << ": " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Ayristirici, DegerTablosu, ::testing::ValuesIn(kDegerler));

TEST(Ayristirici, ObjKeywordAfterTwoIntegersIsUnknownWord) {
  std::string metin = "1 0 obj";
  Sozcukleyici s{metin, 0, true};
  // Looking ahead for a reference must leave the position behind the first integer when it finds
  // none. The first read passes over 1, sees 0 and obj, and gives i1; the second has to start at
  // 0; the third meets obj itself.
  auto a = deger_oku(s, 0);
  auto b = deger_oku(s, 0);
  auto c = deger_oku(s, 0);
  ASSERT_TRUE(basarili(a) && basarili(b));
  EXPECT_EQ(ozet(std::get<0>(a)), "i1");
  EXPECT_EQ(ozet(std::get<0>(b)), "i0");
  ASSERT_FALSE(basarili(c));
  EXPECT_STREQ(std::get<1>(c).metin, "bilinmeyen kelime");
}

TEST(Ayristirici, ReferenceRangeCoversNumberGenerationAndR) {
  std::string metin = "[ 12 0 R ]";
  auto r = metinden_deger_oku(metin);
  ASSERT_TRUE(basarili(r));
  // The range starts at the number and ends behind R, without the blanks and brackets round it, so
  // the slice is the reference as it was written.
  const Nesne& ref = std::get<0>(r).dizi.at(0);
  EXPECT_EQ(ref.kaynak_metni(metin), "12 0 R");
}

TEST(Ayristirici, DictionaryKeepsDuplicatesAndEntryTexts) {
  std::string metin = "<< /Filter /FlateDecode /A 1 /A 2 >>";
  auto r = metinden_deger_oku(metin);
  ASSERT_TRUE(basarili(r));
  const Sozluk& s = std::get<0>(r).sozluk;
  ASSERT_EQ(s.girdiler.size(), 3u);
  EXPECT_EQ(s.girdiler[0].kaynak_metni(metin), "/Filter /FlateDecode");
  // Both /A entries are kept, and a lookup gives the first of them: 1, not 2.
  EXPECT_EQ(sozlukte_bul(s, "A")->tamsayi, 1);
}

TEST(Ayristirici, NestingDepth512PassesAnd513Fails) {
  for (bool tam : {true, false}) {
    // 512 brackets put the 1 at depth 512, the deepest level accepted; one bracket more puts it at
    // 513. Both modes must agree, since the depth does not depend on how much text follows.
    std::string ic = std::string(512, '[') + "1" + std::string(512, ']');
    EXPECT_NE(oku(ic, tam).substr(0, 1), "!") << tam;
    std::string derin = std::string(513, '[') + "1" + std::string(513, ']');
    EXPECT_EQ(oku(derin, tam), "!çok derin iç içe değer") << tam;
    // Dictionaries count towards the same limit: 513 of them, each the value of /A in the one
    // before, fail with the same text.
    std::string sozluk;
    for (int i = 0; i < 513; ++i) sozluk += "<</A ";
    sozluk += "1";
    for (int i = 0; i < 513; ++i) sozluk += ">>";
    EXPECT_EQ(oku(sozluk, tam), "!çok derin iç içe değer") << tam;
  }
  // Starting at depth 513 fails for a bare 1 as well, so the limit holds for scalars and not just
  // for containers.
  EXPECT_EQ(oku("1", true, 513), "!çok derin iç içe değer");
}

TEST(Ayristirici, TextOfIncompleteValueIsHalfValue) {
  auto r = metinden_deger_oku("1");
  ASSERT_TRUE(basarili(r));
  EXPECT_EQ(std::get<0>(r).tamsayi, 1);
}

// ---- Object headers ----

std::string baslik(const std::string& metin, bool tam) {
  // Sums a header up as number/generation, the value's begin-end range and, for a stream, where
  // its data starts. In the first row of the table below the value takes bytes 8 to 21, the
  // keyword stream 21 to 27 and its CR LF two more, so the result is 7/0 8-21 stream@29.
  auto r = nesne_basligi_oku(metin, tam);
  if (!basarili(r)) return std::get<1>(r).yarim() ? "~" : std::string("!") + std::get<1>(r).metin;
  const NesneBasligi& b = std::get<0>(r);
  std::string s = std::to_string(b.no) + "/" + std::to_string(b.kusak) + " " + std::to_string(b.deger_araligi.bas) +
                  "-" + std::to_string(b.deger_araligi.son);
  if (b.akis) s += " stream@" + std::to_string(b.veri_basi);
  return s;
}

// The mode is part of the row, because the same text can be an error in one mode and undecided in
// the other: 7 0 ob lacks its obj when the text is complete and gives ~ when it may go on.
struct BaslikDurumu {
  const char* metin;
  bool tam;
  const char* beklenen;
};

class BaslikTablosu : public ::testing::TestWithParam<BaslikDurumu> {};

TEST_P(BaslikTablosu, Reads) {
  EXPECT_EQ(baslik(GetParam().metin, GetParam().tam), GetParam().beklenen) << GetParam().metin;
}

// After stream, CR LF counts as two bytes and a lone LF or CR as one, while streamabc starts its
// data right at byte 18; in partial mode a final CR waits, since an LF may follow. 7 0 obj 5
// endobj is undecided in partial mode because after an integer the reader looks on for a
// generation and R, and endobj, touching the end of the text, may not be complete. What no further
// text can mend, such as a 20-digit object number, is refused in both modes.
const BaslikDurumu kBasliklar[] = {
    {"7 0 obj\n<</Length 3>>stream\r\nabc\nendstream", true, "7/0 8-21 stream@29"},
    {"7 0 obj\n<</Length 3>>stream\r\nabc\nendstream", false, "7/0 8-21 stream@29"},
    {"7 0 obj <<>>stream\nabc", true, "7/0 8-12 stream@19"},
    {"7 0 obj <<>>stream\rabc", true, "7/0 8-12 stream@19"},
    {"7 0 obj <<>>streamabc", true, "7/0 8-12 stream@18"},
    {"7 0 obj <<>> % yorum\n stream\nx", true, "7/0 8-12 stream@29"},
    {"7 0 obj <<>>stream", true, "7/0 8-12 stream@18"},
    {"7 0 obj <<>>stream", false, "~"},
    {"7 0 obj <<>>stream\r", false, "~"},
    {"7 0 obj <<>>str", false, "~"},
    {"7 0 obj <<>>str", true, "7/0 8-12"},
    {"7 0 obj <<>> endobj", false, "7/0 8-12"},
    // Numbers of the header: leading zeros, up to and past 18 digits, signs, what ends them.
    {"00012 00 obj 5 endobj", true, "12/0 13-14"},
    {"00012 00 obj 5 endobj", false, "~"},
    {"000000000000000012 0 obj 5 endobj", true, "12/0 25-26"},
    {"000000000000000012 0 obj 5 endobj", false, "~"},
    {"0000000000000000012 0 obj 5 endobj", true, "12/0 26-27"},
    {"0000000000000000012 0 obj 5 endobj", false, "~"},
    {"12345678901234567890 0 obj 5 endobj", true, "!nesne numarası"},
    {"12345678901234567890 0 obj 5 endobj", false, "!nesne numarası"},
    // Object numbers are 32 bits wide: one more is no object number (it is not read as 0 or 1).
    {"4294967295 0 obj 5 endobj", true, "4294967295/0 17-18"},
    {"4294967296 0 obj 5 endobj", true, "!nesne numarası"},
    {"4294967296 0 obj 5 endobj", false, "!nesne numarası"},
    {"4294967297 0 obj 5 endobj", true, "!nesne numarası"},
    {"7 0obj 5 endobj", true, "!nesne kuşağı"},
    {"7 0obj 5 endobj", false, "!nesne kuşağı"},
    {"7 0 obj5 endobj", true, "!obj yok"},
    {"7 0 obj5 endobj", false, "!obj yok"},
    {"7(0 obj 5 endobj", true, "!nesne kuşağı"},
    {"7(0 obj 5 endobj", false, "!nesne kuşağı"},
    {"7 0(obj 5 endobj", true, "!obj yok"},
    {"7 0(obj 5 endobj", false, "!obj yok"},
    {"7/0 obj 5 endobj", true, "!nesne kuşağı"},
    {"7/0 obj 5 endobj", false, "!nesne kuşağı"},
    {"7 65535 obj 5 endobj", true, "7/65535 12-13"},
    {"7 65535 obj 5 endobj", false, "~"},
    {"7 0x obj 5 endobj", true, "!nesne kuşağı"},
    {"7 0x obj 5 endobj", false, "!nesne kuşağı"},
    {"+7 0 obj 5 endobj", true, "7/0 9-10"},
    {"+7 0 obj 5 endobj", false, "~"},
    {"-0 0 obj 5 endobj", true, "0/0 9-10"},
    {"-0 0 obj 5 endobj", false, "~"},
    {"7 -0 obj 5 endobj", true, "7/0 9-10"},
    {"7 -0 obj 5 endobj", false, "~"},
    {"7%c\n0%d\robj 5 endobj", true, "7/0 12-13"},
    {"7%c\n0%d\robj 5 endobj", false, "~"},
    {"\n 7 \t0 \r\n obj 5 endobj", true, "7/0 14-15"},
    {"\n 7 \t0 \r\n obj 5 endobj", false, "~"},
    {"7 0", true, "!obj yok"},
    {"7 0", false, "~"},
    {"7 0 ", true, "!obj yok"},
    {"7 0 ", false, "~"},
    {"12", true, "!nesne kuşağı"},
    {"12", false, "~"},
    {"12 ", true, "!nesne kuşağı"},
    {"12 ", false, "~"},
    {"7 0 obj <<>>", false, "~"},
    {"7 0 obj 5 endobj", true, "7/0 8-9"},
    {"7 0 obj 5 stream\n", true, "7/0 8-9"},
    {"7 3 obj[1]", true, "7/3 7-10"},
    {"7 0 objx 5", true, "!obj yok"},
    {"7 0 ob", true, "!obj yok"},
    {"7 0 ob", false, "~"},
    {"-1 0 obj 5", true, "!nesne numarası"},
    {"x 0 obj 5", true, "!nesne numarası"},
    {"", true, "!nesne numarası"},
    {"", false, "~"},
    {"7 65536 obj 5", true, "!nesne kuşağı"},
    {"7 -1 obj 5", true, "!nesne kuşağı"},
    {"7", true, "!nesne kuşağı"},
    {"7 0 obj )", true, "!beklenmeyen ayıraç"},
    {"7 0 obj << /A (x", true, "!beklenmeyen dosya sonu"},
    {"7 0 obj << /A (x", false, "~"},
};

INSTANTIATE_TEST_SUITE_P(Ayristirici, BaslikTablosu, ::testing::ValuesIn(kBasliklar));

// The walk that builds nothing must succeed and fail exactly where the full reading does, with
// the same range, stream start, error text and stopping point: a copy that trusts it must never
// accept an object the full reading refuses. Every prefix of each text, complete and partial.
TEST(Ayristirici, WalkingWithoutBuildingAgreesWithTheFullReading) {
  // 600 nested arrays must be refused by both readings and 512 accepted by both: the walk has to
  // keep the depth limit although it builds no levels.
  const std::string derin = "9 0 obj " + std::string(600, '[') + std::string(600, ']');
  const std::string sinirda = "9 0 obj " + std::string(512, '[') + std::string(512, ']') + " endobj";
  const char* metinler[] = {
      "7 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.3 842] /Resources << /Font << /F1 3 0 R >> "
      "/XObject << /Im1 12 0 R >> >> /Contents 11 0 R /Annots [13 0 R] >>\nendobj\n",
      "7 0 obj\n<</Length 3>>stream\r\nabc\nendstream",
      "12 0 obj [ (a \\) (b) c) <414243> /N#41me true false null -5 +3 .5 1 0 R 4 R ] endobj",
      "3 1 obj << /A << /B [ << /C (x) >> ] >> /D <> >> % yorum\nendobj",
      "8 0 obj <</Length 12/Ty#70e/XRef /Length -4 /N [1 /A] /S (a>>) /R 5 0 R /K<</Length 3>>/Z null>>stream\nx",
      "4 0 obj << /A 1 0 R /B 2 >>stream\nxx",
      "5 0 obj << 1 2 >> endobj",
      "5 0 obj << /A foo >> endobj",
      "5 0 obj << /A ) >> endobj",
      "5 0 obj [ 1 2 R ] endobj",
      "5 0 obj (x(y)z endobj",
      "5 0 obj <4142 endobj",
      "5 0 obj 4294967296 0 R endobj",
      "6 0 objx",
      "5 0 obj << /A 1 0 R/B 2 0 R%c\n/C [3 0 R 4 0 Rx] >> endobj",
      "5 0 obj [1 0 R 2 0 RR 3  0 R 4 0\nR 5 1 R 6 0 R] endobj",
      "5 0 obj << /N 123456789012345678 /M -9223372036854775808 /O 9223372036854775808 /P 00000000000000000007 >>"
      " endobj",
      "5 0 obj<</A<</B 1 0 R>>/C 2>>\t% c\r\nstream\r\nx",
      // Integers before delimiters, with and without white space, and headers of every spelling.
      "5 0 obj [1/A 2(x)3<41>4[5]6<<>>7{8}9%c\n10 0 R 11 ]12 0 R 13 \n14 %c\n0 R 15\t) endobj",
      "5 0 obj <</W 32 /H 32/L 305>>stream\nx",
      "5 0 obj [ 0 0 595 842 ] [ 10 10 50 50 ] [1 0 R 2 0 0 R] endobj",
      "5 0 obj [1 00000 R 2 000000 R 3 65535 R 4 65536 R 5 0x 6 0/A 7 0(x) 8 12345 9 0 0 0] endobj",
      "00012 00 obj 5 endobj",
      "123456789012345678 0 obj 5 endobj",
      "1234567890123456789 0 obj 5 endobj",
      "12345678901234567890 0 obj 5 endobj",
      "7 0obj 5 endobj",
      "7 0 obj5 endobj",
      "7(0 obj 5 endobj",
      "7 0(obj 5 endobj",
      "7/0 obj 5 endobj",
      "7 65535 obj 5 endobj",
      "7 65536 obj 5 endobj",
      "7 0x obj 5 endobj",
      "+7 0 obj 5 endobj",
      "-0 0 obj 5 endobj",
      "7 -0 obj 5 endobj",
      "7%c\n0%d\robj 5 endobj",
      "\n 7 \t0 \r\n obj 5 endobj",
      "4294967296 0 obj 5 endobj",
  };
  std::vector<std::string> hepsi(std::begin(metinler), std::end(metinler));
  hepsi.push_back(derin);
  hepsi.push_back(sinirda);
  // The stopping position comes first and is written for failures too, so one comparison of texts
  // covers position, outcome, error text and ranges.
  auto yaz = [](const Ayrisma<NesneBasligi>& r, uint64_t durdugu) {
    std::string s = "@" + std::to_string(durdugu) + " ";
    if (!basarili(r)) return s + (std::get<1>(r).yarim() ? "~" : std::string("!") + std::get<1>(r).metin);
    const NesneBasligi& b = std::get<0>(r);
    return s + std::to_string(b.no) + "/" + std::to_string(b.kusak) + " " + std::to_string(b.deger_araligi.bas) + "-" +
           std::to_string(b.deger_araligi.son) + (b.akis ? " stream@" + std::to_string(b.veri_basi) : "");
  };
  size_t basarili_sayisi = 0, hatali_sayisi = 0, sozluklu_sayisi = 0;
  for (const std::string& m : hepsi) {
    for (size_t n = 0; n <= m.size(); ++n) {
      for (bool tam : {true, false}) {
        // Hands over the first n bytes, from none to the whole text, so that tokens are cut at
        // every place where a window could end.
        const Metin parca = Metin(m).substr(0, n);
        uint64_t d1 = 0, d2 = 0;
        Nesne deger;
        auto tum = nesne_basligi_oku(parca, tam, &deger, &d1);
        auto yurume = nesne_basligi_atla(parca, tam, &d2);
        ASSERT_EQ(yaz(yurume, d2), yaz(tum, d1)) << "'" << parca << "' tam " << tam;
        (basarili(tum) ? basarili_sayisi : hatali_sayisi) += 1;
        // Handing out the dictionary's entries changes nothing, and they are the full reading's.
        std::vector<GezilenGirdi> girdiler;
        uint64_t d3 = 0;
        auto toplayan = nesne_basligi_atla(parca, tam, &d3, nullptr, &girdiler);
        ASSERT_EQ(yaz(toplayan, d3), yaz(tum, d1)) << "'" << parca << "' tam " << tam;
        // Entries can be compared only where the full reading has a dictionary at the top. Those
        // of nested dictionaries must not be handed out, as the equal counts demand: << /A << /B 1
        // >> >> gives one entry.
        if (!basarili(tum) || !deger.sozluk_mu()) continue;
        const auto& tum_girdiler = deger.sozluk.girdiler;
        ASSERT_EQ(girdiler.size(), tum_girdiler.size()) << "'" << parca << "'";
        for (size_t i = 0; i < girdiler.size(); ++i) {
          const GezilenGirdi& g = girdiler[i];
          const SozlukGirdisi& t = tum_girdiler[i];
          // The walk's key range leaves out the slash, while anahtar_basi points at it, hence the
          // 1.
          EXPECT_EQ(g.anahtar.bas, t.anahtar_basi + 1);
          const std::string ham(parca.substr(g.anahtar.bas, g.anahtar.uzunluk()));
          // The range holds the key as written, t.anahtar the decoded name: Ty#70e stands for
          // Type, as 70 is the hex code of p. The names of such keys are not compared, only their
          // positions.
          if (ham.find('#') == std::string::npos) {
            EXPECT_EQ(ham, t.anahtar);
          }
          EXPECT_EQ(g.deger.bas, t.deger.aralik.bas);
          EXPECT_EQ(g.deger.son, t.deger.aralik.son);
          EXPECT_EQ(g.tur, t.deger.tur);
          if (t.deger.tamsayi_mi()) {
            EXPECT_EQ(g.tamsayi, t.deger.tamsayi);
          }
        }
        ++sozluklu_sayisi;
      }
    }
  }
  // The table reaches both sides.
  EXPECT_GT(basarili_sayisi, 100u);
  // A floor for each outcome: without it the loop could meet almost no failures, or no dictionary,
  // and still pass.
  EXPECT_GT(hatali_sayisi, 1000u);
  EXPECT_GT(sozluklu_sayisi, 10u);
}

// The short walk of the usual plain form either declines or gives exactly what the walk and the
// full reading give: header, range, stream start and the dictionary's entries (relative to the
// value). Every prefix of each text, complete and partial, and texts made at random from the
// pieces such objects are written with; the plain texts of the table must be taken by it.
TEST(Ayristirici, ShortWalkAgreesWithTheFullReadingOrDeclines) {
  // Each of these has to be taken whole, so none leaves anything open at its end: 9 0 obj 12
  // endobj closes with a line feed, since without it the word after 12 would be undecided. 5 0 obj
  // 12 endobj, without the line feed, therefore stands among the other texts below.
  const char* sade[] = {
      "10000 0 obj\n<< /Annots [ 39994 0 R ] /Contents 39995 0 R /MediaBox [ 0 0 595 842 ] /Parent 3 0 R /Resources "
      "<< /Font << /F1 10006 0 R /F2 10007 0 R >> /XObject << /Im1 39996 0 R >> >> /Type /Page >>\nendobj\n",
      "39994 0 obj\n<< /A << /S /URI /URI (https://ornek.invalid/9996) >> /Border [ 0 0 0 ] /Rect [ 10 10 50 50 ] "
      "/Subtype /Link /Type /Annot >>\nendobj\n",
      "39996 0 obj\n<</BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /FlateDecode /Height 32 /Subtype /Image "
      "/Type /XObject /Width 32 /Length 305>>\nstream\nxyz",
      "3 0 obj\n<< /Count 3 /Kids [ 4 0 R 5 0 R 6 0 R ] /Type /Pages >>\nendobj\n",
      "7 0 obj\r\n<</Length 3>>stream\r\nabc\r\nendstream",
      "7 0 obj <</Length 3>>\rstream\rabc",
      "8 0 obj [ 1.5 -.5 .5 1. 0.0 true false null (a \\) (b) c) <41 42> [ ] << >> /A#20B / ] endobj",
      "9 0 obj 12 0 R endobj\n",
      "9 0 obj 12 endobj\n",
      "9 0 obj (x) endobj\n",
      "9 0 obj /Name endobj\n",
      "00012 00 obj <</A 1 00 R/B[1 2 3]/C<</D(x)>>>> endobj\n",
      "5 0 obj [ 0 0 595 842 ] endobj\n",
      "5 0 obj [ 3 0 R/A 4 65535 R 6 0/R 7 0(R) 8 0<41> 9 0 R(x) 4294967295 0 R 4294967296 0 /R 1 2 3 ] endobj\n",
      "5 0 obj << /A [ [ [ << /B [ 1 ] >> ] ] ] /C 4294967295 0 R /D 4294967296 /E 0 >> endobj\n",
      "5 0 obj<</A 1>>streamx",
      "5 0 obj<</A 1>> endstream",
      "5 0 obj<</A 1>>\n\t\f stream\nx",
  };
  // Texts the short walk has no part in: the parser reads them (or refuses them) alone.
  const char* diger[] = {
      "5 0 obj << /A 1 >> % c\nstream\nx",
      "5 0 obj [ -1 +2 1 +0 R 1 -0 R 123456789012345678901 ] endobj",
      "5 0 obj [ 1e5 ] endobj",
      "5 0 obj << /A ] >> endobj",
      "5 0 obj << 1 2 >> endobj",
      "5 0 obj [ ) ] endobj",
      "5 0 obj [ > ] endobj",
      "5 0 obj << /A >> endobj",
      "5 0 obj << /A 1 > endobj",
      "5 0 obj { } endobj",
      "5 0 obj [ } ] endobj\n",
      "5 0 obj [ 1 %c\n0 R ] endobj",
      "5 0 obj [ 1 0 %c\nR ] endobj",
      "7 0obj 5 endobj",
      "7 0 obj5 endobj",
      "7%c\n0 obj 5 endobj",
      "7 000000 obj 5 endobj",
      "1234567890123456789 0 obj 5 endobj",
      "7 65536 obj 5 endobj",
      "5 0 obj foo endobj",
      "5 0 obj [ 1 0 Rx ] endobj",
      "5 0 obj [ 5 65536 R ] endobj",
      // Where the text might still go on: the end of the text decides nothing here.
      "5 0 obj (a(b) endobj",
      "5 0 obj <41 endobj",
      "5 0 obj 12 endobj",
      "5 0 obj<</A 1>>stream",
      "5 0 obj<</A 1>>stream\r",
  };
  // The order matters, because the checks below tell the groups apart by index: first the plain
  // texts, then the others, then three single cases at fixed places (63 levels, 64 levels, a zero
  // byte), then the random ones. Another single case added here shifts the places used further
  // down.
  std::vector<std::string> metinler(std::begin(sade), std::end(sade));
  metinler.insert(metinler.end(), std::begin(diger), std::end(diger));
  metinler.push_back("5 0 obj " + std::string(63, '[') + std::string(63, ']') + " endobj\n");
  metinler.push_back("5 0 obj " + std::string(64, '[') + std::string(64, ']') + " endobj\n");
  // The length is given because a C string would end at the zero byte. That byte counts as white
  // space in PDF, so the stream keyword behind it must still be found. 26 is the whole literal
  // without its terminator.
  metinler.push_back(std::string("5 0 obj<</A 1>>\n\0 stream\nx", 26));
  // Random texts of the pieces (a fixed sequence: the same texts on every run).
  const char* parcalar[] = {"<<", ">>", "[", "]", "/A", "/Length", "/", "0", "1", "12", "65535", "65536", "4294967296",
                            "R", "Rx", "obj", "stream\n", "stream\r\n", "(x)", "(", ")", "<41>", "<", ">", "1.5", "-1",
                            "+0", "true", "null", "%c\n", " ", " ", " ", "\n", "\r", "{", "}", "#"};
  uint32_t tohum = 12345;
  auto rastgele = [&](uint32_t n) {
    // Unsigned overflow wraps, so the sequence is the same on every platform. The low bits of such
    // a generator repeat after few steps; the shift by 8 drops them before the remainder is taken.
    tohum = tohum * 1103515245u + 12345u;
    return (tohum >> 8) % n;
  };
  for (int k = 0; k < 3000; ++k) {
    // About one text in four starts without a header, so that the refusal of a missing one is
    // covered as well.
    std::string m = rastgele(4) ? "5 0 obj " : "";
    m += rastgele(2) ? "<< " : "";
    const uint32_t adet = 1 + rastgele(14);
    for (uint32_t j = 0; j < adet; ++j) {
      m += parcalar[rastgele(sizeof(parcalar) / sizeof(parcalar[0]))];
      if (rastgele(2)) m += ' ';
    }
    metinler.push_back(m + " endobj");
  }
  auto yaz = [](const NesneBasligi& b) {
    return std::to_string(b.no) + "/" + std::to_string(b.kusak) + " " + std::to_string(b.deger_araligi.bas) + "-" +
           std::to_string(b.deger_araligi.son) + (b.akis ? " stream@" + std::to_string(b.veri_basi) : "");
  };
  // Writes the entries out with fark taken off each offset, as the short walk counts from the
  // value and the longer walk from the start of the text. In 5 0 obj<</A 1>> the value begins at
  // 7, the key's name at 10 and its integer at 12; with 7 taken off, the entry reads 3-4=5-6, then
  // the kind and #1.
  auto girdi_metni = [](const std::vector<GezilenGirdi>& g, uint64_t fark) {
    std::string s;
    for (const GezilenGirdi& e : g) {
      s += std::to_string(e.anahtar.bas - fark) + "-" + std::to_string(e.anahtar.son - fark) + "=" +
           std::to_string(e.deger.bas - fark) + "-" + std::to_string(e.deger.son - fark) + ":" +
           std::to_string(static_cast<int>(e.tur));
      if (e.tur == NesneTuru::tamsayi) s += "#" + std::to_string(e.tamsayi);
      s += " ";
    }
    return s;
  };
  size_t alinan = 0, rastgele_alinan = 0;
  for (size_t i = 0; i < metinler.size(); ++i) {
    const std::string& m = metinler[i];
    for (size_t n = 0; n <= m.size(); ++n) {
      const Metin parca = Metin(m).substr(0, n);
      NesneBasligi kisa;
      std::vector<GezilenGirdi> kisa_girdiler(1);  // what the caller already holds is kept
      const bool aldi = sade_nesne_basligi_atla(parca, kisa, kisa_girdiler);
      ASSERT_FALSE(kisa_girdiler.empty());
      if (!aldi) {
        // Declining must leave no entries behind, however far the walk had read by then; the one
        // put in beforehand is what remains.
        ASSERT_EQ(kisa_girdiler.size(), 1u) << "'" << parca << "'";
        continue;
      }
      kisa_girdiler.erase(kisa_girdiler.begin());
      ++alinan;
      if (i >= std::size(sade) + std::size(diger) + 3) ++rastgele_alinan;
      // Taking a text is a promise for both modes. In partial mode the full reading waits when the
      // end leaves something open, so a short walk that accepted such a text would fail here.
      for (bool tam : {true, false}) {
        Nesne deger;
        auto tum = nesne_basligi_oku(parca, tam, &deger);
        ASSERT_TRUE(basarili(tum)) << "'" << parca << "' tam " << tam;
        ASSERT_EQ(yaz(kisa), yaz(std::get<0>(tum))) << "'" << parca << "' tam " << tam;
        std::vector<GezilenGirdi> girdiler;
        auto yurume = nesne_basligi_atla(parca, tam, nullptr, nullptr, &girdiler);
        ASSERT_TRUE(basarili(yurume));
        ASSERT_EQ(girdi_metni(kisa_girdiler, 0), girdi_metni(girdiler, std::get<0>(tum).deger_araligi.bas))
            << "'" << parca << "' tam " << tam;
        // Arrays and scalars must bring no entries, even when a dictionary stands inside the
        // array.
        ASSERT_EQ(kisa_girdiler.size(), deger.sozluk_mu() ? deger.sozluk.girdiler.size() : 0u);
      }
    }
    if (i < std::size(sade)) {
      NesneBasligi b;
      std::vector<GezilenGirdi> g;
      EXPECT_TRUE(sade_nesne_basligi_atla(m, b, g)) << m;
      // A shorter text of such an object is refused only for want of text.
      for (size_t n = 0; n < m.size(); ++n) {
        bool yetmedi = false;
        // A prefix that already holds a finished value may be accepted; when it is not, the flag
        // tells the caller that a longer text could still succeed.
        if (!sade_nesne_basligi_atla(Metin(m).substr(0, n), b, g, &yetmedi)) {
          EXPECT_TRUE(yetmedi) << "'" << m.substr(0, n) << "'";
        }
      }
    } else if (i < std::size(sade) + std::size(diger)) {
      NesneBasligi b;
      std::vector<GezilenGirdi> g;
      bool yetmedi = false;
      EXPECT_FALSE(sade_nesne_basligi_atla(m, b, g, &yetmedi)) << m;
      // Refused for what the text holds, or (the last five) for where it ends.
      EXPECT_EQ(yetmedi, i >= std::size(sade) + std::size(diger) - 5) << m;
    }
  }
  // Both counters count prefixes, not texts, so one text can add to them many times.
  EXPECT_GT(alinan, 1000u);
  EXPECT_GT(rastgele_alinan, 3000u) << "of " << metinler.size();
  // Nesting up to 63 levels is its own, deeper nesting the parser's.
  NesneBasligi b;
  std::vector<GezilenGirdi> g;
  // The first text after the two tables has 63 levels and is taken; the second, with 64, is left
  // to the parser, which itself goes on to 512; the third is the one with the zero byte.
  EXPECT_TRUE(sade_nesne_basligi_atla(metinler[std::size(sade) + std::size(diger)], b, g));
  EXPECT_FALSE(sade_nesne_basligi_atla(metinler[std::size(sade) + std::size(diger) + 1], b, g));
  EXPECT_TRUE(sade_nesne_basligi_atla(metinler[std::size(sade) + std::size(diger) + 2], b, g));
}

// The walk that reports references gives the references of the full reading in its order and
// split (outside and below /PieceInfo, also when the key is written with # escapes), for whole
// objects and for bare values as in an object stream, on every prefix where the full reading
// succeeds; where it does not, the walk fails too.
TEST(Ayristirici, WalkingReportsTheReferencesOfTheFullReading) {
  // #49 is the letter I, so /Piece#49nfo has to count as /PieceInfo, whereas /PieceInfoX is
  // another key. What merely looks like a reference must not be reported: (1 0 R) is a string, and
  // the value of that row ends there, so the 14 0 R behind it does not count either. In 4 0 5 0 R
  // the first two integers stand alone and the reference is to 5.
  const char* metinler[] = {
      "7 0 obj\n<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents [11 0 R 12 1 R]"
      " /Annots [13 0 R] >>\nendobj\n",
      "8 0 obj << /PieceInfo << /App << /Private 20 0 R /Inner [21 0 R] >> >> /Next 22 0 R >> endobj",
      "8 0 obj << /Piece#49nfo << /P 30 0 R >> /PieceInfoX 31 0 R /A << /PieceInfo [32 0 R << /PieceInfo 33 0 R >>] >> >> endobj",
      "9 0 obj << /Length 5 0 R /Filter /FlateDecode >>stream\nxyz",
      "10 0 obj 40 0 R endobj",
      "11 0 obj [ 1 2 R 3 0 R 4 0 5 0 R 4294967295 0 R 6 ] endobj",
      "11 0 obj [ 4294967296 0 R ] endobj",
      "12 0 obj << /A 1 0 R /B foo /C 2 0 R >> endobj",
      "13 0 obj (1 0 R) <31203020> /N 14 0 R endobj",
  };
  auto numaralar = [](const std::vector<uint32_t>& v) {
    std::string s;
    for (uint32_t n : v) s += std::to_string(n) + " ";
    return s;
  };
  // The full reading lists number and generation; the walk reports numbers alone, so the
  // generation is dropped here. The bar parts references outside /PieceInfo from those below it.
  auto tumunun = [&](const Nesne& n) {
    std::vector<std::pair<uint32_t, uint16_t>> duz, parca;
    referanslari_topla(n, false, {&duz, &parca});
    std::vector<uint32_t> d, p;
    for (const auto& r : duz) d.push_back(r.first);
    for (const auto& r : parca) p.push_back(r.first);
    return numaralar(d) + "| " + numaralar(p);
  };
  size_t karsilastirilan = 0;
  for (const std::string m : metinler) {
    for (size_t n = 0; n <= m.size(); ++n) {
      for (bool tam : {true, false}) {
        const Metin parca = Metin(m).substr(0, n);
        Nesne deger;
        auto tum = nesne_basligi_oku(parca, tam, &deger);
        std::vector<uint32_t> duz, pb;
        const ReferansToplayici t{&duz, &pb};
        auto yurume = nesne_basligi_atla(parca, tam, nullptr, &t);
        // Both must fail on the same texts, but the lists are compared after a success only, so
        // what a failed walk had collected by then is left open.
        ASSERT_EQ(basarili(yurume), basarili(tum)) << "'" << parca << "' tam " << tam;
        if (!basarili(tum)) continue;
        ASSERT_EQ(numaralar(duz) + "| " + numaralar(pb), tumunun(deger)) << "'" << parca << "' tam " << tam;
        ++karsilastirilan;
      }
    }
    // The value alone, as an object stream holds it: after "N G obj".
    const size_t bas = m.find("obj") + 3;
    // s2 is a copy with a position of its own: the full reading moves s1, and the walk must start
    // at the same place and not behind it.
    Sozcukleyici s1{Metin(m).substr(bas), 0, true}, s2 = s1;
    auto tum = deger_oku(s1, 0);
    std::vector<uint32_t> duz, pb;
    const ReferansToplayici t{&duz, &pb};
    auto yurume = deger_atla(s2, 0, &t);
    ASSERT_EQ(basarili(yurume), basarili(tum)) << m;
    if (!basarili(tum)) continue;
    EXPECT_EQ(std::get<0>(yurume).bas, std::get<0>(tum).aralik.bas);
    EXPECT_EQ(std::get<0>(yurume).son, std::get<0>(tum).aralik.son);
    EXPECT_EQ(s2.konum, s1.konum);
    EXPECT_EQ(numaralar(duz) + "| " + numaralar(pb), tumunun(std::get<0>(tum))) << m;
  }
  EXPECT_GT(karsilastirilan, 20u);
  // The private-data split, spelled out once.
  Nesne d;
  ASSERT_TRUE(basarili(nesne_basligi_oku(metinler[2], true, &d)));
  // 30 lies below the escaped key, and 31 hangs on /PieceInfoX and stays outside. 32 lies in the
  // /PieceInfo inside /A, so the key counts below the top level too; 33 sits in a further
  // /PieceInfo within that one and is still listed once.
  EXPECT_EQ(tumunun(d), "31 | 30 32 33 ");
}

}  // namespace
}  // namespace velmarquin::iskelet
