// The image list box's items, their collection with sorting and group collapse, the picture cache
// built from an item's own picture, and the display list.
#include "controls/imagelistbox/ImageListBoxItems.h"

#include "controls/foundation/GdipHtmlRenderer.h"
#include "controls/imagelistbox/AdvSmoothImageListBox.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

using namespace RidIZER;

namespace {

// Pre-incremented for each new item, so the first serial is 1. Being atomic, it gives two items
// created at once on different threads different numbers.
std::atomic<std::uint64_t> gItemSerial{0};

}  // namespace

// --- TAdvSmoothImageListBoxItem ----------------------------------------------------------------

TAdvSmoothImageListBoxItem::TAdvSmoothImageListBoxItem(TAdvSmoothImageListBoxItems* collection)
    : FCollection(collection), FSerial(++gItemSerial), FCaption(collection->ListBox()) {
  // A bitmap without pixels keeps the pointer non-null. DrawItemPicture tests for zero width or
  // height and draws the default picture instead.
  CachedPicture = std::make_unique<TGPBitmap>(0, 0);
  // Capturing this is valid for the item's whole life: items cannot be copied, and the collection
  // holds them by unique_ptr, so their address stays the same when the vector grows or is sorted.
  FImage.OnChange = [this](TGraphic*) { ImageChanged(); };
}

TAdvSmoothImageListBoxItem::~TAdvSmoothImageListBoxItem() = default;

TAdvSmoothImageListBox* TAdvSmoothImageListBoxItem::ListBox() const {
  return FCollection->ListBox();
}

int TAdvSmoothImageListBoxItem::UpdateDepth() const { return FCollection->UpdateDepth(); }

void TAdvSmoothImageListBoxItem::ItemChanged() {
  TAdvSmoothImageListBox* box = ListBox();
  // Inside BeginUpdate the change is only stored, and EndUpdate does a single layout for all of
  // them. FDestroying keeps items that are being torn down from calling back into the list box.
  if (UpdateDepth() != 0 || !box || FCollection->FDestroying) return;
  box->UpdateDisplayList();
  box->Invalidate();
}

// Collapses or expands a group by walking the collection rather than a child list: a group is the
// splitter plus the items after it, up to the next splitter. With splitters at 0 and 3, collapsing
// item 0 flags items 0, 1 and 2 and stops at 3.
void TAdvSmoothImageListBoxItem::SetSplitterState(TAdvSmoothImageListBoxSplitterState value) {
  if (value == FSplitterState) return;
  FSplitterState = value;
  GroupCollapsed = value == stCollapsed;
  // Starting from FIndex relies on the indices matching the vector, which Renumber restores after
  // a deletion or a sort.
  for (int i = FIndex + 1; i < FCollection->Count(); ++i) {
    TAdvSmoothImageListBoxItem* next = FCollection->Items(i);
    if (next->FSplitter) break;
    next->GroupCollapsed = GroupCollapsed;
  }
  if (UpdateDepth() == 0 && ListBox()) {
    ListBox()->UpdateDisplayList();
    ItemChanged();
  }
}

void TAdvSmoothImageListBoxItem::SetHooked(bool& field, bool value, int kind) {
  // The hook runs even if the value equals the current one. SetField makes that comparison
  // afterwards, so an unchanged value causes no new layout.
  if (TAdvSmoothImageListBox* box = ListBox()) box->ItemPropertyChanging(this, kind, value);
  SetField(field, value);
}

// The number tells the hook which property is changing: 1 for Visible, 2 for Enabled, 3 for
// Splitter.
void TAdvSmoothImageListBoxItem::SetVisible(bool value) { SetHooked(FVisible, value, 1); }
void TAdvSmoothImageListBoxItem::SetEnabled(bool value) { SetHooked(FEnabled, value, 2); }
void TAdvSmoothImageListBoxItem::SetSplitter(bool value) { SetHooked(FSplitter, value, 3); }

void TAdvSmoothImageListBoxItem::SetImage(const TRidIZERPicture* value) {
  // Assign fires the picture's OnChange, which rebuilds the cache.
  FImage.Assign(value);
}

void TAdvSmoothImageListBoxItem::SetLocation(const String& value) {
  // Setting the same path again does nothing, so a picture that is already loaded is not sent back
  // to the loader.
  if (value == FLocation) return;
  {
    // Path and state change under one lock, so a loader holding the same mutex cannot see the new
    // path with the old state. The block ends before WakeLoader, so the woken thread does not find
    // the mutex still held by this call.
    std::unique_lock<std::mutex> lock = FCollection->LockForLoader();
    FLocation = value;
    LoadState = lsPending;
  }
  if (TAdvSmoothImageListBox* box = ListBox()) {
    box->FileLoading = true;
    box->WakeLoader();
  }
  ItemChanged();
}

void TAdvSmoothImageListBoxItem::SetCaption(const TAdvSmoothImageListBoxHTMLText& v) {
  FCaption.Assign(v);
  ItemChanged();
}

void TAdvSmoothImageListBoxItem::Assign(const TAdvSmoothImageListBoxItem& source) {
  if (&source == this) return;
  // Assigning the picture runs ImageChanged through OnChange, so the copy builds its own cache for
  // its own list box instead of sharing the source's bitmap.
  FImage.Assign(&source.FImage);
  FTag = source.FTag;
  FCaption.Assign(source.FCaption);
  FSplitterText = source.FSplitterText;
  FSplitter = source.FSplitter;
  FEnabled = source.FEnabled;
  FHint = source.FHint;
  FVisible = source.FVisible;
  FFileDate = source.FFileDate;
  FFileSize = source.FFileSize;
  FFileName = source.FFileName;
  // Copied without SetSplitterState, so GroupCollapsed stays as it was on this item and on those
  // after it. A caller copying a whole group has to carry that flag over itself, as the
  // collection's Assign does.
  FSplitterState = source.FSplitterState;
  FSelected = source.FSelected;
  FOfficeHint.Assign(source.FOfficeHint);
  ItemChanged();
}

// Scales the item's own picture to the picture box of a tile placed at the origin and keeps the
// result as the cache, so painting need not scale the full picture each time. With an empty
// picture the cache and load state stay as they are and only the layout is refreshed.
void TAdvSmoothImageListBoxItem::ImageChanged() {
  TAdvSmoothImageListBox* box = ListBox();
  if (box && !FImage.Empty()) {
    // The state leaves lsLoaded while size, cache and format fields are being replaced, and
    // returns to it only once they all belong to the new picture.
    LoadState = lsPending;
    FImage.GetImageSizes();
    SourceWidth = float(FImage.Width());
    SourceHeight = float(FImage.Height());
    TAdvSmoothImageListBoxItemAppearance& look = box->ItemAppearance();
    TGPRectF boxRect = box->ItemImageRect(
        MakeGPRectF(0, 0, float(look.EffectiveItemWidth()), float(look.EffectiveItemHeight())));
    int w = 0, h = 0;
    box->FitByAspectRatio(w, h, SourceWidth, SourceHeight, boxRect.Width, boxRect.Height);
    auto cache = std::make_unique<TGPBitmap>(w, h);
    // The graphics object lives only in this block, so it has let go of the bitmap before the
    // bitmap is moved into CachedPicture. A zero-sized fit skips drawing and leaves a cache
    // without pixels.
    if (w > 0 && h > 0) {
      TGPGraphics g(cache.get());
      FImage.GDIPDraw(&g, TRect{0, 0, w, h});
    }
    CachedPicture = std::move(cache);
    HasPalette = FImage.HasPalette();
    HasAlpha = FImage.HasAlpha();
    PixelDepth = FImage.PixelDepth();
    PixelFormat = int(FImage.PixelFormat_());
    CachedBoxWidth = std::max(CachedBoxWidth, RoundToInt(boxRect.Width));
    CachedBoxHeight = std::max(CachedBoxHeight, RoundToInt(boxRect.Height));
    LoadState = lsLoaded;
    box->FileLoading = false;
  }
  // During an update the cache is still rebuilt at once; only layout and repaint wait for
  // EndUpdate.
  if (box && UpdateDepth() == 0) {
    box->UpdateDisplayList();
    ItemChanged();
  }
}

TGPRectF TAdvSmoothImageListBoxItem::ItemPictureRect() const {
  return MakeGPRectF(float(PictureRect.X), float(PictureRect.Y), float(PictureRect.Width),
                     float(PictureRect.Height));
}

// Draws from the cache and records where the picture went. The steps are hover growth, fallback to
// the default picture, fitting into the picture part of the tile, and centering.
void TAdvSmoothImageListBoxItem::DrawItemPicture(TGPGraphics* g, TGPRectF rect, bool zoomed) {
  TAdvSmoothImageListBox* box = ListBox();
  if (!FVisible || !box) return;
  box->BeforeDrawItemPicture(this);
  if (box->HoveredItem == FIndex && box->Hover()) {
    float hs = float(box->ItemAppearance().HoverSize());
    // Grows the tile evenly around its center: with a hover size of 8, a tile at X 10 and 100 wide
    // becomes X 6 and 108 wide, still centered on 60.
    rect = MakeGPRectF(rect.X - hs / 2, rect.Y - hs / 2, rect.Width + hs, rect.Height + hs);
  }
  if (LoadState != lsLoaded || !CachedPicture || CachedPicture->GetWidth() == 0 ||
      CachedPicture->GetHeight() == 0) {
    // The default picture gets the whole tile rectangle, not the smaller picture box that
    // ItemImageRect computes below.
    box->DrawDefaultImage(g, rect);
    return;
  }
  TGPRectF p = box->ItemImageRect(rect);
  if ((p.Width <= 0 || p.Height <= 0) && !Zoomed) return;
  int w = 0, h = 0;
  box->FitByAspectRatio(w, h, CachedPicture->GetWidth(), CachedPicture->GetHeight(), p.Width,
                        p.Height);
  // Centers the fitted picture in its box: a 40 wide picture in a 50 wide box at X 10 starts at 10
  // + (50 - 40) / 2 = 15.
  double x = p.X + (p.Width - w) / 2.0, y = p.Y + (p.Height - h) / 2.0;
  TIntRectXYWH placed{RoundToInt(x), RoundToInt(y), w, h};
  // A zoomed call updates only PictureTargetRect. The drawing below still uses PictureRect, so the
  // picture appears where PictureRect already stands, not at the target.
  if (!zoomed) PictureRect = placed;
  PictureTargetRect = placed;
  g->DrawImage(CachedPicture.get(), float(PictureRect.X), float(PictureRect.Y),
               float(PictureRect.Width), float(PictureRect.Height));
}

// --- TAdvSmoothImageListBoxItems ---------------------------------------------------------------

TAdvSmoothImageListBoxItems::~TAdvSmoothImageListBoxItems() {
  FDestroying = true;
  // Cleared here rather than left to member destruction: FDestroying is declared after FItems and
  // would be gone before the items, which may still read it through ItemChanged.
  FItems.clear();
}

// Without a list box the returned lock owns no mutex and releasing it does nothing, so callers
// need no separate case. The mutex is not recursive: code holding this lock must not call Add,
// Delete or SetLocation, which take it again.
std::unique_lock<std::mutex> TAdvSmoothImageListBoxItems::LockForLoader() const {
  return FListBox ? std::unique_lock<std::mutex>(FListBox->LoaderMutex())
                  : std::unique_lock<std::mutex>();
}

// The item is constructed before the lock is taken, so the loader waits only for the insertion.
// The collection keeps ownership; the returned pointer is valid until the item is deleted.
TAdvSmoothImageListBoxItem* TAdvSmoothImageListBoxItems::Add() {
  auto made = std::make_unique<TAdvSmoothImageListBoxItem>(this);
  TAdvSmoothImageListBoxItem* item = made.get();
  {
    std::unique_lock<std::mutex> lock = LockForLoader();
    FItems.push_back(std::move(made));
    item->FIndex = Count() - 1;
  }
  if (FUpdateDepth == 0 && FListBox) {
    FListBox->UpdateDisplayList();
    FListBox->Invalidate();
  }
  return item;
}

void TAdvSmoothImageListBoxItems::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // Inside BeginUpdate the layout waits for EndUpdate; the display list must not keep the item.
  if (FListBox) FListBox->RemoveDisplayEntriesOf(FItems[std::size_t(index)].get());
  std::unique_ptr<TAdvSmoothImageListBoxItem> gone;
  {
    std::unique_lock<std::mutex> lock = LockForLoader();
    // Moving the pointer out leaves an empty slot, so the erase shifts the later items down
    // without destroying this one while the lock is held.
    gone = std::move(FItems[std::size_t(index)]);
    FItems.erase(FItems.begin() + index);
  }
  // Freed outside the lock: the item's own fields are the GUI thread's.
  gone.reset();
  // Items behind the gap have moved down by one: after deleting index 1 of four items, the former
  // 2 and 3 become 1 and 2.
  Renumber();
  if (!FListBox) return;
  FListBox->VisibleRangeChanged = true;
  if (FUpdateDepth == 0) {
    FListBox->UpdateDisplayList();
    FListBox->Invalidate();
  }
}

void TAdvSmoothImageListBoxItems::Clear() {
  // The update bracket turns one layout per deletion into a single one at the end. Deleting from
  // the back means no remaining item has to shift.
  BeginUpdate();
  while (Count() > 0) Delete(Count() - 1);
  EndUpdate();
}

TAdvSmoothImageListBoxItem* TAdvSmoothImageListBoxItems::Items(int index) const {
  return index >= 0 && index < Count() ? FItems[std::size_t(index)].get() : nullptr;
}

TAdvSmoothImageListBoxItem* TAdvSmoothImageListBoxItems::Find(const TAdvSmoothImageListBoxItem* item,
                                                              int indexHint) const {
  if (TAdvSmoothImageListBoxItem* at = Items(indexHint); at && at == item) return at;
  // The hint can be out of date after a sort or deletion, so a miss falls back to a scan of the
  // whole collection.
  for (const auto& own : FItems)
    if (own.get() == item) return own.get();
  return nullptr;
}

void TAdvSmoothImageListBoxItems::Assign(const TAdvSmoothImageListBoxItems& source) {
  if (&source == this) return;
  BeginUpdate();
  while (Count() > 0) Delete(Count() - 1);
  // Copies are added in source order, so each gets the same index as its original. Each belongs to
  // this collection and its list box.
  for (const auto& item : source.FItems) {
    TAdvSmoothImageListBoxItem* copy = Add();
    copy->Assign(*item);
    // Item assignment copies the splitter state only; the items it hides stay hidden.
    copy->GroupCollapsed = item->GroupCollapsed;
  }
  EndUpdate();
}

void TAdvSmoothImageListBoxItems::BeginUpdate() {
  // Calls may nest: the depth counts them, and the layout runs only when the outermost EndUpdate
  // brings it back to zero.
  ++FUpdateDepth;
  if (FListBox) FListBox->StopLoaderThread();
}

void TAdvSmoothImageListBoxItems::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate leaves the depth at zero instead of making it
  // negative, which would block every later layout.
  if (FUpdateDepth > 0) --FUpdateDepth;
  if (FUpdateDepth == 0 && FListBox) {
    FListBox->UpdateDisplayList();
    FListBox->Invalidate();
  }
  if (FListBox) {
    FListBox->StartLoaderThread();
    FListBox->WakeLoader();
  }
}

void TAdvSmoothImageListBoxItems::Renumber() {
  // Keeps the rule that FIndex equals the position in FItems. SetSplitterState and the hover test
  // in DrawItemPicture depend on it.
  for (int i = 0; i < Count(); ++i) FItems[std::size_t(i)]->FIndex = i;
}

// The caption's plain text, upper-cased.
String TAdvSmoothImageListBoxItems::SortKey(const TAdvSmoothImageListBoxItem& item) const {
  // The map is filled only while SortItems runs. At other times the lookup misses and the key is
  // computed from the current caption.
  if (auto it = FSortKeys.find(&item); it != FSortKeys.end()) return it->second;
  String text;
  if (FListBox)
    FListBox->CaptionPlainText(item.Caption(), text);
  else
    text = GDIPStripHtmlTags(item.Caption().Text());
  // Only a to z are folded, so "apple" and "Apple" get the same key, while an accented letter
  // keeps its own code and sorts by it.
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return text;
}

// Keys compare by character code, so "ITEM 10" comes before "ITEM 9" because 1 is below 9.
// SortItems calls this with the loader lock held, so an override must not do anything that takes
// that lock, such as SetLocation.
int TAdvSmoothImageListBoxItems::CompareItems(TAdvSmoothImageListBoxItem* a,
                                              TAdvSmoothImageListBoxItem* b) {
  String ka = SortKey(*a), kb = SortKey(*b);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

void TAdvSmoothImageListBoxItems::QuickSortItems(int l, int r) {
  // The subranges are independent, so the smaller one recurses and the larger one loops: the
  // order comes out the same and the depth stays logarithmic.
  while (l < r) {
    int i = l, j = r;
    // The pivot is held as a pointer to the item, not as an index: swaps move the owning pointers
    // between slots, while the item itself stays at its address.
    TAdvSmoothImageListBoxItem* pivot = FItems[std::size_t((l + r) / 2)].get();
    // Partition scan from both ends. The inner loops have no bounds check; they stop because the
    // pivot, or an item already swapped, compares as a barrier. An overridden CompareItems
    // therefore has to be a consistent order that returns 0 for an item against itself.
    do {
      while (CompareItems(FItems[std::size_t(i)].get(), pivot) < 0) ++i;
      while (CompareItems(FItems[std::size_t(j)].get(), pivot) > 0) --j;
      // Equality is included so that both indices still move on when they meet. For keys C, A, B
      // the pivot is A: j steps back to 1, the swap gives A, C, B, and i = 1, j = 0 ends the pass.
      // The next pass over 1 to 2 swaps C and B.
      if (i <= j) {
        std::swap(FItems[std::size_t(i)], FItems[std::size_t(j)]);
        ++i, --j;
      }
    } while (i <= j);
    // Now j is below i: l to j holds nothing above the pivot and i to r nothing below it. A slot
    // left between them is already in its final place.
    if (j - l < r - i) {
      if (l < j) QuickSortItems(l, j);
      l = i;
    } else {
      if (i < r) QuickSortItems(i, r);
      r = j;
    }
  }
}

void TAdvSmoothImageListBoxItems::SortItems() {
  if (Count() > 1) {
    // Keys are prepared before the lock is taken, so the caption renderer does not run while the
    // loader is kept waiting, and the comparisons then only look keys up.
    for (const auto& item : FItems) FSortKeys.emplace(item.get(), SortKey(*item));
    {
      std::unique_lock<std::mutex> lock = LockForLoader();
      QuickSortItems(0, Count() - 1);
    }
    // Keys must not outlive the sort: a later caption change would leave them stale, and a deleted
    // item's address could be reused by a new item.
    FSortKeys.clear();
    Renumber();
  }
  if (FListBox) {
    FListBox->UpdateDisplayList();
    FListBox->Invalidate();
  }
}

// --- TAdvSmoothImageListBoxItemAppearance ------------------------------------------------------

TAdvSmoothImageListBoxItemAppearance::TAdvSmoothImageListBoxItemAppearance(
    TAdvSmoothImageListBox* listBox)
    : FListBox(listBox), FSplitter(listBox) {
  FImageMargin.OnChange = [this] { Changed(); };
  FTextMargin.OnChange = [this] { Changed(); };
  // Each fill reports itself to the callback, and RebuildFillBitmap uses that reference to find
  // the matching bitmap slot.
  for (TGDIPFill* fill : {&FFill, &FSelectedFill, &FDisabledFill, &FHoverFill})
    fill->OnChange = [this](TGDIPFill* f) { RebuildFillBitmap(*f); };
  // Slots start with bitmaps without pixels, so FillBitmap returns a non-null pointer even before
  // the first rebuild.
  for (auto* slot : {&FFillBitmap, &FSelectedBitmap, &FDisabledBitmap, &FHoverBitmap})
    *slot = std::make_unique<TGPBitmap>(0, 0);
}

// Requests a repaint only. Setters that affect tile positions call UpdateDisplayList themselves.
void TAdvSmoothImageListBoxItemAppearance::Changed() const {
  if (FListBox) FListBox->Invalidate();
}

void TAdvSmoothImageListBoxItemAppearance::SetItemWidth(int value) {
  if (value == FItemWidth) return;
  FItemWidth = value;
  // The layout comes first because the recheck below walks the display list and asks for the first
  // visible entry. Inside BeginUpdate it is left to EndUpdate.
  if (FListBox && FListBox->Items().UpdateDepth() == 0) FListBox->UpdateDisplayList();
  RecheckCachedWidths();
  RebuildFillBitmaps();
  Changed();
}

void TAdvSmoothImageListBoxItemAppearance::SetItemHeight(int value) {
  if (value == FItemHeight) return;
  FItemHeight = value;
  if (FListBox && FListBox->Items().UpdateDepth() == 0) FListBox->UpdateDisplayList();
  RecheckCachedHeights();
  RebuildFillBitmaps();
  Changed();
}

void TAdvSmoothImageListBoxItemAppearance::SetItemVerticalSpacing(int value) {
  if (value == FItemVerticalSpacing) return;
  FItemVerticalSpacing = value;
  if (FListBox) FListBox->UpdateDisplayList();
  Changed();
}

void TAdvSmoothImageListBoxItemAppearance::SetItemHorizontalSpacing(int value) {
  if (value == FItemHorizontalSpacing) return;
  FItemHorizontalSpacing = value;
  if (FListBox) FListBox->UpdateDisplayList();
  Changed();
}

void TAdvSmoothImageListBoxItemAppearance::Assign(
    const TAdvSmoothImageListBoxItemAppearance& source) {
  if (&source == this) return;
  FImageTop = source.FImageTop;
  FImageLeft = source.FImageLeft;
  FImageWidth = source.FImageWidth;
  FImageHeight = source.FImageHeight;
  FTextTop = source.FTextTop;
  FTextLeft = source.FTextLeft;
  FTextWidth = source.FTextWidth;
  FTextHeight = source.FTextHeight;
  FTextMargin.Assign(source.FTextMargin);
  FImageMargin.Assign(source.FImageMargin);
  FItemHeight = source.FItemHeight;
  FItemWidth = source.FItemWidth;
  FFill.Assign(source.FFill);
  FHoverFill.Assign(source.FHoverFill);
  FDisabledFill.Assign(source.FDisabledFill);
  FSelectedFill.Assign(source.FSelectedFill);
  FItemHorizontalSpacing = source.FItemHorizontalSpacing;
  FItemVerticalSpacing = source.FItemVerticalSpacing;
  FSplitter.Assign(source.FSplitter);
  FHoverSize = source.FHoverSize;
  FAutoSize = source.FAutoSize;
  FTextVisible = source.FTextVisible;
  FImageVisible = source.FImageVisible;
  FAspectRatio = source.FAspectRatio;
  FStretch = source.FStretch;
  Changed();
}

int TAdvSmoothImageListBoxItemAppearance::EffectiveItemWidth() const {
  if (!FAutoSize || !FListBox || FListBox->Columns() <= 0) return FItemWidth;
  TRect r = FListBox->InnerRect();
  int columns = FListBox->Columns();
  // Shares out what remains after shadow, scroll bar and one gap more than there are columns. With
  // 390 inside, no shadow, a scroll bar of 20, 4 columns and spacing 10, it is (390 - 20 - 50) / 4
  // = 80. ItemWidth is the upper limit: 100 shrinks to 80, but 70 stays 70. A very narrow box can
  // give a negative result.
  int w = RoundToInt(double(r.Right - r.Left - FListBox->ShadowOffset() -
                          FListBox->ScrollBarThickness() -
                          FItemHorizontalSpacing * (columns + 1)) /
                   columns);
  return w < FItemWidth ? w : FItemWidth;
}

int TAdvSmoothImageListBoxItemAppearance::EffectiveItemHeight() const {
  if (!FAutoSize || !FListBox || FListBox->Rows() <= 0) return FItemHeight;
  TRect r = FListBox->InnerRect();
  int rows = FListBox->Rows();
  // Works like the width, but header and footer are taken off too: 310 inside, 20 each for header,
  // footer and scroll bar, 3 rows and spacing 10 give (310 - 60 - 40) / 3 = 70.
  int h = RoundToInt(double(r.Bottom - r.Top - FListBox->ShadowOffset() -
                          FListBox->Header().VisibleHeight() - FListBox->Footer().VisibleHeight() -
                          FListBox->ScrollBarThickness() - FItemVerticalSpacing * (rows + 1)) /
                   rows);
  return h < FItemHeight ? h : FItemHeight;
}

// Matches by address, not by content, so the argument must be one of this object's own fills. A
// copy of the selected fill would end up in the slot of the normal one.
std::unique_ptr<TGPBitmap>& TAdvSmoothImageListBoxItemAppearance::BitmapSlot(
    const TGDIPFill& fill) {
  if (&fill == &FSelectedFill) return FSelectedBitmap;
  if (&fill == &FDisabledFill) return FDisabledBitmap;
  if (&fill == &FHoverFill) return FHoverBitmap;
  return FFillBitmap;
}

TGPBitmap* TAdvSmoothImageListBoxItemAppearance::FillBitmap(const TGDIPFill& fill) const {
  // The cast lets the const accessor share the slot lookup; nothing is modified. The bitmap stays
  // owned here and is replaced by the next rebuild, so the pointer should not be kept.
  return const_cast<TAdvSmoothImageListBoxItemAppearance*>(this)->BitmapSlot(fill).get();
}

void TAdvSmoothImageListBoxItemAppearance::RebuildFillBitmap(TGDIPFill& fill) {
  // Clamped because an auto-sized tile in a very small list box can come out negative; the slot
  // then gets a bitmap without pixels.
  int w = std::max(EffectiveItemWidth(), 0), h = std::max(EffectiveItemHeight(), 0);
  auto bitmap = std::make_unique<TGPBitmap>(w, h);
  if (w > 0 && h > 0) {
    TGPGraphics g(bitmap.get());
    if (FFill.RoundingType() != rtNone && FFill.Rounding() > 0) g.SetSmoothingMode(4);
    // One pixel less in each direction keeps the right and bottom border inside the bitmap: a 70
    // wide tile is filled from 0 to 69.
    fill.Fill(&g, MakeGPRectF(0, 0, float(w - 1), float(h - 1)));
  }
  BitmapSlot(fill) = std::move(bitmap);
  Changed();
}

void TAdvSmoothImageListBoxItemAppearance::RebuildFillBitmaps() {
  RebuildFillBitmap(FFill);
  RebuildFillBitmap(FDisabledFill);
  RebuildFillBitmap(FSelectedFill);
  RebuildFillBitmap(FHoverFill);
}

void TAdvSmoothImageListBoxItemAppearance::RecheckCachedWidths() { RecheckCached(true); }
void TAdvSmoothImageListBoxItemAppearance::RecheckCachedHeights() { RecheckCached(false); }

void TAdvSmoothImageListBoxItemAppearance::RecheckCached(bool widths) {
  if (!FListBox || !FListBox->FileLoading) return;
  TGPRectF b = FListBox->ItemImageRect(
      MakeGPRectF(0, 0, float(EffectiveItemWidth()), float(EffectiveItemHeight())));
  double size = widths ? b.Width : b.Height;
  const TAdvSmoothImageListBoxDisplayList& list = FListBox->DisplayList();
  for (int i = 0; i < list.Count(); ++i) {
    TAdvSmoothImageListBoxItem* item = list.EntryAt(i)->Item;
    if (!item || item->LoadState != lsLoaded) continue;
    double cached = widths ? item->CachedBoxWidth : item->CachedBoxHeight;
    double source = widths ? item->SourceWidth : item->SourceHeight;
    // Reloads only when the box has outgrown the cache by more than 30 percent and the source has
    // the detail to fill it. A cache made for 50 is kept at 60, since 65 is not below 60, but
    // reloaded at 70 if the source is at least 70 in that direction.
    if (cached * 1.3 < size && size <= source) {
      item->LoadState = lsPending;
      FListBox->VisibleRangeChanged = true;
    }
  }
  if (FListBox->VisibleRangeChanged) {
    // Points the loader at the first visible entry before waking it, so it starts from what the
    // user can see.
    FListBox->LoaderFirstEntry = FListBox->FirstVisibleEntry();
    FListBox->WakeLoader();
  }
}

void TAdvSmoothImageListBoxItemAppearance::DrawFocusFrame(const TGDIPFill& fill, TGPGraphics* g,
                                                          const TGPRectF& rect) const {
  if (!FListBox || !FListBox->Focused() || !FListBox->TabStop() || !FListBox->ShowFocus()) return;
  // The corner rounding is reduced by the border width, so a rounding of 8 with a border of 2
  // gives 6. The unique_ptr frees the path when drawing is done.
  std::unique_ptr<TGPGraphicsPath> path(
      CreateRoundRectPath(rect, fill.Rounding() - fill.BorderWidth(), fill.RoundingType()));
  g->SetSmoothingMode(0);
  TGPPen pen(MakeARGBFromColor(255, FListBox->FocusColor()), 1);
  pen.SetDashStyle(DashStyleDot);
  g->DrawPath(&pen, path.get());
}

// --- TAdvSmoothImageListBoxDisplayList ---------------------------------------------------------

TAdvSmoothImageListBoxDisplayListItem* TAdvSmoothImageListBoxDisplayList::AddEntry() {
  // Entries are allocated one by one, so a returned pointer stays valid when later calls grow the
  // vector, until the entry is removed or the list cleared.
  FEntries.push_back(std::make_unique<TAdvSmoothImageListBoxDisplayListItem>());
  return FEntries.back().get();
}

void TAdvSmoothImageListBoxDisplayList::RemoveEntriesOf(const TAdvSmoothImageListBoxItem* item) {
  // Compares pointers without following them and removes every match. Delete calls this before
  // freeing the item, because entries do not own their item and would otherwise be left dangling.
  std::erase_if(FEntries, [item](const auto& e) { return e->Item == item; });
}

TAdvSmoothImageListBoxDisplayListItem* TAdvSmoothImageListBoxDisplayList::EntryAt(
    int position) const {
  return position >= 0 && position < Count() ? FEntries[std::size_t(position)].get() : nullptr;
}
