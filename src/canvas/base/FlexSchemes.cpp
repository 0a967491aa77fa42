// Schemes and the scheme container "Document": the default scheme, paint order, painting and
// hit testing by layer, and the document-wide settings.
#include "canvas/base/FlexContainers.h"

#include "canvas/base/ControlWalk.h"
#include "canvas/base/Finally.h"
#include "canvas/base/RefProps.h"
#include "canvas/props/BackgroundProp.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PictureProp.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

namespace {
// White. ControlCreate sets this colour and PropStored leaves it out of the stream, so both must
// use the same value or a scheme saved without a colour would load with another.
constexpr TColor kSchemeBrushColor = 0xFFFFFF;
}  // namespace

// ---- TFlexCustomScheme -------------------------------------------------------------------

void TFlexCustomScheme::CreateProperties() {
  TFlexServiceControl::CreateProperties();
  FDefaultProp = new TBoolProp(Props(), u"Default");
  FDefaultProp->SetStyle({psVisible, psNonVisual});
  for (TCustomProp* p : std::initializer_list<TCustomProp*>{FLeftProp, FTopProp, FLayerProp, FTransparencyProp,
                                                             FWidthProp, FHeightProp})
    p->SetStyle(FlexContainerFixedStyle);
  // Width and height are read from the owner's document size, so all schemes of a document share
  // one size; without an owner they read as 0.
  FWidthProp->OnGetValue = [this](TObject*, int& v) { v = FOwner ? FOwner->DocWidth() : 0; };
  FHeightProp->OnGetValue = [this](TObject*, int& v) { v = FOwner ? FOwner->DocHeight() : 0; };
}

void TFlexCustomScheme::ControlCreate() {
  // A count of 1 means this scheme is the only child of its parent, so it becomes the default, and
  // PropChanged may then make it the active scheme too.
  if (FParent && FParent->Count() == 1) SetDefault(true);
  if (FOwner) SetName(FOwner->GetDefaultNewName(this, nullptr, true));
  FNoPaintRectCheck = true;
  TFlexServiceControl::ControlCreate();
  FNonVisual = true;
  SetVisible(true);
}

void TFlexCustomScheme::ControlDestroy() {
  // Every control of the document that refers to this scheme forgets it, also inside groups.
  if (FOwner && FOwner->Schemes()) {
    TFlexSchemes* schemes = FOwner->Schemes();
    // The walk covers the scheme's whole subtree, and the guard ends it even if clearing a
    // reference raises. The scheme itself is passed over, as only its descendants are examined.
    for (int s = 0; s < schemes->Count(); ++s) {
      TPassControlRec rec;
      TFinally end{[&rec] { PassControlsEnd(rec); }};
      TFlexControl* scheme = schemes->GetControl(s);
      for (TFlexControl* c = PassControlsBegin(scheme, rec); c; c = PassControlsNext(rec))
        if (c != scheme && c->Reference() == this) c->SetReference(nullptr);
    }
  }
  // A scheme that never joined the document (a misplaced one of a stream) may have become the
  // active one: the window must not keep it.
  if (FOwner && FOwner->ActiveScheme() == this) FOwner->SetActiveScheme(nullptr);
  TFlexServiceControl::ControlDestroy();
}

void TFlexCustomScheme::PropChanged(TObject* Sender, TCustomProp* Prop) {
  if (Prop == FDefaultProp && FParent) {
    if (Default()) {
      // This scheme already reads as default here. When B takes over from A, A's nested
      // PropChanged finds B set and so stays off; the two branches do not undo each other.
      for (int i = 0; i < FParent->Count(); ++i) {
        auto* other = dynamic_cast<TFlexCustomScheme*>(FParent->GetControl(i));
        if (other && other != this && other->Default()) other->SetDefault(false);
      }
      if (FOwner && !FOwner->ActiveScheme()) FOwner->SetActiveScheme(this);
    } else {
      // Switching off the only default is refused by switching it on again, so a container of
      // schemes is not left without one.
      bool another = false;
      for (int i = 0; i < FParent->Count() && !another; ++i) {
        auto* other = dynamic_cast<TFlexCustomScheme*>(FParent->GetControl(i));
        another = other && other != this && other->Default();
      }
      if (!another) SetDefault(true);
    }
  }
  TFlexServiceControl::PropChanged(Sender, Prop);
}

void TFlexCustomScheme::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  TFlexServiceControl::PropStored(Sender, Prop, IsStored, PropName);
  if (Prop == FDefaultProp) IsStored = Default();
}

// Sorts the children by layer in one pass, without moving them. Each layer holds the index of its
// first and last child, and the children are chained by Next and Prev. With children 0 to 3 on
// layers 1, 0, 1, 0, layer 0 gets the chain 1, 3 and layer 1 the chain 0, 2. Child order is kept
// within a layer.
bool TFlexCustomScheme::CreatePaintOrder(TPaintOrder& PaintOrder) {
  PaintOrder.LayerRefs.clear();
  PaintOrder.ControlRefs.clear();
  TFlexLayers* layers = FOwner ? FOwner->Layers() : nullptr;
  PaintOrder.LayerRefs.resize(layers ? layers->Count() : 0);
  PaintOrder.ControlRefs.resize(Count());
  if (!layers) return true;
  for (int i = 0; i < Count(); ++i) {
    TFlexControl* c = FControls[i];
    int layer = c->Layer() ? layers->IndexOf(c->Layer()) : -1;
    // A child with no layer, or with one that is not in the container, joins no chain, so it is
    // neither painted nor hit by FindControlAtPoint.
    if (layer < 0) continue;
    TPaintOrder::TLayerRef& ref = PaintOrder.LayerRefs[layer];
    PaintOrder.ControlRefs[i] = {-1, -1, c};
    if (ref.Last < 0) {
      ref.First = i;
    } else {
      PaintOrder.ControlRefs[ref.Last].Next = i;
      PaintOrder.ControlRefs[i].Prev = ref.Last;
    }
    ref.Last = i;
  }
  return true;
}

TFlexControl* TFlexCustomScheme::FindControlAtPoint(int x, int y) {
  TPaintOrder order;
  CreatePaintOrder(order);
  TFlexLayers* layers = FOwner ? FOwner->Layers() : nullptr;
  // Goes through the layers and their chains backwards, the reverse of PaintAll, so the first hit
  // is the control painted last. Without layers LayerRefs is empty, and the null pointer is not
  // used.
  for (int l = static_cast<int>(order.LayerRefs.size()) - 1; l >= 0; --l) {
    // Controls on an unselectable layer are passed over, which lets a control on a lower layer be
    // hit through them.
    if (!layers->GetLayer(l)->Selectable()) continue;
    for (int i = order.LayerRefs[l].Last; i >= 0; i = order.ControlRefs[i].Prev) {
      TFlexControl* c = order.ControlRefs[i].Control;
      if (c->Visible() && c->IsPointInside(x, y)) return c;
    }
  }
  return nullptr;
}

bool TFlexCustomScheme::PaintsBackground() const {
  // FOwner is used without a check, so callers must test it first, as PaintAll and OpaqueArea do.
  return Visual() && (!FOwner->PaintForExport() || FOwner->PaintSchemeBackground());
}

TRect TFlexCustomScheme::BackgroundRect(int PaintX, int PaintY) const {
  TRect r{PaintX, PaintY, PaintX + Width(), PaintY + Height()};
  FOwner->TransformRect(r);
  // In a paint of the window's own client area, a page smaller than the window is widened evenly
  // on both sides. A page from 0 to 600 in a window 1000 wide becomes -200 to 800. A larger page
  // stays as it is.
  if (FOwner->SchemeBkStretch() && FOwner->WMPaintProcessing()) {
    int w = FOwner->ClientWidth(), h = FOwner->ClientHeight();
    if (r.Width() < w) {
      r.Left -= (w - r.Width()) / 2;
      r.Right = r.Left + w;
    }
    if (r.Height() < h) {
      r.Top -= (h - r.Height()) / 2;
      r.Bottom = r.Top + h;
    }
  }
  return r;
}

// Claims no opaque area; TFlexScheme, which has a brush and a picture, answers with its own.
TRect TFlexCustomScheme::OpaqueArea(int, int) { return {}; }

void TFlexCustomScheme::PaintAll(TCanvas& Canvas, int PaintX, int PaintY) {
  if (!Visible() || !FOwner) return;
  // The order sets what covers what: background, the window's hook, the grid, then the controls.
  // The hook and the grid do not depend on the background being painted, but the grid is left out
  // of an export.
  if (PaintsBackground()) {
    TRect r = BackgroundRect(PaintX, PaintY);
    Paint(Canvas, r);
  }
  FOwner->DoPaintScheme(Canvas, this);
  if (!FOwner->PaintForExport())
    if (TFlexControl* grid = FOwner->GridControl()) grid->PaintAll(Canvas, PaintX, PaintY);
  if (Count() == 0 || !FOwner->Layers() || FOwner->Layers()->Count() == 0) return;
  TPaintOrder order;
  CreatePaintOrder(order);
  for (const TPaintOrder::TLayerRef& layer : order.LayerRefs)
    for (int i = layer.First; i >= 0; i = order.ControlRefs[i].Next) {
      TFlexControl* c = order.ControlRefs[i].Control;
      // A child's position is relative to the scheme, so it is added to the scheme's own paint
      // position.
      c->PaintAll(Canvas, PaintX + c->Left(), PaintY + c->Top());
    }
}

// ---- TFlexScheme -------------------------------------------------------------------------

void TFlexScheme::CreateProperties() {
  TFlexCustomScheme::CreateProperties();
  FBrushProp = new TBrushProp(Props(), u"Brush");
  FPictureProp = new TPictureProp(Props(), u"Picture");
  FBackgroundProp = new TBackgroundOptionsProp(Props(), u"Background");
}

void TFlexScheme::ControlCreate() {
  TFlexCustomScheme::ControlCreate();
  FBrushProp->SetColor(kSchemeBrushColor);
  // The base ControlCreate has just set this to true, so it has to be reset afterwards, or
  // PaintsBackground would not see a visual scheme.
  FNonVisual = false;
}

void TFlexScheme::Paint(TCanvas& Canvas, TRect& PaintRect) {
  // Tiles keep their pixel size at every zoom of the window; a paint at another scale (an export)
  // scales them with it, so that it shows the page as the window does.
  const int scale = FOwner ? FOwner->Scale() : 100, view = FOwner ? std::max(1, FOwner->ViewScale()) : 100;
  // The last argument is the tile scale in percent. In the window both scales agree and it is 100;
  // an export at 200 from a window showing 100 gives 200. The lower bound of 1 on the view scale
  // keeps the division from meeting zero.
  FBackgroundProp->Draw(Canvas, PaintRect, FPictureProp, FBrushProp, scale,
                        FOwner ? FOwner->PaintRect() : PaintRect, FOwner && FOwner->UseImageClipTransparent(),
                        MulDiv(scale, 100, view));
}

TRect TFlexScheme::OpaqueArea(int PaintX, int PaintY) {
  // The same conditions and the same rectangle as in PaintAll, so an area is reported only when
  // the background is painted there. The owner is tested before PaintsBackground, which needs it.
  if (!Visible() || !FOwner || !PaintsBackground()) return {};
  return FBackgroundProp->OpaqueArea(BackgroundRect(PaintX, PaintY), FBrushProp, FOwner->PaintRect());
}

void TFlexScheme::PropBeforeChanged(TObject* Sender, TCustomProp* Prop) {
  if (Prop == FNameProp) FNameGuard.Before(*this);
  TFlexCustomScheme::PropBeforeChanged(Sender, Prop);
}

void TFlexScheme::PropChanged(TObject* Sender, TCustomProp* Prop) {
  // The guard may set the name again, so it runs before the base reports the change.
  if (Prop == FNameProp) FNameGuard.After(*this);
  TFlexCustomScheme::PropChanged(Sender, Prop);
}

void TFlexScheme::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  TFlexCustomScheme::PropStored(Sender, Prop, IsStored, PropName);
  // Only the brush's colour is decided here; its other parts keep the answer of the base.
  if (Prop == FBrushProp && SameText(PropName, u"Color")) IsStored = FBrushProp->Color() != kSchemeBrushColor;
}

// ---- TFlexSchemes ------------------------------------------------------------------------

void TFlexSchemes::CreateProperties() {
  TFlexServiceControl::CreateProperties();
  FVersionProp = new TIntProp(Props(), u"Version");
  FVersionProp->SetValue(FormatVersion);
  FVersionProp->SetStyle({psReadOnly, psNonVisual});
  FConnectorsMinGapProp = new TIntProp(Props(), u"ConnectorsMinGap");
  FConnectorsMinGapProp->SetStyle({psVisible, psScalable, psNonVisual});
  FConnectorsKeepLinkProp = new TBoolProp(Props(), u"ConnectorLinkToPoint");
  FConnectorsKeepLinkProp->SetStyle({psVisible, psNonVisual});
  for (TCustomProp* p : std::initializer_list<TCustomProp*>{FLeftProp, FTopProp, FVisibleProp, FLayerProp,
                                                             FReferenceProp, FTransparencyProp})
    p->SetStyle(FlexContainerFixedStyle);
}

void TFlexSchemes::ControlCreate() {
  FNoPaintRectCheck = true;
  SetName(u"Document");
  SetID(1);
  SetShowHint(true);
  SetSelectable(true);
  FConnectorsMinGapProp->SetValue(DefaultConnectorsMinGap);
  DoNotify(fnCreated);
}

int TFlexSchemes::Add(TFlexControl* AControl) {
  // Other controls are refused with -1, which GetScheme relies on for its static_cast.
  auto* scheme = dynamic_cast<TFlexCustomScheme*>(AControl);
  if (!scheme) return -1;
  int index = TFlexServiceControl::Add(AControl);
  DoNotify(fnSchemes);
  if (FOwner && !FOwner->ActiveScheme()) FOwner->SetActiveScheme(scheme);
  return index;
}

void TFlexSchemes::Delete(int Index) {
  TFlexControl* scheme = GetControl(Index);
  // Read before the base call, because TFlexCustomScheme::ControlDestroy clears the active scheme
  // when it is this one.
  bool wasActive = FOwner && FOwner->ActiveScheme() == scheme;
  int before = Count();
  TFlexServiceControl::Delete(Index);
  // If nothing was removed the active scheme stays; otherwise the scheme now at this index, or
  // else the last one, takes over.
  if (Count() < before && wasActive && FOwner)
    FOwner->SetActiveScheme(static_cast<TFlexCustomScheme*>(SuccessorOfDeleted(*this, Index)));
  DoNotify(fnSchemes);
}

void TFlexSchemes::ChangeOrder(int CurIndex, int NewIndex) {
  TFlexServiceControl::ChangeOrder(CurIndex, NewIndex);
  DoNotify(fnSchemes);
}

TFlexCustomScheme* TFlexSchemes::GetScheme(int Index) const {
  return static_cast<TFlexCustomScheme*>(GetControl(Index));
}

void TFlexSchemes::PropChanged(TObject* Sender, TCustomProp* Prop) {
  TFlexServiceControl::PropChanged(Sender, Prop);
  if (!FOwner) return;
  // The size goes to the owner only when it differs, so a value set from the document's side is
  // not sent back again.
  if (Prop == FWidthProp && Width() != FOwner->DocWidth()) {
    FOwner->SetDocWidth(Width());
  } else if (Prop == FHeightProp && Height() != FOwner->DocHeight()) {
    FOwner->SetDocHeight(Height());
  } else if (Prop == FConnectorsMinGapProp) {
    int gap = FConnectorsMinGapProp->Value();
    if (gap != FOwner->ConnectorsMinGap()) {
      // A gap of zero or less is replaced by 1. Setting it comes back through this method, and
      // that nested call hands the 1 to the owner if it has another value.
      if (gap > 0)
        FOwner->SetConnectorsMinGap(gap);
      else
        FConnectorsMinGapProp->SetValue(1);
    }
  }
}

void TFlexSchemes::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  TFlexServiceControl::PropStored(Sender, Prop, IsStored, PropName);
  // The document size is written whatever the base decided, while the gap and the link option are
  // written only when they differ from their defaults.
  if (Prop == FWidthProp || Prop == FHeightProp)
    IsStored = true;
  else if (Prop == FConnectorsMinGapProp)
    IsStored = FConnectorsMinGapProp->Value() != DefaultConnectorsMinGap;
  else if (Prop == FConnectorsKeepLinkProp)
    IsStored = FConnectorsKeepLinkProp->Value();
}
