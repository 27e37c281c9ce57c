/*
 * A combo box built on the edit control. It owns a drop button and a list box as child parts. The
 * button toggles the list, and choosing a row copies the row's text into the edit, closes the list
 * and fires OnChange. LayoutParts sets the button as a square at the right end and the list
 * directly below. Item index, selection colour and item height pass straight through to the list,
 * and the theme class hands both parts on to be themed.
 */
#include "framework/VXComboBox.h"

#include <algorithm>

#include "core/Checked.h"
#include "framework/VXEngine.h"
#include "render/GfxDevice.h"
#include "render/GfxFonts.h"

namespace {
constexpr int32_t kComboListHeight = 200;

// The drop-down ends on a whole row: the rows nearest to 200 pixels, plus the list's frame (its
// two border lines and the line above the first row).
int32_t ComboListHeight(int32_t itemHeight) {
  const int32_t row = std::max(1, itemHeight);
  // An item height below 1 counts as 1, so the division is defined. For height 18: (197 + 9) / 18
  // = 11 rows, giving 198 + 3 = 201 pixels. For height 500 the rounding gives 0, which is raised
  // to one row, giving 503.
  return std::max(1, (kComboListHeight - 3 + row / 2) / row) * row + 3;
}

int32_t Clamp32(int64_t v) { return vx::ClampCoordinate(v); }

}  // namespace

TVXComboBox::TVXComboBox(TVXComponent* owner) : TVXEdit(owner) {
  SetAlpha(255);
  dropButton_ = new TVXButton(this);
  dropButton_->SetParent(this);
  dropButton_->OnClick = [this](TVXComponent*) { SetDroppedDown(!droppedDown_); };
  list_ = new TVXListBox(this);
  list_->SetParent(this);
  // The qualified call uses the base SetVisible rather than any override in the list box, so the
  // list starts hidden.
  list_->TVXControl::SetVisible(false);
  list_->SetShowHeader(false);
  // Any change of the list's selection goes through Select, so picking a row also closes the list.
  list_->OnChange = [this](TVXComponent*) { Select(); };
  LayoutParts();
}

void TVXComboBox::LayoutParts() {
  // Does nothing until both parts exist.
  if (dropButton_ == nullptr || list_ == nullptr) return;
  dropButton_->SetTop(Top());
  // The sum is taken in 64 bits, then clamped. Example: Left 10, Width 120 and Height 20 put a 20
  // by 20 button at x 110, flush with the right edge.
  dropButton_->SetLeft(Clamp32(int64_t{Left()} + Width() - Height()));
  dropButton_->SetWidth(Height());
  dropButton_->SetHeight(Height());
  list_->SetTop(Clamp32(int64_t{Top()} + Height()));
  list_->SetLeft(Left());
  list_->SetWidth(Width());
  list_->SetHeight(ComboListHeight(list_->ItemHeight()));
}

void TVXComboBox::SetDroppedDown(bool value) {
  if (value) {
    // DropDown and CloseUp each fire their own event and set droppedDown_, which the drop button's
    // click toggles.
    DropDown();
  } else {
    CloseUp();
  }
}

void TVXComboBox::DropDown() {
  list_->SetVisible(true);
  droppedDown_ = true;
  Host().SetOpenControl(this);
  if (OnDropDown) OnDropDown(this);
}

void TVXComboBox::CloseUp() {
  // Every close-up is told, also one of a list that was not open.
  list_->SetVisible(false);
  droppedDown_ = false;
  if (OnCloseUp) OnCloseUp(this);
}

int32_t TVXComboBox::ItemIndex() const { return list_->ItemIndex(); }

void TVXComboBox::SetItemIndex(int32_t index) { list_->SetItemIndex(index); }

void TVXComboBox::SetSelectionColor4(const TColor4& colours) { list_->SetSelectionColor4(colours); }

void TVXComboBox::SetItemHeight(int32_t height) {
  itemHeight_ = height;
  list_->SetItemHeight(height);
  LayoutParts();
}

void TVXComboBox::SetColor4(const TColor4& colours) {
  TVXEdit::SetColor4(colours);
  if (list_ != nullptr) list_->SetColor4(colours);
}

void TVXComboBox::Select() {
  // When the index names no row, GetItem gives null and the text stays as it was. The list still
  // closes and OnChange still fires.
  if (TVXListBoxItem* row = list_->Items.GetItem(list_->ItemIndex())) SetText(row->Text);
  CloseUp();
  if (OnChange) OnChange(this);
}

const TVXThemeClass& TVXComboBox::StaticThemeClass() {
  using K = TVXThemeKind;
  using C = TVXComboBox;
  static const TVXThemeClass info =
      TVXThemeClassBuilder<C, TVXEdit>("TVXComboBox")
          .Key("SelectionColor4", K::FourPart,
               [](const C& c) { return c.List() != nullptr ? c.List()->SelectionColor4() : TColor4{}; },
               &C::SetSelectionColor4)
          .Key("ItemHeight", K::Size, &C::ItemHeight, &C::SetItemHeight)
          // The list is themed as a list box; the drop button takes the shared arrow picture.
          .Parts([](C& combo) {
            std::vector<TVXControl*> parts;
            // Only parts that exist are returned: the list first, then the button.
            if (TVXListBox* list = combo.List()) parts.push_back(list);
            if (TVXButton* drop = combo.DropButton()) {
              drop->TextureInfo.SetFolder("COMMON");
              drop->TextureInfo.SetName("BTN_SCROLLDOWN");
              parts.push_back(drop);
            }
            return parts;
          });
  return info;
}
