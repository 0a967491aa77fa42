// The window-size recorder and the options file it fills.
#include "model/SizeRecorder.h"
#include "model/XmlProject.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <climits>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A fixed work area: inclusive edges WL 100, WT 50, WR 1099, WB 849.
class SizeRecorder : public ::testing::Test {
protected:
  // The recorder reads the area through a pointer; kArea is static, so it stays valid for as long
  // as a test uses it.
  void SetUp() override { SetScreenWorkAreaForTesting(&kArea); }
  // Without this reset the fixed area would stay in force for tests outside the fixture.
  void TearDown() override { SetScreenWorkAreaForTesting(nullptr); }

  static std::vector<String> AttributeNames(const TXMLItem& item) { return item.ElementNames().ToVector(); }

  // Right and Bottom are exclusive here, which makes the area 1000 wide and 800 high.
  static constexpr TRect kArea{100, 50, 1100, 850};
  TQUILT_SizeRecorder recorder;
  TForm form;
};

}  // namespace

TEST_F(SizeRecorder, OptionsFileForOneWindowIsWrittenExactlyAndRestoresTheBounds) {
  const TRect large{0, 0, 1920, 1080};
  // Bounds at 40,23 lie left of and above kArea, so restoring them there would move the window.
  // The larger area lets the exact numbers come back.
  SetScreenWorkAreaForTesting(&large);
  TTempDir tmp;
  const String file = tmp.File(u"QuiltbookOptions.qbo");
  form.SetBounds(40, 23, 1024, 700);
  {
    TXMLProject doc(false);
    TXMLItem* options = doc.RootItem()->CreateChild(u"QuiltbookOptions", u"");
    TQUILT_SizeRecorder saver;
    saver.SetXML(options->CreateChild(u"SizeRec", u""));
    EXPECT_TRUE(saver.recordSize(form, u"FrmQB_Main"));
    doc.SaveToFile(file);
    // The element belongs to doc. Letting go of it here keeps the recorder from freeing it a
    // second time when it is destroyed.
    saver.NillXML();
  }
  const std::string expected = EncodeText(
      u"<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n"
      u"<QuiltbookOptions>\r\n"
      u"  <SizeRec>\r\n"
      u"    <FrmQB_Main T=\"23\" L=\"40\" W=\"1024\" H=\"700\" S=\"F\" />\r\n"
      u"  </SizeRec>\r\n"
      u"</QuiltbookOptions>\r\n",
      TEncoding::Utf16LE);
  EXPECT_EQ(ReadFileBytes(file), expected);
  struct stat st{};
  ASSERT_EQ(::stat(StringToUtf8(file).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the data folder's files are private

  TForm restored;
  // Position, size and state all differ from the saved ones, so the checks below cannot pass
  // unless restoreSize sets them.
  restored.SetBounds(1, 2, 300, 200);
  restored.SetWindowState(TWindowState::wsMaximized);
  TXMLProject doc(false);
  doc.LoadFromFile(file);
  TQUILT_SizeRecorder loader;
  loader.SetXML(doc.FindItemByNodeName(nullptr, u"SizeRec"));
  EXPECT_TRUE(loader.restoreSize(restored, u"FrmQB_Main"));
  loader.NillXML();
  EXPECT_EQ(restored.BoundsRect(), Bounds(40, 23, 1024, 700));
  EXPECT_EQ(restored.WindowState(), TWindowState::wsNormal);
}

TEST_F(SizeRecorder, RecordsChangedBoundsOnlyAndAlwaysTheState) {
  form.SetBounds(120, 0, 640, 480);
  form.SetWindowState(TWindowState::wsMaximized);
  EXPECT_TRUE(recorder.recordSize(form, u"FrmQB_Main"));
  const TXMLItem* record = recorder.XML()->FindChildItemByNodeName(u"FrmQB_Main");
  ASSERT_NE(record, nullptr);
  // T is 0 on a new record and so not written.
  EXPECT_EQ(AttributeNames(*record), (std::vector<String>{u"L", u"W", u"H", u"S"}));
  EXPECT_EQ(record->GetElementAsString(u"S"), u"T");

  // Nothing has changed since the last call, so the result is false.
  EXPECT_FALSE(recorder.recordSize(form, u"FrmQB_Main"));
  form.SetWindowState(TWindowState::wsNormal);
  // The lower-case name must find the existing record: its S turns to F below, and the item count
  // stays at 1.
  EXPECT_FALSE(recorder.recordSize(form, u"frmqb_main"));  // the state does not count
  EXPECT_EQ(record->GetElementAsString(u"S"), u"F");
  form.SetBounds(120, 10, 640, 480);
  EXPECT_TRUE(recorder.recordSize(form, u"FrmQB_Main"));
  // T was left out while it was 0. Changing the top to 10 adds it now, after the attributes
  // already there, so it comes last.
  EXPECT_EQ(AttributeNames(*record), (std::vector<String>{u"L", u"W", u"H", u"S", u"T"}));
  EXPECT_EQ(recorder.XML()->Items().Count(), 1);
  EXPECT_EQ(recorder.XML()->Tag(), u"SizeRec");
}

TEST_F(SizeRecorder, RestoresStateFromTheRecordAndLeavesFormsWithoutOne) {
  TXMLItem* record = recorder.XML()->CreateChild(u"FrmQB_Main", u"");
  record->SetElement(u"L", 200);
  record->SetElement(u"T", 100);
  record->SetElement(u"W", 400);
  record->SetElement(u"H", 300);
  form.SetBounds(1, 2, 30, 40);
  // An unknown name returns false and must leave the bounds untouched.
  EXPECT_FALSE(recorder.restoreSize(form, u"Other"));
  EXPECT_EQ(form.BoundsRect(), Bounds(1, 2, 30, 40));

  form.SetWindowState(TWindowState::wsMaximized);
  EXPECT_TRUE(recorder.restoreSize(form, u"FrmQB_Main"));  // no S: normal
  EXPECT_EQ(form.BoundsRect(), Bounds(200, 100, 400, 300));
  EXPECT_EQ(form.WindowState(), TWindowState::wsNormal);

  // A lower-case t counts as maximized too.
  record->SetElement(u"S", u"t");
  EXPECT_TRUE(recorder.restoreSize(form, u"FrmQB_Main"));
  EXPECT_EQ(form.WindowState(), TWindowState::wsMaximized);
}

TEST_F(SizeRecorder, KeepsFormsOnTheWorkArea) {
  // The axes are handled separately. A window that overlaps an edge is centred on that axis: width
  // 200 gives 100 + (1000 - 200) / 2 = 500, and height 200 gives 50 + (800 - 200) / 2 = 350. A
  // window larger than the area is cut to its size and starts at its edge, so width 1200 becomes
  // 1000 at left 100.
  struct Case {
    const char* what;
    TRect from, to;
  } cases[] = {
      {"inside", Bounds(300, 200, 400, 300), Bounds(300, 200, 400, 300)},
      {"filling the area exactly", Bounds(100, 50, 1000, 800), Bounds(100, 50, 1000, 800)},
      {"left of the area: centred", Bounds(50, 100, 200, 100), Bounds(500, 100, 200, 100)},
      {"past the right edge: centred", Bounds(900, 60, 300, 100), Bounds(450, 60, 300, 100)},
      {"wider than the area", Bounds(120, 60, 1200, 100), Bounds(100, 60, 1000, 100)},
      {"above the area: moved down and centred", Bounds(200, 0, 300, 200), Bounds(200, 350, 300, 200)},
      {"taller than the area", Bounds(200, 60, 300, 900), Bounds(200, 50, 300, 800)},
      {"outside on both axes", Bounds(-500, 2000, 300, 200), Bounds(450, 350, 300, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form.SetBounds(c.from.Left, c.from.Top, c.from.Width(), c.from.Height());
    recorder.KeepFormOnScreen(form);
    EXPECT_EQ(form.BoundsRect(), c.to);
  }
}

TEST_F(SizeRecorder, DamagedBoundsEndOnTheWorkArea) {
  TXMLItem* record = recorder.XML()->CreateChild(u"W", u"");
  for (int value : {INT_MAX, INT_MIN, -5}) {
    SCOPED_TRACE(value);
    // The four values are equal on purpose: with INT_MAX, left plus width no longer fits an int,
    // and INT_MIN and -5 give negative sizes. Only the edges are checked, since where exactly such
    // a window lands does not matter.
    for (const char16_t* name : {u"T", u"L", u"W", u"H"}) record->SetElement(name, value);
    EXPECT_TRUE(recorder.restoreSize(form, u"W"));
    const TRect r = form.BoundsRect();
    EXPECT_GE(r.Left, kArea.Left);
    EXPECT_GE(r.Top, kArea.Top);
    EXPECT_LE(r.Right, kArea.Right);
    EXPECT_LE(r.Bottom, kArea.Bottom);
  }
}

TEST(SizeRecorderOwnership, AssigningAnElementFreesTheOneHeld) {
  // Run under the address sanitizer: a leak or double free shows here.
  TQUILT_SizeRecorder recorder;
  // The recorder takes ownership of this element and frees the one it held before.
  recorder.SetXML(new TXMLItem(nullptr, u"SizeRec", u"", false));
  // Assigning the element already held must not free it, or the recorder would keep a dangling
  // pointer.
  recorder.SetXML(recorder.XML());
  TXMLItem owned(nullptr, u"SizeRec", u"", false);
  // This frees the heap element from above. The new one lives on the stack, so NillXML must follow
  // before the recorder would delete it.
  recorder.SetXML(&owned);
  recorder.NillXML();
  EXPECT_EQ(recorder.XML(), nullptr);
  TForm form;
  // With no element held, restoring reports false instead of reading through null.
  EXPECT_FALSE(recorder.restoreSize(form, u"FrmQB_Main"));
}
