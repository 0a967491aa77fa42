// The folder tree of the watch folders and the thumbnail view it fills; IPTC captions in the
// shooting-data text and as photo titles; album deletion and the new album's group.
#include "MainWindowFixture.h"

#include "app/ShootingData.h"
#include "controls/panels/PageControl.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/String.h"
#include "platform/windows/TreeView.h"

#include <filesystem>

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
