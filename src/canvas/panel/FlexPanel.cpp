// TFlexPanel: the document, coordinates and zoom, identifiers and names, notifications.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/ControlReader.h"
#include "canvas/base/ControlWalk.h"
#include "canvas/base/DefaultNames.h"
#include "canvas/base/Finally.h"
#include "canvas/base/RefProps.h"
#include "platform/gdi/Regions.h"
#include "canvas/history/ControlHistory.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <exception>

namespace {
// Keeps a canvas document and its window in step: size, zoom and scroll position feed one origin,
// and the coordinate methods map between document units and client pixels with it. At scale 100 a
// pixel is 1000 document units; the scale is held between these two limits, so it can safely be a
// divisor. Changes inside the document arrive at DoNotify, which first drops pointers to destroyed
// controls and then informs listeners. Identifiers go through one pool, and loading delays
// references between controls until the outermost load ends. Size, scale and scroll updates are
// ignored while a paint is running.
constexpr int kMinScale = 1, kMaxScale = 50000;
}  // namespace

TFlexPanel::TFlexPanel(TScrollWindow* Parent)
    : FWindow(std::make_unique<TScrollWindow>(Parent)), FHistory(std::make_unique<TFlexPanelHistory>(this)) {
  FWindow->SetBounds(0, 0, 185, 41);
  FWindow->SetBorderStyle(bsSingle);
  FDocSpaceBrush.SetColor(clBtnFace);
  FDocSpaceBrush.SetStyle(TBrushStyle::bsBDiagonal);
  // Must be set before anything reaches UpdateOrigin, which divides by it.
  FPaint.Scale = 100;
  FLayers = TFlexControl::Create<TFlexLayers>(this);
  FSchemes = TFlexControl::Create<TFlexSchemes>(this);
  FSchemes->SetWidth(FDocWidth);
  FSchemes->SetHeight(FDocHeight);
  FGridControl = TFlexControl::Create<TFlexGrid>(this);
  FGridControl->SetHSize(10000);
  FGridControl->SetVSize(10000);
  FWindow->OnPaint = [this](TCanvas& c, const TRect& r) { WMPaint(c, r); };
  // Every paint starts by filling the client area with the panel's colour.
  FWindow->SetOpaque(FColor != clNone);
  FWindow->OnResize = [this] {
    // With automatic zoom SetScale works out the value itself, so 0 is a mere placeholder.
    // UpdateOrigin still has to follow, because SetScale returns early when the scale stays the
    // same although the client size changed.
    if (FAutoZoom) SetScale(0);
    UpdateOrigin();
  };
  FWindow->OnScroll = [this] { UpdateOrigin(); };
  FWindow->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { HandleMouseDown(b, s, x, y); };
  FWindow->OnMouseMove = [this](TShiftState s, int x, int y) { HandleMouseMove(s, x, y); };
  FWindow->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { HandleMouseUp(b, s, x, y); };
  FWindow->OnKeyDown = [this](TKey& k, TShiftState s) { HandleKeyDown(k, s); };
  FWindow->OnKeyUp = [this](TKey& k, TShiftState s) { HandleKeyUp(k, s); };
  FWindow->OnFocusChange = [this](bool) { InvalidateSelectionHandles(FSelRect); };
  FWindow->OnHintShow = [this](THintInfo& Info) { return HintShow(Info); };
  BindWindowDrags();
  NewDocument();
  UpdateScrollBars();
  // Cleared last, since creating the first scheme and layer can raise notifications that set it.
  FModified = false;
}

TFlexPanel::~TFlexPanel() {
  // Set first, so that NotifyLink creates no new link during the teardown.
  FDestroying = true;
  if (FNotifyLink) FNotifyLink->DestroyNotify();
  EmptyDocument();
  FHistory->SetActive(false);
  // Cut only after the document is emptied: listeners still hear its contents go, but not the
  // containers freed below.
  OnNotify = nullptr;
  while (!FWithoutParent.empty()) FWithoutParent.back()->Free();
  FSchemes->Free();
  FLayers->Free();
  FGridControl->Free();
  // The handlers capture this, and the window outlives the private members declared after it, so
  // no handler may stay attached.
  FWindow->OnPaint = nullptr;
  FWindow->OnResize = nullptr;
  FWindow->OnScroll = nullptr;
  FWindow->OnMouseDown = nullptr;
  FWindow->OnMouseMove = nullptr;
  FWindow->OnMouseUp = nullptr;
  FWindow->OnKeyDown = nullptr;
  FWindow->OnKeyUp = nullptr;
  FWindow->OnFocusChange = nullptr;
  FWindow->OnHintShow = nullptr;
  FWindow->OnDragOver = nullptr;
  FWindow->OnDragDrop = nullptr;
}

TNotifyLink* TFlexPanel::NotifyLink() {
  if (FDestroying) return nullptr;
  if (!FNotifyLink) FNotifyLink = std::make_unique<TNotifyLink>(this);
  return FNotifyLink.get();
}

// ---- document ----------------------------------------------------------------------------

void TFlexPanel::EmptyDocument() {
  // The guard keeps the teardown out of the history, which is itself cleared before the controls
  // it may refer to disappear.
  FHistory->DisableRecording();
  TFinally enable{[this] { FHistory->EnableRecording(); }};
  FHistory->Clear();
  UnselectAll();
  // The active scheme, and below it the active layer, is reset before its container is cleared, so
  // neither pointer is left dangling. Both are null on return.
  SetActiveScheme(nullptr);
  FSchemes->Clear();
  SetActiveLayer(nullptr);
  FLayers->Clear();
}

void TFlexPanel::NewDocument() {
  FHistory->DisableRecording();
  TFinally enable{[this] { FHistory->EnableRecording(); }};
  EmptyDocument();
  // Takes over a scheme or layer that survived the clearing, otherwise makes one. The fields are
  // assigned directly, so the setters' notifications are not sent from here.
  if (FSchemes->Count() > 0)
    FActiveScheme = FSchemes->GetScheme(0);
  else
    FActiveScheme = TFlexControl::Create<TFlexScheme>(this, FSchemes);
  if (FLayers->Count() > 0)
    FActiveLayer = FLayers->GetLayer(0);
  else
    FActiveLayer = FLayers->New();
}

TFlexCustomScheme* TFlexPanel::DefaultScheme() const {
  // The first scheme marked as default wins; without one it is the first scheme, and null when
  // there are none.
  for (int i = 0; i < FSchemes->Count(); ++i)
    if (FSchemes->GetScheme(i)->Default()) return FSchemes->GetScheme(i);
  return FSchemes->Count() > 0 ? FSchemes->GetScheme(0) : nullptr;
}

void TFlexPanel::SetDocWidth(int Value) {
  // A change of size during a paint is dropped, not postponed.
  if (Painting()) return;
  FDocWidth = Value;
  UpdateScrollBars();
  FSchemes->SetWidth(Value);
  Invalidate();
}

void TFlexPanel::SetDocHeight(int Value) {
  if (Painting()) return;
  FDocHeight = Value;
  UpdateScrollBars();
  FSchemes->SetHeight(Value);
  Invalidate();
}

void TFlexPanel::SetDocFrameColor(TColor Value) {
  if (Value == FDocFrameColor) return;
  FDocFrameColor = Value;
  if (FShowDocFrame) Invalidate();
}

void TFlexPanel::SetDocShadowColor(TColor Value) {
  if (Value == FDocShadowColor) return;
  FDocShadowColor = Value;
  if (FShowDocFrame) Invalidate();
}

void TFlexPanel::SetDocSpaceFill(bool Value) {
  if (Value == FDocSpaceFill) return;
  FDocSpaceFill = Value;
  Invalidate();
}

void TFlexPanel::SetDocClipping(bool Value) {
  if (Value == FDocClipping) return;
  FDocClipping = Value;
  Invalidate();
}

void TFlexPanel::SetShowDocFrame(bool Value) {
  if (Value == FShowDocFrame) return;
  FShowDocFrame = Value;
  Invalidate();
}

void TFlexPanel::SetSchemeBkStretch(bool Value) {
  if (Value == FSchemeBkStretch) return;
  FSchemeBkStretch = Value;
  Invalidate();
}

void TFlexPanel::SetColor(TColor Value) {
  FColor = Value;
  // With clNone the background is not filled, so the window must not claim to be opaque.
  FWindow->SetOpaque(FColor != clNone);
  Invalidate();
}

void TFlexPanel::SetConnectorsMinGap(int Value) {
  // Zero and negative gaps are ignored. The field is stored before the walk, so a control that
  // asks for the gap while being told of the change gets the new one.
  if (Value == FConnectorsMinGap || Value <= 0) return;
  FConnectorsMinGap = Value;
  FSchemes->ConnectorsMinGapProp()->SetValue(Value);
  TPassControlRec pass;
  for (TFlexControl* c = PassControlsBegin(FSchemes, pass); c; c = PassControlsNext(pass)) c->ConnectorsMinGapChanged();
}

void TFlexPanel::SetGridControl(TFlexGrid* Value) {
  if (!Value || Value == FGridControl || Value->Owner() != this) return;
  TFlexGrid* old = FGridControl;
  // The field is switched before the old grid is freed, so it never points to a dead grid. The
  // identifier is read before and assigned after, because ControlIdChanged refuses one that is
  // still in use; 0 means there is none to pass on.
  FGridControl = Value;
  std::uint32_t id = old->ID();
  old->Free();
  if (id != 0) Value->SetID(id);
  Invalidate();
}

void TFlexPanel::SetActiveLayer(TFlexLayer* Value) {
  if (Value == FActiveLayer) return;
  FActiveLayer = Value;
  DoNotify(nullptr, fnLayers);
}

void TFlexPanel::SetActiveScheme(TFlexCustomScheme* Value) {
  if (Value == FActiveScheme) return;
  // The selection is dropped while the old scheme is still the active one.
  UnselectAll();
  FActiveScheme = Value;
  DoNotify(nullptr, fnSchemes);
  Invalidate();
}

// ---- coordinates -------------------------------------------------------------------------

void TFlexPanel::TransformPoint(int& X, int& Y) const {
  // Scales to pixels first, then shifts by the origin, which is in scaled pixels. For example
  // 50000 units at scale 200 with origin 10 give 100 - 10 = 90.
  X = MulDiv(X, FPaint.Scale, 100000) - FPaint.Origin.X;
  Y = MulDiv(Y, FPaint.Scale, 100000) - FPaint.Origin.Y;
}

void TFlexPanel::TransformRect(TRect& R) const {
  TransformPoint(R.Left, R.Top);
  TransformPoint(R.Right, R.Bottom);
}

void TFlexPanel::TransformPointIndirect(TPoint& P) const { TransformPoint(P.X, P.Y); }

void TFlexPanel::UnTransformPoint(int& X, int& Y) const {
  // The inverse, in reverse order: pixel 90 with origin 10 at scale 200 gives 100 * 100000 / 200 =
  // 50000. Parts of a pixel are lost on the way out, so a round trip need not return the exact
  // unit.
  X = MulDiv(X + FPaint.Origin.X, 100000, FPaint.Scale);
  Y = MulDiv(Y + FPaint.Origin.Y, 100000, FPaint.Scale);
}

void TFlexPanel::SetScale(int Value) {
  if (Painting()) return;
  if (FAutoZoom) {
    // The document's size in pixels at scale 100. The smaller ratio makes both sides fit: 320 x
    // 240 in a client area of 640 x 360 gives min(200, 150) = 150. A document under 1000 units on
    // either side keeps the value passed in.
    int w = FDocWidth / 1000, h = FDocHeight / 1000;
    if (w != 0 && h != 0) Value = std::min(ClientWidth() * 100 / w, ClientHeight() * 100 / h);
  }
  Value = std::clamp(Value, kMinScale, kMaxScale);
  if (Value == FPaint.Scale) return;
  FPaint.Scale = Value;
  UpdateScrollBars();
  UpdateSelection(nullptr);
  Invalidate();
  DoNotify(nullptr, fnScale);
}

void TFlexPanel::SetAutoZoom(bool Value) {
  if (Value == FAutoZoom) return;
  FAutoZoom = Value;
  // The fit replaces this argument unless the document is under 1000 units on a side. Switching
  // automatic zoom off leaves the scale as it is.
  if (Value) SetScale(FPaint.Scale - 1);
}

void TFlexPanel::SetHorzExtraSpace(int Value) {
  if (Value == FHorzExtraSpace) return;
  FHorzExtraSpace = Value;
  UpdateScrollBars();
}

void TFlexPanel::SetVertExtraSpace(int Value) {
  if (Value == FVertExtraSpace) return;
  FVertExtraSpace = Value;
  UpdateScrollBars();
}

void TFlexPanel::Zoom(int AScale, const TRect* ZoomRect) {
  TPoint c;
  if (ZoomRect) {
    c = {ZoomRect->Left + (ZoomRect->Right - ZoomRect->Left) / 2, ZoomRect->Top + (ZoomRect->Bottom - ZoomRect->Top) / 2};
  } else {
    c = {ClientWidth() / 2, ClientHeight() / 2};
    // The centre is turned into document units now, while the old scale and origin still hold.
    UnTransformPoint(c.X, c.Y);
  }
  SetScale(AScale);
  // Uses the stored scale, not AScale, since SetScale may have clamped or replaced it.
  int x = MulDiv(c.X, FPaint.Scale, 100000), y = MulDiv(c.Y, FPaint.Scale, 100000);
  // UpdateOrigin takes the extra space off again, so the origin becomes x minus half the client
  // width and the centre point lands mid-window, as far as scrolling allows. With x = 200 and a
  // width of 300 the origin is 50.
  FWindow->SetPosition(true, FHorzExtraSpace + x - ClientWidth() / 2);
  FWindow->SetPosition(false, FVertExtraSpace + y - ClientHeight() / 2);
  UpdateOrigin();
  UpdateSelection(nullptr);
  // Needed here too, because SetScale repaints nothing when the scale is unchanged although the
  // position may have moved.
  Invalidate();
}

void TFlexPanel::UpdateScrollBars() {
  if (Painting()) return;
  // The scaled document plus the extra space on both sides: 320000 units at scale 100 with 50
  // extra give 420 pixels.
  FWindow->SetRange(true, MulDiv(FDocWidth, FPaint.Scale, 100000) + 2 * FHorzExtraSpace);
  FWindow->SetRange(false, MulDiv(FDocHeight, FPaint.Scale, 100000) + 2 * FVertExtraSpace);
  UpdateOrigin();
}

void TFlexPanel::UpdateOrigin() {
  if (Painting() || !HasParentWindow()) return;
  int w = ClientWidth(), h = ClientHeight();
  // Without a scroll bar the document is centred: 320 pixels in a client width of 400 give origin
  // -40, so it starts 40 pixels in.
  FPaint.Origin.X = FWindow->ScrollBarVisible(true) ? FWindow->Position(true) - FHorzExtraSpace
                                                    : (MulDiv(FDocWidth, FPaint.Scale, 100000) - w) / 2;
  FPaint.Origin.Y = FWindow->ScrollBarVisible(false) ? FWindow->Position(false) - FVertExtraSpace
                                                     : (MulDiv(FDocHeight, FPaint.Scale, 100000) - h) / 2;
  UpdatePointsRgn();
  // The visible part in document units. fnPan is sent only when it changes, which a zoom or a
  // resize can cause as well as scrolling.
  int left = MulDiv(FPaint.Origin.X, 100000, FPaint.Scale), top = MulDiv(FPaint.Origin.Y, 100000, FPaint.Scale);
  TRect r{left, top, left + MulDiv(w, 100000, FPaint.Scale), top + MulDiv(h, 100000, FPaint.Scale)};
  if (r == FClientDocRect) return;
  FClientDocRect = r;
  DoNotify(nullptr, fnPan);
}

TFlexControl* TFlexPanel::FindControlAtPoint(int x, int y) {
  return FActiveScheme ? FActiveScheme->FindControlAtPoint(x, y) : nullptr;
}

// ---- notifications -----------------------------------------------------------------------

void TFlexPanel::DoNotify(TFlexControl* Control, TFlexNotify Notify) {
  // Selection, zoom and panning do not count as modifications; property changes set the flag in
  // DoPropChanged.
  if (Notify == fnOrder || Notify == fnLayers || Notify == fnSchemes || Notify == fnCreated || Notify == fnDestroyed)
    FModified = true;
  // Every pointer the panel holds to the dying control is dropped before the listeners run.
  if (Notify == fnDestroyed) {
    if (Control == FMouseControl) SetMouseControl(nullptr, nullptr);
    if (Control == FMouseSubControl) SetMouseControl(FMouseControl, nullptr);
    if (Control == FHintControl) FHintControl = nullptr;
    if (Control == FEditPointControl) FEditPointControl = nullptr;
    auto it = std::find(FSelList.begin(), FSelList.end(), Control);
    if (it != FSelList.end()) {
      FSelList.erase(it);
      UpdateSelection(Control);
    }
  }
  if (Notify == fnSelect || ((Notify == fnRect || Notify == fnEditPoints) && Control && IsSelected(Control)))
    UpdateSelection(Control);
  if (Notify == fnAnchorPoints && Control && IsSelected(Control)) UpdatePointsRgn();
  if (OnNotify) {
    TFlexControl* top = Control;
    while (top && top->Parent()) top = top->Parent();
    // A control outside the scheme and layer trees is not reported, unless it is being destroyed,
    // when it may already be detached. The notify link below gets everything.
    if (Notify == fnDestroyed || !Control || top == FSchemes || top == FLayers) OnNotify(this, Control, Notify);
  }
  if (FNotifyLink) FNotifyLink->ControlNotify(Control, Notify);
}

void TFlexPanel::DoPropBeforeChanged(TObject* Sender, TCustomProp* Prop) {
  if (OnPropBeforeChanged) OnPropBeforeChanged(Sender, Prop);
}

void TFlexPanel::DoPropChanged(TObject* Sender, TCustomProp* Prop) {
  FModified = true;
  if (OnPropChanged) OnPropChanged(Sender, Prop);
}

// ---- identifiers and names ---------------------------------------------------------------

void TFlexPanel::GenerateID(TFlexControl* Control) {
  // FIdChangeControl marks the control whose identifier the panel itself is setting;
  // ControlIdChanged leaves that control alone, which stops the two from calling each other.
  if (FIdChangeControl || Control->IdProp()->IsReadOnly()) return;
  FIdChangeControl = Control;
  TFinally reset{[this] { FIdChangeControl = nullptr; }};
  Control->SetID(FIdPool.Generate());
}

bool TFlexPanel::ControlIdChanged(TFlexControl* Control, std::uint32_t OldID) {
  if (!Control || Control == FIdChangeControl) return false;
  std::uint32_t newId = Control->ID();
  if (newId == 0) {
    FIdPool.Release(OldID);
    return true;
  }
  // A read-only identifier is never altered: the result just tells whether it is free, and the
  // pool stays untouched.
  if (Control->IdProp()->IsReadOnly()) return !FIdPool.GetUsed(newId);
  {
    FIdChangeControl = Control;
    TFinally reset{[this] { FIdChangeControl = nullptr; }};
    // Going from 7 to a free 9 releases 7 and takes 9. If 9 is taken, the control goes back to 7,
    // or gets a generated identifier when it had none.
    if (!FIdPool.GetUsed(newId)) {
      FIdPool.Release(OldID);
      FIdPool.Use(newId);
    } else {
      Control->SetID(OldID != 0 ? OldID : FIdPool.Generate());
    }
  }
  // newId is still the identifier asked for, so the alias links it to the one the control ended up
  // with.
  if (IsLoading()) Control->Props()->AddLoadedIDAlias(newId, Control->ID());
  return true;
}

TFlexControl* TFlexPanel::FindControlByID(std::uint32_t ControlID, TFlexControl* From) {
  // An identifier the pool does not know ends the search at once. Otherwise From limits it to one
  // subtree; without From the order is schemes, layers, then parentless controls.
  if (!FIdPool.GetUsed(ControlID)) return nullptr;
  TFlexControl* found = (From ? From : FSchemes)->FindByID(ControlID);
  if (found || From) return found;
  if ((found = FLayers->FindByID(ControlID))) return found;
  for (TFlexControl* c : FWithoutParent)
    if ((found = c->FindByID(ControlID))) return found;
  return nullptr;
}

String TFlexPanel::GetDefaultNewName(TFlexControl* Control, TFlexControl* RootControl, bool GenerateNumb) {
  return FlexDefaultNewName(*this, Control, RootControl, GenerateNumb);
}

void TFlexPanel::AddWithoutParent(TFlexControl* Control) {
  // The destructor frees the containers and the grid itself, while it frees whatever is in this
  // list too, so they must stay out of it.
  if (!Control || dynamic_cast<TFlexLayers*>(Control) || dynamic_cast<TFlexSchemes*>(Control) ||
      dynamic_cast<TFlexGrid*>(Control))
    return;
  if (std::find(FWithoutParent.begin(), FWithoutParent.end(), Control) == FWithoutParent.end())
    FWithoutParent.push_back(Control);
}

void TFlexPanel::RemoveWithoutParent(TFlexControl* Control) {
  // A control still being created stays listed.
  if (Control->State().Has(fsCreating)) return;
  auto it = std::find(FWithoutParent.begin(), FWithoutParent.end(), Control);
  if (it != FWithoutParent.end()) FWithoutParent.erase(it);
}

// ---- loading -----------------------------------------------------------------------------

void TFlexPanel::EndLoading() {
  // Loads may nest, and only the outermost end resolves references, when controls they point to
  // have been read. A call without a matching begin does nothing.
  if (FIsLoading == 0 || --FIsLoading > 0) return;
  // A failed load unwinding through here resolves nothing: its controls are going.
  if (std::uncaught_exceptions() > 0) {
    FRefPropsList.Clear();
    return;
  }
  // A reference that cannot be set fails the load; those not resolved yet go with it.
  try {
    FRefPropsList.ResolveAllRefs();
  } catch (...) {
    FRefPropsList.Clear();
    throw;
  }
}

TFlexControl* TFlexPanel::LoadFlexControl(TFlexFiler& Filer, TFlexControl* AParent, const String& First,
                                          bool WithoutParent) {
  TFlexControl* control = nullptr;
  {
    // Recording is off just for this block, so the reading leaves no separate steps; the action
    // recorded after it stands for the whole control.
    FHistory->DisableRecording();
    TFinally enable{[this] { FHistory->EnableRecording(); }};
    control = ReadFlexControl(*this, Filer, AParent, First, WithoutParent);
    if (control && FLoadFunc == lfAdd && FIsLoading > 0) {
      // A control added without a layer joins the active one, unless its layer property is marked
      // as not stored. Those directly in the scheme end up selected.
      if (!control->Layer() && !control->LayerProp()->Style().Has(psDontStore)) control->SetLayer(FActiveLayer);
      if (IsSchemeChild(control)) Select(control);
    }
  }
  if (control) FHistory->RecordAction(HistoryActionClass<TControlCreateHistoryGroup>(), control);
  return control;
}
