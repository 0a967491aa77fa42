// The image list box's paint pipeline.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

using namespace RidIZER;

void TAdvSmoothImageListBox::Paint() {
  TCustomControl::Paint();
  if (FItems->UpdateDepth() > 0) return;
  UpdateScrollBar();
}
