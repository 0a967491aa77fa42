// The control look's defaults, copy and setters; the gradient setters keep the grid's copies.
#include "controls/grid/looks/ControlLook.h"

#include "controls/grid/core/AdvStringGrid.h"

namespace {
// Stores the look's settings and passes its gradient colours to the grid that owns the cells.
// Plain and glyph setters store and then repaint through Changed(), fixed-gradient setters go
// through the grid's own setters, and hover and pressed setters write straight into
// FFixedHoverLook and FFixedDownLook. FGrid doubles as a switch: while it is null the setters only
// store, which the constructor relies on. Rgb() turns system colours into RGB values but lets
// clNone through, because that is a marker and not a colour.
TColor Rgb(TColor Value) { return Value == clNone ? clNone : static_cast<TColor>(ColorToRGB(Value)); }
}  // namespace

// The grid's copies already hold the defaults; they are not written while the grid is made.
TControlLook::TControlLook(TAdvStringGrid* Grid) : FGrid(nullptr) {
  // Some of the defaults are set through setters that write to the grid. With FGrid still null
  // they only store, so the pointer must be set after this call.
  SetDefaultColors();
  FGrid = Grid;
}

void TControlLook::Changed() {
  // A look made without a grid still takes settings; it just has nothing to repaint.
  if (FGrid) FGrid->Invalidate();
}

// On a look that already has a grid, the direct assignments change this object alone, while the
// six setter calls also write the grid's hover and pressed looks. Sizes, glyphs and the control
// style are not touched, and nothing is repainted.
void TControlLook::SetDefaultColors() {
  FColor = 0;
  FCommentColor = 0xFF;
  ProgressBorderColor = 0x808080;
  FFixedTo = FFixedFrom = FFixedMirrorTo = FFixedMirrorFrom = clNone;
  FHoverTo = 0xFFFFFF;
  FHoverFrom = 0x808080;
  SetFixedGradientHoverMirrorFrom(clNone);
  SetFixedGradientHoverMirrorTo(clNone);
  SetFixedGradientHoverBorder(0xC0C0C0);
  FDownTo = 0xC0C0C0;
  FDownFrom = 0x808080;
  SetFixedGradientDownMirrorFrom(clNone);
  SetFixedGradientDownMirrorTo(clNone);
  SetFixedGradientDownBorder(0x808080);
}

// Copies member by member, so a setting added to the class has to be added here too. FGrid is left
// out on purpose of the list's effect: each look stays tied to its own grid.
void TControlLook::Assign(const TControlLook& Source) {
  // Keeps the glyphs and bars from being assigned from themselves.
  if (&Source == this) return;
  FCheckSize = Source.FCheckSize;
  FRadioSize = Source.FRadioSize;
  FControlStyle = Source.FControlStyle;
  FCheckedGlyph.Assign(Source.FCheckedGlyph);
  FUnCheckedGlyph.Assign(Source.FUnCheckedGlyph);
  FRadioOnGlyph.Assign(Source.FRadioOnGlyph);
  FRadioOffGlyph.Assign(Source.FRadioOffGlyph);
  FProgressMarginX = Source.FProgressMarginX;
  FProgressMarginY = Source.FProgressMarginY;
  FCommentColor = Source.FCommentColor;
  FColor = Source.FColor;
  ProgressBorderColor = Source.ProgressBorderColor;
  CheckAlwaysActive = Source.CheckAlwaysActive;
  RadioAlwaysActive = Source.RadioAlwaysActive;
  FFixedFrom = Source.FFixedFrom;
  FFixedTo = Source.FFixedTo;
  FFixedMirrorFrom = Source.FFixedMirrorFrom;
  FFixedMirrorTo = Source.FFixedMirrorTo;
  FHoverFrom = Source.FHoverFrom;
  FHoverTo = Source.FHoverTo;
  FHoverMirrorFrom = Source.FHoverMirrorFrom;
  FHoverMirrorTo = Source.FHoverMirrorTo;
  FHoverBorder = Source.FHoverBorder;
  FDownFrom = Source.FDownFrom;
  FDownTo = Source.FDownTo;
  FDownMirrorFrom = Source.FDownMirrorFrom;
  FDownMirrorTo = Source.FDownMirrorTo;
  FDownBorder = Source.FDownBorder;
  FDropDownAlwaysVisible = Source.FDropDownAlwaysVisible;
  FSpinButtonsAlwaysVisible = Source.FSpinButtonsAlwaysVisible;
  DropDownCount = Source.DropDownCount;
  FDropDownFooter.Assign(Source.FDropDownFooter);
  FDropDownHeader.Assign(Source.FDropDownHeader);
  HintMaxWidth = Source.HintMaxWidth;
}

// --- stored and repainted ---

#define QB_LOOK_SETTER(Name, Type, Field) \
  void TControlLook::Set##Name(Type Value) { \
    Field = Value;                          \
    Changed();                              \
  }
// Each line expands to a setter that stores the value as given and calls Changed(), with no range
// check and no test for an unchanged value.
QB_LOOK_SETTER(CheckSize, int, FCheckSize)
QB_LOOK_SETTER(Color, TColor, FColor)
QB_LOOK_SETTER(ControlStyle, TControlStyle, FControlStyle)
QB_LOOK_SETTER(DropDownAlwaysVisible, bool, FDropDownAlwaysVisible)
QB_LOOK_SETTER(SpinButtonsAlwaysVisible, bool, FSpinButtonsAlwaysVisible)
QB_LOOK_SETTER(CommentColor, TColor, FCommentColor)
QB_LOOK_SETTER(FlatButton, bool, FFlatButton)
QB_LOOK_SETTER(NoDisabledCheckRadioLook, bool, FNoDisabledCheckRadioLook)
QB_LOOK_SETTER(NoDisabledButtonLook, bool, FNoDisabledButtonLook)
QB_LOOK_SETTER(ProgressMarginX, int, FProgressMarginX)
QB_LOOK_SETTER(ProgressMarginY, int, FProgressMarginY)
QB_LOOK_SETTER(ProgressXP, bool, FProgressXP)
QB_LOOK_SETTER(RadioSize, int, FRadioSize)
#undef QB_LOOK_SETTER

void TControlLook::SetCheckedGlyph(const TBitmap& Value) {
  FCheckedGlyph.Assign(Value);
  Changed();
}
void TControlLook::SetUnCheckedGlyph(const TBitmap& Value) {
  FUnCheckedGlyph.Assign(Value);
  Changed();
}
void TControlLook::SetRadioOnGlyph(const TBitmap& Value) {
  FRadioOnGlyph.Assign(Value);
  Changed();
}
void TControlLook::SetRadioOffGlyph(const TBitmap& Value) {
  FRadioOffGlyph.Assign(Value);
  Changed();
}

// --- fixed gradients: main colours reach the grid as RGB unless clNone; mirrors always ---

void TControlLook::SetFixedGradientFrom(TColor Value) {
  FFixedFrom = Value;
  // clNone is stored but not passed on, so the grid keeps its last colour: after red and then
  // clNone, the look holds clNone and the grid still holds red. Code that must clear the grid's
  // copy resets it directly, as TAdvStringGrid::SetLook() does.
  if (Value != clNone && FGrid) FGrid->SetFixedGradientFrom(Rgb(Value));
}
void TControlLook::SetFixedGradientTo(TColor Value) {
  FFixedTo = Value;
  if (Value != clNone && FGrid) FGrid->SetFixedGradientTo(Rgb(Value));
}
void TControlLook::SetFixedGradientMirrorFrom(TColor Value) {
  FFixedMirrorFrom = Value;
  // Here clNone does reach the grid, so a mirror colour can be cleared through the setter alone.
  if (FGrid) FGrid->SetFixedGradientMirrorFrom(Rgb(Value));
}
void TControlLook::SetFixedGradientMirrorTo(TColor Value) {
  FFixedMirrorTo = Value;
  if (FGrid) FGrid->SetFixedGradientMirrorTo(Rgb(Value));
}

// --- hover and pressed: the unconverted value, no repaint; From, To and Border skip clNone ---

#define QB_HOVER_SETTER(Name, Field, Look, Member, SkipNone)          \
  void TControlLook::Set##Name(TColor Value) {                         \
    Field = Value;                                                     \
    if (FGrid && !(SkipNone && Value == clNone)) FGrid->Look.Member = Value; \
  }
// The last argument picks the rule. With true, passing clNone to SetFixedGradientHoverFrom()
// changes FHoverFrom and leaves FFixedHoverLook.From alone; with false, as for the mirrors, clNone
// is written to the grid as well. Since these setters do not call Changed(), a caller that wants
// the new colour shown at once has to invalidate the grid.
QB_HOVER_SETTER(FixedGradientHoverFrom, FHoverFrom, FFixedHoverLook, From, true)
QB_HOVER_SETTER(FixedGradientHoverTo, FHoverTo, FFixedHoverLook, To, true)
QB_HOVER_SETTER(FixedGradientHoverBorder, FHoverBorder, FFixedHoverLook, Border, true)
QB_HOVER_SETTER(FixedGradientHoverMirrorFrom, FHoverMirrorFrom, FFixedHoverLook, MirrorFrom, false)
QB_HOVER_SETTER(FixedGradientHoverMirrorTo, FHoverMirrorTo, FFixedHoverLook, MirrorTo, false)
QB_HOVER_SETTER(FixedGradientDownFrom, FDownFrom, FFixedDownLook, From, true)
QB_HOVER_SETTER(FixedGradientDownTo, FDownTo, FFixedDownLook, To, true)
QB_HOVER_SETTER(FixedGradientDownBorder, FDownBorder, FFixedDownLook, Border, true)
QB_HOVER_SETTER(FixedGradientDownMirrorFrom, FDownMirrorFrom, FFixedDownLook, MirrorFrom, false)
QB_HOVER_SETTER(FixedGradientDownMirrorTo, FDownMirrorTo, FFixedDownLook, MirrorTo, false)
#undef QB_HOVER_SETTER
