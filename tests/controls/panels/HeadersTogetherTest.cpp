// Every control of the panels library in one translation unit, with the HTML label: their
// enumerations and event types, named by the design per unit, must not collide (a form holds
// several of these controls at once).
#include "controls/foundation/HTMLabel.h"
#include "controls/panels/AdvColorSelector.h"
#include "controls/panels/AdvPanel.h"
#include "controls/panels/AdvSpinEdit.h"
#include "controls/panels/PageControl.h"
#include "controls/panels/TrackBar.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(PanelsHeaders, ShortEnumerationNamesStayApartPerControl) {
  EXPECT_NE(static_cast<int>(TTrackBarThumb::tpRight), static_cast<int>(tpRight));
  EXPECT_EQ(static_cast<int>(TAdvPageControl::cpRightActive), 3);
  EXPECT_EQ(static_cast<int>(TTrackBarLabel::lpBottomCenter), 3);
}

TEST(PanelsHeaders, EventTypesOfTheLabelAndThePanelStayApart) {
  // The label's anchor-hint event is its unit's own; the panel's is declared in the panel.
  static_assert(!std::is_same_v<TAnchorHintEvent, TCustomAdvPanel::TAnchorHintEvent>);
  static_assert(std::is_same_v<decltype(THTMLabel::OnAnchorHint), TAnchorHintEvent>);
  static_assert(std::is_same_v<decltype(TCustomAdvPanel::OnAnchorClick), TAnchorEvent>);
  static_assert(std::is_same_v<decltype(TAdvCustomSelector::OnHotTool),
                               decltype(TAdvSelectorPanel::OnHotTool)>);
}
