// The desktop opener's commands, recorded instead of run.
#include "platform/windows/Shell.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/SystemErrors.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <thread>

TEST(Shell, CommandsCarryPathsAsArgumentsNeverAsScript) {
  std::vector<std::pair<String, std::vector<String>>> calls;
  SetShellCommandRecorderForTesting(
      [&](const String& program, const std::vector<String>& args) { calls.emplace_back(program, args); });
  ShellOpen(u"/tmp/a'b$(x).pdf");
  ShellShowInFolder({u"/tmp/x/a\".jpg", u"/tmp/x/b.jpg"});
  ShellShowInFolder({});
  SetShellCommandRecorderForTesting(nullptr);

  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, u"xdg-open");
  EXPECT_EQ(calls[0].second, std::vector<String>{u"/tmp/a'b$(x).pdf"});
  EXPECT_EQ(calls[1].first, u"sh");
  ASSERT_EQ(calls[1].second.size(), 5u);
  EXPECT_EQ(calls[1].second[0], u"-c");
  EXPECT_NE(calls[1].second[1].find(u"org.freedesktop.FileManager1.ShowItems"), String::npos);
  EXPECT_EQ(calls[1].second[3], u"file:///tmp/x/a%22.jpg,file:///tmp/x/b.jpg");
  EXPECT_EQ(calls[1].second[4], u"/tmp/x");
}

namespace {

// PATH is one folder of the test's while alive.
struct TPathOf {
  std::string old;
  explicit TPathOf(const String& folder) : old(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", StringToUtf8(folder).c_str(), 1);
  }
  ~TPathOf() { setenv("PATH", old.c_str(), 1); }
};

// The error boxes shown while alive.
struct TErrorBoxes {
  std::vector<String> texts;
  TErrorBoxes() {
    SetMessageDlgHandlerForTesting([this](const String& text, TMsgDlgType type, int, bool) {
      EXPECT_EQ(type, TMsgDlgType::mtError);
      texts.push_back(text);
      return mrOk;
    });
  }
  ~TErrorBoxes() { SetMessageDlgHandlerForTesting(nullptr); }
  // Handles messages until a box was shown (the opener runs on its own).
  void Await() {
    for (int i = 0; i < 3000 && texts.empty(); ++i) {
      Application()->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

}  // namespace

// The opener's own output (English, often many lines) goes to the program's error output; the
// box says in Japanese what could not be opened, and why where it knows. The output was
// appended to the box.
TEST(Shell, AFailedOpenerTellsTheUserWhatCouldNotBeOpened) {
  TTempDir bin;
  // Openers that find no method, as on a desktop without one, and that find one that fails.
  WriteTestFile(bin.File(u"xdg-open"),
                "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
  WriteTestFile(bin.File(u"failing/xdg-open"),
                "#!/bin/sh\necho 'Warning: unknown mime-type' >&2\necho \"Error: no \\\"view\\\" mailcap rules found\" >&2\n"
                "echo 'xdg-open: firefox: not found' >&2\nexit 4\n");
  for (const char16_t* opener : {u"xdg-open", u"failing/xdg-open"})
    ASSERT_EQ(::chmod(StringToUtf8(bin.File(opener)).c_str(), 0755), 0);
  const struct {
    const char* name;
    String folder;
    const char* said;
    bool noOpener;
  } openers[] = {{"no method", bin.Path(), "no method available for opening", true},
                 {"a method that fails", bin.File(u"failing"), "firefox: not found", false}};
  for (const auto& o : openers) {
    SCOPED_TRACE(o.name);
    TPathOf path(o.folder + u":/bin:/usr/bin");
    TErrorBoxes boxes;
    testing::internal::CaptureStderr();
    ShellOpen(FileUrl(u"/tmp/ヘルプ/370.html"));
    boxes.Await();
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.texts.size(), 1u);
    String expected = u"次の項目を開けませんでした:\n/tmp/ヘルプ/370.html";
    if (o.noOpener) expected += u"\n\nファイルやフォルダを開くプログラムがこのデスクトップにありません。";
    EXPECT_EQ(boxes.texts[0], expected) << "the path, not its URL, and no English";
    EXPECT_NE(errors.find(o.said), std::string::npos) << errors;
  }
  // The folder of exported files when neither the file manager nor the opener is there.
  TTempDir shellOnly;
  ASSERT_EQ(::symlink("/bin/sh", StringToUtf8(shellOnly.File(u"sh")).c_str()), 0);
  {
    TPathOf path(shellOnly.Path());
    TErrorBoxes boxes;
    ShellShowInFolder({u"/tmp/書き出し/a.jpg"});
    boxes.Await();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(u"開けませんでした:\n/tmp/書き出し\n"), String::npos);
    // The missing opener in the C library's words, not the shell's.
    EXPECT_TRUE(boxes.texts[0].ends_with(u"\n(xdg-open: " + SystemErrorMessage(ENOENT) + u")")) << StringToUtf8(boxes.texts[0]);
  }
  // With no program at all the opener cannot even start: the same words.
  TTempDir empty;
  TPathOf path(empty.Path());
  TErrorBoxes boxes;
  ShellOpen(u"/tmp/a.pdf");
  boxes.Await();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], u"次の項目を開けませんでした:\n/tmp/a.pdf\n\nファイルやフォルダを開くプログラムがこのデスクトップにありません。"
                            u"\n(xdg-open: " + SystemErrorMessage(ENOENT) + u")");
}
