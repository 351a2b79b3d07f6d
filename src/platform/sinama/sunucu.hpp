#pragma once
// The loopback test transport: the host core behind a libsoup server on 127.0.0.1 with a random
// port, serving the embedded page and the command channel exactly as the desktop's custom scheme
// does. Only for tests; the program never starts it.
//
//   GET  /<page path>          the embedded page (no token: the browser navigates here)
//   POST /ipc/<name>           the channel; header "x-sinama-anahtari" must carry the run's token
//   POST /sinama/diyalog       queue scripted dialog answers (token required)
//   GET  /sinama/diyaloglar    the dialogs shown so far (token required)
//   *    /sahte-servis/…, /sahte-surum/…   stand-ins of the maker's service and version feed: every
//                              request recorded, answered by script (default 200 "{}"; the feed 404)
//   POST /sinama/servis-yaniti {yol, durum, govde}: the standing answer of one stand-in path
//   GET  /sinama/servis-kayitlari  the stand-in requests so far; GET /sinama/acilanlar: the
//                              addresses the page had the host open (plugin:opener|open_url)
//
// Every request must name the server by its own address in "Host" (127.0.0.1:<port> or
// localhost:<port>), so a page of another origin that rebinds a name to 127.0.0.1 is refused.
// Bodies are refused from their headers, before they are read: a channel body over the cap, a
// test endpoint's over 1 MiB, any body on another path, any body of unknown length. Every answer
// closes its connection (libsoup 3.2 would keep each closed kept-alive one); a request that makes
// no progress for 30 s (`durgun_istek_sn`) is cut off.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cekirdek/sonuc.hpp"

namespace velmarquin {
class Uygulama;
}

namespace velmarquin::platform::sinama {

class SenaryoDiyaloglari;

inline constexpr std::string_view ANAHTAR_BASLIGI = "x-sinama-anahtari";
inline constexpr std::string_view SAHTE_SERVIS_YOLU = "/sahte-servis";
inline constexpr std::string_view SAHTE_SURUM_YOLU = "/sahte-surum";
// The download page this host pretends the build names; it is recorded, never opened.
inline constexpr std::string_view SAHTE_INDIRME_SAYFASI = "https://indirme.sinama.invalid/velmarquin";

struct SunucuAyarlari {
  std::uint64_t en_buyuk_govde = 1ULL << 30;  // bytes of one channel body
  unsigned durgun_istek_sn = 30;              // a request without progress this long is cut off
};

class SinamaSunucusu {
 public:
  // Starts listening on 127.0.0.1 at a free port. Runs on the GLib main loop of the calling
  // (main) thread.
  static Sonuc<std::unique_ptr<SinamaSunucusu>> baslat(Uygulama& uygulama, SenaryoDiyaloglari& diyaloglar,
                                                      std::string anahtar, SunucuAyarlari ayarlar);
  ~SinamaSunucusu();
  SinamaSunucusu(const SinamaSunucusu&) = delete;
  SinamaSunucusu& operator=(const SinamaSunucusu&) = delete;

  unsigned port() const { return port_; }

  struct Ic;

 private:
  SinamaSunucusu() = default;
  std::unique_ptr<Ic> ic_;
  unsigned port_ = 0;
};

// A fresh secret of 32 random bytes in hex.
std::string rastgele_anahtar();
// Compares without an early exit, so the time taken does not tell how much of a guess was right.
bool sabit_zamanda_esit(std::string_view a, std::string_view b);

}  // namespace velmarquin::platform::sinama
