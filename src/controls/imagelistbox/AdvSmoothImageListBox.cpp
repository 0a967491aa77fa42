// TAdvSmoothImageListBox: construction, the flow settings, the layout into the display list, the
// scroll position and its range, selection and the child scroll bar.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/runtime/MathUtils.h"

#include <algorithm>

using namespace RidIZER;

namespace {

// The system's scroll bar thickness.
constexpr int kScrollBarThickness = 17;

}  // namespace

// Lays out items in rows or columns, scrolls them and tracks the selected one. UpdateDisplayList
// is the centre: it turns the items into display list entries with a fixed LayoutRect and a
// scrolled Rect, and setters, scrolling and resizing go back to it. Scroll range and position are
// derived from LayoutRect, while hit tests and the visible range read Rect, so those are valid
// only after a layout. FScrollPosition is where the content stands and FScrollTarget where it
// should end up. The loader state is shared, and its mutex guards the writing of the scrolled
// rectangles.
TAdvSmoothImageListBox::TAdvSmoothImageListBox()
    : FItems(std::make_unique<TAdvSmoothImageListBoxItems>(this)),
      FTopLayerItems(std::make_unique<TAdvSmoothImageListBoxTopLayerItems>(this)),
      FItemAppearance(std::make_unique<TAdvSmoothImageListBoxItemAppearance>(this)),
      FHeader(std::make_unique<TAdvSmoothImageListBoxHeader>(this)),
      FFooter(std::make_unique<TAdvSmoothImageListBoxFooter>(this)),
      FDefaultHTMLText(std::make_unique<TAdvSmoothImageListBoxHTMLText>(this)),
      FScrollIndicator(std::make_unique<TAdvSmoothImageListBoxIndicator>(this)),
      FScrollBar(std::make_unique<TScrollBar>()),
      FCachedDefaultImage(std::make_unique<TGPBitmap>(0, 0)),
      FLoaderState(std::make_shared<TImageLoaderState>()) {
  FLoaderState->ListBox = this;
  SetBounds(Left(), Top(), 600, 450);
  SetTabStop(true);
  // Border and shadow of the fill enter InnerRect and the item origin, so a changed fill needs a
  // new layout and not just a repaint.
  FFill.OnChange = [this](TGDIPFill*) {
    UpdateDisplayList();
    Invalidate();
  };
  FDefaultImage.OnChange = [this](TGraphic*) { DefaultImageChanged(); };
  FScrollBar->SetKind(sbVertical);
  FScrollBar->SetBounds(0, 0, kScrollBarThickness, 100);
  FScrollBar->SetSmallChange(20);
  FScrollBar->SetLargeChange(40);
  // While the bar is hidden ScrollBarThickness is 0; UpdateScrollBar decides when it appears.
  FScrollBar->SetVisible(false);
  FScrollBar->SetParent(this);
  FScrollBar->OnScroll = [this](TScrollBar* bar, TScrollCode code, int& pos) {
    ScrollBarScroll(bar, code, pos);
  };
  FAnimationTimer = std::make_unique<TTimer>();
  FAnimationTimer->SetInterval(1);
  FAnimationTimer->OnTimer = [this](TTimer*) { AnimationTick(); };
}

TAdvSmoothImageListBox::~TAdvSmoothImageListBox() {
  // Makes UpdateDisplayList return at once, so change notifications during the teardown lay out
  // nothing.
  FDestroying = true;
  // Pictures the loader handed over but not yet published are dropped with the list box.
  FLoaderState->ListBox = nullptr;
  StopLoaderThread();
  if (FOleDragDrop) RevokeDragDrop();
  // The timer's handler captures this, so the timer goes before the data its tick could use.
  FAnimationTimer.reset();
  FScrollBar->SetParent(static_cast<TCustomControl*>(nullptr));
  // Entries hold plain pointers to items, so the list is emptied before the items are freed.
  FDisplayList.Clear();
  FItems.reset();
}

String TAdvSmoothImageListBox::Version() const { return u"2.4.1.0"; }

// Writes the plain settings straight to the fields instead of through the setters, which would lay
// out and repaint for each; one layout at the end covers them. The scroll position and target are
// not copied.
void TAdvSmoothImageListBox::Assign(const TAdvSmoothImageListBox& source) {
  if (&source == this) return;
  FZoomAnimationFactor = source.FZoomAnimationFactor;
  FScrollType = source.FScrollType;
  FAutoHideNavigator = source.FAutoHideNavigator;
  FThreadLoading = source.ThreadLoading();
  FAnimationFactor = source.FAnimationFactor;
  FItems->Assign(*source.FItems);
  FFill.Assign(source.FFill);
  // The base version is called by name because this class's SetTransparent would start a layout
  // with the settings half copied.
  TCustomControl::SetTransparent(source.Transparent());
  FDefaultImage.Assign(&source.FDefaultImage);
  FRows = source.FRows;
  FColumns = source.FColumns;
  FSelectedItemIndex = source.FSelectedItemIndex;
  FHeader->Assign(*source.FHeader);
  FFooter->Assign(*source.FFooter);
  FDefaultHTMLText->Assign(*source.FDefaultHTMLText);
  FTopLayerItems->Assign(*source.FTopLayerItems);
  FZoomOnDblClick = source.FZoomOnDblClick;
  FZoomOnTop = source.FZoomOnTop;
  FShowScrollBar = source.FShowScrollBar;
  FKeyBoardLookUp = source.FKeyBoardLookUp;
  FSorted = source.FSorted;
  FZoomMode = source.FZoomMode;
  FHover = source.FHover;
  FMultiSelect = source.FMultiSelect;
  FShowFocus = source.FShowFocus;
  FFocusColor = source.FFocusColor;
  UpdateDisplayList();
  Invalidate();
}

void TAdvSmoothImageListBox::SetTransparent(bool v) {
  if (v == Transparent()) return;
  TCustomControl::SetTransparent(v);
  UpdateDisplayList();
  Invalidate();
}

// Setting one flow count clears the other, so through these two setters at most one of rows and
// columns is non-zero. A value equal to the current one changes nothing, not even the other count.
void TAdvSmoothImageListBox::SetColumns(int v) {
  if (v == FColumns) return;
  FRows = 0;
  FColumns = v;
  AfterFlowChange();
}

void TAdvSmoothImageListBox::SetRows(int v) {
  if (v == FRows) return;
  FColumns = 0;
  FRows = v;
  AfterFlowChange();
}

// The fill bitmaps are rebuilt first, then the items are laid out for the new flow and repainted.
void TAdvSmoothImageListBox::AfterFlowChange() {
  FItemAppearance->RebuildFillBitmaps();
  UpdateDisplayList();
  Invalidate();
}

// --- geometry ----------------------------------------------------------------------------------

TRect TAdvSmoothImageListBox::InnerRect() const {
  TRect r{0, 0, Width() - 1, Height() - 1};
  if (FFill.BorderColor() != clNone && !Transparent()) {
    // Half the border, rounded up, lies inside: widths 1 and 2 inset by 1, 3 and 4 by 2. A 600 x
    // 450 control with border 3 gives 2, 2, 597, 447.
    int inset = FFill.BorderWidth() == 1 ? 1 : (FFill.BorderWidth() + 1) / 2;
    r = {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
  }
  return r;
}

// A border without a colour, or on a transparent control, takes no room; the layout relies on the
// 0. ShadowOffset follows the same rule.
int TAdvSmoothImageListBox::BorderWidth() const {
  return FFill.BorderColor() == clNone || Transparent() ? 0 : FFill.BorderWidth();
}

int TAdvSmoothImageListBox::ShadowOffset() const {
  return FFill.ShadowColor() == clNone || Transparent() ? 0 : FFill.ShadowOffset();
}

int TAdvSmoothImageListBox::ScrollBarThickness() const {
  if (!FScrollBar->Visible() || !FShowScrollBar) return 0;
  return FScrollBar->Kind() == sbHorizontal ? FScrollBar->Height() : FScrollBar->Width();
}

// The part of the client area between header and footer where items can be hit. The scroll bar's
// thickness comes off the height when FRows is set, because the bar then lies at the bottom, and
// off the width otherwise.
TGPRectF TAdvSmoothImageListBox::ItemsArea() const {
  TRect r = InnerRect();
  int s = ShadowOffset(), t = ScrollBarThickness();
  int hh = FHeader->VisibleHeight(), fh = FFooter->VisibleHeight();
  int hb = FHeader->BorderWidth(), fb = FFooter->BorderWidth();
  double height = r.Bottom - r.Top - fh - fb - hb - s - hh - (FRows != 0 ? t : 0);
  double width = r.Right - r.Left - s - (FRows == 0 ? t : 0);
  return MakeGPRectF(float(r.Left), float(r.Top + hh + hb), float(width), float(height));
}

// Tests against the whole control, so an item hidden under the header still counts as in view. The
// comparisons are strict: with height 100, Y = -100 only touches the top edge and is out, Y = -99
// is in.
bool TAdvSmoothImageListBox::RectInView(const TGPRectF& r) const {
  return -r.Height < r.Y && r.Y < float(Height()) && -r.Width < r.X && r.X < float(Width());
}

// --- layout ------------------------------------------------------------------------------------

void TAdvSmoothImageListBox::UpdateDisplayList() {
  // Stays false on each early return below; only a completed layout sets it again.
  FLayoutValid = false;
  if (FDestroying || BothFlows()) return;
  if (FItems->Count() == 0) {
    FDisplayList.Clear();
    return;
  }
  const TAdvSmoothImageListBoxItemAppearance& look = *FItemAppearance;
  const bool horizontal = HorizontalFlow();
  const TRect R = InnerRect();
  const double b = BorderWidth(), s = ShadowOffset();
  const double SS = look.Splitter().Spacing(), SZ = look.Splitter().Size();
  const double HS = look.ItemHorizontalSpacing(), VS = look.ItemVerticalSpacing();
  const double SB = ScrollBarThickness();
  const double W = look.EffectiveItemWidth(), H = look.EffectiveItemHeight();
  const double hh = FHeader->VisibleHeight(), fh = FFooter->VisibleHeight();
  const int rows = FRows, columns = FlowColumns();
  const double x0 = HS + b, y0 = hh + VS + b;
  double x = x0, y = y0;
  int c = 0, r = 0;
  FDisplayList.Clear();
  // First pass: places the entries as if unscrolled. x and y are the next free slot, r and c count
  // the slots used in the current column or row.
  for (int i = 0; i < FItems->Count(); ++i) {
    TAdvSmoothImageListBoxItem* item = FItems->Items(i);
    if (item->Splitter()) {
      TGPRectF bar;
      if (horizontal) {
        // A partly filled column (r > 0) must be closed first; after a full one x has already
        // moved on. With W 100, HS 10, SS 20 and x at 10, a part column gives 140; a full one has
        // moved x to 120 and also gives 140.
        x = r > 0 ? x + W + HS + SS : x + SS;
        y = y0;
        // Centres the bar in the gap: with the next column at 140, HS 10, SS 20 and SZ 4 it starts
        // at 123 and its middle is 125, halfway between 110 and 140.
        bar = MakeGPRectF(float(x - SZ / 2 - (HS + SS) / 2), float(hh + b), float(SZ),
                          float(R.Bottom - s - b - R.Top - fh - hh - SB));
        r = 0;
      } else {
        y = c > 0 ? y + H + VS + SS : y + SS;
        x = x0;
        bar = MakeGPRectF(float(b), float(y - SZ / 2 - (VS + SS) / 2),
                          float(R.Right - s - b - R.Left - SB), float(SZ));
        c = 0;
      }
      TAdvSmoothImageListBoxDisplayListItem* entry = FDisplayList.AddEntry();
      entry->Item = item;
      entry->LayoutRect = bar;
      entry->Kind = 1;
    } else if (item->Visible() && !item->GroupCollapsed) {
      // Hidden items and those of a collapsed group get no entry and use no slot, so a position in
      // the display list is not an item index.
      TAdvSmoothImageListBoxDisplayListItem* entry = FDisplayList.AddEntry();
      entry->Item = item;
      entry->LayoutRect = MakeGPRectF(float(x), float(y), float(W), float(H));
      entry->Kind = 0;
      if (horizontal) {
        y += H + VS;
        // With 2 rows, items 0 and 1 fill the first column and item 2 starts the next one at y0.
        if (++r == rows) r = 0, y = y0, x += W + HS;
      } else {
        x += W + HS;
        if (++c == columns) c = 0, x = x0, y += H + VS;
      }
    }
  }
  // Needs the finished first pass: the position is clamped to a range computed from the last
  // entry's LayoutRect.
  const float p = float(CurrentScrollPosition());
  {
    std::lock_guard<std::mutex> lock(FLoaderState->Mutex);
    for (int i = 0; i < FDisplayList.Count(); ++i) {
      TAdvSmoothImageListBoxDisplayListItem* entry = FDisplayList.EntryAt(i);
      // Second pass: Rect is LayoutRect moved by the scroll position along the flow's scroll axis.
      // LayoutRect itself stays unscrolled, so the range does not shift with the position.
      entry->Rect = entry->LayoutRect;
      if (horizontal) entry->Rect.X -= p; else entry->Rect.Y -= p;
      entry->Item->DisplayRect = entry->Rect;
    }
  }
  FLayoutValid = true;
  // FirstVisibleEntry reads Rect, so this has to follow the second pass.
  LoaderFirstEntry = FirstVisibleEntry();
  VisibleRangeChanged = true;
  UpdateLoaderView();
}

// --- scrolling ---------------------------------------------------------------------------------

int TAdvSmoothImageListBox::MaxScrollPosition() {
  if (BothFlows()) return 0;
  // The last entry marks the end of the content. In a vertical flow with last Y 900, item height
  // 100, spacing 10, footer 30, no shadow and control height 450, the result is 900 + 100 + 10 +
  // 30 - 450 = 590. The header is already part of Y.
  const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(FDisplayList.Count() - 1);
  const TGPRectF last = e ? e->LayoutRect : MakeGPRectF(0, 0, 0, 0);
  const TAdvSmoothImageListBoxItemAppearance& look = *FItemAppearance;
  int result;
  if (HorizontalFlow())
    result = RoundToInt(look.EffectiveItemWidth() + double(last.X) + look.ItemHorizontalSpacing()) +
             ShadowOffset() - Width();
  else
    result = RoundToInt(look.EffectiveItemHeight() + double(last.Y) + look.ItemVerticalSpacing()) +
             FFooter->VisibleHeight() + ShadowOffset() - Height();
  // Never negative, which the clamps with 0 as lower bound depend on: std::clamp requires its
  // lower bound not to exceed the upper one.
  return std::max(result, 0);
}

// Entries of one line share the coordinate along the scroll axis, so the count goes up when it
// differs from the previous entry's; the comparison starts from 0.
int TAdvSmoothImageListBox::LaidOutLines() const {
  const bool horizontal = HorizontalFlow();
  int lines = 0;
  float last = 0;
  for (int i = 0; i < FDisplayList.Count(); ++i) {
    const TGPRectF& r = FDisplayList.EntryAt(i)->LayoutRect;
    float v = horizontal ? r.X : r.Y;
    if (v != last) ++lines, last = v;
  }
  return lines;
}

// Not a plain getter: it writes the corrected position back.
int TAdvSmoothImageListBox::CurrentScrollPosition() {
  const int max = MaxScrollPosition();
  // Leaves 50 pixels of overshoot at both ends; with a maximum of 590 the position may run from
  // -50 to 640.
  FScrollPosition = std::clamp(FScrollPosition, -50, max + 50);
  if (max == 0) {
    FScrollPosition = 0;
    if (!HorizontalFlow()) FScrollTarget = 0;
    return 0;
  }
  if (LaidOutLines() == 1) FScrollPosition = 0;
  return FScrollPosition;
}

// Unlike the current position, the target gets no overshoot, so scrolling comes to rest inside the
// range.
int TAdvSmoothImageListBox::TargetScrollPosition() {
  FScrollTarget = std::clamp(FScrollTarget, 0, MaxScrollPosition());
  return FScrollTarget;
}

void TAdvSmoothImageListBox::SetScrollPosition(int value) {
  // Neither value is clamped here: the layout corrects the position when it runs to its end, and
  // TargetScrollPosition corrects the target when asked.
  FScrollPosition = FScrollTarget = value;
  UpdateDisplayList();
  Invalidate();
}

// Scrolls just far enough to show the item plus its spacing. An item without an entry, such as a
// hidden one, changes nothing. The new position is laid out, but unlike SetScrollPosition this
// does not call Invalidate itself.
void TAdvSmoothImageListBox::ScrollItemIntoView(int itemIndex) {
  const TAdvSmoothImageListBoxDisplayListItem* found = nullptr;
  for (int i = 0; i < FDisplayList.Count() && !found; ++i) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
    if (e->Item && e->Item->Index() == itemIndex) found = e;
  }
  if (!found) return;
  const int p = CurrentScrollPosition();
  const TAdvSmoothImageListBoxItemAppearance& look = *FItemAppearance;
  int left = RoundToInt(found->Rect.X), top = RoundToInt(found->Rect.Y);
  const int right = left + RoundToInt(found->Rect.Width), bottom = top + RoundToInt(found->Rect.Height);
  if (HorizontalFlow()) {
    const int l = left + p, r = right + p;
    if (r - p > Width())
      FScrollTarget = r - Width() + look.ItemHorizontalSpacing();
    else if (l < p)
      FScrollTarget = l - look.ItemHorizontalSpacing();
  } else {
    // Rect is already scrolled, so adding p returns to layout coordinates. With p 0, b 500, height
    // 450, footer 30 and spacing 10 the target is 90, which puts the item's bottom at 410, 10
    // above the footer.
    const int t = top + p, b = bottom + p;
    if (b - p > Height() - FFooter->VisibleHeight())
      FScrollTarget = b - Height() + FFooter->VisibleHeight() + look.ItemVerticalSpacing();
    else if (t - p < FHeader->VisibleHeight())
      FScrollTarget = t - FHeader->VisibleHeight() - look.ItemVerticalSpacing();
  }
  FScrollTarget = std::min(std::max(FScrollTarget, 0), MaxScrollPosition());
  // The position jumps to the target without animation, also when the item was in view and the
  // target did not change.
  FScrollPosition = FScrollTarget;
  UpdateDisplayList();
}

// --- hit tests and visible range ---------------------------------------------------------------

namespace {

// Left and top belong to the rectangle, right and bottom do not, so two adjoining rectangles never
// both hold a point.
bool Holds(int left, int top, int right, int bottom, int x, int y) {
  return left <= x && x < right && top <= y && y < bottom;
}

}  // namespace

// Leaves rect untouched when nothing is hit, so the caller has to preset it. Points outside
// ItemsArea are refused first; otherwise items scrolled beneath the header or footer would answer.
void TAdvSmoothImageListBox::ItemRectAtPoint(int x, int y, TGPRectF& rect) const {
  const TGPRectF a = ItemsArea();
  if (!Holds(RoundToInt(a.X), RoundToInt(a.Y), RoundToInt(a.X) + RoundToInt(a.Width),
             RoundToInt(a.Y) + RoundToInt(a.Height), x, y))
    return;
  for (int i = 0; i < FDisplayList.Count(); ++i) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
    if (!e->Item || e->Item->Splitter() || !e->Item->Enabled()) continue;
    const int l = RoundToInt(e->Rect.X), t = RoundToInt(e->Rect.Y);
    if (Holds(l, t, l + RoundToInt(e->Rect.Width), t + RoundToInt(e->Rect.Height), x, y)) {
      rect = e->Rect;
      return;
    }
  }
}

// Returns the item's own index, not its place in the display list. Splitters and disabled items
// are skipped, and the first entry that holds the point wins.
int TAdvSmoothImageListBox::ItemAtPoint(int x, int y) const {
  const TGPRectF a = ItemsArea();
  if (!Holds(RoundToInt(a.X), RoundToInt(a.Y), RoundToInt(a.X) + RoundToInt(a.Width),
             RoundToInt(a.Y) + RoundToInt(a.Height), x, y))
    return -1;
  for (int i = 0; i < FDisplayList.Count(); ++i) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
    if (!e->Item || e->Item->Splitter() || !e->Item->Enabled()) continue;
    const int l = RoundToInt(e->Rect.X), t = RoundToInt(e->Rect.Y);
    if (Holds(l, t, l + RoundToInt(e->Rect.Width), t + RoundToInt(e->Rect.Height), x, y))
      return e->Item->Index();
  }
  return -1;
}

// Returns 0 both for the first entry and when no entry qualifies, so the result alone does not
// prove that something is visible; LastVisibleEntry does the same.
int TAdvSmoothImageListBox::FirstVisibleEntry() const {
  for (int i = 0; i < FDisplayList.Count(); ++i) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
    if (e->Item && e->Item->Enabled() && !e->Item->Splitter() && RectInView(e->Rect)) return i;
  }
  return 0;
}

int TAdvSmoothImageListBox::LastVisibleEntry() const {
  for (int i = FDisplayList.Count() - 1; i >= 0; --i) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
    if (e->Item && e->Item->Enabled() && !e->Item->Splitter() && RectInView(e->Rect)) return i;
  }
  return 0;
}

bool TAdvSmoothImageListBox::IsZoomed() const {
  for (int i = 0; i < FDisplayList.Count(); ++i) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
    if (e->Item && e->Item->Zoomed) return true;
  }
  return false;
}

// --- selection ---------------------------------------------------------------------------------

void TAdvSmoothImageListBox::ValidateItemIndex(TKey /*key*/, int& index, bool notify) {
  // The upper bound is held at 0 for an empty list to keep std::clamp valid; the next line then
  // turns the result into -1. With 5 items, 9 becomes 4 and -3 becomes 0.
  index = std::clamp(index, 0, FItems->Count() - 1 < 0 ? 0 : FItems->Count() - 1);
  if (FItems->Count() == 0) index = -1;
  if (index == -1 || !notify) return;
  if (OnItemSelect) OnItemSelect(this, FSelectedItemIndex);
  ScrollItemIntoView(FSelectedItemIndex);
}

void TAdvSmoothImageListBox::SelectItem(int newIndex) {
  bool allow = true;
  // The handler runs before anything changes, so clearing allow leaves the old selection fully in
  // place.
  if (OnItemChange) OnItemChange(this, FSelectedItemIndex, newIndex, allow);
  if (!allow) return;
  if (TAdvSmoothImageListBoxItem* old = FItems->Items(FSelectedItemIndex)) old->SetSelected(false);
  FSelectedItemIndex = newIndex;
  // An index without an item is still stored; the old item is deselected and none takes its place.
  if (TAdvSmoothImageListBoxItem* item = FItems->Items(newIndex)) {
    FocusedItem = newIndex;
    item->SetSelected(true);
  }
  ScrollItemIntoView(FSelectedItemIndex);
}

// --- pictures ----------------------------------------------------------------------------------

void TAdvSmoothImageListBox::FitByAspectRatio(int& w, int& h, double srcW, double srcH,
                                              double dstW, double dstH) const {
  FitPictureSize(w, h, srcW, srcH, dstW, dstH, FItemAppearance->AspectRatio(),
                 FItemAppearance->Stretch());
}

void TAdvSmoothImageListBox::DefaultImageChanged() {
  if (!FDefaultImage.Empty()) {
    FDefaultImageWidth = FDefaultImage.Width();
    FDefaultImageHeight = FDefaultImage.Height();
    // The picture is scaled once to the image area of an item at the origin, and the result is
    // kept for reuse.
    const TGPRectF a = ItemImageRect(MakeGPRectF(0, 0, float(FItemAppearance->EffectiveItemWidth()),
                                                 float(FItemAppearance->EffectiveItemHeight())));
    int w = 0, h = 0;
    FitByAspectRatio(w, h, FDefaultImageWidth, FDefaultImageHeight, a.Width, a.Height);
    auto bitmap = std::make_unique<TGPBitmap>(w, h);
    // A fitted size of zero leaves nothing to draw into, so the drawing is skipped.
    if (w > 0 && h > 0) {
      TGPGraphics g(bitmap.get());
      FDefaultImage.GDIPDraw(&g, TRect{0, 0, w, h});
    }
    FCachedDefaultImage = std::move(bitmap);
  }
  // While an update of the items is open (depth above 0), layout and repaint are left out.
  if (FItems->UpdateDepth() == 0) {
    UpdateDisplayList();
    Invalidate();
  }
}

// --- scroll bar --------------------------------------------------------------------------------

void TAdvSmoothImageListBox::UpdateScrollBar() {
  const int flowCount = HorizontalFlow() ? FRows : BothFlows() ? FColumns : FlowColumns();
  const int max = MaxScrollPosition();
  const bool show = FShowScrollBar && FScrollType == stNormal && flowCount != 0 &&
                    FDisplayList.Count() > 0 && FItems->Count() > 0 && max > 0;
  const TRect R = InnerRect();
  const int s = ShadowOffset(), hh = FHeader->VisibleHeight(), fh = FFooter->VisibleHeight();
  if (HorizontalFlow()) {
    if (FScrollBar->Kind() != sbHorizontal) {
      FScrollBar->SetKind(sbHorizontal);
      // Resets the swapped sides before the thickness is read back below. Without it a vertical
      // bar 17 wide and 400 high would report 400 as its thickness when made horizontal.
      FScrollBar->SetBounds(0, 0, 100, kScrollBarThickness);
    }
    const int t = FScrollBar->Height();
    FScrollBar->SetBounds(R.Left + 1, R.Bottom - fh - s - t, R.Right - R.Left - s - 1, t);
    FScrollBar->SetLargeChange(FItemAppearance->ItemWidth());
  } else {
    if (FScrollBar->Kind() != sbVertical) {
      FScrollBar->SetKind(sbVertical);
      FScrollBar->SetBounds(0, 0, kScrollBarThickness, 100);
    }
    const int t = FScrollBar->Width();
    FScrollBar->SetBounds(R.Right - t - BorderWidth(), R.Top + hh, t,
                          R.Bottom - R.Top - s - hh - fh);
    FScrollBar->SetLargeChange(FItemAppearance->ItemHeight());
  }
  // Runs at every paint: touch the bar only on change, so it does not repaint for nothing.
  if (FScrollBar->Max() != max) FScrollBar->SetMax(max);
  // Follows the update of the maximum, so the position is set against the new range.
  FScrollBar->SetPosition(CurrentScrollPosition());
  if (FScrollBar->Visible() != show) {
    FScrollBar->SetVisible(show);
    // The bar's thickness counts in the layout (group bar lengths, items area).
    UpdateDisplayList();
  }
  // Fires on each call, moved or not, so a handler must expect repeated equal positions.
  if (OnScroll) OnScroll(this, FScrollBar->Position());
}

void TAdvSmoothImageListBox::ScrollBarScroll(TScrollBar*, TScrollCode, int& pos) {
  if (IsZoomed()) return;
  const int old = FScrollPosition;
  // Position and target move together, so no distance is left to animate after a drag of the bar.
  FScrollPosition = FScrollTarget = pos;
  UpdateDisplayList();
  ScrollPositionChanged(old, pos);
  Invalidate();
  if (OnScroll) OnScroll(this, pos);
}

// --- hooks -------------------------------------------------------------------------------------

void TAdvSmoothImageListBox::ItemPropertyChanging(TAdvSmoothImageListBoxItem*, int, bool&) {}
void TAdvSmoothImageListBox::BeforeDrawItemCaption(TAdvSmoothImageListBoxItem*) {}
void TAdvSmoothImageListBox::BeforeDrawItemPicture(TAdvSmoothImageListBoxItem*) {}
void TAdvSmoothImageListBox::LookUpScrolling(int) {}

void TAdvSmoothImageListBox::ScrollPositionChanged(double, double) {
  // Brings the scroll indicator back to its full set opacity whenever the list moves.
  FScrollIndicator->CurrentOpacity = FScrollIndicator->Opacity();
}

void TAdvSmoothImageListBox::Resize() {
  TCustomControl::Resize();
  if (IsZoomed()) Zooming = true;
  FItemAppearance->RebuildFillBitmaps();
  UpdateDisplayList();
  FItemAppearance->RecheckCachedWidths();
  FItemAppearance->RecheckCachedHeights();
  // UpdateDisplayList sets these two as well, but not when it returns early, as for an empty list.
  VisibleRangeChanged = true;
  LoaderFirstEntry = FirstVisibleEntry();
}
