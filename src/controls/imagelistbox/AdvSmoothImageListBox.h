// TAdvSmoothImageListBox: picture items shown as tiles in rows or columns that scroll in the
// other direction, with header and footer bars, group bars for splitter items, a scroll
// indicator and overlay panels. Layout fills one display list that every other part walks.
#pragma once

#include "controls/foundation/StyleInterfaces.h"
#include "controls/imagelistbox/ImageListBoxDragDrop.h"
#include "controls/imagelistbox/ImageListBoxItems.h"
#include "controls/imagelistbox/ImageListBoxLoader.h"
#include "platform/gdi/ImageList.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Timers.h"

#include <functional>
#include <memory>

class TGDIPPictureContainer;
class TAdvSmoothImageListBoxDropTarget;

enum TAdvSmoothImageListBoxScrollType { stNormal, stIndicators };
enum TAdvSmoothImageThreadLoading { tlAll, tlOnDemand, tlOnDemandAfterAnimation };
enum TAdvSmoothImageListBoxZoomMode { zmFullScreen, zmAspectRatio };
enum TAdvSmoothImageListBoxTextRendering { tAntiAlias, tAntiAliasGridFit, tClearType };
enum TAdvSmoothImageListBoxNavigationMode { nmNone, nmPrior, nmPriorPage, nmNext, nmNextPage };

// The caption anchor under a point and its item.
struct TItemAnchor {
  int ItemIndex = -1;
  String Anchor;
};

// The top-left corner of a w x h box placed in rect by location; callers handle cpCustom.
void PlaceInRect(float& x, float& y, const RidIZER::TGPRectF& rect,
                 TAdvSmoothImageListBoxLocation location, float h, float w);
// The closed outline of rect with the corners of kind rounded by radius; the caller frees it.
RidIZER::TGPGraphicsPath* CreateRoundRectPath(const RidIZER::TGPRectF& rect, int radius,
                                              TFillRoundingType kind);
// Captions and splitter texts go through the mini-HTML renderer only when they hold "</", "/>"
// or "<BR>" (any case).
bool IsHtmlCaptionText(const String& text);
// Each RGB channel moved percent % of the way toward 255.
TColor LightenColor(TColor color, std::uint8_t percent);
// One animation step of pos toward target: snaps and gives False when pos lies strictly within
// margin of target, else moves by max(step, 1) (rounded) and gives True.
bool AnimateStep(int& pos, int target, int margin, double step);

class TAdvSmoothImageListBox : public TCustomControl,
                               public IZarnicStyle,
                               public IZarnicTones,
                               public IZarnicOfficeHint {
public:
  TAdvSmoothImageListBox();
  ~TAdvSmoothImageListBox() override;

  // --- published ---------------------------------------------------------------------------
  TAdvSmoothImageListBoxScrollType ScrollType() const { return FScrollType; }
  void SetScrollType(TAdvSmoothImageListBoxScrollType v) { SetRepaint(FScrollType, v); }
  bool AutoHideNavigator() const { return FAutoHideNavigator; }
  void SetAutoHideNavigator(bool v) { SetRepaint(FAutoHideNavigator, v); }
  int AnimationFactor() const { return FAnimationFactor; }
  // Values below 1 are stored as 1.
  void SetAnimationFactor(int v) { FAnimationFactor = v < 1 ? 1 : v; }
  double ZoomAnimationFactor() const { return FZoomAnimationFactor; }
  void SetZoomAnimationFactor(double v) { SetRepaint(FZoomAnimationFactor, v); }
  TCustomImageList* Images = nullptr;
  TGDIPPictureContainer* PictureContainer = nullptr;
  // "2.4.1.0".
  String Version() const;
  int SelectedItemIndex() const { return FSelectedItemIndex; }
  // A new index goes through SelectItem, then repaints.
  void SetSelectedItemIndex(int v);
  TAdvSmoothImageListBoxItems& Items() { return *FItems; }
  const TAdvSmoothImageListBoxItems& Items() const { return *FItems; }
  // Object properties are copied (Assign), then the control repaints; the fill also relays out,
  // the default image rebuilds its cached picture.
  void SetItems(const TAdvSmoothImageListBoxItems& v);
  TAdvSmoothImageListBoxTopLayerItems& TopLayerItems() { return *FTopLayerItems; }
  void SetTopLayerItems(const TAdvSmoothImageListBoxTopLayerItems& v);
  TAdvSmoothImageListBoxItemAppearance& ItemAppearance() { return *FItemAppearance; }
  void SetItemAppearance(const TAdvSmoothImageListBoxItemAppearance& v);
  const TAdvSmoothImageListBoxItemAppearance& ItemAppearance() const { return *FItemAppearance; }
  TAdvSmoothImageListBoxHeader& Header() { return *FHeader; }
  void SetHeader(const TAdvSmoothImageListBoxHeader& v);
  const TAdvSmoothImageListBoxHeader& Header() const { return *FHeader; }
  TAdvSmoothImageListBoxFooter& Footer() { return *FFooter; }
  void SetFooter(const TAdvSmoothImageListBoxFooter& v);
  const TAdvSmoothImageListBoxFooter& Footer() const { return *FFooter; }
  TGDIPFill& Fill() { return FFill; }
  void SetFill(const TGDIPFill& v) { FFill.Assign(v); }
  const TGDIPFill& Fill() const { return FFill; }
  TRidIZERPicture& DefaultImage() { return FDefaultImage; }
  void SetDefaultImage(const TRidIZERPicture* v) { FDefaultImage.Assign(v); }
  TAdvSmoothImageListBoxHTMLText& DefaultHTMLText() { return *FDefaultHTMLText; }
  void SetDefaultHTMLText(const TAdvSmoothImageListBoxHTMLText& v);
  void SetTransparent(bool v);
  TAdvHintInfo& OfficeHint() { return FOfficeHint; }
  // Copied on every write; no repaint.
  void SetOfficeHint(const TAdvHintInfo& v) { FOfficeHint.Assign(v); }
  int Columns() const { return FColumns; }
  // A new value sets Rows to 0 first.
  void SetColumns(int v);
  int Rows() const { return FRows; }
  // A new value sets Columns to 0 first.
  void SetRows(int v);
  // Read by the loader at its next item.
  TAdvSmoothImageThreadLoading ThreadLoading() const { return FThreadLoading.load(); }
  void SetThreadLoading(TAdvSmoothImageThreadLoading v);
  bool ZoomOnDblClick() const { return FZoomOnDblClick; }
  void SetZoomOnDblClick(bool v) { SetRepaint(FZoomOnDblClick, v); }
  TAdvSmoothImageListBoxZoomMode ZoomMode() const { return FZoomMode; }
  void SetZoomMode(TAdvSmoothImageListBoxZoomMode v) { SetRepaint(FZoomMode, v); }
  bool ZoomOnTop() const { return FZoomOnTop; }
  void SetZoomOnTop(bool v) { SetRepaint(FZoomOnTop, v); }
  bool KeyBoardLookUp() const { return FKeyBoardLookUp; }
  // A change empties the typed look-up text.
  void SetKeyBoardLookUp(bool v);
  bool ShowScrollBar() const { return FShowScrollBar; }
  void SetShowScrollBar(bool v) { SetRepaint(FShowScrollBar, v); }
  bool Sorted() const { return FSorted; }
  // Turning it on sorts the items once; turning it off keeps their order.
  void SetSorted(bool v);
  bool Hover() const { return FHover; }
  void SetHover(bool v) { SetRepaint(FHover, v); }
  bool MultiSelect() const { return FMultiSelect; }
  virtual void SetMultiSelect(bool v) { SetRepaint(FMultiSelect, v); }
  bool ShowFocus() const { return FShowFocus; }
  // Stored on every write; no repaint.
  void SetShowFocus(bool v) { FShowFocus = v; }
  TColor FocusColor() const { return FFocusColor; }
  void SetFocusColor(TColor v) { SetRepaint(FFocusColor, v); }
  // True registers the control's drop target for drags from any program; False revokes it.
  bool OleDragDrop() const { return FOleDragDrop; }
  void SetOleDragDrop(bool v);
  TAdvSmoothImageListBoxTextRendering TextRendering() const { return FTextRendering; }
  void SetTextRendering(TAdvSmoothImageListBoxTextRendering v) { SetRepaint(FTextRendering, v); }
  TAdvSmoothImageListBoxIndicator& ScrollIndicator() { return *FScrollIndicator; }
  void SetScrollIndicator(const TAdvSmoothImageListBoxIndicator& v);

  std::function<void(TAdvSmoothImageListBox*, int itemIndex)> OnItemSelect;
  std::function<void(TAdvSmoothImageListBox*, int current, int& newItem, bool& allow)>
      OnItemChange;
  std::function<void(TAdvSmoothImageListBox*, int itemIndex, String& text)> OnItemGetDisplayText;
  std::function<void(TAdvSmoothImageListBox*, int scrollPosition)> OnScroll;
  std::function<void(TAdvSmoothImageListBox*, int itemIndex, bool& allow)> OnItemZoomIn,
      OnItemZoomOut;
  std::function<void(TAdvSmoothImageListBox*, int itemIndex)> OnItemZoomedIn, OnItemZoomedOut;
  std::function<void(TAdvSmoothImageListBox*, int itemIndex, TMouseButton, TShiftState)>
      OnItemClick;
  std::function<void(TAdvSmoothImageListBox*, int itemIndex)> OnItemMouseDown, OnItemMouseUp,
      OnItemDblClick, OnItemMouseEnter, OnItemMouseLeave;
  std::function<void(TAdvSmoothImageListBox*, int itemIndex, bool& allow)> OnItemStartDrag;
  std::function<void(TAdvSmoothImageListBox*)> OnListClick;
  std::function<void(TAdvSmoothImageListBox*, TAdvSmoothImageListBoxNavigationMode, bool& allow)>
      OnNavigate;
  std::function<void(TAdvSmoothImageListBox*, int itemIndex, const String& anchor)>
      OnItemAnchorClick;
  std::function<void(TAdvSmoothImageListBox*, TAdvSmoothImageListBoxTopLayerItem*)>
      OnTopLayerItemClick;
  std::function<void(TAdvSmoothImageListBox*, int itemIndex, String& hint)> OnItemHint;
  std::function<void(TAdvSmoothImageListBox*, int itemIndex, RidIZER::TGPRectF itemRect,
                     RidIZER::TGPRectF imageRect, RidIZER::TGPGraphics* g)>
      OnItemDraw;
  // After the loader built an item's cached picture; runs on the GUI thread.
  std::function<void(TAdvSmoothImageListBox*, int itemIndex)> OnCachedImageLoaded;
  // Drops from other programs (OleDragDrop): Source holds the dropped text, URL or file paths;
  // x and y are screen coordinates. OnOleDragOver may refuse by clearing accept.
  std::function<void(TAdvSmoothImageListBox*, const TOleDragSource& source, int x, int y)>
      OnOleDragDrop;
  std::function<void(TAdvSmoothImageListBox*, const TOleDragSource& source, int x, int y,
                     TDragState state, bool& accept)>
      OnOleDragOver;

  // Copies the settings, items, fill, pictures, bars and panels of another list box (the flow
  // counts and the selected index as they are), then repaints.
  void Assign(const TAdvSmoothImageListBox& source);

  // --- layout and scrolling ------------------------------------------------------------------
  void UpdateDisplayList();
  const TAdvSmoothImageListBoxDisplayList& DisplayList() const { return FDisplayList; }
  // Called by the items before one is freed.
  void RemoveDisplayEntriesOf(const TAdvSmoothImageListBoxItem* item) {
    FDisplayList.RemoveEntriesOf(item);
  }
  bool LayoutValid() const { return FLayoutValid; }
  virtual int MaxScrollPosition();
  // Both clamp the stored value as a side effect.
  int CurrentScrollPosition();
  int TargetScrollPosition();
  // Where the animation scrolls to; the position follows on the timer's ticks.
  void SetScrollTarget(int value) { FScrollTarget = value; }
  // Sets position and target (no animation), then lays out.
  void SetScrollPosition(int value);
  RidIZER::TGPRectF ItemsArea() const;
  TRect InnerRect() const;
  bool RectInView(const RidIZER::TGPRectF& r) const;
  // The enabled non-splitter item whose tile holds the point inside the items area; -1 if none.
  int ItemAtPoint(int x, int y) const;
  // The display rectangle of ItemAtPoint's entry; rect unchanged when none.
  void ItemRectAtPoint(int x, int y, RidIZER::TGPRectF& rect) const;
  // Display-list positions; 0 when none is in view.
  int FirstVisibleEntry() const;
  int LastVisibleEntry() const;
  bool IsZoomed() const;
  void ScrollItemIntoView(int itemIndex);
  virtual void ValidateItemIndex(TKey key, int& index, bool notify);
  virtual void SelectItem(int newIndex);
  // The size of a SrcW x SrcH picture in a DstW x DstH box by AspectRatio and Stretch.
  void FitByAspectRatio(int& w, int& h, double srcW, double srcH, double dstW, double dstH) const;
  void UpdateScrollBar();
  TScrollBar& ScrollBar() { return *FScrollBar; }
  void DefaultImageChanged();
  // Vertical flow: Columns > 0, or both 0 (one column).
  bool VerticalFlow() const { return FColumns > 0 || (FColumns == 0 && FRows == 0); }
  bool HorizontalFlow() const { return FColumns == 0 && FRows > 0; }
  bool BothFlows() const { return FColumns != 0 && FRows != 0; }
  // Columns per row of the vertical flow (1 when both counts are 0).
  int FlowColumns() const { return FColumns > 0 ? FColumns : 1; }
  // Border width, shadow offset and scroll bar thickness as the layout counts them.
  int BorderWidth() const;
  int ShadowOffset() const;
  int ScrollBarThickness() const;

  // --- picture loader ----------------------------------------------------------------------
  // Starts the loader when the window exists and none is there (also a finished one).
  void StartLoaderThread();
  // Stops the loader and waits for it; clears the loader hints.
  void StopLoaderThread();
  bool LoaderThreadExists() const { return FLoaderThread != nullptr; }
  // The loader waits with nothing it may load (or is not running).
  bool LoaderIdle() const;
  // The 10 ms pauses the loader took between items so far.
  std::uint64_t LoaderPauses() const;
  // Tells the loader that an item may have become loadable.
  void WakeLoader();
  std::mutex& LoaderMutex() const { return FLoaderState->Mutex; }
  // Takes a picture the loader built, on the GUI thread: dropped when its item is gone or was
  // made pending again since.
  void PublishLoadedPicture(const TImageLoadJob& job, TImageLoadResult& result);
  // The item whose picture is being painted (the loader leaves it alone); null between tiles.
  std::atomic<const TAdvSmoothImageListBoxItem*> DrawingItem{nullptr};
  // The scroll animation's last step moved the position.
  bool ScrollMoving() const { return FLastScrollStepMoved.load(); }

  // --- drag and drop ---------------------------------------------------------------------------
  // Called by the drop target: the first clears the mouse press and fires OnOleDragDrop, the
  // second fires OnOleDragOver.
  void DoOleDragDrop(const TOleDragSource& source, int x, int y);
  void DoOleDragOver(const TOleDragSource& source, int x, int y, TDragState state, bool& accept);

  // --- animation ---------------------------------------------------------------------------
  // The animation timer's tick: scroll toward the target, zoom, fade the indicator, time out
  // the look-up text.
  void AnimationTick();
  // Zooms index in (-1: the selected item), or zooms out every zoomed item.
  void ToggleItemZoom(int index);
  // Where a zoomed item's picture ends up.
  TIntRectXYWH ZoomRect(const TAdvSmoothImageListBoxItem& item) const;
  TTimer& AnimationTimer() { return *FAnimationTimer; }
  // Scroll speed: the divisor of the scroll step, with AnimationFactor.
  double ScrollSpeed = 0;
  // The item the look-up scrolls to (-1: none), the typed text and the ticks since the last
  // character.
  int LookUpItem = -1;
  String LookUpText;
  int LookUpTicks = 0;
  // Whether the last scroll step of the tick moved the position.
  bool LastScrollStepMoved() const { return FLastScrollStepMoved.load(); }

  // --- styles ------------------------------------------------------------------------------
  // One of the named colour schemes; tsCustom sets only the arrows (black) and the glows (off).
  void SetComponentStyle(TZarnicStyle style) override;
  void SetColorTones(const TColorTones& tones) override;

  // --- mouse and keyboard ------------------------------------------------------------------
  // Navigation by key code (also the navigator buttons'); PageUp, PageDown and End select by
  // item index.
  void HandleNavigationKey(TKey key, TShiftState shift);
  // The new index for a navigation key; False for other keys.
  bool MoveIndexByKey(TKey key, int& index);
  void AnchorAtPoint(int x, int y, TItemAnchor& anchor);
  // Navigator button code 0..3 under the point; -1 when none or the bar or navigator is hidden.
  int HeaderNavigatorButtonAt(int x, int y) const;
  int FooterNavigatorButtonAt(int x, int y) const;
  // The Office hint for a point: the item's, the list box's, or the navigators' own (empty) one.
  void GetHintInfo(const TPoint& point, TAdvHintInfo*& hintInfo) override;
  // Milliseconds of a steady clock; tests replace it.
  std::function<std::uint32_t()> TickCount;

  // --- painting ------------------------------------------------------------------------------
  // The picture part and the caption part of a tile rectangle.
  RidIZER::TGPRectF ItemImageRect(const RidIZER::TGPRectF& r) const;
  RidIZER::TGPRectF ItemTextRect(const RidIZER::TGPRectF& r) const;
  void DrawDefaultImage(RidIZER::TGPGraphics* g, const RidIZER::TGPRectF& r);
  // One caption or splitter text in rect; with hitTestOnly nothing is painted and anchor gets
  // the anchor under (hitX, hitY).
  void DrawItemHTMLText(RidIZER::TGPGraphics* g, const TAdvSmoothImageListBoxHTMLText& settings,
                        String& anchor, int hitX, int hitY, bool hitTestOnly, const String& text,
                        const RidIZER::TGPRectF& rect);
  // The caption's text without its mini-HTML (the renderer's plain text).
  void CaptionPlainText(const TAdvSmoothImageListBoxHTMLText& settings, String& text) const;
  // The bar rectangles (from the inner rectangle and the shadow offset).
  RidIZER::TGPRectF HeaderRect() const;
  RidIZER::TGPRectF FooterRect() const;
  // Where the bar caption is drawn; empty while the bar is hidden.
  RidIZER::TGPRectF HeaderCaptionRect() const;
  RidIZER::TGPRectF FooterCaptionRect() const;
  // The box of a splitter text placed in the bar: mini-HTML in the vertical flow, plain vertical
  // text in the horizontal flow.
  void SplitterHTMLTextRect(RidIZER::TGPGraphics* g, const TAdvSmoothImageListBoxHTMLText& settings,
                            RidIZER::TGPRectF& rect, const String& text,
                            const RidIZER::TGPRectF& bar);
  void SplitterVerticalTextRect(RidIZER::TGPGraphics* g,
                                const TAdvSmoothImageListBoxHTMLText& settings,
                                RidIZER::TGPRectF& rect, const String& text,
                                const RidIZER::TGPRectF& bar);
  void DrawSplitterVerticalText(RidIZER::TGPGraphics* g,
                                const TAdvSmoothImageListBoxHTMLText& settings, const String& text,
                                const RidIZER::TGPRectF& rect);
  // The expander button of a group bar in entry rectangle e; textRect gets the text's box.
  RidIZER::TGPRectF GroupBarExpanderRect(RidIZER::TGPGraphics* g,
                                         const TAdvSmoothImageListBoxHTMLText& text,
                                         const RidIZER::TGPRectF& e, RidIZER::TGPRectF& textRect);
  // 1 when the point lies on the expander button of item's group bar at bar, else -1; state
  // gets the same value.
  int SplitterExpanderHit(int x, int y, int& state, const TAdvSmoothImageListBoxItem& item,
                          const RidIZER::TGPRectF& bar);
  // The group bar of a splitter item in its entry rectangle.
  void DrawGroupBar(RidIZER::TGPGraphics* g, TAdvSmoothImageListBoxItem& item,
                    const TAdvSmoothImageListBoxHTMLText& text, const RidIZER::TGPRectF& entry);
  // The first top-layer panel whose rectangle holds the point (edges included); nullptr if none.
  TAdvSmoothImageListBoxTopLayerItem* TopLayerItemAtPoint(int x, int y) const;
  RidIZER::TGPBitmap* CachedDefaultImage() const { return FCachedDefaultImage.get(); }

  // --- run-time state ------------------------------------------------------------------------
  int HoveredItem = -1;
  int FocusedItem = 0;
  int HoveredHeaderButton = -1, HoveredFooterButton = -1;
  int PressedHeaderButton = -1, PressedFooterButton = -1;
  // Display-list position of the tile whose picture is being drawn; -1 when none.
  std::atomic<int> DrawingEntry{-1};
  bool Tracking = true;
  bool Scrolling = false;
  bool Zooming = false;
  bool ZoomedIn = false;
  bool ToneApplied = false;
  // Loader hints: the visible range changed; where the loader starts.
  std::atomic<bool> VisibleRangeChanged{false};
  std::atomic<int> LoaderFirstEntry{0};
  // Set when any item gets a Location.
  bool FileLoading = false;

  // Hooks called by the items before they store Visible (1), Enabled (2) or Splitter (3).
  virtual void ItemPropertyChanging(TAdvSmoothImageListBoxItem* item, int kind, bool& value);
  virtual void BeforeDrawItemCaption(TAdvSmoothImageListBoxItem* item);
  virtual void BeforeDrawItemPicture(TAdvSmoothImageListBoxItem* item);
  virtual void ScrollPositionChanged(double oldPos, double newPos);
  virtual void LookUpScrolling(int itemIndex);

protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void DoEnter() override;
  void DoExit() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void HintShow(THintInfo& info) override;
  // Window creation: restarts the loader unless both flows are set.
  void CreateWnd() override;

private:
  template <class T>
  void SetRepaint(T& field, T v) {
    if (field == v) return;
    field = v;
    Invalidate();
  }
  void ScrollBarScroll(TScrollBar* bar, TScrollCode code, int& pos);
  int LaidOutLines() const;
  void DrawBackground();
  void DrawItems();
  void DrawItemFills(RidIZER::TGPGraphics* g);
  void DrawItemCaptions(RidIZER::TGPGraphics* g);
  void DrawItemPictures(RidIZER::TGPGraphics* g);
  void DrawZoomedItems(RidIZER::TGPGraphics* g);
  void DrawScrollIndicator();
  void DrawBar(TAdvSmoothImageListBoxBar& bar, const RidIZER::TGPRectF& rect,
               const RidIZER::TGPRectF& captionRect, int pressed, int hovered);
  void DrawTopLayer();
  RidIZER::TGPRectF BarCaptionRect(const TAdvSmoothImageListBoxBar& bar,
                                   const RidIZER::TGPRectF& rect) const;
  bool Hovered(const TAdvSmoothImageListBoxItem* item) const {
    return FHover && item && item->Index() == HoveredItem;
  }
  void AfterFlowChange();

  TAdvSmoothImageListBoxScrollType FScrollType = stNormal;
  bool FAutoHideNavigator = false;
  int FAnimationFactor = 4;
  int FSelectedItemIndex = -1;
  int FColumns = 0, FRows = 3;
  bool FShowScrollBar = true, FHover = true, FMultiSelect = false, FShowFocus = true;
  TColor FFocusColor = 0;
  TGDIPFill FFill;
  TRidIZERPicture FDefaultImage;
  TAdvHintInfo FOfficeHint, FNavigatorHint;
  std::unique_ptr<TAdvSmoothImageListBoxItems> FItems;
  std::unique_ptr<TAdvSmoothImageListBoxTopLayerItems> FTopLayerItems;
  std::unique_ptr<TAdvSmoothImageListBoxItemAppearance> FItemAppearance;
  std::unique_ptr<TAdvSmoothImageListBoxHeader> FHeader;
  std::unique_ptr<TAdvSmoothImageListBoxFooter> FFooter;
  std::unique_ptr<TAdvSmoothImageListBoxHTMLText> FDefaultHTMLText;
  std::unique_ptr<TAdvSmoothImageListBoxIndicator> FScrollIndicator;
  std::unique_ptr<TScrollBar> FScrollBar;
  std::unique_ptr<RidIZER::TGPBitmap> FCachedDefaultImage;
  TAdvSmoothImageListBoxDisplayList FDisplayList;
  bool FLayoutValid = false;
  int FScrollPosition = 0, FScrollTarget = 0;
  int FDefaultImageWidth = 0, FDefaultImageHeight = 0;
  bool FDestroying = false;
  std::atomic<bool> FLastScrollStepMoved{false};
  double FZoomAnimationFactor = 1.5;
  std::atomic<TAdvSmoothImageThreadLoading> FThreadLoading{tlOnDemandAfterAnimation};
  bool FZoomOnDblClick = true, FZoomOnTop = false, FKeyBoardLookUp = false, FSorted = false;
  TAdvSmoothImageListBoxZoomMode FZoomMode = zmFullScreen;
  TAdvSmoothImageListBoxTextRendering FTextRendering = tClearType;
  // The loader, its shared state and its done flag.
  std::shared_ptr<TImageLoaderState> FLoaderState;
  std::unique_ptr<TImageLoaderThread> FLoaderThread;
  bool FLoaderDone = false;
  void LoaderThreadTerminated() { FLoaderDone = true; }
  // Copies what the loader needs of the layout (under its lock).
  void UpdateLoaderView();
  // The drop target while registered.
  bool FOleDragDrop = false;
  std::shared_ptr<TAdvSmoothImageListBoxDropTarget> FDropTarget;
  // Mouse state: pressed, a drag released (the next move may flick), a selected item pressed
  // for dragging, the press along the scroll axis and at the last drag step, the press point,
  // the press and release ticks, the hover debounce.
  bool FMouseDown = false, FFlickPending = false, FDragPending = false;
  int FPressCoord = 0, FDragAnchor = 0, FPressX = 0, FPressY = 0;
  std::uint32_t FPressTick = 0, FReleaseTick = 0;
  bool FHoverToggle = false;
  bool FFocused = false;
  int NavigatorButtonAt(const TAdvSmoothImageListBoxBar& bar, const RidIZER::TGPRectF& rect,
                        const RidIZER::TGPRectF& captionRect, int x, int y) const;
  int ItemTileCount() const;
  int SettleIndex(TKey key, int index);
  // The platform drag of the pressed selection; it carries the selected items' files.
  void StartItemDrag();
  std::unique_ptr<TTimer> FAnimationTimer;
};
