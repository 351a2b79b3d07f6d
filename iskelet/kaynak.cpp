#include "iskelet/kaynak.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "iskelet/buyuk_sayfa.hpp"

namespace velmarquin::iskelet {
namespace {

class BellekKaynagi final : public BaytKaynagi {
 public:
  explicit BellekKaynagi(std::span<const uint8_t> b) : b_(b) {}
  explicit BellekKaynagi(std::vector<uint8_t> v) : sahip_(std::move(v)), b_(sahip_) {}

  uint64_t boyut() const override { return b_.size(); }
  IskeletSonucu<Metin> pencere(uint64_t konum, uint64_t uzunluk) override {
    konum = std::min<uint64_t>(konum, b_.size());
    uzunluk = std::min<uint64_t>(uzunluk, b_.size() - konum);
    return Metin(reinterpret_cast<const char*>(b_.data()) + konum, uzunluk);
  }
  Metin bellekteki() const override { return Metin(reinterpret_cast<const char*>(b_.data()), b_.size()); }

 private:
  std::vector<uint8_t> sahip_;
  std::span<const uint8_t> b_;
};

class DosyaKaynagi final : public BaytKaynagi {
 public:
  DosyaKaynagi(int fd, uint64_t boyut) : fd_(fd), boyut_(boyut) {}
  ~DosyaKaynagi() override { ::close(fd_); }

  uint64_t boyut() const override { return boyut_; }
  Okumalar okumalar() const override { return okumalar_; }
  void buyuk_pencereyi_birak() override { buyuk_ = BuyukBlok{}; }

  IskeletSonucu<Metin> pencere(uint64_t konum, uint64_t uzunluk) override {
    konum = std::min(konum, boyut_);
    uzunluk = std::min(uzunluk, boyut_ - konum);
    if (uzunluk == 0) return Metin();
    // Inside the buffer: no read at all.
    if (konum >= tampon_bas_ && konum + uzunluk <= tampon_bas_ + tampon_dolu_)
      return Metin(reinterpret_cast<const char*>(tampon_.p) + (konum - tampon_bas_), uzunluk);
    // A small probe outside the buffer (whether "endstream" follows a stream's data, the line
    // end before it) is read apart: the caller usually comes back to the buffer it has, and
    // refilling the buffer at the probe would throw that away and read it again.
    if (uzunluk <= kYoklama && tampon_dolu_ > 0) {
      if (auto h = tam_oku(konum, yoklama_, uzunluk)) return std::move(*h);
      return Metin(reinterpret_cast<const char*>(yoklama_), uzunluk);
    }
    if (uzunluk <= dosya_tamponu_boyutu) {
      uint64_t okunacak = std::min<uint64_t>(dosya_tamponu_boyutu, boyut_ - konum);
      // Made once, as large as any read of this file can be (a small file gets a small one),
      // and not cleared: every read overwrites what it hands out.
      if (!tampon_.p) tampon_ = BuyukBlok(static_cast<size_t>(std::min<uint64_t>(dosya_tamponu_boyutu, boyut_)));
      tampon_dolu_ = 0;
      tampon_bas_ = konum;
      if (auto h = tam_oku(konum, tampon_.p, okunacak)) return std::move(*h);
      tampon_dolu_ = okunacak;
      return Metin(reinterpret_cast<const char*>(tampon_.p), uzunluk);
    }
    // A window larger than the buffer (a big object or table): read it apart, into memory that
    // is not cleared first since the read overwrites all of it, in whole huge pages where the
    // system grants them (the read touches every page of it at once).
    if (buyuk_.boy < uzunluk) {
      buyuk_ = BuyukBlok{};
      buyuk_ = BuyukBlok(static_cast<size_t>(uzunluk));
    }
    if (auto h = tam_oku(konum, buyuk_.p, uzunluk)) return std::move(*h);
    return Metin(reinterpret_cast<const char*>(buyuk_.p), uzunluk);
  }

 private:
  std::optional<IskeletHatasi> tam_oku(uint64_t konum, uint8_t* hedef, uint64_t uzunluk) {
    ++okumalar_.sayi;
    okumalar_.bayt += uzunluk;
    while (uzunluk > 0) {
      size_t parca = static_cast<size_t>(std::min<uint64_t>(uzunluk, 1u << 30));
      ssize_t r = ::pread(fd_, hedef, parca, static_cast<off_t>(konum));
      if (r < 0) {
        if (errno == EINTR) continue;
        int e = errno;
        return IskeletHatasi::girdi_cikti(e, std::strerror(e));
      }
      if (r == 0) return IskeletHatasi::beklenmeyen_son();  // the file shrank under us
      hedef += r;
      konum += static_cast<uint64_t>(r);
      uzunluk -= static_cast<uint64_t>(r);
    }
    return std::nullopt;
  }

  static constexpr uint64_t kYoklama = 64;

  int fd_;
  uint64_t boyut_;
  Okumalar okumalar_;
  uint8_t yoklama_[kYoklama];
  // Buffers that every read fills from its start (see buyuk_sayfa.hpp).
  BuyukBlok tampon_;
  uint64_t tampon_dolu_ = 0;  // bytes of the file from tampon_bas_ the buffer holds
  uint64_t tampon_bas_ = 0;
  BuyukBlok buyuk_;
};

}  // namespace

std::unique_ptr<BaytKaynagi> bellek_kaynagi(std::span<const uint8_t> baytlar) {
  return std::make_unique<BellekKaynagi>(baytlar);
}

std::unique_ptr<BaytKaynagi> bellek_kaynagi(std::vector<uint8_t> baytlar) {
  return std::make_unique<BellekKaynagi>(std::move(baytlar));
}

IskeletSonucu<std::unique_ptr<BaytKaynagi>> dosya_kaynagi(const std::filesystem::path& yol) {
  // The engine reads only the host's own files (stored sources, uploads): a link planted in
  // their place is refused rather than followed, and a FIFO never blocks the open.
  int fd = ::open(yol.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int e = errno;
    return IskeletHatasi::girdi_cikti(e, std::strerror(e));
  }
  return dosya_kaynagi(fd);
}

IskeletSonucu<std::unique_ptr<BaytKaynagi>> dosya_kaynagi(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int e = S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(fd);
    return IskeletHatasi::girdi_cikti(e, std::strerror(e));
  }
  return std::unique_ptr<BaytKaynagi>(std::make_unique<DosyaKaynagi>(fd, static_cast<uint64_t>(st.st_size)));
}

}  // namespace velmarquin::iskelet
