// The test owner window.
#include "canvas/base/FlexTestOwner.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/ControlReader.h"
#include "canvas/base/DefaultNames.h"
#include "canvas/stream/FlexFiler.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <exception>

// Stands in for a window: it builds a document with one scheme and one layer, draws it into an
// image, and loads or saves controls as text. Controls report back through DoNotify, which records
// each call for tests to count. ID changes come in through ControlIdChanged, which keeps the pool
// in step and uses FIdChangeControl to ignore changes the owner makes itself. Loads are counted by
// BeginLoading and EndLoading, and references wait in FRefs until the outermost one ends, when
// their targets exist.
void TFlexTestBox::ControlCreate() {
  TFlexControl::ControlCreate();
  SetVisible(true);
}

void TFlexTestBox::Paint(TCanvas& Canvas, TRect& PaintRect) {
  ++Paints;
  Canvas.Brush().SetColor(Colour);
  Canvas.FillRect(PaintRect);
}

TFlexTestOwner::TFlexTestOwner() {
  // Lets stream text name TFlexTestBox. It runs again for each owner a test builds.
  RegisterControlClass(FlexControlClass<TFlexTestBox>());
  FLayers = TFlexControl::Create<TFlexLayers>(this);
  FSchemes = TFlexControl::Create<TFlexSchemes>(this);
  // Hands the default size to the schemes container, which didn't exist when the fields got their
  // values.
  SetDocWidth(FDocWidth);
  SetDocHeight(FDocHeight);
  FActiveScheme = TFlexControl::Create<TFlexScheme>(this, FSchemes);
  FActiveLayer = FLayers->New();
  // Building the document sends notifications of its own; dropping them lets tests count from
  // zero.
  Notes.clear();
  Modified = false;
}

// Runs while the pool, the notes and the reference list still exist, since dying controls call
// back into them. The active pointers are cleared first so that no callback finds a half-destroyed
// scheme or layer. Schemes go before layers because their controls refer to layers. The loop over
// WithoutParent ends only because freeing a control takes it off that list.
TFlexTestOwner::~TFlexTestOwner() {
  FActiveScheme = nullptr;
  FSchemes->Clear();
  FActiveLayer = nullptr;
  FLayers->Clear();
  while (!WithoutParent.empty()) WithoutParent.back()->Free();
  FSchemes->Free();
  FLayers->Free();
}

int TFlexTestOwner::Count(TFlexNotify N, const TFlexControl* Control) const {
  return static_cast<int>(std::count_if(Notes.begin(), Notes.end(), [&](const TNote& n) {
    return n.Notify == N && (!Control || n.Control == Control);
  }));
}

// Null when the active scheme is unset or is a custom scheme of another class.
TFlexScheme* TFlexTestOwner::Scheme() const { return dynamic_cast<TFlexScheme*>(FActiveScheme); }

TFlexTestBox* TFlexTestOwner::NewBox(const TRect& R, TFlexControl* Parent, TFlexLayer* Layer) {
  auto* box = TFlexControl::Create<TFlexTestBox>(this, Parent ? Parent : FActiveScheme, Layer ? Layer : FActiveLayer);
  box->SetDocRectValue(R);
  return box;
}

TPixelImage TFlexTestOwner::PaintImage() {
  TPixelImage image(Width, Height);
  image.Fill(0xFFFFFFFF);
  TDeviceContext dc(&image);
  TCanvas canvas;
  canvas.SetHandle(&dc);
  // Overwrites whatever a test put there, and the new value stays after the call.
  PaintRectValue = {0, 0, Width, Height};
  FActiveScheme->PaintAll(canvas, 0, 0);
  canvas.SetHandle(nullptr);
  return image;
}

void TFlexTestOwner::LoadText(const std::string& Text, TFlexControl* Parent) {
  TMemoryStream stream(Text);
  TFlexFiler filer(stream);
  BeginLoading();
  // Ended below, where resolving the references may raise; left by an exception before that,
  // the loading ends here.
  struct TEnd {
    TFlexTestOwner* o;
    bool ended = false;
    ~TEnd() {
      if (!ended) o->EndLoading();
    }
  } end{this};
  String line;
  for (;;) {
    // The line is handled before more is tested, so a last line that comes with false is not lost.
    // Lines outside an object block are passed over.
    bool more = filer.LoadStrCheck(line);
    if (SameLeadingText(line, FlexKeyword(fkObject)))
      LoadFlexControl(filer, Parent ? Parent : FActiveScheme, line, false);
    if (!more) break;
  }
  // Set before the call: if resolving throws, the guard must not lower the loading counter a
  // second time.
  end.ended = true;
  EndLoading();
}

std::string TFlexTestOwner::SaveText(TFlexControl* Control) {
  TMemoryStream stream;
  TFlexFiler filer(stream);
  Control->SaveToFiler(filer, String());
  return stream.Data();
}

void TFlexTestOwner::DoNotify(TFlexControl* Control, TFlexNotify Notify) {
  Notes.push_back({Control, Notify});
  if (Notify == fnOrder || Notify == fnLayers || Notify == fnSchemes || Notify == fnCreated || Notify == fnDestroyed)
    Modified = true;
  // Unselect notifies in turn, so a selected control leaves fnDestroyed and then fnSelect in
  // Notes. The nested call ends there, as fnSelect triggers nothing more.
  if (Notify == fnDestroyed) Unselect(Control);
}

bool TFlexTestOwner::InvalidateControl(TFlexControl* AControl) {
  if (!Shown || AControl->UpdateCounter() > 0) return false;
  ++Invalidations;
  return true;
}

void TFlexTestOwner::TransformRect(TRect& R) const {
  // Scales first and then subtracts the origin, which is therefore in pixels. With scale 100 and
  // origin 0, 39000 becomes 39.
  R = {MulDiv(R.Left, ScaleValue, 100000) - Origin.X, MulDiv(R.Top, ScaleValue, 100000) - Origin.Y,
       MulDiv(R.Right, ScaleValue, 100000) - Origin.X, MulDiv(R.Bottom, ScaleValue, 100000) - Origin.Y};
}

void TFlexTestOwner::TransformPointIndirect(TPoint& P) const {
  P = {MulDiv(P.X, ScaleValue, 100000) - Origin.X, MulDiv(P.Y, ScaleValue, 100000) - Origin.Y};
}

void TFlexTestOwner::UnTransformPoint(int& X, int& Y) const {
  // Reverses the order: the origin goes back on before scaling. Positions inside a pixel are lost,
  // so 12345 becomes 12 and returns as 12000.
  X = MulDiv(X + Origin.X, 100000, ScaleValue);
  Y = MulDiv(Y + Origin.Y, 100000, ScaleValue);
}

bool TFlexTestOwner::IsSelected(TFlexControl* AControl) {
  return std::find(Selection.begin(), Selection.end(), AControl) != Selection.end();
}

bool TFlexTestOwner::Select(TFlexControl* AControl) {
  if (!AControl || IsSelected(AControl) || !AControl->IsSelectable()) return false;
  Selection.push_back(AControl);
  DoNotify(AControl, fnSelect);
  return true;
}

void TFlexTestOwner::Unselect(TFlexControl* AControl) {
  auto it = std::find(Selection.begin(), Selection.end(), AControl);
  if (it == Selection.end()) return;
  // Erased before notifying, so whoever reacts already sees the new selection.
  Selection.erase(it);
  DoNotify(AControl, fnSelect);
}

void TFlexTestOwner::GenerateID(TFlexControl* Control) {
  if (FIdChangeControl || Control->IdProp()->IsReadOnly()) return;
  // Marks the change as the owner's own. Generate has already booked the number, and
  // ControlIdChanged returns at once for this control. TReset lifts the mark even if SetID throws.
  FIdChangeControl = Control;
  struct TReset {
    TFlexControl*& c;
    ~TReset() { c = nullptr; }
  } reset{FIdChangeControl};
  Control->SetID(FIdPool.Generate());
}

bool TFlexTestOwner::ControlIdChanged(TFlexControl* Control, std::uint32_t OldID) {
  if (!Control || Control == FIdChangeControl) return false;
  std::uint32_t newId = Control->ID();
  if (newId == 0) {
    FIdPool.Release(OldID);
    return true;
  }
  // A read-only ID can't be corrected, so the answer only tells whether the number is free, and
  // the pool stays as it is.
  if (Control->IdProp()->IsReadOnly()) return !FIdPool.GetUsed(newId);
  {
    FIdChangeControl = Control;
    struct TReset {
      TFlexControl*& c;
      ~TReset() { c = nullptr; }
    } reset{FIdChangeControl};
    if (!FIdPool.GetUsed(newId)) {
      FIdPool.Release(OldID);
      FIdPool.Use(newId);
    } else {
      // The number is taken, so the control goes back to its old one: changing 5 to an occupied 4
      // ends at 5. Without an old number it gets a new one.
      Control->SetID(OldID != 0 ? OldID : FIdPool.Generate());
    }
  }
  // newId is still the number asked for, while Control->ID() is the one in force. If 7 was taken
  // and the control ended up with 9, the alias leads from 7 to 9.
  if (IsLoading()) Control->Props()->AddLoadedIDAlias(newId, Control->ID());
  return true;
}

String TFlexTestOwner::GetDefaultNewName(TFlexControl* Control, TFlexControl* RootControl, bool GenerateNumb) {
  return FlexDefaultNewName(*this, Control, RootControl, GenerateNumb);
}

void TFlexTestOwner::SetActiveLayer(TFlexLayer* Value) {
  if (Value == FActiveLayer) return;
  FActiveLayer = Value;
  DoNotify(nullptr, fnLayers);
}

void TFlexTestOwner::SetActiveScheme(TFlexCustomScheme* Value) {
  if (Value == FActiveScheme) return;
  // Emptied directly, so no fnSelect is sent for the controls dropped.
  Selection.clear();
  FActiveScheme = Value;
  DoNotify(nullptr, fnSchemes);
}

void TFlexTestOwner::SetDocWidth(int Value) {
  FDocWidth = Value;
  // FSchemes is still null while the container itself is being created; then only the number is
  // kept.
  if (FSchemes) FSchemes->SetWidth(Value);
}

void TFlexTestOwner::SetDocHeight(int Value) {
  FDocHeight = Value;
  if (FSchemes) FSchemes->SetHeight(Value);
}

void TFlexTestOwner::SetConnectorsMinGap(int Value) {
  if (Value == FConnectorsMinGap || Value <= 0) return;
  // Stored before it is passed on, so a call coming back with the same value stops at the check
  // above.
  FConnectorsMinGap = Value;
  if (FSchemes) FSchemes->ConnectorsMinGapProp()->SetValue(Value);
}

void TFlexTestOwner::AddWithoutParent(TFlexControl* Control) {
  // The destructor frees the two containers itself; listed here, they would be freed twice.
  if (!Control || dynamic_cast<TFlexLayers*>(Control) || dynamic_cast<TFlexSchemes*>(Control)) return;
  // RemoveWithoutParent erases one entry, so a duplicate would leave a pointer to a freed control.
  if (std::find(WithoutParent.begin(), WithoutParent.end(), Control) == WithoutParent.end())
    WithoutParent.push_back(Control);
}

void TFlexTestOwner::RemoveWithoutParent(TFlexControl* Control) {
  if (Control->State().Has(fsCreating)) return;
  auto it = std::find(WithoutParent.begin(), WithoutParent.end(), Control);
  if (it != WithoutParent.end()) WithoutParent.erase(it);
}

void TFlexTestOwner::EndLoading() {
  // Only the outermost end goes on, and a surplus call does nothing.
  if (FLoading == 0 || --FLoading > 0) return;
  // True when a guard such as the one in LoadText calls this during stack unwinding, where a
  // second exception would end the program.
  if (std::uncaught_exceptions() > 0) {
    FRefs.Clear();  // a failed load resolves nothing
    return;
  }
  try {
    FRefs.ResolveAllRefs();
  } catch (...) {
    // Entries left over from a failed pass must not be resolved by the next load.
    FRefs.Clear();
    throw;
  }
}

TFlexControl* TFlexTestOwner::LoadFlexControl(TFlexFiler& Filer, TFlexControl* AParent, const String& First,
                                              bool WithoutParent) {
  // The parameter WithoutParent hides the member list of the same name here.
  return ReadFlexControl(*this, Filer, AParent, First, WithoutParent);
}
