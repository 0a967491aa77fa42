// Exif and IPTC of one JPEG file, read through one open of it.
#include "imaging/metadata/JPEGMetadata.h"

#include "platform/runtime/Streams.h"

void ReadJPEGMetadata(const String& fileName, TExifInfo& exif, TIPTCData& iptc) {
  std::unique_ptr<TFileHeadStream> head;
  if (!fileName.empty()) head = TFileHeadStream::OpenExisting(fileName);
  exif.ReadImageFile(fileName, head.get());
  // Raises as opening the file for IPTC alone would.
  if (!head) head = std::make_unique<TFileHeadStream>(fileName);
  head->SetPosition(0);
  iptc.LoadFromJPEG(*head);
}
