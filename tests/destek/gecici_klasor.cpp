/*
 * Creates a uniquely named folder in the constructor and deletes it recursively in the destructor.
 */
#include "destek/gecici_klasor.hpp"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace velmarquin::test {

GeciciKlasor::GeciciKlasor() {
  std::filesystem::path kok = std::filesystem::temp_directory_path();
  std::string sablon = (kok / "vq-test-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so sablon afterwards holds the real name.
  if (::mkdtemp(sablon.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  yol_ = sablon;
}

GeciciKlasor::~GeciciKlasor() {
  std::error_code hata;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(yol_, hata);
}

}  // namespace velmarquin::test
