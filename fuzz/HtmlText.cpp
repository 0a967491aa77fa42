// Runs arbitrary text through the mini-HTML renderer and its GDI+ build: measure, draw and
// hit-test, with and without word wrap and hover, and through the plain-text conversion, the
// tag stripping and the search highlighting. The first byte picks the options; the rest is
// UTF-8 text.
#include "controls/foundation/ControlsStartup.h"
#include "controls/foundation/GdipHtmlRenderer.h"
#include "controls/foundation/HtmlRenderer.h"
#include "controls/foundation/HtmlRoutines.h"
#include "platform/windows/Application.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The language re-reads the text per line: keep inputs to the size of real captions.
  if (size == 0 || size > 4096) return 0;
  // Fonts need the toolkit: one offscreen application for the process.
  static int argc = 1;
  static char name[] = "fuzz_HtmlText";
  static char* argv[] = {name, nullptr};
  static TApplication* app = Application() ? nullptr : new TApplication(argc, argv);
  (void)app;
  unsigned options = data[0];
  String text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  (void)HtmlToPlainText(text);
  (void)GDIPHighlightHtmlText(text, GDIPStripHtmlTags(text).substr(0, options & 3), u"HI",
                              options & 4);

  static TCustomImageList images(8, 8);
  if (images.Count() == 0) {
    TPixelImage red(8, 8);
    red.Fill(0xFFFF0000u);
    images.Add(red);
  }
  THTMLPictureCache cache;
  TPictureContainer container;
  TBitmap target(160, 60);
  TCanvas& canvas = target.Canvas();
  canvas.Font().SetName(u"Arial");
  for (int pass = 0; pass < 3; ++pass) {
    String href, plain, focus;
    int ex = 0, ey = 0, count = 0, index = 0;
    TRect hit;
    DrawHtmlText(canvas, text, {2, 2, 150, 58}, &images, 20 + pass * 30, 8, options & 1 ? 0 : -1,
                 2, 2, pass == 1, pass == 2, options & 2, options & 4, options & 8, options & 16,
                 !(options & 32), 1.5, clBlue, options & 64 ? TColor(0x00FFFF) : clNone, clRed, clGray,
                 href, plain, focus, ex, ey, count, index, hit, &cache, &container, options >> 7,
                 false);
  }
  StartControlsGdiplus();
  TGDIPPictureContainer pictures;
  RidIZER::TGPGraphics graphics(canvas.Handle());
  for (int pass = 0; pass < 3; ++pass) {
    String href, plain, focus;
    int ex = 0, ey = 0, count = 0, index = 0;
    TRect hit;
    GDIPDrawHtmlText(&graphics, canvas.Font(), text, {2, 2, 150, 58}, &images, 20 + pass * 30, 8,
                     options & 1 ? 0 : -1, 2, 2, pass == 1, pass == 2, options & 2, options & 4,
                     options & 8, options & 16, !(options & 32), 1.5, clBlue, clNone, clNone,
                     clGray, href, plain, focus, ex, ey, count, index, hit, nullptr, &pictures,
                     options >> 6);
  }
  return 0;
}
