// The tab control of the common controls, as a model: items with texts and objects, one
// layout that gives every tab rectangle (single row with scroll arrows, or several rows with the
// selected row nearest the pages), hit testing, the page area, and selection by code (silent)
// or by the user (asking first, then notifying). Owner-drawn controls paint from it.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/runtime/String.h"

#include <functional>
#include <vector>

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

class TTabStrip {
 public:
  // Text width in pixels of the tab font; without it each character counts 7 pixels.
  std::function<int(const String&)> MeasureText;
  // Line height of the tab font.
  int TextHeight = 13;
  // The length a tab needs along the strip, from an owner that paints the tabs itself; when
  // set it replaces the text measure, the padding and the image space.
  std::function<int(int index)> MeasureItem;

  // items
  int Count() const { return static_cast<int>(FItems.size()); }
  // index is clamped into 0..Count.
  void Insert(int index, const String& text, void* object, int imageIndex);
  void Delete(int index);
  void Move(int from, int to);
  void Clear();
  const String& Text(int index) const;
  void SetText(int index, const String& text);
  void* Object(int index) const;
  int ImageIndex(int index) const;
  void SetImageIndex(int index, int imageIndex);
  bool Highlighted(int index) const;
  void SetHighlighted(int index, bool value);
  // Index of the item holding object, -1 when none.
  int IndexOfObject(const void* object) const;

  // Selected item, -1 for none. SetTabIndex selects without notification; an index outside
  // the items selects none.
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int index);
  // Selection by the user: OnChanging may refuse; OnChange follows a change. True when the
  // selection changed.
  bool SelectByUser(int index);
  std::function<bool()> OnChanging;
  std::function<void()> OnChange;

  // settings
  TTabPosition TabPosition() const { return FPosition; }
  void SetTabPosition(TTabPosition value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool value);
  // Fixed tab height (0: from the text and image); fixed width (0: from the text).
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int value);
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int value);
  // Rows are not stretched to the full width.
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool value);
  // The image space every tab reserves (0 x 0: no image list).
  void SetImageSize(int width, int height);
  void SetClientSize(int width, int height);
  int ClientWidth() const { return FWidth; }
  int ClientHeight() const { return FHeight; }

  // layout
  // The tab's rectangle in client coordinates; all zero for an invalid index. In a single row
  // tabs scrolled out lie left of 0 or beyond the arrows.
  TRect TabRect(int index) const;
  // The tab at a client point, -1 for none (the scroll arrows are no tab).
  int IndexOfTabAt(int x, int y) const;
  // The page area inside the frame.
  TRect DisplayRect() const;
  int RowCount() const;
  // Single row only: arrows show when the tabs do not fit.
  bool ScrollArrowsVisible() const;
  // The two arrows (left, right) at the strip's end; all zero when hidden.
  TRect ScrollArrowRect(bool right) const;
  int FirstVisible() const { return FFirstVisible; }
  // Scrolls by whole tabs (single row); clamped.
  void ScrollBy(int tabs);
  // Click on a scroll arrow at a client point; true when it was one.
  bool ClickArrow(int x, int y);

  static constexpr int kHorzPadding = 6;
  static constexpr int kArrowWidth = 17;

 private:
  struct TItem {
    String Text;
    void* Object = nullptr;
    int ImageIndex = -1;
    bool Highlighted = false;
  };
  void Invalidate() { FLayoutDirty = true; }
  void Layout() const;
  bool VerticalStrip() const;
  int ItemExtent(int index) const;
  int RowThickness() const;
  void CheckIndex(int index) const;

  std::vector<TItem> FItems;
  int FTabIndex = -1;
  TTabPosition FPosition = tpTop;
  bool FMultiLine = false;
  int FTabHeight = 0, FTabWidth = 0;
  bool FRaggedRight = false;
  int FImageWidth = 0, FImageHeight = 0;
  int FWidth = 200, FHeight = 150;
  int FFirstVisible = 0;
  mutable bool FLayoutDirty = true;
  mutable std::vector<TRect> FRects;
  mutable int FRows = 0;
  mutable bool FArrows = false;
};
