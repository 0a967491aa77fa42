// The PDF document drawn with GDI calls: each page records onto a metafile canvas, and the save
// replays every page's metafile into PDF operators before the file is written.
#pragma once

#include "pdf/document/PdfDocument.h"
#include "platform/gdi/Metafile.h"

#include <memory>

class TPdfPageGDI : public TPdfPage {
public:
  using TPdfPage::TPdfPage;
  // Starts the recording: a metafile of the page's size in reference pixels
  // (MulDiv(points, LOGPIXELSY, 72) on both axes) and a canvas drawing into it.
  void CreateMetafileCanvas();
  TMetafile* Metafile() const { return FMetafile.get(); }
  // Null before CreateMetafileCanvas and after the save ended the recording.
  TMetafileCanvas* MetafileCanvas() const { return FMetafileCanvas.get(); }
  int MetafileWidth() const { return FWidth; }
  int MetafileHeight() const { return FHeight; }
  // Ends the recording (the metafile keeps what was drawn).
  void CloseMetafileCanvas() { FMetafileCanvas.reset(); }
  // The recording has been replayed into the page's content by ReplayPage, and the save need not
  // replay it again; a new recording clears this.
  bool Replayed() const { return FReplayed; }

private:
  friend class TPdfDocumentGDI;
  std::unique_ptr<TMetafile> FMetafile;
  bool FReplayed = false;
  int FWidth = 0, FHeight = 0;
  std::unique_ptr<TMetafileCanvas> FMetafileCanvas;
};

class TPdfDocumentGDI : public TPdfDocument {
public:
  explicit TPdfDocumentGDI(bool useOutlines = false, int codePage = 0, bool pdfA1 = false);
  // The current page's metafile size in pixels; (0, 0) without a current page or metafile.
  TPoint GetPageCanvasSize() const;
  // Replays every page that has a metafile (its content written afresh), then writes the file.
  // Pages already replayed by ReplayPage are written as they are.
  void SaveToStream(TStream& stream, TDateTime date = 0) override;
  // Ends the page's recording, replays it into the page's content now and lets the recording
  // go, so that the work is done page by page and the pages' pixels are not all kept to the end
  // (the save skips such a page). The file is the same as when the save replays
  // every page, provided the pages are replayed in their order, each before the next is added.
  void ReplayPage(TPdfPageGDI& page);

  bool Justification = true;
  double HorizScaleUpper = 101.0;
  double HorizScaleLower = 99.0;

protected:
  TPdfPage* NewPage() override;

private:
  void Replay(TPdfPageGDI& page);
};
