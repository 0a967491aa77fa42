// An open drop-down with a header and a footer bar, painted offscreen: the edit on a dialog
// face and the pop-up below it. With QB_SHOT_DIR set the picture is saved there as
// dropdown-open.png; with QB_SHOT_HOLD_MS set the pop-up also stays open on the display that
// long, for a screenshot of the real windows.
#include "controls/dropdown/AdvDropDown.h"

#include "platform/gdi/DrawText.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {
// A plain list of lines standing in for a descendant's control.
class TShotList : public TCustomControl {
protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Font().SetName(u"Tahoma");
    c.Font().SetHeight(-12);
    const char16_t* lines[] = {u"東京", u"大阪", u"名古屋", u"札幌"};
    int y = 4;
    for (const char16_t* line : lines) {
      if (y == 4 + 18) {
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(0x6EBBFF);
        c.FillRect({2, y - 1, Width() - 2, y + 16});
        c.Brush().SetStyle(TBrushStyle::bsClear);
      }
      c.TextOut(8, y, line);
      y += 18;
    }
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  }
};

void Build(TAdvCustomDropDown& dd, TShotList& list) {
  dd.SetBounds(20, 20, 220, 22);
  dd.WriteText(u"大阪");
  list.SetBounds(0, 0, 220, 80);
  dd.SetDropDownControl(&list);
  dd.SetDropDownWidth(260);
  dd.DropDownHeader().Caption = u"<b>都市</b>を選ぶ";
  dd.DropDownHeader().Height = 24;
  dd.DropDownHeader().Buttons().Add()->SetCaption(u"全て");
  dd.DropDownFooter().Caption = u"4 件";
  dd.DropDownFooter().Height = 26;
  for (auto [caption, result] : {std::pair{u"キャンセル", mrCancel}, std::pair{u"OK", mrOk}}) {
    TFooterButton* b = dd.DropDownFooter().Buttons().Add();
    b->SetCaption(caption);
    b->ModalResult = result;
  }
  dd.DropDownFooter().Buttons().Items(0).SetWidth(64);
  dd.DropDownFooter().Buttons().Items(1).SetWidth(40);
}
}  // namespace

TEST(DropDownShot, OpenWithHeaderAndFooter) {
  TRect area{0, 0, 1280, 800};
  SetScreenWorkAreaForTesting(&area);
  TForm form;
  form.SetCaption(u"ドロップダウン");
  form.SetBounds(200, 150, 340, 260);
  TCustomControl face;
  face.SetParent(&form);
  face.SetBounds(0, 0, 340, 260);
  face.SetColor(clBtnFace);
  TAdvCustomDropDown dd;
  dd.SetParent(&face);
  TShotList list;
  Build(dd, list);
  form.Show();
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  TDropDownForm& popup = *dd.DropDownForm();
  const TRect pr = popup.BoundsRect();
  const TPoint editOnScreen = dd.ClientToScreen({0, 0});
  EXPECT_EQ(pr.Top, editOnScreen.Y + dd.Height() - 1);
  EXPECT_EQ(pr.Width(), 260);
  EXPECT_EQ(pr.Height(), 2 + 24 + 80 + 26);

  // The dialog with the pop-up painted where it opens.
  TPixelImage shot = face.PaintToImage();
  TPixelImage canvas(340, 260);
  face.PaintTo(canvas, 0, 0);
  const TPoint faceOnScreen = face.ClientToScreen({0, 0});
  popup.Surface().PaintTo(canvas, pr.Left - faceOnScreen.X, pr.Top - faceOnScreen.Y);

  // The header's gradient runs from its colour at the top towards ColorTo at the bottom; the
  // pop-up's background between header and footer shows the list.
  TPixelImage surface = popup.Surface().PaintToImage();
  auto near = [](std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 6) return false;
    return true;
  };
  EXPECT_TRUE(near(surface.Pixel(pr.Width() / 2, 2), ColorToArgb(0xFFEFE3)));
  EXPECT_TRUE(near(surface.Pixel(pr.Width() / 2, 1 + 23), ColorToArgb(0xFFD2AF)));
  TAdvFooter& footer = *popup.FooterBar();
  EXPECT_EQ(footer.ButtonCount(), 2);
  EXPECT_TRUE(footer.GripShown());

  SaveShot(canvas, u"dropdown-open.png");
  if (const char* hold = std::getenv("QB_SHOT_HOLD_MS")) {
    dd.OnDropUp = [](TAdvCustomDropDown*, bool cancelled) {
      std::printf("closed %s\n", cancelled ? "cancelled" : "accepted");
      std::fflush(stdout);
    };
    dd.OnDropDown = [](TAdvCustomDropDown*, bool&) {
      std::printf("opened\n");
      std::fflush(stdout);
    };
    dd.OnChange = [](TCustomEdit* edit) {
      std::printf("text %s\n", StringToUtf8(edit->Text()).c_str());
      std::fflush(stdout);
    };
    RunMessagesFor(std::atoi(hold));
  }
  dd.HideDropDown(false);
  dd.SetDropDownControl(nullptr);
  SetScreenWorkAreaForTesting(nullptr);
}
