// The grid unit's start-up and format routines.
#include "controls/grid/unit/GridUnit.h"

#include "platform/runtime/FormatSettings.h"
#include "platform/windows/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <set>

TEST(GridUnit, StartUpRegistersTheFormatAndMessagesOnce) {
  const unsigned format = GridCellsClipboardFormat();
  const std::set<unsigned> messages{GridEditDoneMessage(), GridEditPropMessage(), DTPShiftFocusMessage()};
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_GE(*messages.begin(), 0xC000u);
  EXPECT_EQ(ClipboardFormatName(format), u"grid-cells");
  EXPECT_TRUE(DateTimePickerAvailable());
  GridStartup();
  EXPECT_EQ(GridCellsClipboardFormat(), format);
  EXPECT_EQ(RegisterGridMessage(u"grideditdone"), GridEditDoneMessage());
}

TEST(GridUnit, FormatRoutinesFollowTheInjectedSettings) {
  TFormatSettings saved = FormatSettings();
  EXPECT_EQ(GridDateSeparator(), u'/');
  EXPECT_EQ(GridShortTimeFormat(), u"H:mm");
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  FormatSettings().LongTimeFormat = u"HH.mm.ss";
  EXPECT_EQ(GridDecimalSeparator(), u',');
  EXPECT_EQ(GridThousandSeparator(), u'.');
  EXPECT_EQ(GridLongTimeFormat(), u"HH.mm.ss");
  FormatSettings() = saved;
  EXPECT_EQ(GetFileVersionMS(u"/bin/sh"), -1);
}
