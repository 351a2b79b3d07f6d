/*
 * Works out the memory figures from the kernel's text and renders them as JSON. sistem_bellegi
 * fetches the text and the cgroup values from the platform and hands them to
 * sistem_bellegi_hesapla, which only calculates and so can be run on fixed text. Amounts stay in
 * bytes until the result is filled in.
 */
#include "cekirdek/sistem_bellegi.hpp"

#include <charconv>

#include "platform/platform.hpp"

namespace velmarquin {

namespace {

constexpr std::uint64_t MIB = 1024 * 1024;

// The value of one "Name:   1234 kB" line, in bytes.
std::optional<std::uint64_t> alan(std::string_view metin, std::string_view ad) {
  std::size_t i = 0;
  while (i < metin.size()) {
    std::size_t son = metin.find('\n', i);
    if (son == std::string_view::npos) son = metin.size();
    std::string_view satir = metin.substr(i, son - i);
    i = son + 1;
    // The name must start the line and be followed by ":", so a search for "Cached" passes over
    // "SwapCached:".
    if (satir.size() <= ad.size() || satir.substr(0, ad.size()) != ad || satir[ad.size()] != ':') continue;
    satir.remove_prefix(ad.size() + 1);
    while (!satir.empty() && (satir.front() == ' ' || satir.front() == '\t')) satir.remove_prefix(1);
    std::uint64_t v = 0;
    auto [p, h] = std::from_chars(satir.data(), satir.data() + satir.size(), v);
    if (h != std::errc() || p == satir.data()) return std::nullopt;
    std::string_view birim(p, static_cast<std::size_t>(satir.data() + satir.size() - p));
    while (!birim.empty() && (birim.front() == ' ' || birim.front() == '\t')) birim.remove_prefix(1);
    while (!birim.empty() && (birim.back() == ' ' || birim.back() == '\r')) birim.remove_suffix(1);
    // "2048 kB" gives 2097152 bytes and a bare number counts as bytes. Any other unit sets the
    // factor to 0, which ends in no value.
    std::uint64_t carpan = birim.empty() ? 1 : birim == "kB" ? 1024 : 0;
    if (carpan == 0) return std::nullopt;
    std::uint64_t bayt = 0;
    if (__builtin_mul_overflow(v, carpan, &bayt)) return std::nullopt;
    return bayt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SistemBellegi> sistem_bellegi_hesapla(std::string_view meminfo, std::optional<std::uint64_t> cgroup_siniri,
                                                    std::optional<std::uint64_t> cgroup_kullanimi) {
  auto toplam = alan(meminfo, "MemTotal");
  if (!toplam || *toplam == 0) return std::nullopt;
  std::optional<std::uint64_t> bos = alan(meminfo, "MemAvailable");
  if (!bos) {
    // Kernels before 3.14 do not estimate it: free plus what the caches would give back.
    auto serbest = alan(meminfo, "MemFree");
    if (!serbest) return std::nullopt;
    std::uint64_t b = *serbest;
    for (auto ad : {"Buffers", "Cached"}) {
      if (auto v = alan(meminfo, ad)) {
        // A sum that overflows is replaced by the total; missing cache lines just add nothing.
        if (__builtin_add_overflow(b, *v, &b)) b = *toplam;
      }
    }
    bos = b;
  }
  std::uint64_t t = *toplam;
  // Available memory is held to the total, so that t - a below cannot wrap around.
  std::uint64_t a = *bos < t ? *bos : t;
  // A limit of 0, or one not below the machine's memory, is ignored. With 8 GiB in total, 6 GiB
  // available, a 2 GiB limit and 512 MiB used, t becomes 2048 MiB, a 1536 MiB and the share in use
  // 25 per cent.
  if (cgroup_siniri && *cgroup_siniri > 0 && *cgroup_siniri < t) {
    t = *cgroup_siniri;
    std::uint64_t kalan = t;
    if (cgroup_kullanimi) kalan = *cgroup_kullanimi >= t ? 0 : t - *cgroup_kullanimi;
    if (a > kalan) a = kalan;
  }
  SistemBellegi b;
  b.toplamMb = t / MIB;
  b.bosMb = a / MIB;
  // In use, to the nearest whole per cent (what the system calls the memory load).
  long double kullanilan = static_cast<long double>(t - a);
  long double oran = kullanilan * 100.0L / static_cast<long double>(t);
  auto y = static_cast<std::uint32_t>(oran + 0.5L);
  b.yuzde = y > 100 ? 100 : y;
  return b;
}

std::optional<SistemBellegi> sistem_bellegi(platform::Sistem& sistem) {
  // An exception from the platform calls ends the same way as missing text, so callers have one
  // failure case to handle.
  try {
    auto metin = sistem.meminfo_metni();
    if (!metin) return std::nullopt;
    return sistem_bellegi_hesapla(*metin, sistem.cgroup_bellek_siniri(), sistem.cgroup_bellek_kullanimi());
  } catch (...) {
    return std::nullopt;
  }
}

std::string sistem_bellegi_json(const std::optional<SistemBellegi>& bellek) {
  if (!bellek) return "null";
  std::string s = "{\"toplamMb\":";
  s += std::to_string(bellek->toplamMb);
  s += ",\"bosMb\":";
  s += std::to_string(bellek->bosMb);
  s += ",\"yuzde\":";
  s += std::to_string(bellek->yuzde);
  s += '}';
  return s;
}

}  // namespace velmarquin
