// The drawing of cell graphics: the graphic placed beside or over the cell text, then drawn by
// kind (pictures, image lists, check boxes, radios, buttons, progress bars, ratings, shapes,
// nodes, comments). The glyphs are drawn here, artwork of our own.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/Bevels.h"
#include "controls/foundation/CellDrawing.h"
#include "controls/foundation/ThemeBinding.h"
#include "controls/grid/support/FilePicture.h"
#include "controls/grid/support/IntList.h"
#include "platform/image/ResourcePictures.h"
#include "platform/runtime/StringList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Colours hold red in the lowest byte and blue in the highest, so 0xD77800 is a blue and 0x0000FF
// is red.
constexpr TColor kShadow = 0x808080, kDarkShadow = 0x404040, kFace = 0xF0F0F0, kLight = 0xE3E3E3;
constexpr TColor kMark = 0x000000, kGrayMark = 0x808080, kStarEmpty = 0xC0C0C0, kProgressFill = 0xD77800;
constexpr TColor kCommentColor = 0x0000FF;

// These kinds get special treatment twice: PlaceCellGraphic positions them by the text alignment,
// and DrawCellGraphic lets the cell's vertical alignment override their own. The radio group kind,
// ctRadio, is not among them.
bool IsCheckOrRadio(TCellType k) {
  return k == ctCheckBox || k == ctDataCheckBox || k == ctVirtCheckBox || k == ctRowCheckBox ||
         k == ctRadioButton || k == ctTriStateCheckBox;
}

// The sunken two-pixel frame of classic boxes, filled with Fill.
void SunkenBox(TCanvas& C, const TRect& b, TColor Fill) {
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.Brush().SetColor(Fill);
  C.FillRect(b);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(kShadow);
  C.MoveTo(b.Left, b.Bottom - 1);
  C.LineTo(b.Left, b.Top);
  C.LineTo(b.Right, b.Top);
  C.Pen().SetColor(kDarkShadow);
  C.MoveTo(b.Left + 1, b.Bottom - 2);
  C.LineTo(b.Left + 1, b.Top + 1);
  C.LineTo(b.Right - 1, b.Top + 1);
  // The light edges come after the dark ones and so own the corners they share. The vertical line
  // is aimed at Top - 1 because LineTo leaves out its end pixel; this way it still paints the top
  // row.
  C.Pen().SetColor(clWhite);
  C.MoveTo(b.Left, b.Bottom - 1);
  C.LineTo(b.Right - 1, b.Bottom - 1);
  C.LineTo(b.Right - 1, b.Top - 1);
  C.Pen().SetColor(kLight);
  C.MoveTo(b.Left + 1, b.Bottom - 2);
  C.LineTo(b.Right - 2, b.Bottom - 2);
  C.LineTo(b.Right - 2, b.Top);
}

// A three-pixel-thick tick from the left down to the bottom and up to the right.
void Tick(TCanvas& C, const TRect& b, TColor Color) {
  C.Pen().SetColor(Color);
  C.Pen().SetWidth(1);
  // The tick fills 7 rows, and this centres it vertically. In a box 13 pixels high, y is Top + 5,
  // and the three strokes cover the rows from Top + 3 to Top + 9. The horizontal position is fixed
  // and does not follow the width.
  const int x = b.Left + 3, y = b.Top + (b.Height() - 7) / 2 + 2;
  for (int d = 0; d < 3; ++d) {
    C.MoveTo(x, y + d);
    C.LineTo(x + 2, y + 2 + d);
    C.LineTo(x + 7, y - 3 + d);
  }
}

// Down swaps the two colours, which turns the raised edge into a sunken one. The second colour
// continues from the top right corner, where the first pair of lines ended, and runs to Left - 1
// so that the bottom left pixel is painted too.
void RaisedFrame(TCanvas& C, const TRect& b, bool Down) {
  C.Pen().SetWidth(1);
  C.Pen().SetColor(Down ? kDarkShadow : clWhite);
  C.MoveTo(b.Left, b.Bottom - 1);
  C.LineTo(b.Left, b.Top);
  C.LineTo(b.Right - 1, b.Top);
  C.Pen().SetColor(Down ? clWhite : kDarkShadow);
  C.LineTo(b.Right - 1, b.Bottom - 1);
  C.LineTo(b.Left - 1, b.Bottom - 1);
}

// A five-pointed star in a 16 x 16 box; Half keeps only its left half.
std::vector<TPoint> Star(int x, int y, bool Half) {
  static const int pts[10][2] = {{8, 0}, {10, 5}, {15, 6}, {11, 10}, {12, 15},
                                 {8, 12}, {4, 15}, {5, 10}, {1, 6},  {6, 5}};
  std::vector<TPoint> p;
  if (Half) {
    // These are the points with x up to 8. Closing the polygon joins (8, 12) to (8, 0), which is
    // the straight cut down the middle.
    for (int i : {0, 5, 6, 7, 8, 9}) p.push_back({x + pts[i][0], y + pts[i][1]});
  } else {
    for (const auto& q : pts) p.push_back({x + q[0], y + q[1]});
  }
  return p;
}

// A comma counts as the decimal point, and characters outside ASCII become blanks. Parsing stops
// at the first character that does not fit, so "3,5 kg" gives 3.5. Text that does not start with a
// number, the empty text included, gives Fallback.
double CellNumber(const String& Text, double Fallback) {
  std::string s;
  for (char16_t c : Text) s.push_back(c == u',' ? '.' : static_cast<char>(c < 128 ? c : ' '));
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() ? Fallback : v;
}

}  // namespace

int TAdvStringGrid::LimitPercent(int X) { return std::clamp(X, 0, 100); }

namespace {

// The blue-framed look (csWinXP) and the soft look (csZarnic): frame, fill from top to bottom,
// and the mark, each for an active and an inactive control.
struct TGlyphLook {
  // Inactive boxes and radios ignore both fill colours and use kFace. An active radio uses FillTo
  // alone, as a flat fill; only boxes show the gradient.
  TColor Frame, FrameOff, FillFrom, FillTo, Mark, MarkOff;
};
constexpr TGlyphLook kBlueLook{0x80511C, 0xB2B2B2, 0xF4F4F4, 0xE0E0E0, 0x21A121, 0xA0A0A0};
constexpr TGlyphLook kSoftLook{0xB99D7F, 0xC8C8C8, 0xFFF7EE, 0xF0D9C2, 0x8B4513, 0xA0A0A0};

// Each colour byte is interpolated separately and stays between its two end values, so it cannot
// spill into its neighbour when shifted back. From 0xF4 to 0xE0 over 11 rows, row 5 gives 244 - 9
// = 235. The last row stops just short of To, since t reaches only h - 1.
void VerticalFill(TCanvas& C, const TRect& b, TColor From, TColor To) {
  const int h = std::max(1, b.Height());
  for (int y = b.Top; y < b.Bottom; ++y) {
    const int t = y - b.Top;
    auto mix = [&](int shift) {
      const int f = (From >> shift) & 0xFF, e = (To >> shift) & 0xFF;
      return (f + (e - f) * t / h) << shift;
    };
    C.Pen().SetColor(static_cast<TColor>(mix(0) | mix(8) | mix(16)));
    C.MoveTo(b.Left, y);
    C.LineTo(b.Right, y);
  }
}

void LookBox(TCanvas& C, const TRect& b, const TGlyphLook& L, bool Active) {
  C.Pen().SetWidth(1);
  // The fill stays one pixel inside the box, leaving the rim to FrameRect, which paints with the
  // brush and not the pen. An inactive box passes the same colour twice, which makes the fill
  // flat.
  VerticalFill(C, TRect{b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1}, Active ? L.FillFrom : kFace,
               Active ? L.FillTo : kFace);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.Brush().SetColor(Active ? L.Frame : L.FrameOff);
  C.FrameRect(b);
}

void LookRadio(TCanvas& C, const TRect& b, const TGlyphLook& L, bool Active, bool Checked) {
  C.Pen().SetWidth(1);
  C.Pen().SetColor(Active ? L.Frame : L.FrameOff);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.Brush().SetColor(Active ? L.FillTo : kFace);
  C.Ellipse(b.Left, b.Top, b.Right, b.Bottom);
  if (!Checked) return;
  const TColor mark = Active ? L.Mark : L.MarkOff;
  C.Pen().SetColor(mark);
  C.Brush().SetColor(mark);
  // The dot takes about half the width, with at least 3 pixels of ring around it: a 16 pixel
  // circle gets an inset of 4 and an 8 pixel dot.
  const int inset = std::max(3, b.Width() / 4);
  C.Ellipse(b.Left + inset, b.Top + inset, b.Right - inset, b.Bottom - inset);
}

// Raised grey face with highlight and shadow lines (csBorland).
void FaceBox(TCanvas& C, const TRect& b, bool Active) {
  C.Pen().SetWidth(1);
  C.Pen().SetColor(clBtnFace);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.Brush().SetColor(Active ? clBtnFace : clBtnShadow);
  C.Rectangle(b);
  // The edge lines must follow Rectangle, whose own outline they cover. The shadow ends at Left,
  // which LineTo does not paint, so the bottom left corner keeps the highlight.
  C.Pen().SetColor(clWhite);  // the button highlight
  C.MoveTo(b.Left, b.Bottom - 1);
  C.LineTo(b.Left, b.Top);
  C.LineTo(b.Right - 1, b.Top);
  C.Pen().SetColor(clBtnShadow);
  C.LineTo(b.Right - 1, b.Bottom - 1);
  C.LineTo(b.Left, b.Bottom - 1);
}

// A two-pixel-wide tick from the left edge down to the bottom and up to the right.
void WideTick(TCanvas& C, const TRect& b, TColor Color) {
  C.Pen().SetColor(Color);
  C.Pen().SetWidth(1);
  const int x = b.Left + 2, y = b.Top + b.Height() / 2 - 1;
  // The stroke lengths follow the box, with minimums for small ones. A 13 x 13 box gives down 3
  // and up 6: from (2, 5) to (5, 8) and then towards (11, 2), relative to the box.
  const int down = std::max(2, b.Height() / 4), up = std::max(4, b.Width() - 4 - down);
  for (int d = 0; d < 2; ++d) {
    C.MoveTo(x, y + d);
    C.LineTo(x + down, y + down + d);
    C.LineTo(x + down + up, y + down - up + d);
  }
}

void DrawGlyphAt(TCanvas& C, int X, int Y, const TBitmap& Glyph) {
  if (Glyph.Empty()) return;
  // The transparent flag is set on a copy, so the glyph held by the control look stays unchanged.
  // An empty glyph draws nothing.
  TBitmap copy;
  copy.Assign(Glyph);
  copy.SetTransparent(true);
  C.Draw(X, Y, copy);
}

// The visual style's part when styles are on; False to draw the classic look instead.
bool DrawThemed(TCanvas& C, int Part, int State, const TRect& b) {
  // False means that nothing has been drawn, so the callers can go on to their classic drawing.
  // The theme handle is opened and closed within the one call.
  if (!IsThemeActive()) return false;
  HTHEME theme = OpenThemeData(nullptr, u"button");
  if (!theme) return false;
  DrawThemeBackground(theme, C, Part, State, b);
  CloseThemeData(theme);
  return true;
}

}  // namespace

// Each style draws the whole box and returns; only csTheme can fall through, when DrawThemed
// reports False. Flat matters only in the classic part at the end. The themed box sits at the top
// left of R, while the other drawn boxes are centred in it.
void TAdvStringGrid::DrawCheckBox(TCanvas& C, const TRect& R, TCheckBoxState State, bool Flat, bool Enabled) {
  // This affects the look only: either setting makes a disabled box appear enabled. Whether the
  // cell can be edited is decided elsewhere.
  const bool active = Enabled || ControlLook.NoDisabledCheckRadioLook() || ControlLook.CheckAlwaysActive;
  const int size = ControlLook.CheckSize();
  const TRect square{R.Left, R.Top, R.Left + size, R.Top + size};
  switch (ControlLook.ControlStyle()) {
    case csWinXP:
    case csZarnic: {
      const TGlyphLook& look = ControlLook.ControlStyle() == csWinXP ? kBlueLook : kSoftLook;
      // Only Left and Top of this rectangle are used. The full size is centred and the box is then
      // made 2 pixels smaller, so with a size of 15 in a width of 20 it covers the columns from 2
      // up to 15.
      const TRect b{R.Left + (R.Width() - size) / 2, R.Top + (R.Height() - size) / 2, 0, 0};
      const TRect box{b.Left, b.Top, b.Left + size - 2, b.Top + size - 2};
      LookBox(C, box, look, active);
      if (State == cbChecked) Tick(C, box, active ? look.Mark : look.MarkOff);
      if (State == cbGrayed) Tick(C, box, kGrayMark);
      return;
    }
    case csGlyph:
      // There are glyphs for two states only, so a grayed box shows the unchecked one.
      if (State == cbChecked) DrawGlyphAt(C, R.Left, R.Top, ControlLook.CheckedGlyph());
      else DrawGlyphAt(C, R.Left, R.Top, ControlLook.UnCheckedGlyph());
      return;
    case csBorland: {
      const TRect b{R.Left + (R.Width() - size) / 2, R.Top + (R.Height() - size) / 2, 0, 0};
      const TRect box{b.Left, b.Top, b.Left + size - 2, b.Top + size - 2};
      FaceBox(C, box, active);
      if (State != cbUnchecked) WideTick(C, box, active && State == cbChecked ? ControlLook.Color() : kGrayMark);
      return;
    }
    case csTheme: {
      // The state numbers come in pairs 3 apart, the lower for active and the higher for inactive:
      // 9 and 12 for grayed, 5 and 8 for checked, 1 and 4 for unchecked.
      const int state = State == cbGrayed ? (active ? 9 : 12) : State == cbChecked ? (active ? 5 : 8) : (active ? 1 : 4);
      if (DrawThemed(C, BP_CHECKBOX, state, square)) {
        // The part has no mixed state of its own: a grey square marks it.
        if (State == cbGrayed) {
          C.Brush().SetStyle(TBrushStyle::bsSolid);
          C.Brush().SetColor(kGrayMark);
          C.FillRect(TRect{square.Left + 4, square.Top + 4, square.Right - 4, square.Bottom - 4});
        }
        return;
      }
      break;
    }
    default: break;
  }
  // csClassic and csFlat (and csTheme without a visual style).
  const int s = size - 2;
  const TRect b{R.Left + (R.Width() - s) / 2, R.Top + (R.Height() - s) / 2, 0, 0};
  const TRect box{b.Left, b.Top, b.Left + s, b.Top + s};
  const TColor fill = active && State != cbGrayed ? clWhite : kFace;
  if (Flat || ControlLook.ControlStyle() == csFlat) {
    C.Brush().SetStyle(TBrushStyle::bsSolid);
    C.Brush().SetColor(fill);
    C.FillRect(box);
    C.Brush().SetColor(kShadow);
    C.FrameRect(box);
  } else {
    SunkenBox(C, box, fill);
  }
  if (State == cbChecked) Tick(C, box, active ? kMark : kGrayMark);
  if (State == cbGrayed) Tick(C, box, kGrayMark);
}

// X and Y are the top left corner of the glyph. Single radio buttons and the items of
// DrawRadioGroup both come through here, so a change of size or offset affects both. As with check
// boxes, only csTheme can fall through to the classic circle.
void TAdvStringGrid::DrawRadioGlyph(TCanvas& C, int X, int Y, bool Checked, bool Enabled) {
  const bool active = Enabled || ControlLook.NoDisabledCheckRadioLook() || ControlLook.RadioAlwaysActive;
  const TControlStyle style = ControlLook.ControlStyle();
  switch (style) {
    case csWinXP:
    case csZarnic:
      LookRadio(C, TRect{X, Y, X + kRadioSize, Y + kRadioSize}, style == csWinXP ? kBlueLook : kSoftLook, active,
                Checked);
      return;
    case csGlyph: DrawGlyphAt(C, X, Y, Checked ? ControlLook.RadioOnGlyph() : ControlLook.RadioOffGlyph()); return;
    case csBorland: {
      // A diamond, its grey and white edges swapped when checked, a small diamond in the mark colour.
      const int h = kRadioSize / 2, cx = X + h, cy = Y + h;
      C.Pen().SetWidth(1);
      C.Brush().SetStyle(TBrushStyle::bsSolid);
      C.Brush().SetColor(clBtnFace);
      C.Pen().SetColor(clBtnFace);
      C.Polygon({{cx, cy - h}, {cx + h, cy}, {cx, cy + h}, {cx - h, cy}});
      // The first pair of lines covers the two upper edges and the second the two lower ones,
      // continuing from the right corner. The filled diamond has to come first because its outline
      // lies under these lines.
      C.Pen().SetColor(Checked ? kShadow : clWhite);
      C.MoveTo(cx - h, cy);
      C.LineTo(cx, cy - h);
      C.LineTo(cx + h, cy);
      C.Pen().SetColor(Checked ? clWhite : kShadow);
      C.LineTo(cx, cy + h);
      C.LineTo(cx - h, cy);
      if (Checked) {
        const TColor mark = active ? ControlLook.Color() : kGrayMark;
        C.Pen().SetColor(mark);
        C.Brush().SetColor(mark);
        C.Polygon({{cx, cy - 2}, {cx + 2, cy}, {cx, cy + 2}, {cx - 2, cy}});
      }
      return;
    }
    case csTheme:
      if (DrawThemed(C, BP_RADIOBUTTON, Checked ? (active ? 5 : 8) : (active ? 1 : 4), TRect{X, Y, X + 16, Y + 16}))
        return;
      break;
    default: break;
  }
  const int s = kRadioSize - 1;
  C.Pen().SetWidth(1);
  C.Pen().SetColor(kShadow);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.Brush().SetColor(active ? clWhite : kFace);
  C.Ellipse(X, Y, X + s, Y + s);
  if (Checked) {
    C.Pen().SetColor(active ? kMark : kGrayMark);
    C.Brush().SetColor(active ? kMark : kGrayMark);
    C.Ellipse(X + 3, Y + 3, X + s - 3, Y + s - 3);
  }
}

// TW is the text width including its gap, or 0 without text. In a cell 100 wide with TW 40 and W
// 16, centred text puts a graphic before the text at 22 and one after it at 62. The full
// alignments replace W or H with the cell's own size. A graphic too large to centre starts one
// pixel inside, so its left or top part stays visible.
TRect TAdvStringGrid::PlaceCellGraphic(const TRect& R, const TCellGraphic& G, int W, int H, int TW,
                                       TAlignment TextAlign) const {
  int left = R.Left + 1, top = R.Top + 1;
  switch (G.CellHAlign) {
    case haLeft: break;
    case haRight: left = R.Right - 1 - W; break;
    case haCenter: left = W <= R.Width() ? R.Left + (R.Width() - W) / 2 : R.Left + 1; break;
    case haBeforeText:
      if (TextAlign == taRightJustify) left = R.Right - TW - W;
      else if (TextAlign == taCenter) left = R.Left + (R.Width() - TW - W) / 2;
      break;
    case haAfterText:
      if (TextAlign == taLeftJustify) left = R.Left + TW;
      else if (TextAlign == taRightJustify) left = R.Right - 1 - W;
      else left = R.Left + TW + (R.Width() - TW - W) / 2;
      break;
    case haFull: left = R.Left; W = R.Width(); break;
  }
  // For text that is not left-justified this overrides the horizontal alignment chosen above. The
  // kinds in textKind ignore the text width and align as if they were the cell's content. The
  // others go directly left of the text: with width 100, TW 40 and W 15, centred text puts the box
  // at 15.
  if (IsCheckOrRadio(G.CellType) && TextAlign != taLeftJustify) {
    const bool textKind = G.CellType == ctDataCheckBox || G.CellType == ctVirtCheckBox || G.CellType == ctRowCheckBox;
    if (TextAlign == taRightJustify) left = textKind ? R.Right - W - 1 : R.Right - TW - W - 1;
    else if (TW > 0 && !textKind) left = R.Left + std::max(0, R.Width() - TW) / 2 - W;
    else left = R.Left + std::max(0, R.Width() - W) / 2;
  }
  // A graphic that would start left of the cell is moved back inside, so any excess runs out on
  // the right.
  if (left < R.Left) left = R.Left + 1;
  switch (G.CellVAlign) {
    case vaTop:
    case vaAboveText: break;
    case vaBottom: top = R.Bottom - 1 - H; break;
    case vaCenter: top = H <= R.Height() ? R.Top + (R.Height() - H) / 2 : R.Top + 1; break;
    case vaUnderText: top = R.Bottom - H; break;
    case vaFull: top = R.Top; H = R.Height(); break;
  }
  return TRect{left, top, left + W, top + H};
}

void TAdvStringGrid::DrawCellGraphic(TCanvas& C, TRect R, TCellGraphic& G, int RealCol, int ARow, int TextWidth,
                                     TAlignment TextAlign, TVAlignment CellVAlign) {
  const TCellType kind = G.CellType;
  // The full cell is kept because R is inset by the text offsets next. Progress bars, comment
  // marks, expand buttons and nodes are drawn from the full cell; most other kinds use the
  // rectangle placed within R.
  const TRect cell = R;
  if (kind != ctNode && kind != ctProgress && kind != ctRangeIndicator && kind != ctXPProgress)
    R = TRect{R.Left + CellTextOffset.X - 1, R.Top + CellTextOffset.Y - 1, R.Right - CellTextOffset.X + 1,
              R.Bottom - CellTextOffset.Y + 1};
  // The gap of 2 pixels is added only when there is text, because PlaceCellGraphic takes a width
  // of 0 to mean that there is none.
  const int tw = TextWidth > 0 ? TextWidth + 2 : 0;
  TPoint size = CalcCellGraphicSize(RealCol, ARow, 0);
  if (kind == ctShape) size = {R.Height() - 2 * CellTextOffset.Y, R.Height() - 2 * CellTextOffset.Y};
  if (kind == ctRadioButton) size = {kRadioSize + 4, kRadioSize + 4};
  // Check boxes and radio buttons follow the cell's own vertical alignment.
  const TCellVAlign savedV = G.CellVAlign;
  // The alignment is swapped in the graphic itself, since PlaceCellGraphic reads it from there,
  // and put back right after the call. Without that, painting would change the stored setting.
  if (IsCheckOrRadio(kind) && CellVAlign != VAlignment)
    G.CellVAlign = CellVAlign == vtaTop ? vaTop : CellVAlign == vtaCenter ? vaCenter : vaBottom;
  const TRect p = PlaceCellGraphic(R, G, size.X, size.Y, tw, TextAlign);
  G.CellVAlign = savedV;
  bool enabled = true;
  CanEditCell(RealCol, ARow, enabled);
  String t;
  // The fields of G change meaning with the kind. CellAngle is a flat flag for check boxes, a
  // stretch switch for pictures, a shape selector and the number of rating stars; CellIndex is an
  // image index for some kinds and a colour for others.
  switch (kind) {
    case ctBitmap:
      if (TBitmap* b = G.Object<TBitmap>()) C.Draw(p.Left, p.Top, *b);
      break;
    case ctImageList:
      if (const TCustomImageList* il = GetGridImageList(); il && G.CellIndex >= 0 && G.CellIndex < il->Count())
        il->Draw(C, p.Left, p.Top, G.CellIndex);
      break;
    case ctDataImage:
      if (const TCustomImageList* il = GetGridImageList()) {
        // The fallback of -1 fails the range check below, so a cell without a number shows no
        // image.
        const int i = static_cast<int>(CellNumber(Cells(RealCol, ARow), -1));
        if (i >= 0 && i < il->Count()) il->Draw(C, p.Left, p.Top, i);
      }
      break;
    case ctImages:
      if (const TCustomImageList* il = GetGridImageList(); il && G.Object<TIntList>()) {
        const TIntList& list = *G.Object<TIntList>();
        int x = p.Left, y = p.Top;
        for (int i = 0; i < list.Count(); ++i) {
          // An index outside the image list draws nothing but still takes its slot, so the images
          // after it keep their places.
          if (list.Items(i) >= 0 && list.Items(i) < il->Count()) il->Draw(C, x, y, list.Items(i));
          if (G.CellBoolean) x += il->Width();
          else y += il->Height();
        }
      }
      break;
    case ctCheckBox:
    case ctRowCheckBox:
      DrawCheckBox(C, p, G.CellBoolean ? cbChecked : cbUnchecked, G.CellAngle > 0, enabled);
      break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      GetCheckTrue(RealCol, ARow, t);
      // The cell counts as checked only when its text equals the check-true value exactly; other
      // text shows an unchecked box, and a grayed state is not possible here.
      DrawCheckBox(C, p, Cells(RealCol, ARow) == t ? cbChecked : cbUnchecked, false, enabled);
      break;
    case ctTriStateCheckBox: DrawCheckBox(C, p, G.CellCheckBoxState, false, enabled); break;
    case ctRadioButton:
      DrawRadioGlyph(C, p.Left + CellTextOffset.X, p.Top + (p.Height() - kRadioSize) / 2, G.CellBoolean, enabled);
      break;
    case ctRadio: DrawRadioGroup(C, R, G, RealCol, ARow, enabled); break;
    case ctPicture: {
      // A picture's graphic of any kind (bitmap, PNG, JPEG, GIF, icon); a stretch mode other
      // than none fills the placed rectangle.
      TGraphic* graphic = nullptr;
      if (TPicture* picture = G.Object<TPicture>()) graphic = picture->Graphic();
      else graphic = G.Object<TBitmap>();
      if (graphic) {
        if (G.CellAngle != 0) C.StretchDraw(p, *graphic);
        else C.Draw(p.Left, p.Top, *graphic);
      }
      break;
    }
    case ctFilePicture:
      if (const TFilePicture* file = G.Object<TFilePicture>()) file->Draw(C, p);
      break;
    case ctProgress: {
      const TRect b{cell.Left + 2, cell.Top + 2, cell.Right - 2, cell.Bottom - 2};
      // The number is rounded before it is limited, so "150" fills the bar and a negative value or
      // plain text leaves it empty. With 33 percent of a 96 pixel bar, 31.68 is rounded to 32
      // pixels.
      const int pct = LimitPercent(static_cast<int>(std::nearbyint(CellNumber(Cells(RealCol, ARow), 0))));
      C.Brush().SetStyle(TBrushStyle::bsSolid);
      C.Brush().SetColor(clWhite);
      C.FillRect(b);
      C.Brush().SetColor(kProgressFill);
      C.FillRect(TRect{b.Left, b.Top, b.Left + static_cast<int>(std::lround(b.Width() * pct / 100.0)), b.Bottom});
      C.Brush().SetColor(kShadow);
      C.FrameRect(b);
      break;
    }
    case ctComment: {
      // CellAngle acts as a switch here: 0 or clNone selects the default colour, and anything else
      // means that CellIndex holds the colour.
      const TColor color = G.CellAngle != static_cast<int>(clNone) && G.CellAngle != 0 ? G.CellIndex : kCommentColor;
      C.Pen().SetColor(color);
      C.Brush().SetStyle(TBrushStyle::bsSolid);
      C.Brush().SetColor(color);
      C.Polygon({{cell.Right - 7, cell.Top}, {cell.Right - 2, cell.Top}, {cell.Right - 2, cell.Top + 5}});
      C.Brush().SetColor(Color());
      break;
    }
    case ctButton:
    case ctBitButton: {
      // The button's offset within the cell is stored in the graphic on each paint, x in the low
      // 16 bits and y above them. An offset of 5 and 3 gives 5 + 3 * 65536 = 196613.
      G.CellValue = (p.Left - cell.Left) + (p.Top - cell.Top) * 0x10000;
      DrawCellButton(C, p, G.CellText, G.CellBoolean, enabled);
      break;
    }
    case ctExpand: {
      const TRect b{cell.Right - 13, cell.Top + 2, cell.Right - 2, cell.Top + 13};
      DrawCellButton(C, b, String(), false, true);
      C.Pen().SetColor(clBlack);
      // dy serves only as a flag for the direction. A nonzero G.Value gives 0 and an arrow
      // pointing up; otherwise it points down. The three passes, one pixel lower each time, make
      // the line thick.
      const int dy = G.Value ? 0 : 3;
      for (int k = 0; k < 3; ++k) {
        const int y0 = dy ? cell.Top + 5 + k : cell.Top + 8 - 2 + k;
        C.MoveTo(cell.Right - 10, dy ? y0 : y0 + 2);
        C.LineTo(cell.Right - 7, dy ? y0 + 3 : y0 - 1);
        C.LineTo(cell.Right - 3, dy ? y0 - 1 : y0 + 3);
      }
      break;
    }
    case ctShape:
      C.Pen().SetColor(G.CellIndex);
      C.Brush().SetStyle(TBrushStyle::bsSolid);
      C.Brush().SetColor(G.CellIndex);
      if (G.CellAngle == 1) C.Ellipse(p.Left, p.Top, p.Right, p.Bottom);
      else C.Rectangle(p);
      break;
    case ctRating: {
      // The value is rounded down to half stars, with CellValue used when the cell has no number.
      // For 3.7 it becomes 3.5: three full stars, then an empty one with its left half painted
      // over, then empty ones.
      const double v = std::floor(2 * CellNumber(Cells(RealCol, ARow), G.CellValue)) / 2;
      C.Brush().SetStyle(TBrushStyle::bsSolid);
      for (int i = 0; i < G.CellAngle; ++i) {
        const int x = p.Left + 18 * i;
        const TColor c = i + 1 <= v ? static_cast<TColor>(G.CellIndex) : kStarEmpty;
        C.Pen().SetColor(c);
        C.Brush().SetColor(c);
        C.Polygon(Star(x, p.Top, false));
        if (v > i && v < i + 1) {
          C.Pen().SetColor(G.CellIndex);
          C.Brush().SetColor(G.CellIndex);
          C.Polygon(Star(x, p.Top, true));
        }
      }
      break;
    }
    case ctNode: DrawNodeGlyph(C, cell, G, ARow); break;
    default: break;
  }
  // Several kinds leave a clear brush or another pen width behind, so both are reset for whatever
  // is painted next. The colours are not restored.
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.Pen().SetWidth(1);
}

void TAdvStringGrid::DrawCellButton(TCanvas& C, const TRect& B, const String& Caption, bool Down, bool Enabled) {
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.Brush().SetColor(kFace);
  C.FillRect(B);
  RaisedFrame(C, B, Down);
  if (Caption.empty()) return;
  C.Brush().SetStyle(TBrushStyle::bsClear);
  C.Font().SetColor(Enabled ? clBlack : kShadow);
  const TSize e = C.TextExtent(Caption);
  // A pressed button moves its caption one pixel right and down. A caption wider than the button
  // gets a negative offset and loses both ends to the clipping of TextRect.
  const int shift = Down ? 1 : 0;
  C.TextRect(B, B.Left + (B.Width() - e.cx) / 2 + shift, B.Top + (B.Height() - e.cy) / 2 + shift, Caption);
}

void TAdvStringGrid::DrawRadioGroup(TCanvas& C, const TRect& R, const TCellGraphic& G, int RealCol, int ARow,
                                    bool Enabled) {
  const TStringList* items = G.Object<TStringList>();
  const int count = items ? items->Count() : 0;
  const String text = Cells(RealCol, ARow);
  // Item slots as the mouse finds them (ClickRadioCell): the glyph slot plus the caption.
  const TControlStyle style = ControlLook.ControlStyle();
  const int slot = style == csClassic || style == csFlat ? ControlLook.RadioSize() : 16;
  const int th = std::max(slot, C.TextHeight(u"gh"));
  int x = R.Left + 2, y = R.Top + 2;
  C.Brush().SetStyle(TBrushStyle::bsClear);
  for (int i = 0; i < count; ++i) {
    const String& caption = (*items)[i];
    // With CellIndex -1 the cell's text selects the item, so items with equal captions would be
    // shown checked together. Any other index decides alone, and the text is ignored.
    const bool checked = G.CellIndex == -1 ? caption == text : i == G.CellIndex;
    const int gy = G.CellBoolean ? R.Top + (R.Height() - kRadioSize) / 2 : y + (th - kRadioSize) / 2;
    DrawRadioGlyph(C, x, gy, checked, Enabled);
    // The glyph drawing can leave a solid brush, so it is cleared again on each pass; otherwise
    // the caption would be painted on a filled background.
    C.Brush().SetStyle(TBrushStyle::bsClear);
    C.Font().SetColor(clBlack);
    C.TextOut(x + kRadioSize + 2, gy + (kRadioSize - C.TextHeight(caption)) / 2, caption);
    // CellBoolean lays the items out in a row, each step being the slot plus the caption width.
    // Otherwise they are stacked, one line height apart.
    if (G.CellBoolean) x += slot + C.TextWidth(caption);
    else y += th;
  }
  C.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TAdvStringGrid::DrawNodeGlyph(TCanvas& C, const TRect& Cell, const TCellGraphic& G, int) {
  const bool contracted = G.CellBoolean;
  const TNodeType type = CellNode.NodeType();
  // Transparent glyphs show the cell's own background.
  const TColor background = C.Brush().Color();
  const int middle = Cell.Top + Cell.Height() / 2;
  // A glyph the installation lacks leaves the node to the drawn box below.
  TBitmap shipped;
  // On success the picture is left in shipped, so this has to be called before shipped is passed
  // to drawCentred. On False the bitmap is still empty.
  auto shippedGlyph = [&shipped](const char16_t* Name) {
    TPixelImage picture;
    if (!LoadResourcePicture(String(Name) + u".png", picture)) return false;
    shipped.SetImage(picture);
    return true;
  };
  auto drawCentred = [&](const TBitmap& Glyph, int Left) {
    const int top = middle - Glyph.Height() / 2;
    DrawBitmapTransparent(C, Glyph, background, TRect{Left, top, Left + Glyph.Width(), top + Glyph.Height()});
  };
  if (type == cnLeaf) {
    if (shippedGlyph(contracted ? u"ASGLEAFCLOSE" : u"ASGLEAFOPEN")) {
      drawCentred(shipped, Cell.Left + 2 + (12 - shipped.Width()) / 2);
      return;
    }
  } else if (type == cnXP) {
    if (shippedGlyph(contracted ? u"XPNODEC" : u"XPNODEO")) {
      drawCentred(shipped, Cell.Left + 4);
      return;
    }
  } else if (type == cnGlyph && !CellNode.ExpandGlyph().Empty() && !CellNode.ContractGlyph().Empty()) {
    const TBitmap& glyph = contracted ? CellNode.ContractGlyph() : CellNode.ExpandGlyph();
    // The glyph is centred on Left + 8, the middle of the drawn box and also the column where
    // DrawTreeLines puts its level 1 line. Moving one means moving the others.
    drawCentred(glyph, Cell.Left + 8 - glyph.Width() / 2);
    return;
  }
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  if (type == cn3D) {
    TRect whole = Cell;
    C.Brush().SetColor(CellNode.Color);
    C.FillRect(whole);
    Frame3D(C, whole, clWhite, kShadow, 1);
  }
  // The box: 8 x 8 in the node colour; raised when contracted and sunken when expanded for the 3D
  // and glyph kinds, framed with a minus (and a plus when contracted) for the others.
  const int top = Cell.Top + (Cell.Height() - 8) / 2;
  const TRect box{Cell.Left + 4, top, Cell.Left + 12, top + 8};
  C.Brush().SetColor(CellNode.Color);
  C.FillRect(box);
  if (type == cn3D || type == cnGlyph) {
    TRect edge = box;
    Frame3D(C, edge, contracted ? clWhite : kShadow, contracted ? kShadow : clWhite, 1);
    return;
  }
  C.Pen().SetColor(CellNode.NodeColor);
  C.Brush().SetStyle(TBrushStyle::bsClear);
  C.Rectangle(box);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  const int cy = box.Top + 4, cx = box.Left + 4;
  C.MoveTo(box.Left + 2, cy);
  C.LineTo(box.Right - 2, cy);
  if (contracted) {
    C.MoveTo(cx, box.Top + 2);
    C.LineTo(cx, box.Bottom - 2);
  }
}

void TAdvStringGrid::DrawCellBorders(TCanvas& C, int ACol, int ARow, TRect R) {
  TPen saved;
  saved.Assign(C.Pen());
  TCellBorders borders = 0;
  TPen pen;
  pen.Assign(C.Pen());
  // This supplies the set of sides and the pen they share. Each side then gets its own copy, so a
  // handler can change one side without touching the rest. The handler receives the row before the
  // column.
  GetCellBorder(ACol, ARow, borders, &pen);
  TPen left, top, right, bottom;
  left.Assign(pen);
  top.Assign(pen);
  right.Assign(pen);
  bottom.Assign(pen);
  if (OnGetCellBorderProp) OnGetCellBorderProp(this, ARow, ACol, &left, &top, &right, &bottom);
  if (!IsFixedCell(ACol, ARow)) R.Left += 1 - CellTextOffset.X;
  // Half the shared pen's width, rounded up, moves the lines inwards so that thick ones stay
  // within the cell: widths 1 and 2 give 1, and width 3 gives 2. Pens changed by the handler do
  // not affect it.
  const int half = (pen.Width() + 1) / 2;
  if (Options() & goVertLine) {
    R.Left += half;
    R.Right -= half;
  }
  if (Options() & goHorzLine) R.Bottom -= half;
  auto line = [&C](const TPen& P, int X1, int Y1, int X2, int Y2) {
    C.Pen().Assign(P);
    C.MoveTo(X1, Y1);
    C.LineTo(X2, Y2);
  };
  if (borders & cbLeft) line(left, std::max(0, R.Left), R.Top + 1, std::max(0, R.Left), R.Bottom);
  if (borders & cbRight) line(right, R.Right - 1, R.Top + 1, R.Right - 1, R.Bottom);
  if (borders & cbTop) {
    int y = R.Top + 1;
    if (Options() & goHorzLine) y += half;
    // With grid lines the border moves up by their width, but not above the canvas. With a pen and
    // a grid line of 1 and horizontal lines on, y is Top + 1 + 1 - 1 = Top + 1.
    y = GridLineWidth() > 0 ? std::max(0, y - GridLineWidth()) : y + 1;
    line(top, R.Left, y, R.Right, y);
  }
  if (borders & cbBottom) line(bottom, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
  C.Pen().Assign(saved);
}
