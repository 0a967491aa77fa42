// Message boxes (the real box driven while open, and the seam), the file dialogs through their
// seam, the filter notation and help pages.
#include "platform/windows/Dialogs.h"

#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"
#include "platform/windows/Help.h"
#include "platform/image/ImageCodecs.h"
#include "platform/windows/Shell.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// With QB_SHOT_DIR set, the picture is kept there as a PNG.
void SaveShotIfAsked(const TPixelImage& picture, const String& name) {
  // getenv returns null when the variable is not set, so an ordinary run encodes nothing and
  // writes no file.
  const char* dir = std::getenv("QB_SHOT_DIR");
  if (!dir) return;
  std::string png;
  // A failed ASSERT in a void helper returns from the helper alone, so a picture that cannot be
  // encoded is not written but the calling test runs on.
  ASSERT_EQ(EncodeImage(picture, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  AtomicWriteFile(Utf8ToString(dir) + u"/" + name, png);
}

// Records the shell's commands while alive.
struct TShellLog {
  // First argument of each command, in the order the commands came; the command's own name is not
  // kept.
  std::vector<String> opened;
  TShellLog() {
    SetShellCommandRecorderForTesting(
        [this](const String&, const std::vector<String>& args) { opened.push_back(args.at(0)); });
  }
  // The recorder's lambda holds a pointer to this object, so it must not stay installed once the
  // log is destroyed.
  ~TShellLog() { SetShellCommandRecorderForTesting(nullptr); }
};

// One row gives the arguments of a MessageDlg call, the button to press while the box is open, and
// what the box must show and return. The name "close" is in no row's button list: it stands for
// closing the box without choosing a button.
struct TBoxCase {
  TMsgDlgType type;
  bool defaultNo;
  int help;
  const char16_t* press;
  int result;
  std::vector<String> buttons;
  const char16_t* defaultButton;
  std::vector<String> texts;
};

}  // namespace

// MessageDlg does not return until its box is answered, so each round first queues a function that
// runs while the box is open. That function reads the box into view and presses a button; the
// checks follow once the call has returned.
TEST(MessageDlg, RealBoxButtonsDefaultsAndResults) {
  // Closing without a button gives mrOk where OK is the sole button and mrNo where the choice is
  // yes or no, even when yes is the default button.
  const TBoxCase cases[] = {
      {TMsgDlgType::mtInformation, false, 0, u"ok", mrOk, {u"ok"}, u"ok", {u"OK"}},
      {TMsgDlgType::mtError, false, 0, u"close", mrOk, {u"ok"}, u"ok", {u"OK"}},
      {TMsgDlgType::mtWarning, false, 0, u"yes", mrYes, {u"yes", u"no"}, u"yes", {u"はい", u"いいえ"}},
      {TMsgDlgType::mtWarning, false, 0, u"close", mrNo, {u"yes", u"no"}, u"yes", {u"はい", u"いいえ"}},
      {TMsgDlgType::mtConfirmation, true, 0, u"no", mrNo, {u"yes", u"no"}, u"no", {u"はい", u"いいえ"}},
      {TMsgDlgType::mtConfirmation, false, 320, u"yes", mrYes, {u"yes", u"no", u"help"}, u"yes",
       {u"はい", u"いいえ", u"ヘルプ"}},
  };
  Application()->SetTitle(u"Quiltフォトアルバム");
  for (const TBoxCase& c : cases) {
    SCOPED_TRACE(String(c.press) == u"close" ? "close" : "button");
    TMessageBoxView view;
    bool openAfterHelp = false;
    TShellLog shell;
    // This must be queued before MessageDlg is called, or nothing would answer the box. It may
    // capture the locals by reference because they outlive the call.
    Application()->Queue([&] {
      ViewOpenMessageBoxForTesting(view);
      // Help is pressed first and the box is then looked for again, which shows that it is still
      // open. The row's own button ends it afterwards.
      if (c.help) {
        EXPECT_TRUE(PressOpenMessageBoxForTesting(u"help"));
        TMessageBoxView again;
        openAfterHelp = ViewOpenMessageBoxForTesting(again);
      }
      EXPECT_TRUE(PressOpenMessageBoxForTesting(c.press));
    });
    EXPECT_EQ(MessageDlg(u"本文", c.type, c.help, c.defaultNo), c.result);
    EXPECT_EQ(view.Title, u"Quiltフォトアルバム");
    EXPECT_EQ(view.Text, u"本文");
    EXPECT_EQ(view.Buttons, c.buttons);
    EXPECT_EQ(view.ButtonTexts, c.texts);
    EXPECT_EQ(view.DefaultButton, String(c.defaultButton));
    if (c.help) {
      EXPECT_TRUE(openAfterHelp) << "Help must not close the box";
      ASSERT_EQ(shell.opened.size(), 1u);
      // The row with context 320 must have sent the shell exactly one command, for the URL of that
      // context's page.
      EXPECT_EQ(shell.opened[0], FileUrl(HelpFileOfContext(c.help)));
    }
  }
  // With no box open, both viewing and pressing report false, so this also shows that no earlier
  // round left a box behind.
  TMessageBoxView none;
  EXPECT_FALSE(ViewOpenMessageBoxForTesting(none));
  EXPECT_FALSE(PressOpenMessageBoxForTesting(u"ok"));
}

TEST(MessageDlg, OkCancelBoxAnswersOkOnlyForItsOkButton) {
  struct TCase {
    const char16_t* press;
    int result;
  };
  // Cancelling and closing without a button are the same answer to the caller.
  const TCase cases[] = {{u"ok", mrOk}, {u"cancel", mrCancel}, {u"close", mrCancel}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.press));
    TMessageBoxView view;
    Application()->Queue([&] {
      ViewOpenMessageBoxForTesting(view);
      EXPECT_TRUE(PressOpenMessageBoxForTesting(c.press));
    });
    EXPECT_EQ(MessageDlgOkCancel(u"本文", TMsgDlgType::mtError, 0), c.result);
    EXPECT_EQ(view.Buttons, (std::vector<String>{u"ok", u"cancel"}));
    EXPECT_EQ(view.ButtonTexts, (std::vector<String>{u"OK", u"キャンセル"}));
    EXPECT_EQ(view.DefaultButton, u"ok");
  }
  // The seam's answers: only OK is OK.
  for (int answer : {int(mrOk), int(mrCancel), int(mrYes), int(mrNo)}) {
    // The handler also returns answers that this box has no button for: mrYes, for example, must
    // still come back as mrCancel.
    SetMessageDlgHandlerForTesting([answer](const String&, TMsgDlgType, int, bool) { return answer; });
    EXPECT_EQ(MessageDlgOkCancel(u"本文", TMsgDlgType::mtError, 0), answer == mrOk ? mrOk : mrCancel);
  }
  // The handler is global to the program; left in place, it would answer for the real boxes that
  // other tests open.
  SetMessageDlgHandlerForTesting(nullptr);
}

// A box whose notice stops being true is closed by its text, under a box opened over it too:
// the one below goes from the screen at once, and its call answers as a closed box does once the
// box above has been answered.
TEST(MessageDlg, CloseMessageBoxClosesTheBoxOfItsTextAmongNestedOnes) {
  std::vector<String> shownBoth, shownAfter;
  // Both flags start with the value that fails the checks below, so a nested function that never
  // ran cannot pass unnoticed.
  bool closed = false, closedMissing = true;
  int inner = -1;
  // This runs inside the lower box. It queues the next function and then opens the upper box, so
  // that function runs while both are open.
  Application()->Queue([&] {
    // Queued ahead of the inner MessageDlg, because that call blocks until the upper box is
    // answered.
    Application()->Queue([&] {
      shownBoth = ShownMessageBoxTextsForTesting();
      closed = CloseMessageBox(u"下の箱");
      closedMissing = CloseMessageBox(u"無い箱");
      shownAfter = ShownMessageBoxTextsForTesting();
      // Answering the upper box lets the inner call return, and after it the outer call, whose box
      // is already closed.
      PressOpenMessageBoxForTesting(u"ok");
    });
    inner = MessageDlg(u"上の箱", TMsgDlgType::mtInformation, 0);
  });
  // A warning box offers yes and no, so being closed by its text counts as mrNo, just as closing
  // it by hand does.
  EXPECT_EQ(MessageDlg(u"下の箱", TMsgDlgType::mtWarning, 0), mrNo);
  EXPECT_EQ(inner, mrOk);
  // The texts are listed from the topmost box down.
  EXPECT_EQ(shownBoth, (std::vector<String>{u"上の箱", u"下の箱"}));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(closedMissing);
  // The lower box has left the list although its MessageDlg call has not returned yet.
  EXPECT_EQ(shownAfter, std::vector<String>{u"上の箱"});
  EXPECT_TRUE(ShownMessageBoxTextsForTesting().empty());
  EXPECT_FALSE(CloseMessageBox(u"下の箱"));
}

TEST(MessageDlg, SeamReceivesTheCallAndAnswersForTheBox) {
  String seenText;
  int seenHelp = -1;
  bool seenDefaultNo = false;
  SetMessageDlgHandlerForTesting([&](const String& text, TMsgDlgType type, int help, bool defaultNo) {
    seenText = text;
    seenHelp = help;
    seenDefaultNo = defaultNo;
    // The answer depends on the type, so getting mrNo back shows that the type arrived as well as
    // the three recorded values.
    return type == TMsgDlgType::mtConfirmation ? mrNo : mrOk;
  });
  EXPECT_EQ(MessageDlg(u"削除しますか?", TMsgDlgType::mtConfirmation, 320, true), mrNo);
  SetMessageDlgHandlerForTesting(nullptr);
  EXPECT_EQ(seenText, u"削除しますか?");
  EXPECT_EQ(seenHelp, 320);
  EXPECT_TRUE(seenDefaultNo);
}

// Each known context must lead to an existing page named after its number, such as 370 to
// 370.html. Zero, negative and unknown numbers must lead to index.html instead.
TEST(Help, EveryContextHasItsPageAndOthersFallBackToTheIndex) {
  for (int context : {10, 100, 200, 210, 220, 230, 240, 300, 310, 320, 370, 600}) {
    String page = HelpFileOfContext(context);
    EXPECT_EQ(ExtractFileName(page), IntToStr(context) + u".html");
    EXPECT_TRUE(FileExists(page)) << StringToUtf8(page);
  }
  for (int context : {0, -5, 999}) {
    String page = HelpFileOfContext(context);
    EXPECT_EQ(ExtractFileName(page), u"index.html");
    EXPECT_TRUE(FileExists(page));
  }
  // Created just before the call under test, so the count of one covers this call alone.
  TShellLog shell;
  ShowHelpContext(370);
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0], FileUrl(HelpFileOfContext(370)));
  EXPECT_TRUE(StartsWith(shell.opened[0], u"file:///"));
}

TEST(FileFilter, PairsAndMasks) {
  // The text splits at the bars into five parts, which make two pairs of description and masks;
  // the fifth has no masks and is dropped. Within the first pair the masks split at semicolons,
  // the blank before *.BMP is trimmed, the empty masks vanish and the letter case stays.
  std::vector<TFileFilter> f = ParseFileFilter(u"画像|*.jpg; *.BMP;;|すべて|*.*|壊れた");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].Description, u"画像");
  EXPECT_EQ(f[0].Masks, (std::vector<String>{u"*.jpg", u"*.BMP"}));
  EXPECT_EQ(f[1].Masks, std::vector<String>{u"*.*"});
  EXPECT_TRUE(ParseFileFilter(u"").empty());
  // A description followed by an empty mask list makes no entry either.
  EXPECT_TRUE(ParseFileFilter(u"説明だけ|").empty());
}

// Replaces the real file dialogs with a scripted handler: every call is recorded in calls, and the
// entry of answers at the same index becomes its result. Tests add answers before they call
// Execute or SelectDirectory.
class FileDialogSeam : public ::testing::Test {
protected:
  struct TCall {
    std::string kind;
    String title;
    // The paths proposed to the dialog, copied before the answer overwrites them.
    std::vector<String> in;
  };
  std::vector<TCall> calls;
  // Answers for successive calls; an empty answer cancels.
  std::vector<std::vector<String>> answers;
  void SetUp() override {
    SetFileDialogHandlerForTesting([this](const char* kind, const String& title, std::vector<String>& paths) {
      // Recording comes first, so calls.size() already counts this call and the index below is
      // that size minus one.
      calls.push_back({kind, title, paths});
      // A call beyond the scripted answers is cancelled. With one answer, the second call has size
      // 2 against 1 and returns false.
      if (calls.size() > answers.size()) return false;
      paths = answers[calls.size() - 1];
      return !paths.empty();
    });
  }
  // Runs even when an ASSERT ends a test early, so neither handler, with its captured references,
  // reaches the next test.
  void TearDown() override {
    SetFileDialogHandlerForTesting(nullptr);
    SetMessageDlgHandlerForTesting(nullptr);
  }
};

TEST_F(FileDialogSeam, OpenFillsFilesAndFileName) {
  TOpenDialog dlg;
  dlg.Title = u"写真を開く";
  dlg.MultiSelect = true;
  answers = {{u"/p/a.jpg", u"/p/b.jpg"}};
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(calls.at(0).kind, "open");
  EXPECT_EQ(calls[0].title, u"写真を開く");
  EXPECT_EQ(dlg.FileName, u"/p/a.jpg");
  ASSERT_EQ(dlg.Files.Count(), 2);
  EXPECT_EQ(dlg.Files[1], u"/p/b.jpg");

  // Single selection keeps one file; a cancel leaves the last choice alone.
  TOpenDialog single;
  // One call has been made already, so this second entry answers the next one. It offers two files
  // to a dialog that never asked for multiple selection.
  answers.push_back({u"/q/x.bmp", u"/q/y.bmp"});
  ASSERT_TRUE(single.Execute());
  EXPECT_EQ(single.Files.Count(), 1);
  // The third call has no answer left and so is cancelled.
  EXPECT_FALSE(single.Execute());
  EXPECT_EQ(single.FileName, u"/q/x.bmp");
}

TEST_F(FileDialogSeam, SaveProposesInTheInitialFolderAndAppendsTheDefaultExtension) {
  TSaveDialog dlg;
  dlg.InitialDir = u"/out";
  dlg.FileName = u"ページ1";
  dlg.DefaultExt = u"pdf";
  // The first answer has no extension and gains .pdf; the second already ends in .PDF, which
  // matches the default without regard to case and is left as it is.
  answers = {{u"/out/ページ1"}, {u"/out/b.PDF"}};
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(calls.at(0).kind, "save");
  // The bare name is joined to InitialDir before it is proposed.
  EXPECT_EQ(calls[0].in, std::vector<String>{u"/out/ページ1"});
  EXPECT_EQ(dlg.FileName, u"/out/ページ1.pdf");
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(calls[1].in, std::vector<String>{u"/out/ページ1.pdf"}) << "a full path is proposed as is";
  EXPECT_EQ(dlg.FileName, u"/out/b.PDF");
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.FileName, u"/out/b.PDF");
}

TEST_F(FileDialogSeam, SaveOverAnExistingFileAsksAndNoReturnsToTheDialog) {
  TTempDir dir;
  String existing = dir.File(u"old.jpg");
  WriteTestFile(existing, "x");
  std::vector<String> asked;
  SetMessageDlgHandlerForTesting([&](const String& text, TMsgDlgType, int, bool defaultNo) {
    asked.push_back(text);
    EXPECT_TRUE(defaultNo);
    // The first question is answered No, which brings the dialog back, and the second Yes, which
    // ends it.
    return asked.size() == 1 ? mrNo : mrYes;
  });
  TSaveDialog dlg;
  dlg.DefaultExt = u"jpg";
  // The name "old" does not exist itself; the question arises because the default extension makes
  // it old.jpg before the check for an existing file.
  answers = {{dir.File(u"old")}, {existing}};
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(calls.size(), 2u);
  // The second dialog proposes the refused name, with its extension already added.
  EXPECT_EQ(calls[1].in, std::vector<String>{existing});
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].find(u"old.jpg"), String::npos);
  EXPECT_EQ(dlg.FileName, existing);

  // Without the prompt nothing is asked.
  asked.clear();
  TSaveDialog quiet;
  quiet.OverwritePrompt = false;
  answers.push_back({existing});
  ASSERT_TRUE(quiet.Execute());
  EXPECT_TRUE(asked.empty());
}

TEST_F(FileDialogSeam, FolderStartsAtTheFolderOrTheRootAndDropsTheTrailingDelimiter) {
  TTempDir dir;
  String folder = ExcludeTrailingPathDelimiter(dir.Path());
  // The second answer is the root, whose only character is a delimiter that must not be dropped.
  answers = {{dir.Path()}, {u"/"}};
  ASSERT_TRUE(SelectDirectory(u"フォルダ", u"/root-of-tree", folder));
  EXPECT_EQ(calls.at(0).kind, "folder");
  EXPECT_EQ(calls[0].in, std::vector<String>{ExcludeTrailingPathDelimiter(dir.Path())});
  EXPECT_EQ(folder, ExcludeTrailingPathDelimiter(dir.Path()));
  String missing = u"/no/such/folder";
  ASSERT_TRUE(SelectDirectory(u"フォルダ", u"/root-of-tree", missing));
  // The folder passed in does not exist, so the dialog starts at the root argument.
  EXPECT_EQ(calls[1].in, std::vector<String>{u"/root-of-tree"});
  EXPECT_EQ(missing, u"/");
  // No answer is left, so this call is cancelled and the folder variable keeps its value.
  EXPECT_FALSE(SelectDirectory(u"フォルダ", u"/", missing));
  EXPECT_EQ(missing, u"/");
}

namespace {

// Shows a real dialog and, from inside it, reads what it shows and cancels it.
template <typename Show>
TFileDialogView ViewRealDialog(Show show) {
  TFileDialogView view;
  bool seen = false;
  // Queued before show() because show() blocks while the dialog is open; without the cancel it
  // would not return.
  Application()->Queue([&] {
    seen = ViewOpenFileDialogForTesting(view);
    EXPECT_TRUE(CancelOpenFileDialogForTesting());
  });
  EXPECT_FALSE(show());
  EXPECT_TRUE(seen) << "no dialog was open";
  return view;
}

}  // namespace

TEST(FileDialogs, RealDialogsStartWhereAskedAndSpeakJapanese) {
  TTempDir dir;
  // A folder named like a file must not end up in the name box.
  const String backups = dir.File(u"バックアップ/");
  ASSERT_TRUE(ForceDirectories(backups));
  const String folder = ExcludeTrailingPathDelimiter(dir.Path());

  TOpenDialog open;
  open.InitialDir = backups;
  open.DefaultExt = u"qbzip";
  // The helper cancels the dialog, so each of these calls checks where it starts and what it
  // shows, not a choice.
  TFileDialogView v = ViewRealDialog([&] { return open.Execute(); });
  EXPECT_EQ(v.Directory, ExcludeTrailingPathDelimiter(backups));
  EXPECT_EQ(v.FileName, u"");
  EXPECT_EQ(v.DefaultExt, u"qbzip");
  EXPECT_EQ(v.Prompt, u"");
  EXPECT_EQ(v.Labels, (std::vector<String>{u"場所:", u"ファイル名:", u"ファイルの種類:", u"開く", u"キャンセル"}));
  // The toolkit's own texts come from its Japanese translations where they are installed.
  if (FileExists(u"/usr/share/qt6/translations/qtbase_ja.qm")) {
    // Must stop the test here, since the next line reads the first column.
    ASSERT_FALSE(v.Columns.empty());
    EXPECT_EQ(v.Columns[0], u"名前");
  }

  TSaveDialog save;
  save.InitialDir = dir.Path();
  save.FileName = u"ページ1";
  save.DefaultExt = u"pdf";
  v = ViewRealDialog([&] { return save.Execute(); });
  EXPECT_EQ(v.Directory, folder);
  // The name box shows the name as given; the default extension is not added to it at this stage.
  EXPECT_EQ(v.FileName, u"ページ1");
  EXPECT_EQ(v.Labels.at(3), u"保存");

  const String prompt = u"写真のあるフォルダを選んでください。見つかった写真へのリンクを修正します。";
  String chosen = folder;
  v = ViewRealDialog([&] { return SelectDirectory(prompt, u"/", chosen); });
  EXPECT_EQ(v.Title, u"フォルダの参照");
  EXPECT_EQ(v.Prompt, prompt);
  EXPECT_EQ(v.Directory, folder);
  EXPECT_EQ(v.Labels.at(3), u"OK");
  EXPECT_EQ(chosen, folder);

  // A folder not made yet starts at its nearest existing parent.
  TOpenDialog missing;
  // Neither of the two folder levels exists, so the dialog climbs both and starts in the temporary
  // folder.
  missing.InitialDir = dir.File(u"まだない/写真/");
  v = ViewRealDialog([&] { return missing.Execute(); });
  EXPECT_EQ(v.Directory, folder);

  TFileDialogView none;
  EXPECT_FALSE(ViewOpenFileDialogForTesting(none));
  EXPECT_FALSE(CancelOpenFileDialogForTesting());
}

namespace {

// Shows a real dialog and reads it once its list shows `rows` rows with their types and dates
// (the folder is read in the background), then cancels it.
template <typename Show>
TFileDialogView ViewRealDialogOnceRead(Show show, std::size_t rows) {
  TFileDialogView view;
  int tries = 0;
  // A std::function rather than a plain lambda, so that it can name itself and be queued again.
  std::function<void()> look = [&] {
    ASSERT_TRUE(ViewOpenFileDialogForTesting(view));
    bool read = view.Rows.size() == rows;
    // A row counts as read once it has four cells with a type in the third and a date in the
    // fourth.
    for (const std::vector<String>& row : view.Rows) read = read && row.size() == 4 && !row[2].empty() && !row[3].empty();
    // Gives up after 1000 looks, about ten seconds at 10 ms each, and cancels anyway, so a list
    // that never fills ends in failed checks and not in a hang.
    if (!read && ++tries < 1000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // Going back through the queue, not looping here, lets the dialog handle its own events and
      // take in the rows.
      Application()->Queue(look);
      return;
    }
    EXPECT_TRUE(CancelOpenFileDialogForTesting());
  };
  Application()->Queue(look);
  EXPECT_FALSE(show());
  return view;
}

}  // namespace

// The detail list's types and dates are Japanese whatever locale the tests run in.
TEST(FileDialogs, TheFileListSpeaksJapanese) {
  TTempDir dir;
  ASSERT_TRUE(ForceDirectories(dir.File(u"写真")));
  const String archive = dir.File(u"a.zip");
  WriteTestFile(archive, "PK\x05\x06" + std::string(18, '\0'));
  std::tm when{};
  // Years count from 1900 and months from 0, so month 11 is December.
  when.tm_year = 2024 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 13;
  when.tm_hour = 10;
  when.tm_min = 5;
  // A negative value makes mktime work out itself whether daylight saving time applies.
  when.tm_isdst = -1;
  // The first entry is the access time and the second the modification time.
  const timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, StringToUtf8(archive).c_str(), times, 0), 0);

  TOpenDialog open;
  open.InitialDir = dir.Path();
  TFileDialogView v = ViewRealDialogOnceRead([&] { return open.Execute(); }, 2);
  ASSERT_EQ(v.Columns.size(), 4u);
  ASSERT_EQ(v.Rows.size(), 2u);
  // The order of the two rows is not assumed; each is found by its name.
  const bool folderFirst = v.Rows[0][0] == u"写真";
  const std::vector<String>& folderRow = v.Rows[folderFirst ? 0 : 1];
  const std::vector<String>& fileRow = v.Rows[folderFirst ? 1 : 0];
  EXPECT_EQ(folderRow[0], u"写真");
  EXPECT_EQ(folderRow[2], u"フォルダ");
  EXPECT_EQ(fileRow[0], u"a.zip");
  EXPECT_EQ(fileRow[3], u"2024/12/13 10:05");
}

TEST(MessageDlg, RealBoxPicture) {
  TPixelImage picture;
  Application()->Queue([&] {
    // The picture must be taken before the button is pressed, while the box is still on the
    // screen.
    EXPECT_TRUE(GrabOpenMessageBoxForTesting(picture));
    PressOpenMessageBoxForTesting(u"no");
  });
  MessageDlg(u"選択した写真をアルバムから削除しますか?", TMsgDlgType::mtConfirmation, 320);
  // Ends the test before an empty picture could be handed to the encoder.
  ASSERT_GT(picture.Width(), 0);
  SaveShotIfAsked(picture, u"message-box.png");
}
