/*
 * Lets command tasks list the program's windows and open native file dialogs although GTK belongs
 * to the main thread. A call from a task posts a closure to the main loop and blocks on a
 * one-value channel; the closure, or for a dialog its response handler, sends the value that wakes
 * it. pencere_ekle fills the window list that the posted closures read, so a window must be added
 * before it can own a dialog. On the loop's own thread the list is read directly, while a dialog
 * request gives no answer at once.
 */
#include "platform/gtk/diyaloglar.hpp"

#include <memory>

#include "cekirdek/dosya_yardimcilari.hpp"

namespace velmarquin::platform::gtk {

namespace {

using Yol = std::optional<std::filesystem::path>;

const char* varsayilan_baslik(DiyalogIstegi::Tur tur) {
  switch (tur) {
    case DiyalogIstegi::Tur::Kaydet: return "Kaydet";
    case DiyalogIstegi::Tur::Ac: return "Aç";
    case DiyalogIstegi::Tur::KlasorSec: return "Klasör seç";
  }
  return "";
}

// The answer travels back to the waiting task; a dialog that never answers (the program ends)
// drops its end and the task gets none.
struct Bekleyen {
  TekDegerKanali<Yol>::Gonderen gonderen;
  // The reference from gtk_file_chooser_native_new; yanit_geldi releases it.
  GtkFileChooserNative* diyalog;
};

// Takes over the Bekleyen from the signal data and frees it on return. Any response but accept
// leaves sonuc empty, and that empty value is still sent, so a cancelled dialog wakes the task
// too.
void yanit_geldi(GtkNativeDialog* d, gint yanit, gpointer veri) {
  std::unique_ptr<Bekleyen> b(static_cast<Bekleyen*>(veri));
  Yol sonuc;
  if (yanit == GTK_RESPONSE_ACCEPT) {
    if (gchar* ad = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
      sonuc = std::filesystem::path(ad);
      g_free(ad);
    }
  }
  b->gonderen.gonder(std::move(sonuc));
  g_object_unref(b->diyalog);
}

bool ana_iplikte() { return g_main_context_is_owner(g_main_context_default()); }

}  // namespace

void GtkDiyaloglar::pencere_ekle(std::string etiket, GtkWindow* pencere) {
  auto* p = new Pencere{std::move(etiket), pencere};  // lives as long as the program
  // GTK keeps this address and writes null to it, so each Pencere is allocated on its own: growing
  // the vector moves pointers, not entries.
  g_object_add_weak_pointer(G_OBJECT(pencere), reinterpret_cast<gpointer*>(&p->pencere));
  pencereler_.push_back(p);
}

std::vector<std::pair<std::string, bool>> GtkDiyaloglar::pencereler() {
  using Liste = std::vector<std::pair<std::string, bool>>;
  auto oku = [this] {
    Liste l;
    for (const Pencere* p : pencereler_) {
      if (p->pencere) l.emplace_back(p->etiket, gtk_window_is_active(p->pencere) != FALSE);
    }
    return l;
  };
  if (ana_iplikte()) return oku();
  auto [gonderen, alici] = TekDegerKanali<Liste>::olustur();
  ana_dongu_.gonder([g = gonderen, oku] { g.gonder(oku()); });
  // A channel that ends without a value counts as no windows.
  return alici.bekle().value_or(Liste{});
}

Yol GtkDiyaloglar::goster(const DiyalogIstegi& istek) {
  // Waiting here on the main thread would wait for ourselves.
  if (ana_iplikte()) return std::nullopt;
  auto [gonderen, alici] = TekDegerKanali<Yol>::olustur();
  ana_dongu_.gonder([this, g = gonderen, istek] {
    GtkWindow* sahip = nullptr;
    if (istek.sahip_pencere) {
      // A label without a living window leaves sahip null, and the dialog then opens unowned and
      // not modal.
      for (const Pencere* p : pencereler_) {
        if (p->pencere && p->etiket == *istek.sahip_pencere) sahip = p->pencere;
      }
    }
    GtkFileChooserAction eylem = istek.tur == DiyalogIstegi::Tur::Kaydet ? GTK_FILE_CHOOSER_ACTION_SAVE
                                 : istek.tur == DiyalogIstegi::Tur::Ac  ? GTK_FILE_CHOOSER_ACTION_OPEN
                                                                        : GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    std::string baslik = istek.baslik.empty() ? varsayilan_baslik(istek.tur) : istek.baslik;
    GtkFileChooserNative* d = gtk_file_chooser_native_new(baslik.c_str(), sahip, eylem, nullptr, nullptr);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(d);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(d), sahip != nullptr);
    gtk_file_chooser_set_local_only(fc, TRUE);  // only places that are file-system paths
    if (eylem == GTK_FILE_CHOOSER_ACTION_SAVE) gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
    if (istek.baslangic_klasoru) gtk_file_chooser_set_current_folder(fc, istek.baslangic_klasoru->c_str());
    if (!istek.onerilen_ad.empty() && eylem == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gtk_file_chooser_set_current_name(fc, istek.onerilen_ad.c_str());
    }
    for (const auto& f : istek.filtreler) {
      GtkFileFilter* filtre = gtk_file_filter_new();
      gtk_file_filter_set_name(filtre, f.ad.c_str());
      for (const auto& u : f.uzantilar) {
        // Case-insensitive by pattern: "pdf" matches "*.[pP][dD][fF]".
        std::string desen = "*.";
        for (char c : u) {
          // k is the lower-case and b the upper-case form: 'P' gives "[pP]", while '7' has equal
          // forms and is added as it is.
          char k = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
          char b = (k >= 'a' && k <= 'z') ? static_cast<char>(k - 'a' + 'A') : k;
          if (k != b) {
            desen += '[';
            desen += k;
            desen += b;
            desen += ']';
          } else {
            desen += c;
          }
        }
        gtk_file_filter_add_pattern(filtre, desen.c_str());
      }
      gtk_file_chooser_add_filter(fc, filtre);  // the chooser takes the filter
    }
    auto* b = new Bekleyen{g, d};
    // Connected before the dialog is shown, so no response can be missed.
    g_signal_connect(d, "response", G_CALLBACK(yanit_geldi), b);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(d));
  });
  auto y = alici.bekle();
  // The outer optional is empty when no answer came, the inner one when the user chose nothing;
  // the caller sees both as none.
  return y ? *y : std::nullopt;
}

}  // namespace velmarquin::platform::gtk
