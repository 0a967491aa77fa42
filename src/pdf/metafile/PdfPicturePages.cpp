// Pages covered by pictures, recorded in order on a thread of their own.
#include "pdf/metafile/PdfPicturePages.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Threads.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The page canvas is the page's size rounded to whole pixels, which can fall short of the page
// by a fraction of a pixel (595 points are 793.33 pixels): the picture is stretched over the page
// rounded up, and the page cuts off what lies beyond it.
TRect PageCoveringRect(const TPdfDocumentGDI& Document, const TPdfPageGDI& Page) {
  const TPoint size = Document.GetPageCanvasSize();
  const int dpi = Document.ScreenLogPixels();
  return {0, 0, std::max(size.X, (Page.MediaWidth() * dpi + 71) / 72),
          std::max(size.Y, (Page.MediaHeight() * dpi + 71) / 72)};
}

// The picture's JPEG data, made from its pixels for the replay of its page to take; none when
// it cannot be made (the replay then encodes the bitmap it decodes and reports the failure).
TPdfDocument::TPreparedJpeg Prepare(const TPixelImage& Picture, int Quality) {
  try {
    return PreparePdfJpeg(Picture, Quality);
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace

TPdfPicturePages::TPdfPicturePages(TPdfDocumentGDI& Document, bool Landscape, TWorkerPool* Pool, int InFlight)
    : FDocument(Document), FLandscape(Landscape), FQuality(Document.JpegQuality),
      FPool(Pool && Pool->Workers() > 1 ? Pool : nullptr),
      FInFlightLimit(InFlight > 0 ? InFlight : FPool ? FPool->Workers() : 1) {
  // The recorder runs at the pool's priority: below the caller that makes the pictures when the
  // pool's workers are.
  if (FPool) FRecorder = std::make_unique<TWorkerPool>(1, FPool->Priority());
}

TPdfPicturePages::~TPdfPicturePages() {
  // The recorder's jobs wait on the pool's, which outlive them: the pool is the caller's.
  for (int id : FInFlight) {
    try {
      FRecorder->Wait(id);
    } catch (...) {
      // Reported by Finish or Add, which did not run to the end.
    }
  }
}

TPdfPageGDI& TPdfPicturePages::AddPicturePage() {
  auto* page = static_cast<TPdfPageGDI*>(FDocument.AddPage());
  page->SetLandscape(FLandscape);
  if (!page->MetafileCanvas()) page->CreateMetafileCanvas();
  return *page;
}

TPdfPageGDI& TPdfPicturePages::Record(const TPixelImage& Picture) {
  TPdfPageGDI& page = AddPicturePage();
  page.MetafileCanvas()->StretchDraw(PageCoveringRect(FDocument, page), Picture);
  return page;
}

void TPdfPicturePages::Replay(TPdfPageGDI& Page, TPdfDocument::TPreparedJpeg Prepared) {
  if (!Prepared.Data.empty()) FDocument.SetPreparedJpeg(std::move(Prepared));
  try {
    FDocument.ReplayPage(Page);
  } catch (...) {
    FDocument.ForgetPreparedJpeg();
    throw;
  }
  // A picture that an earlier page showed already is not stored again.
  FDocument.ForgetPreparedJpeg();
  // Into a save begun ahead, the page's picture goes while the next pages are made.
  FDocument.WriteImagesAhead();
}

void TPdfPicturePages::Add(const TPixelImage& Picture) {
  // The fingerprint is taken only where the replay can take it with the JPEG data.
  const bool fingerprint = FQuality != 0 && !FDocument.NeverReuseBitmaps;
  if (!FPool) {
    // The picture's rows go straight into the recording; the fingerprint's are made a row at a
    // time.
    TPdfPageGDI& page = Record(Picture);
    TPdfDocument::TPreparedJpeg prepared = FQuality != 0 ? Prepare(Picture, FQuality) : TPdfDocument::TPreparedJpeg{};
    if (fingerprint) prepared.Fingerprint = BitmapRowsOf(Picture, true, false).Fingerprint;
    Replay(page, std::move(prepared));
    return;
  }
  while (int(FInFlight.size()) >= FInFlightLimit) {
    const int oldest = FInFlight.front();
    FInFlight.pop_front();
    FRecorder->Wait(oldest);
  }
  // The picture's fingerprint and its JPEG data are made on the pool, for the replay to take;
  // the recorder records the picture's rows straight from its pixels (made ahead, they would be
  // one more page-sized copy to write and read).
  auto madeFingerprint = std::make_shared<TPdfImageFingerprint>();
  int making = -1;
  if (fingerprint)
    making = FPool->Submit([Picture, madeFingerprint] { *madeFingerprint = BitmapRowsOf(Picture, true, false).Fingerprint; });
  auto prepared = std::make_shared<TPdfDocument::TPreparedJpeg>();
  int encoding = -1;
  if (FQuality != 0)
    encoding = FPool->Submit([Picture, Quality = FQuality, prepared] { *prepared = Prepare(Picture, Quality); });
  FInFlight.push_back(FRecorder->Submit([this, Picture, making, encoding, madeFingerprint, prepared] {
    TPdfPageGDI& page = Record(Picture);
    if (making >= 0) FPool->Wait(making);
    if (encoding >= 0) FPool->Wait(encoding);
    prepared->Fingerprint = *madeFingerprint;
    Replay(page, std::move(*prepared));
  }));
}

void TPdfPicturePages::Finish() {
  while (!FInFlight.empty()) {
    const int oldest = FInFlight.front();
    FInFlight.pop_front();
    FRecorder->Wait(oldest);
  }
}
