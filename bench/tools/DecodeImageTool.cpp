// Ours as a whole process: one image file decoded at full size, either straight through the
// image codecs or as the picture of a canvas document. Usage:
//   qb_decode_image <file> --full | --baseline
//   qb_decode_image <file> --make-document <out>   (untimed: a page holding the file as a picture)
//   qb_decode_image <document> --document          (loads that page and paints it once)
// --baseline starts up and decodes nothing, to tell the frame's memory from the program's.
// Exits 0 when the image (or the page's picture) has the file's size.
#include "canvas/base/CanvasStartup.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "canvas/stream/FlexFiler.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Graphics.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
// The packed form of a picture in a canvas stream: the graphic's class name, then the file's
// length and bytes.
Bytes PackedPicture(const std::string& file) {
  std::string name = DetectImageFormat(file) == TImageFileFormat::Jpeg ? "TJPEGImage" : "TPngImage";
  Bytes packed;
  packed.push_back(std::uint8_t(name.size()));
  packed.insert(packed.end(), name.begin(), name.end());
  std::uint32_t size = std::uint32_t(file.size());
  for (int i = 0; i < 4; ++i) packed.push_back(std::uint8_t(size >> (8 * i)));
  packed.insert(packed.end(), file.begin(), file.end());
  return packed;
}

TFlexPicture* FirstPicture(TFlexPanel& panel) {
  TFlexCustomScheme* scheme = panel.ActiveScheme();
  return scheme && scheme->Count() > 0 ? dynamic_cast<TFlexPicture*>(scheme->GetControl(0)) : nullptr;
}

int MakeDocument(const std::string& file, const char* out) {
  TFlexPanel panel;
  auto* picture = TFlexControl::Create<TFlexPicture>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  picture->SetDocRectValue({0, 0, 100000, 100000});
  picture->PictureProp()->SetPropValue(u"Graphic", Variant(PackedPicture(file)));
  TMemoryStream stream;
  {
    TFlexFiler filer(stream);
    panel.SaveToFiler(filer);
  }
  AtomicWriteFile(Utf8ToString(out), stream.Data());
  return 0;
}

int LoadAndPaint(const std::string& document) {
  TFlexPanel panel;
  TMemoryStream stream(document);
  TFlexFiler filer(stream);
  if (!panel.LoadFromFiler(filer, lfNew)) return 1;
  TFlexPicture* picture = FirstPicture(panel);
  if (!picture || !picture->PictureProp()->IsLoaded()) return 1;
  TPixelImage image(400, 300);
  TDeviceContext dc(&image);
  TCanvas canvas;
  canvas.SetHandle(&dc);
  panel.PaintTo(canvas, {0, 0, 400, 300}, {0, 0}, 100);
  canvas.SetHandle(nullptr);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  static int appArgc = 1;
  static char name[] = "qb_decode_image";
  static char* appArgv[] = {name, nullptr};
  TApplication app(appArgc, appArgv);
  CanvasStartup();
  std::string file = ReadFileBytes(Utf8ToString(argv[1]));
  if (std::strcmp(argv[2], "--document") == 0) return LoadAndPaint(file);
  TImageInfo info;
  if (ReadImageInfo(file, info) != TImageCodecStatus::Ok) return 1;
  if (std::strcmp(argv[2], "--baseline") == 0) return 0;
  if (std::strcmp(argv[2], "--make-document") == 0 && argc > 3) return MakeDocument(file, argv[3]);
  if (std::strcmp(argv[2], "--full") != 0) return 2;
  TPixelImage image;
  if (DecodeImage(file, image) != TImageCodecStatus::Ok) return 1;
  return image.Width() == info.width && image.Height() == info.height ? 0 : 1;
}
