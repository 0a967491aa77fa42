// The page view: a page's canvas made, parented and zoomed; photo, memo and page-title controls
// built from the model; page backgrounds.
#include "app/FrmQB_Main.h"

#include "app/DisplayImagesAhead.h"
#include "app/MainTexts.h"
#include "app/PageCanvasBudget.h"
#include "app/PageTitleWidth.h"
#include "app/ShootingData.h"
#include "app/StackPlaces.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/base/Finally.h"
#include "canvas/memo/FlexMemo.h"
#include "canvas/memo/MemoProp.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/props/FontProp.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "model/AppFolders.h"
#include "model/PicasaSidecar.h"
#include "model/Routines.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/WaitCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kDocWidth = 420000;
constexpr int kDocHeight = 297000;
constexpr TColor kDocSpace = 0xC0C0C0;
// Canvas units that a pixel of the page title's measured height stands for (1000 × 0.65).
constexpr int kTitleUnitsPerPixel = 650;

constexpr char16_t kUnreadablePhotos[] =
    u"次の写真ファイルは読み込めなかったため、ページから取り除きました：";
// Photos whose drawing (a metafile's) the limits cut short: they were read, but are too complex
// to be drawn whole.
constexpr char16_t kTooComplexPhotos[] =
    u"次の写真ファイルは描画の量が上限を超えて途中までしか描けないため、ページから取り除きました：";
constexpr char16_t kMoreUnreadable[] = u"ほか%d個のファイル";

// A light grey picture in the photo's shape, in its place while its picture is being made.
std::unique_ptr<TPicture> PlaceholderPicture(const TQB_Photo& Photo) {
  const int width = 64;
  const int height = Photo.Width > 0 && Photo.Height > 0
                         ? std::clamp(int(std::int64_t(width) * Photo.Height / Photo.Width), 1, 1024)
                         : 48;
  TPixelImage image(width, height);
  image.Fill(0xFFE4E4E4u);
  auto picture = std::make_unique<TPicture>();
  picture->Bitmap().SetImage(image);
  return picture;
}

// What a page's canvas holds: its window's picture and its photos' display pictures.
std::int64_t PageCanvasBytes(const TQB_Page& Page) {
  TFlexPanel* canvas = Page.FlexPanel.Get();
  if (!canvas) return 0;
  std::int64_t bytes = std::int64_t(canvas->Window().ClientWidth()) * canvas->Window().ClientHeight() * 4;
  for (const TQB_Photo* photo : Page.Photos())
    if (auto* control = static_cast<TFlexPicture*>(photo->FlexControl()))
      if (const TGraphic* picture = control->PictureProp()->Graphic())
        bytes += std::int64_t(picture->Width()) * picture->Height() * 4;
  return bytes;
}

// Uniform in [0, 1), from the process's generator.
double RandomFraction() {
  static std::mt19937 generator(std::random_device{}());
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

// A background picture as a bitmap; raises for a file that is not a picture. The pages of an
// album mostly share their background, and a page's canvas is made afresh each time it is shown
// again: the picture decoded last is kept (by the GUI thread, the only one showing pages) with the
// bytes it came from, and the same bytes give the same pixels (shared, so that the paints of
// every page find the tile stretched for one).
std::unique_ptr<TBitmap> LoadBackground(const String& file) {
  static std::string lastBytes;
  static TPixelImage lastImage;
  std::string bytes = ReadPictureFile(file);
  if (lastImage.Empty() || bytes != lastBytes) {
    TPixelImage image;
    if (DecodeImage(bytes, image) != TImageCodecStatus::Ok)
      throw EInvalidGraphic(u"Bitmap image is not valid");
    lastImage = std::move(image);
    lastBytes = std::move(bytes);
  }
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(lastImage);
  return bitmap;
}
}  // namespace

void TfrmAlbumMain::TellPhotosLeftOut(const TPhotosLeftOut& LeftOut, const char16_t* Unreadable,
                                      const char16_t* TooComplex) {
  if (!LeftOut.Unreadable.empty())
    MessageDlg(ListedLines(Unreadable, LeftOut.Unreadable, kMoreUnreadable), TMsgDlgType::mtError, 0);
  if (!LeftOut.TooComplex.empty())
    MessageDlg(ListedLines(TooComplex, LeftOut.TooComplex, kMoreUnreadable), TMsgDlgType::mtError, 0);
}

TQB_Page* TfrmAlbumMain::ActivePage() const {
  if (!FCurrentAlbum) return nullptr;
  int k = FCurrentAlbum->ActivePageIdx;
  if (k < 0 || k >= FCurrentAlbum->Count()) return nullptr;
  return FCurrentAlbum->GetItem(k);
}

TFlexPanel* TfrmAlbumMain::CurrentCanvas() const {
  return FCurrentPage ? FCurrentPage->FlexPanel.Get() : nullptr;
}

TFlexPanel* TfrmAlbumMain::CreatePageCanvas(TQB_Page& Page) {
  auto* panel = new TFlexPanel();
  Page.FlexPanel.Reset(panel);
  panel->SetAutoNames(true);
  panel->SetDocWidth(kDocWidth);
  panel->SetDocHeight(kDocHeight);
  panel->DocSpaceBrush().SetColor(kDocSpace);
  panel->SetDocSpaceFill(true);
  panel->SetInDesign(true);
  panel->SetDocClipping(true);
  // The window shows hints, as the main window's other controls do: the photos' shooting data.
  panel->SetShowHint(true);
  panel->OnNotify = [this](TObject*, TFlexControl* Control, TFlexNotify Notify) {
    FlexPanel1Notify(Control, Notify);
  };
  panel->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int, int) {
    FlexPanel1MouseDown();
    if (Button == TMouseButton::mbLeft && (Shift & ssDouble)) Guarded([this] { FlexPanel1DblClick(); });
  };
  panel->OnMouseMove = [this](TObject*, TShiftState, int, int Y) { FlexPanel1MouseMove(Y); };
  panel->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
    Guarded([this, Button] {
      FlexPanel1MouseUp();
      if (Button == TMouseButton::mbLeft) FlexPanel1Click();
      if (Button == TMouseButton::mbRight) {
        if (TPopupMenu* menu = FlexPanel1ContextPopup()) {
          EnsureMenuPictures();
          TPoint p = MouseCursorPos();
          menu->Popup(p.X, p.Y);
        }
      }
    });
  };
  panel->OnMouseControlChange = [this](TObject*) { FlexPanel1MouseControlChange(); };
  panel->OnDragOver = [this](TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    Accept = FlexPanel1DragOver(Source);
  };
  panel->OnDragDrop = [this](TObject*, TObject* Source, int, int) {
    Guarded([this, Source] { FlexPanel1DragDrop(Source); });
  };
  panel->OnPaintScheme = [this](TCanvas&, TFlexControl*, bool, bool) { CompleteTitleWidth(); };
  panel->OnPaintOver = [this](TCanvas&, TFlexControl*, bool, bool) {
    if (!FPagePainted) FirstPagePainted();
  };
  SetPageBackground(Page.BackgroundID, Page.BackgroundFile);
  return panel;
}

void TfrmAlbumMain::ShowPage(TQB_Album* Album, int Index, bool RebuildTree) {
  if (!Album) return;
  CompleteTitleWidth();
  FCurrentAlbum = Album;
  if (Album->Count() == 0) {
    Album->Add(new TQB_Page(&Album->PageTitleDefault(), &FAlbums->AllPhotos()));
    Index = 0;
  }
  Index = std::clamp(Index, 0, Album->Count() - 1);
  Album->ActivePageIdx = Index;
  TQB_Page* page = Album->GetItem(Index);
  UpdatePageMenu();
  // The pictures the page waits for are built while its canvas and the tree are made.
  StartPageImagesEarly(*page);
  // So is the page title's width, when the title's text is new to its memo (the first page's
  // since the albums were read).
  std::unique_ptr<TTitleWidthAhead> titleWidth = std::move(FStartTitleWidth);
  if (TQB_Memo& title = page->PageCaption(); title.Visible && !titleWidth) {
    const String text = Album->Title + u" - " + Album->getPageCaption(page);
    auto* control = static_cast<TMyFlexMemo*>(title.FlexControl());
    if (!control)
      titleWidth = StartTitleWidth(*Album, *page);
    else if (text != control->MemoProp()->Caption())
      titleWidth = std::make_unique<TTitleWidthAhead>(TitleMeasurer(), control->FontProp()->Font(), control->FontProp()->Height(), text);
  }
  TTitleWidthAhead* const outerTitleWidth = std::exchange(FTitleWidthEarly, titleWidth.get());
  TFinally restoreTitleWidth{[this, outerTitleWidth] { FTitleWidthEarly = outerTitleWidth; }};
  TQB_Page* previous = FCurrentPage;
  if (!page->FlexPanel.Get()) {
    // SetPageBackground works on the current page: the new page is current from here on.
    FCurrentPage = page;
    CreatePageCanvas(*page);
  }
  TFlexPanel* canvas = page->FlexPanel.Get();
  canvas->Window().SetParentControl(pnlAlbum.get());
  canvas->Window().SetBounds(0, 0, pnlAlbum->Width(), pnlAlbum->Height());
  canvas->Window().Show();
  FlexPanel1Resize(*canvas);
  if (previous && previous != page && previous->FlexPanel.Get())
    previous->FlexPanel.Get()->Window().SetParentControl(nullptr);
  FCurrentPage = page;
  if (RebuildTree) RebuildAlbumTree();
  ProcessMessages();
  // What ran inside the messages may have moved on to another page or album.
  if (FCurrentPage != page || FCurrentAlbum != Album) {
    FPageImagesEarly.reset();
    return;
  }
  if (RefreshPageView(FCurrentAlbum, page)) RebuildAlbumTree();
  // A title whose width is still being measured takes it when its page is painted.
  if (FTitleWidthPage == page && titleWidth) FTitleWidthPending = std::move(titleWidth);
  Album->LastViewed = Now();
  KeepPageCanvasesNear(*Album, Index);
}

void TfrmAlbumMain::KeepPageCanvasesNear(TQB_Album& Album, int Index) {
  std::vector<std::int64_t> bytes;
  for (const TQB_Page* page : Album) bytes.push_back(PageCanvasBytes(*page));
  const std::vector<bool> kept = PagesKeptNear(bytes, Index, kPageCanvasBudget);
  for (int i = 0; i < Album.Count(); ++i)
    if (!kept[std::size_t(i)]) DropPageCanvas(*Album.GetItem(i));
  // The pages of other albums are farther than any.
  for (TQB_Album* other : *FAlbums)
    if (other != &Album)
      for (TQB_Page* page : *other) DropPageCanvas(*page);
}

void TfrmAlbumMain::DropPageCanvas(TQB_Page& Page) {
  if (!Page.FlexPanel.Get() || &Page == FCurrentPage) return;
  // The canvas made again stacks the photos and memos as this one does (RestackPage).
  for (TQB_Photo* photo : Page.Photos()) photo->StackPlace = StackPlaceNow(*photo);
  for (TQB_Memo* memo : Page.MemoList()) memo->StackPlace = StackPlaceNow(*memo);
  for (TQB_Photo* photo : Page.Photos()) {
    if (!photo->FlexControl()) continue;
    photo->SetFlexControl(nullptr);
    photo->RefreshRequested = true;
  }
  // The canvas frees the memos' controls.
  Page.PageCaption().SetFlexControl(nullptr);
  for (TQB_Memo* memo : Page.MemoList()) memo->SetFlexControl(nullptr);
  Page.FlexPanel.Reset();
}

void TfrmAlbumMain::StartPageImagesEarly(TQB_Page& Page) {
  std::vector<TQB_Photo*> waiting;
  if (!FDisplayImagePool)
    for (int i = 0; i < Page.Photos().Count(); ++i) {
      TQB_Photo* photo = Page.Photos().GetItem(i);
      if (!photo->RefreshRequested) continue;
      if (BuildsPagePictureLater(*photo))
        StartPagePicture(*photo);
      else
        waiting.push_back(photo);
    }
  if (FPageImagesEarly && FPageImagesEarly->Matches(waiting)) return;
  FPageImagesEarly.reset();
  if (waiting.empty()) return;
  FPageImagesEarly = std::make_unique<TDisplayImagesAhead>(std::move(waiting));
  FPageImagesEarly->Start();
}

void TfrmAlbumMain::FlexPanel1Resize(TFlexPanel& Panel) {
  TScrollWindow& w = Panel.Window();
  const double sv = w.ClientHeight() / (Panel.DocHeight() / 1000.0) * 100.0;
  const double sh = w.ClientWidth() / (Panel.DocWidth() / 1000.0) * 100.0;
  const int scale = static_cast<int>(std::trunc(std::min(sv, sh))) - 2;
  if (scale <= 0) return;
  TRect r{0, 0, w.ClientWidth(), w.ClientHeight()};
  Panel.Zoom(scale, &r);
}

void TfrmAlbumMain::ScheduleDisplayImagesAhead(TQB_Album& Album, int Index, int Last) {
  TWorkerPool* pool = FDisplayImagePool;
  if (!pool) return;
  const std::size_t window = std::size_t(pool->Workers());
  // Only the page and the next are looked at, each time anew: a page farther on may hold its
  // canvas now and give it up before it is shown, and a picture built for it now would wait
  // there, in memory and in the window, for all the pages before it.
  for (int page = Index; page <= std::min(Last, Index + 1) && page < Album.Count(); ++page) {
    TQB_Photos& list = Album.GetItem(page)->Photos();
    std::size_t waiting = 0;
    for (int i = 0; i < list.Count(); ++i) {
      const TQB_Photo* photo = list.GetItem(i);
      waiting += photo->RefreshRequested && !FDisplayImagesAhead.count(photo) ? 1 : 0;
    }
    if (page > Index && FDisplayImagesAhead.size() + waiting > window) break;
    for (int i = 0; i < list.Count(); ++i) {
      TQB_Photo* photo = list.GetItem(i);
      if (!photo->RefreshRequested || FDisplayImagesAhead.count(photo)) continue;
      if (FDisplayImagesAhead.empty()) QB_PrepareParallelDisplayImages();
      TDisplayImageAhead ahead{photo->DisplayImageFields(), nullptr};
      // A photo sharing its cache file with one still being built waits for that one, which
      // may be writing it.
      int before = -1;
      for (const auto& [other, pending] : FDisplayImagesAhead)
        if (IsValidGUIDString(ahead.From.GUID) && pending.From.GUID == ahead.From.GUID)
          before = std::max(before, pending.Job->Id);
      ahead.Job = QB_SubmitDisplayImage(*pool, ahead.From, ImageCacheFolder, before,
                                        FDisplayImageThen ? FDisplayImageThen(*photo, page) : nullptr);
      FDisplayImagesAhead.emplace(photo, std::move(ahead));
    }
  }
}

void TfrmAlbumMain::WaitForDisplayImagesAhead() {
  for (const auto& [photo, ahead] : FDisplayImagesAhead) FDisplayImagePool->Wait(ahead.Job->Id);
}

bool TfrmAlbumMain::PageTitleShown(TQB_Page& Page) const {
  const TQB_Memo& memo = Page.PageCaption();
  if (!memo.Visible) return true;
  auto* control = static_cast<TMyFlexMemo*>(memo.FlexControl());
  if (!control) return false;
  const String text = (FCurrentAlbum ? FCurrentAlbum->Title : String()) + u" - " +
                      (FCurrentAlbum ? FCurrentAlbum->getPageCaption(&Page) : String());
  const TFlexControl* parent = control->Parent();
  return memo.Text == text && control->MemoProp()->Caption() == text && control->Left() == memo.Left &&
         control->Top() == memo.Top && parent && parent->IndexOf(control) == parent->Count() - 1;
}

bool TfrmAlbumMain::RefreshPageView(TQB_Album* Album, TQB_Page* Page) {
  (void)Album;
  TFlexPanel* canvas = Page->FlexPanel.Get();
  if (!canvas) return false;
  TQB_Photos& photos = Page->Photos();
  for (int i = 0; i < photos.Count(); ++i) {
    TQB_Photo* photo = photos.GetItem(i);
    // A page exported waits for the pictures still being made for it: they are made now.
    if (FExportingPages && FPagePictures.erase(photo)) photo->RefreshRequested = true;
    TPicasa_Rec picasa;
    ReadPicasaInfo(photo->FilePath, picasa);
    if (picasa.Found && !SamePicasaInfo(picasa, photo->PicasaInfo)) {
      photo->PicasaInfo = picasa;
      if (picasa.Rotate != 0) photo->Rotation = picasa.Rotate;
      if (picasa.Crop.Right != 0) photo->Crop = picasa.Crop;
      photo->RefreshRequested = true;
    }
  }
  // A view that shows what its page holds already (a canvas kept since the page was last shown)
  // is left as it is: refreshing it would paint the same page again.
  bool current = PageTitleShown(*Page);
  for (int i = 0; current && i < photos.Count(); ++i) current = !photos.GetItem(i)->RefreshRequested;
  for (int i = 0; current && i < Page->MemoList().Count(); ++i)
    current = Page->MemoList().GetItem(i)->FlexControl() != nullptr;
  if (current) {
    FPageImagesEarly.reset();
    return false;
  }
  bool titleFilled = false;
  TPhotosLeftOut leftOut;
  std::exception_ptr failure;
  {
    TWaitCursor wait;
    Page->ViewUpdating = true;
    TFlexCustomScheme* scheme = canvas->ActiveScheme();
    scheme->BeginUpdate();
    TFinally endRefresh{[Page, canvas, scheme] {
      scheme->EndUpdate();
      Page->ViewUpdating = false;
      canvas->Invalidate();
    }};

    std::vector<TQB_Photo*> refreshed;
    // Photos whose pictures may take long: shown with a placeholder, their pictures put on them
    // when built.
    std::set<const TQB_Photo*> later;
    for (int i = 0; i < photos.Count(); ++i) {
      TQB_Photo* photo = photos.GetItem(i);
      if (!photo->RefreshRequested) continue;
      if (BuildsPagePictureLater(*photo)) {
        later.insert(photo);
        continue;
      }
      FPagePictures.erase(photo);
      // A picture built ahead for fields that have changed since is of no use.
      if (auto built = FDisplayImagesAhead.find(photo); built != FDisplayImagesAhead.end()) {
        if (built->second.From == photo->DisplayImageFields()) continue;
        FDisplayImagePool->Wait(built->second.Job->Id);
        FDisplayImagesAhead.erase(built);
      }
      refreshed.push_back(photo);
    }
    // Pictures built here may share a cache file with one being built ahead.
    if (!refreshed.empty() && FDisplayImagePool) WaitForDisplayImagesAhead();
    // The pictures started by ShowPage serve when they are those of these photos as they are
    // now (one that is not waits for its batch, whose cache files are then written); otherwise
    // the first pictures are started here. They are built while the title is measured.
    std::unique_ptr<TDisplayImagesAhead> ahead = std::move(FPageImagesEarly);
    if (ahead && !ahead->Matches(refreshed)) ahead.reset();
    if (!ahead) {
      ahead = std::make_unique<TDisplayImagesAhead>(refreshed);
      ahead->Start();
    }
    if (Page->PageCaption().Visible) UpdatePageTitleMemo(*Page);
    for (int i = 0; i < photos.Count();) {
      TQB_Photo* photo = photos.GetItem(i);
      if (!photo->RefreshRequested) {
        ++i;
        continue;
      }
      photo->RefreshRequested = false;
      if (later.count(photo)) {
        StartPagePicture(*photo);
        // The previous picture, if any, stays until the new one is there.
        if (!photo->FlexControl()) PutPhotoPicture(*canvas, *photo, PlaceholderPicture(*photo)->Graphic());
        ++i;
        continue;
      }
      std::unique_ptr<TPicture> picture;
      try {
        if (auto built = FDisplayImagesAhead.find(photo); built != FDisplayImagesAhead.end()) {
          TDisplayImageAhead taken = std::move(built->second);
          FDisplayImagesAhead.erase(built);
          FDisplayImagePool->Wait(taken.Job->Id);
          picture = TDisplayImagesAhead::Taken(*photo, taken.Job->Fields, taken.Job->Result);
        } else {
          picture = ahead->Take(*photo);
        }
      } catch (const Exception&) {
        // One photo's failure does not keep the page's other photos off it: they are built, and
        // the error is raised once the page is. The photo is built again when it is next shown.
        if (!failure) failure = std::current_exception();
        photo->RefreshRequested = true;
        ++i;
        continue;
      }
      if (!picture) {
        // The file exists but holds no picture: the photo leaves the page, and the user is told
        // why.
        const bool complex = QB_DisplayImageRefusal(photo->DisplayImageFields()) == TQB_DisplayImageRefusal::TooComplex;
        (complex ? leftOut.TooComplex : leftOut.Unreadable).push_back(photo->FilePath);
        photos.Remove(photo);
        DeletePhotoNode(photo);
        RemoveListObject(FAlbums->AllPhotos(), photo);
        delete photo;
        continue;
      }
      PutPhotoPicture(*canvas, *photo, picture->Graphic());
      if (photo->Title.empty()) {
        const String caption = ReadIptcCaption(photo->FilePath);
        if (!caption.empty()) {
          photo->Title = caption;
          titleFilled = true;
        }
      }
      ++i;
    }
    for (int i = 0; i < Page->MemoList().Count(); ++i) {
      TQB_Memo* memo = Page->MemoList().GetItem(i);
      if (!memo->FlexControl()) UpdateMemoControl(*Page, *memo);
    }
    RestackPage(*Page);
    if (Page->PageCaption().Visible && Page->PageCaption().FlexControl())
      Page->PageCaption().FlexControl()->ToFront();
  }
  if (FPhotosLeftOut) {
    FPhotosLeftOut->Unreadable.insert(FPhotosLeftOut->Unreadable.end(), leftOut.Unreadable.begin(), leftOut.Unreadable.end());
    FPhotosLeftOut->TooComplex.insert(FPhotosLeftOut->TooComplex.end(), leftOut.TooComplex.begin(), leftOut.TooComplex.end());
  } else {
    TellPhotosLeftOut(leftOut, kUnreadablePhotos, kTooComplexPhotos);
  }
  if (failure) std::rethrow_exception(failure);
  return titleFilled;
}

void TfrmAlbumMain::PutPhotoPicture(TFlexPanel& Canvas, TQB_Photo& Photo, const TGraphic* Picture) {
  TFlexControl* old = Photo.FlexControl();
  const bool wasSelected = old && Canvas.IsSelected(old);
  TFlexControl* oldParent = old ? old->Parent() : nullptr;
  const int oldPlace = oldParent ? oldParent->IndexOf(old) : -1;
  TFlexControl* control = CreatePhotoControl(Canvas, Photo, Picture);
  // A new picture of a photo already shown takes the old one's place among the page's objects:
  // what lay over the photo, its memos for one, stays over it.
  if (oldPlace >= 0 && control->Parent() == oldParent)
    oldParent->ChangeOrder(oldParent->IndexOf(control), std::min(oldPlace, oldParent->Count() - 1));
  if (wasSelected) Canvas.Select(control);
}

bool TfrmAlbumMain::BuildsPagePictureLater(const TQB_Photo& Photo) {
  if (FDisplayImagePool || FExportingPages) return false;
  if (auto it = FPagePictures.find(&Photo); it != FPagePictures.end() && it->second.From == Photo.DisplayImageFields())
    return true;
  return QB_DisplayImageCostly(Photo.DisplayImageFields(), ImageCacheFolder);
}

void TfrmAlbumMain::StartPagePicture(const TQB_Photo& Photo) {
  TPagePicture pending{Photo.DisplayImageFields(), nullptr};
  if (auto it = FPagePictures.find(&Photo); it != FPagePictures.end() && it->second.From == pending.From) return;
  if (!FPagePicturePool) {
    // Below the GUI thread, which takes a core they both want at once.
    FPagePicturePool = std::make_unique<TWorkerPool>(ParallelWorkerCount(kQB_DisplayImageFrameBytes),
                                                     TThreadPriority::tpLower);
    FPagePictureTarget = std::make_shared<TfrmAlbumMain*>(this);
  }
  if (FPagePictures.empty()) QB_PrepareParallelDisplayImages();
  // A photo sharing its cache file with one still being built waits for that one, which may be
  // writing it.
  int before = -1;
  for (const auto& [other, built] : FPagePictures)
    if (IsValidGUIDString(pending.From.GUID) && built.From.GUID == pending.From.GUID)
      before = std::max(before, built.Job->Id);
  // The job has the fields alone; its end is told to the GUI thread, which takes the picture.
  auto done = [target = std::weak_ptr<TfrmAlbumMain*>(FPagePictureTarget),
               photo = &Photo](const std::shared_ptr<TQB_DisplayImageJob>& job) {
    QueueOnMainThread([target, photo, job] {
      if (const std::shared_ptr<TfrmAlbumMain*> window = target.lock()) (*window)->PagePictureBuilt(photo, job);
    });
  };
  pending.Job = QB_SubmitDisplayImage(*FPagePicturePool, pending.From, ImageCacheFolder, before, {}, done);
  FPagePictures[&Photo] = std::move(pending);
}

void TfrmAlbumMain::PagePictureBuilt(const TQB_Photo* Photo, const std::shared_ptr<TQB_DisplayImageJob>& Job) {
  Guarded([this, Photo, &Job] {
    auto it = FPagePictures.find(Photo);
    if (it == FPagePictures.end() || it->second.Job != Job) return;
    // The job ends as this call is queued.
    FPagePicturePool->WaitRan(Job->Id);
    const TPagePicture built = std::move(it->second);
    FPagePictures.erase(it);
    // The photo as it is now, found among the pages' photos: one deleted since is not touched.
    TQB_Page* page = nullptr;
    TQB_Photo* photo = nullptr;
    for (TQB_Album* album : *FAlbums)
      for (TQB_Page* p : *album)
        for (int i = 0; !photo && i < p->Photos().Count(); ++i)
          if (p->Photos().GetItem(i) == Photo) page = p, photo = p->Photos().GetItem(i);
    if (!photo) return;
    TFlexPanel* canvas = page->FlexPanel.Get();
    if (!canvas || !photo->FlexControl()) {
      // Its canvas has gone since: the picture, in the cache now, is taken when it is made again.
      photo->RefreshRequested = true;
      return;
    }
    if (!(photo->DisplayImageFields() == built.From)) {
      // Changed since (moved to another size, say): made again from the cache.
      photo->RefreshRequested = true;
      if (page == FCurrentPage) RefreshPageView(FCurrentAlbum, page);
      return;
    }
    photo->RefreshRequested = true;  // until the picture is on it
    std::unique_ptr<TPicture> picture = TDisplayImagesAhead::Taken(*photo, built.Job->Fields, built.Job->Result);
    if (!picture) {
      TPhotosLeftOut leftOut;
      const bool complex = QB_DisplayImageRefusal(built.From) == TQB_DisplayImageRefusal::TooComplex;
      (complex ? leftOut.TooComplex : leftOut.Unreadable).push_back(photo->FilePath);
      page->Photos().Remove(photo);
      DeletePhotoNode(photo);
      RemoveListObject(FAlbums->AllPhotos(), photo);
      delete photo;
      canvas->Invalidate();
      if (FPhotosLeftOut) {
        auto& into = complex ? FPhotosLeftOut->TooComplex : FPhotosLeftOut->Unreadable;
        into.insert(into.end(), built.From.FilePath);
      } else {
        TellPhotosLeftOut(leftOut, kUnreadablePhotos, kTooComplexPhotos);
      }
      return;
    }
    photo->RefreshRequested = false;
    page->ViewUpdating = true;
    TFlexCustomScheme* scheme = canvas->ActiveScheme();
    scheme->BeginUpdate();
    TFinally endUpdate{[page, canvas, scheme] {
      scheme->EndUpdate();
      page->ViewUpdating = false;
      canvas->Invalidate();
    }};
    PutPhotoPicture(*canvas, *photo, picture->Graphic());
  });
}

TFlexControl* TfrmAlbumMain::CreatePhotoControl(TFlexPanel& Canvas, TQB_Photo& Photo,
                                                const TGraphic* Picture) {
  TFlexLayer* layer = Canvas.Layers()->GetLayer(Canvas.Layers()->Count() - 1);
  auto* control = TFlexControl::Create<TFlexPicture>(&Canvas, Canvas.ActiveScheme(), layer);
  control->SetHint(BuildExifMemoText(Photo.FilePath));
  // The photo owns its control from here on; the one it held before is freed.
  Photo.SetFlexControl(control);
  const int bw = Picture ? Picture->Width() : 0, bh = Picture ? Picture->Height() : 0;
  if ((Photo.Height < Photo.Width && bw < bh) || (Photo.Width < Photo.Height && bh < bw))
    std::swap(Photo.Width, Photo.Height);
  PlacePhoto(Photo);
  control->SetDocRectValue({Photo.Left, Photo.Top, Photo.Left + Photo.Width, Photo.Top + Photo.Height});
  if (Picture) control->PictureProp()->SetGraphic(Picture);
  return control;
}

void TfrmAlbumMain::PlacePhoto(TQB_Photo& Photo) {
  if (!Photo.PosNotSet) return;
  Photo.Left = static_cast<int>(std::trunc(RandomFraction() * kDocWidth / 2));
  Photo.Top = static_cast<int>(std::trunc(RandomFraction() * kDocHeight / 2));
  Photo.PosNotSet = false;
}

void TfrmAlbumMain::UpdateMemoControl(TQB_Page& Page, TQB_Memo& Memo) {
  if (Memo.Width == 0) Memo.Left = 1000, Memo.Top = 1000;
  auto* control = static_cast<TMyFlexMemo*>(Memo.FlexControl());
  if (!control) {
    TFlexPanel* canvas = Page.FlexPanel.Get();
    control = TFlexControl::Create<TMyFlexMemo>(canvas, canvas->ActiveScheme(), canvas->ActiveLayer());
    control->SetName(u"MyFlexMemo");
    Memo.SetFlexControl(control);
  }
  control->BeginUpdate();
  control->SetLeft(Memo.Left);
  control->SetTop(Memo.Top);
  control->MemoProp()->SetTransparency(Memo.Transparency);
  control->MemoProp()->SetBackgroundColor(Memo.BackgroundColor);
  control->MemoProp()->SetCaption(Memo.Text);
  control->MemoProp()->SetShowUnderLines(Memo.ShowUnderLines);
  control->MemoProp()->SetRoundValue(Memo.RoundValue);
  control->MemoProp()->SetRounded(Memo.Rounded);
  control->MemoProp()->SetCentered(Memo.Centered);
  control->FontProp()->SetFont(&Memo.Font());
  control->SetWidth(Memo.Width);
  control->SetHeight(Memo.Height);
  control->SetHint(Memo.Hint);
  control->EndUpdate();
  control->ToFront();
}

void TfrmAlbumMain::UpdatePageTitleMemo(TQB_Page& Page) {
  CompleteTitleWidth();
  TQB_Memo& memo = Page.PageCaption();
  if (!memo.FlexControl()) {
    UpdateMemoControl(Page, memo);
    memo.FlexControl()->SetName(u"MyFlexMemo");
  }
  auto* control = static_cast<TMyFlexMemo*>(memo.FlexControl());
  control->SetTop(memo.Top);
  control->SetLeft(memo.Left);
  memo.Text = (FCurrentAlbum ? FCurrentAlbum->Title : String()) + u" - " +
              (FCurrentAlbum ? FCurrentAlbum->getPageCaption(&Page) : String());
  if (memo.Text != control->MemoProp()->Caption()) {
    control->MemoProp()->SetCaption(memo.Text);
    // Measured in the font the memo draws with. The width holds the line at every zoom; the
    // height is the text's at the size where a pixel is kTitleUnitsPerPixel canvas units.
    const TFontProp& font = *control->FontProp();
    if (TFlexPanel* canvas = Page.FlexPanel.Get();
        canvas && FTitleWidthAtFirstPaint && !FPagePainted && FTitleWidthEarly && !FTitleWidthEarly->Ready()) {
      // The first page does not wait for the width being measured: until its paint takes that,
      // the title is as wide as its line at the zoom shown needs.
      const int zoom = canvas->Scale();
      memo.Width = PageTitleDocWidth(font.Font(), font.Height(), memo.Text, zoom, zoom);
      FTitleWidthPage = &Page;
    } else {
      std::optional<int> measured;
      if (FTitleWidthEarly) measured = FTitleWidthEarly->Take(font.Font(), font.Height(), memo.Text);
      memo.Width = measured ? *measured : PageTitleDocWidth(font.Font(), font.Height(), memo.Text);
    }
    TBitmap measure(1, 1);
    measure.Canvas().Font().Assign(font.Font());
    const int pixels = (std::abs(font.Height()) + kTitleUnitsPerPixel - 1) / kTitleUnitsPerPixel;
    measure.Canvas().Font().SetHeight(-std::min(pixels, kTitleMaxMeasuredPixels));
    memo.Height = static_cast<int>(std::trunc(measure.Canvas().TextHeight(memo.Text) * 1000 * 0.85));
    control->SetWidth(memo.Width);
    control->SetHeight(memo.Height);
  }
  control->ToFront();
}

TWorkerPool& TfrmAlbumMain::TitleMeasurer() {
  // Below the GUI thread: the width is wanted only when the page is painted, and meanwhile the
  // thread showing the page keeps its core.
  if (!FTitleMeasurer) FTitleMeasurer = std::make_unique<TWorkerPool>(1, TThreadPriority::tpLower);
  return *FTitleMeasurer;
}

std::unique_ptr<TTitleWidthAhead> TfrmAlbumMain::StartTitleWidth(TQB_Album& Album, TQB_Page& Page) {
  const TQB_Memo& title = Page.PageCaption();
  String text = Album.Title + u" - " + Album.getPageCaption(&Page);
  // The control is made with the memo's text and width: a title whose text stays keeps its width.
  if (text == title.Text) return nullptr;
  return std::make_unique<TTitleWidthAhead>(TitleMeasurer(), title.Font(), TFontProp::HeightOf(title.Font()),
                                            std::move(text));
}

void TfrmAlbumMain::CompleteTitleWidth() {
  std::unique_ptr<TTitleWidthAhead> pending = std::move(FTitleWidthPending);
  TQB_Page* page = std::exchange(FTitleWidthPage, nullptr);
  if (!pending || !page || page != FCurrentPage) return;
  TQB_Memo& memo = page->PageCaption();
  if (!memo.Visible || !memo.FlexControl()) return;
  auto* control = static_cast<TMyFlexMemo*>(memo.FlexControl());
  const TFontProp& font = *control->FontProp();
  const String& text = control->MemoProp()->Caption();
  const std::optional<int> measured = pending->Take(font.Font(), font.Height(), text);
  const int width = measured ? *measured : PageTitleDocWidth(font.Font(), font.Height(), text);
  if (width == memo.Width) return;
  memo.Width = width;
  control->SetWidth(width);
}

String TfrmAlbumMain::GetStockBackgroundFile(int Index) {
  char number[8];
  std::snprintf(number, sizeof number, "%.2d", Index);
  const String base = IncludeTrailingPathDelimiter(ShareFolder()) + u"bkg/bkg" + U(number);
  if (FileExists(base + u".bmp")) return base + u".bmp";
  if (FileExists(base + u".jpg")) return base + u".jpg";
  return base;
}

void TfrmAlbumMain::SetPageBackground(int BackgroundID, String FileName) {
  TQB_Page* page = FCurrentPage;
  if (!page || !page->FlexPanel.Get()) return;
  if (!FileName.empty() && !FileExists(FileName)) {
    // A missing file shows the plain background; the page keeps the name it stores.
    FileName.clear();
    BackgroundID = 0;
  } else if (page->BackgroundFile != FileName) {
    page->BackgroundFile = FileName;
  }
  if (FileName.empty()) {
    FileName = GetStockBackgroundFile(BackgroundID);
    page->BackgroundID = BackgroundID;
  }
  std::unique_ptr<TBitmap> bitmap;
  try {
    bitmap = LoadBackground(FileName);
  } catch (const Exception&) {
    // A damaged picture file falls back to the plain background.
    if (FileName == GetStockBackgroundFile(0)) throw;
    bitmap = LoadBackground(GetStockBackgroundFile(0));
  }
  auto* scheme = dynamic_cast<TFlexScheme*>(page->FlexPanel.Get()->ActiveScheme());
  if (!scheme) return;
  TBrushProp* brush = scheme->BrushProp();
  brush->SetBitmap(bitmap.get());
  brush->SetMethod(bmBitmap);
  brush->SetGradBeginColor(0xC0C0C0);
  brush->SetGradEndColor(0xFFFFFF);
}

void TfrmAlbumMain::ImportBackground() {
  TOpenDialog dialog;
  dialog.Title = MainTexts::BackgroundDialogTitle;
  dialog.Filter = MainTexts::BackgroundDialogFilter;
  if (dialog.Execute()) SetPageBackground(0, dialog.FileName);
}
