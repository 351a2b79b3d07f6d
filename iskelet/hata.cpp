/*
 * Builds the engine's texts by filling templates and writing unsigned numbers in decimal.
 */
#include "iskelet/hata.hpp"

#include <charconv>

namespace velmarquin::iskelet {

std::string bicimle(std::string_view kalip, std::initializer_list<std::string_view> parcalar) {
  std::string s;
  s.reserve(kalip.size() + 16);
  auto it = parcalar.begin();
  for (size_t i = 0; i < kalip.size(); ++i) {
    // Places beyond the given texts stay as written: "{}/{}" with only "3" gives "3/{}".
    if (kalip[i] == '{' && i + 1 < kalip.size() && kalip[i + 1] == '}' && it != parcalar.end()) {
      s.append(*it++);
      ++i;
    } else {
      s.push_back(kalip[i]);
    }
  }
  return s;
}

std::string sayi_metni(uint64_t n) {
  // The largest uint64_t has 20 digits, so the conversion always fits.
  char tampon[24];
  auto [son, ec] = std::to_chars(tampon, tampon + sizeof tampon, n);
  (void)ec;
  return std::string(tampon, son);
}

}  // namespace velmarquin::iskelet
