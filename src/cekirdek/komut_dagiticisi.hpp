#pragma once
// The one handler of every named command the page sends (names beginning "plugin:" belong to the
// window facilities and never reach it).

#include "cekirdek/kanal.hpp"

namespace velmarquin {

class Uygulama;

// Called on the main thread. Returns false for an unknown name without answering; the transport
// then answers "Command <name> not found". For a known name the call is answered exactly once:
// before returning (synchronous commands) or later from a task. A handler that throws answers
// its command's own sentence instead; nothing thrown leaves the dispatcher or a task.
bool komut_dagiticisi(Uygulama& uygulama, Cagri&& cagri);

// What both transports do with a call: dispatch it, or answer the unknown name.
void cagriyi_isle(Uygulama& uygulama, Cagri&& cagri);

}  // namespace velmarquin
