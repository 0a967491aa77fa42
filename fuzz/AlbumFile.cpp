// Fuzz target: an album file or project file, read through the file reader, from its bytes (as a
// restore checks it) and as UTF-8 lines into the album set, saved back into memory and read
// again; every GUID that could name a file must be one.
#include "ScratchFile.h"
#include "canvas/base/CanvasStartup.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "model/AlbumSet.h"
#include "model/ModelStartup.h"
#include "model/XmlProject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Guid.h"

#include <cstdint>
#include <cstdlib>

// New memos ask fontconfig for the preferred font once; its cache is never freed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

void CheckNames(const TQB_Albums& set) {
  for (const TQB_Album* album : set) {
    if (!IsValidGUIDString(album->GUID)) std::abort();
    for (const TQB_Page* page : *album)
      for (const TQB_Photo* photo : page->Photos())
        if (!IsValidGUIDString(photo->GUID) || photo->Rotation < 0 || photo->Rotation > 3)
          std::abort();
  }
}

void ReadAlbums(const TXMLProject& doc) {
  TQB_Albums set;
  set.loadFromXML(*doc.RootItem());
  if (const TXMLItem* node = doc.FindItemByNodeName(nullptr, u"album")) {
    auto* album = new TQB_Album;
    set.Add(album);
    album->loadFromXML(*node);
  }
  CheckNames(set);
  TXMLProject out(false);
  set.saveToXML(*out.RootItem(), true);
  TQB_Albums again;
  again.loadFromXML(*out.RootItem());
  CheckNames(again);
  again.freeAllAlbums();
  set.freeAllAlbums();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Through the file reader: every encoding it detects, base64 values, scrambled blocks.
  TXMLProject file(false);
  try {
    file.LoadFromFile(WriteScratchFile(u"album.qbf", data, size));
  } catch (const EReadError&) {
    // A file holding what the program never writes is refused whole, the document left empty.
    if (file.RootItem()->Items().Count() != 0) std::abort();
  }
  ReadAlbums(file);
  // From its bytes, as a restore checks a recovered file: the same document as from the file,
  // and a verdict either way, never a crash.
  TXMLProject fromBytes(false);
  try {
    fromBytes.LoadFromBytes(bytes, u"album.qbf");
  } catch (const EReadError&) {
    if (fromBytes.RootItem()->Items().Count() != 0) std::abort();
  }
  if (fromBytes.RootItem()->Items().Count() != file.RootItem()->Items().Count()) std::abort();
  for (auto check : {&TQB_Albums::checkAlbumBytes, &TQB_Albums::checkProjectBytes}) {
    try {
      check(bytes, u"album.qbf");
    } catch (const Exception&) {
      // Refused with a message for the user.
    }
  }
  // As UTF-8 lines.
  TStringList lines;
  lines.SetText(DecodeText(bytes, TEncoding::Utf8));
  TXMLProject doc(false);
  doc.loadFromStringList(lines);
  ReadAlbums(doc);
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  GdiPlusStartup();
  CanvasStartup();
  ModelStartup();
  return 0;
}
