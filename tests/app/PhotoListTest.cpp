// The photo-list dialog: the rows of an album, edits written back with tag normalisation, the
// save question, the clipboard keys, the link status with its "clear" anchor, and the way through
// sign-in and the link-and-upload dialog to uploaded rows, against the stand-in service.
#include "AlbumFilesFixture.h"

#include "app/FrmQB_PhotoList.h"
#include "app/FrmQB_PhotozouAssociation.h"
#include "app/FrmQB_PhotozouSettings.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/gdi/MetafilePlayer.h"
#include "model/AppFolders.h"
#include "model/RecoveryFiles.h"
#include "model/StoredNames.h"
#include "model/XmlProject.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/ProgressDialog.h"
#include "platform/windows/Timers.h"
#include "sharing/Photozou.h"
#include "sharing/UploadThread.h"
#include "support/FakePhotoService.h"
#include "support/GeneratedPictures.h"
#include "support/HangGuard.h"
#include "support/ShotSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

constexpr char16_t kSaveQuestion[] = u"内容が変更されています。編集結果を保存しますか？";

// The service's answers to an upload: the account check (after checkDelayMs), the album's list,
// a new album, and each photo's id (after photoDelayMs, for the first photoTimes photos; 0: all).
std::vector<TFakeRule> UploadRules(int photoDelayMs = 0, int checkDelayMs = 0, int photoTimes = 0) {
  return {FakeRule("GET", "/rest/nop", "<rsp stat=\"ok\"><info><user_id>4711</user_id></info></rsp>", checkDelayMs),
          FakeRule("GET", "/rest/photo_album", "<rsp stat=\"ok\"><info></info></rsp>"),
          FakeRule("POST", "/rest/photo_add_album", "<rsp stat=\"ok\"><info><album_id>555</album_id></info></rsp>"),
          FakeRule("POST", "/rest/photo_add", "<rsp stat=\"ok\"><info><photo_id>{photo_id}</photo_id></info></rsp>",
                   photoDelayMs, photoTimes)};
}

struct TPhotoListServiceScope {
  TFakePhotoService service;
  TPhotoListServiceScope() : TPhotoListServiceScope(UploadRules()) {}
  explicit TPhotoListServiceScope(std::vector<TFakeRule> rules) : service(std::move(rules)) {
    setenv("QUILTBOOK_SERVICE_API", service.BaseUrl().c_str(), 1);
    setenv("QUILTBOOK_SERVICE_WEB", "http://web.example", 1);
  }
  ~TPhotoListServiceScope() {
    unsetenv("QUILTBOOK_SERVICE_API");
    unsetenv("QUILTBOOK_SERVICE_WEB");
  }
  size_t Count(const std::string& path) const {
    size_t n = 0;
    for (const TRecordedRequest& r : service.Requests()) n += r.path == path;
    return n;
  }
};

class PhotoList : public AlbumFilesFixture {
protected:
  // The photo list's upload button pressed, and the upload dialog it opens answered by Upload.
  void UploadFromThePhotoList(std::function<int(TfrmPhotozou_Association*)> Upload) {
    FDialog = [Upload = std::move(Upload)](TForm& form) {
      if (auto* list = dynamic_cast<TfrmPhotoList*>(&form)) {
        list->btnSyncToPhotozou.Click();
        return int(mrCancel);
      }
      if (auto* upload = dynamic_cast<TfrmPhotozou_Association*>(&form)) return Upload(upload);
      return int(mrOk);
    };
  }
  // An album of photos p1.jpg ... on one page, each titled 写真<n> unless untitled.
  TQB_Album* Album(const String& title, int photos, std::vector<int> untitled = {}) {
    std::vector<String> paths;
    for (int i = 1; i <= photos; ++i) paths.push_back(Photo(title + u"/p" + IntToStr(i) + u".jpg"));
    TQB_Album* album = AddAlbum(title, {paths});
    int n = 0;
    for (TQB_Photo* photo : album->GetItem(0)->Photos()) {
      ++n;
      if (std::find(untitled.begin(), untitled.end(), n) == untitled.end()) photo->Title = u"写真" + IntToStr(n);
      photo->Comment = u"コメント" + IntToStr(n);
    }
    return album;
  }
  std::unique_ptr<TfrmPhotoList> Open(TQB_Album* album) {
    auto dialog = std::make_unique<TfrmPhotoList>();
    dialog->SetAlbumSet(Window().Albums(), album);
    return dialog;
  }
  static TQB_Photo& PhotoOf(TQB_Album& album, int index) { return *album.GetItem(0)->Photos().GetItem(index); }
  // The service's account set, album shown, all saved: whether the save went well.
  bool ShowWithAccountAndSave(TQB_Album* album) {
    TfrmAlbumMain& w = Window();
    w.Albums()->Photozou_Email = u"taro@example.jp";
    w.Albums()->Photozou_PW = u"pw";
    w.ShowPage(album, 0, true);
    return w.SaveAll();
  }
  // Album(u"夏休み", 5) with a GUID of its own, shown, the service's account set, all saved.
  TQB_Album* SavedAlbumOfFivePhotos() {
    TQB_Album* album = Album(u"夏休み", 5);
    album->GUID = NewGUIDString();
    EXPECT_TRUE(ShowWithAccountAndSave(album));
    return album;
  }
};

}  // namespace

TEST_F(PhotoList, RowsOfTheAlbumWithTheGreyFileNameOfAnUntitledPhoto) {
  TQB_Album* album = Album(u"旅", 3, {1});
  PhotoOf(*album, 1).Tags().SetDelimitedText(u"海 \"夏 休み\"");
  PhotoOf(*album, 2).Photozou_ID = 77;
  Window().Albums()->Photozou_Email = u"taro@example.jp";
  auto dialog = Open(album);
  TAdvStringGrid& grid = dialog->gridList();
  EXPECT_EQ(dialog->Caption(), u"写真の一覧と共有");
  EXPECT_EQ(dialog->ClientWidth(), 870);
  EXPECT_EQ(dialog->ClientHeight(), 548);
  EXPECT_EQ(dialog->cmbAlbums.Text(), u"旅");
  ASSERT_EQ(grid.ColCount(), 5);
  const int widths[] = {40, 136, 131, 418, 119};
  const char16_t* headers[] = {u"#", u"写真", u"題名", u"コメント", u"タグ"};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(grid.ColWidths(c), widths[c]);
    EXPECT_EQ(grid.Cells(c, 0), headers[c]);
  }
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.RowHeights(0), 20);
  EXPECT_EQ(grid.RowHeights(3), 80);
  EXPECT_EQ(grid.Cells(0, 3), u"3");
  EXPECT_EQ(dialog->PhotoAt(2), &PhotoOf(*album, 1));
  EXPECT_EQ(grid.Cells(2, 2), u"写真2");
  EXPECT_EQ(grid.Cells(3, 2), u"コメント2");
  EXPECT_EQ(grid.Cells(4, 2), u"海 \"夏 休み\"");
  // The untitled photo: its file name in grey is shown, nothing is stored.
  EXPECT_EQ(grid.Cells(2, 1), u"<FONT color=\"clGray\">(p1.jpg)</FONT>");
  EXPECT_EQ(grid.GridCells(2, 1), u"");
  EXPECT_FALSE(dialog->ApplyChanges(true));
  EXPECT_FALSE(dialog->btnApplyChange.Enabled());
  EXPECT_EQ(dialog->LinkStatusHtml(),
            u"1枚の写真がフォト蔵にアップロードされています。フォト蔵との関連付けをクリアするには"
            u"<a href=\"clear\">ここをクリック</a>して下さい。\r\n");
  SaveShot(dialog->Grab(), u"photo-list-link-status.png");
  // Only the uploaded photo's row is light blue.
  for (int r = 1; r <= 3; ++r) {
    TBrush brush;
    brush.SetColor(clWindow);
    dialog->gridListGetCellColor(r, 2, 0, &brush, nullptr);
    EXPECT_EQ(brush.Color(), r == 3 ? TColor(0xEECCCC) : clWindow) << r;
  }
  // Only titles, comments and tags are edited.
  for (int c = 0; c < 5; ++c) {
    bool canEdit = true;
    dialog->gridListCanEditCell(1, c, canEdit);
    EXPECT_EQ(canEdit, c >= 2) << c;
  }
}

// A restored photo's file is named after its backup entry, which starts with a folder macro:
// the grey name shows and copies the name without it, as the album tree does.
TEST_F(PhotoList, TheGreyNameOfARestoredPhotoHasNoFolderMacro) {
  const String restored = Photo(u"復元/%MyPictures%旅行--IMG_0001.jpg");
  TQB_Album* album = AddAlbum(u"旅", {{restored, Photo(u"復元/%MyDocuments%.jpg")}});
  auto dialog = Open(album);
  dialog->Show();
  TAdvStringGrid& grid = dialog->gridList();
  EXPECT_EQ(PhotoOf(*album, 0).FilePath, restored);
  EXPECT_EQ(grid.Cells(2, 1), u"<FONT color=\"clGray\">(旅行--IMG_0001.jpg)</FONT>");
  EXPECT_EQ(grid.Cells(2, 2), u"<FONT color=\"clGray\">(.jpg)</FONT>");
  grid.MoveToCell(2, 1);
  SimulateKey(grid, 'C', ssCtrl);
  EXPECT_EQ(ClipboardText(), u"旅行--IMG_0001.jpg");
  EXPECT_FALSE(dialog->ApplyChanges(true));
}

// The grid keeps the grid's wheel: a notch moves the current row by the desktop's wheel lines
// (the grid's default wheel action), and the grid scrolls to keep it in view.
TEST_F(PhotoList, AWheelNotchOverTheGridMovesTheCurrentRowByTheWheelLines) {
  TQB_Album* album = Album(u"旅", 12);
  auto dialog = Open(album);
  dialog->Show();
  TAdvStringGrid& grid = dialog->gridList();
  grid.SetWheelLines(3);
  grid.MoveToCell(3, 1);
  SimulateMouseWheel(grid, -120, 300, 100);
  EXPECT_EQ(grid.Row(), 4);
  EXPECT_EQ(grid.Col(), 3);
  SimulateMouseWheel(grid, -120, 300, 100);
  SimulateMouseWheel(grid, -120, 300, 100);
  EXPECT_EQ(grid.Row(), 10);
  EXPECT_GT(grid.TopRow(), 1) << "the current row is scrolled into view";
  EXPECT_GE(grid.TopRow() + grid.VisibleRowCount(), 11);
  SimulateMouseWheel(grid, 120, 300, 100);
  EXPECT_EQ(grid.Row(), 7);
  EXPECT_FALSE(dialog->ApplyChanges(true)) << "the wheel edits nothing";
}

// The one dialog the user may resize: the grid takes the room, the update button keeps right.
TEST_F(PhotoList, TheGridFollowsTheSizeTheUserGivesTheWindow) {
  auto dialog = Open(Album(u"旅", 2));
  ASSERT_TRUE(dialog->Sizeable());
  dialog->Show();
  dialog->SetClientSize(1000, 600);
  EXPECT_EQ(dialog->gridList().Width(), 1000);
  EXPECT_EQ(dialog->gridList().Top() + dialog->gridList().Height(), 600);
  EXPECT_EQ(dialog->btnApplyChange.Left() + 100, 1000);
}

TEST_F(PhotoList, LinkStatusWithoutAccountOrUploadsAndAnAlbumWithoutPhotos) {
  TQB_Album* empty = AddAlbum(u"空", {});
  setenv("QUILTBOOK_SERVICE_WEB", "http://127.0.0.1:1/web", 1);
  auto dialog = Open(empty);
  unsetenv("QUILTBOOK_SERVICE_WEB");
  EXPECT_EQ(dialog->gridList().RowCount(), 1);
  EXPECT_EQ(dialog->gridList().RowHeights(0), 20);
  EXPECT_EQ(dialog->LinkStatusHtml(),
            u"<a href=\"http://127.0.0.1:1/web\">フォト蔵</a>のアカウントが設定されていません。左の「フォト蔵と連携...」"
            u"ボタンを押してアカウント情報を登録してください。\r\n")
      << "the web address is the environment's";
}

TEST_F(PhotoList, TagsAreNormalisedWhenTheEditorClosesAndWrittenBackAsSeparateTags) {
  struct TCase {
    String typed, shown;
  };
  const TCase cases[] = {
      {u"海　夏,秋、冬", u"海 夏 秋 冬"},
      {u"山，川", u"山 川"},
      {u"  、，　 ", u""},
      {u" 海  夏 ", u"海 夏"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TfrmPhotoList::NormalizeTags(c.typed), c.shown) << StringToUtf8(c.typed);

  TQB_Album* album = Album(u"旅", 2);
  auto dialog = Open(album);
  TAdvStringGrid& grid = dialog->gridList();
  grid.SetCells(4, 1, u"海　夏,秋、冬");
  // The grid reports the closed editor through OnEditingDone.
  dialog->gridListEditingDone();
  EXPECT_EQ(grid.Cells(4, 1), u"海 夏 秋 冬");
  EXPECT_TRUE(dialog->btnApplyChange.Enabled());
  EXPECT_EQ(PhotoOf(*album, 0).Tags().Count(), 0);
  dialog->btnApplyChange.Click();
  EXPECT_FALSE(dialog->btnApplyChange.Enabled());
  EXPECT_EQ(PhotoOf(*album, 0).Tags().Count(), 4);
  EXPECT_EQ(PhotoOf(*album, 0).Tags()[3], u"冬");
  // A cell of separators only becomes empty; blanks at the ends do not count as a change.
  grid.SetCells(4, 2, u" 、 ");
  dialog->gridListEditingDone();
  EXPECT_EQ(grid.Cells(4, 2), u"");
  EXPECT_FALSE(dialog->btnApplyChange.Enabled());
  grid.SetCells(4, 1, u"海 夏 秋 冬 ");
  EXPECT_FALSE(dialog->ApplyChanges(true));
}

TEST_F(PhotoList, UntitledTitleCellOpensEmptyAndTheClipboardKeysUseTheBareFileName) {
  TQB_Album* album = Album(u"旅", 2, {1});
  auto dialog = Open(album);
  dialog->Show();
  TAdvStringGrid& grid = dialog->gridList();
  grid.MoveToCell(2, 1);
  grid.SetEditorMode(true);
  ASSERT_TRUE(grid.EditorMode());
  ASSERT_NE(grid.InplaceEditor(), nullptr);
  EXPECT_EQ(grid.InplaceEditor()->Text(), u"");
  grid.SetEditorMode(false);
  EXPECT_EQ(grid.GridCells(2, 1), u"");
  EXPECT_FALSE(dialog->ApplyChanges(true));

  SetClipboardText(u"before");
  SimulateKey(grid, 'C', ssCtrl);
  EXPECT_EQ(ClipboardText(), u"p1.jpg");
  EXPECT_FALSE(grid.EditorMode());
  dialog->ApplyChanges(false);
  EXPECT_EQ(PhotoOf(*album, 0).Title, u"") << "writing back leaves the title empty";

  grid.MoveToCell(3, 2);
  SimulateKey(grid, 'X', ssCtrl);
  EXPECT_EQ(ClipboardText(), u"コメント2");
  EXPECT_EQ(grid.Cells(3, 2), u"");
  EXPECT_TRUE(dialog->btnApplyChange.Enabled());
  grid.MoveToCell(2, 2);
  SimulateKey(grid, 'V', ssCtrl);
  EXPECT_EQ(grid.Cells(2, 2), u"コメント2");
  dialog->ApplyChanges(false);
  EXPECT_EQ(PhotoOf(*album, 1).Title, u"コメント2");
  EXPECT_EQ(PhotoOf(*album, 1).Comment, u"");

  // Typing starts editing with what was typed; a key that types nothing opens the editor as it is.
  grid.MoveToCell(3, 1);
  SimulateKey(grid, 'A', 0, u"a");
  ASSERT_TRUE(grid.EditorMode());
  EXPECT_EQ(grid.InplaceEditor()->Text(), u"a");
  grid.SetEditorMode(false);
  grid.MoveToCell(2, 2);
  SimulateKey(grid, 'B');  // a letter key whose character the input method keeps
  ASSERT_TRUE(grid.EditorMode());
  EXPECT_EQ(grid.InplaceEditor()->Text(), u"コメント2");
  grid.SetEditorMode(false);
  grid.MoveToCell(4, 1);
  SimulateKey(grid, 113);  // F2
  EXPECT_TRUE(grid.EditorMode());
  grid.SetEditorMode(false);
}

TEST_F(PhotoList, SwitchingAlbumsAndClosingAskToSaveEdits) {
  TQB_Album* first = Album(u"一", 1);
  TQB_Album* second = Album(u"二", 2);
  auto dialog = Open(first);
  dialog->gridList().SetCells(3, 1, u"変えた");
  dialog->memoAlbumComment.SimulateTyping(u"アルバムの説明");
  EXPECT_TRUE(dialog->btnApplyChange.Enabled());
  FAnswer = mrNo;
  dialog->cmbAlbums.SimulateSelect(Window().Albums()->IndexOf(second));
  EXPECT_EQ(MessageTexts(), std::vector<String>{kSaveQuestion});
  EXPECT_EQ(PhotoOf(*first, 0).Comment, u"コメント1");
  EXPECT_EQ(first->AlbumComment, u"");
  EXPECT_EQ(dialog->ShownAlbum(), second);
  EXPECT_EQ(dialog->gridList().RowCount(), 3);
  EXPECT_FALSE(dialog->btnApplyChange.Enabled());

  FMessages.clear();
  dialog->gridList().SetCells(3, 2, u"変えた");
  FAnswer = mrYes;
  dialog->btnClose.Click();
  EXPECT_EQ(MessageTexts(), std::vector<String>{kSaveQuestion});
  EXPECT_EQ(PhotoOf(*second, 1).Comment, u"変えた");
  EXPECT_EQ(dialog->ModalResult(), int(mrCancel));
  // Esc ends an edit in the grid and leaves the dialog open; then it closes with the question.
  FMessages.clear();
  dialog->SetModalResult(mrNone);
  dialog->gridList().MoveToCell(3, 1);
  dialog->gridList().SetEditorMode(true);
  dialog->HandleKey(VK_ESCAPE, 0);
  EXPECT_EQ(dialog->ModalResult(), int(mrNone));
  dialog->gridList().SetEditorMode(false);
  dialog->gridList().SetCells(3, 1, u"もう一度");
  FAnswer = mrNo;
  dialog->HandleKey(VK_ESCAPE, 0);
  EXPECT_EQ(dialog->ModalResult(), int(mrCancel));
  EXPECT_EQ(MessageTexts(), std::vector<String>{kSaveQuestion});
  // Nothing to save: no question.
  dialog->gridList().SetCells(3, 1, PhotoOf(*second, 0).Comment);
  FMessages.clear();
  bool canClose = false;
  dialog->FormCloseQuery(canClose);
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(PhotoList, ClearingTheLinkKeepsTheServiceAlbumAndRepaintsTheRows) {
  TQB_Album* album = Album(u"旅", 2);
  album->Photozo_AlbumID = 31;
  PhotoOf(*album, 0).Photozou_ID = 5;
  PhotoOf(*album, 1).Photozou_ID = 6;
  Window().Albums()->Photozou_Email = u"taro@example.jp";
  auto dialog = Open(album);
  FAnswer = mrNo;
  dialog->htlbPhotozouLinkStatusAnchorClick(u"clear");
  EXPECT_EQ(PhotoOf(*album, 0).Photozou_ID, 5);
  FAnswer = mrYes;
  dialog->htlbPhotozouLinkStatusAnchorClick(u"clear");
  EXPECT_EQ(MessageTexts().back(),
            u"このアルバムの写真のフォト蔵連携情報をクリアしてもよろしいですか？ （フォト蔵の写真は削除されません）");
  EXPECT_EQ(PhotoOf(*album, 0).Photozou_ID, 0);
  EXPECT_EQ(PhotoOf(*album, 1).Photozou_ID, 0);
  EXPECT_EQ(album->Photozo_AlbumID, 31);
  EXPECT_EQ(dialog->LinkStatusHtml(),
            u"このアルバムの写真をフォト蔵に一括してアップロードするには、左の「フォト蔵と連携...」ボタンを押してください\r\n");
  TBrush brush;
  brush.SetColor(clWindow);
  dialog->gridListGetCellColor(1, 3, 0, &brush, nullptr);
  EXPECT_EQ(brush.Color(), clWindow);
}

TEST(PhotoListFit, ThumbnailsFitTheCellAndAreCentred) {
  struct TCase {
    int width, height;
    TRect cell;
    int drawWidth, drawHeight;
  };
  const TCase cases[] = {
      {1024, 768, {0, 0, 135, 79}, 106, 80},   // landscape in the photo column: the height limits
      {768, 1024, {0, 0, 135, 79}, 60, 80},    // portrait
      {1000, 100, {10, 20, 145, 99}, 136, 13},  // panorama: the width limits
  };
  for (const TCase& c : cases) {
    int w = 0, h = 0;
    TfrmPhotoList::FitToCell(c.width, c.height, c.cell, w, h);
    EXPECT_EQ(w, c.drawWidth);
    EXPECT_EQ(h, c.drawHeight);
  }
}

// What the grid's cell drawing does for the photo column.
TEST_F(PhotoList, ALandscapeThumbnailIsDrawnCentredInItsCell) {
  TQB_Photo photo;
  photo.FilePath = WriteJpeg(u"wide.jpg", 1024, 768, 0xFF2040C0);
  photo.GUID = u"{11111111-2222-3333-4444-555555555555}";
  photo.ShowFrame = false;
  TBitmap target(200, 100);
  // A 136 x 80 cell as the grid's OnDrawCell gives it.
  TfrmPhotoList::DrawThumbnail(target.Canvas(), photo, TRect{0, 0, 135, 79});
  // The photo is dark blue on the white bitmap: its red channel is low.
  auto blue = [&](int x, int y) { return ((target.Image().ScanLine(y)[x] >> 16) & 0xFF) < 0x80; };
  EXPECT_FALSE(blue(14, 40));
  EXPECT_TRUE(blue(15, 40));
  EXPECT_TRUE(blue(120, 0));
  EXPECT_TRUE(blue(120, 79));
  EXPECT_FALSE(blue(121, 40));
  EXPECT_FALSE(blue(60, 80));
}

// A row whose photo is too complex to draw costs its drawing once: the next paints of the row
// remember the refusal while the file stays as it was (a file that then holds a picture of the
// same size and time is still not drawn), and draw it once the file has changed.
TEST_F(PhotoList, ARefusedPhotoIsNotDrawnAgainAtEveryPaintOfItsRow) {
  const std::string metafile = LayeredMetafile(1000, int(2 * kMaxMetafileWork / (1000 * 1000)));
  TQB_Photo photo;
  photo.FilePath = FHome.File(u"complex.emf");
  photo.ShowFrame = false;
  WriteTestFile(photo.FilePath, metafile);
  auto drawn = [&] {
    TBitmap target(136, 80);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(TRect{0, 0, 136, 80});
    TfrmPhotoList::DrawThumbnail(target.Canvas(), photo, TRect{0, 0, 135, 79});
    return target.Image().ScanLine(40)[68] != 0xFFFFFFFFu;
  };
  EXPECT_FALSE(drawn());
  const std::string jpeg = Bytes(WriteJpeg(u"blue.jpg", 64, 48, 0xFF2040C0));
  ASSERT_LT(jpeg.size(), metafile.size());
  const auto modified = std::filesystem::last_write_time(StringToUtf8(photo.FilePath));
  WriteTestFile(photo.FilePath, jpeg + std::string(metafile.size() - jpeg.size(), '\0'));
  std::filesystem::last_write_time(StringToUtf8(photo.FilePath), modified);
  EXPECT_FALSE(drawn()) << "the refused file was drawn again";
  std::filesystem::last_write_time(StringToUtf8(photo.FilePath), modified + std::chrono::seconds(2));
  EXPECT_TRUE(drawn());
}

// Through the grid itself: its painting asks the row colour and draws the thumbnail, and its
// editor reports the end of an edit.
TEST_F(PhotoList, TheGridPaintsUploadedRowsAndThumbnailsAndReportsClosedEdits) {
  TQB_Album* album = Album(u"旅", 2, {1});
  TQB_Photo& first = PhotoOf(*album, 0);
  first.FilePath = WriteJpeg(u"wide.jpg", 1024, 768, 0xFF2040C0);
  first.GUID = u"{11111111-2222-3333-4444-555555555555}";
  first.ShowFrame = false;
  PhotoOf(*album, 1).Photozou_ID = 9;
  auto dialog = Open(album);
  dialog->Show();
  TAdvStringGrid& grid = dialog->gridList();
  const TPixelImage image = grid.PaintToImage();
  const TRect photoCell = grid.CellRect(1, 1);
  auto red = [&](int x, int y) { return (image.ScanLine(y)[x] >> 16) & 0xFF; };
  // The thumbnail: 106 x 80 in the 136 x 80 cell, 15 pixels in.
  EXPECT_GT(red(photoCell.Left + 14, photoCell.Top + 40), 0x80);
  EXPECT_LT(red(photoCell.Left + 15, photoCell.Top + 40), 0x80);
  EXPECT_LT(red(photoCell.Left + 120, photoCell.Top + 40), 0x80);
  EXPECT_GT(red(photoCell.Left + 121, photoCell.Top + 40), 0x80);
  // The uploaded photo's row is light blue (0xEECCCC, red 0xCC), the other's is not.
  const TRect uploaded = grid.CellRect(3, 2);
  const TRect other = grid.CellRect(3, 1);
  EXPECT_EQ(image.ScanLine(uploaded.Top + 70)[uploaded.Right - 3] & 0xFFFFFF, 0xCCCCEEu);
  EXPECT_NE(image.ScanLine(other.Top + 70)[other.Right - 3] & 0xFFFFFF, 0xCCCCEEu);

  // Only titles, comments and tags open an editor.
  grid.MoveToCell(1, 1);
  grid.SetEditorMode(true);
  EXPECT_FALSE(grid.EditorMode());
  grid.MoveToCell(4, 1);
  grid.SetEditorMode(true);
  ASSERT_TRUE(grid.EditorMode());
  grid.InplaceEditor()->SetText(u"海　夏,秋、冬");
  grid.SetEditorMode(false);
  EXPECT_EQ(grid.Cells(4, 1), u"海 夏 秋 冬");
  EXPECT_TRUE(dialog->btnApplyChange.Enabled());
}

// Account set, a new service album, three photos of which one is untitled: uploaded, saved, and
// shown as uploaded when the list opens again.
TEST_F(PhotoList, UploadThroughTheMainWindowMarksTheRowsAndIsSaved) {
  TPhotoListServiceScope scope;
  TQB_Album* album = Album(u"夏休み", 3, {2});
  album->GUID = NewGUIDString();
  album->AlbumComment = u"海へ行った";
  for (TQB_Photo* photo : album->GetItem(0)->Photos()) photo->Tags().SetDelimitedText(u"海");
  TfrmAlbumMain& w = Window();
  w.Albums()->Photozou_Email = u"taro@example.jp";
  w.Albums()->Photozou_PW = u"pw";
  w.ShowPage(album, 0, true);

  std::vector<String> progress;
  String linkStatus;
  std::vector<TColor> rowColours;
  FDialog = [&](TForm& form) {
    if (auto* list = dynamic_cast<TfrmPhotoList*>(&form)) {
      if (PhotoOf(*album, 0).Photozou_ID == 0) {
        list->btnSyncToPhotozou.Click();
      } else {
        linkStatus = list->LinkStatusHtml();
        for (int r = 1; r < list->gridList().RowCount(); ++r) {
          TBrush brush;
          list->gridListGetCellColor(r, 2, 0, &brush, nullptr);
          rowColours.push_back(brush.Color());
        }
      }
      return int(mrCancel);
    }
    if (auto* upload = dynamic_cast<TfrmPhotozou_Association*>(&form)) {
      EXPECT_EQ(upload->cmbPhotozouAlbum.ItemIndex(), 0);
      upload->cmbPermType.SimulateSelect(0);
      upload->btnUpload.Click();
      while (upload->Worker().Busy()) CheckSynchronize(10);
      progress.push_back(upload->StatusBar1.SimpleText());
      return upload->ModalResult();
    }
    return int(mrOk);
  };
  w.Action(u"actAlbum_ListAndShare")->Execute();
  ASSERT_EQ(FDialogs, (std::vector<String>{u"frmPhotoList", u"frmPhotozou_Association"}));
  const std::vector<String> texts = MessageTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [](const String& t) { return t.rfind(u"題名が設定されていない写真が1枚あります。", 0) == 0; }),
            texts.end());
  EXPECT_EQ(texts.back(), u"3枚の写真のアップロードが完了しました。");
  EXPECT_EQ(progress, std::vector<String>{u"3枚の写真のアップロードが完了しました。"});
  EXPECT_EQ(scope.Count("/rest/photo_add_album"), 1u);
  EXPECT_EQ(scope.Count("/rest/photo_add"), 3u);

  w.Action(u"actProj_Save")->Execute();
  TQB_Albums reread;
  reread.loadFromFile(ProjectFileName);
  TQB_Album* saved = reread.findAlbumByGUID(album->GUID);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Photozo_AlbumID, 555);
  std::vector<int> ids;
  for (TQB_Photo* photo : saved->GetItem(0)->Photos()) ids.push_back(photo->Photozou_ID);
  EXPECT_EQ(ids, (std::vector<int>{1001, 1002, 1003}));
  reread.freeAllAlbums();

  w.Action(u"actAlbum_ListAndShare")->Execute();
  EXPECT_EQ(rowColours, (std::vector<TColor>{0xEECCCC, 0xEECCCC, 0xEECCCC}));
  EXPECT_EQ(linkStatus.rfind(u"3枚の写真がフォト蔵にアップロードされています。", 0), 0u);
}

// The album list gives the first 1,000 albums only. An album linked to one beyond them keeps its
// link: that album is asked for by its id and preselected under its name in the list read; when
// the service does not give it, nothing is preselected and the user is told in a notice with OK
// alone. The dialog says that the list was cut.
TEST_F(PhotoList, ALinkedAlbumBeyondTheListsFirstThousandIsKeptOrReportedMissing) {
  for (const bool given : {true, false}) {
    SCOPED_TRACE(given ? "given by its id" : "not given");
    TFakeRule list = FakeRule("GET", "/rest/photo_album",
                          "<rsp stat=\"ok\"><info>{repeat}<album><album_id>{n}</album_id><name>アルバム{n}</name>"
                          "<description/><perm_type>allow</perm_type><perm_type2>net</perm_type2>"
                          "<order_type>upload</order_type><photo_num>0</photo_num><perm_msg/><upload_email/>"
                          "</album>{/repeat}</info></rsp>");
    list.repeat = 1001;
    // The public photos of each listed album, then of the linked one (or a failure for it).
    TFakeRule photos = FakeRule("GET", "/rest/photo_list_public", "<rsp stat=\"ok\"><info></info></rsp>");
    photos.times = given ? 0 : 1000;
    TPhotoListServiceScope scope({FakeRule("GET", "/rest/nop", "<rsp stat=\"ok\"><info><user_id>4711</user_id></info></rsp>"),
                         list, photos,
                         FakeRule("GET", "/rest/photo_list_public", "<rsp stat=\"fail\"><err code=\"E\"/></rsp>")});
    TQB_Album* album = Album(given ? u"北海道" : u"沖縄", 1);
    album->Photozo_AlbumID = 1001;
    Window().Albums()->Photozou_Email = u"taro@example.jp";
    Window().Albums()->Photozou_PW = u"pw";
    auto dialog = Open(album);
    FMessages.clear();
    int selected = -2, items = 0, selectedId = 0;
    String status, selectedText;
    FDialog = [&](TForm& form) {
      if (auto* upload = dynamic_cast<TfrmPhotozou_Association*>(&form)) {
        selected = upload->cmbPhotozouAlbum.ItemIndex();
        items = upload->cmbPhotozouAlbum.Items.Count();
        if (selected >= 0) {
          selectedId = static_cast<TPhotozou_Album*>(upload->cmbPhotozouAlbum.Items.Objects(selected))->album_id;
          selectedText = upload->cmbPhotozouAlbum.Items[selected];
        }
        status = upload->StatusBar1.SimpleText();
      }
      return int(mrCancel);
    };
    dialog->btnSyncToPhotozou.Click();
    EXPECT_EQ(status, u"フォト蔵アルバムが多いため、最初の1000件だけを表示しています。");
    if (given) {
      EXPECT_EQ(items, 1002);
      EXPECT_EQ(selected, 1001);
      EXPECT_EQ(selectedId, 1001);
      EXPECT_EQ(selectedText, u"アルバム1001");
      EXPECT_TRUE(MessageTexts().empty());
    } else {
      EXPECT_EQ(items, 1001);
      EXPECT_EQ(selected, -1);
      ASSERT_EQ(MessageTexts().size(), 1u);
      EXPECT_EQ(MessageTexts()[0].rfind(u"このアルバムが連携しているフォト蔵アルバム（ID: 1001）を", 0), 0u);
      EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtInformation);
    }
    EXPECT_EQ(album->Photozo_AlbumID, 1001);
  }
}

TEST_F(PhotoList, AFailedSignInLeadsThroughTheAccountDialogOrEndsOnCancel) {
  TPhotoListServiceScope scope;
  TQB_Album* album = Album(u"旅", 1);
  auto dialog = Open(album);
  // No account: the question, answered with Cancel.
  SetMessageDlgHandlerForTesting([this](const String& text, TMsgDlgType type, int help, bool defaultNo) {
    FMessages.push_back({text, type, help, defaultNo});
    return int(mrCancel);
  });
  dialog->btnSyncToPhotozou.Click();
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(MessageTexts()[0].rfind(u"フォト蔵のアカウント情報が登録されていないか", 0), 0u);
  EXPECT_TRUE(FDialogs.empty());
  EXPECT_TRUE(scope.service.Requests().empty());

  // Answered with OK: the account dialog, then the sign-in with its progress in the status bar.
  SetMessageDlgHandlerForTesting([this](const String& text, TMsgDlgType type, int help, bool defaultNo) {
    FMessages.push_back({text, type, help, defaultNo});
    return int(mrOk);
  });
  std::vector<String> statusTexts;
  FDialog = [&](TForm& form) {
    if (auto* account = dynamic_cast<TfrmPhotozouSettings*>(&form)) {
      account->edtEmail.SetText(u"taro@example.jp");
      account->edtPassword.SetText(u"pw");
      return int(mrOk);
    }
    if (auto* upload = dynamic_cast<TfrmPhotozou_Association*>(&form)) {
      EXPECT_EQ(upload->cmbPhotozouAlbum.Items.Count(), 1);
      EXPECT_EQ(upload->edAlbumTitle.Text(), u"旅");
      return int(mrOk);
    }
    return int(mrOk);
  };
  dialog->btnSyncToPhotozou.Click();
  EXPECT_EQ(FDialogs, (std::vector<String>{u"frmPhotozouSettings", u"frmPhotozou_Association"}));
  EXPECT_EQ(Window().Albums()->Photozou_Email, u"taro@example.jp");
  EXPECT_FALSE(dialog->StatusBar1.Visible());
  EXPECT_EQ(dialog->StatusBar1.PanelText(1), u"フォト蔵アルバム情報の取得が完了しました。");
  EXPECT_EQ(dialog->ProgressBar1.Position(), 3);
  EXPECT_EQ(dialog->ProgressBar1.Max(), 3);
  SetMessageDlgHandlerForTesting(nullptr);
}

// A sign-in reply trickling at 4 bytes a second: the window keeps being served while the load
// runs (its timers fire), the load shows its first step, and the user's cancel ends it quietly.
TEST_F(PhotoList, TheAccountLoadLeavesTheWindowServedAndCanBeCancelled) {
  TFakeRule trickle = FakeRule("GET", "/rest/nop", std::string(4000, ' ') + "<rsp><user_id>4711</user_id></rsp>");
  trickle.trickle = 4;
  TFakePhotoService service({trickle});
  setenv("QUILTBOOK_SERVICE_API", service.BaseUrl().c_str(), 1);
  TQB_Album* album = Album(u"旅", 1);
  Window().Albums()->Photozou_Email = u"taro@example.jp";
  Window().Albums()->Photozou_PW = u"pw";
  auto dialog = Open(album);
  int ticks = 0;
  TTimer timer;
  timer.SetInterval(20);
  timer.OnTimer = [&](TTimer*) { ++ticks; };
  std::vector<String> progressTexts;
  String statusWhileLoading;
  SetProgressHandlerForTesting([&](const TProgressView& view) {
    progressTexts.push_back(view.Text);
    statusWhileLoading = dialog->StatusBar1.PanelText(1);
    return ticks >= 5 && service.WaitForRequests(1, std::chrono::milliseconds(0));
  });
  {
    THangGuard guard(std::chrono::minutes(3), "an account load of a trickling reply");
    dialog->btnSyncToPhotozou.Click();
  }
  SetProgressHandlerForTesting(nullptr);
  unsetenv("QUILTBOOK_SERVICE_API");
  EXPECT_GE(ticks, 5);
  ASSERT_FALSE(progressTexts.empty());
  EXPECT_EQ(progressTexts.back(), u"フォト蔵のアカウントを確認中です...");
  EXPECT_EQ(statusWhileLoading, u"フォト蔵のアカウントを確認中です...");
  EXPECT_TRUE(MessageTexts().empty()) << "a cancelled load is no failure to report";
  EXPECT_TRUE(FDialogs.empty());
  EXPECT_FALSE(dialog->StatusBar1.Visible());
  EXPECT_EQ(service.Requests().size(), 1u);
}

// The program asked to end during an upload: the upload ends after the photo in flight and is
// waited for, the dialogs close, and only then does the main window close, saving every id the
// service gave, so that no photo is sent twice.
TEST_F(PhotoList, AnEndDuringTheUploadEndsItAfterThePhotoInFlightAndSavesEveryId) {
  TPhotoListServiceScope scope(UploadRules(300));
  TQB_Album* album = Album(u"夏休み", 5);
  album->GUID = NewGUIDString();
  TfrmAlbumMain& w = Window();
  w.Albums()->Photozou_Email = u"taro@example.jp";
  w.Albums()->Photozou_PW = u"pw";
  w.ShowPage(album, 0, true);

  TfrmPhotozou_Association* shown = nullptr;
  int closes = 0;
  bool uploadOpenAtClose = false;
  w.OnClose = [&] {
    ++closes;
    uploadOpenAtClose = shown && (shown->Worker().Busy() || shown->ModalResult() == 0);
  };
  UploadFromThePhotoList([&](TfrmPhotozou_Association* upload) {
    shown = upload;
    upload->btnUpload.Click();
    while (upload->StatusBar1.SimpleText() != u"[2/5]写真2をアップロード中です...") CheckSynchronize(10);
    // As the program's handler of SIGTERM does.
    w.CloseOnRequest();
    EXPECT_FALSE(upload->Worker().Busy());
    EXPECT_EQ(upload->ModalResult(), int(mrCancel));
    shown = nullptr;
    return upload->ModalResult();
  });
  w.Action(u"actAlbum_ListAndShare")->Execute();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(uploadOpenAtClose) << "the main window closed under the upload";
  const size_t sent = scope.Count("/rest/photo_add");
  EXPECT_LT(sent, 5u) << "the upload ended after the photo in flight";

  TQB_Albums reread;
  reread.loadFromFile(ProjectFileName);
  TQB_Album* saved = reread.findAlbumByGUID(album->GUID);
  ASSERT_NE(saved, nullptr);
  std::vector<int> ids;
  for (TQB_Photo* photo : saved->GetItem(0)->Photos()) ids.push_back(photo->Photozou_ID);
  reread.freeAllAlbums();
  std::vector<int> expected(5, 0);
  for (size_t i = 0; i < sent; ++i) expected[i] = 1001 + int(i);
  EXPECT_EQ(ids, expected);
}

namespace {

// A service that answers the first `answered` photos at once and then none: the next photo's
// answer does not come (until the service stops).
std::vector<TFakeRule> SilentAfter(int answered) {
  std::vector<TFakeRule> rules = UploadRules(0, 0, answered);
  rules.push_back(FakeRule("POST", "/rest/photo_add", "<rsp stat=\"ok\"><info><photo_id>{photo_id}</photo_id></info></rsp>",
                           10 * 60 * 1000));
  return rules;
}

// The service ids of the photos of an album file's first page, in order, as a start would read
// them; empty when the file is not there or cannot be read.
std::vector<int> StoredIds(const String& file) {
  struct TRead {
    TStringList photos;
    TQB_Album album;
    ~TRead() { album.FreeAllPages(); }
  } read;
  read.album.AllPhotos = &read.photos;
  try {
    TXMLProject doc(false);
    doc.LoadFromFile(file);
    if (const TXMLItem* node = doc.FindItemByNodeName(nullptr, kAlbum)) read.album.loadFromXML(*node);
  } catch (const Exception&) {
    return {};
  }
  std::vector<int> ids;
  if (read.album.Count() > 0)
    for (const TQB_Photo* photo : read.album.GetItem(0)->Photos()) ids.push_back(photo->Photozou_ID);
  return ids;
}

}  // namespace

// Each id the service gives reaches the disk as it comes, while the upload goes on: with three
// photos answered and the fourth waiting for its answer, the recovery holds the three ids, so that
// an end of any kind (a kill included) loses at most the photo in flight, and nothing goes up twice.
TEST_F(PhotoList, EachIdTheServiceGivesIsOnDiskWhileTheNextPhotoWaitsForItsAnswer) {
  TPhotoListServiceScope scope(SilentAfter(3));
  TQB_Album* album = SavedAlbumOfFivePhotos();
  TfrmAlbumMain& w = Window();
  const String recovered = RecoveryFolderOf(DataFolder) + album->GUID + String(kAlbumExt);
  const std::vector<int> answered{1001, 1002, 1003, 0, 0};
  std::vector<int> onDisk;
  UploadFromThePhotoList([&](TfrmPhotozou_Association* upload) {
    upload->btnUpload.Click();
    // Only the worker's calls are served here, no timer: what reaches the disk goes there as the
    // ids come. The limit only guards against a hang.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
         onDisk != answered && std::chrono::steady_clock::now() < until;) {
      CheckSynchronize(20);
      onDisk = StoredIds(recovered);
    }
    EXPECT_EQ(scope.Count("/rest/photo_add"), 4u) << "the fourth photo waits for its answer";
    EXPECT_TRUE(upload->Worker().Busy());
    // The dialog is taken away under the upload, as a kill would: the worker gives up the photo.
    return int(mrCancel);
  });
  w.Action(u"actAlbum_ListAndShare")->Execute();
  EXPECT_EQ(onDisk, answered);
}

// A polite end while the service does not answer the photo in flight: the ids answered before
// are saved before anything is waited for (an end that then kills the program loses none of them),
// the photo in flight is waited for a moment only and given up, and the window closes, saved.
TEST_F(PhotoList, APoliteEndSavesTheAnsweredIdsFirstAndGivesUpAPhotoTheServiceDoesNotAnswer) {
  TPhotoListServiceScope scope(SilentAfter(3));
  TQB_Album* album = SavedAlbumOfFivePhotos();
  TfrmAlbumMain& w = Window();
  const String albumFile = DataFolder + album->GUID + String(kAlbumExt);
  const std::vector<int> answered{1001, 1002, 1003, 0, 0};
  std::vector<int> savedWhileWaiting;
  int closes = 0;
  size_t boxesBefore = 0;
  w.OnClose = [&] { ++closes; };
  UploadFromThePhotoList([&](TfrmPhotozou_Association* upload) {
    upload->btnUpload.Click();
    THangGuard guard(std::chrono::minutes(3), "an upload's fourth photo");
    while (upload->StatusBar1.SimpleText() != u"[4/5]写真4をアップロード中です...") CheckSynchronize(10);
    while (scope.Count("/rest/photo_add") < 4) CheckSynchronize(10);
    // Runs from the end's wait for the photo in flight: the album file on disk by then.
    Application()->Queue([&] {
      savedWhileWaiting = StoredIds(albumFile);
      // An end that waits for the answer before it saves would wait for the request's limit.
      if (savedWhileWaiting != answered) scope.service.Stop();
    });
    boxesBefore = FMessages.size();
    // As the program's handler of SIGTERM does.
    w.CloseOnRequest();
    EXPECT_FALSE(upload->Worker().Busy());
    return upload->ModalResult();
  });
  w.Action(u"actAlbum_ListAndShare")->Execute();
  EXPECT_EQ(savedWhileWaiting, answered) << "saved before the wait";
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(StoredIds(albumFile), answered);
  EXPECT_EQ(scope.Count("/rest/photo_add"), 4u);
  EXPECT_EQ(FMessages.size(), boxesBefore) << "no box once the end has begun";
}

// A polite end while the photo list checks the account: the check is called off, the window
// saves and closes, and the upload dialog never opens, so that no upload starts whose ids no save
// would keep.
TEST_F(PhotoList, APoliteEndDuringTheAccountCheckOpensNoDialogAndStartsNoUpload) {
  // The check is answered late, so that the end comes while it waits on a busy machine too.
  TPhotoListServiceScope scope(UploadRules(0, 10000));
  TQB_Album* album = Album(u"夏休み", 2);
  TfrmAlbumMain& w = Window();
  w.Albums()->Photozou_Email = u"taro@example.jp";
  w.Albums()->Photozou_PW = u"pw";
  w.ShowPage(album, 0, true);
  int closes = 0;
  w.OnClose = [&] { ++closes; };
  bool ended = false;
  SetProgressHandlerForTesting([&](const TProgressView&) {
    // Once the service has the check, the program is asked to end.
    if (!ended && scope.service.WaitForRequests(1, std::chrono::milliseconds(0))) {
      ended = true;
      Application()->Queue([&] { w.CloseOnRequest(); });
    }
    return false;
  });
  FDialog = [&](TForm& form) {
    if (auto* list = dynamic_cast<TfrmPhotoList*>(&form)) {
      THangGuard guard(std::chrono::minutes(3), "an account check");
      list->btnSyncToPhotozou.Click();
      return int(mrCancel);
    }
    if (auto* upload = dynamic_cast<TfrmPhotozou_Association*>(&form)) upload->btnUpload.Click();
    return int(mrOk);
  };
  w.Action(u"actAlbum_ListAndShare")->Execute();
  SetProgressHandlerForTesting(nullptr);
  EXPECT_TRUE(ended);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(FDialogs, std::vector<String>{u"frmPhotoList"}) << "no dialog opened once the end had begun";
  EXPECT_EQ(scope.Count("/rest/photo_add"), 0u);
  EXPECT_TRUE(MessageTexts().empty());
}

namespace {

// Albums of photos (files that need not be there) added to the window's set: a large set whose
// every album file the recovery would have to make again if a change were not kept to its albums.
void AddGeneratedAlbums(TQB_Albums& set, int albums, int photosEach) {
  constexpr int kPerPage = 10;
  for (int a = 0; a < albums; ++a) {
    auto* album = new TQB_Album();
    album->Title = u"旅行" + IntToStr(a + 1);
    set.Add(album);
    for (int p = 0; p < photosEach; p += kPerPage) {
      auto* page = new TQB_Page(&album->PageTitleDefault(), &set.AllPhotos());
      album->Add(page);
      for (int k = p; k < std::min(photosEach, p + kPerPage); ++k) {
        auto* photo = new TQB_Photo();
        photo->FilePath = u"/nowhere/旅行" + IntToStr(a + 1) + u"/IMG_" + IntToStr(k) + u".JPG";
        photo->Title = u"写真" + IntToStr(k);
        photo->Comment = u"海辺で撮影";
        page->Photos().Add(photo);
        set.AllPhotos().AddObject(photo->FilePath, photo);
      }
    }
  }
}

// A file's inode: a new one each time the file is written (atomically, by a rename).
ino_t InodeOf(const String& file) {
  struct stat status{};
  return ::stat(StringToUtf8(file).c_str(), &status) == 0 ? status.st_ino : 0;
}

}  // namespace

// A large set: the ids an upload is given reach the recovery in their album's file, each photo's
// own, and what the window serialises for them does not grow with the set, the album or the ids
// that wait: the ids that came while the window served nothing go to the writer in one set, and
// the id that ends the upload in one more, each with the ids alone, which the writer places into
// the album's bytes.
TEST_F(PhotoList, TheIdsOfAnUploadOnALargeSetGoToTheDiskTogetherWithTheirAlbumAlone) {
  TPhotoListServiceScope scope;
  constexpr int kUploaded = 12;
  AddGeneratedAlbums(*Window().Albums(), 30, 200);
  TQB_Album* album = Album(u"夏休み", kUploaded);
  TfrmAlbumMain& w = Window();
  ASSERT_TRUE(ShowWithAccountAndSave(album));
  ASSERT_NE(w.Recovery(), nullptr);
  const String recovered = RecoveryFolderOf(DataFolder) + album->GUID + String(kAlbumExt);
  const TRecoveryWriter::THandedOver before = w.Recovery()->HandedOver();
  TRecoveryWriter::THandedOver during;
  std::vector<int> returned;
  UploadFromThePhotoList([&](TfrmPhotozou_Association* upload) {
    THangGuard guard(std::chrono::minutes(5), "an upload on a large set");
    upload->btnUpload.Click();
    // Every photo is answered while the window serves nothing: the ids wait in its queue.
    while (scope.Count("/rest/photo_add") < size_t(kUploaded)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (upload->Worker().Busy()) CheckSynchronize(10);
    during = w.Recovery()->HandedOver();
    for (const TQB_Photo* photo : album->GetItem(0)->Photos()) returned.push_back(photo->Photozou_ID);
    return upload->ModalResult();
  });
  w.Action(u"actAlbum_ListAndShare")->Execute();
  EXPECT_EQ(MessageTexts().back(), IntToStr(kUploaded) + u"枚の写真のアップロードが完了しました。");
  std::vector<int> expected;
  for (int i = 0; i < kUploaded; ++i) expected.push_back(1001 + i);
  EXPECT_EQ(returned, expected);
  EXPECT_EQ(during.Sets - before.Sets, 2) << "the ids that waited, then the last one";
  EXPECT_EQ(during.Albums - before.Albums, 0) << "no album made again for its ids";
  EXPECT_EQ(during.Ids - before.Ids, kUploaded);
  std::vector<int> onDisk;
  {
    THangGuard guard(std::chrono::minutes(1), "the recovery's write");
    while ((onDisk = StoredIds(recovered)) != returned) CheckSynchronize(20);
  }
  EXPECT_EQ(onDisk, returned);
}

// A polite end with the photo list and an upload open: the ids' album alone is written before the
// end waits for the upload, and the close that follows saves the set once: an album the end did
// not change is not written before the wait, and once at the close; the ids' album, which nothing
// changed since, not again.
TEST_F(PhotoList, APoliteEndWithTheUploadOpenSavesTheSetOnce) {
  TPhotoListServiceScope scope(SilentAfter(3));
  TQB_Album* other = Album(u"冬休み", 3);
  TQB_Album* album = SavedAlbumOfFivePhotos();
  TfrmAlbumMain& w = Window();
  const String albumFile = DataFolder + album->GUID + String(kAlbumExt);
  const String otherFile = DataFolder + other->GUID + String(kAlbumExt);
  const ino_t savedBefore = InodeOf(otherFile);
  ino_t otherWhileWaiting = 0, albumWhileWaiting = 0;
  std::vector<int> savedWhileWaiting;
  UploadFromThePhotoList([&](TfrmPhotozou_Association* upload) {
    upload->btnUpload.Click();
    THangGuard guard(std::chrono::minutes(3), "an upload's fourth photo");
    while (scope.Count("/rest/photo_add") < 4) CheckSynchronize(10);
    // Runs from the end's wait for the photo in flight.
    Application()->Queue([&] {
      otherWhileWaiting = InodeOf(otherFile);
      albumWhileWaiting = InodeOf(albumFile);
      savedWhileWaiting = StoredIds(albumFile);
    });
    w.CloseOnRequest();
    return upload->ModalResult();
  });
  w.Action(u"actAlbum_ListAndShare")->Execute();
  EXPECT_EQ(savedWhileWaiting, (std::vector<int>{1001, 1002, 1003, 0, 0}));
  EXPECT_EQ(otherWhileWaiting, savedBefore) << "only the ids' album is written before the wait";
  EXPECT_NE(InodeOf(otherFile), savedBefore) << "the close saves the set";
  EXPECT_EQ(InodeOf(albumFile), albumWhileWaiting) << "the ids' album, unchanged since, is not written again";
  EXPECT_EQ(StoredIds(albumFile), (std::vector<int>{1001, 1002, 1003, 0, 0}));
}

// A polite end while the service answers quickly and the set takes a while to save: the upload
// takes no new photo from the signal on (the photo in flight at most reaches the service after
// it), and every id the service gave is in the album's file when the window has closed.
TEST_F(PhotoList, APoliteEndStopsTheUploadBeforeItSavesAnything) {
  TPhotoListServiceScope scope(UploadRules(20));
  constexpr int kUploaded = 20;
  // A set whose save takes longer than many answers of the service.
  AddGeneratedAlbums(*Window().Albums(), 30, 200);
  TQB_Album* album = Album(u"夏休み", kUploaded);
  TfrmAlbumMain& w = Window();
  ASSERT_TRUE(ShowWithAccountAndSave(album));
  const String albumFile = DataFolder + album->GUID + String(kAlbumExt);
  size_t sentAtSignal = 0;
  std::vector<int> given;
  UploadFromThePhotoList([&](TfrmPhotozou_Association* upload) {
    THangGuard guard(std::chrono::minutes(3), "an upload's third photo");
    upload->btnUpload.Click();
    while (scope.Count("/rest/photo_add") < 3) CheckSynchronize(5);
    sentAtSignal = scope.Count("/rest/photo_add");
    // As the program's handler of SIGTERM does.
    w.CloseOnRequest();
    for (const TQB_Photo* photo : album->GetItem(0)->Photos()) given.push_back(photo->Photozou_ID);
    return upload->ModalResult();
  });
  w.Action(u"actAlbum_ListAndShare")->Execute();
  ASSERT_GT(sentAtSignal, 0u);
  EXPECT_LE(scope.Count("/rest/photo_add"), sentAtSignal + 1) << "photos sent after the signal";
  EXPECT_EQ(StoredIds(albumFile), given);
  EXPECT_GE(std::count_if(given.begin(), given.end(), [](int id) { return id != 0; }), int(sentAtSignal) - 1);
}
