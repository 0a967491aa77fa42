// The folder tree of the watch folders and the thumbnail view it fills; IPTC captions in the
// shooting-data text and as photo titles; album deletion and the new album's group.
#include "MainWindowFixture.h"

#include "app/FrmQB_ImportPhoto.h"
#include "app/ShootingData.h"
#include "controls/panels/PageControl.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/String.h"
#include "platform/windows/TreeView.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A JPEG with an IPTC caption (record 2, dataset 120) of the given bytes in its APP13 block.
std::string WithCaption(std::string jpeg, const std::string& caption) {
  std::string iptc = std::string("\x1C\x02\x78", 3);
  iptc += static_cast<char>(caption.size() >> 8);
  iptc += static_cast<char>(caption.size() & 0xFF);
  iptc += caption;
  std::string block = "8BIM";
  block += std::string("\x04\x04\x00\x00", 4);
  for (int shift : {24, 16, 8, 0}) block += static_cast<char>((iptc.size() >> shift) & 0xFF);
  block += iptc;
  if (block.size() % 2) block += '\0';
  std::string payload = std::string("Photoshop 3.0\0", 14) + block;
  const size_t length = payload.size() + 2;
  std::string segment = std::string("\xFF\xED", 2);
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xFF);
  segment += payload;
  jpeg.insert(2, segment);
  return jpeg;
}

class MainWindowFolders : public MainWindowFixture {
protected:
  TTreeView& Folders() { return *static_cast<TTreeView*>(Window().FindComponent(u"tvFolders")); }
};
}  // namespace

TEST_F(MainWindowFolders, WatchFoldersLoadOneLevelAtATimeAndFillTheThumbnailView) {
  const String root = FHome.File(u"watch");
  WriteTestFile(root + u"/trip/day1/a.jpg", "x");
  WriteTestFile(root + u"/trip/b.jpg", "x");
  WriteTestFile(root + u"/empty/readme.txt", "x");
  TfrmAlbumMain& w = Window();
  w.Albums()->WatchFolders().Add(root);
  w.Albums()->WatchFolders().Add(FHome.File(u"missing"));
  w.BuildFolderTree();
  // Ours come after the watch folders of the sample project.
  const int n = Folders().RootCount();
  ASSERT_GE(n, 2);
  TTreeNode* watch = Folders().Root(n - 2);
  TTreeNode* missing = Folders().Root(n - 1);
  EXPECT_EQ(watch->Text(), u"watch");
  TTreeNode* trip = nullptr;
  for (int i = 0; i < watch->Count(); ++i)
    if (watch->Item(i)->Text() == u"trip") trip = watch->Item(i);
  ASSERT_NE(trip, nullptr);
  EXPECT_TRUE(trip->HasChildren()) << "an expander before it was ever expanded";
  EXPECT_EQ(trip->Count(), 0);
  Folders().SimulateExpand(trip);
  ASSERT_EQ(trip->Count(), 1) << "expanding loads exactly one level";
  EXPECT_EQ(trip->Item(0)->Text(), u"day1");
  EXPECT_EQ(trip->Item(0)->Count(), 0);
  EXPECT_EQ(missing->Count(), 0) << "a missing watch folder has no children";
  EXPECT_FALSE(missing->HasChildren());

  auto* pc = static_cast<TAdvPageControl*>(w.FindComponent(u"pcMain"));
  pc->SetActivePage(static_cast<TAdvTabSheet*>(w.FindComponent(u"tabFolders")));
  w.pcMainChange();
  Folders().SimulateSelect(trip);
  auto* view = static_cast<TImageListView*>(w.FindComponent(u"ilvFolder"));
  EXPECT_EQ(view->Items().Count(), 1) << "the view shows the selected folder's pictures";
}

TEST_F(MainWindowFolders, CaptionsInUtf8OrTheSystemCodePageBecomeTitlesAndShootingData) {
  const String utf8 = FHome.File(u"utf8.jpg"), sjis = FHome.File(u"sjis.jpg");
  const std::string plain = Bytes(WriteJpeg(u"plain.jpg", 40, 30));
  WriteTestFile(utf8, WithCaption(plain, StringToUtf8(u"夕焼けの海")));
  WriteTestFile(sjis, WithCaption(plain, StringToAnsi(u"花火大会")));
  EXPECT_EQ(ReadIptcCaption(utf8), u"夕焼けの海");
  EXPECT_EQ(ReadIptcCaption(sjis), u"花火大会");
  EXPECT_EQ(ReadIptcCaption(FHome.File(u"plain.jpg")), u"");
  EXPECT_EQ(BuildExifMemoText(utf8), u"") << "no Exif block: no shooting data at all";

  TQB_Page& page = PageWith({{utf8, {0, 0, 40000, 30000}}});
  EXPECT_EQ(page.Photos().GetItem(0)->Title, u"夕焼けの海") << "an untitled photo takes its caption";
}

TEST_F(MainWindowFolders, DeletingTheOnlyAlbumLeavesAnUntitledOne) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_RemoveSampleAlbums")->Execute();
  FMessages.clear();
  while (w.Albums()->Count() > 1) w.Albums()->Remove(w.Albums()->GetItem(0));
  TQB_Album* only = w.Albums()->GetItem(0);
  w.ShowPage(only, 0, true);
  auto& tree = *static_cast<TTreeView*>(w.FindComponent(u"tvAlbum"));
  tree.SimulateSelect(tree.Root(0)->Item(0));
  w.Action(u"actAlbum_Delete")->Execute();
  ASSERT_EQ(w.Albums()->Count(), 1);
  EXPECT_NE(w.Albums()->GetItem(0), only);
  EXPECT_EQ(w.Albums()->GetItem(0)->Title, u"名称未設定アルバム");
  EXPECT_EQ(tree.Root(0)->Item(0)->Text(), u"名称未設定アルバム");
}

namespace {
class MainWindowFolderView : public MainWindowFolders {
protected:
  // A watch folder with the given subfolders (in that order of creation) and the tree built.
  TTreeNode* WatchWith(const std::vector<String>& folders) {
    const String root = FHome.File(u"watch");
    std::filesystem::create_directories(StringToUtf8(root));
    for (const String& f : folders) std::filesystem::create_directories(StringToUtf8(root + u"/" + f));
    TfrmAlbumMain& w = Window();
    w.Albums()->WatchFolders().Add(root);
    w.BuildFolderTree();
    auto* pc = static_cast<TAdvPageControl*>(w.FindComponent(u"pcMain"));
    pc->SetActivePage(static_cast<TAdvTabSheet*>(w.FindComponent(u"tabFolders")));
    w.pcMainChange();
    return Folders().Root(Folders().RootCount() - 1);
  }
  static TTreeNode* Child(TTreeNode* node, StringView text) {
    for (int i = 0; i < node->Count(); ++i)
      if (node->Item(i)->Text() == text) return node->Item(i);
    return nullptr;
  }
  TImageListView& View() { return *static_cast<TImageListView*>(Window().FindComponent(u"ilvFolder")); }
  int MadeCount() {
    int made = 0;
    for (int i = 0; i < View().Items().Count(); ++i) made += View().Items()[i]->Maked() ? 1 : 0;
    return made;
  }
};
}  // namespace

TEST_F(MainWindowFolderView, SubfoldersAreListedByNameAsThePhotosAre) {
  // Created in name order: the file system lists them in an order of its own.
  const std::vector<String> names{u"2019-12", u"2020-01", u"2020-02", u"a9", u"a10", u"B", u"c", u"d0505",
                                  u"d1489", u"d1941"};
  for (const String& name : names) std::filesystem::create_directories(StringToUtf8(FHome.File(u"watch/d1941/") + name));
  TTreeNode* root = WatchWith(names);
  ASSERT_EQ(root->Count(), int(names.size()));
  for (int i = 0; i < root->Count(); ++i) EXPECT_EQ(root->Item(i)->Text(), names[std::size_t(i)]) << i;
  TTreeNode* deeper = Child(root, u"d1941");
  ASSERT_NE(deeper, nullptr);
  Folders().SimulateExpand(deeper);
  ASSERT_EQ(deeper->Count(), int(names.size()));
  for (int i = 0; i < deeper->Count(); ++i) EXPECT_EQ(deeper->Item(i)->Text(), names[std::size_t(i)]) << i;
}

// A folder of a few hundred pictures without Exif thumbnails is listed at once; the window
// answers (a tab change) before the last thumbnail is made, and closing it does not wait for them.
TEST_F(MainWindowFolderView, AFolderIsListedAtOnceAndTheWindowAnswersWhileThumbnailsAreMade) {
  constexpr int kPhotos = 300;
  TPixelImage picture(640, 480);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      picture.SetPixel(x, y, 0xFF000000u | std::uint32_t(x & 0xFF) << 16 | std::uint32_t(y & 0xFF) << 8 | 0x40u);
  const std::string jpeg = Bytes(WriteJpeg(u"one.jpg", picture));
  for (int i = 0; i < kPhotos; ++i) WriteTestFile(FHome.File(u"watch/many/p") + IntToStr(1000 + i) + u".jpg", jpeg);
  TTreeNode* many = Child(WatchWith({}), u"many");
  ASSERT_NE(many, nullptr);
  TfrmAlbumMain& w = Window();
  auto* pc = static_cast<TAdvPageControl*>(w.FindComponent(u"pcMain"));
  Folders().SimulateSelect(many);
  ASSERT_EQ(View().Items().Count(), kPhotos) << "listed at once";
  EXPECT_LT(MadeCount(), kPhotos);
  int madeWhenAnswered = -1;
  Application()->Queue([&] {
    pc->SetActivePage(static_cast<TAdvTabSheet*>(w.FindComponent(u"tabAlbums")));
    w.pcMainChange();
    madeWhenAnswered = MadeCount();
  });
  for (int guard = 0; guard < 200000 && (View().Making() || madeWhenAnswered < 0); ++guard) {
    Application()->ProcessMessages();
    CheckSynchronize(5);
  }
  ASSERT_GE(madeWhenAnswered, 0);
  EXPECT_LT(madeWhenAnswered, kPhotos) << "the tab change waited for the thumbnails";
  EXPECT_EQ(MadeCount(), kPhotos);

  // Shown again, they come from the cache at once; another folder shown while its thumbnails are
  // made stops the work on it, and so does closing the window.
  constexpr std::int64_t kRecord = 20 + 54 + 90 * 120 * 3;  // a 120 x 90 bitmap
  const String cache = View().TempFileName();
  for (int i = 0; i < kPhotos; ++i) WriteTestFile(FHome.File(u"watch/more/q") + IntToStr(1000 + i) + u".jpg", jpeg);
  w.BuildFolderTree();
  TTreeNode* root = Folders().Root(Folders().RootCount() - 1);
  Folders().SimulateSelect(Child(root, u"many"));
  EXPECT_EQ(MadeCount(), kPhotos);
  const std::int64_t before = FileSize(cache);
  Folders().SimulateSelect(Child(root, u"more"));
  EXPECT_TRUE(View().Making());
  Folders().SimulateSelect(Child(root, u"many"));
  EXPECT_EQ(MadeCount(), kPhotos);
  for (int guard = 0; guard < 200000 && View().Making(); ++guard) {
    Application()->ProcessMessages();
    CheckSynchronize(5);
  }
  EXPECT_LT(FileSize(cache) - before, kPhotos * kRecord) << "the folder left was not made whole";
  Folders().SimulateSelect(Child(root, u"more"));
  ASSERT_TRUE(View().Making());
  FreeWindow();
  EXPECT_LT(FileSize(cache) - before, kPhotos * kRecord) << "the window closed without making the rest";
}

// A folder that cannot be read (here: gone since the tree was built) says so in the view.
TEST_F(MainWindowFolderView, AFolderThatCannotBeReadSaysSo) {
  WriteTestFile(FHome.File(u"watch/fine/a.jpg"), "x");
  TTreeNode* root = WatchWith({u"gone"});
  std::filesystem::remove(StringToUtf8(FHome.File(u"watch/gone")));
  Folders().SimulateSelect(Child(root, u"gone"));
  EXPECT_EQ(View().Items().Count(), 0);
  EXPECT_EQ(View().EmptyText().substr(0, 15), u"このフォルダを読み込めません。");
  EXPECT_GT(View().EmptyText().size(), 16u) << "with the system's reason";
  const TPixelImage shown = View().PaintToImage();
  int ink = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) ink += (shown.Pixel(x, y) & 0xFFFFFF) != (shown.Pixel(0, 0) & 0xFFFFFF);
  EXPECT_GT(ink, 50) << "the text is drawn";
  Folders().SimulateSelect(Child(root, u"fine"));
  EXPECT_EQ(View().EmptyText(), u"");
}

// A folder that can be listed but not entered (mode 444: its photos can be named, not opened)
// says so as one that cannot be read, instead of showing its photos blank.
TEST_F(MainWindowFolderView, AFolderThatCanBeListedButNotEnteredSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser enters every folder";
  WriteTestFile(FHome.File(u"watch/fine/a.jpg"), "x");
  WriteTestFile(FHome.File(u"watch/closed/b.jpg"), "x");
  TTreeNode* root = WatchWith({});
  const std::string closed = StringToUtf8(FHome.File(u"watch/closed"));
  ASSERT_EQ(chmod(closed.c_str(), 0444), 0);
  Folders().SimulateSelect(Child(root, u"closed"));
  chmod(closed.c_str(), 0755);
  EXPECT_EQ(View().Items().Count(), 0);
  EXPECT_EQ(View().EmptyText().substr(0, 15), u"このフォルダを読み込めません。");
  Folders().SimulateSelect(Child(root, u"fine"));
  EXPECT_EQ(View().Items().Count(), 1);
  EXPECT_EQ(View().EmptyText(), u"");
}

// The folder-import dialog's view says so as the folder view does: of a folder gone since it was
// chosen, and of one that can be listed but not entered; a folder read shows its photos.
TEST_F(MainWindowFolders, TheImportDialogSaysSoOfAFolderItCannotRead) {
  WriteTestFile(FHome.File(u"fine/a.jpg"), "x");
  WriteTestFile(FHome.File(u"closed/b.jpg"), "x");
  const std::string closed = StringToUtf8(FHome.File(u"closed"));
  int items = -1;
  String text;
  FDialog = [&](TForm& form) {
    if (auto* dialog = dynamic_cast<TFrmImportPhoto*>(&form)) {
      items = dialog->ilvSrc.Items().Count();
      text = dialog->ilvSrc.EmptyText();
    }
    return int(mrCancel);
  };
  const struct {
    const char16_t* folder;
    int items;
    bool unreadable;
  } cases[] = {{u"fine", 1, false}, {u"gone", 0, true}, {u"closed", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.folder));
    const bool closes = String(c.folder) == u"closed";
    if (closes && geteuid() == 0) GTEST_SKIP() << "the superuser enters every folder";
    if (closes) ASSERT_EQ(chmod(closed.c_str(), 0444), 0);
    items = -1;
    EXPECT_FALSE(Window().ShowImportPhotoDialog(FHome.File(c.folder)));
    if (closes) chmod(closed.c_str(), 0755);
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(text.substr(0, 15), c.unreadable ? u"このフォルダを読み込めません。" : u"");
    if (c.unreadable) EXPECT_GT(text.size(), 16u) << "with the system's reason";
  }
}
