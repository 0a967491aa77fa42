// TFlexPanel: the window that holds one canvas document, shows it at a zoom and scroll position
// and reports every change of the document through one notification channel. It owns the layer
// and scheme containers and fills the TFlexOwner side of its controls.
#pragma once

#include "canvas/base/FlexContainers.h"
#include "canvas/base/FlexGrid.h"
#include "canvas/base/FlexOwner.h"
#include "canvas/base/IdPool.h"
#include "canvas/base/NotifyLink.h"
#include "canvas/base/PaintList.h"
#include "canvas/history/History.h"
#include "canvas/history/PanelHistory.h"
#include "canvas/props/FlexAlpha.h"
#include "canvas/props/PropRefList.h"
#include "canvas/stream/FlexFiler.h"
#include "platform/image/PixelImage.h"
#include "platform/windows/ScrollWindow.h"

#include <functional>
#include <memory>
#include <vector>

enum TFlexLoadFunc { lfNew, lfAdd };

enum TFlexToolMode {
  ftmSelect, ftmSelecting, ftmZoom, ftmZooming, ftmMove, ftmMoving, ftmResize, ftmResizing, ftmCreating,
  ftmPointEdit, ftmPointSelecting, ftmPointEditing, ftmCurveMoving, ftmCurveContinue, ftmPan, ftmPanning, ftmUser
};

class TFlexGroup;
class TFlexDragObject;
enum TDragState : int;

class TRegion;

// The link point offered to a connector end; Index -1 for none.
struct TLinkPointInfo {
  TFlexControl* Control = nullptr;
  int Index = -1;
  TPoint DocPos;
  int Size = 7;  // marker size in pixels
};

using TFlexNotifyEvent = std::function<void(TObject* Sender, TFlexControl* Control, TFlexNotify Notify)>;
using TFlexPropEvent = std::function<void(TObject* Sender, TCustomProp* Prop)>;

class TFlexPanel : public TObject, public TFlexOwner, private TFlexPaintOwner {
public:
  // A new document (one scheme, one layer) in a window inside Parent (none: no parent window,
  // so nothing is laid out or invalidated).
  explicit TFlexPanel(TScrollWindow* Parent = nullptr);
  ~TFlexPanel() override;

  TScrollWindow& Window() { return *FWindow; }
  // bsSingle (the default) draws a sunken edge round the client area.
  TBorderStyle BorderStyle() const { return FWindow->BorderStyle(); }
  void SetBorderStyle(TBorderStyle Value) { FWindow->SetBorderStyle(Value); }

  // ---- document
  void EmptyDocument();
  void NewDocument();
  void SetDocWidthValue(int Value) { SetDocWidth(Value); }
  TColor DocFrameColor() const { return FDocFrameColor; }
  void SetDocFrameColor(TColor Value);
  TColor DocShadowColor() const { return FDocShadowColor; }
  void SetDocShadowColor(TColor Value);
  TBrush& DocSpaceBrush() { return FDocSpaceBrush; }
  bool DocSpaceFill() const { return FDocSpaceFill; }
  void SetDocSpaceFill(bool Value);
  bool DocClipping() const { return FDocClipping; }
  void SetDocClipping(bool Value);
  bool ShowDocFrame() const override { return FShowDocFrame; }
  void SetShowDocFrame(bool Value);
  void SetSchemeBkStretch(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool InDesign() const override { return FInDesign; }
  void SetInDesign(bool Value) { FInDesign = Value; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  void SetAutoNames(bool Value) { FAutoNames = Value; }
  void SetAutoNameNumbs(bool Value) { FAutoNameNumbs = Value; }
  TFlexCustomScheme* DefaultScheme() const;

  // ---- grid (read and written through to the grid control)
  bool ShowGrid() const { return FGridControl->Visible(); }
  void SetShowGrid(bool Value) { FGridControl->SetVisible(Value); }
  bool ShowPixGrid() const { return FGridControl->ShowPixGrid(); }
  void SetShowPixGrid(bool Value) { FGridControl->SetShowPixGrid(Value); }
  bool SnapToGrid() const { return FGridControl->Snap(); }
  void SetSnapToGrid(bool Value) { FGridControl->SetSnap(Value); }
  TFlexSnaps SnapStyle() const { return FGridControl->SnapTo(); }
  void SetSnapStyle(TFlexSnaps Value) { FGridControl->SetSnapTo(Value); }
  TFlexGridStyle GridStyle() const { return FGridControl->Style(); }
  void SetGridStyle(TFlexGridStyle Value) { FGridControl->SetStyle(Value); }
  TColor GridColor() const { return FGridControl->Color(); }
  void SetGridColor(TColor Value) { FGridControl->SetColor(Value); }
  TColor GridPixColor() const { return FGridControl->PixColor(); }
  void SetGridPixColor(TColor Value) { FGridControl->SetPixColor(Value); }
  int GridHorizSize() const { return FGridControl->HSize(); }
  void SetGridHorizSize(int Value) { FGridControl->SetHSize(Value); }
  int GridVertSize() const { return FGridControl->VSize(); }
  void SetGridVertSize(int Value) { FGridControl->SetVSize(Value); }
  // Accepted only for another grid of this panel; it takes over the old grid's identifier and
  // the old grid is destroyed.
  void SetGridControl(TFlexGrid* Value);

  // ---- stream
  // A filer over AStream for Process whose progress reaches OnProgress (a copy's saving as
  // 0 .. 50 %, its loading as 50 .. 100 %); ABinary is the form a save or copy writes.
  std::unique_ptr<TFlexFiler> CreateFlexFiler(TStream& AStream, TFlexFilerProcess Process, bool ABinary = false);
  std::function<void(TObject* Sender, int Progress, TFlexFilerProcess Process)> OnProgress;
  // Replaces the document with a copy of Source's.
  void Assign(TFlexPanel& Source);
  // The form SaveToFiler and SaveSelectedToFiler write; a load takes over the form it read.
  bool SaveAsBinary() const { return FSaveAsBinary; }
  void SetSaveAsBinary(bool Value) { FSaveAsBinary = Value; }
  // Writes "document <name>", the document's properties, the layers, then AControl's children
  // (ChildrenOnly) or AControl; null means the whole document. Saving the whole document clears
  // Modified.
  bool SaveToFiler(TFlexFiler& Filer, TFlexControl* AControl = nullptr, bool ChildrenOnly = false);
  // Writes "clipboard" and the selected controls in paint order; false, writing nothing, for an
  // empty selection.
  bool SaveSelectedToFiler(TFlexFiler& Filer);
  // lfNew replaces the document (a failed load leaves a new empty one); lfAdd reads the controls
  // into the active scheme. Raises "Data format error" for a stream that is no document.
  bool LoadFromFiler(TFlexFiler& Filer, TFlexLoadFunc LoadFunc);

  // ---- drag and drop
  // A drag object carrying copies of the selection (SelectedOnly) or of AControl (or its
  // children); the group is named DragName (AControl's name when empty).
  std::unique_ptr<TFlexDragObject> CreateDragObject(TFlexControl* AControl, bool ChildrenOnly, bool SelectedOnly,
                                                    const String& DragName = String());
  // CreateDragObject grabbed at MousePos (pixels seen from AOrigin at AScale).
  std::unique_ptr<TFlexDragObject> StartDrag(TFlexControl* AControl, bool ChildrenOnly, bool SelectedOnly,
                                             const TPoint& MousePos, const TPoint& AOrigin, int AScale,
                                             const String& DragName = String());
  // A drag over the window: a drag object of ours is shown at the mouse and accepted; any other
  // source goes to OnDragOver unchanged.
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  // A drop: the dragged group's controls become controls of the active scheme there, selected,
  // with identifiers of this document. OnDragDrop follows for every source.
  void DragDrop(TObject* Source, int X, int Y);
  TFlexDragObject* DragObject() const { return FDragObject; }
  // The drag that moving the selection out of the window starts: OnStartDrag makes its drag
  // object (none: no drag); without the handler the drag carries copies of the selection
  // ("DragGroup", grabbed at the last mouse position).
  std::unique_ptr<TObject> HandleStartDrag();
  std::function<void(TObject* Sender, std::unique_ptr<TObject>& DragObject)> OnStartDrag;

  // ---- paste
  // The clipboard holds the canvas format, or (unless FlexDocOnly) a picture.
  virtual bool PasteAvailable(bool FlexDocOnly);
  // Canvas controls join the active scheme selected; a picture becomes a picture control of its
  // size centred in the visible area.
  virtual void PasteFromClipboard(bool FlexDocOnly);
  std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)> OnDragOver;
  std::function<void(TObject* Sender, TObject* Source, int X, int Y)> OnDragDrop;

  // ---- coordinates, zoom and scrolling
  // The window pixel, in the scaled document, of the client area's top-left corner.
  TPoint Origin() const { return FPaint.Origin; }
  const TRect& ClientDocRect() const { return FClientDocRect; }
  void SetScale(int Value);
  bool AutoZoom() const { return FAutoZoom; }
  void SetAutoZoom(bool Value);
  int HorzExtraSpace() const { return FHorzExtraSpace; }
  void SetHorzExtraSpace(int Value);
  int VertExtraSpace() const { return FVertExtraSpace; }
  void SetVertExtraSpace(int Value);
  void TransformPoint(int& X, int& Y) const;
  // Zooms about the centre of ZoomRect (document units), or of the client area when null.
  void Zoom(int AScale, const TRect* ZoomRect);
  void UpdateScrollBars();
  void UpdateOrigin();
  // The active scheme's control at client pixel (x, y); null when none.
  TFlexControl* FindControlAtPoint(int x, int y);
  // The control with that identifier in From's subtree, or anywhere in the document when From
  // is null; null when none.
  TFlexControl* FindControlByID(std::uint32_t ControlID, TFlexControl* From = nullptr) override;

  // ---- selection
  void UnselectAll();
  // The union of the selected controls' document rectangles; empty for no selection.
  const TRect& SelectedRange() const { return FSelRect; }
  int SelectionUpdateCounter() const { return FSelUpdateCounter; }
  // Batches selection changes: the selection rectangle is recomputed once, at the outermost
  // end. HistoryGroup (may be null) is opened as a panel group around the outermost pair.
  void BeginSelectionUpdate(bool IsTransformation, THistoryActionClass HistoryGroup);
  void EndSelectionUpdate(bool IsTransformation, THistoryActionClass HistoryGroup);
  void UpdateSelection(TFlexControl* Control);
  void MoveSelected(int ShiftX, int ShiftY);
  void DeleteSelected();
  // Resizes the selection by the mouse's movement since the resize started at the handle
  // ResizeCursor; an edge dragged across the opposite one mirrors the selection.
  virtual void ResizeSelected(int DeltaX, int DeltaY, bool Proportional, bool UseGrid, TResizeCursor ResizeCursor,
                              bool UseDefaultSnap = true, bool ProportionalToMax = false);
  virtual void DoSnapToGrid(int HStep, int VStep, const TRect& SnapRect, TPoint& Delta, TFlexSnaps SnapTo,
                            TResizeCursor ResizeCursor, int HOffset, int VOffset);
  // Turns and mirrors the selection; Rotate is rounded to a multiple of 90 degrees.
  void Translate(TTranslateInfo& TranslateInfo);
  // One group of the selected controls (null when they cannot be grouped); it is then the only
  // selected control. GroupClass null means TFlexGroup.
  TFlexGroup* Group(TFlexControlClass GroupClass = nullptr);
  // Dissolves every selected group into its parent at its place; true when one was dissolved.
  bool Ungroup();

  // ---- tool modes
  TFlexToolMode ToolMode() const { return FToolMode; }
  void SetToolMode(TFlexToolMode Value);
  TFlexToolMode DefaultToolMode() const { return FDefaultToolMode; }
  std::function<void(TObject* Sender)> OnToolMode;

  // ---- mouse and keys (the window's input; tests send it through the window's seams)
  void HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void HandleMouseMove(TShiftState Shift, int X, int Y);
  void HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void HandleKeyDown(TKey& Key, TShiftState Shift);
  void HandleKeyUp(TKey& Key, TShiftState Shift);
  // The move logic, also run when a modifier key changes.
  void ProcessMouseMove(TShiftState Shift, int X, int Y);
  virtual void UpdateCursor();
  virtual void SetMouseControl(TFlexControl* Control, TFlexControl* SubControl);
  TFlexControl* MouseControl() const { return FMouseControl; }
  TFlexControl* MouseSubControl() const { return FMouseSubControl; }
  TFlexControl* HintControl() const { return FHintControl; }
  // The class a left press in design mode creates; only registered classes are accepted.
  TFlexControlClass CreatingControlClass() const { return FCreatingControlClass; }
  void SetCreatingControlClass(TFlexControlClass Value);
  // Raises "Scheme must exist", "Layer must exist" or "Can't create control on invisible or
  // disabled layer".
  virtual TFlexControl* CreateControl(TFlexControlClass ControlClass, int ALeft, int ATop, int AWidth, int AHeight,
                                      TFlexCustomScheme* Scheme = nullptr, TFlexLayer* Layer = nullptr,
                                      bool UseGrid = true);
  // Moving the selection out of the window drags it to the program's windows (it is deleted
  // here); a drop that no window takes puts it back where the move began.
  bool AutoDragEnabled() const { return FAutoDragEnabled; }
  void SetAutoDragEnabled(bool Value) { FAutoDragEnabled = Value; }
  std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseDown;
  std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)> OnMouseMove;
  std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseUp;
  std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)> OnKeyDown;
  std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)> OnKeyUp;
  std::function<void(TObject* Sender)> OnMouseControlChange;
  std::function<void(TObject* Sender, TCursor& Cursor)> OnUpdateCursor;
  std::function<void(TObject* Sender, bool& IsNeedHint)> OnNeedHint;
  // ---- hints
  // Whether the window shows its controls' hints (a window shows none until it is told to).
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  // Asked on every mouse move whether a hint control is looked for (fires OnNeedHint).
  virtual void DoNeedHint(bool& IsNeedHint);
  // Fires OnShowHint with the hint control before a hint shows.
  virtual void DoShowHint(THintInfo& HintInfo, bool& IsShowHint);
  // The window's hint request: the hint control's text, shown while the mouse stays on the
  // control's rectangle; true when the hint is to be shown.
  bool HintShow(THintInfo& HintInfo);
  std::function<void(TObject* Sender, TFlexControl* HintControl, THintInfo& HintInfo, bool& IsShowHint)> OnShowHint;
  std::function<void(TObject* Sender, TFlexControl* Control, TRect& ControlDocRect)> OnControlCreate;
  // The eight handle squares of the selection in client pixels; null when there are none.
  virtual std::unique_ptr<TRegion> CreateSelectionRgn();
  virtual TResizeCursor GetResizeCursorAt(int x, int y);
  // Path controls are hit inside their closed figures also without a fill.
  bool SelectAsFilled() const { return FSelectAsFilled; }
  void SetSelectAsFilled(bool Value) { FSelectAsFilled = Value; }
  // The paint in progress hands Bezier curves to the device context whole.
  bool UseOriginalBezier() const { return FPaint.UseOriginalBezier; }
  bool SelectPartialOverlapped() const { return FSelectPartialOverlapped; }
  void SetSelectPartialOverlapped(bool Value) { FSelectPartialOverlapped = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  // The rubber band (document units); a change repaints the old and the new rectangle.
  const TRect& MarqueeRect() const { return FMarqueeRect; }
  void SetMarqueeRect(const TRect& Value);
  TLinkPointInfo& DefaultLinkPoint() { return FDefaultLinkPoint; }
  // The hit and repaint area of the marks (anchor marks of the selected controls), client
  // pixels: their exact union for up to 20 marks, else their bounding rectangle.
  void UpdatePointsRgn();
  const TRegion& PointsRegion() const;
  bool PointsRegionExact() const { return FPointsRgnExact; }

  // ---- point editing
  // The control whose points are edited; a control without points is never taken.
  TFlexControl* EditPointControl() const { return FEditPointControl; }
  void SetEditPointControl(TFlexControl* Value);
  bool EditPointSelected(int Index) const;
  // Refused for a second point of a connector.
  void SetEditPointSelected(int Index, bool Value);
  int EditPointSelectedTotal() const { return FEditPointSelectedTotal; }
  const TSelectedArray& EditPointSelection() const { return FEditPointSelected; }
  void SelectPoint(int Index) { SetEditPointSelected(Index, true); }
  void UnselectAllPoints();
  TPathEditFuncs EditPointsCaps();
  bool IsEditPointsVisible() const { return FEditPointControl && FDefaultToolMode == ftmPointEdit; }
  bool ShowEditPointGuide() const { return FShowEditPointGuide; }
  void SetShowEditPointGuide(bool Value);
  const TFlexEditPointGuide& EditPointGuide() const { return FEditPointGuide; }
  // The nodes at the other ends of a node's Bezier handles; -1 for none.
  void GetBezierHandles(int Index, int& Prev, int& Next);
  bool IsOverSegment() const { return FIsOverSegment; }
  bool IsOverCurveSegment() const { return FIsOverCurveSegment; }
  std::function<void(TObject* Sender)> OnBeginSelectionUpdate;
  std::function<void(TObject* Sender)> OnEndSelectionUpdate;

  // ---- painting
  // The width and height in pixels that a document rectangle is painted at by PaintTo at AScale.
  static TPoint PaintedSize(const TRect& ADocRect, int AScale);
  // Paints the document into APaintRect of ACanvas as seen from AOrigin at AScale; the panel's
  // own paint state is as before afterwards.
  void PaintTo(TCanvas& ACanvas, const TRect& APaintRect, const TPoint& AOrigin, int AScale,
               TFlexControl* AControl = nullptr, bool Clipping = false, bool ChildrenOnly = false,
               bool SelectedOnly = false, bool ForExport = false, bool AUseOriginalBezier = false,
               bool AUseImageClipTransparent = false);
  void PaintControlTo(TCanvas& ACanvas, const TRect& APaintRect, const TPoint& AOrigin, int AScale,
                      TFlexControl* AControl) override {
    PaintTo(ACanvas, APaintRect, AOrigin, AScale, AControl, false, false, false, true);
  }
  bool ShiftResizing() const override {
    return FInDesign && (FToolMode == ftmResizing || FToolMode == ftmCreating) && (FMouseShift & ssShift);
  }
  virtual void PaintScheme(TCanvas& ACanvas, TFlexControl* AControl, bool ChildrenOnly, bool SelectedOnly);
  bool DocFrameVisible() const;
  // Editing marks, drawn in pixels over the painted document.
  virtual void PaintSelection(TCanvas& Canvas);
  virtual void PaintMarquee(TCanvas& Canvas);
  virtual void PaintEditPoints(TCanvas& Canvas);
  virtual void PaintDefaultLinkPoint(TCanvas& Canvas);
  // The placeholder of a picture without a picture: its outline and diagonals.
  void PaintEmptyPicture(TCanvas& ACanvas, TFlexControl* APicture) override;
  void InvalidateDocRect(const TRect& DocRect);
  int PaintWidth() const { return FPaint.PaintWidth; }
  int PaintHeight() const { return FPaint.PaintHeight; }

  // ---- events
  TFlexNotifyEvent OnNotify;
  TFlexPropEvent OnPropBeforeChanged;
  TFlexPropEvent OnPropChanged;
  std::function<void(TCanvas& Canvas, TFlexControl* Control, bool ChildrenOnly, bool SelectedOnly)> OnPaintScheme;
  std::function<void(TCanvas& Canvas, TFlexControl* Control, bool ChildrenOnly, bool SelectedOnly)> OnPaintOver;
  // Created on first use; null while the panel is destroyed.
  TNotifyLink* NotifyLink();

  // ---- TFlexOwner
  void DoNotify(TFlexControl* Control, TFlexNotify Notify) override;
  void DoPropBeforeChanged(TObject* Sender, TCustomProp* Prop) override;
  void DoPropChanged(TObject* Sender, TCustomProp* Prop) override;
  bool InvalidateControl(TFlexControl* AControl) override;
  void Invalidate() override;
  bool HasParentWindow() const override { return FWindow->HasParent(); }
  void TransformRect(TRect& R) const override;
  void TransformPointIndirect(TPoint& P) const override;
  void UnTransformPoint(int& X, int& Y) const override;
  int Scale() const override { return FPaint.Scale; }
  int ViewScale() const override { return FCustomPaint > 0 ? FInPaintScale : FPaint.Scale; }
  TRect PaintRect() const override { return FPaint.PaintRect; }
  bool PaintForExport() const override { return FPaint.PaintForExport; }
  bool PaintSchemeBackground() const override { return true; }
  bool SchemeBkStretch() const override { return FSchemeBkStretch; }
  bool UseImageClipTransparent() const override { return FPaint.UseImageClipTransparent; }
  bool WMPaintProcessing() const override { return FWMPaintProcessing; }
  int ClientWidth() const override { return FWindow->ClientWidth(); }
  int ClientHeight() const override { return FWindow->ClientHeight(); }
  TAlphaBuffer* AlphaBuffer() override { return &FAlphaBuffer; }
  void DoPaintScheme(TCanvas&, TFlexControl*) override {}
  TFlexGrid* GridControl() const override { return FGridControl; }
  bool IsSelected(TFlexControl* AControl) override;
  bool Select(TFlexControl* AControl) override;
  void Unselect(TFlexControl* AControl) override;
  int SelectedCount() const override { return static_cast<int>(FSelList.size()); }
  TFlexControl* Selected(int Index) const override;
  TIdPool& IdPool() override { return FIdPool; }
  void GenerateID(TFlexControl* Control) override;
  bool ControlIdChanged(TFlexControl* Control, std::uint32_t OldID) override;
  String GetDefaultNewName(TFlexControl* Control, TFlexControl* RootControl, bool GenerateNumb) override;
  bool AutoNames() const override { return FAutoNames; }
  bool AutoNameNumbs() const override { return FAutoNameNumbs; }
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
  bool IsLoading() const override { return FIsLoading > 0; }
  void BeginLoading() override { ++FIsLoading; }
  void EndLoading() override;
  TPropRefList* PropRefList() override { return &FRefPropsList; }
  TFlexControl* LoadFlexControl(TFlexFiler& Filer, TFlexControl* AParent, const String& First,
                                bool WithoutParent) override;
  TFlexPanelHistory* History() const override { return FHistory.get(); }
  bool Destroying() const { return FDestroying; }

private:
  TFlexPaintState GetPaintState() const override { return FPaint; }
  void SetPaintState(const TFlexPaintState& State) override { FPaint = State; }
  void WMPaint(TCanvas& Canvas, const TRect& Update);
  void LoadDocument(TFlexFiler& Filer, bool isNew);
  void FilerProgress(TObject* Sender, int Progress, TFlexFilerProcess Process);
  bool Painting() const { return FPaintLocks > 0; }
  TRect DocExtent() const;
  void PaintFrameAndShadow(TCanvas& Canvas, int W, int H);
  void PaintSpace(TCanvas& Canvas, int W, int H);
  void PaintOrdered(TCanvas& Canvas, TFlexCustomScheme* Scheme, bool SelectedOnly);
  // The control PaintScheme paints for AControl: itself when it is this panel's, else the active
  // scheme (or the first).
  TFlexControl* SchemePaintTarget(TFlexControl* AControl) const;
  void InvalidateSelectionHandles(const TRect& DocRect);
  bool IsSchemeChild(TFlexControl* Control) const;
  void UpdateMouseState();
  void UpdateHintControl(int X, int Y);
  void LeaveToolMode(TFlexToolMode Mode);
  void EnterToolMode(TFlexToolMode Mode);
  // Drag and drop (FlexPanelDrag.cpp).
  void BindWindowDrags();
  void AutoDrag();
  // The dragged group's controls join the active scheme, selected (at At when given).
  void LandDragGroup(TFlexDragObject* Drag, const TPoint* At);
  void ResizeControl(TFlexControl* Control, const TRect& N, double sx, double sy, int W0, int H0, bool HMirror,
                     bool VMirror);
  // Point editing (FlexPanelPoints.cpp).
  void FitPointSelection();
  void AddPointMarks(std::vector<TRect>& Marks, int& Items);
  // A point of Control in client pixels, and its mark of size Size around it.
  TPoint ClientPoint(TFlexControl* Control, const TPoint& Point) const;
  TRect PointMark(TFlexControl* Control, const TPoint& Point, int Size) const;
  int FindEditPointAtMouse();
  int FindContinueIndex(int Index);
  bool IsOverContinuePoint();
  void StartPointEditing(TFlexControl* Control, int Index, const TPoint& P);
  void UpdatePointHover();
  void PointEditMouseDown(TShiftState Shift, const TPoint& P);
  void CurveContinueMouseDown(const TPoint& P);
  void PointEditMouseMove(TShiftState Shift, const TPoint& P);
  void PointEditMouseUp();
  // Offers the nearest default link point of a control under the mouse while a connector is
  // made or one of its ends is dragged (none otherwise).
  void UpdateDefaultLinkPoint();
  // Attaches Link to the offered default link point, when there is one.
  void AttachToDefaultLinkPoint(TLinkPointProp* Link);
  void EnterPointToolMode(TFlexToolMode Mode, const TPoint& P);
  void LeavePointToolMode(TFlexToolMode Mode);
  TCursor PointEditCursor();
  void PaintPointMarks(TCanvas& Canvas);

  std::unique_ptr<TScrollWindow> FWindow;
  std::unique_ptr<TFlexPanelHistory> FHistory;
  TIdPool FIdPool;
  TPropRefList FRefPropsList;
  TAlphaBuffer FAlphaBuffer;
  TFlexPaintList FPaintList{this};
  std::unique_ptr<TNotifyLink> FNotifyLink;
  TFlexLayers* FLayers = nullptr;
  TFlexSchemes* FSchemes = nullptr;
  TFlexLayer* FActiveLayer = nullptr;
  TFlexCustomScheme* FActiveScheme = nullptr;
  TFlexGrid* FGridControl = nullptr;
  std::vector<TFlexControl*> FSelList;
  TRect FSelRect;
  int FSelUpdateCounter = 0;
  bool FSelNeedUpdate = false;
  bool FHideSelection = false;
  bool FSelectPartialOverlapped = false;
  bool FSelectAsFilled = false;
  TRect FMarqueeRect;
  TRect FResizeRect;
  TFlexToolMode FToolMode = ftmSelect, FDefaultToolMode = ftmSelect;
  TPoint FLastMousePos, FMouseAnchor, FMoveStart, FLastMovedPos, FZoomMouseStart;
  bool FZoomingIn = true, FIsOverPoint = false, FAutoDragEnabled = false;
  TResizeCursor FResizeCursor = rcrNone;
  TShiftState FLastKeyShift = 0;
  TShiftState FMouseShift = 0;  // of the last mouse move
  TFlexControl* FMouseControl = nullptr;
  TFlexControl* FMouseSubControl = nullptr;
  TFlexControl* FHintControl = nullptr;
  bool FShowHint = false;
  TFlexControlClass FCreatingControlClass = nullptr;
  THistoryAction* FCreateInDesignAction = nullptr;
  TLinkPointInfo FDefaultLinkPoint;
  std::unique_ptr<TRegion> FPointsRgn;
  bool FPointsRgnExact = true;
  TFlexControl* FEditPointControl = nullptr;
  TSelectedArray FEditPointSelected;
  int FEditPointSelectedTotal = 0;
  int FEditPointIndex = -1;
  bool FIsPointAlter = false, FIsOverSegment = false, FIsOverCurveSegment = false;
  bool FShowEditPointGuide = true;
  TNearestPoint FOverCurveNearest;
  TFlexEditPointGuide FEditPointGuide;
  THistoryAction* FPointsAction = nullptr;
  std::vector<TFlexControl*> FWithoutParent;
  TFlexControl* FIdChangeControl = nullptr;
  int FDocWidth = 320000, FDocHeight = 240000;
  TColor FDocFrameColor = clBlack, FDocShadowColor = 0x808080, FColor = clWindow;
  TBrush FDocSpaceBrush;
  bool FDocSpaceFill = false, FDocClipping = false, FSchemeBkStretch = false, FShowDocFrame = true;
  bool FAutoZoom = false, FAutoNames = true, FAutoNameNumbs = false;
  bool FInDesign = false, FModified = false, FDestroying = false;
  bool FSaveAsBinary = false;
  int FConnectorsMinGap = 8000;
  int FHorzExtraSpace = 0, FVertExtraSpace = 0;
  int FIsLoading = 0;
  TFlexLoadFunc FLoadFunc = lfNew;
  TFlexFilerProcess FFilerProcess = ppUnknown;
  TFlexDragObject* FDragObject = nullptr;
  TRect FClientDocRect;
  TFlexPaintState FPaint;
  TPoint FInPaintOrigin;
  int FInPaintScale = 100;
  int FPaintLocks = 0;
  int FCustomPaint = 0;  // nesting of PaintTo
  bool FWMPaintProcessing = false;
  TPixelImage FPaintCache;
};
