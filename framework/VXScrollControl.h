#pragma once
// A scroll control: a clipped client panel that moves under a vertical scroll bar.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/VXScrollBar.h"

// The client scrolls between its home (offset 0) and the offset where the end of its content
// meets the bottom of the view; both limits are the same for the bar's buttons and for callers.
class TVXScrollControl : public TVXPanel {
public:
  static constexpr int32_t ScrollStepPixels = 2;
  static constexpr int32_t BarWidth = 10;

  explicit TVXScrollControl(TVXComponent* owner);

  TVXScrollBar* ScrollBar() const { return bar_; }
  // The panel that carries the content; it moves to scroll.
  TVXPanel* Client() const { return client_; }
  // Pixels kept free above the client (a list's column header).
  int32_t HeaderHeight() const { return headerHeight_; }
  void SetHeaderHeight(int32_t value);

  // Client and bar from the control's rectangle; puts the client back at the top.
  void LayoutClient();
  // Where the client starts when not scrolled.
  int32_t ClientHomeTop() const;
  // The area the client is seen through: inside the border, below the header.
  virtual TGfxRect ClientClip() const;
  // The height inside the border below the header.
  int32_t ViewHeight() const;

  // How far the client lies above its home.
  int32_t ScrollOffset() const;
  // The offset at which the end of the content meets the bottom of the view (0 when it fits).
  virtual int32_t MaxScrollOffset() const;
  // Puts the client at the offset, kept within 0..MaxScrollOffset.
  void ScrollTo(int32_t offset);
  // What one step of the bar moves: 2 pixels here, a row in a list.
  virtual int32_t ScrollStep() const { return ScrollStepPixels; }
  // Whether a bar button, which stepped once when pressed, steps again in the frames-th frame
  // it is held (from 1): here in every one.
  virtual bool StepsWhileHeld(int32_t frames) const {
    (void)frames;
    return true;
  }
  // One step towards the home or towards the end, never past either.
  void ScrollUp();
  void ScrollDown();
  // Every content control one pixel right or left.
  void ShiftChildrenRight();
  void ShiftChildrenLeft();

  // Draws itself, then processes the client under the client clip, then the bar.
  void Draw() override;
  void Moved() override { LayoutClient(); }
  void Resized() override { LayoutClient(); }
  bool ChildHitClip(const TVXCustomControl* child, TGfxRect& clip) const override;

protected:
  // Processes the client panel and what it carries (a list box leaves out rows it cannot see).
  virtual void ProcessClient();

private:
  TVXPanel* client_ = nullptr;
  TVXScrollBar* bar_ = nullptr;
  int32_t headerHeight_ = 0;
};

// A scroll control for any content: screens put their controls into its client panel and size
// the panel to them.
class TVXScrollBox : public TVXScrollControl {
public:
  using TVXScrollControl::TVXScrollControl;
  uint8_t ScrollFlags = 0;
};
