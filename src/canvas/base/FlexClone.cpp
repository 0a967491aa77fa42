// TFlexClone: the source link, the size that follows it, refresh margins and painting.
#include "canvas/base/FlexClone.h"

#include "canvas/base/Finally.h"
#include "canvas/base/FlexOwner.h"
#include "canvas/base/RefProps.h"
#include "canvas/props/FlexUtils.h"

#include <cmath>

namespace {
// Painted around the source where the stretched copy shows nothing.
constexpr TColor kCloneKeyColor = 0x00FF00FF;
}  // namespace

TFlexControl* TFlexClone::Source() const { return FSourceProp->LinkedControl(); }

void TFlexClone::CreateProperties() {
  TFlexControl::CreateProperties();
  FSourceProp = new TLinkProp(Props(), u"Source");
  // Changes of the source arrive here; SourceNotify decides whether the clone takes a new size or
  // is only repainted.
  FSourceProp->OnLinkedNotify = [this](TNotifyLink*, TNotifyLink*, const TNotifyLinkInfo& Info) { SourceNotify(Info); };
  FAutoSizeProp = new TBoolProp(Props(), u"AutoSize");
}

void TFlexClone::ControlCreate() {
  SetWidth(1);
  SetHeight(1);
  // There is no source yet, so the UpdateSize that this change leads to returns at once: the 1 by
  // 1 size stands and stays unlocked.
  FAutoSizeProp->SetValue(true);
  TFlexControl::ControlCreate();
  SetVisible(true);
}

void TFlexClone::ControlDestroy() {
  // Clearing the link leads to PropChanged, which lifts the size lock while the properties still
  // exist; the rest of the destruction then finds no source.
  FSourceProp->SetLinkedControl(nullptr);
  TFlexControl::ControlDestroy();
}

// What ControlCreate leaves is not written: no source, and AutoSize true. A control is created
// before its properties are read, so a missing entry comes back as that value.
void TFlexClone::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  if (Prop == FSourceProp)
    IsStored = Source() != nullptr;
  else if (Prop == FAutoSizeProp)
    IsStored = !FAutoSizeProp->Value();
  else
    TFlexControl::PropStored(Sender, Prop, IsStored, PropName);
}

void TFlexClone::SetSizeLock(bool Lock) {
  // The lock exists only under AutoSize; without it a request to lock becomes an unlock.
  if (!FAutoSizeProp->Value()) Lock = false;
  if (Lock == FSizeLock) return;
  FSizeLock = Lock;
  for (TIntProp* p : {FWidthProp, FHeightProp})
    p->SetStyle(Lock ? p->Style().With(psReadOnly) : p->Style().Without(psReadOnly));
}

void TFlexClone::UpdateSize() {
  TFlexControl* source = Source();
  if (!source) return;
  // Width and Height are read-only while locked, so the lock is lifted for the two assignments.
  // The relock guard is declared before the update guard and therefore runs last, after EndUpdate.
  SetSizeLock(false);
  TFinally relock{[this] { SetSizeLock(true); }};
  BeginUpdate();
  TFinally end{[this] { EndUpdate(); }};
  SetWidth(source->Width());
  SetHeight(source->Height());
}

// The parent walk starts at the clone itself. A group that holds another clone still passes, which
// is why Paint has its own guard against loops.
bool TFlexClone::RefusedSource(TFlexControl* Source) const {
  if (dynamic_cast<TFlexClone*>(Source)) return true;
  for (const TFlexControl* c = this; c; c = c->Parent())
    if (c == Source) return true;
  return false;
}

void TFlexClone::PropChanged(TObject* Sender, TCustomProp* Prop) {
  if (Prop == FSourceProp) {
    TFlexControl* source = Source();
    if (!source)
      SetSizeLock(false);
    else if (RefusedSource(source))
      FSourceProp->SetLinkedControl(nullptr);  // comes back here without a source
    else if (FAutoSizeProp->Value())
      UpdateSize();
  } else if (Prop == FAutoSizeProp) {
    // Turning AutoSize on takes the source's size at once; turning it off keeps the last size and
    // only makes it editable again.
    if (FAutoSizeProp->Value())
      UpdateSize();
    else
      SetSizeLock(false);
  }
  TFlexControl::PropChanged(Sender, Prop);
}

// A size change is copied only under AutoSize. Any other change, such as a new size without
// AutoSize, repaints the clone unless the property is marked psNonVisual.
void TFlexClone::SourceNotify(const TNotifyLinkInfo& Info) {
  if (Info.Code != ncPropChanged || !Info.Prop) return;
  TFlexControl* source = Source();
  if (source && FAutoSizeProp->Value() && (Info.Prop == source->WidthProp() || Info.Prop == source->HeightProp()))
    UpdateSize();
  else if (!Info.Prop->Style().Has(psNonVisual))
    Invalidate();
}

TRect TFlexClone::GetRefreshRect(int RefreshX, int RefreshY) {
  TRect r = TFlexControl::GetRefreshRect(RefreshX, RefreshY);
  TFlexControl* source = Source();
  // Shares FPainting with Paint: when the source's rectangle leads back to this clone, the inner
  // call answers the plain rectangle and the loop ends.
  if (!source || FPainting) return r;
  FPainting = true;
  TFinally done{[this] { FPainting = false; }};
  TRect s = source->GetRefreshRect(0, 0);
  // Asked for at 0, 0, the source's rectangle shows its margins directly: for a source 100 wide,
  // Left -5 and Right 105 give -5 and 5. A clone 200 wide without AutoSize doubles them to -10 and
  // 10. A source without width or height uses the factor 1, which avoids a division by zero.
  double mL = s.Left, mT = s.Top, mR = s.Right - source->Width(), mB = s.Bottom - source->Height();
  if (!FAutoSizeProp->Value()) {
    double kx = source->Width() > 0 ? static_cast<double>(Width()) / source->Width() : 1;
    double ky = source->Height() > 0 ? static_cast<double>(Height()) / source->Height() : 1;
    mL *= kx;
    mR *= kx;
    mT *= ky;
    mB *= ky;
  }
  auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  return {r.Left + round(mL), r.Top + round(mT), r.Right + round(mR), r.Bottom + round(mB)};
}

// The source painted at its own size into a bitmap, then stretched into the clone's rectangle.
void TFlexClone::PaintStretched(TCanvas& Canvas, const TRect& PaintRect, TFlexControl& Source) {
  int scale = FOwner->Scale();
  TRect docRect = Source.DocRect();
  int w = ScaleValue(docRect.Width(), scale), h = ScaleValue(docRect.Height(), scale);
  // A small source can scale down to zero pixels, and then there is nothing to stretch.
  if (w <= 0 || h <= 0 || PaintRect.Width() <= 0 || PaintRect.Height() <= 0) return;
  TBitmap bitmap(w, h);
  bitmap.Canvas().Brush().SetColor(kCloneKeyColor);
  // The fill has to come before the source is painted, since the pixels left in this colour are
  // the ones the transparent stretch drops.
  bitmap.Canvas().FillRect({0, 0, w, h});
  TPoint origin{ScaleValue(docRect.Left, scale), ScaleValue(docRect.Top, scale)};
  Source.Owner()->PaintControlTo(bitmap.Canvas(), {0, 0, w, h}, origin, scale, &Source);
  bitmap.SetTransparentColor(kCloneKeyColor);
  bitmap.SetTransparent(true);
  Canvas.StretchDraw(PaintRect, bitmap);
}

void TFlexClone::Paint(TCanvas& Canvas, TRect& PaintRect) {
  // A source that shows this clone again (through a chain of groups and clones) stops here.
  if (FPainting) return;
  FPainting = true;
  TFinally done{[this] { FPainting = false; }};
  TFlexControl* source = Source();
  if (source && FOwner && source->Owner()) {
    TRect sourceRect = source->PaintRect();
    if (!FAutoSizeProp->Value() &&
        (PaintRect.Width() != sourceRect.Width() || PaintRect.Height() != sourceRect.Height())) {
      PaintStretched(Canvas, PaintRect, *source);
    } else if (source->Owner() == FOwner) {
      // The clone's document position is passed instead of the source's own, so the source appears
      // where the clone stands.
      TRect docRect = DocRect();
      source->PaintAll(Canvas, docRect.Left, docRect.Top);
    } else {
      // A source in another window is painted by its own owner, but at the scale of the clone's
      // window.
      int scale = FOwner->Scale();
      TRect docRect = source->DocRect();
      source->Owner()->PaintControlTo(Canvas, PaintRect, {ScaleValue(docRect.Left, scale), ScaleValue(docRect.Top, scale)},
                                      scale, source);
    }
    return;
  }
  // The dashed frame stands in for a missing source, only in design mode and not on export.
  if (source || !FOwner || !FOwner->InDesign() || FOwner->PaintForExport()) return;
  Canvas.Pen().Assign(TPen());
  Canvas.Brush().Assign(TBrush());
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  Canvas.Pen().SetStyle(TPenStyle::psDash);
  Canvas.Rectangle(PaintRect);
}
