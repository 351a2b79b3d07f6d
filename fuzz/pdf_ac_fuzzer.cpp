// libFuzzer target: open a PDF from memory and walk every object.

#include "fuzz/pdf_ac_govde.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
  velmarquin::iskelet::pdf_ac_ve_gez(veri, boyut);
  return 0;
}
