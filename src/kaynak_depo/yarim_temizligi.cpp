/*
 * Sweeps a folder once for partial upload files that have grown too old, skipping whatever it
 * cannot judge. The overload taking the program handle resolves the store folder, then passes it
 * on with the current file clock time.
 */
#include "kaynak_depo/yarim_temizligi.hpp"

#include <system_error>

#include "kaynak_depo/kaynak_depo.hpp"
#include "kaynak_depo/komut_kayitlari.hpp"

namespace velmarquin {
namespace fs = std::filesystem;

void yarim_kaynaklari_temizle(const fs::path& depo_klasoru, fs::file_time_type simdi) {
  std::error_code h;
  fs::directory_iterator it(depo_klasoru, h);
  if (h) return;
  for (; it != fs::directory_iterator(); it.increment(h)) {
    if (h) return;
    const fs::directory_entry& girdi = *it;
    // Only names the store itself could have made; complete files and strangers stay.
    if (!yarim_dosya_kimligi(girdi.path().filename().native())) continue;
    // A separate error code per entry keeps one bad entry from ending the whole sweep.
    std::error_code g;
    if (girdi.is_directory(g)) continue;
    fs::file_time_type zaman = girdi.last_write_time(g);
    if (g) continue;  // unreadable: keep
    if (yarim_dosya_eskimis_mi(zaman, simdi)) fs::remove(girdi.path(), g);
  }
}

void yarim_kaynaklari_temizle(Uygulama& uygulama) {
  auto klasor = kaynak_klasoru(depo_ortami(uygulama));
  if (!klasor) return;
  yarim_kaynaklari_temizle(*klasor, fs::file_time_type::clock::now());
}

}  // namespace velmarquin
