// TFlexOwner: the canvas window as its controls see it. A control asks its owner to repaint it,
// to convert coordinates, to hand out identifiers and default names, to keep its selection and
// its parentless controls, and reports every change to it. The canvas window implements it.
#pragma once

#include "canvas/base/FlexNotify.h"
#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"

#include <cstdint>

class TAlphaBuffer;
class TCanvas;
class TCustomProp;
class TFlexControl;
class TFlexCustomScheme;
class TFlexFiler;
class TFlexLayer;
class TFlexLayers;
class TFlexSchemes;
class THistory;
class TIdPool;
class TObject;
class TPropRefList;

class TFlexOwner {
public:
  virtual ~TFlexOwner() = default;

  // ---- notifications
  // Every change a control reports; Control is null for document-wide kinds.
  virtual void DoNotify(TFlexControl* Control, TFlexNotify Notify) = 0;
  // Sender is the control whose property changes.
  virtual void DoPropBeforeChanged(TObject* Sender, TCustomProp* Prop) = 0;
  virtual void DoPropChanged(TObject* Sender, TCustomProp* Prop) = 0;

  // ---- painting and coordinates
  // Schedules a repaint of the control; false when refused (the control is inside an update,
  // the window is not shown).
  virtual bool InvalidateControl(TFlexControl* AControl) = 0;
  // Schedules a repaint of the whole window.
  virtual void Invalidate() = 0;
  virtual bool HasParentWindow() const = 0;
  // Document units to window pixels and back.
  virtual void TransformRect(TRect& R) const = 0;
  virtual void TransformPointIndirect(TPoint& P) const = 0;
  virtual void UnTransformPoint(int& X, int& Y) const = 0;
  virtual int Scale() const = 0;
  // The zoom the window shows the document at; during a paint at another scale (an export) it
  // stays the window's.
  virtual int ViewScale() const { return Scale(); }
  // The window-pixel rectangle of the paint in progress.
  virtual TRect PaintRect() const = 0;
  virtual bool PaintForExport() const = 0;
  virtual bool PaintSchemeBackground() const = 0;
  virtual bool SchemeBkStretch() const = 0;
  // Whether the document frame is shown (the grid keeps off the frame's last pixel).
  virtual bool ShowDocFrame() const = 0;
  virtual bool UseImageClipTransparent() const = 0;
  // True while the window serves a paint of its own client area.
  virtual bool WMPaintProcessing() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // The window's own alpha buffer, shared by the controls that paint translucently.
  virtual TAlphaBuffer* AlphaBuffer() = 0;
  // The window's hook after a scheme's background is painted.
  virtual void DoPaintScheme(TCanvas& Canvas, TFlexControl* Scheme) = 0;
  // Edit mode: selection marks shown, empty pictures drawn as placeholders and hit.
  virtual bool InDesign() const = 0;
  // The placeholder of a picture control without a picture.
  virtual void PaintEmptyPicture(TCanvas& Canvas, TFlexControl* Picture) = 0;
  // The grid control painted by schemes above their background; null when none.
  virtual TFlexControl* GridControl() const = 0;

  // ---- selection
  virtual bool IsSelected(TFlexControl* AControl) = 0;
  virtual bool Select(TFlexControl* AControl) = 0;
  virtual void Unselect(TFlexControl* AControl) = 0;
  virtual int SelectedCount() const = 0;
  virtual TFlexControl* Selected(int Index) const = 0;

  // ---- identifiers and names
  virtual TIdPool& IdPool() = 0;
  // Gives the control a new identifier from the pool.
  virtual void GenerateID(TFlexControl* Control) = 0;
  // The control's ID property changed from OldID; false when the change is not the document's.
  virtual bool ControlIdChanged(TFlexControl* Control, std::uint32_t OldID) = 0;
  virtual String GetDefaultNewName(TFlexControl* Control, TFlexControl* RootControl, bool GenerateNumb) = 0;
  virtual bool AutoNames() const = 0;
  virtual bool AutoNameNumbs() const = 0;

  // ---- the document tree
  virtual TFlexLayers* Layers() const = 0;
  virtual TFlexSchemes* Schemes() const = 0;
  virtual TFlexLayer* ActiveLayer() const = 0;
  virtual void SetActiveLayer(TFlexLayer* Value) = 0;
  virtual TFlexCustomScheme* ActiveScheme() const = 0;
  virtual void SetActiveScheme(TFlexCustomScheme* Value) = 0;
  virtual int DocWidth() const = 0;
  virtual void SetDocWidth(int Value) = 0;
  virtual int DocHeight() const = 0;
  virtual void SetDocHeight(int Value) = 0;
  virtual int ConnectorsMinGap() const = 0;
  virtual void SetConnectorsMinGap(int Value) = 0;
  // The list of the document's controls that have no parent (the containers excepted).
  virtual void AddWithoutParent(TFlexControl* Control) = 0;
  virtual void RemoveWithoutParent(TFlexControl* Control) = 0;

  // ---- loading and undo
  virtual bool IsLoading() const = 0;
  virtual void BeginLoading() = 0;
  // The outermost end resolves the pending references. It also runs while a failed load
  // unwinds, so it must not raise then.
  virtual void EndLoading() = 0;
  virtual TPropRefList* PropRefList() = 0;
  // Reads one control whose header line First was just read and makes it a child of AParent;
  // null when the control is skipped.
  virtual TFlexControl* LoadFlexControl(TFlexFiler& Filer, TFlexControl* AParent, const String& First,
                                        bool WithoutParent) = 0;
  // The document's undo history; null when there is none.
  virtual THistory* History() const = 0;

  // ---- references between controls
  // The control with that identifier in From's subtree, or anywhere in the document when From is
  // null; null when none.
  virtual TFlexControl* FindControlByID(std::uint32_t ControlID, TFlexControl* From = nullptr);
  // Paints AControl alone into APaintRect as seen from AOrigin at AScale, as for export (a clone
  // shows it elsewhere). Nothing by default.
  virtual void PaintControlTo(TCanvas&, const TRect&, const TPoint&, int, TFlexControl*) {}
  // A control is being resized or created by the mouse in design mode with Shift held.
  virtual bool ShiftResizing() const { return false; }
};
