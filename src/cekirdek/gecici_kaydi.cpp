#include "cekirdek/gecici_kaydi.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <vector>

#include "cekirdek/dosya_yardimcilari.hpp"

namespace velmarquin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view KAYIT_SONEKI = ".kayit";
constexpr std::string_view YENI_SONEKI = ".kayit.yeni";

bool onaltilik(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

bool hepsini_yaz(int fd, std::string_view veri) {
  off_t konum = 0;
  while (!veri.empty()) {
    ssize_t n = ::pwrite(fd, veri.data(), veri.size(), konum);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    veri.remove_prefix(static_cast<std::size_t>(n));
    konum += n;
  }
  return true;
}

std::string girdi(const fs::path& yol, GeciciKaydi::Tur tur) {
  std::error_code h;
  fs::path mutlak = fs::absolute(yol, h);
  if (h) mutlak = yol;
  std::string g(1, static_cast<char>(tur));
  g += mutlak.lexically_normal().native();
  return g;
}

std::string dosyayi_oku(int fd) {
  std::string metin;
  char tampon[4096];
  for (;;) {
    ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    metin.append(tampon, static_cast<std::size_t>(n));
    if (metin.size() > (std::size_t{16} << 20)) break;  // a record is small; never read without end
  }
  return metin;
}

// Removes one listed entry when its name is one of the program's temp names.
void girdiyi_sil(std::string_view g) {
  if (g.size() < 2) return;
  const char tur = g.front();
  const fs::path yol(std::string(g.substr(1)));
  if (!yol.is_absolute() || !gecici_adi_mi(yol.filename().native())) return;
  std::error_code h;
  if (tur == static_cast<char>(GeciciKaydi::Tur::Klasor)) {
    // remove_all removes a link itself, never what it points to.
    fs::remove_all(yol, h);
  } else if (tur == static_cast<char>(GeciciKaydi::Tur::Dosya)) {
    struct stat st {};
    if (::lstat(yol.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) (void)::unlink(yol.c_str());
  }
}

}  // namespace

bool gecici_adi_mi(std::string_view ad) {
  if (ad.starts_with(".vq-") && ad.ends_with(".gecici")) {
    return onaltilik(ad.substr(4, ad.size() - 4 - 7));
  }
  if (ad.starts_with("kaynak-") && ad.ends_with(".yaziliyor")) {
    return ad.find('/') == std::string_view::npos && ad.size() > 7 + 10;
  }
  if (ad.ends_with(".cikti")) return onaltilik(ad.substr(0, ad.size() - 6));
  if (ad.ends_with(".isle")) return onaltilik(ad.substr(0, ad.size() - 5));
  return false;
}

GeciciKaydi::~GeciciKaydi() {
  if (fd_ >= 0) ::close(fd_);
}

bool GeciciKaydi::baslat(const fs::path& klasor) {
  std::lock_guard k(m_);
  if (fd_ >= 0) return true;
  std::error_code h;
  fs::create_directories(klasor, h);
  if (h) return false;
  // Written under a name the clean-up ignores and locked before it takes its real name, so a
  // window starting at the same moment never takes this fresh record for an abandoned one.
  const std::string kok = std::to_string(::getpid()) + "-" + rastgele_onaltilik(8);
  const fs::path yeni = klasor / (kok + std::string(YENI_SONEKI));
  const fs::path kalici = klasor / (kok + std::string(KAYIT_SONEKI));
  int fd = ::open(yeni.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(yeni.c_str(), kalici.c_str()) != 0) {
    ::close(fd);
    (void)::unlink(yeni.c_str());
    return false;
  }
  fd_ = fd;
  yol_ = kalici;
  yaz_kilitli();
  return true;
}

bool GeciciKaydi::basladi_mi() const {
  std::lock_guard k(m_);
  return fd_ >= 0;
}

void GeciciKaydi::ekle(const fs::path& yol, Tur tur) {
  std::lock_guard k(m_);
  if (fd_ < 0) return;
  ++girdiler_[girdi(yol, tur)];
  yaz_kilitli();
}

void GeciciKaydi::cikar(const fs::path& yol) {
  std::lock_guard k(m_);
  if (fd_ < 0) return;
  bool degisti = false;
  for (Tur tur : {Tur::Dosya, Tur::Klasor}) {
    auto it = girdiler_.find(girdi(yol, tur));
    if (it == girdiler_.end()) continue;
    if (--it->second == 0) girdiler_.erase(it);
    degisti = true;
  }
  if (degisti) yaz_kilitli();
}

void GeciciKaydi::yaz_kilitli() {
  // The whole record is rewritten in place: entries are separated by NUL, the one byte no path
  // holds. It stays small (a few temp files at a time), so this costs two system calls.
  std::string metin;
  for (const auto& [g, _] : girdiler_) {
    metin += g;
    metin.push_back('\0');
  }
  if (hepsini_yaz(fd_, metin)) (void)::ftruncate(fd_, static_cast<off_t>(metin.size()));
}

GeciciKaydi& surec_gecici_kaydi() {
  // Never destroyed: a blocking task still finishing while the process exits may strike its
  // temp file off; the kernel closes the record (and drops its lock) with the process.
  static GeciciKaydi* const kayit = new GeciciKaydi;
  return *kayit;
}

KayitliGecici::KayitliGecici(fs::path yol, GeciciKaydi::Tur tur, GeciciKaydi& kayit) : kayit_(kayit), yol_(std::move(yol)) {
  kayit_.ekle(yol_, tur);
}

KayitliGecici::~KayitliGecici() { kayit_.cikar(yol_); }

void biten_sureclerin_geciclerini_temizle(const fs::path& klasor) {
  std::error_code h;
  fs::directory_iterator it(klasor, h);
  if (h) return;
  std::vector<fs::path> kayitlar, yarim_kalanlar;
  for (; it != fs::directory_iterator(); it.increment(h)) {
    if (h) break;
    const std::string ad = it->path().filename().native();
    if (ad.ends_with(KAYIT_SONEKI)) kayitlar.push_back(it->path());
    else if (ad.ends_with(YENI_SONEKI)) yarim_kalanlar.push_back(it->path());
  }
  // A process killed between creating its record and renaming it leaves an empty ".kayit.yeni"
  // (nothing is listed before the rename). One made by a window starting right now is as young
  // as that window: only those older than a minute and held by nobody go.
  const auto simdi = std::chrono::system_clock::now();
  for (const auto& yeni : yarim_kalanlar) {
    int fd = ::open(yeni.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool eski = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      simdi - std::chrono::system_clock::from_time_t(st.st_mtime) > std::chrono::minutes(1);
    if (eski && ::flock(fd, LOCK_EX | LOCK_NB) == 0) (void)::unlink(yeni.c_str());
    ::close(fd);
  }
  for (const auto& kayit : kayitlar) {
    int fd = ::open(kayit.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Held by a running window (or by this process): its files are in use.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    const std::string metin = dosyayi_oku(fd);
    std::size_t bas = 0;
    while (bas < metin.size()) {
      std::size_t son = metin.find('\0', bas);
      if (son == std::string::npos) son = metin.size();
      girdiyi_sil(std::string_view(metin).substr(bas, son - bas));
      bas = son + 1;
    }
    (void)::unlink(kayit.c_str());
    ::close(fd);
  }
}

}  // namespace velmarquin
