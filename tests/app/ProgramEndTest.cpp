// The program asked to end by a signal saves as closing its window does, and ends with 0.
#include "ProgramProcess.h"

#include "app/MainTexts.h"
#include "model/AlbumSet.h"
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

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
