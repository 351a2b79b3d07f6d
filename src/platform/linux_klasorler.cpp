// Linux folders shared by the desktop program and the test host.
#include "platform/linux_klasorler.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace velmarquin::platform {
namespace {

// Takes HOME when it is an absolute path, otherwise the home folder in the user database. An empty
// or relative value in either place counts as missing.
Sonuc<std::filesystem::path> ev_klasoru() {
  const char* ev = std::getenv("HOME");
  if (ev != nullptr && ev[0] == '/') return std::filesystem::path(ev);
  std::vector<char> tampon(16384);
  passwd pw{};
  passwd* sonuc = nullptr;
  // A user without an entry gives return value 0 with a null `sonuc`, so both are tested. `pw_dir`
  // points into `tampon`, so the path must be built before that buffer goes.
  if (getpwuid_r(getuid(), &pw, tampon.data(), tampon.size(), &sonuc) == 0 && sonuc != nullptr &&
      sonuc->pw_dir != nullptr && sonuc->pw_dir[0] == '/') {
    return std::filesystem::path(sonuc->pw_dir);
  }
  return hata("kullanıcının ev klasörü bilinmiyor (HOME tanımlı değil)");
}

Sonuc<std::filesystem::path> xdg(const char* degisken, const char* ev_alti) {
  const char* d = std::getenv(degisken);
  if (d != nullptr && d[0] == '/') return std::filesystem::path(d);
  auto ev = ev_klasoru();
  if (!ev) return ev.hata_degeri();
  return *ev / ev_alti;
}

}  // namespace

Sonuc<std::filesystem::path> LinuxKlasorler::dolasan_veri() { return xdg("XDG_CONFIG_HOME", ".config"); }
Sonuc<std::filesystem::path> LinuxKlasorler::yerel_veri() { return xdg("XDG_DATA_HOME", ".local/share"); }

std::vector<YaziKoku> LinuxKlasorler::yazi_tipi_kokleri() {
  if (sabit_kokler) return *sabit_kokler;
  std::vector<YaziKoku> kokler{{'s', "/usr/share/fonts"}, {'y', "/usr/local/share/fonts"}};
  // The two per-user roots fail independently: with XDG_DATA_HOME=/d and no home folder, "k"
  // becomes /d/fonts while "e" is left out.
  if (auto yerel = yerel_veri()) kokler.push_back({'k', *yerel / "fonts"});
  if (auto ev = ev_klasoru()) kokler.push_back({'e', *ev / ".fonts"});
  return kokler;
}

}  // namespace velmarquin::platform
