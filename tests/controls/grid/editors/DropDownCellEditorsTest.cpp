// The drop-down cell editors opened through the grid's editing flow: each kind edits a cell and
// writes its value back, Escape restores the cell, the focus leaving commits, the keys that
// end or move the edit, refused values, and the colour and image editors' events.
#include "controls/grid/editors/DropDownCellEditors.h"

#include "controls/grid/GridTestSupport.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/gdi/ImageList.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "platform/windows/StdControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A shown grid whose cell (2, 1) is edited with kind; the drop-downs hold a few items.
struct DropDownGrid {
  // Declared before the controls placed on it: members are destroyed in reverse order, so the grid
  // and the button go before their form.
  TForm form;
  TButton other;
  TAdvStringGrid grid;
  // Read by the OnGetEditorType handler whenever the grid asks, so setting it chooses the editor
  // for the next edit of cell (2, 1).
  TEditorType kind = edNormal;
  // One entry for each OnCellValidate call, in order; an empty log means no validation ran.
  std::vector<std::string> log;

  // The handlers set here capture this, so a fixture must stay at the address where it was built
  // and must not be copied or moved. The list editors get their items once, before any edit, and
  // the completion cases depend on those items and their order.
  DropDownGrid() {
    form.SetBounds(0, 0, 520, 320);
    form.Show();
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 480, 240);
    grid.SetColCount(5);
    grid.SetRowCount(4);
    grid.SetColWidths(2, 120);
    grid.SetOptions(grid.Options() | goEditing);
    other.SetParent(&form);
    other.SetBounds(0, 260, 100, 24);
    grid.OnGetEditorType = [this](TAdvStringGrid*, int c, int r, TEditorType& e) {
      // Other cells keep the type the grid passed in.
      if (c == 2 && r == 1) e = kind;
    };
    grid.OnCellValidate = [this](TAdvStringGrid*, int, int, String& v, bool&) {
      log.push_back("validate " + Utf8(v));
    };
    // The three captions start with different characters, so one typed character is enough to
    // complete to one item.
    TGridDetailPickerDropDown& detail = *grid.GetDetailDropDownEditor();
    for (const char16_t* s : {u"りんご", u"みかん", u"ぶどう"}) detail.Items().Add()->SetCaption(s);
    TGridGridDropDown& multi = *grid.GetGridDropDownEditor();
    multi.Columns().Add()->Header = u"都市";
    multi.Columns().Add()->Header = u"国";
    multi.Items().Add()->Text = {u"Tokyo", u"日本"};
    multi.Items().Add()->Text = {u"Osaka", u"日本"};
    multi.Items().Add()->Text = {u"Paris", u"フランス"};
    TGridImageDropDown& image = *grid.GetImagePickerDropDownEditor();
    for (const char16_t* s : {u"猫", u"犬"}) image.Items().Add()->SetCaption(s);
    TGridAdvGridDropDown& inner = *grid.GetAdvGridDropDownEditor();
    inner.Columns().Add()->Header = u"果物";
    inner.Columns().Add()->Header = u"産地";
    // The order gives Apple index 0, Banana 1 and Apricot 2. Apple and Apricot share "Ap", so
    // "Apr" is the shortest text that picks Apricot.
    for (const char16_t* s : {u"Apple", u"Banana", u"Apricot"}) inner.Items().Add()->Text = {s, u"日本"};
    Application()->ProcessMessages();
  }

  // Opens cell (2, 1) with F2; the editor of the kind.
  TAdvCustomDropDown* Open(TEditorType k, const String& text) {
    // Kind and text are set before the key is sent, because the grid asks for the editor type when
    // F2 starts the edit.
    kind = k;
    grid.SetCells(2, 1, text);
    grid.MoveToCell(2, 1);
    SimulateKey(grid, kF2);
    return Editor(k);
  }

  // Gives the grid's editor for a kind whether or not it is open, so a test must still check
  // Visible. Kinds without a case here give null.
  TAdvCustomDropDown* Editor(TEditorType k) {
    switch (k) {
      case edTrackbarDropDown: return grid.GetTrackBarDropDownEditor();
      case edMemoDropDown: return grid.GetMemoDropDownEditor();
      case edCalculatorDropDown: return grid.GetCalculatorDropDownEditor();
      case edTimePickerDropDown: return grid.GetTimePickerDropDownEditor();
      case edDetailDropDown: return grid.GetDetailDropDownEditor();
      case edGridDropDown: return grid.GetGridDropDownEditor();
      case edColorPickerDropDown: return grid.GetColorPickerDropDownEditor();
      case edImagePickerDropDown: return grid.GetImagePickerDropDownEditor();
      case edAdvGridDropDown: return grid.GetAdvGridDropDownEditor();
      default: return nullptr;
    }
  }

  // Reads the grid's text and not the editor's, so it shows what has been written back.
  String Cell() { return grid.Cells(2, 1); }
};

// Sends each UTF-16 unit as the text of a key with code 0, so Japanese characters need no key
// code. Editors that react to the key code itself need SimulateKey with a real one.
void Type(TCustomControl& c, const String& s) {
  for (char16_t ch : s) SimulateKey(c, 0, 0, String(1, ch));
}

// With everything selected, the first character typed replaces the old text and does not join it.
void SelectAllAndType(TCustomEdit& e, const String& s) {
  e.SelectAll();
  Type(e, s);
}

// One scenario shared by two tests. The cell starts with before, act works on the open editor, and
// the test then ends the edit: a commit must leave after in the cell, Escape must leave before. An
// act may leave the pop-up open, so the caller has to pick where the ending key goes.
struct EditCase {
  const char* name;
  TEditorType kind;
  const char16_t* before;
  std::function<void(DropDownGrid&, TAdvCustomDropDown&)> act;
  const char16_t* after;
};

// What the user does in each editor; the value the cell holds once the edit ends.
const std::vector<EditCase>& EditCases() {
  // Static, so the table is built once and the returned reference stays valid for all the tests
  // that loop over it.
  static const std::vector<EditCase> cases = {
      {"track bar typed", edTrackbarDropDown, u"3",
       [](DropDownGrid&, TAdvCustomDropDown& e) { SelectAllAndType(e, u"8"); }, u"8"},
      {"memo typed at the end", edMemoDropDown, u"メモ",
       [](DropDownGrid&, TAdvCustomDropDown& e) {
         // End puts the caret behind メモ, so the character is added there and does not replace a
         // selection.
         SimulateKey(e, VK_END);
         Type(e, u"帳");
       },
       u"メモ帳"},
      {"calculator sum typed", edCalculatorDropDown, u"12",
       [](DropDownGrid&, TAdvCustomDropDown& e) { SelectAllAndType(e, u"40+2="); }, u"42.00"},
      {"time picker hour typed", edTimePickerDropDown, u"10:30:00",
       [](DropDownGrid&, TAdvCustomDropDown& e) {
         // Digits typed from position 0 overwrite the hour only: 10:30:00 becomes 09:30:00.
         e.SetSelStart(0);
         Type(e, u"09");
       },
       u"09:30:00"},
      {"detail list completed", edDetailDropDown, u"りんご",
       [](DropDownGrid&, TAdvCustomDropDown& e) { SelectAllAndType(e, u"み"); }, u"みかん"},
      {"multi-column list completed", edGridDropDown, u"Tokyo",
       [](DropDownGrid&, TAdvCustomDropDown& e) { SelectAllAndType(e, u"O"); }, u"Osaka"},
      {"colour chosen in the open list", edColorPickerDropDown, u"",
       [](DropDownGrid& f, TAdvCustomDropDown& e) {
         // Starts at index 1, so that Down in the open list lands on the next colour, Green.
         f.grid.GetColorPickerDropDownEditor()->SetItemIndex(1);
         SimulateKey(e, kF4);
         // A failing ASSERT returns from this lambda only; the test that called it goes on.
         ASSERT_TRUE(e.DroppedDown());
         // Down stays with the open list.
         SimulateKey(*e.DropDownControl(), VK_DOWN);
         ASSERT_TRUE(e.Visible());
       },
       u"Green"},
      {"image chosen", edImagePickerDropDown, u"猫",
       [](DropDownGrid& f, TAdvCustomDropDown&) { f.grid.GetImagePickerDropDownEditor()->SetItemIndex(1); },
       u"犬"},
      {"grid drop-down row chosen in the open grid", edAdvGridDropDown, u"Banana",
       [](DropDownGrid&, TAdvCustomDropDown& e) {
         // Banana is item 1, so one Down in the open grid reaches item 2, Apricot.
         SimulateKey(e, kF4);
         ASSERT_TRUE(e.DroppedDown());
         SimulateKey(*e.DropDownControl(), VK_DOWN);
         ASSERT_TRUE(e.Visible());
       },
       u"Apricot"},
      {"grid drop-down completed", edAdvGridDropDown, u"Banana",
       [](DropDownGrid&, TAdvCustomDropDown& e) { SelectAllAndType(e, u"Apr"); }, u"Apricot"},
  };
  return cases;
}

TEST(DropDownCellEditors, EachKindEditsTheCellAndWritesItsValueBack) {
  // Return commits in the editor; the focus going to another control commits too.
  for (const bool byFocus : {false, true}) {
    for (const EditCase& c : EditCases()) {
      SCOPED_TRACE(std::string(c.name) + (byFocus ? ", focus leaves" : ", Return"));
      // A new fixture for each case and each way of ending, so no editor state or cell text
      // carries over.
      DropDownGrid f;
      TAdvCustomDropDown* editor = f.Open(c.kind, c.before);
      ASSERT_NE(editor, nullptr);
      ASSERT_TRUE(editor->Visible());
      ASSERT_TRUE(editor->Focused());
      EXPECT_FALSE(f.grid.EditorMode()) << "the text editor stays closed";
      c.act(f, *editor);
      if (byFocus) {
        // Closed first, so that the focus change alone is what ends the edit.
        if (editor->DroppedDown()) editor->HideDropDown(false);
        f.other.SetFocus();
      } else {
        // While the pop-up is open its control handles the keys, so Return goes there; otherwise
        // it goes to the editor.
        SimulateKey(editor->DroppedDown() ? *editor->DropDownControl() : *editor, VK_RETURN);
      }
      Application()->ProcessMessages();
      EXPECT_FALSE(editor->Visible());
      // Ending the edit disables the editor as well as hiding it.
      EXPECT_FALSE(editor->Enabled());
      EXPECT_FALSE(editor->DroppedDown());
      EXPECT_EQ(Utf8(f.Cell()), Utf8(c.after));
    }
  }
}

TEST(DropDownCellEditors, EscapeRestoresTheCell) {
  for (const EditCase& c : EditCases()) {
    SCOPED_TRACE(c.name);
    DropDownGrid f;
    // A known colour in the cell before the edit. The colour case picks Green in its list, and
    // Escape must leave this value alone.
    f.grid.SetColors(2, 1, 0x00FF00);
    TAdvCustomDropDown* editor = f.Open(c.kind, c.before);
    ASSERT_NE(editor, nullptr);
    c.act(f, *editor);
    SimulateKey(editor->DroppedDown() ? *editor->DropDownControl() : *editor, VK_ESCAPE);
    Application()->ProcessMessages();
    EXPECT_FALSE(editor->Visible());
    EXPECT_FALSE(editor->DroppedDown());
    EXPECT_EQ(Utf8(f.Cell()), Utf8(c.before));
    EXPECT_EQ(f.grid.Colors(2, 1), TColor(0x00FF00)) << "the colour editor's choice is dropped";
    // Escape ends the edit without moving the grid, so the cell just edited is still the current
    // one.
    EXPECT_EQ(f.grid.Col(), 2);
    EXPECT_EQ(f.grid.Row(), 1);
  }
}

// Each case changes the value, sends one key to the closed editor and looks at where the grid ends
// up. From row 1, Down leads to row 2 and Up to row 0, while Page Down ends the edit without
// moving or validating.
TEST(DropDownCellEditors, NavigationKeysEndTheEditAndMoveTheGrid) {
  const struct {
    TEditorType kind;
    TKey key;
    int row;          // the grid's row afterwards
    bool validated;   // OnCellValidate ran
  } cases[] = {
      {edMemoDropDown, VK_DOWN, 2, true},
      {edMemoDropDown, VK_UP, 0, true},
      {edMemoDropDown, VK_NEXT, 1, false},
      {edDetailDropDown, VK_DOWN, 2, true},
      // The colour editor does not validate the arrows.
      {edColorPickerDropDown, VK_DOWN, 2, false},
      {edImagePickerDropDown, VK_UP, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " key " << c.key);
    DropDownGrid f;
    // With a fixed header row the Up cases could not end at row 0.
    f.grid.SetFixedRows(0);
    TAdvCustomDropDown* editor = f.Open(c.kind, u"りんご");
    ASSERT_TRUE(editor->Visible());
    // A value other than the cell's, so that validation has something to see.
    if (c.kind == edColorPickerDropDown) f.grid.GetColorPickerDropDownEditor()->SetItemIndex(4);
    else if (c.kind == edImagePickerDropDown) f.grid.GetImagePickerDropDownEditor()->SetItemIndex(1);
    else SelectAllAndType(*editor, u"ぶ");
    SimulateKey(*editor, c.key);
    Application()->ProcessMessages();
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(f.grid.Row(), c.row);
    EXPECT_EQ(f.grid.Col(), 2);
    // The handler logs each call, so a log that is not empty means the value went through
    // validation.
    EXPECT_EQ(!f.log.empty(), c.validated);
  }
}

// Calls PlaceCaretAt three times: inside with a request, inside without one, and outside with one.
// The first alone moves the caret and clears the request; a point outside leaves the request set
// for a later call.
TEST(DropDownCellEditors, TheCaretGoesUnderTheMouseOnlyOnRequestAndInside) {
  // A minimal host in place of the grid. It must outlive the memo, which is built on a reference
  // to it, and so is declared first.
  struct CaretHost : TCellEditorHost {
    bool request = true;
    bool CaretPositioning() override { return request; }
    void ClearCaretPositioning() override { request = false; }
  } host;
  TForm form;
  form.SetBounds(0, 0, 300, 100);
  form.Show();
  TGridMemoDropDown memo(host);
  memo.SetParent(&form);
  memo.SetBounds(0, 0, 200, 22);
  memo.WriteText(u"abcdef");
  // Starts at the end, so that a move to index 3 can be seen.
  memo.SetSelStart(6);
  // The canvas gets the control's font, so that TextWidth measures the text as the memo shows it.
  memo.Canvas().Font().Assign(memo.Font());
  // The x position where "abc" ends. One pixel further is still nearest to the gap between c and
  // d, which is caret index 3.
  const int afterC = memo.GetEditRect().Left + memo.Canvas().TextWidth(u"abc");
  memo.PlaceCaretAt({afterC + 1, 10});
  EXPECT_EQ(memo.SelStart(), 3);
  EXPECT_FALSE(host.request) << "the request is used up";
  // Without a request, or outside the control, the caret stays.
  memo.PlaceCaretAt({2, 10});
  EXPECT_EQ(memo.SelStart(), 3);
  host.request = true;
  // y = 40 lies below the control, which is 22 high.
  memo.PlaceCaretAt({afterC, 40});
  EXPECT_EQ(memo.SelStart(), 3);
  EXPECT_TRUE(host.request);
}

// The same key has two results: with the list open the edit goes on, and with it closed the edit
// ends. The grid stays on row 1 in both, as Page Down does not move it.
TEST(DropDownCellEditors, PageDownGoesToTheOpenColourListButEndsTheClosedEdit) {
  DropDownGrid f;
  TAdvCustomDropDown* editor = f.Open(edColorPickerDropDown, u"");
  SimulateKey(*editor, kF4);
  ASSERT_TRUE(editor->DroppedDown());
  // Sent to the editor and not to the pop-up's control, to show that the editor itself takes the
  // open list into account.
  SimulateKey(*editor, VK_NEXT);
  EXPECT_TRUE(editor->Visible());
  EXPECT_TRUE(editor->DroppedDown());
  editor->HideDropDown(false);
  SimulateKey(*editor, VK_NEXT);
  Application()->ProcessMessages();
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(f.grid.Row(), 1);
}

TEST(DropDownCellEditors, ARefusedValueKeepsTheEditorOpenWithTheLastValidValue) {
  DropDownGrid f;
  // Replaces the fixture's logging handler, so the log stays empty in this test. Only the text 5
  // is refused.
  f.grid.OnCellValidate = [](TAdvStringGrid*, int, int, String& v, bool& valid) {
    valid = v != u"5";
  };
  TAdvCustomDropDown* editor = f.Open(edTrackbarDropDown, u"3");
  SelectAllAndType(*editor, u"5");
  SimulateKey(*editor, VK_RETURN);
  Application()->ProcessMessages();
  ASSERT_TRUE(editor->Visible()) << "a refused value leaves the editor open";
  EXPECT_EQ(editor->Text(), u"5") << "the value the validation left";
  // The selection covers the whole one-character text, so the next typing would replace the
  // refused value.
  EXPECT_EQ(editor->SelStart(), 0);
  EXPECT_EQ(editor->SelLength(), 1) << "all selected";
  EXPECT_EQ(f.Cell(), u"3") << "the refused value stays out of the cell";
  // A second Return validates again.
  int refusals = 0;
  // Set after the first Return, so the one refusal counted below comes from the second Return
  // alone.
  f.grid.OnCellValidate = [&](TAdvStringGrid*, int, int, String& v, bool& valid) {
    valid = v != u"5";
    if (!valid) ++refusals;
  };
  SimulateKey(*editor, VK_RETURN);
  Application()->ProcessMessages();
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(refusals, 1);
  SelectAllAndType(*editor, u"7");
  SimulateKey(*editor, VK_RETURN);
  Application()->ProcessMessages();
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(f.Cell(), u"7");
}

// The typed ぶ completes to ぶどう, and Tab then commits it and moves from column 2 to column 3.
TEST(DropDownCellEditors, TabWithGoTabsCommitsAndMovesToTheNextCell) {
  DropDownGrid f;
  f.grid.SetOptions(f.grid.Options() | goTabs);
  TAdvCustomDropDown* editor = f.Open(edDetailDropDown, u"りんご");
  // The editor has to claim Tab for itself, or the key would be used to move the focus between the
  // form's controls.
  EXPECT_TRUE(editor->WantsSpecialKey(VK_TAB));
  SelectAllAndType(*editor, u"ぶ");
  SimulateKey(*editor, VK_TAB);
  Application()->ProcessMessages();
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(f.Cell(), u"ぶどう");
  EXPECT_EQ(f.grid.Col(), 3);
}

// The keys build 12 + 3 without an equals sign. Return works out the sum first, so both the
// validation and the cell see 15.00 and not the unfinished entry.
TEST(DropDownCellEditors, CalculatorReturnAppliesThePendingOperation) {
  DropDownGrid f;
  TAdvCustomDropDown* editor = f.Open(edCalculatorDropDown, u"12");
  // Moves the caret behind 12, so the next key does not act on selected text.
  SimulateKey(*editor, VK_END);
  // The operator and the digit carry real key codes as well as their text, unlike the characters
  // sent by Type.
  SimulateKey(*editor, VK_ADD, 0, u"+");
  SimulateKey(*editor, '3', 0, u"3");
  SimulateKey(*editor, VK_RETURN);
  Application()->ProcessMessages();
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(f.Cell(), u"15.00");
  ASSERT_FALSE(f.log.empty());
  EXPECT_EQ(f.log.back(), "validate 15.00");
}

TEST(DropDownCellEditors, ColourAndImageEditorsReportChoicesAndWriteTheCellGraphics) {
  DropDownGrid f;
  std::vector<std::string> events;
  // Receives colour and name as plain values and can only report them; OnColorSelected below takes
  // both by reference and can replace them.
  f.grid.OnColorSelect = [&](TAdvStringGrid*, int c, int r, TColor colour, const String& v) {
    events.push_back("select " + std::to_string(c) + "," + std::to_string(r) + " " +
                     std::to_string(colour) + " " + Utf8(v));
  };
  // The handler turns the chosen colour into another and renames it.
  f.grid.OnColorSelected = [&](TAdvStringGrid*, int, int, TColor& colour, String& v) {
    colour = 0x0000FF;
    v = u"赤";
  };
  TAdvCustomDropDown* editor = f.Open(edColorPickerDropDown, u"");
  f.grid.GetColorPickerDropDownEditor()->SetItemIndex(3);
  SimulateKey(*editor, VK_RETURN);
  Application()->ProcessMessages();
  ASSERT_EQ(events.size(), 1u);
  // 32896 is 0x008080, red and green at half strength. The event reports the editor's own choice,
  // while the cell gets what the other handler put in its place.
  EXPECT_EQ(events[0], "select 2,1 32896 Olive");
  EXPECT_EQ(f.Cell(), u"赤");
  EXPECT_EQ(f.grid.Colors(2, 1), TColor(0x0000FF));

  // An image-list cell takes the index; the editor fills its items from the grid's images.
  DropDownGrid g;
  TCustomImageList images(16, 16);
  for (int i = 0; i < 5; ++i) {
    TPixelImage im(16, 16);
    // Opaque, with red rising by 40 for each image: 0, 40, 80, 120, 160. The five pictures
    // therefore differ.
    im.Fill(0xFF000000u | std::uint32_t(i * 40) << 16);
    images.Add(im);
  }
  g.grid.GridImages = &images;
  // Drops the two items the fixture added, so the five counted below can only come from the image
  // list.
  g.grid.GetImagePickerDropDownEditor()->Items().Clear();
  TCellGraphic* graphic = g.grid.CreateCellGraphic(2, 1);
  // The cell holds an index into the image list and no text, so the editor must find its
  // selection, 3, from this graphic.
  graphic->CellType = ctImageList;
  graphic->CellIndex = 3;
  std::vector<int> selects;
  g.grid.OnImageSelect = [&](TAdvStringGrid*, int, int, int i) { selects.push_back(i); };
  TAdvCustomDropDown* picker = g.Open(edImagePickerDropDown, u"");
  TGridImageDropDown& p = *g.grid.GetImagePickerDropDownEditor();
  EXPECT_EQ(p.Items().Count(), 5);
  EXPECT_EQ(p.GetSelectedImageIndex(), 3);
  p.SetItemIndex(1);
  SimulateKey(*picker, VK_RETURN);
  Application()->ProcessMessages();
  // Starts at a value no image has, so the 1 checked below must come from the call.
  int index = -1;
  EXPECT_TRUE(g.grid.GetImageIndex(2, 1, index));
  EXPECT_EQ(index, 1);
  // Showing the cell's image selects it too.
  EXPECT_EQ(selects, (std::vector<int>{3, 1}));
}

// The memo is the editor that writes through while typing: the cell already reads "ab" with no
// Return sent. The second half changes the lines in the open pop-up and ends the edit by moving to
// another cell.
TEST(DropDownCellEditors, MemoChangesReachTheCellAndEditChange) {
  DropDownGrid f;
  std::vector<std::string> changes;
  f.grid.OnEditChange = [&](TAdvStringGrid*, int c, int r, const String& v) {
    changes.push_back(std::to_string(c) + "," + std::to_string(r) + " " + Utf8(v));
  };
  TAdvCustomDropDown* editor = f.Open(edMemoDropDown, u"a");
  SimulateKey(*editor, VK_END);
  Type(*editor, u"b");
  EXPECT_EQ(f.Cell(), u"ab") << "the memo writes the cell as it changes";
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), "2,1 ab");
  // Lines edited in the open memo arrive as one text.
  editor->ShowDropDown();
  TStringList lines;
  lines.Add(u"一行目");
  lines.Add(u"二行目");
  f.grid.GetMemoDropDownEditor()->SetMemoText(lines);
  editor->HideDropDown(false);
  // Leaving the cell commits without a key. The lines are joined with a carriage return and line
  // feed between them, and none follows the last.
  f.grid.MoveToCell(3, 2);
  Application()->ProcessMessages();
  EXPECT_EQ(f.Cell(), u"一行目\r\n二行目");
}

// The editor's events carry only a button index, and the grid adds the cell being edited, column 2
// and row 1. The header uses index 1 and the footer 0, so a mix-up would show.
TEST(DropDownCellEditors, HeaderAndFooterButtonsReportTheCurrentCell) {
  DropDownGrid f;
  std::vector<std::string> clicks;
  f.grid.OnDropDownHeaderButtonClick = [&](TAdvStringGrid*, int c, int r, int i) {
    clicks.push_back("header " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(i));
  };
  f.grid.OnDropDownFooterButtonClick = [&](TAdvStringGrid*, int c, int r, int i) {
    clicks.push_back("footer " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(i));
  };
  TAdvCustomDropDown* editor = f.Open(edCalculatorDropDown, u"1");
  // The event is called directly, so the pop-up need not be open.
  editor->OnDropDownHeaderButtonClick(editor, 1);
  editor->OnDropDownFooterButtonClick(editor, 0);
  EXPECT_EQ(clicks, (std::vector<std::string>{"header 2,1 1", "footer 2,1 0"}));
}

TEST(DropDownCellEditors, DirectComboDropOpensThePopupAndATypedCharacterArrives) {
  DropDownGrid f;
  // Set before Open, as it decides what happens when the edit starts.
  f.grid.MouseActions.DirectComboDrop = true;
  TAdvCustomDropDown* editor = f.Open(edMemoDropDown, u"x");
  EXPECT_TRUE(editor->DroppedDown());
  editor->HideDropDown(true);
  SimulateKey(*editor, VK_ESCAPE);

  DropDownGrid g;
  // Open is not used here because it sends F2; this edit has to be started by the digit itself.
  g.kind = edTrackbarDropDown;
  g.grid.SetCells(2, 1, u"1");
  g.grid.MoveToCell(2, 1);
  SimulateKey(g.grid, '6', 0, u"6");
  TAdvCustomDropDown* bar = g.grid.GetTrackBarDropDownEditor();
  ASSERT_TRUE(bar->Visible());
  SimulateKey(*bar, VK_RETURN);
  EXPECT_EQ(g.Cell(), u"6") << "the typed character replaces the selected text";
}

// The grid's style reaches the memo but not the track bar, while the border colour of its colour
// tones reaches both.
TEST(DropDownCellEditors, StylesReachTheEditorsButTheTrackBarKeepsItsOwn) {
  DropDownGrid f;
  TGridTrackbarDropDown& bar = *f.grid.GetTrackBarDropDownEditor();
  TGridMemoDropDown& memo = *f.grid.GetMemoDropDownEditor();
  // Taken before the grid's style changes, to compare with afterwards.
  const TZarnicStyle barStyle = bar.GetComponentStyle();
  // The pop-up over the white cells keeps a frame whatever the style leaves it.
  EXPECT_NE(memo.DropDownBorderColor, clNone);
  f.grid.SetComponentStyle(tsOffice2010Black);
  EXPECT_EQ(memo.GetComponentStyle(), tsOffice2010Black);
  EXPECT_NE(memo.DropDownBorderColor, clNone);
  EXPECT_EQ(bar.GetComponentStyle(), barStyle);
  TColorTones tones;
  tones.Background.BorderColor = 0x123456;
  f.grid.SetColorTones(tones);
  EXPECT_EQ(bar.BorderColor(), TColor(0x123456));
  EXPECT_EQ(memo.BorderColor(), TColor(0x123456));
}

TEST(DropDownCellEditors, TheGridDropDownShowsTheCellsItemAndItsInnerGrid) {
  DropDownGrid f;
  // Open returns the base type. For this kind the object comes from GetAdvGridDropDownEditor, so
  // the downcast holds.
  auto* editor = static_cast<TGridAdvGridDropDown*>(f.Open(edAdvGridDropDown, u"Apr"));
  ASSERT_TRUE(editor->Visible());
  EXPECT_EQ(editor->ItemIndex(), 2) << "the first item the cell text starts";
  ASSERT_NE(editor->GetDropDownGrid(), nullptr);
  EXPECT_TRUE(editor->GetDropDownGrid()->FixedRowAlways);
  SimulateKey(*editor, VK_ESCAPE);
  f.grid.SetCells(2, 1, u"");
  // The result is not needed: the grid uses the same editor object again, and the pointer from the
  // first edit is read below.
  f.Open(edAdvGridDropDown, u"");
  EXPECT_EQ(editor->ItemIndex(), 0) << "an empty cell starts at the first item";
}

}  // namespace
