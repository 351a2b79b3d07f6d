#pragma once
// A fresh folder below the test's temp folder, removed with its contents when the test ends.

#include <filesystem>
#include <string>

namespace velmarquin::test {

class GeciciKlasor {
 public:
  GeciciKlasor();
  ~GeciciKlasor();
  GeciciKlasor(const GeciciKlasor&) = delete;
  GeciciKlasor& operator=(const GeciciKlasor&) = delete;

  const std::filesystem::path& yol() const { return yol_; }
  std::filesystem::path operator/(const std::string& ad) const { return yol_ / ad; }

 private:
  std::filesystem::path yol_;
};

}  // namespace velmarquin::test
