// The hint window, the balloon window and their text rules, and the flat border's strips.
#include "controls/grid/hints/GridHints.h"

#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlRenderer.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/gdi/DrawText.h"

#include <algorithm>

namespace {
// Implements the grid's HTML hint window, its balloon window and the strips that draw its flat
// border. Each window pairs a tip form with an inner view: the show call stores the text, measures
// it on the view's canvas, fits the form to the screen's work area and shows it, and the view
// later paints from the stored fields. Measuring and painting must use the same font and layout,
// or the text would not fit its window. The border is a list of lines that four strips share.
constexpr std::size_t kBalloonTextMax = 2048, kBalloonTextKept = 2045;
// The kept length plus three dots gives the maximum: 97 + 3 = 100 here, 2045 + 3 = 2048 for the
// text.
constexpr std::size_t kBalloonTitleMax = 100, kBalloonTitleKept = 97;
constexpr int kBalloonMaxWidth = 300, kBalloonMargin = 8, kIconSize = 16;
// The balloon shows this far below the mouse; shown above it, it keeps the same distance.
constexpr int kBalloonPointerGap = 20;
constexpr TColor kBalloonBack = 0xE1FFFF, kBalloonText = 0;

struct THtmlLayout {
  int Width = 0, Height = 0;
};

}  // namespace

// --- hint window ---

namespace {
constexpr TColor kCl3DDkShadow = clSystemColor | 21, kCl3DLight = clSystemColor | 22;
// Hints are measured within this width from the rectangle's left.
constexpr int kHintMeasureWidth = 1008;
// Extra width of a wide and of an HTML hint, and the extra height of both.
constexpr int kWideExtra = 8, kHtmlExtra = 16, kExtraHeight = 4;

// Measuring, sizing and painting all ask this, so they agree on whether a text is decoded and
// drawn on a single line or laid out as HTML.
bool IsWideHint(const String& Text) { return GetTextType(Text, true) == 5; }

// One call serves both measuring and drawing, so the two can't differ; Draw only switches the
// output on. The extent comes back in ex and ey, and the other results are dropped.
THtmlLayout LayOutGridHtml(TCanvas& Canvas, const String& Text, const TRect& Rect, bool Draw,
                           const TCustomImageList* Images, TPictureContainer* Pictures) {
  String anchor, plain, focus, title, id, value, type;
  int ex = 0, ey = 0, count = 0, hit = -1;
  TRect hitRect, controlRect;
  DrawHtmlTextEx(Canvas, Text, Rect, Images, -1, -1, -1, -1, 0, false, !Draw, false, false, true, false, true, false,
                 1.0, 0xFF0000, clNone, clNone, 0x808080, anchor, plain, focus, title, ex, ey, count, hit, hitRect,
                 controlRect, id, value, type, nullptr, Pictures, nullptr, false);
  return {ex, ey};
}
}  // namespace

// Paints from the owner's fields through a reference, so it must not outlive the hint window.
class THTMLHintWindow::TView : public TCustomControl {
public:
  explicit TView(THTMLHintWindow& Owner) : FOwner(Owner) {}

protected:
  void Paint() override {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(FOwner.Color);
    c.FillRect(r);
    c.Pen().SetColor(kCl3DLight);
    c.MoveTo(r.Left, r.Bottom - 2);
    c.LineTo(r.Left, r.Top);
    c.LineTo(r.Right - 1, r.Top);
    c.Pen().SetColor(kCl3DDkShadow);
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Bottom - 1);
    // LineTo leaves out its end point, so ending at Top - 1 makes the line reach the top row.
    c.LineTo(r.Right - 1, r.Top - 1);
    TRect t{r.Left + 4, r.Top, r.Right - 4, r.Bottom};
    // Centres the text: at height 13 the window is 17 high, so the text starts 2 pixels down. The
    // 8 added below only give the layout spare room.
    t.Top += (r.Height() - FOwner.FTextHeight) / 2;
    t.Bottom = t.Top + FOwner.FTextHeight + 8;
    c.Font().Assign(FOwner.Font);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    if (IsWideHint(FOwner.FText)) {
      c.Font().SetName(WideHintFontName());
      DrawText(c.RequireTextHandle(), DecodeWideCellText(FOwner.FText), t, DT_SINGLELINE | DT_NOPREFIX);
    } else {
      LayOutGridHtml(c, FOwner.FText, t, true, FOwner.Images, FOwner.PictureContainer);
    }
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  }

private:
  THTMLHintWindow& FOwner;
};

THTMLHintWindow::THTMLHintWindow() : FForm(std::make_unique<TForm>()), FView(std::make_unique<TView>(*this)) {
  FForm->SetTipWindow();
  FView->SetParent(FForm.get());
}

THTMLHintWindow::~THTMLHintWindow() {
  // Form and view are owned separately, so the view is detached first and neither is destroyed
  // while still tied to the other.
  FView->SetParent(static_cast<TCustomControl*>(nullptr));
}

// Returns a reference to one static string, so an assignment through it changes the font of wide
// hints in all hint windows.
String& THTMLHintWindow::WideHintFontName() {
  static String name = u"Tahoma";
  return name;
}

TSize THTMLHintWindow::MeasureText(int MaxWidth, const String& Text) {
  TCanvas& c = FView->Canvas();
  c.Font().Assign(Font);
  if (IsWideHint(Text)) {
    c.Font().SetName(WideHintFontName());
    TRect r{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and writes the needed size into r.
    DrawText(c.RequireTextHandle(), DecodeWideCellText(Text), r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    return {r.Width(), r.Height()};
  }
  // The width is kept at 1 or more; the 10000 leaves the height practically unlimited.
  const THtmlLayout l = LayOutGridHtml(c, Text, {0, 0, std::max(MaxWidth, 1), 10000}, false, Images, PictureContainer);
  return {l.Width, l.Height};
}

TRect THTMLHintWindow::CalcHintRect(int MaxWidth, const String& Text) {
  const TSize s = MeasureText(MaxWidth, Text);
  return {0, 0, s.cx, s.cy};
}

void THTMLHintWindow::ActivateHint(const TRect& Rect, const String& Text) {
  FText = Text;
  const int extra = IsWideHint(Text) ? kWideExtra : kHtmlExtra;
  // Only the top-left corner of Rect counts, as the size is measured anew here. An HTML text of
  // 100 by 13 gives a window of 116 by 17.
  const TSize s = MeasureText(kHintMeasureWidth, Text);
  FTextWidth = s.cx;
  FTextHeight = s.cy;
  TRect r = Rect;
  r.Right = r.Left + FTextWidth + extra;
  r.Bottom = r.Top + FTextHeight + kExtraHeight;
  // On the screen that holds the corner: 2 pixels inside its right and bottom edges.
  const TRect screen = ScreenWorkAreaAt({Rect.Left, Rect.Top});
  if (r.Right > screen.Right) {
    // With the screen ending at 1920 and a hint from 1850 to 1966, the shift is 48 and the hint
    // runs from 1802 to 1918.
    const int shift = r.Right - (screen.Right - 2);
    r.Left -= shift;
    r.Right -= shift;
  }
  if (r.Bottom > screen.Bottom) {
    r.Bottom = screen.Bottom - 2;
    r.Top = r.Bottom - FTextHeight - kExtraHeight;
  }
  FForm->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FView->SetBounds(0, 0, r.Width(), r.Height());
  FForm->Show();
  FView->Invalidate();
}

void THTMLHintWindow::ActivateHintData(const TRect& Rect, const String& Text, const TCustomControl* Data) {
  // Set before ActivateHint, whose measuring already needs the images. If Data is not a grid, the
  // earlier images stay.
  if (const auto* grid = dynamic_cast<const TAdvStringGrid*>(Data)) Images = grid->GridImages;
  ActivateHint(Rect, Text);
}

TRect THTMLHintWindow::BoundsRect() const {
  return FForm->BoundsRect();
}

void THTMLHintWindow::ReleaseHandle() {
  // The form is only hidden, so the next ActivateHint can show it again.
  FForm->Hide();
  FText.clear();
}

bool THTMLHintWindow::Showing() const { return FForm->Visible(); }

// --- balloon ---

void TBalloonSettings::Assign(const TBalloonSettings& Source) {
  TextColor = Source.TextColor;
  BackgroundColor = Source.BackgroundColor;
  InitialDelay = Source.InitialDelay;
  AutoHideDelay = Source.AutoHideDelay;
  ReshowDelay = Source.ReshowDelay;
  FEnable = Source.FEnable;
}

void TBalloonSettings::SetEnable(bool Value) {
  if (FEnable == Value) return;
  FEnable = Value;
  // Raised only on a real change and after the field is stored, so a handler that reads the
  // setting gets the new value.
  if (OnEnableChange) OnEnableChange(this);
}

String BalloonCellText(const String& Text) {
  // Only leading line breaks and tabs are dropped; leading spaces stay.
  std::size_t start = 0;
  while (start < Text.size() && (Text[start] == u'\r' || Text[start] == u'\n' || Text[start] == u'\t')) ++start;
  String s = Text.substr(start);
  std::replace(s.begin(), s.end(), u'\t', u' ');
  // A text of exactly 2048 characters stays whole; one of 3000 keeps 2045 and gets the dots.
  if (s.size() > kBalloonTextMax) {
    s.resize(kBalloonTextKept);
    s += u"...";
  }
  return s;
}

String BalloonTitle(const String& Title) {
  if (Title.size() <= kBalloonTitleMax) return Title;
  return Title.substr(0, kBalloonTitleKept) + u"...";
}

class TBalloonWindow::TView : public TCustomControl {
public:
  explicit TView(TBalloonWindow& Owner) : FOwner(Owner) {}
  TColor TextColor = kBalloonText;
  // The text's rectangle for a width, from the title's bottom.
  TRect TextRect(int Width, int Top) {
    TRect r{kBalloonMargin, Top, Width - kBalloonMargin, Top + 10000};
    // Measures in whatever font the canvas holds, so callers must set the regular font first. The
    // wrapped height replaces the 10000.
    DrawText(*Canvas().Handle(), FOwner.FText, r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    return r;
  }

protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Font().Assign(Font());
    c.Brush().SetColor(Color());
    c.Pen().SetColor(0x000000);
    c.Rectangle(0, 0, Width(), Height());
    int x = kBalloonMargin;
    const int y = kBalloonMargin;
    // Icon 0 draws no disc, and the title then starts at the margin.
    if (FOwner.FIcon >= 1 && FOwner.FIcon <= 3) {
      // Our icons: a blue "i", a yellow "!" and a red "x" in a disc.
      static constexpr TColor kDisc[] = {0xCC6600, 0x00C8FF, 0x0000CC};
      static constexpr const char16_t* kMark[] = {u"i", u"!", u"x"};
      c.Brush().SetColor(kDisc[FOwner.FIcon - 1]);
      c.Pen().SetColor(kDisc[FOwner.FIcon - 1]);
      c.Ellipse(x, y, x + kIconSize, y + kIconSize);
      c.Font().SetColor(FOwner.FIcon == 2 ? 0 : 0xFFFFFF);
      c.Font().SetStyle(fsBold);
      c.Brush().SetStyle(TBrushStyle::bsClear);
      // A mark 6 pixels wide starts (16 - 6) / 2 = 5 pixels into the disc. Its width is taken in
      // bold, the style it is drawn in.
      c.TextOut(x + (kIconSize - c.TextWidth(kMark[FOwner.FIcon - 1])) / 2, y + 1, kMark[FOwner.FIcon - 1]);
      c.Brush().SetStyle(TBrushStyle::bsSolid);
      x += kIconSize + 4;
    }
    c.Font().SetColor(TextColor);
    c.Font().SetStyle(fsBold);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.TextOut(x, y, FOwner.FTitle);
    // The title was bold; the text must be measured and drawn in the regular font, as ShowAt
    // measured it.
    c.Font().Assign(Font());
    c.Font().SetColor(TextColor);
    TRect r = TextRect(Width(), y + kIconSize + 4);
    DrawText(*c.Handle(), FOwner.FText, r, DT_WORDBREAK | DT_NOPREFIX);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  }

private:
  TBalloonWindow& FOwner;
};

TBalloonWindow::TBalloonWindow() : FForm(std::make_unique<TForm>()), FView(std::make_unique<TView>(*this)) {
  FForm->SetTipWindow();
  FView->SetParent(FForm.get());
}

TBalloonWindow::~TBalloonWindow() { FView->SetParent(static_cast<TCustomControl*>(nullptr)); }

void TBalloonWindow::ShowAt(TPoint ScreenPos, const String& Title, const String& Text, int Icon, TColor TextColor,
                            TColor BackColor, std::uint8_t Alpha) {
  FTitle = Title;
  FText = Text;
  // Paint indexes its icon tables with FIcon - 1, so a value outside 0 to 3 becomes 0, no icon.
  FIcon = Icon >= 0 && Icon <= 3 ? Icon : 0;
  FView->TextColor = TextColor == clNone ? kBalloonText : TextColor;
  FView->SetColor(BackColor == clNone ? kBalloonBack : BackColor);
  TCanvas& canvas = FView->Canvas();
  canvas.Font().Assign(FView->Font());
  canvas.Font().SetStyle(fsBold);
  // Measured in bold, as it is painted, with the 20 pixels by which the icon pushes the title to
  // the right.
  const int titleWidth = canvas.TextWidth(FTitle) + (FIcon ? kIconSize + 4 : 0);
  canvas.Font().Assign(FView->Font());
  const TRect text = FView->TextRect(kBalloonMaxWidth, 0);
  // A title of 140 with its icon and a text of 200 give 200 + 16 = 216. The cap of 300 holds for
  // long titles too.
  const int w = std::min(kBalloonMaxWidth, std::max(titleWidth, text.Width()) + 2 * kBalloonMargin);
  // Wrapped again at the final width, because Paint wraps at that width and the height must match
  // it.
  const TRect wrapped = FView->TextRect(w, 0);
  // For a text 26 high this is 8 + 16 + 4 + 26 + 8 = 62.
  const int h = kBalloonMargin + kIconSize + 4 + wrapped.Height() + kBalloonMargin;
  // The balloon stays on the screen and off the mouse (which would leave the grid for it): below
  // the point, or above the mouse when there is more room there, cut to the room it has.
  const TRect area = ScreenWorkAreaAt(ScreenPos);
  const int below = area.Bottom - ScreenPos.Y;
  const int above = ScreenPos.Y - kBalloonPointerGap - area.Top;
  // With a work area from 0 to 1000, a point at 970 and a height of 62, there are 30 pixels below
  // and 950 above, so the balloon goes up and covers 888 to 950.
  const bool down = h <= below || below >= above;
  const int fitH = std::max(0, std::min(h, down ? below : above));
  // The left edge is applied last, so it wins when the balloon is wider than the area.
  const int x = std::max(area.Left, std::min(ScreenPos.X, area.Right - w));
  const int y = down ? ScreenPos.Y : ScreenPos.Y - kBalloonPointerGap - fitH;
  FForm->SetBounds(x, y, w, fitH);
  FView->SetBounds(0, 0, w, fitH);
  // A balloon with transparency is a layered window of that constant alpha.
  if (Alpha < 255) {
    CallSetLayeredWindowAttributes(FForm.get(), 0, Alpha, LWA_ALPHA);
    CallUpdateLayeredWindow(FForm.get(), Alpha);
  } else {
    // The form is reused, so the alpha of an earlier transparent balloon has to be undone.
    FForm->SetWindowOpacity(255);
  }
  FForm->Show();
  FView->Invalidate();
}

void TBalloonWindow::Pop() { FForm->Hide(); }

TRect TBalloonWindow::BoundsRect() const { return FForm->BoundsRect(); }

std::uint8_t TBalloonWindow::Alpha() const { return FForm->WindowOpacity(); }

bool TBalloonWindow::Showing() const { return FForm->Visible(); }

// --- flat border ---

std::vector<TBorderLine> FlatBorderLines(int Width, int Height, TColor BorderColor, TColor ParentColor) {
  std::vector<TBorderLine> lines{
      {1, Height, 1, 1, BorderColor},
      {1, 1, Width - 2, 1, BorderColor},
      {Width - 2, 1, Width - 2, Height - 2, BorderColor},
      {Width - 2, Height - 2, 1, Height - 2, BorderColor},
  };
  // The parent's colour goes on the outermost pixels, so the border itself appears one pixel
  // inside the grid's edge. With clNone those pixels are left as they are.
  if (ParentColor != clNone) {
    lines.push_back({0, Height, 0, 0, ParentColor});
    lines.push_back({0, 0, Width - 1, 0, ParentColor});
    lines.push_back({Width - 1, 0, Width - 1, Height - 1, ParentColor});
    lines.push_back({Width - 1, Height - 1, 0, Height - 1, ParentColor});
  }
  return lines;
}

class TBorderOverlay::TStrip : public TCustomControl {
public:
  std::vector<TBorderLine> Lines;
  TPoint Offset;  // the strip's place in the owner

protected:
  void Paint() override {
    TCanvas& c = Canvas();
    for (const TBorderLine& l : Lines) {
      c.Pen().SetColor(l.Color);
      // Lines are in the owner's coordinates. In an owner 100 high the bottom strip has offset 98,
      // so a line at 98 is drawn at 0, and lines elsewhere fall outside the strip.
      c.MoveTo(l.X1 - Offset.X, l.Y1 - Offset.Y);
      c.LineTo(l.X2 - Offset.X, l.Y2 - Offset.Y);
    }
  }
};

TBorderOverlay::TBorderOverlay() {
  for (auto& s : FStrips) {
    s = std::make_unique<TStrip>();
    s->SetTransparent(true);
    s->Hide();
  }
}

TBorderOverlay::~TBorderOverlay() {
  // The strips belong to this overlay, so they are detached from the owner before they are
  // destroyed.
  for (auto& s : FStrips) s->SetParent(static_cast<TCustomControl*>(nullptr));
}

void TBorderOverlay::Apply(TCustomControl* Owner, const std::vector<TBorderLine>& Lines) {
  if (!Owner || Lines.empty()) {
    for (auto& s : FStrips) s->Hide();
    return;
  }
  const int w = Owner->Width(), h = Owner->Height();
  // The lines lie in the outer two pixels of each edge, so strips 2 pixels thick are enough. They
  // overlap at the corners, where both draw the same lines.
  const TRect places[4] = {{0, 0, w, 2}, {0, h - 2, w, h}, {0, 0, 2, h}, {w - 2, 0, w, h}};
  for (int i = 0; i < 4; ++i) {
    TStrip& s = *FStrips[i];
    if (s.Parent() != Owner) s.SetParent(Owner);
    s.SetBounds(places[i].Left, places[i].Top, places[i].Width(), places[i].Height());
    s.Offset = {places[i].Left, places[i].Top};
    // Each strip gets the full list and shows only its own part, so nothing has to sort lines by
    // edge.
    s.Lines = Lines;
    s.Show();
    s.Invalidate();
  }
}

// Apply shows or hides all the strips together, so the first one answers for the rest.
bool TBorderOverlay::Visible() const { return FStrips[0]->Visible(); }
