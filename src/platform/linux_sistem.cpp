/*
 * Reads system figures from /proc, the cgroup file tree and statvfs, and restarts the program by
 * exec. The cgroup figures take two steps: the process's own cgroup path is parsed first, which
 * also settles whether v1 or v2 file names apply, then number files are read from that folder. A
 * figure that cannot be read or parsed comes back as nothing, not as zero. No state is kept
 * between calls.
 */
#include "platform/linux_sistem.hpp"

#include <sys/statvfs.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <vector>

namespace velmarquin::platform {

namespace fs = std::filesystem;

namespace {

// A small system file, read whole (these are a few kilobytes at most).
std::optional<std::string> kucuk_dosya(const fs::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  if (!f) return std::nullopt;
  std::string s;
  char tampon[4096];
  // The last block comes up short and fails the read, so `gcount()` is what saves its bytes: a
  // 5000-byte file gives 4096, then 904.
  while (f.read(tampon, sizeof tampon) || f.gcount() > 0) {
    s.append(tampon, static_cast<std::size_t>(f.gcount()));
    if (s.size() > (1 << 20)) return std::nullopt;
  }
  return s;
}

std::optional<std::uint64_t> sayi_dosyasi(const fs::path& yol) {
  auto s = kucuk_dosya(yol);
  if (!s) return std::nullopt;
  while (!s->empty() && (s->back() == '\n' || s->back() == ' ')) s->pop_back();
  std::uint64_t v = 0;
  auto [p, h] = std::from_chars(s->data(), s->data() + s->size(), v);
  if (h != std::errc() || p != s->data() + s->size()) return std::nullopt;  // "max" included
  return v;
}

fs::path cgroup_klasoru(bool& v2) {
  auto metin = kucuk_dosya("/proc/self/cgroup");
  if (!metin) return {};
  auto yol = cgroup_yolu(*metin, v2);
  if (!yol) return {};
  fs::path kok = v2 ? fs::path("/sys/fs/cgroup") : fs::path("/sys/fs/cgroup/memory");
  // The path begins with '/', and joining an absolute path would replace `kok`, so the leading
  // slash is dropped first.
  return kok / fs::path(*yol).relative_path();
}

}  // namespace

std::optional<std::string> cgroup_yolu(std::string_view metin, bool& v2) {
  std::optional<std::string> v1;
  std::size_t i = 0;
  while (i < metin.size()) {
    std::size_t son = metin.find('\n', i);
    if (son == std::string_view::npos) son = metin.size();
    std::string_view satir = metin.substr(i, son - i);
    i = son + 1;
    std::size_t a = satir.find(':');
    if (a == std::string_view::npos) continue;
    std::size_t b = satir.find(':', a + 1);
    if (b == std::string_view::npos) continue;
    std::string_view kimlik = satir.substr(0, a), denetleyiciler = satir.substr(a + 1, b - a - 1);
    std::string yol(satir.substr(b + 1));
    if (kimlik == "0" && denetleyiciler.empty()) {
      v2 = true;
      return yol;
    }
    // For "cpu,memory" `k` goes 0, 4, 11 and ends the loop. A match is only remembered, because a
    // v2 line further down still takes precedence.
    for (std::size_t k = 0; k <= denetleyiciler.size();) {
      std::size_t v = denetleyiciler.find(',', k);
      if (v == std::string_view::npos) v = denetleyiciler.size();
      if (denetleyiciler.substr(k, v - k) == "memory") v1 = yol;
      k = v + 1;
    }
  }
  v2 = false;
  return v1;
}

std::optional<std::string> LinuxSistem::meminfo_metni() { return kucuk_dosya("/proc/meminfo"); }

std::optional<std::uint64_t> LinuxSistem::cgroup_bellek_siniri() {
  bool v2 = false;
  fs::path k = cgroup_klasoru(v2);
  if (k.empty()) return std::nullopt;
  // The lowest limit on the way up to the root applies.
  std::optional<std::uint64_t> en_az;
  // For /a/b this reads the limit of b, then a, then the mount root; 800 and 500 give 500. Levels
  // without a readable number are skipped.
  for (fs::path p = k;; p = p.parent_path()) {
    auto s = sayi_dosyasi(p / (v2 ? "memory.max" : "memory.limit_in_bytes"));
    if (s && (!en_az || *s < *en_az)) en_az = s;
    if (!p.has_relative_path() || p == p.parent_path() || p == "/sys/fs/cgroup" || p == "/sys/fs/cgroup/memory") break;
  }
  return en_az;
}

std::optional<std::uint64_t> LinuxSistem::cgroup_bellek_kullanimi() {
  bool v2 = false;
  fs::path k = cgroup_klasoru(v2);
  if (k.empty()) return std::nullopt;
  return sayi_dosyasi(k / (v2 ? "memory.current" : "memory.usage_in_bytes"));
}

std::optional<std::uint64_t> LinuxSistem::bos_alan(const fs::path& yol) {
  struct statvfs s {};
  if (::statvfs(yol.c_str(), &s) != 0) return std::nullopt;
  std::uint64_t b = 0;
  // `f_bavail` counts the blocks open to unprivileged users in units of `f_frsize`: 1000 blocks of
  // 4096 give 4096000 bytes.
  if (__builtin_mul_overflow(static_cast<std::uint64_t>(s.f_bavail), static_cast<std::uint64_t>(s.f_frsize), &b)) {
    return std::nullopt;
  }
  return b;
}

void LinuxSistem::yeniden_baslat() {
  auto cmd = kucuk_dosya("/proc/self/cmdline");
  std::vector<std::string> parcalar;
  if (cmd) {
    std::size_t i = 0;
    while (i < cmd->size()) {
      // Each argument ends in a NUL, so splitting there keeps spaces and empty arguments intact.
      std::size_t son = cmd->find('\0', i);
      if (son == std::string::npos) son = cmd->size();
      parcalar.emplace_back(cmd->substr(i, son - i));
      i = son + 1;
    }
  }
  if (parcalar.empty()) parcalar.emplace_back("velmarquin");
  std::vector<char*> argv;
  // These pointers lead into the strings of `parcalar`, which must stay unchanged until the exec.
  for (auto& p : parcalar) argv.push_back(p.data());
  argv.push_back(nullptr);
  // A successful exec discards stdio buffers, so pending output is written out first.
  std::fflush(nullptr);
  ::execv("/proc/self/exe", argv.data());
}

}  // namespace velmarquin::platform
