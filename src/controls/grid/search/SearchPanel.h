// The search footer's bar: TSearchPanel, 32 pixels along the grid's bottom with a close button,
// the search edit TRetEdit, find-next, find-previous and highlight buttons and a match-case box.
// The panel only raises events; the grid searches in its handlers.
#pragma once

#include "controls/grid/search/GridButtons.h"

#include "platform/windows/Edit.h"

#include <functional>
#include <memory>

class TAdvStringGrid;

// An edit that hands Return to OnReturn and Control+Return to OnCtrlReturn, and never types a
// line break.
class TRetEdit : public TCustomEdit {
public:
  std::function<void(TRetEdit*)> OnReturn, OnCtrlReturn;
  bool WantsSpecialKey(TKey Key) const override { return Key == VK_RETURN; }

protected:
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
};

class TSearchPanel : public TCustomControl {
public:
  // The height of a shown panel.
  static constexpr int kHeight = 32;

  explicit TSearchPanel(TAdvStringGrid* Grid);
  ~TSearchPanel() override;

  TRetEdit& Edit() { return *FEdit; }
  TAdvGridButton& ForwardButton() { return *FForward; }
  TAdvGridButton& BackwardButton() { return *FBackward; }
  TAdvGridButton& ExitButton() { return *FExit; }
  TAdvGridButton& HighlightButton() { return *FHighlight; }
  TAdvCheckBox& MatchCaseBox() { return *FMatchCase; }

  // Filled from the grid's SearchFooter; Layout applies them.
  String FindNextCaption, FindPrevCaption, HighlightCaption, MatchCaseCaption;
  String FindNextHint, FindPrevHint, CloseHint, HighlightHint;
  // Mirrors every child's position: a panel made under a right-to-left locale starts so.
  bool RightToLeft = false;
  // Places the children and gives them captions and hints (OnCreated follows the first layout,
  // when the panel gets its window).
  void Layout();

  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);

  std::function<void(TSearchPanel*)> OnForwardClick, OnBackwardClick, OnEditChange, OnExitClick,
      OnHighlightClick, OnCreated;

protected:
  void Paint() override;
  void CreateWnd() override;
  void Resize() override;

private:
  void EditChanged();
  // Left as the layout gives it, mirrored in right-to-left mode.
  void Place(TCustomControl& Child, int Left, int Top, int Width, int Height);
  TAdvStringGrid* FGrid;
  std::unique_ptr<TRetEdit> FEdit;
  std::unique_ptr<TAdvGridButton> FForward, FBackward, FExit, FHighlight;
  std::unique_ptr<TAdvCheckBox> FMatchCase;
  TColor FColorTo = clNone;
};

// A glyph of the search panel by its resource name ("ASGARDOWN", ...); EResNotFound when the
// share folder lacks it.
TPixelImage SearchPanelGlyph(const String& Name);
