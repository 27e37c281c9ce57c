// Players' files, casino statistics and casino descriptions from arbitrary bytes: reading never
// crashes, a bank out of range never stops the reading, every value read from a well-formed
// text is the value an outside parser finds there, what the first save writes is what a save
// after reading it back writes (after one more round where a CDATA value kept blanks that
// the reload trims), every player read can sign in, and a casino never lists more than its
// cap.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "core/Log.h"
#include "framework/VXListBox.h"
#include "framework/VXStore.h"
#include "games/GameManager.h"
#include "lobby/VXCasino.h"
#include "lobby/VXPlayers.h"
#include "tests/fuzz/XMLOracle.h"

namespace {

// True when the text was read whole.
template <class T>
bool ReadAnyway(T& target, const std::string& text) {
  try {
    return target.SetXML(text) == XMLReadResult::Complete;
  } catch (const std::exception&) {
    // A value that does not convert stops reading; what was read stays.
    return false;
  }
}

// `input` was read from `text`: its values are the outside parser's, and its save reads back
// to the same save. Returns what the save read back.
template <class T>
void CheckRead(const T& input, bool whole, const std::string& text, T& back) {
  if (whole && !vxfuzz::AgreesWithOutsideParser(input, text)) __builtin_trap();
  const std::string first = input.GetXML();
  if (!vxfuzz::SaveAgreesWithOutsideParser(input, first)) __builtin_trap();
  if (back.SetXML(first) != XMLReadResult::Complete) __builtin_trap();
  if (!vxfuzz::HasBlankEndedString(input)) {
    if (back.GetXML() != first) __builtin_trap();
    return;
  }
  const std::string normal = back.GetXML();
  T again;
  if (again.SetXML(normal) != XMLReadResult::Complete || again.GetXML() != normal) __builtin_trap();
}

void Players(const std::string& text) {
  TVXPlayers input, b;
  const bool whole = ReadAnyway(input, text);
  CheckRead(input, whole, text, b);
  for (int i = 0; i < b.Count(); ++i) {
    TVXPlayer* p = b.Items(i);
    if (b.FindPlayer(p->PlayerName) == p && !b.Login(p->PlayerName, p->Password)) __builtin_trap();
  }
  if (b.Count() <= 64) {
    TVXListBox box(nullptr);
    const int marked = b.CurrentPlayer() != nullptr ? 1 : 0;
    if (b.FillPlayerList(&box, true) != b.Count()) __builtin_trap();
    if (box.Items.Count() > b.Count() + marked) __builtin_trap();
  }
}

void CasinoStatistics(const std::string& text) {
  TVXCasino input, b;
  const bool whole = ReadAnyway(input, text);
  CheckRead(input, whole, text, b);
  for (int i = 0; i < b.PlayersStatistics.Count(); ++i) {
    TPlayerStatistics* p = b.PlayersStatistics.Items(i);
    if (b.FindPlayerStatistics(p->PlayerName, false) == nullptr) __builtin_trap();
  }
}

void CasinoDescription(const std::string& text) {
  static const TVXGameManager catalogue;
  TVXStore store;
  store.SetText(text);
  TVXCasino casino;
  casino.ReadDescription(store, catalogue);
  if (casino.GameCount() > TVXCasino::MaxGames) __builtin_trap();
  for (const TGameInfo* g : casino.Games)
    if (g == nullptr || catalogue.FindGameByIDStr(g->IDStr) != g) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Lines logged by the previous input go now, so no input ends holding more memory than
  // it started with (which would make every run a leak check).
  vx::ClearLog();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Players(text);
  CasinoStatistics(text);
  CasinoDescription(text);
  return 0;
}
