#pragma once
// SHA-256 (FIPS 180-4) and standard base64, small enough to build into the asset embedder as well
// as the host: the script digests of the page's security policy are made from both.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmarquin {

class Sha256 {
 public:
  Sha256();
  void ekle(std::span<const std::uint8_t> veri);
  void ekle(std::string_view metin);
  std::array<std::uint8_t, 32> bitir();

 private:
  void blok_isle(const std::uint8_t* blok);

  std::array<std::uint32_t, 8> durum_;
  std::array<std::uint8_t, 64> tampon_{};
  std::size_t tampondaki_ = 0;
  std::uint64_t toplam_bayt_ = 0;
};

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> veri);

// Standard alphabet with "=" padding (RFC 4648, section 4).
std::string base64(std::span<const std::uint8_t> veri);

// "'sha256-" + base64(SHA-256(veri)) + "'": a script source of a content security policy.
std::string betik_ozeti(std::span<const std::uint8_t> veri);

}  // namespace velmarquin
