#include "kaynak_depo/dosya_sistemi.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#include "cekirdek/sistem_hatasi.hpp"

namespace velmarquin {

namespace {

DosyaHatasi son_hata() { return DosyaHatasi::errno_ile(errno); }

// A link, a folder, a device or a pipe where the store expects one of its own files.
DosyaHatasi duzenli_degil() { return DosyaHatasi::diger("dosyanın yerinde düzenli bir dosya yok"); }

class PosixDosyaSistemi final : public DosyaSistemi {
 public:
  DosyaSonucu<int> ac(const std::filesystem::path& yol, int bayraklar, mode_t kip) override {
    int fd;
    do {
      fd = ::open(yol.c_str(), bayraklar | O_CLOEXEC, kip);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return son_hata();
    return fd;
  }

  DosyaSonucu<std::uint64_t> boyut(int fd) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return son_hata();
    if (!S_ISREG(st.st_mode)) return duzenli_degil();
    return static_cast<std::uint64_t>(st.st_size);
  }

  DosyaDurumu yaz(int fd, std::span<const std::uint8_t> veri) override {
    while (!veri.empty()) {
      ssize_t n = ::write(fd, veri.data(), veri.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return son_hata();
      }
      if (n == 0) return DosyaHatasi::errno_ile(ENOSPC);  // a regular file that takes nothing is full
      veri = veri.subspan(static_cast<std::size_t>(n));
    }
    return {};
  }

  DosyaDurumu konumda_yaz(int fd, std::uint64_t konum, std::span<const std::uint8_t> veri) override {
    while (!veri.empty()) {
      if (konum > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - veri.size()) {
        return DosyaHatasi::errno_ile(EFBIG);
      }
      ssize_t n = ::pwrite(fd, veri.data(), veri.size(), static_cast<off_t>(konum));
      if (n < 0) {
        if (errno == EINTR) continue;
        return son_hata();
      }
      if (n == 0) return DosyaHatasi::errno_ile(ENOSPC);
      veri = veri.subspan(static_cast<std::size_t>(n));
      konum += static_cast<std::uint64_t>(n);
    }
    return {};
  }

  DosyaDurumu oku(int fd, std::uint64_t konum, std::span<std::uint8_t> hedef) override {
    while (!hedef.empty()) {
      ssize_t n = ::pread(fd, hedef.data(), hedef.size(), static_cast<off_t>(konum));
      if (n < 0) {
        if (errno == EINTR) continue;
        return son_hata();
      }
      if (n == 0) return DosyaHatasi::diger("dosya okunurken kısaldı");
      hedef = hedef.subspan(static_cast<std::size_t>(n));
      konum += static_cast<std::uint64_t>(n);
    }
    return {};
  }

  DosyaDurumu senkronla(int fd) override {
    if (::fsync(fd) != 0) return son_hata();
    return {};
  }

  DosyaDurumu kapat(int fd) override {
    // Linux releases the descriptor even when close reports an error: never retry.
    if (::close(fd) != 0 && errno != EINTR) return son_hata();
    return {};
  }

  DosyaDurumu yeniden_adlandir(const std::filesystem::path& eski, const std::filesystem::path& yeni) override {
    if (::rename(eski.c_str(), yeni.c_str()) != 0) return son_hata();
    return {};
  }

  DosyaDurumu sil(const std::filesystem::path& yol) override {
    if (::unlink(yol.c_str()) != 0) return son_hata();
    return {};
  }

  DosyaSonucu<std::optional<std::uint64_t>> dosya_boyutu(const std::filesystem::path& yol) override {
    struct stat st {};
    if (::lstat(yol.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::uint64_t>{};
      return son_hata();
    }
    if (!S_ISREG(st.st_mode)) return duzenli_degil();
    return std::optional<std::uint64_t>(static_cast<std::uint64_t>(st.st_size));
  }

  bool var_mi(const std::filesystem::path& yol) override {
    struct stat st {};
    return ::lstat(yol.c_str(), &st) == 0;
  }

  DosyaDurumu klasor_olustur(const std::filesystem::path& yol) override {
    // A file where a folder on the way should be: say so, rather than reading as a missing file.
    auto yolda_dosya = [&] { return DosyaHatasi::diger(yol.string() + " bir klasör değil; yolunda aynı adlı bir dosya var"); };
    std::error_code kod;
    std::filesystem::create_directories(yol, kod);
    if (kod == std::errc::not_a_directory || kod == std::errc::file_exists) return yolda_dosya();
    if (kod) return DosyaHatasi::kod_ile(kod);
    // An existing file of that name is no folder, whatever create_directories made of it.
    struct stat st {};
    if (::stat(yol.c_str(), &st) != 0) {
      if (errno == ENOTDIR) return yolda_dosya();
      return son_hata();
    }
    if (!S_ISDIR(st.st_mode)) return yolda_dosya();
    return {};
  }

  DosyaSonucu<std::uint64_t> icerik_kopyala(int kaynak_fd, int hedef_fd) override {
    std::uint64_t toplam = 0;
    loff_t okuma = 0;
    // The kernel copies file to file (and shares blocks where the file system can); some file
    // systems and cross-device pairs refuse, then plain reads and writes take over from where
    // the kernel stopped.
    for (;;) {
      ssize_t n = ::copy_file_range(kaynak_fd, &okuma, hedef_fd, nullptr, std::size_t{1} << 30, 0);
      if (n > 0) {
        toplam += static_cast<std::uint64_t>(n);
        continue;
      }
      if (n == 0) return toplam;
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
      return son_hata();
    }
    std::vector<std::uint8_t> tampon(std::size_t{1} << 20);
    for (;;) {
      ssize_t n = ::pread(kaynak_fd, tampon.data(), tampon.size(), okuma);
      if (n < 0) {
        if (errno == EINTR) continue;
        return son_hata();
      }
      if (n == 0) return toplam;
      if (auto h = yaz(hedef_fd, std::span<const std::uint8_t>(tampon.data(), static_cast<std::size_t>(n)))) return *h;
      okuma += n;
      toplam += static_cast<std::uint64_t>(n);
    }
  }
};

}  // namespace

DosyaHatasi DosyaHatasi::errno_ile(int hata_no) {
  Tur tur = Tur::Diger;
  switch (hata_no) {
    case ENOENT:
    case ENOTDIR:
      tur = Tur::Bulunamadi;
      break;
    case EACCES:
    case EPERM:
      tur = Tur::IzinYok;
      break;
    case ENOSPC:
    case EDQUOT:
      tur = Tur::DiskDolu;
      break;
    case ELOOP:
      // What O_NOFOLLOW answers for a link in place of the file: the program's own words.
      return {tur, "dosyanın yerinde bir bağlantı (symlink) var; program bağlantıları izlemez", hata_no};
    default:
      break;
  }
  // In Turkish, with the system's text and number kept as a detail.
  return {tur, sistem_hatasi_aciklamasi(hata_no), hata_no};
}

DosyaHatasi DosyaHatasi::kod_ile(const std::error_code& kod) {
  if (kod.category() == std::system_category() || kod.category() == std::generic_category()) {
    return errno_ile(kod.value());
  }
  return diger(kod.message());
}

DosyaSistemi& gercek_dosya_sistemi() {
  static PosixDosyaSistemi fs;
  return fs;
}

}  // namespace velmarquin
