// TFlexFiler and the text routines of the canvas stream format.
#include "canvas/stream/FlexFiler.h"

#include "canvas/stream/FlexBinaryData.h"
#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <cmath>

// Moves canvas data between a stream and its callers, either as UTF-8 text lines or through the
// binary codec. Loading in both forms draws on one buffer, so a change of form in mid-stream goes
// on at the next unread byte; saving goes straight to the stream. A marker line met by
// LoadStrCheck turns the binary form on, and BinaryFinished or SetBinary turns it off again. The
// skipping routines expect that the opening line of the block has already been read. Progress is
// worked out from the byte counts that loading and SetSaved keep.
const char16_t* const SFlexReadError = u"ストリームからの読み取りエラー";
const char16_t* const SFlexWriteError = u"ストリームへの書き込みエラー";

namespace {
constexpr int kBufSize = 65536;
}  // namespace

const String& FlexKeyword(TFlexKeyword Keyword) {
  // The enum value is the index, so the words must stay in the order of TFlexKeyword.
  static const String words[FlexKeywordCount] = {u"document", u"clipboard", u"library", u"object",
                                                  u"property", u"end",       u"flexbinary"};
  return words[Keyword];
}

const String& FlexBoolWord(bool Value) {
  static const String words[2] = {u"False", u"True"};
  return words[Value ? 1 : 0];
}

// --- TFlexFiler ---------------------------------------------------------------------------

TFlexFiler::TFlexFiler(TStream& AStream, bool ACompleteBinary) : FStream(&AStream) {
  FTotal = StreamSize();
  try {
    FLoaded = FStream->Position();
  } catch (const Exception&) {
    // A stream that cannot tell its position is counted from 0 instead of failing the constructor.
    FLoaded = 0;
  }
  FCompleteBinary = ACompleteBinary;
  FBinary = ACompleteBinary;
  if (FBinary) FBinaryData = std::make_unique<TFlexBinaryData>(*this);
}

TFlexFiler::~TFlexFiler() = default;

// Seeks to the end and back, so the caller's position survives. A stream that raises here gives 0,
// and a total of 0 turns progress reports off.
std::int64_t TFlexFiler::StreamSize() const {
  try {
    std::int64_t pos = FStream->Position();
    std::int64_t size = FStream->Seek(0, TSeekOrigin::soEnd);
    FStream->Seek(pos, TSeekOrigin::soBeginning);
    return size;
  } catch (const Exception&) {
    return 0;
  }
}

void TFlexFiler::ReadError(const String& Msg) { throw EReadError(Msg.empty() ? String(SFlexReadError) : Msg); }

void TFlexFiler::WriteError(const String& Msg) {
  throw EWriteError(Msg.empty() ? String(SFlexWriteError) : Msg);
}

void TFlexFiler::SetBinary(bool Value) {
  if (Value == FBinary) return;
  // A complete-binary filer never leaves the binary form: only a call with false gets here, and it
  // just makes the codec start afresh.
  if (FCompleteBinary) {
    FBinaryData->Reset();
    return;
  }
  FBinary = Value;
  if (Value) {
    if (FBinaryData)
      FBinaryData->Reset();
    else
      FBinaryData = std::make_unique<TFlexBinaryData>(*this);
  } else if (FBinaryData && FBinaryData->Process() == ppSave && !FBinaryData->Finished()) {
    // The finish record is due only after saving. When the section was loaded, or is finished
    // already, switching off writes nothing.
    FBinaryData->WriteSimpleCommand(fbcBinaryEnd, 0);
  }
}

// Clears the flag directly instead of calling SetBinary, which could write a finish record. The
// buffer position stays, so text reading goes on right behind the section.
void TFlexFiler::BinaryFinished() {
  if (FCompleteBinary)
    FBinaryData->Reset();
  else
    FBinary = false;
}

// Takes what the buffer holds, refills and repeats, so a request may span buffers: with 4 bytes
// left, a request for 10 copies 4, refills and copies 6. If the stream ends first, the error
// leaves Buf partly filled.
void TFlexFiler::ReadBinaryBuf(void* Buf, std::int64_t Count) {
  auto* out = static_cast<std::uint8_t*>(Buf);
  while (Count > 0) {
    if (FBufPos >= FBufEnd && !Refill()) ReadError();
    int n = static_cast<int>(std::min<std::int64_t>(Count, FBufEnd - FBufPos));
    std::copy_n(FBuffer.data() + FBufPos, n, out);
    FBufPos += n;
    out += n;
    Count -= n;
  }
  DoProgress(ppLoad);
}

// Reads through the bytes instead of seeking, which keeps FLoaded right and raises the read error
// when the stream is too short.
void TFlexFiler::SkipBinaryBuf(std::int64_t Count) {
  while (Count > 0) {
    if (FBufPos >= FBufEnd && !Refill()) ReadError();
    int n = static_cast<int>(std::min<std::int64_t>(Count, FBufEnd - FBufPos));
    FBufPos += n;
    Count -= n;
  }
  DoProgress(ppLoad);
}

void TFlexFiler::WriteBinaryBuf(const void* Buf, std::int64_t Count) {
  if (Count > 0) FStream->WriteBuffer(Buf, Count);
}

void TFlexFiler::SetSaved(std::int64_t Value) {
  if (Value == FSaved) return;
  FSaved = Value;
  DoProgress(ppSave);
}

void TFlexFiler::DoProgress(TFlexFilerProcess Process) {
  // A zero total would be a division by zero below.
  if (!OnProgress || FTotal == 0) return;
  // FLoaded counts whole buffers, so the unread rest is taken off: 65536 loaded with 15536 unread
  // is position 50000, or 25 percent of a total of 200000.
  std::int64_t position = Process == ppLoad ? FLoaded - (FBufEnd - FBufPos) : FSaved;
  FLastProcess = Process;
  int progress = static_cast<int>(std::nearbyint(static_cast<double>(position) / FTotal * 100));
  if (progress == FProgress) return;
  FProgress = progress;
  OnProgress(this, progress, Process);
}

void TFlexFiler::SaveStr(const String& S) {
  FLastProcess = ppSave;
  if (FBinary) {
    FBinaryData->SaveStr(S);
    return;
  }
  std::string bytes = StringToUtf8(S);
  bytes += "\r\n";
  FStream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TFlexFiler::SaveBuf(const void* Buf, std::int64_t BufSize) {
  if (FBinary)
    FBinaryData->SaveStrBuf(Buf, BufSize);
  else if (BufSize > 0) FStream->WriteBuffer(Buf, BufSize);
}

// Overwrites the buffer from its start, so it may be called only once FBufPos has reached FBufEnd.
// False means that the stream gave no more bytes.
bool TFlexFiler::Refill() {
  // Made at the first read, no longer than the stream: a filer that only writes, or reads a
  // short text, does not clear 64 KB.
  if (FBuffer.empty()) {
    std::int64_t left = FTotal - FLoaded;
    FBuffer.resize(std::size_t(left > 0 && left < kBufSize ? left : kBufSize));
  }
  std::int64_t n = FStream->Read(FBuffer.data(), std::int64_t(FBuffer.size()));
  FBufPos = 0;
  FBufEnd = n > 0 ? static_cast<int>(n) : 0;
  FLoaded += FBufEnd;
  return FBufEnd > 0;
}

bool TFlexFiler::LoadStrCheck(String& S) {
  if (FBinary) return FBinaryData->LoadStrCheck(S);
  S.clear();
  // Collects raw bytes and converts them once at the end, because a multi-byte character may be
  // split between two buffers.
  std::string line;
  bool result = false;
  for (;;) {  // leading spaces
    if (FBufPos >= FBufEnd && !Refill()) goto done;
    if (FBuffer[FBufPos] != ' ') break;
    ++FBufPos;
  }
  for (;;) {
    if (FBufPos >= FBufEnd && !Refill()) goto done;
    const std::uint8_t* start = FBuffer.data() + FBufPos;
    const std::uint8_t* end = FBuffer.data() + FBufEnd;
    const std::uint8_t* brk = std::find_if(start, end, [](std::uint8_t c) { return c == 13 || c == 10; });
    line.append(reinterpret_cast<const char*>(start), brk - start);
    FBufPos += static_cast<int>(brk - start);
    if (brk == end) continue;
    std::uint8_t first = *brk;
    ++FBufPos;
    // The byte after the break must be seen to tell a pair from a single break. A last line ending
    // in a lone LF therefore returns false, though S holds its text.
    if (FBufPos >= FBufEnd && !Refill()) goto done;
    std::uint8_t next = FBuffer[FBufPos];
    // CR LF and LF CR are one break; two equal bytes are two breaks with an empty line between
    // them.
    if ((first == 13 && next == 10) || (first == 10 && next == 13)) ++FBufPos;
    result = true;
    break;
  }
done:
  S = Utf8ToString(line);
  DoProgress(ppLoad);
  // The marker line is still returned to the caller; the next call is the first to go to the
  // codec.
  if (S == FlexKeyword(fkBinary)) SetBinary(true);
  return result;
}

void TFlexFiler::LoadSkipToEnd() {
  // Starts at 1 for the block whose opening line the caller has read. If the stream ends early,
  // the loop stops without an error.
  std::int64_t depth = 1;
  String line;
  while (depth > 0) {
    // Tested on each turn, since a marker line or the end of a binary section can change the form
    // during the skip.
    if (FBinary) {
      if (!FBinaryData->ReadCommand()) break;
      int command = FBinaryData->ReadCmdCommand();
      if (command == fbcObject || command == fbcComplexProperty)
        ++depth;
      else if (command == fbcEnd)
        --depth;
      continue;
    }
    if (!LoadStrCheck(line)) break;
    if (SameLeadingText(line, FlexKeyword(fkEnd)))
      --depth;
    else if (SameLeadingText(line, FlexKeyword(fkObject)) || SameLeadingText(line, FlexKeyword(fkProperty)))
      ++depth;
  }
}

bool TFlexFiler::CheckLoadSkipToEnd(const String& First) {
  static const TFlexKeyword blocks[] = {fkDocument, fkClipboard, fkLibrary, fkObject, fkProperty};
  for (TFlexKeyword k : blocks) {
    if (SameLeadingText(First, FlexKeyword(k))) {
      LoadSkipToEnd();
      return true;
    }
  }
  return false;
}

void TFlexFiler::Rewind() {
  // Must come before the move to 0: it may write a finish record, which belongs at the current
  // position.
  SetBinary(false);
  FStream->SetPosition(0);
  // Bytes buffered from before the rewind would be read again as if they followed it.
  FBufPos = FBufEnd = 0;
  FLoaded = 0;
  FSaved = 0;
  FLastProcess = ppUnknown;
  FBlockDepth = 0;
}

void TFlexFiler::BeginBlock() {
  // Checked before counting, so 256 blocks can be open at once and the next one raises with the
  // depth unchanged.
  if (FBlockDepth >= FlexMaxBlockDepth) ReadError();
  ++FBlockDepth;
}

void TFlexFiler::EndBlock() {
  if (FBlockDepth > 0) --FBlockDepth;
}

// --- Text routines ------------------------------------------------------------------------

bool SameLeadingText(StringView A, StringView B) {
  size_t n = std::min(A.size(), B.size());
  return A.substr(0, n) == B.substr(0, n);
}

bool NeedsQuotes(StringView S) {
  if (S.empty()) return false;
  if (S[0] == u'(' || S[0] == u'{') return true;
  return std::any_of(S.begin(), S.end(), [](char16_t c) { return c < 33 || c == u'\''; });
}

String DelimitedField(StringView S, int N, char16_t Delim) {
  if (S.empty() || N < 1) return String();
  size_t start = 0;
  // Steps over N - 1 delimiters: for "a;b;c" and N = 2, start becomes 2 and the field is "b"; N =
  // 4 runs out of delimiters and gives an empty string.
  for (int field = 1; field < N; ++field) {
    size_t d = S.find(Delim, start);
    if (d == StringView::npos) return String();
    start = d + 1;
  }
  size_t d = S.find(Delim, start);
  return String(S.substr(start, d == StringView::npos ? StringView::npos : d - start));
}

String ByteToHexPair(std::uint8_t B) { return String{char16_t(HexDigit(B >> 4)), char16_t(HexDigit(B))}; }

namespace {
// Writers produce uppercase digits only; lowercase ones are no digits here.
int UpperHexDigitValue(char16_t c) { return c >= u'a' ? -1 : HexDigitValue(c); }
}  // namespace

// B is written only on success; "3F" gives 3 * 16 + 15 = 63.
bool TryHexPairToByte(StringView Pair, std::uint8_t& B) {
  if (Pair.size() != 2) return false;
  int hi = UpperHexDigitValue(Pair[0]), lo = UpperHexDigitValue(Pair[1]);
  if (hi < 0 || lo < 0) return false;
  B = static_cast<std::uint8_t>(hi * 16 + lo);
  return true;
}

std::uint8_t HexPairToByte(StringView Pair) {
  std::uint8_t b;
  if (!TryHexPairToByte(Pair, b))
    throw EConvertError(Format(u"'%s' is not a valid hexadecimal pair", {String(Pair)}));
  return b;
}

String FloatToDotText(double X) { return FloatToStr(X); }

double DotTextToFloat(StringView S) { return FileTextToFloat(S); }
