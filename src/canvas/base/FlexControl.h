// TFlexControl: the base of every object of a canvas document (shapes, pictures, texts, the
// layer and scheme containers, groups). A control lives in one owner window (TFlexOwner) and in
// one tree: a parent and children in z-order. Its state lives in named property objects; the
// base turns their changes into notifications, merges geometry changes while an update is
// open, paints itself and its children, and writes and reads itself in the canvas stream.
//
// Controls are made by their class's Create (the two-phase "virtual constructor") and end by
// Free; a parent owns its children.
#pragma once

#include "canvas/base/FlexNotify.h"
#include "canvas/base/FlexOwner.h"
#include "canvas/path/FlexPath.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/props/SimpleProps.h"
#include "canvas/history/History.h"

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

class TAlphaBuffer;
class TBitmap;
class TFlexControl;
class TFlexFiler;
class TFlexLayer;
class TLayerProp;
class TLinkPointProp;
class TNotifyLink;
class TSchemeRefProp;
struct THintInfo;

enum TFlexStateItem {
  fsCreating, fsDestroying, fsAdding, fsExtracting, fsResizing, fsEndUpdating, fsRecording, fsLoading
};

class TFlexState {
public:
  constexpr TFlexState() = default;
  constexpr TFlexState(std::initializer_list<TFlexStateItem> items) {
    for (auto i : items) FBits |= 1u << i;
  }
  constexpr bool Has(TFlexStateItem i) const { return FBits & (1u << i); }
  void Include(TFlexStateItem i) { FBits |= 1u << i; }
  void Exclude(TFlexStateItem i) { FBits &= ~(1u << i); }
  constexpr bool operator==(const TFlexState&) const = default;

private:
  unsigned FBits = 0;
};

enum TFlexAlphaBufferMode { amAuto, amRequired, amNotRequired };

// A class reference: how to make a control of the class and its class-level answers. One
// static instance per class (FlexControlClass<T>()).
struct TFlexControlClassInfo {
  String ClassName;
  TFlexControl* (*Create)(TFlexOwner* AOwner, TFlexControl* AParent, TFlexLayer* ALayer);
  int (*CursorInCreate)();
  bool (*GetToolInfo)(TBitmap* ToolIcon, String& Hint);
  bool (*IsConnectorControl)();
};
using TFlexControlClass = const TFlexControlClassInfo*;

template <class T>
TFlexControlClass FlexControlClass();

// Frees a control through Free (for owning smart pointers).
struct TFlexControlDeleter {
  void operator()(TFlexControl* Control) const;
};
using TFlexControlPtr = std::unique_ptr<TFlexControl, TFlexControlDeleter>;

// The preview of the segment an inserted point would change.
struct TFlexEditPointGuide {
  int Count = 0;
  TPoint NewPoint;
  TPointArray Points;
  TPointArray PaintPoints;  // client pixels, filled when painting
  TPointTypeArray Types;
  TSelectedArray Visible;
};

struct TCurveContinueInfo {
  bool IsCurve = false;
  int LastIndex = -1;
  bool Continuable = false;
};

class TFlexControl : public TObject {
public:
  // Makes a complete control of class T: properties, parent (AParent's Add), layer, identifier,
  // default name and the creation notification. Any argument may be null. A failure frees
  // what was made and passes on.
  template <class T>
  static T* Create(TFlexOwner* AOwner, TFlexControl* AParent = nullptr, TFlexLayer* ALayer = nullptr) {
    T* control = new T();
    control->Construct(AOwner, AParent, ALayer);
    return control;
  }
  // Destroys the control and its whole subtree.
  void Free();

  // ---- class-level queries
  static int CursorInCreate() { return 7; }
  static bool GetToolInfo(TBitmap*, String&) { return false; }
  static bool IsConnectorControl() { return false; }

  // ---- tree
  TFlexOwner* Owner() const { return FOwner; }
  // Moves the control and its subtree to another window.
  void SetOwner(TFlexOwner* Value);
  TFlexControl* Parent() const { return FParent; }
  // AParent's Add, or the current parent's Extract for null.
  void SetParent(TFlexControl* Value);
  // The nearest ancestor that is a scheme; null when none.
  TFlexCustomScheme* ParentScheme() const;
  TFlexLayer* Layer() const { return FLayer; }
  void SetLayer(TFlexLayer* Value);
  TFlexState State() const { return FState; }
  bool Visual() const { return !FNonVisual; }
  int UpdateCounter() const { return FUpdateCounter; }
  int PointsDesigning() const { return FPointsDesigning; }
  int Count() const { return static_cast<int>(FControls.size()); }
  // Raises the list-index error outside 0 .. Count - 1.
  TFlexControl* GetControl(int Index) const;
  TFlexControl* operator[](int Index) const { return GetControl(Index); }
  TPropList* Props() const { return FProps.get(); }

  // Makes AControl the topmost child (its index is returned); a child already here keeps its
  // place. -1 for null, this control or one of its ancestors.
  virtual int Add(TFlexControl* AControl);
  // Frees the child at Index (detaches it when it is already being destroyed or extracted).
  virtual void Delete(int Index);
  void Remove(TFlexControl* AControl);
  // Detaches AControl without freeing it: it becomes a parentless control of its window.
  void Extract(TFlexControl* AControl);
  // Frees every child, the last first.
  void Clear();
  virtual void ChangeOrder(int CurIndex, int NewIndex);
  void ToFront();
  void ToBack();
  // -1 when absent.
  int IndexOf(const TFlexControl* AControl) const;
  // The first direct child with exactly that name; null when none.
  TFlexControl* GetByName(const String& Name) const;
  // The first control of this subtree (pre-order, itself first) with that identifier; null for 0
  // or when none.
  TFlexControl* FindByID(std::uint32_t ControlID);
  // The topmost child hit at window pixel (x, y); null when none.
  virtual TFlexControl* FindControlAtPoint(int x, int y);

  // ---- geometry (document units, Left and Top relative to the parent)
  int Left() const { return FLeftProp->Value(); }
  void SetLeft(int V) { FLeftProp->SetValue(V); }
  int Top() const { return FTopProp->Value(); }
  void SetTop(int V) { FTopProp->SetValue(V); }
  int Width() const { return FWidthProp->Value(); }
  void SetWidth(int V) { FWidthProp->SetValue(V); }
  int Height() const { return FHeightProp->Value(); }
  void SetHeight(int V) { FHeightProp->SetValue(V); }
  // The rectangle in absolute document coordinates.
  TRect DocRect() const;
  // Writes Left, Top, Width and Height inside one update: one rectangle notification.
  void SetDocRectValue(const TRect& Value) { SetDocRect(Value); }
  // DocRect in window pixels.
  TRect PaintRect() const;
  virtual TRect GetRefreshRect(int RefreshX, int RefreshY);
  TPoint ClientToOwner(const TPoint& Point) const;
  TPoint OwnerToClient(const TPoint& Point) const;
  // Window pixel inside PaintRect (right and bottom edges excluded).
  virtual bool IsPointInside(int PaintX, int PaintY);
  TPoint AnchorPoint() { return GetAnchorPoint(); }
  bool AnchorEnabled() const { return FAnchorEnabled; }
  void SetAnchorEnabled(bool V) { FAnchorEnabled = V; }

  // ---- selection
  bool IsSelected() const;
  void SetIsSelected(bool Value);
  bool IsSelectable() { return GetIsSelectable(); }
  bool IsUngroupable() { return GetIsUngroupable(); }

  // ---- updates and notifications
  // True for the outermost begin.
  virtual bool BeginUpdate();
  // True when the outermost update ends; false when none was open.
  virtual bool EndUpdate();
  virtual bool BeginGroupUngroup();
  virtual bool EndGroupUngroup();
  virtual void BeginPointsDesigning();
  virtual void EndPointsDesigning();
  virtual void Invalidate();
  virtual void DoNotify(TFlexNotify Notify);
  // The window asks for this control's hint: with IsShowHint and ShowHint the hint text
  // becomes Hint.
  virtual void DoHintShow(THintInfo& HintInfo, bool& IsShowHint);
  // Created on first use; null once destruction has begun.
  TNotifyLink* NotifyLink() { return GetNotifyLink(); }
  // False when CheckEmpty and the name is empty, or CheckSiblings and a sibling has the same name.
  virtual bool IsNameValid(bool CheckEmpty, bool CheckSiblings);

  // ---- painting
  // Paints the control and its subtree with its top-left corner at document (PaintX, PaintY).
  virtual void PaintAll(TCanvas& Canvas, int PaintX, int PaintY);
  TFlexAlphaBufferMode PaintAlphaBufferMode() const { return FPaintAlphaBufferMode; }
  // The alpha buffer the control paints into while PaintAll composes it through one; else null.
  TAlphaBuffer* PaintAlphaBuffer() const { return FPaintAlphaBuffer; }
  void SetPaintAlphaBufferMode(TFlexAlphaBufferMode V) { FPaintAlphaBufferMode = V; }

  // ---- points (controls with an outline override these; document units from the top-left
  // corner)
  virtual int GetPointCount() { return 0; }
  int PointCount() { return GetPointCount(); }
  virtual TPoint GetPoint(int) { return {}; }
  virtual void SetPoint(int, const TPoint&) {}
  // ptNode, except the last point: its figure's end type by IsPointsClosed.
  virtual TPointType GetPointType(int Index);
  virtual void SetPointType(int, TPointType) {}
  virtual bool GetIsPointsClosed() { return true; }
  virtual void SetIsPointsClosed(bool) {}
  bool IsPointsClosed() { return GetIsPointsClosed(); }
  // The figure table of the points; null without points.
  virtual const TPathInfo* GetPointsInfo() { return nullptr; }
  const TPathInfo* PointsInfo() { return GetPointsInfo(); }
  virtual void SetPointsEx(const TPointArray&, const TPointTypeArray&) {}
  virtual void GetPointsEx(TPointArray& APoints, TPointTypeArray& ATypes);
  // The new point's index, or -1.
  virtual int InsertPoint(int, const TPoint&) { return -1; }
  virtual int InsertCurvePoints(int, const TPoint&, const TPoint&, const TPoint&) { return -1; }
  virtual int InsertNearestPoint(const TPoint&) { return -1; }
  virtual void DeletePoint(int) {}
  virtual bool EditPoints(TPathEditFunc, const TSelectedArray&, const TPathEditParams*) { return false; }
  virtual TPathEditFuncs EditPointsCaps(const TSelectedArray&) { return {}; }
  virtual bool FlattenPoints(float) { return false; }
  virtual bool FindNearestPoint(const TPoint&, TNearestPoint&) { return false; }
  virtual bool FindNearestPathSegment(const TPoint&, int&, int&, TNearestPoint*, bool, bool) { return false; }
  virtual void GetCurveContinueInfo(TCurveContinueInfo& Info);
  // A new curve with this control's outline; null for none.
  virtual TFlexControl* CreateCurveControl() { return nullptr; }
  int AddPoint(const TPoint& Point) { return InsertPoint(PointCount(), Point); }
  int AddCurvePoints(const TPoint& Point, const TPoint& CtrlPointA, const TPoint& CtrlPointB) {
    return InsertCurvePoints(PointCount(), Point, CtrlPointA, CtrlPointB);
  }
  // The last point that is not a control point ends its figure, closed or open.
  void EndFigure(bool Close);
  // -1 for a control point; else the number of nodes before Index.
  virtual int GetNodeIndex(int Index);
  // The index of the NodeIndex-th node; -1 when there are fewer.
  virtual int GetPointIndex(int NodeIndex);
  TPoint GetNode(int NodeIndex) { return GetPoint(GetPointIndex(NodeIndex)); }
  int NodeCount();
  // The points in pixels at Scale, offset by (OfsX, OfsY); rounding follows the absolute
  // document position.
  TPointArray GetTransformPoints(int OfsX, int OfsY, int Scale);
  // ---- point editing (Point in the control's coordinates)
  virtual void GetEditPointGuide(const TPoint& Point, TFlexEditPointGuide& Guide);
  // Moves point Index, or every selected point, by Delta; a moved Bezier handle takes the
  // opposite handle with it when Smooth or Symmetric.
  virtual bool MovePathPoints(int Index, TPoint& Delta, const TSelectedArray& Selected, bool Smooth, bool Symmetric);
  // Drags a segment so that its point at CurvePos moves by Delta.
  virtual bool MovePathSegment(int FirstIndex, int NextIndex, double CurvePos, TPoint& Delta);

  // ---- default link points: points of the control offered to connector ends (document units
  // from its top-left corner)
  virtual TPoint GetDefaultLinkPoint(int) { return {}; }
  virtual int GetDefaultLinkPointCount() { return 0; }

  // ---- link points: absolute points of other objects that follow this control's rectangle
  // Registers Point (not owned); a point already here keeps its index.
  virtual int AddLinkPoint(TPoint* Point);
  virtual int IndexOfLinkPoint(const TPoint* Point) const;
  // Raises the list-index error without a list or with a bad index.
  virtual void DeleteLinkPoint(int Index);
  void RemoveLinkPoint(const TPoint* Point);
  int LinkPointCount() const { return FLinkPoints ? static_cast<int>(FLinkPoints->size()) : 0; }
  TPoint GetLinkPoint(int Index) const;
  void SetLinkPoint(int Index, const TPoint& Value);
  virtual void TranslateLinkPoints(const TTranslateInfo& TranslateInfo);
  virtual void TransformLinkPoints(const TRect& OldBounds, const TRect& NewBounds);

  // ---- connectors
  // The two link properties of a connector; both null for other controls.
  virtual void GetLinkProps(TLinkPointProp*& LinkA, TLinkPointProp*& LinkB) { LinkA = LinkB = nullptr; }
  // The window's minimal connector gap changed.
  virtual void ConnectorsMinGapChanged() {}

  // ---- rotation, mirroring and resizing
  // Turns the subtree, then the control itself (DoTranslate).
  virtual void Translate(const TTranslateInfo& TranslateInfo);
  virtual void BeginSelectionTransformation();
  virtual void EndSelectionTransformation() {}
  // Records the rectangle and link points relative to SelRect's top-left corner, for this
  // control and its subtree.
  virtual void StartResizing(const TRect& SelRect);
  virtual void FinishResizing();
  // Mirrors the saved link points inside the resizing rectangle.
  virtual void MirrorInResize(bool HMirror, bool VMirror);
  const TRect& ResizingRect() const { return FResizingRect; }
  const TPoint& ResizingTopLeft() const { return FResizingTopLeft; }
  const std::vector<TPoint>& ResizingLinkPoints() const { return FResizingLinkPoints; }
  const TRect& SavedDocRect() const { return FSavedDocRect; }

  // ---- stream
  virtual void SaveToFiler(TFlexFiler& Filer, const String& Indent);
  // Reads properties and children after the header line the caller has read.
  virtual void LoadFromFiler(TFlexFiler& Filer);

  // ---- property objects and values
  TStrProp* NameProp() const { return FNameProp; }
  TIntProp* LeftProp() const { return FLeftProp; }
  TIntProp* TopProp() const { return FTopProp; }
  TIntProp* WidthProp() const { return FWidthProp; }
  TIntProp* HeightProp() const { return FHeightProp; }
  TLongWordProp* IdProp() const { return FIdProp; }
  TIntProp* TagProp() const { return FTagProp; }
  TBoolProp* VisibleProp() const { return FVisibleProp; }
  TLayerProp* LayerProp() const { return FLayerProp; }
  TStrListProp* HintProp() const { return FHintProp; }
  TBoolProp* ShowHintProp() const { return FShowHintProp; }
  TSchemeRefProp* ReferenceProp() const { return FReferenceProp; }
  TUserDataProp* UserData() const { return FUserDataProp; }
  TIntProp* TransparencyProp() const { return FTransparencyProp; }
  TBoolProp* SelectableProp() const { return FSelectableProp; }

  String Name() const { return FNameProp->Value(); }
  void SetName(const String& V) { FNameProp->SetValue(V); }
  std::uint32_t ID() const { return FIdProp->Value(); }
  void SetID(std::uint32_t V) { FIdProp->SetValue(V); }
  int Tag() const { return FTagProp->Value(); }
  void SetTag(int V) { FTagProp->SetValue(V); }
  bool Visible() const { return FVisibleProp->Value(); }
  void SetVisible(bool V) { FVisibleProp->SetValue(V); }
  String Hint() const { return FHintProp->Text(); }
  void SetHint(const String& V) { FHintProp->SetText(V); }
  bool ShowHint() const { return FShowHintProp->Value(); }
  void SetShowHint(bool V) { FShowHintProp->SetValue(V); }
  TFlexControl* Reference() const;
  void SetReference(TFlexControl* V);
  int Transparency() const { return FTransparencyProp->Value(); }
  void SetTransparency(int V) { FTransparencyProp->SetValue(V); }
  bool Selectable() const { return FSelectableProp->Value(); }
  void SetSelectable(bool V) { FSelectableProp->SetValue(V); }
  TObject* UserObject() const { return FUserObject; }
  void SetUserObject(TObject* V) { FUserObject = V; }

protected:
  TFlexControl();
  // Frees the children and the property objects; reached only through Free.
  ~TFlexControl() override;

  // ---- life cycle
  virtual void DoCreate(TFlexControl* AParent, TFlexLayer* ALayer);
  virtual void DoDestroy();
  virtual void CreateProperties();
  virtual void ControlCreate();
  virtual void ControlDestroy();

  // ---- property events of the property list
  virtual void PropBeforeChanged(TObject* Sender, TCustomProp* Prop);
  virtual void PropChanged(TObject* Sender, TCustomProp* Prop);
  virtual void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName);
  virtual void PropReadOnly(TObject* Sender, TCustomProp* Prop, bool& IsReadOnly);
  virtual void PropHistoryAction(TObject*, TCustomProp*, THistoryActionClass&) {}

  // ---- accessors
  virtual void Paint(TCanvas&, TRect&) {}
  virtual void SetDocRect(const TRect& Value);
  virtual TPoint GetAnchorPoint();
  virtual TNotifyLink* GetNotifyLink();
  virtual bool GetIsSelectable();
  virtual bool GetIsUngroupable() { return false; }
  // Turns the control itself (its rectangle and link points).
  virtual void DoTranslate(const TTranslateInfo& TranslateInfo);

  // The layer's name, served to the Layer property.
  void LayerPropGetString(String& Value);
  // The window's history when it records; null otherwise.
  THistory* RecordingHistory() const;
  // Sum of the ancestors' Left and Top.
  TPoint ParentOffset() const;
  bool IsLoadingInOwner() const;

  TFlexOwner* FOwner = nullptr;
  TFlexControl* FParent = nullptr;
  TFlexLayer* FLayer = nullptr;
  TFlexState FState;
  std::vector<TFlexControl*> FControls;  // owned
  std::unique_ptr<TPropList> FProps;
  std::uint32_t FCheckID = 0;
  bool FNonVisual = false;
  bool FNoPaintRectCheck = false;
  int FUpdateCounter = 0;
  int FPointsDesigning = 0;
  std::unique_ptr<TNotifyLink> FNotifyLink;
  std::unique_ptr<std::vector<TPoint*>> FLinkPoints;
  bool FLinkPointsChanged = false;
  bool FRectChanged = false;
  int FTranslateCount = 0;
  TStrProp* FNameProp = nullptr;
  TIntProp* FLeftProp = nullptr;
  TIntProp* FTopProp = nullptr;
  TIntProp* FWidthProp = nullptr;
  TIntProp* FHeightProp = nullptr;
  TLongWordProp* FIdProp = nullptr;
  TIntProp* FTagProp = nullptr;
  TBoolProp* FVisibleProp = nullptr;
  TLayerProp* FLayerProp = nullptr;
  TStrListProp* FHintProp = nullptr;
  TBoolProp* FShowHintProp = nullptr;
  TSchemeRefProp* FReferenceProp = nullptr;
  TUserDataProp* FUserDataProp = nullptr;
  TIntProp* FTransparencyProp = nullptr;
  TBoolProp* FSelectableProp = nullptr;
  bool FAnchorEnabled = false;
  TRect FSavedDocRect;
  TRect FLinkSavedBounds;
  TPoint FResizingTopLeft;
  TRect FResizingRect;
  std::vector<TPoint> FResizingLinkPoints;
  TObject* FUserObject = nullptr;
  TFlexAlphaBufferMode FPaintAlphaBufferMode = amAuto;
  TAlphaBuffer* FPaintAlphaBuffer = nullptr;
  int FGroupUngroupLevel = 0;

private:
  friend class TFlexGroup;
  void Construct(TFlexOwner* AOwner, TFlexControl* AParent, TFlexLayer* ALayer);
  void DetachChild(int Index);
  void RecordGeometry(THistory& History);
  void RecordChildGeometry(THistory& History, const TPoint& Delta);
  void RecordOwnGeometry(THistory& History, const TPoint& Delta);
  void PaintSubtree(TCanvas& Canvas, int PaintX, int PaintY);
};

// The class name of T without namespaces.
String FlexClassNameOf(const std::type_info& Type);

template <class T>
TFlexControlClass FlexControlClass() {
  static const TFlexControlClassInfo info{
      FlexClassNameOf(typeid(T)),
      [](TFlexOwner* o, TFlexControl* p, TFlexLayer* l) -> TFlexControl* { return TFlexControl::Create<T>(o, p, l); },
      &T::CursorInCreate, &T::GetToolInfo, &T::IsConnectorControl};
  return &info;
}
