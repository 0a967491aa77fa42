// The view's items: picture files by path, with identifiers unique within their list.
#include "imaging/thumbnails/ImageListView.h"

#include "imaging/thumbnails/ThumbnailMaking.h"

#include <algorithm>

namespace {
// Keeps picture items in step with their file paths and numbers them within their list. A changed
// path refreshes the caption and the MD5 key and, when the item belongs to an image view, raises
// the caption event and looks up the thumbnail. Identifiers come from a running counter, and the
// items are scanned only when the wanted identifier may already be taken. FMaxID, FHighestID and
// FHighestKnown work together, so code that sets an identifier has to keep them consistent.
constexpr std::uint32_t kNoID = 0xFFFFFFFFu;

// Counting up passes from the largest value but one straight to 0.
std::uint32_t NextID(std::uint32_t id) { return id + 1 >= kNoID ? 0 : id + 1; }
}  // namespace

// ---- TImageListItem

TImageListItem::TImageListItem(TListItems* owner) : TListItem(owner) {}

TImageListView* TImageListItem::View() const {
  // Gives null when the item's list view is not a TImageListView, so callers test the result.
  return dynamic_cast<TImageListView*>(ListView());
}

void TImageListItem::SetAbsoluteName(const String& value) {
  FAbsoluteName = value;
  // The old measurement belongs to the old path; zero sides make ImageWidth and ImageHeight
  // measure again.
  FImageSize = {};
  FileNameChanged();
}

String TImageListItem::FilePath() const { return ExtractFilePath(FAbsoluteName); }
String TImageListItem::ImageFileName() const { return ExtractFileName(FAbsoluteName); }

int TImageListItem::ImageWidth() {
  // Measured on first request. If a side is still zero afterwards, the next call measures again.
  if ((FImageSize.cx == 0 || FImageSize.cy == 0) && View()) MeasureImage(View(), this);
  return FImageSize.cx;
}

int TImageListItem::ImageHeight() {
  if ((FImageSize.cx == 0 || FImageSize.cy == 0) && View()) MeasureImage(View(), this);
  return FImageSize.cy;
}

bool TImageListItem::IsImage() const {
  TImageListView* view = View();
  return view && view->FImageClasses.IndexOfExtension(ExtractFileExt(FAbsoluteName)) >= 0;
}

void TImageListItem::FileNameChanged() {
  SetCaption(ExtractFileName(FAbsoluteName));
  // Paths are case-sensitive here: the exact path is the key.
  FHash = MD5String(FAbsoluteName);
  // The key is already set when the lookup runs. Without a view the item still gets its caption
  // and key.
  if (TImageListView* view = View()) {
    view->DoCaptionChange(this);
    view->LookUpThumbnail(this);
  }
}

void TImageListItem::Assign(const TListItem& source) {
  TListItem::Assign(source);
  auto* other = dynamic_cast<const TImageListItem*>(&source);
  if (!other) return;
  // Fields are copied directly rather than through SetAbsoluteName, which would reset the size and
  // start another thumbnail lookup.
  FAbsoluteName = other->FAbsoluteName;
  FHash = other->FHash;
  FImageSize = other->FImageSize;
  FImagePos = other->FImagePos;
  FReserve = other->FReserve;
  auto* items = dynamic_cast<TImageListItems*>(Owner());
  // Keeps the source's identifier if no other item here has it. With 7 and 8 taken by others and 9
  // free, a source identifier of 7 becomes 9.
  FItemID = items ? items->NextFreeID(other->FItemID, this) : other->FItemID;
  if (items) items->FHighestID = std::max(items->FHighestID, FItemID);
}

// ---- TImageListItems

std::uint32_t TImageListItems::NextFreeID(std::uint32_t from, const TListItem* except) {
  std::uint32_t id = from == kNoID ? 0 : from;
  // Nothing in the list lies above the highest identifier, so such a request needs no scan.
  if (FHighestKnown && id > FHighestID) return id;
  // The remembered maximum may be too high, since Assign can replace an item's identifier without
  // lowering it; the scan finds the real one.
  FHighestID = 0;
  for (int i = 0; i < Count(); ++i) FHighestID = std::max(FHighestID, static_cast<TImageListItem*>(Item(i))->FItemID);
  FHighestKnown = true;
  if (id > FHighestID) return id;
  // Count() + 1 candidates are tried, and Count() items can occupy at most Count() of them, so a
  // free one turns up.
  for (int guard = 0; guard <= Count(); ++guard) {
    bool used = false;
    for (int i = 0; i < Count() && !used; ++i) {
      auto* item = static_cast<TImageListItem*>(Item(i));
      used = item != except && item->FItemID == id;
    }
    if (!used) return id;
    id = NextID(id);
  }
  return id;
}

TImageListItem* TImageListItems::Add(const String& fileName) {
  std::unique_ptr<TListItem> made =
      Owner() ? static_cast<TImageListView*>(Owner())->MakeListItem() : nullptr;
  if (!made) made = std::make_unique<TImageListItem>(this);
  auto* item = static_cast<TImageListItem*>(made.get());
  if (!fileName.empty()) item->FAbsoluteName = fileName;
  // AddItem starts its search from the item's own identifier, so the counter is put there first.
  item->FItemID = FMaxID;
  AddItem(std::move(made), -1);
  // Runs after insertion, so the caption handler sees the item with its final identifier.
  item->FileNameChanged();
  return item;
}

TListItem* TImageListItems::AddItem(std::unique_ptr<TListItem> item, int index) {
  auto* imageItem = dynamic_cast<TImageListItem*>(item.get());
  FMaxID = NextFreeID(imageItem ? imageItem->FItemID : FMaxID, nullptr);
  TListItem* added = TListItems::AddItem(std::move(item), index);
  if (auto* typed = dynamic_cast<TImageListItem*>(added)) typed->FItemID = FMaxID;
  FHighestID = std::max(FHighestID, FMaxID);
  // The counter moves on from the identifier just given: after 4 the next request starts at 5.
  FMaxID = NextID(FMaxID);
  return added;
}

TImageListItem* TImageListItems::ItemById(std::uint32_t id) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* item = GetImageListItem(i); item->FItemID == id) return item;
  return nullptr;
}

TImageListItem* TImageListItems::GetImageListItem(int index) const {
  return static_cast<TImageListItem*>(Item(index));
}

void TImageListItems::Clear() {
  // The queue is emptied before the items it was filled for are deleted.
  if (auto* view = dynamic_cast<TImageListView*>(Owner())) view->DropQueuedThumbnails();
  BeginUpdate();
  while (Count() > 0) Delete(Count() - 1);
  ClearAll();
  FMaxID = 0;
  // Forces a rescan on the next add. In an empty list that finds a highest value of 0 and no user
  // of 0, so numbering restarts at 0.
  FHighestKnown = false;
  EndUpdate();
}

void TImageListItems::Assign(const TImageListItems& source) {
  // Clearing first would empty the source if it were this list.
  if (&source == this) return;
  Clear();
  for (int i = 0; i < source.Count(); ++i) {
    // Add gives a provisional identifier; the item's Assign then takes the source's one where it
    // is free.
    TImageListItem* item = Add();
    item->Assign(*source.GetImageListItem(i));
  }
}
