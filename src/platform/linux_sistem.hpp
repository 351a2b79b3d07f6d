#pragma once
// System figures and actions on Linux, shared by the desktop program and the test host:
// /proc/meminfo, the process's cgroup memory limit and use, free space, and the restart.

#include "platform/platform.hpp"

namespace velmarquin::platform {

class LinuxSistem final : public Sistem {
 public:
  std::optional<std::string> meminfo_metni() override;
  std::optional<std::uint64_t> cgroup_bellek_siniri() override;
  std::optional<std::uint64_t> cgroup_bellek_kullanimi() override;
  std::optional<std::uint64_t> bos_alan(const std::filesystem::path& yol) override;
  // Replaces this process by a new one of the same executable and arguments. Returns only when
  // that fails.
  void yeniden_baslat() override;
};

// The cgroup path of this process from the text of /proc/self/cgroup: the v2 line ("0::/a/b")
// when there is one, else the v1 memory controller's line. Nothing when neither is there.
std::optional<std::string> cgroup_yolu(std::string_view proc_self_cgroup, bool& v2);

}  // namespace velmarquin::platform
