// Work not saved when the program is killed: the program writes it to the recovery folder as it
// runs, and the next start offers to restore it.
#include "MainWindowFixture.h"
#include "ProgramProcess.h"

#include "app/MainTexts.h"
#include "model/AlbumSet.h"
#include "model/AppFolders.h"
#include "model/RecoveryFiles.h"
#include "model/StoredNames.h"
#include "model/XmlProject.h"
#include "model/SampleAlbums.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/SingleInstance.h"
#include "platform/windows/Timers.h"
#include "platform/windows/TreeView.h"

#include <csignal>
#include <cstring>
#include <unistd.h>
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

  // Starts the program on the scratch home, its instance socket not there yet, so that the
  // socket tells when it is up.
  pid_t StartOnHome() {
    setenv("XDG_RUNTIME_DIR", StringToUtf8(FHome.File(u"run")).c_str(), 1);
    mkdir(StringToUtf8(FHome.File(u"run")).c_str(), 0700);
    DeleteFile(Socket());
    const pid_t pid = StartProgram();
    EXPECT_GT(pid, 0);
    return pid;
  }
  static String Socket() { return TSingleInstance(u"quiltbook").SocketPath(); }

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
      // The file named where it lies now, in the recovery set aside.
      EXPECT_NE(m.Text.find(FHome.File(u"data/") + aside[0] + u"/" + guid + String(kAlbumExt)), String::npos)
          << StringToUtf8(m.Text);
      EXPECT_EQ(m.Text.find(recovered), String::npos) << StringToUtf8(m.Text);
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
    // The limit only guards against a hang.
    EXPECT_EQ(EndProgram(pid, SIGTERM, minutes(2)), 0);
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

// Looking is no work to recover: the album's last-viewed time, the page shown, the tree's
// expanded nodes and what showing a page fills in are not changes of the user's. A program only
// started, on a new installation or on data it saved before, and killed a while after, leaves no
// recovery, so that its next start asks nothing.
TEST_F(ProgramRecovery, AStartThatChangesNothingLeavesNoRecovery) {
  const String recovery = RecoveryFolderOf(Data());
  for (const bool savedBefore : {false, true}) {
    SCOPED_TRACE(savedBefore ? "data saved before" : "a new installation");
    if (savedBefore) {
      const pid_t first = StartOnHome();
      ASSERT_TRUE(WaitForFileWhileRunning(first, Socket(), minutes(3)));
      ASSERT_EQ(EndProgram(first, SIGTERM, minutes(1)), 0) << "a question at the start holds the program";
    }
    const pid_t pid = StartOnHome();
    ASSERT_TRUE(WaitForFileWhileRunning(pid, Socket(), minutes(3)));
    // A start that took something for a change writes it within seconds of being up; the wait
    // gives a slow build several times that.
    EXPECT_FALSE(WaitForFileWhileRunning(pid, recovery, seconds(10)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(DirectoryExists(recovery));
  }
}

namespace {
// The album that the recovery folder holds for GUID, read as a start would read it.
struct TRecoveredAlbum {
  TStringList photos;
  TQB_Album album;
  TRecoveredAlbum(const String& File) {
    album.AllPhotos = &photos;
    TXMLProject doc(false);
    doc.LoadFromFile(File);
    if (const TXMLItem* node = doc.FindItemByNodeName(nullptr, kAlbum)) album.loadFromXML(*node);
  }
  ~TRecoveredAlbum() { album.FreeAllPages(); }
  std::vector<String> PageTitles() const {
    std::vector<String> titles;
    for (const TQB_Page* page : album) titles.push_back(page->Title);
    return titles;
  }
};

TTreeNode* NodeOf(TTreeNode* node, const void* data) {
  if (node->Data == data) return node;
  for (int i = 0; i < node->Count(); ++i)
    if (TTreeNode* found = NodeOf(node->Item(i), data)) return found;
  return nullptr;
}
}  // namespace

// Renaming a page in the album tree and moving a page take no undo snapshot; they reach the
// recovery all the same, with its next write.
TEST_F(ProgramRecovery, ARenameInTheTreeAndAPageMoveReachTheRecovery) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Album& album = *w.CurrentAlbum();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) album.Add(new TQB_Page(&album.PageTitleDefault(), &w.Albums()->AllPhotos()));
    album.GetItem(i)->Title = u"p" + IntToStr(i + 1);
  }
  w.ShowPage(&album, 0, true);
  ASSERT_TRUE(w.SaveAll());
  ASSERT_FALSE(DirectoryExists(RecoveryFolderOf(Data())));

  auto& tree = *static_cast<TTreeView*>(w.FindComponent(u"tvAlbum"));
  TTreeNode* node = nullptr;
  for (int i = 0; i < tree.RootCount() && !node; ++i) node = NodeOf(tree.Root(i), album.GetItem(0));
  ASSERT_NE(node, nullptr);
  String title = u"旅行";
  w.tvAlbumEdited(node, title);
  w.ShowPage(&album, 2, true);
  w.MovePageBack();
  // The next write is due at most the recovery's interval after the last.
  FireTimersForTesting();
  Application()->ProcessMessages();
  EXPECT_EQ(album.ActivePageIdx, 1) << "the window keeps the page shown, for its close to save";
  const String guid = album.GUID;
  FreeWindow();  // waits for the writes handed over

  const TRecoveredAlbum recovered(RecoveryFolderOf(Data()) + guid + String(kAlbumExt));
  EXPECT_EQ(recovered.PageTitles(), (std::vector<String>{u"旅行", u"p3", u"p2"}));
  EXPECT_EQ(recovered.album.ActivePageIdx, 0) << "the recovery holds the view as saved";
}

// The photo list changes the model as it goes (its edits, the ids its uploads are given): while
// it is open, what it changed reaches the recovery as other changes do.
TEST_F(ProgramRecovery, ThePhotoListsChangesReachTheRecoveryWhileItIsOpen) {
  TfrmAlbumMain& w = Window();
  TQB_Page& page = PageWith({{WriteJpeg(u"photo.jpg", 64, 48), {10000, 10000, 64000, 48000}}});
  TQB_Photo& photo = *page.Photos().GetItem(0);
  ASSERT_TRUE(w.SaveAll());
  const String file = RecoveryFolderOf(Data()) + w.CurrentAlbum()->GUID + String(kAlbumExt);
  int recoveredId = 0;
  FDialog = [&](TForm&) {
    photo.Photozou_ID = 4711;  // an upload's id comes in
    // The dialog's watch, then the write it waits for.
    FireTimersForTesting();
    FireTimersForTesting();
    // The limit only guards against a hang.
    for (const auto until = steady_clock::now() + minutes(1); recoveredId == 0 && steady_clock::now() < until;) {
      std::this_thread::sleep_for(milliseconds(20));
      if (!FileExists(file)) continue;
      const TRecoveredAlbum recovered(file);
      if (recovered.album.Count() > 0 && recovered.album.GetItem(0)->Photos().Count() > 0)
        recoveredId = recovered.album.GetItem(0)->Photos().GetItem(0)->Photozou_ID;
    }
    return int(mrOk);
  };
  w.ShowPhotoList();
  EXPECT_EQ(recoveredId, 4711);
}

// The photo list's watch hands the recovery an album that changed since it last looked, even
// without a call, and passes over one left as it was: a large album is not made into its bytes
// each time the watch looks.
TEST_F(ProgramRecovery, ThePhotoListsWatchHandsOverOnlyAnAlbumThatChanged) {
  TfrmAlbumMain& w = Window();
  TQB_Page& page = PageWith({{WriteJpeg(u"photo.jpg", 64, 48), {10000, 10000, 64000, 48000}}});
  TQB_Photo& photo = *page.Photos().GetItem(0);
  ASSERT_TRUE(w.SaveAll());
  ASSERT_NE(w.Recovery(), nullptr);
  // The albums handed over after each look, counted from the dialog's opening.
  std::vector<int> handed;
  FDialog = [&](TForm&) {
    const int before = w.Recovery()->HandedOver().Albums;
    auto look = [&] {
      // The dialog's watch, then the write it may wait for.
      FireTimersForTesting();
      FireTimersForTesting();
      handed.push_back(w.Recovery()->HandedOver().Albums - before);
    };
    look();  // the album as the list found it
    look();
    photo.Title = u"夕焼け";
    look();
    look();
    photo.Tags().Add(u"海");
    look();
    return int(mrOk);
  };
  w.ShowPhotoList();
  EXPECT_EQ(handed, (std::vector<int>{1, 1, 2, 2, 3}));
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
    // The limit only guards against a hang: the program that ignores the request waits forever.
    ASSERT_EQ(EndProgram(pid, sig, minutes(1), 2), 0);
    EXPECT_EQ(FolderContents(FHome.File(u"data")), before);
  }
  FAnswer = mrNo;
  Window();
  EXPECT_TRUE(Asked());
}

// A link in the recovery's place is set aside at the start, and the start says so: one message
// names the link's place, why it was set aside and where it went.
TEST_F(ProgramRecovery, ALinkSetAsideAtTheStartIsTold) {
  ASSERT_TRUE(ForceDirectories(Data()));
  TQB_Albums().saveToFile(Data() + u"Quiltbook.qbp", false);
  const String elsewhere = FHome.File(u"elsewhere");
  ASSERT_TRUE(ForceDirectories(elsewhere));
  WriteTestFile(elsewhere + u"/note.txt", "kept");
  const String link = ExcludeTrailingPathDelimiter(RecoveryFolderOf(Data()));
  ASSERT_EQ(symlink(StringToUtf8(elsewhere).c_str(), StringToUtf8(link).c_str()), 0);
  Window();
  EXPECT_TRUE(FileExists(elsewhere + u"/note.txt"));
  int told = 0;
  for (const TRecordedMessage& m : FMessages)
    if (m.Text.find(u"シンボリックリンクです。") != String::npos) {
      ++told;
      EXPECT_NE(m.Text.find(link), String::npos) << StringToUtf8(m.Text);
      EXPECT_NE(m.Text.find(u"Quiltbook.recovery-"), String::npos) << StringToUtf8(m.Text);
    }
  EXPECT_EQ(told, 1);
}

// A change to a sample album lasts until the next start, which writes the sample albums anew:
// it is no work to recover, so a killed program's next start neither asks about it nor says it
// restored it.
TEST_F(ProgramRecovery, AChangeToASampleAlbumIsNotOfferedAsUnsavedWork) {
  TfrmAlbumMain& w = Window();
  TQB_Album* sample = w.Albums()->findAlbumByGUID(kSampleAlbum1GUID);
  ASSERT_NE(sample, nullptr) << "a new installation shows the sample albums";
  w.ShowPage(sample, 0, true);
  const int memos = sample->GetItem(0)->MemoList().Count();
  w.Action(u"actComment_New")->Execute();
  ASSERT_EQ(sample->GetItem(0)->MemoList().Count(), memos + 1);
  FireTimersForTesting();
  Application()->ProcessMessages();
  FreeWindow();  // as a kill would: nothing saved, the writes handed over done
  EXPECT_FALSE(DirectoryExists(RecoveryFolderOf(Data())));
  Window();
  EXPECT_FALSE(Asked());
}

// A recovery of an earlier version that holds only changes to a sample album is set aside, and
// the start tells where in an information box: nothing of the user's went wrong.
TEST_F(ProgramRecovery, SampleChangesSetAsideAreToldAsInformation) {
  ASSERT_TRUE(ForceDirectories(Data()));
  TQB_Albums().saveToFile(Data() + u"Quiltbook.qbp", false);
  const String recovery = RecoveryFolderOf(Data());
  ASSERT_TRUE(ForceDirectories(recovery));
  WriteTestFile(recovery + u"Quiltbook.qbp", ReadFileBytes(Data() + u"Quiltbook.qbp"));
  WriteTestFile(recovery + String(kSampleAlbum1GUID) + String(kAlbumExt), "a memo added");
  Window();
  EXPECT_FALSE(Asked());
  const TRecordedMessage* told = nullptr;
  for (const TRecordedMessage& m : FMessages)
    if (m.Text.find(u"サンプルアルバムへの変更は復元していません") != String::npos) told = &m;
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(told->Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(Beside(u"Quiltbook.recovery-").size(), 1u);
}

// What the recovery's writes have to tell during a run (here a file found in the next content's
// place and set aside) comes at once, in an OK box as at the start: it asks nothing.
TEST_F(ProgramRecovery, WhatTheRecoveryTellsDuringARunComesInAnOkBox) {
  TfrmAlbumMain& w = Window();
  WriteTestFile(ExcludeTrailingPathDelimiter(Data()) + u".recovery.new", "a file");
  w.Action(u"actAlbum_Create")->Execute();
  const auto told = [this]() -> const TRecordedMessage* {
    for (const TRecordedMessage& m : FMessages)
      if (m.Text.find(u"フォルダではありません") != String::npos) return &m;
    return nullptr;
  };
  // The limit only guards against a hang.
  for (const auto until = steady_clock::now() + minutes(1); !told() && steady_clock::now() < until;)
    CheckSynchronize(50);
  const TRecordedMessage* m = told();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Type, TMsgDlgType::mtError) << "one OK button, no Yes and No";
}
