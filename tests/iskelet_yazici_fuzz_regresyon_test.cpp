// Replays the skeleton-writers fuzz target over its seeds and kept crash inputs, so that a fixed
// crash stays fixed in ordinary (and sanitized) test runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/iskelet_govde.hpp"

namespace velmarquin::iskelet {
namespace {

TEST(IskeletFuzzRegresyon, KeptInputsRunCleanly) {
  size_t sayi = 0;
  for (const char* klasor : {"fuzz/iskelet_regresyon", "fuzz/pdf_ac_corpus", "tests/fixtures/iskelet"}) {
    std::filesystem::path yol = std::filesystem::path(VQ_KAYNAK_KOKU) / klasor;
    if (!std::filesystem::exists(yol)) continue;
    for (const auto& girdi : std::filesystem::directory_iterator(yol)) {
      if (!girdi.is_regular_file() || girdi.path().extension() == ".md" || girdi.path().extension() == ".py") continue;
      std::ifstream f(girdi.path(), std::ios::binary);
      std::vector<uint8_t> veri((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(girdi.path().string());
      iskelet_yazicilarini_dene(veri.data(), veri.size());
      ++sayi;
    }
  }
  EXPECT_GT(sayi, 8u);
}

}  // namespace
}  // namespace velmarquin::iskelet
