#include "cekirdek/kopru_betigi.hpp"

namespace velmarquin {

std::string kopru_betigi() {
  std::string s = "Object.defineProperty(window, '";
  s += KOPRU_ADI;
  s += "', {value: Object.freeze({kanal: '/ipc/'}), configurable: false, enumerable: false, writable: false});";
  return s;
}

}  // namespace velmarquin
