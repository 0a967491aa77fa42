// Application folders and the folder macros of stored paths.
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Sets the folder globals for one test and restores them afterwards.
class FolderGlobals {
public:
  // The initialiser list copies the current globals before the body overwrites them; assigning
  // first would save the test's own values and leave nothing to restore.
  FolderGlobals(String pictures, String documents)
      : FPictures(MyPicturesFolder), FDocuments(MyDocumentsFolder) {
    MyPicturesFolder = std::move(pictures);
    MyDocumentsFolder = std::move(documents);
  }
  // Runs on every way out of the test, including the early return of a failed ASSERT, so the next
  // test starts from the earlier folders.
  ~FolderGlobals() {
    MyPicturesFolder = FPictures;
    MyDocumentsFolder = FDocuments;
  }

private:
  String FPictures, FDocuments;
};

// Points an environment variable elsewhere for one test.
class EnvVar {
public:
  EnvVar(const char* name, const String& value) : FName(name) {
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv below. FHad keeps a variable that was unset apart from one that was set but empty.
    if (const char* old = std::getenv(name)) FOld = old, FHad = true;
    setenv(name, StringToUtf8(value).c_str(), 1);
  }
  ~EnvVar() {
    // Setting an absent variable back to "" would leave it defined, which is a different state for
    // code that tests getenv for null.
    if (FHad) setenv(FName, FOld.c_str(), 1);
    else unsetenv(FName);
  }

private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* FName;
  std::string FOld;
  bool FHad = false;
};

// Permission bits only, with the file type masked off. A path that cannot be examined gives 0, so
// a missing folder fails a comparison with 0700.
unsigned ModeOf(const String& path) {
  struct stat st{};
  return ::stat(StringToUtf8(path).c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// One table row: path is the input of the conversion under test and stored its expected result. In
// the decoding test the input is therefore the stored form.
struct MacroCase {
  const char* what;
  const char* path;
  const char* stored;
};

}  // namespace

TEST(FolderMacros, EncodeOnlyAFolderThatPrefixesThePathAndDecodeBack) {
  FolderGlobals globals(u"/home/u/Pictures/", u"/home/u/Documents/");
  // The folder matches with its closing delimiter and only at the start: "/home/u/Pictures2/a.jpg"
  // stays as it is, and of two occurrences of the folder text only the leading one becomes a
  // macro.
  const MacroCase cases[] = {
      {"photo below pictures", "/home/u/Pictures/2012/a.jpg", "%MyPictures%2012/a.jpg"},
      {"pictures folder itself", "/home/u/Pictures/", "%MyPictures%"},
      {"document below documents", "/home/u/Documents/x/b.jpg", "%MyDocuments%x/b.jpg"},
      {"pictures text twice", "/home/u/Pictures/home/u/Pictures/c.jpg", "%MyPictures%home/u/Pictures/c.jpg"},
      {"other letter case is another folder", "/home/u/pictures/a.jpg", "/home/u/pictures/a.jpg"},
      {"folder name in the middle", "/mnt/home/u/Pictures/a.jpg", "/mnt/home/u/Pictures/a.jpg"},
      {"folder without its delimiter", "/home/u/Pictures", "/home/u/Pictures"},
      {"sibling with the same start", "/home/u/Pictures2/a.jpg", "/home/u/Pictures2/a.jpg"},
      {"under neither folder", "/media/card/DCIM/a.jpg", "/media/card/DCIM/a.jpg"},
      {"japanese names", "/home/u/Pictures/旅行/写真.jpg", "%MyPictures%旅行/写真.jpg"},
      {"restored file from documents", "/home/u/Pictures/Q/%MyDocuments%a.jpg", "%MyPictures%Q/%MyDocuments%a.jpg"},
      {"restored files elsewhere", "/srv/r/%MyPictures%x--%MyDocuments%y.jpg", "/srv/r/%MyPictures%x--%MyDocuments%y.jpg"},
  };
  for (const MacroCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EncodeFolderMacros(U(c.path)), U(c.stored));
    // The round trip must also hold for paths left unencoded, such as
    // "/srv/r/%MyPictures%x--%MyDocuments%y.jpg", whose macro text is part of a real file name and
    // must not be expanded.
    EXPECT_EQ(DecodeFolderMacros(EncodeFolderMacros(U(c.path))), U(c.path));
  }
}

TEST(FolderMacros, PicturesInsideDocumentsIsStoredWithThePicturesMacro) {
  // Both folders prefix a picture's path here, so "%MyDocuments%Pictures/a.jpg" would be possible
  // too; the expectations fix that the pictures folder wins.
  FolderGlobals globals(u"/home/u/Documents/Pictures/", u"/home/u/Documents/");
  EXPECT_EQ(EncodeFolderMacros(u"/home/u/Documents/Pictures/a.jpg"), u"%MyPictures%a.jpg");
  EXPECT_EQ(EncodeFolderMacros(u"/home/u/Documents/b.jpg"), u"%MyDocuments%b.jpg");
  EXPECT_EQ(DecodeFolderMacros(u"%MyPictures%a.jpg"), u"/home/u/Documents/Pictures/a.jpg");
}

TEST(FolderMacros, DecodeIgnoresCaseAndTurnsBackslashesAfterTheMacro) {
  FolderGlobals globals(u"/home/u/Pictures/", u"/home/u/Documents/");
  // Backslashes turn into slashes only when a macro at the start was expanded:
  // "%MyPictures%2012\\旅行\\a.jpg" changes, while "D:\\写真\\a.jpg" keeps its own. Text is expanded
  // once, so a second macro remains literal.
  const MacroCase cases[] = {
      {"no macro", "/a/b\\c.jpg", "/a/b\\c.jpg"},
      {"lower-case macro", "%mypictures%x.jpg", "/home/u/Pictures/x.jpg"},
      {"upper-case macro", "%MYDOCUMENTS%x.jpg", "/home/u/Documents/x.jpg"},
      {"stored on windows", "%MyPictures%2012\\旅行\\a.jpg", "/home/u/Pictures/2012/旅行/a.jpg"},
      {"only the first macro", "%MyPictures%a\\%MyPictures%b", "/home/u/Pictures/a/%MyPictures%b"},
      {"macro after the start stays as written", "x\\%MyDocuments%y\\z", "x\\%MyDocuments%y\\z"},
      {"restored name below a macro folder", "%MyPictures%Quilt/復元先/%MyDocuments%a.jpg",
       "/home/u/Pictures/Quilt/復元先/%MyDocuments%a.jpg"},
      {"restored name in another folder", "/tmp/r/%MyPictures%big--IMG_0007.jpg", "/tmp/r/%MyPictures%big--IMG_0007.jpg"},
      {"documents macro right after pictures macro", "%MyPictures%%MyDocuments%x.jpg",
       "/home/u/Pictures/%MyDocuments%x.jpg"},
      {"windows drive path", "D:\\写真\\a.jpg", "D:\\写真\\a.jpg"},
  };
  for (const MacroCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeFolderMacros(U(c.path)), U(c.stored));
  }
}

TEST(FolderMacros, EmptyFoldersBeforeStartUpEncodeNothing) {
  // An empty string is a prefix of every path, so without a special case "/a/b.jpg" would gain a
  // macro in front.
  FolderGlobals globals(u"", u"");
  EXPECT_EQ(EncodeFolderMacros(u"/a/b.jpg"), u"/a/b.jpg");
}

TEST(InitFolders, ComputesTheFoldersAndCreatesTheDataFoldersPrivate) {
  // Declared first and so destroyed last: the variables and globals are put back before the
  // scratch folder goes.
  TTempDir tmp;
  EnvVar data("XDG_DATA_HOME", tmp.File(u"data"));
  EnvVar pictures("XDG_PICTURES_DIR", tmp.File(u"pics"));
  EnvVar documents("XDG_DOCUMENTS_DIR", tmp.File(u"docs"));
  EnvVar share("QUILTBOOK_SHARE_DIR", tmp.File(u"share"));
  // Passing the current values changes nothing; the object is here only to save the two globals
  // that InitFolders overwrites.
  FolderGlobals restore(MyPicturesFolder, MyDocumentsFolder);
  std::vector<String> errors;
  InitFolders([&](const String& message, int) { errors.push_back(message); });

  EXPECT_TRUE(errors.empty());
  // The variable holds "pics" without a delimiter, and the global must end in one, as the macro
  // matching relies on it. GetSpecialFolder, checked below, returns the path without it.
  EXPECT_EQ(MyPicturesFolder, tmp.File(u"pics/"));
  EXPECT_EQ(MyDocumentsFolder, tmp.File(u"docs/"));
  EXPECT_EQ(AppDataFolder, tmp.File(u"data/"));
  EXPECT_EQ(DataFolder, tmp.File(u"data/Quiltbook/"));
  EXPECT_EQ(ProjectFileName, tmp.File(u"data/Quiltbook/Quiltbook.qbp"));
  EXPECT_EQ(ImageCacheFolder, tmp.File(u"data/Quiltbook/ImgCache/"));
  EXPECT_EQ(OptionsFileName, tmp.File(u"data/Quiltbook/QuiltbookOptions.qbo"));
  EXPECT_EQ(CommonAppDataFolder, tmp.File(u"share/"));
  EXPECT_EQ(SampleImagesFolder, tmp.File(u"share/SampleImages"));
  EXPECT_EQ(AlbumDocumentsFolder, tmp.File(u"docs/") + U("Quiltフォトアルバム/"));
  EXPECT_EQ(AlbumPicturesFolder, tmp.File(u"pics/") + U("Quiltフォトアルバム/"));
  // The location of the test program varies, so only the form of this folder is checked.
  EXPECT_FALSE(ExeFolder.empty());
  EXPECT_EQ(ExeFolder.back(), u'/');
  EXPECT_EQ(ModeOf(DataFolder), 0700u);
  EXPECT_EQ(ModeOf(ImageCacheFolder), 0700u);
  EXPECT_EQ(GetSpecialFolder(CSIDL_MYPICTURES), tmp.File(u"pics"));
  EXPECT_EQ(GetSpecialFolder(1234), u"");
}

TEST(InitFolders, ReportsEachFolderThatCannotBeCreatedAndGoesOn) {
  TTempDir tmp;
  // A regular file where a parent folder is needed makes creation fail even for root, which denied
  // permissions would not.
  WriteTestFile(tmp.File(u"file"), "not a folder");
  EnvVar data("XDG_DATA_HOME", tmp.File(u"file/data"));
  FolderGlobals restore(MyPicturesFolder, MyDocumentsFolder);
  std::vector<std::pair<String, int>> errors;
  InitFolders([&](const String& message, int help) { errors.emplace_back(message, help); });

  // Fatal on a mismatch, since the lines below index both entries. The order is the data folder
  // first, then the image cache inside it.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].first, U("データフォルダを作成できませんでした。\r") + tmp.File(u"file/data/Quiltbook/"));
  EXPECT_EQ(errors[0].second, 600);
  EXPECT_EQ(errors[1].first, U("データフォルダを作成できませんでした。\r") + tmp.File(u"file/data/Quiltbook/ImgCache/"));
  // The paths are still filled in after the failures, so later code finds a complete file name.
  EXPECT_EQ(OptionsFileName, tmp.File(u"file/data/Quiltbook/QuiltbookOptions.qbo"));
}
