// Pages: their photos, memos and caption, look-ups and elements.
#include "model/Page.h"

#include "model/AppFolders.h"
#include "model/Routines.h"
#include "model/StoredNames.h"
#include "model/XmlProject.h"
#include "platform/runtime/Guid.h"

#include <cmath>

namespace {

// Builds, searches, stores and takes down a page. The page owns its photo list, caption and memo
// list, and hands each its own part of the page element when saving and loading. The photo index
// is shared and not owned: loaded photos are entered in it through the photo list, and the
// destructor takes them out again.
constexpr StringView kBkgID = u"bkgid";
constexpr StringView kBkgFile = u"bkgfile";
constexpr StringView kExpandedP = u"expanded_p";
constexpr StringView kPageID = u"PageID";
constexpr StringView kPageCaption = u"pagecaption";
constexpr StringView kMemoList = u"memolist";
constexpr char16_t kCaptionHint[] = u"ダブルクリックして編集";

}  // namespace

TQB_Page::TQB_Page(const TQB_Memo* APageTitleDefault, TStringList* AAllPhotos)
    : GUID(NewGUIDString()),
      FPhotos(std::make_unique<TQB_Photos>()),
      FPageCaption(std::make_unique<TQB_Memo>()),
      FMemoList(std::make_unique<TQB_MemoList>()) {
  // The photo list enters the photos it loads into this index. The page's own AllPhotos is a
  // separate pointer and is not set here.
  FPhotos->AllPhotos = AAllPhotos;
  if (APageTitleDefault) {
    FPageCaption->Transparency = APageTitleDefault->Transparency;
    FPageCaption->Font().Assign(APageTitleDefault->Font());
    FPageCaption->BackgroundColor = APageTitleDefault->BackgroundColor;
  }
  FPageCaption->Hint = kCaptionHint;
  FPageCaption->Centered = true;
}

TQB_Page::~TQB_Page() {
  // The index holds plain pointers, so the entries must go while the photos still exist.
  if (AllPhotos)
    for (const TQB_Photo* photo : *FPhotos) RemoveListObject(*AllPhotos, photo);
  FPhotos->FreeAllPhotos();
  FPhotos.reset();
  FPageCaption.reset();
  // Destroying the list alone would drop the pointers and leak the memos.
  FMemoList->FreeAllMemo();
  FMemoList.reset();
  // Last: the canvas frees the memo controls, and the photos have freed their pictures on it.
  FlexPanel.Reset();
}

TQB_Memo* TQB_Page::findLinkedMemo(const TQB_Photo& APhoto) const {
  for (TQB_Memo* memo : *FMemoList)
    if (memo->LinkedPhoto == APhoto.GUID) return memo;
  return nullptr;
}

TQB_Memo* TQB_Page::findMemoByFlexMemo(const TFlexControl* AMyFlexMemo) const {
  // No control shows nothing: a memo without a control is not a match.
  if (!AMyFlexMemo) return nullptr;
  // The caption is not a member of FMemoList, so it needs its own test.
  if (FPageCaption->FlexControl() == AMyFlexMemo) return FPageCaption.get();
  for (TQB_Memo* memo : *FMemoList)
    if (memo->FlexControl() == AMyFlexMemo) return memo;
  return nullptr;
}

TQB_Photo* TQB_Page::findPhotoByFlexPicture(const TFlexControl* AFlexPicture) const {
  if (!AFlexPicture) return nullptr;
  for (TQB_Photo* photo : *FPhotos)
    if (photo->FlexControl() == AFlexPicture) return photo;
  return nullptr;
}

TQB_Photo* TQB_Page::findPhotoByGUID(StringView AGUID) const {
  for (TQB_Photo* photo : *FPhotos)
    if (photo->GUID == AGUID) return photo;
  return nullptr;
}

void TQB_Page::saveToXML(TXMLItem& PageNode) const {
  PageNode.SetElement(kTitle, Title);
  PageNode.SetElement(kBkgID, BackgroundID);
  PageNode.SetElement(kBkgFile, EncodeFolderMacros(BackgroundFile));
  PageNode.SetElement(kExpandedP, TreeExpanded);
  PageNode.SetElement(kPageID, GUID);
  FPhotos->saveToXML(PageNode);
  // The caption gets an element beside the memo list, not inside it: TQB_MemoList::loadFromXML
  // turns every child it finds into a memo, whatever its tag.
  FPageCaption->saveToXML(*PageNode.CreateChild(kPageCaption, u""));
  FMemoList->saveToXML(*PageNode.CreateChild(kMemoList, u""));
}

void TQB_Page::loadFromXML(const TXMLItem& PageNode) {
  Title = PageNode.GetElementAsString(kTitle);
  BackgroundID = PageNode.GetElementAsInteger(kBkgID, 0);
  BackgroundFile = DecodeFolderMacros(PageNode.GetElementAsString(kBkgFile));
  TreeExpanded = PageNode.GetElementAsBoolean(kExpandedP);
  // Photos, like the memos below, are appended to those already there, so loading the same page
  // object twice would hold them twice.
  FPhotos->loadFromXML(PageNode);
  ReadGUIDAttribute(PageNode, kPageID, GUID);
  // Without a caption element the look set by the constructor stays. With one, the stored values
  // replace it, except for the hint, which is not stored.
  if (const TXMLItem* caption = PageNode.FindChildItemByNodeName(kPageCaption))
    FPageCaption->loadFromXML(*caption);
  if (const TXMLItem* memos = PageNode.FindChildItemByNodeName(kMemoList))
    FMemoList->loadFromXML(*memos);
}
