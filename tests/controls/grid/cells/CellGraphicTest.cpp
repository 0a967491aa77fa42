// TCellGraphic: ownership per kind, copying and picture sizes.
#include "controls/grid/cells/CellGraphic.h"

#include "controls/grid/support/FilePicture.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/StringList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reports its destruction.
struct Probe {
  // Points at a flag owned by the test, which must outlive the probe because the destructor writes
  // through it.
  bool* freed;
  explicit Probe(bool* f) : freed(f) {}
  ~Probe() { *freed = true; }
};

// The stretch mode travels in CellAngle, and CellCreated hands the new TPicture to the graphic, so
// the caller has only the returned pointer to manage.
std::unique_ptr<TCellGraphic> PictureGraphic(int w, int h, int mode) {
  auto g = std::make_unique<TCellGraphic>();
  g->CellType = ctPicture;
  g->CellCreated = true;
  TBitmap bmp;
  bmp.SetSize(w, h);
  auto* picture = new TPicture;
  picture->SetGraphic(&bmp);
  g->SetObject(picture);
  g->CellAngle = mode;
  return g;
}

}  // namespace

TEST(CellGraphic, ObjectsAreFreedByKind) {
  struct Case {
    TCellType type;
    bool created;
    int angle;
    bool freed;
  };
  // CellCreated decides for ctPicture, but ctBalloon and ctImages free their object even with it
  // off. The check box rows follow CellAngle instead: 1 frees with CellCreated off, 0 keeps the
  // object with it on.
  const Case cases[] = {
      {ctPicture, true, 0, true},     {ctPicture, false, 0, false},  {ctBitmap, true, 0, true},
      {ctBalloon, false, 0, true},    {ctImages, false, 0, true},    {ctCheckBox, false, 1, true},
      {ctCheckBox, true, 0, false},   {ctRadioButton, false, 1, true}, {ctProgress, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    bool freed = false;
    auto* probe = new Probe(&freed);
    {
      TCellGraphic g;
      g.CellType = c.type;
      g.CellCreated = c.created;
      g.CellAngle = c.angle;
      g.SetObject(probe);
    }
    EXPECT_EQ(freed, c.freed);
    // A kept probe is deleted here by the test; without the condition a freed one would be deleted
    // twice.
    if (!freed) delete probe;
  }
}

TEST(CellGraphic, AssignCopiesFieldsButNotTheObject) {
  TCellGraphic a, b;
  a.CellType = ctComment;
  a.CellText = u"note";
  a.CellValue = 2.5;
  a.CellErrFrom = 3;
  a.CellCreated = true;
  a.Value = 9;
  a.CellCheckBoxState = cbGrayed;
  a.SetObject(new TStringList);
  b.Assign(a);
  EXPECT_EQ(b.CellType, ctComment);
  EXPECT_EQ(b.CellText, u"note");
  EXPECT_EQ(b.CellValue, 2.5);
  EXPECT_EQ(b.CellErrFrom, 3);
  // The ownership flag is copied although the object is not, so b claims ownership while holding
  // nothing.
  EXPECT_TRUE(b.CellCreated);
  EXPECT_EQ(b.Value, 0);
  EXPECT_EQ(b.CellCheckBoxState, cbUnchecked);
  EXPECT_FALSE(b.HasObject());
  delete a.Object<TStringList>();  // ctComment leaves its object to the owner
}

TEST(CellGraphic, PictureSizesByStretchMode) {
  struct Case {
    int mode, availW, availH, margin;
    TSize size;
  };
  // The picture is 100 x 50. Mode 1 fills the area, and mode 2 keeps the ratio and may enlarge:
  // 200 x 60 gives 120 x 60. Modes 3 and 4 do the same but leave a picture that already fits at
  // its own size. Mode 0 and the unknown 9 ignore the area. A margin comes off once: 90 - 10 = 80.
  const Case cases[] = {
      {0, 80, 80, 0, {100, 50}}, {1, 80, 80, 0, {80, 80}},   {2, 80, 80, 0, {80, 40}},
      {3, 80, 80, 0, {80, 80}},  {4, 80, 80, 0, {80, 40}},   {3, 200, 100, 0, {100, 50}},
      {4, 200, 100, 0, {100, 50}}, {2, 200, 60, 0, {120, 60}}, {2, 90, 90, 10, {80, 40}},
      {9, 10, 10, 0, {100, 50}},
      // 100 x 50 into 25 wide: 12.5 rounds to even
      {2, 25, 100, 0, {25, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 1000 + c.availW);
    auto g = PictureGraphic(100, 50, c.mode);
    g->CellIndex = c.margin;
    // Starts at an impossible size, so a call that writes nothing fails the comparison.
    TSize size{-1, -1};
    g->CalcPictureSize(c.availW, c.availH, size);
    EXPECT_EQ(size, c.size);
  }
  TCellGraphic other;
  other.CellType = ctBitmap;
  TSize untouched{7, 7};
  other.CalcPictureSize(10, 10, untouched);
  EXPECT_EQ(untouched, (TSize{7, 7}));
}
