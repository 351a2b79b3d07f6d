#pragma once
// Where every room's commands join the dispatcher's table. Called once at start-up by the desktop
// program and by the test host, before the event loop runs.

namespace velmarquin {

class Uygulama;

// Fills `uygulama.komutlar()`.
void tum_komutlari_kaydet(Uygulama& uygulama);

}  // namespace velmarquin
