// The recovery folder: what is written (the changed albums and the project list, beside the
// data folder), written whole whatever moment the writing process is killed at, what a start
// does with it (restored with a backup of the data once every recovered file reads whole, or
// kept aside), links and strange folders in its places, and the folders kept beside the data.
#include "model/RecoveryFiles.h"
#include "AlbumTestUtil.h"
#include "model/RecoveryFolders.h"
#include "model/SampleAlbums.h"
#include "model/XmlProject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char16_t kProject[] = u"Quiltbook.qbp";
constexpr char16_t kAlbumA[] = u"{11111111-1111-1111-1111-111111111111}.qbf";
constexpr char16_t kAlbumB[] = u"{22222222-2222-2222-2222-222222222222}.qbf";
// An album that the data folder does not hold.
constexpr char16_t kAlbumC[] = u"{33333333-3333-3333-3333-333333333333}.qbf";

// The bytes of album file Name (kAlbumA or kAlbumB) whose title is its letter and version, as
// the program writes them; the same bytes at each call.
std::string Album(StringView Name, int Version) {
  static std::map<std::pair<String, int>, std::string> made;
  std::string& bytes = made[{String(Name), Version}];
  if (!bytes.empty()) return bytes;
  TQB_Albums set;
  TQB_Album* album = AddNewAlbum(set);
  album->GUID = String(Name.substr(0, 38));
  album->Title = String(Name == kAlbumA ? u"A " : u"B ") + IntToStr(Version);
  AddNewPage(*album);
  bytes = album->saveToBytes();
  set.freeAllAlbums();
  return bytes;
}

// The bytes of a project file listing both albums; the version is the account's name.
std::string Project(int Version) {
  TQB_Albums set;
  set.Photozou_Email = u"v" + IntToStr(Version);
  std::string project;
  std::vector<std::pair<String, std::string>> albums;
  for (StringView name : {StringView(kAlbumA), StringView(kAlbumB)}) AddNewAlbum(set)->GUID = String(name.substr(0, 38));
  set.saveToBytes(project, albums);
  set.freeAllAlbums();
  return project;
}

String LinkTarget(const String& Link) {
  char buffer[4096];
  const ssize_t n = readlink(StringToUtf8(Link).c_str(), buffer, sizeof buffer);
  return n < 0 ? String() : Utf8ToString(std::string(buffer, size_t(n)));
}

void MakeLink(const String& Target, const String& Link) {
  ASSERT_EQ(symlink(StringToUtf8(Target).c_str(), StringToUtf8(Link).c_str()), 0);
}

struct RecoveryHome {
  TTempDir home;
  String data = home.File(u"Quiltbook/");
  String recovery = RecoveryFolderOf(data);
  // The user's files outside the data folder, among them names the recovery writes.
  String other = home.File(u"Documents/");
  std::map<String, std::string> before;
  RecoveryHome() {
    TakeRecoveryNotices();
    EXPECT_TRUE(ForceDirectories(data));
    WriteTestFile(data + kProject, Project(1));
    WriteTestFile(data + kAlbumA, Album(kAlbumA, 1));
    WriteTestFile(data + kAlbumB, Album(kAlbumB, 1));
    WriteTestFile(data + u"QuiltbookOptions.qbo", "options");
    WriteTestFile(other + u"letter.txt", "a letter");
    WriteTestFile(other + kProject, "someone's project");
    WriteTestFile(other + kAlbumA, "someone's album");
    for (const String& folder : {data, other})
      for (const TDirEntry& e : ListDirectory(folder)) before[folder + e.name] = Bytes(folder + e.name);
  }
  ~RecoveryHome() { TakeRecoveryNotices(); }
  static std::string Bytes(const String& file) { return FileExists(file) ? ReadFileBytes(file) : std::string("(none)"); }
  // Every file of the data folder and of the user's other folder, as it was made.
  void ExpectUntouched() const {
    for (const auto& [file, bytes] : before) EXPECT_EQ(Bytes(file), bytes) << StringToUtf8(file);
  }
  std::set<String> Names(const String& folder) const {
    std::set<String> names;
    if (DirectoryExists(folder))
      for (const TDirEntry& e : ListDirectory(folder)) names.insert(e.name);
    return names;
  }
  // The entries beside the data folder whose names start with prefix, links included.
  std::vector<String> Beside(StringView prefix) const {
    std::vector<String> found;
    for (const TDirEntry& e : ListDirectory(home.Path()))
      if (StringView(e.name).starts_with(prefix)) found.push_back(home.File(e.name) + u"/");
    std::sort(found.begin(), found.end());
    return found;
  }
};

TRecoverySet Set(int project, int a, int b) {
  return {Project(project), {{kAlbumA, Album(kAlbumA, a)}, {kAlbumB, Album(kAlbumB, b)}}};
}

bool IsLink(const String& path) {
  struct stat st{};
  return lstat(StringToUtf8(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

TEST(RecoveryFiles, OnlyTheChangedAlbumsAndTheProjectAreWrittenBesideTheData) {
  RecoveryHome h;
  EXPECT_EQ(h.recovery, h.home.File(u"Quiltbook.recovery/"));
  WriteRecoverySet(Set(1, 2, 1), h.data, kProject);
  EXPECT_EQ(h.Names(h.recovery), (std::set<String>{kProject, kAlbumA}));
  EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kAlbumA), Album(kAlbumA, 2));
  EXPECT_EQ(RecoveryHome::Bytes(h.data + kAlbumA), Album(kAlbumA, 1)) << "the data is left alone";
  // A later write replaces the whole content.
  WriteRecoverySet(Set(2, 1, 2), h.data, kProject);
  EXPECT_EQ(h.Names(h.recovery), (std::set<String>{kProject, kAlbumB}));
  EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kProject), Project(2));
  // Back to what the data holds: nothing to recover.
  WriteRecoverySet(Set(1, 1, 1), h.data, kProject);
  EXPECT_FALSE(DirectoryExists(h.recovery));
  EXPECT_EQ(h.Names(h.home.Path()), (std::set<String>{u"Quiltbook", u"Documents"}));
  EXPECT_TRUE(TakeRecoveryNotices().empty());
}

TEST(RecoveryFiles, RestoringReplacesTheDataAndKeepsTheOldFilesAsABackup) {
  RecoveryHome h;
  WriteRecoverySet(Set(2, 2, 1), h.data, kProject);
  ASSERT_TRUE(RecoveryWaiting(h.data, kProject));
  const String backup = RestoreRecovery(h.data, kProject);
  EXPECT_EQ(RecoveryHome::Bytes(h.data + kProject), Project(2));
  EXPECT_EQ(RecoveryHome::Bytes(h.data + kAlbumA), Album(kAlbumA, 2));
  EXPECT_EQ(RecoveryHome::Bytes(h.data + kAlbumB), Album(kAlbumB, 1));
  EXPECT_EQ(h.Beside(u"Quiltbook.before-recovery-"), std::vector<String>{backup});
  EXPECT_EQ(h.Names(backup), (std::set<String>{kProject, kAlbumA}));
  EXPECT_EQ(RecoveryHome::Bytes(backup + kProject), Project(1));
  EXPECT_EQ(RecoveryHome::Bytes(backup + kAlbumA), Album(kAlbumA, 1));
  EXPECT_FALSE(DirectoryExists(h.recovery));
  EXPECT_FALSE(RecoveryWaiting(h.data, kProject));
}

TEST(RecoveryFiles, ARecoveryNotRestoredOrOlderThanTheDataIsKeptAside) {
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "older than the data" : "refused");
    RecoveryHome h;
    WriteRecoverySet(Set(2, 2, 1), h.data, kProject);
    if (older) {
      // A save after it whose removal of the recovery did not happen.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      WriteTestFile(h.data + kProject, Project(3));
      EXPECT_FALSE(RecoveryWaiting(h.data, kProject));
    } else {
      ASSERT_TRUE(RecoveryWaiting(h.data, kProject));
      SetRecoveryAside(h.data, kProject);
    }
    EXPECT_FALSE(DirectoryExists(h.recovery));
    const std::vector<String> aside = h.Beside(u"Quiltbook.recovery-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(RecoveryHome::Bytes(aside[0] + kAlbumA), Album(kAlbumA, 2));
    EXPECT_EQ(RecoveryHome::Bytes(h.data + kAlbumA), Album(kAlbumA, 1));
  }
}

// A process killed at any moment while it writes recovery after recovery leaves one of them
// whole: the project file and exactly the albums of one set.
TEST(RecoveryFiles, AKillDuringAWriteLeavesAWholeRecovery) {
  RecoveryHome h;
  const std::string a1 = Album(kAlbumA, 1), b1 = Album(kAlbumB, 1);
  const TRecoverySet sets[] = {{"project 2", {{kAlbumA, std::string(20000, 'a')}, {kAlbumB, b1}}},
                               {"project 3", {{kAlbumA, a1}, {kAlbumB, std::string(30000, 'b')}}},
                               {"project 4", {{kAlbumA, std::string(40000, 'c')}, {kAlbumB, std::string(50000, 'd')}}}};
  WriteRecoverySet(sets[0], h.data, kProject);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        for (int i = 1;; ++i) WriteRecoverySet(sets[i % 3], h.data, kProject);
      } catch (...) {
        _exit(1);
      }
    }
    // Killed after a varying while; the limit is no measurement, only a spread of moments.
    std::this_thread::sleep_for(std::chrono::microseconds(1500 * round + 300));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(RecoveryWaiting(h.data, kProject));
    const std::string project = RecoveryHome::Bytes(h.recovery + kProject);
    bool whole = false;
    for (const TRecoverySet& set : sets) {
      if (set.Project != project) continue;
      std::set<String> names{kProject};
      whole = true;
      for (const auto& [name, bytes] : set.Albums) {
        if (bytes == RecoveryHome::Bytes(h.data + name)) continue;
        names.insert(name);
        whole = whole && RecoveryHome::Bytes(h.recovery + name) == bytes;
      }
      whole = whole && h.Names(h.recovery) == names;
    }
    EXPECT_TRUE(whole) << "project: " << project;
  }
}

// A link in the place of one of the recovery's folders (made by hand, a dotfile manager or a
// sync tool) is never followed: what it points to keeps every file, the link itself is renamed
// aside untouched and the user is told where it is.
TEST(RecoveryFiles, ALinkInARecoveryFoldersPlaceIsSetAsideAndNothingIsRemovedThroughIt) {
  const struct {
    const char* name;
    std::function<void(const RecoveryHome&)> act;
    bool writes;
  } acts[] = {
      {"a write", [](const RecoveryHome& h) { WriteRecoverySet(Set(2, 2, 1), h.data, kProject); }, true},
      {"a write of what the data holds",
       [](const RecoveryHome& h) { WriteRecoverySet(Set(1, 1, 1), h.data, kProject); }, false},
      {"the removal after a save", [](const RecoveryHome& h) { RemoveRecovery(h.data, kProject); }, false},
      {"a start", [](const RecoveryHome& h) { EXPECT_FALSE(RecoveryWaiting(h.data, kProject)); }, false},
  };
  for (StringView place : {u".recovery", u".recovery.new", u".recovery.old"})
    for (const bool toData : {true, false})
      for (const auto& act : acts) {
        SCOPED_TRACE(StringToUtf8(String(place)) + (toData ? " to the data folder, " : " to another folder, ") + act.name);
        RecoveryHome h;
        const String link = h.home.File(u"Quiltbook" + String(place));
        const String target = toData ? h.data : h.other;
        MakeLink(target, link);
        act.act(h);
        h.ExpectUntouched();
        if (act.writes && place == u".recovery.old") {
          // A write has no use for that place: the link stays as it is.
          EXPECT_EQ(LinkTarget(link), target);
          EXPECT_TRUE(TakeRecoveryNotices().empty());
          continue;
        }
        EXPECT_FALSE(IsLink(link));
        const std::vector<String> aside = h.Beside(u"Quiltbook.recovery-");
        ASSERT_EQ(aside.size(), 1u);
        const String moved = aside[0].substr(0, aside[0].size() - 1);
        EXPECT_TRUE(IsLink(moved));
        EXPECT_EQ(LinkTarget(moved), target);
        const std::vector<String> notices = TakeRecoveryNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(link), String::npos) << StringToUtf8(notices[0]);
        EXPECT_NE(notices[0].find(aside[0]), String::npos) << StringToUtf8(notices[0]);
        EXPECT_NE(notices[0].find(u"シンボリックリンク"), String::npos);
        if (act.writes) {
          EXPECT_FALSE(IsLink(h.recovery));
          EXPECT_EQ(h.Names(h.recovery), (std::set<String>{kProject, kAlbumA}));
          EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kAlbumA), Album(kAlbumA, 2));
        }
      }
}

// A folder in one of the recovery's places that holds anything the recovery does not write,
// or something other than a folder there, is renamed aside as it is.
TEST(RecoveryFiles, AStrangeThingInARecoveryFoldersPlaceIsSetAsideAsItIs) {
  const struct {
    const char* name;
    std::function<void(const String& place)> make;
    const char16_t* reason;
    const char16_t* entry;
  } cases[] = {
      {"a file of the user's", [](const String& p) { WriteTestFile(p + u"/notes.txt", "notes"); },
       u"作ったものではない", u"notes.txt"},
      {"a folder named as an album file",
       [](const String& p) {
         WriteTestFile(p + u"/" + kProject, "project");
         ForceDirectories(p + u"/" + kAlbumA);
         WriteTestFile(p + u"/" + kAlbumA + u"/photo.jpg", "photo");
       },
       u"通常のファイルではない", kAlbumA},
      {"a link named as an album file",
       [](const String& p) {
         ForceDirectories(p);
         symlink("/dev/zero", StringToUtf8(p + u"/" + kAlbumA).c_str());
       },
       u"通常のファイルではない", kAlbumA},
      {"a file in the folder's place", [](const String& p) { WriteTestFile(p, "a file"); }, u"フォルダではありません",
       u""},
  };
  for (StringView place : {u".recovery", u".recovery.new", u".recovery.old"})
    for (const bool start : {true, false})
      for (const auto& c : cases) {
        SCOPED_TRACE(StringToUtf8(String(place)) + ", " + c.name + (start ? ", a start" : ", a write"));
        RecoveryHome h;
        const String folder = h.home.File(u"Quiltbook" + String(place));
        c.make(folder);
        std::map<String, std::string> inside;
        const bool isFolder = DirectoryExists(folder) && !IsLink(folder);
        if (isFolder)
          for (const TDirEntry& e : ListDirectory(folder)) inside[e.name] = e.isDirectory ? "(folder)" : RecoveryHome::Bytes(folder + u"/" + e.name);
        if (start)
          EXPECT_FALSE(RecoveryWaiting(h.data, kProject));
        else
          WriteRecoverySet(Set(2, 2, 1), h.data, kProject);
        h.ExpectUntouched();
        if (!start && place == u".recovery.old") {
          // A write has no use for that place.
          EXPECT_TRUE(TakeRecoveryNotices().empty());
          continue;
        }
        const std::vector<String> aside = h.Beside(u"Quiltbook.recovery-");
        ASSERT_EQ(aside.size(), 1u);
        for (const auto& [name, bytes] : inside) {
          EXPECT_EQ(DirectoryExists(aside[0] + name) ? std::string("(folder)") : RecoveryHome::Bytes(aside[0] + name), bytes);
        }
        const std::vector<String> notices = TakeRecoveryNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(folder), String::npos) << StringToUtf8(notices[0]);
        EXPECT_NE(notices[0].find(c.reason), String::npos) << StringToUtf8(notices[0]);
        EXPECT_NE(notices[0].find(c.entry), String::npos) << StringToUtf8(notices[0]);
        EXPECT_NE(notices[0].find(aside[0]), String::npos) << StringToUtf8(notices[0]);
        if (!start) {
          EXPECT_EQ(h.Names(h.recovery), (std::set<String>{kProject, kAlbumA}));
        }
      }
}

// A recovered file that a start could not read never replaces a good one: nothing in the data
// changes, the recovery is set aside once, and the message names the file where it now lies,
// what was found in it (empty, no file of the program's, cut short) and where the recovery is.
TEST(RecoveryFiles, ARecoveredFileThatCannotBeReadChangesNothingAndSetsTheRecoveryAsideOnce) {
  std::mt19937 random(113);
  std::string noise(4000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const struct {
    const char* name;
    const char16_t* file;
    std::function<void(const String& path)> damage;
    const char16_t* reason;
  } cases[] = {
      {"an album cut short", kAlbumA,
       [](const String& p) { WriteTestFile(p, Album(kAlbumA, 2).substr(0, Album(kAlbumA, 2).size() / 2)); },
       u"途中で終わっています"},
      {"an empty album", kAlbumA, [](const String& p) { WriteTestFile(p, ""); }, u"空のファイルです"},
      {"an album of a byte-order mark and blanks", kAlbumA,
       [](const String& p) { WriteTestFile(p, std::string("\xFF\xFE\r\0\n\0", 6)); }, u"空のファイルです"},
      {"an album of random bytes", kAlbumA, [&noise](const String& p) { WriteTestFile(p, noise); },
       u"Quiltフォトアルバムのファイルではありません"},
      {"an album cut inside its first tag", kAlbumA,
       [](const String& p) { WriteTestFile(p, Album(kAlbumA, 2).substr(0, 6)); }, u"途中で終わっています"},
      {"an album over the size limit", kAlbumA,
       [](const String& p) { ASSERT_EQ(truncate(StringToUtf8(p).c_str(), kMaxDataFileBytes + 1), 0); }, u"256 MB"},
      {"a project of random bytes", kProject, [&noise](const String& p) { WriteTestFile(p, noise); },
       u"Quiltフォトアルバムのファイルではありません"},
      {"an empty project", kProject, [](const String& p) { WriteTestFile(p, ""); }, u"空のファイルです"},
      {"a project holding an album", kProject, [](const String& p) { WriteTestFile(p, Album(kAlbumA, 2)); },
       u"プロジェクトファイルではありません"},
      {"a project cut short", kProject,
       [](const String& p) { WriteTestFile(p, Project(2).substr(0, Project(2).size() - 40)); }, u"途中で終わっています"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryHome h;
    WriteRecoverySet(Set(2, 2, 1), h.data, kProject);
    ASSERT_TRUE(RecoveryWaiting(h.data, kProject));
    const String damaged = h.recovery + c.file;
    c.damage(damaged);
    const std::int64_t size = FileSize(damaged);
    try {
      RestoreRecovery(h.data, kProject);
      ADD_FAILURE() << "restored";
    } catch (const EReadError& e) {
      const std::vector<String> aside = h.Beside(u"Quiltbook.recovery-");
      ASSERT_EQ(aside.size(), 1u);
      // Named where it lies now that the recovery is set aside, not where it was.
      EXPECT_NE(e.Message().find(aside[0] + c.file), String::npos) << StringToUtf8(e.Message());
      EXPECT_EQ(e.Message().find(damaged), String::npos) << StringToUtf8(e.Message());
      EXPECT_NE(e.Message().find(c.reason), String::npos) << StringToUtf8(e.Message());
      EXPECT_NE(e.Message().find(aside[0]), String::npos) << StringToUtf8(e.Message());
      EXPECT_EQ(FileSize(aside[0] + c.file), size) << "the recovery is kept as it was";
    }
    h.ExpectUntouched();
    EXPECT_TRUE(h.Beside(u"Quiltbook.before-recovery-").empty());
    EXPECT_FALSE(RecoveryWaiting(h.data, kProject)) << "not offered again";
    EXPECT_EQ(h.Beside(u"Quiltbook.recovery-").size(), 1u);
  }
}

// Recoveries set aside and the data replaced by restores are kept in folders beside the data
// folder; of each kind the newest three stay. Older folders go when they hold only what the
// program wrote there, and older links (never what they point to); anything else stays.
TEST(RecoveryFiles, OnlyTheNewestThreeFoldersOfEachKindAreKept) {
  for (StringView infix : {u".recovery-", u".before-recovery-"}) {
    SCOPED_TRACE(StringToUtf8(String(infix)));
    RecoveryHome h;
    const String kind = h.home.File(u"Quiltbook" + String(infix));
    WriteTestFile(kind + u"20200101-000000/" + kProject, "oldest");
    WriteTestFile(kind + u"20200102-000000/notes.txt", "the user's");
    MakeLink(h.other, kind + u"20200103-000000");
    WriteTestFile(kind + u"20200104-000000/" + kAlbumA, "older");
    WriteTestFile(kind + u"20200104-000000-2/" + kAlbumA, "newer");
    WriteRecoverySet(Set(2, 2, 1), h.data, kProject);
    const String made = infix == u".recovery-" ? SetRecoveryAside(h.data, kProject) : RestoreRecovery(h.data, kProject);
    EXPECT_EQ(h.Beside(u"Quiltbook" + String(infix)),
              (std::vector<String>{kind + u"20200102-000000/", kind + u"20200104-000000-2/", kind + u"20200104-000000/", made}));
    EXPECT_EQ(RecoveryHome::Bytes(kind + u"20200102-000000/notes.txt"), "the user's");
    EXPECT_EQ(RecoveryHome::Bytes(h.other + u"letter.txt"), "a letter") << "a link goes, never what it points to";
  }
}

// The start writes the sample albums anew, so a change to one lasts only until then: it is no
// work to recover, never offered as such, and never written by a restore, even from a recovery
// that holds one.
TEST(RecoveryFiles, AChangeToASampleAlbumIsNoWorkToRecover) {
  const String sample = String(kSampleAlbum1GUID) + String(kAlbumExt);
  RecoveryHome h;
  WriteTestFile(h.data + sample, "the sample as the start wrote it");
  const TRecoverySet onlySample{Project(1), {{kAlbumA, Album(kAlbumA, 1)}, {sample, "a memo added"}}};
  WriteRecoverySet(onlySample, h.data, kProject);
  EXPECT_FALSE(DirectoryExists(h.recovery)) << "nothing to offer";
  EXPECT_FALSE(RecoveryWaiting(h.data, kProject));

  const TRecoverySet withOther{Project(1), {{kAlbumA, Album(kAlbumA, 2)}, {sample, "a memo added"}}};
  WriteRecoverySet(withOther, h.data, kProject);
  EXPECT_EQ(h.Names(h.recovery), (std::set<String>{kProject, kAlbumA}));

  // A recovery that holds one all the same (written by an earlier version) beside other work:
  // offered, the other work restored, and the sample's change never said to be restored: the
  // recovery holding it is set aside, and the user told where.
  WriteTestFile(h.recovery + sample, "a memo added");
  TakeRecoveryNotices();
  ASSERT_TRUE(RecoveryWaiting(h.data, kProject));
  const String backup = RestoreRecovery(h.data, kProject);
  EXPECT_EQ(RecoveryHome::Bytes(h.data + kAlbumA), Album(kAlbumA, 2));
  EXPECT_EQ(RecoveryHome::Bytes(h.data + sample), "the sample as the start wrote it");
  EXPECT_EQ(h.Names(backup), (std::set<String>{kProject, kAlbumA}));
  std::set<String> seen;
  auto expectSetAsideAndTold = [&h, &sample, &seen] {
    std::vector<String> added;
    for (const String& folder : h.Beside(u"Quiltbook.recovery-"))
      if (seen.insert(folder).second) added.push_back(folder);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(RecoveryHome::Bytes(added[0] + sample), "a memo added");
    const std::vector<String> notices = TakeRecoveryNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(u"サンプルアルバムへの変更は復元していません"), String::npos) << StringToUtf8(notices[0]);
    EXPECT_NE(notices[0].find(added[0]), String::npos) << StringToUtf8(notices[0]);
    EXPECT_FALSE(DirectoryExists(h.recovery));
  };
  expectSetAsideAndTold();

  // One that holds nothing else (the project as the data's): no work to offer, set aside and
  // told. It was offered, and "restored" without its change.
  ASSERT_TRUE(ForceDirectories(h.recovery));
  WriteTestFile(h.recovery + kProject, RecoveryHome::Bytes(h.data + kProject));
  WriteTestFile(h.recovery + sample, "a memo added");
  const std::string dataProject = RecoveryHome::Bytes(h.data + kProject);
  EXPECT_FALSE(RecoveryWaiting(h.data, kProject));
  EXPECT_EQ(RecoveryHome::Bytes(h.data + kProject), dataProject);
  expectSetAsideAndTold();
}

// A recovery folder that cannot be emptied (mode 0500; as root, whom the mode does not stop, the
// test seam refuses the same) is set aside with what is left in it and told once: it stops no
// later write, no removal after a save, and no start from offering the recovery beside it.
TEST(RecoveryFiles, AFolderThatCannotBeEmptiedIsSetAsideOnceAndStopsNothing) {
  const struct {
    const char* name;
    const char16_t* place;
    std::function<void(const RecoveryHome&)> act;
  } cases[] = {
      {"the recovery's, by writes", u".recovery",
       [](const RecoveryHome& h) {
         for (int v = 3; v <= 5; ++v) EXPECT_NO_THROW(WriteRecoverySet(Set(v, v, 1), h.data, kProject));
         EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kProject), Project(5));
         EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kAlbumA), Album(kAlbumA, 5));
       }},
      {"the recovery's, by the removal after a save", u".recovery",
       [](const RecoveryHome& h) {
         EXPECT_NO_THROW(RemoveRecovery(h.data, kProject));
         EXPECT_FALSE(DirectoryExists(h.recovery));
       }},
      {"the next content's, by a start", u".recovery.new",
       [](const RecoveryHome& h) {
         EXPECT_TRUE(RecoveryWaiting(h.data, kProject)) << "the recovery is offered";
         EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kProject), Project(2));
       }},
      {"the next content's, by a write", u".recovery.new",
       [](const RecoveryHome& h) {
         EXPECT_NO_THROW(WriteRecoverySet(Set(3, 3, 1), h.data, kProject));
         EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kProject), Project(3));
       }},
      {"the previous content's, by the removal after a save", u".recovery.old",
       [](const RecoveryHome& h) {
         EXPECT_NO_THROW(RemoveRecovery(h.data, kProject));
         EXPECT_FALSE(DirectoryExists(h.recovery));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryHome h;
    WriteRecoverySet(Set(2, 2, 1), h.data, kProject);
    const String stuck = h.home.File(u"Quiltbook" + String(c.place) + u"/");
    if (stuck != h.recovery) WriteTestFile(stuck + kProject, "left behind");
    const std::string left = RecoveryHome::Bytes(stuck + kProject);
    ASSERT_EQ(chmod(StringToUtf8(ExcludeTrailingPathDelimiter(stuck)).c_str(), 0500), 0);
    if (geteuid() == 0) SetFolderNotEmptiedForTesting(stuck);
    c.act(h);
    // A second act of the kind tells nothing more.
    c.act(h);
    SetFolderNotEmptiedForTesting(u"");
    h.ExpectUntouched();
    const std::vector<String> aside = h.Beside(u"Quiltbook.recovery-");
    ASSERT_EQ(aside.size(), 1u);
    chmod(StringToUtf8(ExcludeTrailingPathDelimiter(aside[0])).c_str(), 0700);
    EXPECT_EQ(RecoveryHome::Bytes(aside[0] + kProject), left) << "what was left in it is kept";
    const std::vector<String> notices = TakeRecoveryNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(u"空にできなかった"), String::npos) << StringToUtf8(notices[0]);
    EXPECT_NE(notices[0].find(aside[0]), String::npos) << StringToUtf8(notices[0]);
  }
}

// A recovery folder that can be neither emptied nor renamed aside (here: its name beside the
// data folder would be longer than a folder entry may be) raises, naming first why it could
// not be emptied, then why it could not be set aside; the first cause was lost.
TEST(RecoveryFiles, AFolderThatCanBeNeitherEmptiedNorSetAsideNamesBothCauses) {
  TTempDir home;
  // ".recovery.new" fits in a folder entry beside it; ".recovery-" and a date and time do not.
  const String data = home.File(String(236, u'q') + u"/");
  ASSERT_TRUE(ForceDirectories(data));
  WriteTestFile(data + kProject, Project(1));
  WriteRecoverySet(Set(2, 2, 1), data, kProject);
  const String recovery = RecoveryFolderOf(data);
  ASSERT_TRUE(DirectoryExists(recovery));
  ASSERT_EQ(chmod(StringToUtf8(ExcludeTrailingPathDelimiter(recovery)).c_str(), 0500), 0);
  if (geteuid() == 0) SetFolderNotEmptiedForTesting(recovery);
  try {
    RemoveRecovery(data, kProject);
    ADD_FAILURE() << "removed";
  } catch (const Exception& e) {
    const size_t notRemoved = e.Message().find(u"フォルダを削除できません：" + recovery);
    const size_t notMoved = e.Message().find(u"フォルダの名前を変更できません：");
    EXPECT_NE(notRemoved, String::npos) << StringToUtf8(e.Message());
    EXPECT_NE(notMoved, String::npos) << StringToUtf8(e.Message());
    EXPECT_LT(notRemoved, notMoved) << "the first cause first";
  }
  SetFolderNotEmptiedForTesting(u"");
  chmod(StringToUtf8(ExcludeTrailingPathDelimiter(recovery)).c_str(), 0700);
  EXPECT_EQ(RecoveryHome::Bytes(recovery + kProject), Project(2)) << "left as it was";
  TakeRecoveryNotices();
}

// A recovery write that fails leaves the recovery before it, and the user hears of it once, not
// at each later write that fails too. Each set is handed over once the write before it has
// begun, so that three writes fail (a set handed over sooner would be taken into the next).
TEST(RecoveryFiles, ARecoveryWriteThatFailsIsToldOnce) {
  RecoveryHome h;
  WriteRecoverySet(Set(2, 2, 1), h.data, kProject);
  std::atomic<int> told{0};
  const int failedBefore = AtomicWriteFaultsTakenForTesting();
  // Every write fails until the fault is taken off, also when the test ends early.
  struct TFaultOff {
    ~TFaultOff() { SetAtomicWriteFaultForTesting(TAtomicWriteFault::None, 0); }
  } faultOff;
  {
    TRecoveryWriter writer(h.data, kProject);
    writer.OnNotice = [&told] { ++told; };
    SetAtomicWriteFaultForTesting(TAtomicWriteFault::Write, -1);
    for (int v = 3; v <= 5; ++v) {
      const int failed = AtomicWriteFaultsTakenForTesting();
      writer.Write(Set(v, v, 1));
      // The limit only guards against a hang: a write that never comes fails the test.
      const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (AtomicWriteFaultsTakenForTesting() == failed && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_NE(AtomicWriteFaultsTakenForTesting(), failed) << "write " << v << " never began";
    }
  }
  SetAtomicWriteFaultForTesting(TAtomicWriteFault::None, 0);
  EXPECT_EQ(AtomicWriteFaultsTakenForTesting() - failedBefore, 3) << "three separate writes failed";
  const std::vector<String> notices = TakeRecoveryNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(u"復元用のフォルダに書き込めませんでした"), String::npos) << StringToUtf8(notices[0]);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kProject), Project(2));
  EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kAlbumA), Album(kAlbumA, 2));
}

// The next content's folder swapped for a link to another folder while it is filled (by a sync
// tool, or anyone racing the writer): its files go into the folder the writer made, or nowhere,
// never into the folder the link points to.
TEST(RecoveryFiles, ALinkSwappedInForTheNextContentLeadsNoWriteElsewhere) {
  RecoveryHome h;
  const std::string place = StringToUtf8(h.home.File(u"Quiltbook.recovery.new"));
  const std::string other = StringToUtf8(ExcludeTrailingPathDelimiter(h.other));
  const std::string away = StringToUtf8(h.home.File(u"away"));
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    // Each folder the writer makes there is moved away once and a link put in its place.
    for (int n = 0; !stop;) {
      struct stat st{};
      if (lstat(place.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
          rename(place.c_str(), (away + std::to_string(n++)).c_str()) == 0)
        symlink(other.c_str(), place.c_str());
    }
  });
  for (int i = 0; i < 400; ++i) {
    try {
      WriteRecoverySet(Set(2 + i % 2, 2 + i % 2, 1), h.data, kProject);
    } catch (const Exception&) {
      // A write the swaps broke off; the next one tries again.
    }
  }
  stop = true;
  swapper.join();
  h.ExpectUntouched();
  EXPECT_EQ(h.Names(h.other), (std::set<String>{u"letter.txt", kProject, kAlbumA}));
}

// A restore writes the very bytes it checked: a recovered file that a sync tool changes while
// the restore runs (here into an album cut short, and back) never reaches the data unchecked.
TEST(RecoveryFiles, ARecoveredFileChangedAfterItsCheckNeverReachesTheData) {
  const std::string good = Album(kAlbumA, 2), bad = good.substr(0, good.size() / 2);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    RecoveryHome h;
    WriteRecoverySet(Set(2, 2, 1), h.data, kProject);
    const String file = h.recovery + kAlbumA;
    std::atomic<bool> stop{false};
    std::thread sync([&] {
      for (int n = 0; !stop; ++n) {
        try {
          AtomicWriteFile(file, n % 2 ? bad : good, 0600, false);
        } catch (const Exception&) {
          // The recovery is gone.
        }
      }
    });
    try {
      RestoreRecovery(h.data, kProject);
    } catch (const Exception&) {
      // Refused, or its folder not removed: either way the data is checked below.
    }
    stop = true;
    sync.join();
    const std::string restored = RecoveryHome::Bytes(h.data + kAlbumA);
    EXPECT_TRUE(restored == Album(kAlbumA, 1) || restored == good) << restored.size() << " bytes";
    TakeRecoveryNotices();
  }
}

// A restore is all or nothing: a write that fails part-way (a folder named as a recovered album
// in the data folder, a full disk) puts back what was replaced, removes the backup folder it
// made, and sets the recovery aside, so that no later start fails at it again.
TEST(RecoveryFiles, ARestoreThatFailsPartWayLeavesTheDataAsItWas) {
  const TRecoverySet recovered{
      Project(2), {{kAlbumA, Album(kAlbumA, 2)}, {kAlbumB, Album(kAlbumB, 1)}, {kAlbumC, Album(kAlbumC, 1)}}};
  // The atomic writes of the restore: the copies of album A and of the project file, then album
  // A, album C and the project file.
  const struct {
    const char* name;
    std::function<void(const RecoveryHome&)> before;
    int writesPassing;
  } cases[] = {
      {"a folder named as a recovered album",
       [](const RecoveryHome& h) { WriteTestFile(h.data + kAlbumC + u"/photo.jpg", "photo"); }, -1},
      {"a full disk at the project file, the last", [](const RecoveryHome&) {}, 4},
      {"a full disk at the new album", [](const RecoveryHome&) {}, 3},
      {"a full disk while the data is copied", [](const RecoveryHome&) {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryHome h;
    WriteRecoverySet(recovered, h.data, kProject);
    ASSERT_TRUE(RecoveryWaiting(h.data, kProject));
    c.before(h);
    if (c.writesPassing >= 0) SetAtomicWriteFaultForTesting(TAtomicWriteFault::Write, 1, c.writesPassing);
    try {
      RestoreRecovery(h.data, kProject);
      ADD_FAILURE() << "restored";
    } catch (const EWriteError& e) {
      const std::vector<String> aside = h.Beside(u"Quiltbook.recovery-");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_NE(e.Message().find(u"データフォルダは変更していません"), String::npos) << StringToUtf8(e.Message());
      EXPECT_NE(e.Message().find(aside[0]), String::npos) << StringToUtf8(e.Message());
      EXPECT_EQ(RecoveryHome::Bytes(aside[0] + kAlbumA), Album(kAlbumA, 2)) << "the recovery is kept";
    }
    SetAtomicWriteFaultForTesting(TAtomicWriteFault::None, 0);
    h.ExpectUntouched();
    EXPECT_FALSE(FileExists(h.data + kAlbumC));
    EXPECT_TRUE(h.Beside(u"Quiltbook.before-recovery-").empty()) << "no backup folder of a restore undone";
    EXPECT_FALSE(RecoveryWaiting(h.data, kProject)) << "not offered again";
  }
}
