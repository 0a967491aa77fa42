// Binary workbooks (.xls): a compound file whose workbook stream holds records, first the
// globals (code page, date system, number formats, cell formats, the sheets, the shared
// strings), then each sheet from the offset the globals give for it. Files of the 97 format
// (BIFF8) and of the 95 one (BIFF5/7) are read. Every length, index and offset is checked
// against the bytes, and each record belongs to the globals or to one sheet, so reading costs
// time and memory in proportion to the file. The globals are read when the workbook opens, a
// sheet's records when the sheet is first asked for. A stream encrypted under the password that
// programs use when none was given is decrypted whole as the globals are read.
#include "platform/automation/CompoundFile.h"
#include "platform/automation/Spreadsheet_p.h"

#include "platform/runtime/Codecs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

namespace {
enum TRecordType : std::uint16_t {
  kBof = 0x0809,
  kEof = 0x000A,
  kContinue = 0x003C,
  kCodePage = 0x0042,
  kDateMode = 0x0022,
  kWindow1 = 0x003D,
  kFormat = 0x041E,
  kXf = 0x00E0,
  kBoundSheet = 0x0085,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kLabel = 0x0204,
  kRString = 0x00D6,
  kNumber = 0x0203,
  kRk = 0x027E,
  kMulRk = 0x00BD,
  kBoolErr = 0x0205,
  kFormula = 0x0006,
  kString = 0x0207,
  kFilePass = 0x002F,
};

std::uint16_t Le16(std::string_view b, std::size_t at) {
  if (at > b.size() || b.size() - at < 2) return 0;
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}
std::uint32_t Le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(Le16(b, at)) | static_cast<std::uint32_t>(Le16(b, at + 2)) << 16;
}
double LeDouble(std::string_view b, std::size_t at) {
  const std::uint64_t bits = static_cast<std::uint64_t>(Le32(b, at)) | static_cast<std::uint64_t>(Le32(b, at + 4)) << 32;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

// One record: its type and body, and where the next begins; false at the end of the stream or
// at a record longer than what is left. The body is valid until the stream is read again.
struct TRecord {
  std::uint16_t Type = 0;
  std::string_view Body;
  std::size_t Next = 0;
};
bool ReadRecord(TCompoundStream& Stream, std::size_t At, TRecord& R) {
  const std::string_view head = Stream.Bytes(At, 4);
  if (head.size() < 4) return false;
  const std::size_t len = Le16(head, 2);
  const std::string_view all = Stream.Bytes(At, 4 + len);
  if (all.size() < 4 + len) return false;
  R.Type = Le16(all, 0);
  R.Body = all.substr(4);
  R.Next = At + 4 + len;
  return true;
}

// The bytes of a record and of the continue records after it, read as one run, a record at a
// time (only the record being read is held). A text whose characters go on in a continue record
// starts that record with a new flags byte.
class TPieces {
public:
  TPieces(TCompoundStream& Stream, const TRecord& First) : FStream(&Stream), FPart(First.Body), FNext(First.Next) {}
  explicit TPieces(std::string_view Body) : FPart(Body) {}

  bool AtEnd() {
    while (FAt == FPart.size())
      if (!NextPart()) return true;
    return false;
  }
  bool Byte(std::uint8_t& V) {
    if (AtEnd()) return false;
    V = static_cast<std::uint8_t>(FPart[FAt++]);
    return true;
  }
  bool U16(std::uint16_t& V) {
    std::uint8_t a, b;
    if (!Byte(a) || !Byte(b)) return false;
    V = static_cast<std::uint16_t>(a | b << 8);
    return true;
  }
  bool U32(std::uint32_t& V) {
    std::uint16_t a, b;
    if (!U16(a) || !U16(b)) return false;
    V = a | static_cast<std::uint32_t>(b) << 16;
    return true;
  }
  bool Skip(std::size_t N) {
    while (N > 0) {
      if (AtEnd()) return false;
      const std::size_t n = std::min(N, FPart.size() - FAt);
      FAt += n;
      N -= n;
    }
    return true;
  }
  // Count characters of two bytes (Wide) or one; with Flags, a continue record that the
  // characters run into starts with a flags byte that says which for the rest.
  bool Chars(std::size_t Count, bool Wide, bool Flags, std::u16string& Out, std::string* Narrow) {
    while (Count > 0) {
      if (FAt == FPart.size()) {
        if (!NextPart()) return false;
        if (Flags) {
          std::uint8_t f;
          if (!Byte(f)) return false;
          Wide = f & 1;
        }
        continue;
      }
      // The characters this record holds, at once.
      const std::size_t n = std::min(Count, (FPart.size() - FAt) / (Wide ? 2 : 1));
      if (n == 0) return false;
      const auto* bytes = reinterpret_cast<const unsigned char*>(FPart.data() + FAt);
      if (Narrow && !Wide) {
        Narrow->append(FPart.data() + FAt, n);
      } else {
        const std::size_t at = Out.size();
        Out.resize(at + n);
        for (std::size_t i = 0; i < n; ++i)
          Out[at + i] = Wide ? static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8) : static_cast<char16_t>(bytes[i]);
      }
      FAt += Wide ? 2 * n : n;
      Count -= n;
    }
    return true;
  }
  // The bytes not yet read, in this record and the continue records after it.
  std::size_t Left() {
    std::size_t n = FPart.size() - FAt;
    if (!FStream) return n;
    TRecord r;
    for (std::size_t at = FNext; ReadRecord(*FStream, at, r) && r.Type == kContinue; at = r.Next) n += r.Body.size();
    // The walk may have read the stream anew: the record being read, again.
    FPart = FStream->Bytes(FNext - FPart.size(), FPart.size());
    return n;
  }

private:
  // On to the next continue record; false when none follows.
  bool NextPart() {
    TRecord r;
    if (!FStream || !ReadRecord(*FStream, FNext, r) || r.Type != kContinue) {
      FStream = nullptr;
      return false;
    }
    FPart = r.Body;
    FAt = 0;
    FNext = r.Next;
    return true;
  }
  TCompoundStream* FStream = nullptr;
  std::string_view FPart;
  std::size_t FAt = 0, FNext = 0;
};

// The password that programs encrypt a workbook with when it has none to open it (its structure
// alone protected).
constexpr char kPasswordWhenNone[] = "VelvetSweatshop";

// RC4, the cipher of an encrypted workbook stream of the 97 format.
class TRc4 {
public:
  explicit TRc4(const TMD5Digest& Key) {
    for (std::size_t i = 0; i < FS.size(); ++i) FS[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < FS.size(); ++i) {
      j = static_cast<std::uint8_t>(j + FS[i] + Key[i % Key.size()]);
      std::swap(FS[i], FS[j]);
    }
  }
  std::uint8_t Next() {
    FI = static_cast<std::uint8_t>(FI + 1);
    FJ = static_cast<std::uint8_t>(FJ + FS[FI]);
    std::swap(FS[FI], FS[FJ]);
    return FS[static_cast<std::uint8_t>(FS[FI] + FS[FJ])];
  }

private:
  std::array<std::uint8_t, 256> FS{};
  std::uint8_t FI = 0, FJ = 0;
};

// The RC4 key of one 1024-byte block of the stream: the first five bytes of the password's key,
// then the block's number.
TMD5Digest BlockKey(const TMD5Digest& PasswordKey, std::uint32_t Block) {
  std::string b(reinterpret_cast<const char*>(PasswordKey.data()), 5);
  for (int k = 0; k < 4; ++k) b += static_cast<char>(Block >> (8 * k) & 0xFF);
  return MD5(b);
}

// Records that stay as they are in an encrypted stream: the starts of the globals and sheets, the
// record that tells of the encryption, and those of shared use and revisions.
bool PlainRecord(std::uint16_t Type) {
  switch (Type) {
    case 0x0809:  // sheet or globals start
    case 0x002F:  // encryption
    case 0x0194:  // user exclusive
    case 0x0195:  // file lock
    case 0x00E1:  // interface header
    case 0x0196:  // revision information
    case 0x0138:  // revision header
      return true;
    default:
      return false;
  }
}

// The name iconv knows for a workbook's code page; texts of the 95 format are in it.
std::string CodePageName(std::uint16_t CodePage) {
  switch (CodePage) {
    case 367: return "ASCII";
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 10000:
    case 32768: return "MACINTOSH";
    case 32769: return "CP1252";
    case 1200: return "UTF-16LE";
    case 65001: return "UTF-8";
    default: return "CP" + std::to_string(CodePage);
  }
}

// An error value's text; empty for a code that is no error's.
StringView ErrorText(std::uint8_t Code) {
  switch (Code) {
    case 0x00: return u"#NULL!";
    case 0x07: return u"#DIV/0!";
    case 0x0F: return u"#VALUE!";
    case 0x17: return u"#REF!";
    case 0x1D: return u"#NAME?";
    case 0x24: return u"#NUM!";
    case 0x2A: return u"#N/A";
    default: return {};
  }
}

struct TSheetEntry {
  std::uint32_t Offset;
  std::u16string Name;
  std::uint8_t Type;
};

class TXlsReader : public TSheetSource {
public:
  TXlsReader(const String& FileName, std::unique_ptr<TFileBytes> File)
      : FFileName(FileName), FFile(std::move(File)), FBudget(FileName, static_cast<std::int64_t>(FFile->Size())) {}

  // The globals, and the sheets of cells by name; the sheets' records wait for ReadSheet.
  static std::unique_ptr<TLoadedWorkbook> Open(const String& FileName, std::unique_ptr<TFileBytes> File) {
    auto reader = std::make_shared<TXlsReader>(FileName, std::move(File));
    {
      TCompoundFile file(*reader->FFile);
      if (!file.Open()) RaiseNotAWorkbook(FileName);
      // A zipped workbook encrypted with a password travels in a compound file.
      if (file.HasStream(u"EncryptedPackage")) RaisePasswordProtected(FileName);
      if (!file.OpenStream(u"Workbook", reader->FStream) && !file.OpenStream(u"Book", reader->FStream)) RaiseNotAWorkbook(FileName);
    }
    int activeTab = 0;
    reader->ReadGlobals(reader->FEntries, activeTab);
    auto book = std::make_unique<TLoadedWorkbook>();
    std::vector<TSheetEntry> sheets;
    for (std::size_t i = 0; i < reader->FEntries.size(); ++i) {
      const TSheetEntry& e = reader->FEntries[i];
      // Worksheets and macro sheets hold cells; charts and modules are no sheets of cells.
      if (e.Type != 0 && e.Type != 1) continue;
      if (static_cast<int>(i) == activeTab) book->Active = static_cast<int>(sheets.size());
      // Each sheet starts at a record of its own (a sheet's start shared is a damaged file).
      TRecord r;
      if (!ReadRecord(reader->FStream, e.Offset, r) || r.Type != kBof || !reader->Reserve(e.Offset)) RaiseNotAWorkbook(FileName);
      book->Sheets.push_back(std::make_shared<TWorksheetData>(e.Name, reader, static_cast<int>(sheets.size())));
      sheets.push_back(e);
    }
    reader->FEntries = std::move(sheets);
    return book;
  }

  // The first reading of a sheet checks its records and takes its values from the workbook's
  // budget; later ones read the same values again.
  void ReadSheet(int Index, TWorksheetData& Sheet) override {
    ReadSheetRecords(FEntries.at(static_cast<std::size_t>(Index)).Offset, true,
                     [&](int Row, int Col, TSheetValue::TKind Kind, StringView Text) {
                       FBudget.TakeCell(Sheet.Name);
                       FBudget.TakeText(Sheet.Name, Text.size());
                       Sheet.Add(Row, Col, Kind, Text);
                     });
    Sheet.Finish(FFileName);
  }
  bool CanReadAgain() const override { return true; }
  void ReadAgain(int Index, const TSheetValueVisit& Visit) override {
    ReadSheetRecords(FEntries.at(static_cast<std::size_t>(Index)).Offset, false, Visit);
  }

private:
  void ReadGlobals(std::vector<TSheetEntry>& Entries, int& ActiveTab) {
    TRecord r;
    if (!ReadRecord(FStream, 0, r) || r.Type != kBof || r.Body.size() < 4 || Le16(r.Body, 2) != 0x0005)
      RaiseNotAWorkbook(FFileName);
    FBiff8 = Le16(r.Body, 0) != 0x0500;
    // The globals' records, from the start to their end record.
    std::size_t end = r.Next;
    struct TWalked {
      std::map<std::size_t, std::size_t>& walks;
      std::size_t& end;
      ~TWalked() { walks[0] = end; }
    } walked{FWalks, end};
    for (std::size_t at = r.Next; ReadRecord(FStream, at, r); at = r.Next) {
      end = r.Next;
      const std::string_view b = r.Body;
      if (r.Type == kEof) break;
      switch (r.Type) {
        case kFilePass:
          // A workbook whose structure alone is protected is encrypted all the same, under the
          // password that programs use when none was given, and opens without one. Any other
          // password is one the user would have to give.
          if (FDecrypted || !DecryptWithoutPassword(b, r.Next)) RaisePasswordProtected(FFileName);
          break;
        case kCodePage:
          FCodePage = Le16(b, 0);
          break;
        case kDateMode:
          FDate1904 = Le16(b, 0) == 1;
          break;
        case kWindow1:
          if (b.size() >= 12) ActiveTab = Le16(b, 10);
          break;
        case kXf:
          if (b.size() >= 4) FXfFormats.push_back(Le16(b, 2));
          break;
        case kFormat: {
          TPieces p(b.substr(std::min<std::size_t>(2, b.size())));
          std::u16string text;
          std::string narrow;
          // The code page comes before the formats.
          if (FBiff8 ? ReadUnicode(p, text) : ReadNarrow(p, false, narrow))
            FDateFormats[Le16(b, 0)] = FormatShowsDate(FBiff8 ? text : Text(narrow)) ? kDateFormat : kOtherFormat;
          break;
        }
        case kBoundSheet: {
          if (b.size() < 7) RaiseNotAWorkbook(FFileName);
          if (Entries.size() >= static_cast<std::size_t>(kMaxWorkbookSheets)) RaiseWorkbookTooLarge(FFileName);
          TSheetEntry e{Le32(b, 0), {}, static_cast<std::uint8_t>(b[5])};
          // The name: a length of one byte, then (97 format) flags and characters, or (95
          // format) bytes of the code page, which comes before the sheets.
          TPieces p(b.substr(6));
          std::uint8_t count = 0, flags = 0;
          std::string narrow;
          const bool read = FBiff8 ? p.Byte(count) && p.Byte(flags) && p.Chars(count, flags & 1, false, e.Name, nullptr)
                                   : ReadNarrow(p, false, narrow);
          if (!read) RaiseNotAWorkbook(FFileName);
          if (!FBiff8) e.Name = Text(narrow);
          Entries.push_back(std::move(e));
          break;
        }
        case kSst:
          ReadSharedStrings(TPieces(FStream, r));
          break;
        default:
          break;
      }
    }
  }

  // The stream after the encryption record at From decrypted whole in place of the stream, when
  // the encryption is the RC4 of the 97 format and the password is the one programs use when none
  // was given; false for any other. Each record's body is encrypted but those of the plain
  // records, and of a sheet's entry its offset; the cipher starts anew at each 1024 bytes of the
  // stream, with the block's key, and runs on over the record headers without their changing.
  bool DecryptWithoutPassword(std::string_view FilePass, std::size_t From) {
    if (!FBiff8 || FilePass.size() < 54 || Le16(FilePass, 0) != 1 || Le16(FilePass, 2) != 1 || Le16(FilePass, 4) != 1)
      return false;
    // The password, in UTF-16.
    std::string password;
    for (char c : std::string_view(kPasswordWhenNone)) password += c, password += '\0';
    const TMD5Digest hash = MD5(password);
    std::string salted;
    for (int k = 0; k < 16; ++k) salted.append(reinterpret_cast<const char*>(hash.data()), 5).append(FilePass.substr(6, 16));
    const TMD5Digest key = MD5(salted);
    // The verifier and its hash, one run of the first block's cipher.
    TRc4 check(BlockKey(key, 0));
    std::string verifier(FilePass.substr(22, 32));
    for (char& c : verifier) c = static_cast<char>(c ^ check.Next());
    const TMD5Digest verified = MD5(std::string_view(verifier).substr(0, 16));
    if (std::string_view(verifier).substr(16) != std::string_view(reinterpret_cast<const char*>(verified.data()), verified.size()))
      return false;
    // The stream decrypted is held whole (no larger than the file).
    std::string s(FStream.Bytes(0, FStream.Size()));
    std::array<std::uint8_t, 1024> cipher{};
    std::size_t block = SIZE_MAX;
    for (std::size_t at = std::min(From, s.size()); s.size() - at >= 4;) {
      const std::uint16_t type = Le16(s, at);
      const std::size_t end = std::min(s.size(), at + 4 + Le16(s, at + 2));
      if (!PlainRecord(type)) {
        for (std::size_t p = at + 4 + (type == kBoundSheet ? 4 : 0); p < end; ++p) {
          if (p / cipher.size() != block) {
            block = p / cipher.size();
            TRc4 rc4(BlockKey(key, static_cast<std::uint32_t>(block)));
            for (std::uint8_t& c : cipher) c = rc4.Next();
          }
          s[p] = static_cast<char>(s[p] ^ cipher[p % cipher.size()]);
        }
      }
      at = end;
    }
    FStream.Replace(std::move(s));
    FDecrypted = true;
    return true;
  }

  // The shared strings: as many as the table says, or as the bytes hold.
  void ReadSharedStrings(TPieces P) {
    std::uint32_t total, unique;
    // A workbook has one table; a second is no part of it.
    if (!FStringStarts.empty() || !P.U32(total) || !P.U32(unique)) return;
    // Room for what the bytes can hold: a string takes three bytes at least, a character one.
    FStringStarts.reserve(std::min<std::size_t>(unique, P.Left() / 3) + 1);
    FStringChars.reserve(P.Left());
    for (std::uint32_t i = 0; i < unique && !P.AtEnd(); ++i) {
      const std::size_t start = FStringChars.size();
      if (!ReadUnicode(P, FStringChars, true)) {
        FStringChars.resize(start);
        break;
      }
      FBudget.TakeText(String(), FStringChars.size() - start);
      FStringStarts.push_back(static_cast<std::uint32_t>(start));
    }
    FStringStarts.push_back(static_cast<std::uint32_t>(FStringChars.size()));
  }

  // A text of the 97 format: its length, flags, with Rich the count of formatting runs and the
  // size of the phonetic data that a shared string may carry, its characters (which may go on
  // in continue records), then the runs and phonetic data, skipped.
  bool ReadUnicode(TPieces& P, std::u16string& Out, bool Rich = false) {
    std::uint16_t count = 0;
    std::uint8_t flags = 0;
    if (!P.U16(count) || !P.Byte(flags)) return false;
    std::uint16_t runs = 0;
    std::uint32_t phonetic = 0;
    if (Rich && (flags & 0x08) && !P.U16(runs)) return false;
    if (Rich && (flags & 0x04) && !P.U32(phonetic)) return false;
    if (!P.Chars(count, flags & 1, true, Out, nullptr)) return false;
    return P.Skip(std::size_t(runs) * 4) && P.Skip(phonetic);
  }
  // A text of the 95 format: its length (one byte or two) and its bytes in the code page.
  bool ReadNarrow(TPieces& P, bool TwoByteLength, std::string& Out) {
    std::uint16_t count = 0;
    if (TwoByteLength) {
      if (!P.U16(count)) return false;
    } else {
      std::uint8_t c;
      if (!P.Byte(c)) return false;
      count = c;
    }
    std::u16string unused;
    return P.Chars(count, false, false, unused, &Out);
  }
  // A cell's text as the version of the file stores it (label and string records).
  bool ReadCellText(TPieces P, String& Out) {
    Out.clear();
    if (FBiff8) return ReadUnicode(P, Out);
    std::string narrow;
    if (!ReadNarrow(P, true, narrow)) return false;
    Out = Text(narrow);
    return true;
  }

  String Text(const std::string& Narrow) const {
    try {
      return DecodeCodePage(Narrow, CodePageName(FCodePage).c_str());
    } catch (const Exception&) {
      // A code page the system cannot convert: each byte as the character of that number, so
      // that the texts of western files still read.
      String s;
      for (char c : Narrow) s += static_cast<char16_t>(static_cast<std::uint8_t>(c));
      return s;
    }
  }

  // The file's own format of a number wins over the built-in one of that number: programs
  // number their own formats from where the built-in date formats are.
  bool IsDateXf(std::uint16_t Xf) const {
    if (Xf >= FXfFormats.size()) return false;
    const std::uint16_t format = FXfFormats[Xf];
    return FDateFormats[format] == kUnknownFormat ? BuiltInDateFormat(format) : FDateFormats[format] == kDateFormat;
  }
  // A number's text as its cell format shows it, in FNumberText.
  StringView NumberView(double V, std::uint16_t Xf) {
    if (IsDateXf(Xf)) FNumberText = SerialDateText(V, FDate1904);
    else NumberTextInto(V, FNumberText);
    return FNumberText;
  }
  static double RkValue(std::uint32_t Rk) {
    double v;
    if (Rk & 2) {
      v = static_cast<double>(static_cast<std::int32_t>(Rk) >> 2);
    } else {
      const std::uint64_t bits = static_cast<std::uint64_t>(Rk & 0xFFFFFFFCu) << 32;
      std::memcpy(&v, &bits, 8);
    }
    return (Rk & 1) ? v / 100 : v;
  }

  StringView SharedString(std::uint32_t Index) const {
    return StringView(FStringChars).substr(FStringStarts[Index], FStringStarts[Index + 1] - FStringStarts[Index]);
  }

  // A sheet's records from its offset to its end record; the end records of charts inside the
  // sheet close only those. Each value goes to Out(Row, Col, Kind, Text), 1-based, the text valid
  // for the call; First marks the records as read (a second reading of them is a damaged file).
  template <typename TOut>
  void ReadSheetRecords(std::uint32_t Offset, bool First, TOut&& Out) {
    // A text as a value: unreadable beyond what a cell holds.
    const auto text = [&Out](std::uint16_t Row, std::uint16_t Col, StringView Text) {
      if (Text.size() > kMaxWorkbookTextUnits) Out(Row + 1, Col + 1, TSheetValue::TKind::Unreadable, StringView());
      else Out(Row + 1, Col + 1, TSheetValue::TKind::Value, Text);
    };
    const auto unreadable = [&Out](std::uint16_t Row, std::uint16_t Col) {
      Out(Row + 1, Col + 1, TSheetValue::TKind::Unreadable, StringView());
    };
    const auto error = [&](std::uint16_t Row, std::uint16_t Col, std::uint8_t Code) {
      const StringView t = ErrorText(Code);
      Out(Row + 1, Col + 1, t.empty() ? TSheetValue::TKind::Unreadable : TSheetValue::TKind::Error, t);
    };
    const auto truth = [&](std::uint16_t Row, std::uint16_t Col, std::uint8_t V) { text(Row, Col, V ? u"True" : u"False"); };
    TRecord r;
    if (!ReadRecord(FStream, Offset, r) || r.Type != kBof) RaiseNotAWorkbook(FFileName);
    // The first reading may not run into records another walk read, or a sheet's start.
    std::size_t limit = SIZE_MAX, end = r.Next;
    if (First) {
      const auto next = FWalks.upper_bound(Offset);
      if (next != FWalks.end()) limit = next->first;
    }
    int depth = 1;
    bool pendingString = false;
    std::uint16_t pendingRow = 0, pendingCol = 0;
    for (std::size_t at = r.Next; depth > 0 && ReadRecord(FStream, at, r); at = r.Next) {
      if (at >= limit) RaiseNotAWorkbook(FFileName);
      end = r.Next;
      const std::string_view b = r.Body;
      if (r.Type == kBof) {
        ++depth;
        continue;
      }
      if (r.Type == kEof) {
        --depth;
        continue;
      }
      if (depth != 1) continue;
      const std::uint16_t row = Le16(b, 0), col = Le16(b, 2), xf = Le16(b, 4);
      if (r.Type == kString) {
        if (pendingString) {
          if (ReadCellText(TPieces(FStream, r), FCellText)) text(pendingRow, pendingCol, FCellText);
          else unreadable(pendingRow, pendingCol);
        }
        pendingString = false;
        continue;
      }
      switch (r.Type) {
        case kLabelSst:
          if (b.size() < 10) break;
          if (std::size_t(Le32(b, 6)) + 1 < FStringStarts.size()) text(row, col, SharedString(Le32(b, 6)));
          else unreadable(row, col);
          break;
        case kLabel:
        case kRString: {
          if (b.size() < 8) break;
          // A long text goes on in continue records.
          TPieces p(FStream, r);
          if (p.Skip(6) && ReadCellText(p, FCellText)) text(row, col, FCellText);
          else unreadable(row, col);
          break;
        }
        case kNumber:
          if (b.size() >= 14) text(row, col, NumberView(LeDouble(b, 6), xf));
          break;
        case kRk:
          if (b.size() >= 10) text(row, col, NumberView(RkValue(Le32(b, 6)), xf));
          break;
        case kMulRk: {
          // Row, first column, then a format index and a number for each column.
          for (std::size_t i = 0; b.size() >= 4 + 6 * (i + 1) + 2 && col + i <= 0xFFFF; ++i)
            text(row, static_cast<std::uint16_t>(col + i), NumberView(RkValue(Le32(b, 4 + 6 * i + 2)), Le16(b, 4 + 6 * i)));
          break;
        }
        case kBoolErr: {
          if (b.size() < 8) break;
          const std::uint8_t v = static_cast<std::uint8_t>(b[6]);
          if (b[7] == 0) truth(row, col, v);
          else error(row, col, v);
          break;
        }
        case kFormula: {
          if (b.size() < 20) break;
          if (Le16(b, 12) != 0xFFFF) {
            text(row, col, NumberView(LeDouble(b, 6), xf));
            break;
          }
          // The result is no number: a text in the string record that follows, a truth value,
          // an error or an empty text.
          const std::uint8_t kind = static_cast<std::uint8_t>(b[6]), v = static_cast<std::uint8_t>(b[8]);
          if (kind == 0) {
            pendingString = true, pendingRow = row, pendingCol = col;
            continue;
          }
          if (kind == 1) truth(row, col, v);
          else if (kind == 2) error(row, col, v);
          else if (kind == 3) Out(row + 1, col + 1, TSheetValue::TKind::Empty, StringView());
          else unreadable(row, col);
          break;
        }
        default:
          continue;  // formats, shared formulas and the like: the pending text may still come
      }
      pendingString = false;
    }
    if (First) FWalks[Offset] = end;
  }

  // Records belong to the globals or to one sheet: a file whose sheets share records, or lead
  // into the globals, is damaged (and would cost a walk of the stream for every sheet). Each
  // walk of records read first is kept as the stretch of the stream it covered, from its start
  // to the end of its last record; a sheet's start is kept from the time the workbook opens.
  // Reserve keeps a sheet's start: false when it lies in a stretch kept already.
  bool Reserve(std::size_t Offset) {
    auto it = FWalks.upper_bound(Offset);
    if (it != FWalks.begin() && Offset < std::prev(it)->second) return false;
    FWalks[Offset] = Offset + 1;
    return true;
  }

  const String FFileName;
  // The open file and its workbook stream, read a window at a time.
  std::unique_ptr<TFileBytes> FFile;
  TCompoundStream FStream;
  std::map<std::size_t, std::size_t> FWalks;
  TWorkbookBudget FBudget;
  // The sheets of cells, once the workbook is open.
  std::vector<TSheetEntry> FEntries;
  bool FBiff8 = true, FDate1904 = false, FDecrypted = false;
  std::uint16_t FCodePage = 1252;
  std::vector<std::uint16_t> FXfFormats;
  // By format number: whether the file has a format of that number, and whether it shows dates
  // or times.
  enum : std::uint8_t { kUnknownFormat, kOtherFormat, kDateFormat };
  std::vector<std::uint8_t> FDateFormats = std::vector<std::uint8_t>(65536, kUnknownFormat);
  // The shared strings, one after another, and where each starts (and, last, where they end).
  std::u16string FStringChars;
  std::vector<std::uint32_t> FStringStarts;
  // The text of the value being read, kept for its room.
  String FCellText, FNumberText;
};
}  // namespace

std::unique_ptr<TLoadedWorkbook> ReadXlsWorkbook(const String& FileName, std::unique_ptr<TFileBytes> File) {
  return TXlsReader::Open(FileName, std::move(File));
}
