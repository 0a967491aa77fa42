// Helpers of the screenshot tests: QB_SHOT_DIR names a folder for their pictures and
// QB_SHOT_HOLD_MS how long a window stays on the display to be looked at or driven by hand.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"

#include <functional>

// With QB_SHOT_DIR set, writes Image there as the PNG file Name; nothing otherwise. A picture that
// cannot be encoded fails the test.
void SaveShot(const TPixelImage& Image, const String& Name);
// The milliseconds of QB_SHOT_HOLD_MS; 0 when it is not set.
int ShotHoldMs();
// Keeps the application's messages running for Ms milliseconds, or until Done returns true.
void RunMessagesFor(int Ms, const std::function<bool()>& Done = nullptr);
// Runs the pending messages; with QB_SHOT_HOLD_MS set, prints "stage Stage" and keeps them
// running that long, so that a script can take the stage's screenshot.
void HoldStage(const char* Stage);
