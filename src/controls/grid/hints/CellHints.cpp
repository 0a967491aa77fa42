// The grid's cell hints (comments, anchor hints, cell texts, texts too large for their
// cell, OnGridHint), the sizing hint, and the balloons of cells with their delays.
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/mouse/CellTargets_p.h"
#include "platform/runtime/StringList.h"

#include <algorithm>

using namespace gridmouse;

namespace {
// Finds the hint for the cell under the mouse and shows it in the grid's own HTML hint window,
// which the sizing hint shares, and runs the cell balloons. GetCellHint lets each enabled source
// replace the text of the one before, with OnGridHint last, and HintShow displays the result.
// UpdateBalloon must have created the balloon's window and timer before the other balloon methods
// do anything. BalloonMouseMove then starts the timer, whose first tick shows the balloon and
// whose next one hides it.
constexpr int kSizingHintMaxWidth = 200;
}  // namespace

void TAdvStringGrid::DoGridHint(int ACol, int ARow, String& HintStr) {
  // The event takes the row before the column, the reverse of this method's own parameters.
  if (OnGridHint) OnGridHint(this, ARow, ACol, HintStr);
}

void TAdvStringGrid::GetCellHint(THintInfo& Info) {
  int C = -1, R = -1;
  MouseToCell(Info.CursorPos.X, Info.CursorPos.Y, C, R);
  if (C >= 0 && R >= 0) {
    // In a merged area the base cell stands for all of it, so text, rectangle and hint are the
    // same wherever the mouse is in the area.
    const TGridCoord b = GetBaseCell(C, R);
    C = b.X;
    R = b.Y;
    FHintCell = b;
    const TRect rect = CellRectEx(C, R);
    // Texts, comments and graphics are looked up by the real column, while rectangles and hit
    // tests use the displayed one. Mixing them up would show another column's hint.
    const int rc = RealColIndex(C);
    const String text = Cells(rc, R);
    auto screen = [this](int x, int y) { return ClientToScreen({x, y}); };
    Info.CursorRect = rect;
    // A comment shows beside the cell's top-right corner, where its mark is.
    if (GetCommentText(rc, R, Info.HintStr)) Info.HintPos = screen(rect.Right, rect.Top);
    else Info.HintPos = screen(Info.CursorPos.X, rect.Bottom + 6);
    const bool html = GetTextType(text, EnableHTML) == 1;
    if (AnchorHint && html) {
      THtmlHit h;
      if (HitTestAnchor(C, R, Info.CursorPos.X, Info.CursorPos.Y, h) && !h.Anchor.empty()) {
        // The link's title is preferred; without one the anchor itself becomes the hint, and
        // OnAnchorHint may still change either.
        String hint = h.Title.empty() ? h.Anchor : h.Title;
        if (OnAnchorHint) OnAnchorHint(this, R, C, hint);
        FAnchorHintText = hint;
        Info.HintStr = hint;
        Info.HintPos = screen(Info.CursorPos.X + 8, Info.CursorPos.Y - 16);
      }
    }
    const bool dataCell = C >= FixedCols() && R >= FixedRows() && C < ColCount() - FixedRightCols() &&
                          R < RowCount() - FixedFooters();
    if (HintShowCells && dataCell) {
      Info.HintPos.Y = screen(0, rect.Top).Y;
      // Markup is kept only when the hint may render it; otherwise the tags are stripped so that
      // they don't show as text.
      Info.HintStr = HTMLHint || !html ? text : HtmlToPlainTextEx(text);
    }
    if (HintShowLargeText) {
      TCanvas& canvas = Canvas();
      canvas.Font().Assign(IsFixedCell(C, R) ? FixedFont : Font());
      // Tags take no room in the cell, so the plain form is measured, in the font set just above.
      const String plain = html ? HtmlToPlainTextEx(text) : text;
      const int w = canvas.TextWidth(plain) + 2 * kTextMarginX;
      const int h = canvas.TextExtent(plain).cy + 2 * kTextMarginY;
      if (w > rect.Width() || h > rect.Height()) {
        if (HintShowLargeTextPos == hpCell) Info.HintPos = screen(rect.Left, rect.Top);
        Info.HintStr = HTMLHint || !html ? text : plain;
      }
    }
    if (R < RowCount()) DoGridHint(rc, R, Info.HintStr);
  }
}

void TAdvStringGrid::HintShow(THintInfo& Info) {
  TBaseGrid::HintShow(Info);
  if (Balloon.Enable()) {
    // The balloon stands in for the ordinary hint.
    Info.HintStr.clear();
    return;
  }
  GetCellHint(Info);
  if (Info.HintStr.empty() || FHintCell.X < 0) return;
  // Cell hints show in the grid's own mini-HTML hint window, which the mouse goes through (a hint
  // placed over the cell stays while the mouse moves in it).
  const bool html = HTMLHint && GetTextType(Info.HintStr, EnableHTML) == 1;
  // The window lays its text out as mini-HTML, so plain text is escaped; a "<" in it would
  // otherwise start a tag.
  const String text = html ? Info.HintStr : EscapeHtmlText(Info.HintStr, false);
  if (!FHintWindow) FHintWindow = std::make_unique<THTMLHintWindow>();
  FHintWindow->Color = HintColor;
  FHintWindow->Font.Assign(Font());
  // This name is shared by all hint windows, so it is set again before each measuring.
  THTMLHintWindow::WideHintFontName() = Font().Name();
  // The result starts at (0, 0) and is moved to the hint position next. A grid 200 pixels wide
  // still gets 300 to lay out in.
  TRect r = FHintWindow->CalcHintRect(std::max(Width(), 300), text);
  r = {Info.HintPos.X, Info.HintPos.Y, Info.HintPos.X + r.Width(), Info.HintPos.Y + r.Height()};
  FHintWindow->ActivateHintData(r, text, this);
  // The hint is already on screen; an empty text keeps the ordinary one from showing as well.
  Info.HintStr.clear();
}

void TAdvStringGrid::ShowSizingHint(const String& Text, int ACol, int ARow) {
  if (!FHintWindow) FHintWindow = std::make_unique<THTMLHintWindow>();
  FHintWindow->Color = HintColor;
  FHintWindow->Font.Assign(Font());
  TRect r = FHintWindow->CalcHintRect(kSizingHintMaxWidth, Text);
  const TRect cell = CellRectEx(ACol, ARow);
  const TPoint at = ClientToScreen({cell.Left, cell.Top});
  r = {at.X, at.Y, at.X + r.Width(), at.Y + r.Height()};
  FHintWindow->ActivateHint(r, Text);
  // Cell hints use the same window, so this flag lets HideSizingHint leave them alone.
  FMouse.SizingHintShowing = true;
}

void TAdvStringGrid::HideSizingHint() {
  if (!FMouse.SizingHintShowing) return;
  FMouse.SizingHintShowing = false;
  if (FHintWindow) FHintWindow->ReleaseHandle();
}

// --- balloons ---

void TAdvStringGrid::UpdateBalloon() {
  if (Balloon.Enable()) {
    // FBalloonActive remembers what was last set up, so repeated calls without a change keep the
    // running timer and window.
    if (FBalloonActive) return;
    FBalloonActive = true;
    FBalloonWindow = std::make_unique<TBalloonWindow>();
    FBalloonTimer = std::make_unique<TTimer>();
    FBalloonTimer->SetEnabled(false);
    // One timer serves both delays. Each tick stops it, and whether the balloon is showing decides
    // between hiding and showing.
    FBalloonTimer->OnTimer = [this](TTimer* t) {
      t->SetEnabled(false);
      if (FBalloonWindow && FBalloonWindow->Showing()) {
        // The time to stay is over.
        FBalloonWindow->Pop();
        return;
      }
      ShowBalloonAt(FBalloonPoint.X, FBalloonPoint.Y);
    };
  } else {
    if (!FBalloonActive) return;
    FBalloonActive = false;
    // The timer goes first, because its handler uses the window.
    FBalloonTimer.reset();
    FBalloonWindow.reset();
    FBalloonCell = {-1, -1};
  }
}

// Returns true for any cell under the mouse, even one without text; ShowBalloonAt makes the check
// for an empty text.
bool TAdvStringGrid::NeedBalloonText(int X, int Y, String& Title, String& Text, int& Icon) {
  if (!Balloon.Enable()) return false;
  int C = -1, R = -1;
  MouseToCell(X, Y, C, R);
  Text.clear();
  Title.clear();
  Icon = 1;
  if (C < 0 || R < 0) return false;
  const TGridCoord b = GetBaseCell(C, R);
  const int rc = RealColIndex(b.X);
  String text = Cells(rc, b.Y);
  const int kind = GetTextType(text, EnableHTML);
  if (kind == 1) text = HtmlToPlainTextEx(text);
  text = BalloonCellText(text);
  // A balloon graphic, or a check box or radio button with CellAngle 1, replaces the cell's own
  // text. If it has no texts, both title and text become empty, and OnCellBalloon can still fill
  // them.
  if (TCellGraphic* g = Graphic(*this, rc, b.Y)) {
    const bool balloonGraphic =
        g->CellType == ctBalloon ||
        (g->CellAngle == 1 && (g->CellType == ctCheckBox || g->CellType == ctDataCheckBox || g->CellType == ctRadioButton));
    if (balloonGraphic) {
      // The graphic's texts: title, then text.
      const TStringList* texts = g->Object<TStringList>();
      Title = texts && texts->Count() > 0 ? (*texts)[0] : String();
      text = texts && texts->Count() > 1 ? (*texts)[1] : String();
      Icon = g->CellIndex;
    }
  }
  if (Title.empty()) Title = u" ";
  if (OnCellBalloon) OnCellBalloon(this, rc, b.Y, Title, text, Icon);
  FBalloonCell = b;
  Text = text;
  // Shortened after the event, so a long title from the handler is cut too.
  Title = BalloonTitle(Title);
  return true;
}

void TAdvStringGrid::ShowBalloonAt(int X, int Y) {
  if (!FBalloonActive) return;
  String title, text;
  int icon = 0;
  if (!NeedBalloonText(X, Y, title, text, icon) || text.empty()) return;
  // Transparency 0 gives 255, fully opaque; 55 gives 200.
  const std::uint8_t alpha = static_cast<std::uint8_t>(255 - Balloon.Transparency);
  // The 20 equals kBalloonPointerGap, which ShowAt subtracts again when it places the balloon
  // above.
  FBalloonWindow->ShowAt(ClientToScreen({X, Y + 20}), title, text, icon, Balloon.TextColor, Balloon.BackgroundColor,
                         alpha);
  const TToolTipDelays d = ToolTipDelays();
  // A negative delay in the settings means the system's tooltip delay; 0 is used as it stands.
  FBalloonTimer->SetInterval(static_cast<unsigned>(Balloon.AutoHideDelay >= 0 ? Balloon.AutoHideDelay : d.AutoPop));
  FBalloonTimer->SetEnabled(true);
}

void TAdvStringGrid::BalloonMouseMove(int X, int Y) {
  if (!FBalloonActive) return;
  int C = -1, R = -1;
  MouseToCell(X, Y, C, R);
  const TGridCoord b = C >= 0 && R >= 0 ? GetBaseCell(C, R) : TGridCoord{-1, -1};
  if (b == FBalloonCell && FBalloonWindow->Showing()) return;
  // Read before Pop below, which would make it false and lose the shorter reshow delay.
  const bool wasShowing = FBalloonWindow->Showing();
  if (!(b == FBalloonCell)) {
    FBalloonWindow->Pop();
    FBalloonCell = {-1, -1};
  }
  if (b.X < 0) {
    // The mouse is over no cell, so a balloon still waiting for its delay must not open.
    FBalloonTimer->SetEnabled(false);
    return;
  }
  // The mouse rests: the balloon shows after the initial delay, or the reshow delay right after
  // another balloon.
  const TToolTipDelays d = ToolTipDelays();
  const int delay = wasShowing ? (Balloon.ReshowDelay >= 0 ? Balloon.ReshowDelay : d.Reshow)
                               : (Balloon.InitialDelay >= 0 ? Balloon.InitialDelay : d.Initial);
  FBalloonPoint = {X, Y};
  FBalloonTimer->SetInterval(static_cast<unsigned>(std::max(delay, 1)));
  // Switching off and on restarts the count, so each move puts the balloon off until the mouse
  // rests.
  FBalloonTimer->SetEnabled(false);
  FBalloonTimer->SetEnabled(true);
}
