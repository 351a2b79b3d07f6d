/*
 * Hashes session ids from a random seed that enters before the first byte, so bucket placement
 * differs between maps.
 */
#include "iskelet_komut/oturumlar.hpp"

#include <random>

namespace velmarquin {

std::size_t TohumluMetinOzeti::operator()(std::string_view s) const {
  std::uint64_t h = tohum ^ 0x9e3779b97f4a7c15ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ULL;
    h ^= h >> 29;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return static_cast<std::size_t>(h);
}

Oturumlar Oturumlar::yeni() {
  std::random_device rd;
  // Two draws supply the upper and lower 32 bits.
  std::uint64_t tohum = (std::uint64_t{rd()} << 32) ^ rd();
  return Oturumlar{Harita(0, TohumluMetinOzeti{tohum})};
}

}  // namespace velmarquin
