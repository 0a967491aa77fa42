// TCellGraphic: ownership of the kind's object, copying and picture sizes.
#include "controls/grid/cells/CellGraphic.h"

#include "controls/grid/support/FilePicture.h"
#include "platform/gdi/Graphics.h"

#include <algorithm>
#include <cmath>

// What gets freed depends on CellType, CellCreated and CellAngle as they stand at this moment, not
// when the object was set, so changing any of them on a live graphic also changes who must free
// its object.
TCellGraphic::~TCellGraphic() {
  switch (CellType) {
    case ctBitmap:
    case ctRadio:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton:
      if (CellCreated) FObject.Release();
      break;
    case ctIcon:
      if (CellCreated) FIcon.Release();
      break;
    case ctImages:
    case ctBalloon: FObject.Release(); break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctRadioButton:
      // For these kinds CellAngle is an ownership mark, not an angle or a stretch mode.
      if (CellAngle == 1) FObject.Release();
      break;
    default: break;
  }
}

// The target keeps its own object and icon, yet the copied kind and flags now decide whether its
// destructor frees them.
void TCellGraphic::Assign(const TCellGraphic& Source) {
  CellType = Source.CellType;
  CellVAlign = Source.CellVAlign;
  CellHAlign = Source.CellHAlign;
  CellIndex = Source.CellIndex;
  CellTransparent = Source.CellTransparent;
  CellValue = Source.CellValue;
  CellAngle = Source.CellAngle;
  CellBoolean = Source.CellBoolean;
  CellErrFrom = Source.CellErrFrom;
  CellErrLen = Source.CellErrLen;
  CellText = Source.CellText;
  CellCreated = Source.CellCreated;
}

void TCellGraphic::CalcPictureSize(int AvailWidth, int AvailHeight, TSize& Size) const {
  int w = 0, h = 0;
  if (CellType == ctPicture) {
    const TPicture* p = Object<TPicture>();
    if (!p) return;
    w = p->Width();
    h = p->Height();
  } else if (CellType == ctFilePicture) {
    const TFilePicture* p = Object<TFilePicture>();
    // Size stays untouched here, so the caller has to initialise it.
    if (!p) return;
    w = p->Width();
    h = p->Height();
  } else {
    return;
  }
  AvailWidth -= CellIndex;
  AvailHeight -= CellIndex;
  // Rounding halves to even, as the picture placement of the grid does everywhere.
  auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  auto fit = [&](double rw, double rh) {
    // The smaller ratio limits the picture. For 200 x 100 in a room of 100 x 100, rw is 0.5 and rh
    // is 1, which gives 100 x 50.
    if (rw >= rh) Size = {round(w * rh), AvailHeight};
    else Size = {AvailWidth, round(h * rw)};
  };
  // An empty dimension counts as ratio 1, which avoids a division by zero.
  double rw = w > 0 ? static_cast<double>(AvailWidth) / w : 1;
  double rh = h > 0 ? static_cast<double>(AvailHeight) / h : 1;
  const bool fits = AvailWidth >= w && AvailHeight >= h;
  switch (CellAngle) {
    case 1: Size = {AvailWidth, AvailHeight}; break;
    case 2: fit(rw, rh); break;
    case 3: Size = fits ? TSize{w, h} : TSize{AvailWidth, AvailHeight}; break;
    case 4:
      if (fits) Size = {w, h};
      else fit(std::min(rw, 1.0), std::min(rh, 1.0));
      break;
    default: Size = {w, h}; break;
  }
}
