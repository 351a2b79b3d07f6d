// Shared-buffer uploads: the registry and its three commands, against the test provider.

#include <gtest/gtest.h>

#include <fstream>
#include <new>

#include "destek/gecici_klasor.hpp"
#include "destek/hatali_dosya_sistemi.hpp"
#include "destek/sinama_tampon_saglayici.hpp"
#include "kaynak_depo/tamponlar.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using test::SinamaTamponSaglayici;
using Kip = SinamaTamponSaglayici::Kip;

// 32 × 1'048'576 bytes, half the largest size that the registry accepts.
constexpr std::uint64_t MB32 = 33'554'432;

// Runs the registry against a provider whose behaviour a test can switch. saglayici must stay
// declared before tamponlar, which is constructed from it.
class Tampon : public ::testing::Test {
 protected:
  test::GeciciKlasor kok;
  SinamaTamponSaglayici saglayici;
  Tamponlar tamponlar{saglayici};
  DepoOrtami ortam = [this] {
    DepoOrtami o;
    o.program_klasoru = [this]() -> Sonuc<fs::path> { return kok.yol(); };
    // bos_alan is declared after ortam. That works because the lambda reads it only when a command
    // runs, after the whole fixture has been constructed.
    o.bos_alan = [this](const fs::path&) { return bos_alan; };
    return o;
  }();
  std::optional<std::uint64_t> bos_alan;
  // The partial file's name holds both the source id and the upload id. The "y1" here must match
  // the one that yaz passes.
  fs::path yarim(const std::string& k) const { return kok.yol() / "kaynaklar" / ("kaynak-" + k + ".pdf.y1.yaziliyor"); }

  // The result has two layers: an error, or a success that may hold no buffer. Both are reported
  // as a test failure and give 0, which is no valid number because counting starts at 1. EXPECT is
  // used since ASSERT can't leave a function that returns a value.
  std::uint64_t ac(std::uint64_t boy = MB32) {
    auto r = tamponlar.ac("main", boy);
    EXPECT_TRUE(r.tamam());
    EXPECT_TRUE(r.tamam() && r->has_value());
    return r.tamam() && r->has_value() ? **r : 0;
  }
  Sonuc<std::uint64_t> yaz(std::uint64_t no, std::string kimlik, std::uint64_t konum, std::uint64_t uzunluk,
                           std::optional<std::uint64_t> toplam = std::nullopt) {
    return tamponlar.yaz(ortam, "main", no, kimlik, "y1", konum, uzunluk, toplam);
  }
};

TEST_F(Tampon, SizeLimitsOfANewBuffer) {
  EXPECT_EQ(tamponlar.ac("main", 0).hata(), "Geçersiz tampon boyu.");
  EXPECT_EQ(tamponlar.ac("main", 67'108'865).hata(), "Geçersiz tampon boyu.");
  EXPECT_TRUE(saglayici.istekler.empty());  // refused before a number is used up
  // Both ends of the range are allowed: 1 byte and 67'108'864 bytes. The first number is 1 despite
  // the two refusals above.
  EXPECT_EQ(ac(1), 1u);
  EXPECT_EQ(ac(67'108'864), 2u);
  ASSERT_EQ(saglayici.istekler.size(), 2u);
  // The number travels to the receiver as JSON beside the buffer, so the page can name the buffer
  // in later calls.
  EXPECT_EQ(saglayici.istekler[0].ek_veri, R"({"velmarquinTampon":1})");
  EXPECT_EQ(saglayici.istekler[1].boy, 67'108'864u);
}

TEST_F(Tampon, EveryFailedAttemptAnswersNullAndUsesUpItsNumber) {
  // The four attempts take the numbers 1 to 4. AdresYok is third, so buffer 3 is the one released
  // below, and the first success gets 5.
  for (Kip kip : {Kip::Ulasmaz, Kip::HataKodu, Kip::AdresYok, Kip::Dusur}) {
    saglayici.kip = kip;
    auto r = tamponlar.ac("main", MB32);
    ASSERT_TRUE(r.tamam());
    EXPECT_EQ(*r, std::nullopt) << static_cast<int>(kip);
  }
  // A buffer without an address is released again.
  EXPECT_EQ(saglayici.birakilan, std::vector<std::uint64_t>{3});
  saglayici.kip = Kip::Ver;
  EXPECT_EQ(ac(), 5u);
  EXPECT_EQ(yaz(5, "is", 0, 10).deger(), 10u);
}

TEST_F(Tampon, AnswerFromAnotherThreadIsWaitedFor) {
  // The provider answers from a different thread, so ac has to block until the answer arrives. The
  // buffer is usable as soon as ac returns.
  saglayici.ayri_is_parcacigi = true;
  EXPECT_EQ(ac(), 1u);
  EXPECT_TRUE(yaz(1, "is", 0, 5).tamam());
}

TEST_F(Tampon, WritesTheBufferStartAtThePositionInTheFile) {
  const auto no = ac();
  auto& bellek = saglayici.tamponlar.back()->bellek;
  for (std::size_t i = 0; i < bellek.size(); ++i) bellek[i] = static_cast<std::uint8_t>(i * 7);
  EXPECT_EQ(yaz(no, "is", 0, MB32).deger(), MB32);  // the whole buffer is one piece
  // Only the start of the buffer changes. The second write must take these 100 bytes from offset 0
  // of the buffer, although they belong at MB32 in the file.
  for (std::size_t i = 0; i < 100; ++i) bellek[i] = 0xEE;
  EXPECT_EQ(yaz(no, "is", MB32, 100).deger(), MB32 + 100);
  EXPECT_EQ(fs::file_size(yarim("is")), MB32 + 100);
  std::ifstream in(yarim("is"), std::ios::binary);
  // Reads the two bytes on either side of the seam. MB32 is a multiple of 256, so the last byte of
  // the first piece is -7 modulo 256, which is 249; the next one must be 0xEE.
  in.seekg(static_cast<std::streamoff>(MB32 - 1));
  char iki[2];
  in.read(iki, 2);
  EXPECT_EQ(static_cast<std::uint8_t>(iki[0]), static_cast<std::uint8_t>((MB32 - 1) * 7));
  EXPECT_EQ(static_cast<std::uint8_t>(iki[1]), 0xEE);
  // The pieces obey the store's order test exactly as raw pieces do.
  EXPECT_EQ(yaz(no, "is", 5, 10).hata(), "PDF diske yazılırken sıra bozuldu; dosyayı yeniden ekle.");
}

TEST_F(Tampon, PieceLengthMustFitTheBuffer) {
  const auto no = ac();
  EXPECT_EQ(yaz(no, "is", 0, 0).hata(), "Geçersiz parça uzunluğu.");
  EXPECT_EQ(yaz(no, "is", 0, MB32 + 1).hata(), "Geçersiz parça uzunluğu.");
  // Neither refused length left a partial file behind.
  EXPECT_FALSE(fs::exists(yarim("is")));
  // The buffer is checked before the id.
  EXPECT_EQ(yaz(no, "İŞ", 0, 0).hata(), "Geçersiz parça uzunluğu.");
  EXPECT_EQ(yaz(no, "İŞ", 0, 1).hata(), "Geçersiz iş kimliği.");
}

TEST_F(Tampon, WithoutABufferEveryWriteIsTamponYok) {
  EXPECT_EQ(yaz(1, "is", 0, 10).hata(), "TAMPON_YOK");
  // Even an invalid id and a zero length don't change the answer while there is no buffer to check
  // them against.
  EXPECT_EQ(yaz(1, "GEÇERSİZ", 0, 0).hata(), "TAMPON_YOK");
  const auto no = ac();
  EXPECT_EQ(yaz(no + 1, "is", 0, 10).hata(), "TAMPON_YOK");
  // The number is right but the window isn't: a buffer belongs to the window that opened it.
  EXPECT_EQ(tamponlar.yaz(ortam, "baska", no, "is", "y1", 0, 10, std::nullopt).hata(), "TAMPON_YOK");
  // The store folder's own failure comes first.
  DepoOrtami bozuk = ortam;
  bozuk.program_klasoru = []() -> Sonuc<fs::path> { return hata("Uygulama klasörü bulunamadı: yok"); };
  // Number 99 doesn't exist either, so the folder must be resolved before the buffer is looked up.
  EXPECT_EQ(tamponlar.yaz(bozuk, "main", 99, "is", "y1", 0, 10, std::nullopt).hata(), "Uygulama klasörü bulunamadı: yok");
}

// A window holds one buffer at a time. The old number isn't reused, so a late write that still
// names it is refused instead of landing in the new buffer.
TEST_F(Tampon, ASecondOpenReleasesTheFirst) {
  const auto ilk = ac();
  const auto ikinci = ac();
  EXPECT_EQ(ikinci, ilk + 1);
  EXPECT_EQ(saglayici.birakilan, std::vector<std::uint64_t>{ilk});
  EXPECT_EQ(yaz(ilk, "is", 0, 10).hata(), "TAMPON_YOK");
  EXPECT_TRUE(yaz(ikinci, "is", 0, 10).tamam());
}

TEST_F(Tampon, CloseOnlyWithTheRightNumber) {
  const auto no = ac();
  // A wrong number is answered with success but releases nothing, so a late close can't take away
  // a newer buffer.
  EXPECT_TRUE(tamponlar.kapat("main", no + 7).tamam());
  EXPECT_TRUE(saglayici.birakilan.empty());
  EXPECT_TRUE(yaz(no, "is", 0, 10).tamam());
  EXPECT_TRUE(tamponlar.kapat("main", no).tamam());
  EXPECT_EQ(saglayici.birakilan, std::vector<std::uint64_t>{no});
  // Position 10 would be the right next one, so the refusal comes from the closed buffer alone.
  EXPECT_EQ(yaz(no, "is", 10, 10).hata(), "TAMPON_YOK");
  EXPECT_TRUE(tamponlar.kapat("main", no).tamam());  // closing again changes nothing
}

TEST_F(Tampon, FirstPieceRunsTheFreeSpaceTest) {
  const auto no = ac();
  // The limit is the total plus the reserve: 1'073'741'824 + 67'108'864 = 1'140'850'688. One byte
  // less is refused, and exactly that much passes. The 100 bytes of this piece play no part.
  bos_alan = 1'140'850'687;
  EXPECT_EQ(yaz(no, "is", 0, 100, 1'073'741'824).hata(),
            "PDF diske yazılamadı: diskte yer yok (PDF 1,00 GB, diskte 1,06 GB boş; program PDF'ten sonra diskte en "
            "az 64 MB boş yer bırakır). Diskte yer açıp yeniden ekle.");
  bos_alan = 1'140'850'688;
  EXPECT_TRUE(yaz(no, "is", 0, 100, 1'073'741'824).tamam());
}


TEST_F(Tampon, AFailureUnderTheLockMakesTheRegistryUnusable) {
  // Writes throw, as an allocation failure deep inside an append would.
  struct Atan : DosyaSistemi {
    // Opening, sizing, closing and creating the folder are real, so the call gets as far as the
    // write and the descriptor is closed properly. Both write methods throw, whichever one the
    // append uses.
    DosyaSonucu<int> ac(const fs::path& y, int b, mode_t k) override { return gercek_dosya_sistemi().ac(y, b, k); }
    DosyaSonucu<std::uint64_t> boyut(int fd) override { return gercek_dosya_sistemi().boyut(fd); }
    DosyaDurumu yaz(int, std::span<const std::uint8_t>) override { throw std::bad_alloc(); }
    DosyaDurumu konumda_yaz(int, std::uint64_t, std::span<const std::uint8_t>) override { throw std::bad_alloc(); }
    DosyaDurumu oku(int, std::uint64_t, std::span<std::uint8_t>) override { return {}; }
    DosyaDurumu senkronla(int) override { return {}; }
    DosyaDurumu kapat(int fd) override { return gercek_dosya_sistemi().kapat(fd); }
    DosyaDurumu yeniden_adlandir(const fs::path&, const fs::path&) override { return {}; }
    DosyaDurumu sil(const fs::path&) override { return {}; }
    DosyaSonucu<std::optional<std::uint64_t>> dosya_boyutu(const fs::path&) override { return std::optional<std::uint64_t>{}; }
    bool var_mi(const fs::path&) override { return false; }
    DosyaDurumu klasor_olustur(const fs::path& y) override { return gercek_dosya_sistemi().klasor_olustur(y); }
    DosyaSonucu<std::uint64_t> icerik_kopyala(int, int) override { return std::uint64_t{0}; }
  } atan;
  const auto no = ac();
  DepoOrtami o = ortam;
  o.dosya_sistemi = &atan;
  // The exception doesn't leave yaz; it becomes the same answer as a missing buffer.
  EXPECT_EQ(tamponlar.yaz(o, "main", no, "is", "y1", 0, 10, std::nullopt).hata(), "TAMPON_YOK");
  EXPECT_TRUE(tamponlar.kullanilamaz());
  // This call uses the ordinary file system again, so the refusal comes from the registry's
  // lasting state. Opening is now an error as well, not the null that a failed provider gives.
  EXPECT_EQ(yaz(no, "is", 0, 10).hata(), "TAMPON_YOK");
  EXPECT_EQ(tamponlar.ac("main", MB32).hata(), "TAMPON_YOK");
  EXPECT_EQ(tamponlar.kapat("main", no).hata(), "TAMPON_YOK");
  EXPECT_EQ(tamponlar.ac("main", 0).hata(), "Geçersiz tampon boyu.");  // the size check still comes first
}

TEST(TamponsuzSaglayici, TheDesktopProviderMakesNoBuffer) {
  TamponsuzSaglayici s;
  Tamponlar t(s);
  auto r = t.ac("main", MB32);
  ASSERT_TRUE(r.tamam());
  // No buffer is a normal outcome, reported as success with an empty value, just like a failed
  // attempt. The size is still checked first.
  EXPECT_EQ(*r, std::nullopt);
  EXPECT_EQ(t.ac("main", 0).hata(), "Geçersiz tampon boyu.");
}

}  // namespace
}  // namespace velmarquin
