// The double-up games on a running video-poker game: BIG/SMALL and RED/BLACK card results,
// losses, the limit and the final collect (which ends the round once, whatever is pressed
// during its pause), the bar, BEAT THE DEALER with its forced collect, and taking half.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "poker_rig.h"

namespace {

using pokertest::Rig;

// Card numbers run suit by suit, thirteen to a suit: C(7, 2) = 13 + 7 = 20 and C(13, 4) = 39 + 13
// = 52. The numbers 53 and 54 lie beyond the four suits, and the tests below treat them as the
// jokers.
constexpr int32_t C(int32_t rank, int32_t suit) { return (suit - 1) * 13 + rank; }

// The state a winning draw leaves: a pending win, a made hand, the double-up offered.
void OfferWin(Rig& rig, int32_t win, std::array<int32_t, 10> cards, int32_t code = 7, bool bar = false) {
  // Sets up by hand the state a winning draw leaves, so each test starts at the offer without
  // playing a poker round. The code defaults to 7, which the tests tally as HAND_FLUSH. The cards
  // fill the ten double-up slots in order; an empty list leaves them all zero, as BEAT THE DEALER
  // takes its cards from the generator.
  TPoker& g = *rig.Game;
  TPokerData& d = rig.Data();
  // Reset keeps the current credit and replaces the win, so only the pending win changes.
  d.Money.Reset(d.Money.Credit(), win);
  d.LastHandKey = vx::HandKeyOfCode(code);
  d.SetStage(vx::psAfterFirstDraw);
  d.SetSubStage(vx::pssOffer);
  d.DealtDoubleUpCards = cards;
  // Stage, sub-stage, hand key and cards are set before the round is resumed in the double-up
  // state and Offer runs, so the offer is made on a round whose data already match a finished
  // winning draw.
  g.Round.Resume(vx::rsDoubleUp);
  g.DoubleUp->Offer(code, bar);
  rig.Screen().ShowDoubleUp(true);
}

// CardResult takes the double-up kind, the card number and the choice (0 or 1), and returns a
// Factor for the win and the Word shown. The cases below fix the choices: in BIG/SMALL 0 is SMALL
// and 1 is BIG; in RED/BLACK 0 is RED and 1 is BLACK.
TEST(DoubleUp, CardResultsFollowTheKindAndTheChoice) {
  using R = TVXDoubleUp;
  // A seven is neither big nor small: factor 1 keeps the win, and the word is DRAW.
  EXPECT_EQ(R::CardResult(vx::dkBigSmall, C(7, 2), 0).Factor, 1);
  EXPECT_EQ(R::CardResult(vx::dkBigSmall, C(7, 2), 1).Word, "DRAW");
  EXPECT_EQ(R::CardResult(vx::dkBigSmall, C(1, 1), 0).Factor, 2) << "the ace counts as 1";
  EXPECT_EQ(R::CardResult(vx::dkBigSmall, C(6, 1), 1).Factor, 0);
  EXPECT_EQ(R::CardResult(vx::dkBigSmall, C(6, 1), 1).Word, "SMALL");
  EXPECT_EQ(R::CardResult(vx::dkBigSmall, C(8, 3), 1).Factor, 2);
  EXPECT_EQ(R::CardResult(vx::dkBigSmall, C(8, 3), 0).Word, "BIG");
  // Either joker number quadruples the win in both kinds and for both choices.
  for (int32_t joker : {53, 54})
    for (uint8_t kind : {uint8_t{0}, uint8_t{1}})
      for (int32_t choice : {0, 1}) {
        EXPECT_EQ(R::CardResult(kind, joker, choice).Factor, 4);
        EXPECT_EQ(R::CardResult(kind, joker, choice).Word, "JOKER");
      }
  // Suits 2 and 3 are red and suits 1 and 4 are black, so C(5, 3) loses for choice 1 and C(5, 4)
  // wins for it.
  EXPECT_EQ(R::CardResult(vx::dkRedBlack, C(5, 2), 0).Factor, 2);
  EXPECT_EQ(R::CardResult(vx::dkRedBlack, C(5, 3), 1).Word, "RED");
  EXPECT_EQ(R::CardResult(vx::dkRedBlack, C(5, 3), 1).Factor, 0);
  EXPECT_EQ(R::CardResult(vx::dkRedBlack, C(5, 4), 1).Factor, 2);
  EXPECT_EQ(R::CardResult(vx::dkRedBlack, C(5, 1), 0).Word, "BLACK");

  // CompareWithDealer takes the dealer's card first and returns 1 when the player's card ranks
  // higher, -1 when it ranks lower and 0 on equal ranks. The ace ranks above the king, and the
  // suits do not break the tie of the nines.
  EXPECT_EQ(R::CompareWithDealer(C(13, 1), C(1, 2)), 1) << "an ace beats the dealer's king";
  EXPECT_EQ(R::CompareWithDealer(C(1, 1), C(13, 2)), -1) << "the dealer's ace beats a king";
  EXPECT_EQ(R::CompareWithDealer(C(1, 1), C(1, 2)), 0);
  EXPECT_EQ(R::CompareWithDealer(C(9, 1), C(9, 4)), 0);
  EXPECT_EQ(R::CompareWithDealer(C(9, 1), C(10, 4)), 1);
  EXPECT_EQ(R::CompareWithDealer(C(9, 1), C(2, 4)), -1);

  // StartBarLevel maps a hand code to the bar's first level. 0 means no bar, as for codes 0 and 10
  // to 12, and for 22, which lies past the table.
  const int32_t levels[] = {0, 5, 5, 6, 5, 4, 3, 2, 2, 1, 0, 0, 0};
  for (int32_t code = 0; code <= 12; ++code) EXPECT_EQ(R::StartBarLevel(code), levels[code]) << code;
  EXPECT_EQ(R::StartBarLevel(20), 6);
  EXPECT_EQ(R::StartBarLevel(21), 5);
  EXPECT_EQ(R::StartBarLevel(22), 0);
}

// Game 1 plays BIG/SMALL, and the ten cards are met in order, one per choice: a 3 for SMALL, a 7
// for BIG, the joker, then a queen for SMALL.
TEST(DoubleUp, BigSmallDoublesDrawsOnSevenQuadruplesOnAJokerAndLosesTheRest) {
  Rig rig;
  TPoker& g = rig.Start(1);
  TPokerData& d = rig.Data();
  int finished = 0;
  g.DoubleUp->OnFinish = [&] { ++finished; };
  OfferWin(rig, 10, {C(3, 1), C(7, 2), 53, C(12, 3), C(9, 1), C(2, 2), C(4, 4), C(5, 1), C(6, 2), C(8, 3)});
  EXPECT_EQ(rig.Screen().LblDupTitle->Caption(), "BIG/SMALL");
  // Position counts the card now in play, starting at 1; only that card is laid out, face down,
  // and the next one stays hidden.
  EXPECT_EQ(g.DoubleUp->Position, 1);
  EXPECT_TRUE(rig.Screen().DupCards[0]->Visible());
  EXPECT_TRUE(rig.Screen().DupCards[0]->FaceDown());
  EXPECT_FALSE(rig.Screen().DupCards[1]->Visible());
  EXPECT_TRUE(rig.Screen().ImgDupHitUp->Blinking());

  rig.Hold(2);  // SMALL on a 3
  EXPECT_EQ(d.Money.Win(), 20);
  EXPECT_EQ(rig.Screen().LblDupHit->Caption(), "SMALL");
  EXPECT_FALSE(rig.Screen().DupCards[0]->FaceDown());
  EXPECT_EQ(g.Round.State(), vx::rsDoubleUp);
  EXPECT_EQ(g.DoubleUp->Position, 2);
  rig.Hold(4);  // BIG on a 7: a draw
  EXPECT_EQ(d.Money.Win(), 20);
  EXPECT_EQ(rig.Screen().LblDupHit->Caption(), "DRAW");
  rig.Hold(2);  // the joker
  // The win of 20, quadrupled by the joker, gives 80, and the win label follows it.
  EXPECT_EQ(d.Money.Win(), 80);
  EXPECT_EQ(rig.CountSound("SND_DUPWINSPECIAL"), 1);
  EXPECT_EQ(rig.CountSound("SND_DUPWIN"), 2);
  EXPECT_EQ(rig.Screen().LblWinV->Caption(), "80");
  rig.Hold(2);  // SMALL on a queen: lost
  EXPECT_EQ(d.Money.Win(), 0);
  EXPECT_EQ(rig.Message(), "GAME OVER");
  EXPECT_EQ(g.Round.State(), vx::rsIdle);
  // The loss ends the round once: OnFinish fires, the hand is tallied under its made hand rather
  // than HAND_NOTHING, and the round goes idle.
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(rig.Tally("HAND_FLUSH"), 1);
  EXPECT_EQ(rig.Tally("HAND_NOTHING"), 0);
  EXPECT_EQ(rig.CountSound("SND_DUPLOSE"), 1);
  rig.Hold(2);
  EXPECT_EQ(finished, 1) << "no choice after the end";
}

// Limits outside 1 to 10 (here 0, 11 and -3) fall back to 10. Every card ranks 2 to 6, so SMALL
// wins each time and the win doubles per card, until the limit's last card collects 5 << limit;
// for example, 5 << 8 = 1280.
TEST(DoubleUp, TheLastCardOfTheLimitCollectsOnceWhateverIsPressedDuringThePause) {
  for (int32_t limit : {10, 8, 0, 11, -3}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    Rig rig;
    TPoker& g = rig.Start(10);
    TPokerData& d = rig.Data();
    d.DoubleUpLimit = limit;
    const int32_t expected = (limit >= 1 && limit <= 10) ? limit : 10;
    int finished = 0;
    g.DoubleUp->OnFinish = [&] { ++finished; };
    OfferWin(rig, 5, {C(2, 1), C(3, 2), C(4, 3), C(5, 4), C(6, 1), C(2, 2), C(3, 3), C(4, 4), C(5, 1), C(6, 2)});
    const uint32_t credit = d.Money.Credit();
    // All but the last card of the limit keep the double-up running.
    for (int k = 1; k < expected; ++k) {
      rig.Hold(2);
      ASSERT_EQ(g.Round.State(), vx::rsDoubleUp) << k;
    }
    // Every button, every frame of the closing pauses.
    const int64_t calls = rig.Rng->Calls;
    // Every frame of the closing pauses presses DEAL, CASH, both choices, half-take and the M key.
    // None of them may collect again or start a round.
    rig.OnFrame = [&] {
      rig.Deal();
      rig.Cash();
      rig.Hold(2);
      rig.Hold(5);
      uint16_t key = 'M';
      g.KeyDown(key);
    };
    rig.Hold(2);
    rig.OnFrame = nullptr;
    const int32_t win = 5 << expected;
    EXPECT_EQ(d.Money.Credit(), credit + static_cast<uint32_t>(win));
    EXPECT_EQ(d.Money.Win(), 0);
    EXPECT_EQ(g.Round.State(), vx::rsIdle);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(rig.Tally("HAND_FLUSH"), 1);
    EXPECT_EQ(rig.Tally("HAND_NOTHING"), 0);
    // The generator is untouched, so none of the DEAL presses dealt a new hand.
    EXPECT_EQ(rig.Rng->Calls, calls) << "no round was dealt during the pause";
    EXPECT_EQ(rig.Message(), "GAME OVER");
    EXPECT_EQ(rig.CountSound("SND_DUPWINEND"), 1);
    EXPECT_FALSE(rig.Screen().DoubleUpShown()) << "the double-up has ended";
  }
}

// Cash on a pending 150 adds it to the credit, with the count-up drawn after the double-up view is
// hidden; no frame of the count may show that view.
TEST(DoubleUp, CashCountsTheWinOnTheRoundsViewAndEndsTheDoubleUp) {
  Rig rig;
  TPoker& g = rig.Start(5);
  OfferWin(rig, 150, {C(2, 1), C(3, 2), C(4, 3), C(5, 4), C(6, 1), C(2, 2), C(3, 3), C(4, 4), C(5, 1), C(6, 2)});
  const uint32_t credit = rig.Data().Money.Credit();
  int countedOnTheDoubleUp = 0;
  rig.OnFrame = [&] { countedOnTheDoubleUp += rig.Screen().DoubleUpShown(); };
  rig.Cash();
  rig.OnFrame = nullptr;
  EXPECT_EQ(countedOnTheDoubleUp, 0);
  EXPECT_EQ(rig.Data().Money.Credit(), credit + 150u);
  EXPECT_EQ(g.Round.State(), vx::rsIdle);
  EXPECT_TRUE(rig.Screen().PayoutList->Panel->Visible());
}

// Game 12 plays RED/BLACK. WinningChoice reports the choice that wins on the card in play: 0 (RED)
// for the hearts card, then 1 (BLACK) for C(5, 1).
TEST(DoubleUp, RedBlackWinsOnTheRightColour) {
  Rig rig;
  TPoker& g = rig.Start(12);
  TPokerData& d = rig.Data();
  OfferWin(rig, 10, {C(5, 2), C(5, 1), C(5, 3), C(5, 4), C(6, 1), C(2, 2), C(3, 3), C(4, 4), C(5, 1), C(6, 2)});
  EXPECT_EQ(rig.Screen().LblDupTitle->Caption(), "RED/BLACK");
  EXPECT_EQ(g.DoubleUp->WinningChoice(), 0);
  rig.Hold(2);  // RED on hearts
  EXPECT_EQ(d.Money.Win(), 20);
  EXPECT_EQ(g.DoubleUp->WinningChoice(), 1);
  rig.Hold(4);  // BLACK on spades
  EXPECT_EQ(d.Money.Win(), 40);
  rig.Hold(4);  // BLACK on diamonds
  EXPECT_EQ(d.Money.Win(), 0);
  // After a loss, the hit label shows the word of the card that beat the choice.
  EXPECT_EQ(rig.Screen().LblDupHit->Caption(), "RED");
  EXPECT_EQ(g.Round.State(), vx::rsIdle);
}

// Code 4 with the bar starts at level 5 (see StartBarLevel), and the bar's value is 10 * 16 = 160.
// Two red wins lift the level to 7 and the win to 40, and the third win adds 160 to the credit
// rather than the doubled 80.
TEST(DoubleUp, TheFilledBarPaysItsValueFromLevelFiveOnTheThirdWin) {
  Rig rig;
  TPoker& g = rig.Start(5);
  TPokerData& d = rig.Data();
  OfferWin(rig, 10, {C(5, 2), C(5, 3), C(5, 2), C(5, 3), C(6, 2), C(2, 2), C(3, 3), C(4, 4), C(5, 1), C(6, 2)}, 4,
           true);
  ASSERT_TRUE(g.DoubleUp->BarMode);
  EXPECT_EQ(g.DoubleUp->BarLevel, 5);
  EXPECT_EQ(g.DoubleUp->BarWin, 10 * 16);
  EXPECT_EQ(rig.Screen().LblDupBarWinV->Caption(), "160");
  EXPECT_TRUE(rig.Screen().PnlDupBarDup->Visible());
  const uint32_t credit = d.Money.Credit();
  rig.Hold(2);
  EXPECT_EQ(g.DoubleUp->BarLevel, 6);
  rig.Hold(2);
  EXPECT_EQ(g.DoubleUp->BarLevel, 7);
  EXPECT_EQ(d.Money.Win(), 40);
  // The half-take press changes nothing while the bar is played.
  rig.Hold(5);
  EXPECT_EQ(d.Money.Win(), 40) << "no half-take with the jackpot option";
  rig.Hold(2);
  EXPECT_EQ(d.Money.Credit(), credit + 160);
  EXPECT_EQ(d.Money.Win(), 0);
  EXPECT_EQ(g.Round.State(), vx::rsIdle);
  EXPECT_FALSE(rig.Screen().LblDupBarWinV->Blinking());
  EXPECT_EQ(rig.Tally("HAND_STREETFLUSH"), 1);
}

// Game 3 plays BEAT THE DEALER, and no cards are laid out until DEAL. The five queued generator
// values (card number minus one) become the dealer's card at position 1 and the player's four
// cards at positions 2 to 5.
TEST(DoubleUp, BeatTheDealerDealsPicksAndForcesACollectBeforeAnOverflow) {
  Rig rig;
  TPoker& g = rig.Start(3);
  TPokerData& d = rig.Data();
  int finished = 0;
  g.DoubleUp->OnFinish = [&] { ++finished; };
  OfferWin(rig, 10, {}, 7);
  EXPECT_EQ(rig.Screen().LblDupTitle->Caption(), "BEAT THE DEALER");
  EXPECT_TRUE(g.DoubleUp->WaitingForDeal);
  EXPECT_EQ(rig.Screen().LblDupHit->Caption(), "DOUBLE UP?");
  EXPECT_TRUE(rig.Screen().LblDupHit->Visible());
  rig.Hold(3);
  EXPECT_EQ(d.Money.Win(), 10) << "no pick before the deal";

  // Dealer king; the player's ace at position 3.
  rig.Rng->Queue = {C(13, 1) - 1, C(4, 2) - 1, C(1, 3) - 1, C(9, 4) - 1, C(2, 1) - 1};
  rig.Deal();
  EXPECT_FALSE(g.DoubleUp->WaitingForDeal);
  EXPECT_FALSE(rig.Screen().DupCards[0]->FaceDown());
  EXPECT_TRUE(rig.Screen().DupCards[2]->FaceDown());
  // CASH is held back while a dealt hand waits for its pick.
  rig.Cash();
  EXPECT_EQ(d.Money.Win(), 10) << "CASH waits while a dealt game wants its pick";
  rig.Hold(3);
  EXPECT_EQ(d.Money.Win(), 20);
  EXPECT_EQ(rig.Message(), "WIN");
  EXPECT_FALSE(rig.Screen().DupCards[4]->FaceDown()) << "every card is shown after a pick";
  EXPECT_TRUE(g.DoubleUp->WaitingForDeal);
  EXPECT_EQ(g.Round.State(), vx::rsDoubleUp);

  // A draw keeps the win.
  rig.Rng->Queue = {C(9, 1) - 1, C(9, 2) - 1, C(1, 3) - 1, C(5, 4) - 1, C(2, 1) - 1};
  rig.Deal();
  rig.Hold(2);
  EXPECT_EQ(d.Money.Win(), 20);
  EXPECT_EQ(rig.Message(), "DRAW");
  EXPECT_EQ(rig.CountSound("SND_DRAW"), 1);

  // A win that could not be doubled again is collected at once.
  d.Money.Reset(d.Money.Credit(), INT32_MAX / 2);
  const uint32_t credit = d.Money.Credit();
  rig.Rng->Queue = {C(5, 1) - 1, C(9, 2) - 1, C(1, 3) - 1, C(6, 4) - 1, C(2, 1) - 1};
  rig.Deal();
  rig.Hold(2);
  EXPECT_EQ(g.Round.State(), vx::rsIdle);
  EXPECT_EQ(static_cast<uint64_t>(d.Money.Credit()), static_cast<uint64_t>(credit) + (INT32_MAX / 2) * 2ull);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(rig.Tally("HAND_FLUSH"), 1);

  // A loss ends the round.
  OfferWin(rig, 10, {}, 7);
  rig.Rng->Queue = {C(1, 1) - 1, C(13, 2) - 1, C(12, 3) - 1, C(6, 4) - 1, C(2, 1) - 1};
  rig.Deal();
  rig.Hold(2);
  EXPECT_EQ(d.Money.Win(), 0);
  EXPECT_EQ(g.Round.State(), vx::rsIdle);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(rig.Tally("HAND_FLUSH"), 2);
}

// INT32_MAX / 4 = 536870911 quadruples to 2147483644, which fits in INT32_MAX, so it is played;
// its doubled 1073741822 could not be quadrupled and is collected. 536870912 would quadruple to
// 2147483648, so the first choice collects it unplayed.
TEST(DoubleUp, BigSmallRefusesToPlayAWinItCouldNotHoldQuadrupled) {
  // The largest win a joker could quadruple is played (doubled, it can be played no further
  // and is collected); one more is collected unplayed.
  for (const int32_t win : {INT32_MAX / 4, INT32_MAX / 4 + 1}) {
    Rig rig;
    TPoker& g = rig.Start(10);
    TPokerData& d = rig.Data();
    // The credit starts at 0, so it ends equal to what was collected.
    d.Money.Reset(0, d.Money.Win());
    OfferWin(rig, win, {C(2, 1), C(3, 2), C(4, 3), C(5, 4), C(6, 1), C(2, 2), C(3, 3), C(4, 4), C(5, 1), C(6, 2)});
    rig.Hold(2);
    const bool played = win == INT32_MAX / 4;
    EXPECT_EQ(d.Money.Credit(), static_cast<uint32_t>(played ? 2 * win : win)) << win;
    EXPECT_EQ(g.Round.State(), vx::rsIdle) << win;
  }
}

// Half-take moves half the win, rounded up, into the credit: 5 gives 3 and leaves 2, 7 gives 4 and
// leaves 3, and 1 gives 1 and leaves nothing, which ends the round.
TEST(DoubleUp, TakingHalfRoundsUpAndEndsWhenNothingIsLeft) {
  struct Case {
    int32_t Win, Credit, Left;
  };
  for (const Case& c : {Case{5, 3, 2}, Case{7, 4, 3}, Case{1, 1, 0}}) {
    Rig rig;
    TPoker& g = rig.Start(10);
    TPokerData& d = rig.Data();
    d.Money.Reset(0, d.Money.Win());
    OfferWin(rig, c.Win, {C(2, 1), C(3, 2), C(4, 3), C(5, 4), C(6, 1), C(2, 2), C(3, 3), C(4, 4), C(5, 1), C(6, 2)});
    rig.Hold(5);
    EXPECT_EQ(d.Money.Credit(), static_cast<uint32_t>(c.Credit)) << c.Win;
    EXPECT_EQ(d.Money.Win(), c.Left) << c.Win;
    // The round reads 7 while some win is left and the double-up goes on, and 0 once all of it was
    // taken; only in that case is the hand tallied.
    EXPECT_EQ(g.Round.State(), c.Left > 0 ? 7 : 0) << c.Win;
    EXPECT_EQ(rig.Tally("HAND_FLUSH"), c.Left > 0 ? 0 : 1);
    if (c.Left > 0) {
      EXPECT_TRUE(d.DoubleUpOffered);
      EXPECT_TRUE(g.DoubleUp->Active);
      rig.Hold(2);  // the game goes on with what is left
      EXPECT_EQ(d.Money.Win(), c.Left * 2);
    } else {
      EXPECT_EQ(rig.Message(), "GAME OVER") << "the whole win taken is no longer WIN";
    }
  }
}

// A choice made while the further draw is offered starts the double-up with that choice, and from
// then on DEAL no longer draws.
TEST(DoubleUp, ChoosingInTheFurtherDrawStateStartsTheDoubleUp) {
  Rig rig;
  TPoker& g = rig.Start(1);
  TPokerData& d = rig.Data();
  rig.Rng->Cards({C(13, 1), C(13, 2), C(13, 3), C(4, 4), C(9, 1), C(6, 2), C(8, 3), C(3, 3), C(6, 4), C(8, 1),
                  C(12, 2), C(10, 3), C(3, 1), C(13, 4), C(9, 2), C(2, 1), C(3, 2), C(4, 3), C(5, 4), C(6, 1),
                  C(2, 2), C(3, 3), C(4, 4), C(5, 1), C(6, 2)});
  rig.Deal();
  rig.Deal();
  ASSERT_EQ(g.Round.State(), vx::rsFurtherDraw);
  const int32_t win = d.Money.Win();
  rig.Hold(2);  // SMALL on a 2
  EXPECT_EQ(d.Money.Win(), win * 2);
  EXPECT_EQ(g.Round.State(), vx::rsDoubleUp);
  rig.Deal();
  EXPECT_EQ(g.Round.State(), vx::rsDoubleUp) << "no further draw once the double-up was played";
}

}  // namespace
