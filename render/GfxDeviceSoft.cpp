#include "render/GfxDeviceSoft.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/Window.h"
#include "render/GfxImg2.h"

namespace {
// A caller that never presents still has its calls drawn; past this many they are not kept.
constexpr size_t kMostOps = size_t{1} << 14;
}  // namespace

TGfxDeviceSoft::TGfxDeviceSoft(TGfxForm* ownerForm) : TGfxDevice(ownerForm) {
  clip_ = TGfxRect{0, 0, 0, 0};
  preferredFormats_ = {COLOR_A8R8G8B8, COLOR_A8R8G8B8, COLOR_A8R8G8B8};
}

TGfxDeviceSoft::~TGfxDeviceSoft() {
  // Derived presenters are gone by now: only the memory and the window state are left.
  StopHolding();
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
  ForgetFrames();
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
  ClosePresentation();
  if (saved_.Valid) LeaveFullScreen();
  ForgetFrames();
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
  EndFrame();
  return PresentFrame();
}

void TGfxDeviceSoft::TexturesChanging(TGfxImage2&) { CatchUp(); }

void TGfxDeviceSoft::Record(const Op& op) {
  if (ops_.empty() && lastValid_ && op.Kind == Op::opClear && !last_.empty()) holding_ = frameHeld_ = true;
  if (holding_ && ops_.size() < kMostOps) {
    ops_.push_back(op);
    return;
  }
  CatchUp();
  if (ops_.size() < kMostOps)
    ops_.push_back(op);
  else
    overflow_ = true;
  Draw(op);
}

void TGfxDeviceSoft::Draw(const Op& op) {
  switch (op.Kind) {
    case Op::opClear:
      SRFillLongword(reinterpret_cast<uint32_t*>(surface_.Bits), width_ * height_, op.Colours[0]);
      break;
    case Op::opPixel:
      SRPutPixel(surface_, op.Clip, op.Points[0].X, op.Points[0].Y, op.Colours[0], op.Flags);
      break;
    case Op::opLine:
      SRLine(surface_, op.Clip, op.Points[0].X, op.Points[0].Y, op.Points[1].X, op.Points[1].Y, op.Colours[0],
             op.Colours[1], op.Flags);
      break;
    case Op::opWire:
      for (size_t i = 0; i < 4; ++i) {
        const size_t j = (i + 1) % 4;
        SRLineOpen(surface_, op.Clip, op.Points[i].X, op.Points[i].Y, op.Points[j].X, op.Points[j].Y, op.Colours[i],
                   op.Colours[j], op.Flags);
      }
      break;
    case Op::opQuad:
      SRQuad(surface_, op.Texture, op.Clip, op.Points, op.Colours, op.TexRect, op.Flags);
      break;
  }
}

TGfxDeviceSoft::Rows TGfxDeviceSoft::RowsOf(const Op& op) const {
  if (op.Kind == Op::opClear) return {0, height_};
  const size_t corners = op.Kind == Op::opPixel ? 1 : op.Kind == Op::opLine ? 2 : 4;
  int32_t top = op.Points[0].Y, bottom = op.Points[0].Y;
  for (size_t i = 1; i < corners; ++i) {
    top = std::min(top, op.Points[i].Y);
    bottom = std::max(bottom, op.Points[i].Y);
  }
  // A line stepping along x carries its y in 16.16, which wraps for an end beyond 16 bits:
  // any row may be lit. (Quads and pixels take their rows straight from the corners.)
  const bool lines = op.Kind == Op::opLine || op.Kind == Op::opWire;
  if (lines && (top < INT16_MIN || bottom > INT16_MAX))
    return {std::max(op.Clip.Top, 0), std::min(op.Clip.Bottom, height_)};
  // A row either side to spare: nothing is drawn beyond the corners' rows.
  return {std::max({int64_t{top} - 1, int64_t{op.Clip.Top}, int64_t{0}}),
          std::min({int64_t{bottom} + 2, int64_t{op.Clip.Bottom}, int64_t{height_}})};
}

void TGfxDeviceSoft::DrawRows(const Op& op, const Rows& rows) {
  if (op.Kind == Op::opClear) {
    SRFillLongword(reinterpret_cast<uint32_t*>(surface_.Bits) + rows.Top * width_,
                   static_cast<int32_t>((rows.Bottom - rows.Top) * width_), op.Colours[0]);
    return;
  }
  // Rows are worked out from their own index, so a call clipped to fewer rows draws those rows
  // as it would have without that clip (not so for columns).
  Op part = op;
  part.Clip.Top = static_cast<int32_t>(std::max<int64_t>(part.Clip.Top, rows.Top));
  part.Clip.Bottom = static_cast<int32_t>(std::min<int64_t>(part.Clip.Bottom, rows.Bottom));
  if (!part.Clip.IsEmpty()) Draw(part);
}

size_t TGfxDeviceSoft::FirstDifference() const {
  const size_t n = std::min(ops_.size(), last_.size());
  size_t f = 0;
  while (f < n && ops_[f] == last_[f]) ++f;
  return f;
}

void TGfxDeviceSoft::StopHolding() {
  holding_ = false;
  for (TGfxImage2* image : watched_) image->Unwatch(this);
  watched_.clear();
}

void TGfxDeviceSoft::CatchUp() {
  if (!holding_) return;
  StopHolding();
  const size_t m = ops_.size(), f = FirstDifference();
  // Up to f this frame repeats the last: start from the last frame itself, from the copy
  // taken where a frame differed before, or from the clear.
  if (markAt_ > f) markAt_ = 0;
  size_t from = 0;
  if (f == last_.size()) {
    from = f;
  } else if (markAt_ != 0) {
    std::memcpy(buffer_.data(), mark_.data(), buffer_.size() * sizeof(uint64_t));
    from = markAt_;
  }
  for (size_t i = from; i < f; ++i) Draw(ops_[i]);
  // Frames tend to differ where the last one did: the next may start from here.
  if (f > 1 && f < last_.size() && markAt_ != f) {
    mark_ = buffer_;
    markAt_ = f;
  }
  for (size_t i = std::max(from, f); i < m; ++i) Draw(ops_[i]);
}

bool TGfxDeviceSoft::RepaintChangedRows() {
  if (ops_.size() != last_.size()) return false;
  // A pixel in no row that a differing call touches (in this frame or the last) goes through
  // the same calls on the same pixels as it did, so it keeps its value.
  bands_.clear();
  size_t f = ops_.size();
  for (size_t i = 0; i < ops_.size(); ++i) {
    if (ops_[i] == last_[i]) continue;
    f = std::min(f, i);
    for (const Rows& r : {RowsOf(ops_[i]), RowsOf(last_[i])})
      if (r.Top < r.Bottom) bands_.push_back(r);
  }
  std::sort(bands_.begin(), bands_.end(), [](const Rows& a, const Rows& b) { return a.Top < b.Top; });
  // Nearby bands go together: each band costs a pass over the calls.
  size_t n = 0;
  int64_t rows = 0;
  for (const Rows& r : bands_) {
    if (n > 0 && r.Top <= bands_[n - 1].Bottom + 16)
      bands_[n - 1].Bottom = std::max(bands_[n - 1].Bottom, r.Bottom);
    else
      bands_[n++] = r;
  }
  bands_.resize(n);
  for (const Rows& r : bands_) rows += r.Bottom - r.Top;
  // Past half the frame, drawing from where the frames part is no dearer.
  if (rows * 2 > height_ || n > 32) return false;
  StopHolding();
  for (const Rows& band : bands_)
    for (const Op& op : ops_) {
      const Rows r = RowsOf(op);
      if (r.Top < band.Bottom && band.Top < r.Bottom) DrawRows(op, band);
    }
  if (markAt_ > f) markAt_ = 0;
  return true;
}

void TGfxDeviceSoft::EndFrame() {
  if (holding_ && !RepaintChangedRows()) CatchUp();
  std::swap(last_, ops_);
  ops_.clear();
  lastValid_ = !overflow_;
  // The copy stays good only when this frame began as the last one did.
  if (!frameHeld_ || !lastValid_) markAt_ = 0;
  overflow_ = frameHeld_ = false;
}

void TGfxDeviceSoft::ForgetFrames() {
  CatchUp();
  ops_.clear();
  last_.clear();
  lastValid_ = holding_ = frameHeld_ = overflow_ = false;
  std::vector<uint64_t>().swap(mark_);
  markAt_ = 0;
}

int32_t TGfxDeviceSoft::Clear(uint32_t colour) {
  if (!surfaceCreated_) return errInvalidCall;
  Op op;
  op.Colours[0] = SRSwapRedBlue(colour);
  Record(op);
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
  Record(op);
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
  Record(op);
  return errNone;
}

int32_t TGfxDeviceSoft::WireQuad(const TPoint4& points, const TColor4& colours, int32_t effect) {
  if (!surfaceCreated_) return errInvalidCall;
  Op op;
  op.Kind = Op::opWire;
  op.Points = Placed(points);
  SRPrepareRect(op.Points);  // the right and bottom edges come in by one
  for (size_t i = 0; i < 4; ++i) op.Colours[i] = SRSwapRedBlue(colours[i]);
  op.Flags = EffectToSoftwareFlags(effect);
  op.Clip = clip_;
  Record(op);
  return errNone;
}

int32_t TGfxDeviceSoft::FillQuad(const TPoint4& points, const TColor4& colours, int32_t effect) {
  if (!surfaceCreated_) return errInvalidCall;
  Op op;
  op.Kind = Op::opQuad;
  op.Points = Placed(points);
  for (size_t i = 0; i < 4; ++i) op.Colours[i] = SRSwapRedBlue(colours[i]);
  op.Flags = EffectToSoftwareFlags(effect) | srfFill | srfDiffuse;
  op.Clip = clip_;
  Record(op);
  return errNone;
}

int32_t TGfxDeviceSoft::TextureMap(TGfxImage* image, const TPoint4& points, const TColor4& colours, int32_t effect,
                                   const TGfxPattern& pattern) {
  if (!surfaceCreated_) return errInvalidCall;
  auto* img = dynamic_cast<TGfxImage2*>(image);
  if (img == nullptr) return errWrongImage;
  TImageTexture texture;
  Op op;
  const int32_t code = img->GetPatternTexture(pattern, texture, op.TexRect);
  if (code != errNone) return code;
  op.Kind = Op::opQuad;
  op.Points = Placed(points);
  for (size_t i = 0; i < 4; ++i) op.Colours[i] = SRSwapRedBlue(colours[i]);
  op.Flags = EffectToSoftwareFlags(effect);
  op.Clip = clip_;
  op.Texture = TSRSurface{texture.Bits, texture.Pitch, texture.Width, texture.Height};
  op.Stamp = img->Stamp();
  Record(op);
  // Held back, the call reads the texels later: the picture must say before they change.
  if (holding_ && img->Watch(this)) watched_.push_back(img);
  return errNone;
}

int32_t TGfxDeviceSoft::ReadFrame(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  width = height = 0;
  if (!surfaceCreated_) return errInvalidCall;
  CatchUp();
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
