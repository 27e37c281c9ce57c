// The program folder's lock and the system message box's helper against real processes;
// the box's line breaking.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "platform/Process.h"
#include "platform/SystemMessage.h"
#include "support/TempDir.h"

namespace {

// Runs `body` in a forked child; its exit code comes back (the child _exits with it).
template <class F>
int InChild(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the child `pid` has ended (and is reaped) within a generous bound.
bool Ends(pid_t pid, int* status = nullptr) {
  int ignored = 0;
  for (int i = 0; i < 400; ++i) {
    if (::waitpid(pid, status ? status : &ignored, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return false;
}

}  // namespace

// A box's helper (forked as SDL forks it) ends with the game however the game ends and holds
// no folder of ours; a stop request ends it, and no helper starts after one.
TEST(SystemMessageHelper, EndsWithTheGameAndOnAStopRequest) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // orphans come back here, to be reaped
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // In the game, while a box is up: a helper that waits once it is up.
  auto startHelper = [] {
    int ready[2];
    if (::pipe(ready) != 0) ::_exit(3);
    const pid_t helper = ::fork();
    if (helper == 0 && ::write(ready[1], "+", 1) == 1) ::pause();
    if (helper == 0) ::_exit(0);
    char up = 0;
    if (::read(ready[0], &up, 1) != 1) ::_exit(3);
    return helper;
  };
  const pid_t game = ::fork();
  if (game == 0) {
    vx::SystemMessageHelperScope box;
    const pid_t helper = startHelper();
    if (::write(fds[1], &helper, sizeof helper) > 0) ::pause();
    ::_exit(0);
  }
  pid_t helper = 0;
  ASSERT_EQ(::read(fds[0], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper));
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(helper) + "/cwd"), "/");
  ::kill(game, SIGKILL);
  EXPECT_TRUE(Ends(game));
  EXPECT_TRUE(Ends(helper)) << "the box outlived the game";
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  // In a child of its own, since a stop request stays in force for the rest of a run.
  EXPECT_EQ(InChild([&startHelper] {
              int status = 0;
              vx::SystemMessageHelperScope box;
              const pid_t waiting = startHelper();
              vx::CancelSystemMessages();
              const bool killed = Ends(waiting, &status) && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
              const pid_t late = ::fork();
              if (late == 0) ::_exit(0);
              const bool refused = Ends(late, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 1;
              return (killed ? 0 : 1) | (refused ? 0 : 2) | (vx::SystemMessagesCancelled() ? 0 : 4);
            }),
            0);
}

// Lines never pass the width and keep every character in order; a word goes to the next
// line only when it does not fit; the width follows the screen.
TEST(SystemMessageText, WrapsGreedilyWithinTheWidthAndKeepsEveryCharacter) {
  std::mt19937 random(7);
  const char* pieces[] = {"a", "bb", "word", "longerword", "\xc3\xa9t\xc3\xa9", "/tmp/a/very/long/path/to/settings.xml", "\n"};
  auto chars = [](const std::string& s) { return std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }); };
  auto squeeze = [](std::string s) { return std::erase_if(s, [](char c) { return c == ' ' || c == '\n'; }), s; };
  for (int round = 0; round < 500; ++round) {
    std::string text;
    for (int n = random() % 30; n > 0; --n) text += std::string(pieces[random() % std::size(pieces)]) + std::string(random() % 3, ' ');
    const size_t columns = 1 + random() % 40;
    const std::string wrapped = vx::WrapMessageText(text, columns);
    ASSERT_EQ(squeeze(wrapped), squeeze(text)) << text;
    std::istringstream lines(wrapped);
    std::string line, previous;
    for (bool first = true; std::getline(lines, line); first = false, previous = line) {
      EXPECT_LE(static_cast<size_t>(chars(line)), columns) << text;
      EXPECT_TRUE(line.empty() || (line.front() != ' ' && line.back() != ' ')) << text;
      // Greedy: the first word of a line did not fit after the previous one (unless the
      // text broke the line itself).
      const std::string word = line.substr(0, line.find(' '));
      if (!first && !previous.empty() && !word.empty() && text.find('\n') == std::string::npos) {
        EXPECT_GT(static_cast<size_t>(chars(previous) + 1 + chars(word)), columns) << text;
      }
    }
  }
  const std::pair<int, size_t> screens[] = {{1280, 80}, {800, 68}, {0, 80}, {320, 30}, {-5, 80}};
  for (const auto& [width, columns] : screens) EXPECT_EQ(vx::MessageColumns(width), columns) << width;
}

// A helper forked without exec (as a system dialog's is) does not keep the folder; a killed
// holder holds nothing; a living one is named; a refused second holder leaves the first's hold.
TEST(FolderLock, OnlyItsLivingProcessHoldsTheFolder) {
  vxtest::TempDir dir;
  const std::string folder = dir.Str();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    vx::FolderLock lock;
    pid_t helper = lock.Acquire(folder) ? ::fork() : -1;
    if (helper == 0) ::pause();
    if (::write(fds[1], &helper, sizeof helper) > 0) ::pause();
    ::_exit(0);
  }
  pid_t helper = 0;
  if (::read(fds[0], &helper, sizeof helper) != static_cast<ssize_t>(sizeof helper) || helper <= 0) {
    ::kill(holder, SIGKILL);
    FAIL() << "the holder could not take the folder";
  }
  vx::FolderLock mine;
  EXPECT_FALSE(mine.Acquire(folder));
  EXPECT_TRUE(mine.Busy());
  EXPECT_EQ(mine.HolderPid(), holder);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  std::string error;
  EXPECT_TRUE(mine.Acquire(folder, &error)) << error;  // the helper still lives
  ::kill(helper, SIGKILL);
  EXPECT_FALSE(vx::FolderLock().Acquire(folder));
  EXPECT_EQ(InChild([&] { return vx::FolderLock().Acquire(folder) ? 0 : 1; }), 1);
  mine.Release();
  EXPECT_EQ(InChild([&] { return vx::FolderLock().Acquire(folder) ? 0 : 1; }), 0);
}
