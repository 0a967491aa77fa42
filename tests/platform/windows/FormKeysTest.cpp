// Keys that a window receives itself under key preview: key-down first, then its characters.
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <string>

TEST(FormKeys, PreviewSeesKeyDownThenCharactersUnlessConsumed) {
  TForm form;
  std::string log;
  form.OnKeyDown = [&](TKey& key, TShiftState) {
    log += "down" + std::to_string(key) + " ";
    if (key == VK_RETURN) key = 0;
  };
  form.OnKeyPress = [&](char16_t& c) { log += "char" + std::to_string(int(c)) + " "; };
  SimulateFormKey(form, 'A', 0, u"a");
  EXPECT_EQ(log, "");  // no key preview
  form.KeyPreview = true;
  SimulateFormKey(form, 'A', 0, u"a");
  EXPECT_EQ(log, "down65 char97 ");
  log.clear();
  SimulateFormKey(form, VK_RETURN, 0, u"\r");
  EXPECT_EQ(log, "down13 ");  // consumed on key-down
}
