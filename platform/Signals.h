#pragma once
// SIGTERM, SIGINT and SIGHUP (a closed terminal, a logout) as a close request. The handler
// only notes the signal and ends a system message box that is waiting; the message pump turns
// the note into the same close request as the window's close button, so shutdown saves
// everything as a normal exit does.
namespace vx {

// Installs the handlers (before SDL starts: SDL then leaves them in place), and ignores
// SIGPIPE.
void CatchCloseSignals();
// The signal that asked to close since the last call, or 0; the note is cleared.
int TakeCloseSignal();

}  // namespace vx
