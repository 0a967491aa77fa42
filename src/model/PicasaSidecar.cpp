// Reader of the crop, rotation and star marks in Picasa's side-car files.
#include "model/PicasaSidecar.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"

#include <cstdint>

namespace {

// Finds one photo's section in the side-car beside it and copies the crop, rotation digit and star
// into a record. ReadPicasaInfo resets the record, picks the side-car and scans it line by line,
// handing a crop value to ParseCrop. Lines are lower-cased before they are compared, so these keys
// must stay in lower case.
constexpr char16_t kKeyCrop[] = u"crop=rect64(";
constexpr char16_t kKeyRotate[] = u"rotate=rotate(";
constexpr char16_t kKeyStar[] = u"star=";

// rect64(...) holds up to 16 hex digits: Left, Top, Right, Bottom in 16 bits each, Left
// highest. Anything else, or a missing ")", gives the empty crop.
TRect ParseCrop(StringView rest) {
  size_t close = rest.find(u')');
  // Sixteen digits of 4 bits fill the 64-bit value exactly; a longer run would shift the top
  // digits out.
  if (close == StringView::npos || close == 0 || close > 16) return TRect{};
  std::uint64_t value = 0;
  for (char16_t c : rest.substr(0, close)) {
    int digit = HexDigitValue(c);
    if (digit < 0) return TRect{};
    value = value << 4 | static_cast<unsigned>(digit);
  }
  // Short values count as lacking leading zeros: 4000c000ffff gives Left 0, Top 16384, Right
  // 49152, Bottom 65535.
  auto part = [value](int shift) { return static_cast<int>(value >> shift & 0xFFFF); };
  return TRect{part(48), part(32), part(16), part(0)};
}

}  // namespace

void ClearPicasaInfo(TPicasa_Rec& Rec) { Rec = TPicasa_Rec{}; }

bool SamePicasaInfo(const TPicasa_Rec& A, const TPicasa_Rec& B) {
  return A.Crop == B.Crop && A.Star == B.Star && A.Rotate == B.Rotate;
}

void ReadPicasaInfo(const String& FileName, TPicasa_Rec& Rec) {
  ClearPicasaInfo(Rec);
  String folder = ExtractFilePath(FileName);
  String sideCar = folder + u".picasa.ini";
  if (!FileExists(sideCar)) sideCar = folder + u"picasa.ini";
  if (!FileExists(sideCar)) return;

  TStringList lines;
  lines.LoadFromFile(sideCar);
  String header = u"[";
  header += LowerCase(ExtractFileName(FileName));
  header += u']';
  bool inSection = false;
  for (int i = 0; i < lines.Count(); ++i) {
    const String line = LowerCase(lines[i]);
    if (!inSection) {
      if (line == header) Rec.Found = inSection = true;
      continue;
    }
    // The next header ends the section, so a second section for the same photo is not read.
    if (!line.empty() && line[0] == u'[') break;
    if (StartsWith(line, kKeyCrop)) {
      // std::size counts the terminating null, hence the - 1.
      Rec.Crop = ParseCrop(StringView(line).substr(std::size(kKeyCrop) - 1));
    } else if (StartsWith(line, kKeyRotate)) {
      size_t at = std::size(kKeyRotate) - 1;
      char16_t c = at < line.size() ? line[at] : u'\0';
      Rec.Rotate = c >= u'0' && c <= u'9' ? c - u'0' : 0;
    } else if (StartsWith(line, kKeyStar)) {
      size_t at = std::size(kKeyStar) - 1;
      Rec.Star = at < line.size() && line[at] == u'y';
    }
  }
}
