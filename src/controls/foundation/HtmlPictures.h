// Pictures of mini-HTML image sources: THTMLPicture keeps an image file's bytes and decodes them
// when it is drawn; hosts own a THTMLPictureCache for URL sources and may point to a
// TPictureContainer of named pictures.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr char16_t kSImageAllocFailed[] = u"Could not allocate memory for image";

class THTMLPicture : public TGraphic {
public:
  THTMLPicture();
  const char* ClassName() const override { return "THTMLPicture"; }
  std::unique_ptr<TGraphic> Clone() const override;
  bool Empty() const override { return FIsEmpty; }
  // The image size (for a GIF its logical screen); 0 when empty or unreadable.
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // Decodes the bytes and fills rect with the image, whatever Stretch holds: a BMP with its
  // bottom-left colour transparent, other formats blended; nothing when empty or unreadable.
  void Draw(TCanvas& canvas, const TRect& rect) override;
  // All of the stream's bytes become the picture; OnChange follows.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  // Stored form data: as LoadFromStream without OnChange.
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) const override;
  // The picture never goes to or comes from the clipboard: both leave everything as it is.
  void LoadFromClipboardFormat(unsigned /*Format*/, const std::string& /*Data*/) {}
  void SaveToClipboardFormat(unsigned& /*Format*/, std::string& /*Data*/) const {}

  // The file's bytes become the picture; a missing or unreadable file leaves it empty, silently.
  void LoadFromFile(const String& fileName);
  // The program's data resource of that name (see LoadDataResource); nothing when there is none.
  void LoadFromResourceName(const String& name);
  // "RES://" + name and "FILE://" + path (any case) load and set ID to url. Any other URL is
  // never fetched: without Asynch it is remembered (URL, ID); with Asynch and no fetch started
  // yet, URL is remembered, Busy becomes true and a TDownLoadThread starts that loads nothing.
  void LoadFromURL(const String& url);
  // Copies another picture's bytes, ID, Frame and Stretch; null empties the picture.
  void Assign(const THTMLPicture* source);
  // Takes the graphic of a picture through its stream form; no graphic empties it.
  void Assign(const TPicture& source);

  bool IsGIF() const;
  // Frames of a GIF (counted once, cached until Assign); -1 for other data.
  int FrameCount();
  int MaxWidth() const { return FWidth; }
  int MaxHeight() const { return FHeight; }
  int FrameXPos() const { return FFrameXPos; }
  int FrameYPos() const { return FFrameYPos; }
  int FrameXSize() const { return FFrameXSize; }
  int FrameYSize() const { return FFrameYSize; }
  int AnimMaxX() const { return FAnimMaxX; }
  int AnimMaxY() const { return FAnimMaxY; }
  int Frame() const { return FFrame; }
  // Selects a frame (1-based); with data the frame's position is read again and OnFrameChange
  // fires.
  void SetFrame(int value);
  bool Stretch() const { return FStretched; }
  void SetStretch(bool value) { FStretched = value; }
  const String& ID() const { return FID; }
  void SetID(const String& value) { FID = value; }
  const String& URL() const { return FURL; }
  bool IsDB() const { return FIsDB; }
  void SetIsDB(bool value) { FIsDB = value; }
  bool Asynch() const { return FAsynch; }
  void SetAsynch(bool value) { FAsynch = value; }
  bool Busy() const { return FThreadBusy; }
  const std::string& Data() const { return FData; }

  std::function<void(THTMLPicture*)> OnFrameChange;
  // Declared for background fetches, which this system never makes.
  std::function<void(THTMLPicture*)> OnDownLoadProgress, OnDownLoadCancel, OnDownLoadComplete,
      OnDownLoadError;

private:
  void SetData(std::string data, bool notify);
  void ReadImageInformation();
  void ResetFrames();

  std::string FData;
  bool FIsEmpty = true;
  bool FStretched = false;
  int FLogPixX = 96, FLogPixY = 96;
  String FURL;
  String FID;
  int FWidth = 0, FHeight = 0;
  bool FIsDB = false;
  bool FAsynch = true;
  bool FThreadBusy = false;
  int FFrame = 1;
  int FFrameCount = -1;
  std::uint16_t FFrameXPos = 0, FFrameYPos = 0, FFrameXSize = 0, FFrameYSize = 0;
  bool FFrameTransp = false;
  std::uint16_t FFrameDisposal = 0;
  std::uint16_t FAnimMaxX = 0, FAnimMaxY = 0;
  int FNextCount = -1, FTimerCount = -1;
};

// The pictures a host loaded for URL sources; owns them.
class THTMLPictureCache {
public:
  THTMLPictureCache() = default;
  THTMLPictureCache(const THTMLPictureCache&) = delete;
  THTMLPictureCache& operator=(const THTMLPictureCache&) = delete;
  // A new empty picture, appended.
  THTMLPicture* AddPicture();
  // The first picture whose ID equals id exactly (case-sensitive), or null.
  THTMLPicture* FindPicture(const String& id) const;
  // The picture at index, or null out of range.
  THTMLPicture* GetPicture(int index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  void ClearPictures() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<THTMLPicture>> FItems;
};

// A named picture of a container.
class TPictureItem {
public:
  TPictureItem();
  THTMLPicture& Picture() { return *FPicture; }
  const THTMLPicture& Picture() const { return *FPicture; }
  // Copies the given picture.
  void SetPicture(const THTMLPicture& value) { FPicture->Assign(&value); }
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }
  const String& Name() const { return FName; }
  void SetName(const String& value) { FName = value; }
  // Copies name, tag and picture.
  void Assign(const TPictureItem& source);

private:
  std::unique_ptr<THTMLPicture> FPicture;
  int FTag = 0;
  String FName;
};

class TPictureContainer;

// The items of a container, owned.
class TPictureCollection {
public:
  explicit TPictureCollection(TPictureContainer* owner) : FOwner(owner) {}
  TPictureItem* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // The item at index, or null out of range.
  TPictureItem* Items(int index) const;
  void Delete(int index);
  void Clear() { FItems.clear(); }
  TPictureContainer* Owner() const { return FOwner; }

private:
  TPictureContainer* FOwner;
  std::vector<std::unique_ptr<TPictureItem>> FItems;
};

// Named pictures for mini-HTML image sources that are plain names.
class TPictureContainer {
public:
  TPictureContainer() : FItems(this) {}
  virtual ~TPictureContainer() = default;
  TPictureContainer(const TPictureContainer&) = delete;
  TPictureContainer& operator=(const TPictureContainer&) = delete;
  TPictureCollection& Items() { return FItems; }
  String Version() const { return u"2.0.0.0"; }
  // The picture of the first item named name (letter case ignored), or null. Descendants may
  // supply pictures of their own.
  virtual THTMLPicture* FindPicture(const String& name);

private:
  TPictureCollection FItems;
};
