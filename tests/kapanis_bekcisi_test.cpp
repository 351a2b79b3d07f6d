#include <gtest/gtest.h>

#include "platform/kapanis_bekcisi.hpp"

namespace velmarquin::platform {
namespace {

using Karar = KapanisBekcisi::Karar;

TEST(KapanisBekcisi, WithoutTheGuardTheWindowClosesAtOnce) {
  KapanisBekcisi b;
  EXPECT_EQ(b.istek(false, false), Karar::Kapat);
  EXPECT_EQ(b.istek(true, true), Karar::Bekle);  // already closing
}

TEST(KapanisBekcisi, APageThatTakesTheRequestDecidesAlone) {
  KapanisBekcisi b;
  ASSERT_EQ(b.istek(true, false), Karar::SayfayaSor);
  const auto t = b.token();
  EXPECT_EQ(b.sayfa_cevapladi(t, true), Karar::Bekle);
  // The user kept the window: the timer of that hand-over no longer closes it.
  EXPECT_EQ(b.sure_doldu(t), Karar::Bekle);
  EXPECT_FALSE(b.bekliyor());
  // The next request goes to the page again.
  EXPECT_EQ(b.istek(true, false), Karar::SayfayaSor);
  EXPECT_GT(b.token(), t);
}

TEST(KapanisBekcisi, APageWithoutAListenerOrWithAFailedScriptLetsTheWindowClose) {
  KapanisBekcisi b;
  ASSERT_EQ(b.istek(true, false), Karar::SayfayaSor);
  EXPECT_EQ(b.sayfa_cevapladi(b.token(), false), Karar::Kapat);
  ASSERT_EQ(b.istek(true, false), Karar::SayfayaSor);
  EXPECT_EQ(b.sayfa_hatasi(b.token()), Karar::Kapat);
}

TEST(KapanisBekcisi, AHungPageIsClosedWhenTheTimeRunsOut) {
  KapanisBekcisi b;
  ASSERT_EQ(b.istek(true, false), Karar::SayfayaSor);
  const auto t = b.token();
  // Repeated requests while waiting start nothing new.
  EXPECT_EQ(b.istek(true, false), Karar::Bekle);
  EXPECT_EQ(b.token(), t);
  EXPECT_EQ(b.sure_doldu(t), Karar::Kapat);
  // A late answer after that changes nothing.
  EXPECT_EQ(b.sayfa_cevapladi(t, true), Karar::Bekle);
}

TEST(KapanisBekcisi, StaleTimersAndAnswersOfEarlierHandOversAreIgnored) {
  KapanisBekcisi b;
  ASSERT_EQ(b.istek(true, false), Karar::SayfayaSor);
  const auto eski = b.token();
  ASSERT_EQ(b.sayfa_cevapladi(eski, true), Karar::Bekle);
  ASSERT_EQ(b.istek(true, false), Karar::SayfayaSor);
  EXPECT_EQ(b.sure_doldu(eski), Karar::Bekle);
  EXPECT_EQ(b.sayfa_cevapladi(eski, false), Karar::Bekle);
  EXPECT_TRUE(b.bekliyor());
  EXPECT_EQ(b.sayfa_cevapladi(b.token(), true), Karar::Bekle);
}

}  // namespace
}  // namespace velmarquin::platform
