// The drop-down edit's frame: arrow-button place, edit rectangle, least height, border colours
// and the attached label's positions.
#include "controls/dropdown/AdvDropDown.h"

#include <gtest/gtest.h>

TEST(DropDownLook, ArrowButtonSitsInsideTheBorderAndTextStaysClearOfIt) {
  TCustomControl host;
  host.SetBounds(0, 0, 300, 100);
  TAdvCustomDropDown dd;
  dd.SetParent(&host);
  dd.SetBounds(10, 10, 150, 24);
  const TRect b = dd.DropDownButton()->BoundsRect();
  // The 16 pixel wide button keeps 2 pixels from the top, right and bottom edges: 132 to 148
  // across and 2 to 22 down. The text then ends at 129, three pixels before it.
  EXPECT_EQ(b, (TRect{150 - 2 - 16, 2, 150 - 2, 24 - 2}));
  EXPECT_LE(dd.GetEditRect().Right, b.Left - 3);
  EXPECT_EQ(dd.GetEditRect().Right, 150 - 2 - 16 - 3);
  // Without a border the button moves flush to the right edge but keeps one pixel free above and
  // below. At the new width of 151 it spans 135 to 151.
  dd.SetBorderStyle(bsNone);
  dd.SetBounds(10, 10, 151, 24);
  EXPECT_EQ(dd.DropDownButton()->BoundsRect(), (TRect{151 - 16, 1, 151, 23}));
}

TEST(DropDownLook, EditGrowsToItsLeastHeight) {
  TAdvCustomDropDown dd;
  dd.SetBounds(0, 0, 120, 4);
  EXPECT_EQ(dd.Height(), dd.MinEditHeight());
  EXPECT_GT(dd.Height(), 4);
}

TEST(DropDownLook, BorderColourFramesAndDisabledBorderIsGrey) {
  TAdvCustomDropDown dd;
  dd.SetBounds(0, 0, 120, 22);
  dd.SetBorderColor(0x0000FF);
  TPixelImage shot = dd.PaintToImage();
  // Column 0 and row 21, the last of 22, are both sampled, so the frame is checked on a vertical
  // and a horizontal side.
  EXPECT_EQ(shot.Pixel(0, 10), ColorToArgb(0x0000FF));
  EXPECT_EQ(shot.Pixel(60, 21), ColorToArgb(0x0000FF));
  // The explicit colour has to go first, so that the frame shows the grey of the disabled state.
  dd.SetBorderColor(clNone);
  dd.SetEnabled(false);
  shot = dd.PaintToImage();
  EXPECT_EQ(shot.Pixel(0, 10), ColorToArgb(0xC0C0C0));
  EXPECT_FALSE(dd.DropDownButton()->Enabled());
}

TEST(DropDownLook, LabelPositions) {
  TCustomControl host;
  host.SetBounds(0, 0, 600, 400);
  TAdvCustomDropDown dd;
  dd.SetParent(&host);
  dd.SetBounds(200, 100, 150, 21);
  dd.SetLabelMargin(4);
  dd.SetLabelCaption(u"Label");
  ASSERT_NE(dd.AttachedLabel(), nullptr);
  // The label is a sibling of the edit, not its child, so the expected positions are in host
  // coordinates. There the edit spans 200 to 350 across and 100 to 121 down.
  EXPECT_EQ(dd.AttachedLabel()->Parent(), &host);
  const int lw = dd.AttachedLabel()->Width(), lh = dd.AttachedLabel()->Height();
  using D = TAdvCustomDropDown;
  // Positions beside, above or below the edit add the margin of 4 on that side: 350 + 4 = 354 to
  // the right, 121 + 4 = 125 below. lpLeftTopLeft subtracts only the margin, not the label's
  // width, so its left is 196.
  struct Case { D::TLabelPosition position; int left, top; } cases[] = {
      {D::lpLeftTop, 200 - lw - 4, 100},
      {D::lpLeftCenter, 200 - lw - 4, lh < 21 ? 100 + (21 - lh) / 2 : 100 - (lh - 21) / 2},
      {D::lpLeftBottom, 200 - lw - 4, 121 - lh},
      {D::lpTopLeft, 200, 100 - lh - 4},
      {D::lpBottomLeft, 200, 125},
      {D::lpLeftTopLeft, 196, 100},
      {D::lpTopCenter, 200 + (150 - lw) / 2, 100 - lh - 4},
      {D::lpRightTop, 354, 100},
      {D::lpRighBottom, 354, 121 - lh},
      {D::lpTopRight, 350 - lw, 100 - lh - 4},
      {D::lpBottomRight, 350 - lw, 125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    dd.SetLabelPosition(c.position);
    EXPECT_EQ(dd.AttachedLabel()->Left(), c.left);
    EXPECT_EQ(dd.AttachedLabel()->Top(), c.top);
  }
  // The last table row leaves lpBottomRight in force, so the new top is the edit's bottom, 140 +
  // 21 = 161, plus the margin.
  dd.SetBounds(220, 140, 150, 21);  // the label follows the edit
  EXPECT_EQ(dd.AttachedLabel()->Top(), 161 + 4);
  dd.SetVisible(false);
  EXPECT_FALSE(dd.AttachedLabel()->Visible());
}

TEST(DropDownLook, TallLabelCentresAboveTheEditsTop) {
  TCustomControl host;
  host.SetBounds(0, 0, 600, 400);
  TAdvCustomDropDown dd;
  dd.SetParent(&host);
  dd.SetBounds(200, 100, 150, 21);
  // Font and position are set before the caption, so both must reach the label whatever the order
  // of the calls.
  dd.LabelFont().SetHeight(-40);
  dd.SetLabelPosition(TAdvCustomDropDown::lpLeftCenter);
  dd.SetLabelCaption(u"Tall");
  const int lh = dd.AttachedLabel()->Height();
  // The label has to be taller than the edit for the upward shift to be tested. A height of 41
  // would give 100 - 10 = 90.
  ASSERT_GT(lh, 21);
  EXPECT_EQ(dd.AttachedLabel()->Top(), 100 - (lh - 21) / 2);
}

TEST(DropDownLook, ReadOnlyArrowLooksDisabled) {
  TAdvCustomDropDown normal, readOnly, disabled;
  readOnly.SetReadOnly(true);
  disabled.SetEnabled(false);
  auto arrow = [](TAdvCustomDropDown& dd) { return dd.DropDownButton()->SpeedButton().PaintToImage(); };
  auto same = [](const TPixelImage& a, const TPixelImage& b) {
    // Sizes are compared first because the loops use the bounds of the first image to read both.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
  };
  EXPECT_TRUE(same(arrow(readOnly), arrow(disabled)));
  // If the arrow looked alike in every state, the equality above would prove nothing, so the
  // normal one must differ.
  EXPECT_FALSE(same(arrow(normal), arrow(readOnly)));
}
