// Cells dragged from one grid to another on one form: the drag held over the target grid with its
// insertion arrow, then dropped. With QB_SHOT_HOLD_MS set each state stays on the display that
// long, for screenshots of the real windows; with QB_SHOT_DIR set the form's pictures are saved
// there (grid-drag-over.png, grid-drag-dropped.png). With QB_SHOT_REAL_DRAG set as well, the
// form first waits that long for a drag by hand (or by a pointer tool) through the window
// system's loop, printing the screen points of the source and target cells.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/dragdrop/GridDragDrop.h"

#include "platform/windows/Application.h"
#include "platform/windows/DragDropTesting.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {
void Hold() { RunMessagesFor(ShotHoldMs()); }

void Shot(TForm& form, const char16_t* name) {
  Application()->ProcessMessages();
  SaveShot(form.Grab(), name);
  Hold();
}

void FillAlbum(TAdvStringGrid& g, const char16_t* title) {
  g.SetColCount(3);
  g.SetRowCount(6);
  g.SetColWidths(1, 110);
  g.SetColWidths(2, 90);
  g.SetCells(1, 0, title);
  g.SetCells(2, 0, u"撮影日");
}
}  // namespace

TEST(GridDragShot, CellsDraggedBetweenTwoGrids) {
  TForm form;
  form.SetCaption(u"写真の移動");
  form.SetBounds(100, 100, 560, 240);
  TCustomControl face;
  face.SetParent(&form);
  face.SetBounds(0, 0, 560, 240);
  face.SetColor(clBtnFace);
  TAdvStringGrid from, to;
  for (TAdvStringGrid* g : {&from, &to}) g->SetParent(&face);
  from.SetBounds(10, 10, 260, 200);
  to.SetBounds(290, 10, 260, 200);
  FillAlbum(from, u"アルバム 1");
  FillAlbum(to, u"アルバム 2");
  const char16_t* names[] = {u"IMG_0001.JPG", u"IMG_0002.JPG", u"IMG_0003.JPG"};
  const char16_t* days[] = {u"2013/05/01", u"2013/05/02", u"2013/05/03"};
  for (int r = 0; r < 3; ++r) {
    from.SetCells(1, r + 1, names[r]);
    from.SetCells(2, r + 1, days[r]);
  }
  to.SetCells(1, 1, u"IMG_0100.JPG");
  to.SetCells(2, 1, u"2014/01/01");
  from.SetColors(1, 2, 0xCCFFFF);
  from.Navigation.AllowFmtClipboard = true;
  from.DragDropSettings.OleDropSource = true;
  from.EnhRowColMove = false;
  to.SetOleDropTarget(true);
  form.Show();
  Application()->ProcessMessages();
  from.SetSelection({1, 2, 2, 3});

  const TRect target = to.CellRect(1, 2);
  const int x = target.Left + 20, y = (target.Top + target.Bottom) / 2;
  if (std::getenv("QB_SHOT_REAL_DRAG")) {
    const TRect src = from.CellRect(1, 2);
    const TPoint a = from.ClientToScreen({src.Left + 30, (src.Top + src.Bottom) / 2});
    const TPoint b = to.ClientToScreen({x, y});
    std::printf("drag %d %d to %d %d\n", a.X, a.Y, b.X, b.Y);
    std::fflush(stdout);
    Hold();
    return;
  }
  SetDragEffectForTesting(deMove);
  SetDragDropHandlerForTesting([&](const TDropData& d) {
    const TDropFormats forms = DropFormatsOf(d);
    EXPECT_TRUE(SimulateDragOver(to, forms, dsDragEnter, x, y));
    EXPECT_TRUE(to.ArrowWindow(2)->Visible());
    Shot(form, u"grid-drag-over.png");
    return SimulateDragDrop(to, forms, x, y);
  });
  const TRect source = from.CellRect(1, 2);
  const int sx = source.Left + 30, sy = (source.Top + source.Bottom) / 2;
  SimulateMouseDown(from, TMouseButton::mbLeft, sx, sy);
  SimulateMouseMove(from, sx + 12, sy + 6, ssLeft);
  SimulateMouseUp(from, TMouseButton::mbLeft, sx + 12, sy + 6);
  SetDragDropHandlerForTesting(nullptr);
  SetDragEffectForTesting(deCopy);
  EXPECT_EQ(to.Cells(1, 2), u"IMG_0002.JPG");
  EXPECT_EQ(to.Colors(1, 2), static_cast<TColor>(0xCCFFFF));
  EXPECT_EQ(to.Cells(2, 3), u"2013/05/03");
  EXPECT_EQ(from.Cells(1, 2), u"");
  EXPECT_FALSE(to.ArrowWindow(2)->Visible());
  Shot(form, u"grid-drag-dropped.png");
}
