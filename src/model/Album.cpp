// Albums: their pages, look-ups, elements and album file.
#include "model/Album.h"

#include "model/StoredNames.h"
#include "model/XmlProject.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"

#include <cmath>

namespace {

constexpr StringView kGroup = u"group";
constexpr StringView kActivePage = u"active_page";
constexpr StringView kLastViewed = u"last_viewed";
constexpr StringView kExpandedA = u"expanded_a";
constexpr StringView kPtzAlbID = u"PTZALBID";
constexpr StringView kAlbumComment = u"AlbumComment";
constexpr StringView kPages = u"pages";
constexpr StringView kPage = u"page";
constexpr char16_t kPageCaptionPrefix[] = u"Page-";

}  // namespace

TQB_Album::TQB_Album() : GUID(NewGUIDString()), FPageTitleDefault(std::make_unique<TQB_Memo>()) {
  FPageTitleDefault->BackgroundColor = 0x800000;
  FPageTitleDefault->Transparency = 40;
  FPageTitleDefault->Font().SetColor(0xFFFFFF);
  FPageTitleDefault->Font().SetStyle(FPageTitleDefault->Font().Style() | fsBold);
}

TQB_Album::~TQB_Album() = default;

void TQB_Album::FreeAllPages() { FreeItems(); }

void TQB_Album::Adopt(TQB_Page* Page) const {
  if (!Page) return;
  Page->AllPhotos = AllPhotos;
  Page->Photos().AllPhotos = AllPhotos;
}

int TQB_Album::Add(TQB_Page* Page) {
  Adopt(Page);
  return TQB_List::Add(Page);
}

void TQB_Album::Insert(int Index, TQB_Page* Page) {
  TQB_List::Insert(Index, Page);
  Adopt(Page);
}

void TQB_Album::SetItem(int Index, TQB_Page* Page) {
  TQB_List::SetItem(Index, Page);
  Adopt(Page);
}

void TQB_AlbumDeleter::operator()(TQB_Album* Album) const {
  if (!Album) return;
  Album->FreeAllPages();
  delete Album;
}

int TQB_Album::AddWithSort(TQB_Page* Page) {
  for (int i = 0; i < Count(); ++i) {
    if (CompareStr(GetItem(i)->Title, Page->Title) > 0) {
      Insert(i, Page);
      return i;
    }
  }
  return Add(Page);
}

TQB_Photo* TQB_Album::findPhotoByGUID(StringView AGUID) const {
  for (const TQB_Page* page : *this)
    if (TQB_Photo* photo = page->findPhotoByGUID(AGUID)) return photo;
  return nullptr;
}

TStringList TQB_Album::getListOfPhotos(bool UploadTargetOnly) const {
  TStringList list;
  for (const TQB_Page* page : *this)
    for (const TQB_Photo* photo : page->Photos())
      if (!UploadTargetOnly || photo->Photozou_ID == 0) list.Add(photo->GUID);
  return list;
}

String TQB_Album::getPageCaption(const TQB_Page* APage) const {
  if (APage && !APage->Title.empty()) return APage->Title;
  return kPageCaptionPrefix + IntToStr(IndexOf(APage) + 1);
}

void TQB_Album::saveToXML(TXMLItem& AlbumNode) const {
  TXMLItem* pages = saveHeadToXML(AlbumNode);
  for (const TQB_Page* page : *this) page->saveToXML(*pages->CreateChild(kPage, u""));
}

TXMLItem* TQB_Album::saveHeadToXML(TXMLItem& AlbumNode) const {
  AlbumNode.SetElement(kTitle, Title);
  AlbumNode.SetElement(kGroup, GroupName);
  AlbumNode.SetElement(kActivePage, ActivePageIdx);
  // Written with "." whatever the locale; read back with "." or ",".
  AlbumNode.SetElement(kLastViewed, LastViewed);
  AlbumNode.SetElement(kExpandedA, TreeExpanded);
  AlbumNode.SetElement(kAlbumID, GUID);
  AlbumNode.SetElement(kPtzAlbID, Photozo_AlbumID);
  AlbumNode.SetElement(kDataVersion, kDataVersionValue);
  AlbumNode.CreateChild(kAlbumComment, AlbumComment);
  return AlbumNode.CreateChild(kPages, u"");
}

void TQB_Album::loadFromXML(const TXMLItem& AlbumNode) {
  // The photos enter the set's index in one sort when the album is read.
  TDeferSortScope deferSort(AllPhotos);
  Title = AlbumNode.GetElementAsString(kTitle);
  GroupName = AlbumNode.GetElementAsString(kGroup);
  ActivePageIdx = AlbumNode.GetElementAsInteger(kActivePage, 0);
  LastViewed = AlbumNode.GetElementAsFloat(kLastViewed);
  // "NAN" or "INF" would spoil the choice of the last viewed album.
  if (!std::isfinite(LastViewed)) LastViewed = 0;
  TreeExpanded = AlbumNode.GetElementAsBoolean(kExpandedA);
  Photozo_AlbumID = AlbumNode.GetElementAsInteger(kPtzAlbID, 0);
  const TXMLItem* comment = AlbumNode.FindChildItemByNodeName(kAlbumComment);
  AlbumComment = comment ? comment->GetStringValue() : String();
  ReadGUIDAttribute(AlbumNode, kAlbumID, GUID);
  const TXMLItem* pages = AlbumNode.FindChildItemByNodeName(kPages);
  if (!pages) return;
  const TXMLItemList& items = pages->Items();
  for (int i = 0; i < items.Count(); ++i) {
    const TXMLItem* node = items[i];
    if (!node || node->Tag() != kPage) continue;
    auto page = std::make_unique<TQB_Page>(FPageTitleDefault.get(), AllPhotos);
    // Entered in the album before loading, so that a failure part-way leaves nothing behind
    // that the album does not own (its photos are in the index by then).
    Add(page.get());
    page.release()->loadFromXML(*node);
  }
}

std::string TQB_Album::saveToBytes() const {
  TXMLByteWriter writer(false);
  writeTo(writer);
  return writer.Take();
}

void TQB_Album::saveToBytes(const std::function<void(std::string_view)>& Piece) const {
  TXMLByteWriter writer(false, Piece);
  writeTo(writer);
  writer.Take();
}

void TQB_Album::writeTo(TXMLByteWriter& writer) const {
  // The bytes of a document holding the album's element (saveToXML), made a page at a time: a
  // large album is never held whole as elements beside its bytes.
  TXMLItem album(nullptr, kAlbum, u"", false);
  TXMLItem* pages = saveHeadToXML(album);
  if (Count() == 0) {
    writer.Write(album, 0);
    return;
  }
  writer.Begin(album, 0);
  for (int i = 0; i < album.Items().Count(); ++i)
    if (const TXMLItem* item = album.Items()[i]; item && item != pages) writer.Write(*item, 1);
  writer.Begin(*pages, 1);
  for (const TQB_Page* page : *this) {
    TXMLItem node(nullptr, kPage, u"", false);
    page->saveToXML(node);
    writer.Write(node, 2);
  }
  writer.End(kPages, 1);
  writer.End(kAlbum, 0);
}

void TQB_Album::saveToFile(const String& FileName) const {
  // Data files hold the service password: readable by the user only. The bytes go to the file as
  // they are made.
  TAtomicFileWriter file(FileName, 0600);
  saveToBytes([&file](std::string_view piece) { file.Write(piece); });
  file.Commit();
}
