// The closed-list button at the end of a page control's tab strip: TPCButton, a small window
// hosting a TPCSpeedButton that paints as a drop-down arrow or a push button.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/windows/Controls.h"

#include <functional>
#include <memory>

class TAdvPageControl;

enum TButtonStyle { bsButton, bsDropDown };

class TPCSpeedButton : public TCustomControl {
 public:
  TPCSpeedButton();
  TButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TButtonStyle v);
  bool Etched() const { return FEtched; }
  void SetEtched(bool v);
  bool Focused() const { return FFocused; }
  void SetFocused(bool v);
  bool Hot() const { return FHot; }
  bool Down() const { return FDown; }
  bool Flat = false;
  TBitmap& Glyph() { return FGlyph; }
  int NumGlyphs = 1;
  String Caption;
  // The page control whose enabled state and font the button takes.
  TAdvPageControl* PageControl = nullptr;

 protected:
  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void PaintDropDownStyle();
  void PaintButtonStyle();
  bool FEtched = false, FFocused = false, FHot = false;
  bool FDown = false;
  TButtonStyle FButtonStyle = bsDropDown;
  TBitmap FGlyph;
};

class TPCButton : public TCustomControl {
 public:
  TPCButton();
  ~TPCButton() override;
  TBitmap& Glyph() { return FButton->Glyph(); }
  String& ButtonCaption() { return FButton->Caption; }
  TCustomControl* FocusControl = nullptr;
  TPCSpeedButton& Button() { return *FButton; }
  // Fires on a left-button release on the inner button.
  std::function<void(TPCButton*)> OnButtonClick;

 protected:
  void Resize() override;

 private:
  void ConstrainWidth();
  std::unique_ptr<TPCSpeedButton> FButton;
  int FBWidth = 16;
  bool FSizing = false;
};
