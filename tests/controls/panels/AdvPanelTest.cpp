// The panel: defaults and settings, gradients, caption shading, collapsing, anchors and the
// move and size answers.
#include "controls/panels/AdvPanel.h"

#include "controls/foundation/StyleDetection.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Shell.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Gives the pixel expected when each channel of a colour is multiplied by v / 255 in integer
// arithmetic. With white, v = 132 gives 0xFF848484. A v above 255 wraps instead of saturating: for
// white, 256 gives 0.
std::uint32_t Scale(TColor colour, int v) {
  // System colours such as clBtnFace are indexes, so they must be resolved before their channels
  // can be read. The result has red in the low byte, while the image pixel has it above green and
  // blue, hence the shifts below.
  TColorRef c = ColorToRGB(colour);
  auto ch = [v](int x) { return static_cast<std::uint32_t>((x * v / 255) & 0xFF); };
  return 0xFF000000u | (ch(GetRValue(c)) << 16) | (ch(GetGValue(c)) << 8) | ch(GetBValue(c));
}

}  // namespace

TEST(AdvPanel, NewPanelDefaults) {
  TAdvPanel p;
  EXPECT_EQ(p.Width(), 300);
  EXPECT_EQ(p.Height(), 200);
  EXPECT_EQ(p.BevelOuter(), bvRaised);
  EXPECT_EQ(p.BevelInner(), bvNone);
  EXPECT_EQ(p.Color(), clBtnFace);
  EXPECT_FALSE(p.Caption().Visible());
  EXPECT_EQ(p.Version(), u"2.2.1.0");
  // The setter accepts a value but has no effect; the version reads the same afterwards.
  p.SetVersion(u"9.9.9.9");
  EXPECT_EQ(p.Version(), u"2.2.1.0");
  EXPECT_EQ(p.ShadowOffset(), 2);
  EXPECT_EQ(p.CollapsColor(), clGray);
  EXPECT_EQ(p.CollapsDelay(), 20);
  EXPECT_EQ(p.URLColor(), clBlue);
  EXPECT_EQ(p.Caption().Height(), 20);
  EXPECT_EQ(p.Caption().Color(), clHighlight);
  EXPECT_EQ(p.StatusBar().Height(), 18);
  EXPECT_EQ(p.StatusBar().Font().Name(), u"Tahoma");
}

TEST(AdvPanel, CaptionSettersAndFullHeight) {
  TAdvPanel p;
  // Values below 200 are raised to 200, so 150 reads back as 200, while 230 is stored as given.
  p.Caption().SetShadeLight(150);
  EXPECT_EQ(p.Caption().ShadeLight(), 200);
  p.Caption().SetShadeLight(230);
  EXPECT_EQ(p.Caption().ShadeLight(), 230);
  // FullHeight follows the height while the panel is expanded and is frozen while it is collapsed.
  // That is why the 90 set below leaves it at 150, the size to which the panel can later expand.
  p.SetHeight(150);
  EXPECT_EQ(p.FullHeight(), 150);
  p.SetCollaps(true);
  p.SetHeight(90);
  EXPECT_EQ(p.FullHeight(), 150);
  // caption at the left: Width is the full size
  TAdvPanel q;
  q.Caption().SetPosition(cpLeft);
  q.SetWidth(250);
  EXPECT_EQ(q.FullHeight(), 250);
}

TEST(AdvPanelSettings, UpdatesNotifyOnceAndCopiesOwnObjects) {
  TAdvPanelSettings s;
  int changes = 0;
  s.OnChange = [&](TAdvPanelSettings*) { ++changes; };
  // An EndUpdate without a matching BeginUpdate must not notify.
  s.EndUpdate();
  EXPECT_EQ(changes, 0);
  // Three writes, one of them through the nested caption, are gathered into a single notification
  // by the closing EndUpdate.
  s.BeginUpdate();
  s.SetColor(clWhite);
  s.Caption().SetColor(clRed);
  s.SetColorTo(clBlue);
  s.EndUpdate();
  EXPECT_EQ(changes, 1);
  s.SetColorTo(clBlue);  // unchanged: no notification
  EXPECT_EQ(changes, 1);
  s.SetHover(true);
  EXPECT_EQ(changes, 2);

  TAdvPanelSettings t;
  int tChanges = 0;
  t.OnChange = [&](TAdvPanelSettings*) { ++tChanges; };
  s.StatusBar().SetColor(clRed);
  t.Assign(s);
  // Assign copies the values without firing the target's own OnChange.
  EXPECT_EQ(tChanges, 0);
  EXPECT_EQ(t.Color(), clWhite);
  EXPECT_EQ(t.Caption().Color(), clRed);
  EXPECT_EQ(t.StatusBar().Color(), clRed);
  EXPECT_NE(&t.StatusBar(), &s.StatusBar());
  // The nested objects are copied by value, not shared: a later write to the source's status bar
  // leaves the copy red.
  s.StatusBar().SetColor(clLime);
  EXPECT_EQ(t.StatusBar().Color(), clRed);
}

TEST(AdvPanel, ApplySettingsKeepsButtonsAndFollowsParentFont) {
  TAdvPanelSettings s;
  // The settings say no close button and the panel says yes, so the check after ApplySettings
  // shows which side wins. The text set below is likewise left out of what is applied.
  s.Caption().SetCloseButton(false);
  s.Caption().SetColor(clRed);
  s.SetColor(clWhite);
  s.Font().SetName(u"Courier New");
  s.SetText(u"not copied");

  TAdvPanel p;
  p.Font().SetName(u"Arial");
  p.Caption().SetCloseButton(true);
  p.ApplySettings(s);
  EXPECT_TRUE(p.Caption().CloseButton());
  EXPECT_EQ(p.Caption().Color(), clRed);
  EXPECT_EQ(p.Color(), clWhite);
  EXPECT_EQ(p.Font().Name(), u"Arial");  // ParentFont: the panel font stays
  EXPECT_EQ(p.Caption().Font().Name(), u"Arial");
  EXPECT_TRUE(p.Text().empty());

  // Once the panel no longer follows its parent's font, the same call does take the font from the
  // settings.
  p.SetParentFont(false);
  p.ApplySettings(s);
  EXPECT_EQ(p.Font().Name(), u"Courier New");
}

// Selected colours the caption, Background the body and Foreground the status bar, and the outer
// bevel is dropped. The font name is compared with DefaultUiFontName because it depends on the
// system.
TEST(AdvPanel, ColorTonesGiveAFlatLook) {
  TAdvPanel p;
  TColorTones tones;
  tones.Selected = {clRed, clNone, clWhite};
  tones.Background = {clLime, clNone, clBlack};
  tones.Foreground = {clBlue, clNone, clWhite};
  p.SetColorTones(tones);
  EXPECT_EQ(p.Caption().Color(), clRed);
  EXPECT_EQ(p.Caption().CloseColor(), clRed);
  EXPECT_TRUE(p.Caption().Flat());
  EXPECT_EQ(p.Color(), clLime);
  EXPECT_EQ(p.BevelOuter(), bvNone);
  EXPECT_EQ(p.StatusBar().Color(), clBlue);
  EXPECT_EQ(p.Font().Name(), DefaultUiFontName());
  EXPECT_TRUE(p.OptimizePaint());
}

TEST(PanelPainting, BlendAndGradientBands) {
  EXPECT_EQ(BlendColor(clBtnFace, clBlack, 100), clBtnFace);  // not converted
  // Half of 255 is 127.5, which is rounded up to 128 in each channel.
  EXPECT_EQ(BlendColor(clWhite, clBlack, 50), static_cast<TColor>(RGB(128, 128, 128)));

  // A vertical 64-step panel gradient: 32 bands from Color to almost ColorTo.
  TAdvPanel p;
  // 128 rows for 32 bands make each band 4 rows high, so row 127 falls in band 31.
  p.SetBounds(0, 0, 64, 128);
  // Without this the bevel would be drawn over the first and last rows, which are sampled below.
  p.SetBevelOuter(bvNone);
  p.SetColor(static_cast<TColor>(RGB(0, 0, 0)));
  p.SetColorTo(static_cast<TColor>(RGB(0, 0, 255)));
  TPixelImage img = p.PaintToImage();
  std::set<std::uint32_t> colours;
  // Neighbouring bands differ by about 8 in blue (255 / 32), so every band has its own colour and
  // the size of the set is the number of bands.
  for (int y = 0; y < 128; ++y) colours.insert(img.Pixel(32, y));
  EXPECT_EQ(colours.size(), 32u);
  EXPECT_EQ(img.Pixel(32, 0), 0xFF000000u);
  // band 31: From + nearest(31 x 255 / 32) = 247
  EXPECT_EQ(img.Pixel(32, 127), 0xFF0000F7u);

  // mirrored: the bottom half starts at ColorMirror
  p.SetColorMirror(clRed);
  // With both mirror colours red the lower half, from row 64 on, is one flat colour, so row 70
  // needs no gradient arithmetic. Row 0 shows that the upper half still begins at Color.
  p.SetColorMirrorTo(clRed);
  img = p.PaintToImage();
  EXPECT_EQ(img.Pixel(32, 70), 0xFFFF0000u);
  EXPECT_EQ(img.Pixel(32, 0), 0xFF000000u);
}

TEST(PanelPainting, BevelAndFrame) {
  TAdvPanel p;
  p.SetBounds(0, 0, 40, 30);
  p.SetColor(clWhite);
  TPixelImage img = p.PaintToImage();
  // The bevel colours are system colours, so they are converted at run time and the test does not
  // depend on the colour scheme.
  EXPECT_EQ(img.Pixel(0, 0), ColorToArgb(clBtnHighlight));      // raised outer bevel
  EXPECT_EQ(img.Pixel(39, 29), ColorToArgb(clBtnShadow));
  EXPECT_EQ(img.Pixel(20, 15), 0xFFFFFFFFu);

  p.SetBorderColor(clRed);
  p.SetBorderWidth(1);
  // The bevel is switched off so that the outermost columns, 0 and 39, show the border frame
  // alone.
  p.SetBevelOuter(bvNone);
  img = p.PaintToImage();
  EXPECT_EQ(img.Pixel(0, 10), 0xFFFF0000u);
  EXPECT_EQ(img.Pixel(39, 10), 0xFFFF0000u);
}

TEST(PanelPainting, CollapsedPlainBandUsesCloseColor) {
  TAdvPanel p;
  p.SetBounds(0, 0, 100, 80);
  p.SetBevelOuter(bvNone);
  p.Caption().SetVisible(true);
  p.Caption().SetColor(clRed);
  p.Caption().SetCloseColor(clLime);
  EXPECT_EQ(p.PaintToImage().Pixel(50, 5), 0xFFFF0000u);
  // No collapse steps are set, so the panel shrinks at once. It stays 18 pixels high, so row 5 is
  // still inside the caption band.
  p.SetCollaps(true);
  EXPECT_EQ(p.PaintToImage().Pixel(50, 5), 0xFF00FF00u);
}

TEST(CaptionShading, ColumnsAndRowsFollowTheFormulas) {
  TAdvPanel p;
  p.SetBounds(0, 0, 100, 80);
  p.Caption().SetColor(clWhite);
  // Full light makes s = 255, so every expected value below is 255 minus the darkening of the
  // formula.
  p.Caption().SetShadeLight(255);
  const int s = 255;

  p.Caption().SetShadeType(stHShade);
  // The image is fetched again after every change of shade type, so that each check reads the
  // bitmap of the current type.
  const TPixelImage* img = &p.ShadedHeader().Image();
  ASSERT_EQ(img->Width(), 100);
  ASSERT_EQ(img->Height(), 20);
  // column x: v = s - ((W - x) x 239 div W + 8) div 2
  for (int x : {0, 1, 50, 99})
    EXPECT_EQ(img->Pixel(x, 5), Scale(clWhite, s - ((100 - x) * 239 / 100 + 8) / 2)) << x;
  // At x = 0 the formula gives (239 + 8) div 2 = 123, so v = 132. At x = 99 it gives (2 + 8) div 2
  // = 5, so v = 250: the band gets lighter towards the right.
  EXPECT_EQ(img->Pixel(0, 0), Scale(clWhite, s - 123));

  p.Caption().SetShadeType(stVShade);
  img = &p.ShadedHeader().Image();
  // The vertical shade runs the other way and divides by 4. Row 0 loses 8 div 4 = 2, leaving 253;
  // row 19 loses (227 + 8) div 4 = 58, leaving 197.
  EXPECT_EQ(img->Pixel(10, 0), Scale(clWhite, s - 2));
  EXPECT_EQ(img->Pixel(10, 19), Scale(clWhite, s - (239 * 19 / 20 + 8) / 4));

  // A grain of 0 takes the variation out of the noise shade, so all its pixels have the same
  // value, 255 - 64 = 191, and can be compared exactly.
  p.Caption().SetShadeGrain(0);
  p.Caption().SetShadeType(stNoise);
  img = &p.ShadedHeader().Image();
  for (int x : {0, 33, 99}) EXPECT_EQ(img->Pixel(x, 7), Scale(clWhite, s - 64));

  // pure red keeps green and blue at 0
  p.Caption().SetColor(clRed);
  // These types are not compared with exact values. A channel that is 0 stays 0 whatever the
  // factor, so the mask on the two low bytes, green and blue, must give 0 at every sampled point.
  for (TShadeType t : {stDiagShade, stHBump, stSoftBump, stHardBump, stRMetal, stIRadial}) {
    p.Caption().SetShadeType(t);
    img = &p.ShadedHeader().Image();
    for (int x = 0; x < 100; x += 9)
      for (int y = 0; y < 20; y += 3) EXPECT_EQ(img->Pixel(x, y) & 0xFFFFu, 0u) << t;
  }
}

TEST(CaptionShading, RadialShadesOfASquareAreBounded) {
  TAdvPanel p;
  // With a caption at the left the bitmap is turned: its width is the caption height, 40, and its
  // height is that of the panel, also 40. A square puts the centre at exactly (20, 20).
  p.Caption().SetPosition(cpLeft);
  p.Caption().SetHeight(40);
  p.SetBounds(0, 0, 100, 40);  // a 40 x 40 bitmap
  p.Caption().SetColor(clWhite);
  p.Caption().SetShadeLight(255);
  p.Caption().SetShadeType(stIRadial);
  const TPixelImage& img = p.ShadedHeader().Image();
  ASSERT_EQ(img.Width(), 40);
  ASSERT_EQ(img.Height(), 40);
  EXPECT_EQ(img.Pixel(20, 20), Scale(clWhite, 255));  // centre: v = s
  EXPECT_EQ(img.Pixel(0, 0), Scale(clWhite, 0));      // corner: v = 0
  // This type reverses the direction: the centre, at full brightness before, is now black.
  p.Caption().SetShadeType(stORadial);
  EXPECT_EQ(p.ShadedHeader().Image().Pixel(20, 20), Scale(clWhite, 0));
}

TEST(AdvPanelCollapse, AnimatedStepsAndExpand) {
  TAdvPanel p;
  p.Caption().SetVisible(true);
  p.SetHeight(200);
  p.SetCollapsSteps(4);
  std::vector<int> heights;
  // The hook takes the place of the real pause, so the test does not wait, and it records the
  // height at each step. The 20 is the default CollapsDelay.
  p.SetAnimationPause([&](int ms) {
    EXPECT_EQ(ms, 20);
    heights.push_back(p.Height());
  });
  int ends = 0, mins = 0, maxs = 0;
  p.OnEndCollapsExpand = [&](TCustomAdvPanel*) { ++ends; };
  p.OnMinimize = [&](TCustomAdvPanel*) { ++mins; };
  p.OnMaximize = [&](TCustomAdvPanel*) { ++maxs; };
  p.SetCollaps(true);
  // The step is (200 - 18) div 4 = 45, so four steps run from 155 down to 20. The remainder of the
  // division is made up by setting the final height of 18 after the last pause.
  EXPECT_EQ(heights, (std::vector<int>{155, 110, 65, 20}));
  EXPECT_EQ(p.Height(), 18);
  EXPECT_EQ(p.Color(), clGray);  // CollapsColor while collapsed
  EXPECT_EQ(p.FullHeight(), 200);
  heights.clear();
  p.SetCollaps(false);
  // Expanding adds the same 45 from 18 upwards and ends at 198; the last 2 pixels come from
  // restoring FullHeight.
  EXPECT_EQ(heights, (std::vector<int>{63, 108, 153, 198}));
  EXPECT_EQ(p.Height(), 200);
  EXPECT_EQ(p.Color(), clBtnFace);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(mins, 1);
  EXPECT_EQ(maxs, 1);
  p.SetCollaps(false);  // same value: the end event, no change
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(p.Height(), 200);
}

TEST(AdvPanelCollapse, WithoutStepsAndWhileLoading) {
  TAdvPanel p;
  p.SetCollaps(true);
  EXPECT_EQ(p.Height(), 18);
  p.SetCollaps(false);
  EXPECT_EQ(p.Height(), 200);

  TAdvPanel loading;
  loading.SetLoading(true);
  // While loading, the flag is stored but the size is left alone, so the height stays at the
  // default 200.
  loading.SetCollaps(true);
  EXPECT_TRUE(loading.Collaps());
  EXPECT_EQ(loading.Height(), 200);
}

TEST(AdvPanelCollapse, ChildrenHideAndComeBack) {
  TAdvPanel p;
  TCustomControl a, b;
  a.SetParent(&p);
  b.SetParent(&p);
  a.SetBounds(0, 40, 10, 10);
  b.SetBounds(0, 60, 10, 10);
  // This child is hidden before the collapse. The panel has to remember which children it hid
  // itself, since showing all of them on expanding would bring this one back too.
  b.SetVisible(false);
  p.SetCollaps(true);
  EXPECT_FALSE(a.Visible());
  p.SetCollaps(false);
  EXPECT_TRUE(a.Visible());
  EXPECT_FALSE(b.Visible());  // was hidden before: stays hidden
}

TEST(AdvPanelMouse, AnchorsCaptionButtonsAndClicks) {
  TAdvPanel p;
  p.SetBounds(0, 0, 300, 100);
  p.Font().SetName(u"Arial");
  p.Font().SetHeight(-14);
  p.SetText(u"<a href=\"go_next\">next</a> <a href=\"http://example.com/\">web</a>");
  std::vector<String> clicks, opened;
  p.OnAnchorClick = [&](TCustomAdvPanel*, const String& a) { clicks.push_back(a); };
  // The recorder receives the shell command instead of letting it run, so no browser opens. Web
  // addresses go this way, while other anchors such as go_next are reported through OnAnchorClick.
  SetShellCommandRecorderForTesting(
      [&](const String&, const std::vector<String>& args) { opened.push_back(args.back()); });
  // The canvas must measure with the panel's font, or the computed click positions would miss the
  // words.
  p.Canvas().Font().Assign(p.Font());
  // Half the width of a word is added to the left start of the text, so each click lands in the
  // middle of its anchor whatever the font metrics are.
  int nextX = 3 + p.Canvas().TextWidth(u"next") / 2;
  int webX = 3 + p.Canvas().TextWidth(u"next ") + p.Canvas().TextWidth(u"web") / 2;
  SimulateClick(p, TMouseButton::mbLeft, nextX, 8);
  SimulateClick(p, TMouseButton::mbLeft, webX, 8);
  // The recorder is removed before the checks, so it cannot outlive the local vector it writes to.
  SetShellCommandRecorderForTesting(nullptr);
  EXPECT_EQ(clicks, (std::vector<String>{u"go_next"}));
  EXPECT_EQ(opened, (std::vector<String>{u"http://example.com/"}));

  // caption with MinMaxCaption: a click on the min/max button toggles once
  TAdvPanel q;
  q.SetBounds(0, 0, 200, 100);
  q.Caption().SetVisible(true);
  q.Caption().SetMinMaxButton(true);
  q.Caption().SetMinMaxCaption(true);
  int captionClicks = 0;
  q.OnCaptionClick = [&](TCustomAdvPanel*) { ++captionClicks; };
  // The button and the band both toggle the panel, and this point lies on both. If each of them
  // acted, the panel would collapse and expand again and Collaps would read false.
  SimulateClick(q, TMouseButton::mbLeft, 200 - 8, 6);
  EXPECT_TRUE(q.Collaps());
  EXPECT_EQ(captionClicks, 1);
  SimulateClick(q, TMouseButton::mbLeft, 50, 6);  // the band toggles back
  EXPECT_FALSE(q.Collaps());

  // close button hides the panel, then the caption click follows
  q.Caption().SetMinMaxButton(false);
  q.Caption().SetCloseButton(true);
  std::vector<std::string> order;
  q.OnClose = [&](TCustomAdvPanel*) { order.push_back("close"); };
  q.OnCaptionClick = [&](TCustomAdvPanel*) { order.push_back("caption"); };
  SimulateClick(q, TMouseButton::mbLeft, 200 - 8, 6);
  EXPECT_FALSE(q.Visible());
  EXPECT_EQ(order, (std::vector<std::string>{"close", "caption"}));
}

TEST(AdvPanelMouse, MoveAndSizeAnswers) {
  TAdvPanel p;
  p.SetBounds(0, 0, 200, 100);
  p.Caption().SetVisible(true);
  EXPECT_EQ(p.HitTest(50, 5), HTCLIENT);
  p.SetCanMove(true);
  EXPECT_EQ(p.HitTest(50, 5), HTCAPTION);
  // The hit test itself sets this state when it answers HTCAPTION.
  EXPECT_TRUE(p.InMove());
  p.SetCanSize(true);
  struct Case { TCaptionPosition pos; int x, y, answer; };
  // The grips are on the sides away from the caption. On this 200 x 100 panel, x = 198 or y = 98
  // is 2 pixels from the edge. A caption at the right moves the side grip to the left edge, so x =
  // 2 answers there.
  for (Case c : {Case{cpTop, 198, 98, HTBOTTOMRIGHT}, Case{cpTop, 100, 98, HTBOTTOM},
                 Case{cpTop, 198, 50, HTRIGHT}, Case{cpRight, 2, 98, HTBOTTOMLEFT},
                 Case{cpRight, 2, 50, HTLEFT}, Case{cpRight, 100, 50, HTCLIENT}}) {
    p.Caption().SetPosition(c.pos);
    EXPECT_EQ(p.HitTest(c.x, c.y), c.answer) << c.x << "," << c.y;
  }
  p.Caption().SetPosition(cpTop);
  // With a fixed width the right edge stops being a grip, and the point that gave HTRIGHT is plain
  // client area.
  p.SetFixedWidth(true);
  EXPECT_EQ(p.HitTest(198, 50), HTCLIENT);

  // dragging the caption moves the panel
  TAdvPanel m;
  m.SetBounds(10, 10, 200, 100);
  m.Caption().SetVisible(true);
  m.SetCanMove(true);
  int ends = 0;
  m.OnEndMoveSize = [&](TCustomAdvPanel*) { ++ends; };
  SimulateMouseDown(m, TMouseButton::mbLeft, 50, 5);
  // The mouse travels 10 across and 20 down, so the panel goes from (10, 10) to (20, 30).
  SimulateMouseMove(m, 60, 25, ssLeft);
  SimulateMouseUp(m, TMouseButton::mbLeft, 60, 25);
  EXPECT_EQ(m.Left(), 20);
  EXPECT_EQ(m.Top(), 30);
  EXPECT_EQ(ends, 1);
}

TEST(AdvPanel, AutoSizeToTheText) {
  TAdvPanel p;
  p.Font().SetName(u"Arial");
  p.Font().SetHeight(-14);
  p.SetText(u"abc");
  p.AutoSize().SetEnabled(true);
  p.Canvas().Font().Assign(p.Font());
  // The expected width is the measured text plus 2 pixels, and the bevel is then added on both
  // sides. The height depends on the font's line metrics, so it is only checked within bounds.
  int w = p.Canvas().TextWidth(u"abc") + 2;
  EXPECT_EQ(p.Width(), w + 2 * p.BevelWidth());
  EXPECT_GT(p.Height(), 10);
  EXPECT_LT(p.Height(), 40);
}

TEST(PanelPainting, RightCaptionCloseCrossAndCentredText) {
  TAdvPanel p;
  p.SetBounds(0, 0, 100, 80);
  p.SetBevelOuter(bvNone);
  p.Caption().SetVisible(true);
  p.Caption().SetPosition(cpRight);
  p.Caption().SetColor(clRed);
  p.Caption().SetCloseButton(true);
  TPixelImage img = p.PaintToImage();
  // the cross of a right caption with the buttons at the bottom: 6 to 12 pixels from the corner
  EXPECT_EQ(img.Pixel(100 - 7, 80 - 9), 0xFFFFFFFFu);
  // 15 pixels from the right edge is still inside the 20 pixel wide caption but left of the cross,
  // so the caption colour shows.
  EXPECT_EQ(img.Pixel(100 - 15, 80 - 9), 0xFFFF0000u);

  // centred body text below a top caption: the caption height moves it down
  TAdvPanel c;
  c.SetBounds(0, 0, 120, 100);
  c.SetBevelOuter(bvNone);
  c.SetColor(clWhite);
  c.Font().SetName(u"Arial");
  c.Font().SetHeight(-12);
  c.SetText(u"XXXX");
  c.SetTextVAlign(tvaCenter);
  // Finds the first row with a pure black pixel in the left 60 columns, or -1 when there is none.
  // The mask drops alpha, and grey pixels from smoothed glyph edges do not count.
  auto inkTop = [](const TPixelImage& image) {
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < 60; ++x)
        if ((image.Pixel(x, y) & 0xFFFFFFu) == 0) return y;
    return -1;
  };
  int without = inkTop(c.PaintToImage());
  c.Caption().SetVisible(true);
  // The band is painted white like the body, so that it cannot be taken for ink.
  c.Caption().SetColor(clWhite);
  int with = inkTop(c.PaintToImage());
  // This rules out -1 and shows that the text starts below the 20 rows the caption will take, so
  // the later shift is not just text being covered by the band.
  ASSERT_GT(without, 20);
  EXPECT_GT(with, without);
}

TEST(AdvPanelPosition, SavedWhenTheWindowGoesAndReadAfterLoading) {
  // Declared before the panels, the directory is destroyed after them, so it still exists when
  // their destructors run.
  TTempDir dir;
  String file = dir.File(u"panels.ini");
  {
    // The inner block ends the panel's life before the second one loads; its values reach the file
    // at that moment.
    TAdvPanel p;
    p.Position().SetSave(true);
    p.Position().SetLocation(clInifile);
    p.Position().SetKey(file);
    p.Position().SetSection(u"Album");
    p.SetBounds(12, 34, 250, 150);
    p.SetCollaps(true);
  }
  TAdvPanel q;
  q.Position().SetSave(true);
  q.Position().SetLocation(clInifile);
  q.Position().SetKey(file);
  q.Position().SetSection(u"Album");
  q.SetLoading(true);
  // Reading happens here, so the location, key and section must all be set beforehand.
  q.Loaded();
  EXPECT_EQ(q.Left(), 12);
  EXPECT_EQ(q.Top(), 34);
  EXPECT_EQ(q.Width(), 250);
  EXPECT_TRUE(q.Collaps());
  // The height that comes back is the expanded one, 150, and not the 18 of the collapsed panel.
  EXPECT_EQ(q.FullHeight(), 150);
  // With saving off, the destructor does not write the file again.
  q.Position().SetSave(false);
}

TEST(AdvPanelPosition, NothingIsKeptWithoutASection) {
  TTempDir dir;
  String file = dir.File(u"panels.ini");
  {
    TAdvPanel p;
    p.Position().SetSave(true);
    p.Position().SetLocation(clInifile);
    p.Position().SetKey(file);
    p.SetBounds(12, 34, 250, 150);
  }
  EXPECT_FALSE(FileExists(file));
  // The file offers a Left under a section without a name. A panel that looked it up with no
  // section set would pick up 99 instead of keeping its own 5.
  WriteTestFile(file, "[]\nLeft=99\n");
  TAdvPanel q;
  q.Position().SetSave(true);
  q.Position().SetLocation(clInifile);
  q.Position().SetKey(file);
  q.SetBounds(5, 6, 100, 80);
  q.SetLoading(true);
  q.Loaded();
  EXPECT_EQ(q.Left(), 5);
  q.Position().SetSave(false);
}
