// Feeds arbitrary bytes as a metafile picture (enhanced or Windows) and plays it: loaded as the
// metafile graphic and drawn at its size, stretched and mirrored; and played as it stands into a
// small surface, enhanced records directly and Windows records through their translation.
#include "FuzzApplication.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/runtime/Streams.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  TMetafile metafile;
  try {
    TMemoryStream stream(bytes);
    metafile.LoadFromStream(stream);
  } catch (const Exception&) {
  }
  TBitmap target(24, 18);
  if (!metafile.Empty()) {
    metafile.Draw(target.Canvas(), {0, 0, 24, 18});
    metafile.Draw(target.Canvas(), {20, 2, 4, 16});
  }
  TPixelImage surface(16, 16);
  TDeviceContext dc(&surface);
  (void)PlayEnhMetaFile(dc, bytes, {1, 1, 15, 15});
  if (std::optional<std::string> translated = WindowsToEnhancedMetafile(bytes))
    (void)PlayEnhMetaFile(dc, *translated, {0, 0, 16, 16});
  return 0;
}

// Text records draw with the toolkit's fonts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_MetafilePlayer");
  return 0;
}
