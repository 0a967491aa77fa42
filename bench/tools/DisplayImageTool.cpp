// Ours as a whole process: the display image of one photo, its cache file written into a
// folder. Usage:
//   qb_display_image <photo> <cache folder> [--baseline | --picture <out.png> [l t r b]]
// --baseline starts up as for a display image and builds none, to tell the image's memory from
// the program's; --picture also writes the picture (as PNG), optionally of a cropped photo (the
// crop in 1/65535 fractions), to compare outputs between builds.
#include "imaging/gdiplus/GdiPlusBase.h"
#include "model/DisplayImage.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  GdiPlusStartup();
  if (argc < 3) return 2;
  TQB_DisplayImageFields fields;
  fields.FilePath = Utf8ToString(argv[1]);
  fields.GUID = u"{5A0C1E2B-3D4F-4A6B-8C9D-0E1F2A3B4C5D}";
  fields.ShowFrame = true;
  fields.Width = 127000;
  bool picture = argc > 4 && std::strcmp(argv[3], "--picture") == 0;
  if (argc > 3 && std::strcmp(argv[3], "--baseline") == 0) return 0;
  if (picture && argc > 8)
    fields.Crop = TRect{std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8])};
  std::optional<TPixelImage> image = QB_BuildDisplayImage(fields, Utf8ToString(argv[2]));
  if (!image || image->Empty()) return 1;
  if (picture) {
    std::string png;
    if (EncodeImage(*image, TImageFileFormat::Png, png) != TImageCodecStatus::Ok) return 1;
    AtomicWriteFile(Utf8ToString(argv[4]), png);
  }
  return 0;
}
