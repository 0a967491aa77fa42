// TAdvPanelGroup: the child panel list, the vertical and horizontal arrangements, the scroll bar
// and the mouse wheel.
#include "controls/panels/AdvPanelGroup.h"

#include "controls/foundation/EventGuard.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

namespace {
// Arranges the child panels either in rows of FColumns or in one horizontal line, shifted back by
// the scroll bar's position while the bar is visible. Changes to the group or a child go through
// UpdateScrollBar, which compares the panels' total extent with the group's size, and
// ArrangeControls, which places the panels and then raises the event. FUpdateCount above zero
// holds both back. The order is rebuilt from Controls() for each pass, while FPanels serves the
// destructor's clean-up.
constexpr int kScrollBarSize = 16;
}

TAdvPanelGroup::TAdvPanelGroup() {
  FScrollBar.SetParent(this);
  FScrollBar.SetKind(sbVertical);
  FScrollBar.SetAlign(alRight);
  FScrollBar.SetPosition(0);
  FScrollBar.SetVisible(false);
  FScrollBar.SetLargeChange(20);
  FScrollBar.SetSmallChange(2);
  FScrollBar.SetTabStop(false);
  // Ignores tracking codes, so panels move once, when the scroll ends. The clamped position goes
  // back through pos, so the caller sees the value really used.
  FScrollBar.OnScroll = [this](TScrollBar*, TScrollCode code, int& pos) {
    if (code != scEndScroll) return;
    FScrollBar.SetPosition(pos);
    ClampScrollPosition();
    pos = FScrollBar.Position();
    ArrangeControls();
  };
  PlaceScrollBar();
}

TAdvPanelGroup::~TAdvPanelGroup() {
  std::vector<TCustomAdvPanel*> panels;
  // Emptying the member first means a PanelFreed call during the deletes cannot disturb the vector
  // being walked.
  panels.swap(FPanels);
  for (TCustomAdvPanel* panel : panels) {
    // A panel that went elsewhere or freed itself is compared, never touched.
    const auto& children = Controls();
    if (std::find(children.begin(), children.end(), panel) == children.end()) continue;
    // Such a panel has already queued its own destruction, so deleting it here would destroy it
    // twice.
    if (panel->FreePending()) continue;
    delete panel;
  }
}

// ---- the child panels

void TAdvPanelGroup::InitPanels() {
  FPanels.clear();
  for (TCustomControl* child : Controls())
    if (auto* panel = dynamic_cast<TCustomAdvPanel*>(child)) FPanels.push_back(panel);
}

void TAdvPanelGroup::PanelFreed(TCustomAdvPanel* APanel) {
  FPanels.erase(std::remove(FPanels.begin(), FPanels.end(), APanel), FPanels.end());
}

std::vector<TCustomAdvPanel*> TAdvPanelGroup::SortedPanels(bool byLeft) const {
  std::vector<TCustomAdvPanel*> panels;
  for (TCustomControl* child : Controls())
    if (auto* panel = dynamic_cast<TCustomAdvPanel*>(child)) panels.push_back(panel);
  auto key = [this, byLeft](const TCustomAdvPanel* p) {
    // Rows follow Index when FCode is set, otherwise the current Top, so moving a panel up or down
    // can change its place. Equal keys keep child order because the sort is stable.
    return byLeft ? p->Left() : FCode ? p->Index() : p->Top();
  };
  std::stable_sort(panels.begin(), panels.end(),
                   [&](const TCustomAdvPanel* a, const TCustomAdvPanel* b) { return key(a) < key(b); });
  return panels;
}

void TAdvPanelGroup::ChildPanelChanged(TCustomAdvPanel*) {
  UpdateScrollBar();
  ArrangeControls();
}

// ---- arranging

void TAdvPanelGroup::ArrangeControls() {
  // FIsArranging drops nested calls, such as a ChildPanelChanged raised while a panel is being
  // placed.
  if (Loading() || FIsArranging || FUpdateCount > 0) return;
  FIsArranging = true;
  if (FGroupStyle == gsHorizontal) ArrangeHorizontal();
  else ArrangeVertical();
  FIsArranging = false;
  DoArrangedControls();
}

void TAdvPanelGroup::DoArrangedControls() {
  if (OnArrangedControls) GuardedEvent([this] { OnArrangedControls(this); });
}

// Placing and measuring share this walk, so the scroll range agrees with the layout. With two
// columns, padding 5, y 5 and visible heights 50, 80 and 30, the rows start at 5 and 90 and the
// result is 125. A hidden panel keeps its cell but adds no height.
int TAdvPanelGroup::WalkRows(const std::vector<TCustomAdvPanel*>& panels, int y,
                             const std::function<void(std::size_t, int)>& place) const {
  int rowHeight = -1;  // the tallest visible panel of the row so far; -1: none
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (place) place(i, y);
    if (panels[i]->Visible()) rowHeight = std::max(rowHeight, panels[i]->Height());
    bool rowEnd = (i + 1) % static_cast<std::size_t>(FColumns) == 0 || i + 1 == panels.size();
    if (rowEnd) {
      // A row with no visible panel takes no space, not even padding; a visible panel of height 0
      // still adds the padding.
      if (rowHeight >= 0) y += rowHeight + FVertPadding;
      rowHeight = -1;
    }
  }
  return y;
}

int TAdvPanelGroup::ArrangementTop() const {
  return FVertPadding + (Caption().Visible() ? Caption().Height() : 0);
}

void TAdvPanelGroup::ArrangeVertical() {
  if (FUpdateCount > 0) return;
  // Keeps UpdateScrollBar and nested arranging out while the panels change size.
  ++FUpdateCount;
  std::vector<TCustomAdvPanel*> panels = SortedPanels(false);
  bool scrolling = FScrollBar.Visible();
  int y = ArrangementTop() - (scrolling ? FScrollBar.Position() : 0);
  if (FScrollSmooth)
    for (TCustomAdvPanel* p : panels)
      if (p->Visible()) p->BeginUpdate();
  int bar = scrolling ? FScrollBar.Width() : 0;
  // The wide type keeps the padding product from overflowing int. For Width 316, bar 16, padding
  // 10 and two columns, column is 145 and width 135, giving lefts 10 and 155 with a gap of 10
  // after each panel.
  long long columns = FColumns;
  int column = ClampToInt((Width() - bar - FHorzPadding) / columns);
  int width = ClampToInt((Width() - (columns + 1) * FHorzPadding - bar) / columns);
  WalkRows(panels, y, [&](std::size_t i, int top) {
    TCustomAdvPanel* p = panels[i];
    int left = column * static_cast<int>(i % static_cast<std::size_t>(FColumns)) + FHorzPadding;
    p->SetBounds(left, top, p->Width(), p->Height());
    p->SetWidth(width);
  });
  for (TCustomAdvPanel* p : panels) {
    if (FScrollSmooth && p->Visible()) p->EndUpdate();
    p->Invalidate();
    for (TCustomControl* child : p->Controls()) child->Invalidate();
  }
  --FUpdateCount;
  Invalidate();
}

void TAdvPanelGroup::ArrangeHorizontal() {
  std::vector<TCustomAdvPanel*> panels = SortedPanels(true);
  bool scrolling = FScrollBar.Visible();
  int x = FHorzPadding - (scrolling ? FScrollBar.Position() : 0);
  int height = Height() - 2 * FVertPadding - (scrolling ? FScrollBar.Height() : 0);
  for (TCustomAdvPanel* p : panels) {
    p->SetBounds(x, FVertPadding, p->Width(), p->Height());
    p->SetHeight(height);
    // A hidden panel gets a position but does not advance x, so the next panel starts at the same
    // place.
    if (p->Visible()) x += p->Width() + FHorzPadding;
  }
  Invalidate();
}

// Equals the x at which ArrangeHorizontal would end unscrolled; order does not affect the sum.
int TAdvPanelGroup::TotalPanelWidth() const {
  int total = FHorzPadding;
  for (TCustomControl* child : Controls())
    if (auto* panel = dynamic_cast<TCustomAdvPanel*>(child); panel && panel->Visible())
      total += panel->Width() + FHorzPadding;
  return total;
}

int TAdvPanelGroup::TotalPanelHeight() const {
  return WalkRows(SortedPanels(false), ArrangementTop(), nullptr);
}

// ---- the scroll bar

void TAdvPanelGroup::PlaceScrollBar() {
  TRect r = AlignArea();
  if (FScrollBar.Kind() == sbVertical)
    FScrollBar.SetBounds(r.Right - kScrollBarSize, r.Top, kScrollBarSize, r.Height());
  else
    FScrollBar.SetBounds(r.Left, r.Bottom - kScrollBarSize, r.Width(), kScrollBarSize);
}

void TAdvPanelGroup::ClampScrollPosition() {
  // With Max 500 and a page of 200 the last position is 300, which puts the end of the content at
  // the group's edge. A page larger than the range gives Min.
  int last = std::max(FScrollBar.Min(), FScrollBar.Max() - FScrollBar.PageSize());
  if (FScrollBar.Position() > last) FScrollBar.SetPosition(last);
}

void TAdvPanelGroup::UpdateScrollBar() {
  if (FUpdateCount > 0) return;
  bool horizontal = FGroupStyle == gsHorizontal;
  FScrollBar.SetKind(horizontal ? sbHorizontal : sbVertical);
  FScrollBar.SetAlign(horizontal ? alBottom : alRight);
  PlaceScrollBar();
  int extent = horizontal ? Width() : Height();
  int total = horizontal ? TotalPanelWidth() : TotalPanelHeight();
  bool needed = extent < total;
  if (needed && total > 0) {
    // Page size and maximum must be set before the clamp, which reads both. When the bar is not
    // needed its old position stays, but the arranging methods count it only while the bar is
    // visible.
    FScrollBar.SetPageSize(extent);
    FScrollBar.SetLargeChange(extent / 3);
    FScrollBar.SetMax(total);
    ClampScrollPosition();
  }
  FScrollBar.SetVisible(needed);
  FScrollBar.Invalidate();
}

void TAdvPanelGroup::SetScrollPosition(int value) {
  FScrollBar.SetPosition(value);
  ClampScrollPosition();
  ArrangeControls();
}

bool TAdvPanelGroup::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
  if (!FScrollBar.Visible()) return TAdvPanel::DoMouseWheel(shift, delta, mousePos);
  int step = 2 * FScrollBar.SmallChange();
  // Only the sign of delta counts: a negative one scrolls forward by twice SmallChange, so 4 for
  // the initial value of 2.
  FScrollBar.SetPosition(FScrollBar.Position() + (delta < 0 ? step : -step));
  ClampScrollPosition();
  ArrangeControls();
  return true;
}

// ---- reactions and properties

void TAdvPanelGroup::Loaded() {
  TAdvPanel::Loaded();
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
  UpdateScrollBar();
  ArrangeControls();
  // Records the panels that the destructor will delete if they are still children.
  InitPanels();
}

void TAdvPanelGroup::Resize() {
  TAdvPanel::Resize();
  PlaceScrollBar();
  UpdateScrollBar();
  ArrangeControls();
}

void TAdvPanelGroup::StateChanged() {
  PlaceScrollBar();
  ArrangeControls();
  UpdateScrollBar();
}

void TAdvPanelGroup::SetGroupStyle(TGroupStyle value) {
  if (value == FGroupStyle) return;
  FGroupStyle = value;
  // The bar must change axis and range first, because arranging reads its visibility, position and
  // thickness.
  UpdateScrollBar();
  ArrangeControls();
}

void TAdvPanelGroup::SetHorzPadding(int value) {
  if (value == FHorzPadding) return;
  FHorzPadding = value;
  ArrangeControls();
}

void TAdvPanelGroup::SetVertPadding(int value) {
  if (value == FVertPadding) return;
  FVertPadding = value;
  ArrangeControls();
}

void TAdvPanelGroup::SetColumns(int value) {
  // Zero would cause a division by zero in ArrangeVertical and WalkRows, so such values leave the
  // old count in place.
  if (value <= 0) return;
  FColumns = value;
  UpdateScrollBar();
  ArrangeControls();
  // Measures again because arranging sets new panel widths, and a panel whose height changes with
  // its width alters the total.
  UpdateScrollBar();
}

void TAdvPanelGroup::SetMouseWheelDelta(int value) {
  if (value == FMouseWheelDelta) return;
  FMouseWheelDelta = value;
  // The wheel step is twice this value: 10 scrolls by 20.
  FScrollBar.SetSmallChange(value);
}
