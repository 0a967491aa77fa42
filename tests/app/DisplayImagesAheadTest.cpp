// The display pictures started for a page serve only the photos, in the order and with the
// fields, they were started for.
#include "app/DisplayImagesAhead.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Each case starts the pictures for first and second, makes one change, then asks Matches for a
// list of photos. The first three mismatches vary the list asked for, the last four vary a field
// of a photo that was started.
TEST(DisplayImagesAhead, ServeOnlyThePhotosAndFieldsTheyWereStartedFor) {
  TQB_Photo first, second, third;
  first.FilePath = u"/photos/a.jpg";
  second.FilePath = u"/photos/b.jpg";
  third.FilePath = u"/photos/c.jpg";
  const struct {
    std::string what;
    std::vector<TQB_Photo*> asked;
    std::function<void()> change;
    bool matches;
  } cases[] = {
      {"the same photos", {&first, &second}, [] {}, true},
      {"another order", {&second, &first}, [] {}, false},
      {"one photo fewer", {&first}, [] {}, false},
      {"one photo more", {&first, &second, &third}, [] {}, false},
      {"a photo turned", {&first, &second}, [&] { second.Rotation = 1; }, false},
      {"a photo cropped", {&first, &second}, [&] { first.Crop = {1, 1, 100, 100}; }, false},
      {"a photo's file", {&first, &second}, [&] { first.FilePath = u"/photos/d.jpg"; }, false},
      {"a photo's frame", {&first, &second}, [&] { second.ShowFrame = !second.ShowFrame; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The change lambdas hold the photos by reference and alter them for real. The four fields
    // they touch are copied here and put back at the end of the loop body, or a later case would
    // begin with an earlier case's change.
    const String file = first.FilePath;
    const TRect crop = first.Crop;
    const int rotation = second.Rotation;
    const bool frame = second.ShowFrame;
    // This must come before the change, since the photos' fields at this moment are the ones
    // Matches compares with.
    TDisplayImagesAhead ahead({&first, &second});
    c.change();
    EXPECT_EQ(ahead.Matches(c.asked), c.matches);
    first.FilePath = file, first.Crop = crop;
    second.Rotation = rotation, second.ShowFrame = frame;
  }
}
