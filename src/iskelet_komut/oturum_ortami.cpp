#include "iskelet_komut/oturum_ortami.hpp"

#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"

namespace velmarquin {

DepoOrtami oturum_ortami(Uygulama& uygulama) {
  DepoOrtami ortam;
  // The bare reason on failure: the store and the session folder put it into their own sentence.
  ortam.program_klasoru = [&uygulama]() -> Sonuc<std::filesystem::path> {
    auto kok = uygulama.platform().klasorler.yerel_veri();
    if (!kok) return kok.hata_degeri();
    return *kok / uygulama.baglam().kimlik.tanimlayici;
  };
  ortam.bos_alan = [&uygulama](const std::filesystem::path& klasor) { return uygulama.platform().sistem.bos_alan(klasor); };
  return ortam;
}

}  // namespace velmarquin
