#pragma once
// The few file-system calls the store makes, behind one small interface so that tests can make
// any single call fail with a chosen error (disk full, no permission, an I/O error) and check the
// sentence the user would get. The real implementation is plain POSIX.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>

namespace velmarquin {

// One file-system failure, already sorted into the kinds the user's sentence depends on.
struct DosyaHatasi {
  enum class Tur { Bulunamadi, IzinYok, DiskDolu, Diger };
  Tur tur = Tur::Diger;
  std::string aciklama;  // the cause in Turkish with the system's text as a detail, or the program's words
  int hata_no = 0;       // the errno, when the failure came from the system

  // From an errno value: ENOENT and ENOTDIR are "not found", EACCES and EPERM "no permission",
  // ENOSPC and EDQUOT "disk full"; everything else (a read-only disk too: no permission would
  // send the user after a virus program) is described by `sistem_hatasi_aciklamasi`.
  static DosyaHatasi errno_ile(int hata_no);
  static DosyaHatasi kod_ile(const std::error_code& kod);
  static DosyaHatasi diger(std::string aciklama) { return {Tur::Diger, std::move(aciklama)}; }
};

// A value or a file-system failure.
template <class T>
class DosyaSonucu {
 public:
  DosyaSonucu(T deger) : deger_(std::move(deger)) {}
  DosyaSonucu(DosyaHatasi hata) : hata_(std::move(hata)) {}
  bool tamam() const { return deger_.has_value(); }
  explicit operator bool() const { return tamam(); }
  T& deger() { return *deger_; }
  const T& deger() const { return *deger_; }
  const DosyaHatasi& hata() const { return hata_; }

 private:
  std::optional<T> deger_;
  DosyaHatasi hata_;
};

using DosyaDurumu = std::optional<DosyaHatasi>;  // nothing = success

class DosyaSistemi {
 public:
  virtual ~DosyaSistemi() = default;

  // open(2) with O_CLOEXEC added; answers the descriptor.
  virtual DosyaSonucu<int> ac(const std::filesystem::path& yol, int bayraklar, mode_t kip = 0644) = 0;
  virtual DosyaSonucu<std::uint64_t> boyut(int fd) = 0;  // fstat; anything but a regular file fails
  // Writes all of `veri` at the file's current position (EINTR and short writes handled).
  virtual DosyaDurumu yaz(int fd, std::span<const std::uint8_t> veri) = 0;
  // Writes all of `veri` at `konum`, leaving the file's position alone (EINTR and short writes handled).
  virtual DosyaDurumu konumda_yaz(int fd, std::uint64_t konum, std::span<const std::uint8_t> veri) = 0;
  // Reads exactly `hedef.size()` bytes from `konum`; a file that ends earlier is a failure.
  virtual DosyaDurumu oku(int fd, std::uint64_t konum, std::span<std::uint8_t> hedef) = 0;
  virtual DosyaDurumu senkronla(int fd) = 0;  // fsync
  virtual DosyaDurumu kapat(int fd) = 0;
  virtual DosyaDurumu yeniden_adlandir(const std::filesystem::path& eski, const std::filesystem::path& yeni) = 0;
  virtual DosyaDurumu sil(const std::filesystem::path& yol) = 0;  // unlink; a missing file is Bulunamadi
  // Size of a regular file by path (a link is not followed; anything but a regular file fails);
  // nothing when the file does not exist.
  virtual DosyaSonucu<std::optional<std::uint64_t>> dosya_boyutu(const std::filesystem::path& yol) = 0;
  virtual bool var_mi(const std::filesystem::path& yol) = 0;  // lstat: a link exists, whatever it names
  // With all parents; a file in the way fails with words that say so (not as "not found").
  virtual DosyaDurumu klasor_olustur(const std::filesystem::path& yol) = 0;
  // Copies the bytes of open `kaynak_fd` (from its start) into open `hedef_fd`; answers the count.
  virtual DosyaSonucu<std::uint64_t> icerik_kopyala(int kaynak_fd, int hedef_fd) = 0;
};

// The real one, shared by the whole process.
DosyaSistemi& gercek_dosya_sistemi();

// Closes a descriptor when it leaves scope unless it was closed (or given up) before.
class AcikDosya {
 public:
  AcikDosya(DosyaSistemi& fs, int fd) : fs_(fs), fd_(fd) {}
  ~AcikDosya() {
    if (fd_ >= 0) (void)fs_.kapat(fd_);
  }
  AcikDosya(const AcikDosya&) = delete;
  AcikDosya& operator=(const AcikDosya&) = delete;
  int fd() const { return fd_; }
  DosyaDurumu kapat() {
    int fd = std::exchange(fd_, -1);
    return fd >= 0 ? fs_.kapat(fd) : DosyaDurumu{};
  }

 private:
  DosyaSistemi& fs_;
  int fd_;
};

}  // namespace velmarquin
