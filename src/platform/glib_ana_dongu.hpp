#pragma once
// Posting work to the main thread's GLib main loop (the default main context), used by the
// desktop program and the test host alike.

#include "platform/platform.hpp"

namespace velmarquin::platform {

class GlibAnaDongu final : public AnaDongu {
 public:
  // Runs `is` on the thread that runs the default main context, at default priority. From the
  // main thread itself it still runs later, never inside this call. What `is` throws is caught
  // there (and reported on standard error), so the loop goes on.
  void gonder(std::function<void()> is) override;
};

}  // namespace velmarquin::platform
