// TCustomButtonPanel: an owner-drawn grid of glossy push buttons with hot and pressed looks and a
// halo round the hot or pressed button; reports a click by the button's index. The calculator
// drop-down fills it with its buttons and lays them out in the calculator grid.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImageList.h"
#include "platform/windows/Controls.h"

#include <functional>
#include <memory>
#include <vector>

class TAdvCalculatorDropdown;

class TButtonItem {
public:
  String Caption;
  int ImageIndex = -1;
  bool Enabled = true;
  // Drawn instead of the image-list image when it holds a graphic.
  TPicture Image;
  int Tag = 0;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  String Name;
  // Stored, not used for painting.
  TColor CaptionColor = clWhite;
  // Drawn in SpecialTextColor.
  bool Special = false;
  TRect Rect() const { return {Left, Top, Left + Width, Top + Height}; }
  // Copies caption, caption colour, tag, image index, picture, enabled flag and name.
  void Assign(const TButtonItem& source);
};

class TButtonItems {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TButtonItem& Items(int index) { return *FItems.at(static_cast<std::size_t>(index)); }
  const TButtonItem& Items(int index) const { return *FItems.at(static_cast<std::size_t>(index)); }
  TButtonItem* Add();
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TButtonItem>> FItems;
};

// The panel's colours and caption font (0xBBGGRR colours).
class TButtonAppearance {
public:
  TButtonAppearance();
  TColor BorderColor = clBlack, BorderColorHot = clBlack, BorderColorDown = clBlack;
  TColor BorderColorDisabled = 0xFF0000;
  TColor Color = 0x9A915F, ColorTo = 0xB0A170;
  TColor ColorDown = 0x4B2F08, ColorDownTo = 0xADB514;
  TColor ColorHot = 0x9F6F1C, ColorHotTo = 0xD5C244;
  // Copied, not used for painting.
  TColor ColorExtra[4] = {0xF9BDA0, 0xF2F2F2, 0xF2F2F2, 0xF5D8CA};
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  TColor ShineColor = clWhite;
  TColor GlowColorHot = 0xD5C244, GlowColorDown = 0xD5C244;
  TColor TextColor = clBlack;
  TColor SpecialTextColor = 0x000080;
  std::function<void()> OnChange;
  void Assign(const TButtonAppearance& source);
  // Fires OnChange.
  void Changed();

private:
  TFont FFont;
};

class TCustomButtonPanel : public TCustomControl {
public:
  TCustomButtonPanel();
  ~TCustomButtonPanel() override;
  TButtonItems& Buttons() { return FButtons; }
  TButtonAppearance& Appearance() { return FAppearance; }
  void SetAppearance(const TButtonAppearance& value) { FAppearance.Assign(value); }
  // The drop-down that owns the panel; a panel without one draws its own frame.
  TAdvCalculatorDropdown* DropDown = nullptr;
  // The images of ImageIndex; dropped when the list goes.
  const TCustomImageList* Images() const { return FImages; }
  void SetImages(const TCustomImageList* value);
  int HotIndex() const { return FHotIndex; }
  int DownIndex() const { return FDownIndex; }
  std::function<void(TCustomButtonPanel* Sender, int Index)> OnButtonClick;

  // The client rectangle less the margins.
  virtual void GetButtonArea(TRect& R);
  // The largest image and caption over all buttons plus the insets (and the caption gap).
  virtual void MeasureButtonContent(TSize& Size);
  virtual void ClearButtons() { FButtons.Clear(); }
  virtual void ResetButtons();
  // The calculator's 28 buttons when there are none yet; then LayoutButtons.
  virtual void CreateDefaultButtons();
  // The calculator grid inside GetButtonArea.
  virtual void LayoutButtons();
  // The button's rectangle and its 8-pixel halo.
  virtual void InvalidateButton(int Index);
  virtual void DoButtonClick(int Index);
  virtual void DrawButton(int Index, TCanvas& Canvas);
  // The first button, in collection order, that holds the point; -1 for none.
  int ButtonAt(int x, int y) const;
  void SetHotButton(int Index);
  void SetDownButton(int Index);

protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseLeave() override;

private:
  // Sets Current to Index with the rules of the hot and pressed states.
  void ChangeState(int& Current, int Index);
  void ReleaseImages();
  TButtonItems FButtons;
  TButtonAppearance FAppearance;
  const TCustomImageList* FImages = nullptr;
  int FImagesFreeNotice = 0;
  int FHotIndex = -1, FDownIndex = -1;
  int FMarginX = 8, FMarginY = 8;
  int FInsetX = 4, FInsetY = 4;
  int FCaptionGap = 0;
};

// The glossy face of a calculator button with its optional halo (Glow clNone: none).
void DrawGlossyButton(TCanvas& Canvas, const TRect& R, TColor Face, TColor FaceTo, TColor Border,
                      TColor Shine, TColor Glow);
