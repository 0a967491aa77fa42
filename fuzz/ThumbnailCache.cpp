// Fuzz target: the thumbnail cache file's index, read as the view reads it, with and without
// bitmap records, then built into the sorted key list.
#include "imaging/thumbnails/ImageListView.h"
#include "platform/runtime/Streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool bitmaps : {true, false}) {
    TMemoryStream file(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<THashItem> records = ReadThumbnailCacheIndex(file, bitmaps);
    // Each record's data starts after its header, inside the file.
    if (records.size() > size / 20) std::abort();
    for (const THashItem& r : records)
      if (r.Data < 20 || std::size_t(r.Data) > size) std::abort();
    THashList index;
    index.Assign(std::move(records));
    for (int i = 1; i < index.Count(); ++i)
      if (CompareHashItems(index.GetItem(i - 1), index.GetItem(i)) > 0) std::abort();
  }
  return 0;
}
