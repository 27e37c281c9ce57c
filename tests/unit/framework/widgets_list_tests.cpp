// List boxes, scroll boxes, combo boxes and page controls: the draw log of a list with a header,
// scroll limits, rows outside the client area, selection and clearing, nested clips, and
// scripted mouse input through the main window's routing.
#include <array>
#include <random>
#include <set>

#include "widgets_fixture.h"

using wtest::Screen;
using wtest::WidgetHost;

namespace {

TVXListBox* MakeList(Screen& screen, int32_t rows, int32_t left = 100, int32_t top = 100, int32_t width = 200,
                     int32_t height = 100) {
  auto* lb = new TVXListBox(&screen.root);
  lb->SetParent(&screen.root);
  lb->SetName("LB_TEST");
  lb->Font.SetName("Fixed");
  lb->SetBounds(left, top, width, height);
  for (int32_t i = 0; i < rows; ++i) lb->Items.Add("ROW" + std::to_string(i));
  return lb;
}

int CountRowFills(const vxtest::RecordingDevice& d, int32_t rowLeft) {
  int n = 0;
  for (const auto& c : d.CallsOf("FillQuad")) n += c.Bounds().Left == rowLeft ? 1 : 0;
  return n;
}

}  // namespace

TEST(ListBoxDrawing, OneListWithAHeaderDrawsInThisOrder) {
  WidgetHost host;
  Screen screen(host);
  TVXListBox* lb = MakeList(screen, 0, 100, 100, 300, 120);
  lb->SetShowHeader(true);
  lb->GetColumn(0)->Caption = "NAME";
  lb->GetColumn(0)->Width = 150;
  lb->AddColumn("BANK")->Width = 80;
  lb->SetSelectionColor4(Color4(0x00FF8800u));
  const std::vector<std::pair<std::string, std::string>> rows = {{"ALICE", "100"}, {"BOB", "20"}, {"CAROL", "3"}};
  for (const auto& [name, bank] : rows) lb->Items.Add(name)->SubItems.push_back(bank);
  lb->SetItemIndex(1);

  host.Recorder.ClearCalls();
  screen.Frame();
  EXPECT_EQ(wtest::Summary(host.Recorder, host.FontImage()),
            (std::vector<std::string>{
                "FillQuad 100,100,400,220",  // the list
                "Clip 101,127,399,217",      // the rows seen: 6 whole ones of 15, from the first row's top
                "FillQuad 101,126,388,171",  // the client panel, 3 rows high
                "FillQuad 102,127,389,142", "Text 103,128 5", "Text 253,128 3",  // ALICE 100
                "FillQuad 102,142,389,157", "Text 103,143 3", "Text 253,143 2",  // BOB 20
                "FillQuad 102,157,389,172", "Text 103,158 5", "Text 253,158 1",  // CAROL 3
                "Clip 0,0,800,600",
                "FillQuad 389,127,399,220",  // the scroll bar and its two buttons
                "Clip 389,127,399,137", "FillQuad 389,127,399,137", "Clip 0,0,800,600",
                "Clip 389,210,399,220", "FillQuad 389,210,399,220", "Clip 0,0,800,600",
                "Text 101,101 4", "Text 251,101 4",  // the column captions
                "WireQuad 100,100,400,220",  // the border
            }));
  // Only the selected row shows its bar; every row's text is near-black.
  const auto fills = host.Recorder.CallsOf("FillQuad");
  EXPECT_EQ(fills[2].Colours[0], 0x00FF8800u);
  EXPECT_EQ(fills[3].Colours[0], 0xFFFF8800u);
  EXPECT_EQ(fills[4].Colours[0], 0x00FF8800u);
  EXPECT_EQ(host.Recorder.CallsOf("WireQuad")[0].Colours[0], 0xFF0000FFu);
  for (const auto& c : host.Recorder.CallsOf("TextureMap")) EXPECT_EQ(c.Colours[0], TVXListBox::TextColor);
  EXPECT_EQ(wtest::DrawnTexts(host.Recorder, host.FontImage()),
            (std::vector<std::string>{"ALICE", "100", "BOB", "20", "CAROL", "3", "NAME", "BANK"}));
}

// For random lists: a click on an arrow moves exactly one row, holding the down arrow ends where
// clicking ends, with the last row whole at the bottom; every row seen lies whole inside the
// border below the header, and every row can be clicked.
TEST(ListBoxScrolling, EveryRowIsReachableWholeByClicksAndByHolding) {
  std::mt19937 rng(4711);
  const int lists = std::getenv("VX_QUICK") != nullptr ? 40 : 150;
  for (int round = 0; round < lists; ++round) {
    WidgetHost host;
    Screen screen(host);
    // Heights around whole rows (the header, the pixel above the first row and the border's
    // two lines besides), tall enough below the header for both arrows.
    const int32_t rows = static_cast<int32_t>(rng() % 31), header = rng() % 2 == 0 ? static_cast<int32_t>(rng() % 31) : 0;
    const int32_t ih = 8 + static_cast<int32_t>(rng() % 33), off = std::array<int32_t, 4>{-1, 0, 1, ih / 2}[rng() % 4];
    const int32_t height = std::max(header + 25, header + 3 + static_cast<int32_t>(rng() % 12) * ih + off);
    TVXListBox* lb = MakeList(screen, rows, 100, 100, 200, height);
    lb->SetItemHeight(ih);
    if (header > 0) lb->SetColumnHeaderHeight(header);
    SCOPED_TRACE(std::to_string(rows) + " rows of " + std::to_string(ih) + " in " + std::to_string(height) +
                 " below a header of " + std::to_string(header));
    // Inside the border and below the header.
    const int32_t inTop = lb->Top() + 1 + header, inBottom = lb->Top() + height - 1;
    const bool oneFits = inBottom - (inTop + 1) >= ih;
    std::set<int32_t> picked;
    // Checks the rows the list shows and clicks each; answers the first row shown.
    auto seen = [&] {
      const TGfxRect clip = lb->ClientClip();
      EXPECT_GE(clip.Top, inTop);
      EXPECT_LE(clip.Bottom, inBottom);
      int32_t first = -1;
      for (int32_t i = 0; i < rows; ++i) {
        const TVXListBoxItem* row = lb->Items.GetItem(i);
        if (row->Top() + ih <= clip.Top || row->Top() >= clip.Bottom) continue;
        if (first < 0) first = i;
        if (!oneFits) continue;
        EXPECT_GE(row->Top(), inTop) << "row " << i << " cut at the top";
        EXPECT_LE(row->Top() + ih, inBottom) << "row " << i << " cut at the bottom";
        screen.Click(150, row->Top() + ih / 2);
        if (lb->ItemIndex() == i) picked.insert(i);
      }
      return first;
    };
    auto click = [&](TVXButton* arrow) {
      const int32_t before = lb->Client()->Top();
      screen.Click(arrow->Left() + 5, arrow->Top() + 5);
      return lb->Client()->Top() - before;
    };

    TVXButton* down = lb->ScrollBar()->DownButton();
    TVXButton* up = lb->ScrollBar()->UpButton();
    EXPECT_EQ(seen(), rows > 0 ? 0 : -1);
    int32_t clicks = 0;
    for (int32_t moved; (moved = click(down)) != 0; ++clicks) {
      ASSERT_EQ(moved, -ih) << "click " << clicks;
      EXPECT_EQ(seen(), clicks + 1);
    }
    if (rows > 0 && oneFits) {
      const TVXListBoxItem* last = lb->Items.GetItem(rows - 1);
      // The last row ends the view when the rows overflow it, and lies in it when they fit.
      if (clicks > 0) {
        EXPECT_EQ(last->Top() + ih, lb->ClientClip().Bottom);
      }
      EXPECT_LE(last->Top() + ih, lb->ClientClip().Bottom);
      EXPECT_EQ(picked.size(), static_cast<size_t>(rows)) << "a row never shown whole";
    }
    const int32_t end = lb->Client()->Top();
    for (int32_t i = 0; i < clicks; ++i) ASSERT_EQ(click(up), ih);
    EXPECT_EQ(click(up), 0);
    EXPECT_EQ(lb->Client()->Top(), lb->ClientHomeTop());

    // Held: one row at once, then rows again after the repeat delay, to the same end.
    screen.Move(down->Left() + 5, down->Top() + 5);
    screen.Press(down->Left() + 5, down->Top() + 5);
    EXPECT_EQ(lb->Client()->Top(), lb->ClientHomeTop() - (clicks > 0 ? ih : 0)) << "the press steps at once";
    std::vector<int32_t> tops;
    for (int32_t f = 0; f < TVXListBox::RepeatDelay + TVXListBox::RepeatEvery * (rows + 1); ++f) {
      screen.Frame();
      tops.push_back(lb->Client()->Top());
    }
    screen.Release(down->Left() + 5, down->Top() + 5);
    EXPECT_EQ(lb->Client()->Top(), end);
    if (clicks > 1) {
      EXPECT_EQ(tops[TVXListBox::RepeatDelay - 2], lb->ClientHomeTop() - ih);
      EXPECT_EQ(tops[TVXListBox::RepeatDelay - 1], lb->ClientHomeTop() - 2 * ih);
    }
  }
}

TEST(ListBoxScrolling, RowsOutsideTheClientAreaAreNeitherDrawnNorHit) {
  WidgetHost host;
  Screen screen(host);
  TVXListBox* lb = MakeList(screen, 10);
  int changes = 0;
  lb->OnChange = [&](TVXComponent*) { ++changes; };
  for (int i = 0; i < 30; ++i) lb->ScrollDown();
  ASSERT_EQ(lb->Client()->Top(), 41);

  host.Recorder.ClearCalls();
  screen.Frame();
  // Rows 4..9 fill the view (102..192); rows 0..3 lie wholly above it.
  EXPECT_EQ(CountRowFills(host.Recorder, 102), 6);
  EXPECT_EQ(wtest::DrawnTexts(host.Recorder, host.FontImage()).front(), "ROW4");

  // Row 1 lies above the list, row 3 above the view inside it: neither is a target.
  screen.Click(150, 60);
  screen.Click(150, 98);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(lb->ItemIndex(), -1);
  screen.Click(150, 105);
  EXPECT_EQ(lb->ItemIndex(), 4);
  EXPECT_EQ(changes, 1);
  // Hovering stops at the clip too.
  screen.Move(150, 60);
  EXPECT_FALSE(lb->Items.GetItem(1)->Hovered());
  screen.Move(150, 120);
  EXPECT_TRUE(lb->Items.GetItem(5)->Hovered());
}

TEST(ListBoxSelection, IndexRangeClearingAndColumns) {
  WidgetHost host;
  Screen screen(host);
  TVXListBox* lb = MakeList(screen, 3);
  std::vector<int32_t> changes;
  lb->OnChange = [&](TVXComponent*) { changes.push_back(lb->ItemIndex()); };
  lb->SetItemIndex(2);
  EXPECT_EQ(lb->Items.GetItem(2)->Alpha(), 255);
  lb->SetItemIndex(3);   // one past the end: ignored
  lb->SetItemIndex(-2);  // below -1: ignored
  EXPECT_EQ(lb->ItemIndex(), 2);
  lb->SetItemIndex(-1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lb->Items.GetItem(i)->Alpha(), 0);
  EXPECT_EQ(changes, (std::vector<int32_t>{2, -1}));

  // Names and indices.
  EXPECT_EQ(lb->Items.GetItem(1)->Name(), "ITEM_LB_TEST_1");
  EXPECT_EQ(lb->Items.GetItem(1)->Index, 1);
  EXPECT_EQ(lb->Items.GetItem(3), nullptr);
  EXPECT_EQ(lb->Items.GetItem(-1), nullptr);

  // A new column gives every row one more sub-item; a row keeps what it stands for.
  lb->Items.GetItem(0)->SubItems.push_back("A");
  lb->AddColumn("X");
  EXPECT_EQ(lb->Items.GetItem(0)->SubItems, (std::vector<std::string>{"A", ""}));
  EXPECT_EQ(lb->Items.GetItem(2)->SubItems, (std::vector<std::string>{""}));
  int player = 7;
  lb->Items.GetItem(2)->Data = &player;
  EXPECT_EQ(lb->Items.GetItem(2)->Data, &player);

  // A new row height lays the rows out again.
  lb->SetItemHeight(20);
  EXPECT_EQ(lb->Items.GetItem(2)->Top(), 101 + 1 + 40);
  EXPECT_EQ(lb->Items.GetItem(2)->Height(), 20);
  EXPECT_EQ(lb->Client()->Height(), 60);

  // Clearing forgets the selection and the scroll range; new rows start at the top again.
  lb->SetItemIndex(1);
  for (int i = 0; i < 5; ++i) lb->Items.Add("MORE");
  for (int i = 0; i < 20; ++i) lb->ScrollDown();
  EXPECT_LT(lb->Client()->Top(), 101);
  changes.clear();
  lb->Items.Clear();
  EXPECT_EQ(lb->Items.Count(), 0);
  EXPECT_EQ(lb->ItemIndex(), -1);
  EXPECT_EQ(lb->Client()->Top(), 101);
  EXPECT_EQ(lb->Client()->Height(), 0);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(lb->Items.Add("NEW")->Top(), 102);
  lb->ScrollDown();
  EXPECT_EQ(lb->Client()->Top(), 101);

  // A row freed on its own leaves the list.
  delete lb->Items.GetItem(0);
  EXPECT_EQ(lb->Items.Count(), 0);
  screen.Frame();
}

TEST(ListBoxLayout, HeaderAndWidthMoveTheClient) {
  WidgetHost host;
  Screen screen(host);
  TVXListBox* lb = MakeList(screen, 2);
  lb->SetColumnHeaderHeight(30);  // also while the header is hidden
  EXPECT_EQ(lb->HeaderHeight(), 30);
  EXPECT_EQ(lb->Client()->Top(), 131);
  EXPECT_EQ(lb->Items.GetItem(0)->Top(), 132);
  lb->SetShowHeader(false);
  EXPECT_EQ(lb->Client()->Top(), 101);
  lb->SetShowHeader(true);
  EXPECT_EQ(lb->ScrollBar()->Top(), 132);
  EXPECT_EQ(lb->ScrollBar()->Height(), 100 - 32);
  lb->SetWidth(300);
  EXPECT_EQ(lb->Client()->Width(), 287);
  EXPECT_EQ(lb->Items.GetItem(1)->Width(), 287);
  EXPECT_EQ(lb->ScrollBar()->Left(), 100 + 287 + 2);
  // Moving the list carries everything.
  lb->SetLeft(0);
  EXPECT_EQ(lb->Items.GetItem(1)->Left(), 2);
  EXPECT_EQ(lb->ScrollBar()->DownButton()->Left(), 289);
}

TEST(ScrollBoxClip, ControlsInsideReturnToTheScrollAreaClip) {
  WidgetHost host;
  Screen screen(host);
  auto* box = new TVXScrollBox(&screen.root);
  box->SetParent(&screen.root);
  box->SetBounds(100, 100, 200, 100);
  auto* a = new TVXLabel(box);
  a->SetParent(box->Client());
  a->SetBounds(110, 110, 50, 20);
  auto* b = new TVXLabel(box);
  b->SetParent(box->Client());
  b->SetBounds(250, 190, 100, 30);  // partly outside
  auto* inner = new TVXScrollBox(box);
  inner->SetParent(box->Client());
  inner->SetBounds(150, 150, 100, 100);  // its area is cut to the outer one
  auto* c = new TVXLabel(inner);
  c->SetParent(inner->Client());
  c->SetBounds(160, 160, 20, 20);

  host.Recorder.ClearCalls();
  screen.Frame();
  std::vector<std::string> clips;
  for (const auto& line : wtest::Summary(host.Recorder, host.FontImage())) {
    if (line.rfind("Clip", 0) == 0) clips.push_back(line);
  }
  EXPECT_EQ(clips, (std::vector<std::string>{
                       "Clip 101,101,299,199",                               // the box's client area, inside its border
                       "Clip 110,110,160,130", "Clip 101,101,299,199",       // label a, then back
                       "Clip 250,190,299,199", "Clip 101,101,299,199",       // label b, cut
                       "Clip 151,151,249,199",                               // the inner box's area
                       "Clip 160,160,180,180", "Clip 151,151,249,199",       // label c, then back
                       "Clip 101,101,299,199",                               // the inner box is done
                       "Clip 239,152,249,162", "Clip 101,101,299,199",       // inner bar buttons,
                       "Clip 239,240,249,240", "Clip 101,101,299,199",       // the lower one unseen
                       "Clip 0,0,800,600",                                   // the outer box is done
                       "Clip 289,102,299,112", "Clip 0,0,800,600",           // outer bar buttons
                       "Clip 289,190,299,200", "Clip 0,0,800,600",
                   }));
}

TEST(ComboBox, PickingARowThroughTheMainWindowsRouting) {
  WidgetHost host;
  Screen screen(host);
  auto* combo = new TVXComboBox(&screen.root);
  combo->SetParent(&screen.root);
  combo->SetName("CBO_PLAYERNAME");
  combo->Font.SetName("Fixed");
  combo->SetBounds(50, 50, 200, 20);
  for (const char* name : {"ALICE", "BOB", "CAROL"}) combo->List()->Items.Add(name);
  int changes = 0, drops = 0, closes = 0;
  combo->OnChange = [&](TVXComponent*) { ++changes; };
  combo->OnDropDown = [&](TVXComponent*) { ++drops; };
  combo->OnCloseUp = [&](TVXComponent*) { ++closes; };

  EXPECT_EQ(combo->DropButton()->Left(), 230);
  EXPECT_EQ(combo->DropButton()->Width(), 20);
  EXPECT_EQ(combo->List()->Top(), 70);
  EXPECT_FALSE(combo->List()->Visible());
  EXPECT_EQ(combo->ItemHeight(), 20);
  EXPECT_EQ(combo->List()->ItemHeight(), 15);
  EXPECT_EQ(combo->List()->Height(), 198);  // 13 whole rows and the frame

  screen.Click(240, 60);  // the drop button
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_TRUE(combo->List()->Visible());
  EXPECT_EQ(host.OpenControl(), combo);
  EXPECT_EQ(drops, 1);

  // The press closes the list; the release over the now hidden row still picks it.
  TVXListBoxItem* bob = combo->List()->Items.GetItem(1);
  const int32_t y = bob->Top() + 5;
  screen.Move(100, y);
  screen.Press(100, y);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(closes, 1);
  screen.Frame();
  screen.Release(100, y);
  EXPECT_EQ(combo->Caption(), "BOB");
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(closes, 2);  // picking the row closes up again, though the list was closed

  // A cleared selection keeps the text.
  combo->SetItemIndex(-1);
  EXPECT_EQ(combo->Caption(), "BOB");
  EXPECT_EQ(changes, 2);
  combo->List()->Items.Clear();
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Caption(), "BOB");

  EXPECT_EQ(closes, 3);  // the cleared selection closed it up once more

  // Opened and then a press anywhere else closes it.
  closes = 0;
  screen.Click(240, 60);
  EXPECT_TRUE(combo->DroppedDown());
  screen.Click(700, 500);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(host.OpenControl(), nullptr);

  // Opening one combo box closes another.
  auto* other = new TVXComboBox(&screen.root);
  other->SetParent(&screen.root);
  other->SetName("CBO_OTHER");
  other->SetBounds(400, 50, 100, 20);
  combo->DropDown();
  other->DropDown();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(host.Closed.back(), "CBO_PLAYERNAME");

  // The entry part still takes typing, at its caret.
  screen.Click(60, 60);
  screen.Type("Z");
  EXPECT_EQ(combo->Caption(), "ZBOB");

  // Colours and selection colours reach the list.
  combo->SetColor4(Color4(0x00123456u));
  EXPECT_EQ(combo->List()->Color4()[0] & 0xFFFFFFu, 0x123456u);
  combo->SetSelectionColor4(Color4(0x00ABCDEFu));
  EXPECT_EQ(combo->List()->SelectionColor4()[0], 0x00ABCDEFu);
  combo->SetItemHeight(20);
  EXPECT_EQ(combo->List()->ItemHeight(), 20);
}

TEST(PageControl, OnlyTheActiveSheetIsProcessedAndOnlyOnce) {
  WidgetHost host;
  Screen screen(host);
  std::vector<std::string> log;
  auto* pc = new TVXPageControl(&screen.root);
  pc->SetParent(&screen.root);
  pc->SetBounds(100, 100, 400, 300);
  std::vector<TVXTabSheet*> sheets;
  for (int i = 0; i < 2; ++i) {
    auto* sheet = new TVXTabSheet(pc);
    auto* tab = new TVXTabSheetButton(pc);
    pc->AddPage(sheet, tab);
    auto* content = new vxtest::LoggingControl<TVXPanel>(sheet, "content" + std::to_string(i), &log);
    content->SetParent(sheet);
    content->SetBounds(120, 150, 50, 50);
    content->LogHooks = true;
    sheets.push_back(sheet);
  }
  std::vector<int32_t> changes;
  pc->OnChange = [&](TVXComponent*) { changes.push_back(pc->ActivePageIndex()); };
  EXPECT_EQ(pc->ActivePageIndex(), -1);
  pc->SetActivePage(sheets[0]);
  EXPECT_EQ(pc->GetSheet(0)->Top(), 120);
  EXPECT_EQ(pc->GetSheet(0)->Height(), 280);
  EXPECT_EQ(pc->GetTabButton(1)->Left(), 200);
  EXPECT_EQ(pc->GetTabButton(1)->Width(), 100);

  log.clear();
  screen.Frame();
  EXPECT_EQ(std::count(log.begin(), log.end(), "content0.Update"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "content1.Update"), 0);

  // A tab's click shows its sheet; the hidden sheet's content is no target.
  screen.Click(250, 110);
  EXPECT_EQ(pc->ActivePage(), sheets[1]);
  EXPECT_FALSE(sheets[0]->Visible());
  log.clear();
  screen.Click(130, 160);
  EXPECT_EQ(std::count(log.begin(), log.end(), "content1.OnClick"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "content0.OnClick"), 0);
  EXPECT_EQ(changes, (std::vector<int32_t>{0, 1}));
  pc->SetActivePage(sheets[1]);  // unchanged: no event
  EXPECT_EQ(changes.size(), 2u);

  // The font goes to the tabs: a name set alone by the next frame, a colour at once.
  pc->Font.SetName("Fixed");
  screen.Frame();
  EXPECT_EQ(pc->GetTabButton(1)->Font.Name(), "Fixed");
  pc->Font.SetColor(0x00102030);
  EXPECT_EQ(pc->GetTabButton(0)->Font.Color(), 0x00102030u);

  // A freed sheet is forgotten safely.
  delete sheets[1];
  EXPECT_EQ(pc->ActivePage(), nullptr);
  screen.Frame();
  pc->SetActivePageIndex(0);
  EXPECT_EQ(pc->ActivePageIndex(), 0);
}
