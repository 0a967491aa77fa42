// The thumbnail view: a list view that shows the picture files of a folder as thumbnails with
// captions and check boxes, kept in a cache file and made by loader threads.
#pragma once

#include "imaging/thumbnails/GraphicClassList.h"
#include "imaging/thumbnails/HashLists.h"
#include "platform/runtime/Streams.h"
#include "platform/windows/ListView.h"
#include "platform/windows/Timers.h"

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TImageListView;
class TMakeThumbThread;
class TThumbnailsAhead;

enum class TImageViewStyle { ivsIcon, ivsSmallIcon, ivsList, ivsReport, ivsThumbnail };
enum class TIVThumbnailMode { tmDraft, tmFine };
enum class TMakeThreadPriority { mpLower, mpNormal, mpHigher };

class TImageListItem;
using TILVDrawThumbEvent = std::function<void(TImageListView*, TImageListItem*, TCustomDrawState)>;
using TILVLoadImageEvent =
    std::function<void(TImageListView*, TImageListItem*, TBitmap& bitmap, bool& handled)>;
using TILVMakeThumbEvent = std::function<void(TImageListView*, TImageListItem*)>;
// Progress of AddImageFiles; answer false to skip the file, set canceled to stop.
using TILVProgress = bool (*)(int fileCount, int count, const String& fileName, bool& canceled);

// The cache file named after the executable with the given ending, in the temporary folder.
String CacheFileIn(StringView ending);
// The index of a thumbnail cache file read as untrusted data: the key and data position of
// each record, in file order, up to the first damaged record or the first beyond 2 GiB, and at
// most kMostThumbnailRecords. Not a record, but damage: a key of zeros (what a file extended and
// never written holds), a length of 0 or beyond kMostThumbnailRecordBytes and, with bitmaps, a
// bitmap header that claims more than the record holds or more than kMostThumbnailPixels. When
// damagedAt is given, it receives the position of the damage, or -1 when there is none.
std::vector<THashItem> ReadThumbnailCacheIndex(TStream& file, bool bitmaps, std::int64_t* damagedAt = nullptr);
// A record of the cache file is a 16-byte key, the data's length (32 bits, little-endian) and
// the thumbnail in the view's thumbnail class.
inline constexpr int kThumbnailKeySize = 16;
inline constexpr int kThumbnailRecordHeader = kThumbnailKeySize + 4;
// How far the cache file may grow: its positions are held as 32-bit values.
inline constexpr std::int64_t kThumbnailCacheLimit = INT32_MAX;
// What a thumbnail's record may hold, and a thumbnail's pixels: far more than a thumbnail of any
// size the program draws. A record claiming more is damage.
inline constexpr std::int64_t kMostThumbnailRecordBytes = std::int64_t(16) << 20;
inline constexpr std::int64_t kMostThumbnailPixels = std::int64_t(4) << 20;
// The records an index holds at most (24 MiB of index entries): a file of the smallest
// thumbnails is read in a fraction of a second whatever it holds.
inline constexpr std::int64_t kMostThumbnailRecords = std::int64_t(1) << 20;
// What thumbnails the cache file could not take may hold in memory.
inline constexpr std::int64_t kUnrecordedThumbnailBytes = std::int64_t(64) << 20;
// The record of a thumbnail in the class, its key left zero for the view recording it.
std::string ThumbnailRecord(TGraphicClass graphicClass, const TPixelImage& thumbnail);

// An item of the view: a picture file by its full path.
class TImageListItem : public TListItem {
public:
  explicit TImageListItem(TListItems* owner);

  const String& AbsoluteName() const { return FAbsoluteName; }
  // Stores the path, forgets the measured size and looks the thumbnail up again.
  void SetAbsoluteName(const String& value);
  // The path up to and including its last delimiter.
  String FilePath() const;
  String ImageFileName() const;
  // The picture's size in pixels, measured on first read while either is 0.
  int ImageWidth();
  int ImageHeight();
  // The extension is registered in the owning view's ImageClasses.
  bool IsImage() const;
  std::uint32_t ItemID() const { return FItemID; }
  // A cached thumbnail exists.
  bool Maked() const { return FImagePos > 0; }
  // Position of the thumbnail data in the cache file: 0 none yet, -1 the file does not exist.
  std::int64_t ImagePos() const { return FImagePos; }
  const THashedValues& Hash() const { return FHash; }
  bool Reserved() const { return FReserve; }
  void Assign(const TListItem& source) override;

private:
  friend class TImageListItems;
  friend class TImageListView;
  friend class TThumbnailMaker;
  friend class TMakeThumbThread;
  void FileNameChanged();
  TImageListView* View() const;

  String FAbsoluteName;
  THashedValues FHash{};
  std::int64_t FImagePos = 0;
  TSize FImageSize;
  std::uint32_t FItemID = 0;
  bool FReserve = false;
};

class TImageListItems : public TListItems {
public:
  explicit TImageListItems(TCustomListView* owner) : TListItems(owner) {}
  // A new item for fileName at the end; looks its thumbnail up.
  TImageListItem* Add(const String& fileName = String());
  TListItem* AddItem(std::unique_ptr<TListItem> item, int index = -1) override;
  TImageListItem* ItemById(std::uint32_t id) const;
  TImageListItem* GetImageListItem(int index) const;
  TImageListItem* operator[](int index) const { return GetImageListItem(index); }
  void Clear() override;
  void Assign(const TImageListItems& source);

private:
  friend class TImageListView;
  friend class TImageListItem;
  std::uint32_t NextFreeID(std::uint32_t from, const TListItem* except);
  std::uint32_t FMaxID = 0;
  // No item holds an identifier above this one (when known): a folder of thousands of photos is
  // numbered without a search of the items for each.
  std::uint32_t FHighestID = 0;
  bool FHighestKnown = false;
};

class TImageListView : public TCustomListView {
public:
  TImageListView();
  ~TImageListView() override;

  TImageListItems& Items() const;
  TImageListItem* Selected() const;
  TImageListItem* ItemFocused() const;
  TImageListItem* TopItem() const;
  TGraphicClassList& ImageClasses() { return FImageClasses; }

  // Adds the files of path whose extensions are registered; returns how many were added.
  int AddImageFiles(const String& path, bool clearItems, TILVProgress progress = nullptr);
  // Adds an item for a file and sets its data.
  void AddItem(const String& item, void* object);
  void Clear();

  // -- properties
  TImageViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TImageViewStyle value);
  TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TImageList* value);
  TMakeThreadPriority Priority() const { return FPriority; }
  void SetPriority(TMakeThreadPriority value) { FPriority = value; }
  int SearchBytes() const { return FSearchBytes; }
  void SetSearchBytes(int value) { FSearchBytes = value < 0 ? 0 : value; }
  TColor SelColor() const { return FSelColor; }
  void SetSelColor(TColor value);
  bool SelColorEnabled() const { return FSelColorEnabled; }
  void SetSelColorEnabled(bool value);
  bool ThumbCheckBoxes() const { return FThumbCheckBoxes; }
  void SetThumbCheckBoxes(bool value);
  TIVThumbnailMode ThumbnailMode() const { return FThumbnailMode; }
  void SetThumbnailMode(TIVThumbnailMode value) { FThumbnailMode = value; }
  int ThumbSize() const { return FThumbSize; }
  void SetThumbSize(int value);
  bool UseThread() const { return FUseThread; }
  void SetUseThread(bool value);
  TGraphicClass ThumbnailClass() const { return FThumbnailClass; }
  void SetThumbnailClass(TGraphicClass value);
  // Sorted paths of the photos already in an album (not owned; may be null).
  const TStringList* AllPhotos() const { return FAllPhotos; }
  void SetAllPhotos(const TStringList* value);

  // -- the cache file
  const String& CacheFileName() const { return FCacheFileName; }
  // Closes the cache; an empty value selects the tagged default name.
  void SetCacheFileName(const String& value);
  // The path of the cache file in use.
  const String& TempFileName() const { return FTempFileName; }
  bool CacheActive() const { return FCacheFile != nullptr; }
  void CloseCache();
  // Copies the item's thumbnail (or its image-list picture) into thumb; false when it cannot
  // be read. Raises when the cache file cannot be opened.
  bool GetThumbnail(TImageListItem* item, TBitmap& thumb);
  // How many thumbnails were read back and decoded (from the cache file or the memory kept for
  // them). A cell drawn again while it stays in view reads none: its thumbnail is kept decoded.
  int ThumbnailReads() const { return FThumbnailReads; }

  // -- thumbnail making
  // Asks both workers to stop; does not wait.
  void StopThreads();
  // A worker holds an item or items wait in the queue.
  bool Making() const;
  // Makes again the thumbnails that could not be made whose files changed since (a photo still
  // being copied when it was listed); a timer calls it every kThumbnailRetryMs while there are any.
  void RetryFailedThumbnails();
  static constexpr unsigned kThumbnailRetryMs = 2000;

  // -- events
  TILVDrawThumbEvent OnAfterDrawThumbnail;
  TILVDrawThumbEvent OnBeforeDrawThumbnail;
  TILVMakeThumbEvent OnCaptionChange;
  std::function<void(TImageListView*)> OnChangeThumbnailClass;
  TILVLoadImageEvent OnLoadImage;
  TILVMakeThumbEvent OnMakeThumbnail;

protected:
  virtual void DoAfterDrawThumbnail(TImageListItem* item, TCustomDrawState state);
  virtual void DoBeforeDrawThumbnail(TImageListItem* item, TCustomDrawState state);
  virtual void DoCaptionChange(TImageListItem* item);
  virtual void DoMakeThumbnail(TImageListItem* item);
  virtual void DoLoadImage(TImageListItem* item, TBitmap& bitmap, bool& handled);
  virtual void DoChangeThumbnailClass();

  std::unique_ptr<TListItem> MakeListItem() override;
  void Delete(TListItem* item) override;
  bool WantsCustomDraw(TCustomDrawStage stage) const override;
  bool DrawCustomItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage) override;
  bool CanEditItem(TListItem* item) override;
  void EndEditItem(TListItem* item, String& text) override;
  void EnabledChanged() override;
  void CreateWindowHandle() override;
  void DestroyWindowHandle() override;
  // The paths of the selected items, in view order.
  PDragPayload MakeDragPayload() const override;

public:
  void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  friend class TImageListItem;
  friend class TImageListItems;
  friend class TMakeThumbThread;
  friend class TThumbnailMaker;

  // cache
  void OpenCache();
  void LoadCacheIndex();
  void SaveThumbnail(TImageListItem* item, const TBitmap& bitmap, bool fromWorker);
  // Records a thumbnail whose record was made already (see ThumbnailRecord).
  void SaveThumbnailRecord(TImageListItem* item, std::string record, bool fromWorker);
  // Opens the cache file; false when it cannot be, or when a worker's item has left the view.
  bool CanSaveThumbnail(const TImageListItem* item, bool fromWorker);
  void AppendThumbnailRecord(TImageListItem* item, std::string& record);
  // A new cache file in place of the full one, with the thumbnails of the items in the view.
  void StartCacheAnew();
  bool ReadRecordData(std::int64_t position, std::string& data);
  bool ThumbnailFromData(std::string data, TBitmap& thumb);
  // Keeps a thumbnail that the cache file could not take, for drawing.
  void KeepUnrecorded(TImageListItem* item, std::string record);
  // Whether the item's cell meets the client area.
  bool CellInView(const TImageListItem* item) const;
  // The item is drawn: a thumbnail it had that made room for others is made again.
  void MakeLetGoInView(TImageListItem* item);
  // A thumbnail to draw: recorded, or kept in memory.
  bool HasThumbnail(const TImageListItem* item) const;
  // The item's thumbnail as drawn: decoded once, and kept while its cell is in view; null when
  // it cannot be read. Raises when the cache file cannot be opened.
  const TPixelImage* DrawnThumbnail(TImageListItem* item);
  // The item's thumbnail changed or went: its decoded picture is let go.
  void ForgetDrawn(const TImageListItem* item) { FDrawn.erase(item); }
  // Keeps the decoded pictures within twice what the cells in view hold: those out of view go.
  void TrimDrawnThumbnails();
  void LookUpThumbnail(TImageListItem* item);
  // threads
  void QueueThumbnail(TImageListItem* item);
  void StartWorker(int slot, TImageListItem* item);
  void ThumbThreadDone(TMakeThumbThread* sender);
  // Records the next queued items whose thumbnails the workers ahead have made, for at most
  // kRecordAheadMs: a worker is started only for one that must be waited for.
  void RecordMadeAhead();
  static constexpr int kRecordAheadMs = 8;
  bool InView(const TImageListItem* item) const;
  // Every item goes: the queue and the files started ahead for it are let go at once.
  void DropQueuedThumbnails();
  // The item's thumbnail could not be made: its file is watched for a change.
  void NoteFailedThumbnail(TImageListItem* item);
  // Lets the running worker finish while its synchronised steps still run.
  void WaitForWorkers();
  // painting
  void BuildDummyImage();
  void UpdateBackColor();
  void DrawThumbnailPicture(TImageListItem* item, const TRect& bounds, bool disabled);
  void DrawThumbCheckBox(TImageListItem* item, bool disabled);
  void DrawThumbCaption(TImageListItem* item);
  void WriteItems(TStream& stream);
  void ReadItems(TStream& stream);

  TImageViewStyle FViewStyle = TImageViewStyle::ivsIcon;
  TImageList* FLargeImages = nullptr;
  TMakeThreadPriority FPriority = TMakeThreadPriority::mpNormal;
  int FSearchBytes = 32;
  TColor FSelColor = clHighlight;
  bool FSelColorEnabled = false;
  TColor FBackColor = clHighlight;
  bool FThumbCheckBoxes = false;
  TIVThumbnailMode FThumbnailMode = TIVThumbnailMode::tmFine;
  int FThumbSize = 160;
  bool FUseThread = false;
  TGraphicClass FThumbnailClass = &kBitmapClass;
  const TStringList* FAllPhotos = nullptr;
  TGraphicClassList FImageClasses;
  TImageList FDummyImages;
  TImageListItem* FCheckingItem = nullptr;
  TImageListItem* FEditing = nullptr;
  std::unique_ptr<TMemoryStream> FMemItems;

  String FCacheFileName;
  String FTempFileName;
  std::unique_ptr<TFileStream> FCacheFile;
  THashList FIndexList;
  // The index entries of the paths looked up while the cache is open that its file had no record
  // of, by key: a folder of thousands of new photos is listed without an insertion into the sorted
  // index for each.
  struct TKeyHash {
    std::size_t operator()(const THashedValues& key) const {
      std::size_t h = 0;
      for (std::size_t i = 0; i < sizeof h; ++i) h = h << 8 | key[i];
      return h;
    }
  };
  std::unordered_map<THashedValues, std::int32_t, TKeyHash> FAddedIndex;
  // The data position of the key's index entry (the oldest record of the file first); null when
  // there is none.
  std::int32_t* IndexEntry(const THashedValues& key);
  // Records of thumbnails that the cache file could not take, by item (within
  // kUnrecordedThumbnailBytes).
  std::unordered_map<const TImageListItem*, std::string> FUnrecorded;
  // Items whose kept thumbnails made room for others: made again when drawn.
  std::unordered_set<const TImageListItem*> FLetGo;
  // Decoded thumbnails of the cells drawn, by item, with the position of the record they were
  // read from (0 for one kept in memory): a repaint draws them without reading them again.
  struct TDrawnThumbnail {
    std::int64_t position = 0;
    TPixelImage picture;
  };
  std::unordered_map<const TImageListItem*, TDrawnThumbnail> FDrawn;
  int FThumbnailReads = 0;

  TMakeThumbThread* FMakeThread[2] = {nullptr, nullptr};
  // Pictures of queued items decoded on workers ahead of the loader; with threads on and more
  // than one core.
  std::unique_ptr<TThumbnailsAhead> FAhead;
  std::unique_ptr<std::deque<TImageListItem*>> FReserve;
  bool FDestroying = false;
  // Items whose thumbnails could not be made, with their files' size and time then.
  struct TFailedThumbnail {
    TImageListItem* item;
    std::int64_t size;
    double time;
  };
  std::vector<TFailedThumbnail> FFailed;
  std::unique_ptr<TTimer> FRetryTimer;
};
