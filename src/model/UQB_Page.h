// The album set, its albums and their pages, with the project file and the album files.
#pragma once

#include "model/UQB_CanvasOwner.h"
#include "model/UQB_List.h"
#include "model/UQB_Memo.h"
#include "model/UQB_Photo.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StringList.h"

#include <memory>

class TXMLItem;

// One page: photos and memos over a background, with its canvas once it has been shown.
class TQB_Page {
public:
  // PageCaption takes transparency, font and background colour from APageTitleDefault (the
  // memo defaults when nullptr); the photo list uses AAllPhotos.
  TQB_Page(const TQB_Memo* APageTitleDefault, TStringList* AAllPhotos);
  // Takes its photos out of AllPhotos, frees the photos (each with its picture control), the
  // caption, the memos, and last the canvas, which frees the memo controls on it.
  ~TQB_Page();
  TQB_Page(const TQB_Page&) = delete;
  TQB_Page& operator=(const TQB_Page&) = delete;

  TQB_Photos& Photos() { return *FPhotos; }
  const TQB_Photos& Photos() const { return *FPhotos; }
  // The page's canvas, owned: created by the main window when the page is first shown.
  TCanvasOwner<TFlexPanel> FlexPanel;
  String Title;                // empty: the default caption is shown
  int BackgroundID = 0;
  String BackgroundFile;       // empty: the stock background is used
  bool TreeExpanded = false;
  TQB_Memo& PageCaption() { return *FPageCaption; }
  const TQB_Memo& PageCaption() const { return *FPageCaption; }
  TQB_MemoList& MemoList() { return *FMemoList; }
  const TQB_MemoList& MemoList() const { return *FMemoList; }
  String GUID;
  bool ViewUpdating = false;
  // The set's photo index (not owned); nullptr until the page is put into an album.
  TStringList* AllPhotos = nullptr;

  // First memo of MemoList linked to APhoto's GUID; nullptr when none.
  TQB_Memo* findLinkedMemo(const TQB_Photo& APhoto) const;
  // PageCaption or the first memo shown by the control; nullptr when none or for nullptr.
  TQB_Memo* findMemoByFlexMemo(const TFlexControl* AMyFlexMemo) const;
  // First photo shown by the control; nullptr when none or for nullptr.
  TQB_Photo* findPhotoByFlexPicture(const TFlexControl* AFlexPicture) const;
  // First photo with exactly this GUID; nullptr when none.
  TQB_Photo* findPhotoByGUID(StringView AGUID) const;

  void loadFromXML(const TXMLItem& PageNode);
  void saveToXML(TXMLItem& PageNode) const;

private:
  std::unique_ptr<TQB_Photos> FPhotos;
  std::unique_ptr<TQB_Memo> FPageCaption;
  std::unique_ptr<TQB_MemoList> FMemoList;
};

// One album: its pages in order. Frees its pages only in FreeAllPages.
class TQB_Album : public TQB_List<TQB_Page> {
public:
  TQB_Album();
  // Frees PageTitleDefault only.
  ~TQB_Album();
  TQB_Album(const TQB_Album&) = delete;
  TQB_Album& operator=(const TQB_Album&) = delete;

  String GroupName;            // empty: in no group
  String Title;
  int ActivePageIdx = 0;
  TDateTime LastViewed = 0;
  bool TreeExpanded = true;
  TQB_Memo& PageTitleDefault() { return *FPageTitleDefault; }
  const TQB_Memo& PageTitleDefault() const { return *FPageTitleDefault; }
  String GUID;
  TStringList* AllPhotos = nullptr;  // the set's photo index (not owned)
  int Photozo_AlbumID = 0;     // 0 = not linked
  String AlbumComment;

  // Frees every page and empties the album.
  void FreeAllPages();
  // Append or insert, giving the page the album's AllPhotos.
  int Add(TQB_Page* Page);
  void Insert(int Index, TQB_Page* Page);
  // Before the first page with a greater title (ordinal); returns where the page stands.
  int AddWithSort(TQB_Page* Page);

  TQB_Photo* findPhotoByGUID(StringView AGUID) const;
  // GUIDs of the photos of all pages in order; only those not uploaded with UploadTargetOnly.
  TStringList getListOfPhotos(bool UploadTargetOnly) const;
  // Title, else "Page-" + 1-based position (0 when the page is not in the album).
  String getPageCaption(const TQB_Page* APage) const;

  void loadFromXML(const TXMLItem& AlbumNode);
  void saveToXML(TXMLItem& AlbumNode) const;
  // Writes an album file atomically; raises the platform's file errors.
  void saveToFile(const String& FileName) const;

private:
  std::unique_ptr<TQB_Memo> FPageTitleDefault;
};

// GUIDs of the sample albums, always taken from their album files.
inline constexpr StringView kSampleAlbum1GUID = u"{929726AD-832D-4895-92CF-C0CAF2935DA6}";
inline constexpr StringView kSampleAlbum2GUID = u"{CD26A6CE-02F8-4BB4-9FA0-4D705CF562A2}";
// The tree's text for the empty group name.
inline constexpr char16_t kNoGroupName[] = u"グループ名未設定";

// The album set. Frees its albums only in freeAllAlbums.
class TQB_Albums : public TQB_List<TQB_Album> {
public:
  TQB_Albums();
  // Frees TempAlbumLinks, AllPhotos and WatchFolders; not the albums.
  ~TQB_Albums();
  TQB_Albums(const TQB_Albums&) = delete;
  TQB_Albums& operator=(const TQB_Albums&) = delete;

  TStringList& WatchFolders() { return *FWatchFolders; }
  // Every photo of every album by file path: sorted, duplicates accepted, case ignored.
  TStringList& AllPhotos() { return *FAllPhotos; }
  String Photozou_Email;
  String Photozou_PW;
  TStringList& TempAlbumLinks() { return *FTempAlbumLinks; }

  // Frees every album with its pages and empties the set.
  void freeAllAlbums();
  // Appends; an album without index gets the set's.
  int Add(TQB_Album* Album);

  TQB_Album* findAlbumByGUID(StringView AGUID) const;
  TQB_Photo* findPhotoByGUID(StringView AGUID) const;
  // Greatest LastViewed, the earliest on ties; nullptr for an empty set.
  TQB_Album* getLastViewedAlbum() const;
  // Distinct group names in order of first appearance (case ignored), the empty one included.
  TStringList getGroupNames() const;
  // A non-owning set of the albums of the group (case-sensitive), in list order. Free it with
  // its destructor only, never with freeAllAlbums.
  std::unique_ptr<TQB_Albums> getAlbumsByGroupName(StringView AGroupName) const;

  // Moves SrcAlbum to DstAlbum's index and into its group; returns the index.
  int insertAlbumBeforeAnAlbum(TQB_Album* SrcAlbum, TQB_Album* DstAlbum);
  // Places an album that has its new GroupName by group and title; returns its index.
  int insertAlbumToAGroup(TQB_Album* SrcAlbum);
  // Moves group SrcGroup before (up) or after (down) DstGroup; kNoGroupName stands for "".
  // Nothing happens when the groups are the same or either has no album. Returns the new index
  // of SrcGroup's first album, or -1 when nothing moved.
  int moveGroup(StringView SrcGroup, StringView DstGroup);

  // Appends a "Quiltbook" element: album links, or whole albums with SaveAllMode.
  void saveToXML(TXMLItem& RootNode, bool SaveAllMode) const;
  // Writes the project file, then (unless SaveAllMode) every album file beside it. An album
  // whose GUID is not a GUID raises EInvalidOperation before anything is written.
  void saveToFile(const String& FileName, bool SaveAllMode) const;
  // Adds the albums, account and watch folders of a "Quiltbook" element below RootNode.
  void loadFromXML(const TXMLItem& RootNode);
  // Writes the sample albums, reads the project file and the linked album files.
  void loadFromFile(const String& FileName);
  // Loads the album files (from DataFolder) of the links not yet in the set, then empties the
  // links. A file whose album has the GUID of an album already in the set is skipped.
  void loadAlbumsFromTempAlbumLinks();

private:
  std::unique_ptr<TStringList> FWatchFolders;
  std::unique_ptr<TStringList> FAllPhotos;
  std::unique_ptr<TStringList> FTempAlbumLinks;
};
