// The walk over the font roots and the bounded, link-refusing reads of font files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "yazi_tipleri/ic.hpp"

namespace velmarquin::yazi_ic {
namespace {

// Lower-case ASCII only: a Turkish locale must not turn "I" into a dotless "ı".
std::string ascii_kucuk(std::string_view s) {
  std::string k(s);
  for (char& c : k) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return k;
}

bool uzanti_uygun_mu(std::string_view ad, TaramaTuru tur) {
  std::string k = ascii_kucuk(ad);
  auto biter = [&](std::string_view u) { return k.size() > u.size() && k.compare(k.size() - u.size(), u.size(), u) == 0; };
  if (biter(".ttf") || biter(".otf")) return true;
  return tur == TaramaTuru::Aday && biter(".ttc");
}

class Dizin {
 public:
  explicit Dizin(int fd) : fd_(fd) {}
  ~Dizin() {
    if (akis_ != nullptr) ::closedir(akis_);  // closes the duplicate it was opened on
    if (fd_ >= 0) ::close(fd_);
  }
  Dizin(const Dizin&) = delete;
  Dizin& operator=(const Dizin&) = delete;

  // The entry names, sorted, so that the walk (and its file bound) is the same on every run.
  std::optional<std::vector<std::string>> adlar() {
    int kopya = ::dup(fd_);
    if (kopya < 0) return std::nullopt;
    akis_ = ::fdopendir(kopya);
    if (akis_ == nullptr) {
      ::close(kopya);
      return std::nullopt;
    }
    std::vector<std::string> adlar;
    while (dirent* g = ::readdir(akis_)) adlar.emplace_back(g->d_name);
    std::sort(adlar.begin(), adlar.end());
    return adlar;
  }
  int fd() const { return fd_; }

 private:
  int fd_;
  DIR* akis_ = nullptr;
};

struct Gezgin {
  TaramaTuru tur;
  const DosyaIsleyici& isle;
  std::size_t okunan = 0;

  bool dolu() const { return okunan >= YAZI_DOSYASI_EN_COK; }

  void gez(int dizin_fd, const std::string& onek, unsigned derinlik) {
    Dizin dizin(dizin_fd);
    auto adlar = dizin.adlar();
    if (!adlar) return;
    for (const std::string& ad : *adlar) {
      if (dolu()) return;
      // Hidden entries (".", ".." among them) and names an id could not carry are passed over in
      // both scans alike: a font listed under such a name could never be read back.
      if (!yazi_yolu_bileseni_gecerli_mi(ad)) continue;
      struct stat st {};
      if (::fstatat(dizin.fd(), ad.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      std::string kimlik_yolu = onek.empty() ? gecerli_utf8(ad) : onek + "/" + gecerli_utf8(ad);
      if (S_ISDIR(st.st_mode)) {
        if (derinlik >= YAZI_KLASORU_EN_DERIN) continue;
        if (tur == TaramaTuru::Aday && ad.find('#') != std::string::npos) continue;
        int alt = ::openat(dizin.fd(), ad.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (alt < 0) continue;
        gez(alt, kimlik_yolu, derinlik + 1);
        continue;
      }
      // Symbolic links, devices, pipes and sockets are never opened.
      if (!S_ISREG(st.st_mode)) continue;
      if (!uzanti_uygun_mu(ad, tur)) continue;
      if (tur == TaramaTuru::Aday && ad.find('#') != std::string::npos) continue;
      if (static_cast<std::uint64_t>(st.st_size) > YAZI_DOSYASI_EN_BUYUK) continue;
      ++okunan;
      isle(std::string(1, kok_etiketi) + ":" + kimlik_yolu, sinirli_oku(dizin.fd(), ad.c_str(), YAZI_DOSYASI_EN_BUYUK));
    }
  }

  char kok_etiketi = '?';
};

}  // namespace

void yazi_dosyalarini_gez(const std::vector<platform::YaziKoku>& kokler, TaramaTuru tur, const DosyaIsleyici& isle) {
  Gezgin gezgin{tur, isle};
  for (const auto& kok : kokler) {
    if (gezgin.dolu()) return;
    // The root itself may be a link (a distribution may link /usr/share/fonts elsewhere); nothing
    // below it is followed.
    int fd = ::open(kok.yol.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    gezgin.kok_etiketi = kok.etiket;
    gezgin.gez(fd, "", 0);
  }
}

std::optional<std::vector<std::uint8_t>> sinirli_oku(int dizin, const char* ad, std::uint64_t en_cok) {
  // O_NONBLOCK: a pipe put in the file's place between the listing and the open must not hang us.
  int fd = ::openat(dizin, ad, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  auto veri = tanimlayicidan_oku(fd, en_cok);
  ::close(fd);
  return veri;
}

std::optional<std::vector<std::uint8_t>> tanimlayicidan_oku(int fd, std::uint64_t en_cok) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<std::uint64_t>(st.st_size) > en_cok) return std::nullopt;
  std::vector<std::uint8_t> veri(static_cast<std::size_t>(st.st_size));
  std::size_t dolu = 0;
  while (dolu < veri.size()) {
    ssize_t n = ::read(fd, veri.data() + dolu, veri.size() - dolu);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;  // the file shrank meanwhile: what there is
    dolu += static_cast<std::size_t>(n);
  }
  veri.resize(dolu);
  // A file that grew meanwhile is read only up to the size it had, never beyond the bound.
  return veri;
}

}  // namespace velmarquin::yazi_ic
