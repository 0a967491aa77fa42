// The header and footer bars of a drop-down's pop-up: their settings (THeaderAppearance,
// TFooterAppearance with the button collections), the bar buttons' colours
// (TAdvButtonAppearance), the push button TAdvButton and the bars TAdvHeader and TAdvFooter.
#pragma once

#include "controls/foundation/GradientDirection.h"
#include "platform/gdi/ImageList.h"
#include "platform/runtime/Exceptions.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Dialogs.h"

#include <functional>
#include <memory>
#include <vector>

class TAdvCustomDropDown;
class TForm;

enum TButtonAlignment { baLeft, baRight };

// The change notice shared by the items of one button collection.
class TDropDownButtonsBase {
public:
  std::function<void()> OnChange;
  void Changed() {
    if (OnChange) OnChange();
  }
};

// A header button. Caption, Enabled and Width changes notify the collection; Height only stores.
// Width or Height 0 keeps the size the button computes for its content.
class THeaderButton {
public:
  explicit THeaderButton(TDropDownButtonsBase* collection) : FCollection(collection) {}
  virtual ~THeaderButton() = default;
  THeaderButton(const THeaderButton&) = delete;
  THeaderButton& operator=(const THeaderButton&) = delete;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }
  int ImageIndex = -1;
  void Assign(const THeaderButton& source);

private:
  TDropDownButtonsBase* FCollection;
  String FCaption;
  bool FEnabled = true;
  int FWidth = 0, FHeight = 0;
};

// A footer button: a header button with the modal result its click sets (and closes with).
class TFooterButton : public THeaderButton {
public:
  using THeaderButton::THeaderButton;
  int ModalResult = 0;
  void Assign(const TFooterButton& source);
};

// An ordered collection of bar buttons. Adding and deleting items notify nothing.
template <class Item>
class TDropDownButtons : public TDropDownButtonsBase {
public:
  Item* Add() {
    FItems.push_back(std::make_unique<Item>(this));
    return FItems.back().get();
  }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError for an index out of range.
  Item& Items(int index) const;
  void Delete(int index);
  void Clear() { FItems.clear(); }
  void Assign(const TDropDownButtons& source) {
    FItems.clear();
    for (const auto& item : source.FItems) Add()->Assign(*item);
  }

private:
  std::vector<std::unique_ptr<Item>> FItems;
};
using THeaderButtons = TDropDownButtons<THeaderButton>;
using TFooterButtons = TDropDownButtons<TFooterButton>;

// What the two bar appearances share. Only Visible notifies (OnChange); the plain fields store.
class TBarAppearance {
public:
  virtual ~TBarAppearance() = default;
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  int Height = 22;
  int BorderWidth = 1;
  int ImageIndex = -1;
  String Caption;
  TColor ColorTo = clWhite;
  TColor Color = clSilver;
  TColor BorderColor = clBlack;
  TGradientDirection GradientDirection = gdVertical;
  TButtonAlignment ButtonAlignment = baRight;
  std::function<void()> OnChange;
  // Fired when an item of the buttons changes.
  std::function<void()> OnButtonsChange;

  // The buttons as header buttons (a footer's are footer buttons).
  virtual int ButtonCount() const = 0;
  virtual const THeaderButton& Button(int index) const = 0;
  // 0 for header buttons.
  virtual int ButtonModalResult(int) const { return 0; }

protected:
  TBarAppearance() = default;
  void AssignBar(const TBarAppearance& source);
  bool FVisible = true;
  TFont FFont;
};

class THeaderAppearance : public TBarAppearance {
public:
  THeaderAppearance();
  THeaderButtons& Buttons() { return FButtons; }
  void SetButtons(const THeaderButtons& value) { FButtons.Assign(value); }
  // Copies every setting and the buttons; Visible through its setter.
  void Assign(const THeaderAppearance& source);
  int ButtonCount() const override { return FButtons.Count(); }
  const THeaderButton& Button(int index) const override { return FButtons.Items(index); }

private:
  THeaderButtons FButtons;
};

class TFooterAppearance : public TBarAppearance {
public:
  TFooterAppearance();
  bool SizeGrip = true;
  TFooterButtons& Buttons() { return FButtons; }
  void SetButtons(const TFooterButtons& value) { FButtons.Assign(value); }
  void Assign(const TFooterAppearance& source);
  int ButtonCount() const override { return FButtons.Count(); }
  const THeaderButton& Button(int index) const override { return FButtons.Items(index); }
  int ButtonModalResult(int index) const override { return FButtons.Items(index).ModalResult; }

private:
  TFooterButtons FButtons;
};

// Colours of the bar buttons by state. clNone leaves a face or border unpainted.
struct TAdvButtonAppearance {
  TAdvButtonAppearance();
  // Copies every colour and the gradient, not the font.
  void Assign(const TAdvButtonAppearance& source);
  TColor BorderColor = clNone, BorderColorHot = 0x808080, BorderColorDown = 0x800000;
  TColor BorderColorDisabled = 0x808080, BorderColorLatched = 0xFF0000;
  TColor Color = clNone, ColorTo = clNone;
  TColor ColorDown = 0xF5D8CA, ColorDownTo = 0xF9BDA0;
  TColor ColorHot = 0xF5F0E1, ColorHotTo = 0xF9D2B2;
  TColor ColorLatched = clNone, ColorLatchedTo = clNone;
  TColor ColorDisabled = 0xF2F2F2, ColorDisabledTo = clNone;
  TGradientDirection Gradient = gdVertical;
  TFont Font;
};

// Modal results of the bar buttons: the platform's TModalResult values.

// A push button of a bar: face and border by state from an appearance it does not own, an
// optional image and a caption. A footer button with a closing modal result closes its
// drop-down before its click event fires.
class TAdvButton : public TCustomControl {
public:
  TAdvButton();
  TAdvButtonAppearance* Appearance = nullptr;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  int ImageIndex = -1;
  const TCustomImageList* Images = nullptr;
  int ModalResult = 0;
  // Set for footer buttons: the drop-down that a closing modal result closes.
  TAdvCustomDropDown* OwnerDropDown = nullptr;
  // The form whose modal result the click sets; may be null.
  TForm* ParentForm = nullptr;
  int Tag = 0;
  // Sizes the button to its caption or image, whichever is larger, plus the margins.
  void AutoFit();
  bool Pressed() const { return FPressedInside && MouseInControl(); }

protected:
  void Paint() override;
  virtual void DrawButton();
  void Click() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(TKey& key, TShiftState shift) override;

private:
  void KeyboardClick();
  String FCaption;
  bool FPressedInside = false;
  bool FPointerInside = false;
  bool FKeyboardClick = false;
};

// A header or footer bar: background, border, image, mini-HTML caption and a row of buttons
// built from the drop-down's collection; a footer also shows the size grip.
class TAdvDropDownBar : public TCustomControl {
public:
  ~TAdvDropDownBar() override;
  bool IsFooter() const { return FFooter; }
  // Takes the drop-down's images and a copy of its appearance; null drops the images only.
  void SetDropDown(TAdvCustomDropDown* dropDown);
  TAdvCustomDropDown* DropDown() const { return FDropDown; }
  const TBarAppearance& Appearance() const { return *FAppearance; }
  // Rebuilds the buttons from the drop-down's own collection.
  virtual void BuildButtons();
  virtual void ClearButtons();
  virtual void ArrangeButtons();
  // Gives the buttons the current button colours, images and their items' captions, images and
  // states, sizes them again and lines them up.
  virtual void RefreshButtons();
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  // Raises "Index out of bounds in list read access" past the end.
  TAdvButton& Buttons(int index) const;
  // Where the buttons go: the client area less the bar's margins (and the grip).
  TRect ButtonArea() const;
  // The caption's area: the button area up to 2 pixels before the buttons.
  TRect CaptionArea() const;
  bool GripShown() const;
  TRect GripRect() const;

  // Replaces the whole painting of the bar.
  std::function<void(TCustomControl* sender, TCanvas& canvas, const TRect& rect)> OnDrawBackground;
  // May change the caption before it is painted.
  std::function<void(TCustomControl* sender, String& text)> OnGetText;

protected:
  explicit TAdvDropDownBar(bool footer);
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseLeave() override;

private:
  void ButtonClick(TAdvButton* button);
  void PaintBorder(TCanvas& c, const TRect& r);
  void PaintGrip(TCanvas& c, const TRect& r);
  bool FFooter;
  std::unique_ptr<TBarAppearance> FAppearance;
  std::vector<std::unique_ptr<TAdvButton>> FButtons;
  // Buttons taken down while a click was under way; freed at the next rebuild.
  std::vector<std::unique_ptr<TAdvButton>> FRetired;
  TAdvCustomDropDown* FDropDown = nullptr;
  const TCustomImageList* FImages = nullptr;
  // The size-grip drag: the pointer and the pop-up's size where it started.
  bool FSizing = false;
  TPoint FSizeStart;
  TSize FSizeStartExtent;
};

class TAdvHeader : public TAdvDropDownBar {
public:
  TAdvHeader() : TAdvDropDownBar(false) {}
};

class TAdvFooter : public TAdvDropDownBar {
public:
  TAdvFooter() : TAdvDropDownBar(true) {}
};

template <class Item>
Item& TDropDownButtons<Item>::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return *FItems[static_cast<std::size_t>(index)];
}

template <class Item>
void TDropDownButtons<Item>::Delete(int index) {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  FItems.erase(FItems.begin() + index);
}
