#include "kaynak_depo/yarim_temizligi.hpp"

#include <string>
#include <string_view>
#include <system_error>

#include "cekirdek/uygulama.hpp"
#include "cekirdek/yerel_klasor.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;

// The store's id rule: 1 to 64 bytes, first a-z or 0-9, every byte a-z, 0-9 or "-".
bool is_kimligi_gecerli(std::string_view k) {
  if (k.empty() || k.size() > 64) return false;
  auto harf_ya_da_rakam = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  if (!harf_ya_da_rakam(k[0])) return false;
  for (char c : k) {
    if (!harf_ya_da_rakam(c) && c != '-') return false;
  }
  return true;
}

bool yarim_kaynak_adi(std::string_view ad) {
  constexpr std::string_view on = "kaynak-";
  constexpr std::string_view ek = ".pdf.yaziliyor";
  if (ad.size() < 22 || ad.size() > 85) return false;
  if (ad.substr(0, on.size()) != on || ad.substr(ad.size() - ek.size()) != ek) return false;
  return is_kimligi_gecerli(ad.substr(on.size(), ad.size() - on.size() - ek.size()));
}

}  // namespace

void yarim_kaynaklari_temizle(const fs::path& depo_klasoru, fs::file_time_type simdi) {
  std::error_code h;
  fs::directory_iterator it(depo_klasoru, h);
  if (h) return;
  for (; it != fs::directory_iterator(); it.increment(h)) {
    if (h) return;
    const fs::directory_entry& girdi = *it;
    if (!yarim_kaynak_adi(girdi.path().filename().native())) continue;
    std::error_code g;
    if (girdi.is_directory(g)) continue;
    fs::file_time_type zaman = girdi.last_write_time(g);
    if (g || zaman > simdi) continue;  // unreadable or in the future: keep
    if (simdi - zaman > YARIM_KAYNAK_OMRU) fs::remove(girdi.path(), g);
  }
}

void yarim_kaynaklari_temizle(Uygulama& uygulama) {
  auto kok = yerel_uygulama_klasoru(uygulama);
  if (!kok) return;
  fs::path klasor = *kok / "kaynaklar";
  std::error_code h;
  fs::create_directories(klasor, h);
  if (h) return;
  yarim_kaynaklari_temizle(klasor, fs::file_time_type::clock::now());
}

}  // namespace velmarquin
