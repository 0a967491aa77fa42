// Photos and memos: element defaults, copies, captions and print sizes.
#include "AlbumTestUtil.h"
#include "model/Memo.h"
#include "model/Photo.h"
#include "model/PictureSize.h"
#include "model/XmlProject.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"

#include <gtest/gtest.h>

namespace {

// An element parsed from one line of UTF-8.
class TElement {
public:
  // The line becomes the first child of the document's root, which is the element Item() returns.
  explicit TElement(const char* line) : doc(false) {
    TStringList lines;
    lines.Add(U(line));
    doc.loadFromStringList(lines);
  }
  // The reference points into doc, so it is valid only while this object lives. The tests pass
  // TElement(...).Item() straight to loadFromXML, where the temporary lasts until the end of the
  // full expression.
  const TXMLItem& Item() const { return *doc.RootItem()->Items()[0]; }

private:
  TXMLProject doc;
};

// A missing attribute means that the frame is on, so only "off" needs writing. An explicit
// frame="T" is therefore dropped when the photo is saved again.
TEST(PhotoElement, FrameIsWrittenOnlyWhenOff) {
  struct Case {
    const char* element;
    bool frame;
  } cases[] = {
      {R"(<photo frame="F" />)", false},
      {R"(<photo />)", true},
      {R"(<photo frame="T" />)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    TQB_Photo photo;
    photo.loadFromXML(TElement(c.element).Item());
    EXPECT_EQ(photo.ShowFrame, c.frame);
    TXMLItem out(nullptr, u"photo", u"", false);
    photo.saveToXML(out);
    EXPECT_EQ(out.ElementNames().IndexOf(u"frame") >= 0, !c.frame);
  }
}

// The result must lie in 0 to 3 for negative input too: in C++ -1 % 4 is -1, but 3 is expected,
// and 9 gives 1. The smallest int is a multiple of 4 and gives 0, though it cannot be negated
// without overflow. Text that is no number counts as 0.
TEST(PhotoElement, RotationFromAFileIsTakenModuloFour) {
  for (auto [text, rotation] : {std::pair{"0", 0}, {"3", 3}, {"4", 0}, {"9", 1}, {"-1", 3},
                                {"-2147483648", 0}, {"x", 0}}) {
    SCOPED_TRACE(text);
    TQB_Photo photo;
    photo.loadFromXML(TElement(("<photo rotation=\"" + std::string(text) + "\" />").c_str()).Item());
    EXPECT_EQ(photo.Rotation, rotation);
  }
}

// Loading adds to the tags already present and does not clear them. The names of the children are
// not checked, so label counts as a tag, while a second tags element is ignored.
TEST(PhotoElement, TagsAreAddedFromEveryChildOfTheFirstTagsElement) {
  TXMLItem node(nullptr, u"photo", u"", false);
  TXMLItem* tags = node.CreateChild(u"tags", u"");
  tags->CreateChild(u"tag", u"a");
  tags->CreateChild(u"label", u"b");
  node.CreateChild(u"tags", u"")->CreateChild(u"tag", u"ignored");
  TQB_Photo photo;
  photo.Tags().Add(u"old");
  photo.loadFromXML(node);
  EXPECT_EQ(photo.Tags().Text(), u"old\r\na\r\nb\r\n");
}

TEST(PhotoElement, TagsJoinAndSplitAtBlanks) {
  TQB_Photo photo;
  EXPECT_EQ(photo.Tags().Delimiter(), u' ');
  // Quotes keep a tag with a blank in one piece, and two blanks in a row make no empty tag.
  // Joining puts the quotes back and uses single blanks, and the copy keeps the blank as its
  // delimiter.
  photo.Tags().SetDelimitedText(U("海 \"夏 休み\"  家族"));
  EXPECT_EQ(photo.Tags().ToVector(), (std::vector<String>{U("海"), U("夏 休み"), U("家族")}));
  EXPECT_EQ(photo.createCopy()->Tags().DelimitedText(), U("海 \"夏 休み\" 家族"));
}

// The fields set here differ from their defaults, so a value that wrongly travels to the copy, or
// fails to, shows up below.
TEST(PhotoCopy, KeepsStoredFieldsAndGUIDButNotTheTransientOnes) {
  TQB_Photo photo;
  photo.FilePath = u"/p/a.jpg";
  photo.Comment = u"c\r\nd";
  photo.Tags().Add(u"t");
  photo.Rotation = 2;
  photo.FixedWidth = 89000;
  photo.Crop = {1, 2, 3, 4};
  photo.PicasaInfo.Rotate = 1;
  photo.PicasaInfo.Found = true;
  photo.RefreshRequested = false;
  photo.PosNotSet = true;
  auto copy = photo.createCopy();
  // The copy has the same GUID as its source, so the GUID alone cannot tell the two apart.
  EXPECT_EQ(copy->GUID, photo.GUID);
  EXPECT_EQ(copy->FilePath, photo.FilePath);
  EXPECT_EQ(copy->Comment, photo.Comment);
  EXPECT_EQ(copy->Tags().Text(), u"t\r\n");
  EXPECT_EQ(copy->Rotation, 2);
  EXPECT_EQ(copy->FixedWidth, 89000);
  EXPECT_EQ(copy->Crop.Right, 0);
  EXPECT_EQ(copy->PicasaInfo.Rotate, 0);
  // The transient flags return to the state of a new photo: a refresh is requested and the
  // position counts as set.
  EXPECT_TRUE(copy->RefreshRequested);
  EXPECT_FALSE(copy->PosNotSet);
}

TEST(PhotoFields, CaptionSizeAndCache) {
  TAlbumFolders folders;
  TQB_Photo photo;
  photo.FilePath = U("/home/u/写真/IMG_1.JPG");
  EXPECT_EQ(photo.getCaption(), u"IMG_1.JPG");
  // Backslashes separate folders as well, so a Windows path gives its bare file name on any
  // platform.
  photo.FilePath = u"C:\\Photos\\b.jpg";
  EXPECT_EQ(photo.getCaption(), u"b.jpg");
  // Restored files are named after backup entries that start with a folder macro.
  photo.FilePath = U("/p/復元先/%MyPictures%旅行--c.jpg");
  EXPECT_EQ(photo.getCaption(), U("旅行--c.jpg"));
  // The macro is recognised whatever its case.
  photo.FilePath = u"/p/%mydocuments%d.jpg";
  EXPECT_EQ(photo.getCaption(), u"d.jpg");
  photo.FilePath = u"/p/x%MyPictures%e.jpg";
  EXPECT_EQ(photo.getCaption(), u"x%MyPictures%e.jpg") << "only a leading macro goes";
  // A title takes precedence over the name derived from the path.
  photo.Title = u"t";
  EXPECT_EQ(photo.getCaption(), u"t");

  const TQB_PictureSize* size = PictureSizeList().GetItem(1);
  photo.setDefaultSize(1);
  // The fixed size is a thousand times the size in the list, and setting it also marks the
  // position as not set.
  EXPECT_EQ(photo.FixedWidth, size->Width() * 1000);
  EXPECT_EQ(photo.FixedHeight, size->Height() * 1000);
  EXPECT_TRUE(photo.PosNotSet);
  // Count() is one past the last valid index, so it must throw.
  EXPECT_THROW(photo.setDefaultSize(PictureSizeList().Count()), EListError);

  // ImageCacheFolder is a global shared with other tests, so it is pointed at a temporary folder
  // and put back at the end.
  String saved = ImageCacheFolder;
  ImageCacheFolder = folders.Temp().Path();
  EXPECT_FALSE(photo.CacheExists());
  // The cached file is named by the photo's GUID, not its path, so a file of that name is enough
  // for a hit.
  WriteTestFile(ImageCacheFolder + photo.GUID + u".jpg", "x");
  EXPECT_TRUE(photo.CacheExists());
  ImageCacheFolder = saved;
}

// The picture is landscape and the print size portrait, so the print sides are swapped to 127000 x
// 89000. The width of 640 stays and the height follows the print ratio: 640 x 89000 / 127000 =
// 448.5, rounded to 449. The call also changes the photo itself and fills the cache.
TEST(PhotoDisplay, GetSVGAHandsOverThePictureAndTakesThePrintSize) {
  TAlbumFolders folders;
  String saved = ImageCacheFolder;
  ImageCacheFolder = folders.Temp().Path();
  TQB_Photo photo;
  photo.FilePath = IncludeTrailingPathDelimiter(GetSpecialFolder(CSIDL_COMMON_APPDATA)) +
                   u"SampleImages/sakura.jpg";  // 640 x 480
  photo.FixedWidth = 89000;
  photo.FixedHeight = 127000;
  std::unique_ptr<TPicture> picture = photo.getSVGA();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 640);
  EXPECT_EQ(picture->Height(), 449);  // Nearest(89000 x 640 / 127000)
  EXPECT_EQ(photo.FixedWidth, 127000);
  EXPECT_EQ(photo.FixedHeight, 89000);
  EXPECT_EQ(photo.Width, 127000);
  EXPECT_EQ(photo.Height, 89000);
  EXPECT_TRUE(photo.CacheExists());

  TQB_Photo missing;
  missing.FilePath = folders.Temp().File(u"gone.jpg");
  picture = missing.getSVGA();
  // A missing file gives an empty picture of width 0, whereas an unreadable one below gives null.
  // Callers have to tell the two apart.
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 0);

  TQB_Photo broken;
  broken.FilePath = folders.Temp().File(u"broken.jpg");
  WriteTestFile(broken.FilePath, "not an image");
  EXPECT_EQ(broken.getSVGA(), nullptr);
  ImageCacheFolder = saved;
}

// Without a rounded attribute the flag is derived from round: 0 gives false and 12 gives true. An
// explicit "F" wins, yet the value 12 is kept.
TEST(MemoElement, RoundedFollowsRoundWhenMissing) {
  struct Case {
    const char* element;
    bool rounded;
    int round;
  } cases[] = {
      {R"(<memo round="0" />)", false, 0},
      {R"(<memo round="12" />)", true, 12},
      {R"(<memo />)", false, 0},
      {R"(<memo round="12" rounded="F" />)", false, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    TQB_Memo memo;
    memo.loadFromXML(TElement(c.element).Item());
    EXPECT_EQ(memo.Rounded, c.rounded);
    EXPECT_EQ(memo.RoundValue, c.round);
  }
}

TEST(MemoElement, FontStyleIsKeptAndSizeRoundTrips) {
  TQB_Memo memo;
  // The element has no style attribute, so the bold set before loading must survive.
  memo.Font().SetStyle(fsBold);
  memo.loadFromXML(TElement(R"(<memo fontname="IPAexGothic" fontsize="9" charset="1" />)").Item());
  EXPECT_EQ(memo.Font().Style(), TFontStyles(fsBold));
  EXPECT_EQ(memo.Font().Name(), u"IPAexGothic");
  EXPECT_EQ(memo.Font().Size(), 9);
  EXPECT_EQ(memo.Font().Charset(), 1);
}

TEST(MemoCopy, KeepsGUIDAndStoredFieldsButNotHintOrControl) {
  // Declared before the memo and so destroyed after it: the control is still there when the memo
  // goes away.
  TCanvasFreeRecorder canvas;
  TQB_Memo memo;
  memo.Hint = u"h";
  memo.Text = U("一\r\n二");
  memo.LinkedPhoto = TestGUID(1);
  memo.Transparency = 55;
  memo.SetFlexControl(canvas.Control(0));
  auto copy = memo.createCopy();
  EXPECT_EQ(copy->GUID, memo.GUID);
  EXPECT_EQ(copy->Text, memo.Text);
  EXPECT_EQ(copy->LinkedPhoto, memo.LinkedPhoto);
  EXPECT_EQ(copy->Transparency, 55);
  EXPECT_TRUE(copy->Hint.empty());
  EXPECT_EQ(copy->FlexControl(), nullptr);
  // Checked while both memos are alive: making a copy must not free the control that the original
  // still holds.
  EXPECT_TRUE(canvas.Freed().empty());
}

TEST(MemoDefaults, NewMemoAndAlbumTitleStyle) {
  TQB_Memo memo;
  // 128 is the Windows character set number for Shift_JIS.
  EXPECT_EQ(memo.Font().Charset(), 128);
  EXPECT_EQ(memo.Font().Height(), -5);
  EXPECT_EQ(memo.BackgroundColor, 0xFFFFFF);
  EXPECT_TRUE(IsValidGUIDString(memo.GUID));
  TQB_Photo a, b;
  // Each new photo gets its own GUID at construction; only copying repeats one.
  EXPECT_NE(a.GUID, b.GUID);
}

}  // namespace
