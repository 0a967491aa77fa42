// Saving and holding the screenshot tests' pictures.
#include "support/ShotSupport.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

void SaveShot(const TPixelImage& Image, const String& Name) {
  const char* dir = std::getenv("QB_SHOT_DIR");
  if (!dir) return;
  std::string png;
  // A failed ASSERT_EQ returns from this function at once, so no file is written; the calling test
  // itself runs on.
  ASSERT_EQ(EncodeImage(Image, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  AtomicWriteFile(Utf8ToString(dir) + u"/" + Name, png);
}

int ShotHoldMs() {
  const char* hold = std::getenv("QB_SHOT_HOLD_MS");
  return hold ? std::atoi(hold) : 0;
}

// Done is asked before each round, so a condition that already holds returns without handling
// messages. An empty Done leaves only the time limit.
void RunMessagesFor(int Ms, const std::function<bool()>& Done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (std::chrono::steady_clock::now() < end && !(Done && Done())) {
    Application()->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void HoldStage(const char* Stage) {
  Application()->ProcessMessages();
  const int hold = ShotHoldMs();
  if (!hold) return;
  std::printf("stage %s\n", Stage);
  // Flushed before the wait, so a script reading through a pipe learns of the stage while it is
  // still shown.
  std::fflush(stdout);
  RunMessagesFor(hold);
}
