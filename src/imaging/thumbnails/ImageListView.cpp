// The thumbnail view: construction, properties, events and filling from a folder.
#include "imaging/thumbnails/ImageListView.h"

#include "imaging/thumbnails/MakeThumbThread.h"
#include "imaging/thumbnails/ThumbnailMaking.h"
#include "platform/runtime/Collation.h"
#include "platform/runtime/FileSearch.h"
#include "platform/runtime/Threads.h"

#include <algorithm>

// Runs the list view that shows picture files as thumbnails: it registers the readable extensions,
// maps its own view styles onto the base view's, passes events to optional handlers and fills
// itself from a folder. AddImageFiles hands each accepted path to the item list, whose new item
// comes back to this view for its thumbnail while workers may already be decoding later files.
// Items are referred to by raw pointers in several places, so Delete clears those before the base
// class removes the item. Teardown ends the background work before the cache closes.
TImageListView::TImageListView()
    : TCustomListView([](TCustomListView* view) { return std::make_unique<TImageListItems>(view); }),
      FDummyImages(FThumbSize + 8, FThumbSize + 8) {
  BuildDummyImage();
  FTempFileName = CacheFileIn(u".ilview.tmp");
  FImageClasses.Add(u".bmp", &kBitmapClass);
  FImageClasses.Add(u".jpg", &kJPEGImageClass);
  FImageClasses.Add(u".jpeg", &kJPEGImageClass);
  FImageClasses.Add(u".ico", &kIconClass);
  FImageClasses.Add(u".wmf", &kMetafileClass);
  FImageClasses.Add(u".emf", &kMetafileClass);
  FImageClasses.Add(u".png", &kPngImageClass);
  FImageClasses.Add(u".gif", &kGIFImageClass);
}

TImageListView::~TImageListView() {
  // The order counts: the flag is set before anything is taken down, and threads and workers are
  // finished with before the cache and the lists go.
  FDestroying = true;
  StopThreads();
  DropQueuedThumbnails();
  WaitForWorkers();
  CloseCache();
  FImageClasses.Clear();
  FReserve.reset();
  FMemItems.reset();
}

TImageListItems& TImageListView::Items() const {
  // The cast holds because the constructor gives the base class a factory that makes
  // TImageListItems.
  return static_cast<TImageListItems&>(TCustomListView::Items());
}

TImageListItem* TImageListView::Selected() const {
  return static_cast<TImageListItem*>(TCustomListView::Selected());
}

TImageListItem* TImageListView::ItemFocused() const {
  return static_cast<TImageListItem*>(TCustomListView::ItemFocused());
}

TImageListItem* TImageListView::TopItem() const {
  return static_cast<TImageListItem*>(TCustomListView::TopItem());
}

std::unique_ptr<TListItem> TImageListView::MakeListItem() {
  return std::make_unique<TImageListItem>(&Items());
}

int TImageListView::AddImageFiles(const String& path, bool clearItems, TILVProgress progress) {
  // Without the loader's threads, the thumbnails of the next files that are not in the cache are
  // made on workers meanwhile, as far ahead as the workers' window reaches, so that none waits
  // while one is recorded or a slow photo is made; they are still recorded here in order, and
  // this thread makes those no worker has begun while its next one is not ready.
  struct TAheadScope {
    // Refers to FAhead itself, so the destructor frees the workers on every way out, including a
    // cancel or an exception. When FAhead existed before the call, owned stays false and it is
    // left alone.
    std::unique_ptr<TThumbnailsAhead>& ahead;
    bool owned = false;
    ~TAheadScope() {
      if (owned) ahead.reset();
    }
  } scope{FAhead};
  // The workers start while the folder is listed: a new thread takes a while to come up and
  // fault in its first memory.
  if (!FUseThread && !FAhead) {
    // A single worker is not worth setting up, so the files are then added without decoding ahead.
    if (int workers = ParallelWorkerCount(kThumbnailFrameBytes); workers > 1) {
      FAhead = std::make_unique<TThumbnailsAhead>(workers, true);
      scope.owned = true;
      try {
        // Failing to open the cache at this point does not stop the files from being added; the
        // exception ends here.
        OpenCache();
      } catch (const Exception&) {
      }
    }
  }
  std::vector<String> files;
  // Names are joined to the folder by plain concatenation below, so the delimiter has to be there.
  String folder = IncludeTrailingPathDelimiter(path);
  std::vector<String> names = FindFileNames(folder);
  // The file system lists names in no order a person would see; the file manager sorts them.
  std::sort(names.begin(), names.end(),
            [](const String& a, const String& b) { return CompareFileNames(a, b) < 0; });
  for (const String& name : names) files.push_back(folder + name);
  // Cleared only after the listing has succeeded; if that raises, the old items remain.
  if (clearItems) Clear();
  std::size_t fed = 0;
  int added = 0;
  int count = 0;
  for (const String& file : files) {
    if (scope.owned) {
      // Asked anew for each file, so a window that changes during the run takes effect at once.
      const std::size_t window = std::size_t(FAhead->Window(FThumbSize));
      // Here count is still the index of the current file: at 2 with a window of 4, files 2 to 5
      // are offered. fed never goes back, so no file is offered twice, and those already in the
      // index are passed over.
      for (; fed < files.size() && fed < std::size_t(count) + window; ++fed)
        if (!IndexEntry(MD5String(files[fed]))) DecodeThumbnailAhead(this, files[fed]);
    }
    ++count;
    if (progress) {
      bool canceled = false;
      // count has been raised already, so the handler sees 1 up to the number of files. It is also
      // called for files whose extension is rejected afterwards.
      bool take = progress(static_cast<int>(files.size()), count, file, canceled);
      // Canceling keeps the items added so far, and their number is still returned.
      if (canceled) break;
      if (!take) continue;
    }
    if (FImageClasses.IndexOfExtension(ExtractFileExt(file)) < 0) continue;
    Items().Add(file);
    ++added;
  }
  return added;
}

void TImageListView::AddItem(const String& item, void* object) {
  // No extension check is made here, unlike in AddImageFiles.
  Items().Add(item)->SetData(object);
}

void TImageListView::Clear() {
  BeginUpdate();
  Items().Clear();
  EndUpdate();
}

void TImageListView::Delete(TListItem* item) {
  auto* imageItem = static_cast<TImageListItem*>(item);
  // From here on, whatever refers to the item by pointer forgets it, so that nothing reaches it
  // once it is deleted.
  if (imageItem == FCheckingItem) FCheckingItem = nullptr;
  if (imageItem == FEditing) FEditing = nullptr;
  if (FReserve) std::erase(*FReserve, imageItem);
  std::erase_if(FFailed, [imageItem](const TFailedThumbnail& failed) { return failed.item == imageItem; });
  FUnrecorded.erase(imageItem);
  FLetGo.erase(imageItem);
  ForgetDrawn(imageItem);
  // A worker left with no item of its run stops.
  if (imageItem->FReserve)
    for (TMakeThumbThread* worker : FMakeThread)
      if (worker && worker->Holds(imageItem) && !worker->ForgetItem(imageItem)) worker->Terminate();
  // Comes last because the steps above still read the item.
  TCustomListView::Delete(item);
}

// ---- properties

void TImageListView::SetViewStyle(TImageViewStyle value) {
  if (FViewStyle == value) return;
  FViewStyle = value;
  switch (value) {
    case TImageViewStyle::ivsThumbnail:
      // Thumbnails use the base's icon style with the dummy list in place of the real large
      // images, so the base works with images of the thumbnail size plus 8.
      TCustomListView::SetViewStyle(TViewStyle::vsIcon);
      TCustomListView::SetLargeImages(&FDummyImages);
      break;
    case TImageViewStyle::ivsIcon:
      TCustomListView::SetViewStyle(TViewStyle::vsIcon);
      // Puts back the list remembered by SetLargeImages, which thumbnail style had replaced with
      // the dummy one.
      TCustomListView::SetLargeImages(FLargeImages);
      break;
    case TImageViewStyle::ivsSmallIcon:
      TCustomListView::SetViewStyle(TViewStyle::vsSmallIcon);
      break;
    case TImageViewStyle::ivsList:
      TCustomListView::SetViewStyle(TViewStyle::vsList);
      break;
    case TImageViewStyle::ivsReport:
      TCustomListView::SetViewStyle(TViewStyle::vsReport);
      break;
  }
}

void TImageListView::SetLargeImages(TImageList* value) {
  FLargeImages = value;
  // In other styles the list is only remembered; passing it on in thumbnail style would displace
  // the dummy images.
  if (FViewStyle == TImageViewStyle::ivsIcon) TCustomListView::SetLargeImages(value);
}

void TImageListView::UpdateBackColor() {
  FBackColor = FSelColorEnabled ? FSelColor : clHighlight;
  TCustomListView* base = this;
  // Repaints only if the colour can show: something is selected, and the view has the focus or
  // keeps its selection visible without it.
  if (base->Selected() && (Focused() || !HideSelection())) Invalidate();
}

void TImageListView::SetSelColor(TColor value) {
  FSelColor = value;
  UpdateBackColor();
}

void TImageListView::SetSelColorEnabled(bool value) {
  FSelColorEnabled = value;
  UpdateBackColor();
}

void TImageListView::SetThumbCheckBoxes(bool value) {
  FThumbCheckBoxes = value;
  Invalidate();
}

void TImageListView::SetThumbSize(int value) {
  if (FThumbSize == value) return;
  FThumbSize = value;
  // Resized before the rebuild, because BuildDummyImage takes its dimensions from the list: a
  // thumbnail size of 120 gives a 128 by 128 pattern.
  FDummyImages.SetSize(value + 8, value + 8);
  BuildDummyImage();
  Invalidate();
}

void TImageListView::SetThumbnailClass(TGraphicClass value) {
  FThumbnailClass = value;
  // Emptied before the handler is told, so no entry from the previous class remains when it runs.
  FDrawn.clear();
  DoChangeThumbnailClass();
}

void TImageListView::SetAllPhotos(const TStringList* value) {
  // Only the pointer is kept, so the list must live as long as the view uses it.
  FAllPhotos = value;
  Invalidate();
}

void TImageListView::BuildDummyImage() {
  TPixelImage pattern(FDummyImages.Width(), FDummyImages.Height());
  for (int y = 0; y < pattern.Height(); ++y) {
    std::uint32_t* row = pattern.ScanLine(y);
    // A one-pixel checkerboard: (0,0) is grey, (1,0) and (0,1) are white.
    for (int x = 0; x < pattern.Width(); ++x)
      row[x] = (x + y) % 2 == 0 ? 0xFF808080u : 0xFFFFFFFFu;
  }
  // The earlier pattern goes first, so the list holds just the new one.
  FDummyImages.Clear();
  FDummyImages.Add(pattern);
}

// ---- events

void TImageListView::DoAfterDrawThumbnail(TImageListItem* item, TCustomDrawState state) {
  if (OnAfterDrawThumbnail) OnAfterDrawThumbnail(this, item, state);
}

void TImageListView::DoBeforeDrawThumbnail(TImageListItem* item, TCustomDrawState state) {
  if (OnBeforeDrawThumbnail) OnBeforeDrawThumbnail(this, item, state);
}

void TImageListView::DoCaptionChange(TImageListItem* item) {
  if (OnCaptionChange) OnCaptionChange(this, item);
}

void TImageListView::DoMakeThumbnail(TImageListItem* item) {
  if (OnMakeThumbnail) OnMakeThumbnail(this, item);
}

void TImageListView::DoLoadImage(TImageListItem* item, TBitmap& bitmap, bool& handled) {
  // Without a handler, bitmap and handled stay as the caller set them, so the caller must
  // initialize handled.
  if (OnLoadImage) OnLoadImage(this, item, bitmap, handled);
}

void TImageListView::DoChangeThumbnailClass() {
  if (OnChangeThumbnailClass) OnChangeThumbnailClass(this);
}
