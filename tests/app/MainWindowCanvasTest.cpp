// Canvas gestures reaching the model: moves with linked memos, resizes keeping the aspect, the
// drawing order, snapshots per gesture; photos whose files are missing or damaged; backgrounds;
// full screen; the left pane's tabs.
#include "MainWindowFixture.h"

#include "app/SplitterBar.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "controls/foundation/HTMLabel.h"
#include "controls/panels/PageControl.h"
#include "model/AppFolders.h"
#include "model/DisplayImage.h"
#include "support/GeneratedPictures.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "platform/windows/Shell.h"
#include "platform/windows/TreeView.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
class MainWindowCanvas : public MainWindowFixture {
protected:
  // Drags with the left button from a to b in two steps.
  static void Drag(TFlexPanel& canvas, TPoint a, TPoint b) {
    TScrollWindow& win = canvas.Window();
    win.SimulateMouseMove(a.X, a.Y);
    win.SimulateMouseDown(TMouseButton::mbLeft, a.X, a.Y);
    win.SimulateMouseMove((a.X + b.X) / 2, (a.Y + b.Y) / 2, ssLeft);
    win.SimulateMouseMove(b.X, b.Y, ssLeft);
    win.SimulateMouseUp(TMouseButton::mbLeft, b.X, b.Y);
  }
  static TPoint Centre(TFlexControl* c) {
    TRect r = c->PaintRect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};
}  // namespace

TEST_F(MainWindowCanvas, PhotoControlsMatchTheStoredRectangle) {
  const String file = WriteJpeg(u"land.jpg", 400, 300);
  TQB_Page& page = PageWith({{file, {10000, 20000, 120000, 90000}}});
  TQB_Photo* photo = page.Photos().GetItem(0);
  TFlexControl* control = photo->FlexControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Name(), u"Picture");
  EXPECT_EQ(control->DocRect(), (TRect{10000, 20000, 130000, 110000}));
  Window().ShowPage(Window().CurrentAlbum(), 0, true);
  EXPECT_EQ(photo->Width, 120000) << "showing again does not shrink the stored size";
}

// A page whose photo is a drawing, whose picture may take seconds to make, is shown at once: its
// memo is painted while the picture is still being made, off the GUI thread (here the making
// waits until the memo has been painted, or ten seconds when it never is), with a placeholder in
// its place, and the picture is put on its photo when it is made.
TEST_F(MainWindowCanvas, APagesMemoIsPaintedBeforeItsCostlyPictureIsMade) {
  const String file = FHome.File(u"drawing.emf");
  WriteTestFile(file, LayeredMetafile(400, 1));
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Page& page = *w.CurrentPage();
  auto* photo = new TQB_Photo();
  photo->FilePath = file;
  photo->Left = 10000, photo->Top = 20000, photo->Width = 120000, photo->Height = 90000;
  page.Photos().Add(photo);
  w.Albums()->AllPhotos().AddObject(file, photo);
  auto* memo = new TQB_Memo();
  memo->Text = u"メモ";
  memo->Left = 200000, memo->Top = 25000, memo->Width = 60000, memo->Height = 20000;
  page.MemoList().Add(memo);

  // A paint of the page with the memo on it, and the making of the drawing's picture.
  std::atomic<bool> memoPainted{false}, paintedFirst{false};
  std::atomic<int> made{0};
  TFlexPanel& canvas = *w.CurrentCanvas();
  const auto formerPaint = canvas.OnPaintOver;
  canvas.OnPaintOver = [&, formerPaint](TCanvas& c, TFlexControl* control, bool childrenOnly, bool selectedOnly) {
    if (memo->FlexControl()) memoPainted = true;
    if (formerPaint) formerPaint(c, control, childrenOnly, selectedOnly);
  };
  QB_SetDisplayImageBuildObserverForTesting([&](const TQB_DisplayImageFields& fields) {
    if (fields.FilePath != file) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!memoPainted && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    paintedFirst = memoPainted.load();
    ++made;
  });
  w.ShowPage(w.CurrentAlbum(), 0, true);
  const auto pictureWidth = [&] {
    auto* control = dynamic_cast<TFlexPicture*>(photo->FlexControl());
    return control && control->PictureProp()->Graphic() ? control->PictureProp()->Graphic()->Width() : 0;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  ServeEventsUntil([&] { return pictureWidth() > 64 || std::chrono::steady_clock::now() > until; });
  QB_SetDisplayImageBuildObserverForTesting(nullptr);
  canvas.OnPaintOver = formerPaint;
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(paintedFirst) << "the memo was painted before the picture was made";
  EXPECT_GT(pictureWidth(), 64) << "the picture is on its photo";
  EXPECT_EQ(photo->Width, 120000);
  EXPECT_TRUE(FMessages.empty());
}

TEST_F(MainWindowCanvas, MovingAPhotoTakesItsLinkedMemoAndOneUndoBringsBothBack) {
  const String file = WriteJpeg(u"land.jpg", 400, 300);
  TQB_Page& page = PageWith({{file, {10000, 20000, 120000, 90000}}});
  TfrmAlbumMain& w = Window();
  TQB_Photo* photo = page.Photos().GetItem(0);
  auto* memo = new TQB_Memo();
  memo->LinkedPhoto = photo->GUID;
  memo->Text = u"note";
  memo->Left = 15000, memo->Top = 25000, memo->Width = 60000, memo->Height = 20000;
  page.MemoList().Add(memo);
  w.ShowPage(w.CurrentAlbum(), 0, true);
  w.PushUndoSnapshot();
  ASSERT_NE(memo->FlexControl(), nullptr);
  const int snapshots = w.UndoCount();
  const String photoGuid = photo->GUID, memoGuid = memo->GUID;

  TFlexPanel& canvas = *w.CurrentCanvas();
  const TPoint from = Centre(photo->FlexControl());
  Drag(canvas, {from.X, from.Y + 20}, {from.X + 30, from.Y + 40});
  const TRect r = photo->FlexControl()->DocRect();
  ASSERT_NE(r.Left, 10000) << "the photo moved";
  EXPECT_EQ(photo->Left, r.Left);
  EXPECT_EQ(photo->Top, r.Top);
  EXPECT_EQ(memo->Left, r.Left + 5000);
  EXPECT_EQ(memo->Top, r.Top + 5000);
  EXPECT_EQ(memo->FlexControl()->Left(), r.Left + 5000);
  EXPECT_EQ(photo->Width, 120000) << "moving keeps the size";
  EXPECT_EQ(w.UndoCount(), snapshots + 1) << "one snapshot for the gesture";

  w.UndoLast();
  TQB_Page* back = w.CurrentPage();
  ASSERT_NE(back, nullptr);
  TQB_Photo* p2 = back->findPhotoByGUID(photoGuid);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(p2->Left, 10000);
  EXPECT_EQ(p2->Top, 20000);
  ASSERT_EQ(back->MemoList().Count(), 1);
  EXPECT_EQ(back->MemoList().GetItem(0)->Left, 15000);
  EXPECT_EQ(back->MemoList().GetItem(0)->GUID, memoGuid);
}

TEST_F(MainWindowCanvas, AClickWithoutMovingTakesNoSnapshot) {
  const String file = WriteJpeg(u"land.jpg", 400, 300);
  TQB_Page& page = PageWith({{file, {10000, 20000, 120000, 90000}}});
  TfrmAlbumMain& w = Window();
  const int snapshots = w.UndoCount();
  const TPoint at = Centre(page.Photos().GetItem(0)->FlexControl());
  w.CurrentCanvas()->Window().SimulateMouseDown(TMouseButton::mbLeft, at.X, at.Y);
  w.CurrentCanvas()->Window().SimulateMouseUp(TMouseButton::mbLeft, at.X, at.Y);
  EXPECT_EQ(w.UndoCount(), snapshots);
}

TEST_F(MainWindowCanvas, TheMovedLowerPhotoIsDrawnOnTopAlsoAfterShowingAgain) {
  const String a = WriteJpeg(u"a.jpg", 400, 300), b = WriteJpeg(u"b.jpg", 400, 300);
  TQB_Page& page = PageWith({{a, {10000, 10000, 120000, 90000}}, {b, {60000, 40000, 120000, 90000}}});
  TfrmAlbumMain& w = Window();
  TQB_Photo* lower = page.Photos().GetItem(0);
  const String guid = lower->GUID;
  // Grab the lower photo where the upper one does not cover it, and move it a little.
  const TRect pr = lower->FlexControl()->PaintRect();
  Drag(*w.CurrentCanvas(), {pr.Left + 5, pr.Top + 5}, {pr.Left + 9, pr.Top + 7});
  EXPECT_EQ(page.Photos().GetItem(1), lower) << "the moved photo goes to the end of the list";
  // Shown again from the model: a snapshot of now, and an undo back to it.
  w.PushUndoSnapshot();
  w.UndoLast();
  TQB_Page* again = w.CurrentPage();
  TQB_Photo* moved = again->findPhotoByGUID(guid);
  ASSERT_NE(moved, nullptr);
  const TRect mr = moved->FlexControl()->PaintRect();
  EXPECT_EQ(w.CurrentCanvas()->FindControlAtPoint(mr.Right - 3, mr.Bottom - 3), moved->FlexControl());
}

// Ctrl+Z of a drag that brought a photo over the memo lying on it takes the photo back under
// the memo, and every photo and memo of the page back to its place in the stacking: the undo
// gives the page the stacking it had before the move, not the one the move made.
TEST_F(MainWindowCanvas, AnUndoneMoveRestoresTheStackingOfThePhotosAndMemosExactly) {
  const String a = WriteJpeg(u"a.jpg", 400, 300), b = WriteJpeg(u"b.jpg", 400, 300);
  TQB_Page& page = PageWith({{a, {10000, 10000, 120000, 90000}}, {b, {60000, 40000, 120000, 90000}}});
  TfrmAlbumMain& w = Window();
  // A memo on the first photo only, not linked to it.
  auto* memo = new TQB_Memo();
  memo->Text = u"note";
  memo->Transparency = 0;
  memo->Left = 15000, memo->Top = 60000, memo->Width = 30000, memo->Height = 20000;
  page.MemoList().Add(memo);
  w.ShowPage(w.CurrentAlbum(), 0, true);
  w.PushUndoSnapshot();
  const String pageGuid = page.GUID;
  const std::vector<String> guids = {page.Photos().GetItem(0)->GUID, page.Photos().GetItem(1)->GUID, memo->GUID};
  // The GUIDs of the page's photos and memo, lowest first.
  auto stacking = [&w, &pageGuid] {
    TQB_Page* shown = w.CurrentPage();
    EXPECT_TRUE(shown && shown->GUID == pageGuid);
    std::vector<std::pair<int, String>> places;
    for (const TQB_Photo* photo : shown->Photos())
      if (const TFlexControl* c = photo->FlexControl()) places.emplace_back(c->Parent()->IndexOf(c), photo->GUID);
    for (const TQB_Memo* each : shown->MemoList())
      if (const TFlexControl* c = each->FlexControl()) places.emplace_back(c->Parent()->IndexOf(c), each->GUID);
    std::sort(places.begin(), places.end());
    std::vector<String> order;
    for (const auto& [place, guid] : places) order.push_back(guid);
    return order;
  };
  ASSERT_EQ(stacking(), guids) << "photos in their order, the memo over them";

  // The first photo grabbed where neither the memo nor the other photo covers it.
  const TRect pr = page.Photos().GetItem(0)->FlexControl()->PaintRect();
  Drag(*w.CurrentCanvas(), {pr.Left + 5, pr.Top + 5}, {pr.Left + 9, pr.Top + 7});
  ASSERT_EQ(stacking(), (std::vector<String>{guids[1], guids[2], guids[0]})) << "the moved photo over all";

  w.Action(u"actAlbum_Undo")->Execute();
  EXPECT_EQ(stacking(), guids) << "the memo over the photo again, the photos in their order";
  TQB_Page& back = *w.CurrentPage();
  EXPECT_EQ(back.Photos().GetItem(0)->Left, 10000) << "the move itself undone";
  // Seen where the memo lies on the photo: the memo.
  ASSERT_EQ(back.MemoList().Count(), 1);
  const TFlexControl* m = back.MemoList().GetItem(0)->FlexControl();
  const TRect mr = m->PaintRect();
  EXPECT_EQ(w.CurrentCanvas()->FindControlAtPoint((mr.Left + mr.Right) / 2, (mr.Top + mr.Bottom) / 2), m);
}

TEST_F(MainWindowCanvas, ResizingAPhotoKeepsItsAspectAndClearsThePrintSize) {
  const String file = WriteJpeg(u"land.jpg", 400, 200);
  TQB_Page& page = PageWith({{file, {20000, 20000, 100000, 50000}}});
  TfrmAlbumMain& w = Window();
  TQB_Photo* photo = page.Photos().GetItem(0);
  photo->FixedWidth = 100000, photo->FixedHeight = 50000;
  TFlexPanel& canvas = *w.CurrentCanvas();
  canvas.Select(photo->FlexControl());
  const TRect pr = photo->FlexControl()->PaintRect();
  // The bottom-right handle, dragged right and down.
  Drag(canvas, {pr.Right + 5, pr.Bottom + 5}, {pr.Right + 45, pr.Bottom + 9});
  TFlexControl* c = photo->FlexControl();
  ASSERT_GT(c->Width(), 100000) << "the resize reached the control";
  TGraphic* g = static_cast<TFlexPicture*>(c)->PictureProp()->Graphic();
  ASSERT_NE(g, nullptr);
  EXPECT_NEAR(static_cast<double>(c->Height()) / c->Width(), static_cast<double>(g->Height()) / g->Width(), 0.01);
  EXPECT_EQ(photo->FixedWidth, 0);
  EXPECT_EQ(photo->FixedHeight, 0);
  EXPECT_EQ(photo->Width, c->DocRect().Right - c->DocRect().Left);
}

TEST_F(MainWindowCanvas, MissingFilesStayWhileUndecodableFilesLeaveThePage) {
  const String good = WriteJpeg(u"good.jpg", 40, 30);
  const String broken = FHome.File(u"broken.jpg");
  WriteTestFile(broken, "this is not a picture");
  TQB_Page& page = PageWith({{good, {0, 0, 40000, 30000}},
                             {FHome.File(u"missing.jpg"), {50000, 0, 40000, 30000}},
                             {broken, {100000, 0, 40000, 30000}}});
  ASSERT_EQ(page.Photos().Count(), 2);
  EXPECT_EQ(page.Photos().GetItem(1)->FilePath, FHome.File(u"missing.jpg"));
  EXPECT_NE(page.Photos().GetItem(1)->FlexControl(), nullptr);
  EXPECT_EQ(Window().Albums()->AllPhotos().IndexOf(broken), -1);
}

TEST_F(MainWindowCanvas, AMissingBackgroundShowsThePlainOneAndKeepsTheName) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Album* album = w.CurrentAlbum();
  auto* page = new TQB_Page(&album->PageTitleDefault(), &w.Albums()->AllPhotos());
  page->BackgroundFile = FHome.File(u"gone.jpg");
  page->BackgroundID = 4;
  album->Add(page);
  w.ShowPage(album, 1, true);
  EXPECT_NE(page->FlexPanel.Get(), nullptr);
  EXPECT_EQ(page->BackgroundFile, FHome.File(u"gone.jpg"));
  EXPECT_EQ(page->BackgroundID, 0);
  EXPECT_TRUE(FMessages.empty());
}

// Pages whose background is the same file share its pixels (decoded once); a file written
// anew under the same name gives the next page its new pixels.
TEST_F(MainWindowCanvas, PagesShareTheirBackgroundFilesPixelsUntilTheFileChanges) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Album* album = w.CurrentAlbum();
  const String file = WriteJpeg(u"paper.jpg", 40, 30, 0xFF336699);
  auto backgroundOf = [&](int index) -> const TPixelImage& {
    w.ShowPage(album, index, true);
    w.SetPageBackground(0, file);
    auto* scheme = dynamic_cast<TFlexScheme*>(album->GetItem(index)->FlexPanel.Get()->ActiveScheme());
    return scheme->BrushProp()->Bitmap()->Image();
  };
  w.AddPage();
  w.AddPage();
  const TPixelImage first = backgroundOf(0), second = backgroundOf(1);
  EXPECT_EQ(first.Identity(), second.Identity());
  EXPECT_NEAR(int(first.Pixel(5, 5) & 0xFF), 0x99, 8);
  WriteJpeg(u"paper.jpg", 40, 30, 0xFFCC3300);
  const TPixelImage third = backgroundOf(2);
  EXPECT_NE(third.Identity(), first.Identity());
  EXPECT_NEAR(int(third.Pixel(5, 5) >> 16 & 0xFF), 0xCC, 8);
}

TEST_F(MainWindowCanvas, StockBackgroundsAreFilesOfTheShareFolder) {
  for (int i = 0; i <= 10; ++i)
    EXPECT_EQ(ExtractFileExt(TfrmAlbumMain::GetStockBackgroundFile(i)), u".jpg") << i;
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  const int snapshots = w.UndoCount();
  w.Action(u"actBG_05")->Execute();
  EXPECT_EQ(w.CurrentPage()->BackgroundID, 5);
  EXPECT_EQ(w.UndoCount(), snapshots + 1);
}

TEST_F(MainWindowCanvas, FullScreenHidesThePaneAndComesBackAsItWas) {
  TfrmAlbumMain& w = Window();
  auto* pc = static_cast<TAdvPageControl*>(w.FindComponent(u"pcMain"));
  THTMLabel* tools = w.Label(u"htlbFullScreen");
  EXPECT_TRUE(w.HandleKey(kKeyF11, 0));
  EXPECT_TRUE(w.FullScreen());
  EXPECT_FALSE(pc->Visible());
  EXPECT_FALSE(w.HasBorder());
  EXPECT_NE(tools->HTMLText().Text().find(u"フルスクリーン解除"), String::npos);
  EXPECT_TRUE(w.HandleKey(VK_ESCAPE, 0));
  EXPECT_FALSE(w.FullScreen());
  EXPECT_TRUE(pc->Visible());
  EXPECT_TRUE(w.HasBorder());
  EXPECT_EQ(tools->HTMLText().Text().find(u"フルスクリーン解除"), String::npos);
}

// The left pane dragged to its narrowest: the two tabs wrap into two rows instead of scrolling,
// each whole inside the pane and answering a click, the sheet below both rows; the clicked tab's
// row moves next to the sheet.
TEST_F(MainWindowCanvas, NarrowestLeftPaneWrapsItsTabsIntoRows) {
  TfrmAlbumMain& w = Window();
  auto& pc = *static_cast<TAdvPageControl*>(w.FindComponent(u"pcMain"));
  auto& splitter = *static_cast<TSplitterBar*>(w.FindComponent(u"Splitter1"));
  auto* albums = static_cast<TAdvTabSheet*>(w.FindComponent(u"tabAlbums"));
  auto* folders = static_cast<TAdvTabSheet*>(w.FindComponent(u"tabFolders"));
  EXPECT_EQ(pc.Tabs().RowCount(), 1) << "the pane as designed holds both tabs in one row";
  SimulateMouseDown(splitter, TMouseButton::mbLeft, 2, 100);
  SimulateMouseMove(splitter, 2 - 400, 100, ssLeft);
  SimulateMouseUp(splitter, TMouseButton::mbLeft, 2 - 400, 100);
  ASSERT_LT(pc.Width(), 100) << "the splitter narrows the pane";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(pc.Tabs().RowCount(), 2);
    EXPECT_FALSE(pc.Tabs().ScrollArrowsVisible());
    const TRect a = pc.PageTabRect(albums->PageIndex()), f = pc.PageTabRect(folders->PageIndex());
    for (const TRect& r : {a, f}) {
      EXPECT_GE(r.Left, 0);
      EXPECT_LE(r.Right, pc.Width()) << "a tab beyond the pane's edge";
      EXPECT_EQ(r.Height(), 20);
    }
    const TRect& active = pc.ActivePage() == albums ? a : f;
    const TRect& other = pc.ActivePage() == albums ? f : a;
    EXPECT_EQ(active.Top, other.Bottom) << "the active tab's row lies next to the sheet";
    EXPECT_GE(pc.ActivePage()->Top(), active.Bottom) << "the sheet starts below both rows";
    // A click on the tab in the upper row.
    SimulateClick(pc, TMouseButton::mbLeft, (other.Left + other.Right) / 2, (other.Top + other.Bottom) / 2);
    EXPECT_NE(pc.ActivePage(), &active == &a ? albums : folders) << "the upper tab took the click";
  }
  EXPECT_EQ(pc.ActivePage(), albums) << "two clicks: folders, then albums again";
}

// The keys as the window receives them, with the keyboard in the album tree before full screen
// hides it: every key reaches the window's key handling, and none goes to the hidden tree.
TEST_F(MainWindowCanvas, KeysReachTheWindowInFullScreen) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  w.AddPage();
  w.AddPage();
  w.ShowPage(w.CurrentAlbum(), 0, true);
  auto& tree = *static_cast<TTreeView*>(w.FindComponent(u"tvAlbum"));
  tree.SetFocus();
  Application()->ProcessMessages();
  SimulateWindowKey(w, kKeyF11);
  ASSERT_TRUE(w.FullScreen());
  const struct {
    TKey key;
    TShiftState shift;
    int page;  // the page shown after the key
  } keys[] = {{VK_DOWN, 0, 0}, {VK_RIGHT, 0, 1}, {VK_RIGHT, 0, 2}, {VK_LEFT, 0, 1}, {VK_END, 0, 1}};
  for (const auto& k : keys) {
    SimulateWindowKey(w, k.key, k.shift);
    EXPECT_EQ(w.CurrentAlbum()->ActivePageIdx, k.page) << "key " << k.key;
  }
  EXPECT_TRUE(w.FullScreen());
  SimulateWindowKey(w, 'S', ssCtrl);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Text.substr(0, 14), u"全てのアルバムを保存しました");
  SimulateWindowKey(w, VK_ESCAPE);
  EXPECT_FALSE(w.FullScreen());
  SimulateWindowKey(w, kKeyF11);
  EXPECT_TRUE(w.FullScreen());
  SimulateWindowKey(w, kKeyF11);
  EXPECT_FALSE(w.FullScreen());
}

TEST_F(MainWindowCanvas, ThePopupMenuFollowsTheFirstSelectedControl) {
  const String file = WriteJpeg(u"land.jpg", 400, 300);
  TQB_Page& page = PageWith({{file, {10000, 20000, 120000, 90000}}});
  TfrmAlbumMain& w = Window();
  EXPECT_EQ(w.FlexPanel1ContextPopup(), w.Menu(u"AdvPopupMenu1"));
  EXPECT_FALSE(w.Action(u"actPic_Paste")->Enabled);
  w.CurrentCanvas()->Select(page.PageCaption().FlexControl());
  w.CurrentCanvas()->Select(page.Photos().GetItem(0)->FlexControl());
  EXPECT_EQ(w.FlexPanel1ContextPopup(), w.Menu(u"pmMemo")) << "a memo selected first wins";
  w.CurrentCanvas()->UnselectAll();
  w.CurrentCanvas()->Select(page.Photos().GetItem(0)->FlexControl());
  EXPECT_EQ(w.FlexPanel1ContextPopup(), w.Menu(u"pmPicture"));
  EXPECT_TRUE(w.Action(u"actPic_RenameFile")->Visible);
  EXPECT_EQ(w.GetSelectedPhotos(true).size(), 1u);
  EXPECT_TRUE(w.GetSelectedMemos(false).empty());
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Text, u"メモが選択されていません。");
}

TEST_F(MainWindowCanvas, ThePageIsZoomedToFitItsArea) {
  TfrmAlbumMain& w = Window();
  TFlexPanel* canvas = w.CurrentCanvas();
  ASSERT_NE(canvas, nullptr);
  TScrollWindow& win = canvas->Window();
  ASSERT_GT(win.ClientWidth(), 400);
  const double sv = win.ClientHeight() / 297.0 * 100, sh = win.ClientWidth() / 420.0 * 100;
  EXPECT_EQ(canvas->Scale(), static_cast<int>(std::min(sv, sh)) - 2);
}

// A double click of the mouse reaches the canvas as one and opens what the first selected
// control asks for.
TEST_F(MainWindowCanvas, DoubleClicksOpenTheMemoEditorThePageNameDialogOrThePhoto) {
  const String file = WriteJpeg(u"land.jpg", 400, 300);
  TQB_Page& page = PageWith({{file, {10000, 20000, 120000, 90000}}});
  TfrmAlbumMain& w = Window();
  std::vector<String> opened;
  SetShellCommandRecorderForTesting([&](const String&, const std::vector<String>& args) {
    opened.insert(opened.end(), args.begin(), args.end());
  });
  w.Action(u"actComment_New")->Execute();
  ASSERT_EQ(page.MemoList().Count(), 1);
  FDialog = [](TForm&) { return int(mrCancel); };
  auto doubleClick = [&](TFlexControl* c) {
    TScrollWindow& win = w.CurrentCanvas()->Window();
    const TPoint at = Centre(c);
    win.SimulateMouseMove(at.X, at.Y);
    win.SimulateMouseDown(TMouseButton::mbLeft, at.X, at.Y);
    win.SimulateMouseUp(TMouseButton::mbLeft, at.X, at.Y);
    win.SimulateMouseDown(TMouseButton::mbLeft, at.X, at.Y, ssDouble);
    win.SimulateMouseUp(TMouseButton::mbLeft, at.X, at.Y);
  };
  doubleClick(page.MemoList().GetItem(0)->FlexControl());
  ASSERT_FALSE(FDialogs.empty());
  EXPECT_EQ(FDialogs.back(), u"FrmMemoEdit");

  w.CurrentCanvas()->UnselectAll();
  doubleClick(page.PageCaption().FlexControl());
  EXPECT_EQ(FDialogs.back(), u"FrmAlbumName");

  w.CurrentCanvas()->UnselectAll();
  const size_t dialogs = FDialogs.size();
  doubleClick(page.Photos().GetItem(0)->FlexControl());
  EXPECT_EQ(FDialogs.size(), dialogs);
  EXPECT_NE(std::find(opened.begin(), opened.end(), file), opened.end()) << "the photo opens in the shell";
  SetShellCommandRecorderForTesting(nullptr);
}
