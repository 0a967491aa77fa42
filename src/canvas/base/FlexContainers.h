// The containers of a canvas document: the layer container "Layers" with its layers, and the
// scheme container "Document" with its schemes. A layer is not a parent: controls name their
// layer, and the layers' order is the stacking order. A scheme is one drawing surface of the
// document's size whose children are the document's controls.
#pragma once

#include "canvas/base/FlexControl.h"

class TBrushProp;
class TPictureProp;
class TBackgroundOptionsProp;

// Marks the controls that draw nothing of their own (containers).
class TFlexServiceControl : public TFlexControl {};

// A layer or scheme name that is empty or taken by a sibling is set back to the name before.
class TFlexNameGuard {
public:
  void Before(TFlexControl& Control);
  void After(TFlexControl& Control);

private:
  String FCheckName;
  int FFixLevel = 0;
};

class TFlexLayer : public TFlexServiceControl {
public:
  bool Moveable() const { return FMoveableProp->Value(); }
  void SetMoveable(bool V) { FMoveableProp->SetValue(V); }
  bool Resizable() const { return FResizableProp->Value(); }
  void SetResizable(bool V) { FResizableProp->SetValue(V); }
  bool ReadOnly() const { return FReadOnlyProp->Value(); }
  void SetReadOnly(bool V) { FReadOnlyProp->SetValue(V); }
  TBoolProp* MoveableProp() const { return FMoveableProp; }
  TBoolProp* ResizableProp() const { return FResizableProp; }
  TBoolProp* ReadOnlyProp() const { return FReadOnlyProp; }

  // Repaints the whole window (every control on the layer may change).
  void Invalidate() override;

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void ControlDestroy() override;
  void PropBeforeChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;

private:
  TBoolProp* FMoveableProp = nullptr;
  TBoolProp* FResizableProp = nullptr;
  TBoolProp* FReadOnlyProp = nullptr;
  TFlexNameGuard FNameGuard;
};

class TFlexLayers : public TFlexServiceControl {
public:
  // Only layers are accepted (-1 otherwise); the first becomes the active layer.
  int Add(TFlexControl* AControl) override;
  void Delete(int Index) override;
  void ChangeOrder(int CurIndex, int NewIndex) override;
  // A new layer with its default name.
  TFlexLayer* New();
  TFlexLayer* GetLayer(int Index) const;
  // The first layer with exactly that name; null when none.
  TFlexLayer* GetByName(const String& Name) const;

protected:
  void ControlCreate() override;
};

// The paint order of a scheme's children: per layer a chain through the children on it, in
// child order.
struct TPaintOrder {
  struct TLayerRef {
    int First = -1, Last = -1;
  };
  struct TControlRef {
    int Next = -1, Prev = -1;
    TFlexControl* Control = nullptr;
  };
  std::vector<TLayerRef> LayerRefs;
  std::vector<TControlRef> ControlRefs;
};

class TFlexCustomScheme : public TFlexServiceControl {
public:
  bool Default() const { return FDefaultProp->Value(); }
  void SetDefault(bool V) { FDefaultProp->SetValue(V); }
  TBoolProp* DefaultProp() const { return FDefaultProp; }

  // Always true.
  bool CreatePaintOrder(TPaintOrder& PaintOrder);
  // The topmost visible control hit, by layer order; layers that are not selectable are skipped.
  TFlexControl* FindControlAtPoint(int x, int y) override;
  void PaintAll(TCanvas& Canvas, int PaintX, int PaintY) override;
  // The part of the owner's paint rectangle that PaintAll at PaintX, PaintY overwrites whole
  // before anything else of it shows (an opaque background), whatever the paint held before;
  // empty when there is none.
  virtual TRect OpaqueArea(int PaintX, int PaintY);

protected:
  // Whether PaintAll paints the scheme's background, and where: the rectangle given to Paint.
  bool PaintsBackground() const;
  TRect BackgroundRect(int PaintX, int PaintY) const;

  void CreateProperties() override;
  void ControlCreate() override;
  void ControlDestroy() override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;

private:
  TBoolProp* FDefaultProp = nullptr;
};

class TFlexScheme : public TFlexCustomScheme {
public:
  TBrushProp* BrushProp() const { return FBrushProp; }
  TPictureProp* PictureProp() const { return FPictureProp; }
  TBackgroundOptionsProp* BackgroundProp() const { return FBackgroundProp; }
  TRect OpaqueArea(int PaintX, int PaintY) override;

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  // Draws the background into PaintRect.
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;
  void PropBeforeChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;

private:
  TBrushProp* FBrushProp = nullptr;
  TPictureProp* FPictureProp = nullptr;
  TBackgroundOptionsProp* FBackgroundProp = nullptr;
  TFlexNameGuard FNameGuard;
};

// The scheme container "Document": also the document's format version, the connectors' minimal
// gap and the document size, kept equal to the owner's.
class TFlexSchemes : public TFlexServiceControl {
public:
  static constexpr int DefaultConnectorsMinGap = 8000;
  static constexpr int FormatVersion = 170;

  TIntProp* VersionProp() const { return FVersionProp; }
  TIntProp* ConnectorsMinGapProp() const { return FConnectorsMinGapProp; }
  TBoolProp* ConnectorsKeepLinkProp() const { return FConnectorsKeepLinkProp; }

  // Only schemes are accepted (-1 otherwise); the first becomes the active scheme.
  int Add(TFlexControl* AControl) override;
  void Delete(int Index) override;
  void ChangeOrder(int CurIndex, int NewIndex) override;
  TFlexCustomScheme* GetScheme(int Index) const;

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;

private:
  TIntProp* FVersionProp = nullptr;
  TIntProp* FConnectorsMinGapProp = nullptr;
  TBoolProp* FConnectorsKeepLinkProp = nullptr;
};

// The child to activate after the active child at Index went: the one now at Index, the last
// when Index was the end, none when the container is empty.
TFlexControl* SuccessorOfDeleted(const TFlexControl& Container, int Index);

// The style of properties a container never writes and nobody may change.
inline constexpr TPropStyle FlexContainerFixedStyle{psReadOnly, psDontStore, psNonVisual};
