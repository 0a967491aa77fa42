// The selector: a self-painted button or combo box that drops down a pop-up window holding one
// selection panel (the item grid TAdvSelectorPanel, or a colour panel of the colour selector).
#pragma once

#include "controls/panels/PanelSettings.h"
#include "platform/gdi/ImageList.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Timers.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TAdvSelectorStyle { ssButton, ssCombo };
enum TAdvAppearanceStyle {
  esOffice2003Blue, esOffice2003Silver, esOffice2003Olive, esOffice2003Classic, esWhidbey,
  esCustom, esXP
};
enum TAdvButtonState { absUp, absDown, absDropDown };
enum TSelectorItemType { itAutoSizeButton, itFullWidthButton };

class TAdvSelectorItem;
class TAdvSelectorPanel;
class TAdvCustomSelector;
using TSelectEvent = std::function<void(TAdvCustomSelector*, int Index, TAdvSelectorItem* Item)>;
// Sent by the selector and by its item panel.
using THotToolEvent = std::function<void(TCustomControl* Sender, int HotItemIndex)>;
using TDrawToolEvent =
    std::function<void(TAdvCustomSelector*, TCanvas& Canvas, int ItemIndex, const TRect& R)>;
using TItemDrawEvent = std::function<void(TAdvSelectorPanel*, int Index, const TRect& R)>;
using TChangeSelectionEvent = std::function<void(TAdvSelectorPanel*, int OldIndex, int NewIndex)>;

// Draws text with the canvas's font and colour over a transparent background.
void CanvasDrawText(TCanvas& canvas, const String& text, TRect& r, unsigned format);
// Fills r from colour a to b in steps bands (0 counts as 1), left to right when horizontal.
void SelectorGradient(TCanvas& canvas, TColor a, TColor b, int steps, const TRect& r,
                      bool horizontal);

class TAdvSelectorItem {
public:
  void Assign(const TAdvSelectorItem& source);
  TRect ItemRect;
  String Caption;
  bool Enable = true;
  int ImageIndex = -1;
  String Value;
  String Hint;
  TEditAlignment CaptionAlignment = taCenter;
  TSelectorItemType ItemType = itAutoSizeButton;
  TColor BackGroundColor = clNone;
  int Tag = 0;
};

class TAdvSelectorItems {
public:
  explicit TAdvSelectorItems(void* owner = nullptr) : FOwner(owner) {}
  TAdvSelectorItem* Add();
  // Raises EListError for an index out of range.
  TAdvSelectorItem& Items(int index);
  const TAdvSelectorItem& Items(int index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }
  void* GetOwner() const { return FOwner; }

private:
  void* FOwner;
  std::vector<std::unique_ptr<TAdvSelectorItem>> FItems;
};

class TSelectorDropDownWindow;

// Base of the pop-up panels: a gradient background and a border that stays open where the
// pop-up meets a button-style selector.
class TAdvCustomSelectorPanel : public TCustomControl {
public:
  explicit TAdvCustomSelectorPanel(TSelectorDropDownWindow* owner);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor value) { FColorTo = value; Invalidate(); }
  TColor WindowBorderColor() const { return FWindowBorderColor; }
  void SetWindowBorderColor(TColor value) { FWindowBorderColor = value; Invalidate(); }
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection value) { FGradientDirection = value; }
  virtual int GetPanelHeight() { return Height(); }
  TSelectorDropDownWindow* DropDownWindow() const { return FOwner; }

  std::function<void(TAdvCustomSelectorPanel*)> OnShouldHide;

protected:
  void Paint() override;
  void ShouldHide() {
    if (OnShouldHide) OnShouldHide(this);
  }

private:
  TSelectorDropDownWindow* FOwner;
  TColor FColorTo = clNone;
  TGradientDirection FGradientDirection = gdHorizontal;
  TColor FWindowBorderColor = clGray;
};

class TAdvSelectorPanel : public TAdvCustomSelectorPanel {
public:
  explicit TAdvSelectorPanel(TSelectorDropDownWindow* owner);
  TAdvSelectorItems& Items() { return FItems; }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value);
  int HotItemIndex() const { return FHotItemIndex; }
  int DownItemIndex() const { return FDownItemIndex; }
  int ButtonsPerRow() const { return FButtonsPerRow; }
  void SetButtonsPerRow(int value) { FButtonsPerRow = std::clamp(value, 1, 16); }
  int MinButtonWidth() const { return FMinButtonWidth; }
  int MinButtonHeight() const { return FMinButtonHeight; }
  void SetMinButtonSize(int width, int height) {
    FMinButtonWidth = width;
    FMinButtonHeight = height;
  }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value) { FImages = value; }
  bool TwoColorImages() const { return FTwoColorImages; }
  void SetTwoColorImages(bool value) { FTwoColorImages = value; }
  // Lays the items out and sets the panel's size.
  void UpdateLayout();
  int GetPanelHeight() override { return FPanelHeight; }
  // -1 when no item holds the point.
  int ItemAtPos(int x, int y) const;
  void DrawItem(int index, bool refresh);

  TColor ColorHot = 0xD2BDB6, ColorHotTo = clNone, ColorDown = 0x40A9FF, ColorDownTo = clNone;
  TColor ColorSelected = 0xD8D5D4, ColorSelectedTo = clNone;
  TColor BorderColor = clNone, BorderDownColor = clBlack, BorderHotColor = clBlack,
         BorderSelectedColor = clBlack;
  int ButtonHeight = 20;
  int TopOffSet = 4, LeftOffSet = 4;
  int ButtonMargin = 3;
  bool NoPrefix = false;

  std::function<void(TAdvSelectorPanel*)> OnSelect;
  THotToolEvent OnHotTool;
  TItemDrawEvent OnDrawItem;
  // Published for forms; never fired.
  TChangeSelectionEvent OnChangeSelection;

protected:
  void Paint() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  void KeyDown(TKey& key, TShiftState shift) override;

private:
  void DrawItemOn(TCanvas& canvas, int index);
  TSize ButtonSize();

  int FItemIndex = -1;
  TAdvSelectorItems FItems{this};
  TCustomImageList* FImages = nullptr;
  int FHotItemIndex = -1, FDownItemIndex = -1;
  int FButtonsPerRow = 1;
  bool FMouseDown = false;
  int FMaxCaptionLength = 0;
  int FMinButtonWidth = 16, FMinButtonHeight = 16;
  bool FTwoColorImages = false;
  int FPanelHeight = 0;
  TSize FButtonSize{16, 16};
};

class TAdvCustomSelector;

// The pop-up window: a borderless stay-on-top window holding one selection panel.
class TSelectorDropDownWindow {
public:
  explicit TSelectorDropDownWindow(TAdvCustomSelector* owner);
  ~TSelectorDropDownWindow();
  TForm& Form() { return *FForm; }
  TAdvCustomSelector* Owner() const { return FOwner; }
  TAdvCustomSelectorPanel* SelectorPanel() const { return FSelectorPanel; }
  void SetSelectorPanel(TAdvCustomSelectorPanel* value);
  bool Visible() const { return FForm->Visible(); }
  void Show();
  void Hide();
  // The window takes the panel's size.
  void SetWindowSize();
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return FBounds; }
  // The answer of the window's hit test at a client point: the sizing corner (17) within the
  // lower-right 10 x 10 pixels, else 0.
  int HitTest(int x, int y) const;
  // Activation lost (a click outside): hides, and the hide timer hides once more.
  void Deactivate();
  TTimer& HideTimer() { return FHideTimer; }

  bool HideOnDeActivate = true;
  bool ShowAbove = false, ShowLeft = false, ShowFullBorder = false;

private:
  TAdvCustomSelector* FOwner;
  std::unique_ptr<TForm> FForm;
  TAdvCustomSelectorPanel* FSelectorPanel = nullptr;
  TTimer FHideTimer;
  TRect FBounds{0, 0, 100, 100};
  bool FShown = false;
};

class TAdvCustomSelector : public TCustomControl {
public:
  TAdvCustomSelector();
  ~TAdvCustomSelector() override;

  // Opens the pop-up, or closes it when it is open.
  void DropDown();
  void HideDropDown();
  TSelectorDropDownWindow* DropDownWindow() const { return FDropDownWindow.get(); }
  TAdvSelectorPanel* SelectorPanel() const { return FSelectorPanel; }

  TAdvAppearanceStyle AppearanceStyle() const { return FAppearanceStyle; }
  void SetAppearanceStyle(TAdvAppearanceStyle value);
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool value);
  TAdvSelectorStyle Style() const { return FStyle; }
  void SetStyle(TAdvSelectorStyle value);
  TAdvButtonState State() const { return FState; }
  int SelectedIndex() const { return FSelectedIndex; }
  // Stored always; taken (with a repaint) when below the tool count.
  void SetSelectedIndex(int value);
  TAdvSelectorItems& Tools() { return FTools; }
  int ButtonsPerRow() const { return FButtonsPerRow; }
  void SetButtonsPerRow(int value) { FButtonsPerRow = std::clamp(value, 1, 16); }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value) { FCaption = value; Invalidate(); }
  bool DropDownButton() const { return FDropDownButton; }
  void SetDropDownButton(bool value) { FDropDownButton = value; Invalidate(); }
  int DropDownBtnWidth() const { return FDropDownBtnWidth; }
  TBitmap& Glyph() { return FGlyph; }
  void SetGlyph(const TBitmap& value);
  TBitmap& GlyphHot() { return FGlyphHot; }
  TBitmap& GlyphDown() { return FGlyphDown; }
  TBitmap& GlyphDisabled() { return FGlyphDisabled; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value) { FImages = value; Invalidate(); }
  bool StretchImageDraw() const { return FStretchImageDraw; }
  void SetStretchImageDraw(bool value) { FStretchImageDraw = value; }
  bool IsThemed() const { return FIsThemed; }
  // The end of streaming: the stored index and the theme adaptation are applied.
  void Loaded();
  bool Loading() const { return FLoading; }
  void SetLoading(bool value) { FLoading = value; }
  // Re-runs the theme adaptation (the platform's theme-changed message).
  void ThemeChanged();

  virtual std::uint32_t GetVersionNr() const { return 0x01040000; }
  String Version() const;
  void SetVersion(const String&) {}

  // state colours
  TColor BorderColor = clNone, BorderDownColor = 0x6B2408, BorderHotColor = 0x6B2408;
  TColor BorderDropDownColor = 0x808080, BorderSelectedColor = clBlack;
  TColor ColorTo = clNone, ColorHot = 0xD6BEB5, ColorHotTo = clNone, ColorDown = 0xB59584,
         ColorDownTo = clNone, ColorChecked = 0x808080, ColorCheckedTo = clNone;
  TColor ColorDropDown = 0xF7F8F9, ColorDropDownTo = clNone;
  TColor ColorSelected = 0xDED7D6, ColorSelectedTo = clNone;
  TColor ColorSelectionHot = 0xD6BEB5, ColorSelectionHotTo = clNone;
  TColor ColorSelectionDown = 0xDED7D6, ColorSelectionDownTo = clNone;
  TGradientDirection GradientDirection = gdVertical;
  bool TwoColorImages = false;

  TSelectEvent OnSelect;
  THotToolEvent OnHotTool;
  TDrawToolEvent OnDrawTool;
  std::function<void(TAdvCustomSelector*)> OnDropDown;

protected:
  virtual void DoSelect();
  virtual void DrawContent(TBitmap& glyph, const TRect& r);
  virtual void SetupDropDownPanel();
  void Paint() override;
  // OnClick fires only from a button-style release (MouseUp).
  void Click() override {}
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool Hot() const { return FMouseInControl; }
  bool MouseIsDown() const { return FMouseDown; }
  void DropDownHidden();
  void PanelSelect();
  // Draws a glyph transparently, centred or at the left when there is a caption; returns the
  // x where text starts.
  int DrawGlyph(TBitmap& glyph, const TRect& r);

private:
  friend class TSelectorDropDownWindow;
  void PaintCombo();
  void PaintButton();
  void Arrow(int x, int y, TColor colour);
  void Fill(const TRect& r, TColor c, TColor cTo);

  std::unique_ptr<TSelectorDropDownWindow> FDropDownWindow;
  TAdvSelectorPanel* FSelectorPanel = nullptr;
  std::unique_ptr<TAdvSelectorPanel> FOwnedSelectorPanel;
  bool FMouseInControl = false, FMouseDown = false;
  int FDropDownBtnWidth = 12;
  bool FDropDownButton = false;
  bool FAutoThemeAdapt = false;
  TAdvSelectorStyle FStyle = ssButton;
  TBitmap FGlyphDown, FGlyphDisabled, FGlyphHot, FGlyph;
  TCustomImageList* FImages = nullptr;
  TAdvAppearanceStyle FAppearanceStyle = esOffice2003Classic;
  TAdvButtonState FState = absUp;
  int FSelectedIndex = -1;
  TAdvSelectorItems FTools{this};
  int FButtonsPerRow = 1;
  int FDupSelectedIndex = -1;
  bool FStretchImageDraw = true;
  bool FIsThemed = true;
  String FCaption;
  bool FLoading = false;
};

// The XP colour scheme's appearance preset (Classic without an active style).
TAdvAppearanceStyle CurrentAppearanceOfTheme();
