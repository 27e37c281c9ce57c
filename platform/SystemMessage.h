#pragma once
// The standard system message dialog, used when the game's own message box cannot be drawn:
// the drawing device cannot start, or the window is already gone (the boxes of shutdown).
// Shown by SDL when there is a display, written to stderr otherwise.
//
// SDL shows the box from a forked helper process. While a box is up, every process this one
// forks ends when this one ends (however it ends), works from "/" so that it holds no folder
// of ours, and is ended by CancelSystemMessages().
#include <cstddef>
#include <string>

namespace vx {

enum class SystemMessageKind { Error, Warning, Information };

void ShowSystemMessage(const std::string& title, const std::string& text, SystemMessageKind kind);

// Ends the box that is waiting, if any, and sends every later message to stderr only: the
// program was asked to stop and must not wait for a player who may be gone. Safe in a
// signal handler; stays in force for the rest of the run.
void CancelSystemMessages();
bool SystemMessagesCancelled();

// While one lives, the processes this one forks are box helpers (see above). Exposed so that
// the helper's lifetime can be checked without a display.
class SystemMessageHelperScope {
public:
  SystemMessageHelperScope();
  ~SystemMessageHelperScope();
  SystemMessageHelperScope(const SystemMessageHelperScope&) = delete;
  SystemMessageHelperScope& operator=(const SystemMessageHelperScope&) = delete;
};

// The box is as wide as its longest line: the text is broken at blanks into lines of at most
// `columns` characters (UTF-8 sequences count as one); a word longer than a line is cut.
// Line breaks of the text stay; runs of blanks become one.
std::string WrapMessageText(const std::string& text, size_t columns);
// Characters per line for a box that stays well inside a screen this many pixels wide (0:
// unknown): about 60% of it, at most some 600 px, never fewer than 30 characters.
size_t MessageColumns(int screenWidth);

}  // namespace vx
