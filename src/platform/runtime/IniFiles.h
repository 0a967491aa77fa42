// INI files of sections and name=value lines, and the registry's stand-in built on them.
#pragma once

#include "platform/runtime/String.h"
#include "platform/runtime/StringList.h"

#include <unordered_map>
#include <vector>

// An INI file held in memory: read whole when opened (a missing file is empty), written whole
// and atomically by UpdateFile. Section and value names ignore letter case; the file is UTF-8.
// Sections and values keep the file's order and are found through hash indexes, so reading
// and writing take time in proportion to the file.
class TIniFile {
public:
  // Raises EFOpenError when an existing file cannot be read.
  explicit TIniFile(String FileName);
  // Writes pending changes; a failure here is dropped (call UpdateFile to see it).
  virtual ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const String& FileName() const { return FFileName; }

  String ReadString(StringView Section, StringView Ident, StringView Default) const;
  void WriteString(StringView Section, StringView Ident, StringView Value);
  // A value that is not a whole number reads as Default.
  int ReadInteger(StringView Section, StringView Ident, int Default) const;
  void WriteInteger(StringView Section, StringView Ident, int Value);
  // "0" is false, any other number true; other text reads as Default.
  bool ReadBool(StringView Section, StringView Ident, bool Default) const;
  void WriteBool(StringView Section, StringView Ident, bool Value);

  bool SectionExists(StringView Section) const;
  bool ValueExists(StringView Section, StringView Ident) const;
  // The value names of a section, the section names of the file.
  void ReadSection(StringView Section, TStringList& Strings) const;
  void ReadSections(TStringList& Strings) const;
  void EraseSection(StringView Section);
  void DeleteKey(StringView Section, StringView Ident);

  // Writes the file when it changed. Raises EFCreateError or EWriteError.
  void UpdateFile();

protected:
  // The name a section is stored under.
  virtual String StoredSection(StringView Section) const { return String(Section); }

private:
  struct TEntry {
    String Name, Value;
  };
  // Positions by name folded to upper case, as SameText compares.
  using TNameIndex = std::unordered_map<String, std::size_t>;
  struct TSection {
    String Name;
    std::vector<TEntry> Entries;
    TNameIndex Index;
    const TEntry* Find(StringView Ident) const;
    // The entry of that name, appended empty when missing.
    TEntry& Require(StringView Ident);
    void Erase(StringView Ident);
  };
  const TSection* Find(StringView Section) const;
  TSection& Require(StringView Section);
  const TSection* FindStored(StringView Stored) const;
  TSection& RequireStored(StringView Stored);

  String FFileName;
  std::vector<TSection> FSections;
  TNameIndex FSectionIndex;
  bool FModified = false;
};

// The registry below the current user: one INI file in the configuration folder whose sections
// are key paths ("Software\\Maker\\Program\\Section").
class TRegistryIniFile : public TIniFile {
public:
  // Key is a path below the current user's root; sections are read below it.
  explicit TRegistryIniFile(StringView Key);
  static String StoreFileName();

protected:
  String StoredSection(StringView Section) const override;

private:
  String FKey;
};
