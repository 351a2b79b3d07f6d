#pragma once
// Byte sources of the reader: bytes in memory, or a file read through a 256 KiB buffer by
// position (large files are never read whole).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "iskelet/deger.hpp"
#include "iskelet/hata.hpp"

namespace velmarquin::iskelet {

class BaytKaynagi {
 public:
  virtual ~BaytKaynagi() = default;
  virtual uint64_t boyut() const = 0;

  // Up to `uzunluk` bytes from `konum`, both clamped to the source: fewer bytes come back at the
  // end. The view stays valid until the next call on this source.
  virtual IskeletSonucu<Metin> pencere(uint64_t konum, uint64_t uzunluk) = 0;

  // Gives back the memory of a window larger than the read buffer (a cross-reference table read
  // while opening): views into it end here, and a later large window is read afresh.
  virtual void buyuk_pencereyi_birak() {}

  // The whole source when it lies in memory, else an empty view.
  virtual Metin bellekteki() const { return {}; }

  // How often the source read from its file and how many bytes those reads brought in (nothing
  // for bytes in memory): what a caller's access pattern costs below the windows it asks for.
  struct Okumalar {
    uint64_t sayi = 0;
    uint64_t bayt = 0;
  };
  virtual Okumalar okumalar() const { return {}; }
};

// The bytes are borrowed: the caller keeps them alive as long as the source.
std::unique_ptr<BaytKaynagi> bellek_kaynagi(std::span<const uint8_t> baytlar);
// The bytes are owned by the source.
std::unique_ptr<BaytKaynagi> bellek_kaynagi(std::vector<uint8_t> baytlar);

inline constexpr uint64_t dosya_tamponu_boyutu = 262'144;
IskeletSonucu<std::unique_ptr<BaytKaynagi>> dosya_kaynagi(const std::filesystem::path& yol);
// The same over a descriptor the caller opened (for reading; the source closes it, also when it
// refuses it). Anything but a regular file is refused.
IskeletSonucu<std::unique_ptr<BaytKaynagi>> dosya_kaynagi(int fd);

}  // namespace velmarquin::iskelet
