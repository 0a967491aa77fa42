// TAdvPageControl: a tab strip over a stack of TAdvTabSheet pages, with its own page list (a
// sheet's tab can be hidden while it stays attached, or the sheet can be closed into a list of
// closed sheets), owner-drawn tabs, close buttons, page-state persistence and docking.
// Core in PageControl.cpp, painting in PageControlPaint.cpp, closing in PageControlClose.cpp,
// persistence in PagePersistence.cpp, docking in PageControlDock.cpp.
#pragma once

#include "controls/foundation/GradientDirection.h"
#include "controls/panels/ClosedListButton.h"
#include "controls/panels/PagePersistence.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImageList.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/Controls.h"
#include "platform/windows/DockManager.h"
#include "platform/windows/Menus.h"
#include "platform/windows/TabStrip.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TAdvPageControl;

enum TTabStyle { tsClassic, tsDotNet, tsDelphi };

inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clSkyBlue = 0xF0CAA6;

inline constexpr char16_t kSCannotDisableActiveTab[] = u"Can not disable active tab.";
inline constexpr char16_t kSTabSplitLine[] =
    u"TabSplitLine must be false when TabStyle is tsDotNet/tsDelphi";
inline constexpr char16_t kSInvalidPageIndex[] =
    u"%d は PageIndex 値として無効です。PageIndex は 0 から %d まででなければなりません";

using TNotifyEvent = std::function<void(void* Sender)>;
using TCanChangeEvent = std::function<void(TAdvPageControl*, int FromPage, int ToPage, bool&)>;
using TCanCloseEvent = std::function<void(void* Sender, bool& CanClose)>;
using TTabChangingEvent = std::function<void(TAdvPageControl*, bool& AllowChange)>;
using TDrawTabEvent =
    std::function<void(TAdvPageControl*, int TabIndex, const TRect& Rect, bool Active)>;
using TTabGetImageEvent = std::function<void(TAdvPageControl*, int TabIndex, int& ImageIndex)>;
using TClosedListClick = std::function<void(TAdvPageControl*, int X, int Y)>;

// Steps solid bands from FromColor to ToColor over Rect (Steps 0 counts as 1); the last band
// has the colour of step Steps - 1.
void FillGradientSteps(TCanvas& Canvas, TColor FromColor, TColor ToColor, bool Horizontal,
                       const TRect& Rect, int Steps);
// Copies a Width x Height part of Bitmap so that pixels of TransparentColor leave the
// destination unchanged; the stretching form scales the part to DestWidth x DestHeight.
void BlitTransparent(TDeviceContext& DestDC, const TBitmap& Bitmap, int DestX,
                     TColor TransparentColor, int SrcY, int SrcX, int Height, int Width, int DestY);
void StretchBlitTransparent(TDeviceContext& DestDC, const TBitmap& Bitmap, int DestX,
                            TColor TransparentColor, int SrcHeight, int SrcWidth, int SrcY,
                            int SrcX, int DestHeight, int DestWidth, int DestY);
// False here: the system library it would ask does not exist.
bool IsVistaOrLater();
// Three-slice tab skins: the ends keep their size, a 2-pixel slice in the middle stretches.
void DrawTabBitmapHorz(TBitmap& Bitmap, TCanvas& Canvas, int X, int Width, int Y);
void DrawTabBitmapVert(TBitmap& Bitmap, TCanvas& Canvas, int X, int Height, int Y);
// Glyph on BackColor with its top-left colour transparent, copied to Rect.
void DrawGlyphTransparent(TCanvas& Canvas, TBitmap& Glyph, TColor BackColor, const TRect& Rect);

using TMarginSize = std::int32_t;
// Index 0 left, 1 top, 2 right.
using TMarginChange = std::function<void(TMarginSize NewValue, TMarginSize OldValue, int Index)>;
// Overlap of neighbouring tab bitmaps, 0..15.
using TTabOverlapSize = int;

// Margins inside each tab. A change calls OnMarginChange(New, Old, Index) before it is stored.
class TTabMargin {
 public:
  TMarginSize LeftMargin() const { return FLeftMargin; }
  TMarginSize TopMargin() const { return FTopMargin; }
  TMarginSize RightMargin() const { return FRightMargin; }
  void SetLeftMargin(TMarginSize v) { SetMargin(0, v); }
  void SetTopMargin(TMarginSize v) { SetMargin(1, v); }
  void SetRightMargin(TMarginSize v) { SetMargin(2, v); }
  void Assign(const TTabMargin& source);
  TMarginChange OnMarginChange;

 private:
  void SetMargin(int index, TMarginSize value);
  TMarginSize FLeftMargin = 0, FTopMargin = 0, FRightMargin = 0;
};

class TAdvTabSheet : public TCustomControl {
 public:
  TAdvTabSheet();
  ~TAdvTabSheet() override;

  String Name;
  const String& Caption() const { return FCaption; }
  // Also sets the text that sizes the native tab.
  void SetCaption(const String& value);
  const String& TabCaption() const { return FTabCaption; }

  TAdvPageControl* AdvPageControl() const { return FAdvPageControl; }
  // Attaches to control (null detaches).
  void SetAdvPageControl(TAdvPageControl* control);
  // Position in the page list, -1 when detached; raises EListError beyond the last page.
  int PageIndex() const;
  void SetPageIndex(int value);
  // The native tab index, -1 when the tab is not showing.
  int TabIndex() const;

  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor v);
  TColor TabColor() const { return FTabColor; }
  void SetTabColor(TColor v);
  TColor TabColorTo() const { return FTabColorTo; }
  void SetTabColorTo(TColor v);
  void SetSheetColor(TColor v);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor v);
  bool ShowClose() const { return FShowClose; }
  void SetShowClose(bool v);
  TGradientDirection TabGradientDirection() const { return FTabGradientDirection; }
  void SetTabGradientDirection(TGradientDirection v);
  TGradientDirection HoverGradientDirection = gdVertical;
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int v);
  int ImageIndexDummy() const { return FImageIndexDummy; }
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool v);
  bool TabShowing() const { return FTabShowing; }
  bool TabEnable() const { return FTabEnable; }
  // Raises "Can not disable active tab." for the active sheet.
  void SetTabEnable(bool v);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool v);
  int LastTabIndex() const { return FLastTabIndex; }

  TNotifyEvent OnShow, OnHide, OnClose;
  TCanCloseEvent OnCanClose;

  // Sheet visibility with its show and hide events (exceptions go to the program's handler).
  void SetShowing(bool value);
  // Focuses the first tab-stop control on the sheet.
  void SelectFirstControl();

 protected:
  void Paint() override;
  virtual void FireShow();
  virtual void FireHide();

 private:
  friend class TAdvPageControl;
  void RefreshCaptionText();
  String FTabCaption, FCaption;
  TColor FTextColor = clBlack, FTabColor = clNone, FTabColorTo = clNone;
  bool FShowClose = false;
  TGradientDirection FTabGradientDirection = gdVertical;
  int FImageIndex = 0, FImageIndexDummy = 0;
  TAdvPageControl* FAdvPageControl = nullptr;
  // The control whose closed list holds the sheet.
  TAdvPageControl* FClosedIn = nullptr;
  bool FTabVisible = true, FTabShowing = false, FHighlighted = false, FTabEnable = true;
  TColor FColorTo = clNone;
  int FLastTabIndex = -1;
};

class TAdvPageControl : public TCustomControl, public TDockSite {
 public:
  // Where close buttons sit (the panel's caption positions share the short names).
  enum TClosePosition { cpLeft, cpRight, cpLeftActive, cpRightActive };
  TAdvPageControl();
  ~TAdvPageControl() override;

  String Name;
  bool Designing = false;
  // End of loading from a form: highlights, image space, tab texts, saved page state.
  virtual void Loaded();

  // pages
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TAdvTabSheet* GetPage(int Index) const;
  TAdvTabSheet* ActivePage() const { return FActivePage; }
  // No change event fires; a sheet of another control or a disabled one changes nothing.
  void SetActivePage(TAdvTabSheet* Page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int value);
  TAdvTabSheet* FindNextPage(TAdvTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  void SelectNextPage(bool GoForward);
  // Page index of the tab at a client point, -1 for none.
  int IndexOfTabAtEx(int X, int Y) const;
  TRect PageTabRect(int PageIndex) const;
  bool IsTabShowable(int Index) const;
  // The native strip (items in page order, one per showing tab).
  const TTabStrip& Tabs() const { return FTabs; }
  TTabStrip& Tabs() { return FTabs; }
  // A child asks to be brought into view: one of the sheets becomes the active page; any other
  // control changes nothing.
  void ShowChildControl(TCustomControl* control);
  // Form reading puts a child at its stored position: a sheet of this control takes order as
  // its PageIndex (EListError beyond the last page); other controls are left alone.
  void ApplyChildOrder(TCustomControl* child, int order);
  // The designer's hit test: 1 over a tab other than the selected one (design time only).
  int DesignHitTest(int X, int Y) const;
  // The ClosedListMenu component is being freed.
  void ClosedListMenuRemoved();
  // Consumed dialog keys (Ctrl+Tab) and accelerator characters.
  bool DialogKey(TKey key, TShiftState shift);
  bool DialogChar(char16_t ch);

  // appearance
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TTabPosition TabPosition() const { return FTabs.TabPosition(); }
  void SetTabPosition(TTabPosition value);
  bool MultiLine() const { return FTabs.MultiLine(); }
  void SetMultiLine(bool value);
  int TabHeight() const { return FTabs.TabHeight(); }
  void SetTabHeight(int value);
  int TabWidth() const { return FTabs.TabWidth(); }
  void SetTabWidth(int value);
  bool TabBorder3D() const { return FTabBorder3D; }
  void SetTabBorder3D(bool value);
  bool TabSplitLine() const { return FTabSplitLine; }
  void SetTabSplitLine(bool value);
  TColor DefaultTextColor() const { return FDefaultTextColor; }
  void SetDefaultTextColor(TColor value);
  TColor DefaultTabColor() const { return FDefaultTabColor; }
  void SetDefaultTabColor(TColor value);
  TColor DefaultTabColorTo() const { return FDefaultTabColorTo; }
  void SetDefaultTabColorTo(TColor value);
  TColor ActiveColor() const { return FActiveColor; }
  void SetActiveColor(TColor v) { StoreAndRepaint(FActiveColor, v); }
  TColor ActiveColorTo() const { return FActiveColorTo; }
  void SetActiveColorTo(TColor v) { StoreAndRepaint(FActiveColorTo, v); }
  TColor TabBorderColor() const { return FTabBorderColor; }
  void SetTabBorderColor(TColor v) { StoreAndRepaint(FTabBorderColor, v); }
  bool TabSheet3D() const { return FTabSheet3D; }
  void SetTabSheet3D(bool v) { StoreAndRepaint(FTabSheet3D, v); }
  TColor TabSheetBorderColor() const { return FTabSheetBorderColor; }
  void SetTabSheetBorderColor(TColor v) { StoreAndRepaint(FTabSheetBorderColor, v); }
  TColor TabBackGroundColor() const { return FTabBackGroundColor; }
  void SetTabBackGroundColor(TColor v) { StoreAndRepaint(FTabBackGroundColor, v); }
  bool RoundEdges() const { return FRoundEdges; }
  void SetRoundEdges(bool v) { StoreAndRepaint(FRoundEdges, v); }
  TTabStyle TabStyle() const { return FTabStyle; }
  void SetTabStyle(TTabStyle v) { StoreAndRepaint(FTabStyle, v); }
  int LowerActive() const { return FLowerActive; }
  void SetLowerActive(int v) { StoreAndRepaint(FLowerActive, v); }
  TClosePosition ClosePosition() const { return FClosePosition; }
  void SetClosePosition(TClosePosition v) { StoreAndRepaint(FClosePosition, v); }
  TTabOverlapSize TabOverlap() const { return FTabOverlap; }
  // Kept within 0..15.
  void SetTabOverlap(TTabOverlapSize v) { StoreAndRepaint(FTabOverlap, std::clamp(v, 0, 15)); }
  // plain fields: no repaint
  TColor TabHoverColor = clNone, TabHoverColorTo = clNone, TabHoverBorder = clNone;
  bool ShowFocus = false;
  bool FullRefresh = false;
  TFont& ActiveFont() { return FActiveFont; }
  TBitmap& CloseGlyph() { return FCloseGlyph; }
  TBitmap& TabBackGround() { return FTabBackGround; }
  TBitmap& TabBackGroundActive() { return FTabBackGroundActive; }
  void SetTabBackGround(const TBitmap& value);
  TTabMargin& TabMargin() { return FTabMargin; }
  int HoverTab() const { return FHoverTab; }
  int UpdateCount() const { return FUpdateCount; }
  void LockTabRedraw();
  void UnlockTabRedraw();
  static String Version();
  static constexpr unsigned VersionNr = 0x02000004;
  // The length a sheet's tab needs along the strip for what is painted in it: the caption in
  // its font (the active font when active), the icon, the margins and the close button.
  int PaintedTabLength(const TAdvTabSheet* sheet);
  // The spacer image list's size (icon space plus margins) that every tab reserves.
  TSize DummyImageSize() const { return {FDummyWidth, FDummyHeight}; }

  // closing (PageControlClose.cpp)
  bool FreeOnClose = false;
  bool CloseOpenedTab(TAdvTabSheet* aTab);
  bool OpenClosedTab(const String& TabName);
  int ClosedTabCount() const { return FClosedTabList.Count(); }
  const TStringList& ClosedTabList() const { return FClosedTabList; }
  bool ShowClosedList() const { return FShowClosedList; }
  void SetShowClosedList(bool value);
  TPopupMenu* ClosedListMenu = nullptr;
  const String& ClosedListButtonHint() const { return FClosedListButtonHint; }
  void SetClosedListButtonHint(const String& value);
  TPCButton* ClosedListButton() const { return FClosedListButton.get(); }
  TPopupMenu* InternalClosedListMenu() const { return FInternalClosedListMenu.get(); }
  void PopupClosedList();
  bool IsOverCloseButton(int PageIndex, int X, int Y) const;
  bool TabsScrolled() const;
  bool HoverClosedButton() const { return FHoverClosedButton; }
  int OldActiveIndex() const { return FOldActiveIndex; }

  // persistence (PagePersistence.cpp)
  TPersistence& PersistPagesState() { return FPersistPagesState; }
  void SetPersistPagesState(const TPersistence& value) { FPersistPagesState.Assign(value); }
  void SavePagesState();
  void LoadPagesState();
  TAdvTabSheet* FindPageByName(const String& N) const;
  TAdvTabSheet* FindPageByCaption(const String& C) const;

  // docking (PageControlDock.cpp)
  bool DockSite = false;
  // Docks client onto a new sheet (the dock request); the client's caption names the sheet.
  void DockClient(TDockClient& client) override;
  // The client leaves: the next page is selected and its sheet is freed.
  void UndockClient(TDockClient& client) override;
  // Caption (first line) and visibility of a docked client follow to its tab.
  void ClientNotice(TDockClient& client, TDockNotice notice) override;
  TAdvTabSheet* FindDockedPage(const TDockClient* Client) const;
  TDockClient* DockClientAt(TPoint Point) const;
  // Site information: may the client dock here?
  bool CanDock(const TDockClient& client) const;
  TRect DockOverRect() const;

  // events
  std::function<void(TAdvPageControl*)> OnChange;
  TTabChangingEvent OnChanging;
  TCanChangeEvent OnCanChange;
  TDrawTabEvent OnDrawTab;
  TTabGetImageEvent OnGetImageIndex;
  TClosedListClick OnClosedListClick;

  // internals shared with the sheets
  void ForgetClosed(TAdvTabSheet* sheet);
  void AttachPage(TAdvTabSheet* page);
  void DetachPage(TAdvTabSheet* page);
  void RefreshTabText(TAdvTabSheet* sheet);
  void PadActiveTabText(TAdvTabSheet* sheet);
  void SyncTabShown(TAdvTabSheet* sheet);
  void UpdateActivePage();
  void SelectionChanged();
  bool AllowSelectionChange();
  void NotifyChange();
  void MovePage(TAdvTabSheet* sheet, int index);
  int TabImageIndex(int TabIndex) const;
  void SizeTabImageSpace();
  // The image space handed to the strip: the spacer's along the strip, an icon's across it.
  void SetStripImageSize();

  // painting (PageControlPaint.cpp)
  void DrawTabs(TCanvas& Canvas);
  void DrawTabFocus(TCanvas& Canvas, const TRect& TabRect, bool Active, int Overlap);
  void DrawCloseButton(TCanvas& Canvas, const TRect& TabRect, bool Active);
  void DrawCloseButtonHot(TCanvas& Canvas, const TRect& TabRect);
  void DrawCloseButtonDown(TCanvas& Canvas, const TRect& TabRect);
  void DrawCloseGlyph(TCanvas& Canvas, int X, int Y);

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  void DblClick() override;
  void KeyDown(TKey& key, TShiftState shift) override;

 private:
  template <typename T>
  void StoreAndRepaint(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }
  void SetTabShown(TAdvTabSheet* sheet, bool shown);
  // Inserts the native item of a sheet whose tab now shows, at its TabIndex.
  void AddTabItem(TAdvTabSheet* sheet);
  // Deletes the native item at index (-1: none) of a sheet whose tab no longer shows; an active
  // sheet passes the selection to the item now at index, or to the last one.
  void RemoveTabItem(TAdvTabSheet* sheet, int index);
  // Pads the active page's tab text again for the new font.
  void ActiveFontChanged();
  void LayoutSheets();
  void TabMarginChanged(TMarginSize NewValue, TMarginSize OldValue, int Index);
  bool CloseButtonShown(const TAdvTabSheet* page) const;
  void CloseActiveFromButton();
  void UpdateClosedListButton();
  void CreateClosedListButton();
  void ClosedListItemClick(int tag);
  void CloseButtonAnchor(const TRect& R, bool useLower, int& X, int& Y) const;
  void DrawCloseBox(TCanvas& c, const TRect& TabRect, bool lowered, TColor fill, TColor border,
                    TColor cross);
  void PaintNative(TCanvas& c);

  std::vector<TAdvTabSheet*> FPages;
  TAdvTabSheet* FActivePage = nullptr;
  TAdvTabSheet* FNewDockSheet = nullptr;
  TAdvTabSheet* FUndockingPage = nullptr;
  TTabMargin FTabMargin;
  TStringList FClosedTabList;
  TCustomImageList* FImages = nullptr;
  int FDummyWidth = 1, FDummyHeight = 1;
  TColor FDefaultTextColor = clBlack, FDefaultTabColor = clBtnFace, FDefaultTabColorTo = clNone;
  TColor FActiveColor = clBtnFace, FActiveColorTo = clNone;
  bool FTabBorder3D = false;
  TColor FTabBorderColor = 0x808080;
  bool FHoverClosedButton = false;
  TTabOverlapSize FTabOverlap = 0;
  bool FTabSheet3D = false;
  TColor FTabSheetBorderColor = 0x808080, FTabBackGroundColor = clBtnFace;
  bool FTabSplitLine = false, FRoundEdges = false;
  int FHoverTab = -1;
  TBitmap FTabBackGround, FTabBackGroundActive;
  TTabStyle FTabStyle = tsClassic;
  int FLowerActive = 2;
  bool FPropertiesLoaded = false;
  TFont FActiveFont;
  TBitmap FCloseGlyph;
  int FUpdateCount = 0;
  TClosePosition FClosePosition = cpLeft;
  int FOldActiveIndex = -1;
  bool FShowClosedList = false;
  std::unique_ptr<TPCButton> FClosedListButton;
  std::unique_ptr<TPopupMenu> FInternalClosedListMenu;
  String FClosedListButtonHint;
  TPersistence FPersistPagesState;
  TTabStrip FTabs;
  TPoint FPressPoint{-1, -1};
  bool FDestroying = false;
  std::vector<std::unique_ptr<TAdvTabSheet>> FDockSheets;
  std::vector<TDockClient*> FDockClients;
};
