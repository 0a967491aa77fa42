// The pages of a document that each show one picture over their whole area, added in order.
// The picture's JPEG data are made from its pixels, with the fingerprint of the image they make,
// and the page's recording stands for the picture without its rows: the replay takes the data
// instead of encoding a bitmap it decodes. With a worker pool, the data are made on the pool, and
// the pages are recorded and replayed on a thread of their own, in their order, while the caller
// makes the next picture; the file is the same as when everything runs on the caller's thread.
#pragma once

#include "pdf/images/PdfImage.h"
#include "pdf/metafile/PdfDocumentGDI.h"
#include "platform/image/PixelImage.h"

#include <deque>
#include <memory>

class TWorkerPool;

class TPdfPicturePages {
public:
  // Without a pool (or one of a single worker) Add does all the work at once. The document is
  // not to be touched by anyone else until Finish has returned. Up to InFlight pages are in
  // flight at once (0: as many as the pool has workers).
  TPdfPicturePages(TPdfDocumentGDI& Document, bool Landscape, TWorkerPool* Pool, int InFlight = 0);
  // Waits for the pages in flight; their errors are dropped (Finish reports them).
  ~TPdfPicturePages();
  TPdfPicturePages(const TPdfPicturePages&) = delete;
  TPdfPicturePages& operator=(const TPdfPicturePages&) = delete;

  // Adds a page covered by Picture. While as many pages as allowed are still in flight, waits
  // for the oldest; raises the error that stopped an earlier page.
  void Add(const TPixelImage& Picture);
  // Waits until every page is in the document; raises the first error.
  void Finish();
  // Pages handed over and not yet in the document (each holds its picture).
  int InFlight() const { return int(FInFlight.size()); }

private:
  // A new page for a picture, with its metafile canvas.
  TPdfPageGDI& AddPicturePage();
  // Adds the picture's page, records the picture onto it and replays it, with the picture's JPEG
  // data made ahead (none: empty data).
  void Place(const TPixelImage& Picture, TPdfDocument::TPreparedJpeg Prepared);

  TPdfDocumentGDI& FDocument;
  bool FLandscape;
  int FQuality;
  TWorkerPool* FPool;
  int FInFlightLimit;
  std::unique_ptr<TWorkerPool> FRecorder;  // one thread: the pages in their order
  std::deque<int> FInFlight;               // the recorder's jobs, oldest first
};
