#pragma once
// The store's view of the running program, as the session commands use it (their files live in
// the same local data folder as the store, and their failures are worded like the store's).

#include "kaynak_depo/kaynak_depo.hpp"

namespace velmarquin {

class Uygulama;

DepoOrtami oturum_ortami(Uygulama& uygulama);

}  // namespace velmarquin
