#pragma once
// Who decides when the window is asked to close. While the page has armed its close guard the
// request goes to the page, which takes it (it cancels the window event it receives) and closes
// the window itself when the user agrees. A page that cannot take the request must not keep the
// window open forever: when the page has no listener for the request, when its script fails, or
// when it does not even run the hand-over within `SAYFA_SURESI` (a hung or dead page), the window
// closes. Once the page has taken a request, the page alone decides (the user may keep the window).
//
// Pure state: the window code calls it on the main thread and carries out the decisions.

#include <chrono>
#include <cstdint>

namespace velmarquin::platform {

class KapanisBekcisi {
 public:
  static constexpr std::chrono::milliseconds SAYFA_SURESI{5000};

  enum class Karar {
    Kapat,       // close the window now
    SayfayaSor,  // hand the request to the page and start the timer for this token
    Bekle,       // nothing to do
  };

  // A close request. `koruma_kurulu`: the page has armed its guard; `kapaniyor`: the window is
  // already closing. With SayfayaSor, `token()` names this hand-over.
  Karar istek(bool koruma_kurulu, bool kapaniyor);

  // The page ran the hand-over of `token`: `alindi` when it took the request.
  Karar sayfa_cevapladi(std::uint64_t token, bool alindi);

  // The hand-over of `token` failed (the page's script did not run).
  Karar sayfa_hatasi(std::uint64_t token) { return sayfa_cevapladi(token, false); }

  // The timer of `token` ran out.
  Karar sure_doldu(std::uint64_t token);

  std::uint64_t token() const { return token_; }
  bool bekliyor() const { return bekliyor_; }

 private:
  std::uint64_t token_ = 0;
  bool bekliyor_ = false;  // a hand-over is under way and the page has not answered it yet
};

}  // namespace velmarquin::platform
