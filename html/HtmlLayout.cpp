// Layout, painting, hit tests and text queries of the document's sections.
#include <algorithm>

#include "core/StrUtils.h"
#include "html/HtmlDocument.h"
#include "html/HtmlIndent.h"
#include "html/HtmlPictures.h"

using namespace html;

// ---- defaults of the section base ----

int TSectionBase::DrawLogic(IndentManager&, int y, int&) {
  // A section with no layout of its own records where it starts and takes no height, so the
  // sections below it stay where they were.
  Y = y;
  SectionHeight = DrawHeight = 0;
  return 0;
}
void TSectionBase::Draw(vx::Canvas&, const vx::TRect&, int, int) const {}
void TSectionBase::MinMaxWidth(int& min, int& max) { min = max = 0; }
// Takes no cursor positions: the returned counter equals the one passed in, so the next section
// starts at the same index.
int TSectionBase::NumberCursors(int curs) {
  StartCurs = curs;
  Len = 0;
  return curs;
}
bool TSectionBase::HitTest(int, int, THit&) const { return false; }
// The base defaults answer "nothing here", either -1 or false, so the cell loops that ask each
// section in turn go on to the next one.
int TSectionBase::FindCursor(int, int) const { return -1; }
bool TSectionBase::CursorToXY(int, int&, int&) const { return false; }
int TSectionBase::FindString(int, std::string_view, bool) const { return -1; }
int TSectionBase::FindSourcePos(int) const { return -1; }
int TSectionBase::FindDocPos(int, bool) const { return -1; }
bool TSectionBase::GetChAtPos(int, char&, const void*&) const { return false; }
void TSectionBase::CopyText(std::string&, int, int) const {}

// ---- spacing sections and rules ----

int TParagraphSpace::DrawLogic(IndentManager&, int y, int&) {
  Y = y;
  // Scaled from 14 pixels at font size 12, so at FontSize 24 the gap is 28.
  SectionHeight = DrawHeight = MulDiv(14, Doc->FontSize, 12);
  return SectionHeight;
}

void TParagraphSpace::CopyText(std::string& out, int selStart, int selEnd) const {
  // The strict comparisons add the break only when this space lies inside the selection. A spacing
  // section has Len 0 and shares its StartCurs with the next section, so a selection that begins
  // exactly there gets no leading blank line.
  if (StartCurs > selStart && StartCurs < selEnd) out += "\r\n";
}

int THeadingSpace::DrawLogic(IndentManager&, int y, int&) {
  // Gaps at font size 12 for heading levels 1 to 6. Levels outside 1..6 are clamped first, so
  // level 9 uses 4.
  static constexpr int kHeights[6] = {16, 12, 10, 8, 6, 4};
  Y = y;
  // For example, level 2 at FontSize 10 gives MulDiv(12, 10, 12) = 10.
  SectionHeight = DrawHeight = MulDiv(kHeights[std::clamp(Level, 1, 6) - 1], Doc->FontSize, 12);
  return SectionHeight;
}

void THeadingSpace::CopyText(std::string& out, int selStart, int selEnd) const {
  if (StartCurs > selStart && StartCurs < selEnd) out += "\r\n";
}

int THorzLine::DrawLogic(IndentManager& im, int y, int&) {
  Y = y;
  im.SetLevel(ListLevel, y);
  // avail is the column width at this y, never negative, even when the indents cross.
  const int left = im.LeftIndent(y), right = im.RightIndent(y), avail = std::max(0, right - left);
  // A rule with no width is inset 10 pixels from each side of the column.
  if (!Width) {
    DrawWidth = std::max(0, avail - 20);
    DrawX = left + 10;
  } else {
    // A percentage is taken of the column; for example, 50 of 600 gives 300. A fixed width is cut
    // to the column.
    DrawWidth = Percent ? MulDiv(avail, Width, 100) : std::min(Width, avail);
    // Align 1 is left and 3 is right; any other value centres the rule in the column.
    DrawX = Align == 1 ? left : Align == 3 ? right - DrawWidth : left + (avail - DrawWidth) / 2;
  }
  // At FontSize 12 with Size 2 this is 20 - 2 + 2 = 20. The rule itself is Size pixels thick, and
  // DrawLogic leaves the rest as room around it.
  SectionHeight = DrawHeight = MulDiv(20, Doc->FontSize, 12) - 2 + Size;
  return SectionHeight;
}

void THorzLine::Draw(vx::Canvas& canvas, const vx::TRect&, int dx, int dy) const {
  // The rule is centred vertically in the section's height.
  const int top = Y + dy + (SectionHeight - Size) / 2;
  const vx::TRect r{DrawX + dx, top, DrawX + dx + DrawWidth, top + Size};
  // A rule with its own colour is filled solid, with no 3D frame.
  if (HasColor) {
    canvas.FillRect(r, Color);
    return;
  }
  // NoShade draws both edges black. Otherwise the light edge turns silver on a white page, where
  // the highlight colour would not show.
  const TColor dark = NoShade ? vx::clBlack : vx::clBtnShadow;
  // The page colour is compared as a signed value: $FFFFFF and above counts as white, which
  // takes in every colour a page names (those carry the palette-relative flag). System
  // colours are negative; of them only the window colour counts, when it is white.
  const bool white = static_cast<int32_t>(Doc->Background) >= 0xFFFFFF ||
                     (Doc->Background == vx::clWindow && vx::SysColor(vx::COLOR_WINDOW) == vx::clWhite);
  const TColor light = NoShade ? vx::clBlack : white ? vx::clSilver : vx::clBtnHighlight;
  canvas.Frame3D(r, dark, light);
}

// ---- pictures ----

void TImageObj::SetSize(int availableWidth) {
  // Picture sizes are 0 while no picture is loaded.
  const int pw = Picture ? Picture->Width : 0, ph = Picture ? Picture->Height : 0;
  // A percentage width is taken of availableWidth; for example, 50 of 600 gives 300. MinMaxWidth
  // passes 0, which makes any percentage width 0.
  int w = SpecWidth ? (WidthPercent ? MulDiv(SpecWidth, std::max(0, availableWidth), 100) : SpecWidth) : 0;
  int h = SpecHeight;
  // When only one side is given, the other keeps the picture's aspect. For example, width 200 on a
  // 400x300 picture gives height 150.
  if (w && !h && pw > 0) h = MulDiv(w, ph, pw);
  if (h && !w && ph > 0) w = MulDiv(h, pw, ph);
  // Without a picture, the placeholder is at least 24x24. Its width grows with the ALT text, up to
  // 400.
  if (!Picture) {
    // The placeholder holds the error sign and the ALT text beside it.
    int alt = 0;
    // The 24 leaves room for the error sign that Draw paints at the left.
    if (!Alt.empty() && doc_) alt = 24 + doc_->Fonts->Font(AltFontSpec())->TextWidth(Alt);
    if (!w) w = std::max(24, std::min(alt, 400));
    if (!h) h = 24;
  }
  // A side still at 0 takes the picture's own size. The final clamp keeps each side between 1 and
  // 4000, so a box never collapses to nothing.
  ImageWidth = std::clamp(w ? w : pw, 1, 4000);
  ImageHeight = std::clamp(h ? h : ph, 1, 4000);
}

vx::FontSpec TImageObj::AltFontSpec() {
  vx::FontSpec s;
  s.Name = "Arial";
  s.Size = 8;
  return s;
}

void TImageObj::Draw(vx::Canvas& canvas, int dx, int dy) const {
  // Nothing is drawn until DoLogic has given the picture its document.
  if (!doc_) return;
  const vx::TRect r{DrawX + dx, DrawY + dy, DrawX + dx + ImageWidth, DrawY + dy + ImageHeight};
  // Border frames are drawn outside the picture rectangle, one pixel further out for each step. A
  // linked picture takes the link colour.
  if (Border > 0) {
    const TColor c = Url ? doc_->HotSpotColor : doc_->FontColor;
    for (int i = 1; i <= Border; ++i) canvas.FrameRect({r.Left - i, r.Top - i, r.Right + i, r.Bottom + i}, c);
  }
  if (Picture && doc_->ViewImages) {
    // The whole picture is stretched to ImageWidth x ImageHeight. A mask is passed for a
    // transparent picture or for one that carries its own mask.
    canvas.StretchDraw(r, Picture->View(), {0, 0, Picture->Width, Picture->Height},
                       Transparent || Picture->Mask ? Picture->Mask.get() : nullptr);
    return;
  }
  // Without a drawn picture, a sunken box stands in. With images turned off, the box stays empty.
  canvas.Frame3D(r, vx::clBtnShadow, vx::clBtnHighlight);
  if (!doc_->ViewImages) return;
  // Clipping keeps the sign and the wrapped ALT text inside the placeholder box.
  canvas.PushClip(r);
  // The error sign: a small red cross in a white box, then the ALT text word-wrapped.
  const vx::TRect sign{r.Left + 4, r.Top + 4, r.Left + 16, r.Top + 16};
  canvas.FillRect(sign, vx::clWhite);
  canvas.FrameRect(sign, vx::clGrayText);
  canvas.Line(sign.Left + 3, sign.Top + 3, sign.Right - 3, sign.Bottom - 3, vx::clRed);
  canvas.Line(sign.Right - 4, sign.Top + 3, sign.Left + 2, sign.Bottom - 3, vx::clRed);
  if (!Alt.empty()) {
    auto font = doc_->Fonts->Font(AltFontSpec());
    const int lineH = font->Metrics().Height;
    int y = r.Top + 4;
    size_t i = 0;
    // Lines are written only while a whole line still fits above the box bottom.
    while (i < Alt.size() && y + lineH <= r.Bottom) {
      // Text starts 20 pixels in, past the sign, and keeps 2 pixels from the right edge.
      const int avail = r.Right - (r.Left + 20) - 2;
      // At least one character goes on each line, so the loop always advances, even in a box
      // narrower than one letter.
      size_t n = static_cast<size_t>(std::max(1, font->FitCount(std::string_view(Alt).substr(i), avail)));
      if (i + n < Alt.size()) {
        // When more text follows, the line is cut after the last space at or before the fitted
        // end. The space stays on this line, and a single long word is still cut mid-word.
        const size_t sp = Alt.rfind(' ', i + n);
        if (sp != std::string::npos && sp > i) n = sp - i + 1;
      }
      font->TextOut(canvas, r.Left + 20, y + font->Metrics().Ascent, std::string_view(Alt).substr(i, n), doc_->FontColor);
      i += n;
      y += lineH;
    }
  }
  canvas.PopClip();
}

// ---- text sections ----

namespace {

// These marker characters in Text stand for an embedded picture or form control. Each takes one
// cursor position.
bool IsObject(char c) { return c == TSection::kImageChar || c == TSection::kFormChar; }

// Entry 0 is empty so that a number indexes its own numeral directly.
const char* const kRomanLower[21] = {"",   "i",   "ii",   "iii", "iv", "v",   "vi",   "vii",   "viii", "ix", "x",
                                     "xi", "xii", "xiii", "xiv", "xv", "xvi", "xvii", "xviii", "xix",  "xx"};

}  // namespace

// Roman numerals cover only 1..20. Letters count like spreadsheet columns: 1 gives a, 26 gives z,
// 27 gives aa and 28 gives ab. Any other style or range falls back to decimal, so 25 with 'i'
// gives "25".
std::string TSection::ListLabel(int number, char style) {
  if ((style == 'i' || style == 'I') && number >= 1 && number <= 20) {
    std::string s = kRomanLower[number];
    return style == 'I' ? vx::UpperCase(s) : s;
  }
  if ((style == 'a' || style == 'A') && number >= 1) {
    std::string s;
    // Each step takes the last letter with (n-1)%26 and moves on with (n-1)/26. For 28 that gives
    // 'b' and then 'a', which are prepended as "ab".
    for (int n = number; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>((style == 'A' ? 'A' : 'a') + (n - 1) % 26));
    return s;
  }
  return std::to_string(number);
}

TImageObj* TSection::ImageAt(int pos) const {
  // A binary search by position in Text. It relies on Images being sorted by Pos ascending; it
  // returns null when no picture stands exactly at pos.
  auto it = std::lower_bound(Images.begin(), Images.end(), pos, [](const auto& img, int p) { return img->Pos < p; });
  return it != Images.end() && (*it)->Pos == pos ? it->get() : nullptr;
}

TFormControlObj* TSection::ControlAt(int pos) const {
  // Same lookup for controls, which must also be ordered by Pos.
  auto it = std::lower_bound(FormControls.begin(), FormControls.end(), pos, [](const TFormControlObj* c, int p) { return c->Pos < p; });
  return it != FormControls.end() && (*it)->Pos == pos ? *it : nullptr;
}

// Returns the last font run that starts at or before index, with run 0 covering the section's
// start. The scan stops at the first later run, so runs must be in ascending Pos.
int TSection::FontAt(int index) const {
  int f = 0;
  for (size_t i = 1; i < Fonts.size() && Fonts[i].Pos <= index; ++i) f = static_cast<int>(i);
  return f;
}

// Breaks Text into LineRecs from y downward, places inline and floating pictures and controls, and
// widens maxWidth to the widest content seen. It returns the height that the next section stacks
// on. Floats that reach lower go only into DrawHeight.
int TSection::DrawLogic(IndentManager& im, int y, int& maxWidth) {
  ++Doc->LayoutCalls;
  Y = y;
  Lines.clear();
  im.SetLevel(ListLevel, y, IndentWidth);
  TextLeft = im.LeftIndent(y);
  const int n = static_cast<int>(Text.size());
  // An empty section has no lines and no height. TextLeft is still set for it.
  if (n == 0) {
    SectionHeight = DrawHeight = 0;
    return 0;
  }
  // Pictures sized for the column; every character's width once.
  const int indent = im.LeftIndent(y) - im.LeftEdge;
  // indent is how far this column starts past the manager's left edge; it is added to each width
  // reported through maxWidth.
  const int avail0 = im.RightIndent(y) - im.LeftIndent(y);
  for (auto& img : Images) {
    img->SetSize(avail0);
    // Placed is cleared so that every float is registered with the indent manager afresh on this
    // layout.
    img->Placed = false;
    maxWidth = std::max(maxWidth, img->TotalWidth() + indent);
  }
  for (TFormControlObj* fc : FormControls) maxWidth = std::max(maxWidth, fc->Width + indent);
  // Widths holds one advance per character. The nth image marker takes the nth picture, in order;
  // a float gets 0, since it takes no room on the line. The nth control marker takes the nth
  // control's width. Characters with no font face stay 0.
  Widths.assign(Text.size(), 0);
  {
    size_t f = 0, img = 0, fc = 0;
    // f steps forward whenever the next run starts at or before i, so f tracks the current run
    // without searching.
    for (int i = 0; i < n; ++i) {
      while (f + 1 < Fonts.size() && Fonts[f + 1].Pos <= i) ++f;
      const char c = Text[static_cast<size_t>(i)];
      if (c == kImageChar && img < Images.size()) {
        const TImageObj& im2 = *Images[img++];
        Widths[static_cast<size_t>(i)] = im2.Floating() ? 0 : im2.TotalWidth();
      } else if (c == kFormChar && fc < FormControls.size()) {
        Widths[static_cast<size_t>(i)] = FormControls[fc++]->Width;
      } else if (Fonts[f].Face) {
        Widths[static_cast<size_t>(i)] = Fonts[f].Face->Advance(static_cast<uint8_t>(c));
      }
    }
  }
  auto imageAt = [this](int pos) { return ImageAt(pos); };
  // A float is registered once, at y=at. The manager's x is offset by HSpace and Border, so DrawX
  // and DrawY give the picture itself. Placed stops a second registration when the float is
  // reached again from inside a line.
  auto placeFloat = [&](TImageObj* img, int at) {
    if (!img || !img->Floating() || img->Placed) return;
    const int x = img->Align == TImageAlign::Left ? im.AddLeftFloat(at, img->TotalWidth(), img->TotalHeight())
                                                  : im.AddRightFloat(at, img->TotalWidth(), img->TotalHeight());
    img->DrawX = x + img->HSpace + img->Border;
    img->DrawY = at + img->VSpace + img->Border;
    img->Placed = true;
  };
  int cur = y;
  // Clear 1 drops below left floats and 2 below right ones; any other nonzero value drops below
  // all pictures.
  if (Clear) {
    const int c = Clear == 1 ? im.ClearLeft() : Clear == 2 ? im.ClearRight() : im.ImageBottom();
    cur = std::max(cur, c);
  }
  const bool pre = Preformatted();
  int pos = 0;
  // Each pass fits one line starting at pos and sets end to the first character of the next line.
  while (pos < n) {
    // Floats at the start of the line are placed before the line is fitted.
    for (int k = pos; k < n && Text[static_cast<size_t>(k)] == kImageChar; ++k) {
      // Only a run of floats right at the line start is placed here, so that they narrow this very
      // line. The first non-floating picture stops the run.
      TImageObj* img = imageAt(k);
      if (!img || !img->Floating()) break;
      placeFloat(img, cur);
    }
    // Preformatted text gets a right edge 32000 pixels out, so its lines end only at '\r'.
    const int left = im.LeftIndent(cur), right = pre ? left + 32000 : im.RightIndent(cur);
    const int avail = right - left;
    int w = 0, i = pos;
    bool hardEnd = false;
    // Characters are added while they fit. The i > pos test forces at least one character onto a
    // line, even if it is too wide.
    while (i < n) {
      if (pre && Text[static_cast<size_t>(i)] == '\r') {
        hardEnd = true;
        break;
      }
      const int cw = Widths[static_cast<size_t>(i)];
      if (w + cw > avail && i > pos) break;
      w += cw;
      ++i;
    }
    int end;
    if (hardEnd) {
      // A hard break keeps its '\r' on the line it ends.
      end = i + 1;
    } else if (i >= n) {
      end = n;
    } else if (Text[static_cast<size_t>(i)] == ' ') {
      // Stopping on a space, the line takes all following spaces, so the next line starts on a
      // word.
      end = i;
      while (end < n && Text[static_cast<size_t>(end)] == ' ') ++end;
    } else if (IsObject(Text[static_cast<size_t>(i)])) {
      // A line may break just before a picture or control.
      end = i;
    } else {
      // Otherwise the line backs up to the last space or object. For "one two" when only "one tw"
      // fits, b lands on the space and the line is "one ".
      int b = i - 1;
      while (b >= pos && Text[static_cast<size_t>(b)] != ' ' && !IsObject(Text[static_cast<size_t>(b)])) --b;
      if (b >= pos) {
        end = b + 1;
      } else {
        // One word wider than the column: it overflows the line.
        end = i;
        while (end < n && Text[static_cast<size_t>(end)] != ' ' && !IsObject(Text[static_cast<size_t>(end)])) ++end;
        while (end < n && Text[static_cast<size_t>(end)] == ' ') ++end;
      }
    }
    // A line always holds at least one character, so pos always advances.
    end = std::max(end, pos + 1);
    LineRec line;
    line.Start = pos;
    line.Ln = end - pos;
    line.Y = cur;
    int drawEnd = end;
    while (drawEnd > pos && (Text[static_cast<size_t>(drawEnd - 1)] == ' ' || Text[static_cast<size_t>(drawEnd - 1)] == '\r')) --drawEnd;
    // LineWidth leaves out trailing spaces and '\r', so alignment and maxWidth see only the ink.
    for (int k = pos; k < drawEnd; ++k) line.LineWidth += Widths[static_cast<size_t>(k)];
    maxWidth = std::max(maxWidth, line.LineWidth + (left - im.LeftEdge));
    // Height and descent are the largest of all font runs that overlap [pos, end).
    for (int f = FontAt(pos); f < static_cast<int>(Fonts.size()) && Fonts[static_cast<size_t>(f)].Pos < end; ++f) {
      if (!Fonts[static_cast<size_t>(f)].Face) continue;
      const vx::FontMetrics& m = Fonts[static_cast<size_t>(f)].Face->Metrics();
      line.LineHt = std::max(line.LineHt, m.Height);
      line.Descent = std::max(line.Descent, m.Descent);
    }
    const bool objects = !Images.empty() || !FormControls.empty();
    // Non-floating objects add room around the line. Bottom needs h - LineHt above the line: 40
    // over 16 gives 24. Middle splits the excess, so 25 gives 12 above and 13 below. Other
    // pictures hang from the top, needing h + Descent - LineHt below. A control adds its height
    // minus the text ascent above the line.
    for (int k = pos; objects && k < end; ++k) {
      const char c = Text[static_cast<size_t>(k)];
      if (c == kImageChar) {
        TImageObj* img = imageAt(k);
        if (!img || img->Floating()) continue;
        const int h = img->TotalHeight();
        if (img->Align == TImageAlign::Bottom) {
          line.SpaceBefore = std::max(line.SpaceBefore, h - line.LineHt);
        } else if (img->Align == TImageAlign::Middle) {
          const int excess = h - line.LineHt;
          line.SpaceBefore = std::max(line.SpaceBefore, excess / 2);
          line.SpaceAfter = std::max(line.SpaceAfter, excess - excess / 2);
        } else {
          line.SpaceAfter = std::max(line.SpaceAfter, h + line.Descent - line.LineHt);
        }
      } else if (TFormControlObj* fc = c == kFormChar ? ControlAt(k) : nullptr) {
        // A control stands on the baseline: what rises above the text's ascent is room
        // before the line (the line is as high as with the control hanging from its top).
        line.SpaceBefore = std::max(line.SpaceBefore, fc->Height - (line.LineHt - line.Descent));
      }
    }
    // Align 2 centres, but never to the left of the left indent; Align 3 sets the line against the
    // right indent; any other value keeps it at the left.
    line.LineIndent = Align == 2 ? std::max(left, (left + right - line.LineWidth) / 2)
                    : Align == 3 ? right - line.LineWidth - 1
                                 : left;
    // Objects on the line get their places.
    int x = line.LineIndent;
    // x walks the same widths that fitted the line. Floats have width 0, so they never push later
    // characters to the right.
    for (int k = pos; objects && k < end; ++k) {
      const char c = Text[static_cast<size_t>(k)];
      if (c == kImageChar) {
        TImageObj* img = imageAt(k);
        if (img && !img->Floating()) {
          // The placement offsets mirror those in placeFloat, so DrawX and DrawY mark the picture
          // itself, inside its border.
          img->DrawX = x + img->HSpace + img->Border;
          // A bottom-aligned picture stands on the line's bottom, so that it never reaches
          // into the line above.
          const int top = img->Align == TImageAlign::Bottom ? cur + line.SpaceBefore + line.LineHt - img->TotalHeight()
                        : img->Align == TImageAlign::Middle ? cur + line.SpaceBefore + (line.LineHt - img->TotalHeight()) / 2
                                                            : cur + line.SpaceBefore;
          // The other aligns start at the top of the line's room.
          img->DrawY = top + img->VSpace + img->Border;
          img->Placed = true;
        }
      } else if (TFormControlObj* fc = c == kFormChar ? ControlAt(k) : nullptr) {
        // A control stands on the line's baseline: its bottom is at baseline y.
        fc->X = x, fc->Y = cur + line.SpaceBefore + line.LineHt - line.Descent - fc->Height;
      }
      x += Widths[static_cast<size_t>(k)];
    }
    // Each new line starts where this one's height ends.
    cur += line.Height();
    Lines.push_back(line);
    // Floats inside the line hold from the line on.
    for (int k = pos; objects && k < end; ++k)
      if (Text[static_cast<size_t>(k)] == kImageChar) placeFloat(imageAt(k), line.Y);
    // Floats that sat inside the line are registered at its top only after it was fitted, so the
    // line's own width was measured without them.
    pos = end;
  }
  // SectionHeight is the text's height alone. List items may be stretched below their level's
  // floats, and DrawHeight also covers any float that reaches lower.
  SectionHeight = cur - Y;
  // A list item reaches below the floats of its level, so that the next bullet stands in the
  // list's indent and not over a float.
  if (GetKind() == Kind::UListItem || GetKind() == Kind::OListItem || GetKind() == Kind::DListItem)
    SectionHeight = std::max(SectionHeight, im.LevelFloatBottom(ListLevel) - Y);
  // TCell::Draw and TCell::HitTest use DrawHeight so that floats reaching below the text are still
  // painted and hit.
  DrawHeight = std::max(SectionHeight, im.ImageBottom() - Y);
  return SectionHeight;
}

// Moves every position set by DrawLogic without running layout again. Lines, pictures, floats
// included, and controls must all shift together, or hit tests and painting fall out of step.
void TSection::ShiftY(int dy) {
  Y += dy;
  for (LineRec& l : Lines) l.Y += dy;
  for (auto& img : Images) img->DrawY += dy;
  for (TFormControlObj* fc : FormControls) fc->Y += dy;
}

// min is the widest unbreakable piece: a word, a picture or a control. max is the widest line with
// no wrapping. Both then have the list indent added.
void TSection::MinMaxWidth(int& min, int& max) {
  ++Doc->LayoutCalls;
  min = max = 0;
  int word = 0, line = 0;
  size_t f = 0, img = 0;
  // The loop runs one step past the text, with a virtual space that also counts as a hard end, so
  // the last word and line are counted.
  for (size_t i = 0; i <= Text.size(); ++i) {
    const char c = i < Text.size() ? Text[i] : ' ';
    while (f + 1 < Fonts.size() && Fonts[f + 1].Pos <= static_cast<int>(i)) ++f;
    int cw = 0;
    // As in DrawLogic, the nth image marker is paired with the nth picture.
    if (c == kImageChar && img < Images.size()) {
      TImageObj& im = *Images[img++];
      // Sizing with width 0 makes a percentage width fall back on the height or the picture's own
      // size.
      im.SetSize(0);
      cw = im.TotalWidth();
      min = std::max(min, cw);
      // A float is never part of a line: its width adds straight to max and skips the word and
      // line sums.
      if (im.Floating()) {
        max += cw;
        continue;
      }
    } else if (TFormControlObj* fc = c == kFormChar ? ControlAt(static_cast<int>(i)) : nullptr) {
      // A control never breaks: a column narrower than it would cut it off.
      cw = fc->Width;
      // '\r' and characters with no face count 0 wide.
      min = std::max(min, cw);
    } else if (i < Text.size() && Fonts[f].Face && c != '\r') {
      // Glyph advances are indexed by the byte value.
      cw = Fonts[f].Face->Advance(static_cast<uint8_t>(c));
    }
    // A hard end closes both the word and the line. In preformatted text each '\r' is one.
    const bool hardEnd = i == Text.size() || (Preformatted() && c == '\r');
    // Spaces and objects are break points: the word so far is checked against min.
    if (c == ' ' || IsObject(c) || hardEnd) {
      min = std::max(min, word);
      word = 0;
    } else {
      word += cw;
    }
    if (!hardEnd) line += cw;
    if (hardEnd) {
      max = std::max(max, line);
      line = 0;
    }
    // Preformatted text never wraps, so min and max both follow the longest line, including the
    // line still open.
    if (Preformatted()) min = max = std::max(max, line);
  }
  const int indent = ListLevel * IndentWidth;
  min += indent;
  // max is kept at least as large as min. For example, min 120, max 80 and indent 40 give min 160
  // and max max(80, 120) + 40 = 160.
  max = std::max(max, min - indent) + indent;
}

// Every character of Text, markers included, takes one cursor index, numbered from curs on.
int TSection::NumberCursors(int curs) {
  StartCurs = curs;
  Len = static_cast<int>(Text.size());
  return curs + Len;
}

// Paints one run of text in one font, shifting it for subscript and superscript and colouring
// links by their state.
void TSection::DrawRun(vx::Canvas& canvas, const TFontObj& f, int x, int baseline, std::string_view text, bool selected) const {
  if (!f.Face || text.empty()) return;
  const vx::FontMetrics& m = f.Face->Metrics();
  // Subscript drops by half the descent plus 1. Superscript rises by a third of height plus
  // leading; for height 15 and leading 3 that is 6.
  if (f.State == TSubSup::Sub) baseline += m.Descent / 2 + 1;
  else if (f.State == TSubSup::Sup) baseline -= (m.Height + m.ExternalLeading) / 3;
  TColor color = f.Font.Color;
  if (f.Url) {
    // A link under the pointer takes OverColor while OverLinksActive is set. Otherwise a visited
    // link takes VisitedColor and any other link HotSpotColor.
    color = Doc->OverLinksActive && Doc->OverUrl == f.Url.get() ? Doc->OverColor : f.Visited ? Doc->VisitedColor : Doc->HotSpotColor;
  }
  if (selected) {
    const TColor bg = Doc->Background;
    // The selected run gets the page background as its text colour, with the run's own colour
    // passed as the extra argument.
    f.Face->TextOut(canvas, x, baseline, text, bg, &color);
  } else {
    f.Face->TextOut(canvas, x, baseline, text, color);
  }
}

// Marks a list item on its first line: a small circle for unordered items, a right-aligned label
// for ordered ones. Other kinds, and items with no lines or no first font, get nothing.
void TSection::DrawBullet(vx::Canvas& canvas, int dx, int dy) const {
  if (Lines.empty() || Fonts.empty() || !Fonts[0].Face) return;
  const LineRec& l = Lines[0];
  if (GetKind() == Kind::UListItem && !NoBullet) {
    // The 5x5 circle is centred 8 pixels left of the text, halfway down the first line.
    const int cx = TextLeft - 8 + dx, cy = l.Y + dy + l.Height() / 2;
    const vx::TRect r{cx - 2, cy - 2, cx + 3, cy + 3};
    // Filled by the item's own list level (a top-level list's items stand at level 1, so they
    // are navy); deeper than level 5 there is no colour, and the circle stays hollow.
    static constexpr TColor kLevelColors[6] = {vx::clRed, vx::clNavy, vx::clMaroon, vx::clRed, vx::clNavy, vx::clMaroon};
    // The level indexes the colour table directly. Levels 0..5 get a filled circle only on a light
    // background; otherwise the circle is outlined in the text colour.
    const int level = ListLevel;
    if (Doc->LightBackground() && level >= 0 && level < 6) canvas.Ellipse(r, kLevelColors[level], &kLevelColors[level]);
    else canvas.Ellipse(r, Fonts[0].Font.Color, nullptr);
  } else if (GetKind() == Kind::OListItem) {
    // For example, ListNumber 3 with style 'i' gives "iii.".
    const std::string label = ListLabel(ListNumber, ListStyle) + ".";
    const int w = Fonts[0].Face->TextWidth(label);
    // The label ends 5 pixels left of the text, on the first line's baseline.
    Fonts[0].Face->TextOut(canvas, TextLeft - 5 - w + dx, l.Y + dy + l.SpaceBefore + l.LineHt - l.Descent, label, Fonts[0].Font.Color);
  }
}

void TSection::Draw(vx::Canvas& canvas, const vx::TRect& clip, int dx, int dy) const {
  // Floats are painted first, whether or not their line is in the clip.
  for (const auto& img : Images)
    if (img->Floating() && img->Placed) img->Draw(canvas, dx, dy);
  // The bullet is drawn only when the first line meets the clip.
  if (!Lines.empty() && Lines[0].Y + dy < clip.Bottom && Lines[0].Y + dy + Lines[0].Height() >= clip.Top) DrawBullet(canvas, dx, dy);
  // Lines are in ascending Y, so the first line below the clip ends the loop.
  for (const LineRec& l : Lines) {
    const int top = l.Y + dy;
    if (top >= clip.Bottom) break;
    if (top + l.Height() < clip.Top) continue;
    // The baseline sits below any room the line's objects asked for above it.
    const int baseline = top + l.SpaceBefore + l.LineHt - l.Descent;
    int x = l.LineIndent + dx;
    int k = l.Start;
    // Trailing spaces take no ink (no underline past the last word).
    int end = l.Start + l.Ln;
    while (end > k && Text[static_cast<size_t>(end - 1)] == ' ') --end;
    // Drawing goes by runs and objects; x advances by the same widths that layout used.
    while (k < end) {
      const char c = Text[static_cast<size_t>(k)];
      // Floats were drawn above; here they only take their zero width.
      if (c == kImageChar) {
        if (const TImageObj* img = ImageAt(k); img && !img->Floating()) img->Draw(canvas, dx, dy);
        x += Widths[static_cast<size_t>(k)];
        ++k;
        continue;
      }
      // A painted control is flagged Shown, which keeps DrawDocument from hiding it.
      if (c == kFormChar) {
        if (TFormControlObj* fc = ControlAt(k)) {
          fc->Draw(canvas, dx, dy);
          fc->Shown = true;
        }
      }
      // A control marker or '\r' is not text, so it is stepped past here.
      if (c == kFormChar || c == '\r') {
        x += Widths[static_cast<size_t>(k)];
        ++k;
        continue;
      }
      // A run: one font, one selection state, no objects.
      const int f = FontAt(k);
      // The run may reach up to where the next font run starts, or to the line's end.
      const int fontEnd = static_cast<size_t>(f + 1) < Fonts.size() ? Fonts[static_cast<size_t>(f + 1)].Pos : end;
      // Selection is half-open over document-wide indexes: SelStart is in, SelEnd is out.
      const bool selected = StartCurs + k >= Doc->SelStart && StartCurs + k < Doc->SelEnd;
      int j = k;
      int w = 0;
      // The run stops at a font change, an object, a '\r', or a change in selection state.
      while (j < std::min(end, fontEnd) && !IsObject(Text[static_cast<size_t>(j)]) && Text[static_cast<size_t>(j)] != '\r' &&
             (StartCurs + j >= Doc->SelStart && StartCurs + j < Doc->SelEnd) == selected)
        w += Widths[static_cast<size_t>(j++)];
      // Only [k, j) is drawn at a time, so a run holds no objects and no '\r'.
      DrawRun(canvas, Fonts[static_cast<size_t>(f)], x, baseline, std::string_view(Text).substr(static_cast<size_t>(k), static_cast<size_t>(j - k)), selected);
      x += w;
      k = j;
    }
  }
}

// Pictures are tested before controls, and controls before text, so a picture wins where they
// overlap. Text counts as a hit only over a character that carries a link.
bool TSection::HitTest(int x, int y, THit& hit) const {
  // Floats are included. The test covers the picture itself, not its border or spacing.
  for (const auto& img : Images)
    if (img->Placed && x >= img->DrawX && x < img->DrawX + img->ImageWidth && y >= img->DrawY && y < img->DrawY + img->ImageHeight) {
      hit.Image = img.get();
      hit.ImageX = x - img->DrawX;
      hit.ImageY = y - img->DrawY;
      hit.Url = img->Url;
      return true;
    }
  for (TFormControlObj* fc : FormControls)
    if (x >= fc->X && x < fc->X + fc->Width && y >= fc->Y && y < fc->Y + fc->Height) {
      hit.Control = fc;
      return true;
    }
  // FindCursor gives the line's last character for a point past the line's end. The x check below
  // then rejects such points.
  const int index = FindCursor(x, y);
  if (index < 0) return false;
  const int local = index - StartCurs;
  // A cursor past the text is not a hit.
  if (local >= static_cast<int>(Text.size())) return false;
  // Only a point over the characters themselves, not beyond the line's end.
  int cx = 0, cy = 0;
  CursorToXY(index, cx, cy);
  // The point must lie within this character's own width.
  if (x < cx || x >= cx + Widths[static_cast<size_t>(local)]) return false;
  // hit.Url is copied from the font run even when it is null; the result is true only for a link.
  hit.Url = Fonts[static_cast<size_t>(FontAt(local))].Url;
  return hit.Url != nullptr;
}

// Finds the line that holds y, then the first character whose right edge lies past x. With
// LineIndent 10 and two 8-pixel characters, x = 20 gives the second one (18 <= 20 < 26).
int TSection::FindCursor(int x, int y) const {
  for (const LineRec& l : Lines) {
    if (y < l.Y || y >= l.Y + l.Height()) continue;
    int cx = l.LineIndent;
    for (int k = l.Start; k < l.Start + l.Ln; ++k) {
      const int w = Widths[static_cast<size_t>(k)];
      if (x < cx + w) return StartCurs + k;
      cx += w;
    }
    // Past the line's end, the last character of the line is returned. The result is -1 only when
    // y is on no line.
    return StartCurs + l.Start + std::max(0, l.Ln - 1);
  }
  return -1;
}

// x is the left edge of the character at index and y is its line's top. It is false for an index
// on no line.
bool TSection::CursorToXY(int index, int& x, int& y) const {
  const int local = index - StartCurs;
  for (const LineRec& l : Lines) {
    if (local < l.Start || local >= l.Start + l.Ln) continue;
    x = l.LineIndent;
    for (int k = l.Start; k < local; ++k) x += Widths[static_cast<size_t>(k)];
    y = l.Y;
    return true;
  }
  return false;
}

// Without matchCase, only the section text is uppercased, so the caller must pass an uppercased
// needle; TCell::FindString does so. The result is a document index.
int TSection::FindString(int from, std::string_view text, bool matchCase) const {
  const int start = std::max(0, from - StartCurs);
  if (text.empty() || start >= static_cast<int>(Text.size())) return -1;
  const std::string hay = matchCase ? Text : vx::UpperCase(Text);
  const size_t at = hay.find(text, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : StartCurs + static_cast<int>(at);
}

// SourcePos maps each local character to its offset in the source. Out-of-range indexes give -1.
int TSection::FindSourcePos(int index) const {
  const int local = index - StartCurs;
  return local >= 0 && local < static_cast<int>(SourcePos.size()) ? SourcePos[static_cast<size_t>(local)] : -1;
}

// Forward gives the first character at or after sourcePos. With prev, the scan goes on to the last
// character at or before it. Characters with a negative source offset are skipped.
int TSection::FindDocPos(int sourcePos, bool prev) const {
  int best = -1;
  for (size_t i = 0; i < SourcePos.size(); ++i) {
    if (SourcePos[i] < 0) continue;
    if (!prev && SourcePos[i] >= sourcePos) return StartCurs + static_cast<int>(i);
    if (prev && SourcePos[i] <= sourcePos) best = StartCurs + static_cast<int>(i);
  }
  return best;
}

bool TSection::GetChAtPos(int index, char& ch, const void*& obj) const {
  const int local = index - StartCurs;
  // Indexes outside this section give false, so TCell::GetChAtPos can ask the next section.
  if (local < 0 || local >= static_cast<int>(Text.size())) return false;
  ch = Text[static_cast<size_t>(local)];
  // obj is the picture or control at that position, and null for plain text.
  obj = ImageAt(local);
  if (!obj) obj = ControlAt(local);
  return true;
}

void TSection::CopyText(std::string& out, int selStart, int selEnd) const {
  // The selection is cut to this section's own range [StartCurs, StartCurs + Len).
  const int from = std::max(selStart, StartCurs), to = std::min(selEnd, StartCurs + Len);
  if (from >= to) return;
  // List items are indented by two spaces per level; level 2 gives four.
  if (GetKind() == Kind::UListItem || GetKind() == Kind::OListItem || GetKind() == Kind::DListItem)
    out.append(static_cast<size_t>(2 * std::max(0, ListLevel)), ' ');
  // Objects are dropped, a hard break becomes CRLF, and a non-breaking space (0xA0) becomes a
  // plain space.
  for (int i = from; i < to; ++i) {
    const char c = Text[static_cast<size_t>(i - StartCurs)];
    if (c == '\r') out += "\r\n";
    else if (!IsObject(c)) out += c == '\xA0' ? ' ' : c;
  }
  // Every section with selected text ends with a line break.
  out += "\r\n";
}

// ---- cells and the document ----

int TCell::DrawLogic(int x, int y, int width, int& maxWidth, int& drawHeight) {
  // A fresh indent manager spans this column, so floats from outside it never narrow these
  // sections.
  IndentManager im(x, x + width);
  int cur = y;
  // Sections are stacked: each starts at the height the previous one returned.
  for (auto& s : Sections) cur += s->DrawLogic(im, cur, maxWidth);
  // drawHeight is an absolute bottom, while the returned height is relative to y. DoLogic
  // subtracts y to match them.
  drawHeight = std::max(cur, im.ImageBottom());
  return cur - y;
}

// Sections are in ascending Y, so the loop stops at the first one below the clip.
void TCell::Draw(vx::Canvas& canvas, const vx::TRect& clip, int dx, int dy) const {
  for (const auto& s : Sections) {
    const int top = s->Y + dy;
    if (top >= clip.Bottom) break;
    // The taller of DrawHeight and SectionHeight keeps floats that reach below their section
    // painted.
    if (top + std::max(s->DrawHeight, s->SectionHeight) < clip.Top) continue;
    s->Draw(canvas, clip, dx, dy);
  }
}

void TCell::ShiftY(int dy) {
  for (auto& s : Sections) s->ShiftY(dy);
}

void TCell::MinMaxWidth(int& min, int& max) {
  min = max = 0;
  for (auto& s : Sections) {
    int a = 0, b = 0;
    s->MinMaxWidth(a, b);
    min = std::max(min, a);
    max = std::max(max, b);
  }
}

// Sections take consecutive cursor ranges in document order.
int TCell::NumberCursors(int curs) {
  for (auto& s : Sections) curs = s->NumberCursors(curs);
  return curs;
}

// The first section whose span, floats included, holds y and reports a hit wins.
bool TCell::HitTest(int x, int y, THit& hit) const {
  for (const auto& s : Sections)
    if (y >= s->Y && y < s->Y + std::max(s->SectionHeight, s->DrawHeight) && s->HitTest(x, y, hit)) return true;
  return false;
}

// Returns the first cursor from a section whose span holds y, or -1.
int TCell::FindCursor(int x, int y) const {
  for (const auto& s : Sections)
    if (y >= s->Y && y < s->Y + std::max(s->SectionHeight, s->DrawHeight))
      if (int i = s->FindCursor(x, y); i >= 0) return i;
  return -1;
}

bool TCell::CursorToXY(int index, int& x, int& y) const {
  for (const auto& s : Sections)
    if (s->CursorToXY(index, x, y)) return true;
  return false;
}

int TCell::FindString(int from, std::string_view text, bool matchCase) const {
  // The needle is uppercased once here; each section uppercases its own text to match.
  const std::string needle = matchCase ? std::string(text) : vx::UpperCase(text);
  for (const auto& s : Sections)
    if (s->StartCurs + s->Len > from || s->GetKind() == TSectionBase::Kind::Table)
      if (int i = s->FindString(from, needle, matchCase); i >= 0) return i;
  return -1;
}

int TCell::FindSourcePos(int index) const {
  for (const auto& s : Sections)
    if (int p = s->FindSourcePos(index); p >= 0) return p;
  return -1;
}

// Forward, the first section with a match answers. With prev, the last section that has one
// answers.
int TCell::FindDocPos(int sourcePos, bool prev) const {
  int best = -1;
  for (const auto& s : Sections) {
    const int i = s->FindDocPos(sourcePos, prev);
    if (i < 0) continue;
    if (!prev) return i;
    best = i;
  }
  return best;
}

bool TCell::GetChAtPos(int index, char& ch, const void*& obj) const {
  for (const auto& s : Sections)
    if (s->GetChAtPos(index, ch, obj)) return true;
  return false;
}

void TCell::CopyText(std::string& out, int selStart, int selEnd) const {
  for (const auto& s : Sections) s->CopyText(out, selStart, selEnd);
}

// Scales the stored TableSize by the document's FontSize, where 12 is 1:1. FontSize 18 with
// TableSize 10 gives 15; the size is never below 1.
vx::FontSpec TSectionList::SpecOf(const TMyFont& f) const {
  vx::FontSpec s;
  s.Name = f.Name;
  s.Size = std::max(1, MulDiv(FontSize, f.TableSize, 12));
  s.Bold = f.Bold, s.Italic = f.Italic, s.Underline = f.Underline, s.StrikeOut = f.StrikeOut;
  s.Charset = f.Charset;
  return s;
}

namespace {

// Visits every section in document order, depth first. A table is visited itself, then its
// caption's sections, then those of each cell.
void ForSections(TCell& cell, const std::function<void(TSectionBase&)>& f) {
  for (auto& s : cell.Sections) {
    f(*s);
    if (auto* t = SectionCast<ThtmlTable>(s.get())) {
      if (t->Caption) ForSections(t->Caption->Cell, f);
      t->ForEachCell([&](TCellObj& c) { ForSections(c.Cell, f); });
    }
  }
}

}  // namespace

// Must run before layout: every text section's font runs, nested tables included, get a size and a
// face for the current FontSize and names.
void TSectionList::UpdateFonts() {
  ForSections(*this, [this](TSectionBase& s) {
    if (auto* t = SectionCast<TSection>(&s)) {
      for (TFontObj& f : t->Fonts) {
        f.Font.Size = std::max(1, MulDiv(FontSize, f.Font.TableSize, 12));
        f.Face = Fonts->Font(SpecOf(f.Font));
      }
    }
  });
}

// Only names and charsets change here. Faces follow on the next UpdateFonts, which DoLogic calls.
void TSectionList::ApplyDefaultFonts() {
  ForSections(*this, [this](TSectionBase& s) {
    if (auto* t = SectionCast<TSection>(&s))
      for (TFontObj& f : t->Fonts) {
        f.Font.Name = f.Font.Fixed ? PreFontName : FontName;
        f.Font.Charset = Charset;
      }
  });
}

// Layout order: fonts, pictures, controls, cursor numbers, then placement. DrawLogic uses the
// faces, picture sizes and control sizes made here, and the returned height covers floats below
// the text.
int TSectionList::DoLogic(int y, int width) {
  ++Generation;
  // LayoutCalls counts the DrawLogic and MinMaxWidth calls of this pass.
  LayoutCalls = 0;
  UpdateFonts();
  ForSections(*this, [this](TSectionBase& s) {
    auto* t = SectionCast<TSection>(&s);
    if (!t) return;
    for (auto& img : t->Images) {
      img->SetDocument(this);
      // A picture is fetched once. LoadFailed stops a failed source from being asked for again on
      // every layout.
      if (ViewImages && GetPicture && !img->Picture && !img->LoadFailed) {
        img->Picture = GetPicture(img->Source);
        img->LoadFailed = !img->Picture;
        // TRANSP: the picture's own bottom-left colour is see-through.
        if (img->Picture && img->Transparent && !img->Picture->Mask && !img->Picture->Animate)
          img->Picture = WithOwnColorMask(*img->Picture);
      }
    }
  });
  // Form controls take their initial values once, and their sizes at every layout.
  for (auto& form : Forms) {
    form->Doc = this;
    for (auto& c : form->Controls) {
      // Values are reset only on the first layout, so user input survives later ones.
      if (!c->Initialised) c->ResetToValue();
      c->Initialised = true;
      c->SetFont(*this);
    }
  }
  // Cursor indexes are numbered before placement, so TotalChars covers every section.
  TotalChars = NumberCursors(0);
  int maxWidth = 0, drawHeight = 0;
  const int h = TCell::DrawLogic(0, y, width, maxWidth, drawHeight);
  // The scroll width is never less than the window width.
  ScrollWidth = std::max(width, maxWidth);
  return std::max(h, drawHeight - y);
}

void TSectionList::DrawDocument(vx::Canvas& canvas, const vx::TRect& clip, int dx, int scrollY) {
  // The lines painted show their controls; every other control is out of sight until a
  // draw paints its line again.
  ForEachControl([](TFormControlObj& c) { c.Shown = false; });
  // The canvas offset is -scrollY, so document y values map to window rows.
  Draw(canvas, clip, dx, -scrollY);
  ForEachControl([](TFormControlObj& c) {
    if (!c.Shown) c.Hide();
  });
  DrawFormOverlay(canvas, dx, scrollY);
}

// Compares RGB, so a system colour that resolves to white also counts.
bool TSectionList::WhiteBackground() const { return vx::ColorToRGB(Background) == 0xFFFFFF; }

bool TSectionList::LightBackground() const {
  const TColor rgb = vx::ColorToRGB(Background);
  // White, silver (0xC0C0C0) or the button face colour. DrawBullet fills its bullets only on these
  // backgrounds.
  return rgb == 0xFFFFFF || rgb == 0xC0C0C0 || rgb == vx::SysColor(vx::COLOR_BTNFACE);
}

// Gives the link at (x, y), or the control there, in which case link is left unset. A client-side
// map decides alone for its picture once found.
bool TSectionList::GetURL(int x, int y, TUrlTarget& link, TFormControlObj*& control) const {
  THit hit;
  control = nullptr;
  if (!HitTest(x, y, hit)) return false;
  if (hit.Control) {
    control = hit.Control;
    return true;
  }
  // The map name is uppercased before it is compared with each map's Name. The first match
  // answers, even when its own hit test fails.
  if (hit.Image && !hit.Image->UseMap.empty()) {
    const std::string name = vx::UpperCase(hit.Image->UseMap);
    for (const auto& map : Maps)
      if (map->Name == name) return map->HitTest(hit.ImageX, hit.ImageY, link);
  }
  // Plain text with no link, or a picture with no link, gives false.
  if (!hit.Url) return false;
  link = *hit.Url;
  // A server-side map gets the click relative to the picture, so (12, 30) appends "?12,30".
  if (hit.Image && hit.Image->IsMap) link.Url += "?" + std::to_string(hit.ImageX) + "," + std::to_string(hit.ImageY);
  return true;
}

// Each link's Visited flag is set by the caller's test of its URL; the new colour shows on the
// next draw.
void TSectionList::MarkVisited(const std::function<bool(const std::string& url)>& visited) {
  ForSections(*this, [&](TSectionBase& s) {
    if (auto* t = SectionCast<TSection>(&s))
      for (TFontObj& f : t->Fonts)
        if (f.Url) f.Visited = visited(f.Url->Url);
  });
}

bool TSectionList::HasAnimations() const {
  bool any = false;
  // The const_cast only lets the traversal be shared; this lambda reads and changes nothing.
  ForSections(const_cast<TSectionList&>(*this), [&](TSectionBase& s) {
    if (auto* t = SectionCast<TSection>(&s))
      for (const auto& img : t->Images) any |= img->Picture && static_cast<bool>(img->Picture->Animate);
  });
  return any;
}

bool TSectionList::AnimationTick(uint32_t nowMs) {
  bool changed = false;
  ForSections(*this, [&](TSectionBase& s) {
    if (auto* t = SectionCast<TSection>(&s))
      for (const auto& img : t->Images)
        if (img->Picture && img->Picture->Animate) changed |= img->Picture->Animate(nowMs);
  });
  return changed;
}

// Gives the first section whose bottom lies below y; zero-height sections count as 1 pixel high. A
// y past the end gives the last section, and -1 comes only from an empty list.
int TSectionList::SectionAtY(int y, int& topY) const {
  for (size_t i = 0; i < Sections.size(); ++i) {
    const TSectionBase& s = *Sections[i];
    // The i + 1 test makes the last section catch every y below the document.
    if (y < s.Y + std::max(s.SectionHeight, 1) || i + 1 == Sections.size()) {
      topY = s.Y;
      return static_cast<int>(i);
    }
  }
  topY = 0;
  return -1;
}

// An index out of range gives -1.
int TSectionList::SectionTop(int index) const {
  return index >= 0 && static_cast<size_t>(index) < Sections.size() ? Sections[static_cast<size_t>(index)]->Y : -1;
}

// The first anchor with this name wins. Its section's top stands in when the position is on no
// laid-out line. An unknown name gives -1.
int TSectionList::AnchorY(const std::string& name) const {
  for (const TAnchor& a : Anchors) {
    if (a.Name != name) continue;
    int x = 0, y = 0;
    if (a.Section->CursorToXY(a.Section->StartCurs + a.Pos, x, y)) return y;
    return a.Section->Y;
  }
  return -1;
}
