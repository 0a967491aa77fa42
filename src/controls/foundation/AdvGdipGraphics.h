// The control library's GDI+ drawing surface, its text routines and its gradient painter.
#pragma once

#include "controls/foundation/AdvGdipImage.h"
#include "platform/gdi/Geometry.h"

class TFont;
class TDeviceContext;
class TRidIZERPicture;

namespace RidIZER {

class TGPGraphics : public TGdiplusBase {
 public:
  // On the surface of a device context, or on an image (nullptr: no surface, no call).
  explicit TGPGraphics(TDeviceContext* dc);
  explicit TGPGraphics(TGPImage* image);
  ~TGPGraphics();

  TDeviceContext* GetHDC();
  Status ReleaseHDC(TDeviceContext* dc);
  Status SetTextRenderingHint(TextRenderingHint hint);
  // -1 when the call fails.
  int GetSmoothingMode();
  Status SetSmoothingMode(int smoothingMode);

  Status DrawPath(TGPPen* pen, TGPGraphicsPath* path);
  Status FillPath(TGPBrush* brush, TGPGraphicsPath* path);
  Status FillRectangle(TGPBrush* brush, const TGPRectF& rect);
  Status FillRectangle(TGPBrush* brush, float x, float y, float width, float height);
  Status DrawRectangle(TGPPen* pen, const TGPRectF& rect);
  Status DrawRectangle(TGPPen* pen, float x, float y, float width, float height);
  Status DrawEllipse(TGPPen* pen, float x, float y, float width, float height);
  Status FillEllipse(TGPBrush* brush, float x, float y, float width, float height);
  Status FillEllipse(TGPBrush* brush, int x, int y, int width, int height);
  Status DrawLine(TGPPen* pen, float x1, float y1, float x2, float y2);
  Status DrawImage(TGPImage* image, float x, float y, float width, float height);
  Status DrawImage(TGPImage* image, int x, int y);
  Status DrawImageRect(TGPImage* image, int x, int y, int width, int height);
  Status DrawImage(TGPImage* image, const TGPRectF& destRect, float srcX, float srcY,
                   float srcWidth, float srcHeight, Unit_ srcUnit,
                   TGPImageAttributes* imageAttributes = nullptr, void* callback = nullptr,
                   void* callbackData = nullptr);
  Status SetClip(TGPRegion* region, CombineMode combineMode = CombineModeReplace);
  Status ResetClip();

  Status MeasureString(const String& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                       TGPStringFormat* stringFormat, TGPRectF& boundingBox,
                       int* codepointsFitted = nullptr, int* linesFilled = nullptr);
  Status MeasureString(const String& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                       TGPRectF& boundingBox);
  // The length is not used: the whole text is drawn.
  Status DrawString(const String& text, int length, TGPFont* font, const TGPPointF& origin,
                    TGPBrush* brush);
  Status DrawString(const String& text, int length, TGPFont* font, const TGPPointF& origin,
                    TGPStringFormat* stringFormat, TGPBrush* brush);
  Status DrawString(const String& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                    TGPStringFormat* stringFormat, TGPBrush* brush);
  Status DrawString(const String& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                    TGPBrush* brush);

  // Measures (flags with 0x400) or draws text in a platform font at rect's top-left; measuring,
  // or a background colour other than clNone, sets rect's right and bottom from the measured
  // box less the font's trim, and a background fills it. Answers rect's height.
  int DrawText(const String& text, int length, TColor background, unsigned flags, const TFont& font,
               TRect& rect);
  // The height of the text's box in the font, rounded.
  int TextHeight(const String& text, const TFont& font);

  GpGraphics* nativeGraphics = nullptr;
  Status lastResult = Status::Ok;
};

// A GDI+ font of the platform font's family (Arial when that family is missing), size in
// points and styles. The caller frees it.
TGPFont* MakeFont(const TFont& font);

// What FillGradientShape paints: the path when UsePath, else the rectangle R.
struct TGradientFillParams {
  TGPGraphics* Graphics = nullptr;
  TGPGraphicsPath* Path = nullptr;
  bool UsePath = false;
  TGPRectF R;
  TAdvGradientType GradientType = gtSolid;
  TColor ColorFrom = clNone, ColorTo = clNone;
  int OpacityFrom = 255, OpacityTo = 255;
  RidIZER::HatchStyle HatchStyle = HatchStyleHorizontal;
  int Angle = 0;
  // Its FillRect and FillPath tile the texture (gtTexture).
  TRidIZERPicture* Picture = nullptr;
  TColor BorderColor = clNone;
  int BorderWidth = 1;
  DashStyle BorderStyle = DashStyleSolid;
  bool TopLine = false;
};

void FillGradientShape(const TGradientFillParams& params);

}  // namespace RidIZER
