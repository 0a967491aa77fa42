// The grid drop-down open on a dialog face: the edit and, below it, the pop-up with the header
// row and a few item rows, the chosen one selected. With QB_SHOT_DIR set the picture is saved
// there as grid-dropdown-open.png; with QB_SHOT_HOLD_MS set the pop-up also stays open on the
// display that long, for a screenshot of the real windows.
#include "controls/grid/dropdown/AdvGridDropDown.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

TEST(GridDropDownShot, OpenWithHeaderAndRows) {
  TRect area{0, 0, 1280, 800};
  SetScreenWorkAreaForTesting(&area);
  TForm form;
  form.SetCaption(u"グリッドドロップダウン");
  form.SetBounds(200, 150, 360, 280);
  TCustomControl face;
  face.SetParent(&form);
  face.SetBounds(0, 0, 360, 280);
  face.SetColor(clBtnFace);
  TAdvGridDropDown dd;
  dd.SetParent(&face);
  dd.SetBounds(20, 20, 220, 22);
  const char16_t* headers[] = {u"果物", u"産地", u"価格"};
  for (const char16_t* h : headers) dd.Columns().Add()->Header = h;
  dd.Columns().Items(2).Alignment = taRightJustify;
  const std::vector<std::vector<String>> rows = {
      {u"りんご", u"青森", u"180"}, {u"バナナ", u"フィリピン", u"98"},
      {u"みかん", u"愛媛", u"120"}, {u"ぶどう", u"山梨", u"450"},
      {u"もも", u"岡山", u"300"}};
  for (const auto& r : rows) dd.Items().Add()->Text = r;
  dd.UpdateLookupList();
  dd.SetItemIndex(1);
  form.Show();
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());

  TDropDownForm& popup = *dd.DropDownForm();
  const TRect pr = popup.BoundsRect();
  // The header row and seven whole rows of 22 pixels.
  EXPECT_EQ(pr.Height(), 185);
  auto& g = *dd.GetGrid();
  EXPECT_EQ(g.RowHeights(0), 25);
  EXPECT_EQ(g.Row(), 2);
  // The columns fill the pop-up's width inside its border.
  int widths = 0;
  for (int c = 0; c < g.ColCount(); ++c) widths += g.ColWidths(c);
  EXPECT_LE(widths, pr.Width());
  EXPECT_GE(widths, pr.Width() - 4);

  TPixelImage canvas(360, 280);
  face.PaintTo(canvas, 0, 0);
  const TPoint faceOnScreen = face.ClientToScreen({0, 0});
  popup.Surface().PaintTo(canvas, pr.Left - faceOnScreen.X, pr.Top - faceOnScreen.Y);
  SaveShot(canvas, u"grid-dropdown-open.png");
  RunMessagesFor(ShotHoldMs());
  dd.HideDropDown(false);
  SetScreenWorkAreaForTesting(nullptr);
}
