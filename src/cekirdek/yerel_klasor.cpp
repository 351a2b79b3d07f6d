/*
 * Asks the platform for the local data folder on each call and appends the configured identifier,
 * without checking that the result exists.
 */
#include "cekirdek/yerel_klasor.hpp"

#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"

namespace velmarquin {

Sonuc<std::filesystem::path> yerel_uygulama_klasoru(Uygulama& uygulama) {
  auto kok = uygulama.platform().klasorler.yerel_veri();
  if (!kok) return hata("Uygulama klasörü bulunamadı: " + kok.hata());
  return *kok / uygulama.baglam().kimlik.tanimlayici;
}

}  // namespace velmarquin
