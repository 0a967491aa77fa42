// The recovery writer: sets handed over by the GUI thread while its worker writes the earlier
// ones, a discard while a write runs, and the end waiting for the last write. Also run under
// ThreadSanitizer.
#include "model/RecoveryFiles.h"
#include "platform/runtime/Files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr char16_t kProject[] = u"Quiltbook.qbp";
constexpr char16_t kAlbum[] = u"{33333333-3333-3333-3333-333333333333}.qbf";
constexpr char16_t kOtherAlbum[] = u"{44444444-4444-4444-4444-444444444444}.qbf";

struct TScratchData {
  String home = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-recovery"));
  String data = home + u"Quiltbook/";
  TScratchData() {
    ForceDirectories(data);
    AtomicWriteFile(data + kProject, "project", -1, false);
    AtomicWriteFile(data + kAlbum, "album", -1, false);
    AtomicWriteFile(data + kOtherAlbum, "other album", -1, false);
  }
  ~TScratchData() {
    for (const String& folder : {RecoveryFolderOf(data), data}) {
      if (!DirectoryExists(folder)) continue;
      for (const TDirEntry& e : ListDirectory(folder)) DeleteFile(folder + e.name);
      RemoveDir(folder.substr(0, folder.size() - 1));
    }
    RemoveDir(home.substr(0, home.size() - 1));
  }
};

TRecoverySet Numbered(int n) {
  return {"project " + std::to_string(n), {{kAlbum, std::string(std::size_t(1000 + n), char('a' + n % 26))}}};
}

}  // namespace

TEST(RecoveryWriterThread, SetsHandedOverWhileOthersAreWrittenEndWithTheLastOne) {
  TScratchData scratch;
  {
    TRecoveryWriter writer(scratch.data, kProject);
    for (int n = 0; n < 30; ++n) writer.Write(Numbered(n));
    // A save: the writes end, and nothing is left to recover.
    writer.Discard();
    EXPECT_FALSE(DirectoryExists(RecoveryFolderOf(scratch.data)));
    for (int n = 30; n < 60; ++n) writer.Write(Numbered(n));
  }
  // The writer's end waited for the last set.
  const String recovery = RecoveryFolderOf(scratch.data);
  EXPECT_EQ(ReadFileBytes(recovery + kProject), "project 59");
  EXPECT_EQ(ReadFileBytes(recovery + kAlbum), Numbered(59).Albums[0].second);
}

// Albums handed over alone (an upload's ids) while the worker writes: each joins what the
// recovery holds instead of replacing it, the last bytes of each album win, and an album handed
// back as its file in the data folder holds it leaves the recovery.
TEST(RecoveryWriterThread, AlbumsHandedOverAloneJoinWhatTheRecoveryHolds) {
  TScratchData scratch;
  const String recovery = RecoveryFolderOf(scratch.data);
  {
    TRecoveryWriter writer(scratch.data, kProject);
    writer.Write({"project 0", {{kAlbum, "album changed"}, {kOtherAlbum, "other album"}}});
    for (int n = 1; n <= 40; ++n)
      writer.WriteAlbums({"project " + std::to_string(n), {{kOtherAlbum, "other album " + std::to_string(n)}}});
  }
  EXPECT_EQ(ReadFileBytes(recovery + kProject), "project 40");
  EXPECT_EQ(ReadFileBytes(recovery + kAlbum), "album changed");
  EXPECT_EQ(ReadFileBytes(recovery + kOtherAlbum), "other album 40");
  {
    TRecoveryWriter writer(scratch.data, kProject);
    writer.Write({"project 41", {{kAlbum, "album changed"}, {kOtherAlbum, "other album 41"}}});
    for (int n = 42; n <= 60; ++n) writer.WriteAlbums({"project " + std::to_string(n), {{kAlbum, "album"}}});
  }
  EXPECT_FALSE(FileExists(recovery + kAlbum)) << "the album is its file's again";
  EXPECT_EQ(ReadFileBytes(recovery + kOtherAlbum), "other album 41");
  EXPECT_EQ(ReadFileBytes(recovery + kProject), "project 60");
}

// What a write has to tell (here a file found in the next content's place and set aside) reaches
// the caller from the worker, once, while the GUI thread keeps handing sets over.
TEST(RecoveryWriterThread, WhatAWriteHasToTellIsToldFromTheWorkerOnce) {
  TScratchData scratch;
  TakeRecoveryNotices();
  std::atomic<int> told{0};
  {
    TRecoveryWriter writer(scratch.data, kProject);
    writer.OnNotice = [&told] { ++told; };
    AtomicWriteFile(ExcludeTrailingPathDelimiter(scratch.data) + u".recovery.new", "a file", -1, false);
    for (int n = 0; n < 10; ++n) writer.Write(Numbered(n));
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(TakeRecoveryNotices().size(), 1u);
  for (const TDirEntry& e : ListDirectory(scratch.home))
    if (e.name.starts_with(u"Quiltbook.recovery-")) DeleteFile(scratch.home + e.name);
}

namespace {

// An album file's bytes as the album writer lays them out: one page of photos, each with its
// GUID, its fixed height and, where given, its id.
std::string AlbumBytes(const std::vector<int>& ids) {
  String text =
      u"\uFEFF<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<album title=\"a\" PTZALBID=\"7\">\r\n  <pages>\r\n"
      u"    <page title=\"p\">\r\n      <photos>\r\n";
  for (size_t i = 0; i < ids.size(); ++i) {
    text += u"        <photo PhotoID=\"{" + IntToStr(int(i)) + u"}\" fixed_h=\"1\"";
    if (ids[i] != 0) text += u" ptzid=\"" + IntToStr(ids[i]) + u"\"";
    text += u" />\r\n";
  }
  text += u"      </photos>\r\n    </page>\r\n  </pages>\r\n</album>\r\n";
  return StringToUtf16LE(text);
}

constexpr char16_t kNoFile[] = u"{55555555-5555-5555-5555-555555555555}.qbf";

TRecoveryIds IdOf(const String& album, int index, int id) {
  return {album, 7, {TServiceIdPlace{0, index, u"{" + IntToStr(index) + u"}", id}}};
}

}  // namespace

// Ids placed by the worker while the GUI thread hands over ids and albums: an id joins the bytes
// the recovery holds for its album, or its file's when it holds none, an album handed over whole
// takes the place of those bytes, and ids that cannot be placed (their album neither held nor in
// the data folder) are told from the worker, their album named, while the others are written.
TEST(RecoveryWriterThread, IdsArePlacedIntoTheAlbumsTheRecoveryHoldsOrTheirFiles) {
  TScratchData scratch;
  const String recovery = RecoveryFolderOf(scratch.data);
  AtomicWriteFile(scratch.data + kAlbum, AlbumBytes({0, 0, 0, 0}), -1, false);
  std::mutex lock;
  std::vector<String> notPlaced;
  {
    TRecoveryWriter writer(scratch.data, kProject);
    writer.OnIdsNotPlaced = [&](const String& album) {
      std::lock_guard guard(lock);
      notPlaced.push_back(album);
    };
    for (int i = 0; i < 4; ++i) writer.WriteIds("project " + std::to_string(i), {IdOf(kAlbum, i, 100 + i)});
    writer.WriteAlbums({"project 4", {{kOtherAlbum, AlbumBytes({0, 0})}}});
    // An album the recovery does not hold and whose file is not there.
    writer.WriteIds("project 5", {IdOf(kOtherAlbum, 1, 201), IdOf(kNoFile, 0, 300)});
    writer.WriteIds("project 6", {IdOf(kOtherAlbum, 0, 200)});
  }
  EXPECT_EQ(ReadFileBytes(recovery + kAlbum), AlbumBytes({100, 101, 102, 103}));
  EXPECT_EQ(ReadFileBytes(recovery + kOtherAlbum), AlbumBytes({200, 201}));
  EXPECT_EQ(ReadFileBytes(recovery + kProject), "project 6");
  EXPECT_EQ(notPlaced, std::vector<String>{kNoFile});
  EXPECT_FALSE(FileExists(recovery + kNoFile));
}
