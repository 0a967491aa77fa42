// What the grid hands its editors (ellipsis, drop-down buttons, memo text, unit changes, the
// dialog code of custom editors), its refusal of column and row sizing, the drag image of
// dragged cells, and its version.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/ControlVersion.h"

#include <algorithm>
#include <cstdint>

namespace {
// Bits of the answer to the Win32 message WM_GETDLGCODE, by which a control claims arrow keys, Tab
// and characters.
constexpr unsigned kDlgcWantArrows = 0x01, kDlgcWantTab = 0x02, kDlgcWantChars = 0x80;
constexpr char16_t kVersionDate[] = u"May, 2013";
}  // namespace

String TAdvStringGrid::GetVersion() const { return VersionText(static_cast<std::uint32_t>(GetVersionNr())); }

String TAdvStringGrid::GetVersionString() const { return GetVersion() + u" " + kVersionDate; }

// Result starts as Text, so it is valid without a handler. The handler edits a copy, and Result
// takes it only once the handler has returned.
void TAdvStringGrid::DoEllipsClick(const String& Text, String& Result) {
  Result = Text;
  if (!OnEllipsClick) return;
  String s = Text;
  OnEllipsClick(this, RealColIndex(Col()), Row(), s);
  Result = s;
}

// Passes the displayed column, unlike DoEllipsClick, which converts it to the real one.
void TAdvStringGrid::DropDownHeaderButtonClick(int ButtonIndex) {
  if (OnDropDownHeaderButtonClick) OnDropDownHeaderButtonClick(this, Col(), Row(), ButtonIndex);
}

void TAdvStringGrid::DropDownFooterButtonClick(int ButtonIndex) {
  if (OnDropDownFooterButtonClick) OnDropDownFooterButtonClick(this, Col(), Row(), ButtonIndex);
}

void TAdvStringGrid::MemoEditorChange(const String& Lines) { SetInplaceEditText(Col(), Row(), Lines); }

void TAdvStringGrid::UnitEditorUnitChanged(const String& NewUnit) {
  if (OnUnitChanged) OnUnitChanged(this, Col(), Row(), NewUnit);
}

// With goTabs set, a Code of 0 becomes 0x83; otherwise Code passes through unchanged.
unsigned TAdvStringGrid::EditLinkDialogCode(unsigned Code) const {
  return (Options() & goTabs) ? Code | kDlgcWantArrows | kDlgcWantTab | kDlgcWantChars : Code;
}

// The base grid decides first and the handlers can only refuse. Each is asked only when its kind
// of sizing was found.
void TAdvStringGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index) {
  TBaseGrid::CalcSizingState(X, Y, State, Index);
  int C = -1, R = -1;
  // Looking 6 pixels back makes a pointer just past a border count for the column before it, the
  // one being sized; the row test does the same upwards.
  MouseToCell(X - 6, Y, C, R);
  if (R < FixedRows() && C >= 0 && OnColumnSize && State == gsColSizing) {
    bool allow = true;
    OnColumnSize(this, C, allow);
    if (!allow) State = gsNormal;
  }
  MouseToCell(X, Y - 6, C, R);
  if (C < FixedCols() && R >= 0 && OnRowSize && State == gsRowSizing) {
    bool allow = true;
    OnRowSize(this, R, allow);
    if (!allow) State = gsNormal;
  }
  if (State == gsNormal) Index = -1;
}

// Paints the whole grid and cuts the range out of that picture. The window comes back hidden at
// the parent's origin, so the caller, who owns it, must place and show it.
std::unique_ptr<TDragImageWindow> TAdvStringGrid::CreateDragImageForm(const TGridRect& Range) {
  TPixelImage whole = PaintToImage();
  TRect a = CalcCellRect(Range.Left, Range.Top), b = CalcCellRect(Range.Right, Range.Bottom);
  // The first column may be displayed to the right of the last.
  if (b.Left < a.Left) std::swap(a, b);
  const int left = std::min(a.Left, b.Left), top = std::min(a.Top, b.Top);
  const int right = std::max(a.Right, b.Right), bottom = std::max(a.Bottom, b.Bottom);
  const int w = std::max(1, right - left + 1), h = std::max(1, bottom - top + 1);
  auto win = std::make_unique<TDragImageWindow>();
  win->Image = TPixelImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Parts of the range outside the painted grid become opaque white instead of being read from
      // beyond the picture.
      const int sx = left + 1 + x, sy = top + 1 + y;
      win->Image.SetPixel(x, y, sx >= 0 && sy >= 0 && sx < whole.Width() && sy < whole.Height() ? whole.Pixel(sx, sy)
                                                                                            : 0xFFFFFFFFu);
    }
  const std::uint32_t line = 0xFF000000u | ColorToArgb(GridFixedLineColor());
  if (Range.Left == 0 && FixedCols() > 0 && (Options() & goFixedHorzLine))
    for (int y = 0; y < h; ++y) win->Image.SetPixel(0, y, line);
  if (Range.Top == 0 && FixedRows() > 0 && (Options() & goFixedVertLine))
    for (int x = 0; x < w; ++x) win->Image.SetPixel(x, 0, line);
  win->Alpha = 192;
  // The outermost parent takes the window, so the image is not confined to the grid's own area.
  TCustomControl* top_ = this;
  while (top_->Parent()) top_ = top_->Parent();
  win->SetParent(top_);
  win->SetBounds(0, 0, w, h);
  win->Hide();
  return win;
}

// Gives each pixel the same opacity by replacing its alpha byte: with Alpha 192, 0xFFFFFFFF
// becomes 0xC0FFFFFF. Image itself stays unchanged.
void TDragImageWindow::Paint() {
  TPixelImage shown(Image.Width(), Image.Height());
  for (int y = 0; y < Image.Height(); ++y)
    for (int x = 0; x < Image.Width(); ++x)
      shown.SetPixel(x, y, (static_cast<std::uint32_t>(Alpha) << 24) | (Image.Pixel(x, y) & 0xFFFFFFu));
  Canvas().Handle()->BitBlt(0, 0, shown.Width(), shown.Height(), shown, 0, 0, SRCCOPY);
}
