#pragma once
// Where the writers' bytes go (the sinks), and the output channel in front of them: a byte
// counter and a 1 MiB write buffer. Every PDF the host writes (skeletons, one-page extracts,
// filled outputs) passes through one channel over one of three sinks:
//
//   BellekCikisi         a growable byte vector (skeletons, one-page extracts)
//   SinirliBellekCikisi  a byte vector with a cap (fills for previews)
//   DosyaCikisi          a file (fills that are saved or stored)
//
// The channel behaves the same over all three, so a writer is written once.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "iskelet/deger.hpp"
#include "iskelet/hata.hpp"
#include "iskelet/nesne_erisimi.hpp"

namespace velmarquin::iskelet {

// A sink: takes bytes or fails with an input/output error.
class CiktiHedefi {
 public:
  virtual ~CiktiHedefi() = default;
  virtual IskeletSonucu<Tamam> yaz(Metin baytlar) = 0;
  // A hint from the writer: about this many more bytes are coming. A memory sink makes room for
  // them at once instead of growing by doubling (every doubling copies all that is held and
  // touches fresh pages); a sink that cannot use the hint ignores it, and so does one that cannot
  // get the memory (the writes then grow it as before).
  virtual void yer_ayir(uint64_t bayt) { (void)bayt; }
};

// A growable vector. Running out of memory is an input/output failure, not an exception.
class BellekCikisi final : public CiktiHedefi {
 public:
  IskeletSonucu<Tamam> yaz(Metin baytlar) override;
  void yer_ayir(uint64_t bayt) override;
  std::vector<uint8_t> veri;
};

// The capped memory sink of preview fills: a write longer than what is still allowed fails with
// "önizleme için çok büyük" and appends nothing, so output of exactly the cap is accepted and
// one byte more is refused.
inline constexpr uint64_t onizleme_siniri = 1'073'741'824;  // 1 GiB
inline constexpr const char* cok_buyuk_metni = "önizleme için çok büyük";

class SinirliBellekCikisi final : public CiktiHedefi {
 public:
  explicit SinirliBellekCikisi(uint64_t sinir = onizleme_siniri) : kalan_(sinir) {}
  IskeletSonucu<Tamam> yaz(Metin baytlar) override;
  // Makes room for at most what is still allowed.
  void yer_ayir(uint64_t bayt) override;
  uint64_t kalan() const { return kalan_; }
  std::vector<uint8_t> veri;

 private:
  uint64_t kalan_;
};

// A file. Owns its descriptor unless told otherwise; `senkronla` flushes data and metadata to
// the disk (fsync), which a caller does before it renames the file into place.
class DosyaCikisi final : public CiktiHedefi {
 public:
  // Creates a new file (mode 0644); a name that exists, a link included, fails with EEXIST, so a
  // fill never writes through a file or link that someone else put there.
  static IskeletSonucu<DosyaCikisi> olustur(const std::filesystem::path& yol);
  DosyaCikisi(int fd, bool sahip) : fd_(fd), sahip_(sahip) {}
  DosyaCikisi(DosyaCikisi&& o) noexcept : fd_(o.fd_), sahip_(o.sahip_) { o.fd_ = -1; }
  DosyaCikisi& operator=(DosyaCikisi&&) = delete;
  DosyaCikisi(const DosyaCikisi&) = delete;
  ~DosyaCikisi() override;

  IskeletSonucu<Tamam> yaz(Metin baytlar) override;
  IskeletSonucu<Tamam> senkronla();
  // Closes the descriptor (a close failure is a write failure: the data may not be on disk).
  IskeletSonucu<Tamam> kapat();
  int fd() const { return fd_; }

 private:
  int fd_;
  bool sahip_;
};

inline constexpr size_t kanal_tamponu = 1'048'576;  // 1 MiB

// The output channel. Its position is the number of bytes written to it so far, which is the
// byte offset where the next piece begins. Writes collect in the buffer while they fit; a write
// that does not fit empties the buffer first, and one at least as large as the buffer goes to the
// sink directly. The first failure of the sink sticks: every later write and flush reports it.
class CiktiKanali final : public BaytYazici {
 public:
  explicit CiktiKanali(CiktiHedefi& hedef, size_t tampon_boyu = kanal_tamponu);
  // With the writer's estimate of the whole output: when that is at least the buffer, the buffer
  // will be filled whole (again and again), and its memory comes as whole huge pages.
  CiktiKanali(CiktiHedefi& hedef, size_t tampon_boyu, uint64_t beklenen_bayt);
  CiktiKanali(const CiktiKanali&) = delete;
  CiktiKanali& operator=(const CiktiKanali&) = delete;
  ~CiktiKanali() override;

  // The common case (a piece that fits the buffer, no failure so far) is here, where a writer of
  // many small pieces has it inline; the rest is `yaz_tam`.
  IskeletSonucu<Tamam> yaz(Metin baytlar) override {
    const size_t n = baytlar.size();
    if (hata_ || n > tampon_boyu_ - dolu_ || n >= tampon_boyu_) return yaz_tam(baytlar);
    // An empty view may carry a null pointer, which memcpy must not receive even for zero bytes.
    if (n) std::memcpy(tampon_ + dolu_, baytlar.data(), n);
    dolu_ += n;
    konum_ += n;
    return Tamam{};
  }
  IskeletSonucu<Tamam> yaz(const std::string& s) { return yaz(Metin(s)); }
  IskeletSonucu<Tamam> yaz(const char* s) { return yaz(Metin(s)); }
  IskeletSonucu<Tamam> sayi_yaz(uint64_t n);
  // Moves the buffered bytes into the sink.
  IskeletSonucu<Tamam> bosalt();
  // Passes the writer's estimate of the bytes still to come on to the sink (CiktiHedefi::yer_ayir).
  void yer_ayir(uint64_t bayt) { hedef_.yer_ayir(bayt); }

  uint64_t konum() const { return konum_; }
  CiktiHedefi& hedef() { return hedef_; }

 private:
  IskeletSonucu<Tamam> hedefe(Metin baytlar);
  IskeletSonucu<Tamam> yaz_tam(Metin baytlar);

  CiktiHedefi& hedef_;
  char* tampon_;  // not zeroed: only the filled part is ever read
  size_t tampon_boyu_;
  bool buyuk_blok_;  // from buyuk_blok_al, else new[]
  size_t dolu_ = 0;
  uint64_t konum_ = 0;
  std::optional<IskeletHatasi> hata_;
};

}  // namespace velmarquin::iskelet
