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
    : FPool(Pool && Pool->Workers() > 1 ? Pool : nullptr),
      FWriter(FPool ? std::make_unique<TWorkerPool>(1, FPool->Priority()) : nullptr), FJpeg(Jpeg), FQuality(Quality),
      FInFlightLimit(InFlight > 0 ? InFlight : FPool ? FPool->Workers() : 1),
      FFilesLimit(Jpeg ? 2 * FInFlightLimit : FInFlightLimit) {}

TExportFiles::~TExportFiles() {
  for (const auto& job : FInFlight) {
    try {
      FWriter->Wait(job.first);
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
  while (int(FInFlight.size()) >= FFilesLimit)
    if (!WaitOldest()) return false;
  while (int(FEncoding.size()) >= FInFlightLimit) {
    const int oldest = FEncoding.front();
    FEncoding.pop_front();
    FPool->Wait(oldest);
  }
  // The picture is encoded at once on a worker; the writer writes the file once its bytes are
  // made and the file before it was written (it takes the files in their order).
  const int encoding = FPool->Submit([Picture, Jpeg = FJpeg, Quality = FQuality, file] {
    file->Encoded = Encode(Picture, Jpeg, Quality, file->Bytes, *file);
  });
  const int writing = FWriter->Submit([Pool = FPool, encoding, file, previous = FLast] {
    Pool->Wait(encoding);  // an error that escaped the encoder reaches the export through this job
    if (file->Encoded && (!previous || previous->Written)) Write(file->Bytes, *file);
    file->Bytes = std::string();
  });
  FLast = file;
  FEncoding.push_back(encoding);
  FInFlight.emplace_back(writing, std::move(file));
  return true;
}

bool TExportFiles::WaitOldest() {
  auto [id, oldest] = std::move(FInFlight.front());
  FInFlight.pop_front();
  FWriter->Wait(id);
  return Done(*oldest);
}

bool TExportFiles::Finish() {
  while (!FInFlight.empty())
    if (!WaitOldest()) return false;
  return true;
}
