// TPenProp: the outline of a shape or a line, with its width in document units; it prepares the
// canvas pen at a zoom. TLineCapProp: the cap at one end of a curve or connector.
#pragma once

#include "canvas/props/FlexProps.h"
#include "platform/gdi/Graphics.h"

#include <optional>

enum TPenEndCap { pecFlat, pecSquare, pecRound };
enum TPenJoin { pjBevel, pjMiter, pjRound };

// Whether the platform draws styled geometric pens: probed once per run on a small bitmap.
bool ProbeGeometricPens();
// Replaces the probe's answer (none: probe again); for tests of both kinds of platform.
void SetGeometricPensAnswer(std::optional<bool> answer);

class TPenProp : public TCustomProp {
public:
  TPenProp(TPropList* AOwner, const String& AName);

  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  TPenStyle PenStyle() const { return FStyle; }
  void SetPenStyle(TPenStyle V);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode V);
  // Document units; 1000 is one pixel at 100 %.
  int Width() const { return FWidth; }
  void SetWidth(int V);
  TPenEndCap EndCap() const { return FEndCap; }
  void SetEndCap(TPenEndCap V);
  TPenJoin Join() const { return FJoin; }
  void SetJoin(TPenJoin V);
  bool SolidAsInside() const { return FSolidAsInside; }
  void SetSolidAsInside(bool V);
  // The width the outline really takes, in document units: 0 for no colour or a clear style.
  int ActiveWidth();

  // The pen to create at zoom Scale: its pixel width, style and kind.
  void GetPaintData(int& AWidth, TPenStyle& AStyle, bool& IsGeometricPen, int Scale);
  // The pen as the device context takes it.
  TLogPen CreatePen(int Scale);

  String GetDisplayValue() override { return u"(Pen)"; }
  // The canvas pen gets the pen of GetPaintData, and Mode.
  void Setup(TCanvas* Canvas, int Scale) override;
  const std::vector<TPublishedProp>& Published() const override;

private:
  TPenStyle FStyle = TPenStyle::psSolid;
  TColor FColor = clBlack;
  TPenMode FMode = TPenMode::pmCopy;
  int FWidth = 1000;
  TPenEndCap FEndCap = pecRound;
  TPenJoin FJoin = pjRound;
  bool FSolidAsInside = true;
};

class TLineCapProp : public TCustomProp {
public:
  TLineCapProp(TPropList* AOwner, const String& AName);

  int CapStyle() const { return FCapStyle; }
  void SetCapStyle(int V);
  bool FixedSize() const { return FFixedSize; }
  void SetFixedSize(bool V);
  int Size() const { return FSize; }
  void SetSize(int V);
  bool FixedOutlineColor() const { return FFixedOutlineColor; }
  void SetFixedOutlineColor(bool V);
  TColor OutlineColor() const { return FOutlineColor; }
  void SetOutlineColor(TColor V);
  bool FixedFillColor() const { return FFixedFillColor; }
  void SetFixedFillColor(bool V);
  TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor V);

  // The cap size in the unit of PenWidth and PixelSize (PixelSize: one screen pixel in that
  // unit): Size when fixed, else eight pixels plus twice the pen's width beyond one pixel.
  int GetActiveSize(int PenWidth, int PixelSize) const;

  String GetDisplayValue() override { return u"(LineCap)"; }
  const std::vector<TPublishedProp>& Published() const override;

private:
  int FCapStyle = 0;
  bool FFixedSize = false;
  int FSize = 8000;
  bool FFixedOutlineColor = false;
  TColor FOutlineColor = 0;
  bool FFixedFillColor = false;
  TColor FFillColor = 0xFFFFFF;
};
