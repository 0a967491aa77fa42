// Custom cell editors through an edit link: in place and in a pop-up, the keys the control
// keeps, validation on commit and the value stored.
#include "controls/grid/editors/CustomEditors.h"

#include "controls/grid/GridTestSupport.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/windows/Application.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A link editing with a single-line edit.
struct EditLink : TEditLink {
  // Owned by the link and kept between edits. It is null until the first edit opens, which the
  // last test uses to tell that nothing was created.
  std::unique_ptr<TCustomEdit> edit;
  int creates = 0;
  TCustomControl* GetEditControl() override { return edit.get(); }
  // An in-place edit passes a parent control, a pop-up passes its form. The parent is set on each
  // call because the same edit control may be reused with another style.
  void CreateEditor(TCustomControl* parentControl, TForm* parentForm) override {
    ++creates;
    if (!edit) {
      edit = std::make_unique<TCustomEdit>();
      // Hands the keys to the link's own handler, which decides whether to commit, cancel, or
      // leave a key to the control.
      edit->OnKeyDown = [this](TCustomControl* s, TKey& k, TShiftState sh) { EditKeyDown(s, k, sh); };
    }
    if (parentControl) edit->SetParent(parentControl);
    else edit->SetParent(parentForm);
  }
  String GetEditorValue() override { return edit ? edit->Text() : String(); }
  // Needs CreateEditor to have run first, as there is no check for a missing edit.
  void SetEditorValue(const String& s) override { edit->SetText(s); }
};

// Builds a shown grid in which the handler gives each cell the custom kind. Editing has to be
// switched on and cell 1,1 made current before F2 can open anything.
struct LinkGrid {
  TForm form;
  TAdvStringGrid grid;
  EditLink link;
  LinkGrid() {
    form.SetBounds(0, 0, 500, 300);
    form.Show();
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 480, 260);
    grid.SetColCount(4);
    grid.SetRowCount(5);
    grid.SetOptions(grid.Options() | goEditing);
    grid.OnGetEditorType = [](TAdvStringGrid*, int, int, TEditorType& e) { e = edCustom; };
    grid.SetEditLink(&link);
    grid.SetCells(1, 1, u"夏");
    grid.MoveToCell(1, 1);
    Application()->ProcessMessages();
  }
  // Valid only after an edit has been opened.
  TCustomEdit& Edit() { return *link.edit; }
  void Open() { SimulateKey(grid, kF2); }
};

}  // namespace

TEST(CustomEditors, AnInPlaceLinkEditsOverTheCellAndReturnStoresAndAdvances) {
  LinkGrid f;
  f.grid.Navigation.AdvanceOnEnter = true;
  f.Open();
  ASSERT_TRUE(f.link.edit);
  EXPECT_TRUE(f.Edit().Visible());
  // Opening the editor must leave the cell untouched; the text is copied into the control.
  EXPECT_EQ(f.grid.Cells(1, 1), u"夏") << StringToUtf8(f.grid.EditState().TextBeforeEdit);
  EXPECT_EQ(f.Edit().Text(), u"夏");
  const TRect cell = f.grid.CellRectEx(1, 1);
  EXPECT_EQ(f.Edit().Left(), cell.Left);
  EXPECT_EQ(f.link.Grid(), &f.grid);
  f.Edit().SetText(u"秋");
  SimulateKey(f.Edit(), VK_RETURN);
  EXPECT_FALSE(f.Edit().Visible());
  EXPECT_EQ(f.grid.Cells(1, 1), u"秋");
  EXPECT_EQ(f.grid.Col(), 2);  // advanced left to right
}

TEST(CustomEditors, KeysTheLinkWantsStayInTheControl) {
  LinkGrid f;
  // While the link wants Up and Down, the control keeps them and the grid stays in row 1. With the
  // flag off, the same key commits and moves to row 2, and the flag takes effect during a running
  // edit.
  f.link.WantKeyUpDown = true;
  f.Open();
  SimulateKey(f.Edit(), VK_DOWN);
  EXPECT_TRUE(f.Edit().Visible());
  EXPECT_EQ(f.grid.Row(), 1);
  f.link.WantKeyUpDown = false;
  f.Edit().SetText(u"冬");
  SimulateKey(f.Edit(), VK_DOWN);  // validates, ends and moves
  EXPECT_EQ(f.grid.Cells(1, 1), u"冬");
  EXPECT_EQ(f.grid.Row(), 2);
}

TEST(CustomEditors, ARefusedValueKeepsTheEditorOpenAndTheNextCommitValidatesAgain) {
  LinkGrid f;
  int validations = 0;
  f.grid.OnCellValidate = [&](TAdvStringGrid*, int, int, String& v, bool& valid) {
    ++validations;
    valid = v != u"x";
  };
  f.Open();
  f.Edit().SetText(u"x");
  // The refused "x" is replaced in the control by the grid's current text, and one Return causes
  // exactly one validation.
  SimulateKey(f.Edit(), VK_RETURN);
  EXPECT_TRUE(f.Edit().Visible());
  EXPECT_EQ(f.Edit().Text(), f.grid.GetCurrentCellText());  // what the grid holds now
  EXPECT_EQ(validations, 1);
  // The earlier refusal must not be remembered as already checked, or "y" would be stored without
  // a validation.
  f.Edit().SetText(u"y");
  SimulateKey(f.Edit(), VK_RETURN);
  EXPECT_EQ(validations, 2);
  EXPECT_EQ(f.grid.Cells(1, 1), u"y");
}

TEST(CustomEditors, EscapeInAPopupLinkClosesItAndKeepsTheStartingText) {
  LinkGrid f;
  f.link.EditStyle = esPopup;
  f.link.AutoPopupWidth = true;
  f.link.PopupHeight = 60;
  f.Open();
  ASSERT_NE(f.link.PopupForm(), nullptr);
  EXPECT_TRUE(f.link.PopupForm()->Visible());
  const TRect cell = f.grid.CellRectEx(1, 1);
  // The pop-up is a window of its own, so its position is compared in screen coordinates, with the
  // cell's corner converted by the grid.
  const TPoint at = f.grid.ClientToScreen(TPoint{cell.Left, cell.Top});
  EXPECT_EQ(f.link.PopupForm()->BoundsRect().Left, at.X);
  EXPECT_EQ(f.link.PopupForm()->BoundsRect().Top, at.Y);
  // AutoPopupWidth overwrites PopupWidth with the width of the cell, whereas the height stays as
  // set.
  EXPECT_EQ(f.link.PopupWidth, cell.Width());
  f.Edit().SetText(u"春");
  SimulateKey(f.Edit(), VK_ESCAPE);
  EXPECT_FALSE(f.link.PopupForm()->Visible());
  EXPECT_EQ(f.grid.Cells(1, 1), u"夏");
}

TEST(CustomEditors, WithoutALinkTheCustomKindOpensNothing) {
  LinkGrid f;
  // Without a link there is nobody to create a control, and the grid must not enter the editing
  // state, since no editor could ever end it.
  f.grid.SetEditLink(nullptr);
  f.Open();
  EXPECT_FALSE(f.link.edit);
  EXPECT_FALSE(f.grid.EditState().Editing);
}
