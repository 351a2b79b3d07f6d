// Replays the fuzz targets' seeds and every kept crash input through the same code paths as the
// fuzzers (the reader's walk, the skeleton writers), so that a fixed crash stays fixed in ordinary
// (and sanitized) test runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "fuzz/iskelet_govde.hpp"
#include "fuzz/pdf_ac_govde.hpp"

namespace velmarquin::iskelet {
namespace {

// Runs `govde` over every input file of the folders (below the source root); answers the count.
template <class F>
size_t tekrar_oynat(std::initializer_list<const char*> klasorler, F&& govde) {
  size_t sayi = 0;
  for (const char* klasor : klasorler) {
    std::filesystem::path yol = std::filesystem::path(VQ_KAYNAK_KOKU) / klasor;
    if (!std::filesystem::exists(yol)) continue;
    for (const auto& girdi : std::filesystem::directory_iterator(yol)) {
      if (!girdi.is_regular_file() || girdi.path().extension() == ".md" || girdi.path().extension() == ".py") continue;
      std::ifstream f(girdi.path(), std::ios::binary);
      std::vector<uint8_t> veri((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(girdi.path().string());
      govde(veri.data(), veri.size());
      ++sayi;
    }
  }
  return sayi;
}

TEST(FuzzRegresyon, KeptInputsRunCleanly) {
  EXPECT_GT(tekrar_oynat({"fuzz/regresyon", "fuzz/pdf_ac_corpus"}, pdf_ac_ve_gez), 0u);
}

TEST(IskeletFuzzRegresyon, KeptInputsRunCleanly) {
  EXPECT_GT(tekrar_oynat({"fuzz/iskelet_regresyon", "fuzz/pdf_ac_corpus", "fuzz/resim_corpus", "tests/fixtures/iskelet"},
                         iskelet_yazicilarini_dene),
            8u);
}

}  // namespace
}  // namespace velmarquin::iskelet
