// Export of the current album's pages, or of the current page, as one PDF document or as JPEG
// or BMP files: each page is painted into a bitmap that is saved or drawn onto a PDF page.
#include "app/FrmQB_ExportOptions.h"
#include "app/FrmQB_Main.h"

#include "app/ExportFiles.h"
#include "app/MainTexts.h"
#include "canvas/base/Finally.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "model/AppFolders.h"
#include "model/Routines.h"
#include "pdf/metafile/PdfDocumentGDI.h"
#include "pdf/metafile/PdfPicturePages.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/PreparedStretches.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/WaitCursor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {
constexpr char16_t kExportSubfolder[] = u"エクスポート/";
constexpr char16_t kNoExportFolder[] = u"エクスポート用のフォルダを作成できませんでした。\r";
constexpr char16_t kExportWriteFailed[] = u"エクスポートしたファイルを保存できませんでした。\r";
constexpr char16_t kExportDone[] = u"エクスポートが完了しました。保存先のフォルダを開きます。";
// In place of kExportDone when photos of the exported pages held no picture: they left their
// pages, so the files were written without them.
constexpr char16_t kExportLeftOut[] =
    u"次の写真ファイルは読み込めなかったため、ページから取り除いてエクスポートしました。保存先のフォルダを開きます：";
// The same of photos whose drawing (a metafile's) the limits cut short.
constexpr char16_t kExportTooComplex[] =
    u"次の写真ファイルは描画の量が上限を超えて途中までしか描けないため、ページから取り除いてエクスポートしました。保存先のフォルダを開きます：";
// After a failed export, the photos that left their pages on the way.
constexpr char16_t kLeftOutBeforeFailure[] =
    u"次の写真ファイルは読み込めなかったため、ページから取り除きました：";
constexpr char16_t kTooComplexBeforeFailure[] =
    u"次の写真ファイルは描画の量が上限を超えて途中までしか描けないため、ページから取り除きました：";

// The canvas's selection, taken off for the length of a scope so that no editing marks are
// painted, and put back on every way out.
class TSelectionAside {
public:
  explicit TSelectionAside(TFlexPanel& Canvas) : FCanvas(Canvas) {
    for (int i = 0; i < Canvas.SelectedCount(); ++i) FSelected.push_back(Canvas.Selected(i));
    if (!FSelected.empty()) Canvas.UnselectAll();
  }
  ~TSelectionAside() {
    for (TFlexControl* control : FSelected) FCanvas.Select(control);
  }
  TSelectionAside(const TSelectionAside&) = delete;
  TSelectionAside& operator=(const TSelectionAside&) = delete;

private:
  TFlexPanel& FCanvas;
  std::vector<TFlexControl*> FSelected;
};

// At least three digits, zero-padded.
String PageNumber(int Number) {
  String digits = IntToStr(Number);
  return digits.size() < 3 ? String(3 - digits.size(), u'0') + digits : digits;
}

// A proposed file name made of a title: no folder separators, no control characters.
String FileNameOfTitle(const String& Title) {
  String name = Title;
  for (char16_t& c : name)
    if (c == u'/' || c < 0x20) c = u'_';
  return name;
}

// The size of a page's picture (a half page's in portrait) and the canvas's scale for it.
struct TExportPicture {
  int Width, Height, Scale;
};
TExportPicture ExportPictureOf(TFlexPanel& Canvas, bool Landscape, int Size) {
  const int docW = std::max(1, DocToPixel(Canvas.DocWidth()));
  const int docH = std::max(1, DocToPixel(Canvas.DocHeight()));
  if (Landscape)
    return {Size, int(Round(docH * (double(Size) / docW))), int(Round(double(Size) / docW * 100))};
  return {int(Round(docW * (double(Size) / docH) / 2)), Size, int(Round(double(Size) / docH * 100))};
}

// The job that stretches Picture to its Painted size for the page's paint, announced to Stretches
// for that page; none when there is nothing to stretch or the stretch is announced already.
// Only a picture of at least twice the pixels it is painted with is stretched ahead, so that the
// paint copies the stretch instead of reading the larger picture; a picture stretched to about its
// size or enlarged costs the paint as much to stretch as to copy, and a stretch made ahead would
// only add the workers' own.
std::function<void()> AnnounceStretch(TPreparedStretches& Stretches, const TPixelImage& Picture, TPoint Painted,
                                      int Page) {
  if (Painted.X <= 0 || Painted.Y <= 0 ||
      std::int64_t(Painted.X) * Painted.Y * 2 > std::int64_t(Picture.Width()) * Picture.Height())
    return nullptr;
  return Stretches.Announce(Picture, Painted.X, Painted.Y, Page);
}

// The bitmap a photo's picture control stretches whole into its rectangle, when it draws one so.
const TBitmap* WholeBitmapOf(const TPictureProp& Picture) {
  if (Picture.Buffered() || Picture.Columns() != 1 || Picture.Rows() != 1) return nullptr;
  const auto* bitmap = dynamic_cast<const TBitmap*>(Picture.Graphic());
  return bitmap && !bitmap->Transparent() && !bitmap->Empty() ? bitmap : nullptr;
}
}  // namespace

String TfrmAlbumMain::GetExportFolder() {
  const String folder = AlbumDocumentsFolder + kExportSubfolder;
  if (DirectoryExists(folder) || ForceDirectories(folder)) return folder;
  MessageDlg(kNoExportFolder + folder, TMsgDlgType::mtError, 0);
  return String();
}

void TfrmAlbumMain::SetExportFilter(TSaveDialog& Dialog, bool IsPdf, bool IsJpeg, bool AllPages, bool IsBmp) {
  (void)AllPages;
  if (IsPdf) {
    Dialog.Filter = u"PDFドキュメント|*.pdf";
    Dialog.DefaultExt = u"pdf";
  } else if (IsJpeg) {
    Dialog.Filter = u"Jpeg画像ファイル|*.jpg";
    Dialog.DefaultExt = u"jpg";
  } else if (IsBmp) {
    Dialog.Filter = u"ビットマップ画像ファイル|*.bmp";
    Dialog.DefaultExt = u"bmp";
  }
}

void TfrmAlbumMain::actPrintExecute() {
  TQB_Album* album = FCurrentAlbum;
  if (!album) return;
  TFrmExportOptions dialog;
  dialog.CentreOn(BoundsRect());
  if (dialog.Execute() != mrOk) return;
  const TExportChoices choices = dialog.Choices();
  const String folder = GetExportFolder();
  if (folder.empty()) return;
  TSaveDialog sdExport;
  sdExport.OverwritePrompt = true;
  SetExportFilter(sdExport, choices.Format == TExportFormat::efPdf, choices.Format == TExportFormat::efJpeg,
                  choices.AllPages, choices.Format == TExportFormat::efBmp);
  sdExport.InitialDir = folder;
  sdExport.FileName = FileNameOfTitle(album->Title);
  if (!sdExport.Execute()) return;
  ExportPages(*album, choices, sdExport.FileName);
}

bool TfrmAlbumMain::ExportPages(TQB_Album& Album, const TExportChoices& Choices, const String& FileName) {
  // Photos that hold no picture leave their pages as the pages are shown: the user is told of
  // them once, with the export's end, in place of its success; after an export that failed,
  // after its error.
  TPhotosLeftOut leftOut;
  FPhotosLeftOut = &leftOut;
  auto tellLeftOut = [this, &leftOut] {
    FPhotosLeftOut = nullptr;
    TellPhotosLeftOut(leftOut, kLeftOutBeforeFailure, kTooComplexBeforeFailure);
  };
  bool written;
  try {
    written = WriteExportPages(Album, Choices, FileName);
  } catch (...) {
    tellLeftOut();
    throw;
  }
  if (!written) tellLeftOut();
  FPhotosLeftOut = nullptr;
  return written;
}

bool TfrmAlbumMain::WriteExportPages(TQB_Album& Album, const TExportChoices& Choices, const String& FileName) {
  const bool pdf = Choices.Format == TExportFormat::efPdf;
  const bool landscape = Choices.Landscape;
  const int size = std::clamp(Choices.PixelSize, TFrmExportOptions::kMinPixelSize, TFrmExportOptions::kMaxPixelSize);
  const String dir = ExtractFilePath(FileName);
  const String ext = ExtractFileExt(FileName);
  const String base = ExtractFileName(FileName.substr(0, FileName.size() - ext.size()));
  int index = Choices.AllPages ? 0 : Album.ActivePageIdx;
  // A save meanwhile (the program asked to end) keeps the page the user was on as the shown one.
  FExportedAlbum = &Album;
  FPageBeforeExport = Album.ActivePageIdx;
  TFinally walked{[this] { FExportedAlbum = nullptr; }};

  std::unique_ptr<TPdfDocumentGDI> document;
  if (pdf) {
    document = std::make_unique<TPdfDocumentGDI>(false, 0, false);
    if (!document->Info()) document->CreateInfo();
    document->Info()->SetCreator(MainTexts::AppTitle);
    document->Info()->SetTitle(Album.Title);
    document->SetDefaultPaperSize(Choices.A3 ? psA3 : psA4);
    if (!landscape) document->Catalog()->SetPageLayout(plTwoColumnLeft);
    document->Catalog()->SetPageMode(pmUseThumbs);
    document->Catalog()->SetNonFullScreenPageMode(pmUseThumbs);
    document->Catalog()->SetViewerPreferences(vpFitWindow);
    document->SetDefaultLandscape(landscape);
    document->JpegQuality = Choices.Quality;
    // The pages' pictures go into the file while the next pages are made, so that the disk
    // does not keep the user waiting for all of them at the end.
    document->BeginSaveAhead(FileName);
  }

  TWaitCursor wait;
  // The pages exported hold their photos' pictures, however long they take to make.
  const bool wasExporting = std::exchange(FExportingPages, true);
  TFinally exportEnds{[this, wasExporting] { FExportingPages = wasExporting; }};
  bool left = true;
  String fileList;
  TFlexPanel* canvas = nullptr;
  const int last = Choices.AllPages ? Album.Count() - 1 : index;
  // One pool for the whole export: display pictures are built on it a few photos ahead of the
  // page shown, and the pages' pictures are encoded on it while the next pages are painted. A
  // worker holds one decoded photo or one page's picture with its encoding, and up to
  // kPagesWaitingPerWorker pages' pictures a worker wait for them: all fit the budget together.
  // With several pages waiting, a page that takes the GUI thread longer to show and paint than
  // the workers to encode the one before does not leave a core idle. The workers run below the
  // GUI thread, which shows and paints the pages they work on: when both want a core, it goes to
  // the GUI thread.
  constexpr int kPagesWaitingPerWorker = 3;
  const std::int64_t pageBytes = std::int64_t(size) * size * 4;  // a page's picture at most
  const int workers = Choices.AllPages ? ParallelWorkerCount(std::max(kQB_DisplayImageFrameBytes, pageBytes) +
                                                             kPagesWaitingPerWorker * pageBytes)
                                       : 1;
  const int pagesInFlight = workers * kPagesWaitingPerWorker;
  std::unique_ptr<TWorkerPool> pool;
  if (workers > 1) pool = std::make_unique<TWorkerPool>(workers, TThreadPriority::tpLower);
  // Pictures built ahead that this export did not show are let go with it (jobs still running
  // write into results of their own).
  TFinally dropAhead{[this] {
    FDisplayImagesAhead.clear();
    FDisplayImagePool = nullptr;
    FDisplayImageThen = nullptr;
  }};
  FDisplayImagePool = pool.get();
  std::unique_ptr<TPdfPicturePages> pdfPages;
  if (pdf) pdfPages = std::make_unique<TPdfPicturePages>(*document, landscape, pool.get(), pagesInFlight);
  // The photos are stretched to their size in the page's picture ahead of its paint: on the
  // workers, right after their display pictures when those are built ahead, and otherwise on a
  // thread of its own while the page is shown. A stretch is kept until its page is past.
  std::shared_ptr<TPreparedStretches> stretches;
  std::unique_ptr<TWorkerPool> stretcher;
  if (pool) {
    stretches = std::make_shared<TPreparedStretches>();
    stretcher = std::make_unique<TWorkerPool>(1, TThreadPriority::tpLower);
    FDisplayImageThen = [this, stretches, landscape, size](const TQB_Photo& photo, int page) -> TQB_DisplayImageThen {
      TFlexPanel* shown = CurrentCanvas();
      if (!shown) return nullptr;
      // The pages of an album share their size, so the page shown gives the scale.
      const int scale = ExportPictureOf(*shown, landscape, size).Scale;
      return [stretches, scale, left = photo.Left, top = photo.Top, page](const TQB_DisplayImageFields& fields,
                                                                           const TPixelImage& picture) {
        const TPoint painted =
            TFlexPanel::PaintedSize({left, top, left + fields.Width, top + fields.Height}, scale);
        if (auto make = AnnounceStretch(*stretches, picture, painted, page)) make();
      };
    };
  }
  // Each page is painted into the pixels of a page whose file or PDF page is made already, not
  // into memory the process has not touched yet (which costs as much to fault in as to paint).
  TPixelRecycler pagePixels(pagesInFlight);
  // The image files are encoded and written on the pool while the next pages are painted.
  std::unique_ptr<TExportFiles> files;
  if (!pdf)
    files = std::make_unique<TExportFiles>(pool.get(), Choices.Format == TExportFormat::efJpeg, Choices.Quality,
                                           pagesInFlight);
  // The window follows the export every so often, not at every page: painting the window costs
  // the GUI thread about as much as painting the page into its picture, and pages changing faster
  // than this show nothing more. Held paints are let go before any message and on every way out.
  constexpr auto kScreenFollowInterval = std::chrono::milliseconds(100);
  const bool paintsHeld = PaintsHeld();
  TFinally letPaintsGo{[this, paintsHeld] { HoldPaints(paintsHeld); }};
  std::chrono::steady_clock::time_point nextScreenPaint{};
  auto reportFailure = [this, &files, paintsHeld] {
    HoldPaints(paintsHeld);
    MessageDlg(kExportWriteFailed + files->FailedFile() + files->FailureDetail(), TMsgDlgType::mtError, 0);
    return false;
  };
  while (index < Album.Count()) {
    if (left) {
      if (!paintsHeld) {
        const auto now = std::chrono::steady_clock::now();
        const bool paintNow = now >= nextScreenPaint;
        HoldPaints(!paintNow);
        if (paintNow) nextScreenPaint = now + kScreenFollowInterval;
      }
      if (pool) ScheduleDisplayImagesAhead(Album, index, last);
      // The next page's pictures, all of them, are built while this page is shown and painted,
      // after this page's and before the pool's other work, so that showing the next page does
      // not wait for them.
      if (pool && index < last) ScheduleDisplayImagesAhead(Album, index + 1, last);
      ShowPage(&Album, index, true);
      // The page's photos not stretched yet are stretched while the page is shown, and those of
      // the next page whose canvas was kept (no display picture to wait for) on the pool, after
      // the next page's display pictures.
      if (stretcher) {
        stretches->ForgetBefore(index);
        if (TFlexPanel* shown = CurrentCanvas()) {
          const int scale = ExportPictureOf(*shown, landscape, size).Scale;
          auto stretchShown = [&](int page, TWorkerPool& on) {
            for (TQB_Photo* photo : Album.GetItem(page)->Photos()) {
              auto* control = static_cast<TFlexPicture*>(photo->FlexControl());
              const TBitmap* bitmap = control ? WholeBitmapOf(*control->PictureProp()) : nullptr;
              if (!bitmap || (page != index && photo->RefreshRequested)) continue;
              const TPoint painted = TFlexPanel::PaintedSize(control->DocRect(), scale);
              if (auto make = AnnounceStretch(*stretches, bitmap->Image(), painted, page)) on.Submit(std::move(make));
            }
          };
          stretchShown(index, *stretcher);
          if (index < last) stretchShown(index + 1, *pool);
        }
      }
      SetScreenCursor(crHourGlass);
      Application()->ProcessMessages();
      canvas = CurrentCanvas();
      if (!canvas) break;
    }
    const TExportPicture picture = ExportPictureOf(*canvas, landscape, size);
    const int width = picture.Width, height = picture.Height, scale = picture.Scale;
    // The paint writes every pixel of the picture (the canvas's colour where the page's background
    // does not cover it): nothing to clear before.
    TBitmap bitmap;
    bitmap.SetImage(pagePixels.Unfilled(std::max(1, width), std::max(1, height)));
    const bool rightHalf = !landscape && !left;
    {
      TSelectionAside aside(*canvas);
      canvas->PaintTo(bitmap.Canvas(), TRect{0, 0, bitmap.Width(), bitmap.Height()},
                      TPoint{rightHalf ? bitmap.Width() : 0, 0}, scale);
    }
    if (pdf) {
      pdfPages->Add(bitmap.Image());
    } else {
      const String suffix = landscape ? String() : left ? String(u"_L") : String(u"_R");
      const String file = Choices.AllPages ? dir + base + u"_" + PageNumber(index + 1) + suffix + ext
                                           : dir + base + suffix + ext;
      if (!files->Add(bitmap.Image(), file)) return reportFailure();
    }
    if (!landscape && left) {
      left = false;
    } else if (Choices.AllPages) {
      left = true;
      ++index;
    } else {
      break;
    }
  }

  if (files) {
    if (!files->Finish()) return reportFailure();
    for (const String& file : files->Written()) {
      if (!fileList.empty()) fileList += u",";
      fileList += u"\"" + file + u"\"";
    }
  }
  if (pdfPages) pdfPages->Finish();
  HoldPaints(paintsHeld);

  if (pdf) {
    if (!document->SaveToFile(FileName)) {
      MessageDlg(kExportWriteFailed + FileName, TMsgDlgType::mtError, 0);
      return false;
    }
    fileList = u"\"" + FileName + u"\"";
  }
  if (FPhotosLeftOut && !FPhotosLeftOut->Empty()) {
    TellPhotosLeftOut(*FPhotosLeftOut, kExportLeftOut, kExportTooComplex);
    *FPhotosLeftOut = {};
  } else {
    MessageDlg(kExportDone, TMsgDlgType::mtInformation, 0);
  }
  ShowInExplorer(fileList);
  return true;
}
