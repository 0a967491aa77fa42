// Runs the forms of a drag from another program through the image list box's reader and drop
// target. The first byte picks which forms are present; the rest is split at "\n--\n" into the
// bytes of the text, URI list, rich text, grid column and browser link forms in turn.
#include "controls/imagelistbox/ImageListBoxDragDrop.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Counts what the hooks are given, so nothing is optimised away.
class TCountingTarget : public TImageListBoxDropTarget {
public:
  std::size_t Seen = 0;

protected:
  void TextDropped(int, int, const String& text) override { Seen += text.size(); }
  void ColumnDropped(int, int, int column) override { Seen += unsigned(column) & 1; }
  void RichTextDropped(int, int, const String& text) override { Seen += text.size(); }
  void FilesDropped(int, int, const std::vector<String>& files) override {
    for (const String& f : files) Seen += f.size();
  }
  void URLDropped(int, int, const String& url) override { Seen += url.size(); }
  void DragMovedOver(const TOleDragSource& data, int, int, unsigned, bool& allow) override {
    Seen += data.Files.size() + data.Text.size();
    allow = !allow;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned present = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* mimes[] = {kDropTextMime, kDropUriListMime, kDropRichTextMime, kDropColumnMime,
                         kDropLinkMime};
  TDropFormats formats;
  for (unsigned i = 0; i < 5; ++i) {
    const std::size_t cut = rest.find("\n--\n");
    const std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 4);
    if (present & (1u << i)) formats.push_back({mimes[i], std::string(part)});
  }
  gDropRichTextEnabled = present & 0x20;
  TEnumFormats reader(formats);
  (void)reader.Kinds();
  (void)reader.GetColumn();
  for (const String& file : reader.GetFiles())
    if (file.empty() || file[0] != u'/') __builtin_trap();
  TCountingTarget target;
  int effect = int(present >> 6) + 1;
  target.DragEnter(formats, present & 4, 1, 2, effect);
  target.DragOver(present & 4, 3, 4, effect);
  target.Drop(formats, 0, 5, 6, effect);
  target.DragLeave();
  return 0;
}
