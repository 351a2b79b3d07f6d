#pragma once
// A fast 64-bit hash of byte data fed in pieces. Not cryptographic: it only lets the skeleton
// writer skip byte comparisons between streams that cannot be equal (equal hashes are always
// confirmed byte for byte).

#include <cstdint>
#include <cstring>

#include "iskelet/deger.hpp"

namespace velmarquin::iskelet {

class VeriOzeti {
 public:
  void ekle(Metin m) {
    const char* p = m.data();
    size_t n = m.size();
    uzunluk_ += n;
    while (n > 0 && dolu_ > 0) {  // finish a word begun by the previous piece
      kuyruk_[dolu_++] = *p++;
      --n;
      if (dolu_ == 8) {
        karistir(oku(kuyruk_));
        dolu_ = 0;
      }
    }
    for (; n >= 8; p += 8, n -= 8) karistir(oku(p));
    std::memcpy(kuyruk_, p, n);
    dolu_ = n;
  }

  uint64_t deger() const {
    uint64_t h = h_;
    char son[8] = {};
    std::memcpy(son, kuyruk_, dolu_);
    h = (h ^ oku(son)) * kCarpan;
    h ^= uzunluk_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
  }

 private:
  static constexpr uint64_t kCarpan = 0x9E3779B97F4A7C15ULL;
  static uint64_t oku(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  void karistir(uint64_t w) {
    h_ = (h_ ^ w) * kCarpan;
    h_ ^= h_ >> 31;
  }

  uint64_t h_ = 0x243F6A8885A308D3ULL;
  uint64_t uzunluk_ = 0;
  char kuyruk_[8] = {};
  size_t dolu_ = 0;
};

}  // namespace velmarquin::iskelet
