/*
 * Builds the script that defines the frozen bridge object on window; empty addresses are left out,
 * so the page sees no such key.
 */
#include "cekirdek/kopru_betigi.hpp"

#include <nlohmann/json.hpp>

#include "cekirdek/yapilandirma.hpp"

namespace velmarquin {

std::string kopru_betigi(std::string_view servis, std::string_view surum, std::string_view indirme) {
  nlohmann::json nesne = {{"kanal", "/ipc/"}};
  // The maker's web addresses reach the page only when the build names them.
  if (!servis.empty()) nesne["servis"] = servis;
  if (!surum.empty()) nesne["surum"] = surum;
  if (!indirme.empty()) nesne["indirme"] = indirme;
  std::string s = "Object.defineProperty(window, '";
  s += KOPRU_ADI;
  s += "', {value: Object.freeze(";
  s += nesne.dump(-1, ' ', true);
  s += "), configurable: false, enumerable: false, writable: false});";
  return s;
}

std::string kopru_betigi() { return kopru_betigi(SERVIS_ADRESI, SURUM_ADRESI, INDIRME_SAYFASI); }

}  // namespace velmarquin
