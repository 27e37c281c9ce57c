#include "render/SoftRaster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "render/SoftRasterSpans.h"

namespace {

constexpr auto kMapSpans = sr::MakeTable<false>(std::make_index_sequence<1024>{});
constexpr auto kRectSpans = sr::MakeTable<true>(std::make_index_sequence<1024>{});

TSRSpanRoutine SelectMapSpan(uint32_t flags) { return kMapSpans[static_cast<size_t>(sr::FlagsToIndex(flags))]; }
TSRSpanRoutine SelectRectSpan(uint32_t flags) { return kRectSpans[static_cast<size_t>(sr::FlagsToIndex(flags))]; }

uint32_t* PixelAt(const TSRSurface& s, int32_t x, int32_t y) {
  return reinterpret_cast<uint32_t*>(s.Bits + static_cast<std::ptrdiff_t>(y) * s.Pitch + static_cast<std::ptrdiff_t>(x) * 4);
}

// 16.16 positions and weights wrap modulo 2^32 as they step.
constexpr uint32_t Fix(int32_t v) { return static_cast<uint32_t>(v) << 16; }
constexpr int32_t Whole(uint32_t fixed) { return static_cast<int32_t>(fixed) >> 16; }

struct EdgeRow {
  int32_t Left, Right;
  uint32_t LeftColor, RightColor;
  uint32_t LeftU, LeftV, RightU, RightV;
};

// Shared by every general-path quadrilateral of the drawing thread.
std::vector<EdgeRow>& Edges() {
  static thread_local std::vector<EdgeRow> edges;
  return edges;
}

void ScanEdge(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t ua, int32_t va, int32_t ub, int32_t vb,
              int32_t firstRow, uint32_t colorA, uint32_t colorB) {
  if (ya == yb) return;  // horizontal edges: the edges at their ends cover those rows
  if (yb < ya) {
    std::swap(xa, xb);
    std::swap(ya, yb);
    std::swap(ua, ub);
    std::swap(va, vb);
    std::swap(colorA, colorB);
  }
  const int64_t rows = int64_t{yb} - ya + 1;
  const uint32_t dx = static_cast<uint32_t>(((int64_t{xb} - xa) * 65536) / rows);
  const uint32_t du = static_cast<uint32_t>(((int64_t{ub} - ua) * 65536) / rows);
  const uint32_t dv = static_cast<uint32_t>(((int64_t{vb} - va) * 65536) / rows);
  const uint32_t dw = static_cast<uint32_t>(65280 / rows);
  std::vector<EdgeRow>& edges = Edges();
  // Only the rows inside the table: the values there are the ones stepping reaches.
  const int64_t first = std::max<int64_t>(0, int64_t{firstRow} - ya);
  const int64_t last = std::min<int64_t>(rows, int64_t{firstRow} + static_cast<int64_t>(edges.size()) - ya);
  for (int64_t i = first; i < last; ++i) {
    const uint32_t k = static_cast<uint32_t>(i);
    const int32_t x = static_cast<int16_t>((Fix(xa) + dx * k) >> 16);
    const uint32_t u = Fix(ua) + du * k, v = Fix(va) + dv * k, w = dw * k;
    EdgeRow& row = edges[static_cast<size_t>(int64_t{ya} + i - firstRow)];
    if (row.Left > x) {
      row.Left = x;
      row.LeftU = u >> 16;
      row.LeftV = v >> 16;
      row.LeftColor = SRBlendColors(colorB, colorA, w >> 8);
    }
    if (row.Right < x) {
      row.Right = x;
      row.RightU = u >> 16;
      row.RightV = v >> 16;
      row.RightColor = SRBlendColors(colorB, colorA, w >> 8);
    }
  }
}

void DrawSpans(const TSRSurface& surface, const TSRSurface& texture, int32_t firstRow, const TGfxRect& clip,
               uint32_t flags) {
  const TSRSpanRoutine routine = SelectMapSpan(flags);
  const std::vector<EdgeRow>& edges = Edges();
  for (size_t r = 0; r < edges.size(); ++r) {
    const EdgeRow& e = edges[r];
    if (e.Right < e.Left) continue;
    int32_t left = e.Left;
    int32_t width = e.Right - left + 1;
    TSRSpan sp;
    sp.U = e.LeftU << 16;
    sp.V = e.LeftV << 16;
    const auto diff = [](uint32_t b, uint32_t a) { return int64_t{static_cast<int32_t>(b)} - static_cast<int32_t>(a); };
    sp.DU = static_cast<uint32_t>(diff(e.RightU, e.LeftU) * 65536 / width);
    sp.DV = static_cast<uint32_t>(diff(e.RightV, e.LeftV) * 65536 / width);
    sp.LeftColor = e.LeftColor;
    sp.RightColor = e.RightColor;
    if (left < clip.Left) {
      const int32_t skip = clip.Left - left;
      const int32_t f = static_cast<int32_t>(int64_t{skip} * 255 / width);
      left = clip.Left;
      width -= skip;
      sp.U += sp.DU * static_cast<uint32_t>(skip);
      sp.V += sp.DV * static_cast<uint32_t>(skip);
      sp.LeftColor = SRBlendColors(sp.LeftColor, sp.RightColor, static_cast<uint32_t>(std::clamp(255 - f, 0, 255)));
    }
    if (width < 1) continue;
    if (left + width > clip.Right) {
      const int32_t excess = width - (clip.Right - left);
      const int32_t f = static_cast<int32_t>(int64_t{excess} * 255 / width);
      width = clip.Right - left;
      sp.RightColor = SRBlendColors(sp.LeftColor, sp.RightColor, static_cast<uint32_t>(std::clamp(f, 0, 255)));
    }
    if (width < 1) continue;
    sp.Dest = PixelAt(surface, left, firstRow + static_cast<int32_t>(r));
    sp.Src = texture.Bits;
    sp.SrcPitch = texture.Pitch;
    sp.Count = width;
    routine(sp);
  }
}

// Where the rectangle path draws: rows top + i for i in [I0, I1), each from texture row
// TexTop + i * DV; columns [X, X + Width) from texel U >> 16 stepping DU.
struct RectPlan {
  int32_t X = 0, Width = 0, Top = 0, Height = 0, I0 = 0, I1 = 0;
  int32_t Fl = 0, Fr = 0;
  double TexTop = 0, DV = 0;
  uint32_t U = 0, DU = 0;
};

// False when nothing is drawn. `p` is already pulled in by SRPrepareRect.
bool PlanRect(const TGfxRect& clip, const TPoint4& p, TGfxRect tex, RectPlan& plan) {
  const int32_t top = std::min(p[0].Y, p[3].Y);
  const int32_t height = std::abs(p[0].Y - p[3].Y) + 1;
  if (p[0].Y > p[3].Y) std::swap(tex.Top, tex.Bottom);
  int32_t width = std::abs(p[1].X - p[0].X) + 1;
  int32_t x = std::min(p[0].X, p[1].X);
  if (width < 2 || height < 2) return false;
  if (p[0].X > p[1].X) std::swap(tex.Left, tex.Right);
  double u = tex.Left;
  const double du = static_cast<double>(tex.Right - tex.Left) / (width - 1);
  int32_t fl = 0, fr = 0;
  if (x < clip.Left) {
    const int32_t skip = clip.Left - x;
    fl = static_cast<int32_t>(int64_t{skip} * 255 / (width - 1));
    x = clip.Left;
    width -= skip;
    u += skip * du;
  }
  if (width > 1 && x + width > clip.Right) {
    const int32_t excess = width - (clip.Right - x);
    fr = static_cast<int32_t>(int64_t{excess} * 255 / (width - 1));
    width = clip.Right - x;
  }
  if (width <= 0) return false;
  plan.X = x;
  plan.Width = width;
  plan.Top = top;
  plan.Height = height;
  plan.Fl = std::clamp(fl, 0, 255);
  plan.Fr = std::clamp(fr, 0, 255);
  plan.TexTop = tex.Top;
  plan.DV = static_cast<double>(tex.Bottom - tex.Top) / (height - 1);
  plan.U = static_cast<uint32_t>(static_cast<int64_t>(u * 65536.0));
  plan.DU = static_cast<uint32_t>(static_cast<int64_t>(du * 65536.0));
  // Only the rows inside the clip; each row's texture row is worked out from its own index.
  plan.I0 = std::max(0, clip.Top - top);
  plan.I1 = static_cast<int32_t>(std::min<int64_t>(height, int64_t{clip.Bottom} - top));
  return true;
}

int32_t PlanRow(const RectPlan& plan, int32_t i) { return static_cast<int32_t>(plan.TexTop + i * plan.DV); }

void TexturedRect(const TSRSurface& surface, const TSRSurface& texture, const TGfxRect& clip, const TPoint4& p,
                  const TColor4& c, TGfxRect tex, uint32_t flags) {
  const TSRSpanRoutine routine = SelectRectSpan(flags);
  RectPlan plan;
  if (!PlanRect(clip, p, tex, plan)) return;
  TSRSpan sp;
  sp.Count = plan.Width;
  sp.U = plan.U;
  sp.DU = plan.DU;
  const bool diffuse = (flags & srfDiffuse) != 0;
  for (int32_t i = plan.I0; i < plan.I1; ++i) {
    if (diffuse) {
      const uint32_t t = static_cast<uint32_t>(int64_t{i} * 255 / (plan.Height - 1));
      const uint32_t a = SRBlendColors(c[3], c[0], t);
      const uint32_t b = SRBlendColors(c[2], c[1], t);
      sp.LeftColor = SRBlendColors(b, a, static_cast<uint32_t>(plan.Fl));
      sp.RightColor = SRBlendColors(sp.LeftColor, b, static_cast<uint32_t>(plan.Fr));
    } else {
      sp.LeftColor = sp.RightColor = 0;
    }
    sp.Src = texture.Bits + static_cast<std::ptrdiff_t>(PlanRow(plan, i)) * texture.Pitch;
    sp.Dest = PixelAt(surface, plan.X, plan.Top + i);
    routine(sp);
  }
}

template <int Row>
uint32_t BlendOne(uint32_t s, uint32_t d) {
  if constexpr (Row == 0) {
    return d;
  } else {
    const __m128i z = _mm_setzero_si128();
    const __m128i r = sr::Blend2<Row>(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(s)), z),
                                      _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(d)), z));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, z)));
  }
}

template <size_t... I>
constexpr std::array<uint32_t (*)(uint32_t, uint32_t), sizeof...(I)> MakePixelTable(std::index_sequence<I...>) {
  return {&BlendOne<static_cast<int>(I)>...};
}

}  // namespace

void SRFillLongword(uint32_t* dest, int32_t count, uint32_t value) {
  if (count <= 0) return;
  // Four equal bytes (black, white, the frame's clear) go through the C library's fill.
  if ((value & 0xFFu) * 0x01010101u == value)
    std::memset(dest, static_cast<int>(value & 0xFFu), static_cast<size_t>(count) * 4);
  else
    std::fill_n(dest, count, value);
}

uint32_t SRBlendColors(uint32_t c1, uint32_t c2, uint32_t w) {
  if (w == 0) return c2;
  if (w >= 255) return c1;
  const uint32_t iw = 255 - w;
  const uint32_t rb = ((((c1 & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu) +
                      ((((c2 & 0x00FF00FFu) * iw + 0x00800080u) >> 8) & 0x00FF00FFu);
  const uint32_t ag = (((((c1 >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu) +
                      (((((c2 >> 8) & 0x00FF00FFu) * iw + 0x00800080u) >> 8) & 0x00FF00FFu);
  return rb + (ag << 8);
}

uint32_t SRBlendPixel(uint32_t s, uint32_t d, uint32_t flags) {
  // One pixel through the span kernel's own arithmetic, so single pixels and spans agree.
  static constexpr auto kPixel = MakePixelTable(std::make_index_sequence<14>{});
  return kPixel[static_cast<size_t>(sr::BlendRow(flags))](s, d);
}

void SRPutPixel(const TSRSurface& surface, const TGfxRect& clip, int32_t x, int32_t y, uint32_t colour,
                uint32_t flags) {
  if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) return;
  uint32_t* p = PixelAt(surface, x, y);
  *p = SRBlendPixel(colour, *p, flags);
}

namespace {

void DrawLine(const TSRSurface& surface, const TGfxRect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              uint32_t c1, uint32_t c2, uint32_t flags, bool open) {
  const int64_t dx = std::abs(int64_t{x2} - x1), dy = std::abs(int64_t{y2} - y1);
  if (dx == 0 && dy == 0) {
    SRPutPixel(surface, clip, x1, y1, SRBlendColors(c1, c2, 128), flags);
    return;
  }
  if (clip.IsEmpty()) return;
  const bool stepY = dy > dx;
  const int64_t major = stepY ? dy : dx;
  const int32_t a1 = stepY ? y1 : x1, a2 = stepY ? y2 : x2;  // along the major axis
  const int32_t b1 = stepY ? x1 : y1, b2 = stepY ? x2 : y2;  // along the minor one
  int64_t start = a1;
  uint32_t pos = Fix(b1);
  uint32_t step = static_cast<uint32_t>(((int64_t{b2} - b1) * 65536) / major);
  uint32_t w = 0;
  uint32_t wstep = static_cast<uint32_t>(65535 / major);
  const bool backwards = a2 < a1;
  if (backwards) {
    start = a2;
    pos = Fix(b2);
    step = 0u - step;
    w = 65535;
    wstep = 0u - wstep;
  }
  int64_t count = major + 1;
  if (open) {
    count = major;
    if (backwards) {
      ++start;
      pos += step;
      w += wstep;
    }
  }
  // Only the stretch of the major axis inside the clip can show: straight there.
  const int64_t lo = stepY ? clip.Top : clip.Left, hi = stepY ? clip.Bottom : clip.Right;
  const int64_t first = std::max<int64_t>(0, lo - start), last = std::min<int64_t>(count, hi - start);
  for (int64_t i = first; i < last; ++i) {
    const uint32_t k = static_cast<uint32_t>(i);
    const int32_t minor = Whole(pos + step * k);
    const uint32_t colour = SRBlendColors(c2, c1, ((w + wstep * k) >> 8) & 0xFF);
    const int32_t along = static_cast<int32_t>(start + i);
    if (stepY)
      SRPutPixel(surface, clip, minor, along, colour, flags);
    else
      SRPutPixel(surface, clip, along, minor, colour, flags);
  }
}

}  // namespace

void SRLine(const TSRSurface& surface, const TGfxRect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
            uint32_t colour1, uint32_t colour2, uint32_t flags) {
  DrawLine(surface, clip, x1, y1, x2, y2, colour1, colour2, flags, false);
}

void SRLineOpen(const TSRSurface& surface, const TGfxRect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                uint32_t colour1, uint32_t colour2, uint32_t flags) {
  DrawLine(surface, clip, x1, y1, x2, y2, colour1, colour2, flags, true);
}

void SRPrepareRect(TPoint4& p) {
  for (int axis = 0; axis < 2; ++axis) {
    const auto at = [&](size_t i) -> int32_t& { return axis == 0 ? p[i].X : p[i].Y; };
    size_t m1 = 0;
    for (size_t i = 1; i < 4; ++i)
      if (at(i) > at(m1)) m1 = i;
    size_t m2 = (m1 + 1) % 4;
    for (size_t i = 0; i < 4; ++i)
      if (i != m1 && at(i) > at(m2)) m2 = i;
    --at(m1);
    --at(m2);
  }
}

namespace {

// The texture rectangle made inclusive (the larger of each pair comes in by one) and kept
// inside the texture; false when there is no texture to read.
bool InclusiveTexRect(const TSRSurface& texture, TGfxRect& tex, uint32_t flags) {
  if (tex.Right <= tex.Left) --tex.Left; else --tex.Right;
  if (tex.Bottom <= tex.Top) --tex.Top; else --tex.Bottom;
  if ((flags & srfFill) != 0) return true;
  // Never a texel outside the texture, whatever rectangle the caller passed.
  if (texture.Bits == nullptr || texture.Width < 1 || texture.Height < 1) return false;
  tex.Left = std::clamp(tex.Left, 0, texture.Width - 1);
  tex.Right = std::clamp(tex.Right, 0, texture.Width - 1);
  tex.Top = std::clamp(tex.Top, 0, texture.Height - 1);
  tex.Bottom = std::clamp(tex.Bottom, 0, texture.Height - 1);
  return true;
}

// Coordinates the 16.16 steps of every path keep exactly.
bool Modest(const TPoint4& p) {
  for (const TGfxPoint& q : p)
    if (q.X < -16384 || q.X > 16383 || q.Y < -16384 || q.Y > 16383) return false;
  return true;
}

bool IsRect(const TPoint4& p) { return p[0].Y == p[1].Y && p[2].Y == p[3].Y && p[0].X == p[3].X && p[1].X == p[2].X; }

}  // namespace

TGfxRect SRQuadBounds(const TSRSurface& surface, const TGfxRect& clip, const TPoint4& p) {
  if (!Modest(p)) {
    const TGfxRect all{std::max(clip.Left, 0), std::max(clip.Top, 0), std::min(clip.Right, surface.Width),
                       std::min(clip.Bottom, surface.Height)};
    return all.IsEmpty() ? TGfxRect{0, 0, 0, 0} : all;
  }
  const auto [x0, x1] = std::minmax({p[0].X, p[1].X, p[2].X, p[3].X});
  const auto [y0, y1] = std::minmax({p[0].Y, p[1].Y, p[2].Y, p[3].Y});
  TGfxRect r{std::max({x0, clip.Left, 0}), std::max({y0, clip.Top, 0}),
             static_cast<int32_t>(std::min<int64_t>({int64_t{x1} + 1, clip.Right, surface.Width})),
             static_cast<int32_t>(std::min<int64_t>({int64_t{y1} + 1, clip.Bottom, surface.Height}))};
  if (r.IsEmpty()) r = TGfxRect{0, 0, 0, 0};
  return r;
}

TGfxRect sr::HiddenRect(const TSRSurface& surface, const TSRSurface& texture, const TGfxRect& clip, const TPoint4& p,
                        const TColor4& colours, TGfxRect tex, uint32_t flags, TGfxRect& inclusive, uint32_t& minAlpha) {
  const TGfxRect none{0, 0, 0, 0};
  minAlpha = 0;
  // Clips reaching outside the surface are left alone.
  if (clip.IsEmpty() || clip.Left < 0 || clip.Top < 0 || clip.Right > surface.Width || clip.Bottom > surface.Height)
    return none;
  if (!Modest(p) || !IsRect(p) || p[0].X == p[1].X || p[0].Y == p[3].Y) return none;
  if (!InclusiveTexRect(texture, tex, flags)) return none;
  TPoint4 q = p;
  SRPrepareRect(q);
  RectPlan plan;
  if (!PlanRect(clip, q, tex, plan) || plan.I1 <= plan.I0 || plan.X + plan.Width > clip.Right) return none;
  const TGfxRect r{plan.X, plan.Top + plan.I0, plan.X + plan.Width, plan.Top + plan.I1};
  const int key = sr::SpanKey(flags);
  const int row = key & 15;
  if (row == 1) return r;  // a copy replaces whatever is there
  if (row != 5 || (key & (sr::kInvert | sr::kLum)) != 0) return none;
  const bool fill = (key & sr::kFill) != 0, diffuse = !fill && (key & sr::kDiffuse) != 0;
  // The source's alpha is the texel's, the corner colours' (a fill) or (s * c) >> 8 of both,
  // which reaches 254 only from 255 and 255.
  if (fill || diffuse) {
    for (uint32_t c : colours)
      if ((c >> 24) < (fill ? 254u : 255u)) return none;
  }
  if (fill) return r;
  // The texels those pixels read: both steps are monotonic, so the ends bound them.
  const int32_t u0 = static_cast<int32_t>(plan.U >> 16);
  const int32_t u1 = static_cast<int32_t>((plan.U + plan.DU * static_cast<uint32_t>(plan.Width - 1)) >> 16);
  const int32_t v0 = PlanRow(plan, plan.I0), v1 = PlanRow(plan, plan.I1 - 1);
  inclusive = TGfxRect{std::min(u0, u1), std::min(v0, v1), std::max(u0, u1), std::max(v0, v1)};
  minAlpha = diffuse ? 255 : 254;
  return r;
}

bool SRTexelsAlphaAtLeast(const TSRSurface& texture, const TGfxRect& r, uint32_t minAlpha) {
  if (texture.Bits == nullptr || r.Left < 0 || r.Top < 0 || r.Right >= texture.Width || r.Bottom >= texture.Height)
    return false;
  for (int32_t y = r.Top; y <= r.Bottom; ++y) {
    const uint8_t* texel = texture.Bits + static_cast<std::ptrdiff_t>(y) * texture.Pitch + static_cast<std::ptrdiff_t>(r.Left) * 4;
    // The lowest alpha byte of the row, without a branch a texel.
    uint32_t lowest = 255;
    for (int32_t x = r.Left; x <= r.Right; ++x, texel += 4) lowest = std::min<uint32_t>(lowest, texel[3]);
    if (lowest < minAlpha) return false;
  }
  return true;
}

void SRQuad(const TSRSurface& surface, const TSRSurface& texture, const TGfxRect& clip, const TPoint4& points,
            const TColor4& colours, TGfxRect tex, uint32_t flags) {
  if (clip.IsEmpty()) return;
  if (!InclusiveTexRect(texture, tex, flags)) return;
  const TPoint4& p = points;
  if (IsRect(p)) {
    // A rectangle without area draws nothing (pulling its edges in would give it two rows).
    if (p[0].X == p[1].X || p[0].Y == p[3].Y) return;
    TPoint4 r = p;
    SRPrepareRect(r);
    TexturedRect(surface, texture, clip, r, colours, tex, flags);
    return;
  }
  int32_t firstRow = std::min({p[0].Y, p[1].Y, p[2].Y, p[3].Y});
  int32_t lastRow = std::max({p[0].Y, p[1].Y, p[2].Y, p[3].Y});
  firstRow = std::max(firstRow, clip.Top);
  lastRow = std::min(lastRow, clip.Bottom - 1);
  if (lastRow < firstRow) return;
  std::vector<EdgeRow>& edges = Edges();
  edges.resize(static_cast<size_t>(lastRow - firstRow + 1));
  for (EdgeRow& e : edges) {
    e.Left = INT32_MAX;
    e.Right = INT32_MIN;
  }
  const auto u = [](int32_t v) { return v; };
  ScanEdge(p[0].X, p[0].Y, p[1].X, p[1].Y, u(tex.Left), u(tex.Top), u(tex.Right), u(tex.Top), firstRow, colours[0], colours[1]);
  ScanEdge(p[1].X, p[1].Y, p[2].X, p[2].Y, u(tex.Right), u(tex.Top), u(tex.Right), u(tex.Bottom), firstRow, colours[1], colours[2]);
  ScanEdge(p[2].X, p[2].Y, p[3].X, p[3].Y, u(tex.Right), u(tex.Bottom), u(tex.Left), u(tex.Bottom), firstRow, colours[2], colours[3]);
  ScanEdge(p[3].X, p[3].Y, p[0].X, p[0].Y, u(tex.Left), u(tex.Bottom), u(tex.Left), u(tex.Top), firstRow, colours[3], colours[0]);
  DrawSpans(surface, texture, firstRow, clip, flags);
}

TSRSpanRoutine SRSelectSpan(uint32_t flags) { return SelectMapSpan(flags); }

int32_t SRSpanRoutineCount() {
  bool seen[256] = {};
  int32_t n = 0;
  for (int i = 0; i < 1024; ++i) {
    const int key = sr::SpanKey(sr::IndexToFlags(i));
    if (!seen[key]) {
      seen[key] = true;
      ++n;
    }
  }
  return n;
}
