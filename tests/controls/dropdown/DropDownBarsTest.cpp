// Header and footer bars: buttons and their order, modal results of footer buttons, button
// events, the caption area, the size grip and custom bar painting.
#include "controls/dropdown/AdvDropDown.h"

#include "controls/dropdown/DropDownDrawing.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Opens a drop-down with a pop-up of 300 x 160 and checks the bars along its top and bottom.
// Settings are made on the edit through DropDownHeader and DropDownFooter, while Header and Footer
// reach the controls built from them inside the pop-up, so tests call these after ShowDropDown.
// Closing and button events go into one log, which lets a test compare their order as well as
// their number. The painting tests render a bar or the pop-up's surface to an image and read
// single pixels.
struct BarsFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  TAdvCustomDropDown dd;
  std::vector<std::string> log;

  BarsFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(100, 100, 500, 400);
    dd.SetParent(&form);
    dd.SetBounds(20, 30, 200, 21);
    form.Show();
    dd.SetDropDownWidth(300);
    dd.SetDropDownHeight(160);
    dd.OnDropUp = [this](TAdvCustomDropDown*, bool cancelled) {
      log.push_back(cancelled ? "up cancelled" : "up accepted");
    };
    dd.OnDropDownFooterButtonClick = [this](TAdvCustomDropDown*, int index) {
      log.push_back("footer " + std::to_string(index));
    };
    dd.OnDropDownHeaderButtonClick = [this](TAdvCustomDropDown*, int index) {
      log.push_back("header " + std::to_string(index));
    };
  }
  ~BarsFixture() override {
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
  TAdvFooter& Footer() { return *dd.DropDownForm()->FooterBar(); }
  TAdvHeader& Header() { return *dd.DropDownForm()->HeaderBar(); }
};
}  // namespace

TEST_F(BarsFixture, FooterButtonsCloseByModalResultBeforeTheirEvent) {
  // One button for each outcome: mrOk closes and accepts, mrCancel closes and cancels, and mrRetry
  // stands for a result that leaves the pop-up open.
  const int results[] = {mrOk, mrCancel, mrRetry};
  for (int r : results) {
    TFooterButton* b = dd.DropDownFooter().Buttons().Add();
    b->SetCaption(u"B" + IntToStr(r));
    b->ModalResult = r;
  }
  dd.SetTextDirect(u"before");
  // The drop-up entry comes before the footer entry, so a handler of the button event already
  // finds the pop-up closed and the text settled.
  struct Case { int index; std::vector<std::string> log; bool open; const char16_t* text; } cases[] = {
      {0, {"up accepted", "footer 0"}, false, u"typed"},
      {1, {"up cancelled", "footer 1"}, false, u"before"},
      {2, {"footer 2"}, true, u"typed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Set before the opening, this is the text a cancel brings back; "typed", set after it,
    // survives in the other two cases.
    dd.SetTextDirect(u"before");
    dd.ShowDropDown();
    dd.SetTextDirect(u"typed");
    log.clear();
    ASSERT_EQ(Footer().ButtonCount(), 3);
    TAdvButton& button = Footer().Buttons(c.index);
    SimulateClick(button, TMouseButton::mbLeft, 2, 2);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(dd.DroppedDown(), c.open);
    EXPECT_EQ(dd.Text(), c.text);
    // Needed for the mrRetry round, which is still open. Its drop-up entry does no harm, as the
    // log is cleared in each round.
    dd.HideDropDown(false);
  }
}

TEST_F(BarsFixture, HeaderButtonsLineUpFromTheRightAndNeverClose) {
  for (const char16_t* caption : {u"One", u"Two", u"Three"})
    dd.DropDownHeader().Buttons().Add()->SetCaption(caption);
  dd.DropDownHeader().Caption = u"<b>Header</b>";
  dd.ShowDropDown();
  TAdvHeader& h = Header();
  ASSERT_EQ(h.ButtonCount(), 3);
  // Button 0 stands rightmost, 2 pixels from the edge, and each later one touches the left side of
  // the one before. The caption gets what remains, less a gap of 2.
  EXPECT_EQ(h.Buttons(0).BoundsRect().Right, h.Width() - 2);
  EXPECT_EQ(h.Buttons(1).BoundsRect().Right, h.Buttons(0).Left());
  EXPECT_EQ(h.Buttons(2).BoundsRect().Right, h.Buttons(1).Left());
  EXPECT_EQ(h.CaptionArea().Right, h.Buttons(2).Left() - 2);
  EXPECT_THROW(h.Buttons(3), Exception);
  SimulateClick(h.Buttons(1), TMouseButton::mbLeft, 2, 2);
  // The log holds no drop-up entry: a header button has no modal result to close with, so its
  // event is all that happens.
  EXPECT_EQ(log, (std::vector<std::string>{"header 1"}));
  EXPECT_TRUE(dd.DroppedDown());
  // A key click fires no button event.
  log.clear();
  SimulateKey(h.Buttons(0), VK_SPACE);
  EXPECT_TRUE(log.empty());
}

TEST_F(BarsFixture, ButtonsTakeTheLargerOfImageAndCaption) {
  TCustomImageList images(16, 16);
  images.Add(TPixelImage(16, 16));
  dd.Images = &images;
  TFooterButton* b = dd.DropDownFooter().Buttons().Add();
  b->SetCaption(u"OK");
  b->ImageIndex = 0;
  dd.ShowDropDown();
  TAdvButton& button = Footer().Buttons(0);
  TCanvas& c = button.Canvas();
  // The caption has to be measured in the font the button is drawn with, or the expected width
  // would be wrong.
  c.Font().Assign(dd.ButtonAppearance().Font);
  const TSize text = MeasureTextSize(c, u"OK");
  // The 16 is the image's width. A caption 12 wide would give 16 + 8 = 24, one 20 wide would give
  // 28.
  EXPECT_EQ(button.Width(), std::max(text.cx, 16) + 8);
  dd.HideDropDown(false);
  // The image list is local to this test and is destroyed before the fixture's edit, so the edit
  // must let go of it first.
  dd.Images = nullptr;
}

TEST_F(BarsFixture, SizeGripNeedsASizeableDropDown) {
  dd.ShowDropDown();
  EXPECT_TRUE(Footer().GripShown());
  // The grip costs the buttons 12 pixels: the area ends 14 from the right edge with it and 2
  // without.
  EXPECT_EQ(Footer().ButtonArea().Right, Footer().Width() - 14);
  dd.HideDropDown(false);
  dd.DropDownSizeable = false;
  dd.ShowDropDown();
  EXPECT_FALSE(Footer().GripShown());
  EXPECT_EQ(Footer().ButtonArea().Right, Footer().Width() - 2);
}

TEST_F(BarsFixture, DraggingTheGripSizesThePopup) {
  dd.ShowDropDown();
  TAdvFooter& f = Footer();
  const TRect before = dd.DropDownForm()->BoundsRect();
  // A point 5 pixels in from the bottom right corner lies on the grip.
  const int x = f.Width() - 5, y = f.Height() - 5;
  SimulateMouseDown(f, TMouseButton::mbLeft, x, y);
  SimulateMouseMove(f, x + 40, y + 30, ssLeft);
  SimulateMouseUp(f, TMouseButton::mbLeft, x + 40, y + 30);
  const TRect after = dd.DropDownForm()->BoundsRect();
  EXPECT_EQ(after.Width(), before.Width() + 40);
  EXPECT_EQ(after.Height(), before.Height() + 30);
  EXPECT_EQ(after.Left, before.Left);
  dd.HideDropDown(false);
  // The dragged width is stored on the edit and can be read after closing: the 300 set by the
  // fixture plus 40 gives 340.
  EXPECT_EQ(dd.UserDropDownWidth(), before.Width() + 40);
}

TEST_F(BarsFixture, DrawHeaderEventReplacesTheWholeBar) {
  dd.DropDownHeader().Caption = u"Caption";
  dd.OnDrawHeader = [](TCustomControl*, TCanvas& canvas, const TRect& r) {
    canvas.Brush().SetColor(0x00FF00);
    canvas.FillRect(r);
  };
  dd.ShowDropDown();
  TPixelImage shot = Header().PaintToImage();
  // Every pixel is checked, edges included, so a border, gradient or caption drawn besides the
  // handler's fill would show.
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) ASSERT_EQ(shot.Pixel(x, y), 0xFF00FF00u);
}

TEST_F(BarsFixture, BarsShowTheirGradientBorderAndCentredCaption) {
  dd.DropDownFooter().Caption = u"Footer";
  dd.DropDownFooter().Font().SetColor(clBlack);
  dd.ShowDropDown();
  TAdvFooter& f = Footer();
  TPixelImage shot = f.PaintToImage();
  // The top border line with the light inner line below it.
  EXPECT_EQ(shot.Pixel(f.Width() / 2, 0), ColorToArgb(0xFFD2AF));
  EXPECT_EQ(shot.Pixel(f.Width() / 2, 1), ColorToArgb(BlendColors(0xFFD2AF, clWhite, 20)));
  // First and last row holding pure black, which here is the caption's colour; -1 means none
  // found, and the assertion below catches that.
  int inkTop = -1, inkBottom = -1;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 2; x < 80; ++x)
      if (shot.Pixel(x, y) == 0xFF000000u) {
        if (inkTop < 0) inkTop = y;
        inkBottom = y;
      }
  ASSERT_GE(inkTop, 0);
  // Compares doubled centres, which avoids halves: in a bar 22 high, ink from row 7 to row 15
  // gives 22 against 21. A difference of 4 allows the caption to sit two pixels off.
  EXPECT_LE(std::abs((inkTop + inkBottom) - (shot.Height() - 1)), 4);  // centred vertically
}

TEST_F(BarsFixture, AppearanceChangesRebuildAnOpenPopup) {
  dd.ShowDropDown();
  EXPECT_EQ(Footer().ButtonCount(), 0);
  TFooterButton* b = dd.DropDownFooter().Buttons().Add();
  b->SetCaption(u"New");  // a caption change notifies
  EXPECT_EQ(Footer().ButtonCount(), 1);
  // The address shows whether the bar was rebuilt: the same button object after the height change,
  // another one after the width change. The pop-up stays open throughout.
  TAdvButton* built = &Footer().Buttons(0);
  b->SetHeight(5);  // a height change does not
  EXPECT_EQ(&Footer().Buttons(0), built);
  b->SetWidth(50);
  EXPECT_NE(&Footer().Buttons(0), built);
  EXPECT_EQ(Footer().Buttons(0).Width(), 50);
  dd.DropDownHeader().SetVisible(false);
  EXPECT_FALSE(Header().Visible());
}

TEST_F(BarsFixture, BarWithoutColoursShowsThePopupBackground) {
  dd.DropDownHeader().Color = clNone;
  dd.DropDownHeader().ColorTo = clNone;
  dd.DropDownHeader().BorderColor = clNone;
  dd.DropDownColor = 0x00FF00;
  dd.DropDownColorTo = clNone;
  dd.ShowDropDown();
  TPixelImage shot = dd.DropDownForm()->Surface().PaintToImage();
  // The bar paints nothing of its own when its three colours are clNone, so the pop-up's plain
  // green shows through.
  EXPECT_EQ(shot.Pixel(100, 5), 0xFF00FF00u);  // inside the header
}

TEST_F(BarsFixture, PopupBorderWidthInsetsChildrenAndMovesTopLeftLinesIn) {
  dd.DropDownBorderWidth = 3;
  dd.DropDownBorderColor = clBlack;
  dd.DropDownColor = clWhite;
  dd.DropDownColorTo = clNone;
  dd.DropDownHeader().SetVisible(false);
  dd.DropDownFooter().SetVisible(false);
  dd.ShowDropDown();
  TCustomControl& surface = dd.DropDownForm()->Surface();
  TPixelImage shot = surface.PaintToImage();
  const int w = shot.Width(), y = shot.Height() / 2;
  // Pen width 3 on the rectangle (1, 1, w, h): the left line covers x 0..2.
  for (int x : {0, 1, 2}) EXPECT_EQ(shot.Pixel(x, y), 0xFF000000u) << x;
  EXPECT_EQ(shot.Pixel(3, y), 0xFFFFFFFFu);
  // The right line is centred on w - 1 and so covers w - 2 to w, the last of which falls outside
  // the image.
  EXPECT_EQ(shot.Pixel(w - 2, y), 0xFF000000u);
  EXPECT_EQ(shot.Pixel(w / 2, 0), 0xFF000000u);
  TCustomControl list;
  list.SetBounds(0, 0, 100, 40);
  dd.HideDropDown(false);
  dd.SetDropDownControl(&list);
  dd.ShowDropDown();
  EXPECT_EQ(list.Left(), 3);
  EXPECT_EQ(list.Top(), 3);
  // The control was 100 wide and is stretched to the pop-up's inner width, 3 pixels in from either
  // side.
  EXPECT_EQ(list.BoundsRect().Right, surface.Width() - 3);
  dd.HideDropDown(false);
  // The list is destroyed before the edit, so it is taken out again first.
  dd.SetDropDownControl(nullptr);
}
