#include "platform/runtime/IniFiles.h"

#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(IniFiles, ValuesRoundTripThroughTheFile) {
  TTempDir dir;
  const String file = dir.Path() + u"sub/panel.ini";
  {
    TIniFile ini(file);
    ini.WriteInteger(u"Panel1", u"Top", -12);
    ini.WriteString(u"Panel1", u"Caption", u"日本 = x");
    ini.WriteBool(u"Panel1", u"Collaps", true);
    ini.WriteString(u"Other", u"Line", u"a\r\nb");
  }  // written when it goes
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger(u"panel1", u"TOP", 0), -12);  // names ignore case
  EXPECT_EQ(ini.ReadString(u"Panel1", u"Caption", u""), u"日本 = x");
  EXPECT_TRUE(ini.ReadBool(u"Panel1", u"Collaps", false));
  EXPECT_EQ(ini.ReadString(u"Other", u"Line", u""), u"a  b");
  EXPECT_EQ(ini.ReadInteger(u"Panel1", u"Caption", 7), 7);  // not a number: the default
  EXPECT_EQ(ini.ReadInteger(u"Missing", u"Top", 5), 5);
  TStringList names;
  ini.ReadSection(u"Panel1", names);
  EXPECT_EQ(names.Count(), 3);
  ini.DeleteKey(u"Panel1", u"Top");
  EXPECT_FALSE(ini.ValueExists(u"Panel1", u"Top"));
  ini.EraseSection(u"Other");
  ini.UpdateFile();
  TIniFile again(file);
  EXPECT_FALSE(again.SectionExists(u"Other"));
  EXPECT_TRUE(again.SectionExists(u"Panel1"));
}

TEST(IniFiles, ReadsHandWrittenFiles) {
  TTempDir dir;
  const String file = dir.Path() + u"hand.ini";
  AtomicWriteFile(file, "\xEF\xBB\xBF; comment\r\nstray=1\r\n[A]\r\n  x = 1 \r\nx=2\r\nnoequals\r\n[B]\r\ny=\r\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger(u"A", u"x", 0), 2);  // the last of a repeated name
  EXPECT_TRUE(ini.ValueExists(u"B", u"y"));
  EXPECT_EQ(ini.ReadString(u"B", u"y", u"d"), u"");
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.Count(), 2);
}

TEST(IniFiles, RegistryStandInKeepsKeysApart) {
  TTempDir dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string previous = old ? old : "";
  setenv("XDG_CONFIG_HOME", StringToUtf8(dir.Path()).c_str(), 1);
  const String store = TRegistryIniFile::StoreFileName();
  EXPECT_TRUE(store.starts_with(dir.Path())) << "kept away from the user's settings";
  {
    TRegistryIniFile a(u"Software\\Maker\\One");
    TRegistryIniFile b(u"Software\\Maker\\Two");
    a.WriteInteger(u"Panel", u"Top", 1);
    b.WriteInteger(u"Panel", u"Top", 2);
    EXPECT_EQ(a.ReadInteger(u"Panel", u"Top", 0), 1);
    EXPECT_EQ(b.ReadInteger(u"Panel", u"Top", 0), 2);
    TStringList sections;
    a.ReadSections(sections);
    ASSERT_EQ(sections.Count(), 1);
    EXPECT_EQ(sections[0], u"Panel");
  }
  EXPECT_TRUE(FileExists(store));
  if (old) setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
