// Metafiles of the GDI+ wrapper: one flat-API call and one status check per operation.
#include "imaging/gdiplus/GdiPlusMetafile.h"

#include "platform/runtime/Streams.h"

// Passes each metafile operation to the flat API and checks the returned status before any result
// is used. The makers let the call fill a native handle and then give it to a new TGPMetafile,
// while GetRecords and PlayRecord work on the handle the object already holds.
IGPMetafile TGPMetafile::Create(const String& filename) {
  GpMetafile* native = nullptr;
  GdipCheck(GdipCreateMetafileFromFile(filename.c_str(), &native));
  return IGPMetafile(new TGPMetafile(native));
}

IGPMetafile TGPMetafile::Create(TStream& stream) {
  GpMetafile* native = nullptr;
  GdipCheck(GdipCreateMetafileFromStream(&stream, &native));
  return IGPMetafile(new TGPMetafile(native));
}

IGPMetafile TGPMetafile::Create(HDC referenceDC, const TGPRectF& frameRect, int frameUnit, int type,
                                const String& description) {
  GpMetafile* native = nullptr;
  GpRectF frame{frameRect.X, frameRect.Y, frameRect.Width, frameRect.Height};
  GdipCheck(GdipRecordMetafile(referenceDC, type, &frame, frameUnit, description.c_str(), &native));
  return IGPMetafile(new TGPMetafile(native));
}

IGPMetafile TGPMetafile::Create(HDC referenceDC, const TGPRect& frameRect, int frameUnit, int type,
                                const String& description) {
  GpMetafile* native = nullptr;
  GpRect frame{frameRect.X, frameRect.Y, frameRect.Width, frameRect.Height};
  GdipCheck(GdipRecordMetafileI(referenceDC, type, &frame, frameUnit, description.c_str(), &native));
  return IGPMetafile(new TGPMetafile(native));
}

// The flat call fills the local string through its address; a failing status raises before the
// return, so partial records never reach the caller.
std::string TGPMetafile::GetRecords() {
  std::string records;
  GdipCheck(GdipGetMetafileRecords(Native(), &records));
  return records;
}

void TGPMetafile::PlayRecord(int recordType, std::uint32_t flags, std::uint32_t dataSize,
                             const std::uint8_t* data) {
  GdipCheck(GdipPlayMetafileRecord(Native(), recordType, flags, dataSize, data));
}
