/*
 * Shows a client panel through a clip rectangle inside a bordered panel, and moves it up and down
 * under a scroll bar it owns. The scroll offset is ClientHomeTop minus the client's top. ScrollTo
 * keeps that offset within 0..MaxScrollOffset, and ScrollUp, ScrollDown and the bar all go through
 * it. LayoutClient works out the client and bar rectangles from the control's own, and Moved and
 * Resized call it. Draw processes the client under the client clip and then the bar.
 */
#include "framework/VXScrollControl.h"

#include <algorithm>

#include "core/Checked.h"
#include "framework/VXEngine.h"
#include "render/GfxDevice.h"
#include "render/GfxFonts.h"

namespace {

int32_t Clamp32(int64_t v) { return vx::ClampCoordinate(v); }

}  // namespace

TVXScrollControl::TVXScrollControl(TVXComponent* owner) : TVXPanel(owner) {
  ProcessChildren = false;  // the client and the bar are processed by Draw
  Border = true;
  SetBorderColor4(::Color4(0x000000FFu));
  client_ = new TVXPanel(this);
  client_->SetParent(this);
  client_->Enabled = false;
  client_->SetAlpha(0);
  bar_ = new TVXScrollBar(this, this);
  bar_->SetParent(this);
  bar_->SetWidth(BarWidth);
  LayoutClient();
}

void TVXScrollControl::SetHeaderHeight(int32_t value) {
  headerHeight_ = vx::ClampCoordinate(value);
  LayoutClient();
}

int32_t TVXScrollControl::ClientHomeTop() const { return Clamp32(int64_t{Top()} + 1 + headerHeight_); }

void TVXScrollControl::LayoutClient() {
  if (client_ == nullptr || bar_ == nullptr) return;
  client_->SetLeft(Clamp32(int64_t{Left()} + 1));
  client_->SetTop(ClientHomeTop());
  // Example: width 200 with a bar 10 wide gives a client 187 wide at Left+1 and puts the bar at
  // Left+189, one pixel in from the right edge.
  client_->SetWidth(Clamp32(int64_t{Width()} - (int64_t{bar_->Width()} + 3)));
  bar_->SetLeft(Clamp32(int64_t{Left()} + client_->Width() + 2));
  // The bar starts one pixel lower than the client and is shortened to match, so it stays inside
  // the border below the header.
  bar_->SetTop(Clamp32(int64_t{Top()} + 2 + headerHeight_));
  bar_->SetHeight(Clamp32(int64_t{Height()} - (int64_t{headerHeight_} + 2)));
  bar_->SetWidth(BarWidth);
}

// The view ends above the bottom border, as it starts below the top one: what scrolls out of
// it is neither drawn over the border nor below the control.
int32_t TVXScrollControl::ViewHeight() const { return Clamp32(std::max<int64_t>(0, int64_t{Height()} - headerHeight_ - 2)); }

TGfxRect TVXScrollControl::ClientClip() const {
  TGfxRect r;
  r.Left = Clamp32(int64_t{Left()} + 1);
  r.Top = ClientHomeTop();
  // The max keeps Right and Bottom from falling below Left and Top when the control is narrower
  // than its border.
  r.Right = std::max(r.Left, Clamp32(int64_t{r.Left} + Width() - 2));
  r.Bottom = std::max(r.Top, Clamp32(int64_t{r.Top} + ViewHeight()));
  return r;
}

int32_t TVXScrollControl::ScrollOffset() const { return Clamp32(int64_t{ClientHomeTop()} - client_->Top()); }

int32_t TVXScrollControl::MaxScrollOffset() const {
  // Example: content 300 high in a view 100 high allows offsets up to 200; content 80 high gives
  // 0.
  return Clamp32(std::max<int64_t>(0, int64_t{client_->Height()} - ViewHeight()));
}

void TVXScrollControl::ScrollTo(int32_t offset) {
  // The outer max keeps clamp's lower bound from passing its upper one, even when an override
  // returns a negative maximum.
  const int32_t to = std::clamp(offset, 0, std::max(0, MaxScrollOffset()));
  client_->SetTop(Clamp32(int64_t{ClientHomeTop()} - to));
}

// A step may overshoot and ScrollTo then clamps it: offset 1 minus step 2 gives -1, which becomes
// 0.
void TVXScrollControl::ScrollUp() { ScrollTo(Clamp32(int64_t{ScrollOffset()} - ScrollStep())); }

void TVXScrollControl::ScrollDown() { ScrollTo(Clamp32(int64_t{ScrollOffset()} + ScrollStep())); }

void TVXScrollControl::ShiftChildrenRight() {
  for (int32_t i = 0; i < client_->ChildCount(); ++i) {
    if (TVXCustomControl* c = client_->GetChild(i)) c->SetLeft(Clamp32(int64_t{c->Left()} + 1));
  }
}

void TVXScrollControl::ShiftChildrenLeft() {
  for (int32_t i = 0; i < client_->ChildCount(); ++i) {
    if (TVXCustomControl* c = client_->GetChild(i)) c->SetLeft(Clamp32(int64_t{c->Left()} - 1));
  }
}

bool TVXScrollControl::ChildHitClip(const TVXCustomControl* child, TGfxRect& clip) const {
  // Only the client gets a hit clip; for any other child the clip is left untouched and false is
  // returned.
  if (child != client_) return false;
  clip = ClientClip();
  return true;
}

void TVXScrollControl::ProcessClient() { client_->Process(); }

void TVXScrollControl::Draw() {
  TVXPanel::Draw();
  {
    // Every control inside draws within the client area, and returns to it when its own clip
    // ends.
    vx::ScopedEnclosingClip clip(Host().Device(), ClientClip());
    // Runs inside the scope, so the clip is lifted before the bar is processed and the bar is not
    // cut off by it.
    ProcessClient();
  }
  bar_->Process();
}
