/*
 * Builds a vertical bar with two square arrow buttons and turns presses on them into scroll steps
 * of the served control. A press steps once at once through Pressed. Step then counts the frames a
 * button stays down and asks the control, through StepsWhileHeld, whether that frame steps again.
 * LayoutButtons places the buttons again whenever the bar moves or is resized.
 */
#include "framework/VXScrollBar.h"
#include "framework/VXScrollControl.h"

#include <algorithm>
#include <cstdint>

#include "core/Checked.h"
#include "framework/VXEngine.h"
#include "render/GfxDevice.h"
#include "render/GfxFonts.h"

namespace {

// Sums are widened to 64 bits and clamped back, so top plus height cannot wrap.
int32_t Clamp32(int64_t v) { return vx::ClampCoordinate(v); }

}  // namespace

TVXScrollBar::TVXScrollBar(TVXComponent* owner, TVXScrollControl* control)
    : TVXControl(owner), control_(control) {
  up_ = new TVXButton(this);
  up_->SetParent(this);
  down_ = new TVXButton(this);
  down_->SetParent(this);
  // The first step comes with the press itself: a click quicker than a frame still scrolls.
  up_->OnMouseDown = [this](TVXComponent*, int32_t, TShiftState, int32_t, int32_t) { Pressed(true); };
  down_->OnMouseDown = [this](TVXComponent*, int32_t, TShiftState, int32_t, int32_t) { Pressed(false); };
  LayoutButtons();
}

void TVXScrollBar::Pressed(bool up) {
  // The count restarts with each press, so StepsWhileHeld sees frames counted from this press.
  heldFrames_ = 0;
  if (control_ == nullptr) return;
  if (up) {
    control_->ScrollUp();
  } else {
    control_->ScrollDown();
  }
}

void TVXScrollBar::LayoutButtons() {
  if (up_ == nullptr || down_ == nullptr) return;
  for (TVXButton* b : {up_, down_}) {
    b->SetWidth(Width());
    b->SetHeight(Width());
    b->SetLeft(Left());
  }
  up_->SetTop(Top());
  // Example: top 20, height 100, width 10 puts the down button at 110.
  down_->SetTop(Clamp32(int64_t{Top()} + Height() - down_->Height()));
}

void TVXScrollBar::Step() {
  TVXControl::Step();
  if (UpdateHalted() || control_ == nullptr) return;
  const bool up = up_->PressedLeft(), down = down_->PressedLeft();
  if (!up && !down) {
    heldFrames_ = 0;
    return;
  }
  // The count stops at INT32_MAX instead of wrapping negative.
  if (heldFrames_ < INT32_MAX) ++heldFrames_;
  if (control_->StepsWhileHeld(heldFrames_)) {
    if (up) control_->ScrollUp();
    if (down) control_->ScrollDown();
  }
}
