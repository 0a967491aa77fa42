// The main window with its dialogs: naming a new album, the organise dialog's choices for an
// import, and the memo editor applied to one or several memos.
#include "MainWindowFixture.h"

#include "app/FrmQB_AlbumName.h"
#include "app/FrmQB_MemoEdit.h"
#include "app/FrmQB_Organize.h"
#include "canvas/panel/FlexPanel.h"
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"

using MainWindowDialogs = MainWindowFixture;

// The function put in FDialog stands in for the user: it gets the form that was opened and returns
// the button pressed, so it has to be set before the action runs. Three of them in turn cancel a
// new album, name one, and name its page.
TEST_F(MainWindowDialogs, ANewAlbumTakesTheNamesTypedIntoTheNamingDialog) {
  TfrmAlbumMain& w = Window();
  const int albums = w.Albums()->Count(), snapshots = w.UndoCount();
  FDialog = [](TForm&) { return int(mrCancel); };
  w.Action(u"actAlbum_Create")->Execute();
  EXPECT_EQ(w.Albums()->Count(), albums) << "Cancel adds nothing";
  EXPECT_EQ(w.UndoCount(), snapshots);

  FDialog = [](TForm& form) {
    auto* dialog = dynamic_cast<TFrmAlbumName*>(&form);
    // A form of another class is cancelled, so a wrong dialog ends in failed expectations further
    // down instead of a null pointer being used here.
    if (!dialog) return int(mrCancel);
    EXPECT_FALSE(dialog->edPageName.Enabled());
    // The blanks around the name are deliberate: the title is expected without them.
    dialog->edAlbumName.SetText(u"  旅行 ");
    dialog->cmbGroupName.SetText(u"家族");
    return int(mrOk);
  };
  w.Action(u"actAlbum_Create")->Execute();
  // Both counts date from before the cancelled attempt, so exactly one album and one snapshot may
  // have come from the two attempts together.
  ASSERT_EQ(w.Albums()->Count(), albums + 1);
  EXPECT_EQ(w.CurrentAlbum()->Title, u"旅行");
  EXPECT_EQ(w.CurrentAlbum()->GroupName, u"家族");
  EXPECT_EQ(w.UndoCount(), snapshots + 1);
  EXPECT_EQ(FDialogs.back(), u"FrmAlbumName");

  FDialog = [](TForm& form) {
    auto* dialog = dynamic_cast<TFrmAlbumName*>(&form);
    if (!dialog) return int(mrCancel);
    // The same form serves both uses with the other field locked: the page name while an album is
    // created, the album name here.
    EXPECT_FALSE(dialog->edAlbumName.Enabled());
    dialog->edPageName.SetText(u"海");
    return int(mrOk);
  };
  w.htlbAlbumTitleAnchorClick(u"edit_page_name");
  EXPECT_EQ(w.CurrentPage()->Title, u"海");
  // The caption joins album and page title with " - ", so this also relies on the album name given
  // in the step before.
  EXPECT_EQ(w.CurrentPage()->PageCaption().Text, u"旅行 - 海");
}

TEST_F(MainWindowDialogs, TheOrganiseDialogDecidesWhereImportedPhotosGo) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  FDialog = [](TForm& form) {
    auto* dialog = dynamic_cast<TFrmOrganize*>(&form);
    if (!dialog) return int(mrCancel);
    EXPECT_FALSE(dialog->rgTargetPages.Visible());
    EXPECT_EQ(dialog->lbCaption.Caption(), u"3枚の写真をインポートしようとしています");
    dialog->rgWhereToAddPhotos.SimulateSelect(1);
    dialog->chkAutoCreateNewPage.SetChecked(true);
    dialog->cmbPhotoPerPage.SimulateSelect(2);  // "2 枚"
    return int(mrOk);
  };
  const std::vector<String> files = {WriteJpeg(u"a.jpg", 40, 30), WriteJpeg(u"b.jpg", 40, 30),
                                     WriteJpeg(u"c.jpg", 40, 30)};
  w.ImportOrRelayoutPhotos(&files, true);
  TQB_Album* album = w.CurrentAlbum();
  // Three photos at two to a page fill new pages with 2 and 1. The empty page that was there stays
  // first, which makes three pages.
  ASSERT_EQ(album->Count(), 3);
  EXPECT_EQ(album->GetItem(0)->Photos().Count(), 0);
  EXPECT_EQ(album->GetItem(1)->Photos().Count(), 2);
  EXPECT_EQ(album->GetItem(2)->Photos().Count(), 1);

  FDialog = [](TForm&) { return int(mrCancel); };
  // Counted over all albums' photos rather than on one page, so a photo registered but never
  // placed would be noticed too.
  const int photos = w.Albums()->AllPhotos().Count();
  w.ImportOrRelayoutPhotos(&files, true);
  EXPECT_EQ(w.Albums()->AllPhotos().Count(), photos) << "Cancel creates no photo";
}

// The pointers a and b are read again after the edit, so the editor has to change the memos in
// place rather than replace them.
TEST_F(MainWindowDialogs, TheMemoEditorAppliesToEveryMemoAndKeepsTheirTexts) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  w.Action(u"actComment_New")->Execute();
  w.Action(u"actComment_New")->Execute();
  TQB_Page& page = *w.CurrentPage();
  TQB_Memo* a = page.MemoList().GetItem(0);
  TQB_Memo* b = page.MemoList().GetItem(1);
  // Two different texts, so that one text written to both memos would show. The handler below
  // leaves the text field alone for the same reason.
  a->Text = u"一";
  b->Text = u"二";
  w.Action(u"actComment_SelectAll")->Execute();
  FDialog = [](TForm& form) {
    auto* dialog = dynamic_cast<TFrmMemoEdit*>(&form);
    if (!dialog) return int(mrCancel);
    EXPECT_FALSE(dialog->cmbPhotoList.Enabled()) << "no link when several memos are edited";
    dialog->Memo1.SetBackground(0x00FF00);
    dialog->TrackBar1.SetPosition(70);
    dialog->chkCenter.SetChecked(true);
    return int(mrOk);
  };
  w.actComment_EditExecute();
  for (TQB_Memo* m : {a, b}) {
    EXPECT_EQ(m->BackgroundColor, 0x00FF00);
    EXPECT_EQ(m->Transparency, 70);
    EXPECT_TRUE(m->Centered);
    EXPECT_NE(m->FlexControl(), nullptr);
  }
  EXPECT_EQ(a->Text, u"一");
  EXPECT_EQ(b->Text, u"二");

  // Taken after the accepted edit, so whatever that one added is already in the count.
  const int snapshots = w.UndoCount();
  FDialog = [](TForm&) { return int(mrCancel); };
  w.actComment_EditExecute();
  EXPECT_EQ(w.UndoCount(), snapshots) << "Cancel takes no snapshot";
}

TEST_F(MainWindowDialogs, LinkingAMemoInTheEditorTakesTheLinkFromAnother) {
  const String f = WriteJpeg(u"p.jpg", 40, 30);
  TQB_Page& page = PageWith({{f, {0, 0, 40000, 30000}}});
  TfrmAlbumMain& w = Window();
  TQB_Photo* photo = page.Photos().GetItem(0);
  w.CurrentCanvas()->Select(photo->FlexControl());
  w.Action(u"actPic_CreateLinkedMemo")->Execute();
  TQB_Memo* first = page.MemoList().GetItem(0);
  w.Action(u"actComment_New")->Execute();
  TQB_Memo* second = page.MemoList().GetItem(1);
  // The editor works on the selection. Only the second memo may be in it, because the photo list
  // is disabled when several memos are edited.
  w.CurrentCanvas()->UnselectAll();
  w.CurrentCanvas()->Select(second->FlexControl());
  FDialog = [](TForm& form) {
    auto* dialog = dynamic_cast<TFrmMemoEdit*>(&form);
    if (!dialog) return int(mrCancel);
    dialog->Memo1.SetText(u"岬の灯台");
    dialog->cmbPhotoList.SimulateSelect(1);  // the page's photo
    return int(mrOk);
  };
  w.actComment_EditExecute();
  EXPECT_EQ(second->LinkedPhoto, photo->GUID);
  EXPECT_EQ(first->LinkedPhoto, u"") << "the other memo lost the link";
  // One text typed in the editor ends up in two places: the memo itself and the comment of the
  // photo it is now linked to.
  EXPECT_EQ(photo->Comment, u"岬の灯台");
  EXPECT_EQ(second->Text, u"岬の灯台");
}

namespace {
// Runs a command that opens a real file or folder dialog and reads the dialog from inside it.
template <typename Command>
TFileDialogView ViewFileDialogOf(Command command) {
  TFileDialogView view;
  bool seen = false;
  // Queued before the command runs, because the command does not return until its dialog closes.
  // The queued step is run by the dialog's own message loop, reads the dialog and then cancels it;
  // without the cancel the command would go on waiting.
  Application()->Queue([&] {
    seen = ViewOpenFileDialogForTesting(view);
    CancelOpenFileDialogForTesting();
  });
  command();
  // ASSERT_TRUE cannot be used in a function that returns a value, so the test goes on with the
  // view as it is.
  EXPECT_TRUE(seen) << "no dialog was open";
  return view;
}
}  // namespace

// The photo import dialog starts in My Pictures and adds ".jpg" to a typed name; the restore
// dialog starts in the backup folder with no name filled in; the re-link folder dialog shows its
// whole prompt inside.
TEST_F(MainWindowDialogs, FileDialogsStartInTheirFoldersWithTheirPrompt) {
  TfrmAlbumMain& w = Window();
  // With no handler to answer in their place, the real file dialogs open, which ViewFileDialogOf
  // needs.
  SetFileDialogHandlerForTesting(nullptr);
  ASSERT_TRUE(ForceDirectories(MyPicturesFolder));
  FDialog = [](TForm&) { return int(mrYes); };  // "from files" in the import method dialog
  TFileDialogView v = ViewFileDialogOf([&] { w.AddPhotos(); });
  // The dialog reports its folder without the closing delimiter, so it is taken off the expected
  // path as well.
  EXPECT_EQ(v.Directory, ExcludeTrailingPathDelimiter(MyPicturesFolder));
  EXPECT_EQ(v.DefaultExt, u"jpg");

  const String backups = AlbumDocumentsFolder + u"バックアップ/";
  ASSERT_TRUE(ForceDirectories(backups));
  // The helper cancels the dialog, hence the restore reports false.
  v = ViewFileDialogOf([&] { EXPECT_FALSE(w.actProj_RestoreBackupAllExecute()); });
  EXPECT_EQ(v.Directory, ExcludeTrailingPathDelimiter(backups));
  EXPECT_EQ(v.FileName, u"");
  EXPECT_EQ(v.DefaultExt, u"qbzip");

  // Drops the handler that answers Yes, so it takes no part in building the page or in the re-link
  // below.
  FDialog = nullptr;
  // This file is never written, so the album holds a photo whose link is broken and the re-link
  // has something to ask a folder for.
  PageWith({{FHome.File(u"gone.jpg"), {0, 0, 100, 100}}});
  v = ViewFileDialogOf([&] { w.FixPictureLinks(w.CurrentAlbum(), String(), false); });
  EXPECT_EQ(v.Title, u"フォルダの参照");
  EXPECT_EQ(v.Prompt,
            u"このアルバム中の写真が含まれるフォルダを指定してください。（サブフォルダも検索しますので、"
            u"大元のフォルダを指定してください）");
}
