// The slot machines' pictures: the three cabinets (three by three, one by three, three by
// five) with their reel windows, drums, cell frames, bonus and pool panels, title plates,
// button decks and double-up glass, and the symbols of the "REELS" folder: fruit, bars,
// bells, sevens, the special symbols of the five-reel machines and the 54 cards.
#include <cmath>
#include <utility>

#include "games/GameManager.h"
#include "games/SlotsDefs.h"
#include "games/SlotsScene.h"
#include "games/VXReel.h"
#include "tools/datagen/Art.h"
#include "tools/datagen/ArtKit.h"
#include "tools/datagen/Look.h"
#include "tools/datagen/PokerLook.h"
#include "tools/datagen/SlotsLook.h"

namespace vx::datagen {

using namespace kit;
using namespace look;
using namespace slots;

namespace {

constexpr double kPi = 3.14159265358979323846;

// --- Symbols ---------------------------------------------------------------------------

void Circle(Canvas& c, double cx, double cy, double r) {
  // Clears any open path before the arc; otherwise cairo_arc would draw a line from the previous
  // current point to the circle's start. The path is left open for the caller to fill or stroke
  // with whatever source it sets next.
  cairo_new_path(c.cr());
  cairo_arc(c.cr(), cx, cy, r, 0, 2 * kPi);
}

// A glossy ball of fruit: light from the upper left.
void Ball(Canvas& c, double cx, double cy, double r, uint32_t light, uint32_t body, uint32_t shade) {
  // The gradient sits up and to the left of the centre by 0.35 of the radius and reaches 1.1 of
  // the radius, so the dark shade stop lands just past the rim. For example, r = 15 puts it at (cx
  // - 5.25, cy - 5.25) with radii 0.75 and 16.5. A 55% white dot is then added as the highlight.
  Circle(c, cx, cy, r);
  c.SetRadial(cx - r * 0.35, cy - r * 0.35, r * 0.05, r * 1.1, {{0.0, Hex(light)}, {0.45, Hex(body)}, {1.0, Hex(shade)}});
  c.Fill();
  Circle(c, cx - r * 0.38, cy - r * 0.4, r * 0.18);
  c.SetColour(Hex(0xFFFFFF, 0.55));
  c.Fill();
}

void Leaf(Canvas& c, double x, double y, double len, double angle) {
  cairo_t* cr = c.cr();
  // The path is built in a translated and rotated frame, and the frame is restored before the
  // gradient is set. Cairo keeps the path in device space, so the leaf stays turned while the
  // gradient uses plain canvas coordinates.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  // Two mirrored curves run from the stalk end at the origin to the tip at (len, 0) and back,
  // giving a pointed shape. A negative angle such as -0.5 lifts the tip up and to the right,
  // because y grows downward.
  cairo_curve_to(cr, len * 0.3, -len * 0.35, len * 0.75, -len * 0.3, len, 0);
  cairo_curve_to(cr, len * 0.75, len * 0.3, len * 0.3, len * 0.35, 0, 0);
  cairo_restore(cr);
  // The gradient spans y ± 0.4·len whatever the angle, so a steeply turned leaf shades across its
  // width rather than along it.
  c.SetVertical(y - len * 0.4, y + len * 0.4, {{0.0, Hex(0x7ACC3A)}, {1.0, Hex(0x1E6A14)}});
  c.FillPreserve();
  c.SetColour(Hex(0x0E3A08, 0.8));
  c.Stroke(1.0);
}

// Both stems end at (cx + 10, cy - 32), where the leaf is attached. The two balls are painted last
// so they cover the lower stem ends.
void Cherries(Canvas& c, double cx, double cy) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 16, cy + 6);
  cairo_curve_to(cr, cx - 12, cy - 12, cx - 2, cy - 26, cx + 10, cy - 32);
  cairo_move_to(cr, cx + 16, cy + 10);
  cairo_curve_to(cr, cx + 14, cy - 8, cx + 10, cy - 22, cx + 10, cy - 32);
  c.SetColour(Hex(0x3A5A14));
  c.Stroke(3.0);
  Leaf(c, cx + 10, cy - 32, 20, -0.5);
  Ball(c, cx - 15, cy + 16, 15, 0xFF9A9A, 0xD8101E, 0x5A0008);
  Ball(c, cx + 16, cy + 19, 15, 0xFF9A9A, 0xD8101E, 0x5A0008);
}

// TextCentered leaves the glyph outline as the path. The path is filled, kept by FillPreserve,
// then outlined. The outline width scales with size but not below 1.5: 74 px gives about 2.85, and
// 52 px gives 2.0.
void Seven(Canvas& c, FontLibrary& fonts, double cx, double cy, double px, uint32_t top, uint32_t foot) {
  c.TextCentered(Serif(fonts), px, "7", cx, cy);
  c.SetVertical(cy - px / 2, cy + px / 2, {{0.0, Hex(top)}, {1.0, Hex(foot)}});
  c.FillPreserve();
  c.SetColour(Hex(0x1A0004));
  c.Stroke(std::max(1.5, px / 26));
}

void Sevens(Canvas& c, FontLibrary& fonts, int count, double cx, double cy) {
  // Sizes by count: one seven at 74 px, two at 62 px spaced 26 apart, three at 52 px spaced 24
  // apart. With three, the x offsets are -24, 0 and +24, and the middle seven is raised 4 px while
  // the outer ones drop 4 px. Count must be 1 to 3 because the colour tables are indexed by count
  // - 1.
  const double px = count == 1 ? 74 : count == 2 ? 62 : 52;
  const double step = count == 1 ? 0 : count == 2 ? 26 : 24;
  static const uint32_t tops[] = {0xFF6A6A, 0x7AB8FF, 0xFFE27A};
  static const uint32_t feet[] = {0xA00010, 0x0A3A9A, 0xB87A00};
  for (int i = 0; i < count; ++i) {
    const double x = cx + (i - (count - 1) / 2.0) * step;
    Seven(c, fonts, x, cy + (count == 3 ? (i == 1 ? -4 : 4) : 0), px, tops[count - 1], feet[count - 1]);
  }
}

// Bar heights are 26, 20 or 16 with a 4 px gap, centred on cy as a block. Three bars make 3·16 +
// 2·4 = 56 px, so the first starts at cy - 28. The label is 0.72 of the bar height.
void Bars(Canvas& c, FontLibrary& fonts, int count, double cx, double cy) {
  const double h = count == 1 ? 26 : count == 2 ? 20 : 16, gap = 4;
  const double total = count * h + (count - 1) * gap;
  for (int i = 0; i < count; ++i) {
    const double y = cy - total / 2 + i * (h + gap);
    c.RoundedRect(cx - 40, y, 80, h, 4);
    c.SetVertical(y, y + h, {{0.0, Hex(0x3A3A3A)}, {0.5, Hex(0x0A0A0A)}, {1.0, Hex(0x222222)}});
    c.FillPreserve();
    c.SetVertical(y, y + h, GoldStops());
    c.Stroke(2.0);
    PlainText(c, Bold(fonts), h * 0.72, "BAR", cx, y + h / 2, Hex(kGoldPale));
  }
}

// Pieces are painted in order so later ones overlap earlier ones. The body runs from cy - 30 to cy
// + 20, the lip band (cy + 18 to cy + 25) covers the body's foot, the clapper hangs at cy + 29,
// and the knob sits at cy - 32.
void Bell(Canvas& c, double cx, double cy) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 30, cy + 20);
  cairo_curve_to(cr, cx - 22, cy + 4, cx - 26, cy - 28, cx, cy - 30);
  cairo_curve_to(cr, cx + 26, cy - 28, cx + 22, cy + 4, cx + 30, cy + 20);
  cairo_close_path(cr);
  c.SetVertical(cy - 30, cy + 22, {{0.0, Hex(0xFFF4B0)}, {0.4, Hex(0xF2C230)}, {1.0, Hex(0x8A5A00)}});
  c.FillPreserve();
  c.SetColour(Hex(0x4A2E00));
  c.Stroke(1.5);
  c.RoundedRect(cx - 33, cy + 18, 66, 7, 3);
  c.SetVertical(cy + 18, cy + 25, GoldStops());
  c.Fill();
  Circle(c, cx, cy + 29, 6);
  c.SetColour(Hex(0x6A4400));
  c.Fill();
  Circle(c, cx, cy - 32, 4);
  c.SetColour(Hex(0x8A5A00));
  c.Fill();
  // Shine.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 14, cy + 12);
  cairo_curve_to(cr, cx - 14, cy - 4, cx - 14, cy - 18, cx - 4, cy - 24);
  c.SetColour(Hex(0xFFFFFF, 0.6));
  c.Stroke(3.0);
}

// Scaling x by 1.25 while the arc is built turns the radius-28 circle into a 70 × 56 ellipse. The
// scale is undone before the gradient so the gradient is not stretched.
void Melon(Canvas& c, double cx, double cy) {
  cairo_t* cr = c.cr();
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1.25, 1.0);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 28, 0, 2 * kPi);
  cairo_restore(cr);
  c.SetRadial(cx - 10, cy - 10, 2, 40, {{0.0, Hex(0xB8F080)}, {0.6, Hex(0x3A9A2A)}, {1.0, Hex(0x0E4A10)}});
  c.FillPreserve();
  // The melon outline is still the current path after FillPreserve, so clipping to it keeps the
  // stripes inside. The clip is dropped by the restore after the loop.
  cairo_save(cr);
  cairo_clip(cr);
  // Seven stripes for i = -3 … 3. Each bulges outward at mid-height (i·14) more than at its ends
  // (i·10), so the outer stripes curve with the rind and the middle one is straight.
  for (int i = -3; i <= 3; ++i) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx + i * 10, cy - 30);
    cairo_curve_to(cr, cx + i * 14, cy - 10, cx + i * 14, cy + 10, cx + i * 10, cy + 30);
    c.SetColour(Hex(0x0A3A0A, 0.55));
    c.Stroke(3.0);
  }
  cairo_restore(cr);
  Circle(c, cx - 14, cy - 12, 5);
  c.SetColour(Hex(0xFFFFFF, 0.4));
  c.Fill();
}

void Plum(Canvas& c, double cx, double cy) {
  // The ball is lowered by 4 px to make room for the leaf at cy - 22. The crease stroke runs from
  // that point down through the body.
  Ball(c, cx, cy + 4, 27, 0xE0A8FF, 0x6A1EA0, 0x22063A);
  cairo_new_path(c.cr());
  cairo_move_to(c.cr(), cx + 2, cy - 22);
  cairo_curve_to(c.cr(), cx + 4, cy - 10, cx + 6, cy + 10, cx + 2, cy + 28);
  c.SetColour(Hex(0x2A0640, 0.5));
  c.Stroke(2.0);
  Leaf(c, cx + 2, cy - 22, 20, -1.0);
}

void Orange(Canvas& c, double cx, double cy) {
  Ball(c, cx, cy + 3, 28, 0xFFE0A0, 0xF28A10, 0x8A3A00);
  // Forty pores are placed by stepping the angle 2.399 radians each time. The radius cycles
  // through seven rings, from 4 (i % 7 = 0) to 23.2 (i % 7 = 6), spreading the dots over the peel
  // without a visible grid.
  for (int i = 0; i < 40; ++i) {
    const double a = i * 2.399, r = 4 + (i % 7) * 3.2;
    Circle(c, cx + std::cos(a) * r, cy + 3 + std::sin(a) * r, 0.9);
    c.SetColour(Hex(0x8A3A00, 0.35));
    c.Fill();
  }
  Leaf(c, cx, cy - 24, 18, -0.7);
}

void Cocktail(Canvas& c, double cx, double cy) {
  cairo_t* cr = c.cr();
  // The bowl is a trapezoid narrowing from 52 px at cy - 24 to 4 px at cy + 4. The stem continues
  // from there down to cy + 26.
  c.Polygon({{cx - 26, cy - 24}, {cx + 26, cy - 24}, {cx + 2, cy + 4}, {cx - 2, cy + 4}});
  c.SetVertical(cy - 24, cy + 4, {{0.0, Hex(0xFF7AB8, 0.9)}, {1.0, Hex(0xC01060, 0.95)}});
  c.FillPreserve();
  c.SetColour(Hex(0xFFFFFF, 0.8));
  c.Stroke(1.5);
  c.Polygon({{cx - 1.5, cy + 4}, {cx + 1.5, cy + 4}, {cx + 1.5, cy + 26}, {cx - 1.5, cy + 26}});
  c.SetColour(Hex(0xE8F4FF));
  c.Fill();
  // The foot is a radius-14 circle squashed to 0.3 height (28 × 8.4 px) at cy + 28. It is built
  // under a saved scale so the later fill is unaffected.
  cairo_save(cr);
  cairo_translate(cr, cx, cy + 28);
  cairo_scale(cr, 1.0, 0.3);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 14, 0, 2 * kPi);
  cairo_restore(cr);
  c.SetColour(Hex(0xE8F4FF));
  c.Fill();
  // A small cherry ball is drawn at the rim, then a pale line slanting from above the glass down
  // into the bowl.
  Ball(c, cx + 16, cy - 28, 6, 0xFF9A9A, 0xD8101E, 0x5A0008);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 18, cy - 36);
  cairo_line_to(cr, cx + 4, cy - 10);
  c.SetColour(Hex(0xF2D98A));
  c.Stroke(2.0);
}

void Die(Canvas& c, int pips, double cx, double cy) {
  c.RoundedRect(cx - 28, cy - 28, 56, 56, 10);
  c.SetVertical(cy - 28, cy + 28, {{0.0, Hex(0xFFFFFF)}, {1.0, Hex(0xC8C4B8)}});
  c.FillPreserve();
  c.SetColour(Hex(0x3A3A3A));
  c.Stroke(1.5);
  // The table is indexed by pip count. Each entry lists x, y offsets in units of 15 px from the
  // centre; row 0 is empty. Pips must be 0 to 6 or the lookup leaves the table.
  static const int layout[7][6][2] = {{},
                                      {{0, 0}},
                                      {{-1, -1}, {1, 1}},
                                      {{-1, -1}, {0, 0}, {1, 1}},
                                      {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
                                      {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
                                      {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}};
  for (int i = 0; i < pips; ++i) {
    Circle(c, cx + layout[pips][i][0] * 15, cy + layout[pips][i][1] * 15, 5.5);
    // A single pip is red; every other count is drawn in near-black.
    c.SetColour(Hex(pips == 1 ? 0xC0101E : 0x101010));
    c.Fill();
  }
}

void Dollar(Canvas& c, FontLibrary& fonts, double cx, double cy) {
  // The green disc (radius 24) over the gold disc (radius 30) leaves a 6 px gold ring round the
  // "$".
  Circle(c, cx, cy, 30);
  c.SetVertical(cy - 30, cy + 30, GoldStops());
  c.Fill();
  Circle(c, cx, cy, 24);
  c.SetVertical(cy - 24, cy + 24, {{0.0, Hex(0x2A9A4A)}, {1.0, Hex(0x0A4A1E)}});
  c.Fill();
  GoldText(c, Bold(fonts), 40, "$", cx, cy);
}

void SuitSymbol(Canvas& c, FontLibrary& fonts, const char* suit, bool red, double cx, double cy) {
  // The suit glyph's outline is filled with a gradient fixed to cy ± 30. A red suit gets the red
  // ramp and a black suit the dark ramp, then a thin white outline.
  c.TextCentered(Sans(fonts), 70, suit, cx, cy);
  if (red)
    c.SetVertical(cy - 30, cy + 30, {{0.0, Hex(0xFF6A6A)}, {1.0, Hex(0x9A0010)}});
  else
    c.SetVertical(cy - 30, cy + 30, {{0.0, Hex(0x5A5A6A)}, {1.0, Hex(0x0A0A12)}});
  c.FillPreserve();
  c.SetColour(Hex(0xFFFFFF, 0.7));
  c.Stroke(1.2);
}

void Roulette(Canvas& c, double cx, double cy) {
  Circle(c, cx, cy, 31);
  c.SetVertical(cy - 31, cy + 31, GoldStops());
  c.Fill();
  // Eighteen wedges of 20 degrees fill radius 27 inside the radius-31 gold rim. Wedge 0 is green,
  // odd wedges red, and the other even wedges black. Closing each path back to the centre makes
  // each wedge a pie slice.
  for (int i = 0; i < 18; ++i) {
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), cx, cy);
    cairo_arc(c.cr(), cx, cy, 27, i * 2 * kPi / 18, (i + 1) * 2 * kPi / 18);
    cairo_close_path(c.cr());
    c.SetColour(Hex(i == 0 ? 0x1A8A3A : (i % 2 != 0 ? 0xB0141E : 0x141414)));
    c.Fill();
  }
  Circle(c, cx, cy, 12);
  c.SetVertical(cy - 12, cy + 12, GoldStops());
  c.Fill();
  // The white ball sits at (cx + 8, cy - 19), over the wedges and outside the radius-12 hub.
  Circle(c, cx + 8, cy - 19, 3.5);
  c.SetColour(Hex(0xFFFFFF));
  c.Fill();
}

// Matches by exact name, except dice, which match on the "reDice" prefix and take the pip count
// from the last character ("reDice4" gives '4' - '0' = 4). An unknown name falls through and
// returns an empty kCellW × kSymbolH picture.
Picture Symbol(FontLibrary& fonts, const std::string& name) {
  Canvas c(kCellW, kSymbolH);
  const double cx = kCellW / 2.0, cy = kSymbolH / 2.0;
  if (name == "reCherry") Cherries(c, cx, cy);
  else if (name == "re7") Sevens(c, fonts, 1, cx, cy);
  else if (name == "re77") Sevens(c, fonts, 2, cx, cy);
  else if (name == "re777") Sevens(c, fonts, 3, cx, cy);
  else if (name == "reBar1") Bars(c, fonts, 1, cx, cy);
  else if (name == "reBar2") Bars(c, fonts, 2, cx, cy);
  else if (name == "reBar3") Bars(c, fonts, 3, cx, cy);
  else if (name == "reBell") Bell(c, cx, cy);
  else if (name == "reMelon") Melon(c, cx, cy);
  else if (name == "rePlum") Plum(c, cx, cy);
  else if (name == "reOrange") Orange(c, cx, cy);
  else if (name == "reCocktail") Cocktail(c, cx, cy);
  else if (name.rfind("reDice", 0) == 0) Die(c, name.back() - '0', cx, cy);
  else if (name == "reDollar") Dollar(c, fonts, cx, cy);
  else if (name == "rePokerDiamond") SuitSymbol(c, fonts, "\u2666", true, cx, cy);
  else if (name == "rePokerHeart") SuitSymbol(c, fonts, "\u2665", true, cx, cy);
  else if (name == "rePokerSpade") SuitSymbol(c, fonts, "\u2660", false, cx, cy);
  else if (name == "rePokerClub") SuitSymbol(c, fonts, "\u2663", false, cx, cy);
  else if (name == "reRoulette") Roulette(c, cx, cy);
  else if (name == "reEmpty") {
    // An empty stop of the reel: only a faint gold ornament.
    c.Polygon({{cx - 30, cy - 0.75}, {cx + 30, cy - 0.75}, {cx + 30, cy + 0.75}, {cx - 30, cy + 0.75}});
    // The empty stop is a 60 × 1.5 px gold rule with a 12 px gold diamond on top, both
    // semi-transparent.
    c.SetColour(Hex(kGold, 0.45));
    c.Fill();
    c.Polygon({{cx, cy - 6}, {cx + 6, cy}, {cx, cy + 6}, {cx - 6, cy}});
    c.SetColour(Hex(kGold, 0.7));
    c.Fill();
  }
  return c.ToPicture();
}

// Numbers come from SlotsArt's 1…54 loop. The card face is scaled so its height becomes 74 px (74
// / poker::kCardH) and centred in the symbol area. It gets a hard shadow offset 2 px right and
// down.
Picture CardSymbol(FontLibrary& fonts, int number) {
  Canvas c(kCellW, kSymbolH);
  PaintStyle style;
  style.shadowX = 2;
  style.shadowY = 2;
  style.shadowRadius = 0;
  style.shadowAlpha = 0.3;
  PaintPicture(c, poker::CardFace(fonts, "CardSet1", number), kCellW / 2.0, kSymbolH / 2.0, 74.0 / poker::kCardH, 0,
               style);
  return c.ToPicture();
}

const std::vector<std::string>& SymbolNames() {
  // Built once on first call. SlotsArt writes one REELS file per entry, and every entry here is a
  // name that Symbol draws.
  static const std::vector<std::string> names = {
      "reCherry", "re7",     "reBar1",  "reBar2",  "reBar3",  "reBell",   "reMelon",        "rePlum",
      "reOrange", "reEmpty", "re77",    "re777",   "reCocktail", "reDice1", "reDice2",     "reDice3",
      "reDice4",  "reDice5", "reDice6", "reDollar", "rePokerDiamond", "rePokerSpade", "rePokerHeart",
      "rePokerClub", "reRoulette"};
  return names;
}

// --- Cabinet pieces --------------------------------------------------------------------

// One cabinet per layout, in the order of the machine kinds; the machines that share it tell
// themselves apart by their title plates.
struct Machine {
  // The layout supplies the window, grid, side-column geometry, theme folder and whether bonus
  // panels exist.
  Layout layout;
  uint32_t colour;   // the machine's glass
  // Shown on the IMG_ADV plate and appended to each machine's title-plate subtitle.
  const char* lines;
};

const std::vector<Machine>& Machines() {
  // Index order matters: SlotsArt picks a cabinet with Machines()[sm.Kind], and it skips a kind
  // beyond the last index.
  static const std::vector<Machine> machines = {
      {Layouts()[0], 0xB3262E, "16 LINES"},
      {Layouts()[1], 0xC0611A, "2 LINES"},
      {Layouts()[2], 0x8A1C5A, "14 LINES"},
  };
  return machines;
}

int MeterTop(const Layout& l, int i) {
  // The five-column cabinet starts its meter stack at y 118, the others at 366. Each later meter
  // is kMeterH + kMeterGap lower; meter 2 of the five-column cabinet sits at 118 + 2·(kMeterH +
  // kMeterGap).
  const int base = l.columns == 5 ? 118 : 366;
  return base + i * (kMeterH + kMeterGap);
}

// A sunken meter window with its caption on the left (or on top when narrow).
void MeterWindow(Canvas& c, FontLibrary& fonts, double x, double y, double w, double h, const std::string& caption) {
  // The rim is drawn first, then the dark inner well is inset 2 px. The caption, when not empty,
  // is centred across the window 9 px below its top.
  GoldRim(c, x, y, w, h, 8, 2);
  c.RoundedRect(x + 2, y + 2, w - 4, h - 4, 6);
  c.SetVertical(y, y + h, {{0.0, Hex(0x020604)}, {1.0, Hex(0x0E1E14)}});
  c.Fill();
  if (!caption.empty()) PlainText(c, Bold(fonts), 10, caption, x + w / 2, y + 9, Hex(kGoldLight, 0.9));
}

Picture Background(FontLibrary& fonts, const Machine& m) {
  const Layout& l = m.layout;
  const double W = kScreenW, H = kScreenH;
  Canvas c(kScreenW, kScreenH);
  cairo_t* cr = c.cr();
  c.SetVertical(0, H, {{0.0, Hex(0x0B1A12)}, {1.0, Hex(0x020805)}});
  // The vertical gradient painted over the whole canvas is the backdrop. The felt panel drawn next
  // starts 8 px above the menu strip's foot so MenuStrip, painted after it, hides the panel's top
  // corners.
  cairo_paint(cr);
  c.RoundedRect(4, kMenuStripH - 8, W - 8, H - kMenuStripH + 4, 14);
  c.SetRadial(l.windowLeft + l.windowW / 2.0, l.windowTop + l.windowH / 2.0, 40, 560,
              {{0.0, Hex(kFeltLight)}, {0.45, Hex(kFelt)}, {1.0, Hex(0x071E12)}});
  c.Fill();
  MenuStrip(c);
  // The grain seed adds columns·10 + rows to a fixed base, so cabinets with different shapes get
  // different seeds; three columns by three rows adds 33.
  c.Grain(0x51075A00u + static_cast<uint32_t>(l.columns * 10 + l.rows), 0.06);
  // Clipping to the area below the menu strip keeps the gold border, whose top edge lies under the
  // strip, from being stroked over the strip.
  cairo_save(cr);
  cairo_rectangle(cr, 0, kMenuStripH, W, H - kMenuStripH);
  cairo_clip(cr);
  c.RoundedRect(4.5, kMenuStripH - 7.5, W - 9, H - kMenuStripH + 3, 14);
  c.SetVertical(0, H, GoldStops());
  c.Stroke(2.0);
  cairo_restore(cr);
  // The side column's meters.
  const double sx = l.sideLeft, sw = l.sideW;
  // The first two meters carry no caption.
  MeterWindow(c, fonts, sx, MeterTop(l, 0), sw, kMeterH, "");
  MeterWindow(c, fonts, sx, MeterTop(l, 1), sw, kMeterH, "");
  // The five-column cabinet stacks BET 1 and BET 2 as full-width meters 2 and 3. The others split
  // meter slot 2 into two halves with a 6 px gap, each (sw - 6) / 2 wide.
  if (l.columns == 5) {
    MeterWindow(c, fonts, sx, MeterTop(l, 2), sw, kMeterH, "BET 1");
    MeterWindow(c, fonts, sx, MeterTop(l, 3), sw, kMeterH, "BET 2");
  } else {
    const double half = (sw - 6) / 2;
    MeterWindow(c, fonts, sx, MeterTop(l, 2), half, kMeterH, "BET 1");
    MeterWindow(c, fonts, sx + half + 6, MeterTop(l, 2), half, kMeterH, "BET 2");
  }
  // The one-line machine tells its pays where the other machines show their bonuses.
  if (!l.bonusPanels && l.columns == 3) {
    const double y = kBonusTop, h = MeterTop(l, 0) - kBonusTop - 8;
    GoldRim(c, sx, y, sw, h, 10, 3);
    Glass(c, sx + 3, y + 3, sw - 6, h - 6, 8, m.colour, Mix(m.colour, 0x000000, 0.8));
    GoldText(c, Serif(fonts), 22, "SEVENS PAY", sx + sw / 2, y + 30);
    PlainText(c, Bold(fonts), 15, "ANY 2 SEVENS    2 x BET", sx + sw / 2, y + 80, Hex(0xFFFFFF));
    PlainText(c, Bold(fonts), 15, "ANY 3 SEVENS    5 x BET", sx + sw / 2, y + 112, Hex(0xFFFFFF));
    PlainText(c, Bold(fonts), 11, "SEVEN, DOUBLE SEVEN AND TRIPLE SEVEN", sx + sw / 2, y + 150, Hex(kGoldLight));
    PlainText(c, Bold(fonts), 11, "COUNT ANYWHERE ON THE REELS", sx + sw / 2, y + 168, Hex(kGoldLight));
    PlainText(c, Bold(fonts), 11, "BET 1 PLAYS THE LINE LEFT TO RIGHT,", sx + sw / 2, y + 196, Hex(kCream, 0.85));
    PlainText(c, Bold(fonts), 11, "BET 2 RIGHT TO LEFT", sx + sw / 2, y + 214, Hex(kCream, 0.85));
  }
  if (l.columns == 5) {
    // The five-column lines panel starts 30 px below meter slot 4 and is 160 px tall. The text
    // lines inside are placed at fixed offsets from its top.
    const double y = MeterTop(l, 4) + 30, h = 160;
    GoldRim(c, sx, y, sw, h, 10, 3);
    Glass(c, sx + 3, y + 3, sw - 6, h - 6, 8, m.colour, Mix(m.colour, 0x000000, 0.8));
    GoldText(c, Serif(fonts), 20, "14", sx + sw / 2, y + 36);
    PlainText(c, Bold(fonts), 14, "LINES", sx + sw / 2, y + 62, Hex(0xFFFFFF));
    for (const auto& [text, dy] : {std::pair<const char*, double>{"BET 1:", 92}, {"LEFT TO RIGHT", 106},
                                   {"BET 2:", 124}, {"RIGHT TO LEFT", 138}})
      PlainText(c, Bold(fonts), 10, text, sx + sw / 2, y + dy, Hex(kGoldLight));
  }
  return c.ToPicture();
}

Picture ReelWindow(FontLibrary&, const Machine& m) {
  const Layout& l = m.layout;
  // The canvas is exactly the window's size, so grid coordinates are turned into window-local ones
  // by subtracting the window's left and top.
  Canvas c(l.windowW, l.windowH);
  GoldRim(c, 0, 0, l.windowW, l.windowH, 14, 4);
  c.RoundedRect(4, 4, l.windowW - 8, l.windowH - 8, 11);
  c.SetVertical(0, l.windowH, {{0.0, Hex(Mix(m.colour, 0x000000, 0.55))}, {1.0, Hex(Mix(m.colour, 0x000000, 0.85))}});
  c.Fill();
  // A dark well behind the drums.
  const double gx = l.gridLeft - l.windowLeft, gy = l.gridTop - l.windowTop;
  // The well reaches 8 px beyond the grid on every side, so the dark edge shows round the drums.
  c.RoundedRect(gx - 8, gy - 8, l.gridW() + 16, l.gridH() + 16, 8);
  c.SetColour(Hex(0x000000, 0.85));
  c.Fill();
  return c.ToPicture();
}

// The drums: one cream cylinder per cell, shaded at its top and foot, in a frame of the
// window's colour with gold edges that runs between the rows and along the top and the foot,
// where the cells draw no symbols (TVXReel::FrameBand): neighbours' slivers stay apart.
Picture Drums(FontLibrary&, const Machine& m) {
  const Layout& l = m.layout;
  // The canvas is the grid plus a 4 px margin on each side, and every cell position below is
  // offset by that 4.
  const int w = l.gridW() + 8, h = l.gridH() + 8;
  const double band = TVXReel::FrameBand;
  Canvas c(w, h);
  for (int row = 1; row <= l.rows; ++row) {
    // A row's cylinder spans only between the bands: from 4 + (row - 1)·kCellH + band to 4 +
    // row·kCellH - band. Columns step by kCellW + kColumnGap, so the gaps stay transparent.
    const double top = 4 + (row - 1) * kCellH + band, foot = 4 + row * kCellH - band;
    for (int col = 1; col <= l.columns; ++col) {
      const double x = 4 + (col - 1) * (kCellW + kColumnGap);
      c.Polygon({{x, top}, {x + kCellW, top}, {x + kCellW, foot}, {x, foot}});
      c.SetVertical(top, foot, {{0.0, Hex(0x8A8272)}, {0.16, Hex(0xF4EEDC)}, {0.5, Hex(0xFFFDF6)},
                                {0.84, Hex(0xF4EEDC)}, {1.0, Hex(0x8A8272)}});
      c.Fill();
    }
  }
  // The frame: a bar at each edge of a row, two bands where two rows meet.
  for (int edge = 0; edge <= l.rows; ++edge) {
    const double y = 4 + edge * kCellH;
    const double top = edge == 0 ? 0 : y - band, foot = edge == l.rows ? h : y + band;
    c.Polygon({{0, top}, {double(w), top}, {double(w), foot}, {0, foot}});
    c.SetVertical(top, foot, {{0.0, Hex(Mix(m.colour, 0x000000, 0.45))}, {0.5, Hex(Mix(m.colour, 0x000000, 0.7))},
                              {1.0, Hex(Mix(m.colour, 0x000000, 0.45))}});
    c.Fill();
    // A one-pixel gold rule sits 0.5 px inside each bar's top and 1.5 px above its foot. The range
    // test drops the rules that would touch the canvas edges: the top edge's rule at 0.5 is below
    // 1, and the bottom edge's rule at h - 1.5 is above h - 2.
    for (double rule : {top + 0.5, foot - 1.5}) {
      if (rule < 1 || rule > h - 2) continue;
      c.Polygon({{0, rule}, {double(w), rule}, {double(w), rule + 1}, {0, rule + 1}});
      c.SetColour(Hex(kGold, 0.9));
      c.Fill();
    }
  }
  return c.ToPicture();
}

// The cell's own face, drawn at partial alpha over the drum: a soft shadow at top and foot,
// inside the frame's bands (left clear, so the frame shows as the drums picture draws it).
Picture ReelFace(FontLibrary&) {
  Canvas c(kCellW, kCellH);
  const double band = TVXReel::FrameBand;
  // The face covers the cell between the bands only, leaving the band areas transparent.
  c.Polygon({{0, band}, {double(kCellW), band}, {double(kCellW), kCellH - band}, {0, kCellH - band}});
  // The shadow is 55% dark at both ends and fully clear between 20% and 80% of the height, so the
  // symbol area's middle is untouched.
  c.SetVertical(band, kCellH - band, {{0.0, Hex(0x3A3226, 0.55)}, {0.2, Hex(0xFFFFFF, 0.0)},
                                      {0.8, Hex(0xFFFFFF, 0.0)}, {1.0, Hex(0x3A3226, 0.55)}});
  c.Fill();
  return c.ToPicture();
}

// The frame over a cell: a fine rule round the middle symbol; the effects colour it.
Picture ReelBox(FontLibrary&) {
  Canvas c(kCellW, kCellH);
  // Centres the symbol's height in the cell. The box then runs 3 px outside the symbol area above
  // and below, and 3 px in from the cell's sides.
  const double top = (kCellH - kSymbolH) / 2.0;
  c.RoundedRect(3, top - 3, kCellW - 6, kSymbolH + 6, 6);
  c.SetColour(Hex(0xFFFFFF));
  // A white stroke lets the effects colour it as the comment above says.
  c.Stroke(4.0);
  return c.ToPicture();
}

Picture TitlePlate(FontLibrary& fonts, const Machine& m, const std::string& title, const std::string& subtitle) {
  const double w = m.layout.sideW, h = kPlateH;
  Canvas c(m.layout.sideW, kPlateH);
  GoldRim(c, 0, 0, w, h, 12, 4);
  Glass(c, 4, 4, w - 8, h - 8, 9, m.colour, Mix(m.colour, 0x000000, 0.75));
  // The title and subtitle sizes come from Fit, starting at 30 and 13, measured against the plate
  // width less 20.
  GoldText(c, Serif(fonts), Fit(c, Serif(fonts), 30, title, w - 20), title, w / 2, h * 0.4);
  PlainText(c, Bold(fonts), Fit(c, Bold(fonts), 13, subtitle, w - 20), subtitle, w / 2, h * 0.76, Hex(0xFFFFFF));
  return c.ToPicture();
}

Picture BonusPanel(FontLibrary&, const Machine& m, int height) {
  const double w = m.layout.sideW, h = height;
  // The side column's width is fixed; the caller chooses the height per bonus.
  Canvas c(m.layout.sideW, height);
  GoldRim(c, 0, 0, w, h, 8, 2);
  Glass(c, 2, 2, w - 4, h - 4, 6, Mix(m.colour, 0x000000, 0.4), Mix(m.colour, 0x000000, 0.85));
  return c.ToPicture();
}

// The picture on a bonus panel: a symbol and the bonus's name.
Picture BonusSign(FontLibrary& fonts, const std::string& symbol, int count, const std::string& text, int w, int h) {
  Canvas c(w, h);
  const Picture pic = Symbol(fonts, symbol);
  PaintStyle style;
  style.shadowAlpha = 0.2;
  style.shadowRadius = 0;
  // Symbols are scaled to the sign height less 4. Their centres start at x 22 and step 26 px, so
  // count copies take about count·26 + 20 px at the left.
  const double scale = (h - 4.0) / kSymbolH;
  for (int i = 0; i < count; ++i) PaintPicture(c, pic, 22 + i * 26, h / 2.0, scale, 0, style);
  // Text is centred in the space right of the symbols at (count·26 + 20 + w) / 2. For count 3 and
  // w 200 that is 149. It is sized by Fit against w - 40 - count·26.
  if (!text.empty())
    PlainText(c, Bold(fonts), Fit(c, Bold(fonts), 13, text, w - 40 - count * 26), text, (count * 26 + 20 + w) / 2.0,
              h / 2.0, Hex(kGoldPale));
  return c.ToPicture();
}

Picture Deck(FontLibrary&, const Machine&) {
  Canvas c(kScreenW, kDeckH);
  c.Polygon({{0, 0}, {double(kScreenW), 0}, {double(kScreenW), double(kDeckH)}, {0, double(kDeckH)}});
  c.SetVertical(0, kDeckH, {{0.0, Hex(0x2A2A2A)}, {0.1, Hex(0x141414)}, {1.0, Hex(0x050505)}});
  c.Fill();
  // A 2 px gold edge along the deck's top.
  c.Polygon({{0, 0}, {double(kScreenW), 0}, {double(kScreenW), 2}, {0, 2}});
  c.SetVertical(0, 2, GoldStops());
  c.Fill();
  return c.ToPicture();
}

Picture DoubleUpGlass(FontLibrary&, const Machine& m, int w, int h) {
  Canvas c(w, h);
  GoldRim(c, 0, 0, w, h, 14, 4);
  // Size comes from the caller (DupPanelW × kDupPanelH in SlotsArt); the glass is inset 4 px
  // inside the rim.
  Glass(c, 4, 4, w - 8, h - 8, 11, Mix(m.colour, 0x000000, 0.3), Mix(m.colour, 0x000000, 0.85));
  return c.ToPicture();
}

Picture HitLamp(FontLibrary& fonts, bool lit) {
  Canvas c(kLampW, kDupCardH);
  c.RoundedRect(1, 1, kLampW - 2, kDupCardH - 2, 10);
  // Lit and unlit lamps share size and rim and differ in fill and legend colour, so the two
  // pictures can replace each other in place.
  c.SetVertical(0, kDupCardH, lit ? std::vector<Stop>{{0.0, Hex(0xFFF2A0)}, {1.0, Hex(0xE0A010)}}
                                  : std::vector<Stop>{{0.0, Hex(0x4A3A10)}, {1.0, Hex(0x1A1204)}});
  c.FillPreserve();
  c.SetVertical(0, kDupCardH, GoldStops());
  c.Stroke(2.0);
  PlainText(c, Bold(fonts), 13, "HIT", kLampW / 2.0, kDupCardH / 2.0, lit ? Hex(0x3A2400) : Hex(kGold, 0.6));
  return c.ToPicture();
}

// 574 px wide for the five-column cabinet, 462 for the others.
int DupPanelW(const Layout& l) { return l.columns == 5 ? 574 : 462; }
constexpr int kDupPanelH = 240;

}  // namespace

std::vector<ArtEntry> SlotsArt() {
  // Each entry pairs a file path with a drawing function run later with the fonts. The lambdas
  // therefore capture the loop's name, number or Machine by copy, since the loop variables are
  // gone by then.
  std::vector<ArtEntry> art;
  for (const std::string& name : SymbolNames())
    art.push_back({"REELS\\" + name + ".bmp", [name](FontLibrary& f) { return Symbol(f, name); }});
  // Fifty-four card files, Card_1 to Card_54, each drawn by CardSymbol with its number.
  for (int n = 1; n <= 54; ++n)
    art.push_back({"REELS\\Card_" + std::to_string(n) + ".bmp", [n](FontLibrary& f) { return CardSymbol(f, n); }});
  for (const Machine& m : Machines()) {
    // Every cabinet's files go in the folder named by its layout's theme, with a backslash
    // separator.
    const std::string t = m.layout.theme + "\\";
    // add captures art and t by reference; that is fine because it is only called inside this loop
    // iteration.
    auto add = [&](const std::string& name, std::function<Picture(FontLibrary&)> draw) {
      art.push_back({t + name + ".bmp", std::move(draw)});
    };
    add("background", [m](FontLibrary& f) { return Background(f, m); });
    add("PNL_REELS", [m](FontLibrary& f) { return ReelWindow(f, m); });
    add("IMG_REELS", [m](FontLibrary& f) { return Drums(f, m); });
    // ReelFace and ReelBox take only the fonts, so they convert straight to the std::function.
    add("img_reel", ReelFace);
    add("img_reelbox", ReelBox);
    // The plate of a screen that no machine has named yet: the cabinet's lines only.
    add("IMG_ADV", [m](FontLibrary& f) { return TitlePlate(f, m, m.lines, ""); });
    add("PNL_BUTTONS", [m](FontLibrary& f) { return Deck(f, m); });
    const bool wide = m.layout.columns == 5;
    // The five-column cabinet gets narrower buttons (hold 76, side 84, spin 106) than the
    // three-column ones (86, 90, 120).
    const int holdW = wide ? 76 : 86, sideW = wide ? 84 : 90, spinW = wide ? 106 : 120;
    for (int n = 1; n <= m.layout.columns; ++n) {
      // One hold button per column. Only the first three carry legends, so the fourth and fifth
      // buttons of the five-column cabinet are blank.
      const std::string legend = n == 1 ? "SMALL" : n == 2 ? "DOUBLE" : n == 3 ? "BIG" : "";
      add("BTN_HOLD_" + std::to_string(n), [=](FontLibrary& f) { return PushButton(f, holdW, kSlotButtonH, 0xF2C218, legend, 0x3A2400); });
    }
    add("BTN_SPIN", [=](FontLibrary& f) { return PushButton(f, spinW, kSlotButtonH, 0x1FA83C, "", 0); });
    add("BTN_BET1", [=](FontLibrary& f) { return PushButton(f, sideW, kSlotButtonH, 0x2A64D0, "", 0); });
    add("BTN_BET2", [=](FontLibrary& f) { return PushButton(f, sideW, kSlotButtonH, 0x2A64D0, "", 0); });
    add("BTN_CASHALL", [=](FontLibrary& f) { return PushButton(f, sideW, kSlotButtonH, 0xC8202A, "", 0); });
    const int dupW = DupPanelW(m.layout);
    add("PNL_DOUBLEUP", [m, dupW](FontLibrary& f) { return DoubleUpGlass(f, m, dupW, kDupPanelH); });
    add("IMG_DUPHITDOWN", [](FontLibrary& f) { return HitLamp(f, false); });
    add("IMG_DUPHITUP", [](FontLibrary& f) { return HitLamp(f, true); });
    // Bonus and pool panels and their signs are made only for layouts with bonusPanels set; the
    // other layouts use the side column as Background draws it.
    if (m.layout.bonusPanels) {
      const int w = m.layout.sideW;
      add("PNL_CHERRYBONUS", [m](FontLibrary& f) { return BonusPanel(f, m, kCherryPanelH); });
      add("IMG_CHERRYBONUS", [w](FontLibrary& f) { return BonusSign(f, "reCherry", 3, "CHERRY BONUS", w - 64, kCherryPanelH - 8); });
      add("IMG_2CHERRY", [](FontLibrary& f) { return BonusSign(f, "reCherry", 2, "", 56, 22); });
      add("PNL_BARBONUS", [m](FontLibrary& f) { return BonusPanel(f, m, kBarPanelH); });
      add("IMG_BARBONUS", [w](FontLibrary& f) { return BonusSign(f, "reBar1", 3, "3 FREE GAMES", w - 8, kBarPanelH - 8); });
      add("PNL_BELLBONUS", [m](FontLibrary& f) { return BonusPanel(f, m, kBellPanelH); });
      add("IMG_BELLBONUS", [w](FontLibrary& f) { return BonusSign(f, "reBell", 1, "BELL BONUS", w - 150, kBellPanelH - 8); });
      add("PNL_POOLS", [m](FontLibrary& f) { return BonusPanel(f, m, kPoolsPanelH); });
      add("IMG_POOLS", [](FontLibrary& f) { return BonusSign(f, "reMelon", 1, "", 44, 40); });
    }
  }
  // Each machine's own plate, named by its catalogue title: the name above ("CHERRY CHARM"),
  // the shape and the lines below ("3X5  -  14 LINES").
  const TVXGameManager catalogue;
  for (const ::vx::slots::TSlotMachine& sm : ::vx::slots::SlotMachines()) {
    const TGameInfo* info = catalogue.FindGameByID(sm.GameID);
    // A catalogue miss or a kind with no cabinet skips the machine silently, so it gets no title
    // plate.
    if (info == nullptr || static_cast<size_t>(sm.Kind) >= Machines().size()) continue;
    const Machine& m = Machines()[sm.Kind];
    // The title is split at its last space. "CHERRY CHARM 3X5" gives the name "CHERRY CHARM" and
    // the subtitle "3X5  -  14 LINES". A title without a space is used whole as the name, and the
    // subtitle is the cabinet's lines alone.
    const size_t cut = info->Title.rfind(' ');
    const std::string name = cut == std::string::npos ? info->Title : info->Title.substr(0, cut);
    const std::string shape = cut == std::string::npos ? std::string() : info->Title.substr(cut + 1) + "  -  ";
    // The file name comes from TSlotsScene::TitlePlateName of the machine's id string, placed in
    // its cabinet's theme folder. The subtitle is joined once here and captured by copy.
    art.push_back({m.layout.theme + "\\" + TSlotsScene::TitlePlateName(info->IDStr) + ".bmp",
                   [m, name, subtitle = shape + m.lines](FontLibrary& f) { return TitlePlate(f, m, name, subtitle); }});
  }
  return art;
}

}  // namespace vx::datagen
