// The image list box's data: the picture items with their cached scaled pictures and load
// states, the tile appearance, and the display list that layout, painting, animation, input and
// the picture loader all walk.
#pragma once

#include "controls/foundation/AdvHintInfo.h"
#include "controls/imagelistbox/ImageListBoxSettings.h"
#include "platform/runtime/DateTime.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class TAdvSmoothImageListBoxItems;

enum TAdvSmoothImageListBoxSplitterState { stExpanded, stCollapsed };
enum TImageStretch { isAlways, isShrinkOnly };

// Load states shared with the picture loader.
enum : std::uint8_t { lsPending = 1, lsLoading = 2, lsLoaded = 3 };

struct TIntRectXYWH {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

class TAdvSmoothImageListBoxItem {
public:
  // Appends the item to the collection.
  explicit TAdvSmoothImageListBoxItem(TAdvSmoothImageListBoxItems* collection);
  ~TAdvSmoothImageListBoxItem();
  TAdvSmoothImageListBoxItem(const TAdvSmoothImageListBoxItem&) = delete;
  TAdvSmoothImageListBoxItem& operator=(const TAdvSmoothImageListBoxItem&) = delete;

  // Position in the collection.
  int Index() const { return FIndex; }
  // Unique among all items ever made in the process.
  std::uint64_t Serial() const { return FSerial; }
  TAdvSmoothImageListBox* ListBox() const;

  // published
  TAdvSmoothImageListBoxSplitterState SplitterState() const { return FSplitterState; }
  void SetSplitterState(TAdvSmoothImageListBoxSplitterState value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TRidIZERPicture& Image() { return FImage; }
  // Copies the picture, then rebuilds the cache from it.
  void SetImage(const TRidIZERPicture* value);
  const String& Location() const { return FLocation; }
  // A new path makes the item pending for the loader (and wakes it).
  void SetLocation(const String& value);
  int FileSize() const { return FFileSize; }
  void SetFileSize(int v) { SetField(FFileSize, v); }
  TDateTime FileDate() const { return FFileDate; }
  void SetFileDate(TDateTime v) { SetField(FFileDate, v); }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& v) { SetField(FFileName, v); }
  TAdvHintInfo& OfficeHint() { return FOfficeHint; }
  void SetOfficeHint(const TAdvHintInfo& v) { FOfficeHint.Assign(v); }
  bool Splitter() const { return FSplitter; }
  void SetSplitter(bool value);
  int Tag() const { return FTag; }
  void SetTag(int v) { SetField(FTag, v); }
  TAdvSmoothImageListBoxHTMLText& Caption() { return FCaption; }
  const TAdvSmoothImageListBoxHTMLText& Caption() const { return FCaption; }
  void SetCaption(const TAdvSmoothImageListBoxHTMLText& v);
  const String& SplitterText() const { return FSplitterText; }
  void SetSplitterText(const String& v) { SetField(FSplitterText, v); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& v) { SetField(FHint, v); }
  bool Selected() const { return FSelected; }
  void SetSelected(bool v) { SetField(FSelected, v); }

  // Copies everything but Location (fields directly), then ItemChanged.
  void Assign(const TAdvSmoothImageListBoxItem& source);
  // Outside BeginUpdate: re-layout and repaint.
  void ItemChanged();
  // Rebuilds the cached picture from Image on the calling thread.
  void ImageChanged();
  // The cached picture in Rect (the default picture while it is not loaded).
  void DrawItemPicture(RidIZER::TGPGraphics* g, RidIZER::TGPRectF rect, bool zoomed);
  RidIZER::TGPRectF ItemPictureRect() const;

  // run-time state
  bool GroupCollapsed = false;
  int ExpanderDownState = -1, ExpanderHoverState = -1;
  bool Entered = false, LeftItem = false;
  // Read by the loader as well.
  std::atomic<bool> Zoomed{false};
  bool ZoomingOut = false;
  TIntRectXYWH PictureRect, PictureTargetRect;
  // The picture scaled to its box; a bitmap without pixels until one is built.
  std::unique_ptr<RidIZER::TGPBitmap> CachedPicture;
  int CachedBoxWidth = 0, CachedBoxHeight = 0;
  float SourceWidth = 0, SourceHeight = 0;
  std::atomic<std::uint8_t> LoadState{lsLoaded};
  // Counts the loader's takes of the item: a result counts only for the latest take.
  std::atomic<std::uint32_t> LoadTicket{0};
  RidIZER::TGPRectF DisplayRect{0, 0, 0, 0};
  bool HasPalette = false, HasAlpha = false;
  int PixelDepth = 0, PixelFormat = 0;
  // When both are positive the loader builds the cache for this box instead.
  std::atomic<int> CacheSizeOverrideWidth{0}, CacheSizeOverrideHeight{0};

private:
  friend class TAdvSmoothImageListBoxItems;
  template <class T>
  void SetField(T& field, const T& v) {
    if (field == v) return;
    field = v;
    ItemChanged();
  }
  // Runs the list box's ItemPropertyChanging hook, then stores what it leaves.
  void SetHooked(bool& field, bool value, int kind);
  int UpdateDepth() const;

  TAdvSmoothImageListBoxItems* FCollection;
  const std::uint64_t FSerial;
  int FIndex = 0;
  TAdvSmoothImageListBoxSplitterState FSplitterState = stExpanded;
  bool FVisible = true;
  TRidIZERPicture FImage;
  String FLocation;
  int FFileSize = 0;
  TDateTime FFileDate = 0;
  String FFileName;
  TAdvHintInfo FOfficeHint;
  bool FSplitter = false;
  int FTag = 0;
  TAdvSmoothImageListBoxHTMLText FCaption;
  String FSplitterText;
  bool FEnabled = true;
  String FHint;
  bool FSelected = false;
};

// The items in collection order; owns them.
class TAdvSmoothImageListBoxItems {
public:
  explicit TAdvSmoothImageListBoxItems(TAdvSmoothImageListBox* listBox) : FListBox(listBox) {}
  virtual ~TAdvSmoothImageListBoxItems();
  TAdvSmoothImageListBoxItems(const TAdvSmoothImageListBoxItems&) = delete;
  TAdvSmoothImageListBoxItems& operator=(const TAdvSmoothImageListBoxItems&) = delete;

  TAdvSmoothImageListBoxItem* Add();
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // nullptr for an index out of range.
  TAdvSmoothImageListBoxItem* Items(int index) const;
  // item when it is in the collection (looked for at indexHint first), else nullptr; item is
  // only compared, never dereferenced.
  TAdvSmoothImageListBoxItem* Find(const TAdvSmoothImageListBoxItem* item, int indexHint) const;
  void Assign(const TAdvSmoothImageListBoxItems& source);
  void BeginUpdate();
  // At depth 0 lays out and repaints.
  void EndUpdate();
  int UpdateDepth() const { return FUpdateDepth.load(); }
  TAdvSmoothImageListBox* ListBox() const { return FListBox; }

  // Caption plain texts upper-cased, ordinal: -1, 0 or 1.
  virtual int CompareItems(TAdvSmoothImageListBoxItem* a, TAdvSmoothImageListBoxItem* b);
  // Sorts by caption, then re-lays out and repaints.
  void SortItems();
  std::function<void(void*)> OnChange;

private:
  friend class TAdvSmoothImageListBoxItem;
  // Held while the GUI thread changes what the picture loader reads; unlocked without a list
  // box.
  std::unique_lock<std::mutex> LockForLoader() const;
  void QuickSortItems(int l, int r);
  String SortKey(const TAdvSmoothImageListBoxItem& item) const;
  void Renumber();
  TAdvSmoothImageListBox* FListBox;
  std::vector<std::unique_ptr<TAdvSmoothImageListBoxItem>> FItems;
  std::atomic<int> FUpdateDepth{0};
  bool FDestroying = false;
  // The sort keys while SortItems runs: each caption goes through the renderer once.
  std::unordered_map<const TAdvSmoothImageListBoxItem*, String> FSortKeys;
};

// How a tile looks: size, spacing, picture and caption parts, the four fills and the group bars.
class TAdvSmoothImageListBoxItemAppearance {
public:
  explicit TAdvSmoothImageListBoxItemAppearance(TAdvSmoothImageListBox* listBox);
  TAdvSmoothImageListBoxItemAppearance(const TAdvSmoothImageListBoxItemAppearance&) = delete;
  TAdvSmoothImageListBoxItemAppearance& operator=(const TAdvSmoothImageListBoxItemAppearance&) =
      delete;

#define QB_ILB_APPEARANCE_VALUES(X)                                                          \
  X(bool, AutoSize, false) X(bool, AspectRatio, true) X(bool, ImageVisible, true)            \
  X(TAlign, ImageAlign, alClient) X(int, ImageLeft, 10) X(int, ImageTop, 10)                 \
  X(int, ImageWidth, 50) X(int, ImageHeight, 50) X(bool, TextVisible, false)                 \
  X(TAlign, TextAlign, alBottom) X(int, TextLeft, 10) X(int, TextTop, 10)                    \
  X(int, TextWidth, 10) X(int, TextHeight, 10) X(int, HoverSize, 0)                          \
  X(TImageStretch, Stretch, isAlways)
#define QB_ILB_APPEARANCE_ACCESSORS(T, N, D) \
  T N() const { return F##N; }               \
  void Set##N(T v) {                         \
    if (F##N == v) return;                   \
    F##N = v;                                \
    Changed();                               \
  }
  QB_ILB_APPEARANCE_VALUES(QB_ILB_APPEARANCE_ACCESSORS)
#undef QB_ILB_APPEARANCE_ACCESSORS
  TMargins& ImageMargin() { return FImageMargin; }
  const TMargins& ImageMargin() const { return FImageMargin; }
  TMargins& TextMargin() { return FTextMargin; }
  const TMargins& TextMargin() const { return FTextMargin; }
  int ItemWidth() const { return FItemWidth; }
  void SetItemWidth(int value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);
  int ItemVerticalSpacing() const { return FItemVerticalSpacing; }
  void SetItemVerticalSpacing(int value);
  int ItemHorizontalSpacing() const { return FItemHorizontalSpacing; }
  void SetItemHorizontalSpacing(int value);
  void SetImageMargin(const TMargins& v) { FImageMargin.Assign(v); }
  void SetTextMargin(const TMargins& v) { FTextMargin.Assign(v); }
  TGDIPFill& Fill() { return FFill; }
  TGDIPFill& SelectedFill() { return FSelectedFill; }
  TGDIPFill& DisabledFill() { return FDisabledFill; }
  TGDIPFill& HoverFill() { return FHoverFill; }
  // The fills are copied; each copy rebuilds its bitmap.
  void SetFill(const TGDIPFill& v) { FFill.Assign(v); }
  void SetSelectedFill(const TGDIPFill& v) { FSelectedFill.Assign(v); }
  void SetDisabledFill(const TGDIPFill& v) { FDisabledFill.Assign(v); }
  void SetHoverFill(const TGDIPFill& v) { FHoverFill.Assign(v); }
  TAdvSmoothImageListBoxSplitter& Splitter() { return FSplitter; }
  void SetSplitter(const TAdvSmoothImageListBoxSplitter& v) { FSplitter.Assign(v); }
  const TAdvSmoothImageListBoxSplitter& Splitter() const { return FSplitter; }
  // Copies all but the two alignments, then repaints.
  void Assign(const TAdvSmoothImageListBoxItemAppearance& source);

  // The tile size of the layout: ItemWidth / ItemHeight, shrunk to fit with AutoSize.
  int EffectiveItemWidth() const;
  int EffectiveItemHeight() const;
  // The pre-rendered tile fills, of the effective tile size.
  void RebuildFillBitmap(TGDIPFill& fill);
  void RebuildFillBitmaps();
  RidIZER::TGPBitmap* FillBitmap(const TGDIPFill& fill) const;
  // Marks loaded items whose cache is much smaller than the grown picture box for reloading.
  void RecheckCachedWidths();
  void RecheckCachedHeights();
  // The dotted focus frame along fill's outline in rect, while the list box shows focus.
  void DrawFocusFrame(const TGDIPFill& fill, RidIZER::TGPGraphics* g,
                      const RidIZER::TGPRectF& rect) const;
  std::function<void(void*)> OnChange;

private:
  void Changed() const;
  void RecheckCached(bool widths);
  std::unique_ptr<RidIZER::TGPBitmap>& BitmapSlot(const TGDIPFill& fill);

  TAdvSmoothImageListBox* FListBox;
#define QB_ILB_APPEARANCE_FIELD(T, N, D) T F##N = D;
  QB_ILB_APPEARANCE_VALUES(QB_ILB_APPEARANCE_FIELD)
#undef QB_ILB_APPEARANCE_FIELD
  TMargins FImageMargin, FTextMargin;
  int FItemWidth = 70, FItemHeight = 70, FItemVerticalSpacing = 10, FItemHorizontalSpacing = 10;
  TGDIPFill FFill, FSelectedFill, FDisabledFill, FHoverFill;
  TAdvSmoothImageListBoxSplitter FSplitter;
  std::unique_ptr<RidIZER::TGPBitmap> FFillBitmap, FSelectedBitmap, FDisabledBitmap,
      FHoverBitmap;
};

// One laid-out item: a tile (kind 0) or a splitter's group bar (kind 1).
struct TAdvSmoothImageListBoxDisplayListItem {
  RidIZER::TGPRectF Rect{0, 0, 0, 0};  // client coordinates, scroll offset applied
  std::uint8_t Kind = 0;
  TAdvSmoothImageListBoxItem* Item = nullptr;  // not owned
  RidIZER::TGPRectF LayoutRect{0, 0, 0, 0};    // before the scroll offset
};

class TAdvSmoothImageListBoxDisplayList {
public:
  TAdvSmoothImageListBoxDisplayListItem* AddEntry();
  void Clear() { FEntries.clear(); }
  // Drops the entries of an item that is going away.
  void RemoveEntriesOf(const TAdvSmoothImageListBoxItem* item);
  int Count() const { return static_cast<int>(FEntries.size()); }
  // nullptr at or past the end (and before the start).
  TAdvSmoothImageListBoxDisplayListItem* EntryAt(int position) const;

private:
  std::vector<std::unique_ptr<TAdvSmoothImageListBoxDisplayListItem>> FEntries;
};
