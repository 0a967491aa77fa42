// TControlLook: how the grid draws check boxes, radio buttons, progress bars, buttons, its
// drop-down and spin editors and the gradients of its fixed cells.
#pragma once

#include "controls/dropdown/DropDownBars.h"
#include "platform/gdi/Graphics.h"

// Keeps the appearance settings for a grid's embedded controls and fixed cells, and sends changes
// on to that grid. What follows the storing differs by group: plain and glyph setters ask for a
// repaint, gradient setters hand the colour to the grid, and the bar setters and public fields do
// neither. Assign() and SetDefaultColors() change many settings at once and leave the repaint to
// the caller. The link to the grid is a plain pointer, so the grid must still exist whenever a
// setter that uses it is called.
class TAdvStringGrid;

enum TControlStyle { csClassic, csFlat, csWinXP, csBorland, csZarnic, csGlyph, csTheme };

// Belongs to one grid for life. Copying is deleted so that the grid pointer cannot travel to
// another look; Assign() transfers settings without it.
class TControlLook {
public:
  // Only stores the pointer and calls nothing through it, so a grid can create its look while it
  // is itself being constructed. Null is accepted and gives a look that just stores.
  explicit TControlLook(TAdvStringGrid* Grid);
  TControlLook(const TControlLook&) = delete;
  TControlLook& operator=(const TControlLook&) = delete;

  // Copies the look's settings but FlatButton, ProgressXP, NoDisabledCheckRadioLook,
  // NoDisabledButtonLook and FixedDropDownButton; no repaint, nothing passed to the grid.
  void Assign(const TControlLook& Source);
  // The colours a new look has (the style presets start from them).
  void SetDefaultColors();

  // --- stored, then the grid repainted (also when unchanged) ---
  int CheckSize() const { return FCheckSize; }
  // The size is not range-checked; zero or a negative number is stored like any other.
  void SetCheckSize(int Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value);
  bool DropDownAlwaysVisible() const { return FDropDownAlwaysVisible; }
  void SetDropDownAlwaysVisible(bool Value);
  bool SpinButtonsAlwaysVisible() const { return FSpinButtonsAlwaysVisible; }
  void SetSpinButtonsAlwaysVisible(bool Value);
  TColor CommentColor() const { return FCommentColor; }
  void SetCommentColor(TColor Value);
  bool FlatButton() const { return FFlatButton; }
  void SetFlatButton(bool Value);
  bool NoDisabledCheckRadioLook() const { return FNoDisabledCheckRadioLook; }
  void SetNoDisabledCheckRadioLook(bool Value);
  bool NoDisabledButtonLook() const { return FNoDisabledButtonLook; }
  void SetNoDisabledButtonLook(bool Value);
  int ProgressMarginX() const { return FProgressMarginX; }
  void SetProgressMarginX(int Value);
  int ProgressMarginY() const { return FProgressMarginY; }
  void SetProgressMarginY(int Value);
  bool ProgressXP() const { return FProgressXP; }
  void SetProgressXP(bool Value);
  int RadioSize() const { return FRadioSize; }
  void SetRadioSize(int Value);

  // --- glyphs: a copy is taken, then the grid repainted ---
  const TBitmap& CheckedGlyph() const { return FCheckedGlyph; }
  // The getter returns a reference to the look's own bitmap, so a reference taken earlier refers
  // to the new picture after this call.
  void SetCheckedGlyph(const TBitmap& Value);
  const TBitmap& UnCheckedGlyph() const { return FUnCheckedGlyph; }
  void SetUnCheckedGlyph(const TBitmap& Value);
  const TBitmap& RadioOnGlyph() const { return FRadioOnGlyph; }
  void SetRadioOnGlyph(const TBitmap& Value);
  const TBitmap& RadioOffGlyph() const { return FRadioOffGlyph; }
  void SetRadioOffGlyph(const TBitmap& Value);

  // --- the drop-down editors' bars, copied into every drop-down cell editor it shows ---
  THeaderAppearance& DropDownHeader() { return FDropDownHeader; }
  // Does not repaint. The getter returns a modifiable reference, so the header can also be edited
  // in place without passing through this setter.
  void SetDropDownHeader(const THeaderAppearance& Value) { FDropDownHeader.Assign(Value); }
  TFooterAppearance& DropDownFooter() { return FDropDownFooter; }
  void SetDropDownFooter(const TFooterAppearance& Value) { FDropDownFooter.Assign(Value); }

  // --- fixed-cell gradients; the setters also write the grid's copies (see ControlLook.cpp) ---
  TColor FixedGradientFrom() const { return FFixedFrom; }
  // After clNone the getter and the grid disagree: the look returns clNone while the grid keeps
  // the colour it had.
  void SetFixedGradientFrom(TColor Value);
  TColor FixedGradientTo() const { return FFixedTo; }
  void SetFixedGradientTo(TColor Value);
  TColor FixedGradientMirrorFrom() const { return FFixedMirrorFrom; }
  // Passes clNone on to the grid, unlike the setters for the main From and To colours.
  void SetFixedGradientMirrorFrom(TColor Value);
  TColor FixedGradientMirrorTo() const { return FFixedMirrorTo; }
  void SetFixedGradientMirrorTo(TColor Value);
  TColor FixedGradientHoverFrom() const { return FHoverFrom; }
  void SetFixedGradientHoverFrom(TColor Value);
  TColor FixedGradientHoverTo() const { return FHoverTo; }
  void SetFixedGradientHoverTo(TColor Value);
  TColor FixedGradientHoverMirrorFrom() const { return FHoverMirrorFrom; }
  void SetFixedGradientHoverMirrorFrom(TColor Value);
  TColor FixedGradientHoverMirrorTo() const { return FHoverMirrorTo; }
  void SetFixedGradientHoverMirrorTo(TColor Value);
  TColor FixedGradientHoverBorder() const { return FHoverBorder; }
  // clNone changes only the stored value; the grid's hover border stays as it was.
  void SetFixedGradientHoverBorder(TColor Value);
  TColor FixedGradientDownFrom() const { return FDownFrom; }
  // The pressed colours follow the same rules as the hover colours but land in the grid's
  // FFixedDownLook.
  void SetFixedGradientDownFrom(TColor Value);
  TColor FixedGradientDownTo() const { return FDownTo; }
  void SetFixedGradientDownTo(TColor Value);
  TColor FixedGradientDownMirrorFrom() const { return FDownMirrorFrom; }
  void SetFixedGradientDownMirrorFrom(TColor Value);
  TColor FixedGradientDownMirrorTo() const { return FDownMirrorTo; }
  void SetFixedGradientDownMirrorTo(TColor Value);
  TColor FixedGradientDownBorder() const { return FDownBorder; }
  void SetFixedGradientDownBorder(TColor Value);

  // --- plain fields ---
  bool FixedDropDownButton = false;
  // Like the other plain fields, this is written without Changed(), so the grid must be
  // invalidated separately for a change to show.
  bool CheckAlwaysActive = false;
  bool RadioAlwaysActive = false;
  int DropDownCount = 8;
  int HintMaxWidth = 0;
  // Also reset by SetDefaultColors(), although it is public and has no setter.
  TColor ProgressBorderColor = 0x808080;

private:
  // Call it after the field is stored.
  void Changed();
  // Not owned. The constructor holds it at null until the default colours are in place.
  TAdvStringGrid* FGrid;
  // SetDefaultColors() leaves both sizes alone, so they survive a style preset that starts from
  // it.
  int FCheckSize = 15, FRadioSize = 10;
  TBitmap FUnCheckedGlyph, FCheckedGlyph, FRadioOffGlyph, FRadioOnGlyph;
  TControlStyle FControlStyle = csTheme;
  // SetDefaultColors() runs in the constructor and overwrites the initial values of the colour
  // fields from here on, so a new default colour has to be set there to take effect.
  TColor FColor = 0;
  bool FFlatButton = false;
  int FProgressMarginY = 2, FProgressMarginX = 2;
  bool FProgressXP = false, FDropDownAlwaysVisible = false, FSpinButtonsAlwaysVisible = false;
  // Assign() does not carry these two over, so the target of a copy keeps its own values.
  bool FNoDisabledCheckRadioLook = false, FNoDisabledButtonLook = false;
  TColor FCommentColor = 0xFF;
  TColor FFixedTo = clNone, FFixedFrom = clNone, FFixedMirrorTo = clNone, FFixedMirrorFrom = clNone;
  TColor FHoverTo = 0xFFFFFF, FHoverFrom = 0x808080, FHoverMirrorTo = clNone, FHoverMirrorFrom = clNone;
  TColor FHoverBorder = 0xC0C0C0;
  TColor FDownTo = 0xC0C0C0, FDownFrom = 0x808080, FDownMirrorTo = clNone, FDownMirrorFrom = clNone;
  TColor FDownBorder = 0x808080;
  THeaderAppearance FDropDownHeader;
  TFooterAppearance FDropDownFooter;
};
