/*
 * Pins down three behaviours of the core: a state whose user threw refuses further use, asking for
 * an unregistered type ends the process, and a header value is returned only when its characters
 * are acceptable.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "cekirdek/durum.hpp"
#include "cekirdek/kanal.hpp"

namespace velmarquin {
namespace {

struct OrnekDurum {
  static constexpr std::string_view tur_yolu = "velmarquin::OrnekDurum";
  int sayi = 0;
};

TEST(Durum, FailedHolderLeavesStateUnusable) {
  DurumDeposu depo;
  depo.yonet(OrnekDurum{});
  auto& d = depo.durum<OrnekDurum>();
  EXPECT_TRUE(d.kullan("bozuk", [](OrnekDurum& o) { o.sayi = 3; }).tamam());
  EXPECT_THROW(d.kullan("bozuk", [](OrnekDurum&) -> int { throw std::runtime_error("x"); }), std::runtime_error);
  // The throw above made the state unusable, so the stored 3 is not returned; the text passed in
  // comes back as the error.
  auto sonra = d.kullan("Kayıt durumu okunamadı.", [](OrnekDurum& o) { return o.sayi; });
  ASSERT_FALSE(sonra.tamam());
  EXPECT_EQ(sonra.hata(), "Kayıt durumu okunamadı.");
}

TEST(Durum, LookupBeforeRegistrationStopsWithTypePath) {
  DurumDeposu depo;
  EXPECT_DEATH(depo.durum<OrnekDurum>(), "state\\(\\) called before manage\\(\\) for velmarquin::OrnekDurum");
}

TEST(Kanal, HeaderOutsideVisibleAsciiCountsAsAbsent) {
  Cagri c;
  c.basliklar = {{"x-ad", "rapor.pdf"}, {"x-kind", "\xc3\xa7"}, {"x-sekme", "a\tb"}};
  EXPECT_EQ(c.baslik("x-ad"), "rapor.pdf");
  // The two bytes are the UTF-8 form of ç, so the header counts as absent although it is in the
  // list.
  EXPECT_EQ(c.baslik("x-kind"), std::nullopt);
  EXPECT_EQ(c.baslik("x-sekme"), "a\tb");
  EXPECT_EQ(c.baslik("x-yok"), std::nullopt);
}

}  // namespace
}  // namespace velmarquin
