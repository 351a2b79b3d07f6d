#pragma once
// The window facilities the page may call: the "plugin:" names of the channel.
//
// Wire form (the same channel as the host commands): POST velmarquin://localhost/ipc/<name> with
// the percent-encoded name and a JSON body; the answer is 200 with JSON, or 400 with the JSON
// string of the refusal. Implemented, for the calling window "main":
//
//   plugin:window|set_title              {"value": "<title>"}                      -> null
//   plugin:window|set_progress_bar       {"value": {"status": "none"|"normal"|…,
//                                                   "progress": 0..100}}          -> null
//                                         (best effort: the launcher-entry signal on the
//                                          session bus, which docks that show progress follow)
//   plugin:window|request_user_attention {"value": "informational"|"critical"|null} -> null
//                                         (the urgency hint while the window is in the background;
//                                          null clears it)
//   plugin:window|destroy                {}                                        -> null
//                                         (the window closes after this answer; exit code 0)
//   plugin:webview|set_webview_zoom      {"value": <factor, 1.0 = 100 %>}          -> null
//   plugin:event|listen                  {"event": "velmarquin://close-requested"} -> <listener id>
//                                         arms the close guard: from then on the window's close
//                                         request does not close it; instead the page receives
//                                         the cancelable window event "velmarquin-kapanma-istegi"
//                                         (detail.id = the listener id), takes it by cancelling
//                                         the event (preventDefault) and closes with
//                                         plugin:window|destroy when it agrees. A page that does
//                                         not take the request (no listener, a failed script, or
//                                         no answer within 5 s) is closed anyway. A page load
//                                         disarms the guard.
//   plugin:event|unlisten                {"event": "velmarquin://close-requested",
//                                         "eventId": <listener id>}                 -> null
//
// Every other "plugin:" name, granted by the permission table or not, is refused with
// "Command <name> not allowed by ACL": nothing that reads files, opens dialogs or developer tools
// is reachable from the page. Arguments of the wrong shape get "invalid args for command <name>".

#include "cekirdek/kanal.hpp"

namespace velmarquin::platform::gtk {

class AnaPencere;

inline constexpr const char* KAPANMA_OLAYI = "velmarquin://close-requested";

// On the main thread; answers at once.
Yanit tesis_cagrisi(AnaPencere& pencere, const Cagri& cagri);

}  // namespace velmarquin::platform::gtk
