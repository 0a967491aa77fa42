// TFlexEllipse: angles and end points, the arc's box and axes, the old stream form, turning,
// painting, hit test and the outline as a curve.
#include "canvas/shapes/FlexEllipse.h"

#include "canvas/base/Finally.h"
#include "canvas/base/FlexTranslate.h"
#include "canvas/path/PathEdit.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PenProp.h"
#include "canvas/props/PropHistory.h"
#include "canvas/shapes/FlexCurve.h"
#include "canvas/shapes/ShapeOutline.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {
// Angles are whole thousandths of a degree, counted counter-clockwise from the right end, so 90000
// is the top of the ellipse.
constexpr int kFullTurn = 360000;

int Quadrant(int Angle) { return ((Angle / 90000) % 4 + 4) % 4; }

// The second remainder brings negative angles into 0 to 359999: -90000 gives 270000.
int NormalAngle(std::int64_t Angle) { return static_cast<int>(((Angle % kFullTurn) + kFullTurn) % kFullTurn); }

double Radians(double Thousandths) { return Thousandths / 1000.0 * std::numbers::pi / 180.0; }

void Extend(TRect& R, const TPoint& P) {
  R.Left = std::min(R.Left, P.X);
  R.Top = std::min(R.Top, P.Y);
  R.Right = std::max(R.Right, P.X);
  R.Bottom = std::max(R.Bottom, P.Y);
}

// The half chord of an ellipse with half axes rx, ry at height dy from its centre.
double HalfChord(std::int64_t rx, std::int64_t ry, std::int64_t dy) {
  if (ry == 0) return static_cast<double>(rx);
  if (ry * ry <= dy * dy) return 0;
  // With rx 50, ry 30 and dy 18 this is sqrt(900 - 324) * 50 / 30 = 40.
  return std::sqrt(static_cast<double>(ry * ry - dy * dy)) * rx / ry;
}

// Up to six integers separated by ";"; the reading stops at a piece that is not a number.
std::vector<int> ReadAxesNumbers(const String& Text) {
  std::vector<int> values;
  std::size_t pos = 0;
  while (values.size() < 6 && pos <= Text.size()) {
    std::size_t end = Text.find(u';', pos);
    if (end == String::npos) end = Text.size();
    std::string piece;
    for (std::size_t i = pos; i < end; ++i) piece += Text[i] < 0x80 ? static_cast<char>(Text[i]) : '?';
    std::size_t used = 0;
    long long v = 0;
    try {
      v = std::stoll(piece, &used);
    } catch (...) {
      break;
    }
    // stoll accepts the leading number of a piece such as "12x"; comparing the used length refuses
    // it. The range test has to come before the narrowing to int.
    if (used != piece.size() || v < INT32_MIN || v > INT32_MAX) break;
    values.push_back(static_cast<int>(v));
    pos = end + 1;
  }
  return values;
}
}  // namespace

// The ellipse's own geometry changes are covered by the "ArcAxes" record of the change that
// caused them: they record nothing themselves.
class TUnrecorded {
public:
  explicit TUnrecorded(TFlexOwner* Owner) : FHistory(Owner ? Owner->History() : nullptr) {
    if (FHistory) FHistory->DisableRecording();
  }
  ~TUnrecorded() {
    if (FHistory) FHistory->EnableRecording();
  }
  TUnrecorded(const TUnrecorded&) = delete;
  TUnrecorded& operator=(const TUnrecorded&) = delete;

private:
  THistory* FHistory;
};

// ---- properties and life cycle ------------------------------------------------------------

void TFlexEllipse::CreateProperties() {
  TFlexControl::CreateProperties();
  FBrushProp = new TBrushProp(Props(), u"Brush");
  FPenProp = new TPenProp(Props(), u"Pen");
  FBeginAngleProp = new TIntProp(Props(), u"BeginAngle");
  FEndAngleProp = new TIntProp(Props(), u"EndAngle");
  for (TIntProp* p : {FBeginAngleProp, FEndAngleProp}) p->SetStyle({psVisible, psScalable});
  FArcAxesProp = new TStrProp(Props(), u"ArcAxes");
  FArcAxesProp->SetStyle({});
  FArcAxesProp->OnGetString = [this](TObject*, String& Value) { Value = GetArcAxes(); };
  UpdatePoints();
}

void TFlexEllipse::ControlCreate() {
  // Lets the first property change seen while loading mark the ellipse as old format, until an
  // "ArcAxes" text proves otherwise.
  FNeedCheck = true;
  SetWidth(1);
  SetHeight(1);
  TFlexControl::ControlCreate();
  SetVisible(true);
}

TPoint TFlexEllipse::Center() const {
  if (FUseAxes)
    return {ClampToInt(std::int64_t{FArcOfs.X} + FArcSize.X / 2), ClampToInt(std::int64_t{FArcOfs.Y} + FArcSize.Y / 2)};
  return {Width() / 2, Height() / 2};
}

// Equal angles mean a full ellipse, which has no slice. An arc with a clear brush stays an open
// line without the two sides to the centre.
bool TFlexEllipse::IsPie() { return BeginAngle() != EndAngle() && !FBrushProp->IsClear(); }

// The box is in client coordinates. With axes in use it can reach beyond the control, whose own
// box then covers just the drawn arc, so Left and Top may be negative.
TRect TFlexEllipse::EllipseRect() const {
  if (FUseAxes) return Bounds(FArcOfs.X, FArcOfs.Y, FArcSize.X, FArcSize.Y);
  return {0, 0, Width(), Height()};
}

// ---- angles and points --------------------------------------------------------------------

TPoint TFlexEllipse::AngleToPoint(int Angle, const TRect& R) {
  // Both ends of the horizontal axis are given without trigonometry. In the box 0,0,200,100 an
  // angle of 90000 gives (100, 0) and 45000 gives (171, 15); the sine is subtracted because y
  // grows downwards.
  if (Angle == 0) return {R.Right, (R.Top + R.Bottom) / 2};
  if (Angle == 180000) return {R.Left, (R.Top + R.Bottom) / 2};
  double rx = R.Width() / 2.0, ry = R.Height() / 2.0, t = Radians(Angle);
  return {ClampToInt(Round(rx + rx * std::cos(t)) + R.Left), ClampToInt(Round(ry - ry * std::sin(t)) + R.Top)};
}

// The reverse of AngleToPoint: the height is stretched by rx / ry, so the ellipse becomes a circle
// before atan2. Whole coordinates lose precision: (171, 15) in a 200 by 100 box gives 44594, not
// 45000.
int TFlexEllipse::PointToAngle(const TPoint& P, const TRect& R) {
  double rx = R.Width() / 2.0, ry = R.Height() / 2.0;
  double cx = R.Left + rx, cy = R.Top + ry;
  if (P.X == cx) return P.Y < cy ? 90000 : 270000;
  double ratio = ry == 0 ? 0 : rx / ry;
  double degrees = std::atan2((cy - P.Y) * ratio, P.X - cx) * 180.0 / std::numbers::pi;
  if (degrees < 0) degrees += 360;
  return NormalAngle(Round(1000 * degrees));
}

// Derives both points from the angles. FEditing stays set until the end, so property changes and
// notifications caused here do not start another round, which would add rounding to the angles.
void TFlexEllipse::UpdatePoints() {
  if (FEditing || FPoints.size() < 2 || !FBeginAngleProp) return;
  FEditing = true;
  TFinally done{[this] { FEditing = false; }};
  // Old-format arcs are converted once loading has ended and no update is open; until then
  // SetUseAxes below keeps the control's box as the ellipse box.
  if (FUpdateCounter == 0 && FNeedReset) {
    FOldFormat = false;
    FNeedReset = false;
  }
  // Must come before EllipseRect, which picks its box by FUseAxes.
  SetUseAxes(!FOldFormat && BeginAngle() != EndAngle());
  TRect r = EllipseRect();
  FPoints[0] = AngleToPoint(BeginAngle(), r);
  if (BeginAngle() == EndAngle()) {
    FPoints[1] = FPoints[0];
  } else {
    FPoints[1] = AngleToPoint(EndAngle(), r);
    UpdateArcBounds();
  }
  // The path info is built last because UpdateArcBounds may have shifted the points.
  BuildPathInfo(FPoints, FPointTypes, FPathInfo);
  DoNotify(fnEditPoints);
}

void TFlexEllipse::UpdateAngles() {
  if (FEditing) return;
  FEditing = true;
  TFinally done{[this] { FEditing = false; }};
  BeginUpdate();
  // Locals are destroyed in reverse order, so EndUpdate runs while FEditing is still set and the
  // new angles do not move the edited points back.
  TFinally update{[this] { EndUpdate(); }};
  TRect r = EllipseRect();
  FBeginAngleProp->SetValue(PointToAngle(FPoints[0], r));
  FEndAngleProp->SetValue(PointToAngle(FPoints[1], r));
}

// Switching on starts with the ellipse box equal to the control's box. Switching off grows the
// control back to the whole ellipse: Left 5000 with an offset of -2000 becomes 3000.
void TFlexEllipse::SetUseAxes(bool Value) {
  if (Value == FUseAxes) return;
  FUseAxes = Value;
  if (Value) {
    // The box as the document holds it: "ArcAxes" writes it in document coordinates, so a size
    // reaching past the int range would not read back.
    const TRect doc = DocRect();
    FArcOfs = {0, 0};
    FArcSize = {doc.Width(), doc.Height()};
    return;
  }
  {
    TUnrecorded unrecorded(FOwner);
    BeginUpdate();
    TFinally update{[this] { EndUpdate(); }};
    SetLeft(ClampToInt(std::int64_t{Left()} + FArcOfs.X));
    SetTop(ClampToInt(std::int64_t{Top()} + FArcOfs.Y));
    SetWidth(FArcSize.X);
    SetHeight(FArcSize.Y);
  }
  FArcOfs = FArcSize = {0, 0};
}

// Fits the control's box to the drawn arc while the ellipse stays where it is in the document.
// This is skipped during a resize, when the given box has to be kept.
void TFlexEllipse::UpdateArcBounds() {
  if (!FUseAxes || FResizing || FOldFormat) return;
  // The axes go into the history before the box is fitted, unless PropHistoryAction has already
  // recorded them for this change.
  if (!FArcRecorded)
    if (THistory* h = RecordingHistory()) h->RecordAction(HistoryActionClass<TPropHistoryAction>(), FArcAxesProp);
  TRect r = EllipseRect();
  int qb = Quadrant(BeginAngle()), qe = Quadrant(EndAngle());
  TRect bounds;
  // An end that lies behind the begin in the same quadrant means the arc runs almost all the way
  // round and touches all four sides.
  if (qb == qe && EndAngle() < BeginAngle()) {
    bounds = r;
  } else {
    bounds = {FPoints[0].X, FPoints[0].Y, FPoints[0].X, FPoints[0].Y};
    // Leaving quadrant 0 passes the top, 1 the left, 2 the bottom and 3 the right. From 45000 to
    // 200000 the arc touches top and left.
    for (int q = qb; q != qe; q = (q + 1) % 4) {
      if (q == 0) bounds.Top = r.Top;
      else if (q == 1) bounds.Left = r.Left;
      else if (q == 2) bounds.Bottom = r.Bottom;
      else bounds.Right = r.Right;
    }
    Extend(bounds, FPoints[1]);
    if (IsPie()) Extend(bounds, Center());
  }
  bool editing = FEditing;
  FEditing = true;
  TFinally done{[this, editing] { FEditing = editing; }};
  TPoint oldOfs = FArcOfs;
  bool changed;
  // The bounds must start at the control's own (0, 0). A filled quarter from 0 to 90000 in a 200
  // by 100 box has the bounds 100,0,200,50: points and FArcOfs move by -100, and the control moves
  // right by 100 to make up for it.
  if (bounds.Left != 0 || bounds.Top != 0) {
    const std::int64_t dx = -std::int64_t{bounds.Left}, dy = -std::int64_t{bounds.Top};
    FArcOfs = {ClampToInt(FArcOfs.X + dx), ClampToInt(FArcOfs.Y + dy)};
    for (TPoint& p : FPoints) p = {ClampToInt(p.X + dx), ClampToInt(p.Y + dy)};
    bounds = ShiftedRect(bounds, dx, dy);
    changed = true;
  } else {
    changed = bounds.Width() != Width() || bounds.Height() != Height();
  }
  if (!changed) return;
  TRect doc = DocRect();
  TUnrecorded unrecorded(FOwner);
  BeginUpdate();
  TFinally update{[this] { EndUpdate(); }};
  SetDocRect(ShiftedRect(bounds, std::int64_t{doc.Left} + oldOfs.X - FArcOfs.X,
                         std::int64_t{doc.Top} + oldOfs.Y - FArcOfs.Y));
}

String TFlexEllipse::GetArcAxes() {
  // DoNotify rescales FArcOfs once the update counter is back at 0, so during an update the
  // offsets still belong to the saved box.
  TRect doc = FUpdateCounter > 0 ? FSavedDocRect : DocRect();
  TRect r = FUseAxes ? ShiftedRect(EllipseRect(), doc.Left, doc.Top) : doc;
  std::string text;
  for (int v : {r.Left, r.Top, r.Right, r.Bottom, BeginAngle(), EndAngle()}) {
    if (!text.empty()) text += ';';
    text += std::to_string(v);
  }
  return String(text.begin(), text.end());
}

void TFlexEllipse::SetArcAxes(const String& Text) {
  if (FEditing || Text.empty()) return;
  // Clears the saved text on each exit after this line, even when the text could not be read.
  TFinally clear{[this] { FArcAxesProp->SetSavedValue(String()); }};
  FOldFormat = false;
  FNeedCheck = false;
  std::vector<int> v = ReadAxesNumbers(Text);
  if (v.size() != 6) return;
  BeginUpdate();
  TFinally update{[this] { EndUpdate(); }};
  {
    // Box and angles are set as one step: without the flag, the setters could start UpdatePoints
    // on half-changed geometry.
    FEditing = true;
    TFinally done{[this] { FEditing = false; }};
    FUseAxes = false;
    SetDocRect({v[0], v[1], v[2], v[3]});
    FBeginAngleProp->SetValue(v[4]);
    FEndAngleProp->SetValue(v[5]);
  }
  // Runs after FEditing is released, or it would return at once. If the angles differ, it switches
  // the axes on and trims the box.
  UpdatePoints();
}

// ---- property events and notifications ----------------------------------------------------

bool TFlexEllipse::IsArcGeometryProp(TCustomProp* Prop) {
  // With axes in use a new size is handled by DoNotify, which scales the ellipse instead.
  if (Prop == FWidthProp || Prop == FHeightProp) return !FUseAxes;
  if (Prop == FBeginAngleProp || Prop == FEndAngleProp) return true;
  // A brush turning clear or back drops or adds the centre point in the arc's bounds.
  return Prop == FBrushProp && FUseAxes;
}

void TFlexEllipse::PropChanged(TObject* Sender, TCustomProp* Prop) {
  TFinally recorded{[this] { FArcRecorded = false; }};
  TFlexControl::PropChanged(Sender, Prop);
  bool loading = Props()->DataMode() == plmLoading;
  if (FNeedCheck && loading) {
    FOldFormat = true;
    FNeedCheck = false;
  }
  if (FEditing) return;
  if (Prop == FArcAxesProp) {
    SetArcAxes(FArcAxesProp->SavedValue());
  } else if (IsArcGeometryProp(Prop)) {
    if (!loading && (Prop == FBeginAngleProp || Prop == FEndAngleProp)) FOldFormat = false;
    UpdatePoints();
  }
}

void TFlexEllipse::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  if (Prop == FBeginAngleProp || Prop == FEndAngleProp)
    IsStored = static_cast<TIntProp*>(Prop)->Value() != 0;
  else if (Prop == FArcAxesProp)
    IsStored = FUseAxes && !FOldFormat;
  else
    TFlexControl::PropStored(Sender, Prop, IsStored, PropName);
}

// One "ArcAxes" record holds the box and both angles, so it replaces the property's own record.
// FArcRecorded then keeps UpdateArcBounds from recording the same change again.
void TFlexEllipse::PropHistoryAction(TObject*, TCustomProp* Prop, THistoryActionClass& ActionClass) {
  bool geometry = Prop == FBeginAngleProp || Prop == FEndAngleProp ||
                  (FUseAxes && (Prop == FWidthProp || Prop == FHeightProp));
  if (!geometry) return;
  ActionClass = nullptr;
  if (THistory* h = RecordingHistory()) {
    h->RecordAction(HistoryActionClass<TPropHistoryAction>(), FArcAxesProp);
    FArcRecorded = true;
  }
}

void TFlexEllipse::DoNotify(TFlexNotify Notify) {
  // While loading, the stored box follows the stored axes: nothing is scaled.
  if (Notify == fnRect && !FEditing && FUpdateCounter == 0 && FUseAxes && !FState.Has(fsLoading)) {
    bool resizing = FState.Has(fsResizing);
    // During a resize the factors are taken from the starting box, so rounding does not build up
    // from step to step.
    TRect before = resizing ? FResizingRect : FSavedDocRect;
    TRect now = DocRect();
    if (before.Width() != now.Width() || before.Height() != now.Height() || before.TopLeft() != now.TopLeft()) {
      // From width 200 to 300, sx is 1.5: an offset of -100 becomes -150 and a size of 400 becomes
      // 600. A former width of 0 gives the factor 0 rather than a division by zero.
      double sx = before.Width() > 0 ? static_cast<double>(now.Width()) / before.Width() : 0;
      double sy = before.Height() > 0 ? static_cast<double>(now.Height()) / before.Height() : 0;
      if (sx != 1 || sy != 1) {
        // These rectangles carry the offset in Left and Top and the size, not the far corner, in
        // Right and Bottom.
        TRect from = resizing ? FResizeBounds : TRect{FArcOfs.X, FArcOfs.Y, FArcSize.X, FArcSize.Y};
        FArcOfs = {ClampToInt(Round(from.Left * sx)), ClampToInt(Round(from.Top * sy))};
        FArcSize = {ClampToInt(Round(from.Right * sx)), ClampToInt(Round(from.Bottom * sy))};
      }
      FResizing = true;
      TFinally done{[this] { FResizing = false; }};
      UpdatePoints();
    }
  } else if (Notify == fnLoaded) {
    // The first update after loading turns an old-format arc into an arc box.
    FNeedReset = true;
    UpdatePoints();
  }
  TFlexControl::DoNotify(Notify);
}

void TFlexEllipse::StartResizing(const TRect& SelRect) {
  TFlexControl::StartResizing(SelRect);
  FResizeBounds = {FArcOfs.X, FArcOfs.Y, FArcSize.X, FArcSize.Y};
}

void TFlexEllipse::MirrorInResize(bool HMirror, bool VMirror) {
  TFlexControl::MirrorInResize(HMirror, VMirror);
  if (!FUseAxes) return;
  // Width 100, size 200 and offset -100 give 100 - 200 + 100 = 0: what stuck out on the left now
  // sticks out on the right.
  if (HMirror) FResizeBounds.Left = FResizingRect.Width() - FResizeBounds.Right - FResizeBounds.Left;
  if (VMirror) FResizeBounds.Top = FResizingRect.Height() - FResizeBounds.Bottom - FResizeBounds.Top;
}

void TFlexEllipse::DoTranslate(const TTranslateInfo& TranslateInfo) {
  {
    FEditing = true;
    TFinally done{[this] { FEditing = false; }};
    TRect oldDoc = DocRect();
    TFlexControl::DoTranslate(TranslateInfo);
    FBrushProp->Translate(TranslateInfo);
    auto turn = [&](std::int64_t angle) {
      if (TranslateInfo.Mirror) angle = 180000 - angle;
      return NormalAngle(angle + std::int64_t{TranslateInfo.Rotate} * 1000);
    };
    int b = turn(BeginAngle()), e = turn(EndAngle());
    // Mirroring reverses the direction, so begin and end trade places: 0 to 90000 becomes 90000 to
    // 180000.
    if (TranslateInfo.Mirror) std::swap(b, e);
    if (FUseAxes) {
      TRect r = TranslateRect(ShiftedRect(EllipseRect(), oldDoc.Left, oldDoc.Top), TranslateInfo);
      TRect doc = DocRect();
      FArcOfs = {ClampToInt(std::int64_t{r.Left} - doc.Left), ClampToInt(std::int64_t{r.Top} - doc.Top)};
      FArcSize = {r.Width(), r.Height()};
    }
    FBeginAngleProp->SetValue(b);
    FEndAngleProp->SetValue(e);
  }
  // This waits until FEditing is released, or UpdatePoints would return at once. FResizing keeps
  // the turned box from being fitted again.
  if (FUseAxes) {
    FResizing = true;
    TFinally done{[this] { FResizing = false; }};
    UpdatePoints();
  }
}

// ---- points and link points ---------------------------------------------------------------

TPoint TFlexEllipse::GetPoint(int Index) {
  return Index >= 0 && Index < static_cast<int>(FPoints.size()) ? FPoints[Index] : TPoint{};
}

TPointType TFlexEllipse::GetPointType(int Index) {
  return Index >= 0 && Index < static_cast<int>(FPointTypes.size()) ? FPointTypes[Index] : ptNode;
}

void TFlexEllipse::SetPoint(int Index, const TPoint& Value) {
  if (Index < 0 || Index >= static_cast<int>(FPoints.size()) || FPoints[Index] == Value) return;
  FPoints[Index] = Value;
  // The angles follow the point, but the point stays where it was put, even off the ellipse;
  // EditPoints calls UpdatePoints as well to bring it back onto the curve.
  UpdateAngles();
  DoNotify(fnEditPoints);
}

bool TFlexEllipse::EditPoints(TPathEditFunc Func, const TSelectedArray& Selected, const TPathEditParams* Params) {
  if (Func != pfOffset) return false;
  TPointArray points = FPoints;
  TPointTypeArray types = FPointTypes;
  // The edit works on copies, so a failed one, or one that changes the number of points, leaves
  // the arc as it was.
  if (!ApplyPathEdit(points, types, Selected, Params, Func) || points.size() != 2) return false;
  FPoints = points;
  UpdateAngles();
  UpdatePoints();
  return true;
}

TPoint TFlexEllipse::GetDefaultLinkPoint(int Index) {
  int W = Width(), H = Height();
  switch (Index) {
    case 0: return {W / 2, 0};
    case 1: return {W, H / 2};
    case 2: return {W / 2, H};
    case 3: return {0, H / 2};
    case 4: return {W / 2, H / 2};
    default: return {};
  }
}

TPoint TFlexEllipse::GetAnchorPoint() {
  if (BeginAngle() != EndAngle()) return ClientToOwner(FPoints[0]);
  TRect r = DocRect();
  TPoint p{(r.Left + r.Right) / 2, r.Top};
  if (FOwner) FOwner->TransformPointIndirect(p);
  return p;
}

// ---- painting and hit test ----------------------------------------------------------------

TRect TFlexEllipse::GetRefreshRect(int RefreshX, int RefreshY) {
  TRect r = TFlexControl::GetRefreshRect(RefreshX, RefreshY);
  if (FUseAxes) return GrownRect(r, std::int64_t{FPenProp->Width()} + 2000);
  int deviceWidth = 0;
  TPenStyle style;
  bool geometric = false;
  FPenProp->GetPaintData(deviceWidth, style, geometric, 100);
  if (style == TPenStyle::psClear || style == TPenStyle::psInsideFrame || deviceWidth < 2) return r;
  return GrownRect(r, FPenProp->Width() / 2 + 1000);
}

bool TFlexEllipse::IsPointInside(int PaintX, int PaintY) {
  int scale = FOwner ? FOwner->Scale() : 100;
  int W = 0;
  TPenStyle style;
  bool geometric = false;
  FPenProp->GetPaintData(W, style, geometric, scale);
  bool drawn = style != TPenStyle::psClear && style != TPenStyle::psInsideFrame && W >= 2;
  TRect r = FUseAxes ? ShiftedRect(EllipseRect(), DocRect().Left, DocRect().Top) : DocRect();
  if (FOwner) FOwner->TransformRect(r);
  r = GrownRect(r, drawn ? std::int64_t{W} / 2 + 4 : 4);
  if (PaintX < r.Left || PaintX > r.Right || PaintY < r.Top || PaintY > r.Bottom) return false;
  std::int64_t rx = r.Width() / 2, ry = r.Height() / 2;
  std::int64_t dx = std::abs(std::int64_t{PaintX} - (r.Left + rx)), dy = std::int64_t{PaintY} - (r.Top + ry);
  double xo = HalfChord(rx, ry, dy);
  if (xo == 0) return false;
  double xi = 0;
  if (!IsHitFilled(FOwner, *FBrushProp)) {
    // r is already grown by half the pen plus 4, so shrinking it by W + 8 leaves a ring around the
    // line: with W = 2, 5 pixels outside and 5 inside. An inner box without area leaves no hole.
    TRect in = GrownRect(r, -(std::int64_t{W} + 8));
    if (in.Width() > 0 && in.Height() > 0) xi = HalfChord(in.Width() / 2, in.Height() / 2, dy);
  }
  if (dx < xi || dx > xo) return false;
  if (BeginAngle() == EndAngle()) return true;
  TRect own = GrownRect(PaintRect(), 4);
  return PaintX >= own.Left && PaintX <= own.Right && PaintY >= own.Top && PaintY <= own.Bottom;
}

void TFlexEllipse::Paint(TCanvas& Canvas, TRect& PaintRect) {
  int scale = FOwner ? FOwner->Scale() : 100;
  auto setup = [&] {
    FPenProp->Setup(&Canvas, scale);
    FBrushProp->Setup(&Canvas, scale);
  };
  if (BeginAngle() != EndAngle()) {
    PaintArc(Canvas, PaintRect, scale);
    Canvas.Changed();
    return;
  }
  setup();
  if (FBrushProp->IsPaintAlternate() && !FBrushProp->IsClear()) {
    int deviceWidth = 0;
    TPenStyle style;
    bool geometric = false;
    FPenProp->GetPaintData(deviceWidth, style, geometric, scale);
    TRect area = deviceWidth > 1 ? TRect{PaintRect.Left + 1, PaintRect.Top + 1, PaintRect.Right, PaintRect.Bottom}
                                 : TRect{PaintRect.Left, PaintRect.Top, PaintRect.Right + 1, PaintRect.Bottom + 1};
    TDeviceContext& dc = Canvas.RequireHandle();
    int saved = dc.SaveDC();
    dc.BeginPath();
    dc.Ellipse(area.Left, area.Top, area.Right, area.Bottom);
    dc.EndPath();
    // Only the part inside the clipping counts: a shape far larger than the view is not filled whole.
    dc.ExtSelectClipRgn(dc.PathToRegion(dc.ClipBox()), TRegionOp::And);
    FBrushProp->PaintAlternate(Canvas, PaintRect, FOwner ? FOwner->PaintRect() : PaintRect, scale,
                               FOwner && FOwner->UseImageClipTransparent());
    dc.RestoreDC(saved);
    setup();
  }
  TRect r = PaintRect;
  if (FPenProp->ActiveWidth() == 0) {
    ++r.Right;
    ++r.Bottom;
  }
  Canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
  Canvas.Changed();
}

void TFlexEllipse::PaintArc(TCanvas& Canvas, const TRect& PaintRect, int Scale) {
  auto setup = [&] {
    FBrushProp->Setup(&Canvas, Scale);
    FPenProp->Setup(&Canvas, Scale);
  };
  setup();
  auto toDevice = [&](const TPoint& p) {
    return TPoint{ClampToInt(std::int64_t{PaintRect.Left} + ScaleValue(p.X, Scale)),
                  ClampToInt(std::int64_t{PaintRect.Top} + ScaleValue(p.Y, Scale))};
  };
  TPoint p0 = toDevice(FPoints[0]), p1 = toDevice(FPoints[1]);
  TRect e = PaintRect;
  if (FUseAxes) {
    const TRect a = EllipseRect();
    const TPoint from = toDevice(a.TopLeft()), to = toDevice({a.Right, a.Bottom});
    e = {from.X, from.Y, to.X, to.Y};
  }
  auto apart = [](int a, int b) { return std::abs(std::int64_t{a} - b); };
  if (apart(p0.X, p1.X) <= 1 && apart(p0.Y, p1.Y) <= 1 && FPoints[0] != FPoints[1] && Scale > 0) {
    // Ends on neighbouring pixels would draw the whole ellipse: spread them to 2 pixels.
    TPoint c = Center();
    double spread = static_cast<double>(
        std::max(apart(FPoints[0].X, FPoints[1].X), apart(FPoints[0].Y, FPoints[1].Y)));
    // 200000 / Scale is 2 pixels in document units. At scale 100, ends 500 apart give f = 4; the
    // points move away from the centre along the same rays, so the arc keeps its angles.
    double f = (200000.0 / Scale) / spread;
    auto away = [&](const TPoint& p) {
      return toDevice({ClampToInt(Round(c.X + (double(p.X) - c.X) * f)), ClampToInt(Round(c.Y + (double(p.Y) - c.Y) * f))});
    };
    p0 = away(FPoints[0]);
    p1 = away(FPoints[1]);
  }
  setup();
  TDeviceContext& dc = Canvas.RequireHandle();
  auto buildPie = [&](TDeviceContext& d) {
    d.BeginPath();
    // ArcTo first draws a line from the current position to the arc and CloseFigure adds one back,
    // so starting at the centre gives both sides of the slice.
    d.MoveTo((e.Left + e.Right) / 2, (e.Top + e.Bottom) / 2);
    d.ArcTo(e.Left, e.Top, e.Right, e.Bottom, p0.X, p0.Y, p1.X, p1.Y);
    d.CloseFigure();
    d.EndPath();
  };
  if (FBrushProp->IsPaintAlternate() && !FBrushProp->IsClear()) {
    int saved = dc.SaveDC();
    buildPie(dc);
    // Only the part inside the clipping counts: a shape far larger than the view is not filled whole.
    dc.ExtSelectClipRgn(dc.PathToRegion(dc.ClipBox()), TRegionOp::And);
    FBrushProp->PaintAlternate(Canvas, PaintRect, FOwner ? FOwner->PaintRect() : PaintRect, Scale,
                               FOwner && FOwner->UseImageClipTransparent());
    dc.RestoreDC(saved);
    setup();
    // Turning the path into a region used it up, so the slice is built again for the outline.
    TDeviceContext& again = Canvas.RequireHandle();
    buildPie(again);
    again.StrokePath();
  } else if (IsPie()) {
    buildPie(dc);
    dc.StrokeAndFillPath();
  } else {
    Canvas.Arc(e.Left, e.Top, e.Right, e.Bottom, p0.X, p0.Y, p1.X, p1.Y);
  }
}

// ---- the outline as a curve ---------------------------------------------------------------

TFlexControl* TFlexEllipse::CreateCurveControl() {
  TPointArray points;
  TPointTypeArray types;
  if (BeginAngle() == EndAngle()) {
    int W = Width(), H = Height();
    // k and k2 are the distances of the control points from the box corners. The twelve points run
    // clockwise from the top, and the two controls after the closing node bend the last quarter
    // back to the first point.
    int k = ClampToInt(Round(W * kBezierArcGap / 2)), k2 = ClampToInt(Round(H * kBezierArcGap / 2));
    points = {{W / 2, 0}, {W - k, 0}, {W, k2},     {W, H / 2}, {W, H - k2}, {W - k, H},
              {W / 2, H}, {k, H},     {0, H - k2}, {0, H / 2}, {0, k2},     {k, 0}};
    types = {ptNode, ptControl, ptControl, ptNode, ptControl, ptControl,
             ptNode, ptControl, ptControl, ptEndNodeClose, ptControl, ptControl};
    return CreateOutlineCurve(this, points, types);
  }
  TRect r = EllipseRect();
  double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  double rx = r.Width() / 2.0, ry = r.Height() / 2.0;
  int t = NormalAngle(BeginAngle());
  int remaining = NormalAngle(std::int64_t{EndAngle()} - t);
  // Angles such as 0 and 360000 differ as properties but are equal after normalising; they stand
  // for a full turn.
  if (remaining == 0) remaining = kFullTurn;
  TPoint last;
  while (remaining > 0) {
    // Pieces stop at the quarter marks: 45000 to 200000 is cut into 45000, 90000 and 20000.
    int s = std::min((t / 90000 + 1) * 90000 - t, remaining);
    double half = Radians(s) / 2, m = Radians(t) + half;
    double c = std::cos(half), si = std::sin(half);
    // These handles put the middle of the curve exactly on the unit circle: (c + 3 * hx) / 4 = 1.
    // si cannot be zero, because s is above 0 and at most 90000.
    double hx = (4 - c) / 3, hy = (1 - c) * (3 - c) / (3 * si);
    const double frame[4][2] = {{c, -si}, {hx, -hy}, {hx, hy}, {c, si}};
    TPoint piece[4];
    for (int i = 0; i < 4; ++i) {
      double u = frame[i][0], v = frame[i][1];
      // The piece was built around angle 0; here it is turned by its middle angle m, stretched to
      // the half axes and flipped, as y grows downwards.
      piece[i] = {ClampToInt(Round(cx + rx * (std::cos(m) * u - std::sin(m) * v))),
                  ClampToInt(Round(cy - (u * std::sin(m) + v * std::cos(m)) * ry))};
    }
    // The fourth point is also the next piece's first, so three are stored and the final one is
    // added after the loop.
    points.insert(points.end(), {piece[0], piece[1], piece[2]});
    types.insert(types.end(), {ptNode, ptControl, ptControl});
    last = piece[3];
    t = NormalAngle(std::int64_t{t} + s);
    remaining -= s;
  }
  points.push_back(last);
  // With a clear brush the curve ends open at its last node; otherwise the centre becomes the
  // closing node, which adds both sides of the slice.
  if (FBrushProp->IsClear()) {
    types.push_back(ptEndNode);
  } else {
    types.push_back(ptNode);
    points.push_back({ClampToInt(Round(cx)) , ClampToInt(Round(cy))});
    types.push_back(ptEndNodeClose);
  }
  return CreateOutlineCurve(this, points, types);
}
