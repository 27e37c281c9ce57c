// The slot rule on its own: grids of each machine's kinds of win judged to pays, line keys,
// count marks, bonuses and counters, and the strip draw's classes.
#include <gtest/gtest.h>

#include <functional>

#include "core/Random.h"
#include "games/SlotRule.h"

namespace {

using namespace vx::slots;

constexpr int32_t Ch = 1, S7 = 2, B1 = 3, B2 = 4, Be = 6, Me = 7, Pl = 8, Or = 9, S77 = 11, S777 = 12, Dice = 14,
                  Dollar = 20;
// Turns a rank of 1 to 13 and a suit counted from 1 into one number, thirteen per suit above 100:
// Card(10, 1) is 110, Card(1, 1) is 101 and Card(13, 4) is 152.
constexpr int32_t Card(int32_t rank, int32_t suit) { return 100 + (suit - 1) * 13 + rank; }

// One row of the table below, a grid with the machine, mode and counters it is judged under and
// everything the outcome must show.
struct RuleCase {
  const char* Name;
  int32_t Game;
  std::vector<int32_t> Grid;
  TStripMode Mode;
  // Changes the fresh counters before judging; nullptr leaves them as constructed.
  std::function<void(TSlotCounters&)> Before;
  bool NoCoins;  // else the opening bet: every line of 31, 33, 34 one coin, 32 both lines
  // The total that o.Win() must give, in the same units as the bet of 2 x side coins passed to
  // Judge.
  int64_t Win;
  // Bonuses in the order the outcome queues them.
  std::vector<uint8_t> Bonuses;
  std::vector<int32_t> Marked;  // cells with a count win
  const char* Info;             // nullptr: not looked at
  // Extra expectations on the outcome; nullptr adds none.
  std::function<void(const TSlotOutcome&)> Check;
};

TEST(SlotRule, JudgesEachKindOfWinToPaysLinesBonusesAndCounters) {
  // The middle row, cells 4 to 6, holds three bells and the other rows hold plums and oranges; the
  // normal and free game cases both use this grid.
  const std::vector<int32_t> bells = {Pl, Or, Pl, Be, Be, Be, Or, Pl, Or};
  const RuleCase cases[] = {
      {"nine cherries: 400 x the bet, each left-to-right line queues a cherry bonus", 31,
       {Ch, Ch, Ch, Ch, Ch, Ch, Ch, Ch, Ch}, smNormal, nullptr, false, 400 * 16, std::vector<uint8_t>(8, bkCherry),
       {1, 2, 3, 4, 5, 6, 7, 8, 9}, nullptr,
       [](const TSlotOutcome& o) { EXPECT_EQ(o.Info.substr(o.Info.size() - 21), "Line:Cherry Cherryx9 "); }},
      {"three sevens of any kind anywhere: 5 x the bet through the seven group", 31,
       {S7, Pl, Or, B2, S77, Be, Or, Pl, S777}, smNormal, nullptr, false, 5 * 16, {}, {1, 5, 9}, "Line: Line: x3 ",
       nullptr},
      {"two bell lines run the bell counter out: the grown bell value is paid, counters restart", 31, bells, smNormal,
       nullptr, false, 0, {bkBell}, {}, "Line:Bell Line:Bell ",
       [](const TSlotOutcome& o) {
         // Judged holds the counters as they were when the lines were judged, After holds them
         // once the run-out has restarted them: stage 0, then 5 with the value back at 10.
         EXPECT_TRUE(o.PoolsGrew);
         EXPECT_EQ(o.BellPay, 330);
         EXPECT_EQ(o.Judged.BellStage, 0);
         EXPECT_EQ(o.After.BellStage, 5);
         EXPECT_EQ(o.After.BellBonusValue, 10);
       }},
      {"in a free game the same lines count the bell counter down and nothing more", 31, bells, smFreeGame, nullptr,
       false, 0, {}, {}, "Line:Bell Line:Bell ",
       [](const TSlotOutcome& o) {
         // With the same lines in a free game no pool grows and no bell bonus comes; the stage
         // reaches 0 and is not restarted.
         EXPECT_FALSE(o.PoolsGrew);
         EXPECT_FALSE(o.BellBonus);
         EXPECT_EQ(o.After.BellStage, 0);
         EXPECT_EQ(o.After.BellBonusValue, 320);
       }},
      {"a melon row grows the pools and wins the first one, which starts again at 1", 31,
       {Pl, Or, Pl, Me, Me, Me, Or, Pl, Or}, smNormal, nullptr, false, 0, {}, {}, "Line:Melon Line:Melon ",
       [](const TSlotOutcome& o) {
         // A row of melons pays the row pool, 1005 here, and that pool starts again at 1 while the
         // other two grow.
         ASSERT_EQ(o.PoolWins.size(), 1u);
         EXPECT_EQ(o.PoolWins[0].Pool, plRow);
         EXPECT_EQ(o.PoolWins[0].Amount, 1005);
         EXPECT_EQ(o.After.Pools, (std::array<int32_t, 3>{1, 2010, 5020}));
       }},
      {"a melon cross at the caps wins the third pool", 31, {Me, Pl, Me, Or, Me, Or, Me, Pl, Me}, smNormal,
       [](TSlotCounters& c) { c.Pools = c.PoolCaps; }, false, 0, {}, {}, nullptr,
       [](const TSlotOutcome& o) {
         // Before put every pool at its cap, so the cross pays the third pool's cap of 10000.
         ASSERT_EQ(o.PoolWins.size(), 1u);
         EXPECT_EQ(o.PoolWins[0].Pool, plCross);
         EXPECT_EQ(o.PoolWins[0].Amount, 10000);
         EXPECT_EQ(o.After.Pools, (std::array<int32_t, 3>{2000, 5000, 1})) << "the others stay at their caps";
       }},
      {"a bell value half a step below its cap grows to the cap exactly, and that is paid", 31, bells, smNormal,
       [](TSlotCounters& c) { c.BellBonusValue = c.BellBonusCap - 5; }, false, 0, {bkBell}, {}, nullptr,
       [](const TSlotOutcome& o) { EXPECT_EQ(o.BellPay, 10000); }},
      {"a grid of one group, nine sevens of three kinds, is above the group's table: nothing", 31,
       {S7, S77, S777, S77, S777, S7, S777, S7, S77}, smNormal, nullptr, false, 0, {}, {}, nullptr, nullptr},
      {"a left-to-right Bar 1 line queues the bar bonus; its reverse does not", 31,
       {B1, B1, B1, Pl, Or, Pl, S7, Pl, S7}, smNormal, nullptr, false, 2 * 16, {bkBar}, {7, 9},
       "Line:Bar 1 Line:Bar 1 x2 ", nullptr},
      {"two cherries leading a line run the cherry counter out", 31, {Ch, Ch, Pl, Or, Pl, Or, S7, Pl, S7}, smNormal,
       [](TSlotCounters& c) { c.CherryStage = 1; }, false, 2 * 16, {bkCherry}, {7, 9},
       "Line (2):Cherry Line (2):Cherry Line (2):Cherry Line (2):Cherry x2 ",
       [](const TSlotOutcome& o) { EXPECT_EQ(o.After.CherryStage, 9); }},
      {"a cell showing nothing leaves its lines unjudged", 31, {0, B1, B1, B1, B1, B1, B1, B1, B1}, smNormal, nullptr,
       false, 0, std::vector<uint8_t>(5, bkBar), {}, nullptr, nullptr},
      {"a royal flush on the middle row pays on both of its lines", 34,
       {Dice, Dollar, Dice, Dollar, Dice, Card(10, 1), Card(11, 1), Card(12, 1), Card(13, 1), Card(1, 1), Dice, Dollar,
        Dice, Dollar, Dice},
       smNormal, nullptr, false, 2 * 100 * 16, {}, {}, "",
       [](const TSlotOutcome& o) {
         for (size_t i = 0; i < o.HandKeys.size(); ++i)
           EXPECT_EQ(o.HandKeys[i], i == 1 || i == 8 ? "HAND_ROYALFLUSH" : "HAND_NOTHING") << "line " << i + 1;
         EXPECT_EQ(o.CardLinePay, 3200);
       }},
      {"three sevens on the one-line machine", 32, {S7, S77, S777}, smNormal, nullptr, false, 5 * 2, {}, {1, 2, 3},
       "Line: Line: x3 ", nullptr},
      {"two sevens among fifteen cells", 33, {S7, Pl, Or, Pl, Or, Pl, Or, Be, Or, Pl, Or, Pl, Or, Pl, S777}, smNormal,
       nullptr, false, 2 * 16, {}, {1, 15}, "x2 ", nullptr},
      {"ten sevens are above the group's table, and lines without coins are not judged", 33,
       {S7, S7, S7, S7, S7, S7, S7, S7, S7, S7, Pl, Pl, Pl, Pl, Pl}, smNormal, nullptr, true, 0, {}, {}, "", nullptr},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The pointer is dereferenced at once, so each case's Game must be a machine FindSlotMachine
    // knows.
    const TSlotMachine& m = *FindSlotMachine(c.Game);
    const TSlotRule rule(m);
    // The one-line machine takes one coin per line and the others eight, so the bet is 2 (the 5 x
    // 2 case) or 16 (the 400 x 16 case).
    const int32_t side = m.Kind == mk1x3 ? 1 : 8;
    // With NoCoins both sides get 0 coins, which leaves every line out of judging.
    const std::vector<int32_t> coins = DealLineCoins(m.Kind, c.NoCoins ? 0 : side, c.NoCoins ? 0 : side);
    TSlotCounters counters;
    if (c.Before) c.Before(counters);
    const TSlotOutcome o = rule.Judge(c.Grid, 2 * side, coins, counters, c.Mode);
    EXPECT_EQ(o.Win(), c.Win);
    EXPECT_EQ(o.Bonuses(), c.Bonuses);
    // Turns CountMarks into the 1-based cell numbers that carry a nonzero mark, for comparison
    // with Marked.
    std::vector<int32_t> marked;
    for (size_t n = 0; n < o.CountMarks.size(); ++n)
      if (o.CountMarks[n] != 0) marked.push_back(static_cast<int32_t>(n) + 1);
    EXPECT_EQ(marked, c.Marked);
    // Info is compared only where the case gives one.
    if (c.Info != nullptr) {
      EXPECT_EQ(o.Info, c.Info);
    }
    if (c.Check) c.Check(o);
  }
}

TEST(SlotRule, StripsDrawOnlyTheClassesOfTheirMode) {
  // A fixed seed makes the 2000 draws per machine repeat from run to run.
  vx::DefaultRandom rng(5);
  for (const TSlotMachine& m : SlotMachines()) {
    const TSlotRule rule(m);
    for (int i = 0; i < 2000; ++i) {
      const TSmallSet normal = SymbolDef(rule.DrawSymbolNumber(smNormal, rng), true).Classes;
      const TSmallSet free = SymbolDef(rule.DrawSymbolNumber(smFreeGame, rng), true).Classes;
      // Every normal draw must share a class with the machine's ReelClasses and never be empty,
      // and every free game draw must fall in kFreeGameClasses.
      ASSERT_NE(normal & m.ReelClasses, 0) << m.GameID;
      ASSERT_FALSE(InSet(normal, scEmpty)) << m.GameID;
      ASSERT_NE(free & kFreeGameClasses, 0) << m.GameID;
    }
  }
}

}  // namespace
