#include "platform/Signals.h"

#include <signal.h>

#include <initializer_list>

#include "platform/SystemMessage.h"

namespace vx {
namespace {

volatile sig_atomic_t g_closeSignal = 0;

void NoteCloseSignal(int signal) {
  g_closeSignal = signal;
  // Shutdown must go on: a box waiting for the player would hold it.
  CancelSystemMessages();
}

}  // namespace

void CatchCloseSignals() {
  struct sigaction action {};
  action.sa_handler = NoteCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  // Whoever read our stderr may be gone with the terminal: a write there must fail, not end
  // the program in the middle of its saves.
  ::signal(SIGPIPE, SIG_IGN);
}

int TakeCloseSignal() {
  const int signal = g_closeSignal;
  if (signal != 0) g_closeSignal = 0;
  return signal;
}

}  // namespace vx
