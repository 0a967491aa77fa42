// The list-view control: items with captions, icons, check boxes and selection, laid out as
// icons in rows and painted into an image with the device-context stand-in. Descendants draw
// items themselves through the custom-draw hooks.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/Controls.h"
#include "platform/windows/DragPayload.h"
#include "platform/windows/ImageList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCustomListView;
class TListItems;

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum class TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
// Custom-draw state bits.
enum : unsigned {
  cdsSelected = 0x01, cdsGrayed = 0x02, cdsDisabled = 0x04, cdsChecked = 0x08,
  cdsFocused = 0x10, cdsDefault = 0x20, cdsHot = 0x40, cdsMarked = 0x80, cdsIndeterminate = 0x100
};
using TCustomDrawState = unsigned;
enum class TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };
enum class TDragMode { dmManual, dmAutomatic };
// Hot-track styles.
enum : unsigned { htHandPoint = 1, htUnderlineCold = 2, htUnderlineHot = 4 };

class TListItem {
public:
  explicit TListItem(TListItems* owner);
  virtual ~TListItem();
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  // Position in its list, -1 when not in one.
  int Index() const;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int value) { FStateIndex = value; }
  int OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(int value) { FOverlayIndex = value; }
  int Indent() const { return FIndent; }
  void SetIndent(int value) { FIndent = value; }
  int GroupID() const { return FGroupID; }
  void SetGroupID(int value) { FGroupID = value; }
  void* Data() const { return FData; }
  void SetData(void* value) { FData = value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool value);
  bool Focused() const;
  void SetFocused(bool value);
  TPoint Position() const;
  void SetPosition(const TPoint& value);
  TStringList& SubItems() { return FSubItems; }
  const TStringList& SubItems() const { return FSubItems; }
  // True from the start of its deletion.
  bool Deleting() const { return FDeleting; }
  // Its rectangles in client coordinates (empty outside a view).
  TRect DisplayRect(TDisplayCode code) const;
  // Repaints the item.
  void Update();
  void Delete();
  // Copies caption, image indexes, state, data, check and sub-items.
  virtual void Assign(const TListItem& source);

private:
  friend class TListItems;
  friend class TCustomListView;
  TListItems* FOwner;
  String FCaption;
  int FImageIndex = -1;
  int FStateIndex = -1;
  int FOverlayIndex = -1;
  int FIndent = 0;
  int FGroupID = -1;
  void* FData = nullptr;
  bool FChecked = false;
  bool FSelected = false;
  bool FDeleting = false;
  bool FHasPosition = false;
  TPoint FPosition;
  TStringList FSubItems;
};

// The items of a list view, owned.
class TListItems {
public:
  explicit TListItems(TCustomListView* owner);
  virtual ~TListItems();
  TListItems(const TListItems&) = delete;
  TListItems& operator=(const TListItems&) = delete;

  TCustomListView* Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Index out of range raises EListError.
  TListItem* Item(int index) const;
  TListItem* operator[](int index) const { return Item(index); }
  // A new item at the end (made by the owner's MakeListItem).
  TListItem* Add();
  // Inserts item (taking it) at index, or at the end for -1.
  virtual TListItem* AddItem(std::unique_ptr<TListItem> item, int index = -1);
  int IndexOf(const TListItem* item) const;
  // Deletes the item at index through the owner's Delete.
  void Delete(int index);
  virtual void Clear();
  void BeginUpdate();
  void EndUpdate();

protected:
  // Removes every item without the per-item deletion step.
  void ClearAll();

private:
  friend class TCustomListView;
  friend class TListItem;
  TCustomListView* FOwner;
  std::vector<std::unique_ptr<TListItem>> FItems;
  // Where the last item asked for was found: the items a loader works through in turn are each
  // found at once, not by a search from the first.
  mutable std::size_t FIndexHint = 0;
};

struct TIconOptions {
  bool AutoArrange = false;
  bool WrapText = true;
};

// A list view. The control paints into an image (PaintTo) that the window shows; mouse input
// arrives through HandleMouseDown, HandleMouseMove and HandleMouseUp. It is the source object of
// the drags it starts.
class TCustomListView : public TObject {
public:
  TCustomListView();
  // Descendants with their own item list class give a maker of it.
  explicit TCustomListView(
      const std::function<std::unique_ptr<TListItems>(TCustomListView*)>& makeItems);
  virtual ~TCustomListView();
  TCustomListView(const TCustomListView&) = delete;
  TCustomListView& operator=(const TCustomListView&) = delete;

  TListItems& Items() const { return *FItems; }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle value);
  // Not owned.
  TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TImageList* value);
  TImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TImageList* value) { FSmallImages = value; Invalidate(); }
  bool CheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value) { FMultiSelect = value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value) { FHideSelection = value; Invalidate(); }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value) { FHotTrack = value; }
  unsigned HotTrackStyles() const { return FHotTrackStyles; }
  void SetHotTrackStyles(unsigned value) { FHotTrackStyles = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // The frames of the view's work areas. The view defines no work areas, so, as on the
  // platform without any, nothing is drawn for them.
  bool ShowWorkAreas() const { return FShowWorkAreas; }
  void SetShowWorkAreas(bool value) { FShowWorkAreas = value; }
  TIconOptions& IconOptions() { return FIconOptions; }
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode value) { FDragMode = value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; Invalidate(); }
  TFont& Font() { return FFont; }
  // Shown in the middle of the view while it has no items (why it is empty); lines end at "\n".
  const String& EmptyText() const { return FEmptyText; }
  void SetEmptyText(const String& value);
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Focused() const { return FFocused; }
  // Focus as the window system reports it (and for tests).
  void SetFocused(bool value);

  void SetBounds(int left, int top, int width, int height);
  int ClientWidth() const { return FClientWidth; }
  int ClientHeight() const { return FClientHeight; }
  // The view's first row shown, in pixels.
  int ScrollTop() const { return FScrollTop; }
  void SetScrollTop(int value);
  int ContentHeight() const;
  // Width of the vertical scroll bar. It shows while the items reach below the client area,
  // and the items are then laid out in the width beside it.
  static constexpr int ScrollBarWidth = 17;
  bool ScrollBarShown() const;
  // Scrolls as little as needed for the item to lie inside the client area.
  void ScrollIntoView(const TListItem* item);
  // A drag of the window's scroll bar to position (pixels scrolled), as the user makes it.
  void SimulateScrollBarDrag(int position);

  // The first selected item, or null.
  TListItem* Selected() const;
  TListItem* ItemFocused() const { return FItemFocused; }
  void SetItemFocused(TListItem* item);
  TListItem* TopItem() const;
  int SelCount() const;
  void ClearSelection();
  // The item whose rectangle holds (x, y), or null.
  TListItem* GetItemAt(int x, int y) const;
  // The item whose rectangle lies nearest to (x, y), or null for an empty view.
  TListItem* GetNearestItem(int x, int y) const;
  TListItem* HotItem() const { return FHotItem; }
  // The item whose caption is being edited, or null.
  TListItem* ItemEditing() const { return FItemEditing; }
  // Starts or ends in-place editing of an item's caption.
  bool EditCaption(TListItem* item);
  void EndEditing(bool accept, const String& text);

  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }
  // Marks the whole client area for repainting.
  void Invalidate();
  void Repaint() { Invalidate(); }
  // Marks the item's cell for repainting (nothing when it lies outside the client area); null
  // marks the whole client area.
  void UpdateItem(const TListItem* item);

  // Paints the client area into image (sized to the client).
  void PaintTo(TPixelImage& image);
  // Brings image, the client area as last painted, up to date: only the cells marked since, or
  // all of it when the whole area was marked or its size changed.
  void PaintChanged(TPixelImage& image);
  TPixelImage PaintToImage();
  TCanvas& Canvas() { return FCanvas; }

  // Mouse input in client coordinates.
  virtual void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void HandleMouseMove(TShiftState shift, int x, int y);
  virtual void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // Keys while the view has the focus. Arrows, Home, End, Page Up and Page Down move the focus
  // and select the item reached (with Shift the items from the anchor, with Ctrl none) and
  // scroll it into view; Space toggles the focused item's check box, or with Ctrl its
  // selection; Ctrl+A selects every item of a multi-select view. Answers whether the key was
  // taken.
  virtual bool HandleKeyDown(TKey key, TShiftState shift);

  // Events.
  std::function<void(TCustomListView*, TListItem*, TCustomDrawState, bool& defaultDraw)>
      OnCustomDrawItem;
  std::function<void(TCustomListView*)> OnClick;
  std::function<void(TCustomListView*, TListItem*)> OnChange;
  std::function<void(TCustomListView*, TListItem*, String& text)> OnEdited;
  // A drag begins (dmAutomatic) with what it carries; then the view drags it to the program's
  // windows until it is dropped.
  std::function<void(TCustomListView*, const PDragPayload&)> OnStartDrag;

  // The window: shown on screen (null until the window exists).
  void ShowWindow(const String& caption = String());
  void HideWindow();
  bool HandleAllocated() const;
  // Hosts the window inside a control (placed by SetBounds in the control's client
  // coordinates; shown by ShowWindow); nullptr takes it out to a hidden top-level window.
  void SetParentControl(TCustomControl* parent);
  // Destroys the window and makes it again, keeping the items through the hooks.
  void RecreateWnd();

protected:
  virtual std::unique_ptr<TListItem> MakeListItem();
  virtual void Delete(TListItem* item);
  virtual bool WantsCustomDraw(TCustomDrawStage stage) const;
  // Answers whether the list view still draws the item itself.
  virtual bool DrawCustomItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage);
  virtual bool CanEditItem(TListItem* item);
  virtual void EndEditItem(TListItem* item, String& text);
  virtual void EnabledChanged();
  virtual void CreateWindowHandle();
  // What a drag out of the view carries; by default nothing.
  virtual PDragPayload MakeDragPayload() const { return nullptr; }
  virtual void DestroyWindowHandle();
  // The cell size of an item in the current style.
  TSize CellSize() const;
  // Draws an item as the list view does by itself.
  void DefaultDrawItem(TListItem* item, TCustomDrawState state);
  TCustomDrawState ItemState(const TListItem* item) const;
  // The item's check box in client coordinates (empty without check boxes).
  TRect CheckBoxRect(const TListItem* item) const;
  bool Recreating() const { return FRecreating; }

private:
  friend class TListItems;
  friend class TListItem;
  void ItemRemoved(TListItem* item);
  // Keeps the scroll position within the items left (none: the top).
  void ClampScrollTop();
  // Paints the items whose cells meet clip over the view's colour there.
  void PaintItems(TPixelImage& image, const TRect& clip);
  void DrawEmptyText();
  void Arrange() const;
  TRect ItemBounds(int index) const;
  // The cell size and the items per row when laid out in width.
  TSize CellSizeAt(int width) const;
  int ColumnsAt(int width) const;
  // The width the items are laid out in: the client width without a shown scroll bar.
  int LayoutWidth() const;
  // Brings the window's scroll bar up to date with the items and the scroll position.
  void SyncScrollBar();
  // Moves the focus to the item at index as a key does.
  void MoveFocusTo(int index, TShiftState shift);
  TListItem* ItemAtPoint(int x, int y, bool nearest) const;
  void SelectOnly(TListItem* item);
  // Selects the items from the anchor item to index, both included, and no other.
  void SelectFromAnchorTo(int index);
  // The window system's drag of Payload from the view's window.
  void RunWindowDrag(const PDragPayload& Payload);
  // Moves a hosted window to its bounds.
  void PlaceWindow(int left, int top);

  std::unique_ptr<TListItems> FItems;
  TViewStyle FViewStyle = TViewStyle::vsIcon;
  TImageList* FLargeImages = nullptr;
  TImageList* FSmallImages = nullptr;
  bool FCheckBoxes = false;
  bool FMultiSelect = false;
  bool FHideSelection = true;
  bool FHotTrack = false;
  unsigned FHotTrackStyles = 0;
  bool FReadOnly = false;
  bool FShowWorkAreas = false;
  TIconOptions FIconOptions;
  TDragMode FDragMode = TDragMode::dmManual;
  TColor FColor = clWindow;
  TFont FFont;
  String FEmptyText;
  int FTag = 0;
  bool FEnabled = true;
  bool FFocused = false;
  int FClientWidth = 400;
  int FClientHeight = 300;
  int FScrollTop = 0;
  int FUpdateCount = 0;
  // What is to be repainted: the whole client area, or the cells within FDirty.
  bool FDirtyAll = true;
  TRect FDirty;
  TListItem* FItemFocused = nullptr;
  TListItem* FHotItem = nullptr;
  TListItem* FItemEditing = nullptr;
  TListItem* FPressedItem = nullptr;
  TListItem* FAnchorItem = nullptr;
  TPoint FPressPoint;
  bool FDragging = false;
  bool FRecreating = false;
  TCustomControl* FParentControl = nullptr;
  TCanvas FCanvas;
  struct Window;
  struct WindowDeleter {
    void operator()(Window* window) const;
  };
  std::unique_ptr<Window, WindowDeleter> FWindow;
};
