// TExifInfo: reads the Exif directories of a JPEG file and answers typed properties from them.
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TExifInfo;
class TStreamCursor;

// Raised by the Exif reader; the message is "TExifInfo: " and the text of the error code.
class EExifError : public Exception {
public:
  EExifError(int errCode, String message) : Exception(std::move(message)), FErrCode(errCode) {}
  int ErrCode() const { return FErrCode; }

private:
  int FErrCode;
};
// Floating-point division by zero ("Floating point division by zero").

// Error codes of the reader.
enum : int {
  EXIF_ERR_FILE_NOT_FOUND = -1,
  EXIF_ERR_NOT_EXIF = -2,
  EXIF_ERR_USER_COMMENT = -3,
  EXIF_ERR_NOT_ASCII = -4,
  EXIF_ERR_STREAM = -5,
  EXIF_ERR_INDEX = -6,
  EXIF_ERR_TAG_MISSING = -7,
  EXIF_ERR_DATE = -8,
};
// The Japanese text of an error code ("不明なエラーです" for unknown codes).
String ExifErrorText(int errCode);

enum TExifIFD { eiTIFF, eiExif, eiGPS, eiInteroperability };

// TIFF field types.
enum : std::uint8_t {
  efByte = 1, efAscii = 2, efShort = 3, efLong = 4, efRational = 5, efSByte = 6,
  efUndefined = 7, efSShort = 8, efSLong = 9, efSRational = 10, efFloat = 11, efDouble = 12
};
// Bytes per value of a field type; 0 for codes outside 1..12.
int ExifFormatSize(int format);

enum TExifOrientation {
  eoReserved, eoTopLeft, eoTopRight, eoBottomRight, eoBottomLeft, eoLeftTop, eoRightTop,
  eoRightBottom, eoLeftBottom
};
enum TExifPlanarConfiguration { pcReserved, pcChunkey, pcPlanar };
enum TExifSubSampling { ssReserved, ss422, ss420 };
enum TExifYCbCrPositioning { epReserved, epCentered, epCosited };
enum TExifUserCommentStyle { ucAscii, ucJIS, ucUnicode, ucUndefined, ucUnknown };
enum TExifFlashReturn { frNoDetector, frUndetect, frDetect, frReserved };

// A signed rational; every rational property of TExifInfo fills and returns the same one.
class TExifRational {
public:
  explicit TExifRational(TExifInfo* owner = nullptr) : FOwner(owner) {}
  TExifRational(const TExifRational&) = default;
  TExifRational& operator=(const TExifRational&) = default;
  // Tells the owner, which replaces its shared rational when this was it.
  ~TExifRational();
  void Assign(const TExifRational& source);
  void SetValue(std::int32_t namerator, std::int32_t denominator);
  std::int32_t Namerator() const { return FNamerator; }
  std::int32_t Denominator() const { return FDenominator; }
  TExifInfo* Owner() const { return FOwner; }
  // "%d/%d" of the magnitudes, "-" first when exactly one number is negative.
  String Text() const;
  // Raises EZeroDivide for a zero denominator.
  double Value() const;

private:
  std::int32_t FNamerator = 0;
  std::int32_t FDenominator = 0;
  TExifInfo* FOwner;
};

class TEntryItems;

// One IFD entry. Values are kept as their bytes in the file's byte order and decoded on access;
// ASCII and UNDEFINED hold a single value (the text without its terminator, or the bytes).
class TEntryItem {
public:
  explicit TEntryItem(TEntryItems* collection = nullptr) : FCollection(collection) {}

  std::uint16_t Tag() const { return FTag; }
  void SetTag(std::uint16_t value) { FTag = value; }
  std::uint8_t Format() const { return FFormat; }
  TExifIFD IFDNumber() const { return FIFD; }
  void SetIFDNumber(TExifIFD value) { FIFD = value; }
  int DataCount() const { return FDataCount; }
  std::uint32_t ExifDataCount() const { return FExifDataCount; }
  std::uint32_t Offset() const { return FOffset; }
  TEntryItems* Collection() const { return FCollection; }

  // The ASCII value converted from CP932; empty for other formats or without a value.
  String GetStringData() const;
  // The value at index when the format is exactly BYTE, SHORT or LONG, else 0.
  std::uint8_t GetUByteData(int index) const;
  std::uint16_t GetUShortData(int index) const;
  std::uint32_t GetULongData(int index) const;
  // The pair at index of a RATIONAL or SRATIONAL entry; false for others.
  bool GetRationalData(int index, std::int32_t& namerator, std::int32_t& denominator) const;
  // The raw value bytes (an UNDEFINED entry's bytes, an ASCII entry's 8-bit text).
  const std::string& RawData() const { return FRaw; }
  // Value element index as bytes in the machine's order: one number (a numerator and
  // denominator pair for rationals), or the zero-terminated text of ASCII, or all the bytes of
  // UNDEFINED. An index outside 0..DataCount-1 raises EListError.
  std::string GetDatas(int index) const;

  // Replaces the values by one 8-bit text (ASCII) or one byte block (UNDEFINED).
  void SetAsciiData(std::string text);
  void SetUndefinedData(std::string bytes);

  // Bytes the entry takes when written; refreshes the count first.
  int EntrySize();
  void Clear();
  void DeleteData(int index);
  void Assign(const TEntryItem& source);

private:
  friend class TExifParser;

  TEntryItems* FCollection;
  std::uint16_t FTag = 0;
  std::uint8_t FFormat = 0;
  TExifIFD FIFD = eiTIFF;
  std::uint32_t FExifDataCount = 0;
  int FDataCount = 0;
  std::uint32_t FOffset = 0;
  bool FBigEndian = false;
  std::string FRaw;
};

class TEntryItems {
public:
  explicit TEntryItems(TExifInfo* owner = nullptr) : FOwner(owner) {}
  TEntryItems(const TEntryItems&) = delete;
  TEntryItems& operator=(const TEntryItems&) = delete;

  TExifInfo* Owner() const { return FOwner; }
  std::int64_t CardinalPoint() const { return FCardinalPoint; }
  void SetCardinalPoint(std::int64_t value) { FCardinalPoint = value; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Index outside 0..Count-1 raises EListError.
  TEntryItem& Items(int index) const;
  TEntryItem& Add();
  // Appends item, moved.
  void Add(TEntryItem&& item);
  void Clear() { FItems.clear(); }
  // Index of the first entry with that tag and directory, or -1.
  int IndexOfTag(std::uint16_t tag, TExifIFD ifd) const;
  const TEntryItem* Find(std::uint16_t tag, TExifIFD ifd) const;
  TEntryItem* Find(std::uint16_t tag, TExifIFD ifd);
  int IFDEntryCount(TExifIFD ifd) const;
  void Assign(const TEntryItems& source);
  // Bytes the four directories would take when written, modulo 65536.
  int DataSize();

private:
  TExifInfo* FOwner;
  std::int64_t FCardinalPoint = 0;
  std::deque<TEntryItem> FItems;  // grows in blocks; entries never move
};

// (sender, error code, allow error): clearing allowError suppresses the exception.
using TExifReadErrorEvent = std::function<void(TExifInfo& sender, int errCode, bool& allowError)>;

class TExifInfo {
public:
  TExifInfo();
  virtual ~TExifInfo();
  TExifInfo(const TExifInfo&) = delete;
  TExifInfo& operator=(const TExifInfo&) = delete;

  // --- Reading -----------------------------------------------------------------------------
  const String& ImageFileName() const { return FImageFileName; }
  // Reads the file: -1 when it does not exist, -2 without APP1 segment, -5 for broken Exif
  // data (entries read before the failure are kept). An empty name keeps the last entries.
  void SetImageFileName(const String& value);
  // As SetImageFileName(value), reading from head, the opened file (nullptr: it does not exist).
  void ReadImageFile(const String& value, TStream* head);
  int SearchBytes() const { return FSearchBytes; }
  void SetSearchBytes(int value) { FSearchBytes = value < 0 ? 0 : value; }
  TExifReadErrorEvent OnError;
  std::function<void(TExifInfo& sender)> OnUpdate;

  // Whether the file has an APP1 marker where the reader looks; the entries are not touched.
  bool IsExif(const String& fileName);
  // The main list holds an entry of that tag in that directory.
  bool TagExists(std::uint16_t tag, TExifIFD ifd) const;

  TEntryItems& Entrys() { return FEntrys; }
  TEntryItems& ThmEntrys() { return FThmEntrys; }
  std::uint16_t ByteOrder() const { return FByteOrder; }
  std::int64_t App1Position() const { return FApp1Position; }
  std::int64_t OffsetCardinalPoint() const { return FOffsetCardinalPoint; }
  int JpegWidth() const { return FJpegWidth; }
  int JpegHeight() const { return FJpegHeight; }
  bool IsBigEndian() const { return FByteOrder != 0x4949; }

  // --- Properties of the main list ---------------------------------------------------------
  // Rationals: fill and return the one shared rational; missing: error -7.
  TExifRational& ApertureValue();
  TExifRational& CompressedBitsPerPixel();
  TExifRational& ExposureIndex();
  TExifRational& ExposureTime();
  TExifRational& FlashEnergy();
  TExifRational& FNumber();
  TExifRational& FocalLength();
  TExifRational& FocalPlaneXResolution();
  TExifRational& FocalPlaneYResolution();
  TExifRational& MaxApatureValue();
  TExifRational& SubjectDistance();
  TExifRational& GPSAltitude();
  TExifRational& GPSDestBearing();
  TExifRational& GPSDestDistance();
  TExifRational& GPSDOP();
  TExifRational& GPSImgDirection();
  TExifRational& GPSSpeed();
  TExifRational& GPSTrack();
  TExifRational& BrightnessValue();
  TExifRational& ExposureBiasValue();
  TExifRational& ShutterSpeedValue();
  // Missing: 72/1.
  TExifRational& XResolution();
  TExifRational& YResolution();

  int ColorSpace();
  int Compression();
  int ExposureProgram();
  int FlashValue();
  int MeteringMode();
  int Photometric();
  int SensingMethod();
  int GetISOSpeedRatings(int index);
  int ISOSpeedRatings(int index) { return GetISOSpeedRatings(index); }
  int SubjectLocationX();
  int SubjectLocationY();
  int LightSource();
  int FocalPlaneResolutionUnit();
  int GPSAltitudeRef();

  String Artist();
  String Copyright();
  String DateTimeText();
  String DateTimeOriginalText();
  String DateTimeDigitizedText();
  String Make();
  String Model();
  String Software();
  String ImageDescription();
  String SpectralSensivity();
  String RelatedSoundFile();
  String GPSMapDatum();
  String GPSSatellites();
  String InteroperabilityIndex();
  String RelatedImageFileFormat();

  char16_t GPSLatitudeRef();
  char16_t GPSLongitudeRef();
  char16_t GPSStatus();
  char16_t GPSMeasureMode();
  char16_t GPSSpeedRef();
  char16_t GPSTrackRef();
  char16_t GPSImgDirectionRef();
  char16_t GPSDestLatitudeRef();
  char16_t GPSDestLongitudeRef();
  char16_t GPSDestBearingRef();
  char16_t GPSDestDistanceRef();

  String ExifVersion();
  String FlashPixVersion();
  String InteroperabilityVersion();
  String ComponentsConfigurationText();
  int FileSource();
  int SceneType();

  std::uint32_t ExifIFDPointer();
  std::uint32_t GPSInfoIFDPointer();
  std::uint32_t InteroperabilityIFDPointer();

  int PixelXDimension();
  int PixelYDimension();
  int RowsPerStrip();
  int RelatedImageWidth();
  int RelatedImageLength();
  int ImageWidth();
  int ImageLength();

  int ISOSpeedRatingCount();
  int StripOffsetsCount();
  int StripByteCountsCount();

  TExifOrientation Orientation();
  TExifPlanarConfiguration PlanarConfiguration();
  TExifYCbCrPositioning YCbCrPositioning();
  TExifSubSampling YCbCrSubSampling();
  int ResolutionUnit();
  int SamplesPerPixel();

  int SubsecTime();
  int SubsecTimeOriginal();
  int SubsecTimeDigitized();

  // Texts of enumerated values.
  String ColorSpaceText();
  String CompressionText();
  String PhotometricText();
  String ResolutionUnitText();
  String FocalPlaneResolutionUnitText();
  String ExposureProgramText();
  String MeteringModeText();
  String LightSourceText();
  String SensingMethodText();

  bool Flash();
  TExifFlashReturn FlashReturn();
  double ShutterSpeedTime();
  double MinFNumber();

  // Dates: EExifError with the -8 text for texts that cannot be read, EConvertError for
  // impossible dates.
  TDateTime DateTime();
  TDateTime DateTimeOriginal();
  TDateTime DateTimeDigitized();

  TExifUserCommentStyle UserCommentStyle();
  String UserComment();
  void SetUserComment(StringView value);
  void WriteUserComment(StringView comment, TExifUserCommentStyle code);

  // --- Properties of the thumbnail list ----------------------------------------------------
  String ThmArtist();
  String ThmCopyright();
  String ThmImageDescription();
  String ThmMake();
  String ThmModel();
  String ThmSoftware();
  String ThmDateTimeText();
  String ThmInteroperabilityIndex();
  int ThmCompression();
  int ThmPhotometric();
  String ThmCompressionText();
  String ThmPhotometricText();
  int ThmImageWidth();
  int ThmImageLength();
  int ThmRowsPerStrip();
  std::uint32_t ThmJPEGInterchangeFormat();
  std::uint32_t ThmJPEGInterchangeFormatLength();
  TExifRational& ThmXResolution();
  TExifRational& ThmYResolution();
  int ThmResolutionUnit();
  String ThmResolutionUnitText();
  int ThmSamplesPerPixel();
  TExifOrientation ThmOrientation();
  TExifPlanarConfiguration ThmPlanarConfiguration();
  TExifYCbCrPositioning ThmYCbCrPositioning();
  TExifSubSampling ThmYCbCrSubSampling();
  int ThmStripOffsetsCount();
  int ThmStripByteCountsCount();
  std::uint32_t ThmExifIFDPointer();
  std::uint32_t ThmInteroperabilityIFDPointer();
  TDateTime ThmDateTime();

  // --- Setters (entries in memory only) ----------------------------------------------------
  void SetArtist(StringView value);
  void SetCopyright(StringView value);
  void SetImageDescription(StringView value);
  void SetMake(StringView value);
  void SetModel(StringView value);
  void SetSoftware(StringView value);
  void SetThmArtist(StringView value);
  void SetThmCopyright(StringView value);
  void SetThmImageDescription(StringView value);
  void SetThmMake(StringView value);
  void SetThmModel(StringView value);
  void SetThmSoftware(StringView value);
  void SetDateTimeText(StringView value);
  void SetDateTimeOriginalText(StringView value);
  void SetDateTimeDigitizedText(StringView value);
  void SetThmDateTimeText(StringView value);
  void SetDateTime(TDateTime value);
  void SetDateTimeOriginal(TDateTime value);
  void SetDateTimeDigitized(TDateTime value);
  void SetThmDateTime(TDateTime value);
  void SetSubsecTime(int value);
  void SetSubsecTimeOriginal(int value);
  void SetSubsecTimeDigitized(int value);
  void SetFileSource(int value);
  void SetSceneType(int value);

  // A freed rational: when it was the shared one (and the component lives on), a new shared
  // rational takes its place.
  virtual void RationalDestroyed(TExifRational* rational);

protected:
  // Reports errCode through OnError; raises EExifError unless the handler clears allowError.
  virtual void DoError(int errCode);
  virtual void DoUpdate();

private:
  void ReadJpegSize(TStream& stream);
  std::int64_t FindApp1(TStream& stream);
  std::int64_t WalkToApp1(TStreamCursor& in, std::uint16_t m);
  bool ReadExifData(TStream& stream);

  const TEntryItem* Entry(std::uint16_t tag, TExifIFD ifd, bool thumbnail = false) const;
  TExifRational& RationalOf(std::uint16_t tag, TExifIFD ifd, bool thumbnail = false);
  TExifRational& ResolutionOf(std::uint16_t tag, bool thumbnail);
  int ShortOf(std::uint16_t tag, TExifIFD ifd, int index = 0, bool thumbnail = false);
  int ShortOrLongOf(std::uint16_t tag, TExifIFD ifd, bool thumbnail = false);
  String TextOf(std::uint16_t tag, TExifIFD ifd, bool required, bool thumbnail = false);
  char16_t CharOf(std::uint16_t tag);
  const std::string& BytesOf(std::uint16_t tag, TExifIFD ifd);
  String VersionOf(std::uint16_t tag, TExifIFD ifd);
  int SubsecOf(std::uint16_t tag);
  TDateTime DateOf(const String& text);
  TEntryItem& EntryForWrite(std::uint16_t tag, TExifIFD ifd, bool thumbnail, std::uint8_t format);
  void StoreText(std::uint16_t tag, TExifIFD ifd, bool thumbnail, StringView value, bool checkAscii);
  void StoreDateText(std::uint16_t tag, TExifIFD ifd, bool thumbnail, StringView value);
  void StoreDate(std::uint16_t tag, TExifIFD ifd, bool thumbnail, TDateTime value);
  void StoreFirstByte(std::uint16_t tag, int value);
  TExifOrientation OrientationOf(bool thumbnail);
  TExifPlanarConfiguration PlanarConfigurationOf(bool thumbnail);
  TExifSubSampling SubSamplingOf(bool thumbnail);

  String FImageFileName;
  int FSearchBytes = 16;
  TEntryItems FEntrys;
  TEntryItems FThmEntrys;
  std::uint16_t FByteOrder = 0;
  std::int64_t FApp1Position = -1;
  std::int64_t FOffsetCardinalPoint = 0;
  int FJpegWidth = 0;
  int FJpegHeight = 0;
  TExifRational* FRationalValue;  // owned; replaced when someone frees it
  bool FDestroying = false;
};
