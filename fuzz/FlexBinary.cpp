// Reads arbitrary bytes as the binary section of a canvas stream: every line the codec hands
// out, a skip over a block, the document added to a page that holds a control (a paste or a
// drop), and a whole document in a canvas window. A document that loads must write back in the
// binary form and read back unchanged. Only exceptions of ours may leave.
#include "FuzzApplication.h"
#include "canvas/base/CanvasStartup.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/stream/FlexBinaryData.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
const std::string kMarker = "flexbinary\r\n";

std::string Save(TFlexPanel& panel) {
  TMemoryStream stream;
  {
    TFlexFiler filer(stream);
    panel.SaveToFiler(filer);
  }
  return stream.Data();
}

bool Load(TFlexPanel& panel, const std::string& bytes, TFlexLoadFunc func = lfNew) {
  TMemoryStream stream(bytes);
  TFlexFiler filer(stream);
  try {
    return panel.LoadFromFiler(filer, func);
  } catch (const Exception&) {
    return false;
  }
}

void ReadLines(const std::string& bytes, bool skipFirstBlock) {
  TMemoryStream stream(bytes);
  TFlexFiler filer(stream);
  String line;
  try {
    filer.LoadStr(line);
    if (skipFirstBlock) filer.LoadSkipToEnd();
    for (int i = 0; i < 100000 && filer.LoadStrCheck(line); ++i) {
    }
  } catch (const Exception&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = kMarker + std::string(reinterpret_cast<const char*>(data), size);
  ReadLines(bytes, false);
  ReadLines(bytes, true);
  {
    // Pasted or dropped onto a page that already holds a control.
    TFlexPanel page;
    TFlexControl::Create<TFlexGroup>(&page, page.ActiveScheme(), page.ActiveLayer());
    if (Load(page, bytes, lfAdd)) (void)Save(page);
  }
  TFlexPanel panel;
  if (!Load(panel, bytes)) return 0;
  std::string first = Save(panel);
  TFlexPanel copy;
  if (!Load(copy, first)) std::abort();  // our own output must read back
  if (Save(copy) != first) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_FlexBinary");
  CanvasStartup();
  return 0;
}
