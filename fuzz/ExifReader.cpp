// Fuzz target: TExifInfo reading a file twice (the same both times), then every property of
// the catalogue.
#include "ScratchFile.h"
#include "imaging/metadata/ExifInfo.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Writes the input to a scratch file and loads it into two separate TExifInfo objects, aborting if
// their entry counts, JPEG width or App1 position differ. The first object then goes through
// ReadProperties, where Try absorbs exceptions getter by getter, so one bad value does not keep
// the later ones from being read.
template <typename F>
void Try(F f) {
  try {
    f();
  } catch (const Exception&) {  // date and division errors are raised directly
  }
}

void ReadProperties(TExifInfo& e) {
  Try([&] { e.ExposureTime().Text(); });
  Try([&] { e.FNumber().Value(); });
  Try([&] { e.FocalLength(); });
  Try([&] { e.XResolution(); });
  Try([&] { e.ThmYResolution(); });
  Try([&] { e.ShutterSpeedTime(); });
  Try([&] { e.MinFNumber(); });
  Try([&] { e.DateTimeOriginal(); });
  Try([&] { e.DateTime(); });
  Try([&] { e.ThmDateTime(); });
  // A count of 1000 still reads only indexes 0 to 3, so a huge count cannot stall the run.
  for (int i = 0; i < e.ISOSpeedRatingCount() && i < 4; ++i) e.ISOSpeedRatings(i);
  // From here on the getters run outside Try, so an exception from one leaves the target uncaught
  // and ends the run as a crash.
  e.Make(), e.Model(), e.Software(), e.Artist(), e.ImageDescription(), e.GPSMapDatum();
  e.ExposureProgramText(), e.MeteringModeText(), e.LightSourceText(), e.SensingMethodText();
  e.ColorSpaceText(), e.CompressionText(), e.ResolutionUnitText(), e.ThmCompressionText();
  e.Orientation(), e.YCbCrSubSampling(), e.ThmYCbCrPositioning(), e.FlashReturn();
  e.ExifVersion(), e.ComponentsConfigurationText(), e.InteroperabilityVersion();
  e.GPSLatitudeRef(), e.GPSAltitudeRef(), e.FileSource(), e.SceneType();
  e.PixelXDimension(), e.ImageWidth(), e.ImageLength(), e.ThmImageWidth();
  e.ThmJPEGInterchangeFormat(), e.ThmJPEGInterchangeFormatLength(), e.SubsecTimeOriginal();
  e.UserCommentStyle(), e.UserComment();
  e.Entrys().DataSize(), e.ThmEntrys().DataSize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  String path = WriteScratchFile(u"input.jpg", data, size);
  TExifInfo exif, again;
  for (TExifInfo* e : {&exif, &again}) {
    e->OnError = [](TExifInfo&, int, bool& allow) { allow = false; };
    // An EReadError from IsExif skips SetImageFileName; the other object still gets its own
    // attempt, and both are compared afterwards.
    try {
      e->IsExif(path);
      e->SetImageFileName(path);
    } catch (const EReadError&) {  // the file ends before its frame header
    }
  }
  // A second read finds the same.
  if (exif.Entrys().Count() != again.Entrys().Count() ||
      exif.ThmEntrys().Count() != again.ThmEntrys().Count() ||
      exif.JpegWidth() != again.JpegWidth() || exif.App1Position() != again.App1Position())
    std::abort();
  ReadProperties(exif);
  return 0;
}
