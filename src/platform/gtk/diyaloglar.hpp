#pragma once
// The native file dialogs of the desktop program: GTK file choosers owned by a window of the
// program, opened on the main thread while the calling command task waits for the answer.

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace velmarquin::platform::gtk {

class GtkDiyaloglar final : public Diyaloglar {
 public:
  explicit GtkDiyaloglar(AnaDongu& ana_dongu) : ana_dongu_(ana_dongu) {}

  // Called on the main thread when a window of the program exists (its label, e.g. "main").
  void pencere_ekle(std::string etiket, GtkWindow* pencere);

  // Both ask the main thread and wait for it: call them from command tasks only.
  std::vector<std::pair<std::string, bool>> pencereler() override;
  std::optional<std::filesystem::path> goster(const DiyalogIstegi& istek) override;

 private:
  struct Pencere {
    std::string etiket;
    GtkWindow* pencere;  // cleared by GTK when the window is destroyed
  };
  AnaDongu& ana_dongu_;
  std::vector<Pencere*> pencereler_;  // touched on the main thread only
};

}  // namespace velmarquin::platform::gtk
