/*
 * Sweeps the session folder once and deletes entries that both carry a session-style name and have
 * gone unmodified for longer than the limit. The overload taking Uygulama finds the folder and the
 * current time, then passes them to the one that does the work. Names are tested before times, so
 * other files in the folder are left alone.
 */
#include "iskelet_komut/oturum_temizligi.hpp"

#include <string_view>
#include <system_error>

#include "iskelet_komut/kayit_oturumu.hpp"
#include "kaynak_depo/komut_kayitlari.hpp"

namespace velmarquin {
namespace {

namespace fs = std::filesystem;

enum class OturumGirdisi { Yok, Cikti, Isle };

OturumGirdisi oturum_girdisi(std::string_view ad) {
  OturumGirdisi tur;
  std::string_view kok;
  // The strict comparison demands at least one character before the 6-character suffix.
  if (ad.size() > 6 && ad.substr(ad.size() - 6) == ".cikti") {
    tur = OturumGirdisi::Cikti;
    kok = ad.substr(0, ad.size() - 6);
  } else if (ad.size() > 5 && ad.substr(ad.size() - 5) == ".isle") {
    tur = OturumGirdisi::Isle;
    kok = ad.substr(0, ad.size() - 5);
  } else {
    return OturumGirdisi::Yok;
  }
  if (kok.empty() || kok.size() > 64) return OturumGirdisi::Yok;
  for (char c : kok) {
    bool onaltilik = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!onaltilik) return OturumGirdisi::Yok;
  }
  return tur;
}

}  // namespace

void eski_oturumlari_temizle(const fs::path& oturum_klasoru, fs::file_time_type simdi) {
  std::error_code h;
  fs::directory_iterator it(oturum_klasoru, h);
  if (h) return;
  for (; it != fs::directory_iterator(); it.increment(h)) {
    if (h) return;
    const fs::directory_entry& girdi = *it;
    OturumGirdisi tur = oturum_girdisi(girdi.path().filename().native());
    if (tur == OturumGirdisi::Yok) continue;
    std::error_code g;
    fs::file_time_type zaman = girdi.last_write_time(g);
    // A time ahead of `simdi`, as after the clock was set back, gives no usable age, so the entry
    // stays.
    if (g || zaman > simdi) continue;
    // An age of exactly 86,400 s is still kept.
    if (simdi - zaman <= ESKI_OTURUM_OMRU) continue;
    if (tur == OturumGirdisi::Cikti) {
      fs::remove(girdi.path(), g);
    } else {
      // A work folder may have contents, which fs::remove would refuse to delete.
      fs::remove_all(girdi.path(), g);
    }
  }
}

void eski_oturumlari_temizle(Uygulama& uygulama) {
  auto klasor = oturum_klasoru(depo_ortami(uygulama));
  if (!klasor) return;
  eski_oturumlari_temizle(*klasor, fs::file_time_type::clock::now());
}

}  // namespace velmarquin
