#include "platform/SystemMessage.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace vx {
namespace {

// A display the user can see: SDL's video runs on a real window system, not on the
// offscreen or dummy drivers used headless.
bool HaveDisplay() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Seen by this process and its helpers alike: the helper names itself here, so that a stop
// request can end it, and a stop request that comes while the helper starts is seen by it.
struct SharedState {
  std::atomic<pid_t> helper;
  std::atomic<int> cancelled;
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

std::atomic<SharedState*> g_shared{nullptr};
volatile sig_atomic_t g_cancelled = 0;
// While a box is up: the process whose forks are its helpers (0 otherwise). Each process has
// its own copy, so a helper's own forks are tied to the helper.
std::atomic<pid_t> g_boxParent{0};
std::atomic<int> g_helperDepth{0};  // 0 in the game, 1 in its helper, and so on
int g_scopes = 0;

// Runs in every child right after fork, so it may only use async-signal-safe calls.
void InForkedChild() {
  const pid_t parent = g_boxParent.load();
  if (parent == 0) return;
  // Ends with whatever forked it; if that has already ended, it ends now.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);
  SharedState* shared = g_shared.load();
  if (g_helperDepth.load() == 0 && shared != nullptr) shared->helper.store(::getpid());
  if (g_cancelled != 0 || (shared != nullptr && shared->cancelled.load() != 0)) ::_exit(1);
  // Holds no folder of ours: the program's folder may be unmounted while the box waits.
  if (::chdir("/") != 0) ::_exit(1);
  g_boxParent.store(::getpid());
  g_helperDepth.fetch_add(1);
}

SharedState* Shared() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* page = ::mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
      auto* shared = new (page) SharedState;
      shared->helper.store(0);
      shared->cancelled.store(g_cancelled != 0 ? 1 : 0);
      g_shared.store(shared);
    }
    ::pthread_atfork(nullptr, nullptr, InForkedChild);
  });
  return g_shared.load();
}

size_t Width(const std::string& s, size_t from, size_t to) {
  size_t n = 0;
  for (size_t i = from; i < to; ++i) n += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
  return n;
}

// The byte index after `count` characters from `from`.
size_t Advance(const std::string& s, size_t from, size_t count) {
  size_t i = from;
  while (i < s.size() && count > 0) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --count;
  }
  return i;
}

}  // namespace

SystemMessageHelperScope::SystemMessageHelperScope() {
  SharedState* shared = Shared();
  if (g_scopes++ > 0) return;
  if (shared != nullptr) shared->helper.store(0);
  g_boxParent.store(::getpid());
}

SystemMessageHelperScope::~SystemMessageHelperScope() {
  if (--g_scopes > 0) return;
  g_boxParent.store(0);
  // The helper is reaped: its number may go to another process.
  if (SharedState* shared = g_shared.load()) shared->helper.store(0);
}

void CancelSystemMessages() {
  g_cancelled = 1;
  SharedState* shared = g_shared.load();
  if (shared == nullptr) return;
  shared->cancelled.store(1);
  const pid_t helper = shared->helper.load();
  if (helper > 0) ::kill(helper, SIGKILL);
}

bool SystemMessagesCancelled() { return g_cancelled != 0; }

std::string WrapMessageText(const std::string& text, size_t columns) {
  columns = std::max<size_t>(columns, 1);
  std::string out;
  size_t line = 0;  // characters on the line being built
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      out += '\n';
      line = 0;
      ++i;
      continue;
    }
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
      ++i;
      continue;
    }
    size_t end = text.find_first_of(" \t\r\n", i);
    if (end == std::string::npos) end = text.size();
    size_t width = Width(text, i, end);
    if (line > 0 && line + 1 + width > columns) {
      out += '\n';
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    while (width > columns) {
      const size_t cut = Advance(text, i, columns);
      out.append(text, i, cut - i);
      out += '\n';
      width -= columns;
      i = cut;
    }
    out.append(text, i, end - i);
    line += width;
    i = end;
  }
  return out;
}

size_t MessageColumns(int screenWidth) {
  // The box's font is about 7 px a character; its margins take some 40 px more.
  constexpr int kCharPixels = 7, kMaxPixels = 560;
  const int pixels = screenWidth > 0 ? std::min(kMaxPixels, screenWidth * 6 / 10) : kMaxPixels;
  return static_cast<size_t>(std::max(30, pixels / kCharPixels));
}

void ShowSystemMessage(const std::string& title, const std::string& text, SystemMessageKind kind) {
  if (!SystemMessagesCancelled() && HaveDisplay()) {
    SDL_Rect screen{};
    const int screenWidth = SDL_GetDisplayBounds(0, &screen) == 0 ? screen.w : 0;
    const std::string lines = WrapMessageText(text, MessageColumns(screenWidth));
    const uint32_t flags = kind == SystemMessageKind::Error     ? SDL_MESSAGEBOX_ERROR
                           : kind == SystemMessageKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                                : SDL_MESSAGEBOX_INFORMATION;
    int shown = -1;
    {
      SystemMessageHelperScope helpers;
      shown = SDL_ShowSimpleMessageBox(flags, title.c_str(), lines.c_str(), nullptr);
    }
    // A box ended by a stop request was not read: the text still goes to stderr.
    if (shown == 0 && !SystemMessagesCancelled()) return;
  }
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  std::fflush(stderr);
}

}  // namespace vx
