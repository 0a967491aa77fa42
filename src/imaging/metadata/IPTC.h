// IPTC-IIM datasets of a JPEG file's Photoshop APP13 segment: reading, editing, writing.
#pragma once

#include "imaging/metadata/JPEGUtils.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StringList.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// "Invalid IPTC record number (%d)", "Invalid IPTC tag size field (%d)"
QB_DECLARE_EXCEPTION(EInvalidIPTCData, Exception)

class TIPTCData;
class TIPTCSection;

enum class TIPTCPriority {
  ipTagMissing, ipLowest, ipVeryLow, ipLow, ipNormal, ipNormalHigh, ipHigh, ipVeryHigh,
  ipHighest, ipUserDefined, ipReserved
};
enum class TIPTCActionAdvised {
  iaTagMissing, iaObjectKill, iaObjectReplace, iaObjectAppend, iaObjectReference
};

// One dataset: its number and raw data.
class TIPTCTag {
public:
  enum class TChangeType { ctID, ctData };

  TIPTCTag(TIPTCSection* section, std::uint8_t id) : FSection(section), FID(id) {}

  const std::string& Data() const { return FData; }
  int DataSize() const { return static_cast<int>(FData.size()); }
  void SetDataSize(int size);
  std::uint8_t ID() const { return FID; }
  void SetID(std::uint8_t value);
  TIPTCSection* Section() const { return FSection; }
  int Index() const;
  void SetIndex(int value);
  // Numeric datasets show their decimal value; the others their text.
  String AsString() const;
  void SetAsString(StringView value);
  // The data decoded as text: UTF-8 when the owner says so or the bytes are valid UTF-8,
  // otherwise CP932.
  String ReadString() const;
  // The text encoded in the owner's encoding.
  void WriteString(StringView value);
  void WriteBytes(std::string value);
  void UpdateData(std::string data);
  void UpdateData(std::int64_t size, TStream& stream);
  void Changed(TChangeType kind);
  bool IsNumeric() const;

private:
  friend class TIPTCSection;
  TIPTCSection* FSection;
  std::uint8_t FID;
  std::string FData;
};

// One record: its datasets in stream order.
class TIPTCSection {
public:
  TIPTCSection(TIPTCData* owner, std::uint8_t id) : FOwner(owner), FID(id) {}

  TIPTCData* Owner() const { return FOwner; }
  std::uint8_t ID() const { return FID; }
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value) { FSorted = value; }
  int Count() const { return static_cast<int>(FTags.size()); }
  // Index outside 0..Count-1 raises EListError.
  TIPTCTag& GetTag(int index) const;
  TIPTCTag& operator[](int index) const { return GetTag(index); }

  // After the last tag with a smaller number (first when none); ID 0 is appended.
  TIPTCTag& Add(std::uint8_t id);
  TIPTCTag& Append(std::uint8_t id);
  TIPTCTag& Insert(int index, std::uint8_t id);
  TIPTCTag& AddOrUpdate(std::uint8_t id, std::string data);
  // The first tag of that number, or nullptr.
  TIPTCTag* Find(std::uint8_t id) const;

  String GetStringValue(std::uint8_t id) const;
  // Empty removes every tag of id.
  void SetStringValue(std::uint8_t id, StringView value);
  // 65536 when missing or not 2 bytes.
  int GetWordValue(std::uint8_t id) const;
  void SetWordValue(std::uint8_t id, int value);
  // 0 when missing or not a valid YYYYMMDD date.
  TDateTime GetDateValue(std::uint8_t id) const;
  void SetDateValue(std::uint8_t id, TDateTime value);
  TIPTCPriority GetPriorityValue(std::uint8_t id) const;
  void SetPriorityValue(std::uint8_t id, TIPTCPriority value);
  std::vector<String> GetRepeatableValue(std::uint8_t id) const;
  void GetRepeatableValue(std::uint8_t id, TStringList& dest, bool clearDestFirst = true) const;
  void SetRepeatableValue(std::uint8_t id, const std::vector<String>& values);
  void SetRepeatableValue(std::uint8_t id, const TStringList& values);
  void GetRepeatablePairs(std::uint8_t keyId, std::uint8_t valueId, TStringList& dest,
                          bool clearDestFirst = true) const;
  void SetRepeatablePairs(std::uint8_t keyId, std::uint8_t valueId, const TStringList& pairs);

  // Lowest index removed, or -1.
  int Remove(std::uint8_t id);
  int Remove(std::initializer_list<std::uint8_t> ids);
  void Delete(int index);
  void Clear();
  void Move(int curIndex, int newIndex);

  auto begin() const { return FTags.begin(); }
  auto end() const { return FTags.end(); }

private:
  friend class TIPTCTag;
  int IndexOf(const TIPTCTag* tag) const;
  int InsertPos(std::uint8_t id) const;
  void Changed() { FModified = true; }

  TIPTCData* FOwner;
  std::uint8_t FID;
  bool FModified = false;
  bool FSorted = true;
  std::vector<std::unique_ptr<TIPTCTag>> FTags;
};

// Where a component's binary properties are streamed: the writer asks each property for its
// bytes when it has any, the reader hands them back.
class TBinaryPropertyFiler {
public:
  virtual ~TBinaryPropertyFiler() = default;
  virtual void DefineBinaryProperty(const String& name,
                                    const std::function<void(TStream&)>& readData,
                                    const std::function<void(TStream&)>& writeData,
                                    bool hasData) = 0;
};

class TIPTCData {
public:
  TIPTCData();
  TIPTCData(const TIPTCData&) = delete;
  TIPTCData& operator=(const TIPTCData&) = delete;

  bool AlwaysAssumeUTF8Encoding() const { return FAlwaysAssumeUTF8Encoding; }
  void SetAlwaysAssumeUTF8Encoding(bool value) { FAlwaysAssumeUTF8Encoding = value; }
  bool UTF8Encoded() const { return FUTF8Encoded; }
  // Re-encodes every text dataset when the value changes.
  void SetUTF8Encoded(bool value);
  bool Empty() const;
  bool Modified() const;
  void SetModified(bool value);

  TIPTCSection& GetSection(int id);  // 1..9
  TIPTCSection& EnvelopeSection() { return GetSection(1); }
  TIPTCSection& ApplicationSection() { return GetSection(2); }
  TIPTCSection& FirstDescriptorSection() { return GetSection(7); }
  TIPTCSection& ObjectDataSection() { return GetSection(8); }
  TIPTCSection& SecondDescriptorSection() { return GetSection(9); }

  // The first IPTC block of the APP13 segments; all sections empty when there is none.
  // Raises EInvalidJPEGHeader, EFOpenError, EInvalidIPTCData or EReadError.
  void LoadFromJPEG(const String& fileName);
  void LoadFromJPEG(TStream& stream);
  void LoadFromStream(TStream& stream);
  void AddFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  // The streamed property "Data": the datasets as SaveToStream writes them, stored when not
  // Empty and read with LoadFromStream.
  void DefineProperties(TBinaryPropertyFiler& filer);
  void Clear();
  // nullptr clears.
  void Assign(const TIPTCData* source);

  // Text datasets of record 2.
#define QB_IPTC_TEXT(Name, Record, Id)                                                  \
  String Name() const { return Section(Record).GetStringValue(Id); }                   \
  void Set##Name(StringView v) { GetSection(Record).SetStringValue(Id, v); }
  QB_IPTC_TEXT(ObjectTypeRef, 2, 3)
  QB_IPTC_TEXT(ObjectAttributeRef, 2, 4)
  QB_IPTC_TEXT(ObjectName, 2, 5)
  QB_IPTC_TEXT(EditStatus, 2, 7)
  QB_IPTC_TEXT(CategoryCode, 2, 15)
  QB_IPTC_TEXT(FixtureIdentifier, 2, 22)
  QB_IPTC_TEXT(SpecialInstructions, 2, 40)
  QB_IPTC_TEXT(OriginatingProgram, 2, 65)
  QB_IPTC_TEXT(ProgramVersion, 2, 70)
  QB_IPTC_TEXT(ObjectCycleCode, 2, 75)
  QB_IPTC_TEXT(City, 2, 90)
  QB_IPTC_TEXT(SubLocation, 2, 92)
  QB_IPTC_TEXT(ProvinceOrState, 2, 95)
  QB_IPTC_TEXT(CountryCode, 2, 100)
  QB_IPTC_TEXT(CountryName, 2, 101)
  QB_IPTC_TEXT(OriginalTransmissionRef, 2, 103)
  QB_IPTC_TEXT(Headline, 2, 105)
  QB_IPTC_TEXT(Credit, 2, 110)
  QB_IPTC_TEXT(Source, 2, 115)
  QB_IPTC_TEXT(CopyrightNotice, 2, 116)
  QB_IPTC_TEXT(CaptionOrAbstract, 2, 120)
  QB_IPTC_TEXT(ImageTypeCode, 2, 130)
  QB_IPTC_TEXT(LanguageIdentifier, 2, 135)
  QB_IPTC_TEXT(AudioTypeCode, 2, 150)
  QB_IPTC_TEXT(Destination, 1, 5)
  QB_IPTC_TEXT(ServiceIdentifier, 1, 30)
  QB_IPTC_TEXT(EnvelopeNumberString, 1, 40)
  QB_IPTC_TEXT(ProductID, 1, 50)
  QB_IPTC_TEXT(UNOCode, 1, 100)
#undef QB_IPTC_TEXT

#define QB_IPTC_LIST(Name, Id)                                                          \
  std::vector<String> Name() const { return Section(2).GetRepeatableValue(Id); }       \
  void Set##Name(const std::vector<String>& v) { GetSection(2).SetRepeatableValue(Id, v); }
  QB_IPTC_LIST(SubjectRefs, 12)
  QB_IPTC_LIST(SupplementaryCategories, 20)
  QB_IPTC_LIST(Keywords, 25)
  QB_IPTC_LIST(ContentLocationCodes, 26)
  QB_IPTC_LIST(ContentLocationNames, 27)
  QB_IPTC_LIST(Bylines, 80)
  QB_IPTC_LIST(BylineTitles, 85)
  QB_IPTC_LIST(Contacts, 118)
  QB_IPTC_LIST(WritersOrEditors, 122)
#undef QB_IPTC_LIST

#define QB_IPTC_WORD(Name, Record, Id)                                                  \
  int Name() const { return Section(Record).GetWordValue(Id); }                        \
  void Set##Name(int v) { GetSection(Record).SetWordValue(Id, v); }
  QB_IPTC_WORD(RecordVersion, 2, 0)
  QB_IPTC_WORD(ModelVersion, 1, 0)
  QB_IPTC_WORD(FileFormat, 1, 20)
  QB_IPTC_WORD(FileFormatVersion, 1, 22)
  QB_IPTC_WORD(ARMIdentifier, 1, 120)
  QB_IPTC_WORD(ARMVersion, 1, 122)
#undef QB_IPTC_WORD

#define QB_IPTC_DATE(Name, Record, Id)                                                  \
  TDateTime Name() const { return Section(Record).GetDateValue(Id); }                  \
  void Set##Name(TDateTime v) { GetSection(Record).SetDateValue(Id, v); }
  QB_IPTC_DATE(DateSent, 1, 70)
  QB_IPTC_DATE(ReleaseDate, 2, 30)
  QB_IPTC_DATE(ExpirationDate, 2, 37)
  QB_IPTC_DATE(DateCreated, 2, 55)
  QB_IPTC_DATE(DigitalCreationDate, 2, 62)
#undef QB_IPTC_DATE

  TIPTCPriority EnvelopePriority() const { return Section(1).GetPriorityValue(60); }
  void SetEnvelopePriority(TIPTCPriority v) { GetSection(1).SetPriorityValue(60, v); }
  TIPTCPriority Urgency() const { return Section(2).GetPriorityValue(10); }
  void SetUrgency(TIPTCPriority v) { GetSection(2).SetPriorityValue(10, v); }
  TIPTCActionAdvised ActionAdvised() const;
  void SetActionAdvised(TIPTCActionAdvised value);

  void GetKeywords(TStringList& dest) const { Section(2).GetRepeatableValue(25, dest); }
  void SetKeywords(const TStringList& values) { GetSection(2).SetRepeatableValue(25, values); }
  void GetBylineValues(TStringList& dest) const { Section(2).GetRepeatablePairs(80, 85, dest); }
  void SetBylineValues(const TStringList& v) { GetSection(2).SetRepeatablePairs(80, 85, v); }
  void GetContentLocationValues(TStringList& dest) const {
    Section(2).GetRepeatablePairs(26, 27, dest);
  }
  void SetContentLocationValues(const TStringList& v) {
    GetSection(2).SetRepeatablePairs(26, 27, v);
  }

private:
  const TIPTCSection& Section(int id) const { return FSections[static_cast<std::size_t>(id - 1)]; }

  bool FAlwaysAssumeUTF8Encoding = false;
  bool FUTF8Encoded = true;
  std::array<TIPTCSection, 9> FSections;
};
