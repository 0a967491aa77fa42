// TGDIPFill's settings, assignment, and the rounded outline and picture fitting it paints with.
#include "controls/foundation/GDIPFill.h"

using namespace RidIZER;

// The caller owns the returned path. Each case adds its segments clockwise, every one starting
// where the one before ended, because GDI+ bridges a gap inside a figure with a straight line.
TGPGraphicsPath* MakeRoundRectPath(const TGPRectF& r, int radius, TFillRoundingType type) {
  auto* path = new TGPGraphicsPath(FillModeAlternate);
  const float X = r.X, Y = r.Y, W = r.Width, H = r.Height;
  // AddArc takes the box of the whole ellipse, so a box is one diameter wide: in a 100 x 40
  // rectangle at (0, 0) with radius 8 the top right box starts at x = 84 and its arc runs from
  // (92, 0) to (100, 8).
  const float rr = float(radius), d = 2 * rr;
  if (radius <= 0) type = rtNone;  // arcs of no size add nothing
  auto topLeft = [&] { path->AddArc(X, Y, d, d, 180, 90); };
  auto topRight = [&] { path->AddArc(X + W - d, Y, d, d, 270, 90); };
  auto bottomRight = [&] { path->AddArc(X + W - d, Y + H - d, d, d, 0, 90); };
  auto bottomLeft = [&] { path->AddArc(X, Y + H - d, d, d, 90, 90); };
  switch (type) {
    case rtNone:
      path->AddLine(X, Y, X + W, Y);
      path->AddLine(X + W, Y, X + W, Y + H);
      path->AddLine(X + W, Y + H, X, Y + H);
      path->AddLine(X, Y + H, X, Y);
      break;
    case rtTop:
      topLeft();
      path->AddLine(X + rr, Y, X + W - rr, Y);
      topRight();
      path->AddLine(X + W, Y + rr, X + W, Y + H);
      path->AddLine(X + W, Y + H, X, Y + H);
      path->AddLine(X, Y + H, X, Y + rr);
      break;
    case rtBottom:
      path->AddLine(X, Y, X + W, Y);
      path->AddLine(X + W, Y, X + W, Y + H - rr);
      bottomRight();
      path->AddLine(X + W - rr, Y + H, X + rr, Y + H);
      bottomLeft();
      path->AddLine(X, Y + H - rr, X, Y);
      break;
    case rtBoth:
      topLeft();
      path->AddLine(X + rr, Y, X + W - rr, Y);
      topRight();
      path->AddLine(X + W, Y + rr, X + W, Y + H - rr);
      bottomRight();
      path->AddLine(X + W - rr, Y + H, X + rr, Y + H);
      bottomLeft();
      path->AddLine(X, Y + H - rr, X, Y + rr);
      break;
    case rtLeft:
      topLeft();
      path->AddLine(X + rr, Y, X + W, Y);
      path->AddLine(X + W, Y, X + W, Y + H);
      path->AddLine(X + W, Y + H, X + rr, Y + H);
      bottomLeft();
      path->AddLine(X, Y + H - rr, X, Y + rr);
      break;
    case rtRight:
      path->AddLine(X, Y, X + W - rr, Y);
      topRight();
      path->AddLine(X + W, Y + rr, X + W, Y + H - rr);
      bottomRight();
      path->AddLine(X + W - rr, Y + H, X, Y + H);
      path->AddLine(X, Y + H, X, Y);
      break;
  }
  path->CloseFigure();
  return path;
}

void FitPictureSize(TPictureMode mode, double W, double H, double w, double h, double& outW,
                    double& outH) {
  outW = outH = 0;
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return;
  // pmNormal keeps a picture that is smaller than the area in both directions; otherwise the
  // tighter side sets the scale. A 50 x 50 picture in 200 x 100 compares 2 with 1 and becomes 100
  // x 100.
  if (w < W && h < H && mode == pmNormal) {
    outW = w, outH = h;
  } else if (W / H > w / h) {
    outW = w * H / h, outH = H;
  } else {
    outW = W, outH = h * W / w;
  }
}

TGDIPFill::TGDIPFill() {
  // Both handlers hold this object's address, so it has to stay where it was built.
  FBackGroundPicture.OnChange = [this](TGraphic*) { Changed(); };
  FPicture.OnChange = [this](TGraphic*) { Changed(); };
}

void TGDIPFill::Changed() {
  // An unset OnChange is skipped because calling an empty std::function throws.
  if (!FAssigning && OnChange) OnChange(this);
}

void TGDIPFill::Assign(const TGDIPFill& source) {
  if (&source == this) return;
  FAssigning = true;
// Writes the fields directly, since the setters would call Changed for one differing value after
// another.
#define QB_GDIP_FILL_COPY(T, N, D) F##N = source.F##N;
  QB_GDIP_FILL_VALUES(QB_GDIP_FILL_COPY)
#undef QB_GDIP_FILL_COPY
  FBackGroundPicture.Assign(&source.FBackGroundPicture);
  FPicture.Assign(&source.FPicture);
  // Cleared before Changed, which would otherwise swallow the single report; until here it mutes
  // the handlers of both pictures.
  FAssigning = false;
  Changed();
}

void TGDIPFill::SetBackGroundPicture(const TRidIZERPicture* value) {
  if (value != &FBackGroundPicture) FBackGroundPicture.Assign(value);
  Changed();
}

void TGDIPFill::SetPicture(const TRidIZERPicture* value) {
  if (value != &FPicture) FPicture.Assign(value);
  Changed();
}
