/*
 * Rows are panels stacked one ItemHeight apart inside the scroll control's client, each drawing
 * its text and then its sub-item texts at column positions, and the list keeps them in Items.rows_
 * alongside the client's children. Selection works through alpha: every row rectangle has alpha 0
 * except the selected row at 255, so the selection colours show only behind that row. The list
 * processes its client's children itself, and rows outside the clip get only ProcessUnseen, which
 * keeps counters and effects going without drawing. A row freed on its own removes itself from
 * rows_, while Clear pops each row before freeing it.
 */
#include "framework/VXListBox.h"

#include <algorithm>

#include "core/Checked.h"
#include "framework/VXEngine.h"
#include "render/GfxDevice.h"
#include "render/GfxFonts.h"

namespace {
constexpr int32_t kEffectText = 5;
constexpr uint32_t kRollOverTextColor = 255;

// Positions are summed in 64 bits and clamped back to a coordinate, so large offsets cannot
// overflow.
int32_t Clamp32(int64_t v) { return vx::ClampCoordinate(v); }

TGfxFont* GfxFontOf(const TVXFont& font) {
  TVXEngineFont* f = font.EngineFont();
  return f != nullptr ? f->Font : nullptr;
}

// A column with its alignment flag set shows its texts flush right, a few pixels short of the
// next column; the others start at the column's left edge.
constexpr int32_t kRightAlignedGap = 8;
// Example: a flagged column 100 wide with a text 40 wide gives 100 - 40 - 8 = 52; a text wider
// than 92 gets 0 and starts at the left edge.
int64_t ColumnTextOffset(const TVXListColumn& column, const TGfxFont& font, const std::string& text) {
  if (column.AlignFlag == 0) return 0;
  return std::max<int64_t>(0, int64_t{column.Width} - font.TextWidth(text) - kRightAlignedGap);
}

// The rectangles must overlap by at least a pixel, because edges that only touch do not count; the
// sums are done in 64 bits.
bool Meets(const TVXCustomControl& c, const TGfxRect& r) {
  return int64_t{c.Left()} + c.Width() > r.Left && c.Left() < r.Right && int64_t{c.Top()} + c.Height() > r.Top &&
         c.Top() < r.Bottom;
}
}  // namespace

TVXListBoxItem::TVXListBoxItem(TVXComponent* owner, TVXListBox* listBox) : TVXPanel(owner), listBox_(listBox) {}

// The row leaves rows_ only while the weak reference still finds the list, and the erase drops
// every entry that points at this row.
TVXListBoxItem::~TVXListBoxItem() {
  EndLife();
  if (TVXListBox* list = listBox_.Get()) {
    auto& rows = list->Items.rows_;
    rows.erase(std::remove(rows.begin(), rows.end(), this), rows.end());
  }
}

void TVXListBoxItem::Step() {
  TVXPanel::Step();
  if (UpdateHalted()) return;
  // Runs only in frames that were not halted, and rewrites the text colour in each of them.
  Font.SetColor(TVXListBox::TextColor);
}

void TVXListBoxItem::Draw() {
  TVXPanel::Draw();
  TGfxFont* font = GfxFontOf(Font);
  if (font == nullptr) return;
  const uint32_t colour = Font.Color();
  const int32_t x = Clamp32(int64_t{Left()} + 1);
  const int32_t y = Clamp32(int64_t{Top()} + 1);
  font->TextOut(Text, x, y, colour, kEffectText);
  TVXListBox* list = listBox_.Get();
  if (list == nullptr) return;
  // columnX adds up the column widths, so with widths 100 and 80 sub-item 0 starts at x+100 and
  // sub-item 1 at x+180.
  int64_t columnX = x;
  for (size_t k = 0; k < SubItems.size(); ++k) {
    // Sub-item k stands in column k + 1; one without a column is not shown.
    if (static_cast<int32_t>(k) + 1 >= list->ColumnCount()) break;
    columnX += list->GetColumn(static_cast<int32_t>(k))->Width;
    const TVXListColumn* column = list->GetColumn(static_cast<int32_t>(k) + 1);
    font->TextOut(SubItems[k], Clamp32(columnX + ColumnTextOffset(*column, *font, SubItems[k])), y, colour,
                  kEffectText);
  }
}

void TVXListBoxItem::MouseUp() {
  TVXPanel::MouseUp();
  TVXListBox* list = listBox_.Get();
  // Nothing is selected while the list is not interactive, and SetItemIndex ignores an Index
  // outside the rows.
  if (list != nullptr && list->Interactive) list->SetItemIndex(Index);
}

void TVXListBoxItem::ProcessUnseen() {
  // AutoHideFrames counts down only while above -1; when it reaches 0 the row is hidden and the
  // counter is parked at -1.
  if (AutoHideFrames > -1) {
    --AutoHideFrames;
    if (AutoHideFrames == 0) {
      SetVisible(false);
      AutoHideFrames = -1;
    }
  }
  if (Blinking()) {
    BlinkCounter = vx::CheckedAdd(BlinkCounter, 1);
    // BlinkHidden flips once every BlinkPeriod frames.
    if (BlinkCounter >= BlinkPeriod) {
      BlinkCounter = 0;
      BlinkHidden = !BlinkHidden;
    }
  }
  // A hidden or blinked-out row stops here unless it is in a transition.
  if ((!Visible() || BlinkHidden) && !InTransition) return;
  // Only a running effect has anything to step.
  const TVXEffects& r = RunningEffect;
  const bool running = r.ColorState.Phase != epOff || r.TextColorState.Phase != epOff ||
                       r.AlphaState.Phase != epOff || r.ScrollState.Phase != epOff || r.GrowState.Phase != epOff;
  if (!NoRender && running) Animate();
}

// ---------------------------------------------------------------------------------------
// TVXListBoxItems

TVXListBoxItem* TVXListBoxItems::Add(const std::string& text) {
  // The list owns the new row and the client is its parent. Its top uses the count before the
  // push: with ItemHeight 15 and client top 40, the third row goes at 40 + 30 + 1 = 71.
  TVXListBox* lb = listBox_;
  TVXPanel* client = lb->Client();
  auto* row = new TVXListBoxItem(lb, lb);
  row->Text = text;
  row->SetParent(client);
  row->SetLeft(Clamp32(int64_t{client->Left()} + 1));
  row->SetTop(Clamp32(int64_t{Count()} * lb->ItemHeight() + client->Top() + 1));
  row->SetWidth(client->Width());
  row->SetHeight(lb->ItemHeight());
  row->SetColor4(lb->SelectionColor4());
  row->Font.SetName(lb->Font.Name());
  row->Font.SetColor(lb->Font.Color());
  // Alpha 0 leaves the new row unselected.
  row->SetAlpha(0);
  TVXEffects& rollOver = row->Effects[efRollOver];
  rollOver.TextColorEnabled = true;
  rollOver.TextColor = kRollOverTextColor;
  // The client grows by one row so that the scroll range includes the new row.
  client->SetHeight(Clamp32(int64_t{client->Height()} + lb->ItemHeight()));
  rows_.push_back(row);
  // Index is set after the push, so it equals the row's position in rows_.
  row->Index = Count() - 1;
  row->SetName("ITEM_" + lb->Name() + "_" + std::to_string(row->Index));
  return row;
}

void TVXListBoxItems::Clear() {
  while (!rows_.empty()) {
    // The row is popped before Free, so its destructor finds nothing left to erase.
    TVXListBoxItem* row = rows_.back();
    rows_.pop_back();
    row->Free();
  }
  // Nothing left to scroll or select.
  TVXListBox* lb = listBox_;
  lb->Client()->SetHeight(0);
  lb->Client()->SetTop(lb->ClientHomeTop());
  // The selection is cleared directly, without calling SetItemIndex, so OnChange does not fire.
  lb->itemIndex_ = -1;
}

TVXListBoxItem* TVXListBoxItems::GetItem(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return rows_[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------
// TVXListBox

TVXListBox::TVXListBox(TVXComponent* owner) : TVXScrollControl(owner) {
  SetColor(0xFFFFFFu);
  // Column 0 holds each row's Text; it is added before any row exists.
  AddColumn("");
  // Rows are processed by the list itself, which leaves out those it cannot see.
  Client()->ProcessChildren = false;
}

TVXListBox::~TVXListBox() {
  EndLife();
  // The rows are freed with the other owned controls; the list only forgets them.
  Items.rows_.clear();
}

void TVXListBox::SetItemIndex(int32_t index) {
  // With 3 rows, -1, 0, 1 and 2 are accepted. OnChange fires even when the index stays the same.
  if (index < -1 || index > Items.Count() - 1) return;
  itemIndex_ = index;
  for (TVXListBoxItem* row : Items.rows_) row->SetAlpha(0);
  if (TVXListBoxItem* row = Items.GetItem(index)) row->SetAlpha(255);
  if (OnChange) OnChange(this);
}

void TVXListBox::SetItemHeight(int32_t height) {
  // Scrolling and the count of rows seen divide by it.
  itemHeight_ = std::max(1, vx::ClampCoordinate(height));
  TVXPanel* client = Client();
  client->SetTop(ClientHomeTop());
  for (int32_t i = 0; i < Items.Count(); ++i) {
    TVXListBoxItem* row = Items.rows_[static_cast<size_t>(i)];
    row->SetTop(Clamp32(int64_t{i} * itemHeight_ + client->Top() + 1));
    row->SetHeight(itemHeight_);
  }
  // With no rows the client keeps its current height.
  if (Items.Count() > 0) client->SetHeight(Clamp32(int64_t{Items.Count()} * itemHeight_));
}

int32_t TVXListBox::VisibleRows() const {
  // Example: view height 100 with rows of 15 gives 99 / 15 = 6 rows.
  return std::max(0, ViewHeight() - 1) / itemHeight_;
}

TGfxRect TVXListBox::ClientClip() const {
  TGfxRect r = TVXScrollControl::ClientClip();
  r.Top = std::min(r.Bottom, Clamp32(int64_t{r.Top} + 1));
  const int32_t rows = VisibleRows();
  // With the top at 31 and 6 rows of 15, the bottom becomes 121, so a partly shown row is cut off.
  if (rows > 0) r.Bottom = Clamp32(int64_t{r.Top} + int64_t{rows} * itemHeight_);
  return r;
}

int32_t TVXListBox::MaxScrollOffset() const {
  // A list too low for one whole row still brings each row to the top of the view.
  return Clamp32(std::max<int64_t>(0, int64_t{Items.Count()} - std::max(1, VisibleRows())) * itemHeight_);
}

bool TVXListBox::StepsWhileHeld(int32_t frames) const {
  // With the defaults a held arrow steps at frames 20, 26, 32 and so on, and never at frames 21 to
  // 25.
  return frames >= RepeatDelay && (frames - RepeatDelay) % RepeatEvery == 0;
}

TVXListColumn* TVXListBox::AddColumn(const std::string& caption) {
  auto column = std::make_unique<TVXListColumn>();
  column->Caption = caption;
  column->ListBox = this;
  columns_.push_back(std::move(column));
  // Each row that already exists gets an empty text for the new column.
  for (TVXListBoxItem* row : Items.rows_) row->SubItems.emplace_back();
  return columns_.back().get();
}

TVXListColumn* TVXListBox::GetColumn(int32_t index) const {
  if (index < 0 || index >= ColumnCount()) return nullptr;
  return columns_[static_cast<size_t>(index)].get();
}

void TVXListBox::SetShowHeader(bool value) {
  showHeader_ = value;
  // A hidden header takes no height but keeps columnHeaderHeight_ for when it is shown again.
  SetHeaderHeight(value ? columnHeaderHeight_ : 0);
}

void TVXListBox::SetColumnHeaderHeight(int32_t height) {
  columnHeaderHeight_ = vx::ClampCoordinate(height);
  SetHeaderHeight(columnHeaderHeight_);
}

void TVXListBox::SetSelectionColor4(const TColor4& colours) {
  selectionColor4_ = colours;
  for (TVXListBoxItem* row : Items.rows_) row->SetColor4(colours);
}

void TVXListBox::SetWidth(int32_t value) {
  TVXScrollControl::SetWidth(value);
  // Rows follow the client's width after the scroll control has resized it.
  for (TVXListBoxItem* row : Items.rows_) row->SetWidth(Client()->Width());
}

void TVXListBox::ProcessClient() {
  TVXPanel* client = Client();
  client->Process();
  // Nothing below the client is processed while it is hidden.
  if (!client->Visible()) return;
  const TGfxRect seen = ClientClip();
  // By index, re-reading the count: a handler may change the rows while the list is processed.
  // The usual client holds nothing but the rows, in their order.
  const bool rowsOnly = client->ChildCount() == Items.Count();
  for (int32_t i = 0; i < client->ChildCount(); ++i) {
    TVXCustomControl* child = client->GetChild(i);
    // When the children line up with rows_, a pointer comparison replaces the dynamic_cast.
    // Children that are not rows are always processed fully.
    TVXListBoxItem* row = rowsOnly && i < Items.Count() && Items.rows_[static_cast<size_t>(i)] == child
                              ? Items.rows_[static_cast<size_t>(i)]
                              : dynamic_cast<TVXListBoxItem*>(child);
    if (row != nullptr && !Meets(*row, seen)) {
      row->ProcessUnseen();
    } else {
      child->Process();
    }
  }
}

void TVXListBox::Draw() {
  TVXScrollControl::Draw();
  if (!showHeader_) return;
  TGfxFont* font = GfxFontOf(Font);
  if (font == nullptr) return;
  // Captions use the same column positions and right-alignment rule as the row texts, at the
  // list's top edge.
  int64_t x = int64_t{Left()} + 1;
  const int32_t y = Clamp32(int64_t{Top()} + 1);
  for (const auto& column : columns_) {
    font->TextOut(column->Caption, Clamp32(x + ColumnTextOffset(*column, *font, column->Caption)), y, TextColor,
                  kEffectText);
    x += column->Width;
  }
}

const TVXThemeClass& TVXListBox::StaticThemeClass() {
  using K = TVXThemeKind;
  using L = TVXListBox;
  // The static local is built once, on the first call.
  static const TVXThemeClass info =
      TVXThemeClassBuilder<L, TVXScrollControl>("TVXListBox")
          .Keys(TextThemeKeys())
          .Key("SelectionColor4", K::FourPart, &L::SelectionColor4, &L::SetSelectionColor4)
          .Key("ColumnHeaderHeight", K::Size, &L::ColumnHeaderHeight, &L::SetColumnHeaderHeight)
          .Key("ItemHeight", K::Size, &L::ItemHeight, &L::SetItemHeight)
          // The scroll buttons take the shared arrow pictures.
          .Parts([](L& list) {
            // The scroll bar's arrow buttons get the shared COMMON textures and are returned as
            // the themed parts; a missing bar or button is skipped.
            std::vector<TVXControl*> parts;
            if (TVXScrollBar* bar = list.ScrollBar()) {
              if (TVXButton* up = bar->UpButton()) {
                up->TextureInfo.SetFolder("COMMON");
                up->TextureInfo.SetName("BTN_SCROLLUP");
                parts.push_back(up);
              }
              if (TVXButton* down = bar->DownButton()) {
                down->TextureInfo.SetFolder("COMMON");
                down->TextureInfo.SetName("BTN_SCROLLDOWN");
                parts.push_back(down);
              }
            }
            return parts;
          });
  return info;
}
