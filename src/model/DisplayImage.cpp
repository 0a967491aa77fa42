// The display picture of a photo, built through the GDI+ wrapper.
#include "model/DisplayImage.h"

#include "canvas/base/Finally.h"
#include "imaging/gdiplus/GdiPlus.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Threads.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

namespace {

constexpr int kCropUnit = 65535;
const String kCacheExtension = u".jpg";

// The file exists but could not be read: treated like a missing file.
bool IsReadFailure(int status) {
  return status == int(TGPStatus::FileNotFound) || status == int(TGPStatus::Win32Error) ||
         status == int(TGPStatus::AccessDenied);
}

// Why the photo file is refused when loading or reducing it fails with status: the data was
// read and is not a decodable image, a JPEG's data failed while it was decoded on first use, the
// picture is beyond the limits on pictures (the decoders' refusal of a size, out of memory) or a
// variant not read, or a picture's drawing (a metafile's) was cut short by the limits that guard
// against hostile files. None for the rest, failures of the moment.
TQB_DisplayImageRefusal RefusalOf(int status) {
  switch (TGPStatus(status)) {
    case TGPStatus::Aborted: return TQB_DisplayImageRefusal::TooComplex;
    case TGPStatus::GenericError: case TGPStatus::UnknownImageFormat: case TGPStatus::OutOfMemory:
    case TGPStatus::NotImplemented: case TGPStatus::ValueOverflow:
      return TQB_DisplayImageRefusal::Unreadable;
    default: return TQB_DisplayImageRefusal::None;
  }
}

// A photo file as it was when it was looked at: a file whose size or modification time differs
// has changed since.
struct TFileState {
  std::int64_t Size = -1;
  TDateTime Modified = 0;
  bool operator==(const TFileState&) const = default;
};

TFileState FileStateOf(const String& path) { return {FileSize(path), FileAge(path)}; }

// The refusals remembered, by photo file and crop (a crop draws a metafile at another scale),
// with the file's state at the time; shared by the threads that build display pictures.
class TRefusals {
public:
  TQB_DisplayImageRefusal Find(const TQB_DisplayImageFields& photo, const TFileState& state) {
    std::lock_guard<std::mutex> lock(FMutex);
    auto it = FKept.find(KeyOf(photo));
    if (it == FKept.end()) return TQB_DisplayImageRefusal::None;
    return it->second.first == state ? it->second.second : TQB_DisplayImageRefusal::None;
  }
  void Keep(const TQB_DisplayImageFields& photo, const TFileState& state, TQB_DisplayImageRefusal refusal) {
    std::lock_guard<std::mutex> lock(FMutex);
    // Bounded: a session that meets more refused files than this starts over.
    if (FKept.size() >= kMost) FKept.clear();
    FKept[KeyOf(photo)] = {state, refusal};
  }

private:
  static constexpr std::size_t kMost = 4096;
  using TKey = std::tuple<String, int, int, int, int>;
  static TKey KeyOf(const TQB_DisplayImageFields& p) {
    return {p.FilePath, p.Crop.Left, p.Crop.Top, p.Crop.Right, p.Crop.Bottom};
  }
  std::mutex FMutex;
  std::map<TKey, std::pair<TFileState, TQB_DisplayImageRefusal>> FKept;
};

TRefusals& Refusals() {
  static TRefusals refusals;
  return refusals;
}

// The crop rectangle in pixels, or false when the photo is shown uncropped.
bool CropPixels(const TRect& crop, int w, int h, TGPRect& out) {
  if (crop.Right == 0) return false;
  if (crop.Left < 0 || crop.Left >= crop.Right || crop.Right > kCropUnit || crop.Top < 0 ||
      crop.Top >= crop.Bottom || crop.Bottom > kCropUnit)
    return false;
  auto at = [](int fraction, int size) { return int(Trunc(double(fraction) / kCropUnit * size)); };
  int x = std::clamp(at(crop.Left, w), 0, w), y = std::clamp(at(crop.Top, h), 0, h);
  int right = std::clamp(at(crop.Right, w), x, w), bottom = std::clamp(at(crop.Bottom, h), y, h);
  out = TGPRect::Create(x, y, right - x, bottom - y);
  return out.Width >= 1 && out.Height >= 1;
}

bool AllOpaque(const TPixelImage& image) {
  const int w = image.Width(), h = image.Height();
  for (int y = 0; y < h; ++y) {
    // The row's alphas together, tested once a row.
    const std::uint32_t* row = image.ScanLine(y);
    std::uint32_t all = 0xFFFFFFFFu;
    for (int x = 0; x < w; ++x) all &= row[x];
    if (all < 0xFF000000u) return false;
  }
  return true;
}

// Builds the cropped, scaled-down source from the loaded photo and writes the cache file.
IGPBitmap BuildFromPhoto(const TQB_DisplayImageFields& photo, IGPBitmap full,
                         const String& cacheFile) {
  TGPRect area = TGPRect::Create(0, 0, int(full->GetWidth()), int(full->GetHeight())), crop;
  const bool cut = CropPixels(photo.Crop, area.Width, area.Height, crop);
  if (cut) area = crop;
  const int w = area.Width, h = area.Height;
  int nw, nh;
  if (w > h) {
    nw = std::min(w, kQB_DisplayImageMaxSide);
    nh = int(std::max<std::int64_t>(1, QB_NearestQuotient(std::int64_t(h) * nw, w)));
  } else {
    nh = std::min(h, kQB_DisplayImageMaxSide);
    nw = int(std::max<std::int64_t>(1, QB_NearestQuotient(std::int64_t(w) * nh, h)));
  }
  IGPBitmap source;
  // An opaque photo that is neither cut nor scaled is its own source: drawing it into a new
  // bitmap would give the same pixels.
  if (!cut && nw == w && nh == h && full->GetType() != ImageTypeMetafile && AllOpaque(full->GetPixelImage()))
    source = std::move(full);
  // Otherwise the area drawn at the size; a JPEG is averaged into it while it is decoded, a
  // metafile played at that size.
  if (!source) source = full->Reduced(area, nw, nh);
  full.reset();
  if (!cacheFile.empty()) {
    try {
      source->Save(cacheFile, TGPImageFormat::GetJpeg());
    } catch (const EGdipError&) {
      // The cache is an optimisation: the picture is still returned.
    }
  }
  return source;
}

// Loads the cache file with its pixels; nullptr after deleting a cache file that fails.
IGPBitmap LoadCache(const String& cacheFile, bool photoExists) {
  try {
    IGPBitmap cached = TGPBitmap::Create(cacheFile, false);
    (void)cached->GetPixelImage();  // decodes now, so damage shows here
    return cached;
  } catch (const EGdipError&) {
    DeleteFile(cacheFile);
    if (!photoExists) throw;
    return nullptr;
  }
}

// The output size for a fixed print size; swaps the fields into the image's orientation.
void FixedAspect(TQB_DisplayImageFields& p, int w, int h, int& ow, int& oh) {
  ow = w;
  oh = h;
  if (p.FixedWidth <= 0 || p.FixedHeight <= 0) return;
  int l = std::max(w, h);
  double ratio = double(std::min(p.FixedWidth, p.FixedHeight)) /
                 double(std::max(p.FixedWidth, p.FixedHeight));
  if (w > h) {
    if (p.FixedHeight > p.FixedWidth) std::swap(p.FixedWidth, p.FixedHeight);
    ow = l;
    oh = int(QB_NearestQuotient(std::int64_t(p.FixedHeight) * l, p.FixedWidth));
    if (oh > h) {
      oh = h;
      ow = int(Round(h / ratio));
    }
  } else {
    if (p.FixedWidth > p.FixedHeight) std::swap(p.FixedWidth, p.FixedHeight);
    oh = l;
    ow = int(QB_NearestQuotient(std::int64_t(p.FixedWidth) * l, p.FixedHeight));
    if (ow > w) {
      ow = w;
      oh = int(Round(w / ratio));
    }
  }
  ow = std::clamp(ow, 1, w);
  oh = std::clamp(oh, 1, h);
  p.Width = p.FixedWidth;
  p.Height = p.FixedHeight;
}

void MakeOpaque(TPixelImage& image) {
  const int w = image.Width(), h = image.Height();
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = image.ScanLine(y);
    for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
  }
}

std::function<void(const TQB_DisplayImageFields&)>& BuildObserver() {
  static std::function<void(const TQB_DisplayImageFields&)> observer;
  return observer;
}

}  // namespace

void QB_SetDisplayImageBuildObserverForTesting(std::function<void(const TQB_DisplayImageFields&)> Observer) {
  BuildObserver() = std::move(Observer);
}

std::int64_t QB_NearestQuotient(std::int64_t num, std::int64_t den) {
  std::int64_t q = num / den, r = num % den;
  if (2 * r > den || (2 * r == den && (q & 1))) ++q;
  return q;
}

std::optional<TPixelImage> QB_BuildDisplayImage(TQB_DisplayImageFields& photo,
                                                const String& cacheFolder) {
  if (const auto& observer = BuildObserver()) observer(photo);
  // A GUID read from a file names a file only once it is valid.
  String cacheFile = IsValidGUIDString(photo.GUID)
                         ? IncludeTrailingPathDelimiter(cacheFolder) + photo.GUID + kCacheExtension
                         : String();
  bool photoExists = !photo.FilePath.empty() && FileExists(photo.FilePath);
  IGPBitmap source;
  if (!cacheFile.empty() && FileExists(cacheFile)) source = LoadCache(cacheFile, photoExists);
  if (!source) {
    if (!photoExists) return TPixelImage();
    // A file refused before is not decoded again while it stays as it was.
    const TFileState state = FileStateOf(photo.FilePath);
    if (Refusals().Find(photo, state) != TQB_DisplayImageRefusal::None) return std::nullopt;
    auto refused = [&](const EGdipError& e) {
      const TQB_DisplayImageRefusal refusal = RefusalOf(e.Status());
      if (refusal == TQB_DisplayImageRefusal::None) throw;  // the failure being handled
      Refusals().Keep(photo, state, refusal);
    };
    IGPBitmap full;
    try {
      full = TGPBitmap::CreateToReduce(photo.FilePath);
    } catch (const EGdipError& e) {
      if (IsReadFailure(e.Status())) return TPixelImage();
      refused(e);
      return std::nullopt;
    }
    try {
      // A JPEG is decoded while it is drawn, so damage beyond its header shows here.
      source = BuildFromPhoto(photo, std::move(full), cacheFile);
    } catch (const EGdipError& e) {
      refused(e);
      return std::nullopt;
    }
  }

  int code = ((photo.Rotation % 4) + 4) % 4 + (photo.FlippedX ? 4 : 0);
  if (code > 0) source->RotateFlip(code);
  int w = int(source->GetWidth()), h = int(source->GetHeight());
  int ow, oh;
  FixedAspect(photo, w, h, ow, oh);

  // Drawn onto black, an opaque source of the picture's size gives its own pixels: the picture
  // takes them over.
  TPixelImage picture;
  if (ow == w && oh == h) {
    TPixelImage pixels = source->GetPixelImage();
    if (AllOpaque(pixels)) {
      source.reset();
      picture = std::move(pixels);
    }
  }
  if (picture.Empty()) {
    picture = TPixelImage(ow, oh);
    picture.Fill(0xFF000000u);
  }
  IGPGraphics graphics = TGPGraphics::Create(picture);
  if (source) graphics->DrawImage(source, 0, 0, ow, oh, 0, 0, ow, oh, UnitPixel);
  if (photo.ShowFrame && photo.Width > 0) {
    // The pixels that 2.2 mm of print take; canvas units are thousandths of a millimetre.
    int e = int(Round(ow * 2.2 / (photo.Width / 1000.0)));
    // A frame as wide as the shorter side would leave no picture: it is left out.
    if (e >= 1 && e < std::min(ow, oh)) {
      // The band a pen e wide would stroke around the edge, filled exactly.
      IGPBrush white = TGPSolidBrush::Create(TGPColor::MakeARGB(255, 255, 255, 255));
      graphics->FillRectangle(white, 0.0f, 0.0f, float(ow), float(e));
      graphics->FillRectangle(white, 0.0f, float(oh - e), float(ow), float(e));
      graphics->FillRectangle(white, 0.0f, 0.0f, float(e), float(oh));
      graphics->FillRectangle(white, float(ow - e), 0.0f, float(e), float(oh));
    }
  }
  graphics.reset();
  MakeOpaque(picture);
  return picture;
}

TQB_DisplayImageRefusal QB_DisplayImageRefusal(const TQB_DisplayImageFields& photo) {
  return Refusals().Find(photo, FileStateOf(photo.FilePath));
}

// The encoders are looked up once, here, not by the workers at the same time.
void QB_PrepareParallelDisplayImages() { (void)TGPImageFormat::GetJpeg(); }

std::shared_ptr<TQB_DisplayImageJob> QB_SubmitDisplayImage(TWorkerPool& Pool, const TQB_DisplayImageFields& Fields,
                                                           const String& CacheFolder, int After,
                                                           TQB_DisplayImageThen Then, TQB_DisplayImageDone Done) {
  auto job = std::make_shared<TQB_DisplayImageJob>();
  job->Fields = Fields;
  // A page that is shown waits for its display pictures, so they go before the pool's other jobs
  // (a page's encoding, say). The pool starts these in their order, so the one waited for runs
  // already or has run.
  job->Id = Pool.SubmitFirst([&Pool, After, job, CacheFolder, Then = std::move(Then), Done = std::move(Done)] {
    // Done runs on every way out, the job's record written.
    TFinally done{[&Done, &job] {
      if (Done) Done(job);
    }};
    if (After >= 0) Pool.Wait(After);
    try {
      job->Result.Image = QB_BuildDisplayImage(job->Fields, CacheFolder);
    } catch (...) {
      job->Result.Error = std::current_exception();
      return;
    }
    if (!Then || !job->Result.Image || job->Result.Image->Empty()) return;
    try {
      Then(job->Fields, *job->Result.Image);
    } catch (...) {
      // What follows the building only saves later work; the picture is there.
    }
  });
  return job;
}

bool QB_DisplayImageCostly(const TQB_DisplayImageFields& Photo, const String& CacheFolder) {
  if (IsValidGUIDString(Photo.GUID) &&
      FileExists(IncludeTrailingPathDelimiter(CacheFolder) + Photo.GUID + kCacheExtension))
    return false;
  if (QB_DisplayImageRefusal(Photo) != TQB_DisplayImageRefusal::None) return false;
  std::unique_ptr<TFileHeadStream> file;
  try {
    file = TFileHeadStream::OpenExisting(Photo.FilePath);
  } catch (const Exception&) {
    return false;  // the building tells what is wrong with it
  }
  if (!file) return false;
  const std::string_view head = file->Bytes(0, std::int64_t(64) << 10);
  const auto u32 = [&](std::size_t at) {
    return at + 4 <= head.size() ? std::uint32_t(ReadUnsigned(head.data() + at, 4, TByteOrder::LittleEndian)) : 0u;
  };
  // An enhanced metafile's header record, or a Windows metafile's placeable or plain header.
  if (u32(0) == 1 && u32(40) == 0x464D4520u) return true;
  if (u32(0) == 0x9AC6CDD7u) return true;
  if ((u32(0) == 0x00090001u || u32(0) == 0x00090002u) && (u32(4) >> 16 == 0x0300 || u32(4) >> 16 == 0x0100))
    return true;
  TImageInfo info;
  return ReadImageInfo(head, info) == TImageCodecStatus::Ok &&
         std::int64_t(info.width) * info.height > kQB_CostlyDisplayImagePixels;
}

std::vector<TQB_DisplayImageResult> QB_BuildDisplayImages(std::vector<TQB_DisplayImageFields>& photos,
                                                          const String& cacheFolder, int workers) {
  std::vector<TQB_DisplayImageResult> results(photos.size());
  auto build = [&](std::size_t i) {
    try {
      results[i].Image = QB_BuildDisplayImage(photos[i], cacheFolder);
    } catch (...) {
      results[i].Error = std::current_exception();
    }
  };
  // A second photo with the same cache file waits for the first, which may be writing it.
  std::vector<std::size_t> first, later;
  std::set<String> names;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    const bool shared = IsValidGUIDString(photos[i].GUID) && !names.insert(photos[i].GUID).second;
    (shared ? later : first).push_back(i);
  }
  if (first.size() > 1) QB_PrepareParallelDisplayImages();
  ParallelFor(int(first.size()), workers, [&](int k) { build(first[std::size_t(k)]); });
  for (std::size_t i : later) build(i);
  return results;
}
