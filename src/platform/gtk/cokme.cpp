#include "platform/gtk/cokme.hpp"

namespace velmarquin::platform::gtk {

// First cut: no crash records yet; the crash-record room fills this in.
void cokme_dinleyicisini_kur(Uygulama&, WebKitWebView*) {}

}  // namespace velmarquin::platform::gtk
