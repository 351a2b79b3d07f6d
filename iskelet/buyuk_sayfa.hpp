#pragma once
// Fresh memory that a task fills from start to end: asking for huge pages turns a page fault
// every 4 KiB into one every 2 MiB where the system allows it. On a virtual machine a fault costs
// about as much as copying tens of kilobytes, so for tables of hundreds of thousands of entries
// the faults are much of their cost.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace velmarquin::iskelet {

inline constexpr size_t buyuk_sayfa_boyu = size_t{2} << 20;

// Asks for huge pages on the whole huge pages inside [bas, bas + bayt) when there are at least
// `en_az` of them. Only advice: a refusal changes nothing, and nothing is touched.
inline void buyuk_sayfa_iste(const void* bas, size_t bayt, size_t en_az = 1) {
  const auto b = reinterpret_cast<uintptr_t>(bas);
  const uintptr_t hizali_bas = (b + buyuk_sayfa_boyu - 1) & ~uintptr_t{buyuk_sayfa_boyu - 1};
  const uintptr_t hizali_son = (b + bayt) & ~uintptr_t{buyuk_sayfa_boyu - 1};
  if (hizali_son > hizali_bas && hizali_son - hizali_bas >= en_az * buyuk_sayfa_boyu)
    ::madvise(reinterpret_cast<void*>(hizali_bas), hizali_son - hizali_bas, MADV_HUGEPAGE);
}

// Room for `n` elements of a vector about to be filled, with huge pages asked for on the room
// not yet filled.
template <class V>
void buyuk_yer_ayir(V& v, size_t n) {
  if (n <= v.capacity()) return;
  v.reserve(n);
  buyuk_sayfa_iste(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(*v.data()));
}

// The same for a vector that will hold exactly `n` elements: the pages they take are also made
// present at once, one call instead of a fault per 4 KiB page where huge pages do not apply
// (a kernel without the call changes nothing).
template <class V>
void dolacak_yer_ayir(V& v, size_t n) {
  if (n <= v.capacity()) return;
  buyuk_yer_ayir(v, n);
  const auto bas = reinterpret_cast<uintptr_t>(v.data() + v.size());
  const uintptr_t sayfa_bas = (bas + 4095) & ~uintptr_t{4095};
  const uintptr_t son = reinterpret_cast<uintptr_t>(v.data() + n) & ~uintptr_t{4095};
#ifdef MADV_POPULATE_WRITE
  if (son > sayfa_bas) ::madvise(reinterpret_cast<void*>(sayfa_bas), son - sayfa_bas, MADV_POPULATE_WRITE);
#endif
}

// A buffer of at least this many bytes that is filled from start to end soon after it is made
// (a cross-reference map, a read buffer or window, a write buffer) comes from huge pages.
inline constexpr size_t buyuk_blok_esigi = size_t{128} << 10;

// Memory for such a buffer. Below `buyuk_blok_esigi` it comes from the heap. From there up to a
// huge page it is carved out of a 2 MiB block shared with other such buffers, aligned to a huge
// page with huge pages asked for; a block is given back to the system when its last buffer goes
// (the newest one is kept for the next buffers, already touched). Larger buffers are mappings of
// their own, rounded up to whole huge pages. The first touch then costs one fault per 2 MiB
// instead of one per 4 KiB where the system grants huge pages (a buffer of 600 KiB from malloc
// never holds a whole aligned huge page); where it does not, it is fresh memory like any other.
// Safe from any thread. Nullptr when there is no memory. Give a buffer back with the same size.
void* buyuk_blok_al(size_t bayt) noexcept;
void buyuk_blok_birak(void* p, size_t bayt) noexcept;

// One such buffer, owned: given back with its size when it goes or is replaced.
struct BuyukBlok {
  uint8_t* p = nullptr;
  size_t boy = 0;
  BuyukBlok() = default;
  explicit BuyukBlok(size_t n) : p(static_cast<uint8_t*>(buyuk_blok_al(n))), boy(n) {
    if (!p) throw std::bad_alloc();
  }
  BuyukBlok(BuyukBlok&& o) noexcept : p(std::exchange(o.p, nullptr)), boy(std::exchange(o.boy, 0)) {}
  BuyukBlok& operator=(BuyukBlok&& o) noexcept {
    if (this != &o) {
      buyuk_blok_birak(p, boy);
      p = std::exchange(o.p, nullptr);
      boy = std::exchange(o.boy, 0);
    }
    return *this;
  }
  ~BuyukBlok() { buyuk_blok_birak(p, boy); }
};

// The same for the elements of a container (a vector that is reserved once and then filled).
template <class T>
struct BuyukBlokAyirici {
  static_assert(alignof(T) <= alignof(std::max_align_t));
  using value_type = T;
  BuyukBlokAyirici() = default;
  template <class U>
  BuyukBlokAyirici(const BuyukBlokAyirici<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    void* p = buyuk_blok_al(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept { buyuk_blok_birak(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BuyukBlokAyirici<U>&) const noexcept {
    return true;
  }
};

}  // namespace velmarquin::iskelet
