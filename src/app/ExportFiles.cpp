// Export files encoded and written in order, on a pool or at once.
#include "app/ExportFiles.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"

namespace {

bool Encode(const TPixelImage& Picture, bool Jpeg, int Quality, std::string& Bytes, TExportFiles::TFile& Out) {
  try {
    return EncodeImage(Picture, Jpeg ? TImageFileFormat::Jpeg : TImageFileFormat::Bmp, Bytes, Quality) ==
           TImageCodecStatus::Ok;
  } catch (const Exception& e) {
    Out.Detail = u"\r" + UserErrorMessage(e);
    return false;
  }
}

void Write(const std::string& Bytes, TExportFiles::TFile& Out) {
  try {
    AtomicWriteFile(Out.File, Bytes);
    Out.Written = true;
  } catch (const Exception& e) {
    Out.Detail = u"\r" + UserErrorMessage(e);
  }
}

}  // namespace

TExportFiles::TExportFiles(TWorkerPool* Pool, bool Jpeg, int Quality, int InFlight)
    : FPool(Pool && Pool->Workers() > 1 ? Pool : nullptr), FJpeg(Jpeg), FQuality(Quality),
      FInFlightLimit(InFlight > 0 ? InFlight : FPool ? FPool->Workers() : 1) {}

TExportFiles::~TExportFiles() {
  for (const auto& job : FInFlight) {
    try {
      FPool->Wait(job.first);
    } catch (...) {
      // The export has stopped already and reported why.
    }
  }
}

bool TExportFiles::Done(const TFile& File) {
  if (File.Written) {
    FWritten.push_back(File.File);
    return true;
  }
  FFailedFile = File.File;
  FFailureDetail = File.Detail;
  return false;
}

bool TExportFiles::Add(const TPixelImage& Picture, const String& File) {
  auto file = std::make_shared<TFile>();
  file->File = File;
  if (!FPool) {
    std::string bytes;
    if (Encode(Picture, FJpeg, FQuality, bytes, *file)) Write(bytes, *file);
    return Done(*file);
  }
  while (int(FInFlight.size()) >= FInFlightLimit)
    if (!WaitOldest()) return false;
  // The picture is encoded at once; it is written once the file before it was (a job waits
  // only for jobs handed to the pool before it).
  FLastJob = FPool->Submit([Picture, Jpeg = FJpeg, Quality = FQuality, file, Pool = FPool, before = FLastJob,
                            previous = FLast] {
    std::string bytes;
    if (!Encode(Picture, Jpeg, Quality, bytes, *file)) return;
    if (before >= 0) {
      try {
        Pool->Wait(before);
      } catch (...) {
        return;
      }
      if (!previous->Written) return;
    }
    Write(bytes, *file);
  });
  FLast = file;
  FInFlight.emplace_back(FLastJob, std::move(file));
  return true;
}

bool TExportFiles::WaitOldest() {
  auto [id, oldest] = std::move(FInFlight.front());
  FInFlight.pop_front();
  FPool->Wait(id);
  return Done(*oldest);
}

bool TExportFiles::Finish() {
  while (!FInFlight.empty())
    if (!WaitOldest()) return false;
  return true;
}
