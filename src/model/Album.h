// An album: its pages in order, and its album file.
#pragma once

#include "model/List.h"
#include "model/Memo.h"
#include "model/Page.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StringList.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TXMLByteWriter;
class TXMLItem;

// One album: its pages in order. Frees its pages only in FreeAllPages. Every way of putting a
// page in gives it the album's photo index.
class TQB_Album : public TQB_GuardedList<TQB_Page> {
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
  // Append, insert or replace (the page that was there is not freed), giving the page and its
  // photo list the album's AllPhotos.
  int Add(TQB_Page* Page);
  void Insert(int Index, TQB_Page* Page);
  void SetItem(int Index, TQB_Page* Page);
  // Before the first page with a greater title (ordinal); returns where the page stands.
  int AddWithSort(TQB_Page* Page);

  TQB_Photo* findPhotoByGUID(StringView AGUID) const;
  // GUIDs of the photos of all pages in order; only those not uploaded with UploadTargetOnly.
  TStringList getListOfPhotos(bool UploadTargetOnly) const;
  // Title, else "Page-" + 1-based position (0 when the page is not in the album).
  String getPageCaption(const TQB_Page* APage) const;

  void loadFromXML(const TXMLItem& AlbumNode);
  void saveToXML(TXMLItem& AlbumNode) const;
  // The bytes of the album file: those of a document holding the album's element (saveToXML).
  std::string saveToBytes() const;
  // The same bytes handed to Piece a megabyte or so at a time, as they are made.
  void saveToBytes(const std::function<void(std::string_view)>& Piece) const;
  // Writes an album file atomically; raises the platform's file errors.
  void saveToFile(const String& FileName) const;

private:
  void Adopt(TQB_Page* Page) const;
  // The album's attributes and its elements before the pages; returns the pages' element, empty.
  TXMLItem* saveHeadToXML(TXMLItem& AlbumNode) const;
  void writeTo(TXMLByteWriter& Writer) const;

  std::unique_ptr<TQB_Memo> FPageTitleDefault;
};

// Frees an album with its pages: the owner of an album that no set holds.
struct TQB_AlbumDeleter {
  void operator()(TQB_Album* Album) const;
};
using TQB_AlbumPtr = std::unique_ptr<TQB_Album, TQB_AlbumDeleter>;
