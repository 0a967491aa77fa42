// The time picker drop-down open with the platform's time picker under its clock. With
// QB_SHOT_DIR set the form's picture is saved there as time-picker-open.png; with QB_SHOT_HOLD_MS
// set the pop-up stays open on the display that long, for a screenshot of the real windows.
#include "controls/dropdown/AdvTimePickerDropDown.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

TEST(TimePickerShot, OpenWithTheTimePicker) {
  TRect area{0, 0, 1280, 800};
  SetScreenWorkAreaForTesting(&area);
  TForm form;
  form.SetCaption(u"時刻");
  form.SetBounds(200, 150, 300, 300);
  TCustomControl face;
  face.SetParent(&form);
  face.SetBounds(0, 0, 300, 300);
  face.SetColor(clBtnFace);
  TAdvTimePickerDropDown dd;
  dd.SetParent(&face);
  dd.SetBounds(20, 20, 120, 22);
  dd.Animation = false;
  dd.ShowTimePicker = true;
  dd.SetTime(EncodeTime(14, 30, 15, 0));
  form.Show();
  Application()->ProcessMessages();
  dd.ShowDropDown();
  ASSERT_NE(dd.TimePicker(), nullptr);
  Application()->ProcessMessages();
  SaveShot(dd.DropDownForm()->Grab(), u"time-picker-open.png");
  RunMessagesFor(ShotHoldMs());
  dd.HideDropDown(false);
  SetScreenWorkAreaForTesting(nullptr);
}
