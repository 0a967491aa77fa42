// QB_SHOT_HOLD_MS set: two grids stay on the display that long to be driven by a real mouse and
// photographed (the photo list's configuration, and a grid of clickable cells with hints and
// balloons); QB_SHOT_DIR receives coords.txt, the screen centres of the cells to click.
#include "controls/grid/GridTestSupport.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// Fills the grid the photo list's way: a header row and five data rows 40 pixels high. The widths
// add up to 40 + 100 + 120 + 200 + 100 = 560, which fits the 580 pixels the test gives the grid,
// so the cells measured later are in view.
void SetUpPhotoList(TAdvStringGrid& g) {
  g.FixedRowAlways = true;
  g.SetColCount(5);
  g.SetRowCount(6);
  const int widths[] = {40, 100, 120, 200, 100};
  const char16_t* headers[] = {u"#", u"写真", u"題名", u"コメント", u"タグ"};
  for (int c = 0; c < 5; ++c) {
    g.SetColWidths(c, widths[c]);
    g.SetCells(c, 0, headers[c]);
  }
  for (int r = 1; r < 6; ++r) {
    g.SetRowHeights(r, 40);
    g.SetCells(0, r, IntToStr(r));
    g.SetCells(2, r, u"題名 " + IntToStr(r));
    g.SetCells(3, r, u"コメント " + IntToStr(r));
  }
  // Replaces the whole option set rather than adding to it. goRangeSelect and goRowSizing must
  // stay in the list: the p_range and p_row_border points are meant for them.
  g.SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goRowSizing | goEditing |
               goThumbTracking);
  g.Look = glClassic;
  TCellGraphic* comment = AddGraphic(g, 4, 2, ctComment);
  comment->CellText = u"確認済みのメモ";
  g.SetCells(4, 2, u"タグ付き");
  g.SetShowHint(true);
}

// Fills the grid of clickable cells. The columns set up here must agree with the points the test
// writes out: radio group in 1, spin edit in 2, ellipsis button in 3, long text in 5.
void SetUpCellTargets(TAdvStringGrid& g) {
  g.SetColCount(6);
  g.SetRowCount(9);
  for (int c = 1; c < 6; ++c) g.SetColWidths(c, 110);
  g.SetOptions(g.Options() | goEditing);
  g.SetFilterDropDownAuto(true);
  g.SortSettings.SetShow(true);
  const char16_t* heads[] = {u"", u"選択", u"数", u"参照", u"メモ", u"長文"};
  for (int c = 0; c < 6; ++c) g.SetCells(c, 0, heads[c]);
  // Gives 3, 6, 2, 5, 1, 4, 0, 3 from top to bottom: out of order and with one duplicate, so
  // sorting or filtering the column visibly changes it.
  for (int r = 1; r < 9; ++r) g.SetCells(2, r, IntToStr(r * 3 % 7));
  TCellGraphic* radio = AddGraphic(g, 1, 2, ctRadio);
  auto* items = new TStringList;
  for (const char16_t* s : {u"赤", u"青", u"緑"}) items->Add(s);
  radio->SetObject(items);
  radio->CellCreated = true;
  radio->CellBoolean = true;
  // Index 0 and the cell text set next name the same item and have to be changed together.
  radio->CellIndex = 0;
  g.SetCells(1, 2, u"赤");
  g.ControlLook.SetSpinButtonsAlwaysVisible(true);
  g.ControlLook.SetDropDownAlwaysVisible(true);
  // Columns other than 2 and 3 leave the editor type as the grid passed it in.
  g.OnGetEditorType = [](TAdvStringGrid*, int c, int, TEditorType& e) {
    if (c == 2) e = edSpinEdit;
    if (c == 3) e = edEditBtn;
  };
  g.OnEllipsClick = [](TAdvStringGrid*, int, int, String& s) { s = u"選んだ値"; };
  g.SetCells(5, 4, String(3000, u'長'));
  g.SetShowHint(true);
  g.Balloon.InitialDelay = 300;
  g.Balloon.SetEnable(true);
}

}  // namespace

TEST(GridMouseShot, ShownOnTheDisplay) {
  const char* hold = std::getenv("QB_SHOT_HOLD_MS");
  const char* dir = std::getenv("QB_SHOT_DIR");
  // Must come before any window is made and before either pointer is used: a null would otherwise
  // reach std::string or atoi.
  if (!hold || !dir) GTEST_SKIP() << "QB_SHOT_HOLD_MS or QB_SHOT_DIR not set";
  TForm form;
  form.SetCaption(u"表のマウス操作");
  form.SetBounds(0, 0, 1240, 560);
  // Declared after the form, so both grids are destroyed before their parent.
  TAdvStringGrid photos, targets;
  photos.SetParent(&form);
  photos.SetBounds(10, 10, 580, 300);
  SetUpPhotoList(photos);
  targets.SetParent(&form);
  targets.SetBounds(600, 10, 630, 300);
  SetUpCellTargets(targets);
  form.Show();
  // Lets the window settle before any point is converted to screen coordinates.
  Application()->ProcessMessages();
  std::ofstream out(std::string(dir) + "/coords.txt");
  // Writes one "name x y" line; dx and dy shift the point from the cell's centre to a button or
  // border inside the same cell.
  auto centre = [&](const char* name, TAdvStringGrid& g, int c, int r, int dx = 0, int dy = 0) {
    const TRect rc = g.CellRect(c, r);
    const TPoint p = g.ClientToScreen({(rc.Left + rc.Right) / 2 + dx, (rc.Top + rc.Bottom) / 2 + dy});
    out << name << " " << p.X << " " << p.Y << "\n";
  };
  const TRect row2 = photos.CellRect(0, 2);
  centre("p_range_from", photos, 2, 1);
  centre("p_range_to", photos, 3, 3);
  centre("p_cell", photos, 2, 4);
  // The offset cancels the halving in centre, so y lands exactly on the row's bottom edge: for a
  // row from 62 to 102 it is 82 + 20 = 102.
  centre("p_row_border", photos, 0, 2, 0, row2.Bottom - (row2.Top + row2.Bottom) / 2);
  centre("p_right", photos, 3, 5);
  {
    // The second item of the horizontal radio group.
    targets.Canvas().Font().Assign(targets.Font());
    const TRect rc = targets.CellRect(1, 2);
    // Distance from the cell's left edge, past the first caption. With a caption 12 pixels wide it
    // is 12 + 16 + 10 = 38.
    const int dx = targets.Canvas().TextWidth(u"赤") + 16 + 10;
    const TPoint p = targets.ClientToScreen({rc.Left + dx, (rc.Top + rc.Bottom) / 2});
    out << "t_radio_blue " << p.X << " " << p.Y << "\n";
    // Takes the last 10 back off before stepping over the second caption: with 12-pixel captions,
    // 38 - 10 + 12 + 16 + 8 = 64.
    const int green = dx - 10 + targets.Canvas().TextWidth(u"青") + 16 + 8;
    const TPoint q = targets.ClientToScreen({rc.Left + green, (rc.Top + rc.Bottom) / 2});
    out << "t_radio_green " << q.X << " " << q.Y << "\n";
  }
  // The column is 110 wide, so 47 right of its centre is 8 pixels short of the right edge, where
  // the button is drawn.
  centre("t_spin_up", targets, 2, 5, 47, -4);
  centre("t_ellipsis", targets, 3, 6, 46);
  centre("p_comment", photos, 4, 2);
  centre("t_long", targets, 5, 4);
  centre("t_filter", targets, 2, 0, 47);
  // Closed before the wait, so that whoever drives the mouse during it reads a complete file.
  out.close();
  RunMessagesFor(std::atoi(hold));
}
