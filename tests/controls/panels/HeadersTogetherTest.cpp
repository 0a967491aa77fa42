// Every control of the panels library in one translation unit: their enumerations, named by
// the design per unit, must not collide (a form holds several of these controls at once).
#include "controls/panels/AdvColorSelector.h"
#include "controls/panels/AdvPanel.h"
#include "controls/panels/AdvSpinEdit.h"
#include "controls/panels/PageControl.h"
#include "controls/panels/TrackBar.h"

#include <gtest/gtest.h>

TEST(PanelsHeaders, ShortEnumerationNamesStayApartPerControl) {
  EXPECT_NE(static_cast<int>(TTrackBarThumb::tpRight), static_cast<int>(tpRight));
  EXPECT_EQ(static_cast<int>(TAdvPageControl::cpRightActive), 3);
  EXPECT_EQ(static_cast<int>(TTrackBarLabel::lpBottomCenter), 3);
}
