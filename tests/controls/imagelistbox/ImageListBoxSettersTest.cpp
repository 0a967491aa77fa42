// The image list box's property write accessors and its painting over its parent.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads the captions in item order, so one vector comparison checks both the order and the number
// of items.
std::vector<String> Captions(const TAdvSmoothImageListBox& box) {
  std::vector<String> captions;
  for (int i = 0; i < box.Items().Count(); ++i)
    captions.push_back(box.Items().Items(i)->Caption().Text());
  return captions;
}

// Appends to whatever the box already holds, so a second call tests how later items join an
// existing list.
void AddCaptions(TAdvSmoothImageListBox& box, std::initializer_list<const char16_t*> texts) {
  for (const char16_t* t : texts) box.Items().Add()->Caption().SetText(t);
}

}  // namespace

TEST(ImageListBoxSetters, SortedSortsWhenTurnedOnAndKeepsTheOrderOtherwise) {
  TAdvSmoothImageListBox box;
  AddCaptions(box, {u"c", u"a", u"b"});
  box.SetSorted(true);
  EXPECT_EQ(Captions(box), (std::vector<String>{u"a", u"b", u"c"}));
  AddCaptions(box, {u"0"});
  // Sorted is already true here, so "0" stays last although it would sort before "a".
  box.SetSorted(true);  // unchanged: no sort
  EXPECT_EQ(Captions(box), (std::vector<String>{u"a", u"b", u"c", u"0"}));
  // Turning the property off leaves the items where they are. It also makes the next
  // SetSorted(true) a real change, which is what finally moves "0" to the front.
  box.SetSorted(false);
  EXPECT_EQ(Captions(box), (std::vector<String>{u"a", u"b", u"c", u"0"}));
  box.SetSorted(true);
  EXPECT_EQ(Captions(box), (std::vector<String>{u"0", u"a", u"b", u"c"}));
}

TEST(ImageListBoxSetters, FlowCountsClearTheOtherOnlyOnChange) {
  TAdvSmoothImageListBox box;
  box.SetColumns(4);
  EXPECT_EQ(box.Rows(), 0);
  // Rows is already 0 because SetColumns(4) cleared it. Without the check for an unchanged value,
  // this write would clear Columns and leave both counts at 0.
  box.SetRows(0);
  EXPECT_EQ(box.Columns(), 4) << "the current value does nothing";
  box.SetRows(2);
  EXPECT_EQ(box.Columns(), 0);
  EXPECT_EQ(box.Rows(), 2);
}

TEST(ImageListBoxSetters, SelectedItemIndexAsksOnlyOnChange) {
  TAdvSmoothImageListBox box;
  AddCaptions(box, {u"a", u"b"});
  int asked = 0;
  // The handler leaves its reference arguments untouched, so the requested index goes through as
  // asked and only the number of calls is measured.
  box.OnItemChange = [&](TAdvSmoothImageListBox*, int, int&, bool&) { ++asked; };
  box.SetSelectedItemIndex(1);
  EXPECT_EQ(asked, 1);
  box.SetSelectedItemIndex(1);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(box.Items().Items(1)->Selected());
}

TEST(ImageListBoxSetters, KeyBoardLookUpChangeEmptiesTheTypedText) {
  TAdvSmoothImageListBox box;
  // The typed text is written directly, without key presses. The first write below counts as no
  // change because look-up starts out as false.
  box.LookUpText = u"AB";
  box.SetKeyBoardLookUp(false);
  EXPECT_EQ(box.LookUpText, u"AB") << "no change";
  box.SetKeyBoardLookUp(true);
  EXPECT_TRUE(box.LookUpText.empty());
}

TEST(ImageListBoxSetters, ObjectPropertiesAreCopiedNotShared) {
  TAdvSmoothImageListBox box, other;
  other.Header().SetCaption(u"見出し");
  other.Footer().SetCaption(u"脚注");
  other.DefaultHTMLText().SetText(u"<b>x</b>");
  AddCaptions(other, {u"p", u"q"});
  box.SetHeader(other.Header());
  box.SetFooter(other.Footer());
  box.SetDefaultHTMLText(other.DefaultHTMLText());
  box.SetItems(other.Items());
  // The sources are altered only after the assignments. If the box had kept a reference to the
  // other box's header or items, "changed" would appear in the checks below.
  other.Header().SetCaption(u"changed");
  other.Items().Items(0)->Caption().SetText(u"changed");
  EXPECT_EQ(box.Header().Caption(), u"見出し");
  EXPECT_EQ(box.Footer().Caption(), u"脚注");
  EXPECT_EQ(box.DefaultHTMLText().Text(), u"<b>x</b>");
  EXPECT_EQ(Captions(box), (std::vector<String>{u"p", u"q"}));
}

TEST(ImageListBoxSetters, TransparentListBoxShowsItsParentUnderneath) {
  for (bool transparent : {true, false}) {
    SCOPED_TRACE(transparent);
    TCustomControl host;
    host.SetBounds(0, 0, 300, 240);
    // A TColor holds blue, green and red from high byte to low, while the image pixels are ARGB.
    // Green sits in the middle of both, so 0x00FF00 is read back as 0xFF00FF00.
    host.SetColor(0x00FF00);
    TAdvSmoothImageListBox box;
    box.SetBounds(40, 30, 200, 160);
    // Both ends of the gradient get the same red, so the opaque case has no green anywhere in the
    // fill.
    box.Fill().SetColor(0x0000FF);
    box.Fill().SetColorTo(0x0000FF);
    box.Header().SetVisible(false);
    box.Footer().SetVisible(false);
    box.SetTransparent(transparent);
    box.SetParent(&host);
    // Painting the host also paints its child. The sampled point (140, 110) is the middle of the
    // list box: 40 + 200 / 2 and 30 + 160 / 2.
    const TPixelImage shot = host.PaintToImage();
    // Inside the list box, away from its border: the parent's green only when transparent.
    EXPECT_EQ(shot.Pixel(140, 110) == 0xFF00FF00u, transparent) << std::hex << shot.Pixel(140, 110);
    EXPECT_EQ(shot.Pixel(10, 10), 0xFF00FF00u);
    // The box is declared after the host and so destroyed first; it is detached here so that no
    // parent link is left by then. The cast gives the null pointer a definite type.
    box.SetParent(static_cast<TCustomControl*>(nullptr));
  }
}
