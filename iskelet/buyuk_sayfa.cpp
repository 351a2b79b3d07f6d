#include "iskelet/buyuk_sayfa.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <utility>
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

// The shared 2 MiB blocks. A buffer takes the first hole of a block that holds it (the room a
// buffer given back left), else the room after the last buffer of the newest block, else a new
// block. A block goes back to the system when its last buffer does, except the newest, which
// starts over from its beginning.
struct OrtakBlok {
  uintptr_t bas = 0;
  size_t dolu = 0;   // bytes up to the end of the last buffer carved
  size_t canli = 0;  // buffers not yet given back
  std::vector<std::pair<size_t, size_t>> bosluklar;  // holes below `dolu`: (offset, length), ascending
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
  try {
    for (OrtakBlok& o : b) {
      for (auto it = o.bosluklar.begin(); it != o.bosluklar.end(); ++it) {
        if (it->second < boy) continue;
        void* p = reinterpret_cast<void*>(o.bas + it->first);
        if (it->second == boy) {
          o.bosluklar.erase(it);
        } else {
          it->first += boy;
          it->second -= boy;
        }
        ++o.canli;
        return p;
      }
    }
    if (b.empty() || buyuk_sayfa_boyu - b.back().dolu < boy) {
      b.reserve(b.size() + 1);
      void* yeni = hizali_esle(buyuk_sayfa_boyu);
      if (!yeni) return nullptr;
      b.push_back({reinterpret_cast<uintptr_t>(yeni), 0, 0, {}});
    }
  } catch (...) {
    return nullptr;
  }
  OrtakBlok& o = b.back();
  void* p = reinterpret_cast<void*>(o.bas + o.dolu);
  o.dolu += boy;
  ++o.canli;
  return p;
}

void ortaga_birak(void* p, size_t bayt) {
  const size_t boy = yuvarla(bayt, kSayfa);
  const uintptr_t bas = reinterpret_cast<uintptr_t>(p) & ~uintptr_t{buyuk_sayfa_boyu - 1};
  std::lock_guard<std::mutex> k(kilit());
  auto& b = bloklar();
  auto it = std::find_if(b.begin(), b.end(), [&](const OrtakBlok& o) { return o.bas == bas; });
  if (it == b.end()) return;
  OrtakBlok& o = *it;
  if (--o.canli == 0) {
    if (it + 1 == b.end()) {
      o.dolu = 0;
      o.bosluklar.clear();
      return;
    }
    ::munmap(reinterpret_cast<void*>(o.bas), buyuk_sayfa_boyu);
    b.erase(it);
    return;
  }
  // The room becomes a hole, joined with the holes beside it; a hole that reaches the end of the
  // carved room gives it back instead.
  size_t ofset = reinterpret_cast<uintptr_t>(p) - bas, uzunluk = boy;
  auto& h = o.bosluklar;
  auto sonraki = std::lower_bound(h.begin(), h.end(), std::make_pair(ofset, size_t{0}));
  if (sonraki != h.end() && sonraki->first == ofset + uzunluk) {
    uzunluk += sonraki->second;
    sonraki = h.erase(sonraki);
  }
  if (sonraki != h.begin() && std::prev(sonraki)->first + std::prev(sonraki)->second == ofset) {
    auto onceki = std::prev(sonraki);
    ofset = onceki->first;
    uzunluk += onceki->second;
    sonraki = h.erase(onceki);
  }
  if (ofset + uzunluk == o.dolu) {
    o.dolu = ofset;
    return;
  }
  try {
    h.insert(sonraki, {ofset, uzunluk});
  } catch (...) {
    // Without room for the hole the room is only lost until the block goes.
  }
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
    ortaga_birak(p, bayt);
  } else {
    ::munmap(p, yuvarla(bayt, buyuk_sayfa_boyu));
  }
}

}  // namespace velmarquin::iskelet
