// Fuzz target: the Picasa side-car reader on arbitrary ".picasa.ini" contents.
#include "model/PicasaSidecar.h"
#include "platform/runtime/Files.h"

#include <cstddef>
#include <cstdint>

namespace {

// A scratch folder holding the side-car, removed at exit.
struct TScratch {
  String folder = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-fuzz-picasa"));
  ~TScratch() {
    DeleteFile(folder + u".picasa.ini");
    RemoveDir(folder);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TScratch scratch;
  AtomicWriteFile(scratch.folder + u".picasa.ini", std::string_view(reinterpret_cast<const char*>(data), size));
  TPicasa_Rec rec;
  ReadPicasaInfo(scratch.folder + u"IMG_0001.JPG", rec);
  return 0;
}
