// HTML pictures, the picture cache and picture containers.
#include "controls/foundation/HtmlPictures.h"

#include "controls/foundation/DownLoadThread.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Streams.h"

#include <memory>
#include <string_view>

namespace {

// Reads a 16-bit value with the low byte first: bytes 0x40 0x01 give 320. The casts stop a signed
// char from extending its sign into the high bits. The caller must make sure that at + 1 is inside
// the data.
std::uint16_t Word(const std::string& d, size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[at]) |
                                    (static_cast<std::uint8_t>(d[at + 1]) << 8));
}

// Offsets of the image descriptors that directly follow a 4-byte graphic control extension,
// in data order: the frame markers of a GIF.
std::vector<size_t> GifFrameMarkers(const std::string& d) {
  std::vector<size_t> out;
  // The bound keeps d[i + 8] inside the data. The offset stored is that of the 0x2C byte itself,
  // so the descriptor's fields start one byte after it.
  for (size_t i = 0; i + 9 < d.size(); ++i)
    if (static_cast<std::uint8_t>(d[i]) == 0x21 && static_cast<std::uint8_t>(d[i + 1]) == 0xF9 &&
        d[i + 2] == 0x04 && d[i + 8] == 0x2C)
      out.push_back(i + 8);
  return out;
}

// StartsText takes the prefix first; this wrapper turns the arguments round.
bool StartsWithIgnoreCase(const String& s, const char16_t* prefix) {
  return StartsText(prefix, s);
}

}  // namespace

THTMLPicture::THTMLPicture() = default;

// The copy carries what Assign copies: the data, the stretch flag, the frame and the ID. The URL
// and the OnFrameChange handler are not passed on.
std::unique_ptr<TGraphic> THTMLPicture::Clone() const {
  auto copy = std::make_unique<THTMLPicture>();
  copy->Assign(this);
  return copy;
}

// Takes over the bytes and derives the sizes from them at once. FFrame must already be set, since
// the frame's position is read for it.
void THTMLPicture::SetData(std::string data, bool notify) {
  FData = std::move(data);
  FIsEmpty = false;
  ReadImageInformation();
  if (notify) Changed();
}

void THTMLPicture::ResetFrames() {
  // A negative count makes FrameCount scan the data again when it is next asked.
  FFrameCount = -1;
  FNextCount = -1;
  FTimerCount = -1;
  FFrame = 1;
}

// The four letters cover both GIF87a and GIF89a.
bool THTMLPicture::IsGIF() const { return FData.size() >= 5 && FData.compare(0, 4, "GIF8") == 0; }

// The scan runs over the whole data, so its result is kept. Data that is not a GIF gives -1, while
// a GIF without markers gives 0.
int THTMLPicture::FrameCount() {
  if (FFrameCount >= 0) return FFrameCount;
  if (!IsGIF()) return -1;
  FFrameCount = static_cast<int>(GifFrameMarkers(FData).size());
  return FFrameCount;
}

void THTMLPicture::ReadImageInformation() {
  FWidth = FHeight = 0;
  FFrameXPos = FFrameYPos = 0;
  FAnimMaxX = FAnimMaxY = 0;
  if (IsGIF()) {
    std::vector<size_t> markers = GifFrameMarkers(FData);
    // The overall size occupies bytes 6 to 9, hence the test for 10 bytes. It is filled in only
    // when at least one frame marker was found.
    if (!markers.empty() && FData.size() >= 10) {
      FAnimMaxX = Word(FData, 6);
      FAnimMaxY = Word(FData, 8);
    }
    // Frames count from 1, so frame 1 uses markers[0]. A frame out of range keeps the position 0,
    // 0 set above.
    if (FFrame >= 1 && static_cast<size_t>(FFrame) <= markers.size()) {
      size_t at = markers[static_cast<size_t>(FFrame) - 1];
      // The last field read covers bytes at + 7 and at + 8, so at + 9 bytes must be present.
      if (at + 9 <= FData.size()) {
        FFrameXPos = Word(FData, at + 1);
        FFrameYPos = Word(FData, at + 3);
        FFrameXSize = Word(FData, at + 5);
        FFrameYSize = Word(FData, at + 7);
      }
    }
  }
  if (FData.empty()) return;
  // The attempts run from metafile to image header, full decoding and icon; the first that
  // succeeds sets the size and ends the method.
  if (std::optional<TSize> size = MetafilePictureSize(FData)) {
    FWidth = size->cx;
    FHeight = size->cy;
    return;
  }
  TImageInfo info;
  if (ReadImageInfo(FData, info) == TImageCodecStatus::Ok) {
    FWidth = info.width;
    FHeight = info.height;
    return;
  }
  // Formats the codecs do not read by header (icons): decode them.
  TPixelImage image;
  if (DecodeImageData(FData, image)) {
    FWidth = image.Width();
    FHeight = image.Height();
    return;
  }
  try {
    image = ReadIcon(FData);
    FWidth = image.Width();
    FHeight = image.Height();
  } catch (const Exception&) {
    // Not an image we can read: size 0, draws nothing.
  }
}

void THTMLPicture::Draw(TCanvas& canvas, const TRect& rect) {
  if (FIsEmpty || FData.empty() || rect.IsEmpty()) return;
  // A metafile is played into the rectangle, at its size.
  if (DrawMetafileData(canvas, rect, FData)) return;
  // The decoded image is not kept: each call decodes FData again.
  TPixelImage image;
  if (!DecodeImageData(FData, image)) {
    try {
      image = ReadIcon(FData);
    } catch (const Exception&) {
      return;
    }
  }
  if (image.Empty()) return;
  if (DetectImageFormat(FData) == TImageFileFormat::Bmp) {
    // A bitmap is drawn with its bottom-left colour transparent.
    TColorRef key = ArgbToColorRef(image.Pixel(0, image.Height() - 1));
    // The blit goes through the device context handle, so the canvas is notified separately
    // afterwards.
    canvas.RequireHandle().TransparentBlt(rect.Left, rect.Top, rect.Width(), rect.Height(), image,
                                          0, 0, image.Width(), image.Height(), key);
    canvas.Changed();
    return;
  }
  DrawImageBlended(canvas, rect, image);
}

void THTMLPicture::LoadFromStream(TStream& stream) { SetData(stream.ReadAll(), true); }

void THTMLPicture::SaveToStream(TStream& stream) const {
  stream.WriteBuffer(FData.data(), static_cast<std::int64_t>(FData.size()));
}

// Unlike LoadFromStream, this sets the data without calling Changed.
void THTMLPicture::ReadData(TStream& stream) { SetData(stream.ReadAll(), false); }

void THTMLPicture::WriteData(TStream& stream) const { SaveToStream(stream); }

void THTMLPicture::LoadFromFile(const String& fileName) {
  try {
    SetData(ReadPictureFile(fileName), true);
  } catch (const Exception&) {
    // A file that cannot be read leaves an empty picture of size 0 instead of passing the
    // exception on.
    FData.clear();
    FIsEmpty = true;
    FWidth = FHeight = 0;
  }
}

void THTMLPicture::LoadFromResourceName(const String& name) {
  std::string bytes;
  // When the resource cannot be loaded, the present picture stays.
  if (!LoadDataResource(name, bytes)) return;
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void THTMLPicture::LoadFromURL(const String& url) {
  if (StartsWithIgnoreCase(url, u"RES://")) {
    FID = url;
    LoadFromResourceName(url.substr(6));
  } else if (StartsWithIgnoreCase(url, u"FILE://")) {
    FID = url;
    LoadFromFile(url.substr(7));
  } else if (!FAsynch) {
    FURL = url;
    FID = url;
  } else if (!FThreadBusy) {
    FURL = url;
    auto thread = std::make_unique<TDownLoadThread>(this);
    thread->Start();
    (void)thread.release();  // it frees itself; a thread that could not start is freed here
    FThreadBusy = true;
  }
}

void THTMLPicture::Assign(const THTMLPicture* source) {
  FIsEmpty = true;
  ResetFrames();
  if (!source) {
    FData.clear();
    FWidth = FHeight = 0;
    return;
  }
  FStretched = source->FStretched;
  // This must come after ResetFrames, which sets frame 1, and before SetData, which reads the
  // position and size of the frame in FFrame.
  FFrame = source->FFrame;
  FID = source->FID;
  SetData(source->FData, true);
}

// Any kind of graphic is taken over by saving it to a memory stream and loading those bytes. A
// source without a graphic leaves this picture empty.
void THTMLPicture::Assign(const TPicture& source) {
  FIsEmpty = true;
  ResetFrames();
  FData.clear();
  FWidth = FHeight = 0;
  if (!source.Graphic()) return;
  TMemoryStream stream;
  source.Graphic()->SaveToStream(stream);
  // Writing left the position at the end, so the stream is rewound before it is read.
  stream.SetPosition(0);
  LoadFromStream(stream);
}

// The value is stored even without data, but the frame is read and OnFrameChange called only when
// there is data.
void THTMLPicture::SetFrame(int value) {
  FFrame = value;
  if (FData.empty()) return;
  ReadImageInformation();
  if (OnFrameChange) OnFrameChange(this);
}

// ---- cache and container

THTMLPicture* THTMLPictureCache::AddPicture() {
  // The cache owns its pictures through pointers, so a picture handed out stays at its address
  // when the vector grows.
  FItems.push_back(std::make_unique<THTMLPicture>());
  return FItems.back().get();
}

// IDs are compared exactly, including case; the first match wins.
THTMLPicture* THTMLPictureCache::FindPicture(const String& id) const {
  for (const auto& p : FItems)
    if (p->ID() == id) return p.get();
  return nullptr;
}

THTMLPicture* THTMLPictureCache::GetPicture(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

TPictureItem::TPictureItem() : FPicture(std::make_unique<THTMLPicture>()) {}

void TPictureItem::Assign(const TPictureItem& source) {
  FName = source.FName;
  FTag = source.FTag;
  // Copies into the item's own picture object, so pointers to that picture stay valid.
  FPicture->Assign(source.FPicture.get());
}

TPictureItem* TPictureCollection::Add() {
  FItems.push_back(std::make_unique<TPictureItem>());
  return FItems.back().get();
}

TPictureItem* TPictureCollection::Items(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

void TPictureCollection::Delete(int index) {
  // Erasing destroys the item with its picture and moves later items down by one index. Other
  // indexes are ignored.
  if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
}

// Names match without regard to case and the first item wins. The picture returned still belongs
// to its item, so it must not be used after that item is deleted.
THTMLPicture* TPictureContainer::FindPicture(const String& name) {
  for (int i = 0; i < FItems.Count(); ++i)
    if (SameText(FItems.Items(i)->Name(), name)) return &FItems.Items(i)->Picture();
  return nullptr;
}
