// Ours as a whole process: the image list box's loader building one item's cached picture from a
// file, as it does on its thread for an item in view. Usage:
//   qb_list_box_item <file>
// Exits 0 when the item took the size the file's header states (its picture drawn, or left empty
// when the file was refused), 1 when the file gave no size (an empty item).
#include "controls/foundation/ControlsStartup.h"
#include "controls/imagelistbox/ImageListBoxLoader.h"
#include "platform/runtime/String.h"
#include "platform/windows/Application.h"

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  ControlsStartup();
  if (argc < 2) return 2;
  TImageLoadJob job;
  job.Location = Utf8ToString(argv[1]);
  job.View.Width = 320;
  job.View.Height = 240;
  job.View.BoxWidth = 64;
  job.View.BoxHeight = 48;
  const TImageLoadResult result = BuildLoadedPicture(job);
  return result.Picture && result.SourceWidth > 0 ? 0 : 1;
}
