// The tab strip model: items, layout, hit testing and selection.
#include "platform/windows/TabStrip.h"

#include "platform/runtime/Exceptions.h"

#include <algorithm>

namespace {
// Keeps the tabs in a vector beside a selected index and a first visible tab, and derives their
// rectangles lazily. Changes that affect geometry only mark the layout stale; the next query, such
// as TabRect, IndexOfTabAt or DisplayRect, runs Layout, which rebuilds the cached rectangles, row
// count and arrow flag. Insert, Delete and Move also adjust the selected index so that it stays
// with its item. This margin separates the strip from the client edges and is taken off both ends
// of its length.
constexpr int kStripMargin = 2;
}

// Guards the item accessors, Delete and Move by throwing. TabRect and the selection methods accept
// a bad index instead and return a zero rectangle, select nothing or refuse.
void TTabStrip::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

void TTabStrip::Insert(int index, const String& text, void* object, int imageIndex) {
  index = std::clamp(index, 0, Count());
  FItems.insert(FItems.begin() + index, TItem{text, object, imageIndex, false});
  // Keeps the same item selected: with tab 2 selected, an insert at 1 makes it tab 3. An index of
  // -1 is never raised, as index is at least 0 here.
  if (FTabIndex >= index) ++FTabIndex;
  // The first item of an empty strip becomes the selected one.
  if (Count() == 1) FTabIndex = 0;
  Invalidate();
}

void TTabStrip::Delete(int index) {
  CheckIndex(index);
  FItems.erase(FItems.begin() + index);
  // Deleting the selected tab leaves none selected; no neighbour takes over and OnChange is not
  // called.
  if (FTabIndex == index)
    FTabIndex = -1;
  else if (FTabIndex > index)
    --FTabIndex;
  // The first visible tab must stay a valid index after the list shrinks; the inner max keeps the
  // upper bound at 0 for an empty strip.
  FFirstVisible = std::clamp(FFirstVisible, 0, std::max(0, Count() - 1));
  Invalidate();
}

void TTabStrip::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  if (from == to) return;
  // Copied out before the erase destroys the original. The target is the item's final index:
  // moving 0 to 2 in A B C D gives B C A D.
  TItem item = FItems[static_cast<std::size_t>(from)];
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, item);
  // The selection follows its item. With tab 1 selected, moving 0 to 2 closes the gap before it
  // and makes it tab 0.
  if (FTabIndex == from)
    FTabIndex = to;
  else if (from < FTabIndex && to >= FTabIndex)
    --FTabIndex;
  else if (from > FTabIndex && to <= FTabIndex)
    ++FTabIndex;
  Invalidate();
}

void TTabStrip::Clear() {
  FItems.clear();
  FTabIndex = -1;
  FFirstVisible = 0;
  Invalidate();
}

const String& TTabStrip::Text(int index) const {
  CheckIndex(index);
  return FItems[static_cast<std::size_t>(index)].Text;
}

void TTabStrip::SetText(int index, const String& text) {
  CheckIndex(index);
  FItems[static_cast<std::size_t>(index)].Text = text;
  Invalidate();
}

void* TTabStrip::Object(int index) const {
  CheckIndex(index);
  return FItems[static_cast<std::size_t>(index)].Object;
}

int TTabStrip::ImageIndex(int index) const {
  CheckIndex(index);
  return FItems[static_cast<std::size_t>(index)].ImageIndex;
}

void TTabStrip::SetImageIndex(int index, int imageIndex) {
  CheckIndex(index);
  FItems[static_cast<std::size_t>(index)].ImageIndex = imageIndex;
  Invalidate();
}

bool TTabStrip::Highlighted(int index) const {
  CheckIndex(index);
  return FItems[static_cast<std::size_t>(index)].Highlighted;
}

// The flag plays no part in the layout, so the cached rectangles stay valid.
void TTabStrip::SetHighlighted(int index, bool value) {
  CheckIndex(index);
  FItems[static_cast<std::size_t>(index)].Highlighted = value;
}

int TTabStrip::IndexOfObject(const void* object) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<std::size_t>(i)].Object == object) return i;
  return -1;
}

void TTabStrip::SetTabIndex(int index) {
  int next = index >= 0 && index < Count() ? index : -1;
  if (next == FTabIndex) return;
  FTabIndex = next;
  // The selected row moves next to the pages.
  if (FMultiLine) Invalidate();
}

// Reselecting the current tab returns false without calling OnChanging. The new index is already
// in place when OnChange runs, so a handler can read it from TabIndex.
bool TTabStrip::SelectByUser(int index) {
  if (index < 0 || index >= Count() || index == FTabIndex) return false;
  if (OnChanging && !OnChanging()) return false;
  SetTabIndex(index);
  if (OnChange) OnChange();
  return true;
}

void TTabStrip::SetTabPosition(TTabPosition value) {
  FPosition = value;
  Invalidate();
}
void TTabStrip::SetMultiLine(bool value) {
  FMultiLine = value;
  // The scroll position only has meaning in a single row, so switching modes starts again at the
  // first tab.
  FFirstVisible = 0;
  Invalidate();
}
void TTabStrip::SetTabHeight(int value) {
  // Negative values become 0, which means automatic height.
  FTabHeight = std::max(0, value);
  Invalidate();
}
void TTabStrip::SetTabWidth(int value) {
  FTabWidth = std::max(0, value);
  Invalidate();
}
void TTabStrip::SetRaggedRight(bool value) {
  FRaggedRight = value;
  Invalidate();
}
void TTabStrip::SetImageSize(int width, int height) {
  FImageWidth = std::max(0, width);
  FImageHeight = std::max(0, height);
  Invalidate();
}
void TTabStrip::SetClientSize(int width, int height) {
  FWidth = std::max(0, width);
  FHeight = std::max(0, height);
  Invalidate();
}

bool TTabStrip::VerticalStrip() const {
  return FPosition == tpLeft || FPosition == tpRight;
}

// Size of one row across the strip, so a vertical strip counts the image's width. With a text
// height of 13 and a 16 pixel image it is 22.
int TTabStrip::RowThickness() const {
  if (FTabHeight > 0) return FTabHeight;
  int image = VerticalStrip() ? FImageWidth : FImageHeight;
  return std::max(TextHeight, image) + 6;
}

// Size along the strip; a fixed width wins over MeasureItem, which wins over the text. With
// neither those nor MeasureText, a 4 character text takes 28 + 12 = 40 pixels, and a 16 pixel
// image adds 22.
int TTabStrip::ItemExtent(int index) const {
  if (FTabWidth > 0) return FTabWidth;
  if (MeasureItem) return MeasureItem(index);
  const String& text = FItems[static_cast<std::size_t>(index)].Text;
  int w = MeasureText ? MeasureText(text) : 7 * static_cast<int>(text.size());
  int image = VerticalStrip() ? FImageHeight : FImageWidth;
  return w + 2 * kHorzPadding + (image > 0 ? image + kHorzPadding : 0);
}

void TTabStrip::Layout() const {
  if (!FLayoutDirty) return;
  // Cleared before any measuring, so a MeasureItem or MeasureText callback that asks for geometry
  // does not start Layout again.
  FLayoutDirty = false;
  int n = Count();
  FRects.assign(static_cast<std::size_t>(n), TRect{});
  FRows = n > 0 ? 1 : 0;
  FArrows = false;
  if (n == 0) return;
  bool vertical = VerticalStrip();
  int length = (vertical ? FHeight : FWidth) - 2 * kStripMargin;
  int thick = RowThickness();
  // Positions along the strip per row.
  std::vector<int> row(static_cast<std::size_t>(n)), start(static_cast<std::size_t>(n));
  std::vector<int> extent(static_cast<std::size_t>(n));
  int total = 0;
  for (int i = 0; i < n; ++i) {
    extent[static_cast<std::size_t>(i)] = ItemExtent(i);
    total += extent[static_cast<std::size_t>(i)];
  }
  if (FMultiLine || vertical) {
    int r = 0, pos = 0;
    for (int i = 0; i < n; ++i) {
      int e = extent[static_cast<std::size_t>(i)];
      // The pos > 0 test lets a tab longer than the strip have a row to itself instead of leaving
      // an empty row before it. With length 196 and tabs of 80, the third would end at 240 and
      // wraps.
      if (pos > 0 && pos + e > length) {
        ++r;
        pos = 0;
      }
      row[static_cast<std::size_t>(i)] = r;
      start[static_cast<std::size_t>(i)] = pos;
      pos += e;
    }
    FRows = r + 1;
    // Rows other than the last are stretched to the full length unless ragged.
    if (!FRaggedRight && FRows > 1) {
      // Visits every row, the last included, and spreads its unused length over its tabs.
      for (int rr = 0; rr < FRows; ++rr) {
        int first = -1, last = -1, used = 0;
        for (int i = 0; i < n; ++i)
          if (row[static_cast<std::size_t>(i)] == rr) {
            if (first < 0) first = i;
            last = i;
            used += extent[static_cast<std::size_t>(i)];
          }
        int extra = length - used, count = last - first + 1;
        if (first < 0 || extra <= 0) continue;
        int shift = 0;
        for (int i = first; i <= last; ++i) {
          // The difference of two running shares makes the parts add up to exactly extra despite
          // integer division: 10 pixels over 3 tabs give 3, 3 and 4.
          int add = extra * (i - first + 1) / count - extra * (i - first) / count;
          start[static_cast<std::size_t>(i)] += shift;
          extent[static_cast<std::size_t>(i)] += add;
          shift += add;
        }
      }
    }
    // The selected tab's row is the one next to the pages.
    int selRow = FTabIndex >= 0 ? row[static_cast<std::size_t>(FTabIndex)] : FRows - 1;
    for (int i = 0; i < n; ++i) {
      int rr = row[static_cast<std::size_t>(i)];
      // Rotates the rows so that the selected one gets FRows - 1, the innermost place. With 3 rows
      // and row 1 selected, rows 0, 1, 2 become 1, 2, 0. Adding 2 * FRows keeps the operand of %
      // from being negative.
      row[static_cast<std::size_t>(i)] = (rr - selRow - 1 + 2 * FRows) % FRows;
    }
  } else {
    FArrows = total > length;
    int pos = 0;
    // Starts left of zero by the extents of the scrolled-out tabs, so the first visible one lands
    // at 0: two hidden tabs of 40 and 50 give -90.
    for (int i = 0; i < FFirstVisible && i < n; ++i) pos -= extent[static_cast<std::size_t>(i)];
    for (int i = 0; i < n; ++i) {
      row[static_cast<std::size_t>(i)] = 0;
      start[static_cast<std::size_t>(i)] = pos;
      pos += extent[static_cast<std::size_t>(i)];
    }
  }
  for (int i = 0; i < n; ++i) {
    int a = kStripMargin + start[static_cast<std::size_t>(i)];
    int b = a + extent[static_cast<std::size_t>(i)];
    int rr = row[static_cast<std::size_t>(i)];
    TRect r;
    // Row 0 lies at the outer edge and higher rows go inward; bottom and right strips count back
    // from the far edge. On top with a thickness of 19, row 1 spans 21 to 40.
    switch (FPosition) {
      case tpTop: r = {a, kStripMargin + rr * thick, b, kStripMargin + (rr + 1) * thick}; break;
      case tpBottom:
        r = {a, FHeight - kStripMargin - (rr + 1) * thick, b, FHeight - kStripMargin - rr * thick};
        break;
      case tpLeft: r = {kStripMargin + rr * thick, a, kStripMargin + (rr + 1) * thick, b}; break;
      case tpRight:
        r = {FWidth - kStripMargin - (rr + 1) * thick, a, FWidth - kStripMargin - rr * thick, b};
        break;
    }
    FRects[static_cast<std::size_t>(i)] = r;
  }
}

TRect TTabStrip::TabRect(int index) const {
  if (index < 0 || index >= Count()) return {};
  Layout();
  return FRects[static_cast<std::size_t>(index)];
}

int TTabStrip::IndexOfTabAt(int x, int y) const {
  Layout();
  // The arrows lie over the tabs, so a point on one must be ruled out before the rectangles are
  // searched.
  if (FArrows && (ScrollArrowRect(false).Contains(x, y) || ScrollArrowRect(true).Contains(x, y)))
    return -1;
  for (int i = 0; i < Count(); ++i) {
    const TRect& r = FRects[static_cast<std::size_t>(i)];
    if (!FMultiLine && !VerticalStrip() && (r.Right <= 0 || r.Left >= FWidth)) continue;
    if (r.Contains(x, y)) return i;
  }
  return -1;
}

int TTabStrip::RowCount() const {
  Layout();
  return FRows;
}

TRect TTabStrip::DisplayRect() const {
  Layout();
  // An empty strip takes no space. One top row of 19 gives 21, and the page area then starts at
  // 25.
  int strip = Count() > 0 ? kStripMargin + FRows * RowThickness() : 0;
  TRect r{4, 4, FWidth - 4, FHeight - 4};
  switch (FPosition) {
    case tpTop: r.Top = strip + 4; break;
    case tpBottom: r.Bottom = FHeight - strip - 4; break;
    case tpLeft: r.Left = strip + 4; break;
    case tpRight: r.Right = FWidth - strip - 4; break;
  }
  return r;
}

bool TTabStrip::ScrollArrowsVisible() const {
  Layout();
  return FArrows;
}

// Both arrows sit side by side at the right end: for a width of 200 the left one covers 164 to 181
// and the right one 181 to 198.
TRect TTabStrip::ScrollArrowRect(bool right) const {
  Layout();
  if (!FArrows) return {};
  int thick = RowThickness();
  int top = FPosition == tpBottom ? FHeight - kStripMargin - thick : kStripMargin;
  int h = std::min(thick, 17);
  int left = FWidth - 2 * kArrowWidth - kStripMargin + (right ? kArrowWidth : 0);
  return {left, top, left + kArrowWidth, top + h};
}

void TTabStrip::ScrollBy(int tabs) {
  // The last tab may scroll all the way to the start of the strip.
  int next = std::clamp(FFirstVisible + tabs, 0, std::max(0, Count() - 1));
  if (next == FFirstVisible) return;
  FFirstVisible = next;
  Invalidate();
}

// Returns true for a hit even when the strip is already at its end and ScrollBy changes nothing.
bool TTabStrip::ClickArrow(int x, int y) {
  Layout();
  if (!FArrows) return false;
  if (ScrollArrowRect(false).Contains(x, y)) {
    ScrollBy(-1);
    return true;
  }
  if (ScrollArrowRect(true).Contains(x, y)) {
    ScrollBy(1);
    return true;
  }
  return false;
}
