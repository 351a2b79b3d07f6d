#pragma once
// The custom scheme "velmarquin": the embedded page and the command channel of the window's web
// view.
//
//   GET  velmarquin://localhost/<path>     the embedded page files (sayfa_istegini_yanitla)
//   POST velmarquin://localhost/ipc/<name> a named command (cekirdek/kanal_http.hpp): names that
//        begin with "plugin:" go to the window facilities (tesisler.hpp), every other name to
//        komut_dagiticisi; an unknown name is answered "Command <name> not found".
//
// Requests from any web view other than the window's own, or for another host, are refused.
// Answers carry Content-Type as a header as well (the page cannot see it otherwise) and permission
// for the page origin to read them. A command may answer from any thread: the request is finished
// on the main thread.

#include <webkit2/webkit2.h>

namespace velmarquin::platform::gtk {

class AnaPencere;

void semayi_kaydet(WebKitWebContext* baglam, AnaPencere& pencere);

}  // namespace velmarquin::platform::gtk
