// Photo import and re-layout over pages, and editing through the album tree (renaming, node
// drops).
#include "MainWindowFixture.h"

#include "canvas/panel/FlexPanel.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/windows/Application.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/TreeView.h"
#include "support/GeneratedPictures.h"

#include <map>
#include <set>

namespace {
// The tests import generated files, then read the result back from the album model through
// PhotosPerPage and from the album tree through NodeOf. Both look at the window's current state on
// each call, so they can be used again after an import, an undo or a rebuild of the tree.
class MainWindowImport : public MainWindowFixture {
protected:
  // The names start at f0.jpg on every call, so a second call writes the first files again and
  // returns the same paths.
  std::vector<String> Files(int n, int w = 40, int h = 30) {
    std::vector<String> files;
    for (int i = 0; i < n; ++i) files.push_back(WriteJpeg(u"f" + IntToStr(i) + u".jpg", w, h));
    return files;
  }
  // Counts in page order for the current album; a page without photos gives 0 and still takes its
  // place in the result.
  std::vector<int> PhotosPerPage() {
    std::vector<int> counts;
    TQB_Album* album = Window().CurrentAlbum();
    for (int i = 0; i < album->Count(); ++i) counts.push_back(album->GetItem(i)->Photos().Count());
    return counts;
  }
  TTreeView& Tree() { return *static_cast<TTreeView*>(Window().FindComponent(u"tvAlbum")); }
  // The first node whose data is object, in tree order.
  TTreeNode* NodeOf(const void* object) {
    // A std::function and not a plain auto lambda, because the search calls itself by name. It
    // looks at a node before its children and gives null when the branch has no match.
    std::function<TTreeNode*(TTreeNode*)> find = [&](TTreeNode* n) -> TTreeNode* {
      if (n->Data == object) return n;
      for (int i = 0; i < n->Count(); ++i)
        if (TTreeNode* hit = find(n->Item(i))) return hit;
      return nullptr;
    };
    for (int i = 0; i < Tree().RootCount(); ++i)
      if (TTreeNode* hit = find(Tree().Root(i))) return hit;
    return nullptr;
  }
};
}  // namespace

TEST_F(MainWindowImport, OneLandscapeFileTakesThePrintSizeWithoutAsking) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  const std::vector<String> one = {WriteJpeg(u"land.jpg", 400, 300)};
  w.ImportOrRelayoutPhotos(&one, true);
  ASSERT_EQ(w.CurrentPage()->Photos().Count(), 1);
  TQB_Photo* photo = w.CurrentPage()->Photos().GetItem(0);
  // A landscape picture of 400 x 300 gets 127000 x 89000. The portrait one in the next test gets
  // the same two numbers the other way round.
  EXPECT_EQ(photo->Width, 127000);
  EXPECT_EQ(photo->Height, 89000);
  EXPECT_EQ(photo->FixedWidth, 127000);
  EXPECT_EQ(photo->FixedHeight, 89000);
  EXPECT_FALSE(photo->PosNotSet);
  EXPECT_LT(photo->Left, 210000);
  EXPECT_LT(photo->Top, 148500);
  // The import must also enter the path in the index of all photos, not only place the photo on
  // the page.
  EXPECT_GE(w.Albums()->AllPhotos().IndexOf(one[0]), 0);
}

TEST_F(MainWindowImport, AFileDroppedFromTheFileManagerLandsOnTheCurrentPage) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  ASSERT_TRUE(w.OnDropFiles);
  w.OnDropFiles({WriteJpeg(u"drop.jpg", 30, 40)});
  ASSERT_EQ(w.CurrentPage()->Photos().Count(), 1);
  EXPECT_EQ(w.CurrentPage()->Photos().GetItem(0)->FixedWidth, 89000);
  EXPECT_EQ(w.CurrentPage()->Photos().GetItem(0)->FixedHeight, 127000);
}

TEST_F(MainWindowImport, TwentyFilesOnNewPagesOfSix) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  w.AddPage();
  // Back to the first page, so that the new pages have to go between it and the page just added.
  w.ShowPage(w.CurrentAlbum(), 0, true);
  TQB_Page* following = w.CurrentAlbum()->GetItem(1);
  const std::vector<String> files = Files(20);
  TOrganizeChoice choice;
  choice.NewPages = true;
  choice.AutoNewPage = true;
  choice.PerPage = 6;
  w.ImportOrRelayoutWith(&files, true, choice);
  // Twenty files at six a page make 6 + 6 + 6 + 2, four new pages. The leading 0 is the page that
  // was current, left empty because NewPages is set; the last 0 is the page that followed, now at
  // index 1 + 4 = 5.
  EXPECT_EQ(PhotosPerPage(), (std::vector<int>{0, 6, 6, 6, 2, 0}));
  EXPECT_EQ(w.CurrentAlbum()->ActivePageIdx, 1) << "the first new page is shown";
  EXPECT_EQ(w.CurrentAlbum()->GetItem(5), following) << "the page that followed stays after them";
}

TEST_F(MainWindowImport, AFullPageSendsNewPhotosToNewPagesRightAfterIt) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  // NewPages and PerPage keep their defaults here: the first six photos go on the current page and
  // fill it.
  TOrganizeChoice choice;
  choice.AutoNewPage = true;
  const std::vector<String> six = Files(6);
  w.ImportOrRelayoutWith(&six, true, choice);
  w.AddPage();
  w.ShowPage(w.CurrentAlbum(), 0, true);
  // These are the paths of the first two photos again; a file already in the album is still
  // imported as a new photo.
  const std::vector<String> two = Files(2);
  w.ImportOrRelayoutWith(&two, true, choice);
  // The two photos that no longer fit get a page at index 1, ahead of the empty page added before,
  // which moves to index 2.
  EXPECT_EQ(PhotosPerPage(), (std::vector<int>{6, 2, 0}));
}

TEST_F(MainWindowImport, RelayoutSpreadsOrGathersThePhotosOfAllPages) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  TOrganizeChoice spread;
  spread.NewPages = true, spread.AutoNewPage = true, spread.PerPage = 3;
  const std::vector<String> files = Files(10);
  w.ImportOrRelayoutWith(&files, true, spread);  // pages: 0, 3, 3, 3, 1
  TQB_Album* album = w.CurrentAlbum();
  // The test takes over the empty first page: it is removed from the album first and deleted
  // after, so the album never holds a pointer to a deleted page.
  std::unique_ptr<TQB_Page> empty(album->GetItem(0));
  album->Remove(empty.get());
  empty.reset();
  EXPECT_EQ(PhotosPerPage().size(), 4u);
  // Identity is kept as a GUID and a position, not as pointers, so the checks do not depend on the
  // photo objects surviving the relayout.
  const String firstGuid = album->GetItem(0)->Photos().GetItem(0)->GUID;
  const int firstLeft = album->GetItem(0)->Photos().GetItem(0)->Left;

  w.ShowPage(album, 0, true);
  TOrganizeChoice all;
  all.TargetPages = 2, all.AutoNewPage = true, all.PerPage = 4;
  // Null in place of a file list, with false, lays out the photos already in the album instead of
  // importing any.
  w.ImportOrRelayoutWith(nullptr, false, all);
  // Ten photos at four a page give 4 + 4 + 2, so the four pages become three.
  EXPECT_EQ(PhotosPerPage(), (std::vector<int>{4, 4, 2}));
  EXPECT_EQ(album->GetItem(0)->Photos().GetItem(0)->GUID, firstGuid) << "order and identity kept";
  EXPECT_EQ(album->GetItem(0)->Photos().GetItem(0)->Left, firstLeft) << "positions kept";

  // A memo on the last page checks that a page left without photos goes even when it carries
  // something else.
  album->GetItem(2)->MemoList().Add(new TQB_Memo());
  all.PerPage = 12;
  w.ImportOrRelayoutWith(nullptr, false, all);
  // Ten photos fit within the twelve allowed, so a single page remains.
  EXPECT_EQ(PhotosPerPage(), (std::vector<int>{10}));
}

TEST_F(MainWindowImport, UndoingBackToAnImportFindsThePhotosWhereThePageShowedThem) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  TOrganizeChoice choice;
  choice.NewPages = true, choice.AutoNewPage = true, choice.PerPage = 2;
  const std::vector<String> files = Files(4);
  w.ImportOrRelayoutWith(&files, true, choice);  // pages: 0, 2, 2; the first new page shown
  // Keyed by GUID so that positions can be matched after the undo, whatever objects then stand for
  // the photos.
  std::map<String, TPoint> placed;
  for (TQB_Page* page : *w.CurrentAlbum())
    for (TQB_Photo* photo : page->Photos()) {
      EXPECT_FALSE(photo->PosNotSet) << "placed on a page not shown too";
      placed[photo->GUID] = {photo->Left, photo->Top};
    }
  ASSERT_EQ(placed.size(), 4u);
  // For the page on show, the stored position must equal that of the drawn control; an undo
  // restores the stored one, so a difference would make photos jump.
  for (TQB_Photo* photo : w.CurrentPage()->Photos()) {
    const TRect shown = photo->FlexControl()->DocRect();
    EXPECT_EQ((TPoint{shown.Left, shown.Top}), (TPoint{photo->Left, photo->Top}));
  }

  // Adding a page gives the undo something to take back, and the state it returns to is the one
  // right after the import.
  w.AddPage();
  w.UndoLast();
  std::map<String, TPoint> restored;
  for (TQB_Page* page : *w.CurrentAlbum())
    for (TQB_Photo* photo : page->Photos()) restored[photo->GUID] = {photo->Left, photo->Top};
  EXPECT_EQ(restored, placed);
  // A set of coordinates drops duplicates, so a size of four means four different places counted
  // over both pages together.
  std::set<std::pair<int, int>> places;
  for (const auto& [guid, p] : restored) places.insert({p.X, p.Y});
  EXPECT_EQ(places.size(), 4u) << "not stacked on one place";
  EXPECT_EQ(places.count({0, 0}), 0u);
}

TEST_F(MainWindowImport, UndoKeepsTheIdsTheServiceGaveSoNothingIsUploadedTwice) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  TOrganizeChoice choice;
  choice.PerPage = 4;
  const std::vector<String> files = Files(2);
  w.ImportOrRelayoutWith(&files, true, choice);
  w.AddPage();
  // An upload writes its ids without a snapshot, after the last edit.
  TQB_Album* album = w.CurrentAlbum();
  const String guid = album->GUID;
  album->Photozo_AlbumID = 77;
  std::map<String, int> uploaded;
  int id = 500;
  // The assignments run from right to left: the first photo gets 501, the next 502, and the map
  // records the same number under the photo's GUID.
  for (TQB_Page* page : *album)
    for (TQB_Photo* photo : page->Photos()) uploaded[photo->GUID] = photo->Photozou_ID = ++id;
  ASSERT_EQ(uploaded.size(), 2u);

  w.UndoLast();
  // The album is found again by GUID after the undo; the earlier pointer is not used past this
  // point, as an undo may put other objects in its place.
  ASSERT_NE(w.Albums()->findAlbumByGUID(guid), nullptr);
  EXPECT_EQ(w.Albums()->findAlbumByGUID(guid)->Photozo_AlbumID, 77);
  EXPECT_EQ(w.CurrentAlbum()->Count(), 1) << "the added page is undone";
  std::map<String, int> restored;
  for (TQB_Page* page : *w.CurrentAlbum())
    for (TQB_Photo* photo : page->Photos()) restored[photo->GUID] = photo->Photozou_ID;
  // Ids set after the last snapshot must survive going back to it; with a plain restore they would
  // be lost.
  EXPECT_EQ(restored, uploaded);
}

TEST_F(MainWindowImport, PhotosThatCannotBeDecodedLeaveThePageAndAreNamedInOneMessage) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  const String good = WriteJpeg(u"good.jpg", 40, 30);
  const std::string jpeg = Bytes(good);
  const String corrupt = FHome.File(u"corrupt.jpg"), empty = FHome.File(u"empty.jpg"),
               truncated = FHome.File(u"truncated.jpg"), text = FHome.File(u"text.jpg");
  // The first four bytes are how a JPEG file begins, so the start looks right and only decoding
  // can tell that the rest is not a picture.
  WriteTestFile(corrupt, std::string("\xFF\xD8\xFF\xE0") + std::string(200, '\x5A'));
  WriteTestFile(empty, "");
  // The first third of a real JPEG: a valid header, with the picture data cut off.
  WriteTestFile(truncated, jpeg.substr(0, jpeg.size() / 3));
  WriteTestFile(text, "これは写真ではありません。\n");
  // The good file stands in the middle, so the import has to carry on after failures and fail
  // again after a success.
  const std::vector<String> files = {corrupt, empty, good, truncated, text};
  TOrganizeChoice choice;
  FMessages.clear();
  w.ImportOrRelayoutWith(&files, true, choice);

  ASSERT_EQ(w.CurrentPage()->Photos().Count(), 1);
  EXPECT_EQ(w.CurrentPage()->Photos().GetItem(0)->FilePath, good);
  // A refused photo must leave the index of all photos as well as the page.
  EXPECT_EQ(w.Albums()->AllPhotos().IndexOf(text), -1);
  ASSERT_EQ(FMessages.size(), 1u);
  // The names follow the order of the import, separated by a bare carriage return, and the good
  // file is not among them.
  EXPECT_EQ(FMessages[0].Text, u"次の写真ファイルは読み込めなかったため、ページから取り除きました：\r" + corrupt + u"\r" +
                                   empty + u"\r" + truncated + u"\r" + text);
  EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtError);

  // Many at once: a screenful of names, and how many more there were.
  std::vector<String> many;
  // Twenty-three empty files: the message names bad0 to bad19 and sums up the other 23 - 20 = 3.
  for (int i = 0; i < 23; ++i) {
    many.push_back(FHome.File(u"bad" + IntToStr(i) + u".jpg"));
    WriteTestFile(many.back(), "");
  }
  FMessages.clear();
  w.ImportOrRelayoutWith(&many, true, choice);
  ASSERT_EQ(FMessages.size(), 1u);
  String expected = u"次の写真ファイルは読み込めなかったため、ページから取り除きました：";
  for (int i = 0; i < 20; ++i) expected += u"\r" + many[i];
  EXPECT_EQ(FMessages[0].Text, expected + u"\rほか3個のファイル");
  EXPECT_EQ(w.CurrentPage()->Photos().Count(), 1);
}

// Scans of a page in fax coding (under a kilobyte), a smooth progressive 9,000 x 6,000 panorama and
// an EMF of 400 layers of the whole picture are drawn on the page; a picture beyond the limits on
// pictures is told as one that cannot be read, and an EMF too complex to draw even at its display
// picture's size as one that is, each naming its file in Japanese.
TEST_F(MainWindowImport, ScansPanoramasAndMetafilesAreDrawnAndRefusalsAreToldInJapanese) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  auto layers = [&](StringView name, int count) {
    WriteTestFile(FHome.File(name), LayeredMetafile(2000, count));
    return FHome.File(name);
  };
  const String photo = WriteJpeg(u"photo.jpg", 400, 300);
  const String scan = FHome.File(u"scan.tif"), panorama = FHome.File(u"panorama.jpg"), over = FHome.File(u"over.jpg");
  const std::string scanBytes = FaxScanTiff(2480, 3508, 0);
  // Makes sure the scan really is the hard case: 2480 x 3508, about 8.7 million pixels, from less
  // than a kilobyte, so the file's size says nothing about the work of drawing it.
  ASSERT_LT(scanBytes.size(), 1024u);
  WriteTestFile(scan, scanBytes);
  WriteTestFile(panorama, SmoothProgressiveJpeg(9000, 6000));
  // A JPEG's header claiming 20,000 x 20,000 pixels.
  WriteTestFile(over, JpegClaiming(Bytes(WriteJpeg(u"small.jpg", 16, 16)), 20000, 20000));
  const String poster = layers(u"poster.emf", 400);
  // Widened before the multiplication, so that the product is worked out in 64 bits.
  constexpr std::int64_t kDisplayPixels = std::int64_t(kQB_DisplayImageMaxSide) * kQB_DisplayImageMaxSide;
  // As many layers as amount to twice the permitted work at the display size. If the limit allowed
  // 100 full layers there, this would give 200, so even the reduced picture is refused. The count
  // follows the constants when they change.
  const String complex = layers(u"complex.emf", int(2 * kMaxMetafileWork / kDisplayPixels));
  const std::vector<String> files = {photo, scan, over, panorama, poster, complex};
  TOrganizeChoice choice;
  FMessages.clear();
  ASSERT_NO_THROW(w.ImportOrRelayoutWith(&files, true, choice));
  // The panorama's and the drawings' pictures are made off the GUI thread, the page shown
  // meanwhile.
  ServePagePictures();

  std::vector<String> shown;
  for (TQB_Photo* p : w.CurrentPage()->Photos()) {
    shown.push_back(p->FilePath);
    // The control alone would prove little; its graphic must exist and have a width, which holds
    // for pictures made off the GUI thread only once they have been served.
    auto* control = static_cast<TFlexPicture*>(p->FlexControl());
    ASSERT_NE(control, nullptr);
    const TGraphic* picture = control->PictureProp()->Graphic();
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->Width(), 0);
  }
  EXPECT_EQ(shown, (std::vector<String>{photo, scan, panorama, poster}));
  // One message for each reason, not for each file: first the unreadable picture, then the drawing
  // that is too complex.
  ASSERT_EQ(FMessages.size(), 2u);
  EXPECT_EQ(FMessages[0].Text, u"次の写真ファイルは読み込めなかったため、ページから取り除きました：\r" + over);
  EXPECT_EQ(FMessages[1].Text,
            u"次の写真ファイルは描画の量が上限を超えて途中までしか描けないため、ページから取り除きました：\r" + complex);
  EXPECT_EQ(FMessages[1].Type, TMsgDlgType::mtError);
  // Shown again, the page asks nothing more.
  FMessages.clear();
  w.ShowPage(w.CurrentAlbum(), 0, false);
  EXPECT_TRUE(FMessages.empty());
}

TEST_F(MainWindowImport, RenamingInTheTreeByLevel) {
  const String f = WriteJpeg(u"p.jpg", 40, 30);
  TQB_Page& page = PageWith({{f, {0, 0, 40000, 30000}}});
  TfrmAlbumMain& w = Window();
  TQB_Album* album = w.CurrentAlbum();
  TTreeNode* albumNode = NodeOf(album);
  ASSERT_NE(albumNode, nullptr);
  // The spaces around the name are trimmed before it becomes the title.
  Tree().SimulateEdit(albumNode, u"  旅行  ");
  EXPECT_EQ(album->Title, u"旅行");
  EXPECT_EQ(page.PageCaption().Text, u"旅行 - Page-1") << "the shown page's title memo follows";
  // The node is looked up again and not kept from above, so the test does not depend on nodes
  // surviving a rename.
  Tree().SimulateEdit(NodeOf(album), u"   ");
  EXPECT_EQ(album->Title, u"旅行") << "an empty name changes nothing";
  Tree().SimulateEdit(NodeOf(&page), u"海");
  EXPECT_EQ(page.Title, u"海");
  TQB_Photo* photo = page.Photos().GetItem(0);
  Tree().SimulateEdit(NodeOf(photo), u"波");
  EXPECT_EQ(photo->Title, u"波");
  // Renaming a photo reaches its control's hint as well as its title.
  EXPECT_EQ(photo->FlexControl()->Hint(), u"波");

  w.RebuildAlbumTree();
  TTreeNode* group = NodeOf(album)->Parent();
  EXPECT_EQ(group->Text(), u"グループ名未設定");
  Tree().SimulateEdit(group, u"家族");
  // The caption of this node only stands for an empty group name, so the album must keep the empty
  // name and not take over the edit.
  EXPECT_EQ(album->GroupName, u"") << "the unnamed group's node is not editable";
}

// Renaming through the keyboard on the shown window: F2 on the selected album opens the editor,
// and Ctrl+V pastes into it instead of pasting the copied photo on the page; Return renames the
// album.
TEST_F(MainWindowImport, F2RenamesTheSelectedAlbumWithAPastedName) {
  TQB_Page& page = PageWith({{WriteJpeg(u"p.jpg", 40, 30), {0, 0, 40000, 30000}}});
  TfrmAlbumMain& w = Window();
  w.CurrentCanvas()->Select(page.Photos().GetItem(0)->FlexControl());
  w.Action(u"actPic_Copy")->Execute();
  // Pasting a photo has to be possible at this point; otherwise an unchanged page at the end would
  // prove nothing about where Ctrl+V went.
  ASSERT_TRUE(w.Action(u"actPic_Paste")->Enabled);
  TQB_Album* album = w.CurrentAlbum();
  TTreeNode* node = NodeOf(album);
  ASSERT_NE(node, nullptr);
  Tree().SetFocus();
  Tree().SetSelected(node);
  Application()->ProcessMessages();
  const int snapshots = w.UndoCount();
  // Replaces the copied photo on the clipboard with the text that the editor is to receive.
  SetClipboardText(u"北海道の旅");
  // The function keys have consecutive codes, so this is F2.
  SimulateWindowKey(w, VK_F1 + 1);
  EXPECT_EQ(Tree().Editing(), node);
  SimulateWindowKey(w, 'V', ssCtrl);
  SimulateWindowKey(w, VK_RETURN, 0, u"\r");
  Application()->ProcessMessages();
  EXPECT_EQ(album->Title, u"北海道の旅");
  EXPECT_EQ(Tree().Editing(), nullptr);
  EXPECT_EQ(page.Photos().Count(), 1) << "nothing was pasted on the page";
  // Neither the rename nor the paste into the editor takes an undo snapshot.
  EXPECT_EQ(w.UndoCount(), snapshots);
  EXPECT_TRUE(FMessages.empty());
}

TEST_F(MainWindowImport, DroppingPagesAndAlbumsInTheTree) {
  PageWith({});
  TfrmAlbumMain& w = Window();
  TQB_Album* first = w.CurrentAlbum();
  first->GroupName = u"家族";
  w.AddPage();
  TQB_Page* moving = first->GetItem(1);
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Album* second = w.CurrentAlbum();
  EXPECT_EQ(second->GroupName, u"家族") << "a new album joins the current album's group";
  // Without a group name the second album's node hangs under the unnamed group, which the last
  // drop needs as its target.
  second->GroupName.clear();
  const String f = WriteJpeg(u"p.jpg", 40, 30);
  const std::vector<String> one = {f};
  w.ImportOrRelayoutPhotos(&one, true);
  TQB_Photo* photo = second->GetItem(0)->Photos().GetItem(0);

  // A drop on a photo counts as a drop on its page: the moved page takes index 0 in the second
  // album and leaves the first with one page.
  EXPECT_TRUE(Tree().SimulateDrop(NodeOf(moving), NodeOf(photo)));
  EXPECT_EQ(second->IndexOf(moving), 0) << "at the photo's page's index";
  EXPECT_EQ(first->Count(), 1);
  EXPECT_EQ(w.CurrentPage(), moving);

  EXPECT_FALSE(Tree().SimulateDrop(NodeOf(photo), NodeOf(first))) << "photos are not dropped";
  TTreeNode* noGroup = NodeOf(second)->Parent();
  ASSERT_EQ(noGroup->Text(), u"グループ名未設定");
  EXPECT_TRUE(Tree().SimulateDrop(NodeOf(first), noGroup));
  // The drop copies the caption as it is, so the album goes from 家族 to a group literally named
  // like the placeholder and not to an empty name.
  EXPECT_EQ(first->GroupName, u"グループ名未設定") << "the unnamed group's caption becomes the name";
}
