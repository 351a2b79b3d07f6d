#include "platform/glib_ana_dongu.hpp"

#include <glib.h>

#include <cstdio>

namespace velmarquin::platform {

void GlibAnaDongu::gonder(std::function<void()> is) {
  auto* kutu = new std::function<void()>(std::move(is));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer veri) -> gboolean {
        // Nothing thrown may unwind into the loop's C frames: that would end the process.
        try {
          (*static_cast<std::function<void()>*>(veri))();
        } catch (...) {
          std::fprintf(stderr, "velmarquin: a main-thread job ended abnormally\n");
        }
        return G_SOURCE_REMOVE;
      },
      kutu, [](gpointer veri) { delete static_cast<std::function<void()>*>(veri); });
}

}  // namespace velmarquin::platform
