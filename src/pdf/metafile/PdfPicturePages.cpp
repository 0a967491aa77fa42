// Pages covered by pictures, recorded in order on a thread of their own.
#include "pdf/metafile/PdfPicturePages.h"

#include "pdf/metafile/PdfEnum.h"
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

void TPdfPicturePages::Place(const TPixelImage& Picture, TPdfDocument::TPreparedJpeg Prepared) {
  if (!Prepared.Data.empty()) FDocument.SetPreparedJpeg(std::move(Prepared));
  try {
    TPdfPageGDI& page = AddPicturePage();
    const TRect covering = PageCoveringRect(FDocument, page);
    // With the picture's JPEG data and fingerprint ready the replay needs none of its rows: the
    // page records a comment that stands for them, and the rows are neither made nor copied.
    if (FDocument.PreparedJpegWithFingerprint(Picture.Width(), Picture.Height(), FDocument.JpegQuality))
      page.MetafileCanvas()->GdiComment(PreparedBitmapComment(covering, Picture.Width(), Picture.Height()), covering);
    else
      page.MetafileCanvas()->StretchDraw(covering, Picture);
    FDocument.ReplayPage(page);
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
  if (!FPool) {
    Place(Picture, FQuality != 0 ? PreparePdfJpeg(Picture, FQuality) : TPdfDocument::TPreparedJpeg{});
    return;
  }
  while (int(FInFlight.size()) >= FInFlightLimit) {
    const int oldest = FInFlight.front();
    FInFlight.pop_front();
    FRecorder->Wait(oldest);
  }
  // The picture's JPEG data are made on the pool, and the recorder places the page once they are
  // there.
  auto prepared = std::make_shared<TPdfDocument::TPreparedJpeg>();
  int encoding = -1;
  if (FQuality != 0)
    encoding = FPool->Submit([Picture, Quality = FQuality, prepared] { *prepared = PreparePdfJpeg(Picture, Quality); });
  FInFlight.push_back(FRecorder->Submit([this, Picture, encoding, prepared] {
    if (encoding >= 0) FPool->Wait(encoding);
    Place(Picture, std::move(*prepared));
  }));
}

void TPdfPicturePages::Finish() {
  while (!FInFlight.empty()) {
    const int oldest = FInFlight.front();
    FInFlight.pop_front();
    FRecorder->Wait(oldest);
  }
}
