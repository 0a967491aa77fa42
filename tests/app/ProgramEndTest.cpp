// The program asked to end by a signal saves as closing its window does, and ends with 0.
#include "MainWindowFixture.h"
#include "ProgramProcess.h"

#include "app/MainTexts.h"
#include "model/AlbumSet.h"
#include "model/AppFolders.h"
#include "model/Page.h"
#include "model/Photo.h"
#include "model/RecoveryFiles.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <thread>

using namespace std::chrono;

namespace {

// A project that lists no album: the program then makes an untitled album at its start, a
// change that only a save puts on disk.
void WriteEmptyProject(const TProgramHome& Home) {
  ASSERT_TRUE(ForceDirectories(Home.DataFolder()));
  TQB_Albums().saveToFile(Home.ProjectFile(), false);
}

// The titles of the albums the project lists, as read from the data folder.
std::vector<String> StoredAlbumTitles(const TProgramHome& Home) {
  const String saved = DataFolder;
  DataFolder = Home.DataFolder();
  TQB_Albums albums;
  albums.loadFromFile(Home.ProjectFile());
  DataFolder = saved;
  std::vector<String> titles;
  for (const TQB_Album* album : albums) titles.push_back(album->Title);
  albums.freeAllAlbums();
  return titles;
}

}  // namespace

TEST(ProgramEnd, ASignalSavesAsClosingTheWindowDoesAndEndsWithZero) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    TProgramHome home;
    WriteEmptyProject(home);
    const pid_t pid = StartProgram();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForFileWhileRunning(pid, home.InstanceSocket(), minutes(3)));
    // A second signal while the first one's save runs changes nothing.
    kill(pid, sig);
    kill(pid, sig);
    // The limit only guards against a hang.
    EXPECT_EQ(WaitForProgram(pid, minutes(3)), 0);
    EXPECT_EQ(StoredAlbumTitles(home), std::vector<String>{MainTexts::UntitledAlbum});
    EXPECT_TRUE(FileExists(home.DataFolder() + u"QuiltbookOptions.qbo")) << "the window's size was saved";

    // Started again, the program finds its album and makes no other.
    DeleteFile(home.InstanceSocket());
    const pid_t again = StartProgram();
    ASSERT_GT(again, 0);
    ASSERT_TRUE(WaitForFileWhileRunning(again, home.InstanceSocket(), minutes(3)));
    kill(again, SIGTERM);
    EXPECT_EQ(WaitForProgram(again, minutes(3)), 0);
    EXPECT_EQ(StoredAlbumTitles(home), std::vector<String>{MainTexts::UntitledAlbum});
  }
}

// A polite end while start-up's message is shown (an album file that cannot be read) ends the
// program with 0, saving nothing: the files stay as they were, the window's size too.
TEST(ProgramEnd, APoliteEndWhileAStartupMessageIsShownSavesNothing) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    TProgramHome home;
    ASSERT_TRUE(ForceDirectories(home.DataFolder()));
    String damaged;
    {
      const String saved = DataFolder;
      DataFolder = home.DataFolder();
      TQB_Albums albums;
      for (const char16_t* title : {u"旅行", u"壊れたアルバム"}) {
        auto* album = new TQB_Album();
        album->Title = title;
        albums.Add(album);
      }
      albums.saveToFile(home.ProjectFile(), false);
      damaged = home.DataFolder() + albums.GetItem(1)->GUID + String(kAlbumExt);
      albums.freeAllAlbums();
      DataFolder = saved;
    }
    // Cut short, the album cannot be read: the start says so once the window is up.
    const std::string whole = ReadFileBytes(damaged);
    AtomicWriteFile(damaged, std::string_view(whole).substr(0, whole.size() / 2));
    const auto before = FolderContents(home.DataFolder());

    const pid_t pid = StartProgram();
    ASSERT_GT(pid, 0);
    // The message comes a moment after the instance is claimed, and then waits to be read.
    ASSERT_TRUE(WaitForLineWhileRunning(pid, home.ShownBoxes(), minutes(3)));
    EXPECT_NE(ReadFileBytes(home.ShownBoxes()).find("アルバムファイルを読み込めませんでした"), std::string::npos);
    ASSERT_EQ(EndProgram(pid, sig, minutes(1), 2), 0);
    // (The sample albums' files are written anew at every start.)
    const auto after = FolderContents(home.DataFolder());
    for (const auto& [name, bytes] : before) {
      const auto now = after.find(name);
      ASSERT_NE(now, after.end()) << StringToUtf8(name);
      EXPECT_TRUE(now->second == bytes) << StringToUtf8(name) << " was written";
    }
    EXPECT_EQ(after.count(u"QuiltbookOptions.qbo"), 0u) << "the window's size was saved";
    EXPECT_FALSE(DirectoryExists(RecoveryFolderOf(home.DataFolder())));
  }
}

// A polite end while a message box is open after the start (here the first page's box naming a
// photo file that holds no picture) takes the box back unanswered and ends the program with 0,
// everything saved: the page without that photo, as the user saw it, and the window's size.
TEST(ProgramEnd, APoliteEndWhileTheFirstPagesMessageIsShownSavesAndEnds) {
  TProgramHome home;
  ASSERT_TRUE(ForceDirectories(home.DataFolder()));
  const String notAPicture = home.Home().File(u"Pictures/写真.jpg");
  WriteTestFile(notAPicture, "not a picture at all");
  String guid;
  {
    const String saved = DataFolder;
    DataFolder = home.DataFolder();
    TQB_Albums albums;
    auto* album = new TQB_Album();
    album->Title = u"旅行";
    album->LastViewed = Now();
    albums.Add(album);
    auto* page = new TQB_Page(&album->PageTitleDefault(), album->AllPhotos);
    album->Add(page);
    auto* photo = new TQB_Photo();
    photo->FilePath = notAPicture;
    photo->Left = 10000, photo->Top = 10000, photo->Width = 64000, photo->Height = 48000;
    page->Photos().Add(photo);
    albums.AllPhotos().AddObject(notAPicture, photo);
    albums.saveToFile(home.ProjectFile(), false);
    guid = album->GUID;
    albums.freeAllAlbums();
    DataFolder = saved;
  }
  const pid_t pid = StartProgram();
  ASSERT_GT(pid, 0);
  // The message comes a moment after the instance is claimed, and then waits to be read.
  ASSERT_TRUE(WaitForLineWhileRunning(pid, home.ShownBoxes(), minutes(3)));
  EXPECT_NE(ReadFileBytes(home.ShownBoxes()).find(StringToUtf8(notAPicture)), std::string::npos)
      << ReadFileBytes(home.ShownBoxes());
  // The limit only guards against a hang: a program that leaves the box open runs on.
  ASSERT_EQ(EndProgram(pid, SIGTERM, minutes(1)), 0);
  EXPECT_TRUE(FileExists(home.DataFolder() + u"QuiltbookOptions.qbo")) << "the window's size was saved";
  const String saved = DataFolder;
  DataFolder = home.DataFolder();
  TQB_Albums stored;
  stored.loadFromFile(home.ProjectFile());
  DataFolder = saved;
  const TQB_Album* album = stored.findAlbumByGUID(guid);
  ASSERT_NE(album, nullptr);
  ASSERT_EQ(album->Count(), 1);
  EXPECT_EQ(album->GetItem(0)->Photos().Count(), 0) << "the page as shown was saved";
  stored.freeAllAlbums();
  EXPECT_FALSE(DirectoryExists(RecoveryFolderOf(home.DataFolder())));
}

namespace {
class PoliteEnd : public MainWindowFixture {};
}  // namespace

// The program asked to end while the user has a box or a dialog open (the box a save shows, the
// file dialog of a restore): the box or dialog is taken back unanswered, the command under it ends,
// and the window closes, saved; nothing is left open to keep the program running.
TEST_F(PoliteEnd, ABoxOrAFileDialogOpenIsTakenBackAndTheWindowClosesSaved) {
  const struct {
    const char* name;
    const char16_t* action;
  } cases[] = {{"the box a save shows", u"actProj_Save"}, {"the file dialog of a restore", u"actProj_RestoreBackupAll"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The real box and dialog.
    SetMessageDlgHandlerForTesting(nullptr);
    SetFileDialogHandlerForTesting(nullptr);
    TfrmAlbumMain& w = Window();
    w.Action(u"actAlbum_Create")->Execute();
    const String guid = w.CurrentAlbum()->GUID;
    int closes = 0;
    w.OnClose = [&] { ++closes; };
    bool shown = false, leftOpen = false;
    Application()->Queue([&] {
      TMessageBoxView box;
      TFileDialogView dialog;
      shown = ViewOpenMessageBoxForTesting(box) || ViewOpenFileDialogForTesting(dialog);
      // As the program's handler of SIGTERM does.
      w.CloseOnRequest();
      // Whatever is still open then is closed here, so that the test goes on.
      Application()->Queue([&] {
        TMessageBoxView box;
        TFileDialogView dialog;
        if (ViewOpenMessageBoxForTesting(box) || ViewOpenFileDialogForTesting(dialog)) leftOpen = true;
        PressOpenMessageBoxForTesting(u"ok");
        CancelOpenFileDialogForTesting();
      });
    });
    w.Action(c.action)->Execute();
    Application()->ProcessMessages();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(w.Visible());
    TQB_Albums stored;
    stored.loadFromFile(ProjectFileName);
    EXPECT_NE(stored.findAlbumByGUID(guid), nullptr) << "the new album was saved";
    stored.freeAllAlbums();
    FreeWindow();
  }
}
