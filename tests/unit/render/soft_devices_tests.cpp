// The two software devices: a test card of every effect on each (golden pictures, exact),
// what differs from the GPU device in their calls, the 16-bit conversion of the frame, the
// facade switching between them with its images following, and full screen on a real window
// giving back its position, size and border.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/Window.h"
#include "render/BitmapEx.h"
#include "render/GfxDevGDI.h"
#include "render/GfxDevice2.h"
#include "render/GfxDraw.h"
#include "render/GfxImg2.h"
#include "render/GfxTestPattern.h"
#include "support/Golden.h"
#include "unit/render/GfxTestSupport.h"

namespace {

// A 32 x 32 picture: red down, green across, blue in a checker, alpha rising to the right.
TBitmapEx CardPicture() {
  TBitmapEx bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const uint32_t a = static_cast<uint32_t>(x * 255 / 31), r = static_cast<uint32_t>(y * 8), g = static_cast<uint32_t>(x * 8);
      const uint32_t b = ((x / 8 + y / 8) % 2) ? 0xE0u : 0x20u;
      bmp.Pixels()[static_cast<size_t>(y * 32 + x)] = a << 24 | r << 16 | g << 8 | b;
    }
  return bmp;
}

std::unique_ptr<TGfxImage> CardImage(TGfxDevice& device) {
  std::unique_ptr<TGfxImage> image = device.CreateImage();
  EXPECT_EQ(image->LoadFromBitmap(CardPicture(), {32, 32}, {32, 32}, {32, 32}, COLOR_A8R8G8B8), 0);
  return image;
}

template <class Device>
vxtest::Shot DrawCard() {
  TGfxForm form;
  Device device(&form);
  device.SetWidth(320);
  device.SetHeight(240);
  EXPECT_EQ(device.Initialize(), 0);
  EXPECT_EQ(device.InitDevice(), 0);
  vxtest::Shot shot{320, 480, {}};
  std::vector<uint32_t> frame;
  int32_t w = 0, h = 0;
  // The bring-up pattern on top.
  EXPECT_EQ(DrawTestPattern(device, 40), 0);
  EXPECT_EQ(device.ReadFrame(frame, w, h), 0);
  shot.Pixels = frame;
  // Below, one cell per effect: its fill over a shaded backdrop, then the picture as a
  // rectangle and as a turned square, both shaded by four corner colours.
  std::unique_ptr<TGfxImage> image = CardImage(device);
  EXPECT_EQ(device.Clear(0xFF302010u), 0);
  const int32_t effects[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 20, 21, 32, 33, 36, 37};
  const TColor4 corners{0xFFFFFFFFu, 0xC000FFFFu, 0x80FFFF00u, 0xFFFF00FFu};
  for (int32_t i = 0; i < 20; ++i) {
    const int32_t x = (i % 5) * 64, y = (i / 5) * 60;
    EXPECT_EQ(device.FillQuad(QuadFromBounds(x, y, 64, 60), {0xFF2040C0u, 0xFF40C040u, 0xFFC0C0C0u, 0xFF202020u}, 0), 0);
    EXPECT_EQ(device.FillQuad(QuadFromBounds(x + 2, y + 32, 28, 26), {0x80FF0000u, 0xFF00FF00u, 0x400000FFu, 0xFFFFFFFFu},
                              effects[i]), 0);
    EXPECT_EQ(device.TextureMap(image.get(), QuadFromBounds(x + 2, y + 2, 28, 28), corners, effects[i], 0), 0);
    const TPoint4 diamond{TGfxPoint{x + 46, y + 14}, {x + 62, y + 30}, {x + 46, y + 46}, {x + 30, y + 30}};
    EXPECT_EQ(device.TextureMap(image.get(), diamond, corners, effects[i], 0), 0);
    EXPECT_EQ(device.FrameRect(GfxBounds(x, y, 64, 60), Color4(0xFF000000u), 0), 0);
  }
  EXPECT_EQ(device.ReadFrame(frame, w, h), 0);
  shot.Pixels.insert(shot.Pixels.end(), frame.begin(), frame.end());
  EXPECT_EQ(device.Present(), 0);  // no window: the frame stays in memory
  return shot;
}

TEST(SoftDevices, TestCardOfEveryEffectOnEachDevice) {
  vxtest::GoldenRules exact;
  exact.Tolerance = 0;
  EXPECT_EQ(vxtest::CompareWithGolden("soft/card_gdi", DrawCard<TGfxDeviceGDI>(), exact), "");
  EXPECT_EQ(vxtest::CompareWithGolden("soft/card_dd", DrawCard<TGfxDevice2>(), exact), "");
}

// A frame built on the one before (kept whole, from a copy of where frames part, or with only
// the rows that can differ drawn again) equals the frame drawn from nothing, on two devices
// holding frames at once: random scenes change a little or a lot between frames, with
// coordinates anywhere (far ones wrap in the rasteriser's 16.16 steps); pictures change,
// go and come back between and during frames; the surface is resized or made again; frames
// begin without a clear or pass the number of calls kept; frames read early match too.
TEST(SoftDevices, FramesBuiltOnTheLastOneEqualFramesDrawnAfresh) {
  struct Call {
    int Kind;
    TPoint4 P;
    TColor4 C;
    int32_t Effect;
    TGfxRect Clip;
    TGfxPoint Offset;
  };
  std::mt19937 rng(11);
  const auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto add = [](int32_t v, int64_t d) {
    return static_cast<int32_t>(std::clamp<int64_t>(v + d, INT32_MIN, INT32_MAX));
  };
  // Far from the surface: at the edge of 16 bits, at the ends of 32, or a whole 65536 from
  // the surface (where the 16.16 steps bring it back).
  const auto far = [&](int32_t v) -> int32_t {
    switch (any(0, 2)) {
      case 0: return add(32768 * any(-1, 1), any(-3, 3));
      case 1: return any(0, 1) ? INT32_MAX - any(0, 3) : INT32_MIN + any(0, 3);
      default: return add(v, 65536 * int64_t{any(-2, 2)});
    }
  };
  const int32_t effects[] = {0, 1, 2, 3, 5, 8, 9, 16, 17, 20, 33, 37};
  const auto random = [&] {
    Call c{any(0, 4), {}, {}, effects[any(0, 11)], GfxRect(0, 0, 96, 80), {}};
    const int x = any(-20, 100), y = any(-20, 90);
    const auto near = [&](int v) { return v + any(-8, 30); };
    c.P = any(0, 1) ? QuadFromBounds(x, y, any(1, 30), any(1, 30))
                    : TPoint4{TGfxPoint{x, y}, {near(x), near(y)}, {near(x), near(y)}, {near(x), near(y)}};
    switch (any(0, 7)) {
      case 0: {  // the whole call moved a multiple of 65536
        const int64_t dx = 65536 * int64_t{any(-2, 2)}, dy = 65536 * int64_t{any(-2, 2)};
        for (TGfxPoint& p : c.P) p = {add(p.X, dx), add(p.Y, dy)};
        break;
      }
      case 1:
        for (TGfxPoint& p : c.P) {
          if (any(0, 1)) p.X = far(p.X);
          if (any(0, 1)) p.Y = far(p.Y);
        }
        break;
      default: break;
    }
    for (uint32_t& colour : c.C) colour = static_cast<uint32_t>(rng());
    if (any(0, 3) == 0) c.Clip = GfxRect(any(0, 50), any(0, 40), any(40, 120), any(30, 100));
    if (any(0, 5) == 0) c.Offset = {any(-4, 4), any(-4, 4)};
    return c;
  };
  TGfxForm form;
  // `fresh` never shows a frame, so builds on none.
  TGfxDeviceGDI kept(&form), fresh(&form);
  TGfxDevice2 kept2(&form);
  TGfxDeviceSoft* const devices[] = {&kept, &kept2, &fresh};
  const auto each = [&](auto&& f) {
    for (TGfxDeviceSoft* d : devices) f(*d);
  };
  each([&](TGfxDeviceSoft& d) {
    d.SetWidth(96);
    d.SetHeight(80);
    ASSERT_EQ(d.Initialize(), 0);
    ASSERT_EQ(d.InitDevice(), 0);
  });
  // The kept devices share one picture (of the first's kind); `fresh` has its own twin.
  std::unique_ptr<TGfxImage> images[2] = {CardImage(kept), CardImage(fresh)};
  const auto touchPictures = [&] {
    const int x = any(0, 31), y = any(0, 31);
    const uint32_t colour = static_cast<uint32_t>(rng());
    for (auto& image : images) image->SetPixel(x, y, colour, 0);
  };
  const auto renewPictures = [&] {
    images[0].reset();
    images[0] = CardImage(kept);
    images[1] = CardImage(fresh);
  };
  bool vsync = false;
  const auto remake = [&] {
    if (any(0, 1)) {
      vsync = !vsync;
      each([&](TGfxDeviceSoft& d) { d.SetVSync(vsync); });
    } else {
      const int32_t w = 60 + any(0, 6) * 10, h = 50 + any(0, 6) * 10;
      each([&](TGfxDeviceSoft& d) {
        d.SetWidth(w);
        d.SetHeight(h);
      });
    }
  };
  const auto draw = [&](TGfxDeviceSoft& d, TGfxImage* image, const Call& c) {
    d.SetClipRect(c.Clip);
    d.SetDrawOffset(c.Offset);
    switch (c.Kind) {
      case 0: d.FillQuad(c.P, c.C, c.Effect); break;
      case 1: d.TextureMap(image, c.P, c.C, c.Effect, 0); break;
      case 2: d.Line(c.P[0], c.P[1], c.C[0], c.C[1], c.Effect); break;
      case 3: d.WireQuad(c.P, c.C, c.Effect); break;
      default: d.PutPixel(c.P[0].X, c.P[0].Y, c.C[0], c.Effect); break;
    }
  };
  const auto drawAll = [&](const Call& c) {
    draw(kept, images[0].get(), c);
    draw(kept2, images[0].get(), c);
    draw(fresh, images[1].get(), c);
  };
  // Where a kept device's frame as it stands (the DirectDraw device's as Present copies it)
  // first differs from `fresh`'s; empty when none does.
  std::vector<uint32_t> got, want;
  const auto differs = [&]() -> std::string {
    int32_t w = 0, h = 0;
    fresh.ReadFrame(want, w, h);
    for (int k = 0; k < 2; ++k) {
      if (k == 0) {
        kept.ReadFrame(got, w, h);
      } else {
        got.assign(want.size(), 0);
        kept2.CopyFrame(got.data(), w * 4, COLOR_A8R8G8B8);
      }
      const auto at = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
      if (at.first != want.end() || at.second != got.end())
        return (k == 0 ? "GDI" : "DirectDraw") + std::string(" at pixel ") + std::to_string(at.first - want.begin());
    }
    return "";
  };
  std::vector<Call> scene(30);
  for (Call& c : scene) c = random();
  // Now and then a frame of more calls than a device keeps: adding single pixels, so any
  // drawn twice or left out shows.
  size_t bulk = 0;
  constexpr size_t kKept = size_t{1} << 14;
  uint32_t clear = 0xFF102030u;
  const int frames = std::getenv("VX_QUICK") != nullptr ? 500 : 1500;
  for (int frame = 0; frame < frames; ++frame) {
    const size_t at = static_cast<size_t>(any(0, static_cast<int>(scene.size()) - 1));
    int32_t& corner = scene[at].P[static_cast<size_t>(any(0, 3))].Y;
    switch (any(0, 15)) {
      case 0: case 1: break;  // the same frame again
      case 2: case 3: case 4: corner = add(corner, any(-3, 3)); break;
      case 5: scene[at] = random(); break;
      case 6: scene.insert(scene.begin() + static_cast<std::ptrdiff_t>(at), random()); break;
      case 7: if (scene.size() > 2) scene.erase(scene.begin() + static_cast<std::ptrdiff_t>(at)); break;
      case 8: touchPictures(); break;
      case 9: renewPictures(); break;
      case 10: remake(); break;
      case 11: bulk = any(0, 2) ? 0 : kKept - 40 + static_cast<size_t>(any(0, 80)); break;
      case 12: {
        const int64_t dx = any(-3, 3), dy = any(-3, 3) + 65536 * int64_t{any(-1, 1)};
        for (TGfxPoint& p : scene[at].P) p = {add(p.X, dx), add(p.Y, dy)};
        break;
      }
      default: clear = static_cast<uint32_t>(rng()); break;
    }
    const int changeAt = any(0, 3) == 0 ? any(0, static_cast<int>(scene.size())) : -1;
    const int changeHow = any(0, 5);
    const bool readEarly = any(0, 7) == 0, cleared = any(0, 9) != 0;
    if (cleared) each([&](TGfxDeviceSoft& d) { d.Clear(clear); });
    for (size_t i = 0; i < scene.size(); ++i) {
      if (static_cast<int>(i) == changeAt) {
        if (changeHow == 0) renewPictures();
        else if (changeHow == 1) remake();
        else touchPictures();
      }
      if (readEarly && i == at) {
        ASSERT_EQ(differs(), "") << "frame " << frame << " read before call " << i;
      }
      drawAll(scene[i]);
    }
    for (size_t i = 0; i < bulk; ++i) {
      const int32_t x = static_cast<int32_t>(i % 89), y = static_cast<int32_t>(i / 89 % 61);
      const TGfxRect all = GfxRect(0, 0, 96, 80);
      each([&](TGfxDeviceSoft& d) {
        d.SetClipRect(all);
        d.SetDrawOffset({});
        d.PutPixel(x, y, 0xFF010203u, 2);
      });
    }
    ASSERT_EQ(kept.Present(), 0);
    ASSERT_EQ(kept2.Present(), 0);
    ASSERT_EQ(differs(), "") << "frame " << frame;
  }
}

std::unique_ptr<TGfxDeviceSoft> SoftDevice(int kind, TGfxForm* form) {
  if (kind == 0) return std::make_unique<TGfxDeviceGDI>(form);
  return std::make_unique<TGfxDevice2>(form);
}

TEST(SoftDevices, CallsOutsideTheirStateFailAndClipsSizesAndFramesFollowTheSurface) {
  TGfxForm form;
  for (int kind = 0; kind < 2; ++kind) {
    std::unique_ptr<TGfxDeviceSoft> device = SoftDevice(kind, &form);
    EXPECT_EQ(device->PreferredFormat(2), COLOR_A8R8G8B8);
    EXPECT_EQ(device->Present(), errInvalidCall);
    EXPECT_EQ(device->InitDevice(), errInvalidCall);
    ASSERT_EQ(device->Initialize(), 0);
    EXPECT_EQ(device->Initialize(), errInvalidCall);
    EXPECT_EQ(device->Clear(0), errInvalidCall);
    ASSERT_EQ(device->InitDevice(), 0);
    EXPECT_EQ(device->GetClipRect(), GfxRect(0, 0, 640, 480));
    device->SetClipRect(GfxRect(-5, -5, 1000, 1000));  // the full surface on both devices
    EXPECT_EQ(device->GetClipRect(), GfxRect(0, 0, 640, 480));
    TGfxImage3 foreign;
    EXPECT_EQ(device->TextureMap(&foreign, QuadFromBounds(0, 0, 4, 4), Color4(0xFFFFFFFFu), 0, 0), errWrongImage);
    // Red and blue of a colour change places on the way into the frame.
    ASSERT_EQ(device->Clear(0xFF0000FFu), 0);
    std::vector<uint32_t> frame;
    int32_t w = 0, h = 0;
    ASSERT_EQ(device->ReadFrame(frame, w, h), 0);
    EXPECT_EQ(frame[0], 0xFFFF0000u);
    ASSERT_EQ(device->Clear(0xFFFFFFFFu), 0);
    ASSERT_EQ(device->ReadFrame(frame, w, h), 0);
    EXPECT_EQ(frame.back(), 0xFFFFFFFFu);
    // Asked again while ready, the DirectDraw device keeps its surface and frame; the GDI
    // device makes a fresh one.
    int doneCalls = 0;
    device->OnDoneDevice = [&](void*) { ++doneCalls; };
    EXPECT_EQ(device->InitDevice(), kind == 0 ? 0 : errInvalidCall);
    EXPECT_EQ(doneCalls, kind == 0 ? 1 : 0);
    ASSERT_EQ(device->ReadFrame(frame, w, h), 0);
    EXPECT_EQ(frame.back(), kind == 0 ? 0u : 0xFFFFFFFFu);
    device->OnDoneDevice = nullptr;
    // A size change makes the frame again at the new size.
    device->SetWidth(100);
    device->SetHeight(50);
    ASSERT_EQ(device->ReadFrame(frame, w, h), 0);
    EXPECT_EQ(w * h, 5000);
    EXPECT_EQ(frame.size(), 5000u);
    EXPECT_EQ(device->FillRect(GfxRect(90, 40, 200, 200), Color4(0xFFFFFFFFu), 0), 0);
    EXPECT_EQ(device->Finalize(), 0);
    EXPECT_EQ(device->ReadFrame(frame, w, h), errInvalidCall);
  }
  // The frame reaches a 16-bit display as R5G6B5.
  TGfxDevice2 dd(&form);
  dd.SetWidth(2);
  dd.SetHeight(1);
  ASSERT_EQ(dd.Initialize(), 0);
  ASSERT_EQ(dd.InitDevice(), 0);
  ASSERT_EQ(dd.PutPixel(0, 0, 0xFFFFFFFFu, 0), 0);
  ASSERT_EQ(dd.PutPixel(1, 0, 0xFF0000FFu, 0), 0);
  uint16_t out[2] = {0, 0};
  dd.CopyFrame(out, 4, COLOR_R5G6B5);
  EXPECT_EQ(out[0], 0xFFFF);
  EXPECT_EQ(out[1], 0xF800);
}

TEST(SoftDevices, TheFacadeSwitchesDevicesAtRunTimeAndItsImagesFollow) {
  TGfxForm form;
  TGfxDraw draw(&form);
  draw.SetWidth(64);
  draw.SetHeight(64);
  draw.SetMode(rmSoftGDI);
  ASSERT_EQ(draw.Initialize(), 0);
  ASSERT_EQ(draw.InitDevice(), 0);
  TGfxImages images;
  draw.SetImages(&images);
  images.Add(CardImage(*draw.Device()));
  images.Items(0)->Name = "card";
  const auto drawn = [&draw, &images] {
    TGfxDevice* d = draw.Device();
    EXPECT_EQ(d->Clear(0xFF000000u), 0);
    EXPECT_EQ(d->TextureMap(images.Items(0), QuadFromBounds(8, 8, 40, 40), Color4(0xFFFFFFFFu), 5, 0), 0);
    std::vector<uint32_t> frame;
    int32_t w = 0, h = 0;
    EXPECT_EQ(d->ReadFrame(frame, w, h), 0);
    return frame;
  };
  const std::vector<uint32_t> onGdi = drawn();
  for (TRenderingMode mode : {rmSoftware, rmSoftGDI, rmSoftware}) {
    draw.SetMode(mode);
    ASSERT_TRUE(draw.DeviceReady());
    EXPECT_EQ(images.Items(0)->Device, draw.Device());
    EXPECT_NE(dynamic_cast<TGfxImage2*>(images.Items(0)), nullptr);
    EXPECT_EQ(images.Items(0)->Name, "card");
    EXPECT_EQ(drawn(), onGdi) << "mode " << mode;
  }
  draw.SetImages(nullptr);
}

class WindowForm : public TGfxForm {
public:
  vx::PlatformWindow* Window() const override { return const_cast<vx::PlatformWindow*>(&window_); }
  vx::PlatformWindow window_;
};

TEST(SoftDevices, FullScreenOnAWindowGivesBackPositionSizeAndBorder) {
  WindowForm form;
  std::string error;
  if (!form.window_.Create("soft window test", 640, 480, &error)) GTEST_SKIP() << "no video: " << error;
  form.window_.SetPosition(30, 40);
  for (int kind = 0; kind < 2; ++kind) {
    std::unique_ptr<TGfxDeviceSoft> device = SoftDevice(kind, &form);
    device->SetWidth(640);
    device->SetHeight(480);
    ASSERT_EQ(device->Initialize(), 0);
    ASSERT_EQ(device->InitDevice(), 0) << kind;
    ASSERT_EQ(device->Clear(0xFF00FF00u), 0);
    EXPECT_EQ(device->Present(), 0);
    device->SetWindowed(false);
    ASSERT_TRUE(device->SurfaceCreated()) << kind;
    EXPECT_TRUE(device->WindowStateSaved());
    ASSERT_EQ(device->Clear(0xFF00FF00u), 0);
    EXPECT_EQ(device->Present(), 0);
    device->SetWindowed(true);
    EXPECT_FALSE(device->WindowStateSaved());
    EXPECT_EQ(form.window_.Mode(), vx::WindowMode::Windowed);
    EXPECT_TRUE(form.window_.Bordered());
    int w = 0, h = 0, x = 0, y = 0;
    form.window_.GetClientSize(w, h);
    form.window_.GetPosition(x, y);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(device->Present(), 0);
  }
}

}  // namespace
