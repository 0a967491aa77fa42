// Standard controls: the user's acts fire the events, our own settings do not; buttons end a
// modal show with their result; combo and memo texts; the focus shown.
#include "platform/windows/StdControls.h"

#include "platform/gdi/Graphics.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(StdButton, ClickRunsOnClickAndEndsTheModalShowWithItsResult) {
  TForm form;
  TButton ok;
  ok.SetParent(&form);
  ok.SetCaption(u"OK");
  ok.ModalResult = mrOk;
  TButton help;
  help.SetParent(&form);
  int clicks = 0, helpClicks = 0;
  ok.OnClick = [&](TCustomControl*) { ++clicks; };
  help.OnClick = [&](TCustomControl*) { ++helpClicks; };
  Application()->Queue([&] {
    help.Click();  // no result: the form stays open
    EXPECT_TRUE(form.Visible());
    ok.Click();
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(helpClicks, 1);
  EXPECT_EQ(ok.Caption(), u"OK");
}

TEST(StdButton, DisabledButtonOrParentTakesNoClick) {
  TForm form;
  TCustomControl panel;
  panel.SetParent(&form);
  TButton b;
  b.SetParent(&panel);
  b.ModalResult = mrCancel;
  int clicks = 0;
  b.OnClick = [&](TCustomControl*) { ++clicks; };
  b.SetEnabled(false);
  b.Click();
  b.SetEnabled(true);
  panel.SetEnabled(false);
  b.Click();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(form.ModalResult(), mrNone);
  panel.SetEnabled(true);
  b.Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form.ModalResult(), mrCancel);
}

TEST(StdCheckBox, ClickTogglesAndChangesFireOnClickOnce) {
  TCheckBox box;
  box.SetCaption(u"角を丸くする");
  int clicks = 0;
  box.OnClick = [&](TCustomControl*) { ++clicks; };
  EXPECT_FALSE(box.Checked());
  box.SetChecked(false);  // no change
  EXPECT_EQ(clicks, 0);
  box.Click();
  EXPECT_TRUE(box.Checked());
  box.SetChecked(false);
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(box.Caption(), u"角を丸くする");
}

TEST(StdRadioGroup, ItemIndexFollowsItemsAndFiresOnChange) {
  TRadioGroup group;
  group.SetBounds(0, 0, 300, 80);
  group.SetCaption(u"写真の追加先");
  group.Items.Add(u"a");
  group.Items.Add(u"b");
  group.Items.Add(u"c");
  group.SetColumns(3);
  group.ItemsChanged();
  int clicks = 0;
  group.OnClick = [&](TCustomControl*) { ++clicks; };
  EXPECT_EQ(group.ItemIndex(), -1);
  group.SetItemIndex(2);
  group.SetItemIndex(2);
  EXPECT_EQ(clicks, 1);
  group.SimulateSelect(0);
  EXPECT_EQ(group.ItemIndex(), 0);
  group.SimulateSelect(7);  // no such button
  EXPECT_EQ(group.ItemIndex(), 0);
  group.SetItemIndex(5);  // out of range: none
  EXPECT_EQ(group.ItemIndex(), -1);
  EXPECT_EQ(clicks, 3);
  group.SetItemIndex(2);
  group.Items.Delete(2);
  group.ItemsChanged();  // the checked item went
  EXPECT_EQ(group.ItemIndex(), -1);
  group.SetEnabled(false);
  group.SimulateSelect(1);
  EXPECT_EQ(group.ItemIndex(), -1);
}

struct TComboCase {
  TComboBoxStyle style;
  const char16_t* set;
  int index;
  const char16_t* text;
};

TEST(StdComboBox, SetTextByStyle) {
  const TComboCase cases[] = {
      {csDropDown, u"二", 1, u"二"},
      {csDropDown, u"自由な文字", -1, u"自由な文字"},
      {csDropDown, u"", -1, u""},
      {csDropDownList, u"三", 2, u"三"},
      {csDropDownList, u"自由な文字", -1, u""},
  };
  // Each made in its style, and made a drop-down and then given the style.
  for (const TComboCase& c : cases)
    for (const bool madeInStyle : {true, false}) {
      SCOPED_TRACE(std::string(c.style == csDropDown ? "drop-down " : "list ") + std::to_string(c.index) +
                   (madeInStyle ? " made so" : " restyled"));
      TComboBox combo(madeInStyle ? c.style : csDropDown);
      if (!madeInStyle) combo.SetStyle(c.style);
      EXPECT_EQ(combo.Style(), c.style);
      combo.Items.Add(u"一");
      combo.Items.Add(u"二");
      combo.Items.Add(u"三");
      combo.ItemsChanged();
      int changes = 0;
      combo.OnChange = [&](TComboBox*) { ++changes; };
      combo.SetItemIndex(0);
      combo.SetText(c.set);
      EXPECT_EQ(combo.ItemIndex(), c.index);
      EXPECT_EQ(combo.Text(), c.text);
      EXPECT_EQ(changes, 0);
    }
}

TEST(StdComboBox, UserSelectionAndTypingFireOnChange) {
  TComboBox combo;
  int dummy = 0;
  combo.Items.AddObject(u"1 枚", &dummy);
  combo.Items.Add(u"2 枚");
  combo.ItemsChanged();
  std::vector<String> seen;
  combo.OnChange = [&](TComboBox* c) { seen.push_back(c->Text()); };
  combo.SimulateSelect(1);
  combo.SimulateTyping(u"新しいグループ");
  EXPECT_EQ(seen, (std::vector<String>{u"2 枚", u"新しいグループ"}));
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetItemIndex(0);
  EXPECT_EQ(combo.Items.Objects(combo.ItemIndex()), &dummy);
  // A list without an edit takes no typing.
  combo.SetStyle(csDropDownList);
  combo.SimulateTyping(u"x");
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(combo.Text(), u"1 枚");
}

// With OnSelect set, a picked item goes there and not to OnChange; typing still goes to OnChange.
TEST(StdComboBox, APickGoesToOnSelectWhenItIsSet) {
  TComboBox combo;
  combo.Items.Add(u"一");
  combo.Items.Add(u"二");
  combo.ItemsChanged();
  std::vector<String> changed, selected;
  combo.OnChange = [&](TComboBox* c) { changed.push_back(c->Text()); };
  combo.OnSelect = [&](TComboBox* c) { selected.push_back(c->Text()); };
  combo.SimulateSelect(1);
  combo.SimulateTyping(u"一");
  EXPECT_EQ(selected, std::vector<String>{u"二"});
  EXPECT_EQ(changed, std::vector<String>{u"一"});
}

// The open list drops below its field and shows DropDownCount items (8 unless set) without
// scrolling, the rest behind its scroll bar: 20 rows are as high as 20 rows, not as all 30.
TEST(StdComboBox, OpenListShowsDropDownCountItemsBelowItsField) {
  TForm form;
  form.SetBounds(0, 0, 300, 60);
  TComboBox list(csDropDownList);
  list.SetParent(&form);
  for (int i = 1; i <= 30; ++i) list.Items.Add(u"アルバム" + IntToStr(i));
  list.ItemsChanged();
  list.SetItemIndex(12);
  list.SetBounds(10, 10, 200, 24);
  form.Show();
  Application()->ProcessMessages();
  EXPECT_EQ(list.DropDownCount(), 8);
  EXPECT_TRUE(list.DropDownRect().IsEmpty()) << "closed";
  int heights[2] = {0, 0};
  const int counts[2] = {8, 20};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(counts[i]);
    list.SetDropDownCount(counts[i]);
    list.SetDroppedDown(true);
    Application()->ProcessMessages();
    ASSERT_TRUE(list.DroppedDown());
    const TRect r = list.DropDownRect();
    heights[i] = r.Height();
    EXPECT_GE(r.Top, list.ClientToScreen({0, list.Height()}).Y - 1) << "the list lies below its field";
    list.SetDroppedDown(false);
    Application()->ProcessMessages();
  }
  // Rows and a frame: 20 rows are about 2.5 times as high as 8.
  EXPECT_GT(heights[1] * 8, heights[0] * 18) << heights[0] << " " << heights[1];
  EXPECT_LT(heights[1] * 8, heights[0] * 22) << heights[0] << " " << heights[1];
  form.Hide();
}

// A row of the open list has room for its text: the font's height and a padding above and below
// (rows only as high as the font let the descenders of one touch the next).
TEST(StdComboBox, OpenListRowsAreTallerThanTheirFontWithPadding) {
  TForm form;
  form.SetBounds(0, 0, 300, 60);
  TComboBox list(csDropDownList);
  list.SetParent(&form);
  for (const char16_t* type : {u"ビットマップファイル(bmp)", u"Jpegファイル(jpg)", u"PDFファイル(pdf)"})
    list.Items.Add(type);
  list.ItemsChanged();
  list.SetBounds(10, 10, 200, 24);
  form.Show();
  Application()->ProcessMessages();
  TBitmap measure(10, 10);
  measure.Canvas().Font().Assign(list.Font());
  const int fontHeight = measure.Canvas().TextHeight(u"Jpegファイルgj");
  EXPECT_GE(list.DropDownRowHeight(), fontHeight + 2 * TComboBox::kDropDownRowPadding) << fontHeight;
  list.SetDroppedDown(true);
  Application()->ProcessMessages();
  ASSERT_TRUE(list.DroppedDown());
  EXPECT_GE(list.DropDownRect().Height(), 3 * (fontHeight + 2 * TComboBox::kDropDownRowPadding));
  list.SetDroppedDown(false);
  form.Hide();
}

TEST(StdMemoEdit, LineEndsInAndOutAndChanges) {
  TMemoEdit memo;
  int changes = 0;
  memo.OnChange = [&](TMemoEdit*) { ++changes; };
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"新規メモ\r\nダブルクリックして編集", u"新規メモ\r\nダブルクリックして編集"},
      {u"a\nb\rc\r\n", u"a\r\nb\r\nc\r\n"},
      {u"", u""},
  };
  for (const auto& [in, out] : cases) {
    memo.SetText(in);
    EXPECT_EQ(memo.Text(), out);
  }
  EXPECT_EQ(changes, 0);
  memo.SimulateTyping(u"x\ny");
  EXPECT_EQ(memo.Text(), u"x\r\ny");
  EXPECT_EQ(changes, 1);
  memo.SetReadOnly(true);
  memo.SimulateTyping(u"z");
  EXPECT_EQ(memo.Text(), u"x\r\ny");
  EXPECT_EQ(changes, 1);
}

TEST(StdGroupBox, HoldsChildrenUnderItsCaption) {
  TForm form;
  TGroupBox box;
  box.SetParent(&form);
  box.SetCaption(u"画質");
  TCheckBox child;
  child.SetParent(&box);
  EXPECT_EQ(box.Caption(), u"画質");
  EXPECT_EQ(box.Controls().size(), 1u);
}

}  // namespace

namespace {

// The control holding the focus shows it from the moment the window shows: a focused button or
// drop-down list looks different from its unfocused twin, and a focused button from the default
// button beside it.
TEST(StdControls, TheFocusedButtonOrDropDownListShowsTheFocus) {
  TForm form;
  form.SetBounds(0, 0, 360, 120);
  TButton def, focused, plain;
  TComboBox list, other;
  int x = 10;
  for (TButton* b : {&def, &focused, &plain}) {
    b->SetParent(&form);
    b->SetCaption(u"実行");
    b->SetBounds(x, 10, 100, 28);
    x += 110;
  }
  def.SetDefault(true);
  x = 10;
  for (TComboBox* c : {&list, &other}) {
    c->SetParent(&form);
    c->SetStyle(csDropDownList);
    c->Items.Add(u"PDFドキュメント");
    c->ItemsChanged();
    c->SetItemIndex(0);
    c->SetBounds(x, 60, 160, 24);
    x += 170;
  }
  form.Show();
  Application()->ProcessMessages();
  auto part = [&](TCustomControl& c) {
    const TPixelImage all = form.Grab();
    const TRect r = c.BoundsRect();
    std::vector<std::uint32_t> pixels;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int px = r.Left; px < r.Right; ++px) pixels.push_back(all.Pixel(px, y));
    return pixels;
  };
  focused.SetFocus();
  Application()->ProcessMessages();
  ASSERT_TRUE(focused.Focused());
  EXPECT_FALSE(part(focused) == part(plain)) << "the focused button shows its focus";
  EXPECT_FALSE(part(focused) == part(def)) << "the focus is not the default button's look";
  list.SetFocus();
  Application()->ProcessMessages();
  ASSERT_TRUE(list.Focused());
  EXPECT_FALSE(part(list) == part(other)) << "the focused drop-down list shows its focus";
  EXPECT_TRUE(part(focused) == part(plain)) << "the button that lost the focus shows none";
  form.Hide();
}

TEST(StdControls, OutliveTheirForm) {
  TButton button;
  TComboBox combo;
  {
    TForm form;
    button.SetParent(&form);
    combo.SetParent(&form);
    form.Show();
  }
  button.SetBounds(0, 0, 80, 24);
  combo.SetBounds(0, 30, 80, 24);
  combo.SetText(u"残る");
  EXPECT_EQ(combo.Text(), u"残る");
  button.ModalResult = mrOk;
  button.Click();  // no form any more: nothing to end
}

}  // namespace
