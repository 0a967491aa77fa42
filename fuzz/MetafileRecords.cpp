// Feeds arbitrary bytes as the recorded metafile of a PDF page and saves the document: every
// record goes through the renderer (shapes, bitmaps, text, comments).
#include "FuzzApplication.h"
#include "pdf/metafile/PdfDocumentGDI.h"
#include "pdf/support/HeapMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    TPdfDocumentGDI document(true);
    document.UseUniscribe = true;
    auto* page = static_cast<TPdfPageGDI*>(document.AddPage());
    page->CreateMetafileCanvas();
    page->CloseMetafileCanvas();
    page->Metafile()->SetData(std::string(reinterpret_cast<const char*>(data), size));
    THeapMemoryStream stream;
    document.SaveToStream(stream);
  } catch (const Exception&) {
  }
  return 0;
}

// A page's metafile holding records the renderer leaves out is played into a picture, whose text
// records draw with the toolkit's fonts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_MetafileRecords");
  return 0;
}
