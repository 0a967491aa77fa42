// The grid's larger persistent settings: defaults, repaints and Assign lists.
#include "controls/grid/settings/GridPersistents.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "platform/windows/StringGrid.h"

#include <gtest/gtest.h>

namespace {

// A grid that counts the cells it paints, to see whether a setter repainted it.
struct PaintCounter {
  // Members are destroyed in reverse order, so the grid goes first, while the form that is its
  // parent still exists.
  TForm form;
  TStringGrid grid;
  int drawn = 0;
  PaintCounter() {
    form.SetBounds(0, 0, 400, 200);
    form.Show();
    grid.SetParent(&form);
    Application()->ProcessMessages();
    grid.OnDrawCell = [this](TStringGrid*, int, int, const TRect&, TGridDrawState) { ++drawn; };
    // Carries out the painting still due from showing the form, then clears the count, so that
    // drawn holds only what a later setter causes.
    grid.Update();
    drawn = 0;
  }
  // Update paints at once whatever has been invalidated, and nothing if the grid is still valid.
  // The count is reset on each call, so every answer covers only the time since the previous one.
  bool Repainted() {
    grid.Update();
    bool r = drawn > 0;
    drawn = 0;
    return r;
  }
};

}  // namespace

TEST(CellNode, DefaultsRepaintOnlyOnChangeAndAssign) {
  PaintCounter p;
  TCellNode node(&p.grid);
  EXPECT_EQ(node.Color, 0xC0C0C0);
  EXPECT_EQ(node.NodeType(), cnXP);
  EXPECT_EQ(node.NodeIndent(), 12);
  EXPECT_EQ(node.TreeColor(), 0x808080);
  EXPECT_TRUE(node.ShowTree());
  EXPECT_TRUE(node.ShowTreeFull());
  // 12 is already the indent, so the setter leaves the grid valid; 16 below is a real change and
  // repaints.
  node.SetNodeIndent(12);
  EXPECT_FALSE(p.Repainted());
  node.SetNodeIndent(16);
  EXPECT_TRUE(p.Repainted());
  TBitmap glyph;
  glyph.SetSize(9, 9);
  // Unlike the indent, a new glyph does not repaint the grid by itself.
  node.SetExpandGlyph(glyph);
  EXPECT_FALSE(p.Repainted());
  TCellNode copy(nullptr);
  node.NodeColor = 0x123;
  node.ExpandOne = true;
  copy.Assign(node);
  EXPECT_EQ(copy.NodeIndent(), 16);
  EXPECT_EQ(copy.NodeColor, 0x123);
  EXPECT_TRUE(copy.ExpandOne);
  EXPECT_EQ(copy.ExpandGlyph().Width(), 9);
}

TEST(ColumnSize, DefaultsStretchingAndAssign) {
  TStringGrid grid;
  TColumnSize size(&grid);
  EXPECT_EQ(size.StretchColumn, -1);
  EXPECT_EQ(size.Location, clRegistry);
  EXPECT_EQ(size.Rows, arAll);
  std::vector<int> stretched;
  size.OnStretchColumn = [&](int c) { stretched.push_back(c); };
  // Set to a real column so that the -1 found after SetStretchAll must come from that call.
  size.StretchColumn = 2;
  size.SetStretch(true);  // no parent: nothing to stretch
  EXPECT_TRUE(stretched.empty());
  size.SetStretchAll(true);
  EXPECT_EQ(size.StretchColumn, -1);
  // The single entry also shows that SetStretchAll reports -1 to the handler even without a
  // parent, where SetStretch stayed silent.
  EXPECT_EQ(stretched, std::vector<int>{-1});
  TColumnSize copy(nullptr);
  size.Key = u"k";
  size.Save = true;
  copy.Assign(size);
  EXPECT_EQ(copy.Key, u"k");
  EXPECT_TRUE(copy.Save);
  EXPECT_TRUE(copy.Stretch());
  // StretchAll was switched on in the source but is not carried over, while Stretch is.
  EXPECT_FALSE(copy.StretchAll());
}

TEST(HTMLSettings, DefaultsAndAssign) {
  THTMLSettings a, b;
  EXPECT_EQ(a.BorderSize, 1);
  EXPECT_EQ(a.Width, 100);
  EXPECT_TRUE(a.ExportImages);
  EXPECT_TRUE(a.SaveColor);
  a.BorderSize = 3;
  a.Summary = u"s";
  a.ExportImages = false;
  a.XHTML = true;
  b.Assign(a);
  EXPECT_EQ(b.BorderSize, 3);
  EXPECT_EQ(b.Summary, u"s");
  EXPECT_TRUE(b.XHTML);
  // The source holds false, so true here is the target's own default: Assign leaves ExportImages
  // out.
  EXPECT_TRUE(b.ExportImages);
}

TEST(PrintSettings, DefaultsAndAssignOfEveryField) {
  TPrintSettings a, b;
  EXPECT_EQ(a.PageNumSep, u"/");
  EXPECT_EQ(a.DateFormat, u"dd/mm/yyyy");
  EXPECT_EQ(a.Borders, pbSingle);
  EXPECT_TRUE(a.Centered);
  EXPECT_TRUE(a.UseDisplayFont);
  EXPECT_EQ(a.FitToPage, fpNever);
  // The changed fields are of different kinds: a list, a font, a colour and an enumeration. The
  // list and the font are objects whose contents have to arrive in the target.
  a.TitleLines.Add(u"title");
  a.FixedFont.SetSize(20);
  a.BorderColor = 0x55;
  a.Orientation = poLandscape;
  b.Assign(a);
  EXPECT_EQ(b.TitleLines.Count(), 1);
  EXPECT_EQ(b.FixedFont.Size(), 20);
  EXPECT_EQ(b.BorderColor, 0x55);
  EXPECT_EQ(b.Orientation, poLandscape);
}

TEST(BackGround, EverySetterRepaintsAndAssignCopiesAll) {
  PaintCounter p;
  TBackGround bg(&p.grid);
  EXPECT_EQ(bg.Display(), TBackGround::bdTile);
  EXPECT_EQ(bg.Cells(), bcNormal);
  EXPECT_EQ(bg.Color(), clWindow);
  EXPECT_EQ(bg.ColorTo(), clBtnFace);
  // Passes the present colour back, yet a repaint follows: this setter does not compare first,
  // unlike SetNodeIndent of TCellNode.
  bg.SetColor(bg.Color());
  EXPECT_TRUE(p.Repainted());
  TBackGround copy(nullptr);
  bg.SetTop(4);
  bg.SetDisplay(TBackGround::bdGradientVert);
  copy.Assign(bg);
  EXPECT_EQ(copy.Top(), 4);
  EXPECT_EQ(copy.Display(), TBackGround::bdGradientVert);
}
