// Album maintenance: re-linking photos whose files moved, removing and recovering the sample
// albums, clearing the display-image cache.
#include "AlbumFilesFixture.h"

#include "canvas/panel/FlexPanel.h"
#include "model/AppFolders.h"
#include "model/FileFinder.h"
#include "model/SampleAlbums.h"
#include "platform/runtime/Files.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {
// The whole message for an album whose photo files are all present; the command then shows it
// without asking for a folder.
constexpr char16_t kNothingToFix[] = u"このアルバムにはリンク先の修正が必要な写真はありません。";

// Builds the exact report expected after a relink. Photos whose files were present all along are
// in neither number: with three of four files moved and found, the report is (3, 0).
String FixReport(int fixed, int notFixed) {
  return u"写真のリンク先の修正が以下の通り完了しました。\r\nリンク先を修正できた写真の枚数: " + IntToStr(fixed) +
         u"枚\r\nリンク先を修正できなかった写真の枚数: " + IntToStr(notFixed) + u"枚\r\n";
}

// Counts only *.jpg, so another file put in the cache folder does not change the result.
int CachedImages() {
  TStringList files;
  FindFiles(ImageCacheFolder + u"*.jpg", ffDefaultFilter, files);
  return files.Count();
}

// The photos and memos of a page in the order its canvas draws them, the lowest first; the page
// title, which every refresh brings to the front, left out.
std::vector<const void*> DrawingOrder(TQB_Page& page) {
  std::vector<const void*> order;
  // The order is read from the controls of the canvas and not from the page's lists, because only
  // the controls tell what lies over what. Each control is looked up both as a photo and as a
  // memo, and one that is neither is left out.
  TFlexControl* scheme = page.FlexPanel.Get()->ActiveScheme();
  for (int i = 0; i < scheme->Count(); ++i) {
    const TFlexControl* control = scheme->GetControl(i);
    if (const TQB_Photo* photo = page.findPhotoByFlexPicture(control)) order.push_back(photo);
    const TQB_Memo* memo = page.findMemoByFlexMemo(control);
    if (memo && memo != &page.PageCaption()) order.push_back(memo);
  }
  return order;
}

using MainWindowMaintenance = AlbumFilesFixture;
}  // namespace

TEST_F(MainWindowMaintenance, RelinkingFindsMovedPhotosIgnoringCaseAndTheFirstOfTwoNames) {
  TfrmAlbumMain& w = Window();
  const String a = Photo(u"old/a.jpg"), b = Photo(u"old/b.jpeg"), c = Photo(u"old/c.jpg"), d = Photo(u"old/d.jpg");
  TQB_Album* album = AddAlbum(u"moved", {{a, b}, {c, d}});
  // The second page is shown, so that most of the photos to relink are on a page that is not on
  // the screen.
  w.ShowPage(album, 1, true);
  // Two files fit the lost a.jpg. The one under m sorts before the one under z, though it is
  // written second, so the order of creation cannot decide.
  const String movedA = Photo(u"new/z/a.jpg"), firstA = Photo(u"new/m/a.jpg");
  // One file differs from the lost one only in case, the other lies two folders down, so the
  // search has to ignore case and go into subfolders.
  const String movedB = Photo(u"new/B.JPEG"), movedC = Photo(u"new/m/deeper/c.jpg");
  for (const String& old : {a, b, c}) ASSERT_TRUE(DeleteFile(old));
  const int undo = w.UndoCount();

  AnswerDialogsWith(FHome.File(u"new"));
  w.Action(u"actAlbum_FixPictureFileLink")->Execute();

  EXPECT_THAT(MessageTexts(), ElementsAre(FixReport(3, 0)));
  EXPECT_EQ(FMessages[0].HelpContext, 320);
  TQB_Photo* photoA = album->GetItem(0)->Photos()[0];
  EXPECT_EQ(photoA->FilePath, firstA) << "the path that sorts first";
  EXPECT_EQ(album->GetItem(0)->Photos()[1]->FilePath, movedB);
  EXPECT_EQ(album->GetItem(1)->Photos()[0]->FilePath, movedC);
  EXPECT_EQ(album->GetItem(1)->Photos()[1]->FilePath, d) << "present files stay";
  // The photo's page is not on show, so the request for a new picture is still waiting.
  EXPECT_TRUE(photoA->RefreshRequested);
  TStringList& index = w.Albums()->AllPhotos();
  // The index holds each path with its photo as the object. Finding the same entry by both shows
  // that the entry was renamed and not added a second time.
  EXPECT_EQ(index.IndexOfObject(photoA), index.IndexOf(firstA)) << "the photo index follows the path";
  EXPECT_EQ(index.IndexOf(a), -1);
  EXPECT_EQ(w.UndoCount(), undo + 1);
  EXPECT_EQ(w.CurrentAlbum(), album);
  EXPECT_EQ(album->ActivePageIdx, 1);

  FMessages.clear();
  w.Action(u"actAlbum_FixPictureFileLink")->Execute();
  EXPECT_THAT(MessageTexts(), ElementsAre(kNothingToFix));
  // The one entry comes from the first run; the second run finds every file present and opens no
  // dialog.
  EXPECT_EQ(FProposed.size(), 1u) << "no folder asked for";
  EXPECT_EQ(w.UndoCount(), undo + 2) << "a snapshot also when nothing was fixed";
}

TEST_F(MainWindowMaintenance, RelinkedPhotosKeepTheirPlaceUnderTheMemosOfEveryPage) {
  TfrmAlbumMain& w = Window();
  const String a = Photo(u"old/a.jpg"), b = Photo(u"old/b.jpg"), c = Photo(u"old/c.jpg");
  TQB_Album* album = AddAlbum(u"memos", {{a, b}, {c}});
  // One drawing order for each page, at the page's own index, so that they can be compared when
  // the pages are shown in another order.
  std::vector<std::vector<const void*>> before;
  for (int page = 0; page < album->Count(); ++page) {
    w.ShowPage(album, page, true);
    // The new memo goes on the page shown just before, so each page gets one over its photos.
    w.Action(u"actComment_New")->Execute();
    before.push_back(DrawingOrder(*album->GetItem(page)));
    ASSERT_EQ(before.back().back(), album->GetItem(page)->MemoList()[0]) << "the memo over the photos";
  }
  for (const char16_t* name : {u"new/a.jpg", u"new/b.jpg", u"new/c.jpg"}) Photo(name);
  for (const String& old : {a, b, c}) ASSERT_TRUE(DeleteFile(old));

  AnswerDialogsWith(FHome.File(u"new"));
  w.Action(u"actAlbum_FixPictureFileLink")->Execute();
  ASSERT_THAT(MessageTexts(), ElementsAre(FixReport(3, 0)));

  // The current page is drawn again at once, the other one when it is shown.
  for (int page : {1, 0}) {
    SCOPED_TRACE(page);
    TQB_Page& shown = *album->GetItem(page);
    w.ShowPage(album, page, true);
    for (const TQB_Photo* photo : shown.Photos()) {
      EXPECT_TRUE(StartsText(FHome.File(u"new/"), photo->FilePath));
      EXPECT_FALSE(photo->RefreshRequested) << "a new picture from the new file";
    }
    // Compares addresses, so the photos must be the same objects at the same depth; a control put
    // back at the front would cover the memo.
    EXPECT_EQ(DrawingOrder(shown), before[size_t(page)]);
  }
}

TEST_F(MainWindowMaintenance, PhotosFoundNowhereAreCountedAndACancelChangesNothing) {
  TfrmAlbumMain& w = Window();
  // These paths are only names: no file is ever written there, so both photos are lost from the
  // start.
  TQB_Album* album = AddAlbum(u"lost", {{FHome.File(u"gone/x.jpg"), FHome.File(u"gone/y.jpg")}});
  Photo(u"found/x.JPG");
  w.ShowPage(album, 0, true);

  CancelDialogs();
  w.Action(u"actAlbum_FixPictureFileLink")->Execute();
  EXPECT_TRUE(FMessages.empty());
  EXPECT_EQ(album->GetItem(0)->Photos()[0]->FilePath, FHome.File(u"gone/x.jpg"));

  AnswerDialogsWith(FHome.File(u"found"));
  w.Action(u"actAlbum_FixPictureFileLink")->Execute();
  // x.jpg is matched by x.JPG and y.jpg by nothing, hence one fixed and one not; the latter keeps
  // its old path.
  EXPECT_THAT(MessageTexts(), ElementsAre(FixReport(1, 1)));
  EXPECT_EQ(album->GetItem(0)->Photos()[1]->FilePath, FHome.File(u"gone/y.jpg"));
}

TEST_F(MainWindowMaintenance, SampleAlbumsAreRemovedOnceAndRecoveredOnce) {
  TfrmAlbumMain& w = Window();
  ASSERT_EQ(w.Albums()->Count(), 2) << "a fresh start has the two sample albums";
  const int undo = w.UndoCount();

  w.Action(u"actAlbum_RemoveSampleAlbums")->Execute();
  ASSERT_EQ(w.Albums()->Count(), 1) << "one empty album remains";
  EXPECT_EQ(w.Albums()->findAlbumByGUID(kSampleAlbum1GUID), nullptr);
  EXPECT_EQ(w.CurrentAlbum(), w.Albums()->GetItem(0));
  EXPECT_EQ(w.UndoCount(), undo + 1);
  EXPECT_TRUE(FileExists(DataFile(String(kSampleAlbum1GUID) + u".qbf"))) << "their files stay";

  w.Action(u"actAlbum_RemoveSampleAlbums")->Execute();
  // The second run finds no sample album left, so the count stays where the first run put it.
  EXPECT_EQ(w.UndoCount(), undo + 1) << "nothing removed, no snapshot";

  TQB_Album* current = w.CurrentAlbum();
  // Run twice on purpose: the first run brings both albums back, 1 + 2 = 3, and the second must
  // not add them again.
  for (int run = 0; run < 2; ++run) w.Action(u"actAlbum_RecoverSampleAlbums")->Execute();
  ASSERT_EQ(w.Albums()->Count(), 3);
  EXPECT_EQ(w.Albums()->GetItem(1)->GUID, kSampleAlbum2GUID);
  EXPECT_EQ(w.Albums()->GetItem(2)->GUID, kSampleAlbum1GUID);
  EXPECT_EQ(w.CurrentAlbum(), current);
  // One snapshot from the removal and one from each of the two recoveries, even the one that had
  // nothing to add.
  EXPECT_EQ(w.UndoCount(), undo + 3);
  EXPECT_TRUE(FMessages.empty());
}

TEST_F(MainWindowMaintenance, ClearingTheImageCacheRemovesCachedImagesAndPagesStillShow) {
  TfrmAlbumMain& w = Window();
  TQB_Album* album = AddAlbum(u"cached", {{Photo(u"c/1.jpg")}, {Photo(u"c/2.jpg")}});
  // A baseline, so that the check below counts only the two images made for this album, one for
  // each page shown.
  const int before = CachedImages();  // the sample album shown at the start
  w.ShowPage(album, 0, true);
  w.ShowPage(album, 1, true);
  ASSERT_EQ(CachedImages(), before + 2);
  WriteTestFile(ImageCacheFolder + u"other.txt", "kept");

  // Answering no must leave the cache as it is; the question comes up again on the next run.
  FAnswer = mrNo;
  w.Action(u"actAlbum_ClearImageCache")->Execute();
  EXPECT_EQ(CachedImages(), before + 2);
  FAnswer = mrYes;
  w.Action(u"actAlbum_ClearImageCache")->Execute();
  EXPECT_EQ(CachedImages(), 0);
  EXPECT_TRUE(FileExists(ImageCacheFolder + u"other.txt"));
  // The question answered with no, the question answered with yes, and the notice at the end.
  ASSERT_EQ(FMessages.size(), 3u);
  EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(FMessages[0].HelpContext, 320);
  EXPECT_EQ(FMessages[2].Text, u"イメージキャッシュをクリアしました。");

  TQB_Photo* photo = album->GetItem(0)->Photos()[0];
  // Asks for a new picture, so that showing the page cannot make do with one it already has and
  // has to go through the emptied cache.
  photo->RefreshRequested = true;
  w.ShowPage(album, 0, true);
  ASSERT_NE(photo->FlexControl(), nullptr) << "the page shows its photo again";
  // Only the page shown again gets its image back; the other page's stays gone until it is shown.
  EXPECT_EQ(CachedImages(), 1) << "made again when shown";
}

TEST_F(MainWindowMaintenance, SampleAlbumPhotosAreRelinkedSilentlyIntoTheSampleImages) {
  TfrmAlbumMain& w = Window();
  TQB_Album* sample = w.Albums()->findAlbumByGUID(kSampleAlbum2GUID);
  ASSERT_NE(sample, nullptr);
  ASSERT_GT(sample->Count(), 0);
  ASSERT_GT(sample->GetItem(0)->Photos().Count(), 0);
  TQB_Photo* photo = sample->GetItem(0)->Photos()[0];
  const String original = photo->FilePath;
  ASSERT_TRUE(FileExists(original)) << "the sample images are installed";
  // A path to no file, but with the file name kept, since the name is what the photo can be found
  // by.
  photo->FilePath = FHome.File(u"elsewhere/") + ExtractFileName(original);
  const int undo = w.UndoCount();

  w.FixSampleAlbumLinks();
  EXPECT_EQ(photo->FilePath, original);
  // Unlike the menu command, this repair asks for no folder, reports nothing and leaves no step to
  // undo.
  EXPECT_TRUE(FMessages.empty());
  EXPECT_TRUE(FProposed.empty());
  EXPECT_EQ(w.UndoCount(), undo);
}
