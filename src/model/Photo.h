// Photos on a page: the file they show, how they are shown, and their list.
#pragma once

#include "model/BaseObject.h"
#include "model/DisplayImage.h"
#include "model/PicasaSidecar.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/StringList.h"

#include <memory>
#include <optional>

class TXMLItem;

class TQB_Photo : public TQB_BaseObject {
public:
  TQB_Photo();
  // Frees the picture control (through the canvas hook) first, then the tags.
  ~TQB_Photo();

  String FilePath;
  String Title;           // empty: the file name is shown
  int Rotation = 0;       // clockwise quarter turns, 0..3
  bool FlippedX = false;
  bool RefreshRequested = true;
  bool ShowFrame = true;
  TPicasa_Rec PicasaInfo;
  TRect Crop;             // 1/65535 fractions; Right 0 = not cropped
  String GUID;
  int FixedWidth = 0;     // print size in canvas units; both 0 = none
  int FixedHeight = 0;
  bool PosNotSet = false;
  String Comment;
  int Photozou_ID = 0;    // 0 = not uploaded

  // One tag per entry; the list's delimiter is the blank.
  TStringList& Tags() { return *FTags; }
  const TStringList& Tags() const { return *FTags; }

  // Takes ownership of the control showing the photo (a TFlexPicture); the one held before is
  // freed. Raises, taking nothing, EInvalidCast for a control of another class, and Exception
  // when no canvas free hook is installed.
  void SetFlexControl(TFlexControl* Picture);
  // Gives up the control without freeing it; the caller owns it.
  TFlexControl* ReleaseFlexControl();

  // A new photo with the same stored fields and GUID; no control, Crop and PicasaInfo cleared.
  std::unique_ptr<TQB_Photo> createCopy() const;
  // Title, else FileCaption.
  String getCaption() const;
  // The file name of FilePath without a leading folder macro (restored files carry one).
  String FileCaption() const;
  // ImageCacheFolder + GUID + ".jpg" exists.
  bool CacheExists() const;
  // The display picture (cropped, at most 1024 pixels on the long side, turned, cut to the
  // print aspect, framed), built through the display-image cache; the caller owns it. An empty
  // picture when the photo file is missing, nullptr when it holds no decodable image. With a
  // fixed print size, FixedWidth and FixedHeight follow the image's orientation and Width and
  // Height become the print size. Raises EGdipError as the display image does.
  std::unique_ptr<TPicture> getSVGA();
  // getSVGA in two steps, so that the building can run on a worker: the fields it reads, and
  // the picture built from them (QB_BuildDisplayImage) with the fields it changed taken back.
  TQB_DisplayImageFields DisplayImageFields() const;
  std::unique_ptr<TPicture> TakeDisplayImage(const TQB_DisplayImageFields& Fields,
                                             std::optional<TPixelImage> Image);
  // Fixed print size from the print-size table entry; EListError for an unknown index.
  void setDefaultSize(int PicSizeID);

  void loadFromXML(const TXMLItem& TargetNode);
  void saveToXML(TXMLItem& TargetNode) const;

private:
  std::unique_ptr<TStringList> FTags;
  // Owns the control that FFlexControl shows; declared last, so it goes first.
  TCanvasOwner<TFlexControl> FPicture;
};

// Photos of a page in drawing order. Frees its photos only in FreeAllPhotos; Add and Remove
// leave the photo index alone.
class TQB_Photos : public TQB_List<TQB_Photo> {
public:
  // The set's photo index (not owned); nullptr until the page sets it.
  TStringList* AllPhotos = nullptr;

  void FreeAllPhotos() { FreeItems(); }
  // Appends a "photos" element holding one "photo" per photo.
  void saveToXML(TXMLItem& RootNode) const;
  // Appends the photos of the first "photos" element below RootNode and enters each in
  // AllPhotos under its path.
  void loadFromXML(const TXMLItem& RootNode);
};
