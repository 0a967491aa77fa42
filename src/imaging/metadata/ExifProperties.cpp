// The typed properties of TExifInfo: accessors, value texts, dates, user comment and setters.
#include "imaging/metadata/ExifInfo.h"

#include "platform/runtime/String.h"

#include <cmath>
#include <cstdio>

namespace {

// Texts of enumerated values, kept together.
struct TValueText {
  // The number as stored in the tag. The tables have gaps, such as 3 to 17 in the light sources,
  // so TextOfValue searches for this number and never uses it as an index.
  int value;
  const char* text;
};

constexpr TValueText kColorSpaceTexts[] = {{1, "sRGB"}, {65535, "Uncalibrated"}};
constexpr TValueText kCompressionTexts[] = {{1, "非圧縮"}, {6, "JPEG"}};
constexpr TValueText kPhotometricTexts[] = {{2, "RGB"}, {6, "YCbCr"}};
constexpr TValueText kResolutionUnitTexts[] = {{2, "インチ"}, {3, "センチメートル"}};
// Value 0 has an entry here and in none of the other tables. An exposure program of 0 therefore
// gets a text, while a metering mode of 0 comes out as an empty string.
constexpr TValueText kExposureProgramTexts[] = {
    {0, "未定義"}, {1, "マニュアル"}, {2, "ノーマルプログラム"}, {3, "露出優先"}, {4, "シャッタ優先"},
    {5, "creativeプログラム"}, {6, "actionプログラム"}, {7, "ポートレイトモード"}, {8, "ランドスケープモード"}};
constexpr TValueText kMeteringModeTexts[] = {{1, "平均"}, {2, "中央重点"}, {3, "スポット"}, {4, "マルチスポット"},
                                            {5, "分割測光"}, {6, "部分測光"}, {255, "その他"}};
constexpr TValueText kLightSourceTexts[] = {
    {1, "昼光"}, {2, "蛍光灯"}, {3, "タングステン"}, {17, "標準光 A"}, {18, "標準光 B"},
    {19, "標準光 C"}, {20, "D55"}, {21, "D65"}, {22, "D75"}, {255, "その他"}};
constexpr TValueText kSensingMethodTexts[] = {
    {1, "未定義"}, {2, "単チップカラーセンサ"}, {3, "2チップカラーセンサ"}, {4, "3チップカラーセンサ"},
    {5, "色順次カラーセンサ"}, {7, "3線リニアセンサ"}, {8, "色順次リニアセンサ"}};

// Binds the table by reference to its array type, so N is deduced and a new row needs no count to
// be updated. A value without a row gives an empty string and raises no error: compression 6 gives
// "JPEG", compression 7 gives nothing.
template <std::size_t N>
String TextOfValue(const TValueText (&table)[N], int value) {
  for (const TValueText& t : table)
    if (t.value == value) return U(t.text);
  return String();
}

// Tests for characters that need more than eight bits, which is a wider range than ASCII. U+00E9
// passes and U+3042 does not. Callers turn a true result into EXIF_ERR_NOT_ASCII before anything
// is stored.
bool HasWideChar(StringView s) {
  for (char16_t c : s)
    if (c >= 256) return true;
  return false;
}

constexpr std::uint16_t tagUserComment = 0x9286;

}  // namespace

// --- Accessor rules -----------------------------------------------------------------------

const TEntryItem* TExifInfo::Entry(std::uint16_t tag, TExifIFD ifd, bool thumbnail) const {
  // Main image and thumbnail keep separate lists, so the same tag and IFD can exist in both. The
  // result is null when the tag is absent, and each caller decides whether that is an error or
  // means a default.
  return (thumbnail ? FThmEntrys : FEntrys).Find(tag, ifd);
}

// Reads the first rational of a tag into the one FRationalValue object and returns a reference to
// that object. The next rational property read overwrites it, so a caller that needs two of them,
// say FNumber and ExposureTime, must take the numbers out of the first before asking for the
// second.
TExifRational& TExifInfo::RationalOf(std::uint16_t tag, TExifIFD ifd, bool thumbnail) {
  const TEntryItem* e = Entry(tag, ifd, thumbnail);
  // These zeros are what a missing tag leaves in FRationalValue when DoError returns instead of
  // throwing, so code that divides by the denominator has to expect 0/0.
  std::int32_t n = 0, d = 0;
  if (!e)
    DoError(EXIF_ERR_TAG_MISSING);
  else if (!e->GetRationalData(0, n, d))
    DoError(EXIF_ERR_STREAM);
  FRationalValue->SetValue(n, d);
  return *FRationalValue;
}

// Works like RationalOf and shares its result object, but a missing tag is no error here: the
// resolution then reads as 72/1. That fits ResolutionUnit and ThmResolutionUnit, which fall back
// to 2, the inch. A tag that is present but can't be read as a rational still reports
// EXIF_ERR_STREAM.
TExifRational& TExifInfo::ResolutionOf(std::uint16_t tag, bool thumbnail) {
  const TEntryItem* e = Entry(tag, eiTIFF, thumbnail);
  std::int32_t n = 72, d = 1;
  if (e && !e->GetRationalData(0, n, d)) DoError(EXIF_ERR_STREAM);
  FRationalValue->SetValue(n, d);
  return *FRationalValue;
}

// A missing tag is reported through DoError, and 0 is returned if that call comes back. The index
// picks one element of a tag with several values and is handed on without a range check here.
int TExifInfo::ShortOf(std::uint16_t tag, TExifIFD ifd, int index, bool thumbnail) {
  const TEntryItem* e = Entry(tag, ifd, thumbnail);
  if (!e) {
    DoError(EXIF_ERR_TAG_MISSING);
    return 0;
  }
  return e->GetUShortData(index);
}

// For tags that may be written in either width, such as the image dimensions. The format stored in
// the entry chooses the getter, and any format other than these two is reported as EXIF_ERR_STREAM
// with 0 as the result.
int TExifInfo::ShortOrLongOf(std::uint16_t tag, TExifIFD ifd, bool thumbnail) {
  const TEntryItem* e = Entry(tag, ifd, thumbnail);
  if (!e) {
    DoError(EXIF_ERR_TAG_MISSING);
    return 0;
  }
  if (e->Format() == efShort) return e->GetUShortData(0);
  if (e->Format() == efLong) return static_cast<int>(e->GetULongData(0));
  DoError(EXIF_ERR_STREAM);
  return 0;
}

// The required flag decides how an absent tag is treated. With false the caller just gets an empty
// string, which can't be told apart from a tag with empty text; with true the absence goes through
// DoError first.
String TExifInfo::TextOf(std::uint16_t tag, TExifIFD ifd, bool required, bool thumbnail) {
  const TEntryItem* e = Entry(tag, ifd, thumbnail);
  if (!e) {
    if (required) DoError(EXIF_ERR_TAG_MISSING);
    return String();
  }
  return e->GetStringData();
}

// Looks in the GPS IFD, where the reference letters such as N or S are kept as short texts. An
// empty text gives the null character, so s[0] is not relied on for content that isn't there.
char16_t TExifInfo::CharOf(std::uint16_t tag) {
  String s = TextOf(tag, eiGPS, true);
  return s.empty() ? u'\0' : s[0];
}

const std::string& TExifInfo::BytesOf(std::uint16_t tag, TExifIFD ifd) {
  // Being static, this string outlives the call, so the reference returned for a missing or
  // differently typed tag stays valid.
  static const std::string kNone;
  const TEntryItem* e = Entry(tag, ifd);
  if (!e) {
    DoError(EXIF_ERR_TAG_MISSING);
    return kNone;
  }
  // An entry with another format counts as having no bytes and raises no error, unlike an absent
  // entry, which is reported above.
  return e->Format() == efUndefined ? e->RawData() : kNone;
}

String TExifInfo::VersionOf(std::uint16_t tag, TExifIFD ifd) {
  String s;
  // Each byte becomes one character, so the four bytes 30 32 32 30 read as "0220". The step
  // through uint8_t stops sign extension where char is signed: byte E9 becomes U+00E9 and not
  // U+FFE9.
  for (char c : BytesOf(tag, ifd)) s += static_cast<char16_t>(static_cast<std::uint8_t>(c));
  return s;
}

// --- Main list ----------------------------------------------------------------------------

TExifRational& TExifInfo::ApertureValue() { return RationalOf(0x9202, eiExif); }
TExifRational& TExifInfo::CompressedBitsPerPixel() { return RationalOf(0x9102, eiExif); }
TExifRational& TExifInfo::ExposureIndex() { return RationalOf(0xA215, eiExif); }
TExifRational& TExifInfo::ExposureTime() { return RationalOf(0x829A, eiExif); }
TExifRational& TExifInfo::FlashEnergy() { return RationalOf(0xA20B, eiExif); }
TExifRational& TExifInfo::FNumber() { return RationalOf(0x829D, eiExif); }
TExifRational& TExifInfo::FocalLength() { return RationalOf(0x920A, eiExif); }
TExifRational& TExifInfo::FocalPlaneXResolution() { return RationalOf(0xA20E, eiExif); }
TExifRational& TExifInfo::FocalPlaneYResolution() { return RationalOf(0xA20F, eiExif); }
TExifRational& TExifInfo::MaxApatureValue() { return RationalOf(0x9205, eiExif); }
TExifRational& TExifInfo::SubjectDistance() { return RationalOf(0x9206, eiExif); }
TExifRational& TExifInfo::GPSAltitude() { return RationalOf(0x6, eiGPS); }
TExifRational& TExifInfo::GPSDestBearing() { return RationalOf(0x18, eiGPS); }
TExifRational& TExifInfo::GPSDestDistance() { return RationalOf(0x1A, eiGPS); }
TExifRational& TExifInfo::GPSDOP() { return RationalOf(0xB, eiGPS); }
TExifRational& TExifInfo::GPSImgDirection() { return RationalOf(0x11, eiGPS); }
TExifRational& TExifInfo::GPSSpeed() { return RationalOf(0xD, eiGPS); }
TExifRational& TExifInfo::GPSTrack() { return RationalOf(0xF, eiGPS); }
TExifRational& TExifInfo::BrightnessValue() { return RationalOf(0x9203, eiExif); }
TExifRational& TExifInfo::ExposureBiasValue() { return RationalOf(0x9204, eiExif); }
TExifRational& TExifInfo::ShutterSpeedValue() { return RationalOf(0x9201, eiExif); }
// Both resolutions go through ResolutionOf and so hand out the same object. Reading YResolution
// changes what a reference kept from XResolution shows.
TExifRational& TExifInfo::XResolution() { return ResolutionOf(0x11A, false); }
TExifRational& TExifInfo::YResolution() { return ResolutionOf(0x11B, false); }

int TExifInfo::ColorSpace() { return ShortOf(0xA001, eiExif); }
int TExifInfo::Compression() { return ShortOf(0x103, eiTIFF); }
int TExifInfo::ExposureProgram() { return ShortOf(0x8822, eiExif); }
int TExifInfo::FlashValue() { return ShortOf(0x9209, eiExif); }
int TExifInfo::MeteringMode() { return ShortOf(0x9207, eiExif); }
int TExifInfo::Photometric() { return ShortOf(0x106, eiTIFF); }
int TExifInfo::SensingMethod() { return ShortOf(0xA217, eiExif); }
// ISOSpeedRatingCount gives the number of elements; valid indexes run from 0 to that count less
// one.
int TExifInfo::GetISOSpeedRatings(int index) { return ShortOf(0x8827, eiExif, index); }
// One tag holds both coordinates, X as element 0 and Y as element 1.
int TExifInfo::SubjectLocationX() { return ShortOf(0xA214, eiExif, 0); }
int TExifInfo::SubjectLocationY() { return ShortOf(0xA214, eiExif, 1); }

// An absent tag gives 0 without an error. As the light source table has no row for 0,
// LightSourceText is then empty.
int TExifInfo::LightSource() {
  const TEntryItem* e = Entry(0x9208, eiExif);
  return e ? e->GetUShortData(0) : 0;
}

int TExifInfo::FocalPlaneResolutionUnit() {
  const TEntryItem* e = Entry(0xA210, eiExif);
  int v = e ? e->GetUShortData(0) : 0;
  // A stored 0 is treated like a missing tag, and both become 2, the inch.
  // FocalPlaneResolutionUnitText therefore shows a unit in either case.
  return v == 0 ? 2 : v;
}

int TExifInfo::GPSAltitudeRef() {
  const TEntryItem* e = Entry(0x5, eiGPS);
  return e ? e->GetUByteData(0) : 0;
}

// These texts are optional: an absent tag reads as empty and raises no error. The group from
// ImageDescription on passes true and reports the absence.
String TExifInfo::Artist() { return TextOf(0x13B, eiTIFF, false); }
String TExifInfo::Copyright() { return TextOf(0x8298, eiTIFF, false); }
String TExifInfo::DateTimeText() { return TextOf(0x132, eiTIFF, false); }
String TExifInfo::DateTimeOriginalText() { return TextOf(0x9003, eiExif, false); }
String TExifInfo::DateTimeDigitizedText() { return TextOf(0x9004, eiExif, false); }
String TExifInfo::Make() { return TextOf(0x10F, eiTIFF, false); }
String TExifInfo::Model() { return TextOf(0x110, eiTIFF, false); }
String TExifInfo::Software() { return TextOf(0x131, eiTIFF, false); }
String TExifInfo::ImageDescription() { return TextOf(0x10E, eiTIFF, true); }
String TExifInfo::SpectralSensivity() { return TextOf(0x8824, eiExif, true); }
String TExifInfo::RelatedSoundFile() { return TextOf(0xA004, eiExif, true); }
String TExifInfo::GPSMapDatum() { return TextOf(0x12, eiGPS, true); }
String TExifInfo::GPSSatellites() { return TextOf(0x8, eiGPS, true); }
String TExifInfo::InteroperabilityIndex() { return TextOf(0x1, eiInteroperability, true); }
String TExifInfo::RelatedImageFileFormat() { return TextOf(0x1000, eiInteroperability, true); }

char16_t TExifInfo::GPSLatitudeRef() { return CharOf(0x1); }
char16_t TExifInfo::GPSLongitudeRef() { return CharOf(0x3); }
char16_t TExifInfo::GPSStatus() { return CharOf(0x9); }
char16_t TExifInfo::GPSMeasureMode() { return CharOf(0xA); }
char16_t TExifInfo::GPSSpeedRef() { return CharOf(0xC); }
char16_t TExifInfo::GPSTrackRef() { return CharOf(0xE); }
char16_t TExifInfo::GPSImgDirectionRef() { return CharOf(0x10); }
char16_t TExifInfo::GPSDestLatitudeRef() { return CharOf(0x13); }
char16_t TExifInfo::GPSDestLongitudeRef() { return CharOf(0x15); }
char16_t TExifInfo::GPSDestBearingRef() { return CharOf(0x17); }
char16_t TExifInfo::GPSDestDistanceRef() { return CharOf(0x19); }

String TExifInfo::ExifVersion() { return VersionOf(0x9000, eiExif); }
String TExifInfo::FlashPixVersion() { return VersionOf(0xA000, eiExif); }
String TExifInfo::InteroperabilityVersion() { return VersionOf(0x2, eiInteroperability); }

// Turns each component byte into its channel name and joins the names. The bytes 1, 2, 3, 0 give
// "YCbCr" followed by one space, because 0 maps to a blank.
String TExifInfo::ComponentsConfigurationText() {
  static const char16_t* const kNames[] = {u" ", u"Y", u"Cb", u"Cr", u"R", u"G", u"B"};
  String s;
  for (char c : BytesOf(0x9101, eiExif)) {
    // The unsigned value makes the range test below sufficient. As a signed char, byte FF would be
    // -1, pass the test for at most 6 and index in front of the array.
    auto b = static_cast<std::uint8_t>(c);
    s += b <= 6 ? kNames[b] : u" ";
  }
  return s;
}

// Uses the first raw byte whatever the entry's format. An absent tag or one without data gives 3,
// and SceneType gives 1 in the same cases; neither calls DoError.
int TExifInfo::FileSource() {
  const TEntryItem* e = Entry(0xA300, eiExif);
  return e && !e->RawData().empty() ? static_cast<std::uint8_t>(e->RawData()[0]) : 3;
}

int TExifInfo::SceneType() {
  const TEntryItem* e = Entry(0xA301, eiExif);
  return e && !e->RawData().empty() ? static_cast<std::uint8_t>(e->RawData()[0]) : 1;
}

// The IFD pointers give 0 when the tag is absent, so callers must read 0 as no such directory and
// not as an offset to follow.
std::uint32_t TExifInfo::ExifIFDPointer() {
  const TEntryItem* e = Entry(0x8769, eiTIFF);
  return e ? e->GetULongData(0) : 0;
}

std::uint32_t TExifInfo::GPSInfoIFDPointer() {
  const TEntryItem* e = Entry(0x8825, eiTIFF);
  return e ? e->GetULongData(0) : 0;
}

std::uint32_t TExifInfo::InteroperabilityIFDPointer() {
  const TEntryItem* e = Entry(0xA005, eiExif);
  return e ? e->GetULongData(0) : 0;
}

int TExifInfo::PixelXDimension() { return ShortOrLongOf(0xA002, eiExif); }
int TExifInfo::PixelYDimension() { return ShortOrLongOf(0xA003, eiExif); }
int TExifInfo::RowsPerStrip() { return ShortOrLongOf(0x116, eiTIFF); }
int TExifInfo::RelatedImageWidth() { return ShortOrLongOf(0x1001, eiInteroperability); }
int TExifInfo::RelatedImageLength() { return ShortOrLongOf(0x1002, eiInteroperability); }

// The tag wins over the size held in FJpegWidth, which serves only when the tag is absent. A tag
// in an unexpected format doesn't fall back to it; ShortOrLongOf reports that as an error.
int TExifInfo::ImageWidth() {
  if (!Entry(0x100, eiTIFF)) return FJpegWidth;
  return ShortOrLongOf(0x100, eiTIFF);
}

int TExifInfo::ImageLength() {
  const TEntryItem* e = Entry(0x101, eiTIFF);
  if (!e) return FJpegHeight;
  if (e->Format() == efShort) return e->GetUShortData(0);
  if (e->Format() == efLong) return static_cast<int>(e->GetULongData(0));
  // A tag that is neither short nor long gives 0 here without a DoError call.
  return 0;
}

int TExifInfo::ISOSpeedRatingCount() {
  const TEntryItem* e = Entry(0x8827, eiExif);
  return e ? e->DataCount() : 0;
}

int TExifInfo::StripOffsetsCount() {
  const TEntryItem* e = Entry(0x111, eiTIFF);
  return e ? e->DataCount() : 0;
}

int TExifInfo::StripByteCountsCount() {
  const TEntryItem* e = Entry(0x117, eiTIFF);
  return e ? e->DataCount() : 0;
}

// Without the tag the image counts as upright. Stored numbers up to 8 are cast straight to the
// enum, so its enumerators must keep the numbering used in the tag. A larger number, say 9,
// becomes eoReserved.
TExifOrientation TExifInfo::OrientationOf(bool thumbnail) {
  const TEntryItem* e = Entry(0x112, eiTIFF, thumbnail);
  if (!e) return eoTopLeft;
  int v = e->GetUShortData(0);
  return v <= 8 ? static_cast<TExifOrientation>(v) : eoReserved;
}

TExifPlanarConfiguration TExifInfo::PlanarConfigurationOf(bool thumbnail) {
  const TEntryItem* e = Entry(0x11C, eiTIFF, thumbnail);
  // The default of 1 makes an absent tag read as pcChunkey, so pcReserved means that a number
  // other than 1 or 2 was really stored.
  int v = e ? e->GetUShortData(0) : 1;
  return v == 1 ? pcChunkey : v == 2 ? pcPlanar : pcReserved;
}

// The tag holds two numbers, the horizontal and then the vertical subsampling factor. The pair 2,1
// is 4:2:2 and 2,2 is 4:2:0. Other pairs, 1,1 among them, give ssReserved, which is also the
// result for a missing tag once DoError returns.
TExifSubSampling TExifInfo::SubSamplingOf(bool thumbnail) {
  const TEntryItem* e = Entry(0x212, eiTIFF, thumbnail);
  if (!e) {
    DoError(EXIF_ERR_TAG_MISSING);
    return ssReserved;
  }
  int h = e->GetUShortData(0), v = e->GetUShortData(1);
  if (h == 2 && v == 1) return ss422;
  if (h == 2 && v == 2) return ss420;
  return ssReserved;
}

TExifOrientation TExifInfo::Orientation() { return OrientationOf(false); }
TExifPlanarConfiguration TExifInfo::PlanarConfiguration() { return PlanarConfigurationOf(false); }
TExifSubSampling TExifInfo::YCbCrSubSampling() { return SubSamplingOf(false); }

TExifYCbCrPositioning TExifInfo::YCbCrPositioning() {
  const TEntryItem* e = Entry(0x213, eiTIFF);
  // For the main image an absent tag means centered. ThmYCbCrPositioning treats the same absence
  // as an error and gives epReserved.
  int v = e ? e->GetUShortData(0) : 1;
  return v == 1 ? epCentered : v == 2 ? epCosited : epReserved;
}

int TExifInfo::ResolutionUnit() {
  const TEntryItem* e = Entry(0x128, eiTIFF);
  return e ? e->GetUShortData(0) : 2;
}

int TExifInfo::SamplesPerPixel() {
  const TEntryItem* e = Entry(0x115, eiTIFF);
  return e ? e->GetUShortData(0) : 3;
}

// Sub-seconds are stored as text, not as a number. A missing tag and a text that isn't an integer
// report different error codes, though both give 0 if DoError returns, so the value alone doesn't
// show which case occurred.
int TExifInfo::SubsecOf(std::uint16_t tag) {
  const TEntryItem* e = Entry(tag, eiExif);
  if (!e) {
    DoError(EXIF_ERR_TAG_MISSING);
    return 0;
  }
  int v = 0;
  if (!TryStrToInt(e->GetStringData(), v)) {
    DoError(EXIF_ERR_DATE);
    return 0;
  }
  return v;
}

int TExifInfo::SubsecTime() { return SubsecOf(0x9290); }
int TExifInfo::SubsecTimeOriginal() { return SubsecOf(0x9291); }
int TExifInfo::SubsecTimeDigitized() { return SubsecOf(0x9292); }

String TExifInfo::ColorSpaceText() { return TextOfValue(kColorSpaceTexts, ColorSpace()); }
String TExifInfo::CompressionText() { return TextOfValue(kCompressionTexts, Compression()); }
String TExifInfo::PhotometricText() { return TextOfValue(kPhotometricTexts, Photometric()); }
String TExifInfo::ResolutionUnitText() { return TextOfValue(kResolutionUnitTexts, ResolutionUnit()); }
String TExifInfo::FocalPlaneResolutionUnitText() {
  return TextOfValue(kResolutionUnitTexts, FocalPlaneResolutionUnit());
}
String TExifInfo::ExposureProgramText() { return TextOfValue(kExposureProgramTexts, ExposureProgram()); }
String TExifInfo::MeteringModeText() { return TextOfValue(kMeteringModeTexts, MeteringMode()); }
String TExifInfo::LightSourceText() { return TextOfValue(kLightSourceTexts, LightSource()); }
String TExifInfo::SensingMethodText() { return TextOfValue(kSensingMethodTexts, SensingMethod()); }

// Bit 0 of the flash value tells whether the flash fired; the bits above it carry other details.
// FlashReturn reads two of them.
bool TExifInfo::Flash() { return (FlashValue() & 1) != 0; }

TExifFlashReturn TExifInfo::FlashReturn() {
  static constexpr TExifFlashReturn kReturns[] = {frNoDetector, frReserved, frUndetect, frDetect};
  // Bits 1 and 2 select the entry, and the mask keeps the index within the four. A flash value of
  // 7 is binary 111, which gives index 3 and frDetect; a value of 5 gives index 2 and frUndetect.
  return kReturns[(FlashValue() >> 1) & 3];
}

// The tag holds the shutter speed as a base 2 logarithm of 1/t, so the time is 2 to the power of
// minus the value. A value of 7 gives 1/128 of a second.
double TExifInfo::ShutterSpeedTime() { return 1.0 / std::pow(2.0, ShutterSpeedValue().Value()); }

// The aperture tag counts in steps of the square root of 2, so a value of 4 gives F4 and a value
// of 5 about F5.7.
double TExifInfo::MinFNumber() { return std::pow(std::sqrt(2.0), MaxApatureValue().Value()); }

// --- Dates --------------------------------------------------------------------------------

TDateTime TExifInfo::DateOf(const String& text) {
  auto dateError = [] { return EExifError(EXIF_ERR_DATE, u"TExifInfo: " + ExifErrorText(EXIF_ERR_DATE)); };
  if (text.find(u':') == String::npos) throw dateError();
  // Start and length of each field, counted from 1. In "2024:05:17 08:30:00" the month is the two
  // characters from position 6 and the hour the two from position 12. The separators themselves
  // are not checked.
  static constexpr int kFields[6][2] = {{1, 4}, {6, 2}, {9, 2}, {12, 2}, {15, 2}, {18, 2}};
  int v[6];
  for (int i = 0; i < 6; ++i) {
    // The default 0xFFFF marks a field that isn't a number, and it can't come from a valid field
    // of at most four digits. Because the test below looks at the low 16 bits, a field reading
    // "-1" is rejected too.
    v[i] = StrToIntDef(Trim(Copy(text, kFields[i][0], kFields[i][1])), 0xFFFF);
    if ((v[i] & 0xFFFF) == 0xFFFF) throw dateError();
  }
  return EncodeDate(v[0], v[1], v[2]) + EncodeTime(v[3], v[4], v[5], 0);
}

TDateTime TExifInfo::DateTime() { return DateOf(DateTimeText()); }
TDateTime TExifInfo::DateTimeOriginal() { return DateOf(DateTimeOriginalText()); }
TDateTime TExifInfo::DateTimeDigitized() { return DateOf(DateTimeDigitizedText()); }
TDateTime TExifInfo::ThmDateTime() { return DateOf(ThmDateTimeText()); }

// --- User comment -------------------------------------------------------------------------

TExifUserCommentStyle TExifInfo::UserCommentStyle() {
  const TEntryItem* e = Entry(tagUserComment, eiExif);
  if (!e) return ucUnknown;
  // The first eight bytes name the character code, padded with nulls. Dropping the nulls leaves a
  // plain word to compare. If nothing remains, the code is undefined, which also covers an entry
  // with no data; an absent entry was answered with ucUnknown above.
  String code;
  const std::string& raw = e->RawData();
  for (std::size_t i = 0; i < 8 && i < raw.size(); ++i)
    if (raw[i] != '\0') code += static_cast<char16_t>(static_cast<std::uint8_t>(raw[i]));
  if (code.empty()) return ucUndefined;
  if (SameText(code, u"UNICODE")) return ucUnicode;
  if (SameText(code, u"JIS")) return ucJIS;
  if (SameText(code, u"ASCII")) return ucAscii;
  return ucUnknown;
}

String TExifInfo::UserComment() {
  const TEntryItem* e = Entry(tagUserComment, eiExif);
  if (!e) return String();
  const std::string& raw = e->RawData();
  // The text starts after the eight code bytes. The size test is needed because substr throws when
  // the start lies beyond the end of the string.
  std::string body = raw.size() > 8 ? raw.substr(8) : std::string();
  switch (UserCommentStyle()) {
    case ucJIS:
      // Text ends at the first null, if there is one. Without a null, find gives npos and substr
      // keeps the whole body.
      return DecodeCodePage(body.substr(0, body.find('\0')), "ISO-2022-JP");
    case ucUnicode: {
      // Big-endian is assumed until a byte order mark says otherwise. The mark is read as a
      // big-endian word, so FF FE appears as 0xFFFE and means little-endian. For FF FE 41 00 the
      // loop starts at offset 2 and gives "A", just as it does for FE FF 00 41.
      bool bigEndian = true;
      std::size_t at = 0;
      if (body.size() >= 2) {
        auto mark = static_cast<std::uint16_t>(static_cast<std::uint8_t>(body[0]) << 8 |
                                               static_cast<std::uint8_t>(body[1]));
        if (mark == 0xFFFE || mark == 0xFEFF) {
          bigEndian = mark == 0xFEFF;
          at = 2;
        }
      }
      String s;
      // Testing at + 1 keeps both bytes of a pair in range and drops an odd last byte.
      for (; at + 1 < body.size(); at += 2) {
        auto hi = static_cast<std::uint8_t>(body[bigEndian ? at : at + 1]);
        auto lo = static_cast<std::uint8_t>(body[bigEndian ? at + 1 : at]);
        s += static_cast<char16_t>(hi << 8 | lo);
      }
      return s;
    }
    default:
      // ASCII, undefined and unknown codes share this path, and the body is converted whole, nulls
      // included.
      return AnsiToString(body);
  }
}

// Builds the eight code bytes plus the encoded text and replaces the entry's data in one step.
// Text with wide characters is refused for ucAscii before the entry is touched, so the old comment
// survives that error.
void TExifInfo::WriteUserComment(StringView comment, TExifUserCommentStyle code) {
  if (code == ucAscii && HasWideChar(comment)) {
    DoError(EXIF_ERR_NOT_ASCII);
    return;
  }
  // There is no code word to write for an unknown style, so it is stored with eight null bytes.
  // UserCommentStyle will read the entry back as ucUndefined.
  if (code == ucUnknown) code = ucUndefined;
  std::string bytes;
  switch (code) {
    case ucAscii:
      // The explicit length of 8 is needed because a string built from the bare literal would stop
      // at its first null and lose the padding, shifting the text that UserComment expects at
      // offset 8.
      bytes = std::string("ASCII\0\0\0", 8) + StringToAnsi(comment);
      break;
    case ucJIS:
      bytes = std::string("JIS\0\0\0\0\0", 8) + EncodeCodePage(comment, "ISO-2022-JP");
      break;
    case ucUnicode:
      // The mark FF FE declares the little-endian text after it. Without the mark UserComment
      // would take the text as big-endian and swap the bytes of each character.
      bytes = std::string("UNICODE\0", 8) + "\xFF\xFE" + StringToUtf16LE(comment);
      break;
    default:
      bytes = std::string(8, '\0') + StringToAnsi(comment);
      break;
  }
  EntryForWrite(tagUserComment, eiExif, false, efUndefined).SetUndefinedData(std::move(bytes));
}

// Keeps the code of the existing comment. A comment stored as ASCII thus refuses Japanese text,
// while one stored as UNICODE takes it. With no comment yet, the style is ucUnknown and the text
// is written as undefined; call WriteUserComment to choose another code.
void TExifInfo::SetUserComment(StringView value) { WriteUserComment(value, UserCommentStyle()); }

// --- Thumbnail list -----------------------------------------------------------------------

String TExifInfo::ThmArtist() { return TextOf(0x13B, eiTIFF, true, true); }
String TExifInfo::ThmCopyright() { return TextOf(0x8298, eiTIFF, true, true); }
String TExifInfo::ThmImageDescription() { return TextOf(0x10E, eiTIFF, true, true); }
String TExifInfo::ThmMake() { return TextOf(0x10F, eiTIFF, true, true); }
String TExifInfo::ThmModel() { return TextOf(0x110, eiTIFF, true, true); }
String TExifInfo::ThmSoftware() { return TextOf(0x131, eiTIFF, true, true); }
// The thumbnail date is the one thumbnail text read as optional. Its absence gives an empty string
// here, and ThmDateTime then throws because it finds no colon.
String TExifInfo::ThmDateTimeText() { return TextOf(0x132, eiTIFF, false, true); }
String TExifInfo::ThmInteroperabilityIndex() { return TextOf(0x1, eiInteroperability, true, true); }
int TExifInfo::ThmCompression() { return ShortOf(0x103, eiTIFF, 0, true); }
int TExifInfo::ThmPhotometric() { return ShortOf(0x106, eiTIFF, 0, true); }
String TExifInfo::ThmCompressionText() { return TextOfValue(kCompressionTexts, ThmCompression()); }
String TExifInfo::ThmPhotometricText() { return TextOfValue(kPhotometricTexts, ThmPhotometric()); }
int TExifInfo::ThmImageWidth() { return ShortOrLongOf(0x100, eiTIFF, true); }
int TExifInfo::ThmImageLength() { return ShortOrLongOf(0x101, eiTIFF, true); }
int TExifInfo::ThmRowsPerStrip() { return ShortOrLongOf(0x116, eiTIFF, true); }

// The offset and the length of the embedded JPEG are treated as mandatory, in contrast to the IFD
// pointers: absence is reported first, and 0 follows if DoError returns.
std::uint32_t TExifInfo::ThmJPEGInterchangeFormat() {
  const TEntryItem* e = Entry(0x201, eiTIFF, true);
  if (!e) DoError(EXIF_ERR_TAG_MISSING);
  return e ? e->GetULongData(0) : 0;
}

std::uint32_t TExifInfo::ThmJPEGInterchangeFormatLength() {
  const TEntryItem* e = Entry(0x202, eiTIFF, true);
  if (!e) DoError(EXIF_ERR_TAG_MISSING);
  return e ? e->GetULongData(0) : 0;
}

TExifRational& TExifInfo::ThmXResolution() { return ResolutionOf(0x11A, true); }
TExifRational& TExifInfo::ThmYResolution() { return ResolutionOf(0x11B, true); }

int TExifInfo::ThmResolutionUnit() {
  const TEntryItem* e = Entry(0x128, eiTIFF, true);
  return e ? e->GetUShortData(0) : 2;
}

String TExifInfo::ThmResolutionUnitText() { return TextOfValue(kResolutionUnitTexts, ThmResolutionUnit()); }

int TExifInfo::ThmSamplesPerPixel() {
  const TEntryItem* e = Entry(0x115, eiTIFF, true);
  return e ? e->GetUShortData(0) : 3;
}

TExifOrientation TExifInfo::ThmOrientation() { return OrientationOf(true); }
TExifPlanarConfiguration TExifInfo::ThmPlanarConfiguration() { return PlanarConfigurationOf(true); }
TExifSubSampling TExifInfo::ThmYCbCrSubSampling() { return SubSamplingOf(true); }

TExifYCbCrPositioning TExifInfo::ThmYCbCrPositioning() {
  const TEntryItem* e = Entry(0x213, eiTIFF, true);
  if (!e) {
    DoError(EXIF_ERR_TAG_MISSING);
    return epReserved;
  }
  int v = e->GetUShortData(0);
  return v == 1 ? epCentered : v == 2 ? epCosited : epReserved;
}

int TExifInfo::ThmStripOffsetsCount() {
  const TEntryItem* e = Entry(0x111, eiTIFF, true);
  return e ? e->DataCount() : 0;
}

int TExifInfo::ThmStripByteCountsCount() {
  const TEntryItem* e = Entry(0x117, eiTIFF, true);
  return e ? e->DataCount() : 0;
}

std::uint32_t TExifInfo::ThmExifIFDPointer() {
  const TEntryItem* e = Entry(0x8769, eiTIFF, true);
  return e ? e->GetULongData(0) : 0;
}

std::uint32_t TExifInfo::ThmInteroperabilityIFDPointer() {
  const TEntryItem* e = Entry(0xA005, eiExif, true);
  return e ? e->GetULongData(0) : 0;
}

// --- Setters ------------------------------------------------------------------------------

TEntryItem& TExifInfo::EntryForWrite(std::uint16_t tag, TExifIFD ifd, bool thumbnail, std::uint8_t format) {
  TEntryItems& list = thumbnail ? FThmEntrys : FEntrys;
  if (TEntryItem* e = list.Find(tag, ifd)) {
    e->Clear();
    return *e;
  }
  TEntryItem& e = list.Add();
  e.SetTag(tag);
  e.SetIFDNumber(ifd);
  if (format == efAscii)
    e.SetAsciiData(std::string());
  else
    e.SetUndefinedData(std::string());
  return e;
}

// Validation comes before EntryForWrite, since that call clears the entry. A refused text
// therefore leaves the old value in place and creates no new entry.
void TExifInfo::StoreText(std::uint16_t tag, TExifIFD ifd, bool thumbnail, StringView value, bool checkAscii) {
  if (checkAscii && HasWideChar(value)) {
    DoError(EXIF_ERR_NOT_ASCII);
    return;
  }
  EntryForWrite(tag, ifd, thumbnail, efAscii).SetAsciiData(StringToAnsi(value));
}

// Forces the text to 19 characters, the length of "YYYY:MM:DD HH:MM:SS", by cutting or by padding
// with spaces. The content isn't checked: an empty value is stored as 19 spaces, which DateOf
// later rejects.
void TExifInfo::StoreDateText(std::uint16_t tag, TExifIFD ifd, bool thumbnail, StringView value) {
  String s(value.substr(0, 19));
  s.resize(19, u' ');
  StoreText(tag, ifd, thumbnail, s, false);
}

void TExifInfo::StoreDate(std::uint16_t tag, TExifIFD ifd, bool thumbnail, TDateTime value) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(value, y, mo, d);
  DecodeTime(value, h, mi, s, ms);
  char buf[64];
  // The precision pads with zeros, which the fixed positions in DateOf depend on: 7 May 2024, 8:03
  // gives "2024:05:07 08:03:00". Milliseconds are dropped, as the layout has no place for them.
  std::snprintf(buf, sizeof buf, "%.4d:%.2d:%.2d %.2d:%.2d:%.2d", y, mo, d, h, mi, s);
  StoreDateText(tag, ifd, thumbnail, U(buf));
}

// Replaces the first byte and keeps any others the tag already holds. The bytes are copied before
// EntryForWrite clears the entry. Data in another format is discarded, and the tag then becomes a
// single byte.
void TExifInfo::StoreFirstByte(std::uint16_t tag, int value) {
  TEntryItem* e = FEntrys.Find(tag, eiExif);
  std::string bytes = e && e->Format() == efUndefined ? e->RawData() : std::string();
  if (bytes.empty()) bytes.resize(1);
  bytes[0] = static_cast<char>(value & 0xFF);
  EntryForWrite(tag, eiExif, false, efUndefined).SetUndefinedData(std::move(bytes));
}

void TExifInfo::SetArtist(StringView v) { StoreText(0x13B, eiTIFF, false, v, true); }
void TExifInfo::SetCopyright(StringView v) { StoreText(0x8298, eiTIFF, false, v, true); }
void TExifInfo::SetImageDescription(StringView v) { StoreText(0x10E, eiTIFF, false, v, true); }
void TExifInfo::SetMake(StringView v) { StoreText(0x10F, eiTIFF, false, v, true); }
// The model is stored without the wide character test, so StringToAnsi receives such text instead
// of DoError refusing it. SetThmModel does apply the test.
void TExifInfo::SetModel(StringView v) { StoreText(0x110, eiTIFF, false, v, false); }
void TExifInfo::SetSoftware(StringView v) { StoreText(0x131, eiTIFF, false, v, true); }
void TExifInfo::SetThmArtist(StringView v) { StoreText(0x13B, eiTIFF, true, v, true); }
void TExifInfo::SetThmCopyright(StringView v) { StoreText(0x8298, eiTIFF, true, v, true); }
void TExifInfo::SetThmImageDescription(StringView v) { StoreText(0x10E, eiTIFF, true, v, true); }
void TExifInfo::SetThmMake(StringView v) { StoreText(0x10F, eiTIFF, true, v, true); }
void TExifInfo::SetThmModel(StringView v) { StoreText(0x110, eiTIFF, true, v, true); }
void TExifInfo::SetThmSoftware(StringView v) { StoreText(0x131, eiTIFF, true, v, true); }
void TExifInfo::SetDateTimeText(StringView v) { StoreDateText(0x132, eiTIFF, false, v); }
void TExifInfo::SetDateTimeOriginalText(StringView v) { StoreDateText(0x9003, eiExif, false, v); }
void TExifInfo::SetDateTimeDigitizedText(StringView v) { StoreDateText(0x9004, eiExif, false, v); }
void TExifInfo::SetThmDateTimeText(StringView v) { StoreDateText(0x132, eiTIFF, true, v); }
void TExifInfo::SetDateTime(TDateTime v) { StoreDate(0x132, eiTIFF, false, v); }
void TExifInfo::SetDateTimeOriginal(TDateTime v) { StoreDate(0x9003, eiExif, false, v); }
void TExifInfo::SetDateTimeDigitized(TDateTime v) { StoreDate(0x9004, eiExif, false, v); }
void TExifInfo::SetThmDateTime(TDateTime v) { StoreDate(0x132, eiTIFF, true, v); }
// The number is stored as text because SubsecOf parses text. Digits and a sign fit in one byte
// each, so the character test is left out.
void TExifInfo::SetSubsecTime(int v) { StoreText(0x9290, eiExif, false, IntToStr(v), false); }
void TExifInfo::SetSubsecTimeOriginal(int v) { StoreText(0x9291, eiExif, false, IntToStr(v), false); }
void TExifInfo::SetSubsecTimeDigitized(int v) { StoreText(0x9292, eiExif, false, IntToStr(v), false); }
void TExifInfo::SetFileSource(int v) { StoreFirstByte(0xA300, v); }
void TExifInfo::SetSceneType(int v) { StoreFirstByte(0xA301, v); }
