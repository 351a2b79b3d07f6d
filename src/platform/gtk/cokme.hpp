#pragma once
// The web-engine crash handler of the window "main", installed by the set-up step.

#include <webkit2/webkit2.h>

namespace velmarquin {
class Uygulama;
}

namespace velmarquin::platform::gtk {

// Watches the web view's "web-process-terminated" signal, records each failure and recovers
// (reload after a render-process failure). Called once, on the main thread.
void cokme_dinleyicisini_kur(Uygulama& uygulama, WebKitWebView* gorunum);

}  // namespace velmarquin::platform::gtk
