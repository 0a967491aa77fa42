// A page of an album: photos and memos over a background, with its canvas.
#pragma once

#include "model/CanvasOwner.h"
#include "model/List.h"
#include "model/Memo.h"
#include "model/Photo.h"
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
