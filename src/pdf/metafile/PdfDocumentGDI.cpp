// Metafile pages and the replay at save.
#include "pdf/metafile/PdfDocumentGDI.h"

#include "pdf/document/PdfCanvas.h"
#include "platform/runtime/MathUtils.h"

void TPdfPageGDI::CreateMetafileCanvas() {
  FMetafile = std::make_unique<TMetafile>();
  int dpi = Document()->ScreenLogPixels();
  FWidth = MulDiv(MediaWidth(), dpi, 72);
  FHeight = MulDiv(MediaHeight(), dpi, 72);
  FMetafile->SetWidth(FWidth);
  FMetafile->SetHeight(FHeight);
  FMetafileCanvas = std::make_unique<TMetafileCanvas>(*FMetafile, dpi);
  FReplayed = false;
}

TPdfDocumentGDI::TPdfDocumentGDI(bool useOutlines, int codePage, bool pdfA1)
    : TPdfDocument(useOutlines, codePage, pdfA1) {}

TPdfPage* TPdfDocumentGDI::NewPage() { return new TPdfPageGDI(this); }

TPoint TPdfDocumentGDI::GetPageCanvasSize() const {
  auto* page = dynamic_cast<TPdfPageGDI*>(Canvas()->CurrentPage());
  if (!page) return {0, 0};
  return {page->MetafileWidth(), page->MetafileHeight()};
}

void TPdfDocumentGDI::Replay(TPdfPageGDI& page) {
  page.CloseMetafileCanvas();
  // A second save writes the page again instead of appending a second copy.
  if (auto* contents = page.FindAs<TPdfStream>("Contents")) contents->Clear();
  page.ResetTextState();
  Canvas()->AttachPage(&page);
  Canvas()->DrawMetafile(*page.Metafile(), Justification, 1.0, 0, 0, HorizScaleLower, HorizScaleUpper);
}

void TPdfDocumentGDI::ReplayPage(TPdfPageGDI& page) {
  if (!page.Metafile()) return;
  Replay(page);
  // The recording holds the page's pixels: it is let go once it is in the content.
  page.FMetafile.reset();
  page.FReplayed = true;
}

void TPdfDocumentGDI::SaveToStream(TStream& stream, TDateTime date) {
  for (TPdfPage* p : Pages()) {
    auto* page = dynamic_cast<TPdfPageGDI*>(p);
    if (!page || !page->Metafile() || page->Replayed()) continue;
    Replay(*page);
  }
  TPdfDocument::SaveToStream(stream, date);
}
