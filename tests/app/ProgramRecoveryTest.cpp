// Work not saved when the program is killed: the program writes it to the recovery folder as it
// runs, and the next start offers to restore it.
#include "MainWindowFixture.h"
#include "ProgramProcess.h"

#include "app/MainTexts.h"
#include "model/AlbumSet.h"
#include "model/AppFolders.h"
#include "model/RecoveryFiles.h"
#include "model/SampleAlbums.h"
#include "platform/runtime/Files.h"

#include <csignal>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>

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

  bool Told(const String& text) const {
    for (const TRecordedMessage& m : FMessages)
      if (m.Text == text) return true;
    return false;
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
  // The project file as it was is kept, and the user is told where.
  const std::vector<String> backups = Beside(u"Quiltbook.before-recovery-");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(FileExists(FHome.File(u"data/") + backups[0] + u"/Quiltbook.qbp"));
  EXPECT_TRUE(Told(MainTexts::Restored + FHome.File(u"data/") + backups[0] + u"/"));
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
  EXPECT_TRUE(Told(MainTexts::UnsavedKeptIn + FHome.File(u"data/") + aside[0] + u"/"));
}

// A recovered album that a start could not read (here cut short) never replaces the data: the
// recovery is set aside, not offered again, and the user reads which file, why and where.
TEST_F(ProgramRecovery, ARecoveredAlbumThatCannotBeReadLeavesTheDataAsItWas) {
  const String guid = KilledAfterAChange();
  const String recovered = RecoveryFolderOf(Data()) + guid + String(kAlbumExt);
  const std::string whole = Bytes(recovered);
  WriteTestFile(recovered, whole.substr(0, whole.size() / 2));
  const std::string project = Bytes(Data() + u"Quiltbook.qbp");
  FAnswer = mrYes;
  TfrmAlbumMain& w = Window();
  EXPECT_TRUE(Asked());
  const std::vector<String> aside = Beside(u"Quiltbook.recovery-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(Beside(u"Quiltbook.before-recovery-").empty());
  EXPECT_FALSE(FileExists(Data() + guid + String(kAlbumExt)));
  EXPECT_EQ(Bytes(Data() + u"Quiltbook.qbp"), project);
  int failures = 0;
  for (const TRecordedMessage& m : FMessages)
    if (m.Text.starts_with(MainTexts::RestoreFailed)) {
      ++failures;
      EXPECT_NE(m.Text.find(recovered), String::npos) << StringToUtf8(m.Text);
      EXPECT_NE(m.Text.find(u"途中で終わっています"), String::npos) << StringToUtf8(m.Text);
      EXPECT_NE(m.Text.find(FHome.File(u"data/") + aside[0] + u"/"), String::npos) << StringToUtf8(m.Text);
    }
  EXPECT_EQ(failures, 1);
  ASSERT_EQ(w.Albums()->Count(), 1);
  EXPECT_NE(w.Albums()->GetItem(0)->GUID, guid);
  EXPECT_FALSE(RecoveryWaiting(Data(), u"Quiltbook.qbp")) << "not offered again";
}

// Links in the recovery's places beside the data folder, as a dotfile manager or a sync tool
// makes them: the program started on them and ended politely leaves the project, every album
// file and the files the links point to as they were; the links are set aside untouched.
TEST(ProgramRecoveryLinks, LinksInTheRecoverysPlacesCostNoFile) {
  const struct {
    const char* name;
    std::vector<std::pair<const char16_t*, bool>> links;  // place, and whether to the data folder
  } cases[] = {
      {"the next and the previous content's places to the data folder, the recovery's elsewhere",
       {{u".recovery.new", true}, {u".recovery.old", true}, {u".recovery", false}}},
      {"the recovery's place to the data folder, the next content's elsewhere",
       {{u".recovery", true}, {u".recovery.new", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TProgramHome home;
    const String data = home.DataFolder(), other = home.Home().File(u"Documents/");
    ASSERT_TRUE(ForceDirectories(data));
    String guid;
    {
      TQB_Albums set;
      auto* album = new TQB_Album();
      album->Title = u"旅行";
      set.Add(album);
      album->Add(new TQB_Page(&album->PageTitleDefault(), album->AllPhotos));
      guid = album->GUID;
      set.saveToFile(home.ProjectFile(), false);
      set.freeAllAlbums();
    }
    WriteTestFile(other + u"letter.txt", "a letter");
    WriteTestFile(other + u"Quiltbook.qbp", "someone's project");
    for (const auto& [place, toData] : c.links)
      ASSERT_EQ(symlink(StringToUtf8(ExcludeTrailingPathDelimiter(toData ? data : other)).c_str(),
                        StringToUtf8(ExcludeTrailingPathDelimiter(data) + place).c_str()),
                0);
    const pid_t pid = StartProgram();
    ASSERT_GT(pid, 0);
    // The sample albums are written once the start has looked at the recovery's places.
    EXPECT_TRUE(WaitForFileWhileRunning(pid, data + String(kSampleAlbum1GUID) + String(kAlbumExt), minutes(3)));
    kill(pid, SIGTERM);
    // The limit only guards against a hang.
    const int status = WaitForProgram(pid, minutes(2));
    if (status < 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFileBytes(other + u"letter.txt"), "a letter");
    EXPECT_EQ(ReadFileBytes(other + u"Quiltbook.qbp"), "someone's project");
    const String saved = DataFolder;
    DataFolder = data;
    TQB_Albums stored;
    EXPECT_NO_THROW(stored.loadFromFile(home.ProjectFile()));
    DataFolder = saved;
    const TQB_Album* album = stored.findAlbumByGUID(guid);
    EXPECT_TRUE(album && album->Title == u"旅行" && album->Count() == 1) << "the album file and the project are whole";
    stored.freeAllAlbums();
    int links = 0;
    for (const TDirEntry& e : ListDirectory(home.Home().File(u"data")))
      if (e.isSymlink && e.name.starts_with(u"Quiltbook.recovery-")) ++links;
    EXPECT_EQ(links, int(c.links.size())) << "every link set aside as it was";
  }
}
