/*
 * Builds document objects from a tag's attributes, clamping every size into a fixed range, and
 * accumulates paragraph text. A TSection keeps Text with one source position per character and a
 * list of font runs, each keyed by the character index where it starts. Pictures and form controls
 * stand in the text as marker characters, and their objects are kept in order of appearance. Dump
 * walks these structures to produce the textual listing, pairing the nth marker with the nth
 * object and writing only what differs from the defaults.
 */
#include "html/HtmlDocument.h"

#include <algorithm>
#include <cstdio>

#include "core/StrUtils.h"

using namespace html;

const TAttribute* TAttributeList::Find(Attr which) const {
  // A linear scan, so with duplicate attributes the first one wins.
  for (const TAttribute& a : items_)
    if (a.Which == which) return &a;
  return nullptr;
}

std::string TAttributeList::Str(Attr which) const {
  const TAttribute* a = Find(which);
  // An absent attribute and an empty one both give an empty string; callers that need to tell them
  // apart use Find.
  return a ? a->String : std::string();
}

namespace {

int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

std::string RgbText(TColor c) {
  char buf[16];
  const TColor rgb = vx::ColorToRGB(c);
  // Writes the low byte of the converted colour first, then the next two bytes, each as two
  // upper-case hex digits.
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  return buf;
}

// 2 gives center and 3 gives right; any other value, 0 included, prints as left.
const char* AlignText(int align) { return align == 2 ? "center" : align == 3 ? "right" : "left"; }

}  // namespace

TImageObj::TImageObj(const TAttributeList& attrs) {
  for (const TAttribute& a : attrs.Items()) {
    switch (a.Which) {
      case SrcAttr: Source = vx::Trim(a.String); break;
      case AltAttr: Alt = a.String; break;
      case AlignAttr: {
        const std::string s = vx::UpperCase(a.String);
        // An unknown or empty ALIGN falls back to Bottom.
        if (s == "TOP") Align = TImageAlign::Top;
        else if (s == "MIDDLE" || s == "ABSMIDDLE") Align = TImageAlign::Middle;
        else if (s == "LEFT") Align = TImageAlign::Left;
        else if (s == "RIGHT") Align = TImageAlign::Right;
        else Align = TImageAlign::Bottom;
        break;
      }
      // Sizes are clamped here so that no later product can overflow.
      case WidthAttr:
        // Percent comes from a trailing '%' in the raw text, while the number comes from Value:
        // "50%" gives a percent width of 50.
        WidthPercent = !a.String.empty() && a.String.back() == '%';
        SpecWidth = WidthPercent ? Clamp(a.Value, 0, 100) : Clamp(a.Value, 0, 4000);
        break;
      case HeightAttr: SpecHeight = Clamp(a.Value, 0, 4000); break;
      case BorderAttr: Border = Clamp(a.Value, 0, 20); break;
      // std::abs(INT32_MIN) would overflow, so that value maps straight to 40; other negatives
      // turn positive, so -7 becomes 7, capped at 40.
      case HSpaceAttr: HSpace = std::min(40, a.Value == INT32_MIN ? 40 : std::abs(a.Value)); break;
      case VSpaceAttr: VSpace = std::min(40, a.Value == INT32_MIN ? 40 : std::abs(a.Value)); break;
      case IsMapAttr: IsMap = true; break;
      // "#nav" and "nav" both give the map name "nav".
      case UseMapAttr: UseMap = a.String.starts_with('#') ? a.String.substr(1) : a.String; break;
      case TranspAttr: Transparent = true; break;
      default: break;
    }
  }
}

TFormControlObj::TFormControlObj(ThtmlForm* form, std::string kind, const TAttributeList& attrs)
    : Form(form), Kind(std::move(kind)) {
  Name = attrs.Str(NameAttr);
  Value = attrs.Str(ValueAttr);
  OnClick = attrs.Str(OnClickAttr);
  Checked = attrs.Find(CheckedAttr) != nullptr;
  Multiple = attrs.Find(MultipleAttr) != nullptr;
  // Only the text before the first space or comma is read, so "10,2" gives 10, clamped to 0..1000.
  if (const TAttribute* a = attrs.Find(SizeAttr)) Size = Clamp(AttrToInt(a->String.substr(0, a->String.find_first_of(" ,"))), 0, 1000);
  if (const TAttribute* a = attrs.Find(MaxLengthAttr)) MaxLength = Clamp(a->Value, 0, 100000);
  if (const TAttribute* a = attrs.Find(RowsAttr)) Rows = Clamp(a->Value, 1, 1000);
  if (const TAttribute* a = attrs.Find(ColsAttr)) Cols = Clamp(a->Value, 1, 1000);
  Wrap = vx::LowerCase(attrs.Str(WrapAttr));
  Src = attrs.Str(SrcAttr);
  // A checkbox or radio button without a VALUE submits "on".
  if ((Kind == "checkbox" || Kind == "radio") && Value.empty()) Value = "on";
}

ThtmlForm::ThtmlForm(const TAttributeList& attrs) {
  // Method stays "get" only when METHOD is absent; a METHOD given empty sets it to empty.
  if (const TAttribute* a = attrs.Find(MethodAttr)) Method = a->String;
  Action = attrs.Str(ActionAttr);
  Target = attrs.Str(TargetAttr);
  EncType = attrs.Str(EncTypeAttr);
}

TSection::TSection(TSectionList* doc, Kind kind, int listLevel, int align, const TFontObj& font)
    : TSectionBase(doc, kind), Align(align), ListLevel(listLevel) {
  Fonts.push_back(font);
  // The first run covers the text from character 0.
  Fonts.back().Pos = 0;
}

void TSection::Append(char c, int pos) {
  // The buffers grow geometrically: a long paragraph must not cost a copy per few characters.
  Text += c;
  // SourcePos runs parallel to Text, one entry per character, including the picture and control
  // markers.
  SourcePos.push_back(pos);
}

void TSection::AddText(std::string_view token, const std::vector<int>* positions) {
  // Gives -1 when no positions were passed or the list is shorter than the token.
  auto posAt = [&](size_t i) { return positions && i < positions->size() ? (*positions)[i] : -1; };
  if (Preformatted()) {
    // Preformatted text keeps every character, spaces included, up to kMaxPreText characters; the
    // rest of the token is dropped.
    for (size_t i = 0; i < token.size() && Text.size() < static_cast<size_t>(kMaxPreText); ++i) Append(token[i], posAt(i));
    return;
  }
  for (size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    const char last = Text.empty() ? 0 : Text.back();
    // Only a leading space is dropped, when the text is empty or already ends in a space; this
    // collapses spaces between tokens, while spaces inside a token stay.
    if (c == ' ' && i == 0 && (Text.empty() || last == ' ')) continue;
    if (c == kNobrMarker) {
      const char next = i + 1 < token.size() ? token[i + 1] : 0;
      const bool wordBefore = !Text.empty() && last != ' ' && last != '\xA0';
      // The marker becomes a non-breaking space only between two words. After the text "a", the
      // token "\5b" gives "a", then a non-breaking space, then "b". It is dropped next to a space,
      // after another marker, or at a token's start with no word before it.
      if (last == ' ' || next == ' ' || (i > 0 && token[i - 1] == kNobrMarker) || (i == 0 && !wordBefore)) continue;
      c = '\xA0';
    }
    Append(c, posAt(i));
  }
}

void TSection::ChangeFont(const TMyFont& font, std::shared_ptr<TUrlTarget> url, TSubSup state) {
  TFontObj& last = Fonts.back();
  // Urls compare by pointer, so an equal URL in another object still starts a new run.
  if (last.Font == font && last.Url == url && last.State == state) return;
  // No characters have arrived since the last run began, so that run is rewritten instead of
  // leaving an empty one.
  if (last.Pos == static_cast<int>(Text.size())) {
    last.Font = font, last.Url = std::move(url), last.State = state;
    // A change back to the run before needs no run of its own.
    if (Fonts.size() > 1) {
      const TFontObj& prev = Fonts[Fonts.size() - 2];
      // Merges the run back into its predecessor: bold turned on and off again with no text in
      // between leaves a single run.
      if (prev.Font == last.Font && prev.Url == last.Url && prev.State == last.State) Fonts.pop_back();
    }
    return;
  }
  // The new run starts at the current length, not visited and with no measured face yet.
  Fonts.push_back({static_cast<int>(Text.size()), font, std::move(url), false, state, nullptr});
}

void TSection::AddImage(std::unique_ptr<TImageObj> image) {
  // The picture records its marker's index and takes the link of the run in force.
  image->Pos = static_cast<int>(Text.size());
  image->Url = Fonts.back().Url;
  Append(kImageChar, -1);
  // Images stays in text order, which Dump relies on to pair markers with pictures.
  Images.push_back(std::move(image));
}

void TSection::AddFormControl(TFormControlObj* control) {
  control->Pos = static_cast<int>(Text.size());
  Append(kFormChar, -1);
  FormControls.push_back(control);
}

THorzLine::THorzLine(TSectionList* doc, const TAttributeList& attrs, int listLevel)
    : TSectionBase(doc, Kind::HorzLine), ListLevel(listLevel) {
  for (const TAttribute& a : attrs.Items()) {
    switch (a.Which) {
      case SizeAttr:
        // A SIZE outside 1..20 is ignored, leaving the default 2.
        if (a.Value >= 1 && a.Value <= 20) Size = a.Value;
        break;
      case WidthAttr:
        Percent = !a.String.empty() && a.String.back() == '%';
        Width = Percent ? Clamp(a.Value, 0, 100) : Clamp(a.Value, 0, 32000);
        break;
      case AlignAttr: {
        const std::string s = vx::LowerCase(a.String);
        // Anything other than left or right, unknown values included, centres the rule (2).
        Align = s == "left" ? 1 : s == "right" ? 3 : 2;
        break;
      }
      case ColorAttr:
        // An unreadable colour leaves HasColor false and the colour unchanged.
        if (auto c = ColorFromString(a.String)) Color = *c, HasColor = true;
        break;
      case NoShadeAttr: NoShade = true; break;
      default: break;
    }
  }
}

void TCell::Add(std::unique_ptr<TSectionBase> section) { Sections.push_back(std::move(section)); }

TCellObj::TCellObj(TSectionList* doc, const TAttributeList& attrs, int valign) : VAlign(valign), Cell(doc) {
  for (const TAttribute& a : attrs.Items()) {
    switch (a.Which) {
      case ColSpanAttr:
        // Values of 1 or less keep the span at 1; larger ones are capped at kMaxColSpan, 200.
        if (a.Value > 1) ColSpan = std::min(a.Value, ThtmlTable::kMaxColSpan);
        break;
      case RowSpanAttr:
        // Cut to the rows that remain when the grid is normalised.
        if (a.Value > 1) RowSpan = std::min(a.Value, 10000);
        break;
      case WidthAttr:
        WidthPercent = !a.String.empty() && a.String.back() == '%';
        // Percent widths are stored in tenths: "50%" becomes 500, which Dump divides back.
        Width = WidthPercent ? Clamp(a.Value, 0, 100) * 10 : Clamp(a.Value, 0, 32000);
        break;
      case HeightAttr: Height = Clamp(a.Value, 0, 32000); break;
      case BgColorAttr:
        if (auto c = ColorFromString(a.String)) BgColor = *c, HasBgColor = true;
        break;
      default: break;
    }
  }
}

ThtmlTable::ThtmlTable(TSectionList* doc, int listLevel, const TAttributeList& attrs, bool inDocument)
    : TSectionBase(doc, Kind::Table), ListLevel(listLevel) {
  for (const TAttribute& a : attrs.Items()) {
    // Worked out for every attribute but used only by WIDTH and HEIGHT.
    const bool percent = !a.String.empty() && a.String.back() == '%';
    switch (a.Which) {
      case WidthAttr:
        WidthPercent = percent;
        Width = percent ? Clamp(a.Value, 0, 100) * 10 : Clamp(a.Value, 0, 32000);
        break;
      case HeightAttr:
        // A share of the viewer's height means nothing inside a cell: a nested table has none.
        if (percent && !inDocument) break;
        HeightPercent = percent;
        // Percent heights may reach 110: "100%" is stored as 1000.
        Height = percent ? Clamp(a.Value, 0, 110) * 10 : Clamp(a.Value, 0, 32000);
        break;
      // A BORDER of 0 or less turns the border off.
      case BorderAttr: Border = a.Value > 0; break;
      case BorderColorAttr:
        if (auto c = ColorFromString(a.String)) BorderColor = *c, HasBorderColor = true;
        break;
      case BgColorAttr:
        if (auto c = ColorFromString(a.String)) BgColor = *c, HasBgColor = true;
        break;
      case CellPaddingAttr: CellPadding = Clamp(a.Value, 0, 50); break;
      case CellSpacingAttr: CellSpacing = Clamp(a.Value, 0, 40); break;
      case AlignAttr: {
        const std::string s = vx::UpperCase(a.String);
        // An unknown ALIGN keeps the previous value.
        Align = s == "CENTER" ? 2 : s == "LEFT" ? 1 : s == "RIGHT" ? 3 : Align;
        break;
      }
      case HSpaceAttr: HSpace = a.Value == INT32_MIN ? 40 : std::min(40, std::abs(a.Value)); break;
      // VSPACE is capped at 200, where HSPACE stops at 40.
      case VSpaceAttr: VSpace = a.Value == INT32_MIN ? 200 : std::min(200, std::abs(a.Value)); break;
      default: break;
    }
  }
  // Spacing stays at least 1, even after CELLSPACING=0.
  CellSpacing = std::max(1, CellSpacing);
}

void TSectionList::Clear() {
  Sections.clear();
  Anchors.clear();
  Maps.clear();
  // Cleared together with the forms, since the focused control belongs to the page being dropped.
  FocusedControl = nullptr;
  Forms.clear();
  BackgroundName.clear();
  MarginWidth = MarginHeight = -1;
  // What pointed into the old page goes with it.
  OverUrl = nullptr;
  // -1 means no selection.
  SelStart = SelEnd = -1;
  TotalChars = ScrollWidth = 0;
}

// ---- the textual dump ----

namespace {

// Lists only what differs from the document's defaults, so text in the default font gives an empty
// string.
std::string FontText(const TSectionList& doc, const TFontObj& f) {
  std::string s;
  auto add = [&s](const std::string& part) {
    if (!s.empty()) s += ' ';
    s += part;
  };
  if (f.Font.Fixed) add("fixed");
  // Fixed fonts are compared with the preformatted font's name, and both comparisons ignore case.
  if (!vx::SameText(f.Font.Name, f.Font.Fixed ? doc.PreFontName : doc.FontName)) add(f.Font.Name);
  if (f.Font.Size != 12) add(std::to_string(f.Font.Size));
  if (f.Font.Bold) add("b");
  if (f.Font.Italic) add("i");
  if (f.Font.Underline) add("u");
  if (f.Font.StrikeOut) add("s");
  if (f.Font.Color != doc.FontColor) add(RgbText(f.Font.Color));
  if (f.Font.Charset != doc.Charset) add("cs" + std::to_string(f.Font.Charset));
  if (f.State == TSubSup::Sub) add("sub");
  if (f.State == TSubSup::Sup) add("sup");
  if (f.Url) add("->" + f.Url->Url);
  return s;
}

}  // namespace

void TSection::Dump(std::string& out, int indent) const {
  // An empty text paragraph writes no line; other kinds always write one.
  if (GetKind() == Kind::Text && Text.empty()) return;
  out.append(static_cast<size_t>(indent), ' ');
  switch (GetKind()) {
    case Kind::Pre: out += "pre"; break;
    case Kind::UListItem: out += NoBullet ? "li plain" : "li"; break;
    case Kind::OListItem:
      out += "ol " + std::to_string(ListNumber);
      // The list style is shown only when it is not '1'.
      if (ListStyle != '1') out += std::string(" ") + ListStyle;
      break;
    case Kind::DListItem: out += "dd"; break;
    default: out += "text"; break;
  }
  if (Align != 1) out += std::string(" ") + AlignText(Align);
  if (ListLevel > 0) out += " l" + std::to_string(ListLevel);
  if (IndentWidth != 35) out += " indent" + std::to_string(IndentWidth);
  if (Clear) out += Clear == 1 ? " clear=left" : Clear == 2 ? " clear=right" : " clear=all";
  out += ":";
  size_t font = 0, image = 0, control = 0;
  std::string current;
  // The loop runs one past the end so that runs starting at the end are consumed, but they are
  // never printed.
  for (size_t i = 0; i <= Text.size(); ++i) {
    while (font < Fonts.size() && Fonts[font].Pos <= static_cast<int>(i)) {
      const std::string f = FontText(*Doc, Fonts[font++]);
      // A run prints only when its description changes: runs at 0 (default) and 3 (bold) over
      // "abcdef" give "abc{b}def".
      if (f != current && i < Text.size()) out += "{" + f + "}";
      if (i < Text.size()) current = f;
    }
    if (i == Text.size()) break;
    const char c = Text[i];
    // The nth picture marker pairs with the nth picture; a marker with no object left prints as
    // the raw character.
    if (c == kImageChar && image < Images.size()) {
      const TImageObj& im = *Images[image++];
      out += "[img " + im.Source;
      if (im.Align != TImageAlign::Bottom) out += " align" + std::to_string(static_cast<int>(im.Align));
      if (im.SpecWidth) out += " w" + std::to_string(im.SpecWidth) + (im.WidthPercent ? "%" : "");
      if (im.SpecHeight) out += " h" + std::to_string(im.SpecHeight);
      if (!im.Alt.empty()) out += " alt=" + im.Alt;
      out += "]";
    } else if (c == kFormChar && control < FormControls.size()) {
      const TFormControlObj& fc = *FormControls[control++];
      out += "[" + fc.Kind + " " + fc.Name + "]";
    } else if (c == '\r') {
      out += "\\n";
    } else if (c == '\xA0') {
      out += "~";
    } else {
      out += c;
    }
  }
  out += "\n";
}

void TParagraphSpace::Dump(std::string& out, int indent) const {
  out.append(static_cast<size_t>(indent), ' ');
  out += "para\n";
}

void THeadingSpace::Dump(std::string& out, int indent) const {
  out.append(static_cast<size_t>(indent), ' ');
  out += "hs" + std::to_string(Level) + "\n";
}

void THorzLine::Dump(std::string& out, int indent) const {
  out.append(static_cast<size_t>(indent), ' ');
  out += "hr";
  if (Size != 2) out += " size=" + std::to_string(Size);
  if (Width) out += " width=" + std::to_string(Width) + (Percent ? "%" : "");
  if (Align != 2) out += std::string(" ") + AlignText(Align);
  if (HasColor) out += " color=" + RgbText(Color);
  if (NoShade) out += " noshade";
  out += "\n";
}

void TCell::DumpSections(std::string& out, int indent) const {
  for (const auto& s : Sections) s->Dump(out, indent);
}

namespace {

void DumpCell(std::string& out, int indent, const char* what, const TCellObj& c) {
  out.append(static_cast<size_t>(indent), ' ');
  out += what;
  if (c.ColSpan > 1) out += " colspan=" + std::to_string(c.ColSpan);
  if (c.RowSpan > 1) out += " rowspan=" + std::to_string(c.RowSpan);
  // Percent widths print back in whole per cent: 500 gives "50%".
  if (c.Width) out += " width=" + (c.WidthPercent ? std::to_string(c.Width / 10) + "%" : std::to_string(c.Width));
  if (c.Height) out += " height=" + std::to_string(c.Height);
  if (c.HasBgColor) out += " bg=" + RgbText(c.BgColor);
  // VAlign 1 prints top, and any value other than 1 or 2 prints bottom.
  if (c.VAlign != 2) out += c.VAlign == 1 ? " top" : " bottom";
  out += "\n";
  c.Cell.DumpSections(out, indent + 2);
}

}  // namespace

void ThtmlTable::Dump(std::string& out, int indent) const {
  out.append(static_cast<size_t>(indent), ' ');
  out += "table";
  if (ListLevel) out += " l" + std::to_string(ListLevel);
  if (Border) out += " border";
  if (Width) out += " width=" + (WidthPercent ? std::to_string(Width / 10) + "%" : std::to_string(Width));
  if (Height) out += " height=" + (HeightPercent ? std::to_string(Height / 10) + "%" : std::to_string(Height));
  if (CellPadding != 1) out += " padding=" + std::to_string(CellPadding);
  if (CellSpacing != 2) out += " spacing=" + std::to_string(CellSpacing);
  // Align 0 (none) prints nothing, while 1 prints left.
  if (Align) out += std::string(" ") + AlignText(Align);
  if (HasBgColor) out += " bg=" + RgbText(BgColor);
  out += "\n";
  if (Caption) DumpCell(out, indent + 2, CaptionBelow ? "caption below" : "caption", *Caption);
  for (const auto& row : Rows) {
    out.append(static_cast<size_t>(indent + 2), ' ');
    out += "row";
    if (row->Align) out += std::string(" ") + AlignText(row->Align);
    if (row->VAlign != 2) out += row->VAlign == 1 ? " top" : " bottom";
    out += "\n";
    for (const auto& cell : row->Cells)
      if (cell) DumpCell(out, indent + 4, "cell", *cell);
  }
}

std::string TSectionList::Dump() const {
  std::string out;
  DumpSections(out, 0);
  // Anchors and then maps follow every section, with each map showing only its area count.
  for (const TAnchor& a : Anchors) out += "anchor " + a.Name + "\n";
  for (const auto& m : Maps) out += "map " + m->Name + " areas=" + std::to_string(m->Areas.size()) + "\n";
  return out;
}
