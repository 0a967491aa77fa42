// The HTML label driven by simulated mouse events: anchor enter and exit, clicks and the shell,
// hover painting, auto sizing, hints and its text properties.
#include "controls/foundation/HTMLabel.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two anchors with one blank between them. The fixture's AddX() and NextX() are worked out from
// these visible words, so the text and those helpers must change together.
const String kMenu = u"<A HREF=\"add_photo\">Add</A> <A HREF=\"go_next\">Next</A>";

// Records what the label reports, as strings in the order of arrival, and the last argument of
// each shell command.
struct TLabelFixture {
  THTMLabel label;
  std::vector<std::string> events;
  std::vector<String> opened;

  TLabelFixture() {
    label.SetBounds(0, 0, 400, 40);
    label.Font().SetName(u"Arial");
    // A negative height asks for the character height in pixels, which keeps Y() = 8 inside the
    // first line.
    label.Font().SetHeight(-16);
    label.HTMLText().SetText(kMenu);
    // The cursor is read inside the handler, so " hand" in the record proves that it had already
    // changed when the event was raised.
    label.OnAnchorEnter = [this](THTMLabel*, const String& a) {
      events.push_back("enter " + StringToUtf8(a) + (label.Cursor() == crHandPoint ? " hand" : ""));
    };
    label.OnAnchorExit = [this](THTMLabel*, const String& a) {
      events.push_back("exit " + StringToUtf8(a) + (label.Cursor() == crDefault ? " default" : ""));
    };
    label.OnAnchorClick = [this](THTMLabel*, const String& a) {
      events.push_back("click " + StringToUtf8(a));
    };
    SetShellCommandRecorderForTesting(
        [this](const String&, const std::vector<String>& args) { opened.push_back(args.back()); });
  }
  // The recorder holds a pointer to this fixture and must not outlive it.
  ~TLabelFixture() { SetShellCommandRecorderForTesting(nullptr); }

  // Measures with the canvas's font, which need not be the label's yet. That is why the tests
  // assign the label's font to the canvas before they ask for a position.
  int W(const String& s) { return label.Canvas().TextWidth(s); }
  int AddX() { return W(u"Add") / 2; }
  int NextX() { return W(u"Add ") + W(u"Next") / 2; }
  int Y() { return 8; }
};

}  // namespace

TEST(HTMLabel, AnchorEnterMovesAndExit) {
  TLabelFixture f;
  f.label.Canvas().Font().Assign(f.label.Font());
  SimulateMouseMove(f.label, f.AddX(), f.Y());
  // One pixel further inside the same anchor: no second enter event.
  SimulateMouseMove(f.label, f.AddX() + 1, f.Y());
  SimulateMouseMove(f.label, f.NextX(), f.Y());
  // Off both anchors. The exit event comes with an empty name, hence the two blanks in "exit
  // default", and the next move out here adds nothing. The step from Add to Next before it gave
  // only an enter event.
  SimulateMouseMove(f.label, 390, 35);
  SimulateMouseMove(f.label, 380, 35);
  EXPECT_EQ(f.events, (std::vector<std::string>{"enter add_photo hand", "enter go_next hand",
                                                 "exit  default"}));
  EXPECT_EQ(f.label.Cursor(), crDefault);
}

TEST(HTMLabel, ClicksRaiseTheEventAndOpenOnlyLinks) {
  TLabelFixture f;
  f.label.Canvas().Font().Assign(f.label.Font());
  // The event is raised for whatever the anchor names, but "add_photo" is no link and so does not
  // reach the shell.
  SimulateClick(f.label, TMouseButton::mbLeft, f.AddX(), f.Y());
  EXPECT_EQ(f.events, (std::vector<std::string>{"click add_photo"}));
  EXPECT_TRUE(f.opened.empty());

  f.events.clear();
  f.label.HTMLText().SetText(u"<A HREF=\"mailto:a@b\">Add</A> <A HREF=\"http://x.org/\">Web</A>");
  SimulateClick(f.label, TMouseButton::mbLeft, f.AddX(), f.Y());
  // Neither the right button on the link nor the left one beyond the text adds to the lists.
  SimulateClick(f.label, TMouseButton::mbRight, f.AddX(), f.Y());
  SimulateClick(f.label, TMouseButton::mbLeft, 390, f.Y());
  EXPECT_EQ(f.events, (std::vector<std::string>{"click mailto:a@b"}));
  EXPECT_EQ(f.opened, (std::vector<String>{u"mailto:a@b"}));
  // Three pixels into the second word; the visible text still begins with "Add ", so the same
  // measure serves.
  SimulateClick(f.label, TMouseButton::mbLeft, f.W(u"Add ") + 3, f.Y());
  EXPECT_EQ(f.opened.back(), u"http://x.org/");
}

TEST(HTMLabel, HoverUnderlinesTheAnchorUnderTheMouse) {
  TLabelFixture f;
  f.label.SetHover(true);
  f.label.SetTransparent(false);
  f.label.SetColor(clWhite);
  f.label.Canvas().Font().Assign(f.label.Font());
  int ascent = f.label.Canvas().RequireHandle().GetTextMetrics().Ascent;
  // Looks for one row, from the baseline down to 29, that is blue at every pixel from left to
  // right. The words have no descenders, so their letters cannot fill such a row and only an
  // underline does.
  auto underlinedBetween = [&](const TPixelImage& img, int left, int right) {
    for (int y = ascent; y < 30; ++y) {
      int run = 0;
      for (int x = left; x < right; ++x) run += img.Pixel(x, y) == 0xFF0000FFu;
      if (run >= right - left) return true;
    }
    return false;
  };
  int add = f.W(u"Add"), nextLeft = f.W(u"Add ");
  SimulateMouseMove(f.label, f.NextX(), f.Y());
  // Anchors count from 1, so Next is number 2.
  EXPECT_EQ(f.label.HoverHyperLink(), 2);
  TPixelImage img = f.label.PaintToImage();
  EXPECT_FALSE(underlinedBetween(img, 1, add - 1));
  EXPECT_TRUE(underlinedBetween(img, nextLeft + 1, nextLeft + 20));
  // An image is a copy of one painting, so the label has to be painted again after each move.
  SimulateMouseMove(f.label, f.AddX(), f.Y());
  img = f.label.PaintToImage();
  EXPECT_TRUE(underlinedBetween(img, 1, add - 1));
  EXPECT_FALSE(underlinedBetween(img, nextLeft + 1, nextLeft + 20));
}

TEST(HTMLabel, VerticalAutoSizeOnATopAlignedLabel) {
  THTMLabel label;
  label.SetBounds(0, 0, 200, 100);
  label.SetAlign(alTop);
  label.HTMLText().SetText(u"one<BR>two");
  std::vector<std::pair<int, int>> sizes;
  label.OnNewSize = [&](THTMLabel*, int w, int h) { sizes.emplace_back(w, h); };
  // The height changes in two steps: switching on sets it to 6, and the first painting measures
  // the text and adds 6 to it. With text 32 high it would go 100, 6, 38. Only the second step is
  // reported through OnNewSize.
  label.SetAutoSizing(true);
  EXPECT_EQ(label.Height(), 6) << "turning it on shrinks a top-aligned label first";
  label.PaintToImage();
  TSize size = label.HTMLSize();
  EXPECT_EQ(label.Height(), size.cy + 6);
  // ASSERT, because the next line reads sizes[0].
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], std::make_pair(200, size.cy + 6));
  label.PaintToImage();
  EXPECT_EQ(sizes.size(), 1u) << "no change, no event";
}

TEST(HTMLabel, TextPropertiesJoinLinesAndStripTags) {
  THTMLabel label;
  label.HTMLText().Add(u"a");
  label.HTMLText().Add(u"b");
  EXPECT_EQ(label.Text(), u"a b");
  TStringList other;
  other.Add(u"a");
  other.Add(u"b");
  // Setting the property runs the lines together into one without a blank, unlike lines added to
  // HTMLText(), which Text() joins with a blank.
  label.SetHTMLText(other);
  EXPECT_EQ(label.HTMLText().Count(), 1);
  EXPECT_EQ(label.Text(), u"ab");
  label.HTMLText().SetText(u"<b>Add</b> <a href=\"x\">photo</a>");
  EXPECT_EQ(label.Text(), u"Add photo");
  EXPECT_EQ(label.Version(), u"1.9.0.0");
  label.HTMLText().Clear();
  label.Canvas().Font().Assign(label.Font());
  // Empty text has no width but keeps the height of one line.
  EXPECT_EQ(label.HTMLSize(), (TSize{0, label.Canvas().TextHeight(u"gh")}));
}

TEST(HTMLabel, TextChangesClearThePictureCache) {
  THTMLabel label;
  label.ImageCache().AddPicture();
  label.HTMLText().SetText(u"new");
  EXPECT_EQ(label.ImageCache().Count(), 0);
}

// The text it shows set again (the main window sets its page menu's for every page shown) is
// not painted again; another text is, and so is the empty one after a text.
TEST(HTMLabel, TheTextItShowsSetAgainPaintsNothing) {
  TForm form;
  struct TCounted : THTMLabel {
    int paints = 0;
    void Paint() override {
      ++paints;
      THTMLabel::Paint();
    }
  } label;
  form.SetBounds(0, 0, 400, 100);
  form.Show();
  label.SetParent(&form);
  label.SetBounds(0, 0, 300, 20);
  // Handles what showing the form and placing the label left waiting, before anything is counted.
  Application()->ProcessMessages();
  // Returns how many paintings the new text caused. Update() paints only what has been
  // invalidated, so 0 means that setting the text invalidated nothing. The picture is added after
  // the text so that the next call has something to clear or keep.
  auto set = [&label](const String& text) {
    TStringList lines;
    lines.SetText(text);
    label.SetHTMLText(lines);
    label.ImageCache().AddPicture();
    label.paints = 0;
    label.Update();
    return label.paints;
  };
  EXPECT_EQ(set(kMenu), 1);
  EXPECT_EQ(set(kMenu), 0);
  // The first call left one picture and the second added another; had the repeated text cleared
  // the cache, the count would be 1.
  EXPECT_EQ(label.ImageCache().Count(), 2) << "its pictures are kept";
  EXPECT_EQ(set(u"<b>1</b> 2"), 1);
  EXPECT_EQ(set(String()), 1);
  EXPECT_EQ(set(String()), 0);
  EXPECT_EQ(label.HTMLText().Count(), 0);
}

TEST(HTMLabel, HintsShowTheAnchorOrTheWholeText) {
  TLabelFixture f;
  f.label.SetShowHint(true);
  f.label.SetHint(u"plain hint");
  f.label.Canvas().Font().Assign(f.label.Font());
  // Over an anchor, but the anchor's hint is not switched on yet, so the label's own hint is
  // given.
  EXPECT_EQ(f.label.HandleHintRequest(f.AddX(), f.Y()).HintStr, u"plain hint");
  f.label.SetAnchorHint(true);
  // The handler gets the anchor by reference, and what it leaves there becomes the hint.
  f.label.OnAnchorHint = [](THTMLabel*, String& a) { a = u"-> " + a; };
  THintInfo info = f.label.HandleHintRequest(f.AddX(), f.Y());
  EXPECT_EQ(info.HintStr, u"-> add_photo");
  TPoint screen = f.label.ClientToScreen({f.AddX(), f.Y()});
  EXPECT_EQ(info.HintPos, (TPoint{screen.X + 10, screen.Y - 10}));
  f.label.SetHintShowFull(true);
  // Away from the anchors the whole text is the hint, without its tags until HTMLHint is set.
  EXPECT_EQ(f.label.HandleHintRequest(390, 35).HintStr, u"Add Next");
  f.label.SetHTMLHint(true);
  EXPECT_EQ(f.label.HandleHintRequest(390, 35).HintStr, kMenu);
}

TEST(HTMLabel, AnchorsAreHitWhereTheyAreDrawnInsideBevelsAndBorders) {
  TLabelFixture f;
  f.label.SetBevelOuter(bvRaised);
  f.label.SetBevelInner(bvLowered);
  f.label.SetBevelWidth(2);
  f.label.SetBorderWidth(3);
  f.label.SetBorderStyle(bsSingle);
  f.label.SetTransparent(false);
  f.label.SetColor(clWhite);
  f.label.Canvas().Font().Assign(f.label.Font());
  TPixelImage img = f.label.PaintToImage();
  // Where "Add" is drawn in the URL colour.
  int left = 400, top = 40;
  // The text is found by its pixels and not computed from the bevel and border widths. left and
  // top start at the label's own size and are taken separately, so that corner itself need not be
  // blue.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (img.Pixel(x, y) == 0xFF0000FFu) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
  // Still 400 means that no blue pixel was found, and the hit test below would have no point to
  // use.
  ASSERT_LT(left, 400);
  TRect r;
  EXPECT_EQ(f.label.AnchorAt(left + 1, top + 3, r), u"add_photo");
  // Two pixels of tolerance, since a letter's ink need not begin exactly at its text origin.
  EXPECT_NEAR(r.Left, left, 2) << "the anchor's rectangle starts at the drawn text";
}
