// The grid's property setters: what each changes, repainting only on a change, the in-place
// editor following the grid, and the event dispatch operations.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editing/AdvInplaceEdit.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A grid on a shown form that counts its paints.
struct PaintedGrid {
  // Declared before the grid and therefore destroyed after it, so the grid never outlives its
  // parent.
  TForm form;
  TAdvStringGrid g;
  int paints = 0;
  PaintedGrid() {
    form.SetBounds(0, 0, 400, 300);
    g.SetParent(&form);
    g.SetBounds(0, 0, 380, 280);
    // The handler holds the address of this object, so a PaintedGrid has to stay where it was
    // built.
    g.OnPainted = [this](TAdvStringGrid*) { ++paints; };
    form.Show();
    // Uses up the paints caused by showing the form, so that a test starts with nothing pending.
    Settle();
  }
  // Paints what is pending; the number of paints it took.
  int Settle() {
    // The counter is never reset; the result is the difference. With 3 paints before and 4 after,
    // Settle returns 1.
    const int before = paints;
    Application()->ProcessMessages();
    // Paints at once what is still invalid after the queued messages have been handled.
    g.Update();
    return paints - before;
  }
};

}  // namespace

TEST(GridPropertySetters, EachSetterStoresAndRepaintsOnlyOnAChange) {
  struct Case {
    const char* name;
    std::function<void(TAdvStringGrid&)> set;
    std::function<bool(TAdvStringGrid&)> changed;
  };
  // Each value has to differ from the constructor's, such as a factor of 70 against 50. Otherwise
  // the first call would be no change and the repaint expected below would not come.
  const Case cases[] = {
      {"SelectionColor", [](TAdvStringGrid& g) { g.SetSelectionColor(0x00FF00); },
       [](TAdvStringGrid& g) { return g.SelectionColor == 0x00FF00; }},
      {"SelectionColorTo", [](TAdvStringGrid& g) { g.SetSelectionColorTo(0x00FF00); },
       [](TAdvStringGrid& g) { return g.SelectionColorTo == 0x00FF00; }},
      {"SelectionColorMixer", [](TAdvStringGrid& g) { g.SetSelectionColorMixer(true); },
       [](TAdvStringGrid& g) { return g.SelectionColorMixer; }},
      {"SelectionColorMixerFactor", [](TAdvStringGrid& g) { g.SetSelectionColorMixerFactor(70); },
       [](TAdvStringGrid& g) { return g.SelectionColorMixerFactor == 70; }},
      {"SelectionMirrorColor", [](TAdvStringGrid& g) { g.SetSelectionMirrorColor(0x123456); },
       [](TAdvStringGrid& g) { return g.SelectionMirrorColor == 0x123456; }},
      {"SelectionMirrorColorTo", [](TAdvStringGrid& g) { g.SetSelectionMirrorColorTo(0x123456); },
       [](TAdvStringGrid& g) { return g.SelectionMirrorColorTo == 0x123456; }},
      {"SelectionTextColor", [](TAdvStringGrid& g) { g.SetSelectionTextColor(0x0000FF); },
       [](TAdvStringGrid& g) { return g.SelectionTextColor == 0x0000FF; }},
      {"SelectionRectangle", [](TAdvStringGrid& g) { g.SetSelectionRectangle(true); },
       [](TAdvStringGrid& g) { return g.SelectionRectangle; }},
      {"SelectionResizer", [](TAdvStringGrid& g) { g.SetSelectionResizer(true); },
       [](TAdvStringGrid& g) { return g.SelectionResizer; }},
      {"DefaultAlignment", [](TAdvStringGrid& g) { g.SetDefaultAlignment(taRightJustify); },
       [](TAdvStringGrid& g) { return g.DefaultAlignment == taRightJustify; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new grid for each case, so no setting or pending repaint carries over from the one before.
    PaintedGrid f;
    k.set(f.g);
    EXPECT_TRUE(k.changed(f.g));
    // How many paints one change takes is left open. The call also clears them, which the check
    // for zero further down depends on.
    EXPECT_GT(f.Settle(), 0);
    k.set(f.g);  // the same value again
    EXPECT_EQ(f.Settle(), 0);
  }
}

TEST(GridPropertySetters, TheOwnedFontsAndProgressLookRepaintTheGridWhenTheyChange) {
  PaintedGrid f;
  // The font is changed in place and no setter of the grid is called, so the repaint can come only
  // from the font telling the grid about its change.
  f.g.FixedFont.SetSize(f.g.FixedFont.Size() + 2);
  EXPECT_GT(f.Settle(), 0);
  f.g.ActiveCellFont.SetSize(f.g.ActiveCellFont.Size() + 2);
  EXPECT_GT(f.Settle(), 0);
  // The XOR flips the low eight bits, so the new colour differs from the old one whatever that
  // was; 0x00 becomes 0xFF, for instance.
  f.g.ProgressAppearance.SetCompleteColor(f.g.ProgressAppearance.CompleteColor() ^ 0xFF);
  EXPECT_GT(f.Settle(), 0);
}

TEST(GridPropertySetters, TheMixerFactorIsClampedToAPercentage) {
  TAdvStringGrid g;
  // Values out of range are moved to the nearer end of 0..100 instead of being refused.
  g.SetSelectionColorMixerFactor(150);
  EXPECT_EQ(g.SelectionColorMixerFactor, 100);
  g.SetSelectionColorMixerFactor(-5);
  EXPECT_EQ(g.SelectionColorMixerFactor, 0);
}

TEST(GridPropertySetters, AlignmentAndWordWrapRepaintOnlyOutsideAnUpdate) {
  PaintedGrid f;
  f.g.BeginUpdate();
  f.g.SetVAlignment(vtaCenter);
  f.g.SetWordWrap(false);
  // The setters have stored their values by now, but the running update holds back the painting.
  EXPECT_EQ(f.Settle(), 0);
  f.g.EndUpdate();
  EXPECT_EQ(f.g.VAlignment, vtaCenter);
  EXPECT_FALSE(f.g.WordWrap());
  // Clears whatever EndUpdate left to paint and ignores the number, so the next check counts only
  // the change to vtaBottom.
  f.Settle();
  f.g.SetVAlignment(vtaBottom);
  EXPECT_GT(f.Settle(), 0);
}

TEST(GridPropertySetters, TheInPlaceEditorFollowsWordWrapAndTheEditLength) {
  PaintedGrid f;
  // The editor needs all four steps in this order: editing allowed, the focus, a current cell that
  // isn't fixed, then editor mode.
  f.g.SetOptions(f.g.Options() | goEditing);
  f.g.SetFocus();
  f.g.MoveToCell(1, 1);
  f.g.SetEditorMode(true);
  // Fetched once and kept, so the checks below show that the setters reach the editor already
  // open, not just the next one.
  TAdvInplaceEdit* editor = f.g.AdvInplaceEditor();
  ASSERT_NE(editor, nullptr);
  f.g.SetWordWrap(true);
  EXPECT_TRUE(editor->WordWrap);
  f.g.SetMaxEditLength(4);
  EXPECT_EQ(f.g.MaxEditLength, 4);
  EXPECT_EQ(editor->MaxLength(), 4);
  // Closes the editor before the grid and its form are destroyed.
  f.g.SetEditorMode(false);
}

TEST(GridPropertySetters, AutoSizeSizesTheColumnsToTheirTextsAndFixedFontCopies) {
  TAdvStringGrid g;
  g.SetCells(1, 1, u"とても長いセルの文章です");
  const int before = g.ColWidths(1);
  g.SetAutoSize(true);
  EXPECT_TRUE(g.AutoSize);
  EXPECT_NE(g.ColWidths(1), before);
  // Strictly wider than the text, because the column needs some room around it.
  EXPECT_GT(g.ColWidths(1), g.Canvas().TextWidth(u"とても長いセルの文章です"));
  TFont font;
  font.SetName(u"IPAexGothic");
  font.SetSize(14);
  g.SetFixedFont(font);
  EXPECT_EQ(g.FixedFont.Name(), u"IPAexGothic");
  EXPECT_EQ(g.FixedFont.Size(), 14);
}

TEST(GridPropertySetters, SelectionVisibleFollowsShowSelectionAndTheFocus) {
  PaintedGrid f;
  // A second control on the same form, which gives the focus somewhere to go when it leaves the
  // grid.
  TCustomControl other;
  other.SetParent(&f.form);
  other.SetTabStop(true);
  EXPECT_TRUE(f.g.SelectionVisible());
  f.g.AutoHideSelection = true;
  other.SetFocus();
  EXPECT_FALSE(f.g.SelectionVisible());
  f.g.SetFocus();
  EXPECT_TRUE(f.g.SelectionVisible());
  // The grid has the focus here, so only ShowSelection can hide the selection.
  f.g.SetShowSelection(false);
  EXPECT_FALSE(f.g.SelectionVisible());
  other.SetParent(static_cast<TCustomControl*>(nullptr));
}

TEST(GridPropertySetters, SizeWithFormMakesTheGridFollowItsForm) {
  TForm form;
  form.SetClientSize(400, 300);
  form.Show();
  TAdvStringGrid grid;
  grid.SetParent(&form);
  grid.SetBounds(10, 10, 200, 100);
  form.SetClientSize(420, 320);
  // Lets the form's resize be handled before the bounds are read.
  Application()->ProcessMessages();
  EXPECT_EQ(grid.BoundsRect(), (TRect{10, 10, 210, 110}));  // not yet
  // The distances to the form's edges count from this moment: 420 - 210 on the right and 320 - 110
  // at the bottom, both 210.
  grid.SetSizeWithForm(true);
  form.SetClientSize(500, 280);
  Application()->ProcessMessages();
  // The top left corner stays. The right edge is 500 - 210 = 290 and the bottom edge 280 - 210 =
  // 70.
  EXPECT_EQ(grid.BoundsRect(), (TRect{10, 10, 290, 70}));
  // Switched off, the grid keeps its anchors and so still follows.
  grid.SetSizeWithForm(false);
  EXPECT_EQ(grid.Anchors(), akLeft | akTop | akRight | akBottom);
  form.SetClientSize(520, 300);
  Application()->ProcessMessages();
  // The form grew by 20 both ways, and so did the grid: 290 to 310 and 70 to 90.
  EXPECT_EQ(grid.BoundsRect(), (TRect{10, 10, 310, 90}));
  form.Hide();
}

TEST(GridEventDispatch, EachOperationFiresItsEventWhenAssigned) {
  TAdvStringGrid g;
  // Nothing assigned: nothing happens, and every column may show its fixed drop-down.
  String text = u"1";
  // With no handler assigned each call has to return quietly, and text has to keep its value.
  g.DoClickSort(1);
  g.DoPrintGetPageNum(1, 1, text);
  g.DoCheckBoxClick(1, 1, true);
  g.DoScrollCell(1, 1, 5, 0, 10);
  g.DoRichEditSelectionChange();
  EXPECT_TRUE(g.CanShowFixedDropDown(3));
  EXPECT_EQ(text, u"1");

  std::vector<String> fired;
  g.OnClickSort = [&](TAdvStringGrid*, int ACol) { fired.push_back(u"sort " + IntToStr(ACol)); };
  // Answers through the reference instead of the log, so this event is checked by text and has no
  // entry in fired.
  g.OnPrintGetPageNum = [&](TAdvStringGrid*, int Page, int PageCol, String& S) {
    S = IntToStr(Page) + u"/" + IntToStr(PageCol);
  };
  g.OnCheckBoxClick = [&](TAdvStringGrid*, int C, int R, bool State) {
    fired.push_back(u"check " + IntToStr(C) + u"," + IntToStr(R) + (State ? u" on" : u" off"));
  };
  g.OnScrollCell = [&](TAdvStringGrid*, int C, int R, int P, int Min, int Max) {
    fired.push_back(u"scroll " + IntToStr(C) + u"," + IntToStr(R) + u" " + IntToStr(P) + u" " + IntToStr(Min) +
                    u".." + IntToStr(Max));
  };
  g.OnRichEditSelectionChange = [&](TAdvStringGrid*) { fired.push_back(u"rich"); };
  // Refuses column 3 only. It was allowed before, so the handler's answer must have replaced the
  // default.
  g.OnCanShowFixedDropDown = [](TAdvStringGrid*, int ACol, bool& CanShow) { CanShow = ACol != 3; };
  g.DoClickSort(2);
  g.DoPrintGetPageNum(3, 4, text);
  g.DoCheckBoxClick(1, 2, false);
  g.DoScrollCell(1, 2, 5, 0, 10);
  g.DoRichEditSelectionChange();
  EXPECT_EQ(text, u"3/4");
  // Comparing the whole list also checks the order and that each event fired just once.
  EXPECT_EQ(fired, (std::vector<String>{u"sort 2", u"check 1,2 off", u"scroll 1,2 5 0..10", u"rich"}));
  EXPECT_FALSE(g.CanShowFixedDropDown(3));
  EXPECT_TRUE(g.CanShowFixedDropDown(2));
}

TEST(GridEventDispatch, TheOfficeHintTakesTheCellHintsTextBeforeItsEvent) {
  TAdvStringGrid g;
  // The handler gets the row before the column, while GetCellHint takes the column first. The text
  // names the column first, so swapped arguments would read 3,2 instead of 2,3.
  g.OnGridHint = [](TAdvStringGrid*, int ARow, int ACol, String& Hint) {
    Hint = u"ヒント " + IntToStr(ACol) + u"," + IntToStr(ARow);
  };
  String notes;
  g.OnOfficeHint = [&](TAdvStringGrid*, int, int, TAdvHintInfo& Info) {
    // Read while the event runs, which shows that the notes were filled before the handler was
    // called.
    notes = Info.Notes().Text();
    Info.Title = u"題";
  };
  String wide, hint;
  g.GetCellHint(2, 3, wide, hint);
  EXPECT_EQ(hint, u"ヒント 2,3");
  // Only the first 7 characters are compared, three kana, a space and "2,3", because the text of a
  // string list can end with a line break.
  EXPECT_EQ(notes.substr(0, 7), u"ヒント 2,3");
  TAdvHintInfo copy;
  copy.Title = u"別";
  g.SetOfficeHint(copy);
  EXPECT_EQ(g.OfficeHint.Title, u"別");
}
