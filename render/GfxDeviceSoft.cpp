#include "render/GfxDeviceSoft.h"

#include <algorithm>
#include <cstring>

#include "platform/Window.h"
#include "render/GfxImg2.h"

namespace {
constexpr size_t kMaxHeld = 1 << 16;
constexpr int32_t kCell = 8;
// Rectangles smaller than this many pixels are not worth asking whether they hide anything.
constexpr int64_t kWorthHiding = 32 * 32;
}  // namespace

namespace {

// Every software device alive (drawing and texture changes happen on one thread).
std::vector<TGfxDeviceSoft*>& LiveDevices() {
  static std::vector<TGfxDeviceSoft*> devices;
  return devices;
}

}  // namespace

TGfxDeviceSoft::TGfxDeviceSoft(TGfxForm* ownerForm) : TGfxDevice(ownerForm) {
  clip_ = TGfxRect{0, 0, 0, 0};
  preferredFormats_ = {COLOR_A8R8G8B8, COLOR_A8R8G8B8, COLOR_A8R8G8B8};
  LiveDevices().push_back(this);
}

TGfxDeviceSoft::~TGfxDeviceSoft() {
  std::erase(LiveDevices(), this);
  // Derived presenters are gone by now: only the memory and the window state are left.
  OnDoneDevice = nullptr;
  OnFinalize = nullptr;
  if (saved_.Valid) LeaveFullScreen();
}

vx::PlatformWindow* TGfxDeviceSoft::Window() const {
  vx::PlatformWindow* w = ownerForm_ != nullptr ? ownerForm_->Window() : nullptr;
  return w != nullptr && w->IsCreated() ? w : nullptr;
}

void TGfxDeviceSoft::SizeChanging(int32_t newWidth, int32_t newHeight, bool& accept) {
  if (!surfaceCreated_ || !accept) return;
  DoneDevice();
  const int32_t w = width_, h = height_;
  width_ = newWidth;
  height_ = newHeight;
  if (InitDevice() != errNone) {
    // The old size comes back; the caller keeps it.
    accept = false;
    width_ = w;
    height_ = h;
    InitDevice();
  }
}

void TGfxDeviceSoft::ParamsChanged() {
  if (!surfaceCreated_) return;
  DoneDevice();
  InitDevice();
}

std::unique_ptr<TGfxImage> TGfxDeviceSoft::CreateImage() {
  auto image = std::make_unique<TGfxImage2>();
  image->Device = this;
  return image;
}

int32_t TGfxDeviceSoft::InitDevice() {
  if (!initialized_) return errInvalidCall;
  if (surfaceCreated_) DoneDevice();
  if (width_ < 1 || height_ < 1 || width_ > MaxSide || height_ > MaxSide) return errInvalidCall;
  const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  buffer_.assign(pixels / 2 + 2, 0);
  surface_.Bits = reinterpret_cast<uint8_t*>(buffer_.data());
  surface_.Pitch = width_ * 4;
  surface_.Width = width_;
  surface_.Height = height_;
  int32_t code = OpenPresentation();
  if (code == errNone) {
    clip_ = TGfxRect{0, 0, width_, height_};
    surfaceCreated_ = true;
    if (OnInitDevice) OnInitDevice(this, code);
  }
  if (code != errNone) DoneDevice();
  return code;
}

int32_t TGfxDeviceSoft::DoneDevice() {
  if (surfaceCreated_ && OnDoneDevice) OnDoneDevice(this);
  held_.clear();
  ClosePresentation();
  if (saved_.Valid) LeaveFullScreen();
  std::vector<uint64_t>().swap(buffer_);
  surface_ = TSRSurface{};
  clip_ = TGfxRect{0, 0, 0, 0};
  surfaceCreated_ = false;
  return errNone;
}

int32_t TGfxDeviceSoft::CheckState() { return surfaceCreated_ ? errNone : errInvalidCall; }

int32_t TGfxDeviceSoft::BeginScene() { return errNone; }

int32_t TGfxDeviceSoft::EndScene() { return errNone; }

int32_t TGfxDeviceSoft::Present() {
  if (!surfaceCreated_) return errInvalidCall;
  Flush();
  return PresentFrame();
}

void TGfxDeviceSoft::Hold(Op& op) {
  const TGfxRect all{0, 0, width_, height_};
  if (op.Kind == Op::opClear) op.Bounds = op.Hidden = all;
  if (op.Hidden.Left <= 0 && op.Hidden.Top <= 0 && op.Hidden.Right >= width_ && op.Hidden.Bottom >= height_) {
    dropped_ += held_.size();
    held_.clear();
  }
  // A caller that never shows nor reads its frames still gets its drawing done.
  if (held_.size() >= kMaxHeld) Flush();
  held_.push_back(op);
}

void TGfxDeviceSoft::Flush() {
  if (held_.empty()) return;
  // From the last operation back: one whose pixels all lie in cells that later operations
  // replace whatever was there cannot show, and is dropped.
  const int32_t cols = (width_ + kCell - 1) / kCell, rows = (height_ + kCell - 1) / kCell;
  hiddenCells_.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
  shows_.assign(held_.size(), 1);
  bool anyHidden = false;
  for (size_t i = held_.size(); i-- > 0;) {
    const Op& op = held_[i];
    const TGfxRect& b = op.Bounds;
    if (b.IsEmpty()) {
      shows_[i] = 0;
      continue;
    }
    if (anyHidden) {
      bool hidden = true;
      for (int32_t cy = b.Top / kCell; hidden && cy <= (b.Bottom - 1) / kCell; ++cy)
        for (int32_t cx = b.Left / kCell; hidden && cx <= (b.Right - 1) / kCell; ++cx)
          hidden = hiddenCells_[static_cast<size_t>(cy * cols + cx)] != 0;
      if (hidden) {
        shows_[i] = 0;
        ++dropped_;
        continue;
      }
    }
    const TGfxRect& h = op.Hidden;
    if (h.IsEmpty()) continue;
    // Only cells wholly inside (a cell at the frame's edge ends there).
    const auto first = [](int32_t edge) { return (edge + kCell - 1) / kCell; };
    const auto last = [](int32_t edge, int32_t side, int32_t count) { return edge >= side ? count : edge / kCell; };
    for (int32_t cy = first(h.Top); cy < last(h.Bottom, height_, rows); ++cy)
      for (int32_t cx = first(h.Left); cx < last(h.Right, width_, cols); ++cx) {
        hiddenCells_[static_cast<size_t>(cy * cols + cx)] = 1;
        anyHidden = true;
      }
  }
  for (size_t i = 0; i < held_.size(); ++i) {
    if (shows_[i] == 0) continue;
    const Op& op = held_[i];
    switch (op.Kind) {
      case Op::opClear:
        SRFillLongword(reinterpret_cast<uint32_t*>(surface_.Bits), width_ * height_, op.Colours[0]);
        break;
      case Op::opPixel:
        SRPutPixel(surface_, op.Clip, op.Points[0].X, op.Points[0].Y, op.Colours[0], op.Flags);
        break;
      case Op::opLine:
      case Op::opLineOpen:
        (op.Kind == Op::opLine ? SRLine : SRLineOpen)(surface_, op.Clip, op.Points[0].X, op.Points[0].Y, op.Points[1].X,
                                                     op.Points[1].Y, op.Colours[0], op.Colours[1], op.Flags);
        break;
      case Op::opQuad:
        SRQuad(surface_, op.Texture, op.Clip, op.Points, op.Colours, op.TexRect, op.Flags);
        break;
    }
  }
  held_.clear();
}

void TGfxDeviceSoft::TextureChanging(const uint8_t* block) {
  for (TGfxDeviceSoft* device : LiveDevices()) {
    device->Flush();
    std::erase_if(device->opacity_, [block](const Opacity& o) { return o.Block == block; });
  }
}

bool TGfxDeviceSoft::TexelsOpaque(const TSRSurface& texture, const TGfxRect& r, uint32_t minAlpha) {
  for (const Opacity& o : opacity_)
    if (o.Block == texture.Bits && o.MinAlpha == minAlpha && o.Rect.Left == r.Left && o.Rect.Top == r.Top &&
        o.Rect.Right == r.Right && o.Rect.Bottom == r.Bottom)
      return o.Opaque;
  // Few rectangles ever cover a frame: a small list, started again when it fills.
  if (opacity_.size() >= 256) opacity_.clear();
  const bool opaque = SRTexelsAlphaAtLeast(texture, r, minAlpha);
  opacity_.push_back({texture.Bits, r, minAlpha, opaque});
  return opaque;
}

void TGfxDeviceSoft::HoldQuad(Op& op) {
  op.Bounds = SRQuadBounds(surface_, op.Clip, op.Points);
  const int64_t area = int64_t{op.Bounds.Right - op.Bounds.Left} * (op.Bounds.Bottom - op.Bounds.Top);
  if (area >= kWorthHiding) {
    const auto opaque = [&](const TGfxRect& r, uint32_t minAlpha) { return TexelsOpaque(op.Texture, r, minAlpha); };
    op.Hidden = SRQuadHiddenRect(surface_, op.Texture, op.Clip, op.Points, op.Colours, op.TexRect, op.Flags, opaque);
  }
  Hold(op);
}

int32_t TGfxDeviceSoft::Clear(uint32_t colour) {
  if (!surfaceCreated_) return errInvalidCall;
  Op op;
  op.Kind = Op::opClear;
  op.Colours[0] = SRSwapRedBlue(colour);
  Hold(op);
  return errNone;
}

int32_t TGfxDeviceSoft::PutPixel(int32_t x, int32_t y, uint32_t colour, int32_t effect) {
  if (!surfaceCreated_) return errInvalidCall;
  Op op;
  op.Kind = Op::opPixel;
  op.Points[0] = Placed(TGfxPoint{x, y});
  op.Colours[0] = SRSwapRedBlue(colour);
  op.Flags = EffectToSoftwareFlags(effect);
  op.Clip = clip_;
  op.Bounds = SRQuadBounds(surface_, clip_, {op.Points[0], op.Points[0], op.Points[0], op.Points[0]});
  Hold(op);
  return errNone;
}

int32_t TGfxDeviceSoft::Line(TGfxPoint p1, TGfxPoint p2, uint32_t colour1, uint32_t colour2, int32_t effect) {
  if (!surfaceCreated_) return errInvalidCall;
  Op op;
  op.Kind = Op::opLine;
  op.Points[0] = Placed(p1);
  op.Points[1] = Placed(p2);
  op.Colours[0] = SRSwapRedBlue(colour1);
  op.Colours[1] = SRSwapRedBlue(colour2);
  op.Flags = EffectToSoftwareFlags(effect);
  op.Clip = clip_;
  op.Bounds = SRQuadBounds(surface_, clip_, {op.Points[0], op.Points[1], op.Points[1], op.Points[1]});
  Hold(op);
  return errNone;
}

int32_t TGfxDeviceSoft::WireQuad(const TPoint4& points, const TColor4& colours, int32_t effect) {
  if (!surfaceCreated_) return errInvalidCall;
  TPoint4 p = Placed(points);
  SRPrepareRect(p);  // the right and bottom edges come in by one
  Op op;
  op.Kind = Op::opLineOpen;
  op.Flags = EffectToSoftwareFlags(effect);
  op.Clip = clip_;
  for (size_t i = 0; i < 4; ++i) {
    const size_t j = (i + 1) % 4;
    op.Points[0] = p[i];
    op.Points[1] = p[j];
    op.Colours[0] = SRSwapRedBlue(colours[i]);
    op.Colours[1] = SRSwapRedBlue(colours[j]);
    op.Bounds = SRQuadBounds(surface_, clip_, {p[i], p[j], p[j], p[j]});
    Hold(op);
  }
  return errNone;
}

int32_t TGfxDeviceSoft::FillQuad(const TPoint4& points, const TColor4& colours, int32_t effect) {
  if (!surfaceCreated_) return errInvalidCall;
  Op op;
  op.Kind = Op::opQuad;
  for (size_t i = 0; i < 4; ++i) op.Colours[i] = SRSwapRedBlue(colours[i]);
  op.Points = Placed(points);
  op.Flags = EffectToSoftwareFlags(effect) | srfFill | srfDiffuse;
  op.Clip = clip_;
  HoldQuad(op);
  return errNone;
}

int32_t TGfxDeviceSoft::TextureMap(TGfxImage* image, const TPoint4& points, const TColor4& colours, int32_t effect,
                                   const TGfxPattern& pattern) {
  if (!surfaceCreated_) return errInvalidCall;
  auto* img = dynamic_cast<TGfxImage2*>(image);
  if (img == nullptr) return errWrongImage;
  TImageTexture texture;
  TGfxRect rect;
  const int32_t code = img->GetPatternTexture(pattern, texture, rect);
  if (code != errNone) return code;
  Op op;
  op.Kind = Op::opQuad;
  for (size_t i = 0; i < 4; ++i) op.Colours[i] = SRSwapRedBlue(colours[i]);
  op.Points = Placed(points);
  op.Flags = EffectToSoftwareFlags(effect);
  op.Clip = clip_;
  op.Texture = TSRSurface{texture.Bits, texture.Pitch, texture.Width, texture.Height};
  op.TexRect = rect;
  HoldQuad(op);
  return errNone;
}

int32_t TGfxDeviceSoft::ReadFrame(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  width = height = 0;
  if (!surfaceCreated_) return errInvalidCall;
  Flush();
  const auto* first = reinterpret_cast<const uint32_t*>(surface_.Bits);
  pixels.assign(first, first + static_cast<size_t>(width_) * static_cast<size_t>(height_));
  width = width_;
  height = height_;
  return errNone;
}

bool TGfxDeviceSoft::EnterFullScreen(vx::WindowMode mode) {
  vx::PlatformWindow* w = Window();
  if (w == nullptr) return true;  // frames in memory: nothing to switch
  if (!saved_.Valid) {
    saved_.Valid = true;
    w->GetPosition(saved_.X, saved_.Y);
    w->GetClientSize(saved_.Width, saved_.Height);
    saved_.Bordered = w->Bordered();
  }
  w->SetBordered(false);
  return w->SetMode(mode, width_, height_);
}

void TGfxDeviceSoft::LeaveFullScreen() {
  vx::PlatformWindow* w = Window();
  if (w != nullptr && saved_.Valid) {
    if (w->Mode() != vx::WindowMode::Windowed) w->SetMode(vx::WindowMode::Windowed);
    w->SetBordered(saved_.Bordered);
    w->SetClientSize(saved_.Width, saved_.Height);
    w->SetPosition(saved_.X, saved_.Y);
  }
  saved_ = SavedWindow{};
}
