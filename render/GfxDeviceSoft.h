#pragma once
// What the two software devices share: every drawing operation is done by the software
// rasteriser into a 32-bit frame buffer in memory (0xAARRGGBB), and only the way a finished
// frame reaches the window differs. Without a window (tests, tools) the frame stays in
// memory, readable through ReadFrame. Images are TGfxImage2; full screen saves the window's
// position, size and border and puts them back when the surface goes.
//
// Most frames repeat much of the one before (a still screen repeats all of it). A frame that
// begins with a clear is held back and compared, call by call, with the last one shown (the
// same calls on textures holding the same texels are the same). Where the two differ on a few
// rows only, those rows alone are drawn again over the last frame; else drawing starts where
// the frames part, from a copy of the buffer taken where they parted before, or from the
// clear. A texture about to change, or a frame read early, has the held drawing done first.
// The pixels are the same to the bit as drawing every call anew.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/GfxDevice.h"
#include "render/GfxImg2.h"
#include "render/SoftRaster.h"

namespace vx {
class PlatformWindow;
enum class WindowMode;
}  // namespace vx

// A texture map given an image of another device's kind.
constexpr int32_t errWrongImage = -16;

class TGfxDeviceSoft : public TGfxDevice, private TTextureWatcher {
public:
  // Frames larger than this on a side are refused (-1) rather than allocated.
  static constexpr int32_t MaxSide = 8192;

  explicit TGfxDeviceSoft(TGfxForm* ownerForm);
  ~TGfxDeviceSoft() override;

  // A surface that exists is made again at the new size (or with the new parameters).
  void SizeChanging(int32_t newWidth, int32_t newHeight, bool& accept) override;
  void ParamsChanged() override;
  std::unique_ptr<TGfxImage> CreateImage() override;
  int32_t InitDevice() override;
  int32_t DoneDevice() override;
  int32_t CheckState() override;
  int32_t BeginScene() override;
  int32_t EndScene() override;
  int32_t Present() override;
  int32_t Clear(uint32_t colour) override;
  int32_t PutPixel(int32_t x, int32_t y, uint32_t colour, int32_t effect) override;
  int32_t FillQuad(const TPoint4& points, const TColor4& colours, int32_t effect) override;
  int32_t WireQuad(const TPoint4& points, const TColor4& colours, int32_t effect) override;
  int32_t Line(TGfxPoint p1, TGfxPoint p2, uint32_t colour1, uint32_t colour2, int32_t effect) override;
  int32_t TextureMap(TGfxImage* image, const TPoint4& points, const TColor4& colours, int32_t effect,
                     const TGfxPattern& pattern) override;
  int32_t ReadFrame(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;

  // The frame buffer as the rasteriser sees it (Bits null when there is none), with every
  // drawing call done.
  const TSRSurface& Surface() {
    CatchUp();
    return surface_;
  }

  // Whether the window's position, size and border wait to be put back.
  bool WindowStateSaved() const { return saved_.Valid; }

protected:
  // The form's window, or null when frames stay in memory.
  vx::PlatformWindow* Window() const;
  // Prepares presenting on the window once the frame buffer exists (0 or a failure code)
  // and takes it down again.
  virtual int32_t OpenPresentation() = 0;
  virtual void ClosePresentation() = 0;
  // Shows the finished frame; 0 or a failure code.
  virtual int32_t PresentFrame() = 0;

  // Full screen: keeps the window's position, size and border, takes the border away and
  // switches the window to `mode`. False when the window refuses.
  bool EnterFullScreen(vx::WindowMode mode);
  // Back to a window with what EnterFullScreen kept; forgets it afterwards.
  void LeaveFullScreen();

  std::vector<uint64_t> buffer_;  // 8-aligned
  TSRSurface surface_;

private:
  // One drawing call as the rasteriser takes it (red and blue already swapped).
  struct Op {
    enum Kind : uint8_t { opClear, opPixel, opLine, opWire, opQuad } Kind = opClear;
    uint32_t Flags = 0;
    TGfxRect Clip;
    TPoint4 Points{};
    TColor4 Colours{};
    TSRSurface Texture;
    TGfxRect TexRect;
    uint64_t Stamp = 0;  // of the texture's contents
    bool operator==(const Op& o) const {
      return Kind == o.Kind && Flags == o.Flags && Clip == o.Clip && Points == o.Points && Colours == o.Colours &&
             Texture.Bits == o.Texture.Bits && Texture.Pitch == o.Texture.Pitch && Texture.Width == o.Texture.Width &&
             Texture.Height == o.Texture.Height && TexRect == o.TexRect && Stamp == o.Stamp;
    }
  };
  struct Rows {
    int64_t Top = 0, Bottom = 0;  // Bottom exclusive
  };
  // Keeps the call and, unless the frame is held back, draws it.
  void Record(const Op& op);
  void Draw(const Op& op);
  // The rows a call may touch, and the call drawn on those of `rows` only.
  Rows RowsOf(const Op& op) const;
  void DrawRows(const Op& op, const Rows& rows);
  // The first call where this frame and the last differ.
  size_t FirstDifference() const;
  void StopHolding();
  // Does what is held back.
  void CatchUp();
  // A picture drawn in the frame held back is about to change: that frame is drawn first.
  void TexturesChanging(TGfxImage2& image) override;
  // At the end of a frame held in full: draws only the rows where it can differ from the
  // last; false (nothing done) when that is most of the frame.
  bool RepaintChangedRows();
  // The frame is complete: it becomes the one the next is compared with.
  void EndFrame();
  // Forgets every frame kept (the buffer goes or is made again).
  void ForgetFrames();

  std::vector<Op> ops_;   // this frame's calls
  std::vector<Op> last_;  // the last complete frame's, whose pixels the buffer holds
  bool lastValid_ = false;
  bool holding_ = false;    // this frame's calls are kept, none drawn yet
  bool frameHeld_ = false;  // this frame was held from its first call
  bool overflow_ = false;   // too many calls to keep
  std::vector<TGfxImage2*> watched_;  // the pictures the frame held back draws
  std::vector<uint64_t> mark_;  // the buffer after the first markAt_ calls of last_ (0: none)
  size_t markAt_ = 0;
  std::vector<Rows> bands_;

  struct SavedWindow {
    bool Valid = false;
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Bordered = true;
  } saved_;
};
