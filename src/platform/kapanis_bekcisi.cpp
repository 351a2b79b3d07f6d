#include "platform/kapanis_bekcisi.hpp"

namespace velmarquin::platform {

KapanisBekcisi::Karar KapanisBekcisi::istek(bool koruma_kurulu, bool kapaniyor) {
  if (kapaniyor) return Karar::Bekle;
  if (!koruma_kurulu) return Karar::Kapat;
  // A second request while the page has not answered the first: the timer already runs.
  if (bekliyor_) return Karar::Bekle;
  ++token_;
  bekliyor_ = true;
  return Karar::SayfayaSor;
}

KapanisBekcisi::Karar KapanisBekcisi::sayfa_cevapladi(std::uint64_t token, bool alindi) {
  if (token != token_ || !bekliyor_) return Karar::Bekle;  // a late answer of an earlier hand-over
  bekliyor_ = false;
  return alindi ? Karar::Bekle : Karar::Kapat;
}

KapanisBekcisi::Karar KapanisBekcisi::sure_doldu(std::uint64_t token) {
  if (token != token_ || !bekliyor_) return Karar::Bekle;
  bekliyor_ = false;
  return Karar::Kapat;
}

}  // namespace velmarquin::platform
