#include "iskelet/buyuk_sayfa.hpp"

#include <sys/mman.h>

#include <cstdlib>

namespace velmarquin::iskelet {
namespace {

size_t yuvarla(size_t bayt) { return (bayt + buyuk_sayfa_boyu - 1) & ~(buyuk_sayfa_boyu - 1); }

}  // namespace

void* buyuk_blok_al(size_t bayt) noexcept {
  if (bayt < buyuk_blok_esigi) return std::malloc(bayt ? bayt : 1);
  if (bayt > SIZE_MAX - 2 * buyuk_sayfa_boyu) return nullptr;
  const size_t boy = yuvarla(bayt);
  // One huge page more than needed, so that an aligned start lies inside; the ends are given back.
  const size_t fazla = boy + buyuk_sayfa_boyu;
  void* m = ::mmap(nullptr, fazla, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  const auto bas = reinterpret_cast<uintptr_t>(m);
  const uintptr_t hizali = (bas + buyuk_sayfa_boyu - 1) & ~uintptr_t{buyuk_sayfa_boyu - 1};
  if (hizali > bas) ::munmap(m, hizali - bas);
  const uintptr_t son = hizali + boy;
  if (bas + fazla > son) ::munmap(reinterpret_cast<void*>(son), bas + fazla - son);
  ::madvise(reinterpret_cast<void*>(hizali), boy, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(hizali);
}

void buyuk_blok_birak(void* p, size_t bayt) noexcept {
  if (!p) return;
  if (bayt < buyuk_blok_esigi) {
    std::free(p);
    return;
  }
  ::munmap(p, yuvarla(bayt));
}

}  // namespace velmarquin::iskelet
