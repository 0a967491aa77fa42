// The grid's cell editor controls opened through its editing flow: each kind edits a cell and
// hands its value back, with the grid's end-of-edit events.
#include "controls/grid/GridTestSupport.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editors/CellEditorSet.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A shown grid whose cell (2, 1) is edited with Kind; the other cells keep the text editor.
struct EditorGrid {
  // Declared ahead of grid so that the grid, destroyed in reverse order, goes while its parent
  // form still exists.
  TForm form;
  TAdvStringGrid grid;
  std::vector<std::string> log;
  // The type handler reads this each time the grid asks, so changing it switches the editor of
  // cell (2, 1) without installing a new handler.
  TEditorType kind = edNormal;

  // The handlers capture this, so a fixture has to stay where it was built; each test or case
  // makes its own and never copies it.
  EditorGrid() {
    form.SetBounds(0, 0, 500, 300);
    form.Show();
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 460, 260);
    grid.SetColCount(5);
    grid.SetRowCount(4);
    grid.SetOptions(grid.Options() | goEditing);
    // For other cells e is left as the grid passed it in, which is what keeps them on the text
    // editor.
    grid.OnGetEditorType = [this](TAdvStringGrid*, int c, int r, TEditorType& e) {
      if (c == 2 && r == 1) e = kind;
    };
    grid.CellEditors().UnitEditBtnEditor().UnitsRef().Add(u"kg");
    TGridCombo& combo = grid.CellEditors().ComboEditor();
    // The order matters: the combo events log the item index, so 赤 is 0, 青 is 1 and 緑 is 2, as in
    // "combo 2,1 2 緑".
    for (const char16_t* s : {u"赤", u"青", u"緑"}) combo.Items.Add(s);
    grid.OnEditingDone = [this](TAdvStringGrid*) { log.push_back("done"); };
    grid.OnEditCellDone = [this](TAdvStringGrid*, int c, int r) {
      log.push_back("cell done " + std::to_string(c) + "," + std::to_string(r));
    };
    // Only records the value and leaves the validity flag alone. A test that assigns its own
    // OnCellValidate replaces this one and gets no "validate" entries in the log.
    grid.OnCellValidate = [this](TAdvStringGrid*, int c, int r, String& v, bool&) {
      log.push_back("validate " + std::to_string(c) + "," + std::to_string(r) + " " + Utf8(v));
    };
    grid.OnSpinClick = [this](TAdvStringGrid*, int c, int r, int v, bool up) {
      log.push_back("spin " + std::to_string(c) + "," + std::to_string(r) + " " +
                    std::to_string(v) + (up ? " up" : " down"));
    };
    grid.OnFloatSpinClick = [this](TAdvStringGrid*, int, int, double, bool up) {
      log.push_back(up ? "float spin up" : "float spin down");
    };
    grid.OnComboChange = [this](TAdvStringGrid*, int c, int r, int i, const String& s) {
      log.push_back("combo " + std::to_string(c) + "," + std::to_string(r) + " " +
                    std::to_string(i) + " " + Utf8(s));
    };
    // The text comes by reference, and what is appended here ends up in the cell: the button case
    // starts with 送る and expects 送る!.
    grid.OnEllipsClick = [this](TAdvStringGrid*, int, int, String& s) {
      log.push_back("ellipsis");
      s += u"!";
    };
    grid.OnUnitChanged = [this](TAdvStringGrid*, int, int, const String& u) {
      log.push_back("unit " + Utf8(u));
    };
    grid.OnButtonClick = [this](TAdvStringGrid*, int c, int r) {
      log.push_back("button " + std::to_string(c) + "," + std::to_string(r));
    };
    Application()->ProcessMessages();
  }

  // Typed access to the spin, needed for members TCustomControl does not offer here, such as
  // SetSelStart and AllowEmptyValue. The integer, date and time cases all go through it.
  TGridSpin& Spin() { return grid.CellEditors().SpinEditor(); }

  // Opens cell (2, 1) with F2; the shown editor.
  TCustomControl* Open(TEditorType k, const String& text) {
    // Set before the grid is touched, so whenever it asks for the editor type during the steps
    // below it already gets k.
    kind = k;
    grid.SetCells(2, 1, text);
    grid.MoveToCell(2, 1);
    SimulateKey(grid, kF2);
    // Nothing here checks that the editor opened; callers assert that the pointer is not null and,
    // where it matters, that the control is visible.
    return grid.CellEditors().EditorOf(k);
  }
};

struct EditorCase {
  TEditorType kind;
  const char16_t* before;
  // Takes the fixture as well as the control because the date, time and empty-value cases must set
  // up the spin through Spin() before sending a key.
  std::function<void(EditorGrid&, TCustomControl&)> act;
  bool endWithReturn;  // else the grid moves on to another cell
  const char16_t* after;
  std::vector<std::string> events;  // besides done, cell done and validate
};

// Runs each case in a fresh grid, ends the edit by Return or by leaving the cell, then splits the
// log in two: end-of-edit entries, of which the last two must be "done" and "cell done 2,1", and
// the rest, which must equal the case's events exactly.
TEST(GridCellEditors, EachKindEditsTheCellAndReportsTheEnd) {
  // The caret position decides what a spin key changes: with the selection start at 0, Up moves
  // the year of 2023/03/15 to 2024, and the hour of 10:00:00 to 11. The float spin steps by a
  // tenth, 1.5 down to 1.4.
  const EditorCase cases[] = {
      {edSpinEdit, u"5", [](EditorGrid&, TCustomControl& e) { SimulateKey(e, VK_UP); }, true,
       u"6", {}},
      {edFloatSpinEdit, u"1.5", [](EditorGrid&, TCustomControl& e) { SimulateKey(e, VK_DOWN); },
       true, u"1.4", {}},
      {edDateSpinEdit, u"2023/03/15",
       [](EditorGrid& f, TCustomControl& e) { f.Spin().SetSelStart(0); SimulateKey(e, VK_UP); }, true,
       u"2024/03/15", {}},
      {edTimeSpinEdit, u"10:00:00",
       [](EditorGrid& f, TCustomControl& e) { f.Spin().SetSelStart(0); SimulateKey(e, VK_UP); }, true,
       u"11:00:00", {}},
      // A spin allowing an empty value empties the cell instead of writing 0.
      {edSpinEdit, u"5",
       [](EditorGrid& f, TCustomControl& e) {
         // Set on this case's own grid, so the other edSpinEdit case still runs with the default.
         f.Spin().AllowEmptyValue = true;
         f.Spin().SelectAll();
         SimulateKey(e, VK_DELETE);
       },
       false, u"", {}},
      {edComboEdit, u"赤", [](EditorGrid&, TCustomControl& e) { SimulateKey(e, 0, 0, u"緑"); },
       true, u"緑", {"combo 2,1 2 緑"}},
      {edComboList, u"青", [](EditorGrid&, TCustomControl& e) { SimulateKey(e, 0, 0, u"緑"); },
       false, u"緑", {"combo 2,1 2 緑"}},
      // A cell holding none of the list's items shows the first, reported as chosen.
      {edComboList, u"B5", [](EditorGrid&, TCustomControl&) {}, false, u"赤", {"combo 2,1 0 赤"}},
      {edEditBtn, u"abc", [](EditorGrid&, TCustomControl& e) { SimulateKey(e, VK_END); SimulateKey(e, 0, 0, u"d"); },
       true, u"abcd", {}},
      {edUnitEditBtn, u"5kg", [](EditorGrid&, TCustomControl& e) { SimulateKey(e, 0, 0, u"7"); },
       true, u"7kg", {}},
      {edCheckBox, u"印刷", [](EditorGrid&, TCustomControl& e) { SimulateKey(e, VK_SPACE); },
       false, u"印刷", {}},
      {edButton, u"送る", [](EditorGrid&, TCustomControl& e) { SimulateMouseDown(e, TMouseButton::mbLeft, 3, 3); SimulateMouseUp(e, TMouseButton::mbLeft, 3, 3); },
       false, u"送る!", {"button 2,1", "ellipsis"}},
  };
  for (const EditorCase& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EditorGrid f;
    TCustomControl* editor = f.Open(c.kind, c.before);
    // A failed ASSERT returns from the whole test function, so the remaining cases are not run
    // either.
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Visible());
    EXPECT_FALSE(f.grid.EditorMode()) << "the text editor stays closed";
    c.act(f, *editor);
    // Cell (3, 2) differs from the edited cell in both column and row and has the plain text type,
    // so moving there opens none of the editors under test.
    if (c.endWithReturn) SimulateKey(*editor, VK_RETURN);
    else f.grid.MoveToCell(3, 2);
    Application()->ProcessMessages();
    EXPECT_FALSE(editor->Visible());
    EXPECT_FALSE(editor->Enabled());
    EXPECT_EQ(Utf8(f.grid.Cells(2, 1)), Utf8(c.after));
    std::vector<std::string> events, ends;
    for (const std::string& s : f.log) {
      // rfind with position 0 matches only at the start of the string, so it serves as a prefix
      // test.
      if (s == "done" || s.rfind("cell done", 0) == 0 || s.rfind("validate", 0) == 0) ends.push_back(s);
      else events.push_back(s);
    }
    EXPECT_EQ(events, c.events);
    // The size check keeps end() - 2 from stepping before the beginning; a shorter list is
    // compared whole and fails with its contents shown. Validate entries before the final pair are
    // tolerated, however many there are.
    EXPECT_EQ(ends.size() >= 2 ? std::vector<std::string>(ends.end() - 2, ends.end()) : ends,
              (std::vector<std::string>{"done", "cell done 2,1"}));
    // The tail comparison alone would miss an earlier extra "done", so the count is checked over
    // the whole log.
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "done"), 1);
  }
}

}  // namespace

namespace {

// Changes the editor's value, presses Escape and expects the cell to hold its text from before the
// edit, with the selection still on it. The spin, for instance, goes from 5 to 7 and the cell must
// read 5.
TEST(GridCellEditors, EscapeRestoresTheStartingText) {
  struct EscCase {
    TEditorType kind;
    const char16_t* before;
    std::function<void(TCustomControl&)> act;
  };
  const EscCase cases[] = {
      {edSpinEdit, u"5", [](TCustomControl& e) { SimulateKey(e, VK_UP); SimulateKey(e, VK_UP); }},
      {edComboEdit, u"赤", [](TCustomControl& e) { SimulateKey(e, 0, 0, u"緑"); }},
      {edComboList, u"青", [](TCustomControl& e) { SimulateKey(e, 0, 0, u"緑"); }},
      {edEditBtn, u"abc", [](TCustomControl& e) { SimulateKey(e, 0, 0, u"xyz"); }},
      {edUnitEditBtn, u"5kg", [](TCustomControl& e) { SimulateKey(e, 0, 0, u"9"); }},
  };
  for (const EscCase& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EditorGrid f;
    TCustomControl* editor = f.Open(c.kind, c.before);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Visible());
    c.act(*editor);
    SimulateKey(*editor, VK_ESCAPE);
    Application()->ProcessMessages();
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(Utf8(f.grid.Cells(2, 1)), Utf8(c.before));
    EXPECT_EQ(f.grid.Col(), 2);
    EXPECT_EQ(f.grid.Row(), 1);
  }
}

TEST(GridCellEditors, ARefusedValueKeepsTheSpinOpenAndOtherCellsKeepTheTextEditor) {
  EditorGrid f;
  // Takes the place of the fixture's logging handler and refuses just one value, 6, which is one
  // step up from the starting 5.
  f.grid.OnCellValidate = [](TAdvStringGrid*, int, int, String& v, bool& valid) {
    valid = v != u"6";
  };
  TCustomControl* spin = f.Open(edSpinEdit, u"5");
  ASSERT_NE(spin, nullptr);
  SimulateKey(*spin, VK_UP);
  SimulateKey(*spin, VK_RETURN);
  Application()->ProcessMessages();
  EXPECT_TRUE(spin->Visible()) << "a refused value leaves the editor open";
  // back() on an empty vector is undefined, so emptiness is tested first.
  EXPECT_TRUE(f.log.empty() || f.log.back() != "done");
  EXPECT_EQ(f.Spin().Text(), u"5") << "the spin shows the cell's text again";
  // Two steps from the restored 5 pass over the refused 6 and land on 7. Had the spin kept 6, the
  // result would be 8.
  SimulateKey(*spin, VK_UP);
  SimulateKey(*spin, VK_UP);
  SimulateKey(*spin, VK_RETURN);
  Application()->ProcessMessages();
  EXPECT_FALSE(spin->Visible());
  EXPECT_EQ(f.grid.Cells(2, 1), u"7");
  // A text cell still edits in the in-place text editor.
  f.grid.MoveToCell(3, 1);
  SimulateKey(f.grid, kF2);
  EXPECT_TRUE(f.grid.EditorMode());
  EXPECT_FALSE(spin->Visible());
}

}  // namespace

namespace {

// The check is the end of each loop pass: f is destroyed while its editor is still visible and
// focused, and the test passes if that teardown runs without trouble.
TEST(GridCellEditors, AGridGoesWithItsEditorOpen) {
  for (TEditorType k : {edSpinEdit, edComboEdit, edEditBtn, edUnitEditBtn, edCheckBox, edButton}) {
    SCOPED_TRACE(int(k));
    EditorGrid f;
    TCustomControl* editor = f.Open(k, u"1");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Visible());
    ASSERT_TRUE(editor->Focused());
  }
}

}  // namespace

namespace {

// Does not use Open, since that presses F2. The character goes to the grid itself, and the result
// shows it replaces the old text: typing 7 over 5 gives 7, not 57.
TEST(GridCellEditors, ATypedCharacterOpensTheEditorAndArrivesInIt) {
  const struct {
    TEditorType kind;
    const char16_t* typed;
    const char16_t* after;
  } cases[] = {{edSpinEdit, u"7", u"7"}, {edEditBtn, u"x", u"x"}, {edComboEdit, u"緑", u"緑"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EditorGrid f;
    f.kind = c.kind;
    f.grid.SetCells(2, 1, u"5");
    f.grid.MoveToCell(2, 1);
    // The key code is the same 'A' for every case; the expected text follows from the typed string
    // in the last argument.
    SimulateKey(f.grid, 'A', 0, c.typed);
    TCustomControl* editor = f.grid.CellEditors().EditorOf(c.kind);
    ASSERT_TRUE(editor->Visible());
    SimulateKey(*editor, VK_RETURN);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(Utf8(f.grid.Cells(2, 1)), Utf8(c.after));
  }
}

}  // namespace

namespace {

// Clicks the spin's buttons directly, 5 to 6 to 5 to 4. The whole log is compared while the editor
// is still open, so an end-of-edit or validate entry at this point would fail the test.
TEST(GridCellEditors, SpinButtonsFireTheGridsSpinEvents) {
  EditorGrid f;
  std::vector<std::string> changes;
  f.grid.OnEditChange = [&](TAdvStringGrid*, int c, int r, const String& v) {
    changes.push_back(std::to_string(c) + "," + std::to_string(r) + " " + Utf8(v));
  };
  ASSERT_NE(f.Open(edSpinEdit, u"5"), nullptr);
  f.Spin().UpClick(nullptr);
  f.Spin().DownClick(nullptr);
  f.Spin().DownClick(nullptr);
  EXPECT_EQ(f.log, (std::vector<std::string>{"spin 2,1 6 up", "spin 2,1 5 down", "spin 2,1 4 down"}));
  // Guards the back() below. Only the last change is compared, so the number of change reports is
  // left open.
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), "2,1 4");
  f.grid.MoveToCell(3, 1);
  EXPECT_EQ(f.grid.Cells(2, 1), u"4");
}

}  // namespace

namespace {

// A refused value is not written back as the edit's result while the editor reopens: the grid
// reports only the cell's own text or the handler's replacement.
TEST(GridCellEditors, ARefusedValueNeverReachesTheCell) {
  struct RefuseCase {
    TEditorType kind;
    const char16_t* before;
    std::function<void(TCustomControl&)> act;
    const char16_t* refused;
    bool replace;          // the handler hands back a value of its own
    const char16_t* cell;  // the cell after the refusal
  };
  // The same three edits appear twice, first with a plain refusal that leaves the cell's old text,
  // then with the handler's replacement 修正 expected in the cell.
  const RefuseCase cases[] = {
      {edSpinEdit, u"5", [](TCustomControl& e) { SimulateKey(e, VK_UP); }, u"6", false, u"5"},
      {edComboEdit, u"赤", [](TCustomControl& e) { SimulateKey(e, 0, 0, u"緑"); }, u"緑", false,
       u"赤"},
      {edEditBtn, u"abc",
       [](TCustomControl& e) { SimulateKey(e, VK_END); SimulateKey(e, 0, 0, u"d"); }, u"abcd",
       false, u"abc"},
      {edSpinEdit, u"5", [](TCustomControl& e) { SimulateKey(e, VK_UP); }, u"6", true, u"修正"},
      {edComboEdit, u"赤", [](TCustomControl& e) { SimulateKey(e, 0, 0, u"緑"); }, u"緑", true,
       u"修正"},
      {edEditBtn, u"abc",
       [](TCustomControl& e) { SimulateKey(e, VK_END); SimulateKey(e, 0, 0, u"d"); }, u"abcd",
       true, u"修正"},
  };
  for (const RefuseCase& c : cases) {
    // The kinds repeat in the table, so the suffix is needed to tell the two runs of a kind apart.
    SCOPED_TRACE(testing::Message() << int(c.kind) << (c.replace ? " replaced" : ""));
    EditorGrid f;
    std::vector<String> seen;
    f.grid.OnCellValidate = [&](TAdvStringGrid*, int, int, String& v, bool& valid) {
      if (v == c.refused) {
        valid = false;
        if (c.replace) v = u"修正";
      }
    };
    TCustomControl* editor = f.Open(c.kind, c.before);
    ASSERT_NE(editor, nullptr);
    c.act(*editor);
    // Installed after the edit has been made, so seen collects only what the grid reports from
    // Return onwards and not changes made while typing.
    f.grid.OnSetEditText = [&](TStringGrid*, int, int, const String& v) { seen.push_back(v); };
    SimulateKey(*editor, VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_TRUE(editor->Visible()) << "a refused value leaves the editor open";
    EXPECT_EQ(Utf8(f.grid.Cells(2, 1)), Utf8(c.cell));
    // An empty seen passes too: the rule is that the refused value is absent, not that something
    // must be reported.
    for (const String& s : seen) EXPECT_NE(Utf8(s), Utf8(c.refused)) << "the refused value written back";
  }
}

}  // namespace
