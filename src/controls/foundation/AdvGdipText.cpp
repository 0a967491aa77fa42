// Text in a platform font on the control library's GDI+ surface: MakeFont, TextHeight, DrawText.
#include "controls/foundation/AdvGdipGraphics.h"

#include "platform/gdi/Graphics.h"
#include "platform/runtime/MathUtils.h"

#include <memory>

namespace RidIZER {

namespace {

// With this flag set, DrawText measures and writes rect back but draws no text.
constexpr unsigned kCalcRect = 0x400;

}  // namespace

// The caller owns the result; TextHeight and DrawText each hold it in a unique_ptr for the length
// of the call. Only the two not-found statuses switch to Arial.
TGPFont* MakeFont(const TFont& font) {
  auto family = std::make_unique<TGPFontFamily>(font.Name());
  if (family->lastResult == Status::FontFamilyNotFound ||
      family->lastResult == Status::FontStyleNotFound)
    family = std::make_unique<TGPFontFamily>(u"Arial");
  return new TGPFont(family.get(), float(font.Size()), int(font.Style() & 0xF), UnitPoint);
}

int TGPGraphics::TextHeight(const String& text, const TFont& font) {
  std::unique_ptr<TGPFont> f(MakeFont(font));
  TGPRectF box;
  MeasureString(text, int(text.size()), f.get(), TGPRectF{0, 0, 10000, 10000}, box);
  return RoundToInt(box.Height);
}

int TGPGraphics::DrawText(const String& text, int length, TColor background, unsigned flags,
                          const TFont& font, TRect& rect) {
  std::unique_ptr<TGPFont> f(MakeFont(font));
  if ((flags & kCalcRect) || background != clNone) {
    double trim = 2;
    // The trim grows with the font size: 2 below size 9, 3 at size 9, and at size 12 Round(2.67) +
    // 2 = 5.
    if (font.Size() >= 9) trim = Round((font.Size() - 8) / 1.5) + 2;
    String copy = text;
    // GDI+ leaves trailing spaces out of a measured width, so a narrow letter stands in for the
    // last one. Only the measured copy changes; DrawString gets the real text.
    if (copy.size() > 1 && copy.back() == u' ') copy.back() = u'i';
    TGPRectF box;
    MeasureString(copy, length, f.get(),
                  TGPRectF{float(rect.Left), float(rect.Top), float(rect.Right - rect.Left + 1000),
                           float(rect.Bottom - rect.Top)},
                  box);
    // The caller's rect is resized here, and the return value is its height after that.
    rect.Right = rect.Left + RoundToInt(box.Width - trim);
    rect.Bottom = rect.Top + RoundToInt(box.Height);
    if (background != clNone) {
      TGPSolidBrush fill(ColorToARGB(background));
      FillRectangle(&fill, float(rect.Left + 1), float(rect.Top), float(box.Width - trim + 1),
                    box.Height);
    }
  }
  if (!(flags & kCalcRect)) {
    TGPSolidBrush ink(ColorToARGB(font.Color()));
    DrawString(text, length, f.get(), TGPPointF{float(rect.Left), float(rect.Top)}, &ink);
  }
  return rect.Bottom - rect.Top;
}

}  // namespace RidIZER
