// TGDIPFill: how a rectangle is painted with GDI+ - a gradient with an optional mirrored lower
// half, rounded corners, a soft shadow, a border, a glow and two pictures, each with its own
// opacity. Settings report every change through OnChange.
#pragma once

#include "controls/foundation/GdipPictures.h"

#include <cstdint>
#include <functional>

enum TFillPicturePosition {
  ppTopLeft, ppTopCenter, ppTopRight, ppBottomLeft, ppBottomCenter, ppBottomRight, ppTiled,
  ppStretched, ppCenterLeft, ppCenterCenter, ppCenterRight, ppCustom
};
enum TFillRoundingType { rtNone, rtTop, rtBottom, rtBoth, rtLeft, rtRight };
enum TFillPictureSize { psOriginal, psCustom };
enum TFillPictureMode { pmInsideFill, pmOutsideFill };
enum TPictureMode { pmStretch, pmNormal };
enum TShadowType { stRightBottom, stBottom, stSurround };
enum TGlowMode { gmNone, gmGradient, gmRadial, gmRadialGradient };

// The scalar settings in their published order: type, name, default.
#define QB_GDIP_FILL_VALUES(X)                                                   \
  X(TColor, Color, 0xC0C0C0)                                                     \
  X(TColor, ColorTo, 0x808080)                                                   \
  X(TColor, ColorMirror, clNone)                                                 \
  X(TColor, ColorMirrorTo, clNone)                                               \
  X(RidIZER::TAdvGradientType, GradientType, RidIZER::gtVertical)                \
  X(RidIZER::TAdvGradientType, GradientMirrorType, RidIZER::gtSolid)             \
  X(RidIZER::HatchStyle, HatchStyle, RidIZER::HatchStyleHorizontal)              \
  X(RidIZER::HatchStyle, HatchStyleMirror, RidIZER::HatchStyleHorizontal)        \
  X(bool, BackGroundPictureAspectRatio, false)                                   \
  X(TFillPictureMode, BackGroundPictureMode, pmOutsideFill)                      \
  X(TFillPicturePosition, BackGroundPicturePosition, ppTopLeft)                  \
  X(int, BackGroundPictureLeft, 0)                                               \
  X(int, BackGroundPictureTop, 0)                                                \
  X(TPictureMode, BackGroundPictureAspectMode, pmStretch)                        \
  X(TFillPicturePosition, PicturePosition, ppTopLeft)                            \
  X(int, PictureLeft, 0)                                                         \
  X(int, PictureTop, 0)                                                          \
  X(TFillPictureSize, PictureSize, psOriginal)                                   \
  X(int, PictureWidth, 50)                                                       \
  X(int, PictureHeight, 50)                                                      \
  X(bool, PictureAspectRatio, false)                                             \
  X(TPictureMode, PictureAspectMode, pmStretch)                                  \
  X(std::uint8_t, Opacity, 255)                                                  \
  X(std::uint8_t, OpacityTo, 255)                                                \
  X(std::uint8_t, OpacityMirror, 255)                                            \
  X(std::uint8_t, OpacityMirrorTo, 255)                                          \
  X(TColor, BorderColor, clNone)                                                 \
  X(std::uint8_t, BorderOpacity, 255)                                            \
  X(int, BorderWidth, 1)                                                         \
  X(int, Rounding, 0)                                                            \
  X(TFillRoundingType, RoundingType, rtBoth)                                     \
  X(TColor, ShadowColor, 0x808080)                                               \
  X(int, ShadowOffset, 0)                                                        \
  X(TShadowType, ShadowType, stRightBottom)                                      \
  X(int, Angle, 0)                                                               \
  X(TGlowMode, Glow, gmNone)                                                     \
  X(TColor, GlowGradientColor, 0xFFFFFF)                                         \
  X(TColor, GlowRadialColor, 0xFFFFFF)

// The closed outline of a rectangle with the corners of type rounded by radius.
RidIZER::TGPGraphicsPath* MakeRoundRectPath(const RidIZER::TGPRectF& r, int radius,
                                            TFillRoundingType type);
// The size a picture of w x h takes in W x H by the aspect mode; (0, 0) unless all are positive.
void FitPictureSize(TPictureMode mode, double W, double H, double w, double h, double& outW,
                    double& outH);

class TGDIPFill {
public:
  TGDIPFill();
  TGDIPFill(const TGDIPFill&) = delete;
  TGDIPFill& operator=(const TGDIPFill&) = delete;

  // Every setting but OnChange, the pictures by their own Assign; then one Changed.
  void Assign(const TGDIPFill& source);
  void Changed();

#define QB_GDIP_FILL_ACCESSORS(T, N, D) \
  T N() const { return F##N; }          \
  void Set##N(T value) { SetValue(F##N, value); }
  QB_GDIP_FILL_VALUES(QB_GDIP_FILL_ACCESSORS)
#undef QB_GDIP_FILL_ACCESSORS

  TRidIZERPicture& BackGroundPicture() { return FBackGroundPicture; }
  void SetBackGroundPicture(const TRidIZERPicture* value);
  TRidIZERPicture& Picture() { return FPicture; }
  void SetPicture(const TRidIZERPicture* value);

  // Paints into R and answers what is left for content after the shadow. An opacity argument of
  // 255 takes the setting of that name, any other value overrides it for this call.
  RidIZER::TGPRectF Fill(RidIZER::TGPGraphics* graphics, RidIZER::TGPRectF R,
                         std::uint8_t borderOpacity = 255, std::uint8_t opacity = 255,
                         std::uint8_t opacityTo = 255, std::uint8_t opacityMirror = 255,
                         std::uint8_t opacityMirrorTo = 255);

  bool Focus = false;
  TColor FocusColor = 0;
  // R inset by BorderWidth, set by every Fill.
  RidIZER::TGPRectF FocusRect;
  std::function<void(TGDIPFill*)> OnChange;

private:
  struct TCall;
  template <class T>
  void SetValue(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void FillGradientPart(const TCall& call, const RidIZER::TGPRectF& P, bool upper);
  void FillRadialPart(const TCall& call, const RidIZER::TGPRectF& P, TColor A, TColor B,
                      std::uint8_t a, std::uint8_t b, bool top, int radius,
                      TFillRoundingType type);
  void DrawShadow(const TCall& call, RidIZER::TGPRectF& R);
  void DrawGlow(const TCall& call, const RidIZER::TGPRectF& R);
  void DrawPictures(const TCall& call, const RidIZER::TGPRectF& R, bool inside);

#define QB_GDIP_FILL_FIELD(T, N, D) T F##N = D;
  QB_GDIP_FILL_VALUES(QB_GDIP_FILL_FIELD)
#undef QB_GDIP_FILL_FIELD
  TRidIZERPicture FBackGroundPicture, FPicture;
  bool FAssigning = false;
};
