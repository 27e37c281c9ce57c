/*
 * Animates one reel cell of a slot machine. Start resets the cell and gives it a start speed, and
 * Step then calls StepMotion once per frame. StepMotion slows the reel by one each frame, then
 * creeps the offset onto RestOffset. Each time the offset passes HalfHeight, Index moves back one
 * strip entry and the offset drops by one symbol height, so the strip runs downwards. Settle jumps
 * straight to rest. Draw paints the cell and then the entries above, at and below Index, clipped
 * so that they stay clear of the frame.
 */
#include "games/VXReel.h"

#include <algorithm>

#include "core/Log.h"
#include "framework/VXClasses.h"

// --- TVXReelItemInfo ---------------------------------------------------------------------

TVXReelItemInfo::TVXReelItemInfo(TVXComponent* owner) : TVXImage(owner) { TextureInfo.SetFolder("REELS"); }

void TVXReelItemInfo::Assign(const vx::slots::TSymbolDef& def) {
  Id = def.Id;
  ItemName = def.Name;
  Categories = def.Classes;
  ImageName = def.Texture;
  LinePay3 = def.LinePay3;
  LinePay1 = def.LinePay1;
  LinePay2 = def.LinePay2;
  // Only the count-9 pay comes from the definition; every other count pays zero.
  CountPay.fill(0);
  CountPay[9] = def.CountPay9;
}

// --- TVXReel -----------------------------------------------------------------------------

TVXReel::TVXReel(TVXComponent* owner) : TVXImage(owner) {}

void TVXReel::SetSymbolHeight(int32_t height) {
  if (height < MinSymbolHeight) {
    Log("ERROR: " + Name() + " is too low for its symbols (" + std::to_string(height) + "); they are drawn " +
        std::to_string(MinSymbolHeight) + " high");
    height = MinSymbolHeight;
  }
  SymbolHeight = height;
}

void TVXReel::Reset() {
  Speed = 0;
  Index = 0;
  Moving = 0;
  Stopping = 0;
  // Centres one symbol in the cell: a height of 100 and a SymbolHeight of 40 give RestOffset 30
  // and HalfHeight 50.
  RestOffset = (Height() - SymbolHeight) / 2;
  HalfHeight = Height() / 2;
  Offset = RestOffset;
}

void TVXReel::Start() {
  Reset();
  Speed = StartSpeed;
  Moving = 1;
  Stopping = 0;
}

void TVXReel::QuickStop() {
  // Only lowers the speed: a reel already at or below 30, or stopping, keeps its speed.
  if (Speed > QuickStopSpeed) Speed = QuickStopSpeed;
}

TVXReelItemInfo* TVXReel::EntryAt(int32_t index) const {
  if (Strip.empty()) return nullptr;
  const int32_t n = static_cast<int32_t>(Strip.size());
  // The double modulo maps any index, negative ones included, into the strip: with 5 entries, -1
  // gives 4 and 6 gives 1.
  return Strip[static_cast<size_t>(((index % n) + n) % n)];
}

TVXReelItemInfo* TVXReel::CurrentSymbol() const { return EntryAt(Index); }

void TVXReel::SetBlinking(bool on) {
  Blinking = on ? 1 : 0;
  BlinkCount = 0;
  SymbolVisible = on ? 0 : 1;
}

void TVXReel::Settle() {
  if (Still()) return;
  // The symbol that would be in the middle after the wrap of this offset.
  if (Offset > HalfHeight) --Index;
  // Wraps the Index that the decrement above may have pushed to -1 back onto the last entry.
  if (!Strip.empty()) Index = ((Index % static_cast<int32_t>(Strip.size())) + static_cast<int32_t>(Strip.size())) %
                              static_cast<int32_t>(Strip.size());
  Offset = RestOffset;
  Speed = 0;
  Moving = 0;
  Stopping = 0;
}

void TVXReel::StepMotion() {
  if (Speed > 0) {
    // The speed falls by one per frame, so from 80 it reaches 0 after 80 frames and stopping
    // begins.
    if (Stopping == 0) --Speed;
    if (Moving != 0 && Speed < 1) Stopping = 1;
    // While stopping, the speed comes from the gap to RestOffset, so the reel lands exactly: with
    // RestOffset 30 and Offset 27 the speed is 3, and the next frame ends the motion.
    if (Stopping != 0) {
      if (Offset == RestOffset) {
        Moving = 0;
        Stopping = 0;
        Speed = 0;
      } else if (Offset + 1 == RestOffset) {
        Speed = 1;
      } else if (Offset + 2 == RestOffset) {
        Speed = 2;
      } else if (Offset + 3 == RestOffset) {
        Speed = 3;
      } else {
        Speed = 4;
      }
    }
    Offset += Speed;
  }
  // Past the middle, the entry above becomes the centred one: with HalfHeight 50 and SymbolHeight
  // 40, an Offset of 52 becomes 12.
  if (Offset > HalfHeight) {
    --Index;
    // Only handles a step from 0 down to -1, so Index is expected to be in range already.
    if (Index < 0) Index = Strip.empty() ? 0 : static_cast<int32_t>(Strip.size()) - 1;
    Offset -= SymbolHeight;
  }
}

void TVXReel::DrawSymbol(TVXReelItemInfo* symbol, int32_t k) {
  if (symbol == nullptr) return;
  // k of -1, 0 or 1 places the entry one symbol height above the middle, at it, or below it.
  symbol->SetTop(Top() + Offset + k * SymbolHeight);
  symbol->SetLeft(Left() + SymbolLeft);
  symbol->Process();
}

void TVXReel::Step() {
  SetAlpha(150);
  TVXImage::Step();
  StepMotion();
  if (Blinking != 0) {
    // With the default period of 30, the middle symbol toggles every 30 frames.
    if (++BlinkCount >= BlinkPeriod) {
      BlinkCount = 0;
      SymbolVisible = SymbolVisible != 0 ? 0 : 1;
    }
  }
}

void TVXReel::Draw() {
  TVXImage::Draw();
  DrawSymbols();
}

void TVXReel::DrawSymbols() {
  // Symbols never draw outside their cell, nor over the frame at its top and foot (a cell
  // too low for the band keeps its middle symbol whole).
  TGfxRect inside = ClipRect();
  // The band never exceeds RestOffset, so a cell whose middle symbol starts closer than 8 pixels
  // to the top keeps that symbol whole; a negative RestOffset gives 0.
  const int64_t band = std::max(0, std::min(FrameBand, RestOffset));
  // Clamping into the existing clip lets the rectangle only shrink; the 64-bit sums avoid overflow
  // near the limits.
  inside.Top = static_cast<int32_t>(std::clamp<int64_t>(int64_t{Top()} + band, inside.Top, inside.Bottom));
  inside.Bottom = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{Top()} + Height() - band, inside.Top, inside.Bottom));
  vx::ScopedEnclosingClip clip(Host().Device(), inside);
  DrawSymbol(EntryAt(Index - 1), -1);
  // Blinking hides only the middle entry; its neighbours always draw.
  if (SymbolVisible != 0) DrawSymbol(EntryAt(Index), 0);
  DrawSymbol(EntryAt(Index + 1), 1);
}
