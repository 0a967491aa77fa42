// The image files of a JPEG or BMP export: each page's picture encoded and written atomically,
// in the pages' order. With a pool the pictures are encoded on its workers while the GUI thread
// paints the next pages, and written one after the other on a thread of their own, so that no
// worker waits for the disk while it flushes a file; a file is written only when every file
// before it was, so that a failure leaves the same files as in turn.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TWorkerPool;

class TExportFiles {
public:
  // Without a pool (or with one of a single worker) Add does the work at once. The pool is the
  // caller's and outlives this. Up to InFlight pictures are handed over at once (0: as many as the
  // pool has workers). A picture is let go once encoded; a JPEG file's bytes, a fraction of its
  // picture's, then wait for the writer with up to twice as many others, so that the pages' paint
  // goes on while the disk takes the files. A BMP file's bytes are as large as its picture: its
  // pictures and files count together.
  TExportFiles(TWorkerPool* Pool, bool Jpeg, int Quality, int InFlight = 0);
  // Waits for the files in flight (those not yet written are not written).
  ~TExportFiles();
  TExportFiles(const TExportFiles&) = delete;
  TExportFiles& operator=(const TExportFiles&) = delete;

  // Hands over the picture of File. With as many pictures or files in flight as allowed, waits
  // for the oldest first. False when a file could not be made (FailedFile names it).
  bool Add(const TPixelImage& Picture, const String& File);
  // Waits for every file; false when one could not be made.
  bool Finish();

  // The files written, in their order.
  const std::vector<String>& Written() const { return FWritten; }
  // The first file that could not be made, and the detail of the error ("\r" and the error's
  // text; empty when the encoder refused the picture).
  const String& FailedFile() const { return FFailedFile; }
  const String& FailureDetail() const { return FFailureDetail; }

  struct TFile {
    String File;
    bool Written = false;
    String Detail;
    bool Encoded = false;
    std::string Bytes;  // encoded, until written
  };

private:
  // Takes the outcome of a file: false when it could not be made.
  bool Done(const TFile& File);
  // Waits for the oldest file in flight and takes its outcome.
  bool WaitOldest();

  TWorkerPool* FPool;
  std::unique_ptr<TWorkerPool> FWriter;  // with a pool: writes the files, first in first out
  bool FJpeg;
  int FQuality;
  int FInFlightLimit;                                            // pictures being encoded
  int FFilesLimit;                                               // files not written yet
  std::deque<int> FEncoding;                                     // the encoders' jobs, oldest first
  std::deque<std::pair<int, std::shared_ptr<TFile>>> FInFlight;  // the writer's jobs, oldest first
  std::shared_ptr<TFile> FLast;                                  // the file handed over last
  std::vector<String> FWritten;
  String FFailedFile, FFailureDetail;
};
