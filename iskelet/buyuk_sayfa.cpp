#include "iskelet/buyuk_sayfa.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace velmarquin::iskelet {
namespace {

constexpr size_t kSayfa = 4096;

size_t yuvarla(size_t bayt, size_t birim) { return (bayt + birim - 1) & ~(birim - 1); }

// `boy` bytes (a multiple of the huge page) starting on a huge page, with huge pages asked for.
void* hizali_esle(size_t boy) {
  // One huge page more than needed, so that an aligned start lies inside; the ends are given back.
  const size_t fazla = boy + buyuk_sayfa_boyu;
  void* m = ::mmap(nullptr, fazla, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  const auto bas = reinterpret_cast<uintptr_t>(m);
  const uintptr_t hizali = yuvarla(bas, buyuk_sayfa_boyu);
  if (hizali > bas) ::munmap(m, hizali - bas);
  const uintptr_t son = hizali + boy;
  if (bas + fazla > son) ::munmap(reinterpret_cast<void*>(son), bas + fazla - son);
  ::madvise(reinterpret_cast<void*>(hizali), boy, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(hizali);
}

// The shared 2 MiB blocks: buffers are carved from the newest one in order; a block goes back to
// the system when its last buffer does, except the newest, which starts over from its beginning.
struct OrtakBlok {
  uintptr_t bas = 0;
  size_t dolu = 0;   // bytes carved so far
  size_t canli = 0;  // buffers not yet given back
};

// Never destroyed: a buffer may be given back while the program ends.
std::mutex& kilit() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<OrtakBlok>& bloklar() {
  static auto* b = new std::vector<OrtakBlok>;  // the newest last; only a few are ever alive
  return *b;
}

void* ortaktan_al(size_t bayt) {
  const size_t boy = yuvarla(bayt, kSayfa);
  std::lock_guard<std::mutex> k(kilit());
  auto& b = bloklar();
  if (b.empty() || buyuk_sayfa_boyu - b.back().dolu < boy) {
    void* yeni = hizali_esle(buyuk_sayfa_boyu);
    if (!yeni) return nullptr;
    try {
      b.push_back({reinterpret_cast<uintptr_t>(yeni), 0, 0});
    } catch (...) {
      ::munmap(yeni, buyuk_sayfa_boyu);
      return nullptr;
    }
  }
  OrtakBlok& o = b.back();
  void* p = reinterpret_cast<void*>(o.bas + o.dolu);
  o.dolu += boy;
  ++o.canli;
  return p;
}

void ortaga_birak(void* p) {
  const uintptr_t bas = reinterpret_cast<uintptr_t>(p) & ~uintptr_t{buyuk_sayfa_boyu - 1};
  std::lock_guard<std::mutex> k(kilit());
  auto& b = bloklar();
  auto it = std::find_if(b.begin(), b.end(), [&](const OrtakBlok& o) { return o.bas == bas; });
  if (it == b.end() || --it->canli > 0) return;
  if (it + 1 == b.end()) {
    it->dolu = 0;
    return;
  }
  ::munmap(reinterpret_cast<void*>(it->bas), buyuk_sayfa_boyu);
  b.erase(it);
}

}  // namespace

void* buyuk_blok_al(size_t bayt) noexcept {
  if (bayt < buyuk_blok_esigi) return std::malloc(bayt ? bayt : 1);
  if (bayt <= buyuk_sayfa_boyu) return ortaktan_al(bayt);
  if (bayt > SIZE_MAX - 2 * buyuk_sayfa_boyu) return nullptr;
  return hizali_esle(yuvarla(bayt, buyuk_sayfa_boyu));
}

void buyuk_blok_birak(void* p, size_t bayt) noexcept {
  if (!p) return;
  if (bayt < buyuk_blok_esigi) {
    std::free(p);
  } else if (bayt <= buyuk_sayfa_boyu) {
    ortaga_birak(p);
  } else {
    ::munmap(p, yuvarla(bayt, buyuk_sayfa_boyu));
  }
}

}  // namespace velmarquin::iskelet
