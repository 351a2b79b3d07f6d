#pragma once
// The page's files compiled into the program: one brotli stream per file, keyed by its path in the
// page's build output with a leading "/" ("/index.html", "/assets/index-1a2b3c4d.js"), and the
// SHA-256 digest of every script for the page's security policy.
//
// The table is generated at build time by tools/velmarquin-gomucu. Its lookup is a perfect hash
// made at build time: a key is hashed once, its bucket's displacement picks exactly one slot and
// one comparison decides. Nothing is allocated by a lookup.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmarquin {

struct GomuluGirdi {
  std::string_view anahtar;            // empty: an unused slot
  const std::uint8_t* veri = nullptr;  // the brotli stream
  std::size_t boyut = 0;               // bytes of the stream
  std::size_t ham_boyut = 0;           // bytes of the file once decompressed
};

// Inline script and style digests of one page document (this program's document has none).
struct GomuluBelgeOzeti {
  std::string_view anahtar;
  std::span<const std::string_view> ozetler;
};

struct GomuluDosyalar {
  std::span<const GomuluGirdi> yuvalar;          // slots of the perfect hash
  std::span<const std::uint32_t> kaydirmalar;    // one displacement per bucket
  std::span<const std::string_view> betik_ozetleri;  // "'sha256-…'", one per ".js" key
  std::span<const GomuluBelgeOzeti> belge_ozetleri;
  std::size_t dosya_sayisi = 0;

  const GomuluGirdi* bul(std::string_view anahtar) const;
  // The file's bytes, or nothing when the key is absent or its stream does not decompress.
  std::optional<std::vector<std::uint8_t>> oku(std::string_view anahtar) const;
  // The script digests followed by the key's document digests.
  std::vector<std::string> ozetler(std::string_view anahtar) const;
  // Every key, in slot order (for tests and tools).
  std::vector<std::string_view> anahtarlar() const;
};

// The hash of the lookup table. The embedder and the host use this one definition.
namespace gomulu_ozet {
constexpr std::uint64_t karistir(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}
constexpr std::uint64_t anahtar_ozeti(std::string_view anahtar) {
  std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a, then mixed
  for (char c : anahtar) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return karistir(h);
}
constexpr std::size_t kova(std::uint64_t ozet, std::size_t kova_sayisi) { return ozet % kova_sayisi; }
constexpr std::size_t yuva(std::uint64_t ozet, std::uint32_t kaydirma, std::size_t yuva_sayisi) {
  return karistir((ozet >> 17) ^ (std::uint64_t{kaydirma} * 0x9e3779b97f4a7c15ULL)) % yuva_sayisi;
}
}  // namespace gomulu_ozet

// The table of the page this program was built with.
const GomuluDosyalar& sayfa_dosyalari();

}  // namespace velmarquin
