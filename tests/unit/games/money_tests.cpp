// The ledger's invariant over random moves: bank + credit + win + pending changes by bets and
// pays only, a move is refused exactly when it would pass a limit, and a refused move changes
// nothing at all.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "core/Exception.h"
#include "core/Rounding.h"
#include "games/GameMoney.h"

TEST(GameMoney, OnlyBetsAndPaysChangeTheSumAndARefusedMoveChangesNothing) {
  vx::SwitchRoundingUpward();
  constexpr int64_t kMaxCredit = vx::TGameMoney::MaxCredit, kMaxWin = vx::TGameMoney::MaxWin;
  std::mt19937_64 rng(7);
  for (int run = 0; run < 200; ++run) {
    uint32_t counter = static_cast<uint32_t>(rng() % 5000);
    vx::TCounterBank bank(counter);
    vx::TGameMoney m;
    // Amounts near the limits as often as small ones, and exactly at them: the credit (a bet
    // of all of it), the room left in the credit, the win or the bank, each give or take one.
    auto amount = [&]() -> int64_t {
      const int64_t exact[] = {m.Credit(), kMaxCredit - m.Credit(), kMaxCredit - m.Pending(),
                               kMaxWin - m.Win(), counter, kMaxCredit - m.Credit() - m.Pending()};
      switch (rng() % 5) {
        case 0: return static_cast<int64_t>(rng() % 300);
        case 1: return static_cast<int64_t>(rng() % 5000000000ull);
        case 2: return vx::TGameMoney::MaxWin - static_cast<int64_t>(rng() % 3);
        case 3: return exact[rng() % 6] + static_cast<int64_t>(rng() % 3) - 1;
        default: return -static_cast<int64_t>(rng() % 3);
      }
    };
    for (int step = 0; step < 300; ++step) {
      const auto before = std::make_tuple(counter, m.Credit(), m.Win(), m.Pending());
      const uint64_t total = m.Total(&bank);
      const int64_t a = amount();
      const int64_t credit = m.Credit(), win = m.Win(), pending = m.Pending();
      int64_t expected = 0;  // what the sum should move by
      bool moved = true;
      int should = -1;  // whether the move fits within the limits (-1: not judged)
      try {
        switch (rng() % 12) {
          case 0: {
            const uint32_t a32 = static_cast<uint32_t>(a & 0xFFFFFFFF);
            should = counter >= a32 && credit + a32 <= kMaxCredit;
            moved = m.BuyCredit(&bank, a32);
          } break;
          case 1: moved = m.CashOut(rng() % 5 == 0 ? nullptr : &bank) > 0 || m.Credit() == 0; break;
          case 2: should = a > 0 && credit >= a; moved = m.TakeBet(a); expected = moved ? -a : 0; break;
          case 3: should = a >= 0 && win + a <= kMaxWin; m.PayWin(a); expected = m.Win() - win; break;
          case 4: should = a >= 0 && credit + a <= kMaxCredit; m.PayCredit(a); expected = a; break;
          case 5: should = a >= 0 && pending + a <= kMaxCredit; m.PayPending(a); expected = a; break;
          case 6: {
            const int32_t f = static_cast<int32_t>(1 + rng() % 4);
            should = win * f <= kMaxWin;
            m.MultiplyWin(f);
            expected = m.Win() - win;
          } break;
          case 7: expected = -static_cast<int64_t>(m.Win()); m.LoseWin(); break;
          case 8: should = credit + win <= kMaxCredit; m.CollectWin(); break;
          case 9: should = credit + pending + (win + 1) / 2 <= kMaxCredit; m.SetAsideHalf(); break;
          case 10: should = credit + pending <= kMaxCredit; m.BookPending(); break;
          default: if (rng() % 10 == 0) m.Settle(&bank); break;
        }
      } catch (const EOverflow&) {
        moved = false;
        expected = 0;
      }
      if (should >= 0) {
        ASSERT_EQ(moved, should == 1) << run << "/" << step << " amount " << a;
      }
      if (!moved) {
        ASSERT_EQ(before, std::make_tuple(counter, m.Credit(), m.Win(), m.Pending())) << run << "/" << step;
        continue;
      }
      ASSERT_EQ(static_cast<int64_t>(m.Total(&bank)), static_cast<int64_t>(total) + expected) << run << "/" << step;
      ASSERT_GE(m.Win(), 0);
    }
  }
}
