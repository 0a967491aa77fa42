// TFlexPicture: painting, auto-size and link points.
#include "canvas/shapes/FlexPicture.h"

#include "canvas/props/PictureProp.h"

// Shows one picture cell in the control's rectangle and can tie the box to that cell's size. While
// auto-size is on, loading a picture or switching the option on runs PropChanged, which copies the
// cell size into the width and height and locks both. Painting never changes the size. The
// picture's loaded state also decides what is drawn and whether the control can be hit.
void TFlexPicture::CreateProperties() {
  TFlexControl::CreateProperties();
  FAutoSizeProp = new TBoolProp(Props(), u"AutoSize");
  FPictureProp = new TPictureProp(Props(), u"Picture");
  FFrameIndexProp = new TIntProp(Props(), u"FrameIndex");
}

void TFlexPicture::ControlCreate() {
  SetWidth(1);
  SetHeight(1);
  TFlexControl::ControlCreate();
  SetVisible(true);
}

void TFlexPicture::PaintAll(TCanvas& Canvas, int PaintX, int PaintY) {
  // The mode has to be set before the base call, because that call leads to Paint, which hands
  // PaintAlphaBuffer() to the picture.
  if (FPictureProp->FastBuffer()) SetPaintAlphaBufferMode(amRequired);
  TFlexControl::PaintAll(Canvas, PaintX, PaintY);
}

void TFlexPicture::Paint(TCanvas& Canvas, TRect& PaintRect) {
  if (FPictureProp->IsLoaded()) {
    bool clipTransparent = (FOwner && FOwner->UseImageClipTransparent()) || Transparency() > 0;
    FPictureProp->Draw(Canvas, PaintRect, FFrameIndexProp->Value(), clipTransparent, PaintAlphaBuffer());
  } else if (FOwner && FOwner->InDesign() && !FOwner->PaintForExport()) {
    FOwner->PaintEmptyPicture(Canvas, this);
  }
}

bool TFlexPicture::IsPointInside(int PaintX, int PaintY) {
  if ((FOwner && FOwner->InDesign()) || FPictureProp->IsLoaded()) return TFlexControl::IsPointInside(PaintX, PaintY);
  return false;
}

// In document units from the top-left corner, W and H the box's last pixel:
// 0 (0, 0), 1 (W/2, 0), 2 (W, 0), 3 (W, H/2), 4 (W, H), 5 (W/2, H), 6 (0, H), 7 (0, H/2), 8 (W/2, H/2).
TPoint TFlexPicture::GetDefaultLinkPoint(int Index) {
  // A box 5000 wide gives W = 4000, so the middle points lie at X = 2000 and the right ones at
  // 4000.
  int W = Width() - 1000, H = Height() - 1000;
  static const int kPoints[9][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
  if (Index < 0 || Index >= 9) return {};
  auto at = [](int size, int k) { return k == 0 ? 0 : k == 1 ? size / 2 : size; };
  return {at(W, kPoints[Index][0]), at(H, kPoints[Index][1])};
}

void TFlexPicture::PropChanged(TObject* Sender, TCustomProp* Prop) {
  TFlexControl::PropChanged(Sender, Prop);
  bool autoSize = FAutoSizeProp->Value();
  // Switching auto-size off keeps the last size and only makes it editable again.
  if (Prop == FAutoSizeProp && !autoSize) {
    FWidthProp->SetStyle(FWidthProp->Style().Without(psReadOnly));
    FHeightProp->SetStyle(FHeightProp->Style().Without(psReadOnly));
    return;
  }
  if (!(Prop == FAutoSizeProp || (Prop == FPictureProp && FPictureProp->IsLoaded() && autoSize))) return;
  TRect cell = FPictureProp->CellSizeRect();
  // One pixel of the cell counts as 1000 document units, so a 640 by 480 cell gives a box of
  // 640000 by 480000. An empty cell leaves size and locks as they are.
  cell = {cell.Left * 1000, cell.Top * 1000, cell.Right * 1000, cell.Bottom * 1000};
  if (cell.IsEmpty()) return;
  // The lock comes off for the control's own writes and goes back on after both are done.
  FWidthProp->SetStyle(FWidthProp->Style().Without(psReadOnly));
  FHeightProp->SetStyle(FHeightProp->Style().Without(psReadOnly));
  SetWidth(cell.Width());
  SetHeight(cell.Height());
  FWidthProp->SetStyle(FWidthProp->Style().With(psReadOnly));
  FHeightProp->SetStyle(FHeightProp->Style().With(psReadOnly));
}

void TFlexPicture::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  if (Prop == FAutoSizeProp)
    IsStored = FAutoSizeProp->Value();
  else if (Prop == FFrameIndexProp)
    IsStored = FFrameIndexProp->Value() != 0;
  else
    TFlexControl::PropStored(Sender, Prop, IsStored, PropName);
}
