// The program asked to end by a signal saves as closing its window does, and ends with 0.
#include "ProgramProcess.h"

#include "app/MainTexts.h"
#include "model/AlbumSet.h"
#include "model/AppFolders.h"
#include "model/RecoveryFiles.h"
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
    ASSERT_TRUE(WaitForFileWhileRunning(pid, home.InstanceSocket(), minutes(3)));
    // The message comes a moment after the instance is claimed, and then waits to be read.
    std::this_thread::sleep_for(seconds(2));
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
