// The canvas hooks installed at start-up: a photo owns only a picture control, and frees it.
#include "app/AppStartup.h"
#include "app/FrmQB_Main.h"
#include "app/ProgramCursors.h"

#include "canvas/memo/FlexMemo.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/shapes/FlexPicture.h"
#include "controls/grid/unit/GridUnit.h"
#include "model/Photo.h"

#include <gtest/gtest.h>

#include <vector>

// Checks what QuiltbookStartup puts in place: the rule on which control a photo takes, the
// cursors, and the grid's clipboard format and message. Each test calls it for itself, so it has
// to work when run repeatedly in one process.
TEST(AppStartup, APhotoTakesOnlyAPictureControl) {
  QuiltbookStartup();
  TFlexPanel panel;
  TFlexCustomScheme* scheme = panel.ActiveScheme();
  auto* memo = TFlexControl::Create<TMyFlexMemo>(&panel, scheme, panel.ActiveLayer());
  auto* picture = TFlexControl::Create<TFlexPicture>(&panel, scheme, panel.ActiveLayer());
  {
    TQB_Photo photo;
    try {
      photo.SetFlexControl(memo);
      ADD_FAILURE() << "a memo taken as a photo's control";
    } catch (const EInvalidCast& e) {
      EXPECT_EQ(e.Message(), u"Invalid class typecast");
    }
    // A refused memo must not stay attached, or the photo would free it at the end of this block.
    EXPECT_EQ(photo.FlexControl(), nullptr) << "nothing taken";
    photo.SetFlexControl(picture);
    EXPECT_EQ(photo.FlexControl(), picture);
  }
  // Two controls were created; the photo's destructor took one away, so one is left.
  ASSERT_EQ(scheme->Count(), 1) << "the photo freed its picture, the memo stays with the page";
  EXPECT_EQ(scheme->GetControl(0), memo);
}

TEST(AppStartup, TheProgramsCursorsAreRegisteredAtStartAndDestroyedAtShutDown) {
  // The drag cursor, the canvas's own cursor numbers and the grid's pan cursors.
  std::vector<TCursor> ids{crDragCopy};
  for (TCursor id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18}) ids.push_back(id);
  for (TCursor id = 8000; id <= 8008; ++id) ids.push_back(id);
  // Clears what an earlier start-up registered; otherwise the checks after QuiltbookStartup could
  // pass without it doing anything.
  DestroyDragCursor();
  DestroyProgramCursors();
  for (TCursor id : ids) ASSERT_FALSE(ScreenCursorRegistered(id)) << id;
  QuiltbookStartup();
  for (TCursor id : ids) EXPECT_TRUE(ScreenCursorRegistered(id)) << id << ": the artwork is shipped in the share folder";
  QuiltbookShutdown();
  for (TCursor id : ids) EXPECT_FALSE(ScreenCursorRegistered(id)) << id;
  // Started again so that tests running later in this process find the cursors registered.
  QuiltbookStartup();
}

TEST(AppStartup, TheGridUnitStartsWithTheProgram) {
  QuiltbookStartup();
  EXPECT_NE(GridCellsClipboardFormat(), 0u);
  EXPECT_NE(GridEditDoneMessage(), 0u);
}
