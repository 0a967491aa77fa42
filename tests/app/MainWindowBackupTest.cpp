// Backups as ZIP archives and restoring them: naming, entries, missing and clashing files, a
// failed write, the round trip, hostile archives and the older project-file backups.
#include "AlbumFilesFixture.h"
#include "HostileArchives.h"

#include "app/BackupArchive.h"
#include "model/AppFolders.h"
#include "model/SampleAlbums.h"
#include "model/XmlProject.h"
#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/Files.h"
#include "platform/windows/ProgressDialog.h"

#include <gmock/gmock.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {
// The ZIP checks below read their numbers through this, since the format stores them with the
// lowest byte first.
std::uint64_t ReadLE(const char* p, int size) { return ReadUnsigned(p, size, TByteOrder::LittleEndian); }

// The message goes on with the archive's path, so the tests append the target to this text.
constexpr char16_t kBackupDone[] = u"バックアップを作成しました。\r";

// One entry of a ZIP file's central directory.
struct TZipEntryInfo {
  std::string name;
  // The compression method as stored in the directory, where 8 stands for deflate.
  int method;
  // The general purpose flags. Bit 0x800 says that the name is UTF-8.
  int flags;
};

// Read from the file itself, so what the library writes is checked, not what it reports.
std::vector<TZipEntryInfo> CentralDirectory(const std::string& zip) {
  std::vector<TZipEntryInfo> entries;
  // The end record is searched from the back, because the same four bytes may occur earlier in
  // compressed data. Its fixed part is 22 bytes long, with the entry count at offset 10 and the
  // directory's position at offset 16. Without a whole record the list comes back empty.
  size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > zip.size()) return entries;
  const int count = static_cast<int>(ReadLE(zip.data() + end + 10, 2));
  size_t at = ReadLE(zip.data() + end + 16, 4);
  // Each directory record has 46 fixed bytes and then the name, extra field and comment, whose
  // three lengths give the step to the next record. The loop also ends where a record's fixed part
  // would run past the end of the file.
  for (int i = 0; i < count && at + 46 <= zip.size(); ++i) {
    const char* p = zip.data() + at;
    const size_t nameLength = ReadLE(p + 28, 2), extra = ReadLE(p + 30, 2), comment = ReadLE(p + 32, 2);
    entries.push_back({zip.substr(at + 46, nameLength), static_cast<int>(ReadLE(p + 10, 2)),
                       static_cast<int>(ReadLE(p + 8, 2))});
    at += 46 + nameLength + extra + comment;
  }
  return entries;
}

// What a command prints, lines without their ends.
std::vector<std::string> CommandLines(const std::string& command) {
  std::vector<std::string> lines;
  // A command that cannot be started gives an empty list. A line of more than 4095 bytes would
  // come back in several pieces, as fgets fills the buffer only that far.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe)) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  pclose(pipe);
  return lines;
}

// Writes an archive with the raw entry names given, as a hostile tool would.
void WriteArchive(const String& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // A failed assertion in here returns from this helper only, and the calling test goes on with
  // whatever file there is.
  int error = 0;
  zip_t* zip = zip_open(StringToUtf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, data] : entries) {
    // The last argument tells libzip not to take over the buffer. The bytes are read only in
    // zip_close, so the caller's entries have to live until then.
    zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW), 0) << name;
  }
  ASSERT_EQ(zip_close(zip), 0);
}

// Bytes this process has handed to write() ("wchar:") or had from read() ("rchar:") so far.
std::uint64_t IoBytes(const std::string& counter) {
  // Linux keeps these totals for the whole process. A single value says little, so the tests
  // compare readings from before and after a step.
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == counter) return value;
  ADD_FAILURE() << "no count " << counter;
  return 0;
}
std::uint64_t BytesWritten() { return IoBytes("wchar:"); }

// Bytes that hardly compress, as a photo's.
std::string NoisyBytes(size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  // A simple number generator whose highest byte is kept at each step. The same seed gives the
  // same bytes on every run, so a failure can be repeated.
  for (char& c : bytes) c = char((seed = seed * 1103515245u + 12345u) >> 24);
  return bytes;
}

std::vector<String> FolderNames(const String& folder) {
  std::vector<String> names;
  for (const TDirEntry& e : ListDirectory(folder)) names.push_back(e.name);
  // A directory is listed in no fixed order, so the names are sorted to be compared with a written
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// The type of what lies at a place, a link not followed; 0 for nothing.
mode_t LookAtType(const String& path) {
  struct stat st{};
  return ::lstat(StringToUtf8(path).c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

class MainWindowBackup : public AlbumFilesFixture {
protected:
  // Both folder names are spelled out here and not taken from the program, so the tests notice
  // when the program uses another place.
  String BackupFolder() const { return AlbumDocumentsFolder + u"バックアップ/"; }
  String RestoreFolder() const { return AlbumPicturesFolder + u"復元先/"; }
  void Backup(const String& action, const String& target) {
    // The answer must be set before the action runs, because the file dialog is opened and closed
    // inside Execute.
    AnswerDialogsWith(target);
    Window().Action(action)->Execute();
  }
  // The restore first asks for confirmation, which is recorded too. So FMessages[0] is the
  // question and the outcome follows from index 1 on.
  void Restore(const String& archive) {
    AnswerDialogsWith(archive);
    Window().Action(u"actProj_RestoreBackupAll")->Execute();
  }
  // Restores archive bytes written to a file; returns the bytes written meanwhile.
  std::uint64_t RestoreBytes(const std::string& bytes) {
    const String archive = FHome.File(u"hostile.qbzip");
    WriteTestFile(archive, bytes);
    // The counter is read after the archive itself has been written, so the result covers the
    // restore and not the test's own file.
    const std::uint64_t before = BytesWritten();
    Restore(archive);
    return BytesWritten() - before;
  }
  int IndexOfGUID(const String& guid) {
    // An album that is not in the set gives -1, which the tests use to check that it was not
    // restored.
    TQB_Album* album = Window().Albums()->findAlbumByGUID(guid);
    return album ? Window().Albums()->IndexOf(album) : -1;
  }
};
}  // namespace

TEST(BackupEntryNames, PathsBecomeFlatNamesWithFolderMacros) {
  // The two folders are global variables that other tests rely on. The checks in between use
  // EXPECT, which does not leave the test, so the lines that put the folders back are reached.
  const String savedPictures = MyPicturesFolder, savedDocuments = MyDocumentsFolder;
  MyPicturesFolder = u"/home/u/Pictures/";
  MyDocumentsFolder = u"/home/u/Documents/";
  const struct {
    const char16_t* path;
    const char16_t* entry;
  } cases[] = {
      {u"D:\\写真\\旅行\\a.jpg", u"D;--写真--旅行--a.jpg"},
      {u"/home/u/Pictures/旅行/b.jpg", u"%MyPictures%旅行--b.jpg"},
      {u"/home/u/Documents/c.jpg", u"%MyDocuments%c.jpg"},
      {u"/srv/x:y/d.jpg", u"--srv--x;y--d.jpg"},
      {u"e.jpg", u"e.jpg"},
  };
  // Slashes and backslashes become "--" and a colon becomes ";". A path under one of the two
  // folders begins with that folder's macro, so /home/u/Pictures/旅行/b.jpg turns into
  // %MyPictures%旅行--b.jpg.
  for (const auto& c : cases) EXPECT_EQ(MakeBackupEntryName(c.path), c.entry) << StringToUtf8(c.path);
  MyPicturesFolder = savedPictures;
  MyDocumentsFolder = savedDocuments;
}

TEST(BackupEntryNames, OnlyFlatNamesAreExtracted) {
  // Dots alone do not make a name unsafe to extract. Only the whole names "." and ".." stand for
  // folders, while "..a" and "a..b" are ordinary files.
  for (const char16_t* name : {u"a.jpg", u"%MyPictures%旅行--b.jpg", u"..a", u"a..b"})
    EXPECT_TRUE(IsFlatEntryName(name)) << StringToUtf8(name);
  // The last name is given with its length of 3, as the zero character inside it would otherwise
  // end the text after "a".
  for (StringView name : {StringView(u""), StringView(u"."), StringView(u".."), StringView(u"d/x.jpg"),
                          StringView(u"/abs.txt"), StringView(u"..\\evil"), StringView(u"a\0b", 3)})
    EXPECT_FALSE(IsFlatEntryName(name)) << StringToUtf8(name);
}

TEST_F(MainWindowBackup, CurrentAlbumArchiveHoldsFlatDeflatedEntriesOfTheUnsavedAlbum) {
  TfrmAlbumMain& w = Window();
  const String outside = Photo(u"写真/旅行/a.jpg"), inside = Photo(InPictures(u"旅行/b.jpg"));
  const String background = Photo(u"bg/台紙.jpg");
  // The inside photo is on both pages but must get a single entry, so four entries are expected:
  // the album file, two photos and the background.
  TQB_Album* album = AddAlbum(u"夏の旅行", {{outside, inside}, {inside}});
  album->GetItem(1)->BackgroundFile = background;
  w.ShowPage(album, 0, true);
  // The comment exists only in memory and no album file has been written yet. The comparison at
  // the end can only succeed if the backup takes the album from memory.
  album->AlbumComment = u"まだ保存していない説明";
  ASSERT_FALSE(FileExists(DataFile(album->GUID + u".qbf"))) << "never saved";

  const String target = FHome.File(u"out.qbzip");
  Backup(u"actProj_BackupCurrentAlbum", target);

  ASSERT_EQ(FProposed.size(), 1u);
  const std::string proposed = StringToUtf8(FProposed[0]);
  // The date and time in the proposed name vary from run to run, so the pattern fixes only their
  // form.
  EXPECT_TRUE(std::regex_match(proposed, std::regex(StringToUtf8(BackupFolder()) +
                                                    "QuiltPhotoAlbum_夏の旅行_\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.qbzip")))
      << proposed;
  EXPECT_THAT(MessageTexts(), ElementsAre(kBackupDone + target));

  const String outsideEntry = MakeBackupEntryName(outside);
  EXPECT_EQ(outsideEntry.find(u'/'), String::npos);
  std::vector<std::string> names;
  for (const TZipEntryInfo& e : CentralDirectory(Bytes(target))) {
    names.push_back(e.name);
    EXPECT_EQ(e.method, 8) << e.name << " is deflated";
    const bool ascii = std::all_of(e.name.begin(), e.name.end(), [](char c) { return (c & 0x80) == 0; });
    // The flag must be there for a name with non-ASCII characters and absent for a plain one, so
    // both directions are checked.
    EXPECT_EQ((e.flags & 0x800) != 0, !ascii) << e.name << ": the UTF-8 flag on non-ASCII names";
  }
  EXPECT_THAT(names, ElementsAre(StringToUtf8(album->GUID + u".qbf"), StringToUtf8(outsideEntry),
                                 "%MyPictures%旅行--b.jpg", StringToUtf8(MakeBackupEntryName(background))));
  // The listing tool sees the same names, every one at the top level.
  std::vector<std::string> listed =
      CommandLines("LC_ALL=C.UTF-8 unzip -Z1 '" + StringToUtf8(target) + "'");
  EXPECT_THAT(listed, UnorderedElementsAre(names[0], names[1], names[2], names[3]));

  // The album file is entry 0. It is extracted with the program's own reader into a scratch folder
  // and compared byte for byte with the album in memory.
  TBackupZipReader reader(target);
  TTempDir scratch;
  TBackupExtraction extraction(reader, scratch.Path());
  ASSERT_TRUE(extraction.Extract(0, kMaxFileBytes));
  // Commit returns the indexes of the entries it could not put in place, so an empty list means
  // that all went well.
  EXPECT_THAT(extraction.Commit(), ElementsAre());
  EXPECT_EQ(Bytes(scratch.File(album->GUID + u".qbf")), album->saveToBytes()) << "the album as in memory";
}

TEST_F(MainWindowBackup, AllAlbumsStoreASharedPhotoOnceAndNoSampleAlbum) {
  TfrmAlbumMain& w = Window();
  // The set has to contain a sample album here, or the missing entry below would prove nothing.
  ASSERT_NE(w.Albums()->findAlbumByGUID(kSampleAlbum1GUID), nullptr);
  const String shared = Photo(u"p/shared.jpg"), own = Photo(u"p/own.jpg");
  TQB_Album* a = AddAlbum(u"A", {{shared}});
  TQB_Album* b = AddAlbum(u"B", {{own, shared}});

  const String target = FHome.File(u"all.qbzip");
  Backup(u"actProj_MakeBackupAll", target);

  EXPECT_THAT(StringToUtf8(FProposed.at(0)), HasSubstr("QuiltPhotoAlbum_全アルバム_"));
  EXPECT_THAT(MessageTexts(), ElementsAre(kBackupDone + target));
  std::vector<std::string> names;
  for (const TZipEntryInfo& e : CentralDirectory(Bytes(target))) names.push_back(e.name);
  // The shared photo is written behind the first album that uses it. Album B, which lists it
  // second, adds only its own file and own.jpg.
  EXPECT_THAT(names, ElementsAre(StringToUtf8(a->GUID + u".qbf"), StringToUtf8(MakeBackupEntryName(shared)),
                                 StringToUtf8(b->GUID + u".qbf"), StringToUtf8(MakeBackupEntryName(own))));
}

TEST_F(MainWindowBackup, OnlySampleAlbumsOrACancelledDialogLeaveNoArchive) {
  TfrmAlbumMain& w = Window();
  const String target = FHome.File(u"samples.qbzip");
  // The set holds nothing but sample albums at this point, so the action ends with an information
  // message and creates no file.
  Backup(u"actProj_MakeBackupAll", target);
  EXPECT_THAT(MessageTexts(), ElementsAre(u"バックアップの作成に失敗しました。（サンプルアルバムのバックアップは作成されません。）"));
  EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtInformation);
  EXPECT_FALSE(FileExists(target));

  FMessages.clear();
  // A cancelled dialog is the user's own choice, so neither a message nor an archive follows from
  // it.
  CancelDialogs();
  w.Action(u"actProj_BackupCurrentAlbum")->Execute();
  EXPECT_TRUE(FMessages.empty());
}

// An album kept listed because its file cannot be read now (cut short, a named pipe) is not in
// the set: the backup of all albums holds the others, names each album it leaves out by its
// title (by its file's name where nothing of the file could be read) and is not told as
// complete. It said "バックアップを作成しました。" and left them out without a word. A backup of
// one album the set does not hold is refused before anything is asked.
TEST_F(MainWindowBackup, AlbumsWhoseFilesCannotBeReadAreNamedAndTheBackupIsNotToldComplete) {
  const String data = FHome.File(u"data/Quiltbook/");
  ASSERT_TRUE(ForceDirectories(data));
  std::vector<String> guids;
  {
    // The album files are prepared by a separate set before Window() is first called, because the
    // main window reads them when it is made.
    TQB_Albums made;
    for (const char16_t* title : {u"旅行", u"誕生日", u"パイプの中"}) {
      auto* album = new TQB_Album();
      album->Title = title;
      made.Add(album);
      guids.push_back(album->GUID);
    }
    made.saveToFile(data + u"Quiltbook.qbp", false);
    made.freeAllAlbums();
  }
  auto fileOf = [&data](const String& guid) { return data + guid + u".qbf"; };
  const std::string whole = ReadFileBytes(fileOf(guids[1]));
  // The second file loses its end from the closing album tag on. Its text is UTF-16, so the tag is
  // converted before the search. The title stands before the cut, which is why the message can
  // still name this album.
  WriteTestFile(fileOf(guids[1]), whole.substr(0, whole.find(StringToUtf16LE(u"</album>"))));
  ASSERT_TRUE(DeleteFile(fileOf(guids[2])));
  // Opening a pipe for reading normally waits for a writer. The test would hang here if the
  // program opened the file like any other, and as nothing can be read from it the message shows
  // the path in place of a title.
  ASSERT_EQ(::mkfifo(StringToUtf8(fileOf(guids[2])).c_str(), 0600), 0);

  TfrmAlbumMain& w = Window();
  // The first album must have been loaded and the second must not, otherwise the backup below
  // would not meet the situation under test.
  ASSERT_NE(w.Albums()->findAlbumByGUID(guids[0]), nullptr);
  ASSERT_EQ(w.Albums()->findAlbumByGUID(guids[1]), nullptr);
  // Messages recorded so far are dropped, so that the count below covers the backup alone.
  FMessages.clear();
  const String target = FHome.File(u"all.qbzip");
  Backup(u"actProj_MakeBackupAll", target);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtError) << "an OK box that asks nothing";
  EXPECT_EQ(FMessages[0].Text,
            u"バックアップを作成しましたが、次のアルバムはアルバムファイルを読み込めないため含まれていません：\r誕生日\r"
            u"（タイトル不明） " + fileOf(guids[2]) + u"\r\r作成したバックアップファイル：\r" + target);
  std::vector<std::string> names;
  for (const TZipEntryInfo& e : CentralDirectory(Bytes(target))) names.push_back(e.name);
  EXPECT_THAT(names, ElementsAre(StringToUtf8(guids[0] + u".qbf")));

  // The album the user reads of, as a command would hand it: never read into the set.
  FMessages.clear();
  // The number of dialogs up to now is noted, and an unchanged number afterwards shows that the
  // refusal came before a file was asked for.
  const size_t asked = FProposed.size();
  TQB_Album unread;
  // The album is recognised by its GUID, so a fresh object with the same GUID stands for the one
  // that could not be read.
  unread.GUID = guids[1];
  unread.Title = u"誕生日";
  w.MakeBackup(&unread);
  EXPECT_THAT(MessageTexts(), ElementsAre(u"このアルバムはアルバムファイルを読み込めないため、バックアップを作成できません：\r誕生日"));
  EXPECT_EQ(FProposed.size(), asked) << "no file asked for";
  // The pipe must still be a pipe, which shows that neither backup replaced it with a regular
  // file.
  EXPECT_EQ(LookAtType(fileOf(guids[2])), S_IFIFO) << "left as it is";
}

TEST_F(MainWindowBackup, MissingFilesAreReportedWithRunningTotalsAndClashingNamesListed) {
  Window();
  const String missingPhoto = FHome.File(u"gone/photo.jpg");
  // The two paths differ, but a colon is written as ";" in entry names. Both photos would become
  // "x;y.jpg" at the end of the same folder part, so only the first can be stored.
  const String clashA = Photo(u"c/x:y.jpg"), clashB = Photo(u"c/x;y.jpg");
  AddAlbum(u"first", {{missingPhoto, clashA}});
  TQB_Album* second = AddAlbum(u"second", {{clashB}});
  second->GetItem(0)->BackgroundFile = FHome.File(u"gone/bg.jpg");

  const String target = FHome.File(u"m.qbzip");
  Backup(u"actProj_MakeBackupAll", target);

  // The list of missing files carries on from album to album. The second album's message therefore
  // repeats the photo of the first and adds the background.
  const String list1 = u"見つからなかったファイルは以下の通りです：\r" + missingPhoto;
  EXPECT_THAT(MessageTexts(),
              ElementsAre(u"写真ファイルが1個見つかりませんでした。", list1, u"背景画像ファイルが1個見つかりませんでした。",
                          u"写真ファイルが1個見つかりませんでした。", list1 + u"\r" + FHome.File(u"gone/bg.jpg"),
                          u"同じ名前のファイルが既にあるため、次のファイルはバックアップされませんでした：\r" + clashB,
                          kBackupDone + target));
  std::vector<std::string> names;
  for (const TZipEntryInfo& e : CentralDirectory(Bytes(target))) names.push_back(e.name);
  // Three entries remain: two album files and one photo. The clashing photo may not appear as a
  // second entry under the same name.
  EXPECT_EQ(std::count(names.begin(), names.end(), StringToUtf8(MakeBackupEntryName(clashA))), 1);
  EXPECT_EQ(names.size(), 3u) << "two albums and the first of the clashing photos";
}

TEST_F(MainWindowBackup, AFailedWriteSaysSoAndLeavesNoFile) {
  Window();
  AddAlbum(u"A", {{Photo(u"p/a.jpg")}});
  // The folder does not exist, so the archive cannot be opened for writing. The program must
  // report this and must not create the folder on its own.
  const String target = FHome.File(u"no-such-folder/a.qbzip");
  Backup(u"actProj_MakeBackupAll", target);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtError);
  EXPECT_THAT(StringToUtf8(FMessages[0].Text), HasSubstr(StringToUtf8(u"バックアップファイルを書き込めませんでした。\r" + target)));
  EXPECT_FALSE(FileExists(target));
  EXPECT_FALSE(DirectoryExists(FHome.File(u"no-such-folder")));
}

TEST_F(MainWindowBackup, RestoringADeletedAlbumBringsItBackLastWithItsPhotos) {
  TfrmAlbumMain& w = Window();
  // The two photos get different colours, so their bytes differ and a mix-up during the restore
  // would show.
  const String a = Photo(u"p/旅行/a.jpg", 0xFFFF0000), b = Photo(InPictures(u"b.jpg"), 0xFF00FF00);
  TQB_Album* album = AddAlbum(u"旅行", {{a, b}, {}});
  const String guid = album->GUID;
  const std::string aBytes = Bytes(a), bBytes = Bytes(b);
  // The upper-case extension checks that the file is still treated as a ZIP archive and not as a
  // project-file backup.
  const String archive = FHome.File(u"trip.QBZIP");
  Backup(u"actProj_BackupCurrentAlbum", archive);  // the current album is a sample: nothing
  w.ShowPage(album, 0, true);
  Backup(u"actProj_BackupCurrentAlbum", archive);
  ASSERT_EQ(MessageTexts().back(), kBackupDone + archive);

  w.ShowPage(w.Albums()->GetItem(0), 0, true);
  w.Albums()->Remove(album);
  // Remove only takes the album out of the set. This pointer takes over the object and frees it at
  // the end of the test.
  TQB_AlbumPtr deleted(album);
  // With the first photo gone from its old place, its bytes can only come out of the archive.
  DeleteFile(a);
  const int count = w.Albums()->Count(), undo = w.UndoCount();
  FMessages.clear();

  Restore(archive);

  EXPECT_THAT(MessageTexts(), ElementsAre(u"バックアップからの復元を行います。この操作は元に戻せませんがよろしいですか？",
                                          u"バックアップから1個のアルバムと2個のファイルを復元しました。"));
  EXPECT_EQ(FMessages.back().Type, TMsgDlgType::mtInformation);
  ASSERT_EQ(w.Albums()->Count(), count + 1);
  EXPECT_EQ(IndexOfGUID(guid), count) << "last";
  EXPECT_EQ(w.CurrentAlbum(), w.Albums()->GetItem(0));
  EXPECT_EQ(w.UndoCount(), undo + 1);
  TQB_Album* restored = w.Albums()->GetItem(count);
  ASSERT_EQ(restored->Count(), 2);
  ASSERT_EQ(restored->GetItem(0)->Photos().Count(), 2);
  const String ra = restored->GetItem(0)->Photos()[0]->FilePath, rb = restored->GetItem(0)->Photos()[1]->FilePath;
  // The photo paths in the restored album must lead to the files in the restore folder and no
  // longer to the places they were backed up from.
  EXPECT_EQ(ra, RestoreFolder() + MakeBackupEntryName(a));
  EXPECT_EQ(rb, RestoreFolder() + u"%MyPictures%b.jpg");
  EXPECT_EQ(Bytes(ra), aBytes);
  EXPECT_EQ(Bytes(rb), bBytes);
  EXPECT_TRUE(FileExists(DataFile(guid + u".qbf")));
  EXPECT_FALSE(FileExists(RestoreFolder() + guid + u".qbf")) << "the extracted album file is removed";

  // Restoring over the shown album replaces it, again at the end.
  w.ShowPage(restored, 0, true);
  Restore(archive);
  // The album is in the set already, so this time the number stays the same. The old copy is
  // replaced, and as it was the one being shown the window moves on to the first album.
  EXPECT_EQ(w.Albums()->Count(), count + 1);
  EXPECT_EQ(IndexOfGUID(guid), count);
  EXPECT_EQ(w.CurrentAlbum(), w.Albums()->GetItem(0));
}

TEST_F(MainWindowBackup, RestoredPhotosNamedWithFolderMacrosAreFoundAfterARestart) {
  TfrmAlbumMain& w = Window();
  // The path relative to the scratch home is cut out by length below, which is only right if the
  // documents folder begins with that home.
  ASSERT_EQ(MyDocumentsFolder.rfind(FHome.Path(), 0), 0u) << "the documents folder lies in the scratch home";
  const String fromDocuments = Photo(MyDocumentsFolder.substr(FHome.Path().size()) + u"d.jpg");
  const String fromPictures = Photo(InPictures(u"big/IMG_0007.jpg"));
  TQB_Album* album = AddAlbum(u"復元", {{fromDocuments, fromPictures}});
  const String guid = album->GUID;
  w.ShowPage(album, 0, true);
  const String archive = FHome.File(u"macros.qbzip");
  Backup(u"actProj_BackupCurrentAlbum", archive);
  w.ShowPage(w.Albums()->GetItem(0), 0, true);
  w.Albums()->Remove(album);
  // The album is freed at once, so that the set found after the restore cannot hold on to the old
  // object.
  TQB_AlbumPtr(album).reset();
  Restore(archive);

  const String restoredDocuments = RestoreFolder() + u"%MyDocuments%d.jpg";
  const String restoredPictures = RestoreFolder() + u"%MyPictures%big--IMG_0007.jpg";
  TQB_Album* restored = w.Albums()->findAlbumByGUID(guid);
  ASSERT_NE(restored, nullptr);
  const TQB_Photos& photos = restored->GetItem(0)->Photos();
  ASSERT_EQ(photos.Count(), 2);
  // In a restored file the macro is part of the real file name. It has to stay in the path as it
  // is and may only be left out of the caption.
  EXPECT_EQ(photos[0]->FilePath, restoredDocuments);
  EXPECT_EQ(photos[1]->FilePath, restoredPictures);
  EXPECT_EQ(photos[0]->getCaption(), u"d.jpg") << "the album tree shows no macro";
  EXPECT_EQ(photos[1]->getCaption(), u"big--IMG_0007.jpg");

  w.Action(u"actProj_Save")->Execute();
  // Closing the window and making a new one reads the saved album again. A macro in the file name
  // that was expanded while loading would now point at a file that does not exist.
  FreeWindow();
  TQB_Album* reloaded = Window().Albums()->findAlbumByGUID(guid);
  ASSERT_NE(reloaded, nullptr);
  const TQB_Photos& again = reloaded->GetItem(0)->Photos();
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again[0]->FilePath, restoredDocuments);
  EXPECT_EQ(again[1]->FilePath, restoredPictures);
  EXPECT_TRUE(FileExists(again[0]->FilePath));
  EXPECT_TRUE(FileExists(again[1]->FilePath));
}

TEST_F(MainWindowBackup, AHostileArchiveWritesOnlyIntoTheRestoreFolderAndSaysWhatItSkipped) {
  TfrmAlbumMain& w = Window();
  TQB_Album* good = AddAlbum(u"good", {{FHome.File(u"p/ok.jpg")}});
  const std::string goodBytes = good->saveToBytes();
  const String goodGUID = good->GUID;
  TQB_Album* evil = AddAlbum(u"evil", {{}});
  // The program names an album's file after its GUID. This one would lead two folders up from the
  // data folder if it were used unchecked.
  evil->GUID = u"../../x";
  const std::string evilBytes = evil->saveToBytes();
  // An album file cut short: restored, its part would replace the whole album.
  TQB_Album* cut = AddAlbum(u"cut", {{FHome.File(u"p/ok.jpg")}, {}});
  const std::string cutBytes = cut->saveToBytes().substr(0, cut->saveToBytes().size() / 4 * 2);
  const String cutGUID = cut->GUID;
  w.Albums()->Remove(good);
  w.Albums()->Remove(evil);
  w.Albums()->Remove(cut);
  // The albums are out of the set now, so these pointers own them and free them when the test
  // ends.
  TQB_AlbumPtr freeGood(good), freeEvil(evil), freeCut(cut);

  ASSERT_TRUE(ForceDirectories(RestoreFolder()));
  const String victim = FHome.File(u"victim.txt");
  // The link below has the name of an archive entry and points at this file. Writing through the
  // link would overwrite the word "keep".
  WriteTestFile(victim, "keep");
  ASSERT_EQ(symlink(StringToUtf8(victim).c_str(), StringToUtf8(RestoreFolder() + u"link.jpg").c_str()), 0);

  // The archive lies two folders deep inside the scratch home, so that "../../evil.txt" would
  // still land where the test can look for it.
  const String archive = FHome.File(u"deep/er/hostile.qbzip");
  ASSERT_TRUE(ForceDirectories(FHome.File(u"deep/er")));
  WriteArchive(archive, {{"../../evil.txt", "x"},
                         {"/abs.txt", "x"},
                         {"d/x.jpg", "x"},
                         {"..", "x"},
                         {"link.jpg", "through the link"},
                         {StringToUtf8(MakeBackupEntryName(FHome.File(u"p/ok.jpg"))), "photo"},
                         {"evil.qbf", evilBytes},
                         {"junk.qbf", "not an album"},
                         {"cut.qbf", cutBytes},
                         {StringToUtf8(goodGUID) + ".qbf", goodBytes}});
  const int count = w.Albums()->Count();
  Restore(archive);

  EXPECT_EQ(Bytes(victim), "keep");
  EXPECT_FALSE(FileExists(FHome.File(u"evil.txt")));
  EXPECT_FALSE(FileExists(FHome.File(u"deep/evil.txt")));
  EXPECT_FALSE(FileExists(u"/abs.txt"));
  EXPECT_FALSE(FileExists(FHome.File(u"x.qbf")));
  EXPECT_FALSE(FileExists(DataFolder + u"../../x.qbf"));
  EXPECT_FALSE(FileExists(DataFolder + cutGUID + u".qbf"));
  // Only the photo has been added, and the link is left as it was. The album files are not there
  // either, as they are removed after they have been read.
  EXPECT_THAT(FolderNames(RestoreFolder()),
              ElementsAre(MakeBackupEntryName(FHome.File(u"p/ok.jpg")), u"link.jpg"));
  // The good album is the last entry, behind all the refused ones, so its return shows that a bad
  // entry does not stop the restore.
  ASSERT_EQ(w.Albums()->Count(), count + 1) << "the good album is restored";
  EXPECT_EQ(w.Albums()->GetItem(count)->GUID, goodGUID);

  ASSERT_FALSE(FMessages.empty());
  const std::string report = StringToUtf8(FMessages.back().Text);
  EXPECT_EQ(FMessages.back().Type, TMsgDlgType::mtError);
  for (const char* skipped : {"../../evil.txt", "/abs.txt", "d/x.jpg", "link.jpg", "アルバムIDが正しくないため、復元されませんでした：evil.qbf",
                              "アルバムファイルではないため、復元されませんでした：junk.qbf",
                              "アルバムファイルが途中で終わっているため、復元されませんでした：cut.qbf"})
    EXPECT_THAT(report, HasSubstr(skipped));
}

TEST_F(MainWindowBackup, AnOldBackupReplacesTheWholeSet) {
  TfrmAlbumMain& w = Window();
  TQB_Albums old;
  auto* kept = new TQB_Album();
  kept->Title = u"旧アルバム";
  // The album viewed last is shown after the restore. Only this one has a value set, so the choice
  // is clear.
  kept->LastViewed = 50000;
  old.Add(kept);
  auto* other = new TQB_Album();
  other->Title = u"別";
  old.Add(other);
  TXMLProject doc(false);
  // The older backup is one XML document holding all the albums, in contrast to an archive with a
  // file for each.
  old.saveToXML(*doc.RootItem(), true);
  const String file = FHome.File(u"old.qbbak");
  doc.SaveToFile(file);
  old.freeAllAlbums();

  const int undo = w.UndoCount();
  FMessages.clear();
  Restore(file);
  EXPECT_EQ(MessageTexts().back(), u"バックアップから2個のアルバムを復元しました。");
  EXPECT_EQ(FMessages.back().Type, TMsgDlgType::mtInformation);
  // The count is 2 and not 2 more than before, since this kind of backup replaces the set and does
  // not add to it.
  ASSERT_EQ(w.Albums()->Count(), 2);
  EXPECT_EQ(w.Albums()->GetItem(0)->Title, u"旧アルバム");
  EXPECT_EQ(w.CurrentAlbum(), w.Albums()->GetItem(0)) << "the last viewed album";
  EXPECT_EQ(w.UndoCount(), undo + 1);
  EXPECT_FALSE(FileExists(FHome.File(String(kSampleAlbum1GUID) + u".qbf"))) << "nothing written beside the file";

  // A file that is no project leaves the set as it is.
  const String junk = FHome.File(u"junk.qbbak");
  WriteTestFile(junk, "junk");
  FMessages.clear();
  Restore(junk);
  // A failed restore must leave both the set and the undo list untouched, so the numbers are those
  // from the restore before.
  EXPECT_EQ(w.Albums()->Count(), 2);
  EXPECT_EQ(w.UndoCount(), undo + 1);
  ASSERT_EQ(FMessages.size(), 2u);
  EXPECT_EQ(FMessages[1].Type, TMsgDlgType::mtError);

  // A file beyond the data file cap is refused unread (a sparse file), and the user told why.
  const String huge = FHome.File(u"huge.qbbak");
  WriteTestFile(huge, "<Quiltbook>\r\n");
  ASSERT_EQ(::truncate(StringToUtf8(huge).c_str(), off_t(kMaxDataFileBytes) + 1), 0);
  FMessages.clear();
  Restore(huge);
  EXPECT_EQ(w.Albums()->Count(), 2);
  ASSERT_EQ(FMessages.size(), 2u);
  EXPECT_EQ(FMessages[1].Text, u"ファイルが大きすぎるため開けませんでした（読み込めるのは 256 MB までです）：\r" + huge);
}

TEST_F(MainWindowBackup, FoldersThatCannotBeMadeAndUnreadableArchivesStopWithTheirMessage) {
  TfrmAlbumMain& w = Window();
  AddAlbum(u"A", {{}});
  // A plain file bears the folder's name, so the folder cannot be created. The program has to
  // notice this before it opens the file dialog.
  WriteTestFile(AlbumDocumentsFolder + u"バックアップ", "a file in the way");
  Backup(u"actProj_MakeBackupAll", FHome.File(u"a.qbzip"));
  EXPECT_TRUE(FProposed.empty()) << "no dialog";
  EXPECT_THAT(MessageTexts(), ElementsAre(u"バックアップフォルダを作成できませんでした。\r" + BackupFolder()));

  const String notZip = FHome.File(u"not.qbzip");
  // The text begins with the letters of a ZIP signature but has no end record, so the archive
  // cannot be opened.
  WriteTestFile(notZip, "PK but not a zip");
  const int count = w.Albums()->Count(), undo = w.UndoCount();
  FMessages.clear();
  Restore(notZip);
  ASSERT_EQ(FMessages.size(), 2u);
  EXPECT_THAT(StringToUtf8(FMessages[1].Text), HasSubstr(StringToUtf8(u"バックアップファイルを開けませんでした。\r" + notZip)));

  WriteTestFile(AlbumPicturesFolder + u"復元先", "a file in the way");
  const String archive = FHome.File(u"ok.qbzip");
  // This archive is sound, so the only obstacle is the file that lies where the restore folder
  // should be.
  WriteArchive(archive, {{"a.jpg", "x"}});
  FMessages.clear();
  Restore(archive);
  EXPECT_THAT(MessageTexts().back(), u"データ復元フォルダを作成できませんでした。\r" + RestoreFolder());
  EXPECT_EQ(w.Albums()->Count(), count);
  EXPECT_EQ(w.UndoCount(), undo) << "no snapshot without a restore";
}

TEST_F(MainWindowBackup, AFileThatFailsWhileTheArchiveIsWrittenLeavesNothingBehind) {
  Window();
  // Reading this file fails part-way, after the library has begun its temporary file.
  const String unreadable = u"/proc/self/mem";
  ASSERT_TRUE(FileExists(unreadable));
  AddAlbum(u"A", {{Photo(u"p/a.jpg"), unreadable}});
  const String folder = FHome.File(u"target/");
  // The target folder is made fresh and empty, so anything left behind by the failed write would
  // be seen in the listing.
  ASSERT_TRUE(ForceDirectories(folder));
  Backup(u"actProj_MakeBackupAll", folder + u"a.qbzip");
  ASSERT_FALSE(FMessages.empty());
  EXPECT_THAT(StringToUtf8(FMessages.back().Text), HasSubstr(StringToUtf8(u"バックアップファイルを書き込めませんでした。\r" + folder)));
  EXPECT_TRUE(ListDirectory(folder).empty()) << "neither the archive nor a temporary file";
}

TEST_F(MainWindowBackup, ArchivesThatShareDataOrDeclareTooMuchAreRefusedBeforeAnythingIsWritten) {
  TfrmAlbumMain& w = Window();
  std::uint32_t zerosCrc = 0, smallCrc = 0, goodCrc = 0;
  const std::string zeros = DeflatedZeros(1 << 20, zerosCrc), small = DeflatedZeros(1024, smallCrc);
  const std::string good = Deflated("a photo", goodCrc);
  std::vector<THostileEntry> shared{{"ok.jpg", good, 8, goodCrc, 7}};
  // The first of these, at index 1 behind ok.jpg, owns the stream of 1 MiB. The other four have no
  // data and point at index 1, so one stream would be written out five times.
  for (int i = 0; i < 5; ++i)
    shared.push_back({"zero" + std::to_string(i) + ".jpg", i ? "" : zeros, 8, zerosCrc, 1 << 20, i ? 1 : -1});
  // Each entry alone is within bounds; together they claim 40 GiB.
  std::vector<THostileEntry> huge{{"ok.jpg", good, 8, goodCrc, 7}};
  // Forty entries declare 1 GiB each while their streams really hold 1 KiB. The sum of the
  // declared sizes is over the bound of 32 GB, so the archive is refused without inflating
  // anything.
  for (int i = 0; i < 40; ++i) huge.push_back({"big" + std::to_string(i) + ".jpg", small, 8, smallCrc, 1u << 30});
  const struct {
    const char* label;
    std::vector<THostileEntry> entries;
    const char16_t* reason;
  } cases[] = {
      {"entries sharing one stream", shared, u"複数の項目が同じ圧縮データを指しているか、データがファイルの外にあります。"},
      {"declared total over the bound", huge, u"展開後の大きさの合計が上限（32GB）を超えています。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const int count = w.Albums()->Count(), undo = w.UndoCount();
    FMessages.clear();
    const std::uint64_t written = RestoreBytes(HostileZip(c.entries));
    // Even ok.jpg must not be extracted, because the whole archive is judged first. The small
    // allowance covers other writes of the process.
    EXPECT_LT(written, 64u << 10);
    EXPECT_THAT(FolderNames(RestoreFolder()), ElementsAre());
    ASSERT_EQ(FMessages.size(), 2u);
    EXPECT_EQ(FMessages[1].Type, TMsgDlgType::mtError);
    EXPECT_EQ(FMessages[1].Text, u"バックアップファイルを開けませんでした。\r" + FHome.File(u"hostile.qbzip") + u"\r" + c.reason);
    EXPECT_EQ(w.Albums()->Count(), count);
    EXPECT_EQ(w.UndoCount(), undo);
  }
}

TEST_F(MainWindowBackup, InflatingStopsAtTheDeclaredSizeAndTheCompressionLimit) {
  Window();
  std::uint32_t lyingCrc = 0, ratioCrc = 0, whiteCrc = 0, goodCrc = 0;
  // A plain-coloured bitmap background compresses about a thousand to one and is restored.
  const std::string white(6 << 20, '\xFF');
  const std::string photo = NoisyBytes(100 << 10, 3) + "end";
  // The first entry declares 1024 bytes but inflates to 8 MiB. The second tells its size
  // truthfully but is compressed too strongly for a photo. The third is compressed as strongly,
  // yet passes as a bitmap, and the last is an ordinary photo.
  const std::vector<THostileEntry> entries{
      {"lying.jpg", DeflatedZeros(8 << 20, lyingCrc), 8, lyingCrc, 1024},
      {"ratio.jpg", DeflatedZeros(65 << 20, ratioCrc), 8, ratioCrc, 65 << 20},
      {"white.bmp", Deflated(white, whiteCrc), 8, whiteCrc, white.size()},
      {"good.jpg", Deflated(photo, goodCrc), 8, goodCrc, photo.size()},
  };
  const std::uint64_t written = RestoreBytes(HostileZip(entries));
  // The bound is the size of the two restored files and 256 KiB to spare. Writing out either
  // refused entry, 8 or 65 MiB, would break it.
  EXPECT_LT(written, white.size() + photo.size() + (256u << 10)) << "the refused entries wrote next to nothing";
  EXPECT_THAT(FolderNames(RestoreFolder()), ElementsAre(u"good.jpg", u"white.bmp"));
  EXPECT_EQ(Bytes(RestoreFolder() + u"white.bmp"), white);
  EXPECT_EQ(Bytes(RestoreFolder() + u"good.jpg"), photo);
  EXPECT_THAT(MessageTexts().back(), u"次のファイルは復元されませんでした：\rlying.jpg\rratio.jpg");
}

// Entries of zeros, each its own stream, inflate a thousand to one: sixteen of 1 MiB in 16 KB of
// archive used to write 16 MiB, as entries below 64 MiB had no compression limit (511 entries of
// 64 MiB wrote 32 GiB). Every entry is held to the limit now; only bitmaps go beyond it.
TEST_F(MainWindowBackup, EveryEntryIsHeldToTheCompressionLimitWhateverItsSize) {
  Window();
  std::uint32_t zerosCrc = 0, whiteCrc = 0, photoCrc = 0;
  const std::string zeros = DeflatedZeros(1 << 20, zerosCrc);
  const std::string white(1 << 20, '\xFF');
  const std::string photo = NoisyBytes(256 << 10, 1);
  std::vector<THostileEntry> entries;
  String refused = u"次のファイルは復元されませんでした：";
  // The expected message is built up along with the entries, since the refused names are listed in
  // the order of the archive.
  for (int i = 0; i < 16; ++i) {
    entries.push_back({"zeros" + std::to_string(i) + ".jpg", zeros, 8, zerosCrc, 1 << 20});
    refused += u"\rzeros" + IntToStr(i) + u".jpg";
  }
  // The upper-case extension must count as a bitmap as well, or this entry would be refused
  // together with the zeros.
  entries.push_back({"white.BMP", Deflated(white, whiteCrc), 8, whiteCrc, white.size()});
  entries.push_back({"photo.jpg", Deflated(photo, photoCrc), 8, photoCrc, photo.size()});
  const std::string archive = HostileZip(entries);
  const std::uint64_t written = RestoreBytes(archive);
  EXPECT_THAT(FolderNames(RestoreFolder()), ElementsAre(u"photo.jpg", u"white.BMP"));
  EXPECT_EQ(Bytes(RestoreFolder() + u"white.BMP"), white);
  EXPECT_EQ(Bytes(RestoreFolder() + u"photo.jpg"), photo);
  // The sixteen entries would add 16 MiB if they were inflated in full, far more than the 256 KiB
  // left over here.
  EXPECT_LT(written, white.size() + photo.size() + (256u << 10)) << "the zeros wrote next to nothing";
  EXPECT_EQ(MessageTexts().back(), refused);
}

// The restore folder's file system must hold what the restore can write, or nothing is written.
TEST_F(MainWindowBackup, ARestoreThatDoesNotFitTheFreeSpaceIsRefusedBeforeAnythingIsWritten) {
  TfrmAlbumMain& w = Window();
  std::uint32_t crc = 0;
  const std::string photo = NoisyBytes(3 << 20, 7);
  const std::string archive = HostileZip({{"photo.jpg", Deflated(photo, crc), 8, crc, photo.size()}});
  std::uint64_t freeBytes = 0;
  std::vector<String> asked;
  SetFreeBytesForTesting([&](const String& folder) {
    asked.push_back(folder);
    return freeBytes;
  });
  struct TReset {
    // The function refers to local variables of this test. It is taken out again when the test is
    // left, also when an ASSERT leaves it early.
    ~TReset() { SetFreeBytesForTesting(nullptr); }
  } reset;

  // One byte is missing from 3 MiB. In the message the need is 3 MB, while the free space, 3145727
  // bytes, is rounded down to 2 MB and so does not look like enough.
  freeBytes = photo.size() - 1;
  const int count = w.Albums()->Count(), undo = w.UndoCount();
  FMessages.clear();
  EXPECT_LT(RestoreBytes(archive), 64u << 10);
  // The space is asked for once, and for the restore folder itself, as other folders may lie on
  // another file system.
  EXPECT_THAT(asked, ElementsAre(RestoreFolder()));
  EXPECT_THAT(FolderNames(RestoreFolder()), ElementsAre());
  ASSERT_EQ(FMessages.size(), 2u);
  EXPECT_EQ(FMessages[1].Type, TMsgDlgType::mtError);
  EXPECT_EQ(FMessages[1].Text, u"復元先フォルダの空き容量が足りないため、復元できませんでした（必要な空き容量：3 MB、現在の空き容量：2 MB）。\r" +
                                   RestoreFolder());
  EXPECT_EQ(w.Albums()->Count(), count);
  EXPECT_EQ(w.UndoCount(), undo);

  // Exactly the needed size is enough, so the comparison must not demand even one byte more.
  freeBytes = photo.size();
  FMessages.clear();
  RestoreBytes(archive);
  EXPECT_THAT(FolderNames(RestoreFolder()), ElementsAre(u"photo.jpg"));
}

TEST_F(MainWindowBackup, ALongRestoreShowsProgressCanBeCancelledAndListsAScreenfulOfSkippedNames) {
  TfrmAlbumMain& w = Window();
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<String> albums;
  for (const char16_t* title : {u"一", u"二"}) {
    TQB_Album* album = AddAlbum(title, {{}});
    albums.push_back(album->GUID);
    // Only the bytes of the album are kept. The album itself is removed and freed, so each one
    // restored later raises the count.
    files.emplace_back(StringToUtf8(album->GUID) + ".qbf", album->saveToBytes());
    w.Albums()->Remove(album);
    TQB_AlbumPtr freed(album);
  }
  for (int i = 0; i < 30; ++i) files.emplace_back("p" + std::to_string(i) + ".jpg", "photo");
  for (int i = 0; i < 45; ++i) files.emplace_back("d/s" + std::to_string(i) + ".jpg", "skipped");
  const String archive = FHome.File(u"long.qbzip");
  WriteArchive(archive, files);
  const int count = w.Albums()->Count(), undo = w.UndoCount(), entries = int(files.size());

  std::vector<TProgressView> views;
  std::function<bool(const TProgressView&)> cancelWhen;
  // The handler records each state of the progress window. Its return value stands for the cancel
  // button, and with no condition set nothing is cancelled.
  SetProgressHandlerForTesting([&](const TProgressView& view) {
    views.push_back(view);
    return cancelWhen && cancelWhen(view);
  });
  struct TReset {
    // The handler uses local variables by reference, so it has to be removed before they are gone.
    ~TReset() { SetProgressHandlerForTesting(nullptr); }
  } reset;

  // Cancelled while files are extracted: nothing is left behind and nothing changes.
  cancelWhen = [](const TProgressView& v) { return v.Position == 40; };
  FMessages.clear();
  Restore(archive);
  ASSERT_FALSE(views.empty());
  // Position 40 lies past the 2 album files and the 30 photos. There were extracted files waiting
  // at that moment, and cancelling had to remove them.
  EXPECT_EQ(views.back().Position, 40);
  EXPECT_THAT(FolderNames(RestoreFolder()), ElementsAre()) << "no file and no temporary file";
  EXPECT_EQ(w.Albums()->Count(), count);
  EXPECT_EQ(w.UndoCount(), undo);
  EXPECT_EQ(FMessages.size(), 1u) << "only the confirmation";

  // Cancelled while albums are restored: the first album stays restored.
  views.clear();
  // The condition looks at the text too, because position 1 also occurs while files are extracted.
  // Here it is met after the first of the two albums.
  cancelWhen = [](const TProgressView& v) { return v.Text == u"アルバムを復元しています…" && v.Position == 1; };
  FMessages.clear();
  Restore(archive);
  std::vector<int> positions;
  for (const TProgressView& v : views) {
    EXPECT_EQ(v.CancelText, u"キャンセル");
    if (v.Text == u"バックアップからファイルを復元しています…") {
      EXPECT_EQ(v.Maximum, entries);
      positions.push_back(v.Position);
    } else {
      EXPECT_EQ(v.Text, u"アルバムを復元しています…");
      EXPECT_EQ(v.Maximum, 2);
    }
  }
  // The progress is shown once before the first entry and once after each, so 77 entries give 78
  // positions from 0 to 77.
  ASSERT_EQ(positions.size(), size_t(entries) + 1);
  for (int i = 0; i <= entries; ++i) EXPECT_EQ(positions[size_t(i)], i);
  EXPECT_EQ(w.Albums()->Count(), count + 1);
  EXPECT_GE(IndexOfGUID(albums[0]), 0);
  EXPECT_EQ(IndexOfGUID(albums[1]), -1);
  EXPECT_EQ(FolderNames(RestoreFolder()).size(), 30u) << "the photos, without the album files";

  // The message lists twenty names and counts the rest.
  String expected = u"次のファイルは復元されませんでした：";
  for (int i = 0; i < 20; ++i) expected += u"\rd/s" + IntToStr(i) + u".jpg";
  // Of the 45 entries refused for their folder part, twenty are named and 45 - 20 = 25 are only
  // counted.
  expected += u"\r…ほか25件";
  EXPECT_EQ(MessageTexts().back(), expected);
}

// Backups that other programs packed again (data/README.md says which and how): the album and
// each photo come back under the names the album gives them.
TEST_F(MainWindowBackup, ArchivesPackedAgainByOtherProgramsRestoreEveryPhotoUnderItsName) {
  TfrmAlbumMain& w = Window();
  // This GUID is the one stored in the prepared archives, so it may not be changed here alone.
  const String guid = u"{D7A19B25-1681-46C0-A8C9-1AB5DB7BDE5A}";
  for (const char16_t* archive : {u"backup-bsdtar-cp932.qbzip", u"backup-bsdtar-dot.qbzip"}) {
    SCOPED_TRACE(StringToUtf8(archive));
    // The first archive leaves its album in the set. It is removed before the second round, so
    // that both archives start from the same state.
    if (TQB_Album* old = w.Albums()->findAlbumByGUID(guid)) {
      w.Albums()->Remove(old);
      TQB_AlbumPtr freed(old);
    }
    // The restore folder does not exist before the first round, and listing is done only when it
    // does. Files from the round before would hide a photo that was not restored.
    for (const String& name : DirectoryExists(RestoreFolder()) ? FolderNames(RestoreFolder()) : std::vector<String>())
      DeleteFile(RestoreFolder() + name);
    FMessages.clear();
    Restore(TestsSourceDir() + u"app/data/" + archive);

    EXPECT_THAT(MessageTexts(), ElementsAre(u"バックアップからの復元を行います。この操作は元に戻せませんがよろしいですか？",
                                            u"バックアップから1個のアルバムと2個のファイルを復元しました。"));
    EXPECT_THAT(FolderNames(RestoreFolder()), ElementsAre(u"--home--user--p.jpg", u"--home--user--写真--京都.jpg"));
    TQB_Album* album = w.Albums()->findAlbumByGUID(guid);
    ASSERT_NE(album, nullptr);
    ASSERT_EQ(album->GetItem(0)->Photos().Count(), 2);
    const String kyoto = album->GetItem(0)->Photos()[0]->FilePath, plain = album->GetItem(0)->Photos()[1]->FilePath;
    // The photo's path is compared with the name in the folder, so the entry's name and the name
    // the album uses must have been read alike.
    EXPECT_EQ(kyoto, RestoreFolder() + u"--home--user--写真--京都.jpg");
    EXPECT_EQ(Bytes(kyoto), "京都の写真\n");
    EXPECT_EQ(plain, RestoreFolder() + u"--home--user--p.jpg");
    EXPECT_EQ(Bytes(plain), "photo\n");
  }
}

// Info-ZIP's "zip -y" stores a symbolic link as the path it points at: no photo, so the entry is
// not restored, and the photo an earlier restore left under its name stays as it was.
TEST_F(MainWindowBackup, SymbolicLinksStoredByOtherProgramsAreNotRestored) {
  Window();
  ASSERT_TRUE(ForceDirectories(RestoreFolder()));
  const String kyoto = RestoreFolder() + u"--home--user--写真--京都.jpg";
  // The file stands for a photo from an earlier restore. If the stored link were taken for a file,
  // its target path would overwrite these bytes.
  WriteTestFile(kyoto, "京都の写真\n");
  FMessages.clear();
  Restore(TestsSourceDir() + u"app/data/backup-zip-symlink.qbzip");

  EXPECT_EQ(Bytes(kyoto), "京都の写真\n");
  EXPECT_EQ(Bytes(RestoreFolder() + u"--home--user--p.jpg"), "photo\n");
  EXPECT_THAT(FolderNames(RestoreFolder()), ElementsAre(u"--home--user--p.jpg", u"--home--user--写真--京都.jpg"));
  // The other photo and the album still come back, so the link is reported on its own after the
  // usual summary.
  EXPECT_THAT(MessageTexts(), ElementsAre(u"バックアップからの復元を行います。この操作は元に戻せませんがよろしいですか？",
                                          u"バックアップから1個のアルバムと1個のファイルを復元しました。",
                                          u"次のファイルは復元されませんでした：\r--home--user--写真--京都.jpg"));
}

// 7-Zip's AES encryption names the real method in an extra field. No password is asked for:
// every entry is listed as not restored, and the archive is not called damaged.
TEST_F(MainWindowBackup, EntriesEncryptedByAnotherArchiverAreListedAsNotRestored) {
  Window();
  FMessages.clear();
  Restore(TestsSourceDir() + u"app/data/backup-7z-aes.qbzip");
  // Even the album file is encrypted, so there is no summary of restored albums, and the entries
  // are listed in the order of the archive.
  EXPECT_THAT(MessageTexts(), ElementsAre(u"バックアップからの復元を行います。この操作は元に戻せませんがよろしいですか？",
                                          u"次のファイルは復元されませんでした：\r--home--user--p.jpg\r--home--user--写真--京都.jpg"
                                          u"\r{D7A19B25-1681-46C0-A8C9-1AB5DB7BDE5A}.qbf"));
  EXPECT_THAT(FolderNames(RestoreFolder()), ElementsAre());
}

// Names as archivers write them: flagged UTF-8; UTF-8 without the flag (Info-ZIP on Linux); CP932
// without it (archivers on Japanese Windows); Info-ZIP's Unicode path field beside a name in the
// code page, unless the name was changed after the field was written.
TEST(BackupZipReader, EntryNamesAreReadAsTheirWritersMeantThem) {
  // Only the names are read here, without extracting anything. The file's entries are in the order
  // of the expected list.
  TBackupZipReader reader(TestsSourceDir() + u"app/data/entry-names.qbzip");
  std::vector<String> names;
  for (int i = 0; i < reader.EntryCount(); ++i) names.push_back(reader.EntryName(i));
  EXPECT_THAT(names, ElementsAre(u"flagged-写真.jpg", u"infozip-写真.jpg", u"windows-写真.jpg", u"upath-é.jpg",
                                 u"renamed-新.jpg"));
}

// End records in the archive's comment whose numbers fit, each naming a directory that does not
// read, had that directory read once for each: 2,978 of them in 64 KB after a photo of 256 KB
// read 860 MB. The last one that fits names the directory; the archive is refused.
TEST(BackupZipReader, EndRecordsInTheCommentDoNotHaveTheDirectoryReadForEach) {
  TTempDir scratch;
  std::uint32_t crc = 0;
  const std::string photo = NoisyBytes(256 << 10, 9);
  std::string zip = HostileZip({{"a.jpg", Deflated(photo, crc), 8, crc, photo.size()}});
  std::string comment;
  // A ZIP comment may have 65535 bytes at most. The records are 22 bytes each, so 2978 of them fit
  // and take 65516 bytes.
  while (comment.size() + 22 <= 0xFFFF) {
    // one entry whose directory starts at the file's first byte, a local header
    const std::uint64_t at = zip.size() + comment.size();
    // The bytes up to here are the signature, two disk numbers of 0 and two entry counts of 1. The
    // directory's size follows, then its offset of 0.
    comment += std::string("PK\x05\x06\0\0\0\0\x01\0\x01\0", 12);
    // The size written is the record's own position. The directory would thus reach from the start
    // of the file exactly to this record, which makes the numbers fit.
    for (int shift = 0; shift < 32; shift += 8) comment += char(at >> shift);
    comment += std::string(6, '\0');
  }
  // The archive had no comment, so its last two bytes are the comment's length. They are set
  // before the comment is appended.
  zip[zip.size() - 2] = char(comment.size());
  zip[zip.size() - 1] = char(comment.size() >> 8);
  zip += comment;
  const String archive = scratch.File(u"ends.qbzip");
  WriteTestFile(archive, zip);

  const std::uint64_t before = IoBytes("rchar:");
  // The braces make this an expression that builds a reader. With parentheses it would declare a
  // variable named archive.
  EXPECT_THROW(TBackupZipReader{archive}, EBackupArchiveError);
  // Finding the end record needs a few passes over parts of the file, and four times its size
  // leaves room for them but not for a reading per record.
  EXPECT_LT(IoBytes("rchar:") - before, 4 * zip.size());
}

TEST(BackupExtraction, FilesTakeTheirNamesOnlyAtCommitAndUncommittedOnesAreRemoved) {
  TTempDir scratch;
  const String archive = scratch.File(u"a.qbzip");
  WriteArchive(archive, {{"a.jpg", "A"}, {"b.jpg", "B"}, {"c.jpg", "C"}});
  TBackupZipReader reader(archive);
  const String folder = scratch.File(u"out/");
  ASSERT_TRUE(ForceDirectories(folder));
  {
    // This extraction lives in its own block, so its destructor runs before the folder is looked
    // at again. The file has a temporary name until then.
    TBackupExtraction dropped(reader, folder);
    ASSERT_TRUE(dropped.Extract(0, 100));
    const std::vector<String> names = FolderNames(folder);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind(u".qbrestore-", 0), 0u) << StringToUtf8(names[0]);
  }
  EXPECT_THAT(FolderNames(folder), ElementsAre()) << "never committed";

  TBackupExtraction extraction(reader, folder);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(extraction.Extract(i, 100));
  EXPECT_FALSE(FileExists(folder + u"a.jpg")) << "not before the commit";
  // A folder that took b's name meanwhile keeps it.
  ASSERT_TRUE(ForceDirectories(folder + u"b.jpg/x"));
  // A file cannot take the place of a folder that is not empty, so entry 1 is reported. The
  // failure does not stop the commit, and c.jpg still gets its name.
  EXPECT_THAT(extraction.Commit(), ElementsAre(1));
  EXPECT_THAT(FolderNames(folder), ElementsAre(u"a.jpg", u"b.jpg", u"c.jpg"));
  EXPECT_TRUE(DirectoryExists(folder + u"b.jpg"));
  EXPECT_EQ(ReadFileBytes(folder + u"c.jpg"), "C");
}

// Bitmaps and album files go beyond the compression limit only while the restore's allowance
// lasts, so that an archive of them writes no more than the limit allows plus the allowance;
// the size planned before extracting is what extracting takes.
TEST(BackupExtraction, BitmapsAndAlbumFilesBeyondTheCompressionLimitShareOneAllowance) {
  TTempDir scratch;
  std::uint32_t whiteCrc = 0, zerosCrc = 0;
  const std::string white(1 << 20, '\xFF');
  const std::string deflated = Deflated(white, whiteCrc);
  // This is what one file takes from the allowance: its size less what the compression limit
  // grants for its compressed bytes.
  const std::uint64_t beyond = white.size() - deflated.size() * kMaxCompressionRatio;
  std::vector<THostileEntry> entries;
  // The second name has its extension in upper case and must still count as an album file. A photo
  // such as c.jpg cannot use the allowance at all.
  for (const char* name : {"a.bmp", "b.QBF", "c.jpg", "d.tif"})
    entries.push_back({name, deflated, 8, whiteCrc, white.size()});
  entries.push_back({"e.bmp", DeflatedZeros(8 << 20, zerosCrc), 8, zerosCrc, 8 << 20});
  const String archive = scratch.File(u"plain.qbzip");
  WriteTestFile(archive, HostileZip(entries));
  TBackupZipReader reader(archive);
  const String folder = scratch.File(u"out/");
  ASSERT_TRUE(ForceDirectories(folder));
  // Room for two files and most of a third.
  const std::uint64_t allowance = 3 * beyond - 1;
  // Two files leave beyond - 1 of the allowance, one byte short of what a third file of this size
  // needs. The last entry, with 8 MiB, needs far more.
  TBackupExtraction extraction(reader, folder, allowance);
  std::vector<bool> taken;
  for (int i = 0; i < reader.EntryCount(); ++i) taken.push_back(extraction.Extract(i, 64 << 20));
  EXPECT_THAT(taken, ElementsAre(true, true, false, false, false));
  // The planned size has to follow the same rules in the same order as Extract, since the check of
  // the free space relies on it. Two files of 1 MiB are planned and two were taken.
  EXPECT_EQ(reader.ExtractedSize(64 << 20, allowance), 2 * white.size());
  // Without an allowance even bitmaps and album files are held to the limit, and as all five
  // entries exceed it nothing is left to extract.
  EXPECT_EQ(reader.ExtractedSize(64 << 20, 0), 0u);
  EXPECT_THAT(extraction.Commit(), ElementsAre());
  EXPECT_THAT(FolderNames(folder), ElementsAre(u"a.bmp", u"b.QBF"));
}

TEST(BackupExtraction, DirectoriesInZip64FormAreReadAndSharedDataFoundThere) {
  TTempDir scratch;
  std::uint32_t crcA = 0, crcB = 0;
  const std::string a = "first photo", b = NoisyBytes(3000, 5);
  std::vector<THostileEntry> entries{{"a.jpg", Deflated(a, crcA), 8, crcA, a.size()},
                                     {"b.jpg", Deflated(b, crcB), 8, crcB, b.size()}};
  const String archive = scratch.File(u"64.qbzip");
  WriteTestFile(archive, HostileZip(entries, true));
  {
    TBackupZipReader reader(archive);
    ASSERT_EQ(reader.EntryCount(), 2);
    // The sizes stand only in the ZIP64 fields, as the ordinary ones are all ones. The sum must be
    // 11 + 3000 = 3011.
    EXPECT_EQ(reader.TotalSize(), a.size() + b.size());
    TBackupExtraction extraction(reader, scratch.Path());
    EXPECT_TRUE(extraction.Extract(0, 1 << 20));
    EXPECT_TRUE(extraction.Extract(1, 1 << 20));
    EXPECT_THAT(extraction.Commit(), ElementsAre());
  }
  EXPECT_EQ(ReadFileBytes(scratch.File(u"a.jpg")), a);
  EXPECT_EQ(ReadFileBytes(scratch.File(u"b.jpg")), b);

  // The new entry points at the data of b.jpg, index 1. It has only a directory record, so the
  // sharing must be found through the 64-bit offsets, and the reader refuses the archive as it
  // opens it.
  entries.push_back({"c.jpg", "", 8, crcB, b.size(), 1});
  WriteTestFile(archive, HostileZip(entries, true));
  EXPECT_THROW(TBackupZipReader{archive}, EBackupArchiveError);
}
