// Project and album files: the exact bytes written, reading them back, normalisation on load
// and hostile album files.
#include "AlbumTestUtil.h"
#include "model/AlbumSet.h"
#include "model/RecoveryFolders.h"
#include "model/SampleAlbums.h"
#include "model/XmlProject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadData(const char* name) {
  return ReadFileBytes(TestsSourceDir() + u"model/data/" + U(name));
}

// The album of the expected file album1.qbf: every photo, memo, caption and page attribute,
// with the conditional ones present on the first photo and absent on the second.
TQB_Album* BuildFullAlbum(TQB_Albums& set) {
  TQB_Album* album = AddNewAlbum(set);
  album->Title = U("家族旅行 & <夏>");
  album->GroupName = U("旅行");
  album->ActivePageIdx = 1;
  album->LastViewed = 45500.25;
  album->TreeExpanded = false;
  album->GUID = TestGUID(1);
  album->Photozo_AlbumID = 1234;
  album->AlbumComment = U("一日目\r\n二日目");
  album->PageTitleDefault().Font().SetName(u"IPAexGothic");

  TQB_Page* page = AddNewPage(*album);
  page->Title = U("浜辺");
  page->BackgroundID = 2;
  page->BackgroundFile = MyPicturesFolder + u"bkg/sand.jpg";
  page->TreeExpanded = true;
  page->GUID = TestGUID(0x101);

  auto* p1 = new TQB_Photo;
  p1->Title = U("夕日");
  p1->FilePath = MyPicturesFolder + U("2024/夕日.jpg");
  p1->Left = 1000;
  p1->Top = 2000;
  p1->Width = 127000;
  p1->Height = 89000;
  p1->GUID = TestGUID(0x201);
  p1->FixedWidth = 89000;
  p1->FixedHeight = 127000;
  p1->Photozou_ID = 987654;
  p1->Rotation = 3;
  p1->FlippedX = true;
  p1->ShowFrame = false;
  p1->Comment = U("きれい\r\n\"最高\"");
  p1->Tags().Add(U("海"));
  p1->Tags().Add(U("夏 休み"));
  auto* p2 = new TQB_Photo;
  p2->FilePath = u"/data/photos/b.jpg";
  p2->Left = -500;
  p2->GUID = TestGUID(0x202);
  for (TQB_Photo* p : {p1, p2}) {
    page->Photos().Add(p);
    set.AllPhotos().AddObject(p->FilePath, p);
  }

  TQB_Memo& caption = page->PageCaption();
  caption.Left = 10000;
  caption.Top = 5000;
  caption.Width = 400000;
  caption.Height = 25000;
  caption.Text = U("浜辺の一日");
  caption.Font().SetSize(6);
  caption.GUID = TestGUID(0x301);

  auto* memo = new TQB_Memo;
  memo->Left = 6000;
  memo->Top = 96000;
  memo->Width = 60000;
  memo->Height = 18000;
  memo->BackgroundColor = 0xCCFFFF;
  memo->Text = u"a<b>&'c'\r\nd";
  memo->LinkedPhoto = p1->GUID;
  memo->Font().SetName(U("メイリオ"));
  memo->Font().SetColor(255);
  memo->ShowUnderLines = true;
  memo->Rounded = false;
  memo->RoundValue = 0;
  memo->GUID = TestGUID(0x302);
  page->MemoList().Add(memo);

  TQB_Page* empty = AddNewPage(*album);
  empty->GUID = TestGUID(0x102);
  empty->PageCaption().GUID = TestGUID(0x303);
  return album;
}

void BuildExpectedSet(TQB_Albums& set) {
  BuildFullAlbum(set);
  auto* second = new TQB_Album;
  second->GUID = TestGUID(2);
  second->PageTitleDefault().Font().SetName(u"IPAexGothic");
  set.Add(second);
  set.Photozou_Email = u"user@example.jp";
  set.Photozou_PW = U("パスワード") + String(50, u'x');
  set.WatchFolders().Add(MyPicturesFolder);
  set.WatchFolders().Add(u"/mnt/photos/");
  set.WatchFolders().Add(MyDocumentsFolder + U("スキャン/"));
}

class AlbumFiles : public ::testing::Test {
protected:
  ~AlbumFiles() override { set.freeAllAlbums(); }
  String File(const char* name) const { return DataFolder + U(name); }
  String AlbumFile(int n) const { return DataFolder + TestGUID(n) + u".qbf"; }

  TAlbumFolders folders;
  TQB_Albums set;
};

TEST_F(AlbumFiles, SavedSetMatchesHandDerivedFilesByteForByte) {
  BuildExpectedSet(set);
  set.saveToFile(File("Quiltbook.qbp"), false);
  EXPECT_EQ(ReadFileBytes(File("Quiltbook.qbp")), ReadData("project.qbp"));
  EXPECT_EQ(ReadFileBytes(AlbumFile(1)), ReadData("album1.qbf"));
  EXPECT_EQ(ReadFileBytes(AlbumFile(2)), ReadData("album2.qbf"));
}

// The album file's bytes, made a page at a time, are those of a document holding the album's
// element whole: with and without pages, an empty page, and values to escape.
TEST_F(AlbumFiles, AnAlbumsBytesAreThoseOfADocumentHoldingItsElement) {
  BuildExpectedSet(set);
  TQB_Album* deep = AddNewAlbum(set);
  deep->Title = U("<\"&'>\r\n\t");
  AddNewPage(*deep);
  TQB_Photo* photo = new TQB_Photo();
  photo->Comment = U("一行目\r\n<二行目>");
  photo->Tags().Add(U("タグ&"));
  AddNewPage(*deep)->Photos().Add(photo);
  for (const TQB_Album* album : set) {
    SCOPED_TRACE(StringToUtf8(album->Title));
    TXMLProject doc(false);
    album->saveToXML(*doc.RootItem()->CreateChild(u"album", u""));
    const TStringList lines = doc.SaveToStringList();
    std::string whole = StringToUtf16LE(u"\uFEFF");
    for (int i = 0; i < lines.Count(); ++i) whole += StringToUtf16LE(lines[i] + u"\r\n");
    EXPECT_EQ(album->saveToBytes(), whole);
    EXPECT_EQ(doc.SaveToBytes(), whole);
  }
}

TEST_F(AlbumFiles, ExpectedFilesAreTheirReadableTwins) {
  for (auto [bin, twin] : {std::pair{"project.qbp", "project.utf8.xml"},
                           {"album1.qbf", "album1.utf8.xml"}, {"album2.qbf", "album2.utf8.xml"}}) {
    SCOPED_TRACE(bin);
    String text = U(ReadData(twin));
    EXPECT_EQ(ReadData(bin), EncodeText(StringReplace(text, u"\n", u"\r\n", rfReplaceAll),
                                        TEncoding::Utf16LE));
  }
}

TEST_F(AlbumFiles, LoadingExpectedFilesAndSavingAgainGivesTheSameBytes) {
  WriteTestFile(File("Quiltbook.qbp"), ReadData("project.qbp"));
  WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
  WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
  set.loadFromFile(File("Quiltbook.qbp"));
  // The sample albums written on start are not linked by this project file.
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.Photozou_Email, u"user@example.jp");
  EXPECT_EQ(set.Photozou_PW, U("パスワード") + String(50, u'x'));

  TTempDir out;
  set.saveToFile(out.File(u"Quiltbook.qbp"), false);
  EXPECT_EQ(ReadFileBytes(out.File(u"Quiltbook.qbp")), ReadData("project.qbp"));
  EXPECT_EQ(ReadFileBytes(out.Path() + TestGUID(1) + u".qbf"), ReadData("album1.qbf"));
  EXPECT_EQ(ReadFileBytes(out.Path() + TestGUID(2) + u".qbf"), ReadData("album2.qbf"));
}

TEST_F(AlbumFiles, LoadedFieldsMatchTheBuiltOnes) {
  WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
  set.TempAlbumLinks().Add(TestGUID(1));
  set.loadAlbumsFromTempAlbumLinks();
  ASSERT_EQ(set.Count(), 1);
  const TQB_Album& a = *set[0];
  EXPECT_EQ(a.Title, U("家族旅行 & <夏>"));
  EXPECT_EQ(a.AlbumComment, U("一日目\r\n二日目"));
  EXPECT_EQ(a.LastViewed, 45500.25);
  EXPECT_FALSE(a.TreeExpanded);
  ASSERT_EQ(a.Count(), 2);
  const TQB_Page& page = *a[0];
  EXPECT_EQ(page.BackgroundFile, u"/home/u/Pictures/bkg/sand.jpg");
  ASSERT_EQ(page.Photos().Count(), 2);
  const TQB_Photo& p1 = *page.Photos()[0];
  EXPECT_EQ(p1.FilePath, U("/home/u/Pictures/2024/夕日.jpg"));
  EXPECT_EQ(p1.Comment, U("きれい\r\n\"最高\""));
  EXPECT_EQ(p1.Tags().Text(), U("海\r\n夏 休み\r\n"));
  EXPECT_TRUE(p1.FlippedX);
  EXPECT_FALSE(p1.ShowFrame);
  EXPECT_TRUE(page.Photos()[1]->ShowFrame);
  EXPECT_EQ(page.findLinkedMemo(p1), page.MemoList()[0]);
  EXPECT_EQ(page.MemoList()[0]->Text, u"a<b>&'c'\r\nd");
  // The caption's style is its album's title style: bold, not stored.
  EXPECT_EQ(page.PageCaption().Font().Style(), TFontStyles(fsBold));
  EXPECT_EQ(page.PageCaption().Hint, U("ダブルクリックして編集"));
  EXPECT_EQ(set.AllPhotos().Count(), 2);
  EXPECT_EQ(set.AllPhotos().Objects(1), &p1);
}

TEST_F(AlbumFiles, SaveAllModeWritesOneFileWithInlineAlbumsThatLoadsBack) {
  BuildExpectedSet(set);
  TXMLProject snapshot(false);
  set.saveToXML(*snapshot.RootItem(), true);
  TQB_Albums restored;
  restored.loadFromXML(*snapshot.RootItem());
  ASSERT_EQ(restored.Count(), 2);
  TXMLProject again(false);
  restored.saveToXML(*again.RootItem(), true);
  EXPECT_EQ(again.SaveToStringList().Text(), snapshot.SaveToStringList().Text());
  restored.freeAllAlbums();

  set.saveToFile(File("all.qbp"), true);
  EXPECT_FALSE(FileExists(AlbumFile(1)));
}

TEST_F(AlbumFiles, MissingAttributesLoadAsDefaultsAndAreWrittenOnSave) {
  const char* input = R"(<album AlbumID="{A0000000-0000-4000-8000-000000000009}">
<pages>
<page PageID="{A0000000-0000-4000-8000-000000000109}">
<photos>
<photo path="%mypictures%2012\x.jpg" PhotoID="{A0000000-0000-4000-8000-000000000209}" rotation="9" />
<photo path="y.jpg" PhotoID="{a0000000-0000-4000-8000-00000000020a}" rotation="-1" frame="T" />
</photos>
<pagecaption fontname="IPAexGothic" fontsize="4" MemoID="{A0000000-0000-4000-8000-000000000309}" />
<memolist>
<note round="0" fontname="IPAexGothic" fontsize="4" MemoID="{A0000000-0000-4000-8000-00000000030A}" />
</memolist>
</page>
<chapter />
</pages>
</album>)";
  const char* expected = R"(<?xml version="1.0" encoding="Unicode"?>
<album title="" group="" active_page="0" last_viewed="0" expanded_a="F" AlbumID="{A0000000-0000-4000-8000-000000000009}" PTZALBID="0" DataVersion="200">
  <AlbumComment />
  <pages>
    <page title="" bkgid="0" bkgfile="" expanded_p="F" PageID="{A0000000-0000-4000-8000-000000000109}">
      <photos>
        <photo title="" path="%MyPictures%2012/x.jpg" left="0" top="0" width="0" height="0" PhotoID="{A0000000-0000-4000-8000-000000000209}" fixed_w="0" fixed_h="0" rotation="1" />
        <photo title="" path="y.jpg" left="0" top="0" width="0" height="0" PhotoID="{a0000000-0000-4000-8000-00000000020a}" fixed_w="0" fixed_h="0" rotation="3" />
      </photos>
      <pagecaption left="0" top="0" width="0" height="0" bgcolor="0" transparency="0" text="" link="" fontname="IPAexGothic" fontsize="4" fontcolor="0" charset="0" visible="F" underline="F" rounded="F" round="0" center="F" MemoID="{A0000000-0000-4000-8000-000000000309}" />
      <memolist>
        <memo left="0" top="0" width="0" height="0" bgcolor="0" transparency="0" text="" link="" fontname="IPAexGothic" fontsize="4" fontcolor="0" charset="0" visible="F" underline="F" rounded="F" round="0" center="F" MemoID="{A0000000-0000-4000-8000-00000000030A}" />
      </memolist>
    </page>
  </pages>
</album>
)";
  WriteTestFile(AlbumFile(9), EncodeText(U(input), TEncoding::Utf16LE));
  set.TempAlbumLinks().Add(TestGUID(9));
  set.loadAlbumsFromTempAlbumLinks();
  ASSERT_EQ(set.Count(), 1);
  TXMLProject doc(false);
  set[0]->saveToXML(*doc.RootItem()->CreateChild(u"album", u""));
  EXPECT_EQ(StringToUtf8(doc.SaveToStringList().Text()),
            StringToUtf8(StringReplace(U(expected), u"\n", u"\r\n", rfReplaceAll)));
}

TEST_F(AlbumFiles, SameLinkTwiceLoadsTheAlbumOnce) {
  WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
  for (int i = 0; i < 2; ++i) set.TempAlbumLinks().Add(TestGUID(2));
  set.TempAlbumLinks().Add(TestGUID(3));  // no such file: skipped
  // A copy of the file under another name still holds the same album.
  WriteTestFile(AlbumFile(4), ReadData("album2.qbf"));
  set.TempAlbumLinks().Add(TestGUID(4));
  set.loadAlbumsFromTempAlbumLinks();
  EXPECT_EQ(set.Count(), 1);
  EXPECT_EQ(set.TempAlbumLinks().Count(), 0);
}

namespace {

// A project element with an inline album per title, all with the AlbumID of TestGUID(7), each
// with one photo at "/tmp/<title>.jpg".
void AddInlineAlbums(TXMLItem* root, std::initializer_list<const char*> titles) {
  TXMLItem* albums = root->CreateChild(u"Quiltbook", u"")->CreateChild(u"albums", u"");
  for (const char* title : titles) {
    TXMLItem* a = albums->CreateChild(u"album", u"");
    a->SetElement(u"title", U(title));
    a->SetElement(u"AlbumID", TestGUID(7));
    a->CreateChild(u"pages", u"")->CreateChild(u"page", u"")->CreateChild(u"photos", u"")
        ->CreateChild(u"photo", u"")->SetElement(u"path", u"/tmp/" + U(title) + u".jpg");
  }
}

}  // namespace

TEST_F(AlbumFiles, InlineAlbumsSharingAnAlbumIDLoadOnce) {
  TXMLProject doc(false);
  AddInlineAlbums(doc.RootItem(), {"first", "second"});
  set.loadFromXML(*doc.RootItem());
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(set[0]->Title, u"first");
  // The skipped album's photo left the index with it.
  EXPECT_EQ(set.AllPhotos().ToVector(), std::vector<String>{u"/tmp/first.jpg"});
}

TEST_F(AlbumFiles, AFailedLoadFreesTheAlbumItWasReadingWithItsPages) {
  // An index that refuses a second entry for one file makes the second photo fail to load.
  set.AllPhotos().SetDuplicates(TDuplicates::dupError);
  TXMLProject doc(false);
  AddInlineAlbums(doc.RootItem(), {"same"});
  TXMLItem* photos = doc.FindItemByNodeName(nullptr, u"photos");
  photos->CreateChild(u"photo", u"")->SetElement(u"path", u"/tmp/same.jpg");
  EXPECT_THROW(set.loadFromXML(*doc.RootItem()), EListError);
  EXPECT_EQ(set.Count(), 0);
  // The page and its photos are gone (the leak checker sees the rest), and with them the
  // first photo's index entry.
  EXPECT_EQ(set.AllPhotos().Count(), 0);
}

TEST_F(AlbumFiles, InlineSampleAlbumIsTakenFromItsFileAfterTheInlineAlbums) {
  // A snapshot holding an edited sample album inline, between two albums of the user.
  TXMLProject snapshot(false);
  TXMLItem* root = snapshot.RootItem()->CreateChild(u"Quiltbook", u"");
  TXMLItem* albums = root->CreateChild(u"albums", u"");
  TXMLItem* a = albums->CreateChild(u"album", u"");
  a->SetElement(u"AlbumID", TestGUID(5));
  TXMLItem* sample = albums->CreateChild(u"album", u"");
  sample->SetElement(u"AlbumID", kSampleAlbum1GUID);
  sample->SetElement(u"title", u"edited");
  sample->CreateChild(u"pages", u"")->CreateChild(u"page", u"")->CreateChild(u"photos", u"")
      ->CreateChild(u"photo", u"")->SetElement(u"path", u"/tmp/gone.jpg");
  albums->CreateChild(u"albumlink", TestGUID(2));
  TXMLItem* b = albums->CreateChild(u"album", u"");
  b->SetElement(u"AlbumID", TestGUID(6));

  WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
  WriteSampleResource(kSampleAlbum1Resource, DataFolder + String(kSampleAlbum1GUID) + u".qbf");
  set.loadFromXML(*snapshot.RootItem());
  set.loadAlbumsFromTempAlbumLinks();
  ASSERT_EQ(set.Count(), 4);
  EXPECT_EQ(set[0]->GUID, TestGUID(5));
  EXPECT_EQ(set[1]->GUID, TestGUID(6));
  // Links in their order, the sample's where its inline element stood.
  EXPECT_EQ(set[2]->GUID, kSampleAlbum1GUID);
  EXPECT_EQ(set[3]->GUID, TestGUID(2));
  EXPECT_NE(set[2]->Title, u"edited");
  // The inline sample's photo left the index with it.
  for (int i = 0; i < set.AllPhotos().Count(); ++i)
    EXPECT_NE(set.AllPhotos()[i], u"/tmp/gone.jpg");
}

TEST_F(AlbumFiles, FailedSaveRaisesAndKeepsTheOldProjectFile) {
  BuildExpectedSet(set);
  set.saveToFile(File("Quiltbook.qbp"), false);
  set.Photozou_Email = u"changed@example.jp";
  SetAtomicWriteFaultForTesting(TAtomicWriteFault::Rename);
  EXPECT_THROW(set.saveToFile(File("Quiltbook.qbp"), false), EStreamError);
  SetAtomicWriteFaultForTesting(TAtomicWriteFault::None);
  EXPECT_EQ(ReadFileBytes(File("Quiltbook.qbp")), ReadData("project.qbp"));
}

// The albumlink texts of a project file, in order.
std::vector<String> ProjectLinks(const String& file) {
  TXMLProject doc(false);
  doc.LoadFromFile(file);
  std::vector<String> links;
  const TXMLItem* albums = doc.FindItemByNodeName(nullptr, u"albums");
  for (int i = 0; albums && i < albums->Items().Count(); ++i) links.push_back(albums->Items()[i]->GetStringValue());
  return links;
}

// Where an album file ends when it is cut short: byte counts of its UTF-16LE text.
struct TCut {
  const char* name;
  size_t bytes;
};

// The UTF-16LE bytes of an ASCII text.
std::string Utf16LE(std::string_view ascii) {
  std::string bytes;
  for (char c : ascii) bytes += {c, '\0'};
  return bytes;
}

std::vector<TCut> CutsOf(const std::string& whole) {
  const size_t at = whole.rfind(Utf16LE("</album>"));
  const size_t first = whole.find(Utf16LE("<album"));
  const size_t firstEnd = whole.find(Utf16LE(">"), first);
  return {{"in the middle", whole.size() / 4 * 2},
          {"before the end tag", at},
          {"inside the end tag", at + 10},
          // So early that the reader sees no element at all.
          {"a zero-length file", 0},
          {"inside the byte-order mark", 1},
          {"after the byte-order mark", 2},
          {"inside the XML declaration", 12},
          {"after the XML declaration", first},
          {"inside the first tag's name", first + 8},
          {"inside the first tag's attributes", (first + firstEnd) / 4 * 2},
          {"before the first tag's \">\"", firstEnd}};
}

TEST_F(AlbumFiles, AlbumFileCutShortIsReportedLeftAsItIsAndStaysListed) {
  const std::string whole = ReadData("album1.qbf");
  for (const TCut& cut : CutsOf(whole)) {
    SCOPED_TRACE(cut.name);
    const std::string part = whole.substr(0, cut.bytes);
    WriteTestFile(AlbumFile(1), part);
    WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
    TQB_Albums loaded;
    loaded.TempAlbumLinks().Add(TestGUID(1));
    loaded.TempAlbumLinks().Add(TestGUID(2));
    try {
      loaded.loadAlbumsFromTempAlbumLinks();
      ADD_FAILURE() << "a file cut short loads without error";
    } catch (const EReadError& e) {
      EXPECT_TRUE(StartsText(U("アルバムファイルを読み込めませんでした。"), e.Message()));
      EXPECT_NE(e.Message().find(AlbumFile(1)), String::npos);
    }
    // The other album is read; nothing of the cut one is left in the set or its index.
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded[0]->GUID, TestGUID(2));
    int photos = 0;
    for (const TQB_Page* page : *loaded[0]) photos += page->Photos().Count();
    EXPECT_EQ(loaded.AllPhotos().Count(), photos);

    loaded.saveToFile(File("Quiltbook.qbp"), false);
    EXPECT_EQ(ReadFileBytes(AlbumFile(1)), part) << "the file is not replaced by the part read";
    EXPECT_EQ(ProjectLinks(File("Quiltbook.qbp")), (std::vector<String>{TestGUID(1), TestGUID(2)}));
    loaded.freeAllAlbums();
  }
  // Once the file is whole again, the next start reads it.
  WriteTestFile(AlbumFile(1), whole);
  set.loadFromFile(File("Quiltbook.qbp"));
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set[0]->GUID, TestGUID(1));
  EXPECT_EQ(set[0]->Count(), 2);
}

TEST_F(AlbumFiles, AnAlbumFileCutShortKeepsItsPlaceAmongTheLinks) {
  const std::vector<String> order = {TestGUID(1), TestGUID(2), TestGUID(3)};
  for (const String& guid : order) {
    TQB_Album album;
    album.GUID = guid;
    album.saveToFile(DataFolder + guid + u".qbf");
  }
  auto guids = [](const TQB_Albums& albums) {
    std::vector<String> list;
    for (const TQB_Album* album : albums) list.push_back(album->GUID);
    return list;
  };
  for (int cut = 1; cut <= 3; ++cut) {
    SCOPED_TRACE(cut);
    const std::string whole = ReadFileBytes(AlbumFile(cut));
    WriteTestFile(AlbumFile(cut), whole.substr(0, CutsOf(whole)[1].bytes));
    TQB_Albums loaded;
    for (const String& guid : order) loaded.TempAlbumLinks().Add(guid);
    EXPECT_THROW(loaded.loadAlbumsFromTempAlbumLinks(), EReadError);
    EXPECT_EQ(loaded.Count(), 2);
    loaded.saveToFile(File("Quiltbook.qbp"), false);
    EXPECT_EQ(ProjectLinks(File("Quiltbook.qbp")), order);

    // A set made anew from a snapshot of it, as an undo makes it, lists the album there too.
    TXMLProject snapshot(false);
    loaded.saveToXML(*snapshot.RootItem(), true);
    TQB_Albums again;
    again.loadFromXML(*snapshot.RootItem());
    again.keepUnreadAlbumLinks(loaded);
    again.saveToFile(File("Quiltbook.qbp"), false);
    EXPECT_EQ(ProjectLinks(File("Quiltbook.qbp")), order);
    loaded.freeAllAlbums();
    again.freeAllAlbums();

    // Whole again, the album comes back where it was.
    WriteTestFile(AlbumFile(cut), whole);
    TQB_Albums next;
    next.loadFromFile(File("Quiltbook.qbp"));
    EXPECT_EQ(guids(next), order);
    next.freeAllAlbums();
  }
}

// A file that reads whole but holds no album element is no album file: it is passed over
// without a word and left as it is.
TEST_F(AlbumFiles, AWholeFileWithoutAlbumElementIsPassedOver) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a project file", ReadData("project.qbp")},
      {"an empty element", "\xFF\xFE" + Utf16LE("<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<other />\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(AlbumFile(1), c.bytes);
    WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
    TQB_Albums loaded;
    loaded.TempAlbumLinks().Add(TestGUID(1));
    loaded.TempAlbumLinks().Add(TestGUID(2));
    EXPECT_NO_THROW(loaded.loadAlbumsFromTempAlbumLinks());
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded[0]->GUID, TestGUID(2));
    loaded.saveToFile(File("Quiltbook.qbp"), false);
    EXPECT_EQ(ReadFileBytes(AlbumFile(1)), c.bytes);
    loaded.freeAllAlbums();
  }
}

// The folders beside the data folder that keep project files which could not be read.
std::set<String> KeptProjectFolders() {
  const String parent = ExtractFileDir(ExcludeTrailingPathDelimiter(DataFolder));
  std::set<String> names;
  for (const TDirEntry& e : ListDirectory(parent))
    if (e.name.starts_with(u"data.unreadable-project-")) names.insert(parent + u"/" + e.name + u"/");
  return names;
}

// The one folder of KeptProjectFolders that is not among before.
String NewKeptProjectFolder(const std::set<String>& before) {
  std::set<String> now = KeptProjectFolders();
  for (const String& old : before) now.erase(old);
  return now.size() == 1 ? *now.begin() : String();
}

// A project file cut short lists only the albums before the cut, and a save would drop the
// others: it is kept aside as it is, the albums it lists are read in its order, then every other
// album file of the data folder, and the next save lists them all. Of the four folders the cuts
// make, the newest three are kept.
TEST_F(AlbumFiles, AProjectFileCutShortIsKeptAsideAndTheAlbumsAfterTheCutAreReadToo) {
  const std::string whole = ReadData("project.qbp");
  const auto after = [&whole](const char* text, int nth) {
    size_t at = 0;
    for (int i = 0; i < nth; ++i) at = whole.find(Utf16LE(text), at) + Utf16LE(text).size();
    return at;
  };
  const struct {
    const char* name;
    size_t bytes;
    std::vector<String> listed;
  } cuts[] = {
      {"before the first album link", after("<albums>\r\n", 1), {}},
      {"after the first album link", after("</albumlink>\r\n", 1), {TestGUID(1)}},
      {"after the second album link", after("</albumlink>\r\n", 2), {TestGUID(1), TestGUID(2)}},
      {"inside the watch folders", after("</Folder>\r\n", 1), {TestGUID(1), TestGUID(2)}},
  };
  // The albums not listed come after the listed ones, in the order of their file names.
  std::vector<String> files = {TestGUID(1), TestGUID(2), String(kSampleAlbum1GUID), String(kSampleAlbum2GUID)};
  std::sort(files.begin(), files.end());
  const String project = File("Quiltbook.qbp");
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.name);
    const std::string cut = whole.substr(0, c.bytes);
    WriteTestFile(project, cut);
    WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
    WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
    std::vector<String> order = c.listed;
    for (const String& guid : files)
      if (std::find(order.begin(), order.end(), guid) == order.end()) order.push_back(guid);
    const std::set<String> before = KeptProjectFolders();
    TQB_Albums loaded;
    try {
      loaded.loadFromFile(project);
      ADD_FAILURE() << "a project file cut short loads without a word";
    } catch (const EReadError& e) {
      EXPECT_TRUE(StartsText(U("プロジェクトファイルが途中で終わっています。"), e.Message()));
      EXPECT_NE(e.Message().find(project), String::npos) << StringToUtf8(e.Message());
      const String aside = NewKeptProjectFolder(before);
      EXPECT_FALSE(aside.empty()) << "not kept aside";
      if (!aside.empty()) {
        EXPECT_NE(e.Message().find(aside), String::npos) << StringToUtf8(e.Message());
        EXPECT_EQ(ReadFileBytes(aside + u"Quiltbook.qbp"), cut);
      }
    }
    EXPECT_EQ(ReadFileBytes(project), cut) << "left as it is";
    std::vector<String> guids;
    for (const TQB_Album* album : loaded) guids.push_back(album->GUID);
    EXPECT_EQ(guids, order);
    loaded.saveToFile(project, false);
    loaded.freeAllAlbums();
    EXPECT_EQ(ProjectLinks(project), order);
    TQB_Albums again;
    EXPECT_NO_THROW(again.loadFromFile(project));
    EXPECT_EQ(again.Count(), 4);
    again.freeAllAlbums();
  }
  EXPECT_EQ(KeptProjectFolders().size(), size_t(kKeptFoldersOfAKind));
}

// A project file that cannot be read, or holds no project, would be saved as a list of no
// album: it is kept as it is in a folder beside the data folder, every album file of the data
// folder is read instead, and the next save lists them all again.
TEST_F(AlbumFiles, AnUnreadableProjectFileIsKeptAsideAndEveryAlbumFileOfTheDataFolderIsRead) {
  std::string noise(3000, '\0');
  unsigned seed = 113;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  const struct {
    const char* name;
    std::string bytes;
    std::int64_t size;
    const char16_t* reason;
  } cases[] = {
      {"an empty file", "", 0, u"空のファイル"},
      {"random bytes", noise, 0, u""},
      {"an album file", ReadData("album1.qbf"), 0, u"プロジェクトファイルではない"},
      {"a file over the size limit", "", kMaxDataFileBytes + 1, u"256 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const String project = File("Quiltbook.qbp");
    WriteTestFile(project, c.bytes);
    if (c.size > 0) {
      ASSERT_EQ(truncate(StringToUtf8(project).c_str(), c.size), 0);
    }
    WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
    WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
    const std::set<String> before = KeptProjectFolders();
    TQB_Albums loaded;
    try {
      loaded.loadFromFile(project);
      ADD_FAILURE() << "read without a word";
    } catch (const EReadError& e) {
      const String aside = NewKeptProjectFolder(before);
      ASSERT_FALSE(aside.empty());
      EXPECT_TRUE(StartsText(U("プロジェクトファイルを読み込めませんでした。"), e.Message()));
      EXPECT_NE(e.Message().find(project), String::npos) << StringToUtf8(e.Message());
      EXPECT_NE(e.Message().find(c.reason), String::npos) << StringToUtf8(e.Message());
      EXPECT_NE(e.Message().find(aside), String::npos) << StringToUtf8(e.Message());
      EXPECT_EQ(FileSize(aside + u"Quiltbook.qbp"), FileSize(project));
      if (c.size == 0) {
        EXPECT_EQ(ReadFileBytes(aside + u"Quiltbook.qbp"), c.bytes);
      }
    }
    EXPECT_EQ(FileSize(project), c.size > 0 ? c.size : std::int64_t(c.bytes.size())) << "left as it is";
    for (const String& guid : {TestGUID(1), TestGUID(2), String(kSampleAlbum1GUID), String(kSampleAlbum2GUID)})
      EXPECT_NE(loaded.findAlbumByGUID(guid), nullptr) << StringToUtf8(guid);
    loaded.saveToFile(project, false);
    loaded.freeAllAlbums();
    TQB_Albums again;
    EXPECT_NO_THROW(again.loadFromFile(project));
    EXPECT_EQ(again.Count(), 4);
    again.freeAllAlbums();
  }
}

std::string WithoutMark(std::string bytes, size_t markBytes) { return bytes.erase(0, markBytes); }

// The albums of a set read from the tests' project, in order, with its account and the watch
// folders given.
void ExpectTheTestProject(TQB_Albums& albums, const std::vector<String>& guids, const std::vector<String>& folders) {
  std::vector<String> read;
  for (const TQB_Album* album : albums) read.push_back(album->GUID);
  EXPECT_EQ(read, guids);
  EXPECT_EQ(albums.Photozou_Email, u"user@example.jp");
  EXPECT_EQ(albums.Photozou_PW, U("パスワード") + String(50, u'x'));
  EXPECT_EQ(albums.WatchFolders().ToVector(), folders);
}

// The tests' project as the program writes it (CR LF), its declaration line replaced (none for
// an empty one), without its Japanese watch folder unless asked.
String ProjectText(StringView declaration, bool japanese) {
  String text = DecodeText(ReadData("project.qbp"), TEncoding::Utf16LE);
  const String header = u"<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n";
  text.replace(0, header.size(), declaration.empty() ? String() : String(declaration) + u"\r\n");
  if (!japanese) {
    const size_t line = text.find(u"    <Folder>%MyDocuments%");
    text.erase(line, text.find(u'\n', line) + 1 - line);
  }
  return text;
}

// A project file is read in the encoding the XML rules give: its byte-order mark, else its
// declaration, UTF-8 when it has none or names no encoding, and 8-bit when it names a 16-bit
// encoding over 8-bit bytes; bytes not valid in that encoding are read in the guess for old
// files. Every value comes back (its albums, the account, the watch folders), and the next save
// writes them back as they were. The program's own file converted to UTF-8 (its "Unicode"
// declaration kept), and one with no declaration or no encoding attribute, were read as
// holding base64 values: no album, and the account and watch folders lost at the next save.
// Shift_JIS declared UTF-8 came with every Japanese character replaced.
TEST_F(AlbumFiles, AProjectFileLoadsWholeInTheEncodingTheXmlRulesGive) {
  const String unicode = u"<?xml version=\"1.0\" encoding=\"Unicode\"?>";
  const String utf8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const struct {
    const char* name;
    std::string bytes;
    bool japanese;
  } cases[] = {
      {"UTF-8 without mark", EncodeText(ProjectText(utf8, false), TEncoding::Utf8NoBom), false},
      {"UTF-8 without mark, declared in lower case and single quotes",
       EncodeText(ProjectText(u"<?xml version='1.0' encoding = 'utf-8'?>", false), TEncoding::Utf8NoBom), false},
      {"UTF-8 with mark", EncodeText(ProjectText(utf8, false), TEncoding::Utf8), false},
      {"UTF-8 without mark, a Japanese folder", EncodeText(ProjectText(utf8, true), TEncoding::Utf8NoBom), true},
      {"UTF-16BE with mark", EncodeText(ProjectText(unicode, false), TEncoding::Utf16BE), false},
      {"UTF-16BE without mark", WithoutMark(EncodeText(ProjectText(unicode, false), TEncoding::Utf16BE), 2), false},
      {"UTF-16LE without mark", WithoutMark(EncodeText(ProjectText(unicode, false), TEncoding::Utf16LE), 2), false},
      // iconv -f UTF-16 -t UTF-8 of the program's own file: ASCII, CR LF, "Unicode" declared.
      {"converted to UTF-8, its declaration kept", EncodeText(ProjectText(unicode, false), TEncoding::Utf8NoBom),
       false},
      {"converted to UTF-8, its declaration kept, a Japanese folder",
       EncodeText(ProjectText(unicode, true), TEncoding::Utf8NoBom), true},
      {"no declaration", EncodeText(ProjectText(u"", false), TEncoding::Utf8NoBom), false},
      {"a declaration without encoding",
       EncodeText(ProjectText(u"<?xml version=\"1.0\"?>", false), TEncoding::Utf8NoBom), false},
      {"Shift_JIS declared UTF-8", EncodeCodePage(ProjectText(utf8, true), "CP932"), true},
      {"EUC-JP declared UTF-8", EncodeCodePage(ProjectText(utf8, true), "EUC-JP"), true},
      {"Shift_JIS without declaration", EncodeCodePage(ProjectText(u"", true), "CP932"), true},
      {"Shift_JIS declared Shift_JIS",
       EncodeCodePage(ProjectText(u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", true), "CP932"), true},
      // iconv -f CP932 -t UTF-8 of an old file, its declaration left as it was.
      {"converted from Shift_JIS to UTF-8, Shift_JIS still declared",
       EncodeText(ProjectText(u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", true), TEncoding::Utf8NoBom), true},
      {"converted from EUC-JP to UTF-8, EUC-JP still declared",
       EncodeText(ProjectText(u"<?xml version=\"1.0\" encoding=\"EUC-JP\"?>", true), TEncoding::Utf8NoBom), true},
  };
  const String project = File("Quiltbook.qbp");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(project, c.bytes);
    WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
    WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
    const std::set<String> before = KeptProjectFolders();
    std::vector<String> folders = {MyPicturesFolder, u"/mnt/photos/"};
    if (c.japanese) folders.push_back(MyDocumentsFolder + U("スキャン/"));
    auto expectWhole = [&folders](TQB_Albums& loaded) {
      ExpectTheTestProject(loaded, {TestGUID(1), TestGUID(2)}, folders);
      if (const TQB_Album* album = loaded.findAlbumByGUID(TestGUID(1))) {
        EXPECT_EQ(album->Title, U("家族旅行 & <夏>"));
      }
    };
    TQB_Albums loaded;
    EXPECT_NO_THROW(loaded.loadFromFile(project));
    EXPECT_TRUE(NewKeptProjectFolder(before).empty()) << "nothing kept aside";
    expectWhole(loaded);
    // Saved, the project is the program's own file again, with every value as it was.
    loaded.saveToFile(project, false);
    loaded.freeAllAlbums();
    EXPECT_EQ(ReadFileBytes(project).substr(0, 2), "\xFF\xFE");
    TQB_Albums again;
    EXPECT_NO_THROW(again.loadFromFile(project));
    expectWhole(again);
    again.freeAllAlbums();
  }
}

// A converted project that holds an account and nothing else (no album, no watch folder) is no
// old file of base64 values: its account's attributes are base64 in every project, and its
// numbers show nothing either. Taken for one, its e-mail came out decoded twice, and was saved so.
TEST_F(AlbumFiles, AConvertedProjectOfAnAccountAloneKeepsItsAccount) {
  const String project = File("Quiltbook.qbp");
  WriteTestFile(project, "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n"
                         "<Quiltbook PTZEML=\"dXNlckBleGFtcGxlLmpw\" PTZPW=\"cGFzc3dvcmQ=\" DataVersion=\"200\">\r\n"
                         "  <albums />\r\n  <WatchFolders />\r\n</Quiltbook>\r\n");
  EXPECT_NO_THROW(set.loadFromFile(project));
  EXPECT_EQ(set.Photozou_Email, u"user@example.jp");
  EXPECT_EQ(set.Photozou_PW, u"password");
  set.saveToFile(project, false);
  set.freeAllAlbums();
  TQB_Albums again;
  EXPECT_NO_THROW(again.loadFromFile(project));
  EXPECT_EQ(again.Photozou_Email, u"user@example.jp");
  again.freeAllAlbums();
}

// A project file whose bytes no encoding reads (neither the one declared nor a Japanese 8-bit
// one) is unreadable as a whole, never read with replacement characters: it is kept aside as it
// is, every album file of the data folder is read, and the user is told that the account and
// the watch folders were not taken over and where the file is kept.
TEST_F(AlbumFiles, AProjectFileNoEncodingReadsIsKeptAsideAndItsSettingsAreNotTakenOver) {
  // 0xFF is no byte of UTF-8, Shift_JIS or EUC-JP.
  const std::string bytes = EncodeText(ProjectText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false),
                                       TEncoding::Utf8NoBom) + "<!-- \xFF\xFF -->\r\n";
  const String project = File("Quiltbook.qbp");
  WriteTestFile(project, bytes);
  WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
  WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
  const std::set<String> before = KeptProjectFolders();
  try {
    set.loadFromFile(project);
    ADD_FAILURE() << "read without a word";
  } catch (const EReadError& e) {
    const String aside = NewKeptProjectFolder(before);
    ASSERT_FALSE(aside.empty()) << StringToUtf8(e.Message());
    EXPECT_TRUE(StartsText(U("プロジェクトファイルを読み込めませんでした。"), e.Message()));
    EXPECT_NE(e.Message().find(U("文字コード")), String::npos) << StringToUtf8(e.Message());
    EXPECT_NE(e.Message().find(U("アカウントとフォルダツリーのフォルダは引き継いでいません")), String::npos)
        << StringToUtf8(e.Message());
    EXPECT_NE(e.Message().find(aside), String::npos) << StringToUtf8(e.Message());
    EXPECT_EQ(ReadFileBytes(aside + u"Quiltbook.qbp"), bytes);
  }
  for (const String& guid : {TestGUID(1), TestGUID(2), String(kSampleAlbum1GUID), String(kSampleAlbum2GUID)})
    EXPECT_NE(set.findAlbumByGUID(guid), nullptr) << StringToUtf8(guid);
  for (const TQB_Album* album : set)
    for (char16_t c : album->Title) EXPECT_NE(c, u'\uFFFD');
  EXPECT_EQ(set.Photozou_Email, u"");
}

// An album file is read by the same rules: converted to UTF-8 with its declaration kept, without
// declaration or encoding attribute, Shift_JIS declared UTF-8, and an old file holding its
// values base64-encoded, each loads with its title, and saves back. One whose bytes no encoding
// reads, and one of base64 values whose AlbumID is no GUID, are told of, left as they are and
// kept listed; none is taken under a new name with its texts garbled. The converted one was
// missing from the tree at every start ("アルバムIDを読み取れません").
TEST_F(AlbumFiles, AnAlbumFileLoadsInTheEncodingTheXmlRulesGiveOrStaysListedUntouched) {
  auto albumText = [](StringView declaration, StringView title) {
    String text = StringReplace(U(ReadData("album2.utf8.xml")), u"\n", u"\r\n", rfReplaceAll);
    const String header = u"<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n";
    text.replace(0, header.size(), declaration.empty() ? String() : String(declaration) + u"\r\n");
    text.replace(text.find(u"title=\"\""), 8, u"title=\"" + String(title) + u"\"");
    return text;
  };
  // An album of an old version, its string values base64-encoded, every byte ASCII.
  auto base64Album = [](StringView guid) {
    TXMLProject doc(true);
    TQB_Album album;
    album.Title = U("夏休み");
    album.GUID = String(guid);
    album.saveToXML(*doc.RootItem()->CreateChild(u"album", u""));
    return EncodeText(doc.SaveToStringList().Text(), TEncoding::Utf8NoBom);
  };
  const String unicode = u"<?xml version=\"1.0\" encoding=\"Unicode\"?>";
  const String utf8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const struct {
    const char* name;
    std::string bytes;
    const char* title;  // nullptr: it cannot be read
  } cases[] = {
      {"UTF-8 without mark", EncodeText(albumText(utf8, u"Summer"), TEncoding::Utf8NoBom), "Summer"},
      {"converted to UTF-8, its declaration kept", EncodeText(albumText(unicode, u"Summer"), TEncoding::Utf8NoBom),
       "Summer"},
      {"no declaration", EncodeText(albumText(u"", u"Summer"), TEncoding::Utf8NoBom), "Summer"},
      {"a declaration without encoding",
       EncodeText(albumText(u"<?xml version=\"1.0\"?>", u"Summer"), TEncoding::Utf8NoBom), "Summer"},
      {"Shift_JIS declared UTF-8", EncodeCodePage(albumText(utf8, U("夏休み")), "CP932"), "夏休み"},
      {"converted from Shift_JIS to UTF-8, Shift_JIS still declared",
       EncodeText(albumText(u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", U("スキャン/夏休み")),
                  TEncoding::Utf8NoBom),
       "スキャン/夏休み"},
      {"an old file of base64 values", base64Album(TestGUID(2)), "夏休み"},
      {"bytes no encoding reads", EncodeText(albumText(utf8, u"\xFF"), TEncoding::Utf8NoBom) + "\xFF\xFE\xFF", nullptr},
      {"base64 values whose AlbumID is no GUID", base64Album(u"{not a GUID}"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
    WriteTestFile(AlbumFile(2), c.bytes);
    TQB_Albums loaded;
    loaded.TempAlbumLinks().Add(TestGUID(1));
    loaded.TempAlbumLinks().Add(TestGUID(2));
    if (c.title) {
      EXPECT_NO_THROW(loaded.loadAlbumsFromTempAlbumLinks());
      ASSERT_EQ(loaded.Count(), 2);
      EXPECT_EQ(loaded[1]->GUID, TestGUID(2));
      EXPECT_EQ(loaded[1]->Title, U(c.title));
      loaded.saveToFile(File("Quiltbook.qbp"), false);
      loaded.freeAllAlbums();
      TQB_Albums again;
      again.TempAlbumLinks().Add(TestGUID(2));
      EXPECT_NO_THROW(again.loadAlbumsFromTempAlbumLinks());
      ASSERT_EQ(again.Count(), 1);
      EXPECT_EQ(again[0]->Title, U(c.title));
      again.freeAllAlbums();
      continue;
    }
    try {
      loaded.loadAlbumsFromTempAlbumLinks();
      ADD_FAILURE() << "read without a word";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(AlbumFile(2)), String::npos) << StringToUtf8(e.Message());
      EXPECT_NE(e.Message().find(U("文字コード")), String::npos) << StringToUtf8(e.Message());
      EXPECT_NE(e.Message().find(U("次回の起動時にもう一度読み込みます")), String::npos);
    }
    ASSERT_EQ(loaded.Count(), 1);
    loaded.saveToFile(File("Quiltbook.qbp"), false);
    loaded.freeAllAlbums();
    EXPECT_EQ(ProjectLinks(File("Quiltbook.qbp")), (std::vector<String>{TestGUID(1), TestGUID(2)}));
    EXPECT_EQ(ReadFileBytes(AlbumFile(2)), c.bytes) << "left as it is";
    std::vector<String> names;
    for (const TDirEntry& e : ListDirectory(DataFolder)) names.push_back(e.name);
    EXPECT_EQ(names.size(), 3u) << "no album file of a new name";
  }
}

// A project file read whole none of whose listed album files of the user's is there any more
// (the sample albums, which every new installation lists, count for nothing: their files are
// written at every start) while other album files lie in the data folder (every album deleted in
// the program leaves its file there) keeps every setting it holds: only its album list is
// completed with those files, the sample albums the user removed left out, and the user told
// which listed files are missing and which albums were added, by their titles. With the samples
// listed it never happened: the user's link dropped by the next save without a word. A listed
// file that is there but cannot be read now (a link to a disk not mounted, a file cut short)
// leaves the list as it is: completed, it took in every album ever deleted, for good.
TEST_F(AlbumFiles, AProjectWhoseUsersAlbumFilesAreAllGoneHasItsListCompleted) {
  const String unicode = u"<?xml version=\"1.0\" encoding=\"Unicode\"?>";
  const String links = u"    <albumlink>" + TestGUID(1) + u"</albumlink>\r\n    <albumlink>" + TestGUID(2) +
                       u"</albumlink>\r\n";
  String withSamples = ProjectText(unicode, true);
  withSamples.replace(withSamples.find(links), links.size(),
                      u"    <albumlink>" + String(kSampleAlbum1GUID) + u"</albumlink>\r\n    <albumlink>" +
                          String(kSampleAlbum2GUID) + u"</albumlink>\r\n    <albumlink>" + TestGUID(1) +
                          u"</albumlink>\r\n");
  const std::string mounted = StringToUtf8(folders.Temp().Path() + u"unmounted/album.qbf");
  const struct {
    const char* name;
    std::string project;
    std::function<void()> first;  // what is at the first listed album's place; nothing else listed is there
    bool completed;
  } cases[] = {
      {"every listed file gone", ReadData("project.qbp"), [] {}, true},
      {"the samples listed, the user's only file gone", EncodeText(withSamples, TEncoding::Utf16LE), [] {}, true},
      {"a listed file a link to a disk not mounted", ReadData("project.qbp"),
       [&] { ASSERT_EQ(::symlink(mounted.c_str(), StringToUtf8(AlbumFile(1)).c_str()), 0); }, false},
      {"a listed file cut short", ReadData("project.qbp"),
       [&] { WriteTestFile(AlbumFile(1), ReadData("album1.qbf").substr(0, 300)); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const TDirEntry& e : ListDirectory(DataFolder)) DeleteFile(DataFolder + e.name);
    DeleteFile(Utf8ToString(mounted));
    const String project = File("Quiltbook.qbp");
    WriteTestFile(project, c.project);
    c.first();
    // Files of albums deleted in the program.
    for (int n : {3, 4}) {
      String text = U(ReadData("album2.utf8.xml"));
      text.replace(text.find(u"-000000000002}"), 14, u"-00000000000" + IntToStr(n) + u"}");
      text.replace(text.find(u"title=\"\""), 8, u"title=\"" + U("消したアルバム") + IntToStr(n) + u"\"");
      WriteTestFile(AlbumFile(n), EncodeText(text, TEncoding::Utf16LE));
    }
    const std::set<String> before = KeptProjectFolders();
    const std::vector<String> folders = {MyPicturesFolder, u"/mnt/photos/", MyDocumentsFolder + U("スキャン/")};
    TQB_Albums loaded;
    String message;
    try {
      loaded.loadFromFile(project);
    } catch (const EReadError& e) {
      message = e.Message();
    }
    EXPECT_TRUE(NewKeptProjectFolder(before).empty()) << "nothing kept aside";
    std::vector<String> users;
    for (const TQB_Album* album : loaded)
      if (!IsSampleAlbum(album->GUID)) users.push_back(album->GUID);
    EXPECT_EQ(loaded.Photozou_Email, u"user@example.jp");
    EXPECT_EQ(loaded.WatchFolders().ToVector(), folders);
    loaded.saveToFile(project, false);
    loaded.freeAllAlbums();
    std::vector<String> saved;
    for (const String& link : ProjectLinks(project))
      if (!IsSampleAlbum(link)) saved.push_back(link);
    if (!c.completed) {
      EXPECT_TRUE(users.empty());
      EXPECT_EQ(message.find(U("一つも")), String::npos) << StringToUtf8(message);
      EXPECT_NE(message.find(AlbumFile(1)), String::npos) << "told it cannot be read: " << StringToUtf8(message);
      EXPECT_EQ(saved, (std::vector<String>{TestGUID(1)})) << "the unreadable file kept, no deleted album added";
      // The disk back, the album is read, and no deleted one comes with it.
      DeleteFile(AlbumFile(1));
      WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
      TQB_Albums again;
      EXPECT_NO_THROW(again.loadFromFile(project));
      EXPECT_NE(again.findAlbumByGUID(TestGUID(1)), nullptr);
      EXPECT_EQ(again.findAlbumByGUID(TestGUID(3)), nullptr);
      EXPECT_EQ(again.findAlbumByGUID(TestGUID(4)), nullptr);
      again.freeAllAlbums();
      continue;
    }
    EXPECT_EQ(users, (std::vector<String>{TestGUID(3), TestGUID(4)}));
    EXPECT_NE(message.find(U("プロジェクトファイルに載っているアルバムのファイルが一つも見つかりませんでした：") + project), String::npos)
        << StringToUtf8(message);
    EXPECT_NE(message.find(AlbumFile(1) + U("（見つかりません）")), String::npos) << StringToUtf8(message);
    EXPECT_EQ(message.find(String(kSampleAlbum1GUID)), String::npos) << "the samples are no missing file";
    EXPECT_NE(message.find(U("アカウントとフォルダツリーのフォルダはそのまま引き継ぎました")), String::npos);
    EXPECT_NE(message.find(U("\r消したアルバム3\r消したアルバム4")), String::npos) << StringToUtf8(message);
    EXPECT_EQ(message.find(AlbumFile(3)), String::npos) << "named by title: " << StringToUtf8(message);
    EXPECT_EQ(message.find(U("文字コード")), String::npos) << StringToUtf8(message);
    EXPECT_EQ(saved, (std::vector<String>{TestGUID(3), TestGUID(4)}));
    TQB_Albums again;
    EXPECT_NO_THROW(again.loadFromFile(project));
    EXPECT_NE(again.findAlbumByGUID(TestGUID(4)), nullptr);
    EXPECT_EQ(again.Photozou_Email, u"user@example.jp");
    EXPECT_EQ(again.WatchFolders().ToVector(), folders);
    again.freeAllAlbums();
  }
}

// What lies at a place, seen without following a link: its type, and a link's text.
struct TPlaceLook {
  mode_t type = 0;
  std::string link;
  bool operator==(const TPlaceLook&) const = default;
};
TPlaceLook LookAt(const String& path) {
  TPlaceLook look;
  struct stat st{};
  if (::lstat(StringToUtf8(path).c_str(), &st) != 0) return look;
  look.type = st.st_mode & S_IFMT;
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    const ssize_t n = ::readlink(StringToUtf8(path).c_str(), target, sizeof target);
    if (n > 0) look.link.assign(target, size_t(n));
  }
  return look;
}

// Something other than a regular file at the project file's place was taken for a missing
// file: the sample project written over a pipe or link, the user's album files listed nowhere.
// Now it is never opened, followed or written over: a save refuses, and a start moves it as it
// is into a folder beside the data folder, reads every album file of the data folder and says
// so, naming the file, what is there and the folder.
TEST_F(AlbumFiles, SomethingOtherThanAFileAtTheProjectsPlaceIsMovedAsideAndEveryAlbumFileIsRead) {
  const String project = File("Quiltbook.qbp");
  const String elsewhere = folders.Temp().Path() + u"elsewhere.qbp";
  const std::string project8 = StringToUtf8(project);
  const struct {
    const char* name;
    const char16_t* kind;
    std::function<void()> make;
  } cases[] = {
      {"a pipe", u"名前付きパイプ", [&] { ASSERT_EQ(::mkfifo(project8.c_str(), 0600), 0); }},
      {"a folder", u"フォルダ",
       [&] { WriteTestFile(project + u"/inside.txt", "kept"); }},
      {"a link to /dev/zero", u"シンボリックリンク", [&] { ASSERT_EQ(::symlink("/dev/zero", project8.c_str()), 0); }},
      {"a link loop", u"シンボリックリンク", [&] { ASSERT_EQ(::symlink(project8.c_str(), project8.c_str()), 0); }},
      {"a link to a project file elsewhere", u"シンボリックリンク",
       [&] {
         WriteTestFile(elsewhere, ReadData("project.qbp"));
         ASSERT_EQ(::symlink(StringToUtf8(elsewhere).c_str(), project8.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
    WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
    const TPlaceLook there = LookAt(project);
    ASSERT_NE(there.type, mode_t(0));

    // A save does not replace it.
    {
      TQB_Albums empty;
      EXPECT_THROW(empty.saveToFile(project, false), EFCreateError);
      EXPECT_EQ(LookAt(project), there);
    }

    const std::set<String> before = KeptProjectFolders();
    TQB_Albums loaded;
    String aside;
    try {
      loaded.loadFromFile(project);
      ADD_FAILURE() << "taken for a missing file";
    } catch (const EReadError& e) {
      aside = NewKeptProjectFolder(before);
      EXPECT_FALSE(aside.empty()) << StringToUtf8(e.Message());
      EXPECT_TRUE(StartsText(U("プロジェクトファイルを読み込めませんでした。"), e.Message()));
      EXPECT_NE(e.Message().find(project), String::npos) << StringToUtf8(e.Message());
      EXPECT_NE(e.Message().find(c.kind), String::npos) << StringToUtf8(e.Message());
      if (!aside.empty()) {
        EXPECT_NE(e.Message().find(aside), String::npos) << StringToUtf8(e.Message());
      }
    }
    if (!aside.empty()) {
      EXPECT_EQ(LookAt(aside + u"Quiltbook.qbp"), there) << "moved as it is";
    }
    EXPECT_EQ(LookAt(project).type, mode_t(0)) << "the place is free";
    for (const String& guid : {TestGUID(1), TestGUID(2), String(kSampleAlbum1GUID), String(kSampleAlbum2GUID)})
      EXPECT_NE(loaded.findAlbumByGUID(guid), nullptr) << StringToUtf8(guid);
    loaded.saveToFile(project, false);
    loaded.freeAllAlbums();
    EXPECT_EQ(LookAt(project).type, mode_t(S_IFREG));
    if (FileExists(elsewhere)) {
      EXPECT_EQ(ReadFileBytes(elsewhere), ReadData("project.qbp")) << "nothing written through the link";
    }
    TQB_Albums again;
    EXPECT_NO_THROW(again.loadFromFile(project));
    EXPECT_EQ(again.Count(), 4);
    again.freeAllAlbums();
    ASSERT_TRUE(DeleteFile(project));
  }
}

// An album file that is there but cannot be read now (a link that leads nowhere, a link loop, a
// named pipe) is an album file that cannot be read: told once at the start, kept listed and
// left as it is, and read again once the real file is back. It disappeared without a word and
// its link was dropped by the next save; a pipe is never waited on.
TEST_F(AlbumFiles, AnAlbumFileThatIsADanglingLinkALoopOrAPipeStaysListedAndUntouched) {
  const String project = File("Quiltbook.qbp");
  const std::string second8 = StringToUtf8(AlbumFile(2));
  const struct {
    const char* name;
    const char16_t* kind;
    std::function<void()> make;
  } cases[] = {
      {"a link that leads nowhere", u"リンク先のないシンボリックリンク",
       [&] { ASSERT_EQ(::symlink("/nonexistent/album.qbf", second8.c_str()), 0); }},
      {"a link loop", u"ループしているシンボリックリンク", [&] { ASSERT_EQ(::symlink(second8.c_str(), second8.c_str()), 0); }},
      {"a named pipe", u"名前付きパイプ", [&] { ASSERT_EQ(::mkfifo(second8.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(project, ReadData("project.qbp"));
    WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
    DeleteFile(AlbumFile(2));
    c.make();
    const TPlaceLook there = LookAt(AlbumFile(2));
    TQB_Albums loaded;
    try {
      loaded.loadFromFile(project);
      ADD_FAILURE() << "passed over without a word";
    } catch (const EReadError& e) {
      const String& m = e.Message();
      EXPECT_TRUE(StartsText(U("アルバムファイルを読み込めませんでした。このファイルは変更せずに残し、次回の起動時にもう一度読み込みます。"), m))
          << StringToUtf8(m);
      EXPECT_NE(m.find(String(c.kind) + U("）：") + AlbumFile(2)), String::npos) << StringToUtf8(m);
      EXPECT_EQ(m.find(AlbumFile(2)), m.rfind(AlbumFile(2))) << "told once";
    }
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.WatchFolders().Count(), 3);
    loaded.saveToFile(project, false);
    loaded.freeAllAlbums();
    EXPECT_EQ(ProjectLinks(project), (std::vector<String>{TestGUID(1), TestGUID(2)}));
    EXPECT_EQ(LookAt(AlbumFile(2)), there) << "left as it is";
    // The real file back, the next start reads it.
    DeleteFile(AlbumFile(2));
    WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
    TQB_Albums again;
    EXPECT_NO_THROW(again.loadFromFile(project));
    EXPECT_EQ(again.Count(), 2);
    again.freeAllAlbums();
  }
}

// No project file beside the user's album files (its place was moved aside by a start that
// ended before it wrote another one, or the file was deleted): the sample project is written, and
// every album file of the data folder is listed after the samples, so that the next save drops
// none of them.
TEST_F(AlbumFiles, AMissingProjectFileBesideTheUsersAlbumFilesLosesNoAlbum) {
  const String project = File("Quiltbook.qbp");
  WriteTestFile(AlbumFile(1), ReadData("album1.qbf"));
  WriteTestFile(AlbumFile(2), ReadData("album2.qbf"));
  {
    TQB_Albums loaded;
    EXPECT_NO_THROW(loaded.loadFromFile(project));
    for (const String& guid : {TestGUID(1), TestGUID(2), String(kSampleAlbum1GUID), String(kSampleAlbum2GUID)})
      EXPECT_NE(loaded.findAlbumByGUID(guid), nullptr) << StringToUtf8(guid);
    loaded.saveToFile(project, false);
    loaded.freeAllAlbums();
  }
  TQB_Albums again;
  EXPECT_NO_THROW(again.loadFromFile(project));
  EXPECT_EQ(again.Count(), 4);
  again.freeAllAlbums();
}

// Every regular file below folder, as paths relative to it.
std::vector<String> FilesBelow(const String& folder, const String& prefix = String()) {
  std::vector<String> files;
  for (const TDirEntry& e : ListDirectory(folder + prefix)) {
    if (e.isDirectory) {
      auto sub = FilesBelow(folder, prefix + e.name + u"/");
      files.insert(files.end(), sub.begin(), sub.end());
    } else {
      files.push_back(prefix + e.name);
    }
  }
  return files;
}

TEST_F(AlbumFiles, HostileAlbumFileLoadsCleanlyAndSavesOnlyInsideTheDataFolder) {
  std::string text = "<album AlbumID=\"../x\" title=\"t\">\n<pages>\n"
                     "<page PageID=\"../../p\">\n<photos>\n"
                     "<photo path=\"a.jpg\" PhotoID=\"/etc/passwd\" rotation=\"9\" "
                     "width=\"-100\" height=\"-5\" fixed_w=\"-1\" />\n</photos>\n"
                     "<memolist>\n<memo link=\"../../y\" MemoID=\"..\" charset=\"999\" "
                     "fontsize=\"2147483647\" />\n</memolist>\n</page>\n";
  text += "</pages>\n</album>\n";
  WriteTestFile(AlbumFile(7), EncodeText(U(text), TEncoding::Utf16LE));
  set.TempAlbumLinks().Add(TestGUID(7));
  set.TempAlbumLinks().Add(u"../../escape");
  set.loadAlbumsFromTempAlbumLinks();
  ASSERT_EQ(set.Count(), 1);
  const TQB_Album& album = *set[0];
  EXPECT_TRUE(IsValidGUIDString(album.GUID));
  ASSERT_EQ(album.Count(), 1);
  const TQB_Page& page = *album[0];
  EXPECT_TRUE(IsValidGUIDString(page.GUID));
  const TQB_Photo& photo = *page.Photos()[0];
  EXPECT_TRUE(IsValidGUIDString(photo.GUID));
  EXPECT_EQ(photo.Rotation, 1);
  EXPECT_EQ(photo.Width, -100);
  const TQB_Memo& memo = *page.MemoList()[0];
  EXPECT_TRUE(memo.LinkedPhoto.empty());
  EXPECT_TRUE(IsValidGUIDString(memo.GUID));
  EXPECT_EQ(memo.Font().Charset(), 0);

  set.saveToFile(File("Quiltbook.qbp"), false);
  std::vector<String> files = FilesBelow(folders.Temp().Path());
  ASSERT_EQ(files.size(), 3u);
  for (const String& f : files) EXPECT_TRUE(StartsText(u"data/", f)) << StringToUtf8(f);
}

TEST_F(AlbumFiles, AlbumFileWithAHundredThousandPagesLoads) {
  std::string text = "<album>\n<pages>\n";
  for (int i = 0; i < 100000; ++i) text += "<page />\n";
  text += "</pages>\n</album>\n";
  WriteTestFile(AlbumFile(8), EncodeText(U(text), TEncoding::Utf16LE));
  set.TempAlbumLinks().Add(TestGUID(8));
  set.loadAlbumsFromTempAlbumLinks();
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(set[0]->Count(), 100000);
}

}  // namespace
