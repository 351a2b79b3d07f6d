// Replays the fuzz target's seeds and every kept crash input through the same code path as the
// fuzzer, so that a fixed crash stays fixed in ordinary (and sanitized) test runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/pdf_ac_govde.hpp"

namespace velmarquin::iskelet {
namespace {

TEST(FuzzRegresyon, KeptInputsRunCleanly) {
  size_t sayi = 0;
  for (const char* klasor : {"fuzz/regresyon", "fuzz/pdf_ac_corpus"}) {
    std::filesystem::path yol = std::filesystem::path(VQ_KAYNAK_KOKU) / klasor;
    if (!std::filesystem::exists(yol)) continue;
    for (const auto& girdi : std::filesystem::directory_iterator(yol)) {
      if (!girdi.is_regular_file() || girdi.path().extension() == ".md") continue;
      std::ifstream f(girdi.path(), std::ios::binary);
      std::vector<uint8_t> veri((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(girdi.path().string());
      pdf_ac_ve_gez(veri.data(), veri.size());
      ++sayi;
    }
  }
  EXPECT_GT(sayi, 0u);
}

}  // namespace
}  // namespace velmarquin::iskelet
