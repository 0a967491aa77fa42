// The main window: start and close with the data files, closing without saving, undo, the page
// menu's HTML and page commands, canvas gestures copied into the model, memo links, full
// screen (with the keyboard under a window manager after it), and pages whose files are missing
// or damaged.
#include "MainWindowFixture.h"

#include "app/FrmQB_About.h"
#include "app/PageTitleWidth.h"
#include "canvas/memo/FlexMemo.h"
#include "canvas/memo/MemoProp.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/props/FontProp.h"
#include "controls/foundation/HTMLabel.h"
#include "controls/panels/PageControl.h"
#include "model/AppFolders.h"
#include "model/XmlProject.h"
#include "platform/gdi/DrawText.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"
#include "platform/windows/Beep.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/TreeView.h"
#include "support/ShotSupport.h"
#include "support/WindowManagerSession.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {
// The name is an album's GUID in braces plus .qbf, the same form that later tests build from
// album->GUID. A fresh start must have written both files before the window is closed.
constexpr char16_t kSample1[] = u"{929726AD-832D-4895-92CF-C0CAF2935DA6}.qbf";
constexpr char16_t kSample2[] = u"{CD26A6CE-02F8-4BB4-9FA0-4D705CF562A2}.qbf";

// FF FE is the UTF-16 little-endian byte-order mark. The casts matter: where char is signed, the
// byte 0xFF reads as -1 and would not equal 0xFF. Empty or one-byte input gives false without
// being indexed.
bool StartsWithBom(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// Only the first line of the label's HTML is returned. A label without lines gives an empty string
// instead of indexing past the end.
String Html(THTMLabel* label) { return label->HTMLText().Count() ? label->HTMLText()[0] : String(); }

// The texts of a file's elements of one tag, in order.
std::vector<String> ElementTexts(const String& file, StringView tag) {
  TXMLProject doc(false);
  doc.LoadFromFile(file);
  std::vector<String> texts;
  // The walk uses its own stack instead of recursion; an element is taken off the back, tested,
  // and then replaced by its children.
  std::vector<const TXMLItem*> pending{doc.RootItem()};
  while (!pending.empty()) {
    const TXMLItem* item = pending.back();
    pending.pop_back();
    if (item->Tag() == tag) texts.push_back(item->GetStringValue());
    // Children go on the stack last to first, so the first child comes off next. With children A
    // and B, B then A are pushed, and A with all it holds is visited before B. That gives document
    // order, which tests comparing whole lists depend on.
    for (int i = item->Items().Count() - 1; i >= 0; --i) pending.push_back(item->Items()[i]);
  }
  return texts;
}

// The splash of a start, up until the scope ends.
struct TSplashUp {
  TSplashUp() {
    SetAboutForm(&form);
    form.ShowAsSplash();
  }
  // The destructor body runs before the form member is destroyed, so the registered pointer is
  // cleared while the form still exists.
  ~TSplashUp() { SetAboutForm(nullptr); }
  TfrmAbout form;
};

// Every atomic write fails while it lives: a data folder that takes no file.
struct TUnwritableData {
  // The fault is a setting outside this object and would outlast it. Putting it back in the
  // destructor also covers a test left early by a failed ASSERT.
  TUnwritableData() { SetAtomicWriteFaultForTesting(TAtomicWriteFault::Create, -1); }
  ~TUnwritableData() { SetAtomicWriteFaultForTesting(TAtomicWriteFault::None); }
};

}  // namespace

// Adds to the fixture a helper that leaves a finished project file on disk with no window open, so
// that a test can damage or replace the file before the next start.
class MainWindowLife : public MainWindowFixture {
protected:
  // A first start that makes two albums (with the service's account email when one is given)
  // and closes: the album links its project file lists.
  std::vector<String> ClosedWithTwoNewAlbums(const String& email) {
    TfrmAlbumMain& first = Window();
    // The email is set before the close, so that the project file written by the close carries it.
    if (!email.empty()) first.Albums()->Photozou_Email = email;
    first.Action(u"actAlbum_Create")->Execute();
    first.Action(u"actAlbum_Create")->Execute();
    first.Close();
    // The window is gone before the file is read, so the links returned are those a next start
    // will find. Callers expect four: two samples and two new albums.
    FreeWindow();
    return ElementTexts(ProjectFileName, u"albumlink");
  }
};

// The checks before Close cover what the start alone writes; those after it cover what closing
// adds, which is the options file with the window's record.
TEST_F(MainWindowLife, FreshStartWritesTheDataFilesAndClosingRecordsTheWindowOnce) {
  TfrmAlbumMain& w = Window();
  EXPECT_TRUE(StartsWithBom(Bytes(ProjectFileName)));
  EXPECT_TRUE(StartsWithBom(Bytes(DataFile(kSample1))));
  EXPECT_TRUE(StartsWithBom(Bytes(DataFile(kSample2))));
  ASSERT_NE(w.CurrentPage(), nullptr) << "the last viewed album is shown";
  // The options file must not exist yet. Its presence after Close below is then the work of the
  // close.
  EXPECT_FALSE(FileExists(OptionsFileName));

  w.Close();
  const std::string options = Bytes(OptionsFileName);
  ASSERT_TRUE(StartsWithBom(options));
  TXMLProject doc(false);
  doc.LoadFromFile(OptionsFileName);
  TXMLItem* sizes = doc.FindItemByNodeName(nullptr, u"SizeRec");
  ASSERT_NE(sizes, nullptr);
  // Exactly one record is expected, so a close that stored the window twice fails here.
  ASSERT_EQ(sizes->Items().Count(), 1);
  TXMLItem* record = sizes->Items()[0];
  EXPECT_EQ(record->Tag(), u"FrmQB_Main");
  const TStringList& names = record->ElementNames();
  ASSERT_EQ(names.Count(), 5);
  // Each element name is a single letter, taken in turn from the literal: T, L, W, H, S. The order
  // in the file is checked as well as the names.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(names[i], String(1, u"TLWHS"[i]));
  EXPECT_TRUE(FMessages.empty());
}

// Work left for after the first paint of a page (the backgrounds' thumbnails) waits for it and
// then runs from the message loop, in the order it was given; given later, it is queued at once.
TEST_F(MainWindowLife, WorkLeftForTheFirstPagePaintRunsAfterItInOrder) {
  // The test makes a window of its own and hides nothing behind the fixture, because it must hand
  // over work before anything is shown or painted.
  auto w = std::make_unique<TfrmAlbumMain>();
  std::vector<int> ran;
  w->AfterFirstPagePaint([&ran] { ran.push_back(1); });
  w->AfterFirstPagePaint([&ran] { ran.push_back(2); });
  Application()->ProcessMessages();
  EXPECT_TRUE(ran.empty()) << "nothing painted yet";
  w->SetBounds(0, 0, 1200, 800);
  w->Show();
  ASSERT_NE(w->CurrentCanvas(), nullptr);
  // Invalidating and then updating forces a paint at this point, so the test does not depend on
  // when the display asks for one.
  w->CurrentCanvas()->Window().Invalidate();
  w->CurrentCanvas()->Window().Update();
  Application()->ProcessMessages();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  w->AfterFirstPagePaint([&ran] { ran.push_back(3); });
  // The page has been painted by now, so the third piece of work need not wait for a paint. It
  // must still not run until messages are processed.
  EXPECT_EQ(ran.size(), 2u) << "run from the message loop, not inside the call";
  Application()->ProcessMessages();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  // The window is destroyed here, while ran still exists. Left to the end of the scope, ran would
  // go first, being declared later, and the window would outlive the list its callbacks refer to.
  w.reset();
}

TEST_F(MainWindowLife, ClosingWithoutSavingWritesNothing) {
  TfrmAlbumMain& w = Window();
  // Both files are read before any change, to be compared byte for byte after the window is gone.
  const std::string project = Bytes(ProjectFileName), sample = Bytes(DataFile(kSample1));
  w.Action(u"actAlbum_Create")->Execute();
  w.AddPage();
  // The same command is run twice with different answers: No must leave the window open with its
  // changes, Yes must close it. Each run asks once, hence two messages below.
  FAnswer = mrNo;
  w.Action(u"actProj_Abort")->Execute();
  EXPECT_TRUE(w.Visible()) << "No keeps the window open";
  FAnswer = mrYes;
  w.Action(u"actProj_Abort")->Execute();
  ASSERT_EQ(FMessages.size(), 2u);
  EXPECT_EQ(FMessages[1].Text, u"全ての変更を破棄して終了します。\rよろしいですか？");
  EXPECT_EQ(FMessages[1].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(FMessages[1].HelpContext, 320);
  EXPECT_FALSE(w.Visible());
  // Freeing the window before comparing means that its destruction, too, must not write anything.
  FreeWindow();
  EXPECT_EQ(Bytes(ProjectFileName), project);
  EXPECT_EQ(Bytes(DataFile(kSample1)), sample);
  EXPECT_FALSE(FileExists(OptionsFileName));
}

TEST_F(MainWindowLife, SaveCommandWritesEveryAlbumAndSaysSo) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Album* album = w.CurrentAlbum();
  w.Action(u"actProj_Save")->Execute();
  // The new album had no file of its own until now; saving creates one named after its GUID.
  EXPECT_TRUE(StartsWithBom(Bytes(DataFile(album->GUID + u".qbf"))));
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(FMessages[0].HelpContext, 320);
}

TEST_F(MainWindowLife, AFailedSaveAtCloseIsReportedAndKeepsTheWindowOpen) {
  TfrmAlbumMain& w = Window();
  // The project file's place is taken by a folder: the write cannot succeed.
  DeleteFile(ProjectFileName);
  // Creating the subfolder x also creates its parent, so a folder that is not empty now stands
  // under the project file's name.
  ASSERT_TRUE(ForceDirectories(ProjectFileName + u"/x"));
  w.Close();
  EXPECT_TRUE(w.Visible());
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtError);
  EXPECT_EQ(FMessages[0].HelpContext, 320);
  // The folder is still in the way, so the explicit save fails as the close did and must add a
  // second error message, not the information box of a successful save.
  w.Action(u"actProj_Save")->Execute();
  ASSERT_EQ(FMessages.size(), 2u);
  EXPECT_EQ(FMessages[1].Type, TMsgDlgType::mtError) << "Ctrl+S reports the failure, not success";
}

// Each change adds a snapshot and each undo goes back one, until only the first is left. Reaching
// for one before that changes nothing and beeps.
TEST_F(MainWindowLife, UndoWalksBackThroughSnapshotsAndBeepsAtTheFirst) {
  TfrmAlbumMain& w = Window();
  const int beeps = MessageBeepCount();
  w.UndoLast();
  EXPECT_EQ(MessageBeepCount(), beeps + 1) << "one snapshot: undo only beeps";

  w.Action(u"actAlbum_Create")->Execute();
  const String guid = w.CurrentAlbum()->GUID;
  w.AddPage();
  w.AddPage();
  ASSERT_EQ(w.CurrentAlbum()->Count(), 3);
  // Four snapshots: the start, the new album with its one page, and one for each of the two added
  // pages.
  EXPECT_EQ(w.UndoCount(), 4);
  w.Action(u"actAlbum_Undo")->Execute();
  w.Action(u"actAlbum_Undo")->Execute();
  // Two undos lead from the fourth snapshot to the second, where the album has one page. It is
  // looked up by GUID, so the test does not lean on a pointer taken before the undo.
  TQB_Album* restored = w.Albums()->findAlbumByGUID(guid);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Count(), 1);
  EXPECT_EQ(restored->Title, u"名称未設定アルバム");
  // The count is still the one from the first, refused undo: the two undos that had a snapshot to
  // go back to were silent.
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
  w.UndoLast();
  EXPECT_EQ(w.Albums()->findAlbumByGUID(guid), nullptr) << "back at the start, before the album";
  ASSERT_EQ(w.Albums()->Count(), 1) << "the sample albums stay away after an undo";
  EXPECT_EQ(w.Albums()->GetItem(0)->Title, u"名称未設定アルバム");
  // Only the first snapshot is left again, so this undo beeps like the one at the beginning of the
  // test.
  w.UndoLast();
  EXPECT_EQ(MessageBeepCount(), beeps + 2);
}

// The first start writes everything normally. The second cannot write at all and must report it,
// yet still show what is on disk. Closing once writing works again must then lose nothing from the
// project.
TEST_F(MainWindowLife, AStartThatCannotWriteTheSamplesKeepsEveryAlbumAndTellsAfterTheSplash) {
  String guid;
  {
    TfrmAlbumMain& first = Window();
    first.Action(u"actAlbum_Create")->Execute();
    guid = first.CurrentAlbum()->GUID;
    first.Close();
    FreeWindow();
  }
  const std::vector<String> links = ElementTexts(ProjectFileName, u"albumlink");
  // The two samples and the album just made. This exact list, order included, is what the last
  // close must write again.
  ASSERT_EQ(links.size(), 3u);
  TSplashUp splash;
  std::vector<bool> splashUp;
  // This handler records, next to each message, whether the splash was visible at the moment the
  // message came. Checking after the start would be too late to tell.
  SetMessageDlgHandlerForTesting([&](const String& text, TMsgDlgType type, int help, bool defaultNo) {
    FMessages.push_back({text, type, help, defaultNo});
    splashUp.push_back(splash.form.Visible());
    return int(mrOk);
  });
  {
    // The fault lasts only for this inner block, while the window made inside it stays open and is
    // closed afterwards with writing possible again.
    TUnwritableData unwritable;
    TfrmAlbumMain& w = Window();
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(StartsText(u"サンプルアルバムのファイルを書き込めませんでした。", FMessages[0].Text)) << StringToUtf8(FMessages[0].Text);
    // One entry with the value false means one message, shown with the splash already hidden.
    EXPECT_EQ(splashUp, std::vector<bool>{false}) << "the box is not hidden by the splash";
    // The older sample files and the user's album are read.
    EXPECT_EQ(w.Albums()->Count(), 3);
    EXPECT_NE(w.Albums()->findAlbumByGUID(guid), nullptr);
    EXPECT_EQ(w.Albums()->WatchFolders().Count(), 2);
  }
  // Writable again: a normal close keeps every album and the watch folders.
  Window().Close();
  EXPECT_EQ(ElementTexts(ProjectFileName, u"albumlink"), links);
  EXPECT_EQ(ElementTexts(ProjectFileName, u"Folder").size(), 2u);
  // The count has not grown since the start, so the close that could write again raised no further
  // message.
  EXPECT_EQ(FMessages.size(), 1u);
  // The window goes while splash and splashUp, which the message handler refers to, are still in
  // scope.
  FreeWindow();
}

// A project file that is empty, of random bytes or cut short after its first album loses no
// album: every album of the data folder is shown, one message says so and where the file is
// kept, and the next close lists them all again.
TEST_F(MainWindowLife, AnUnreadableProjectFileLosesNoAlbum) {
  const std::vector<String> listed = ClosedWithTwoNewAlbums(u"");
  ASSERT_EQ(listed.size(), 4u) << "two new albums and the samples";
  // The noise comes from a linear congruential generator with a fixed seed, so each run tests the
  // same bytes. The shift by 16 takes higher bits, as the lowest bits of such a generator repeat
  // after very few steps.
  std::string noise(2000, '\0');
  unsigned seed = 113;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  // The complete file is kept before the loop, because each case overwrites it.
  const std::string whole = Bytes(ProjectFileName);
  // This is the closing tag in UTF-16 little-endian: 12 characters of two bytes each, 24 bytes.
  // The length has to be given, since the text would otherwise end at the first zero byte.
  const std::string linkEnd("<\0/\0a\0l\0b\0u\0m\0l\0i\0n\0k\0>\0", 24);
  // Each case gives the bytes to put in the file and the start of the expected message. The
  // cut-short case ends right after the first closing tag, so three of the four albums are no
  // longer listed and can only come from the data folder.
  const struct {
    const char* name;
    std::string bytes;
    const char16_t* start;
  } cases[] = {
      {"empty", std::string(), u"プロジェクトファイルを読み込めませんでした。"},
      {"random bytes", noise, u"プロジェクトファイルを読み込めませんでした。"},
      {"cut short", whole.substr(0, whole.find(linkEnd) + linkEnd.size()),
       u"プロジェクトファイルが途中で終わっています。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(ProjectFileName, c.bytes);
    FMessages.clear();
    TfrmAlbumMain& w = Window();
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_TRUE(StartsText(c.start, FMessages[0].Text)) << StringToUtf8(FMessages[0].Text);
    // The message must also name the file under which the unreadable project was kept.
    EXPECT_NE(FMessages[0].Text.find(u".unreadable-project-"), String::npos) << StringToUtf8(FMessages[0].Text);
    for (const String& guid : listed) EXPECT_NE(w.Albums()->findAlbumByGUID(guid), nullptr) << StringToUtf8(guid);
    w.Close();
    FreeWindow();
    std::vector<String> links = ElementTexts(ProjectFileName, u"albumlink");
    // Both lists are sorted before comparing: the order may change when the albums are gathered
    // again, but a missing or doubled album still fails.
    std::sort(links.begin(), links.end());
    std::vector<String> expected = listed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(links, expected);
  }
}

// The project file as an editor leaves it after a conversion to UTF-8 without mark, its
// declaration saying so, loads with every album and the account, without a word; a pipe at its
// place is moved aside and told once, every album is shown, and the next close writes the
// project as a file again, listing them all.
TEST_F(MainWindowLife, AProjectFileInUtf8WithoutMarkOrAPipeInItsPlaceLosesNoAlbum) {
  const std::vector<String> listed = ClosedWithTwoNewAlbums(u"user@example.jp");
  ASSERT_EQ(listed.size(), 4u) << "two new albums and the samples";
  String text = Utf16LEToString(ReadFileBytes(ProjectFileName));
  text.erase(0, 1);  // the byte-order mark
  // The 18 characters replaced are exactly encoding="Unicode", quotes included: 9 for encoding=, 7
  // for the word and 2 for the quotes. The declaration must match the bytes written below.
  text.replace(text.find(u"encoding=\"Unicode\""), 18, u"encoding=\"UTF-8\"");
  const std::string utf8 = EncodeText(text, TEncoding::Utf8NoBom);
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "a pipe" : "UTF-8 without mark");
    // The name has to be free before the next step, because mkfifo fails when something already
    // exists there. In the second round this removes the project written by the first round's
    // close.
    ASSERT_TRUE(DeleteFile(ProjectFileName));
    // Opening a named pipe for reading normally blocks until someone opens it for writing. A start
    // that simply opened the file would therefore hang here.
    if (pipe)
      ASSERT_EQ(::mkfifo(StringToUtf8(ProjectFileName).c_str(), 0600), 0);
    else
      WriteTestFile(ProjectFileName, utf8);
    FMessages.clear();
    TfrmAlbumMain& w = Window();
    if (pipe) {
      ASSERT_EQ(FMessages.size(), 1u);
      EXPECT_TRUE(StartsText(u"プロジェクトファイルを読み込めませんでした。", FMessages[0].Text));
      EXPECT_NE(FMessages[0].Text.find(u"名前付きパイプ"), String::npos) << StringToUtf8(FMessages[0].Text);
      EXPECT_NE(FMessages[0].Text.find(u".unreadable-project-"), String::npos) << StringToUtf8(FMessages[0].Text);
    } else {
      // The text after the check is evaluated only when the check fails, that is when there is a
      // message, so the index is valid then.
      EXPECT_TRUE(FMessages.empty()) << StringToUtf8(FMessages[0].Text);
      EXPECT_EQ(w.Albums()->Photozou_Email, u"user@example.jp");
    }
    for (const String& guid : listed) EXPECT_NE(w.Albums()->findAlbumByGUID(guid), nullptr) << StringToUtf8(guid);
    w.Close();
    FreeWindow();
    // The close must have put a file back at the project's name, also in the round where a pipe
    // stood there.
    EXPECT_TRUE(FileExists(ProjectFileName));
    std::vector<String> links = ElementTexts(ProjectFileName, u"albumlink");
    std::sort(links.begin(), links.end());
    std::vector<String> expected = listed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(links, expected);
  }
}

TEST_F(MainWindowLife, AnAlbumFileCutShortIsReportedAndLeftAsItIs) {
  String guid;
  {
    TfrmAlbumMain& first = Window();
    first.Action(u"actAlbum_Create")->Execute();
    // Four more pages make five, so that the album file is long enough for a cut in the middle to
    // fall well after its beginning.
    for (int i = 0; i < 4; ++i) first.AddPage();
    guid = first.CurrentAlbum()->GUID;
    first.Close();
    FreeWindow();
  }
  const std::vector<String> listed = ElementTexts(ProjectFileName, u"albumlink");
  // The album must not be the last one listed. Otherwise a close that dropped it and added it
  // again at the end would give the same list and go unnoticed.
  ASSERT_NE(listed.back(), guid) << "an album before others";
  const String file = DataFile(guid + u".qbf");
  const std::string whole = Bytes(file);
  // The opening of the album tag in UTF-16 little-endian, 6 characters in 12 bytes.
  const size_t albumTag = whole.find(std::string("<\0a\0l\0b\0u\0m\0", 12));
  ASSERT_NE(albumTag, std::string::npos);
  // Dividing by 2 and multiplying again rounds down to an even count, so no two-byte unit is
  // split: 1002 bytes give 601 and then 600. The last cut, 20 bytes from the tag's start, ends
  // four characters after its name begins the attributes.
  const struct {
    const char* name;
    size_t bytes;
  } cuts[] = {
      {"in the middle", whole.size() * 3 / 5 / 2 * 2},
      {"a zero-length file", 0},
      {"inside the first tag", albumTag + 20},
  };
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.name);
    // Each cut is taken from the complete file read before the loop, not from what the previous
    // round left.
    const std::string cut = whole.substr(0, c.bytes);
    WriteTestFile(file, cut);
    FMessages.clear();
    TfrmAlbumMain& w = Window();
    ASSERT_EQ(FMessages.size(), 1u);
    EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(StartsText(u"アルバムファイルを読み込めませんでした。", FMessages[0].Text));
    EXPECT_NE(FMessages[0].Text.find(file), String::npos);
    EXPECT_EQ(w.Albums()->findAlbumByGUID(guid), nullptr) << "no part of the album is shown";
    EXPECT_EQ(w.Albums()->Count(), 2) << "the other albums are";
    w.Close();
    FreeWindow();
    // After the close the file still holds exactly the cut bytes. Writing an empty album over it
    // would destroy what could still be recovered by hand.
    EXPECT_EQ(Bytes(file), cut);
    const std::vector<String> links = ElementTexts(ProjectFileName, u"albumlink");
    EXPECT_EQ(links, listed) << "the album stays listed in its place";
  }
}

TEST_F(MainWindowLife, UndoingTheFirstChangeOnASampleAlbumLeavesAUsableWindow) {
  TfrmAlbumMain& w = Window();
  ASSERT_EQ(w.CurrentPage()->Title, u"ようこそ");
  w.Action(u"actComment_New")->Execute();
  // The start and the new memo. One undo therefore leads to the very first snapshot, which does
  // not bring the samples back.
  ASSERT_EQ(w.UndoCount(), 2);
  w.Action(u"actAlbum_Undo")->Execute();

  // As when the last album goes: one untitled album, shown, with its header and tree.
  ASSERT_EQ(w.Albums()->Count(), 1);
  TQB_Album* album = w.Albums()->GetItem(0);
  EXPECT_EQ(album->Title, u"名称未設定アルバム");
  EXPECT_EQ(w.CurrentAlbum(), album);
  ASSERT_NE(w.CurrentPage(), nullptr);
  EXPECT_NE(w.CurrentCanvas(), nullptr);
  EXPECT_NE(Html(w.Label(u"htlbAlbumTitle")).find(u"名称未設定アルバム"), String::npos);
  // The header must have dropped the sample's page name as well as shown the new album's name.
  EXPECT_EQ(Html(w.Label(u"htlbAlbumTitle")).find(u"ようこそ"), String::npos);
  // The cast is unchecked and relies on the component named tvAlbum being a TTreeView.
  auto& tree = *static_cast<TTreeView*>(w.FindComponent(u"tvAlbum"));
  ASSERT_EQ(tree.RootCount(), 1);
  EXPECT_EQ(tree.Root(0)->Item(0)->Text(), u"名称未設定アルバム");

  w.Action(u"actComment_New")->Execute();
  EXPECT_EQ(w.CurrentPage()->MemoList().Count(), 1) << "Ctrl+N works on the shown page";
  // Saving shows that the replacement album is a full member of the project, with its GUID in the
  // list, and not just something on display.
  w.Action(u"actProj_Save")->Execute();
  TXMLProject project(false);
  project.LoadFromFile(ProjectFileName);
  TXMLItem* link = project.FindItemByNodeName(nullptr, u"albumlink");
  ASSERT_NE(link, nullptr) << "the project lists the album";
  EXPECT_EQ(link->GetStringValue(), album->GUID);
}

TEST_F(MainWindowLife, UndoingBackToTheUntitledAlbumThatTookTheSampleAlbumsPlaceBringsThatAlbum) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actComment_New")->Execute();
  w.Action(u"actAlbum_Undo")->Execute();
  ASSERT_EQ(w.Albums()->Count(), 1);
  // This GUID identifies the untitled album that replaced the samples; its title would not do,
  // since another untitled album has the same one.
  const String guid = w.Albums()->GetItem(0)->GUID;
  w.Action(u"actComment_New")->Execute();
  // The album is now on disk and listed. If the next undo made a fresh untitled album instead, the
  // close would list that one and leave this file out of the project.
  w.Action(u"actProj_Save")->Execute();
  ASSERT_EQ(ElementTexts(ProjectFileName, u"albumlink"), std::vector<String>{guid});

  w.Action(u"actAlbum_Undo")->Execute();
  ASSERT_EQ(w.Albums()->Count(), 1);
  EXPECT_EQ(w.Albums()->GetItem(0)->GUID, guid) << "the album saved, not another untitled one";
  EXPECT_EQ(w.CurrentAlbum(), w.Albums()->GetItem(0));
  EXPECT_EQ(w.CurrentPage()->MemoList().Count(), 0) << "its memo undone";
  w.Close();
  EXPECT_EQ(ElementTexts(ProjectFileName, u"albumlink"), std::vector<String>{guid}) << "its file stays listed";
  FreeWindow();
}

using MainWindowPages = MainWindowFixture;

TEST_F(MainWindowPages, PageMenuAndNumbersOfOneAndFivePages) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  THTMLabel* numbers = w.Label(u"htlbPageNumbers");
  // With a single page, both the previous and the next link are plain grey text without an anchor,
  // and the page's own number is red and bold.
  EXPECT_EQ(Html(numbers),
            u"<p align=\"right\"><font color=\"#aaaaaa\">&lt;&lt;前ページ</font> "
            u"<font color=\"#ff0000\"><b>1</b></font>  <font color=\"#aaaaaa\">次ページ&gt;&gt;</font>"
            u"</p>&nbsp;&nbsp;");
  EXPECT_FALSE(w.Action(u"actPage_MoveBefore")->Enabled);
  EXPECT_FALSE(w.Action(u"actPage_MoveAfter")->Enabled);
  EXPECT_EQ(Html(w.Label(u"htlbPageMenu")),
            u"<a href=\"add_photo\"><img src=\"idx:3\">写真を追加</a>  |  "
            u"<a href=\"organize_photo\">レイアウトを変更</a>  |  "
            u"<a href=\"add_page\"><img src=\"idx:6\">ページを追加</a> | "
            u"<a href=\"delete_page\"><img src=\"idx:7\">ページを削除</a> | "
            u"<a href=\"selPhoto\"><img src=\"selphoto\">写真...</a> | "
            u"<a href=\"selMemo\"><img src=\"selmemo\">メモ...</a> | <a href=\"others\">その他</a>");

  for (int i = 0; i < 4; ++i) w.AddPage();
  // Anchors count pages from zero, so pg2 is the third page, shown as 3 and titled Page-3. With
  // five pages it has neighbours on both sides, and both move commands are enabled.
  w.htlbPageMenuAnchorClick(u"pg2");
  EXPECT_EQ(w.CurrentAlbum()->ActivePageIdx, 2);
  EXPECT_EQ(Html(numbers),
            u"<p align=\"right\"><a href=\"go_back\">&lt;&lt;前ページ</a> <a href=\"pg0\">1</a>  "
            u"<a href=\"pg1\">2</a>  <font color=\"#ff0000\"><b>3</b></font>  <a href=\"pg3\">4</a>  "
            u"<a href=\"pg4\">5</a>  <a href=\"go_next\">次ページ&gt;&gt;</a></p>&nbsp;&nbsp;");
  EXPECT_EQ(Html(w.Label(u"htlbAlbumTitle")),
            u"アルバム名： 名称未設定アルバム <a href=\"edit_album_name\">編集</a> ／ ページ名： Page-3 "
            u"<a href=\"edit_page_name\">編集</a>");
  EXPECT_TRUE(w.Action(u"actPage_MoveBefore")->Enabled);
  EXPECT_TRUE(w.Action(u"actPage_MoveAfter")->Enabled);

  w.htlbPageMenuAnchorClick(u"pgX");
  EXPECT_EQ(w.CurrentAlbum()->ActivePageIdx, 0) << "a page anchor without a number shows the first page";
  // Going back from the first page, and further on going forward from the last, leaves the page
  // where it is.
  w.htlbPageMenuAnchorClick(u"go_back");
  EXPECT_EQ(w.CurrentAlbum()->ActivePageIdx, 0);
  w.htlbPageMenuAnchorClick(u"pg4");
  EXPECT_FALSE(w.Action(u"actPage_MoveAfter")->Enabled);
  w.htlbPageMenuAnchorClick(u"go_next");
  EXPECT_EQ(w.CurrentAlbum()->ActivePageIdx, 4);
  // An index outside the album is brought to the nearest page: 99 gives 4, the last of five, and
  // -3 gives 0.
  w.ShowPage(w.CurrentAlbum(), 99, true);
  EXPECT_EQ(w.CurrentAlbum()->ActivePageIdx, 4);
  w.ShowPage(w.CurrentAlbum(), -3, true);
  EXPECT_EQ(w.CurrentAlbum()->ActivePageIdx, 0);
}

// At 1280 pixels the last tool link, "Quiltフォトアルバムについて...", lies inside its label.
TEST_F(MainWindowPages, EveryToolLinkFitsTheTopBarAt1280) {
  TfrmAlbumMain& w = Window();
  // The window is put in its normal state first, so that the bounds set next decide its size.
  w.SetWindowState(TWindowState::wsNormal);
  w.SetBounds(0, 0, 1280, 760);
  Application()->ProcessMessages();
  THTMLabel* tools = w.Label(u"htlbFullScreen");
  ASSERT_GT(tools->Width(), 0);
  std::vector<String> anchors;
  // Every pixel column at half height is asked for its anchor, and a name is noted when it differs
  // from the last one noted. Columns without an anchor are skipped, so a link interrupted by a gap
  // counts once. A link pushed beyond the label's width would be missing from the list.
  for (int x = 0; x < tools->Width(); ++x) {
    TRect r;
    String a = tools->AnchorAt(x, tools->Height() / 2, r);
    if (!a.empty() && (anchors.empty() || anchors.back() != a)) anchors.push_back(a);
  }
  EXPECT_EQ(anchors, (std::vector<String>{u"export", u"list", u"fullscreen", u"help", u"about"}));
}

TEST_F(MainWindowPages, MovingAPageAndTheShortcutsThatDoIt) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  w.AddPage();
  TQB_Album* album = w.CurrentAlbum();
  TQB_Page* second = album->GetItem(1);
  EXPECT_EQ(w.Action(u"actPage_MoveBefore")->ShortCut, (TShortCut{VK_UP, ssCtrl}));
  // The key must be reported as handled, and the page must change places: the object that was at
  // index 1 is then at index 0, and the active index follows it.
  EXPECT_TRUE(w.HandleKey(VK_UP, ssCtrl));
  EXPECT_EQ(album->GetItem(0), second);
  EXPECT_EQ(album->ActivePageIdx, 0);
  EXPECT_FALSE(w.HandleKey(VK_UP, ssCtrl)) << "the first page cannot move back";
}

TEST_F(MainWindowPages, DeletingTheOnlyPageLeavesOneEmptyPage) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  TQB_Page* old = w.CurrentPage();
  FAnswer = mrNo;
  // Answering No must keep the very same page object, not an equal new one.
  w.DeleteCurrentPage();
  EXPECT_EQ(w.CurrentPage(), old);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Text, u"このページを削除しても宜しいですか？");
  EXPECT_EQ(FMessages[0].Type, TMsgDlgType::mtConfirmation);
  EXPECT_TRUE(FMessages[0].DefaultNo);
  FAnswer = mrYes;
  w.DeleteCurrentPage();
  // The album is not left without pages: the deleted one gives way to a page without photos.
  ASSERT_EQ(w.CurrentAlbum()->Count(), 1);
  EXPECT_NE(w.CurrentPage(), nullptr);
  EXPECT_EQ(w.CurrentPage()->Photos().Count(), 0);
}

TEST_F(MainWindowPages, PageTitleMemoReadsAlbumTitleAndPageCaption) {
  TfrmAlbumMain& w = Window();
  w.Action(u"actAlbum_Create")->Execute();
  w.AddPage();
  w.AddPage();
  // The caption joins the album's title and the page's name with a dash; the page added last is
  // the third.
  EXPECT_EQ(w.CurrentPage()->PageCaption().Text, u"名称未設定アルバム - Page-3");
  auto* control = static_cast<TMyFlexMemo*>(w.CurrentPage()->PageCaption().FlexControl());
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Name(), u"MyFlexMemo");
  EXPECT_GT(control->Width(), 0);
}

namespace {
// The lines a memo's text takes when drawn in a box of the given width, as the memo draws it.
int LinesOfTitle(TMyFlexMemo& memo, int scale, int boxWidth) {
  // The one-pixel bitmap only supplies a canvas to measure on; nothing is drawn to it.
  TBitmap bitmap(1, 1);
  memo.FontProp()->Setup(&bitmap.Canvas(), scale);
  const String& text = memo.MemoProp()->Caption();
  // The memo keeps an inset on both sides, so the text gets the box width less two insets. The
  // height of 1000 is only a start value, as measuring rewrites the bottom edge.
  TRect r{0, 0, boxWidth - 2 * kMemoTextInset, 1000};
  // DT_CALCRECT measures without drawing. DT_NOPREFIX keeps an ampersand as an ordinary character,
  // which would otherwise be taken as an accelerator mark and change the width.
  DrawText(bitmap.Canvas().RequireTextHandle(), text, r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  const int line = bitmap.Canvas().TextHeight(text);
  // The division rounds up: with a line of 20, a height of 40 gives 59 / 20 = 2 and a height of 41
  // gives 60 / 20 = 3. A line height of zero returns 0, which callers see as a failure because
  // they expect 1.
  return line > 0 ? (r.Bottom - r.Top + line - 1) / line : 0;
}
}  // namespace

TEST_F(MainWindowPages, PageTitlesOfTheSampleAndNewPagesFitOnOneLineAtEveryZoom) {
  TfrmAlbumMain& w = Window();
  ASSERT_EQ(w.Albums()->Count(), 2) << "a fresh start shows the sample albums";
  w.Action(u"actAlbum_Create")->Execute();  // and a new album's title in the default font
  for (TQB_Album* album : *w.Albums()) {
    for (int i = 0; i < album->Count(); ++i) {
      // The page is shown first, because the title's control is read right after and belongs to
      // the shown page.
      w.ShowPage(album, i, true);
      TQB_Memo& title = album->GetItem(i)->PageCaption();
      SCOPED_TRACE(StringToUtf8(title.Text));
      auto* control = static_cast<TMyFlexMemo*>(title.FlexControl());
      ASSERT_NE(control, nullptr);
      const int shown = w.CurrentCanvas()->Scale();
      EXPECT_EQ(LinesOfTitle(*control, shown, control->PaintRect().Width()), 1) << "as shown, zoom " << shown;
      // Font sizes round differently at each zoom: the box holds the line at all of them.
      std::vector<int> wrapped;
      // The zooms that wrap are collected instead of checked one by one, so a failure lists them
      // all in a single message.
      for (int scale = 50; scale <= 800; ++scale)
        if (LinesOfTitle(*control, scale, ScaleValue(title.Width, scale)) != 1) wrapped.push_back(scale);
      EXPECT_EQ(wrapped, std::vector<int>()) << "zooms at which the title wraps";
    }
  }
}

// The program makes its first page without waiting for the title's width at every zoom: until the
// page is painted the title is as wide as its line at the zoom shown needs (unless the width was
// measured in time), and the page's first paint takes the width at every zoom before it draws.
TEST_F(MainWindowPages, TheFirstPagesTitleTakesItsWidthAtEveryZoomWhenFirstPainted) {
  auto w = std::make_unique<TfrmAlbumMain>();
  // This is set before Show, so that it already holds when the first page is made and painted.
  w->SetTitleWidthAtFirstPaint(true);
  w->SetBounds(0, 0, 1200, 800);
  w->Show();
  ASSERT_NE(w->CurrentCanvas(), nullptr);
  TQB_Memo& title = w->CurrentPage()->PageCaption();
  auto* control = static_cast<TMyFlexMemo*>(title.FlexControl());
  ASSERT_NE(control, nullptr);
  const TFontProp& font = *control->FontProp();
  // Without a zoom range the function gives the width that serves every zoom; the call below, with
  // the shown zoom as both ends, gives the width for that zoom alone.
  const int full = PageTitleDocWidth(font.Font(), font.Height(), title.Text);
  const int shown = w->CurrentCanvas()->Scale();
  // Two states are right here: the full width if it was measured in time, or the width for the
  // shown zoom. Allowing both keeps the test independent of how fast the measuring was.
  if (title.Width != full) {
    EXPECT_EQ(title.Width, PageTitleDocWidth(font.Font(), font.Height(), title.Text, shown, shown));
    EXPECT_EQ(LinesOfTitle(*control, shown, ScaleValue(title.Width, shown)), 1);
  }
  int widthPainted = 0;
  // Zero means not painted yet, so only the first paint is recorded and later ones cannot hide a
  // first paint with the narrow width.
  w->CurrentCanvas()->OnPaintOver = [&](TCanvas&, TFlexControl*, bool, bool) {
    if (widthPainted == 0) widthPainted = control->Width();
  };
  // The number of rounds is limited. If no paint ever comes, widthPainted stays 0 and the next
  // check fails instead of the test hanging.
  for (int i = 0; i < 100 && widthPainted == 0; ++i) Application()->ProcessMessages();
  EXPECT_EQ(widthPainted, full) << "the width the first paint drew the title with";
  EXPECT_EQ(title.Width, full);
  std::vector<int> wrapped;
  for (int scale = kTitleMinZoom; scale <= kTitleMaxZoom; ++scale)
    if (LinesOfTitle(*control, scale, ScaleValue(title.Width, scale)) != 1) wrapped.push_back(scale);
  EXPECT_EQ(wrapped, std::vector<int>()) << "zooms at which the title wraps";
}

// A page whose canvas was let go (another album was shown) gets its title's control again with
// the text and width its memo holds: the title is measured again only when its text changes.
TEST_F(MainWindowPages, APageShownAgainMeasuresItsTitleOnlyWhenTheTextChanged) {
  TfrmAlbumMain& w = Window();
  ASSERT_GE(w.Albums()->Count(), 2);
  TQB_Album* album = w.Albums()->GetItem(0);
  TQB_Album* other = w.Albums()->GetItem(1);
  ASSERT_GE(album->Count(), 2);
  w.ShowPage(album, 0, true);
  TQB_Memo& title = album->GetItem(0)->PageCaption();
  ASSERT_TRUE(title.Visible);
  const String text = title.Text;
  const int width = title.Width;
  w.ShowPage(other, 0, true);
  // This makes sure that the old control is really gone; otherwise the checks below could be met
  // by a control that was never made anew.
  ASSERT_EQ(album->GetItem(0)->FlexPanel.Get(), nullptr) << "the pages of the album shown before are let go";
  // The counter is read after the other album was shown, so that any measuring for that album is
  // not counted against this one.
  const int started = TTitleWidthAhead::Started();
  w.ShowPage(album, 0, true);
  EXPECT_EQ(TTitleWidthAhead::Started(), started) << "a title whose text stays is not measured";
  EXPECT_EQ(title.Text, text);
  EXPECT_EQ(title.Width, width);
  auto* control = static_cast<TMyFlexMemo*>(title.FlexControl());
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->MemoProp()->Caption(), text);
  EXPECT_EQ(control->Width(), width);

  w.ShowPage(other, 0, true);
  // The title changes while the other album is on display, so the page's memo still holds the old
  // text and must notice the difference when shown again.
  album->Title += u"（改）";
  w.ShowPage(album, 0, true);
  EXPECT_GT(TTitleWidthAhead::Started(), started) << "a title whose text changed is measured";
  EXPECT_EQ(title.Text, album->Title + u" - " + album->getPageCaption(album->GetItem(0)));
  // The control is fetched again, since the earlier one went away with its page's canvas.
  control = static_cast<TMyFlexMemo*>(title.FlexControl());
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(title.Width, PageTitleDocWidth(control->FontProp()->Font(), control->FontProp()->Height(), title.Text));
}

TEST_F(MainWindowPages, AnAlbumWithoutPagesGetsOne) {
  TfrmAlbumMain& w = Window();
  auto* album = new TQB_Album();
  w.Albums()->Add(album);
  // Index 3 does not exist in an empty album. One page is made and the index brought to 0.
  w.ShowPage(album, 3, true);
  EXPECT_EQ(album->Count(), 1);
  EXPECT_EQ(album->ActivePageIdx, 0);
  EXPECT_EQ(w.CurrentPage(), album->GetItem(0));
}

TEST(MainWindowMemoLinks, OnlyTheFirstHttpAddressOfALineCounts) {
  const struct {
    const char16_t* text;
    const char16_t* link;
  } cases[] = {
      {u"a few words\r\n  see http://example.com/a\u3000more words", u"http://example.com/a"},
      {u"http://x.jp/p q", u"http://x.jp/p"},
      {u"https://secure.example.com", u""},
      {u"ftp://files.example.com\r\nnothing", u""},
      {u"first line\nsecond http://b.jp", u"http://b.jp"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(TfrmAlbumMain::ExtractMemoLink(c.text), c.link) << StringToUtf8(c.text);
}

// Under a window manager: F11 and Esc make the window anew twice; renaming a page in the tree
// afterwards with F2 and Enter leaves the keyboard with the tree, so the next F2 opens the editor
// again.
TEST_F(MainWindowPages, DISABLED_RenamingInTheTreeAfterFullScreenUnderAWindowManager) {
  if (!InWindowManagerSession()) GTEST_SKIP() << "runs in a window-manager session";
  TfrmAlbumMain& w = Window();
  auto& tree = *static_cast<TTreeView*>(w.FindComponent(u"tvAlbum"));
  TTreeNode* album = tree.Root(0)->Item(0);
  ASSERT_NE(album, nullptr);
  album->SetExpanded(true);
  TTreeNode* page = album->Item(0);
  ASSERT_NE(page, nullptr);
  auto pump = [](int ms) { RunMessagesFor(ms); };
  // A failed ASSERT inside a lambda leaves only the lambda, so the test itself goes on after a key
  // that could not be sent.
  auto key = [&](const char* keys) {
    ASSERT_TRUE(Xdotool(std::string("key --delay 60 ") + keys));
    pump(400);
  };
  // Waits up to 100 times 50 ms, about five seconds, for the window manager to show the window,
  // and stops as soon as it is found.
  for (int i = 0; i < 100 && !WindowWithTitle("Quiltフォトアルバム"); ++i) pump(50);
  ASSERT_NE(WindowWithTitle("Quiltフォトアルバム"), 0u);
  pump(500);
  tree.SetFocus();
  tree.SimulateSelect(page);
  key("F11");
  pump(1500);
  ASSERT_TRUE(w.FullScreen());
  key("Escape");
  pump(1500);
  ASSERT_FALSE(w.FullScreen());
  // The window was made anew on the way in and out of full screen, so the focus is given to the
  // tree once more. From here on the test does not set it again.
  tree.SetFocus();
  // The second name is the real test: its F2 reaches the tree only if Enter in the first round
  // left the keyboard there.
  for (const char* name : {"Kyoto", "Nara"}) {
    key("F2");
    ASSERT_EQ(tree.Editing(), page) << "F2 opens the editor before renaming to " << name;
    // The editor opens with the old name in it; selecting and deleting it first keeps the typed
    // name from being added to it.
    ASSERT_TRUE(Xdotool(std::string("key --delay 60 ctrl+a BackSpace")));
    ASSERT_TRUE(Xdotool(std::string("type --delay 60 ") + name));
    key("Return");
    EXPECT_EQ(page->Text(), Utf8ToString(name));
    EXPECT_EQ(tree.Editing(), nullptr);
    EXPECT_TRUE(tree.Focused()) << "the keyboard stays with the tree";
  }
  // A picture of the screen is taken only when the environment variable names a folder.
  if (const char* shot = std::getenv("QB_SHOT_DIR")) RunTool(std::string("import -window root ") + shot + "/tree-rename.png");
}

TEST_F(MainWindowPages, RenamingInTheTreeAfterFullScreenKeepsTheKeyboard) {
  // The test above is skipped by ordinary runs because of its DISABLED_ prefix; this one has it
  // run under a window manager and expects it to pass. The name is a plain string, so renaming
  // that test means changing it here too.
  QB_EXPECT_PASSES_UNDER_WINDOW_MANAGER(
      "MainWindowPages.DISABLED_RenamingInTheTreeAfterFullScreenUnderAWindowManager", 240);
}
