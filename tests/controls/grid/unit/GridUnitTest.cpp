// The grid unit's start-up and format routines.
#include "controls/grid/unit/GridUnit.h"

#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/focus/FocusFrame.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "platform/windows/WindowHook.h"

#include "platform/runtime/FormatSettings.h"
#include "platform/windows/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

TEST(GridUnit, StartUpRegistersTheFormatAndMessagesOnce) {
  const unsigned format = GridCellsClipboardFormat();
  // A set merges equal numbers, so a size of 3 proves the messages distinct, and its first element
  // is the smallest, which makes one range check cover them all.
  const std::set<unsigned> messages{GridEditDoneMessage(), GridEditPropMessage(), DTPShiftFocusMessage()};
  EXPECT_EQ(messages.size(), 3u);
  // Windows hands out registered message numbers from 0xC000 up.
  EXPECT_GE(*messages.begin(), 0xC000u);
  EXPECT_EQ(ClipboardFormatName(format), u"grid-cells");
  EXPECT_TRUE(DateTimePickerAvailable());
  // Running start-up again must keep the numbers, since callers may already hold them.
  GridStartup();
  EXPECT_EQ(GridCellsClipboardFormat(), format);
  EXPECT_EQ(RegisterGridMessage(u"grideditdone"), GridEditDoneMessage());
}

TEST(GridUnit, FormatRoutinesFollowTheInjectedSettings) {
  // The settings are shared by the whole process, so a copy is taken here and written back below.
  TFormatSettings saved = FormatSettings();
  EXPECT_EQ(GridDateSeparator(), u'/');
  EXPECT_EQ(GridShortTimeFormat(), u"H:mm");
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  FormatSettings().LongTimeFormat = u"HH.mm.ss";
  // The routines read the settings when called, so the changes show without another start-up.
  EXPECT_EQ(GridDecimalSeparator(), u',');
  EXPECT_EQ(GridThousandSeparator(), u'.');
  EXPECT_EQ(GridLongTimeFormat(), u"HH.mm.ss");
  FormatSettings() = saved;
  EXPECT_EQ(GetFileVersionMS(u"/bin/sh"), -1);
  EXPECT_EQ(GetFileVersionMS(u"COMCTL32.DLL"), 0x00060010);
}

// The focus frame follows its grid: any window's move runs the unit's hook, which asks the grid
// that shows its frame to move it.
TEST(GridUnit, WindowMovesMoveTheFocusGridsFrameWhileTheHookIsInstalled) {
  // The rest depends on the hook, so the test stops here if it is absent.
  ASSERT_TRUE(GridWindowHookInstalled());
  TForm form;
  form.SetBounds(10, 10, 300, 200);
  form.Show();
  // Messages left from showing the form are handled before counting begins.
  Application()->ProcessMessages();
  TCustomControl grid;
  int moves = 0;
  SetFocusGrid(&grid, [&] { ++moves; });
  form.SetBounds(50, 10, 300, 200);
  Application()->ProcessMessages();
  // One move may send more than one message, so only a lower bound is checked.
  EXPECT_GE(moves, 1);

  SetFocusGrid(nullptr, nullptr);
  moves = 0;
  // The hook is still installed, but with no focus grid there is no callback to run.
  form.SetBounds(70, 10, 300, 200);
  Application()->ProcessMessages();
  EXPECT_EQ(moves, 0);

  // Shut down: the hook is gone; started again it is back.
  GridShutdown();
  EXPECT_FALSE(GridWindowHookInstalled());
  // This also leaves the hook in place for later tests.
  GridStartup();
  EXPECT_TRUE(GridWindowHookInstalled());
}

TEST(GridUnit, AGridDestroyedWhileShowingItsFrameIsNoLongerTheFocusGrid) {
  auto grid = std::make_unique<TAdvStringGrid>();
  int moves = 0;
  SetFocusGrid(grid.get(), [&] { ++moves; });
  // The test never clears the focus grid itself, so the null below must come from the grid's
  // destruction.
  grid.reset();
  EXPECT_EQ(FocusGrid(), nullptr);
  // Calling the hook directly stands in for a window move, and the old callback must not run.
  FocusFrameHook(WM_WINDOWPOSCHANGED);
  EXPECT_EQ(moves, 0);
}
