// The link property and the clone control: link texts and their targets, the size that follows
// the source, refresh margins, refused sources (itself, an ancestor, a clone) and painting.
#include "canvas/base/FlexClone.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/base/FlexTestOwner.h"
#include "canvas/base/RefProps.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/panel/PanelPaintSupport.h"
#include "canvas/stream/FlexFiler.h"

#include <gtest/gtest.h>

namespace {
// A box whose drawing reaches 2 units beyond its left edge.
class TWideBox : public TFlexTestBox {
public:
  // Only the left side grows, so the margin can be told apart from the other three sides in the
  // expected rectangles. A box 100 wide asked about at X = 1000 answers Left 998 and Right 1100.
  TRect GetRefreshRect(int X, int Y) override {
    TRect r = TFlexTestBox::GetRefreshRect(X, Y);
    return {r.Left - 2, r.Top, r.Right, r.Bottom};
  }
};

// The panel member is built before the constructor body runs, so the class registration comes
// after the panel exists but before a test body loads a document that holds boxes.
struct FlexCloneTest : ::testing::Test {
  FlexCloneTest() {
    RegisterControlClass(FlexControlClass<TFlexTestBox>());
    panel.SetDocWidth(400000);
    panel.SetDocHeight(300000);
  }
  TFlexPanel panel;
  // The rectangle is in document coordinates even when a parent is given. It is set after
  // creation, so the box is already in its parent and layer when it gets its place. A null parent
  // means the active scheme.
  TFlexTestBox* Box(const TRect& r, TFlexControl* parent = nullptr) {
    auto* box = TFlexControl::Create<TFlexTestBox>(&panel, parent ? parent : panel.ActiveScheme(), panel.ActiveLayer());
    box->SetDocRectValue(r);
    return box;
  }
  // A new clone has no source and has AutoSize on; the size tests rely on both and switch AutoSize
  // off themselves.
  TFlexClone* Clone(TFlexControl* parent = nullptr) {
    return TFlexControl::Create<TFlexClone>(&panel, parent ? parent : panel.ActiveScheme(), panel.ActiveLayer());
  }
  static std::string Save(TFlexPanel& p) {
    TMemoryStream stream;
    TFlexFiler filer(stream);
    p.SaveToFiler(filer);
    return stream.Data();
  }
  // The default lfNew is used with a fresh panel. Pass lfAdd to put the controls of the text
  // beside those the panel already has.
  static void Load(TFlexPanel& p, const std::string& text, TFlexLoadFunc func = lfNew) {
    TMemoryStream stream(text);
    TFlexFiler filer(stream);
    p.LoadFromFiler(filer, func);
  }
};
}  // namespace

TEST_F(FlexCloneTest, LinkTextsNameTheirTargets) {
  TFlexTestBox* box = Box({0, 0, 10000, 10000});
  box->SetName(u"Box1");
  box->SetID(12);
  TFlexClone* clone = Clone();
  TLinkProp& link = *clone->SourceProp();
  // A text is a backslash and an identifier, then optionally a colon and a name, then optionally a
  // backslash and a property. The name is not compared, so "AnyName" still finds Box1, but it
  // can't be left out before a property: "\12\Width" links nothing.
  struct Case {
    const char16_t* text;
    bool linksBox;
    bool linksWidth;
  } cases[] = {{u"\\12", true, false},
               {u"\\12:AnyName", true, false},
               {u"\\12:Box1\\Width", true, true},
               {u"\\12\\Width", false, false},
               {u"\\99:Box1", false, false},
               {u"Other\\12:Box1", false, false}};
  for (const Case& c : cases) {
    // Clears the result of the previous case; otherwise a text that did nothing could pass on a
    // link that was already there.
    link.SetLinkedControl(nullptr);
    link.SetValue(c.text);
    EXPECT_EQ(link.LinkedControl() == box, c.linksBox) << StringToUtf8(c.text);
    EXPECT_EQ(link.LinkedProp() == box->WidthProp(), c.linksWidth) << StringToUtf8(c.text);
  }
  // Setting a property writes all three parts of the text. Setting the control afterwards drops
  // the property part, though both targets belong to the same box.
  link.SetLinkedProp(box->WidthProp());
  EXPECT_EQ(link.Value(), u"\\12:Box1\\Width");
  link.SetLinkedControl(box);
  EXPECT_EQ(link.Value(), u"\\12:Box1");

  box->SetID(15);
  EXPECT_EQ(link.Value(), u"\\15:Box1") << "rebuilt after the identifier changed";
  // Freeing the target must clear the link, empty its text and call the handler once, not once for
  // the control and again for a property linked earlier.
  int freed = 0;
  link.OnLinkedFreeNotify = [&](TNotifyLink*, TNotifyLink*, const TNotifyLinkInfo&) { ++freed; };
  box->Free();
  EXPECT_EQ(link.LinkedControl(), nullptr);
  EXPECT_EQ(link.Value(), u"");
  EXPECT_EQ(freed, 1);
}

TEST_F(FlexCloneTest, LinkIntoAnotherDocumentCarriesItsName) {
  TFlexPanel other;
  auto* target = TFlexControl::Create<TFlexTestBox>(&other, other.ActiveScheme(), other.ActiveLayer());
  target->SetName(u"B");
  TFlexClone* clone = Clone();
  clone->SourceProp()->SetLinkedControl(target);
  EXPECT_EQ(clone->SourceProp()->Value(), u"\\" + IntToStr(target->ID()) + u":B") << "no document names by default";
  // A static local can be named by lambdas without a capture, which is how the two hooks below
  // reach the other document.
  static TFlexPanel* named = &other;
  auto oldName = GetDocumentName;
  auto oldFind = FindDocumentByName;
  GetDocumentName = [](TFlexOwner* p) { return p == named ? String(u"My \"Doc\"") : String(); };
  FindDocumentByName = [](const String& n) -> TFlexOwner* { return n == u"My \"Doc\"" ? named : nullptr; };
  // The link is taken off and set again so that its text is built with the hooks in place.
  clone->SourceProp()->SetLinkedControl(nullptr);
  clone->SourceProp()->SetLinkedControl(target);
  String text = clone->SourceProp()->Value();
  // A document name holding quotes is wrapped in quotes and its own quotes are doubled: My "Doc"
  // becomes "My ""Doc""", followed by the usual backslash, identifier and name.
  EXPECT_EQ(text, u"\"My \"\"Doc\"\"\"\\" + IntToStr(target->ID()) + u":B");
  clone->SourceProp()->SetLinkedControl(nullptr);
  // The way back: from the text alone, the name is unquoted and handed to FindDocumentByName, and
  // the identifier is then looked up in that document.
  clone->SourceProp()->SetValue(text);
  EXPECT_EQ(clone->Source(), target);
  // The hooks are globals shared with other tests. The checks above are EXPECT, not ASSERT, so a
  // failed one still reaches these two lines.
  GetDocumentName = oldName;
  FindDocumentByName = oldFind;
  // The other panel is a local and is destroyed before the fixture's panel, so the link is dropped
  // while both ends exist.
  clone->SourceProp()->SetLinkedControl(nullptr);
}

TEST_F(FlexCloneTest, AutoSizeFollowsTheSourceAndLocksTheSize) {
  TFlexTestBox* source = Box({0, 0, 100000, 50000});
  TFlexClone* clone = Clone();
  clone->SourceProp()->SetLinkedControl(source);
  EXPECT_EQ(clone->Width(), 100000);
  EXPECT_EQ(clone->Height(), 50000);
  source->SetWidth(120000);
  EXPECT_EQ(clone->Width(), 120000);
  clone->SetWidth(5000);
  EXPECT_EQ(clone->Width(), 120000) << "locked while AutoSize";
  clone->AutoSizeProp()->SetValue(false);
  clone->SetWidth(5000);
  EXPECT_EQ(clone->Width(), 5000);
  source->SetWidth(130000);
  EXPECT_EQ(clone->Width(), 5000);
  // Switching AutoSize back on takes the source's present width at once, 130000, and discards the
  // 5000 set by hand.
  clone->AutoSizeProp()->SetValue(true);
  EXPECT_EQ(clone->Width(), 130000);
  // The lock needs both AutoSize and a source: AutoSize is still on here, yet losing the source
  // frees the size.
  clone->SourceProp()->SetLinkedControl(nullptr);
  EXPECT_FALSE(clone->SizeLocked());
}

TEST_F(FlexCloneTest, RefreshMarginsFollowTheSourceScaledWithoutAutoSize) {
  auto* source = TFlexControl::Create<TWideBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  source->SetDocRectValue({0, 0, 100, 50});
  TFlexClone* clone = Clone();
  clone->SourceProp()->SetLinkedControl(source);
  // Sizes are equal, so the source's margin of 2 is taken as it is: 1000 - 2 = 998 on the left,
  // 1000 + 100 = 1100 on the right.
  EXPECT_EQ(clone->GetRefreshRect(1000, 0), (TRect{998, 0, 1100, 50}));
  clone->AutoSizeProp()->SetValue(false);
  clone->SetWidth(200);
  // The clone is 200 wide for a source of 100, so the margin doubles as well: 1000 - 2 * 2 = 996.
  // The height is unchanged and so is the vertical extent.
  EXPECT_EQ(clone->GetRefreshRect(1000, 0), (TRect{996, 0, 1200, 50}));
}

TEST_F(FlexCloneTest, SourcesThatWouldShowTheCloneInsideThemselvesAreRefused) {
  auto* group = TFlexControl::Create<TFlexGroup>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  TFlexClone* inner = Clone(group);
  TFlexClone* other = Clone();
  TFlexTestBox* box = Box({0, 0, 1000, 1000});
  struct Case {
    const char* name;
    TFlexClone* clone;
    TFlexControl* source;
    bool kept;
  } cases[] = {{"itself", inner, inner, false},
               {"its group", inner, group, false},
               {"another clone", other, inner, false},
               {"a box", inner, box, true}};
  for (const Case& c : cases) {
    // Each case unlinks again at the end, because three of them use the same inner clone and a
    // kept link would carry over.
    c.clone->SourceProp()->SetLinkedControl(c.source);
    EXPECT_EQ(c.clone->Source() == c.source, c.kept) << c.name;
    c.clone->SourceProp()->SetLinkedControl(nullptr);
  }

  // Read from a stream: a clone of its own group loses the link when references resolve.
  inner->SourceProp()->SetLinkedControl(box);
  // The setter refuses such a link, so a valid document is saved first and its link text is then
  // swapped for one that names the group.
  std::string text = Save(panel);
  String groupLink = u"\\" + IntToStr(group->ID()) + u":" + group->Name();
  std::string boxLine = "Source = " + StringToUtf8(inner->SourceProp()->Value());
  size_t at = text.find(boxLine);
  // Replacing at npos would throw out_of_range, so the test has to stop here if the line is not in
  // the text.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, boxLine.size(), "Source = " + StringToUtf8(groupLink));
  TFlexPanel loaded;
  Load(loaded, text);
  // Loading as a new document keeps the stored identifiers, so the clone is found by the one it
  // had in the first panel.
  auto* loadedClone = dynamic_cast<TFlexClone*>(loaded.FindControlByID(inner->ID()));
  ASSERT_NE(loadedClone, nullptr);
  EXPECT_EQ(loadedClone->Source(), nullptr);
}

TEST_F(FlexCloneTest, AddedCopiesLinkToTheRenumberedSource) {
  TFlexTestBox* box = Box({0, 0, 10000, 10000});
  TFlexClone* clone = Clone();
  clone->SourceProp()->SetLinkedControl(box);
  panel.Select(box);
  panel.Select(clone);
  TMemoryStream stream;
  {
    TFlexFiler filer(stream);
    ASSERT_TRUE(panel.SaveSelectedToFiler(filer));
  }
  // The copies go into the panel that still holds the originals, so the stored identifiers are
  // taken and the added controls get new ones. The copied link must follow that change and not
  // point back at the first box.
  Load(panel, stream.Data(), lfAdd);
  // The originals are at 0 and 1, the copies at 2 and 3. The count is asserted because GetControl
  // throws for an index out of range.
  ASSERT_EQ(panel.ActiveScheme()->Count(), 4);
  auto* copy = dynamic_cast<TFlexClone*>(panel.ActiveScheme()->GetControl(3));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Source(), panel.ActiveScheme()->GetControl(2)) << "the added box, by its new identifier";
}

TEST_F(FlexCloneTest, PaintsTheSourceAtItsPlaceOrAPlaceholder) {
  TFlexTestBox* source = Box({10000, 10000, 30000, 20000});
  source->Colour = 0x00FF0000;  // blue
  TFlexClone* clone = Clone();
  clone->SetDocRectValue({100000, 50000, 140000, 80000});
  // Counts the non-white pixels on the clone's top edge. At 1000 units to a pixel, the frame from
  // (100000, 50000) to (140000, 80000) has its top on row 50, columns 100 to 139.
  auto edgeInk = [](const TPixelImage& image) {
    int ink = 0;
    for (int x = 100; x < 140; ++x) ink += image.Pixel(x, 50) != 0xFFFFFFFFu;
    return ink;
  };
  EXPECT_EQ(edgeInk(PaintPanelInto(panel, 200, 100)), 0) << "no source, not in design: nothing";
  panel.SetInDesign(true);
  // The edge is 40 pixels long, so a count above 5 and below 40 means a line with gaps, neither
  // empty nor solid.
  int dashed = edgeInk(PaintPanelInto(panel, 200, 100));
  EXPECT_GT(dashed, 5) << "the dashed frame";
  EXPECT_LT(dashed, 40);
  EXPECT_EQ(edgeInk(PaintPanelInto(panel, 200, 100, {0, 0}, 100, true)), 0) << "not for export";
  panel.SetInDesign(false);
  clone->SetDocRectValue({100000, 50000, 101000, 51000});

  clone->SourceProp()->SetLinkedControl(source);
  // Linking gave the clone the source's size, 20000 by 10000, so it now covers columns 100 to 119
  // and rows 50 to 59: pixel 110 is inside, pixel 125 outside.
  clone->SetLeft(100000);
  TPixelImage same = PaintPanelInto(panel, 200, 100);
  // The control's colour keeps blue in its third byte, 0x00FF0000, while an image pixel keeps it
  // in the lowest one under an opaque alpha.
  EXPECT_EQ(same.Pixel(110, 55), 0xFF0000FFu) << "the source again at the clone's place";
  EXPECT_EQ(same.Pixel(125, 55), 0xFFFFFFFFu);

  clone->AutoSizeProp()->SetValue(false);
  // Twice the source's width, so the drawing now reaches column 139 and pixel 135, white until
  // now, is blue.
  clone->SetWidth(40000);
  TPixelImage stretched = PaintPanelInto(panel, 200, 100);
  EXPECT_EQ(stretched.Pixel(135, 55), 0xFF0000FFu) << "stretched to the clone's width";
  EXPECT_EQ(stretched.Pixel(145, 55), 0xFFFFFFFFu);

  TFlexPanel other;
  other.SetDocWidth(400000);
  other.SetDocHeight(300000);
  auto* far = TFlexControl::Create<TFlexClone>(&other, other.ActiveScheme(), other.ActiveLayer());
  far->SourceProp()->SetLinkedControl(source);
  far->SetLeft(50000);
  far->SetTop(0);
  TPixelImage across = PaintPanelInto(other, 200, 100);
  EXPECT_EQ(across.Pixel(55, 5), 0xFF0000FFu) << "a source of another document";
  far->SourceProp()->SetLinkedControl(nullptr);
}

// Neither clone lies inside its own source, so both links are accepted, yet painting g1 shows g2
// through a, which shows g1 through b, and so on. Painting itself has to break the circle; if it
// didn't, the test would not return.
TEST_F(FlexCloneTest, ClonesShowingEachOthersGroupsStopPainting) {
  auto* g1 = TFlexControl::Create<TFlexGroup>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  auto* g2 = TFlexControl::Create<TFlexGroup>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  Box({0, 0, 10000, 10000}, g1);
  Box({20000, 0, 30000, 10000}, g2);
  TFlexClone* a = Clone(g1);
  TFlexClone* b = Clone(g2);
  a->SourceProp()->SetLinkedControl(g2);
  b->SourceProp()->SetLinkedControl(g1);
  // Without both links there is no circle, and the paint call below would prove nothing.
  ASSERT_EQ(a->Source(), g2);
  ASSERT_EQ(b->Source(), g1);
  (void)PaintPanelInto(panel, 200, 100);  // must come back
}
