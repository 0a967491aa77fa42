// Shooting-data text and IPTC caption of a photo file.
#include "app/ShootingData.h"

#include "imaging/metadata/ExifInfo.h"
#include "imaging/metadata/IPTC.h"
#include "imaging/metadata/JPEGMetadata.h"
#include "model/AppFolders.h"
#include "model/Routines.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"

namespace {
constexpr char16_t kCRLF[] = u"\r\n";

String DecimalText(double value) { return FloatToStr(value); }
}  // namespace

String ReadIptcCaption(const String& FileName) {
  try {
    TIPTCData iptc;
    iptc.LoadFromJPEG(FileName);
    // The reader decodes the caption (UTF-8 when valid, else the system code page) once.
    return Trim(iptc.CaptionOrAbstract());
  } catch (...) {
    return {};
  }
}

String BuildExifMemoText(const String& FileName) {
  // A restored file is named after its backup entry: the folder macro at its front is no part of
  // the name the user knows, as the album tree and the photo list show it.
  const String fileLine = u"ファイル: " + WithoutFolderMacro(ExtractFileName(FileName)) + kCRLF;
  try {
    TExifInfo exif;
    if (!exif.IsExif(FileName)) return {};
    TIPTCData iptc;
    ReadJPEGMetadata(FileName, exif, iptc);
    const String make = exif.TagExists(271, eiTIFF) ? Trim(exif.Make()) : String();
    const String model = exif.TagExists(272, eiTIFF) ? Trim(exif.Model()) : String();
    const String camera = MakeCameraName(make, model);
    String comment;
    if (String user = Trim(exif.UserComment()); !user.empty()) comment += user + kCRLF;
    if (String caption = Trim(iptc.CaptionOrAbstract()); !caption.empty()) comment += caption + kCRLF;
    String text;
    if (!comment.empty()) text = u"コメント: " + comment;
    text += fileLine;
    if (exif.TagExists(36867, eiExif))
      text += u"日時: " + FormatDateTime(u"yyyy/mm/dd hh:nn:ss", exif.DateTimeOriginal()) + kCRLF;
    text += u"カメラ: " + camera + kCRLF;
    if (exif.TagExists(33434, eiExif)) text += u"露光時間: " + exif.ExposureTime().Text() + u"s " + kCRLF;
    if (exif.TagExists(33437, eiExif)) text += u"絞り: f/" + DecimalText(exif.FNumber().Value()) + kCRLF;
    if (exif.TagExists(37386, eiExif))
      text += u"焦点距離: " + DecimalText(exif.FocalLength().Value()) + u"mm" + kCRLF;
    if (exif.TagExists(34855, eiExif) && exif.ISOSpeedRatingCount() > 0)
      text += u"ISO: " + IntToStr(exif.GetISOSpeedRatings(exif.ISOSpeedRatingCount() - 1)) + kCRLF;
    if (exif.TagExists(34850, eiExif)) text += u"露光制御: " + exif.ExposureProgramText() + kCRLF;
    if (exif.TagExists(37383, eiExif)) text += u"測光モード: " + exif.MeteringModeText() + kCRLF;
    return text;
  } catch (...) {
    return fileLine;
  }
}
