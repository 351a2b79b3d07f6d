/*
 * Computes SHA-256 over data that may arrive in pieces, and writes digests as base64. ekle feeds
 * whole 64-byte blocks to blok_isle and holds the remainder in tampon_; bitir pads through the
 * same ekle and reads the digest out of durum_. Feed everything first and call bitir once per
 * object, since it leaves the padding mixed into the state.
 */
#include "cekirdek/sha256.hpp"

#include <cstring>

namespace velmarquin {
namespace {

constexpr std::array<std::uint32_t, 64> K = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
constexpr std::uint32_t dondur(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

Sha256::Sha256()
    : durum_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::blok_isle(const std::uint8_t* b) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // The bytes are joined high byte first whatever the machine's own order, so 61 62 63 80
    // becomes 0x61626380.
    w[i] = (std::uint32_t{b[4 * i]} << 24) | (std::uint32_t{b[4 * i + 1]} << 16) |
           (std::uint32_t{b[4 * i + 2]} << 8) | std::uint32_t{b[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    std::uint32_t s0 = dondur(w[i - 15], 7) ^ dondur(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = dondur(w[i - 2], 17) ^ dondur(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = durum_[0], b_ = durum_[1], c = durum_[2], d = durum_[3];
  std::uint32_t e = durum_[4], f = durum_[5], g = durum_[6], h = durum_[7];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t S1 = dondur(e, 6) ^ dondur(e, 11) ^ dondur(e, 25);
    std::uint32_t ch = (e & f) ^ (~e & g);
    std::uint32_t t1 = h + S1 + ch + K[i] + w[i];
    std::uint32_t S0 = dondur(a, 2) ^ dondur(a, 13) ^ dondur(a, 22);
    std::uint32_t maj = (a & b_) ^ (a & c) ^ (b_ & c);
    std::uint32_t t2 = S0 + maj;
    // The moves run from h up to a so that each variable takes its neighbour's old value. t1 and
    // t2 are computed before them because they need the old values as well.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b_;
    b_ = a;
    a = t1 + t2;
  }
  durum_[0] += a;
  durum_[1] += b_;
  durum_[2] += c;
  durum_[3] += d;
  durum_[4] += e;
  durum_[5] += f;
  durum_[6] += g;
  durum_[7] += h;
}

void Sha256::ekle(std::span<const std::uint8_t> veri) {
  toplam_bayt_ += veri.size();
  std::size_t i = 0;
  // Between calls tampondaki_ stays below 64. Of 100 bytes given to an empty object, 64 are hashed
  // in place and 36 are kept; 30 more then give 28 to complete that block and leave 2.
  if (tampondaki_ > 0) {
    std::size_t al = std::min(veri.size(), 64 - tampondaki_);
    std::memcpy(tampon_.data() + tampondaki_, veri.data(), al);
    tampondaki_ += al;
    i = al;
    if (tampondaki_ < 64) return;
    blok_isle(tampon_.data());
    tampondaki_ = 0;
  }
  for (; i + 64 <= veri.size(); i += 64) blok_isle(veri.data() + i);
  if (i < veri.size()) {
    std::memcpy(tampon_.data(), veri.data() + i, veri.size() - i);
    tampondaki_ = veri.size() - i;
  }
}

void Sha256::ekle(std::string_view metin) {
  ekle(std::span(reinterpret_cast<const std::uint8_t*>(metin.data()), metin.size()));
}

std::array<std::uint8_t, 32> Sha256::bitir() {
  // Taken before the padding goes in, because ekle would count those bytes too.
  std::uint64_t bit = toplam_bayt_ * 8;
  std::uint8_t dolgu[72] = {0x80};
  // The padding fills the block up to byte 56 and leaves 8 for the length: 3 waiting bytes get 53.
  // From 56 waiting bytes on, the length no longer fits, so the padding runs into another block:
  // 56 get 64.
  std::size_t dolgu_boyu = (tampondaki_ < 56) ? 56 - tampondaki_ : 120 - tampondaki_;
  std::uint8_t uzunluk[8];
  for (int i = 0; i < 8; ++i) uzunluk[i] = static_cast<std::uint8_t>(bit >> (56 - 8 * i));
  ekle(std::span<const std::uint8_t>(dolgu, dolgu_boyu));
  ekle(std::span<const std::uint8_t>(uzunluk, 8));
  std::array<std::uint8_t, 32> ozet;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j) ozet[4 * i + j] = static_cast<std::uint8_t>(durum_[i] >> (24 - 8 * j));
  }
  return ozet;
}

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> veri) {
  Sha256 s;
  s.ekle(veri);
  return s.bitir();
}

std::string base64(std::span<const std::uint8_t> veri) {
  static constexpr char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string cikti;
  cikti.reserve((veri.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= veri.size(); i += 3) {
    std::uint32_t n = (std::uint32_t{veri[i]} << 16) | (std::uint32_t{veri[i + 1]} << 8) | veri[i + 2];
    cikti += abc[(n >> 18) & 63];
    cikti += abc[(n >> 12) & 63];
    cikti += abc[(n >> 6) & 63];
    cikti += abc[n & 63];
  }
  std::size_t kalan = veri.size() - i;
  // One leftover byte spreads over two characters, the second filled up with zero bits: 4D gives
  // "TQ==". Two leftover bytes need three: 4D 61 gives "TWE=".
  if (kalan == 1) {
    std::uint32_t n = std::uint32_t{veri[i]} << 16;
    cikti += abc[(n >> 18) & 63];
    cikti += abc[(n >> 12) & 63];
    cikti += "==";
  } else if (kalan == 2) {
    std::uint32_t n = (std::uint32_t{veri[i]} << 16) | (std::uint32_t{veri[i + 1]} << 8);
    cikti += abc[(n >> 18) & 63];
    cikti += abc[(n >> 12) & 63];
    cikti += abc[(n >> 6) & 63];
    cikti += '=';
  }
  return cikti;
}

std::string betik_ozeti(std::span<const std::uint8_t> veri) {
  auto ozet = sha256(veri);
  // The single quotes belong to the policy's syntax. The 32 digest bytes make 44 base64
  // characters.
  return "'sha256-" + base64(ozet) + "'";
}

}  // namespace velmarquin
