// The store under the faults found by trying it as a careless user and as an attacker would:
// two uploads of one job at once, links planted in the store folder, a disk that fills up in the
// middle of an upload, a store folder that is a file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "destek/gecici_klasor.hpp"
#include "destek/hatali_dosya_sistemi.hpp"
#include "kaynak_depo/kaynak_depo.hpp"
#include "kaynak_depo/komutlar.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;
using test::GeciciKlasor;
using test::HataliDosyaSistemi;
using C = HataliDosyaSistemi::Cagri;

std::vector<std::uint8_t> baytlar(std::size_t n, std::uint8_t tohum) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(tohum + i * 7 + (i >> 9));
  return b;
}

std::vector<std::uint8_t> oku(const fs::path& yol) {
  std::ifstream in(yol, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void yaz(const fs::path& yol, const std::vector<std::uint8_t>& b) {
  std::ofstream(yol, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}


class DepoSaglamlik : public ::testing::Test {
 protected:
  GeciciKlasor kok;
  fs::path klasor = kok.yol();
  fs::path tam(const std::string& k) const { return klasor / ("kaynak-" + k + ".pdf"); }
  // Partial files in the folder (whatever their upload).
  std::vector<std::string> yarimlar() const {
    std::vector<std::string> adlar;
    for (const auto& g : fs::directory_iterator(klasor)) {
      if (yarim_dosya_kimligi(g.path().filename().native())) adlar.push_back(g.path().filename().native());
    }
    return adlar;
  }
};

// ---- two uploads of one job ----------------------------------------------------------------

// The order that used to store a mixture: piece 0 of A, piece 0 of B, the rest of A, then A's
// finish. Every finish must store exactly one upload's bytes, whatever the interleaving.
TEST_F(DepoSaglamlik, InterleavedUploadsOfOneJobNeverStoreAMixture) {
  const auto a = baytlar(3000, 1), b = baytlar(3000, 2);
  const std::span<const std::uint8_t> A(a), B(b);
  ASSERT_EQ(*kaynak_parcasi_yaz(klasor, "is", "yukleme-a", 0, A.first(1000), a.size(), std::nullopt), 1000u);
  ASSERT_EQ(*kaynak_parcasi_yaz(klasor, "is", "yukleme-b", 0, B.first(1000), b.size(), std::nullopt), 1000u);
  ASSERT_EQ(*kaynak_parcasi_yaz(klasor, "is", "yukleme-a", 1000, A.subspan(1000), std::nullopt, std::nullopt), 3000u);
  ASSERT_TRUE(yarim_dosyayi_tamamla(klasor, "is", "yukleme-a", 3000).tamam());
  EXPECT_EQ(oku(tam("is")), a);

  // B goes on where it was and finishes with its own bytes only.
  ASSERT_EQ(*kaynak_parcasi_yaz(klasor, "is", "yukleme-b", 1000, B.subspan(1000, 1000), std::nullopt, std::nullopt),
            2000u);
  // A finish with the other upload's size refuses and stores nothing of B.
  EXPECT_EQ(yarim_dosyayi_tamamla(klasor, "is", "yukleme-b", 3000).hata(),
            "PDF diske eksik yazıldı (2000 / 3000 bayt); dosyayı yeniden ekle.");
  EXPECT_EQ(oku(tam("is")), a);
  // A piece of A sent again after A's finish finds no upload to join.
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "is", "yukleme-a", 3000, A.first(10), std::nullopt, std::nullopt).hata(),
            "PDF diske yazılırken sıra bozuldu; dosyayı yeniden ekle.");
  EXPECT_TRUE(yarimlar().empty());
}

TEST_F(DepoSaglamlik, UploadsOfOneJobThroughTheCommandsInEveryOrder) {
  DepoOrtami ortam;
  ortam.program_klasoru = [&]() -> Sonuc<fs::path> { return kok.yol() / "program"; };
  const auto a = baytlar(4096, 3), b = baytlar(4096, 4);
  auto parca = [](const std::vector<std::uint8_t>& v, std::size_t i) {
    return std::vector<std::uint8_t>(v.begin() + static_cast<long>(i * 1024), v.begin() + static_cast<long>((i + 1) * 1024));
  };
  // Every way of interleaving four pieces of A with four of B, both finishing at the end.
  for (unsigned sira = 0; sira < 256; ++sira) {
    if (__builtin_popcount(sira) != 4) continue;
    SCOPED_TRACE(sira);
    std::size_t ia = 0, ib = 0;
    for (unsigned adim = 0; adim < 8; ++adim) {
      const bool b_mi = (sira >> adim) & 1;
      auto& i = b_mi ? ib : ia;
      const auto p = parca(b_mi ? b : a, i);
      auto r = kaynak_yaz(ortam, &p, std::string("is"), std::string(b_mi ? "b" : "a"), std::to_string(i * 1024),
                          std::string("4096"));
      ASSERT_TRUE(r.tamam()) << r.hata();
      ++i;
    }
    const bool once_a = sira & 1;
    ASSERT_TRUE(kaynak_bitir(ortam, "is", once_a ? "a" : "b", 4096).tamam());
    EXPECT_EQ(*kaynak_oku(ortam, "is", 0, 8192), once_a ? a : b);
    ASSERT_TRUE(kaynak_bitir(ortam, "is", once_a ? "b" : "a", 4096).tamam());
    EXPECT_EQ(*kaynak_oku(ortam, "is", 0, 8192), once_a ? b : a);
  }
  const std::vector<std::uint8_t> bir = {1};
  EXPECT_EQ(kaynak_yaz(ortam, &bir, std::string("is"), std::nullopt, std::string("0"), std::nullopt).hata(),
            "Geçersiz yükleme kimliği.");
  EXPECT_EQ(kaynak_yaz(ortam, &bir, std::string("is"), std::string("../x"), std::string("0"), std::nullopt).hata(),
            "Geçersiz yükleme kimliği.");
  EXPECT_EQ(kaynak_bitir(ortam, "is", "A.B", 1).hata(), "Geçersiz yükleme kimliği.");
}

TEST_F(DepoSaglamlik, CancelAndDeleteTouchOnlyWhatTheyName) {
  const auto a = baytlar(100, 5);
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", "a", 0, a, std::nullopt, std::nullopt).tamam());
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", "b", 0, a, std::nullopt, std::nullopt).tamam());
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is-2", "a", 0, a, std::nullopt, std::nullopt).tamam());
  yaz(klasor / "kaynak-is.pdf.yaziliyor", a);  // left by an earlier version
  ASSERT_TRUE(yarim_dosyayi_sil(klasor, "is", "a").tamam());  // another upload of the job goes on
  EXPECT_EQ(yarimlar().size(), 3u);
  ASSERT_TRUE(kaynak_dosyalarini_sil(klasor, "is").tamam());  // the job goes, with all its uploads
  EXPECT_EQ(yarimlar(), std::vector<std::string>{"kaynak-is-2.pdf.a.yaziliyor"});
}

// ---- links planted in the store folder -------------------------------------------------------

TEST_F(DepoSaglamlik, APlantedLinkIsRefusedAndTheVictimUnchanged) {
  const fs::path kurban = kok.yol() / "kurban.txt";
  const auto kurban_icerik = baytlar(50, 9);
  yaz(kurban, kurban_icerik);
  const auto p = baytlar(20, 1);
  // The partial file of a known upload id is a link.
  fs::create_symlink(kurban, klasor / "kaynak-is.pdf.y1.yaziliyor");
  auto sonraki = kaynak_parcasi_yaz(klasor, "is", "y1", 50, p, std::nullopt, std::nullopt);
  EXPECT_FALSE(sonraki.tamam());  // an append never opens it
  EXPECT_EQ(yarim_dosyayi_tamamla(klasor, "is", "y1", 50).hata(),
            "PDF diske yazılamadı: yarım dosya bulunamadı; dosyayı yeniden ekle.");
  fs::create_symlink(kurban, klasor / "kaynak-is.pdf.y2.yaziliyor");
  // A first piece replaces the link by a file of its own.
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", "y2", 0, p, std::nullopt, std::nullopt).tamam());
  EXPECT_FALSE(fs::is_symlink(klasor / "kaynak-is.pdf.y2.yaziliyor"));
  // The complete file is a link: finishing replaces the link, never writes through it.
  fs::create_symlink(kurban, tam("is"));
  ASSERT_TRUE(yarim_dosyayi_tamamla(klasor, "is", "y2", p.size()).tamam());
  EXPECT_FALSE(fs::is_symlink(tam("is")));
  EXPECT_EQ(oku(tam("is")), p);
  EXPECT_EQ(oku(kurban), kurban_icerik);

  // A complete file that is a link is never read through: reads, sizes, copies refuse it.
  fs::create_symlink(kurban, tam("bag"));
  const std::string BAGLANTI =
      "disk hatası (dosyanın yerinde bir bağlantı (symlink) var; program bağlantıları izlemez).";
  EXPECT_EQ(kaynak_araligi_oku(klasor, "bag", 0, 10).hata(), "PDF diskten okunamadı: " + BAGLANTI);
  EXPECT_EQ(kaynak_boyutu(klasor, "bag").hata(),
            "PDF diskte okunamadı: disk hatası (dosyanın yerinde düzenli bir dosya yok).");
  EXPECT_EQ(kaynak_dosyasini_kopyala(klasor, "bag", "kopya", std::nullopt).hata(), "PDF kopyalanamadı: " + BAGLANTI);
  EXPECT_FALSE(fs::exists(tam("kopya")));
  // A pipe in a complete file's place neither blocks nor is read.
  ASSERT_EQ(::mkfifo(tam("boru").c_str(), 0600), 0);
  EXPECT_EQ(kaynak_araligi_oku(klasor, "boru", 0, 10).hata(),
            "PDF diskten okunamadı: disk hatası (dosyanın yerinde düzenli bir dosya yok).");
  // Deleting the job removes the link itself.
  ASSERT_TRUE(kaynak_dosyalarini_sil(klasor, "bag").tamam());
  EXPECT_FALSE(fs::is_symlink(tam("bag")));
  EXPECT_EQ(oku(kurban), kurban_icerik);
}

// ---- a disk that fills up, a folder that is a file, the free-space margin ---------------------

TEST_F(DepoSaglamlik, DiskFullInTheMiddleOfAnUploadLeavesNoPartialFile) {
  HataliDosyaSistemi hfs;
  const auto a = baytlar(4096, 1);
  hfs.boz(C::Yaz, ENOSPC, 3);  // the third piece finds the disk full
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", "y", 0, a, 3 * 4096, std::nullopt, hfs).tamam());
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", "y", 4096, a, std::nullopt, std::nullopt, hfs).tamam());
  EXPECT_EQ(yarimlar().size(), 1u);
  EXPECT_EQ(kaynak_parcasi_yaz(klasor, "is", "y", 8192, a, std::nullopt, 2 * 1'048'576, hfs).hata(),
            "PDF diske yazılamadı: diskte yer kalmadı (diskte 2 MB boş). Diskte yer açıp (çöp kutusu, eski dosyalar) "
            "yeniden dene.");
  EXPECT_TRUE(yarimlar().empty());
  // The disk was full at the very first piece too: nothing stays either.
  hfs.duzelt();
  hfs.boz(C::Yaz, EDQUOT);
  EXPECT_FALSE(kaynak_parcasi_yaz(klasor, "is", "z", 0, a, std::nullopt, std::nullopt, hfs).tamam());
  EXPECT_TRUE(yarimlar().empty());
  // Other write failures keep the partial file for the page's cancel, as before.
  hfs.duzelt();
  ASSERT_TRUE(kaynak_parcasi_yaz(klasor, "is", "w", 0, a, std::nullopt, std::nullopt, hfs).tamam());
  hfs.boz(C::Yaz, EIO);
  EXPECT_FALSE(kaynak_parcasi_yaz(klasor, "is", "w", 4096, a, std::nullopt, std::nullopt, hfs).tamam());
  EXPECT_EQ(yarimlar().size(), 1u);
}

TEST_F(DepoSaglamlik, AStoreFolderThatIsAFileSaysWhatIsInTheWay) {
  DepoOrtami ortam;
  ortam.program_klasoru = [&]() -> Sonuc<fs::path> { return kok.yol() / "program"; };
  fs::create_directories(kok.yol() / "program");
  yaz(kok.yol() / "program" / "kaynaklar", {1, 2, 3});
  const std::string beklenen = "PDF klasörü oluşturulamadı: disk hatası (" + (kok.yol() / "program" / "kaynaklar").string() +
                               " bir klasör değil; yolunda aynı adlı bir dosya var).";
  EXPECT_EQ(kaynak_klasoru(ortam).hata(), beklenen);
  const std::vector<std::uint8_t> p = {1};
  EXPECT_EQ(kaynak_yaz(ortam, &p, std::string("is"), std::string("y"), std::string("0"), std::nullopt).hata(), beklenen);
  EXPECT_EQ(kaynak_boyut(ortam, "is").hata(), beklenen);
  // The same when a folder on the way is a file.
  fs::remove(kok.yol() / "program" / "kaynaklar");
  yaz(kok.yol() / "dosya", {1});
  ortam.program_klasoru = [&]() -> Sonuc<fs::path> { return kok.yol() / "dosya" / "program"; };
  EXPECT_TRUE(kaynak_klasoru(ortam).hata().starts_with("PDF klasörü oluşturulamadı: disk hatası (")) << kaynak_klasoru(ortam).hata();
  EXPECT_EQ(kaynak_klasoru(ortam).hata().find("bulunamadı"), std::string::npos);
}

TEST(YerYokMetni, NamesTheMarginTheProgramKeeps) {
  // 6 MB to store on a disk with 64 MB free: refused, and the sentence says why.
  EXPECT_EQ(yer_yok_metni(6 * 1'048'576, 64 * 1'048'576),
            "PDF diske yazılamadı: diskte yer yok (PDF 6 MB, diskte 64 MB boş; program PDF'ten sonra diskte en az 64 MB "
            "boş yer bırakır). Diskte yer açıp yeniden ekle.");
}

}  // namespace
}  // namespace velmarquin
