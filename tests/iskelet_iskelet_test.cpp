// The skeleton of a stored source: which streams become placeholders, their exact bytes,
// sharing of identical streams, private data, object streams and failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "destek/gecici_klasor.hpp"
#include "destek/iskelet_yardimcilari.hpp"
#include "destek/ornek_belgeler.hpp"
#include "destek/pdf_uretici.hpp"
#include "iskelet/iskelet_yaz.hpp"
#include "iskelet/kaynak.hpp"
#include "iskelet/nesne_erisimi.hpp"
#include "iskelet/okuyucu_ic.hpp"

namespace velmarquin::iskelet {
namespace {

using test::PdfUretici;
namespace fs = std::filesystem;

// Catalogue 1, pages 2, page 3 (with /Resources << /XObject << /Im0 4 0 R >> >>), then what
// the test adds; the table and trailer are written by `bitir`.
PdfUretici belge(const std::string& sayfa_ek = "/Resources << /XObject << /Im0 4 0 R >> >>") {
  PdfUretici u;
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  u.nesne(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + sayfa_ek + " >>");
  return u;
}

std::string bitir(PdfUretici& u, uint32_t boyut, const std::string& ek = "") {
  u.klasik_xref("/Size " + std::to_string(boyut) + " /Root 1 0 R" + ek, true);
  return u.metin();
}

std::string resim_sozlugu(int en, int boy) {
  return "/Type /XObject /Subtype /Image /Width " + std::to_string(en) + " /Height " + std::to_string(boy) +
         " /BitsPerComponent 8 /ColorSpace /DeviceGray";
}

std::string desen(size_t n, char tohum) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(tohum + i * 7 + (i >> 8));
  return s;
}

TEST(Iskelet, PlaceholderBytesAndTheThreshold) {
  PdfUretici u = belge("/Resources << /XObject << /Im0 4 0 R /Im1 5 0 R >> >> /Contents [6 0 R 7 0 R]");
  u.akis(4, resim_sozlugu(256, 256), desen(65'536, 'a'));
  u.akis(5, resim_sozlugu(65'535, 1), desen(65'535, 'b'));
  u.akis(6, "", std::string(1'048'576, 'q'));                                // a content stream
  u.akis(7, "/Type /Foo /Subtype /Bar", std::string(1'048'576, 'r'));     // no large kind
  const std::string kaynak = bitir(u, 8);
  const std::string iskelet = test::iskelet_metni(kaynak);
  ASSERT_NE(iskelet[0], '!') << iskelet;

  EXPECT_NE(iskelet.find("4 0 obj\n<</Type /XObject /Subtype /Image /Width 256 /Height 256 /BitsPerComponent 8 "
                         "/ColorSpace /DeviceGray /Length 15 /VQIskelet [0 4 65536]>>\nstream\n%VQISKELET 0 4\n"
                         "\nendstream\nendobj\n"),
            std::string::npos);
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(iskelet));
  PdfOkuyucu k = test::bellekten_ac(test::baytlar(kaynak));
  EXPECT_EQ(test::akis_verisi(o, 4), "%VQISKELET 0 4\n");
  for (uint32_t no : {5u, 6u, 7u}) EXPECT_EQ(test::akis_verisi(o, no), test::akis_verisi(k, no)) << no;
  EXPECT_EQ(o.xref().numaralar(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
  // The marker of object 12 is 16 bytes long.
  EXPECT_EQ(iskelet_isareti_yaz(0, 12).size(), 16u);

  // A lower threshold is the caller's choice.
  const std::string dusuk = test::iskelet_metni(kaynak, 65'535);
  EXPECT_NE(dusuk.find("/VQIskelet [0 5 65535]"), std::string::npos);
}

TEST(Iskelet, SourceWithoutLargeStreamsIsAWholeCopy) {
  PdfUretici u = belge();
  u.akis(4, resim_sozlugu(8, 8), desen(64, 'x'));
  const std::string kaynak = bitir(u, 5, " /Info 9 0 R /ID [<01><02>]");
  const std::string iskelet = test::iskelet_metni(kaynak);
  EXPECT_EQ(iskelet.find("%VQISKELET"), std::string::npos);
  PdfOkuyucu a = test::bellekten_ac(test::baytlar(kaynak));
  PdfOkuyucu b = test::bellekten_ac(test::baytlar(iskelet));
  EXPECT_EQ(test::nesneler_ayni(a, b), "");
  EXPECT_NE(iskelet.find("trailer\n<< /Size 5 /Root 1 0 R /Info 9 0 R /ID [<01><02>] >>"), std::string::npos);
}

TEST(Iskelet, PrivateDataReachableOnlyThroughPieceInfo) {
  PdfUretici u = belge("/PieceInfo << /Uyg << /Private 4 0 R /Diger 5 0 R /Ortak 6 0 R /Metin 7 0 R >> >> "
                       "/Resources << /XObject << /Im0 6 0 R >> >>");
  u.akis(4, "/Type /Veri", desen(65, 'p'));     // private, 65 bytes: a placeholder of any kind
  u.akis(5, "/Type /Veri", desen(64, 'q'));     // private, 64 bytes: whole
  u.akis(6, resim_sozlugu(10, 10), desen(100, 'r'));  // also reached from the page: not private
  u.nesne(7, "<< /Baska 8 0 R >>");                  // private but not a stream: copied as it is
  u.akis(8, "", desen(500, 's'));                    // private through 7
  const std::string kaynak = bitir(u, 9);
  PdfOkuyucu k = test::bellekten_ac(test::baytlar(kaynak));
  auto ozel = ozel_veri_nesneleri(k);
  EXPECT_EQ(ozel, (std::unordered_set<uint32_t>{4, 5, 7, 8}));

  const std::string iskelet = test::iskelet_metni(kaynak);
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(iskelet));
  EXPECT_EQ(test::akis_verisi(o, 4), "%VQISKELET 0 4\n");
  EXPECT_EQ(test::akis_verisi(o, 5), desen(64, 'q'));
  EXPECT_EQ(test::akis_verisi(o, 6), desen(100, 'r'));
  EXPECT_EQ(test::nesne_metni(o, 7), "<< /Baska 8 0 R >>");
  EXPECT_EQ(test::akis_verisi(o, 8), "%VQISKELET 0 8\n");
}

TEST(Iskelet, IdenticalLargeStreamsNameTheFirst) {
  PdfUretici u = belge();
  const std::string font = desen(70'000, 'f');
  u.akis(4, resim_sozlugu(1, 1), "x");
  for (uint32_t no : {7u, 19u, 31u}) u.akis(no, "/Length1 70000 /Length 70000", font);
  // The same data under another /Decode: another dictionary text, never shared.
  u.akis(40, resim_sozlugu(70'000, 1) + " /Decode [1 0]", font);
  u.akis(41, resim_sozlugu(70'000, 1) + " /Decode [0 1]", font);
  // Dictionaries that differ only in /Length (direct, indirect) are shared.
  u.akis(50, "/Subtype /Type1C /Length 52 0 R", font);
  u.akis(51, "/Subtype /Type1C", font);
  u.nesne(52, "70000");
  // Same dictionary, same length, other data: not shared.
  std::string baska = font;
  baska[69'999] ^= 1;
  u.akis(60, "/Length1 70000 /Length 70000", baska);
  const std::string kaynak = bitir(u, 61);
  const std::string iskelet = test::iskelet_metni(kaynak);
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(iskelet));
  auto isaret = [&](uint32_t no) { return test::akis_verisi(o, no); };
  EXPECT_EQ(isaret(7), "%VQISKELET 0 7\n");
  EXPECT_EQ(isaret(19), "%VQISKELET 0 7\n");
  EXPECT_EQ(isaret(31), "%VQISKELET 0 7\n");
  EXPECT_NE(iskelet.find("19 0 obj\n<</Length1 70000 /Length 15 /VQIskelet [0 7 70000]>>"), std::string::npos);
  EXPECT_NE(iskelet.find("31 0 obj\n<</Length1 70000 /Length 15 /VQIskelet [0 7 70000]>>"), std::string::npos);
  EXPECT_EQ(isaret(40), "%VQISKELET 0 40\n");
  EXPECT_EQ(isaret(41), "%VQISKELET 0 41\n");
  EXPECT_EQ(isaret(50), "%VQISKELET 0 50\n");
  EXPECT_EQ(isaret(51), "%VQISKELET 0 50\n");
  EXPECT_EQ(isaret(60), "%VQISKELET 0 60\n");
}

// A byte source that counts what is read through it.
class SayanKaynak final : public BaytKaynagi {
 public:
  explicit SayanKaynak(std::string s) : s_(std::move(s)), ic_(bellek_kaynagi(std::span<const uint8_t>(
                                                               reinterpret_cast<const uint8_t*>(s_.data()), s_.size()))) {}
  uint64_t boyut() const override { return ic_->boyut(); }
  IskeletSonucu<Metin> pencere(uint64_t konum, uint64_t uzunluk) override {
    auto r = ic_->pencere(konum, uzunluk);
    if (r) *okunan += r->size();
    return r;
  }
  std::shared_ptr<uint64_t> okunan = std::make_shared<uint64_t>(0);

 private:
  std::string s_;
  std::unique_ptr<BaytKaynagi> ic_;
};

TEST(Iskelet, SharingReadsEachCandidateOnceNotOncePerPair) {
  PdfUretici u = belge();
  u.akis(4, resim_sozlugu(1, 1), "x");
  constexpr int kAdet = 24;
  constexpr size_t kBoy = 100'000;
  for (int i = 0; i < kAdet; ++i) u.akis(10 + i, "/Length1 100000 /Length 100000", desen(kBoy, static_cast<char>('A' + i)));
  const std::string kaynak = bitir(u, 10 + kAdet);
  auto sayan = std::make_unique<SayanKaynak>(kaynak);
  auto okunan = sayan->okunan;
  auto o = pdf_kaynaktan_ac(std::move(sayan));
  ASSERT_TRUE(o);
  *okunan = 0;
  BellekCikisi b;
  ASSERT_TRUE(iskelet_yaz(*o, {}, b));
  // Each stream is hashed once; no pair is compared byte for byte. A pairwise comparison would
  // read about kAdet / 2 times as much.
  EXPECT_LT(*okunan, 2 * kAdet * kBoy) << *okunan;
  PdfOkuyucu s = test::bellekten_ac(b.veri);
  for (int i = 0; i < kAdet; ++i)
    EXPECT_EQ(test::akis_verisi(s, 10 + i), "%VQISKELET 0 " + std::to_string(10 + i) + "\n");
}

TEST(Iskelet, ObjectStreamsBecomeOrdinaryObjects) {
  PdfUretici u("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  u.nesne(1, "<< /Type /Catalog /Pages 2 0 R >>");
  u.nesne_akisi(5, {{2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"}, {3, "<< /Type /Page /Parent 2 0 R >>"}});
  auto girdiler = u.dosya_girdileri();
  girdiler.erase(5);
  girdiler[2] = {2, 5, 0};
  girdiler[3] = {2, 5, 1};
  girdiler[5] = {1, u.nesne_konumu(5), 0};
  u.xref_akisi(9, girdiler, "/Root 1 0 R");
  const std::string iskelet = test::iskelet_metni(u.metin());
  ASSERT_NE(iskelet[0], '!') << iskelet;
  EXPECT_EQ(iskelet.rfind("%PDF-1.5\n", 0), 0u);
  PdfOkuyucu o = test::bellekten_ac(test::baytlar(iskelet));
  EXPECT_EQ(o.xref().numaralar(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(test::nesne_metni(o, 3), "<< /Type /Page /Parent 2 0 R >>");
  EXPECT_NE(iskelet.find("\n3 0 obj\n"), std::string::npos);
  // The last source object was the cross-reference stream 9: /Size follows what was written.
  EXPECT_NE(iskelet.find("<< /Size 4 /Root 1 0 R >>"), std::string::npos);
}

TEST(Iskelet, SourceNumberInEveryMarker) {
  PdfUretici u = belge();
  u.akis(4, resim_sozlugu(300, 300), desen(90'000, 'm'));
  const std::string iskelet = test::iskelet_metni(bitir(u, 5), varsayilan_iskelet_esigi, 2);
  EXPECT_NE(iskelet.find("stream\n%VQISKELET 2 4\n"), std::string::npos);
  EXPECT_NE(iskelet.find("/VQIskelet [2 4 90000]"), std::string::npos);
}

TEST(Iskelet, AnUnreadableObjectFailsTheWholeSkeleton) {
  PdfUretici u = belge();
  u.akis(4, resim_sozlugu(1, 1), "x");
  u.ham("5 0 obj\n<< /Kirik [1 2 \nendobj\n");  // referred to by nothing
  std::string kaynak = u.metin();
  u.klasik_xref("/Size 6 /Root 1 0 R", true);
  // Add the broken object to the table by hand: the generator only lists what it wrote.
  kaynak = u.metin();
  const size_t bas = kaynak.find("5 0 obj");
  const size_t tablo = kaynak.find("xref\n0 1\n");
  const std::string satir = [&] {
    char t[32];
    std::snprintf(t, sizeof t, "%010zu 00000 n \n", bas);
    return std::string(t);
  }();
  const std::string eski_alt = "1 4\n";
  size_t p = kaynak.find(eski_alt, tablo);
  ASSERT_NE(p, std::string::npos);
  kaynak.replace(p, eski_alt.size(), "1 5\n");
  const size_t trailer = kaynak.find("trailer", tablo);
  kaynak.insert(trailer, satir);
  const std::string r = test::iskelet_metni(kaynak);
  EXPECT_EQ(r.rfind("!nesne 5", 0), 0u) << r;
}

// The skeleton of a 10,000-page file whose page objects lie far from their content streams (the
// page tree and the pages at the end, contents and images at the start): the file is read about
// once, in order, not a 256 KiB window for every object the walk meets.
TEST(Iskelet, BuildingReadsTheFileAboutOnce) {
  test::GeciciKlasor k;
  const fs::path yol = k / "kaynak.pdf";
  const std::string pdf = test::cok_sayfali_belge(10'000, 10, 4);
  std::ofstream(yol, std::ios::binary) << pdf;
  auto o = pdf_dosyadan_ac(yol);
  ASSERT_TRUE(o) << o.hata().metin;
  const auto acilis = o->durum().kaynak->okumalar();
  BellekCikisi b;
  ASSERT_TRUE(iskelet_yaz(*o, {}, b));
  const auto okuma = o->durum().kaynak->okumalar();
  const double bayt = static_cast<double>(okuma.bayt - acilis.bayt) / static_cast<double>(pdf.size());
  const double pencere = static_cast<double>(pdf.size()) / static_cast<double>(dosya_tamponu_boyutu);
  EXPECT_LT(bayt, 1.1);
  // One read per 256 KiB window, and a 64-byte probe where a stream's "endstream" lies beyond it.
  EXPECT_LT(static_cast<double>(okuma.sayi - acilis.sayi), 2 * pencere + 16) << bayt;
  // Every object of the source is there.
  PdfOkuyucu iskelet = test::bellekten_ac(std::move(b.veri));
  EXPECT_EQ(iskelet.xref().numaralar(), o->xref().numaralar());
}

// A memory sink that records the writer's estimate and what was written after it.
class TahminSayan final : public CiktiHedefi {
 public:
  IskeletSonucu<Tamam> yaz(Metin b) override {
    yazilan += b.size();
    return Tamam{};
  }
  void yer_ayir(uint64_t bayt) override {
    ++tahmin_sayisi;
    tahmin = bayt;
    yazilan_once = yazilan;
  }
  uint64_t yazilan = 0, yazilan_once = 0, tahmin = 0;
  int tahmin_sayisi = 0;
};

// The skeleton tells its sink once, before writing, about how large it will be, so that a memory
// sink is sized once instead of growing by doubling: never less than it writes, and not much
// more. Placeholder data are not counted (a 1 MiB image writes a short marker), a large stream
// that stays whole is.
TEST(Iskelet, TellsTheSinkItsSizeBeforeWriting) {
  struct Durum {
    const char* ad;
    std::string pdf;
  };
  PdfUretici buyuk = belge("/Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R");
  buyuk.akis(4, resim_sozlugu(1024, 1024), desen(1'048'576, 'a'));  // a placeholder
  buyuk.akis(5, "", std::string(2'500'000, 'q'));                     // whole, not kept in memory
  const Durum durumlar[] = {
      {"pages with images", test::cok_sayfali_belge(2'000, 10, 1)},
      {"pages without images", test::cok_sayfali_belge(500)},
      {"a placeholder and a large whole stream", bitir(buyuk, 6)},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    auto o = test::bellekten_ac(std::vector<uint8_t>(d.pdf.begin(), d.pdf.end()));
    TahminSayan s;
    ASSERT_TRUE(iskelet_yaz(o, {}, s));
    EXPECT_EQ(s.tahmin_sayisi, 1);
    EXPECT_EQ(s.yazilan_once, 0u);
    EXPECT_GE(s.tahmin, s.yazilan);
    EXPECT_LE(s.tahmin, s.yazilan + s.yazilan / 2 + 4096);
  }
}

}  // namespace
}  // namespace velmarquin::iskelet
