// Start-up of the album model's units.
#include "model/ModelStartup.h"

#include "model/PictureSize.h"
#include "platform/runtime/Codecs.h"

void ModelStartup() {
  static bool started = false;
  if (started) return;
  started = true;
  // The application-folder unit fills the print-size table; the file-finder unit, last, seeds
  // the random generator.
  PictureSizeList().SetDefaultSizes();
  Randomize();
}
