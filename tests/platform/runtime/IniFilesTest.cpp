/*
 * Writes ini values through one object and reads them back through another, so what is checked is
 * the file's content as well as the state in memory. Changes reach the disk when an object is
 * destroyed or when UpdateFile is called, which is why the tests close a scope or call UpdateFile
 * before opening the same path again. Files written as raw text cover input the writer itself
 * would not produce: comments, stray lines, repeated names and damaged bytes. The last test runs
 * the registry variant on a store redirected into a temporary directory through an environment
 * variable.
 */
#include "platform/runtime/IniFiles.h"

#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(IniFiles, ValuesRoundTripThroughTheFile) {
  TTempDir dir;
  // The test does not create "sub" itself, so writing the file has to make the missing directory.
  const String file = dir.Path() + u"sub/panel.ini";
  {
    TIniFile ini(file);
    ini.WriteInteger(u"Panel1", u"Top", -12);
    // The value itself holds "=", so only the first "=" of a line may split the name from the
    // value.
    ini.WriteString(u"Panel1", u"Caption", u"日本 = x");
    ini.WriteBool(u"Panel1", u"Collaps", true);
    ini.WriteString(u"Other", u"Line", u"a\r\nb");
  }  // written when it goes
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger(u"panel1", u"TOP", 0), -12);  // names ignore case
  EXPECT_EQ(ini.ReadString(u"Panel1", u"Caption", u""), u"日本 = x");
  EXPECT_TRUE(ini.ReadBool(u"Panel1", u"Collaps", false));
  // A line break inside a value would end its line in the file, so CR and LF each come back as one
  // blank: "a\r\nb" is read as "a", two blanks, "b".
  EXPECT_EQ(ini.ReadString(u"Other", u"Line", u""), u"a  b");
  EXPECT_EQ(ini.ReadInteger(u"Panel1", u"Caption", 7), 7);  // not a number: the default
  EXPECT_EQ(ini.ReadInteger(u"Missing", u"Top", 5), 5);
  TStringList names;
  ini.ReadSection(u"Panel1", names);
  EXPECT_EQ(names.Count(), 3);
  ini.DeleteKey(u"Panel1", u"Top");
  // The deletion shows in the same object at once, before UpdateFile is called.
  EXPECT_FALSE(ini.ValueExists(u"Panel1", u"Top"));
  ini.EraseSection(u"Other");
  ini.UpdateFile();
  // Opened while ini still exists, so it can see the erased section gone only because UpdateFile
  // has already written the file.
  TIniFile again(file);
  EXPECT_FALSE(again.SectionExists(u"Other"));
  EXPECT_TRUE(again.SectionExists(u"Panel1"));
}

TEST(IniFiles, ReadsHandWrittenFiles) {
  TTempDir dir;
  const String file = dir.Path() + u"hand.ini";
  // Raw bytes with a byte order mark, a comment, an entry before the first section, a line without
  // "=" and an empty value. The last line's name and value both end in E3 81, the first two bytes
  // of a three-byte character.
  AtomicWriteFile(file, "\xEF\xBB\xBF; comment\r\nstray=1\r\n[A]\r\n  x = 1 \r\nx=2\r\nnoequals\r\n[B]\r\ny=\r\n"
                        "\t\xE3\x81 =\xE3\x81\x82\xE3\x81 \t\r\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger(u"A", u"x", 0), 2);  // the last of a repeated name
  // Blanks around a name and a value that end in a cut-off character.
  EXPECT_EQ(ini.ReadString(u"B", u"\uFFFD", u""), u"あ\uFFFD");
  EXPECT_TRUE(ini.ValueExists(u"B", u"y"));
  // An entry with an empty value is present, so its empty text is returned and not the default
  // "d".
  EXPECT_EQ(ini.ReadString(u"B", u"y", u"d"), u"");
  TStringList sections;
  ini.ReadSections(sections);
  // "stray=1" stands before the first header and makes no section of its own; only A and B count.
  EXPECT_EQ(sections.Count(), 2);
}

// A damaged file of 40,000 distinct names of one length that differ only at their end (5 MB):
// every name is kept in the file's order and found again. Comparing each name with the ones
// before took hours at this size (the ctest timeout stops it).
TEST(IniFiles, ManyDistinctNamesReadInFileOrder) {
  constexpr int kNames = 40000;
  const std::string prefix(110, 'p');
  // Pads the number to six digits so that all names are 116 characters long: 7 gives 110 times "p"
  // and "000007". The padding length is unsigned, so i must stay below 1,000,000.
  auto nameOf = [&](int i) {
    std::string digits = std::to_string(i);
    return prefix + std::string(6 - digits.size(), '0') + digits;
  };
  struct TCase {
    const char* what;
    bool sections;  // one name per section, or all names in one section
  };
  for (const TCase& c : {TCase{"keys", false}, TCase{"sections", true}}) {
    SCOPED_TRACE(c.what);
    TTempDir dir;
    const String file = dir.Path() + u"damaged.ini";
    std::string text = c.sections ? "" : "[S]\n";
    for (int i = 0; i < kNames; ++i) {
      const std::string name = nameOf(i), value = std::to_string(i);
      text += c.sections ? "[" + name + "]\nv=" + value + "\n" : name + "=" + value + "\n";
    }
    // An earlier name again, in upper case.
    const std::string again = std::string(110, 'P') + "000007";
    // Names ignore case, so this repeats entry 7: its value is replaced, and the number of names
    // stays kNames.
    text += c.sections ? "[" + again + "]\nv=repeated\n" : again + "=repeated\n";
    WriteTestFile(file, text);
    TIniFile ini(file);
    TStringList names;
    if (c.sections) ini.ReadSections(names);
    else ini.ReadSection(u"S", names);
    ASSERT_EQ(names.Count(), kNames);
    EXPECT_EQ(names[0], Utf8ToString(nameOf(0)));
    EXPECT_EQ(names[kNames - 1], Utf8ToString(nameOf(kNames - 1)));
    // Looks up "V" and "s" where the file has "v" and "S", so the search has to ignore case in
    // this large file too.
    auto value = [&](const std::string& name) {
      const String n = Utf8ToString(name);
      return c.sections ? ini.ReadString(n, u"V", u"") : ini.ReadString(u"s", n, u"");
    };
    EXPECT_EQ(value(nameOf(12345)), u"12345");
    EXPECT_EQ(value(nameOf(kNames - 1)), IntToStr(kNames - 1));
    EXPECT_EQ(value(nameOf(7)), u"repeated");
    // Written back whole, in the same order.
    ini.WriteString(u"Z", u"last", u"1");
    ini.UpdateFile();
    TIniFile reread(file);
    TStringList sections;
    reread.ReadSections(sections);
    // The new section Z comes on top of what was read: 40,000 + 1 sections in one case, S and Z in
    // the other.
    ASSERT_EQ(sections.Count(), c.sections ? kNames + 1 : 2);
    EXPECT_EQ(sections[0], c.sections ? Utf8ToString(nameOf(0)) : u"S");
    EXPECT_EQ(sections[sections.Count() - 1], u"Z");
  }
}

TEST(IniFiles, RemovedNamesLeaveTheOthersFound) {
  TTempDir dir;
  TIniFile ini(dir.Path() + u"x.ini");
  for (int i = 0; i < 5; ++i) {
    ini.WriteInteger(u"A", u"k" + IntToStr(i), i);
    ini.WriteInteger(u"S" + IntToStr(i), u"v", i);
  }
  // Removing from the middle moves the later entries up, and the loop below checks that those are
  // still found under their names. The case differs from the written names on purpose.
  ini.DeleteKey(u"A", u"K1");
  ini.EraseSection(u"s2");
  // Deleting from a section that does not exist must do nothing and must not raise.
  ini.DeleteKey(u"Missing", u"k0");
  for (int i = 0; i < 5; ++i) {
    // The stored values are 0 to 4, so the default -1 can only mean that the entry is missing.
    EXPECT_EQ(ini.ReadInteger(u"A", u"k" + IntToStr(i), -1), i == 1 ? -1 : i);
    EXPECT_EQ(ini.ReadInteger(u"S" + IntToStr(i), u"v", -1), i == 2 ? -1 : i);
  }
  ini.WriteInteger(u"A", u"k1", 9);  // added again, at the end
  TStringList names;
  ini.ReadSection(u"A", names);
  ASSERT_EQ(names.Count(), 5);
  // After the deletion the order was k0, k2, k3, k4; k1 does not get its old place back and
  // follows at index 4.
  EXPECT_EQ(names[4], u"k1");
  EXPECT_EQ(ini.ReadInteger(u"A", u"K4", -1), 4);
}

TEST(IniFiles, RegistryStandInKeepsKeysApart) {
  TTempDir dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the text getenv points to. Afterwards old is only
  // tested for null.
  const std::string previous = old ? old : "";
  // Must come before the store's name is asked for, so that the path lies in the temporary
  // directory.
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
    // Section names come back without the key path, and those of the other key are not listed.
    a.ReadSections(sections);
    ASSERT_EQ(sections.Count(), 1);
    EXPECT_EQ(sections[0], u"Panel");
  }
  EXPECT_TRUE(FileExists(store));
  // A variable that was not set is removed again, since unset and empty are different states.
  if (old) setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
