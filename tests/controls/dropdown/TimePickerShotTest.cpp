// The time picker drop-down open with the platform's time picker under its clock. With
// QB_SHOT_DIR set the form's picture is saved there as time-picker-open.png; with QB_SHOT_HOLD_MS
// set the pop-up stays open on the display that long, for a screenshot of the real windows.
#include "controls/dropdown/AdvTimePickerDropDown.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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
  if (const char* dir = std::getenv("QB_SHOT_DIR")) {
    std::string png;
    ASSERT_EQ(EncodeImage(dd.DropDownForm()->Grab(), TImageFileFormat::Png, png), TImageCodecStatus::Ok);
    AtomicWriteFile(Utf8ToString(dir) + u"/time-picker-open.png", png);
  }
  if (const char* hold = std::getenv("QB_SHOT_HOLD_MS")) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(hold));
    while (std::chrono::steady_clock::now() < end) {
      Application()->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  dd.HideDropDown(false);
  SetScreenWorkAreaForTesting(nullptr);
}
