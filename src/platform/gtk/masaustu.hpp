#pragma once
// The desktop program on GTK 3 + WebKitGTK: start-up steps 2 to 7 after the configuration exists.

namespace velmarquin {
struct UygulamaBaglami;
}

namespace velmarquin::platform::gtk {

// Initialises GTK, builds the application handle with its platform, registers the shared
// states, opens the window "main" on the page, runs the set-up step and the event loop.
// Returns the exit code: 0 when the window has closed, 101 when start-up failed (the line for the
// standard error stream is written here).
int masaustunu_calistir(const UygulamaBaglami& baglam);

}  // namespace velmarquin::platform::gtk
