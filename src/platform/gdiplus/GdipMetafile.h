// The GDI+ flat API: metafiles. A metafile is an image whose picture is enhanced-metafile
// records: read from an enhanced or Windows metafile (which is held as its translation into
// enhanced records), or recorded through a graphics object made on it. Drawing it plays its
// records at the size it is drawn; enumerating it hands its records to a callback, which may
// play them.
#pragma once

#include "platform/gdiplus/GdipGraphics.h"
#include "platform/gdiplus/GdipImage.h"

#include <string>

using GpMetafile = GpImage;

inline constexpr int ImageTypeMetafile = 2;
extern const TGUID ImageFormatEMF;
extern const TGUID ImageFormatWMF;
// Recording types; every one records enhanced-metafile records.
inline constexpr int EmfTypeEmfOnly = 3;
inline constexpr int EmfTypeEmfPlusOnly = 4;
inline constexpr int EmfTypeEmfPlusDual = 5;
// Units of a recording's frame.
inline constexpr int MetafileFrameUnitPixel = 2;
inline constexpr int MetafileFrameUnitPoint = 3;
inline constexpr int MetafileFrameUnitInch = 4;
inline constexpr int MetafileFrameUnitDocument = 5;
inline constexpr int MetafileFrameUnitMillimeter = 6;
inline constexpr int MetafileFrameUnitGdi = 7;  // hundredths of a millimetre

// Called for each record: its type (the enhanced record's), flags (0), the bytes after its type
// and size, and the caller's data. FALSE stops the enumeration.
using EnumerateMetafileProc = BOOL (*)(int recordType, std::uint32_t flags, std::uint32_t dataSize,
                                       const std::uint8_t* data, void* callbackData);

// Reads an enhanced or Windows metafile (placeable or not); data that is neither is
// UnknownImageFormat, a picture beyond the player's limits OutOfMemory.
GpStatus GdipCreateMetafileFromFile(const char16_t* filename, GpMetafile** metafile);
GpStatus GdipCreateMetafileFromStream(TStream* stream, GpMetafile** metafile);
// A metafile to record into, of the frame given in frameUnit (pixels at 96 dpi for the pixel
// unit). A null or empty frame takes the reference context's surface. Drawing through a graphics
// object made on it (GdipGetImageGraphicsContext) is recorded until that object is deleted:
// comments as comment records, the drawing as translucent bitmap records of the frame's pixels
// between them. A metafile that has been recorded or read cannot be drawn on (WrongState).
GpStatus GdipRecordMetafile(HDC referenceHdc, int type, const GpRectF* frameRect, int frameUnit,
                            const char16_t* description, GpMetafile** metafile);
GpStatus GdipRecordMetafileI(HDC referenceHdc, int type, const GpRect* frameRect, int frameUnit,
                             const char16_t* description, GpMetafile** metafile);
// Stands in for the metafile's handle: its enhanced records (WrongState while recorded).
GpStatus GdipGetMetafileRecords(GpMetafile* metafile, std::string* records);
// Plays one record handed to an enumeration callback onto the enumeration's graphics object;
// WrongState outside an enumeration of this metafile.
GpStatus GdipPlayMetafileRecord(const GpMetafile* metafile, int recordType, std::uint32_t flags,
                                std::uint32_t dataSize, const std::uint8_t* data);

// Enumerates the metafile's records while it is drawn at a point (its size at 96 dpi), into a
// rectangle, or onto a parallelogram (three points: where the upper-left, upper-right and
// lower-left corners go); the SrcRect forms draw the part srcRect (in srcUnit) of the picture.
// Records played by the callback land there, within the clip. imageAttributes are not applied.
GpStatus GdipEnumerateMetafileDestPoint(GpGraphics* graphics, const GpMetafile* metafile,
                                        const GpPointF* destPoint, EnumerateMetafileProc callback,
                                        void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileDestPointI(GpGraphics* graphics, const GpMetafile* metafile,
                                         const GpPoint* destPoint, EnumerateMetafileProc callback,
                                         void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileDestRect(GpGraphics* graphics, const GpMetafile* metafile,
                                       const GpRectF* destRect, EnumerateMetafileProc callback,
                                       void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileDestRectI(GpGraphics* graphics, const GpMetafile* metafile,
                                        const GpRect* destRect, EnumerateMetafileProc callback,
                                        void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileDestPoints(GpGraphics* graphics, const GpMetafile* metafile,
                                         const GpPointF* destPoints, int count,
                                         EnumerateMetafileProc callback, void* callbackData,
                                         const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileDestPointsI(GpGraphics* graphics, const GpMetafile* metafile,
                                          const GpPoint* destPoints, int count,
                                          EnumerateMetafileProc callback, void* callbackData,
                                          const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestPoint(GpGraphics* graphics, const GpMetafile* metafile,
                                               const GpPointF* destPoint, const GpRectF* srcRect,
                                               GpUnit srcUnit, EnumerateMetafileProc callback,
                                               void* callbackData,
                                               const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestPointI(GpGraphics* graphics, const GpMetafile* metafile,
                                                const GpPoint* destPoint, const GpRect* srcRect,
                                                GpUnit srcUnit, EnumerateMetafileProc callback,
                                                void* callbackData,
                                                const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestRect(GpGraphics* graphics, const GpMetafile* metafile,
                                              const GpRectF* destRect, const GpRectF* srcRect,
                                              GpUnit srcUnit, EnumerateMetafileProc callback,
                                              void* callbackData,
                                              const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestRectI(GpGraphics* graphics, const GpMetafile* metafile,
                                               const GpRect* destRect, const GpRect* srcRect,
                                               GpUnit srcUnit, EnumerateMetafileProc callback,
                                               void* callbackData,
                                               const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestPoints(GpGraphics* graphics, const GpMetafile* metafile,
                                                const GpPointF* destPoints, int count,
                                                const GpRectF* srcRect, GpUnit srcUnit,
                                                EnumerateMetafileProc callback, void* callbackData,
                                                const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestPointsI(GpGraphics* graphics, const GpMetafile* metafile,
                                                 const GpPoint* destPoints, int count,
                                                 const GpRect* srcRect, GpUnit srcUnit,
                                                 EnumerateMetafileProc callback, void* callbackData,
                                                 const GpImageAttributes* imageAttributes);
