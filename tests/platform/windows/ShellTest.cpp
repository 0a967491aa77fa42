// The desktop opener's commands, recorded instead of run.
#include "platform/windows/Shell.h"

#include <gtest/gtest.h>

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
