// Metafiles of the GDI+ wrapper: read from an enhanced or Windows metafile, or recorded through a
// graphics object made on them (TGPGraphics::Create of the metafile), drawn like any image and
// enumerated record by record (TGPGraphics::EnumerateMetafile).
#pragma once

#include "imaging/gdiplus/GdiPlusImage.h"
#include "platform/gdiplus/GdipMetafile.h"

#include <string>

class TGPMetafile : public TGPImage {
public:
  // Reads a metafile file or the rest of a stream; raises for data that is no metafile.
  static IGPMetafile Create(const String& filename);
  static IGPMetafile Create(TStream& stream);
  // A metafile to record into, of the frame given in frameUnit (a MetafileFrameUnit...); a
  // null reference context needs a frame. The recording ends when the graphics object made on
  // the metafile is released.
  static IGPMetafile Create(HDC referenceDC, const TGPRectF& frameRect,
                            int frameUnit = MetafileFrameUnitGdi, int type = EmfTypeEmfPlusDual,
                            const String& description = String());
  static IGPMetafile Create(HDC referenceDC, const TGPRect& frameRect,
                            int frameUnit = MetafileFrameUnitGdi, int type = EmfTypeEmfPlusDual,
                            const String& description = String());
  // The enhanced records (what the metafile's handle would give); raises WrongState while it is
  // recorded.
  std::string GetRecords();
  // Plays a record that an enumeration handed to its callback; raises WrongState outside one.
  void PlayRecord(int recordType, std::uint32_t flags, std::uint32_t dataSize,
                  const std::uint8_t* data);

private:
  using TGPImage::TGPImage;
};
