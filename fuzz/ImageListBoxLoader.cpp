// Fuzz target: the image list box's loader building an item's cached picture from a file. The
// first byte chooses the file's extension (which decides how the header is read, whatever the
// content) and the view: zoomed, aspect ratio, stretch rule and an override size; the rest is
// the file.
#include "FuzzApplication.h"
#include "ScratchFile.h"
#include "controls/foundation/ControlsStartup.h"
#include "controls/imagelistbox/ImageListBoxLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char16_t* const kNames[] = {u"item.jpg", u"item.png", u"item.bmp", u"item.gif",
                                           u"item.tif", u"item.jpeg", u"item.tiff", u"item.ico"};
  const std::uint8_t choice = data[0];
  TImageLoadJob job;
  job.Location = WriteScratchFile(kNames[choice & 7], data + 1, size - 1);
  job.Zoomed = choice & 0x08;
  job.View.Width = 320;
  job.View.Height = 240;
  job.View.BoxWidth = 64;
  job.View.BoxHeight = 48;
  job.View.AspectRatio = !(choice & 0x10);
  job.View.Stretch = (choice & 0x20) ? isShrinkOnly : isAlways;
  if (choice & 0x40) {
    job.OverrideWidth = 20;
    job.OverrideHeight = 90;
  }
  const TImageLoadResult result = BuildLoadedPicture(job);
  // Never raises, and always hands back a picture, empty or of the fitted size.
  if (!result.Picture) {
    std::fputs("no picture\n", stderr);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_ImageListBoxLoader");
  ControlsStartup();
  return 0;
}
