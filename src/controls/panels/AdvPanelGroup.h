// TAdvPanelGroup: a panel that arranges the panels placed on it, top to bottom in one or more
// columns or left to right in one row, and scrolls the arrangement with its own scroll bar and
// the mouse wheel.
#pragma once

#include "controls/panels/AdvPanel.h"
#include "platform/windows/ScrollBar.h"

#include <cstddef>
#include <functional>
#include <vector>

enum TGroupStyle { gsVertical, gsHorizontal };

class TAdvPanelGroup : public TAdvPanel {
public:
  TAdvPanelGroup();
  // Frees the panels found by InitPanels (created with new) that are still its children, except
  // those whose close button has queued their own destruction.
  ~TAdvPanelGroup() override;

  // The panels among the child controls, in child order.
  void InitPanels();
  int PanelCount() const { return static_cast<int>(FPanels.size()); }
  // A child panel collapsed, expanded, closed, was moved or sized, or sized itself.
  void ChildPanelChanged(TCustomAdvPanel* APanel);
  // A child panel is being destroyed: the group no longer frees it.
  void PanelFreed(TCustomAdvPanel* APanel);
  void ArrangeControls();
  void UpdateScrollBar();
  void Loaded() override;
  void StateChanged() override;

  // HorzPadding plus every visible child panel's Width and HorzPadding.
  int TotalPanelWidth() const;
  // The height the vertical arrangement takes: from the group's top to below its last row.
  int TotalPanelHeight() const;

  TGroupStyle GroupStyle() const { return FGroupStyle; }
  void SetGroupStyle(TGroupStyle value);
  int HorzPadding() const { return FHorzPadding; }
  void SetHorzPadding(int value);
  int VertPadding() const { return FVertPadding; }
  void SetVertPadding(int value);
  int Columns() const { return FColumns; }
  // Values below 1 are ignored.
  void SetColumns(int value);
  bool ScrollSmooth() const { return FScrollSmooth; }
  void SetScrollSmooth(bool value) { FScrollSmooth = value; }
  int MouseWheelDelta() const { return FMouseWheelDelta; }
  // Also the scroll bar's SmallChange.
  void SetMouseWheelDelta(int value);
  TAdvPanelSettings& DefaultPanel() { return FDefaultPanel; }
  void SetDefaultPanel(const TAdvPanelSettings& value) { FDefaultPanel.Assign(value); }
  // Sort by the panels' Index instead of their Top.
  bool Code() const { return FCode; }
  void SetCode(bool value) { FCode = value; }
  bool IsArranging() const { return FIsArranging; }
  int ScrollPosition() const { return FScrollBar.Position(); }
  void SetScrollPosition(int value);
  TScrollBar& ScrollBar() { return FScrollBar; }

  TPanelNotifyEvent OnArrangedControls;

protected:
  virtual void DoArrangedControls();
  void Resize() override;
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;

private:
  // The child panels (not the scroll bar or other controls) in child order, stably sorted by
  // Left (byLeft), by Index (Code) or by Top.
  std::vector<TCustomAdvPanel*> SortedPanels(bool byLeft) const;
  // Walks the rows of the vertical arrangement from y on, calling place with each panel's index
  // and its row's top before reading the panel's size; a row advances y by its tallest visible
  // panel and VertPadding. Returns the y below the last row.
  int WalkRows(const std::vector<TCustomAdvPanel*>& panels, int y,
               const std::function<void(std::size_t, int)>& place) const;
  // VertPadding, below the caption when it shows.
  int ArrangementTop() const;
  void ArrangeVertical();
  void ArrangeHorizontal();
  void PlaceScrollBar();
  // Keeps the scroll position within the last page.
  void ClampScrollPosition();

  int FUpdateCount = 0;
  int FHorzPadding = 8;
  int FVertPadding = 8;
  TGroupStyle FGroupStyle = gsVertical;
  bool FIsArranging = false;
  TScrollBar FScrollBar;
  std::vector<TCustomAdvPanel*> FPanels;
  TAdvPanelSettings FDefaultPanel;
  int FColumns = 1;
  bool FCode = false;
  bool FScrollSmooth = false;
  int FMouseWheelDelta = 0;
};
