/*
 * Carries out the ledger's moves between an outside bank, the credit, the win in play and the
 * pending amount. Each move checks its result first, through Credited or through explicit
 * comparisons, and assigns only afterwards, so a refused move leaves every field as it was. Pays
 * into the credit or pending throw EOverflow when refused, while moves involving the bank return
 * false or 0 and log instead. Settle first folds the win and pending into the credit and then
 * cashes it out.
 */
#include "games/GameMoney.h"

#include <algorithm>

#include "core/Exception.h"
#include "core/Log.h"
#include "core/Rounding.h"

namespace vx {

namespace {
// The sum a move would make, refused before anything changes.
uint32_t Credited(uint32_t credit, int64_t amount) {
  const int64_t r = static_cast<int64_t>(credit) + amount;
  // Example: credit 4294967000 plus 400 gives 4294967400, which is above MaxCredit, so EOverflow
  // is thrown and nothing is assigned.
  if (amount < 0 || r > static_cast<int64_t>(TGameMoney::MaxCredit)) throw EOverflow();
  return static_cast<uint32_t>(r);
}
}  // namespace

uint64_t TGameMoney::Total(const TPlayerBank* bank) const {
  // Each part fits in 32 bits, so their sum in 64 bits cannot wrap.
  uint64_t total = static_cast<uint64_t>(credit_) + static_cast<uint64_t>(win_) + pending_;
  if (bank != nullptr) total += bank->Balance();
  return total;
}

bool TGameMoney::MayStartRound(const TPlayerBank* bank) const {
  if (!PastCeiling(bank)) return true;
  Log("ERROR: THE MONEY HAS REACHED ITS LIMIT; NO NEW ROUND");
  return false;
}

bool TGameMoney::BuyCredit(TPlayerBank* bank, uint32_t amount, uint32_t creditLimit) {
  if (bank == nullptr || bank->Balance() < amount) return false;
  // Widened so that a credit near MaxCredit plus the amount cannot wrap past the limit.
  if (static_cast<uint64_t>(credit_) + amount > creditLimit) return false;
  bank->SetBalance(bank->Balance() - amount);
  credit_ += amount;
  return true;
}

uint32_t TGameMoney::CashOut(TPlayerBank* bank) {
  if (bank == nullptr) {
    Log("ERROR: NO PLAYER TO CASH OUT TO; THE CREDIT STAYS");
    return 0;
  }
  // Example: balance 4294967000 and credit 400 would pass MaxCredit, so both stay where they are.
  if (static_cast<uint64_t>(bank->Balance()) + credit_ > MaxCredit) {
    Log("ERROR: THE BANK CANNOT HOLD THE CREDIT; THE CREDIT STAYS");
    return 0;
  }
  const uint32_t moved = credit_;
  bank->SetBalance(bank->Balance() + moved);
  credit_ = 0;
  return moved;
}

bool TGameMoney::TakeBet(int64_t bet) {
  // A bet of nothing would start a free round; a negative one would add to the credit.
  if (bet <= 0 || static_cast<int64_t>(credit_) < bet) return false;
  // The check above ensures the bet is at most the credit, so the result is never negative.
  credit_ = static_cast<uint32_t>(static_cast<int64_t>(credit_) - bet);
  return true;
}

void TGameMoney::PayWin(int64_t amount) {
  const int64_t r = static_cast<int64_t>(win_) + amount;
  // Example: win 2000000000 plus 200000000 exceeds MaxWin and throws, leaving the win unchanged.
  if (amount < 0 || r > MaxWin) throw EOverflow();
  win_ = static_cast<int32_t>(r);
}

void TGameMoney::PayCredit(int64_t amount) { credit_ = Credited(credit_, amount); }

void TGameMoney::PayPending(int64_t amount) { pending_ = Credited(pending_, amount); }

void TGameMoney::MultiplyWin(int32_t factor) {
  if (factor < 1) throw EOverflow();
  // Factor 2 pays the win once more (100 becomes 200), and factor 1 pays 0. The product of two
  // 32-bit values fits in 64 bits.
  PayWin(static_cast<int64_t>(win_) * (factor - 1));
}

void TGameMoney::LoseWin() { win_ = 0; }

void TGameMoney::CollectWin() {
  // The win is never negative, so Credited rejects it only for lack of room; the win is cleared
  // only after the credit has taken it.
  credit_ = Credited(credit_, win_);
  win_ = 0;
}

int32_t TGameMoney::SetAsideHalf() {
  // The clamp keeps the half within 0..win; with a win of 7 the half is 3 or 4, depending on the
  // rounding.
  const int32_t half = std::clamp(Round32(win_ / 2.0), 0, win_);
  // The half must fit in the credit too, where BookPending takes it.
  (void)Credited(credit_, static_cast<int64_t>(pending_) + half);
  pending_ += static_cast<uint32_t>(half);
  win_ -= half;
  return half;
}

void TGameMoney::BookPending() {
  credit_ = Credited(credit_, pending_);
  pending_ = 0;
}

void TGameMoney::BookPendingPart(uint32_t amount) {
  // Example: pending 50 and amount 80 book 50 and leave pending at 0.
  const uint32_t part = std::min(amount, pending_);
  credit_ = Credited(credit_, part);
  pending_ -= part;
}

void TGameMoney::CheckCreditRoom(int64_t amount) const { (void)Credited(credit_, amount); }

uint32_t TGameMoney::Settle(TPlayerBank* bank) {
  const uint64_t inPlay = static_cast<uint64_t>(win_) + pending_;
  if (inPlay > 0) {
    // inPlay is 64-bit, so this sum is computed without wrapping.
    if (credit_ + inPlay <= MaxCredit) {
      credit_ += static_cast<uint32_t>(inPlay);
      win_ = 0;
      pending_ = 0;
    } else {
      Log("ERROR: THE CREDIT CANNOT HOLD THE PENDING WIN");
    }
  }
  // With no credit, CashOut is not called, so a missing bank logs nothing.
  return credit_ != 0 ? CashOut(bank) : 0;
}

void TGameMoney::Reset(uint32_t credit, int32_t win) {
  credit_ = credit;
  // A negative win is stored as 0, so Win never returns a negative value.
  win_ = std::max(win, 0);
  pending_ = 0;
}

}  // namespace vx
