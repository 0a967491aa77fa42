// Layout commands on the selection (alignment, distribution, centring, rotation, print sizes,
// copy, cut, paste, delete) and memo commands (new, page title, comment and shooting-data memos,
// linked memos following comments).
#include "MainWindowFixture.h"

#include "app/ShootingData.h"
#include "canvas/memo/FlexMemo.h"
#include "canvas/memo/MemoProp.h"
#include "canvas/panel/FlexPanel.h"
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"
#include "platform/windows/TreeView.h"

#include <functional>

namespace {
class MainWindowArrange : public MainWindowFixture {
protected:
  // Three photos side by side, all selected in order.
  TQB_Page& ThreeSelected(const TRect& a, const TRect& b, const TRect& c) {
    // The photos share one file, so the tests tell them apart by index. They are selected in page
    // order because the alignment commands take the first selected photo as their reference. The
    // last two numbers of each rectangle serve as width and height, not as right and bottom.
    const String f = WriteJpeg(u"p.jpg", 40, 30);
    TQB_Page& page = PageWith({{f, a}, {f, b}, {f, c}});
    for (int i = 0; i < 3; ++i) Window().CurrentCanvas()->Select(page.Photos().GetItem(i)->FlexControl());
    return page;
  }
  TQB_Photo& Photo(TQB_Page& page, int i) { return *page.Photos().GetItem(i); }
};
}  // namespace

// The first photo's right edge is 200000 + 40000 = 240000, and the other two must move there while
// the first stays. The whole command may add just one undo snapshot, however many photos it moves.
TEST_F(MainWindowArrange, RightEdgesFollowTheFirstSelected) {
  TQB_Page& page = ThreeSelected({200000, 0, 40000, 30000}, {10000, 50000, 60000, 30000}, {0, 100000, 20000, 30000});
  const int snapshots = Window().UndoCount();
  Window().Action(u"actAlign_Right")->Execute();
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(Photo(page, i).Left + Photo(page, i).Width, 240000) << i;
    EXPECT_EQ(Photo(page, i).FlexControl()->DocRect().Right, 240000) << "the control follows";
  }
  EXPECT_EQ(Photo(page, 0).Left, 200000);
  EXPECT_EQ(Window().UndoCount(), snapshots + 1);
}

TEST_F(MainWindowArrange, EqualDistributionAndCentring) {
  TQB_Page& page = ThreeSelected({0, 0, 10000, 9000}, {30000, 20000, 10000, 9000}, {90000, 40000, 10000, 9000});
  Window().Action(u"actAlign_DistributeEquallyH")->Execute();
  EXPECT_EQ(Photo(page, 0).Left, 0);
  // The outer photos set the span and the middle one lands at half of it in whole numbers: 89999 /
  // 2 = 44999. The exact values are pinned, so a change in rounding shows up here.
  EXPECT_EQ(Photo(page, 1).Left, 44999);
  EXPECT_EQ(Photo(page, 2).Left, 89999);

  Window().Action(u"actJustify_CenterHR")->Execute();
  const int box = 89999 + 10000;  // the selection's width after the distribution
  // The selection is centred as one block in the band from 210000 to 420000. With a box of 99999
  // the spare width is 110001, half of it is 55000, and the first photo goes to 265000.
  EXPECT_EQ(Photo(page, 0).Left, 210000 + (210000 - box) / 2);
  EXPECT_EQ(Photo(page, 2).Left - Photo(page, 0).Left, 89999) << "the inner layout stays";

  // With only one photo selected there is nothing to distribute. The undo count is read after the
  // selection has changed, so it measures the command alone.
  Window().CurrentCanvas()->UnselectAll();
  Window().CurrentCanvas()->Select(Photo(page, 1).FlexControl());
  const int snapshots = Window().UndoCount();
  Window().Action(u"actAlign_DistributeEquallyV")->Execute();
  EXPECT_EQ(Window().UndoCount(), snapshots) << "one object: nothing, no snapshot";
}

TEST_F(MainWindowArrange, RotationWrapsAndPrintSizesFollowTheControlsShape) {
  const String portrait = WriteJpeg(u"portrait.jpg", 30, 40);
  TQB_Page& page = PageWith({{portrait, {0, 0, 30000, 40000}}});
  TfrmAlbumMain& w = Window();
  w.CurrentCanvas()->Select(Photo(page, 0).FlexControl());
  // Rotation counts quarter turns from 0 to 3. Four clockwise turns go 1, 2, 3 and back to 0, and
  // one turn the other way from 0 must give 3 and not -1.
  for (int i = 0; i < 4; ++i) w.Action(u"actPic_RotateClockwise")->Execute();
  EXPECT_EQ(Photo(page, 0).Rotation, 0);
  w.CurrentCanvas()->Select(Photo(page, 0).FlexControl());
  w.Action(u"actPic_RotateCounterClockwise")->Execute();
  EXPECT_EQ(Photo(page, 0).Rotation, 3);
  w.CurrentCanvas()->Select(Photo(page, 0).FlexControl());
  // The turn is undone before the print size is chosen, so that the photo is upright again, 30000
  // wide and 40000 high.
  w.Action(u"actPic_ResetRotateFlip")->Execute();

  w.CurrentCanvas()->Select(Photo(page, 0).FlexControl());
  // The submenu is looked up by its caption. The check on its 19 entries protects the fixed index
  // used below, which would otherwise pick another size if the list changed.
  TMenuItem* size = nullptr;
  TPopupMenu* menu = w.Menu(u"pmPicture");
  for (int i = 0; i < menu->Count(); ++i)
    if (menu->Items(i).Caption == u"写真サイズ") size = &menu->Items(i);
  ASSERT_NE(size, nullptr);
  ASSERT_EQ(size->Count(), 19);
  // An upright photo takes the shorter side as its width, so 89 x 127 becomes 89000 by 127000, a
  // thousand document units to each unit in the menu.
  size->Items(1).Click();  // "Ｌ版 89 x 127"
  EXPECT_EQ(Photo(page, 0).FixedWidth, 89000);
  EXPECT_EQ(Photo(page, 0).FixedHeight, 127000);
}

TEST_F(MainWindowArrange, CutWithTheLinkedMemoThenPasteTwice) {
  TQB_Page& page = ThreeSelected({10000, 10000, 40000, 30000}, {100000, 0, 40000, 30000}, {200000, 0, 40000, 30000});
  TfrmAlbumMain& w = Window();
  TFlexPanel& canvas = *w.CurrentCanvas();
  canvas.UnselectAll();
  // After the cut this pointer serves only as an address to look up in AllPhotos, and it must not
  // be followed. That is why the GUID is copied out first.
  TQB_Photo* photo = &Photo(page, 0);
  const String guid = photo->GUID;
  w.CurrentCanvas()->Select(photo->FlexControl());
  w.Action(u"actPic_CreateLinkedMemo")->Execute();
  ASSERT_EQ(page.MemoList().Count(), 1);
  TQB_Memo* memo = page.MemoList().GetItem(0);
  EXPECT_EQ(memo->Text, u"このメモは写真「p.jpg」にリンクされたメモです。ダブルクリックでメモの編集が可能です。");
  EXPECT_EQ(memo->LinkedPhoto, guid);
  // The memo leaves the page together with its photo, so its position is kept here to compare with
  // the second paste.
  const int memoLeft = memo->Left;

  canvas.UnselectAll();
  canvas.Select(photo->FlexControl());
  w.Action(u"actPic_Cut")->Execute();
  EXPECT_EQ(page.Photos().Count(), 2);
  EXPECT_EQ(page.MemoList().Count(), 0) << "the linked memo goes with its photo";
  EXPECT_EQ(w.Albums()->AllPhotos().IndexOfObject(photo), -1);

  // The context menu's handler runs before Enabled is read, as it would when the user opens the
  // menu.
  w.FlexPanel1ContextPopup();
  EXPECT_TRUE(w.Action(u"actPic_Paste")->Enabled);
  w.Action(u"actPic_Paste")->Execute();
  w.Action(u"actPic_Paste")->Execute();
  ASSERT_EQ(page.Photos().Count(), 4);
  ASSERT_EQ(page.MemoList().Count(), 2);
  // Two photos were left after the cut, so the pastes are found at index 2 and 3.
  TQB_Photo* first = page.Photos().GetItem(2);
  TQB_Photo* second = page.Photos().GetItem(3);
  EXPECT_EQ(first->GUID, guid) << "the first paste after a cut keeps identity";
  EXPECT_NE(second->GUID, guid);
  // The second paste is a true copy: it has a new GUID and lies 20000 further right and down, at
  // 30000 each, so that it does not cover the first.
  EXPECT_EQ(second->Left, 10000 + 20000);
  EXPECT_EQ(second->Top, 10000 + 20000);
  EXPECT_EQ(page.MemoList().GetItem(1)->Left, memoLeft + 20000);
  EXPECT_EQ(page.MemoList().GetItem(1)->LinkedPhoto, second->GUID) << "the pasted memo follows its new photo";
  EXPECT_NE(page.MemoList().GetItem(1)->GUID, page.MemoList().GetItem(0)->GUID);
  EXPECT_NE(second->FlexControl(), nullptr);
}

TEST_F(MainWindowArrange, CopyOrDeleteWithNothingSelectedSaysSoOnce) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  w.Action(u"actPic_Copy")->Execute();
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Text, u"写真またはメモが選択されていません。");
  EXPECT_EQ(FMessages[0].HelpContext, 200);
  // A copy without a selection must leave nothing to paste, so the menu is opened once more to see
  // that the paste command is off.
  w.FlexPanel1ContextPopup();
  EXPECT_FALSE(w.Action(u"actPic_Paste")->Enabled) << "both buffers stay empty";
}

TEST_F(MainWindowArrange, ThePageTitleMemoIsOnlyHiddenByCutAndDelete) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  // The title memo belongs to the page and outlives the delete command, which only hides it and
  // drops its control. The reference therefore stays usable to the end of the test.
  TQB_Memo& title = w.CurrentPage()->PageCaption();
  w.CurrentCanvas()->Select(title.FlexControl());
  w.Action(u"actPic_Delete")->Execute();
  EXPECT_FALSE(title.Visible);
  EXPECT_EQ(title.FlexControl(), nullptr);
  w.Action(u"actComment_PageTitleToggle")->Execute();
  EXPECT_TRUE(title.Visible);
  EXPECT_NE(title.FlexControl(), nullptr);
}

TEST_F(MainWindowArrange, ANewMemoIsCentredOnThePage) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  w.Action(u"actComment_New")->Execute();
  ASSERT_EQ(w.CurrentPage()->MemoList().Count(), 1);
  TQB_Memo* memo = w.CurrentPage()->MemoList().GetItem(0);
  // The new memo is 100000 by 30000, so its middle is at 160000 + 50000 = 210000 across and 133500
  // + 15000 = 148500 down.
  EXPECT_EQ(memo->Left, 160000);
  EXPECT_EQ(memo->Top, 133500);
  EXPECT_EQ(memo->Width, 100000);
  EXPECT_EQ(memo->Height, 30000);
  EXPECT_EQ(memo->Text, u"新規メモ\r\nダブルクリックして編集");
  EXPECT_TRUE(memo->ShowUnderLines);
  EXPECT_EQ(memo->FlexControl()->Name(), u"MyFlexMemo");
  w.Action(u"actComment_SelectAll")->Execute();
  EXPECT_EQ(w.CurrentCanvas()->SelectedCount(), 1) << "the page title is not among all memos";
}

TEST_F(MainWindowArrange, ASecondLinkedMemoForOnePhotoIsRefusedAndCommentsFlowToLinkedMemos) {
  const String f = WriteJpeg(u"p.jpg", 40, 30);
  TQB_Page& page = PageWith({{f, {0, 0, 40000, 30000}}});
  TfrmAlbumMain& w = Window();
  TQB_Photo& photo = Photo(page, 0);
  // The comment is set before the memo is made, so the memo starts with this text and not with the
  // standard text about the linked photo.
  photo.Comment = u"夏の海";
  w.CurrentCanvas()->Select(photo.FlexControl());
  w.Action(u"actPic_CreateLinkedMemo")->Execute();
  w.CurrentCanvas()->Select(photo.FlexControl());
  // The shooting-data command also makes a linked memo, so it meets the same limit of one for each
  // photo. It shows a message and leaves the first memo's text alone.
  w.Action(u"actPic_createExifMemo")->Execute();
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Text, u"写真「p.jpg」には既にリンク済みのメモがあります。");
  ASSERT_EQ(page.MemoList().Count(), 1);
  EXPECT_EQ(page.MemoList().GetItem(0)->Text, u"夏の海");
  EXPECT_EQ(page.MemoList().GetItem(0)->Left, 100);

  photo.Comment = u"夏の山";
  // The new comment has to reach two places: the text stored in the memo and the caption of the
  // control that draws it.
  w.SyncLinkedMemos();
  TQB_Memo* memo = page.MemoList().GetItem(0);
  EXPECT_EQ(memo->Text, u"夏の山");
  EXPECT_EQ(static_cast<TMyFlexMemo*>(memo->FlexControl())->MemoProp()->Caption(), u"夏の山");
}

TEST(ShootingDataText, ReadsTheCameraAndExposureOfAFixturePhoto) {
  const String file = PhotoFixturesDir() + u"Canon_40D.jpg";
  // The photo comes from a shared folder that may be absent. The test is then skipped and does not
  // fail.
  if (!FileExists(file)) GTEST_SKIP() << "the shared photo fixtures are not here";
  EXPECT_EQ(BuildExifMemoText(file),
            u"ファイル: Canon_40D.jpg\r\n日時: 2008/05/30 15:56:01\r\nカメラ: Canon EOS 40D\r\n"
            u"露光時間: 1/160s \r\n絞り: f/7.1\r\n焦点距離: 135mm\r\nISO: 100\r\n露光制御: マニュアル\r\n"
            u"測光モード: 分割測光\r\n");
}

TEST_F(MainWindowArrange, ShootingDataOfFilesWithoutOrWithBrokenExif) {
  const String plain = WriteJpeg(u"plain.jpg", 8, 8);
  EXPECT_EQ(BuildExifMemoText(plain), u"") << "no Exif: no text";
  // A JPEG whose APP1 claims Exif but holds garbage.
  std::string bytes = Bytes(plain);
  const std::string app1 = std::string("\xFF\xE1\x00\x10", 4) + "Exif" + std::string(2, '\0') + "II*\x00\x08\x00\x00\x00";
  // Offset 2 is just behind the JPEG's two-byte start marker, so the new segment is the first one
  // a reader meets.
  bytes.insert(2, app1.substr(0, 4 + 0x10 - 2));
  // A restored file is named after its backup entry, folder macro first: the user reads the name
  // without the macro, as the album tree shows it.
  const struct {
    // A macro is dropped only at the start of the name, and in any letter case. In the last case
    // it stands behind an "a" and stays in the line.
    String name, line;
  } cases[] = {
      {u"broken.jpg", u"ファイル: broken.jpg\r\n"},
      {u"%MyPictures%京都旅行--IMG_0110.jpg", u"ファイル: 京都旅行--IMG_0110.jpg\r\n"},
      {u"%mydocuments%d.jpg", u"ファイル: d.jpg\r\n"},
      {u"a%MyPictures%b.jpg", u"ファイル: a%MyPictures%b.jpg\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.name));
    const String broken = FHome.File(c.name);
    WriteTestFile(broken, bytes);
    EXPECT_EQ(BuildExifMemoText(broken), c.line);
  }
}

// After the photo-list command, the album tree shows the photos' titles and linked memos show
// their photos' comments.
TEST_F(MainWindowArrange, ThePhotoListCommandBringsTreeCaptionsAndLinkedMemosInLine) {
  TQB_Page& page = ThreeSelected({10000, 10000, 40000, 30000}, {100000, 0, 40000, 30000}, {200000, 0, 40000, 30000});
  TfrmAlbumMain& w = Window();
  w.CurrentCanvas()->UnselectAll();
  TQB_Photo* photo = &Photo(page, 0);
  w.CurrentCanvas()->Select(photo->FlexControl());
  w.Action(u"actPic_CreateLinkedMemo")->Execute();
  ASSERT_EQ(page.MemoList().Count(), 1);
  // The fields are set on the photo directly, past any command, so the command below has to bring
  // the tree and the memo up to date.
  photo->Title = u"海辺";
  photo->Comment = u"夕方の海";
  w.Action(u"actAlbum_ListAndShare")->Execute();

  auto& tree = *static_cast<TTreeView*>(w.FindComponent(u"tvAlbum"));
  std::vector<String> captions;
  // Nodes are matched by the photo they point at, not by their text. Comparing the whole list also
  // shows that the photo has exactly one node.
  std::function<void(TTreeNode*)> walk = [&](TTreeNode* node) {
    if (node->Data == photo) captions.push_back(node->Text());
    for (int i = 0; i < node->Count(); ++i) walk(node->Item(i));
  };
  for (int i = 0; i < tree.RootCount(); ++i) walk(tree.Root(i));
  EXPECT_EQ(captions, std::vector<String>{u"海辺"});
  const TQB_Memo* memo = page.MemoList().GetItem(0);
  EXPECT_EQ(memo->Text, u"夕方の海");
  ASSERT_NE(memo->FlexControl(), nullptr);
  EXPECT_EQ(static_cast<TMyFlexMemo*>(memo->FlexControl())->MemoProp()->Caption(), u"夕方の海");
}
