#pragma once
// The system's physical memory figures: total and available memory in MiB and the share in use.
// Read anew on every call from /proc/meminfo, and from the process's memory limit (cgroup) when
// that is lower than the machine's memory, so that a limited program sees what it may use.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmarquin {

namespace platform {
class Sistem;
}

struct SistemBellegi {
  std::uint64_t toplamMb = 0;  // total physical memory in MiB, fractions cut off
  std::uint64_t bosMb = 0;     // available now, the same way
  std::uint32_t yuzde = 0;     // per cent in use, 0 to 100
  bool operator==(const SistemBellegi&) const = default;
};

// The figures from the text of /proc/meminfo and, when known, the cgroup's limit and current use
// in bytes. Nothing when the text names no total.
std::optional<SistemBellegi> sistem_bellegi_hesapla(std::string_view meminfo,
                                                    std::optional<std::uint64_t> cgroup_siniri = std::nullopt,
                                                    std::optional<std::uint64_t> cgroup_kullanimi = std::nullopt);

// The figures now, through the platform. Nothing when the system cannot be asked.
std::optional<SistemBellegi> sistem_bellegi(platform::Sistem& sistem);

// Compact JSON in field order ({"toplamMb":…,"bosMb":…,"yuzde":…}), or "null".
std::string sistem_bellegi_json(const std::optional<SistemBellegi>& bellek);

}  // namespace velmarquin
