/*
 * Keeps one process-wide map of decoded pictures behind a mutex: a name is loaded at its first
 * request, later requests copy the entry, and ResourcePicture turns a miss into an exception.
 */
#include "platform/image/ResourcePictures.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Resources.h"

#include <map>
#include <mutex>
#include <string>

bool LoadResourcePicture(const String& FileName, TPixelImage& Picture) {
  static std::mutex lock;
  // Missing resources are remembered too, as empty pictures.
  static std::map<String, TPixelImage> pictures;
  // Held through loading and decoding, so a second thread asking for the same name waits and finds
  // the entry finished.
  std::lock_guard<std::mutex> guard(lock);
  auto [at, added] = pictures.try_emplace(FileName);
  if (added) {
    std::string png;
    TPixelImage image;
    if (LoadDataResource(FileName, png) && DecodeImage(png, image) == TImageCodecStatus::Ok) at->second = image;
  }
  if (at->second.Empty()) return false;
  Picture = at->second;
  return true;
}

TPixelImage ResourcePicture(const String& Name) {
  TPixelImage picture;
  if (!LoadResourcePicture(Name + u".png", picture)) throw EResNotFound(u"Resource " + Name + u" not found");
  return picture;
}
