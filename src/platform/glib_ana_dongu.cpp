#include "platform/glib_ana_dongu.hpp"

#include <glib.h>

namespace velmarquin::platform {

void GlibAnaDongu::gonder(std::function<void()> is) {
  auto* kutu = new std::function<void()>(std::move(is));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer veri) -> gboolean {
        (*static_cast<std::function<void()>*>(veri))();
        return G_SOURCE_REMOVE;
      },
      kutu, [](gpointer veri) { delete static_cast<std::function<void()>*>(veri); });
}

}  // namespace velmarquin::platform
