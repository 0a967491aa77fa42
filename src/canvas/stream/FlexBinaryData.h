// TFlexBinaryData: the codec of the binary form of the canvas stream. Command records with a
// dictionary of repeated strings; it also translates between text lines and records, so that
// writers hand the filer text lines and readers ask it for text lines whatever the form.
#pragma once

#include "canvas/stream/FlexFiler.h"
#include "platform/runtime/Variant.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct TFlexBinHeader {
  std::uint16_t Command = 0;
  std::uint16_t KeyCount = 0;
  std::int32_t Size = 0;
};

enum TFlexBinKeyStore { fbsObjectName, fbsClassName, fbsPropertyName, fbsPropertyValue };
using TFlexBinKeyStoreSet = unsigned;  // bits 1 << TFlexBinKeyStore
constexpr TFlexBinKeyStoreSet FlexBinKey(TFlexBinKeyStore K) { return 1u << K; }

// Command codes of the binary form.
enum : int {
  fbcDocument = 1,
  fbcClipboard = 2,
  fbcLibrary = 3,
  fbcObject = 4,
  fbcProperty = 5,
  fbcComplexProperty = 6,
  fbcEnd = 7,
  fbcReduceDictionary = 8,
  fbcBinaryEnd = 9,
  fbcUser = 4096
};

// Type codes of property value records.
enum : int {
  fbpSmallint = 2,
  fbpInteger = 3,
  fbpSingle = 4,
  fbpDouble = 5,
  fbpCurrency = 6,
  fbpDate = 7,
  fbpBoolean = 11,
  fbpShortInt = 16,
  fbpByte = 17,
  fbpWord = 18,
  fbpLongWord = 19,
  fbpInt64 = 20,
  fbpString = 256,
  fbpStrList = 512,
  fbpHexData = 513
};

class TFlexBinaryData {
public:
  explicit TFlexBinaryData(TFlexFiler& AOwner);

  void Reset();
  void SaveStr(const String& S);
  void SaveStrBuf(const void* Buf, std::int64_t BufSize);
  bool LoadStrCheck(String& S);

  bool ReadCommand();
  int ReadCommandData(Variant& Value);
  // The data of the record just read, owned by the codec until the next record; null when none.
  const std::string* ReadCommandUserData();
  void WriteSimpleCommand(int Command, int KeyCount, const String& Key1 = String(), const String& Key2 = String(),
                          bool DontStoreKey1 = false, bool DontStoreKey2 = false);
  void WriteDataCommand(int Command, const void* Data, std::int64_t DataSize, int KeyCount,
                        const String& Key1 = String(), const String& Key2 = String(), bool DontStoreKey1 = false,
                        bool DontStoreKey2 = false);
  bool WritePropertyCommand(const String& PropName, int PropType, const Variant& Value, bool DontStoreValueKey);
  static int GetPropertyType(const Variant& Value);
  String GetReadKey(int Index) const;
  String ReadCmdKeys(int Index) const { return GetReadKey(Index); }

  TFlexFilerProcess Process() const { return FProcess; }
  bool Finished() const { return FFinished; }
  TFlexBinKeyStoreSet KeyDontStore() const { return FKeyDontStore; }
  void SetKeyDontStore(TFlexBinKeyStoreSet Value) { FKeyDontStore = Value; }
  int DicCapacity() const { return FDicCapacity; }
  void SetDicCapacity(int Value);
  int DicDeleteCount() const { return FDicDeleteCount; }
  void SetDicDeleteCount(int Value);
  int DictionaryCount() const;

  int ReadCmdCommand() const { return FCmdReadHeader.Command; }
  int ReadCmdSize() const { return FCmdReadHeader.Size; }
  std::int64_t ReadCmdDataSize() const { return FCmdReadDataSize; }
  int ReadCmdKeyCount() const { return FCmdReadHeader.KeyCount; }
  std::int64_t ReadCmdKeysSize() const { return FCmdKeysSize; }

private:
  struct TWriteKey {
    std::string Text;
    bool DontStore;
  };
  void BeginWrite();
  bool CanWrite() const { return FProcess != ppLoad && !FFinished; }
  void WriteRecord(int Command, const std::vector<TWriteKey>& Keys, const void* Data, std::int64_t DataSize);
  void TrimWriteDictionary(int NewKeys);
  void TrimReadDictionary(std::uint32_t Count);
  std::string ReadKeyText(std::uint32_t Length);
  void FetchData();
  void WriteCollected();
  void SaveCollectedLine(const String& S);
  void SaveValueLine(const String& S);
  String ValueText(int Type, const Variant& Value);

  TFlexFiler& FOwner;
  TFlexFilerProcess FProcess = ppUnknown;
  bool FFinished = false;
  // Reading: the entries in order. Writing: the entries in order and their numbers by text.
  std::vector<std::string> FDictionary;
  std::unordered_map<std::string, std::uint32_t> FDicIndex;
  int FDicCapacity = 65536;
  int FDicDeleteCount = 8192;
  TFlexBinKeyStoreSet FKeyDontStore = 0;
  std::vector<std::string> FCmdKeys;
  std::int64_t FCmdKeysSize = 0;
  TFlexBinHeader FCmdReadHeader;
  std::int64_t FCmdReadDataSize = 0;
  std::string FCmdReadUserData;
  bool FCmdReadDataAhead = false;
  bool FCmdReadDataFetched = false;
  bool FCmdReadDataConsumed = false;
  std::vector<String> FReadPropLines;
  size_t FReadPropLine = 0;
  int FWritePropType = 0;
  String FWritePropName;
  std::string FWritePropData;
};
