// Photos: fields, copies, captions, print sizes and the photo element.
#include "model/Photo.h"

#include "model/AppFolders.h"
#include "model/DisplayImage.h"
#include "model/PictureSize.h"
#include "model/StoredNames.h"
#include "model/XmlProject.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"

namespace {

// Attribute and element names of the photo element.
constexpr StringView kPath = u"path";
constexpr StringView kPhotoID = u"PhotoID";
constexpr StringView kFixedW = u"fixed_w";
constexpr StringView kFixedH = u"fixed_h";
constexpr StringView kPtzID = u"ptzid";
constexpr StringView kRotation = u"rotation";
constexpr StringView kFlippedX = u"flippedx";
constexpr StringView kFrame = u"frame";
constexpr StringView kComment = u"comment";
constexpr StringView kTags = u"tags";
constexpr StringView kTag = u"tag";
constexpr StringView kPhotos = u"photos";
constexpr StringView kPhoto = u"photo";

}  // namespace

TQB_Photo::TQB_Photo() : GUID(NewGUIDString()), FTags(std::make_unique<TStringList>()) {
  ClearPicasaInfo(PicasaInfo);
  // The photo-list dialog joins and splits tags at blanks.
  FTags->SetDelimiter(u' ');
}

// The picture goes first of the photo's parts (FPicture is declared last), while its canvas
// still lives.
TQB_Photo::~TQB_Photo() = default;

void TQB_Photo::SetFlexControl(TFlexControl* Picture) {
  // Raises, with nothing changed, for a control that is no picture or when no hook could free
  // the picture later.
  if (Picture && IsPictureControl && !IsPictureControl(Picture)) throw EInvalidCast(kSInvalidCast);
  FPicture.Reset(Picture);
  FFlexControl = Picture;
}

TFlexControl* TQB_Photo::ReleaseFlexControl() {
  FFlexControl = nullptr;
  return FPicture.Release();
}

std::unique_ptr<TQB_Photo> TQB_Photo::createCopy() const {
  TXMLItem scratch(nullptr, u"dummy", u"", false);
  saveToXML(scratch);
  auto copy = std::make_unique<TQB_Photo>();
  copy->loadFromXML(scratch);
  return copy;
}

String TQB_Photo::getCaption() const { return Title.empty() ? FileCaption() : Title; }

String TQB_Photo::FileCaption() const {
  // Paths stored on other systems may still carry "\" or a drive colon.
  size_t p = FilePath.find_last_of(u"/\\:");
  // Restored files are named after their backup entries, which may start with a folder macro.
  return WithoutFolderMacro(p == String::npos ? StringView(FilePath) : StringView(FilePath).substr(p + 1));
}

bool TQB_Photo::CacheExists() const {
  return IsValidGUIDString(GUID) && FileExists(ImageCacheFolder + GUID + u".jpg");
}

std::unique_ptr<TPicture> TQB_Photo::getSVGA() {
  TQB_DisplayImageFields fields = DisplayImageFields();
  std::optional<TPixelImage> image = QB_BuildDisplayImage(fields, ImageCacheFolder);
  return TakeDisplayImage(fields, std::move(image));
}

TQB_DisplayImageFields TQB_Photo::DisplayImageFields() const {
  return {FilePath, GUID, Crop, Rotation, FlippedX, FixedWidth, FixedHeight, ShowFrame, Width, Height};
}

std::unique_ptr<TPicture> TQB_Photo::TakeDisplayImage(const TQB_DisplayImageFields& fields,
                                                      std::optional<TPixelImage> image) {
  if (!image) return nullptr;
  FixedWidth = fields.FixedWidth;
  FixedHeight = fields.FixedHeight;
  Width = fields.Width;
  Height = fields.Height;
  auto picture = std::make_unique<TPicture>();
  picture->Bitmap().SetImage(*image);
  return picture;
}

void TQB_Photo::setDefaultSize(int PicSizeID) {
  const TQB_PictureSize* size = PictureSizeList().GetItem(PicSizeID);
  FixedWidth = size->Width() * 1000;
  FixedHeight = size->Height() * 1000;
  PosNotSet = true;
}

void TQB_Photo::saveToXML(TXMLItem& TargetNode) const {
  TargetNode.SetElement(kTitle, Title);
  TargetNode.SetElement(kPath, EncodeFolderMacros(FilePath));
  TargetNode.SetElement(kLeft, Left);
  TargetNode.SetElement(kTop, Top);
  TargetNode.SetElement(kWidth, Width);
  TargetNode.SetElement(kHeight, Height);
  TargetNode.SetElement(kPhotoID, GUID);
  TargetNode.SetElement(kFixedW, FixedWidth);
  TargetNode.SetElement(kFixedH, FixedHeight);
  if (Photozou_ID != 0) TargetNode.SetElement(kPtzID, Photozou_ID);
  if (Rotation != 0) TargetNode.SetElement(kRotation, Rotation);
  if (FlippedX) TargetNode.SetElement(kFlippedX, true);
  if (!ShowFrame) TargetNode.SetElement(kFrame, false);
  if (!Comment.empty()) TargetNode.CreateChild(kComment, Comment);
  if (FTags->Count() > 0) {
    TXMLItem* tags = TargetNode.CreateChild(kTags, u"");
    for (int i = 0; i < FTags->Count(); ++i) tags->CreateChild(kTag, (*FTags)[i]);
  }
}

void TQB_Photo::loadFromXML(const TXMLItem& TargetNode) {
  Title = TargetNode.GetElementAsString(kTitle);
  FilePath = DecodeFolderMacros(TargetNode.GetElementAsString(kPath));
  Left = TargetNode.GetElementAsInteger(kLeft, 0);
  Top = TargetNode.GetElementAsInteger(kTop, 0);
  Width = TargetNode.GetElementAsInteger(kWidth, 0);
  Height = TargetNode.GetElementAsInteger(kHeight, 0);
  // Quarter turns from a file are taken modulo 4, so the display image only sees 0..3.
  Rotation = ((TargetNode.GetElementAsInteger(kRotation, 0) % 4) + 4) % 4;
  FlippedX = TargetNode.GetElementAsBoolean(kFlippedX);
  ShowFrame = HasAttribute(TargetNode, kFrame) ? TargetNode.GetElementAsBoolean(kFrame) : true;
  // The GUID names the cache file: one that is not a GUID keeps the photo's new one.
  ReadGUIDAttribute(TargetNode, kPhotoID, GUID);
  if (HasAttribute(TargetNode, kFixedW)) FixedWidth = TargetNode.GetElementAsInteger(kFixedW, 0);
  if (HasAttribute(TargetNode, kFixedH)) FixedHeight = TargetNode.GetElementAsInteger(kFixedH, 0);
  if (HasAttribute(TargetNode, kPtzID)) Photozou_ID = TargetNode.GetElementAsInteger(kPtzID, 0);
  if (const TXMLItem* tags = TargetNode.FindChildItemByNodeName(kTags)) {
    const TXMLItemList& items = tags->Items();
    for (int i = 0; i < items.Count(); ++i)
      if (items[i]) FTags->Add(items[i]->GetStringValue());
  }
  if (const TXMLItem* comment = TargetNode.FindChildItemByNodeName(kComment))
    Comment = comment->GetStringValue();
}

void TQB_Photos::saveToXML(TXMLItem& RootNode) const {
  TXMLItem* photos = RootNode.CreateChild(kPhotos, u"");
  for (const TQB_Photo* photo : *this) photo->saveToXML(*photos->CreateChild(kPhoto, u""));
}

void TQB_Photos::loadFromXML(const TXMLItem& RootNode) {
  const TXMLItem* photos = RootNode.FindChildItemByNodeName(kPhotos);
  if (!photos) return;
  const TXMLItemList& items = photos->Items();
  for (int i = 0; i < items.Count(); ++i) {
    const TXMLItem* node = items[i];
    if (!node || node->Tag() != kPhoto) continue;
    auto photo = std::make_unique<TQB_Photo>();
    photo->loadFromXML(*node);
    Add(photo.get());
    TQB_Photo* p = photo.release();
    if (AllPhotos) AllPhotos->AddObject(p->FilePath, p);
  }
}
