// The canvas stream format: TFlexFiler, the only reader and writer of canvas streams (documents,
// clipboard, drag and drop, undo records), and the text routines of the format. The text form
// is lines of UTF-8 ending in CR LF; leading spaces are indentation.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/Streams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFlexBinaryData;

enum TFlexFilerProcess { ppUnknown, ppLoad, ppSave, ppCopy };
using TFlexProgressEvent = std::function<void(TObject* Sender, int Progress, TFlexFilerProcess Process)>;

// The keyword table of the format, in its order.
enum TFlexKeyword { fkDocument, fkClipboard, fkLibrary, fkObject, fkProperty, fkEnd, fkBinary };
inline constexpr int FlexKeywordCount = 7;
const String& FlexKeyword(TFlexKeyword Keyword);
// "True" / "False".
const String& FlexBoolWord(bool Value);

// Deepest nesting of blocks a reader accepts; deeper input raises the read error.
inline constexpr int FlexMaxBlockDepth = 256;

// The default messages of ReadError and WriteError.
extern const char16_t* const SFlexReadError;
extern const char16_t* const SFlexWriteError;

class TFlexFiler : public TObject {
public:
  // The stream is not owned. A complete-binary filer reads and writes the binary form from the
  // first byte, without a marker line.
  explicit TFlexFiler(TStream& AStream, bool ACompleteBinary = false);
  ~TFlexFiler() override;

  // Writes S and CR LF.
  void SaveStr(const String& S);
  // Writes bytes as they are.
  void SaveBuf(const void* Buf, std::int64_t BufSize);
  void LoadStr(String& S) { (void)LoadStrCheck(S); }
  // Reads the next line, leading spaces dropped. False when the stream ended before or while
  // looking for the byte after the line break; S holds what was read either way.
  bool LoadStrCheck(String& S);
  // Skips to the end of the block whose opening line was just read.
  void LoadSkipToEnd();
  // True (after skipping the block) when First opens a document, clipboard, library, object
  // or property block.
  bool CheckLoadSkipToEnd(const String& First);
  void Rewind();

  bool Binary() const { return FBinary; }
  // Switching on starts a fresh binary section; switching off ends the one being written with
  // its finish record.
  void SetBinary(bool Value);
  bool CompleteBinary() const { return FCompleteBinary; }
  // The binary codec; null before the first switch to the binary form.
  TFlexBinaryData* BinaryData() const { return FBinaryData.get(); }

  // Buffered primitives of the binary form: exactly Count bytes (a short read raises the read
  // error), skipping, writing as they are.
  void ReadBinaryBuf(void* Buf, std::int64_t Count);
  void SkipBinaryBuf(std::int64_t Count);
  void WriteBinaryBuf(const void* Buf, std::int64_t Count);
  // The codec read the finish record: the stream is text again.
  void BinaryFinished();
  std::int64_t Total() const { return FTotal; }
  void SetTotal(std::int64_t Value) { FTotal = Value; }
  std::int64_t Saved() const { return FSaved; }
  void SetSaved(std::int64_t Value);
  std::int64_t Loaded() const { return FLoaded; }
  std::int64_t StreamSize() const;
  int Progress() const { return FProgress; }
  TFlexProgressEvent OnProgress;

  // Nesting of blocks being read: BeginBlock raises the read error past FlexMaxBlockDepth.
  void BeginBlock();
  void EndBlock();
  int BlockDepth() const { return FBlockDepth; }

  // Raise EReadError / EWriteError with Msg, or the default message when Msg is empty.
  [[noreturn]] virtual void ReadError(const String& Msg = String());
  [[noreturn]] virtual void WriteError(const String& Msg = String());

private:
  bool Refill();
  void DoProgress(TFlexFilerProcess Process);

  TStream* FStream;
  std::vector<std::uint8_t> FBuffer;
  int FBufPos = 0;
  int FBufEnd = 0;
  std::int64_t FTotal = 0;
  std::int64_t FSaved = 0;
  std::int64_t FLoaded = 0;
  int FProgress = 0;
  TFlexFilerProcess FLastProcess = ppUnknown;
  bool FBinary = false;
  bool FCompleteBinary = false;
  std::unique_ptr<TFlexBinaryData> FBinaryData;
  int FBlockDepth = 0;
};

// True when the first min(|A|, |B|) characters are equal, case included (so when either is
// empty).
bool SameLeadingText(StringView A, StringView B);
// S starts with "(" or "{", or holds a character below 33 or a single quote.
bool NeedsQuotes(StringView S);
// The N-th field (from 1) of S split at Delim; the last field runs to the end; empty when S is
// empty, N < 1 or there are too few fields.
String DelimitedField(StringView S, int N, char16_t Delim);
String ByteToHexPair(std::uint8_t B);
// Only "0"-"9" and "A"-"F" are digits; anything else raises EConvertError.
std::uint8_t HexPairToByte(StringView Pair);
bool TryHexPairToByte(StringView Pair, std::uint8_t& B);
// Shortest decimal text with "." whatever the locale.
String FloatToDotText(double X);
// Accepts "." (or ","); raises EConvertError on bad text.
double DotTextToFloat(StringView S);
