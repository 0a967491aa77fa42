// An album: its pages in order, and its album file.
#pragma once

#include "model/List.h"
#include "model/Memo.h"
#include "model/Page.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StringList.h"

#include <memory>

class TXMLItem;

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
