/*
 * Runs one slot machine game. The constructor picks a machine description by the game's ID, builds
 * the screen, the symbol and group infos and the paylines, and wires buttons and keys to the bet,
 * spin, hold and collect handlers. A spin draws fresh strips for every cell and waits until the
 * cells are still. It then hands the grid, the bet and the per-line coins to the rule, whose
 * outcome is committed to Data and the money ledger before any of it shows. Round states gate the
 * handlers, EndRound drains the bonus queue as free games, and the Returns tallies record bets and
 * pays as they enter the ledger.
 */
#include "games/Slots.h"

#include <algorithm>

#include "core/Checked.h"
#include "core/Exception.h"
#include "core/Log.h"
#include "core/Random.h"
#include "framework/VXContext.h"
#include "framework/VXApplication.h"
#include "framework/VXDebug.h"
#include "framework/VXHost.h"
#include "framework/VXSettings.h"
#include "framework/VXWidgets.h"
#include "games/DoubleUp.h"
#include "games/GameManager.h"
#include "games/SlotsAnims.h"
#include "games/SlotsScene.h"
#include "games/VXCard.h"
#include "games/VXReel.h"

using namespace vx::slots;

namespace {

// Key codes matched in KeyDown, which zeroes the key it handles to mark it consumed.
constexpr uint16_t kKey1 = 49, kKeyB = 66, kKeyC = 67, kKeyE = 69, kKeyM = 77, kKeyV = 86, kKeyX = 88, kKeyZ = 90;
// A spin takes about 120 frames; a cell still running long after that is not being drawn.
constexpr int kMaxReelFrames = 3000;

// Hand key of a line that won nothing. ClearRoundMarks resets every line to it, and JudgeCells
// appends only other keys to a line's label.
std::string Nothing() { return "HAND_NOTHING"; }

}  // namespace

// Copies the counters the rule reads out of the slot data, including reset values and caps that
// SetCounters never writes back. The pools' brace order must match the plRow, plDiamond and
// plCross indices that SetCounters reads back.
TSlotCounters SlotCountersOf(const TSlotsData& d) {
  TSlotCounters c;
  c.CherryStage = d.CherryStage;
  c.CherryStageReset = d.CherryStageReset;
  c.BellStage = d.BellStage;
  c.BellStageReset = d.BellStageReset;
  c.BellBonusValue = d.BellBonusValue;
  c.BellBonusCap = d.BellBonusCap;
  c.PoolSymbol = d.PoolSymbol;
  c.Pools = {d.Pool1, d.Pool2, d.Pool3};
  c.PoolCaps = {d.Pool1Cap, d.Pool2Cap, d.Pool3Cap};
  return c;
}

namespace {

// The values a judgement moves (the stages, the bell value, the pools).
void SetCounters(TSlotsData& d, const TSlotCounters& c) {
  // Reset values and caps are left alone, because the judgement only reads them.
  d.CherryStage = c.CherryStage;
  d.BellStage = c.BellStage;
  d.BellBonusValue = c.BellBonusValue;
  d.Pool1 = c.Pools[plRow];
  d.Pool2 = c.Pools[plDiamond];
  d.Pool3 = c.Pools[plCross];
}

}  // namespace

TSlots::TSlots(TGameInfo* info, TVXContext* context, TVXGameHost* host) : TVXGame(info, context, host) {
  Data = std::make_unique<TSlotsData>();
  Data->BetListEnabled = false;
  Data->MinBet = 5;
  Data->MaxBet = 98;
  Data->BetStep = 1;
  Data->DoubleUpKind = 0;
  Data->DoubleUpLimit = 10;

  // A missing game info or an unknown ID falls back to machine 31's description, with a log line.
  // The members below assume Machine is non-null.
  Machine = FindSlotMachine(info != nullptr ? info->ID : 0);
  if (Machine == nullptr) {
    Log("ERROR: NO SLOT MACHINE FOR GAME " + std::to_string(info != nullptr ? info->ID : 0) + ", BUILT AS GAME 31");
    Machine = FindSlotMachine(31);
  }
  Kind = Machine->Kind;
  Features = Machine->Features;
  ReelClasses = Machine->ReelClasses;
  // The rule, built from the machine description, does both the strip drawing and the judging.
  Rule = std::make_unique<TSlotRule>(*Machine);

  auto* scene = new TSlotsScene(nullptr, Features, context);
  SetScene(scene);
  scene->SetCardSet("CardSet1");
  // The title plate takes the game's own name only when the machine found matches the ID, so a
  // fallback machine keeps the default plate.
  if (info != nullptr && Machine->GameID == info->ID) scene->ImgAdv->TextureInfo.SetName(TSlotsScene::TitlePlateName(info->IDStr));
  DoubleUp = std::make_unique<TVXDoubleUp>(this, scene, Data.get());

  for (const TGroupDef& def : GroupDefs()) {
    auto g = std::make_unique<TVXReelItemGroupInfo>();
    g->Category = def.Category;
    g->GroupName = def.Name;
    g->GroupLinePay = def.LinePay;
    g->GroupCountPay = def.CountPay;
    Groups.push_back(std::move(g));
  }
  // Card machines get the card form of each symbol definition.
  const bool cards = InSet(ReelClasses, scCard);
  // Symbols are numbered from 1 in this order. DrawStrips indexes Symbols with the rule's symbol
  // number minus 1, so the two numberings must agree.
  for (int32_t n = 1; n <= kSymbolCount; ++n) {
    // Kept by the game outside the screen's tree, so they are given the program's context.
    auto s = std::make_unique<TVXReelItemInfo>(nullptr);
    s->SetContext(context);
    s->SetName("REELITEMINFO_" + std::to_string(n));
    s->Assign(SymbolDef(n, cards));
    scene->Symbols.push_back(s.get());
    Symbols.push_back(std::move(s));
  }
  StripLength = kStripLength;

  const std::vector<TLineDef>& defs = LinesOf(Kind);
  for (size_t i = 0; i < defs.size(); ++i) {
    TSlotLine line;
    line.Cells = defs[i].Cells;
    line.Direction = defs[i].Direction;
    // Markers the scene lacks are skipped, so a line may end up with none.
    for (int32_t m : defs[i].Markers)
      if (TVXLine* marker = scene->Marker(m)) line.Markers.push_back(marker);
    // Lines beyond the scene's bet labels get no label, and RefreshBets and JudgeCells then work
    // with a null label.
    if (i < scene->LineBets.size()) line.Label = scene->LineBets[i];
    Lines.push_back(std::move(line));
  }

  scene->BtnSpin->OnClick = [this](TVXComponent*) { Spin(); };
  scene->BtnBet1->OnClick = [this](TVXComponent*) {
    // Bet buttons act only between rounds; BetPress checks the round again itself.
    if (Round.Is(vx::rsIdle)) BetPress(1);
  };
  scene->BtnBet2->OnClick = [this](TVXComponent*) {
    if (Round.Is(vx::rsIdle)) BetPress(2);
  };
  // A hold button's Tag is its column number, which is passed to HoldPress.
  for (TVXButton* hold : scene->HoldButtons) {
    const int32_t column = hold->Tag;
    hold->OnClick = [this, column](TVXComponent*) { HoldPress(column); };
  }
  scene->BtnCashAll->OnClick = [this](TVXComponent*) { CashPress(); };
  for (size_t i = 0; i < scene->LineBets.size(); ++i) {
    const int32_t line = static_cast<int32_t>(i) + 1;
    scene->LineBets[i]->OnMouseEnter = [this, line](TVXComponent*) {
      if (Round.Is(vx::rsIdle)) ShowLine(line);
    };
  }
  scene->OnKeyDown = [this](TVXComponent*, uint16_t& key, TShiftState) { KeyDown(key); };

  RefreshCounters();
  scene->LblBonusSpinCount->SetVisible(false);
  ResetReels();
  scene->SetMessage("PRESS DEAL TO START");
  Results = std::make_unique<TAnimSlotResults>(this);
  Demo = std::make_unique<TSlotsDemo>(this);
  // The opening bet goes through BetPress. If BetsTouched starts at 0, the first press sets side 1
  // to one coin and side 2 to zero, so eight presses per side end at 8 and 8, and a 1x3 machine
  // ends at 1 and 1.
  const int presses = Kind == mk1x3 ? 1 : 8;
  for (int i = 0; i < presses; ++i) BetPress(1);
  for (int i = 0; i < presses; ++i) BetPress(2);
  UpdateCredit();
}

void TSlots::LoadData() {
  // FileName is built only when both settings and game info exist; otherwise Load uses whatever
  // FileName already holds.
  if (const TVXSetting* settings = Settings(); settings != nullptr && GameInfo != nullptr)
    Data->FileName = settings->CasinosFolder + CasinoName() + "\\" + GameInfo->IDStr + ".dat";
  // The slot data publishes nothing: loading keeps every slot value as it starts.
  Data->Load();
}

void TSlots::TakeOpeningCredit() {
  // Three times, whatever the bank holds: a bank short of 100 hears it from the dialog.
  for (int i = 0; i < 3; ++i) OpenCreditForm(false);
}

void TSlots::StartAttract() { StartDemo(); }

TSlots::~TSlots() {
  // The animations and the screen point at the symbols: they go first.
  Demo.reset();
  Results.reset();
  DoubleUp.reset();
  // SlotsScene is a cast of the same pointer as Scene, so both are cleared once it is deleted.
  delete Scene;
  Scene = nullptr;
  SlotsScene = nullptr;
}

void TSlots::SetScene(TVXGameScene* scene) {
  TVXGame::SetScene(scene);
  // SlotsScene is null when the scene is not a TSlotsScene, and most helpers below check for that.
  SlotsScene = dynamic_cast<TSlotsScene*>(scene);
}

// Returns the first group with that category, or null if there is none.
TVXReelItemGroupInfo* TSlots::GroupByClass(uint8_t category) const {
  for (const auto& g : Groups)
    if (g->Category == category) return g.get();
  return nullptr;
}

TVXReelItemInfo* TSlots::SymbolById(int32_t id) const {
  for (const auto& s : Symbols)
    if (s->Id == id) return s.get();
  return nullptr;
}

// Cells are numbered from 1 to CellCount. Without a scene the count is zero, so every loop over
// the cells does nothing.
int32_t TSlots::CellCount() const { return SlotsScene != nullptr ? static_cast<int32_t>(SlotsScene->Reels.size()) : 0; }

TVXReel* TSlots::Cell(int32_t n) const { return SlotsScene != nullptr ? SlotsScene->Reel(n) : nullptr; }

// 0 stands for a missing cell or a cell with no current symbol.
int32_t TSlots::CellId(int32_t n) const {
  const TVXReel* reel = Cell(n);
  const TVXReelItemInfo* s = reel != nullptr ? reel->CurrentSymbol() : nullptr;
  return s != nullptr ? s->Id : 0;
}

// Entry i holds the symbol id of cell i+1, the order in which the rule reads the grid.
std::vector<int32_t> TSlots::Grid() const {
  std::vector<int32_t> grid;
  for (int32_t n = 1; n <= CellCount(); ++n) grid.push_back(CellId(n));
  return grid;
}

// After a failure the round is closed out. The double-up flag is dropped without accounting, the
// bonuses and free games are cleared, and the cells are settled so nothing keeps moving.
void TSlots::Recover(const std::exception& e) {
  TVXGame::Recover(e);
  inDoubleUp_ = false;
  Data->ClearBonuses();
  Data->FreeGamesLeft = 0;
  if (DoubleUp != nullptr) DoubleUp->SetActive(false);
  for (int32_t n = 1; n <= CellCount(); ++n) Cell(n)->Settle();
  Round.End();
  ShowWin();
  UpdateCredit();
}

void TSlots::Pause(uint64_t ms) { GameWait(ms); }

// --- Bets ----------------------------------------------------------------------------------

void TSlots::BetPress(int side) {
  // Between rounds only, keys included: the round judges its spin and its free games by the
  // coins on each line, so coins moved while the reels run or a win waits would have lines
  // paid (card hands, bonus lines) that the bet taken never staked.
  if (!Round.Is(vx::rsIdle) || (side != 1 && side != 2)) return;
  // References into Data, so the update below writes the pressed side directly.
  int32_t& mine = side == 1 ? Data->Bet1Coins : Data->Bet2Coins;
  int32_t& other = side == 1 ? Data->Bet2Coins : Data->Bet1Coins;
  // A side already at MaxBet ignores further presses.
  if (mine >= Data->MaxBet) return;
  // Spin zeroes BetsTouched, so the first press after a spin starts a fresh bet. With 5 and 3
  // coins, a press on side 2 leaves side 2 at 1 and side 1 at 0.
  if (Data->BetsTouched == 0) {
    Data->BetsTouched = 1;
    mine = 1;
    other = 0;
  } else {
    mine = vx::CheckedAdd(mine, 1);
  }
  DealCoins();
  RefreshBets();
  UpdateCredit();
  // When GetBet reaches twice MaxBet, the press starts the spin by itself.
  if (Data->GetBet() == 2 * Data->MaxBet) Spin();
}

void TSlots::DealCoins() {
  // DealLineCoins spreads the two sides' coins over the lines, and lines beyond what it returns
  // get 0.
  const std::vector<int32_t> coins = DealLineCoins(Kind, Data->Bet1Coins, Data->Bet2Coins);
  for (size_t i = 0; i < Lines.size(); ++i) Lines[i].Coins = i < coins.size() ? coins[i] : 0;
}

void TSlots::RefreshBets() {
  if (SlotsScene == nullptr) return;
  vx::SetLabelValue(SlotsScene->LblBet1V, Data->Bet1Coins);
  vx::SetLabelValue(SlotsScene->LblBet2V, Data->Bet2Coins);
  for (TSlotLine& line : Lines) vx::SetLabelValue(line.Label, line.Coins);
}

void TSlots::RefreshCounters() {
  TSlotsScene* s = SlotsScene;
  if (s == nullptr) return;
  // Labels of features a machine lacks do not exist there.
  vx::SetLabelValue(s->LblCherryBonusStage, Data->CherryStage);
  vx::SetLabelValue(s->LblBellBonusStage, Data->BellStage);
  vx::SetLabelValue(s->LblBellBonusValue, Data->BellBonusValue);
  vx::SetLabelValue(s->LblPoolV[0], Data->Pool1);
  vx::SetLabelValue(s->LblPoolV[1], Data->Pool2);
  vx::SetLabelValue(s->LblPoolV[2], Data->Pool3);
}

// --- Reels ---------------------------------------------------------------------------------

void TSlots::DrawStrips(TStripMode mode, TForcedSymbol forced) {
  int32_t cheat = rcNone;
  // Cheats apply only to normal spins in developer mode with a debug window open, so free-game
  // strips never carry them.
  if (mode == smNormal && DeveloperMode() && DebugWindow() != nullptr)
    cheat = DebugWindow()->CheatReelsIndex();
  // Returns the symbol id the chosen cheat puts in a cell, or 0 to leave the cell as drawn.
  auto cheatSymbol = [&](int32_t cell) -> int32_t {
    auto in = [cell](const std::vector<int32_t>& cells) {
      return std::find(cells.begin(), cells.end(), cell) != cells.end();
    };
    const std::vector<int32_t>& middleRow = PoolCells(plRow);
    switch (cheat) {
      case rcBar1: return in(middleRow) ? kBar1 : 0;
      case rcCherryLine: return in(middleRow) ? kCherry : 0;
      case rcSevenLine: return in(middleRow) ? kSeven : 0;
      case rcCross: return in(PoolCells(plCross)) ? kMelon : 0;
      case rcBellLine: return in(middleRow) ? kBell : 0;
      default: return 0;
    }
  };
  for (int32_t n = 1; n <= CellCount(); ++n) {
    TVXReel* reel = Cell(n);
    reel->Strip.clear();
    // Each strip is StripLength symbols drawn by the rule. DrawSymbolNumber gives a 1-based
    // number, hence the minus 1.
    for (int32_t e = 0; e < StripLength; ++e)
      reel->Strip.push_back(Symbols[static_cast<size_t>(Rule->DrawSymbolNumber(mode, vx::Rng()) - 1)].get());
    // Only strip entry 0 is ever overridden: by the forced symbol first, then by the cheat if it
    // names one for this cell.
    int32_t first = ForcedSymbolId(forced);
    // The developer's choice touches only the cells this machine has.
    if (const int32_t c = cheatSymbol(n); c != 0) first = c;
    if (first != 0) reel->Strip[0] = SymbolById(first);
  }
}

void TSlots::ResetReels() {
  if (SlotsScene == nullptr) return;
  // The double-up screen and all line markers are hidden before normal strips are drawn and the
  // cells reset.
  SlotsScene->ShowDoubleUp(false);
  for (TVXLine* marker : SlotsScene->LineMarkers) marker->SetVisible(false);
  DrawStrips(smNormal);
  for (TVXReel* reel : SlotsScene->Reels) reel->Reset();
}

void TSlots::StartReels() {
  for (int32_t n = 1; n <= CellCount(); ++n) Cell(n)->Start();
}

bool TSlots::ReelsStill() const {
  for (int32_t n = 1; n <= CellCount(); ++n)
    if (!Cell(n)->Still()) return false;
  return true;
}

void TSlots::WaitForReels() {
  TVXMainWindow* main = Context() != nullptr ? Context()->MainWindow : nullptr;
  // Without a main window the cells are stepped here. With one, messages are pumped, and a false
  // return from ProcessMessage ends the wait early.
  for (int frame = 0; !ReelsStill(); ++frame) {
    if (frame > kMaxReelFrames) {
      Log("ERROR: THE REELS DID NOT STOP; THEY ARE STOPPED WHERE THEY STAND");
      break;
    }
    if (main == nullptr) {
      // No window draws the cells: they run here, one frame at a time.
      for (int32_t n = 1; n <= CellCount(); ++n) Cell(n)->StepMotion();
      continue;
    }
    if (!main->ProcessMessage()) break;
  }
  // Settling runs however the loop ended, so the judgement that follows always reads still cells.
  for (int32_t n = 1; n <= CellCount(); ++n) Cell(n)->Settle();
}

void TSlots::StopColumn(int32_t column) {
  // The column's cells stop one by one, 5 ms apart, with no pause after the last.
  const std::vector<int32_t> cells = ColumnCells(Kind, column);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (TVXReel* reel = Cell(cells[i])) reel->QuickStop();
    if (i + 1 < cells.size()) Pause(5);
  }
}

// --- Highlights ----------------------------------------------------------------------------

void TSlots::ClearHighlights() {
  if (SlotsScene == nullptr) return;
  SlotsScene->LblMessage->SetBlinking(false);
  for (TVXLine* marker : SlotsScene->LineMarkers) marker->SetVisible(false);
  for (TVXImage* box : SlotsScene->ReelBoxes) {
    box->StopEffect(ueEffect2, true);
    box->StopEffect(ueEffect3, true);
  }
  for (TVXReel* reel : SlotsScene->Reels) reel->SetBlinking(false);
}

void TSlots::ClearRoundMarks() {
  // Marks from the last round go before the next draw, so a free game or spin never shows the
  // previous wins.
  for (TSlotLine& line : Lines) line.HandKey = Nothing();
  for (int32_t n = 1; n <= CellCount(); ++n) {
    Cell(n)->LineWinMark = 0;
    Cell(n)->CountWinMark = 0;
  }
  ClearHighlights();
}

void TSlots::ShowLine(int32_t line) {
  // Line numbers are 1-based, and out-of-range numbers are ignored.
  if (line < 1 || line > static_cast<int32_t>(Lines.size())) return;
  for (TVXLine* marker : Lines[static_cast<size_t>(line - 1)].Markers)
    if (!marker->Visible()) marker->ShowFor(100);
}

// --- Evaluation ----------------------------------------------------------------------------

TSlotOutcome TSlots::JudgeCells(int64_t bet, TStripMode mode) {
  std::vector<int32_t> coins;
  // Coins are gathered in line order, the same order in which HandKeys comes back.
  for (const TSlotLine& line : Lines) coins.push_back(line.Coins);
  TSlotOutcome o = Rule->Judge(Grid(), bet, coins, SlotCountersOf(*Data), mode);
  // Counters are written back at once, before any pay is shown. Spin later moves the cherry and
  // bell stages on to their after-bonus values.
  SetCounters(*Data, o.Judged);
  // Line bonuses join the queue here; Spin pushes the cherry and bell bonuses after them.
  for (uint8_t kind : o.LineBonuses) Data->PushBonus(kind);
  for (size_t i = 0; i < Lines.size() && i < o.HandKeys.size(); ++i) {
    TSlotLine& line = Lines[i];
    line.HandKey = o.HandKeys[i];
    // A winning line's hand is appended to its label's current caption.
    if (line.HandKey != Nothing() && line.Label != nullptr) line.Label->SetText(line.Label->Caption() + " " + line.HandKey);
  }
  // Cell n takes mark n-1. Cells past the end of the marks keep the zero that ClearRoundMarks gave
  // them.
  for (int32_t n = 1; n <= CellCount() && static_cast<size_t>(n) <= o.CountMarks.size(); ++n)
    Cell(n)->CountWinMark = o.CountMarks[static_cast<size_t>(n - 1)];
  if (SlotsScene != nullptr) SlotsScene->LblInfo->SetText("Win: " + o.Info);
  return o;
}

int64_t TSlots::EvaluateTotal(int64_t bet, int64_t* cardLines) {
  // Free games judge in free-game mode; cardLines is optional and receives the card line pay.
  const TSlotOutcome o = JudgeCells(bet, smFreeGame);
  if (cardLines != nullptr) *cardLines = o.CardLinePay;
  return o.Win();
}

// --- Pools ---------------------------------------------------------------------------------

void TSlots::ShowPoolGrowth(bool grew) {
  TSlotsScene* s = SlotsScene;
  RefreshCounters();
  // RefreshCounters runs either way; the effect runs only when the pools grew and the middle box
  // exists.
  if (!grew || s == nullptr || s->ReelBox(kMiddleCell) == nullptr) return;
  // Pause lets messages run, so the box may be destroyed meanwhile. The weak reference lets the
  // effect be stopped only if the box still exists.
  vx::WeakRef<TVXCustomControl> box(s->ReelBox(kMiddleCell));
  s->ReelBox(kMiddleCell)->StartEffect(ueEffect2);
  Pause(2000);
  if (!box) return;
  s->ReelBox(kMiddleCell)->StopEffect(ueEffect2, true);
}

// Any pool index other than row and diamond maps to Pool3.
int32_t& TSlots::PoolValue(int pool) { return pool == plRow ? Data->Pool1 : pool == plDiamond ? Data->Pool2 : Data->Pool3; }

void TSlots::ShowPoolWins(const TSlotOutcome& outcome) {
  TSlotsScene* s = SlotsScene;
  // The pays were already committed by DecidePay in Spin. Here each win's cells blink, the amount
  // counts from the pool label into the credit, and Data's pool then takes its after-value.
  for (const TPoolWin& w : outcome.PoolWins) {
    for (int32_t c : PoolCells(w.Pool)) {
      Cell(c)->LineWinMark = 1;
      Cell(c)->SetBlinking(true);
      s->ReelBox(c)->StartEffect(ueEffect3);
    }
    s->SetMessage("POOL");
    s->LblMessage->SetBlinking(true);
    ShowPay(w.Amount, s->LblPoolV[w.Pool]);
    PoolValue(w.Pool) = outcome.After.Pools[static_cast<size_t>(w.Pool)];
    vx::SetLabelValue(s->LblPoolV[w.Pool], PoolValue(w.Pool));
    ClearHighlights();
  }
}

void TSlots::DecidePay(int64_t amount, int64_t& returns) {
  // Refused before anything changes; pending until it has counted into the credit. Counted
  // in Returns as it enters the ledger: a press meanwhile sees the books.
  Data->Money.CheckCreditRoom(vx::CheckedAdd64(amount, Data->Money.Pending()));
  Data->Money.PayPending(amount);
  returns += amount;
}

void TSlots::ShowPay(int64_t amount, TVXLabel* from) {
  if (SlotsScene != nullptr && from != nullptr) {
    vx::SetLabelValue(from, amount);
    // The amount counts from the source label into the credit label.
    CountTransfer(from, SlotsScene->LblCreditV, -1);
  }
  // The amount is clamped into the uint32 range, so a negative amount books 0.
  Data->Money.BookPendingPart(static_cast<uint32_t>(std::clamp<int64_t>(amount, 0, UINT32_MAX)));
  TVXGame::UpdateCredit();
}

// --- The round -----------------------------------------------------------------------------

void TSlots::Spin() {
  Guarded([this] {
    if (Round.Is(vx::rsSpinning)) {
      // The quick stop; the running round waits for the cells itself.
      for (int32_t c = 1; c <= ShapeOf(Kind).Columns; ++c) StopColumn(c);
      return;
    }
    if (!Round.Is(vx::rsIdle)) return;
    const int64_t bet = Data->GetBet();
    // There is no spin without a positive bet, credit covering it, and no win still waiting to be
    // collected.
    if (bet <= 0 || static_cast<int64_t>(Data->Money.Credit()) < bet || Data->Money.Win() != 0) return;
    if (!CanStartRound()) return;
    TSlotsScene* s = SlotsScene;
    Round.Begin();
    Round.Wait(vx::rsSpinning);
    RefreshBets();
    StopResults();
    StopDemo();
    s->SetMessage("");
    ResetReels();
    ClearRoundMarks();
    Data->ClearBonuses();
    Data->FreeGamesLeft = 0;
    // Clearing BetsTouched makes the next bet press start a fresh bet.
    Data->BetsTouched = 0;
    if (!TakeBet()) {
      // If the bet cannot be taken, the round goes back to idle uncommitted.
      Round.Resume(vx::rsIdle);
      return;
    }
    // The bet is gone before a reel turns.
    Round.Commit();
    // The spin's bet is kept for the free games that EndRound plays on its behalf.
    roundBet_ = bet;
    ++Returns.Spins;
    Returns.Bets += bet;
    DrawStrips(smNormal);
    StartReels();
    WaitForReels();
    // Paying: every button waits until the spin's outcome is settled. Everything the cells
    // pay (pools, lines and counts, the bell bonus) is decided and committed at once, before
    // any of it shows.
    Round.Begin();
    const TSlotOutcome o = JudgeCells(roundBet_, smNormal);
    // Pool and bell pays go pending into the credit. PayWin holds the line and count total as the
    // win to collect or gamble.
    for (const TPoolWin& w : o.PoolWins) DecidePay(w.Amount, Returns.Pools);
    Data->Money.PayWin(o.Win());
    Returns.CardLinePays += o.CardLinePay;
    Returns.CountPays += o.CountPay;
    if (o.BellBonus) DecidePay(o.BellPay, Returns.Bell);
    Round.Commit();
    // Pools are shown only on machines with the pool feature.
    if (Has(sfPools)) {
      ShowPoolGrowth(o.PoolsGrew);
      ShowPoolWins(o);
    }
    ShowWin();
    if (o.CherryBonus) {
      Data->PushBonus(bkCherry);
      // Data's stage moves from the judged value written by JudgeCells to the after-bonus value as
      // the bonus shows.
      Data->CherryStage = o.After.CherryStage;
      RefreshCounters();
      s->ImgCherryBonus->SetBlinking(true);
      Pause(2000);
      s->ImgCherryBonus->SetBlinking(false);
      RefreshCounters();
    }
    if (o.BellBonus) {
      Data->PushBonus(bkBell);
      Data->BellStage = o.After.BellStage;
      RefreshCounters();
      s->ImgBellBonus->SetBlinking(true);
      Pause(2000);
      s->SetMessage("POOL");
      // The bell pay counts from the bell value label, and the value then drops to its after-bonus
      // amount.
      ShowPay(o.BellPay, s->LblBellBonusValue);
      Data->BellBonusValue = o.After.BellBonusValue;
      ClearHighlights();
      s->ImgBellBonus->SetBlinking(false);
      RefreshCounters();
    }
    StartResults();
    // A win waits in rsWon for a collect or the double-up, both of which reach EndRound and the
    // queued bonuses; with no win the round ends here, leaving the queue unplayed.
    if (Data->Money.Win() > 0) {
      Round.Wait(vx::rsWon);
      return;
    }
    s->SetMessage("GAME OVER");
    Round.End();
  });
}

// Returns true when the free game left a win waiting to be collected, with the round in rsWon.
bool TSlots::PlayFreeGame() {
  TSlotsScene* s = SlotsScene;
  // The double-up screen may still be up from the gamble. It stays for a pause, then hides unless
  // the game was closed meanwhile.
  if (s->DoubleUpShown()) {
    Pause(2000);
    // Closed meanwhile: the bonuses are gone with the round.
    if (Data->FreeGamesLeft < 1) return false;
    s->ShowDoubleUp(false);
  }
  ClearRoundMarks();
  DrawStrips(smFreeGame);
  StartReels();
  WaitForReels();
  Round.Begin();
  ++Returns.FreeGamesPlayed;
  // Free games pay on the spin's bet, not on the current coins.
  const int64_t total = EvaluateTotal(roundBet_);
  Data->Money.PayWin(total);
  Returns.FreeGames += total;
  Round.Commit();
  ShowWin();
  StartResults();
  if (Data->Money.Win() > 0) {
    Round.Wait(vx::rsWon);
    return true;
  }
  s->SetMessage("GAME OVER");
  return false;
}

void TSlots::EndRound() {
  TSlotsScene* s = SlotsScene;
  if (s == nullptr) {
    Round.End();
    return;
  }
  // The double-up's gain is counted before the screen and queue are handled.
  AccountDoubleUp();
  // With no free game to follow, the reels come back as the double-up ends (a lost card first
  // stays up for the double-up's pause), clear of the gambled win's marks. A free game brings
  // them back itself.
  if (s->DoubleUpShown() && Data->BonusCount() == 0) {
    if (DoubleUp != nullptr && DoubleUp->Lost) Pause(2000);
    s->ShowDoubleUp(false);
    ClearHighlights();
  }
  // Free games follow one another here, each counted off once it has been played.
  for (;;) {
    if (Data->BonusCount() == 0) {
      s->LblBonusSpinCount->SetVisible(false);
      for (TVXReel* reel : s->Reels)
        for (int e = ueEffect2; e <= kCherryBonusEffect; ++e) reel->StopEffect(e, true);
      GameRenderNow();
      StartDemo();
      Round.End();
      return;
    }
    // Between free games the round sits in spinning, so hold presses stop columns and other
    // presses stay out.
    if (!Round.Is(vx::rsSpinning)) Round.Wait(vx::rsSpinning);
    // No games remain from the top bonus, so the next one in the queue is opened after a pause.
    if (Data->FreeGamesLeft < 1) {
      Pause(1000);
      if (Data->BonusCount() == 0) return;  // closed meanwhile: the bonuses went with the round
      const TBonusGames bonus = BonusGamesOf(Data->TopBonus());
      if (bonus.Games == 0) {
        // Dropped, so the queue always empties.
        Log("ERROR : Unknown bonus game");
        Data->PopBonus();
        continue;
      }
      for (TVXReel* reel : s->Reels) {
        for (int e = ueEffect2; e <= kCherryBonusEffect; ++e) reel->StopEffect(e, true);
        reel->StartEffect(bonus.Effect);
      }
      Data->FreeGamesLeft = bonus.Games;
    }
    s->LblBonusSpinCount->SetText(Data->FreeGamesLeft == 1 ? "LAST GAME"
                                                            : std::to_string(Data->FreeGamesLeft) + " GAMES LEFT");
    s->LblBonusSpinCount->SetVisible(true);
    const bool won = PlayFreeGame();
    // Closing the game meanwhile has dropped the bonuses: nothing is left to count off.
    if (Data->FreeGamesLeft > 0) {
      --Data->FreeGamesLeft;
      // A bonus leaves the queue only after its last game, so the counter label reads the
      // remaining games of the top bonus.
      if (Data->FreeGamesLeft == 0) Data->PopBonus();
    }
    // A won free game returns here. Collecting it goes through TransferWin, which calls EndRound
    // again to continue the queue.
    if (won) return;
    if (!Round.Is(vx::rsBusy)) return;  // closing, or settled meanwhile
  }
}

void TSlots::StartResults() {
  // Each start and stop helper checks Running first, so repeated calls do nothing.
  if (Results != nullptr && !Results->Running) Results->Run();
}

void TSlots::StopResults() {
  if (Results != nullptr && Results->Running) Results->Finish();
}

void TSlots::StartDemo() {
  if (Demo != nullptr && !Demo->Running) Demo->Run();
}

void TSlots::StopDemo() {
  if (Demo != nullptr && Demo->Running) Demo->Finish();
}

// --- Collecting and the double-up ---------------------------------------------------------

void TSlots::CashPress() {
  // Acts only while a win waits or during the double-up.
  if (!Round.Is(vx::rsWon) && !Round.Is(vx::rsDoubleUp)) return;
  Guarded([this] {
    // The double-up is deactivated before the win moves, so no choice lands on a win already
    // collected.
    if (DoubleUp != nullptr) DoubleUp->SetActive(false);
    TransferWin(SlotsScene->LblWinV, nullptr);
  });
}

void TSlots::TransferWin(TVXLabel* WinLabel, TVXLabel* SecondLabel) {
  StopResults();
  Round.Begin();
  // Accounting runs before the base transfer moves the win, while Money.Win still holds the
  // gambled amount.
  AccountDoubleUp();
  TVXGame::TransferWin(WinLabel, SecondLabel);
  ClearHighlights();
  // The win is in the credit: the results' "WIN" would stand over a win of 0.
  if (SlotsScene != nullptr) SlotsScene->SetMessage("GAME OVER");
  EndRound();
}

void TSlots::AccountDoubleUp() {
  // The flag is cleared so each double-up is counted once. A win of 40 doubled to 80 adds 40; lost
  // to 0, it adds -40.
  if (!inDoubleUp_) return;
  inDoubleUp_ = false;
  Returns.DoubleUp += static_cast<int64_t>(Data->Money.Win()) - winBeforeDoubleUp_;
}

void TSlots::CollectWin() {
  // The double-up's final collect: the win goes into the credit.
  AccountDoubleUp();
  // Unlike TransferWin, this does not call EndRound or change the round state.
  TVXGame::TransferWin(SlotsScene != nullptr ? SlotsScene->LblWinV : nullptr, nullptr);
}

bool TSlots::CollectWinForFinish() {
  CollectWin();
  // Always false, after collecting.
  return false;
}

void TSlots::DealDoubleUpCards() {
  // Ten different cards without jokers and sevens.
  for (size_t p = 0; p < Data->DealtDoubleUpCards.size(); ++p) {
    int32_t n = 0;
    for (;;) {
      n = Random(52) + 1;
      // (n-1)%13+1 is the rank within a run of 13, so n = 20 gives (19%13)+1 = 7 and is drawn
      // again. Only the positions filled before p are checked for repeats.
      if ((n - 1) % 13 + 1 == 7) continue;
      if (std::find(Data->DealtDoubleUpCards.begin(), Data->DealtDoubleUpCards.begin() + static_cast<std::ptrdiff_t>(p), n) !=
          Data->DealtDoubleUpCards.begin() + static_cast<std::ptrdiff_t>(p))
        continue;
      break;
    }
    Data->DealtDoubleUpCards[p] = n;
  }
}

void TSlots::StartDoubleUp() {
  Round.Begin();
  StopResults();
  Log("INFO : DOUBLE-UP GAME STARTED");
  // The win is recorded before any card is dealt, as the base for AccountDoubleUp.
  winBeforeDoubleUp_ = Data->Money.Win();
  DealDoubleUpCards();
  Data->DoubleUpKind = 0;
  // Kind and limit are reset to the constructor's values for every double-up.
  Data->DoubleUpLimit = 10;
  inDoubleUp_ = true;
  DoubleUp->Offer(0, false);
  SlotsScene->ShowDoubleUp(true);
  Round.Wait(vx::rsDoubleUp);
}

void TSlots::HoldPress(int32_t column) {
  Guarded([this, column] {
    if (Round.Is(vx::rsWon)) {
      // While a win waits, only the middle button acts: it starts the double-up.
      if (column == 2) StartDoubleUp();
      return;
    }
    if (Round.Is(vx::rsDoubleUp)) {
      if (DoubleUp == nullptr || !DoubleUp->Active) return;
      // The outer buttons pick choices 0 and 1.
      if (column == 1) {
        DoubleUp->Choose(0);
      } else if (column == 3) {
        DoubleUp->Choose(1);
      } else if (column == 2 && DeveloperMode()) {
        // A button that always wins is the developer's only.
        DoubleUp->Choose(DoubleUp->WinningChoice());
      }
      return;
    }
    // Any other time (the attract mode's spins included) it stops its column; busy, nothing.
    if (!Round.Is(vx::rsBusy)) StopColumn(column);
  });
}

// --- Keys ----------------------------------------------------------------------------------

void TSlots::KeyDown(uint16_t& key) {
  switch (key) {
    case kKeyM: key = 0; Spin(); return;
    case kKeyZ: key = 0; BetPress(1); return;
    case kKeyX: key = 0; BetPress(2); return;
    case kKeyC: key = 0; HoldPress(1); return;
    case kKeyV: key = 0; HoldPress(2); return;
    case kKeyB: key = 0; HoldPress(3); return;
    case kKey1:
      key = 0;
      for (size_t i = 0; i < Lines.size(); ++i) ShowLine(static_cast<int32_t>(i) + 1);
      return;
    // Logs the cells as rows of three, with a symbol's name or "-" when there is none; empty rows
    // past CellCount are skipped.
    case kKeyE: {
      key = 0;
      Log("SLOTLINES");
      for (int32_t row = 0; row < 3; ++row) {
        std::string text;
        for (int32_t n = row * 3 + 1; n <= row * 3 + 3 && n <= CellCount(); ++n) {
          const TVXReelItemInfo* s = Cell(n)->CurrentSymbol();
          text += (text.empty() ? "" : " ") + (s != nullptr ? s->ItemName : std::string("-"));
        }
        if (!text.empty()) Log(text);
      }
      return;
    }
    default: break;
  }
}

// --- Closing -------------------------------------------------------------------------------

void TSlots::SettleOnClose() {
  // Everything in motion stops and the bonuses are dropped before the base close. The pauses in
  // PlayFreeGame and EndRound notice the closing by finding FreeGamesLeft or BonusCount at zero.
  StopDemo();
  StopResults();
  if (DoubleUp != nullptr) DoubleUp->SetActive(false);
  for (int32_t n = 1; n <= CellCount(); ++n) Cell(n)->Settle();
  Data->ClearBonuses();
  Data->FreeGamesLeft = 0;
  TVXGame::SettleOnClose();
}
