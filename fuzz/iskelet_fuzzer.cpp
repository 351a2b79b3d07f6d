// libFuzzer target: the skeleton writer, the fill and the one-page extract over arbitrary input.

#include "fuzz/iskelet_govde.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
  velmarquin::iskelet::iskelet_yazicilarini_dene(veri, boyut);
  return 0;
}
