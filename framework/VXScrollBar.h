#pragma once
// A vertical scroll bar serving a scroll control.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/VXWidgets.h"

class TVXScrollControl;

// A vertical bar with an up and a down button; pressing one scrolls the served control a step at
// once, holding it steps again in the frames the control asks for.
class TVXScrollBar : public TVXControl {
public:
  TVXScrollBar(TVXComponent* owner, TVXScrollControl* control);

  TVXScrollControl* Control() const { return control_; }
  TVXButton* UpButton() const { return up_; }
  TVXButton* DownButton() const { return down_; }

  // Both buttons square (the bar's width), the up one at the bar's top, the down one at its
  // bottom.
  void LayoutButtons();
  // A held button scrolls the served control (not in a halted frame).
  void Step() override;
  // Frames the button now down has been held since its press; 0 while none is.
  int32_t HeldFrames() const { return heldFrames_; }
  void Moved() override { LayoutButtons(); }
  void Resized() override { LayoutButtons(); }

private:
  // A press on an arrow: the first step.
  void Pressed(bool up);

  TVXScrollControl* control_;
  TVXButton* up_ = nullptr;
  TVXButton* down_ = nullptr;
  int32_t heldFrames_ = 0;
};
