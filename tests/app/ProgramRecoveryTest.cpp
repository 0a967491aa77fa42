// Work not saved when the program is killed: the program writes it to the recovery folder as it
// runs, and the next start offers to restore it.
#include "MainWindowFixture.h"
#include "ProgramProcess.h"

#include "app/MainTexts.h"
#include "model/AlbumSet.h"
#include "model/AppFolders.h"
#include "model/RecoveryFiles.h"
#include "platform/runtime/Files.h"
#include "platform/windows/SingleInstance.h"

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

using namespace std::chrono;

namespace {

class ProgramRecovery : public MainWindowFixture {
protected:
  String Data() const { return FHome.File(u"data/Quiltbook/"); }

  // Runs the program on a project that lists no album, so that it makes an untitled album at
  // its start, a change not saved; kills it once that change is in the recovery folder, and
  // answers the GUID of the album recovered.
  String KilledAfterAChange() {
    setenv("XDG_RUNTIME_DIR", StringToUtf8(FHome.File(u"run")).c_str(), 1);
    mkdir(StringToUtf8(FHome.File(u"run")).c_str(), 0700);
    EXPECT_TRUE(ForceDirectories(Data()));
    TQB_Albums().saveToFile(Data() + u"Quiltbook.qbp", false);
    const pid_t pid = StartProgram();
    EXPECT_GT(pid, 0);
    const String recovery = RecoveryFolderOf(Data());
    // The limit only guards against a hang.
    EXPECT_TRUE(WaitForFileWhileRunning(pid, recovery + u"Quiltbook.qbp", minutes(2)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    String guid;
    if (DirectoryExists(recovery))
      for (const TDirEntry& e : ListDirectory(recovery))
        if (e.name.size() > kAlbumExt.size() && e.name.ends_with(kAlbumExt)) guid = e.name.substr(0, 38);
    EXPECT_FALSE(guid.empty()) << "the new album is in the recovery folder";
    return guid;
  }

  bool Asked() const {
    for (const TRecordedMessage& m : FMessages)
      if (m.Text == MainTexts::RestoreUnsaved) return true;
    return false;
  }

  std::vector<String> Beside(StringView prefix) const {
    std::vector<String> found;
    for (const TDirEntry& e : ListDirectory(FHome.File(u"data")))
      if (e.isDirectory && StringView(e.name).starts_with(prefix)) found.push_back(e.name);
    return found;
  }
};

}  // namespace

TEST_F(ProgramRecovery, AKilledProgramsChangeIsOfferedAndRestored) {
  const String guid = KilledAfterAChange();
  FAnswer = mrYes;
  TfrmAlbumMain& w = Window();
  EXPECT_TRUE(Asked());
  ASSERT_EQ(w.Albums()->Count(), 1);
  EXPECT_EQ(w.Albums()->GetItem(0)->GUID, guid);
  EXPECT_EQ(w.Albums()->GetItem(0)->Title, MainTexts::UntitledAlbum);
  EXPECT_TRUE(FileExists(Data() + guid + String(kAlbumExt)));
  // The project file as it was is kept.
  const std::vector<String> backups = Beside(u"Quiltbook.before-recovery-");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(FileExists(FHome.File(u"data/") + backups[0] + u"/Quiltbook.qbp"));
  // Saved normally, nothing is left to recover.
  w.Action(u"actProj_Save")->Execute();
  EXPECT_FALSE(DirectoryExists(RecoveryFolderOf(Data())));
}

TEST_F(ProgramRecovery, ARecoveryTheUserDoesNotWantIsKeptAside) {
  const String guid = KilledAfterAChange();
  FAnswer = mrNo;
  TfrmAlbumMain& w = Window();
  EXPECT_TRUE(Asked());
  ASSERT_EQ(w.Albums()->Count(), 1);
  EXPECT_NE(w.Albums()->GetItem(0)->GUID, guid) << "a new untitled album, not the recovered one";
  const std::vector<String> aside = Beside(u"Quiltbook.recovery-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(FileExists(FHome.File(u"data/") + aside[0] + u"/" + guid + String(kAlbumExt)));
}

// A polite end while the question is shown (or before it is asked) ends the program with 0 and
// takes no answer: the data and the recovery stay as they were, and the next start asks again.
TEST_F(ProgramRecovery, APoliteEndWhileTheQuestionIsShownChangesNothing) {
  KilledAfterAChange();
  const String socket = TSingleInstance(u"quiltbook").SocketPath();
  const auto before = FolderContents(FHome.File(u"data"));
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    DeleteFile(socket);
    const pid_t pid = StartProgram();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForFileWhileRunning(pid, socket, minutes(2)));
    // The question comes a moment after the instance is claimed, and then waits for its answer.
    std::this_thread::sleep_for(seconds(2));
    kill(pid, sig);
    kill(pid, sig);
    // The limit only guards against a hang: the program that ignores the request waits forever.
    const int status = WaitForProgram(pid, minutes(1));
    if (status == -1) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    ASSERT_EQ(status, 0);
    EXPECT_EQ(FolderContents(FHome.File(u"data")), before);
  }
  FAnswer = mrNo;
  Window();
  EXPECT_TRUE(Asked());
}
