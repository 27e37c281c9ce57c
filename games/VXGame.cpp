/*
 * Provides the shared base of every game: label helpers for whole numbers, main-window services
 * reached through a control's context, the controls common to each game screen, and TVXGame's
 * money operations. Every amount changes through the game data's ledger (Money); the credit and
 * win labels are rewritten afterwards by UpdateCredit and ShowWin, and CountTransfer only animates
 * them. Cash-out, win transfer, error recovery, leaving a visit and closing all end in ledger
 * calls, with money that reaches the bank added to the tally's credit-out.
 */
#include "games/VXGame.h"

#include <algorithm>
#include <limits>

#include "core/Checked.h"
#include "core/Exception.h"
#include "core/Log.h"
#include "core/StrUtils.h"
#include "framework/VXApplication.h"
#include "framework/VXContext.h"
#include "framework/VXHost.h"
#include "framework/VXParticles.h"
#include "framework/VXWidgets.h"
#include "games/GameData.h"
#include "games/VXCard.h"

namespace {
constexpr uint32_t kUInt32Max = std::numeric_limits<uint32_t>::max();
// The frame count that CountTransfer's large step aims to keep a count within.
constexpr int64_t kCountFrames = 2000;
}  // namespace

namespace vx {

// Parses the trimmed caption: " 250 " gives 250, while "-5", empty or non-numeric text gives -1,
// as does a null label.
int64_t LabelValue(const TVXLabel* label) {
  if (label == nullptr) return -1;
  const auto v = TryStrToInt64(Trim(label->Caption()));
  return (v && *v >= 0) ? *v : -1;
}

void SetLabelValue(TVXLabel* label, int64_t value) {
  if (label != nullptr) label->SetText(std::to_string(value));
}

}  // namespace vx

// --- TVXGameScene ----------------------------------------------------------------------

TVXGameScene::TVXGameScene(TVXComponent* owner, TVXContext* context) : TVXScene(owner, context) {
  // Only with particle effects on, which the settings force off whenever they load.
  vx::AddSceneParticles(this, "PS_CUSTOM1", pkFireworks);
  for (int i = 0; i < 3; ++i) ImgCustom[i] = Make<TVXImage>("IMG_CUSTOM" + std::to_string(i + 1));
  LblMessage = Make<TVXLabel>("LBL_MESSAGE");
  LblMessage->SetText("***");
  PnlDoubleUp = Make<TVXPanel>("PNL_DOUBLEUP");
  LblDupTitle = Make<TVXLabel>("LBL_DUPTITLE", PnlDoubleUp);
  // Ten face-down double-up cards CARD_DUP_1 to CARD_DUP_10, each tagged with its position and
  // textured CARD_n from the cards.dll folder.
  for (int i = 0; i < 10; ++i) {
    TVXCard* card = new TVXCard(this);
    card->SetName("CARD_DUP_" + std::to_string(i + 1));
    card->Tag = i + 1;
    card->TextureInfo.SetFolder("cards.dll");
    card->TextureInfo.SetName("CARD_" + std::to_string(i + 1));
    card->SetParent(PnlDoubleUp);
    AddControl(card);
    card->SetFaceDown(true);
    card->UpdateImage();
    DupCards[i] = card;
  }
  LblDupHit = Make<TVXLabel>("LBL_DUPHIT", PnlDoubleUp);
  ImgDupHitDown = Make<TVXImage>("IMG_DUPHITDOWN", PnlDoubleUp);
  ImgDupHitUp = Make<TVXImage>("IMG_DUPHITUP", PnlDoubleUp);
  ImgSeries = new TVXImage(this);
  ImgSeries->SetName("IMG_SERIES");
  ImgSeries->TextureInfo.SetFolder("SERIES\\S_3");
  ImgSeries->TextureInfo.SetName("IMG");
  ImgSeries->SetParent(PnlDoubleUp);
  AddControl(ImgSeries);
}

void TVXGameScene::SetMessage(const std::string& text) {
  if (LblMessage != nullptr) LblMessage->SetText(text);
}

namespace {
TVXMainWindow* MainWindowOf(const TVXComponent& c) {
  const TVXContext* ctx = c.Context();
  return ctx != nullptr ? ctx->MainWindow : nullptr;
}
}  // namespace

namespace vx {

// True when there is no main window, so a caller without one goes on as if the wait had completed.
bool GameWait(const TVXComponent& where, uint64_t ms) {
  TVXMainWindow* main = MainWindowOf(where);
  return main == nullptr || main->Wait(ms);
}

void GameRenderNow(const TVXComponent& where) {
  if (TVXMainWindow* main = MainWindowOf(where)) main->RenderNow();
}

void GamePlaySound(const TVXComponent& where, const std::string& name) { where.Host().PlaySound(name); }

int32_t GameMessageBox(const TVXComponent& where, const std::string& text, int32_t kind, int32_t buttons) {
  if (TVXMainWindow* main = MainWindowOf(where)) return main->MessageBox(text, kind, 0, buttons);
  Log(text);
  // Without a window an OK button counts as accepted; a Yes/No question gets mrNo, so a
  // confirmation is declined.
  return (buttons & mbOK) != 0 ? mrOk : mrNo;
}

}  // namespace vx

// --- TVXGame ---------------------------------------------------------------------------

TVXGame::TVXGame(TGameInfo* info, TVXContext* context, TVXGameHost* host)
    : GameInfo(info), context_(context), host_(host) {}

// The lifetime ends before the owned scene is deleted.
TVXGame::~TVXGame() {
  EndLife();
  delete Scene;
  Scene = nullptr;
}

vx::TPlayerBank* TVXGame::PlayerBank() { return host_ != nullptr ? host_->PlayerBank() : nullptr; }

bool TVXGame::DeveloperMode() const { return context_ != nullptr && context_->DeveloperMode(); }

const TVXSetting* TVXGame::Settings() const { return context_ != nullptr ? context_->Setting.get() : nullptr; }

std::string TVXGame::CasinoName() const {
  return context_ != nullptr ? context_->CasinoName() : std::string("MakeDefault");
}

TfrmDebug* TVXGame::DebugWindow() const { return context_ != nullptr ? context_->DebugWindow.get() : nullptr; }

int32_t TVXGame::GameMessageBox(const std::string& text, int32_t kind, int32_t buttons) {
  if (Scene != nullptr) return vx::GameMessageBox(*Scene, text, kind, buttons);
  Log(text);
  return (buttons & mbOK) != 0 ? mrOk : mrNo;
}

uint64_t TVXGame::TotalMoney() { return GetGameData()->Money.Total(PlayerBank()); }

bool TVXGame::TakeBet() {
  // The ledger decides whether the bet is taken; the label is refreshed either way.
  const bool taken = GetGameData()->Money.TakeBet(GetGameData()->GetBet());
  UpdateCredit();
  return taken;
}

void TVXGame::TakeOpeningCredit() {
  const vx::TPlayerBank* bank = PlayerBank();
  if (bank != nullptr && bank->Balance() >= 100) OpenCreditForm(false);
}

bool TVXGame::CanStartRound() {
  if (GetGameData()->Money.MayStartRound(PlayerBank())) return true;
  // DEAL and SPIN would do nothing, the player not knowing why.
  if (Scene != nullptr) Scene->SetMessage(MoneyLimitMessage);
  return false;
}

bool TVXGame::AtMoneyLimit() { return GetGameData()->Money.PastCeiling(PlayerBank()); }

void TVXGame::UpdateCredit() {
  if (Scene == nullptr || Scene->CreditLabel == nullptr) return;
  const TVXGameData* data = GetGameData();
  vx::SetLabelValue(Scene->CreditLabel, data->Money.Credit());
  const int64_t bet = data->GetBet();
  // The credit blinks while it cannot cover the bet, e.g. credit 5 with bet 10; the cast keeps the
  // comparison signed.
  Scene->CreditLabel->SetBlinking(static_cast<int64_t>(data->Money.Credit()) < bet);
}

void TVXGame::ShowWin() {
  if (Scene != nullptr) vx::SetLabelValue(Scene->WinLabel, GetGameData()->Money.Win());
}

void TVXGame::CountTransfer(TVXLabel* FromLabel, TVXLabel* ToLabel, int64_t Amount) {
  // Either label being unreadable as a non-negative number ends the count before anything is
  // shown.
  int64_t from = vx::LabelValue(FromLabel);
  if (from < 0) return;
  if (Amount == -1) Amount = from;
  int64_t to = 0;
  if (ToLabel != nullptr) {
    to = vx::LabelValue(ToLabel);
    if (to < 0) return;
  }
  vx::WeakRef<TVXCustomControl> fromRef(FromLabel), toRef(ToLabel);
  TVXMainWindow* main = context_ != nullptr ? context_->MainWindow : nullptr;
  // 10 a frame above 100. Only an amount past what play ever counts steps faster, so that
  // no count keeps the game busy for more than about two thousand frames.
  const int64_t bigStep = std::max<int64_t>(10, (Amount - 100 + kCountFrames - 1) / kCountFrames);
  while (Amount > 0) {
    int64_t step = 1;
    // Above 100, a step larger than 10 is cut so the count lands exactly on 100 before the single
    // steps.
    if (Amount > 100) step = bigStep == 10 ? 10 : std::min(bigStep, Amount - 100);
    from -= step;
    Amount -= step;
    to += step;
    // Pumping messages can destroy a label, so the weak references are checked before each write.
    if (!fromRef || (ToLabel != nullptr && !toRef)) return;
    vx::SetLabelValue(FromLabel, from);
    if (ToLabel != nullptr) vx::SetLabelValue(ToLabel, to);
    // Without a main window no frame is drawn and no message pumped, so the count runs through at
    // once.
    if (main == nullptr) continue;
    // One frame a step: the step's own (an idle pass would draw a second one, and halve
    // the count's pace wherever presents are held to the display's rate).
    main->RenderNow();
    if (!main->ProcessPendingMessages()) return;  // closing: the callers write the true values
  }
}

void TVXGame::AddToTally(bool creditIn, uint32_t amount) {
  TVXGameData* data = GetGameData();
  const uint32_t current = creditIn ? data->GetCreditIn() : data->GetCreditOut();
  uint32_t next = current;
  // Summed in 64 bits so the overflow shows: 4294967290 plus 10 clamps to 4294967295.
  if (static_cast<uint64_t>(current) + amount > kUInt32Max) {
    Log("ERROR: CREDIT STATISTIC AT ITS LIMIT");
    next = kUInt32Max;
  } else {
    next = current + amount;
  }
  if (creditIn)
    data->SetCreditIn(next);
  else
    data->SetCreditOut(next);
}

void TVXGame::OpenCreditForm(bool ShowDialog) {
  if (host_ != nullptr) host_->OpenCreditForm(*this, ShowDialog);
  // Runs even without a host, so the label shows the ledger's credit.
  UpdateCredit();
}

bool TVXGame::MoveCreditToBank() {
  const uint32_t moved = GetGameData()->Money.CashOut(PlayerBank());
  if (moved > 0) AddToTally(false, moved);
  // True only when the ledger's credit reached 0, whatever was moved.
  return GetGameData()->Money.Credit() == 0;
}

void TVXGame::CashOut(bool Silent) {
  // Held by reference, so the checks after the question see any change made while it was open.
  const vx::TGameMoney& money = GetGameData()->Money;
  if (money.Credit() == 0) return;
  if (Round.InRound()) {
    GameMessageBox("You have a game in progress. You cannot cash out now.", mkWarning, mbOK);
    return;
  }
  if (!Silent && GameMessageBox("Cash out " + std::to_string(money.Credit()) + "?", mkConfirmation,
                                    mbYes | mbNo) != mrYes)
    return;
  if (money.Credit() == 0 || Round.InRound()) return;  // the question pumped messages
  // Busy while counting, so that no second cash-out or round starts; no round ends here.
  Round.Begin();
  // The credit label counts down to 0 with no target label; the money itself moves in
  // MoveCreditToBank.
  if (Scene != nullptr) CountTransfer(Scene->CreditLabel, nullptr, -1);
  MoveCreditToBank();
  UpdateCredit();
  Round.Resume(vx::rsIdle);
}

void TVXGame::TransferWin(TVXLabel* WinLabel, TVXLabel* SecondLabel) {
  vx::TGameMoney& money = GetGameData()->Money;
  // The second label's amount is counted in too (a bonus shown beside the win).
  const int64_t second = SecondLabel != nullptr ? std::max<int64_t>(vx::LabelValue(SecondLabel), 0) : 0;
  // Checked before anything changes or counts.
  money.CheckCreditRoom(vx::CheckedAdd64(money.Win(), second));
  // The credit label's expected value after both counts, taken before CollectWin changes the
  // ledger; e.g. credit 500, win 200 and bonus 50 give 750. An unreadable bonus label counts as 0.
  const int64_t total = static_cast<int64_t>(money.Credit()) + money.Win() + second;
  if (Scene != nullptr) {
    CountTransfer(WinLabel, Scene->CreditLabel, -1);
    if (SecondLabel != nullptr) CountTransfer(SecondLabel, Scene->CreditLabel, -1);
    // The credit label now shows both amounts counted in; a count cut short (the program
    // closing) leaves it behind, and the ledger's sum stands.
    if (Scene->CreditLabel != nullptr && vx::LabelValue(Scene->CreditLabel) != total)
      Log("ERROR: THE CREDIT LABEL SHOWS " + Scene->CreditLabel->Caption() + ", THE CREDIT IS " + std::to_string(total));
  }
  // The ledger moves the win and then the bonus, only after the labels have finished counting.
  money.CollectWin();
  if (second > 0) money.PayCredit(second);
  UpdateCredit();
  ShowWin();
}

void TVXGame::Recover(const std::exception& e) {
  Log(std::string("ERROR: ") + e.what());
  vx::TGameMoney& money = GetGameData()->Money;
  // Each move is tried on its own: an overflow while booking the pending amount still lets the win
  // be collected, and LoseWin then drops whatever stayed in play. Only EOverflow is caught here.
  for (auto move : {&vx::TGameMoney::BookPending, &vx::TGameMoney::CollectWin}) {
    try {
      (money.*move)();
    } catch (const EOverflow&) {
    }
  }
  money.LoseWin();
}

void TVXGame::ResetTally() {
  // The tally is merged once: a second merge of the same visit must not count it again.
  TGameStatictics& tally = GetGameData()->Tally();
  tally.CreditIn = 0;
  tally.CreditOut = 0;
  for (int i = 0; i < tally.GameHands.Count(); ++i) tally.GameHands.Items(i)->Value = 0;
}

bool TVXGame::FinishVisit(const TStepRunner& run) {
  if (Round.InRound()) return false;
  // With a runner the step is handed over whole; without one, a false result or an exception is
  // logged and the next step still runs.
  auto step = [&run](const std::string& what, const std::function<bool()>& f) {
    if (run) {
      run(what, f);
      return;
    }
    try {
      if (!f()) Log("ERROR: " + what + " failed");
    } catch (const std::exception& e) {
      Log("ERROR: " + what + " failed: " + e.what());
    }
  };
  TVXGameData* data = GetGameData();
  // Reports failure when any credit is left after the silent cash-out.
  step("cashing out", [&] {
    if (data->Money.Credit() != 0) CashOut(true);
    return data->Money.Credit() == 0;
  });
  step("saving the game data", [&] {
    data->Save();
    return true;
  });
  // ResetTally follows the merge in the same step, so a merge that throws leaves the tally
  // unreset.
  step("merging the statistics", [&] {
    data->MergeInto(Statistics);
    ResetTally();
    return true;
  });
  // True once the steps have run, whether or not any of them failed.
  return true;
}

void TVXGame::SettleOnClose() {
  // settled_ turns a second call into a no-op.
  if (settled_) return;
  settled_ = true;
  TVXGameData* data = GetGameData();
  // Forces the round idle, whatever state it was in, before the ledger settles what was in play.
  Round.Resume(vx::rsIdle);
  // Whatever Settle moved to the bank is counted as credit-out.
  if (const uint32_t moved = data->Money.Settle(PlayerBank()); moved > 0) AddToTally(false, moved);
  data->Save();
  // A failed merge is logged so that the tally is still reset and closing goes on; a failed save
  // is not caught here.
  try {
    data->MergeInto(Statistics);
  } catch (const std::exception& e) {
    Log(std::string("ERROR: ") + e.what());
  }
  ResetTally();
}
