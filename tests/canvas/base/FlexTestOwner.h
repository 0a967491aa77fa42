// A minimal owner window for canvas controls in tests: a document with its containers, an
// identifier pool, a selection, a loading counter, a record of every notification and a paint
// target, at a fixed zoom and origin.
#pragma once

#include "canvas/base/FlexContainers.h"
#include "canvas/base/FlexOwner.h"
#include "canvas/base/IdPool.h"
#include "canvas/history/History.h"
#include "canvas/props/FlexAlpha.h"
#include "canvas/props/PropRefList.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/PixelImage.h"

#include <vector>

// A control that fills its rectangle with Colour (0x00BBGGRR).
class TFlexTestBox : public TFlexControl {
public:
  TColor Colour = 0x0000FF;
  // Goes up on each Paint call, so a count that stays put shows that the control was culled or
  // hidden.
  int Paints = 0;

protected:
  void ControlCreate() override;
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;
};

class TFlexTestOwner : public TFlexOwner {
public:
  struct TNote {
    // Null when the active layer or scheme changed. It may outlive its control, as notes are kept
    // after fnDestroyed, so compare it but don't follow it.
    TFlexControl* Control;
    TFlexNotify Notify;
  };

  // A new document: Scheme1 (default, active) and Layer1 (active).
  TFlexTestOwner();
  ~TFlexTestOwner() override;

  // In order of arrival and empty after construction. Property changes are not recorded here; they
  // only set Modified.
  std::vector<TNote> Notes;
  // Counts accepted InvalidateControl calls together with plain Invalidate calls, which count even
  // when Shown is false.
  int Invalidations = 0;
  // Answers HasParentWindow; when false, InvalidateControl refuses and counts nothing.
  bool Shown = true;
  // Pixels are document units * ScaleValue / 100000, so 100 makes 1000 units one pixel. It must
  // not be zero, because UnTransformPoint divides by it.
  int ScaleValue = 100;
  bool Design = false;
  int EmptyPictures = 0;
  // In pixels, subtracted after scaling.
  TPoint Origin;
  // PaintImage replaces this with the client rectangle, so a value set beforehand has no effect on
  // it.
  TRect PaintRectValue{0, 0, 10000, 10000};
  bool ForExport = false;
  bool StretchBackground = false;
  bool InPaintMessage = false;
  // Client size in pixels, and also the size of the image that PaintImage returns. It is
  // independent of the document size.
  int Width = 600, Height = 400;
  bool AutoNamesValue = true;
  bool AutoNameNumbsValue = true;
  // Handed to the painting code as it is; null means there is no grid. The owner doesn't free it
  // through this pointer.
  TFlexControl* Grid = nullptr;
  int SchemePaints = 0;
  // In the order of selecting. Select keeps null, repeated and unselectable controls out, but a
  // direct push_back does not.
  std::vector<TFlexControl*> Selection;
  // Controls that hang in no tree. The destructor frees what is still listed, so an entry must be
  // live and present only once.
  std::vector<TFlexControl*> WithoutParent;

  // How many notifications of kind N (about Control when given) were recorded.
  int Count(TFlexNotify N, const TFlexControl* Control = nullptr) const;
  // Leaves Invalidations, Modified and the paint counters alone.
  void ClearNotes() { Notes.clear(); }
  TFlexScheme* Scheme() const;
  TFlexLayer* Layer() const { return FActiveLayer; }
  // A box on the active scheme and layer at DocRect R.
  TFlexTestBox* NewBox(const TRect& R, TFlexControl* Parent = nullptr, TFlexLayer* Layer = nullptr);
  // Paints the active scheme into a white image of the client size.
  TPixelImage PaintImage();
  // Loads the controls of a text stream onto Parent (the active scheme when null).
  void LoadText(const std::string& Text, TFlexControl* Parent = nullptr);
  // Writes the control with its children; the text can go back in through LoadText, also on
  // another owner.
  std::string SaveText(TFlexControl* Control);

  // ---- TFlexOwner
  void DoNotify(TFlexControl* Control, TFlexNotify Notify) override;
  void DoPropBeforeChanged(TObject*, TCustomProp*) override {}
  // Any property change marks the document modified, whichever property it was.
  void DoPropChanged(TObject*, TCustomProp*) override { Modified = true; }
  bool InvalidateControl(TFlexControl* AControl) override;
  void Invalidate() override { ++Invalidations; }
  bool HasParentWindow() const override { return Shown; }
  void TransformRect(TRect& R) const override;
  void TransformPointIndirect(TPoint& P) const override;
  void UnTransformPoint(int& X, int& Y) const override;
  int Scale() const override { return ScaleValue; }
  TRect PaintRect() const override { return PaintRectValue; }
  bool PaintForExport() const override { return ForExport; }
  // Always on, so a scheme's background brush shows in PaintImage without further setup.
  bool PaintSchemeBackground() const override { return true; }
  bool SchemeBkStretch() const override { return StretchBackground; }
  bool ShowDocFrame() const override { return true; }
  bool InDesign() const override { return Design; }
  void PaintEmptyPicture(TCanvas&, TFlexControl*) override { ++EmptyPictures; }
  bool UseImageClipTransparent() const override { return false; }
  bool WMPaintProcessing() const override { return InPaintMessage; }
  int ClientWidth() const override { return Width; }
  int ClientHeight() const override { return Height; }
  TAlphaBuffer* AlphaBuffer() override { return &FAlphaBuffer; }
  void DoPaintScheme(TCanvas&, TFlexControl*) override { ++SchemePaints; }
  TFlexControl* GridControl() const override { return Grid; }
  bool IsSelected(TFlexControl* AControl) override;
  bool Select(TFlexControl* AControl) override;
  void Unselect(TFlexControl* AControl) override;
  int SelectedCount() const override { return static_cast<int>(Selection.size()); }
  // An index out of range throws std::out_of_range, from vector's at.
  TFlexControl* Selected(int Index) const override { return Selection.at(Index); }
  TIdPool& IdPool() override { return FIdPool; }
  void GenerateID(TFlexControl* Control) override;
  bool ControlIdChanged(TFlexControl* Control, std::uint32_t OldID) override;
  String GetDefaultNewName(TFlexControl* Control, TFlexControl* RootControl, bool GenerateNumb) override;
  bool AutoNames() const override { return AutoNamesValue; }
  bool AutoNameNumbs() const override { return AutoNameNumbsValue; }
  TFlexLayers* Layers() const override { return FLayers; }
  TFlexSchemes* Schemes() const override { return FSchemes; }
  TFlexLayer* ActiveLayer() const override { return FActiveLayer; }
  void SetActiveLayer(TFlexLayer* Value) override;
  TFlexCustomScheme* ActiveScheme() const override { return FActiveScheme; }
  void SetActiveScheme(TFlexCustomScheme* Value) override;
  int DocWidth() const override { return FDocWidth; }
  void SetDocWidth(int Value) override;
  int DocHeight() const override { return FDocHeight; }
  void SetDocHeight(int Value) override;
  int ConnectorsMinGap() const override { return FConnectorsMinGap; }
  void SetConnectorsMinGap(int Value) override;
  void AddWithoutParent(TFlexControl* Control) override;
  void RemoveWithoutParent(TFlexControl* Control) override;
  bool IsLoading() const override { return FLoading > 0; }
  // Calls may nest. Each needs its own EndLoading, or the references are never resolved.
  void BeginLoading() override { ++FLoading; }
  void EndLoading() override;
  TPropRefList* PropRefList() override { return &FRefs; }
  TFlexControl* LoadFlexControl(TFlexFiler& Filer, TFlexControl* AParent, const String& First,
                                bool WithoutParent) override;
  // Returns a changeable history from a const method, which is why FHistory is mutable.
  THistory* History() const override { return &FHistory; }

  // Set by property changes and by notifications about order, layers, schemes, creation and
  // destruction. Only the constructor sets it back, so a test has to clear it before measuring.
  bool Modified = false;

private:
  TIdPool FIdPool;
  TPropRefList FRefs;
  mutable THistory FHistory;
  TAlphaBuffer FAlphaBuffer;
  // Plain pointers, freed by hand in the destructor in a fixed order.
  TFlexLayers* FLayers = nullptr;
  TFlexSchemes* FSchemes = nullptr;
  TFlexLayer* FActiveLayer = nullptr;
  TFlexCustomScheme* FActiveScheme = nullptr;
  // The control whose ID the owner is changing right now, null otherwise. While it is set,
  // GenerateID does nothing.
  TFlexControl* FIdChangeControl = nullptr;
  // In document units: 320 x 240 pixels at the default scale.
  int FDocWidth = 320000, FDocHeight = 240000;
  int FConnectorsMinGap = 8000;
  // Depth of nested loads; zero means that none is running.
  int FLoading = 0;
};
