// Files, streams and the atomic writer.
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SystemErrors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <new>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

TEST(AtomicWrite, ReplacesTheFileAndKeepsItsMode) {
  TTempDir dir;
  String file = dir.File(u"data.xml");
  AtomicWriteFile(file, "first", 0600);
  AtomicWriteFile(file, "second");
  EXPECT_EQ(ReadFileBytes(file), "second");
  struct stat st{};
  ASSERT_EQ(::stat(StringToUtf8(file).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 1u);  // no temporary file left behind
}

TEST(AtomicWrite, AFailureAtAnyStageRaisesAndLeavesTheOldFileWhole) {
  for (auto fault : {TAtomicWriteFault::Create, TAtomicWriteFault::Write, TAtomicWriteFault::Sync,
                     TAtomicWriteFault::Rename}) {
    TTempDir dir;
    String file = dir.File(u"album.qbf");
    AtomicWriteFile(file, "old content");
    SetAtomicWriteFaultForTesting(fault);
    EXPECT_THROW(AtomicWriteFile(file, "new content"), EStreamError) << static_cast<int>(fault);
    EXPECT_EQ(ReadFileBytes(file), "old content");
    EXPECT_EQ(ListDirectory(dir.Path()).size(), 1u);
  }
  SetAtomicWriteFaultForTesting(TAtomicWriteFault::None);
}

// Written in pieces, the file is in the folder only under a temporary name until the commit;
// a writer given up, or one whose write failed, leaves the old file whole and nothing beside it.
TEST(AtomicWrite, AFileWrittenInPiecesReplacesTheOldOneOnlyOnCommit) {
  TTempDir dir;
  String file = dir.File(u"album.pdf");
  AtomicWriteFile(file, "old content");
  {
    TAtomicFileWriter writer(file);
    writer.Write("first ");
    writer.StartFlush();
    writer.Write("second");
    EXPECT_EQ(writer.Size(), 12);
    EXPECT_EQ(ReadFileBytes(file), "old content");
    EXPECT_EQ(ListDirectory(dir.Path()).size(), 2u);
    writer.Commit();
  }
  EXPECT_EQ(ReadFileBytes(file), "first second");
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 1u);
  {
    TAtomicFileWriter abandoned(file);
    abandoned.Write("never seen");
  }
  {
    TAtomicFileWriter failing(file);
    failing.Write("a piece");
    SetAtomicWriteFaultForTesting(TAtomicWriteFault::Write);
    EXPECT_THROW(failing.Write("the next"), EWriteError);
    EXPECT_THROW(failing.Commit(), EWriteError);
  }
  EXPECT_EQ(ReadFileBytes(file), "first second");
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 1u);
}

// The temporary file's name is longer than the file's: a name as long as a folder entry may be
// is still saved, and one longer is refused before anything is written.
TEST(AtomicWrite, NamesUpToTheLongestAFolderTakesAreSaved) {
  const String kanji83(83, u'\u5199');  // 249 bytes in UTF-8
  for (const String& name : {String(251, u'a') + u".pdf", kanji83 + u".pdf", kanji83 + u"_01",
                             String(244, u'b') + u".pdf"}) {
    TTempDir dir;
    const String file = dir.File(name);
    AtomicWriteFile(file, "old");
    AtomicWriteFile(file, "new");
    EXPECT_EQ(ReadFileBytes(file), "new") << StringToUtf8(name).size();
    EXPECT_EQ(ListDirectory(dir.Path()).size(), 1u);
  }
  TTempDir dir;
  EXPECT_THROW(AtomicWriteFile(dir.File(kanji83 + u"_0001.jpg"), "x"), EFCreateError);  // 258 bytes
  EXPECT_THROW(AtomicWriteFile(dir.File(String(256, u'c')), "x"), EFCreateError);
  EXPECT_TRUE(ListDirectory(dir.Path()).empty());
}

TEST(AtomicWrite, MissingFolderRaises) {
  TTempDir dir;
  EXPECT_THROW(AtomicWriteFile(dir.File(u"no/such/file"), "x"), EFCreateError);
}

// The text a message box shows: the system's failures lead with a Japanese line of ours, then
// the system's own detail; our other exceptions say their message unchanged.
TEST(UserErrorMessage, SystemFailuresLeadInJapaneseBeforeTheSystemsDetail) {
  TTempDir dir;
  auto messageOf = [](const std::function<void()>& fails) {
    try {
      fails();
    } catch (const std::exception& e) {
      return UserErrorMessage(e);
    }
    ADD_FAILURE() << "nothing was raised";
    return String();
  };
  struct TCase {
    const char* name;
    std::function<void()> fails;
    const char16_t* lead;
    const char16_t* detail;
  };
  const TCase cases[] = {
      {"create in a missing folder", [&] { AtomicWriteFile(dir.File(u"no/such/file"), "x"); },
       u"ファイルを作成できませんでした。\n", u"」を作成できません。"},
      {"write fails",
       [&] {
         SetAtomicWriteFaultForTesting(TAtomicWriteFault::Write);
         AtomicWriteFile(dir.File(u"a.jpg"), "x");
       },
       u"ファイルに書き込めませんでした。\n", u"」に書き込めません。"},
      {"open a missing file", [&] { TFileStream f(dir.File(u"missing.qbf"), fmOpenRead); },
       u"ファイルを開けませんでした。\n", u"」を開けません。"},
      {"out of memory", [] { throw std::bad_alloc(); }, u"メモリが不足しています。\n", u"bad_alloc"},
      {"not ours", [] { throw std::runtime_error("boom"); }, u"システムでエラーが発生しました。\n", u"boom"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    String text = messageOf(c.fails);
    SetAtomicWriteFaultForTesting(TAtomicWriteFault::None);
    EXPECT_TRUE(StartsWith(text, c.lead)) << StringToUtf8(text);
    EXPECT_NE(text.find(c.detail), String::npos) << StringToUtf8(text);
  }
  EXPECT_EQ(messageOf([] { throw EReadError(u"アルバムを読めません"); }), u"アルバムを読めません");
}

TEST(Streams, ExactReadsAndOpenErrors) {
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  m.SetPosition(2);
  char buf[4] = {};
  m.ReadBuffer(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "cde");
  EXPECT_THROW(m.ReadBuffer(buf, 2), EReadError);
  try {
    TFileStream f(u"/nonexistent/file", fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), u"ファイル「/nonexistent/file」を開けません。" + SystemErrorMessage(ENOENT));
  }
  TTempDir dir;
  {
    TFileStream f(dir.File(u"s.bin"), fmCreate);
    f.WriteBuffer("xyz", 3);
    EXPECT_EQ(f.Size(), 3);
  }
  EXPECT_EQ(ReadFileBytes(dir.File(u"s.bin")), "xyz");
}

TEST(ReadFileBytes, RefusesFilesLargerThanTheCap) {
  TTempDir dir;
  String file = dir.File(u"ten.bin");
  AtomicWriteFile(file, "0123456789");
  EXPECT_EQ(ReadFileBytes(file, 10), "0123456789");
  EXPECT_THROW(ReadFileBytes(file, 9), EFOpenError);
  EXPECT_THROW(ReadFileBytes(u"/dev/zero", 1 << 16), EFOpenError);  // an endless source stops at the cap
}

// A FIFO, a device and a folder where a data file names a file: every way of reading refuses
// them at once. Opening the FIFO used to wait forever for a writer (the ctest timeout stops it)
// and /dev/zero was read up to the 1 GiB cap.
TEST(ReadFileBytes, OnlyRegularFilesAreReadAndNothingWaits) {
  TTempDir dir;
  const String fifo = dir.File(u"pipe.jpg");
  ASSERT_EQ(::mkfifo(StringToUtf8(fifo).c_str(), 0600), 0);
  struct TReader {
    const char* name;
    std::function<void(const String&)> read;
  } readers[] = {
      {"ReadFileBytes", [](const String& p) { ReadFileBytes(p); }},
      {"ReadPictureFile", [](const String& p) { ReadPictureFile(p); }},
      {"ReadFileHead", [](const String& p) { ReadFileHead(p, 100); }},
      {"TFileStream", [](const String& p) { TFileStream f(p, fmOpenRead); }},
      {"TFileHeadStream", [](const String& p) { TFileHeadStream f(p); }},
      {"TMemoryStream::LoadFromFile", [](const String& p) { TMemoryStream().LoadFromFile(p); }},
  };
  for (const String& path : {fifo, String(u"/dev/zero"), dir.Path()}) {
    for (const TReader& r : readers) {
      SCOPED_TRACE(StringToUtf8(path) + " " + r.name);
      EXPECT_THROW(r.read(path), EFOpenError);
    }
    EXPECT_EQ(TFileHeadStream::OpenExisting(path), nullptr);
  }
}

// A picture file is read up to the picture cap; its size is read first, so a larger one is
// refused before anything is read (a sparse file takes no disk space).
TEST(ReadFileBytes, PicturesAreReadUpToThePictureCap) {
  TTempDir dir;
  const String file = dir.File(u"huge.png");
  AtomicWriteFile(file, "\x89PNG");
  ASSERT_EQ(::truncate(StringToUtf8(file).c_str(), off_t(kMaxPictureFileBytes) + 1), 0);
  THeapPeak peak;
  peak.Start();
  EXPECT_THROW(ReadPictureFile(file), EFOpenError);
  EXPECT_LT(peak.Bytes(), 1 << 20);
  ASSERT_EQ(::truncate(StringToUtf8(file).c_str(), 4), 0);
  EXPECT_EQ(ReadPictureFile(file), "\x89PNG");
}

// The head stream reads as a file stream does, also past its first 64 KB and across them.
TEST(Streams, FileHeadStreamReadsLikeAFileStream) {
  TTempDir dir;
  std::string bytes(200000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
  WriteTestFile(dir.File(u"big.bin"), bytes);
  TFileHeadStream head(dir.File(u"big.bin"));
  TFileStream file(dir.File(u"big.bin"), fmOpenRead);
  EXPECT_EQ(head.Size(), std::int64_t(bytes.size()));
  struct TStep {
    std::int64_t seek;
    TSeekOrigin origin;
    std::int64_t count;
  };
  const TStep steps[] = {{0, TSeekOrigin::soBeginning, 16},  {65530, TSeekOrigin::soBeginning, 20},
                         {-3, TSeekOrigin::soCurrent, 4},     {150000, TSeekOrigin::soBeginning, 9},
                         {-5, TSeekOrigin::soEnd, 50},        {10, TSeekOrigin::soEnd, 4},
                         {-1, TSeekOrigin::soBeginning, 2}};
  for (const TStep& s : steps) {
    EXPECT_EQ(head.Seek(s.seek, s.origin), file.Seek(s.seek, s.origin)) << s.seek;
    std::string a(std::size_t(s.count), '\0'), b(std::size_t(s.count), '\0');
    EXPECT_EQ(head.Read(a.data(), s.count), file.Read(b.data(), s.count)) << s.seek;
    EXPECT_EQ(a, b) << s.seek;
    EXPECT_EQ(head.Position(), file.Position()) << s.seek;
  }
  EXPECT_EQ(head.Write("x", 1), 0);

  // Bytes in place: as a read from there would give them, the position left alone.
  struct TView {
    std::int64_t position, count;
  };
  for (const TView& v : {TView{0, 8}, TView{65530, 20}, TView{199990, 50}, TView{130000, 70000},
                         TView{200000, 1}, TView{-1, 4}, TView{5, 0}}) {
    std::int64_t before = head.Position();
    std::string_view got = head.Bytes(v.position, v.count);
    std::string want(std::size_t(std::max<std::int64_t>(v.count, 0)), '\0');
    file.SetPosition(v.position);
    want.resize(std::size_t(std::max<std::int64_t>(v.position < 0 ? 0 : file.Read(want.data(), v.count), 0)));
    EXPECT_EQ(got, want) << v.position;
    EXPECT_EQ(head.Position(), before);
  }

  // Bytes read where they lie, without loading them: the head stays as it was.
  const std::int64_t loaded = std::int64_t(head.Loaded().size());
  for (const TView& v : {TView{0, 8}, TView{150000, 100}, TView{199990, 50}, TView{200000, 4}, TView{-1, 4}}) {
    std::string got(std::size_t(v.count), '\0');
    got.resize(std::size_t(head.ReadAt(v.position, got.data(), v.count)));
    const std::string want = v.position < 0 ? "" : bytes.substr(std::size_t(v.position), std::size_t(v.count));
    EXPECT_EQ(got, want) << v.position;
  }
  EXPECT_EQ(std::int64_t(head.Loaded().size()), loaded);

  EXPECT_THROW(TFileHeadStream(u"/nonexistent/file"), EFOpenError);
  EXPECT_THROW(TFileHeadStream{dir.Path()}, EFOpenError);
  EXPECT_EQ(TFileHeadStream::OpenExisting(u"/nonexistent/file"), nullptr);
  EXPECT_EQ(TFileHeadStream::OpenExisting(dir.Path()), nullptr);
  EXPECT_NE(TFileHeadStream::OpenExisting(dir.File(u"big.bin")), nullptr);
}

// Head streams opened one after another (sharing a freed buffer) see only their own file.
TEST(Streams, FileHeadStreamsInTurnSeeOnlyTheirOwnFile) {
  TTempDir dir;
  const std::string files[] = {std::string(100000, 'a'), "bcd", std::string(70000, 'e'), ""};
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < std::size(files); ++i) {
      String name = dir.File(u"f" + IntToStr(std::int64_t(i)));
      if (round == 0) WriteTestFile(name, files[i]);
      auto head = TFileHeadStream::OpenExisting(name);
      ASSERT_NE(head, nullptr);
      EXPECT_EQ(head->Bytes(0, 200000), files[i]) << i;
      std::string read(200000, '\0');
      read.resize(std::size_t(head->Read(read.data(), 200000)));
      EXPECT_EQ(read, files[i]) << i;
    }
}

TEST(Folders, ForceDirectoriesAndDeleteIfPresent) {
  TTempDir dir;
  String deep = dir.File(u"a/b/c");
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(DeleteFile(dir.File(u"missing")));
  EXPECT_EQ(FileAge(dir.File(u"missing")), -1);
}
