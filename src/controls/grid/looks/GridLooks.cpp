// The grid's look presets (Look) and their names.
#include "controls/grid/core/AdvStringGrid.h"

namespace {
// Applies a complete visual preset when the grid's Look changes, and supplies the presets' names.
// SetLook() first clears the gradients left by the former look, then takes one of two paths:
// glVista, glWin7 and glOffice2007 hand over to ApplyStylePreset(), while the default branch sets
// its colours one by one. glCustom skips both the clearing and the colours. All paths meet again
// at the end, where the scroll type and border colour are set.
constexpr const char16_t* kLookNames[] = {u"Standard",      u"Soft",      u"Classic",
                                          u"Zarnic",        u"Windows XP", u"ListView",
                                          u"Windows Vista", u"Windows 7", u"Office2007"};
constexpr TColor kLookBorderColor = 0xB99D7F;
constexpr TColor kXPSelection = 0xEACAB6;

// These two groups split the default branch of SetLook(). A look in neither gets the white to
// clBtnFace gradient together with the grey active cell.
bool PlainLook(TGridLook Value) { return Value == glStandard || Value == glSoft || Value == glClassic; }
bool GradientHeaderLook(TGridLook Value) { return Value == glZarnic || Value == glXP; }
}  // namespace

void TAdvStringGrid::GetLookName(TGridLook Value, String& Name) {
  // The enum value is the array index, so kLookNames must follow the enum's order from glStandard.
  // For glCustom and values out of range Name is left unchanged.
  if (Value >= glStandard && Value < glCustom) Name = kLookNames[Value];
}

void TAdvStringGrid::SetLook(TGridLook Value) {
  // Choosing the current look again does nothing, so colours changed by hand since then stay.
  if (Value == Look) return;
  Look = Value;
  if (Value != glCustom) {
    ControlLook.SetFixedGradientMirrorFrom(clNone);
    ControlLook.SetFixedGradientMirrorTo(clNone);
    ControlLook.SetFixedGradientFrom(clNone);
    ControlLook.SetFixedGradientTo(clNone);
    // Needed besides the setters above: From and To do not pass clNone on, so the grid would keep
    // the old look's colours.
    FFixedGradient = {clNone, clNone, clNone, clNone};
    SortSettings.SetHeaderColor(clNone);
  }
  switch (Value) {
    case glVista:
      ApplyStylePreset(tsWindowsVista);
      FComponentStyle = tsWindowsVista;
      SetSelectionStyle(1);
      break;
    case glWin7:
      ApplyStylePreset(tsWindows7);
      FComponentStyle = tsWindows7;
      SetSelectionStyle(2);
      break;
    case glOffice2007:
      ApplyStylePreset(tsOffice2007Luna);
      FComponentStyle = tsOffice2007Luna;
      SetSelectionStyle(3);
      break;
    case glCustom:
      break;
    default: {
      StyleDropDownEditors(tsWindowsXP);
      SetSelectionStyle(0);
      // While settings are loading, the colours below are not applied. The break leaves only the
      // switch, so the scroll type and border are still set.
      if (LoadingSettings) break;
      if (PlainLook(Value)) {
        SetFixedColor(clBtnFace);
        ControlLook.SetFixedGradientFrom(clBtnFace);
        // This clNone stops in ControlLook; the grid's own copies were already cleared above.
        ControlLook.SetFixedGradientTo(clNone);
      } else {
        ControlLook.SetFixedGradientFrom(0xFFFFFF);
        ControlLook.SetFixedGradientTo(clBtnFace);
      }
      SetGridFixedLineColor(0x808080);
      ControlLook.SetFixedGradientMirrorFrom(clNone);
      ControlLook.SetFixedGradientMirrorTo(clNone);
      FFixedGradient[2] = FFixedGradient[3] = clNone;
      SetGridLineColor(0xC0C0C0);
      if (GradientHeaderLook(Value)) {
        ActiveCellColor = kXPSelection;
        ActiveCellColorTo = clNone;
        SelectionColor = kXPSelection;
        SelectionColorTo = clNone;
        SelectionTextColor = 0;
        // The gradient copies were cleared above, so the search panel gets clNone twice.
        SearchFooter.SetColor(FFixedGradient[0]);
        SearchFooter.SetColorTo(FFixedGradient[1]);
        ControlLook.SetFixedGradientFrom(0xFFFFFF);
        // Replaces the gradient set a few lines earlier: glXP ends in clBtnFace, glZarnic in the
        // darker 0xC0C0C0.
        ControlLook.SetFixedGradientTo(Value == glXP ? clBtnFace : 0xC0C0C0);
        ControlLook.SetFixedGradientHoverFrom(0xCFD0D1);
        ControlLook.SetFixedGradientHoverTo(0xBEC6C8);
        ControlLook.SetFixedGradientHoverMirrorFrom(0xBEC6C8);
        ControlLook.SetFixedGradientHoverMirrorTo(0xABBCBF);
        ControlLook.SetFixedGradientDownFrom(0x868788);
        ControlLook.SetFixedGradientDownTo(0x737C7E);
        ControlLook.SetFixedGradientDownMirrorFrom(0x737C7E);
        ControlLook.SetFixedGradientDownMirrorTo(0x627376);
      } else {
        ActiveCellColor = 0x808080;
        ActiveCellColorTo = clNone;
        SelectionColor = clHighlight;
        SelectionTextColor = clHighlightText;
        SearchFooter.SetColor(clBtnFace);
        SearchFooter.SetColorTo(clBtnFace);
      }
      break;
    }
  }
  // Runs for glCustom too, so a flat or metro scroll type has to be set after the look, not
  // before.
  SetScrollType(ssNormal);
  BorderColor = kLookBorderColor;
  Invalidate();
  if (!LoadingSettings) InvalidateFooterPanel();
}
