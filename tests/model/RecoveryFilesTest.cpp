// The recovery folder: what is written (the changed albums and the project list, beside the
// data folder), written whole whatever moment the writing process is killed at, and what a
// start does with it (restored with a backup of the data, or kept aside).
#include "model/RecoveryFiles.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char16_t kProject[] = u"Quiltbook.qbp";
constexpr char16_t kAlbumA[] = u"{11111111-1111-1111-1111-111111111111}.qbf";
constexpr char16_t kAlbumB[] = u"{22222222-2222-2222-2222-222222222222}.qbf";

struct RecoveryHome {
  TTempDir home;
  String data = home.File(u"Quiltbook/");
  String recovery = RecoveryFolderOf(data);
  RecoveryHome() {
    EXPECT_TRUE(ForceDirectories(data));
    WriteTestFile(data + kProject, "project 1");
    WriteTestFile(data + kAlbumA, "album A 1");
    WriteTestFile(data + kAlbumB, "album B 1");
  }
  static std::string Bytes(const String& file) { return FileExists(file) ? ReadFileBytes(file) : std::string("(none)"); }
  std::set<String> Names(const String& folder) const {
    std::set<String> names;
    if (DirectoryExists(folder))
      for (const TDirEntry& e : ListDirectory(folder)) names.insert(e.name);
    return names;
  }
  // The folders beside the data folder whose names start with prefix.
  std::vector<String> Beside(StringView prefix) const {
    std::vector<String> found;
    for (const TDirEntry& e : ListDirectory(home.Path()))
      if (e.isDirectory && StringView(e.name).starts_with(prefix)) found.push_back(home.File(e.name) + u"/");
    return found;
  }
};

TRecoverySet Set(const std::string& project, const std::string& a, const std::string& b) {
  return {project, {{kAlbumA, a}, {kAlbumB, b}}};
}

}  // namespace

TEST(RecoveryFiles, OnlyTheChangedAlbumsAndTheProjectAreWrittenBesideTheData) {
  RecoveryHome h;
  EXPECT_EQ(h.recovery, h.home.File(u"Quiltbook.recovery/"));
  WriteRecoverySet(Set("project 1", "album A 2", "album B 1"), h.data, kProject);
  EXPECT_EQ(h.Names(h.recovery), (std::set<String>{kProject, kAlbumA}));
  EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kAlbumA), "album A 2");
  EXPECT_EQ(RecoveryHome::Bytes(h.data + kAlbumA), "album A 1") << "the data is left alone";
  // A later write replaces the whole content.
  WriteRecoverySet(Set("project 2", "album A 1", "album B 2"), h.data, kProject);
  EXPECT_EQ(h.Names(h.recovery), (std::set<String>{kProject, kAlbumB}));
  EXPECT_EQ(RecoveryHome::Bytes(h.recovery + kProject), "project 2");
  // Back to what the data holds: nothing to recover.
  WriteRecoverySet(Set("project 1", "album A 1", "album B 1"), h.data, kProject);
  EXPECT_FALSE(DirectoryExists(h.recovery));
  EXPECT_EQ(h.Names(h.home.Path()), (std::set<String>{u"Quiltbook"}));
}

TEST(RecoveryFiles, RestoringReplacesTheDataAndKeepsTheOldFilesAsABackup) {
  RecoveryHome h;
  WriteRecoverySet(Set("project 2", "album A 2", "album B 1"), h.data, kProject);
  ASSERT_TRUE(RecoveryWaiting(h.data, kProject));
  const String backup = RestoreRecovery(h.data, kProject);
  EXPECT_EQ(RecoveryHome::Bytes(h.data + kProject), "project 2");
  EXPECT_EQ(RecoveryHome::Bytes(h.data + kAlbumA), "album A 2");
  EXPECT_EQ(RecoveryHome::Bytes(h.data + kAlbumB), "album B 1");
  EXPECT_EQ(h.Beside(u"Quiltbook.before-recovery-"), std::vector<String>{backup});
  EXPECT_EQ(h.Names(backup), (std::set<String>{kProject, kAlbumA}));
  EXPECT_EQ(RecoveryHome::Bytes(backup + kProject), "project 1");
  EXPECT_EQ(RecoveryHome::Bytes(backup + kAlbumA), "album A 1");
  EXPECT_FALSE(DirectoryExists(h.recovery));
  EXPECT_FALSE(RecoveryWaiting(h.data, kProject));
}

TEST(RecoveryFiles, ARecoveryNotRestoredOrOlderThanTheDataIsKeptAside) {
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "older than the data" : "refused");
    RecoveryHome h;
    WriteRecoverySet(Set("project 2", "album A 2", "album B 1"), h.data, kProject);
    if (older) {
      // A save after it whose removal of the recovery did not happen.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      WriteTestFile(h.data + kProject, "project 3");
      EXPECT_FALSE(RecoveryWaiting(h.data, kProject));
    } else {
      ASSERT_TRUE(RecoveryWaiting(h.data, kProject));
      SetRecoveryAside(h.data);
    }
    EXPECT_FALSE(DirectoryExists(h.recovery));
    const std::vector<String> aside = h.Beside(u"Quiltbook.recovery-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(RecoveryHome::Bytes(aside[0] + kAlbumA), "album A 2");
    EXPECT_EQ(RecoveryHome::Bytes(h.data + kAlbumA), "album A 1");
  }
}

// A process killed at any moment while it writes recovery after recovery leaves one of them
// whole: the project file and exactly the albums of one set.
TEST(RecoveryFiles, AKillDuringAWriteLeavesAWholeRecovery) {
  RecoveryHome h;
  const TRecoverySet sets[] = {Set("project 2", std::string(20000, 'a'), "album B 1"),
                               Set("project 3", "album A 1", std::string(30000, 'b')),
                               Set("project 4", std::string(40000, 'c'), std::string(50000, 'd'))};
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
