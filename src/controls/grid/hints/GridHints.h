// The grid's pop-up texts and window decorations: the mini-HTML hint window (cell hints, sizing
// hints), the balloon tool tip with its settings and text rules, and the flat border, drawn as
// overlay strips on the grid's own window.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Forms.h"

#include <functional>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>


class TCustomImageList;
class TPictureContainer;

// A pop-up that shows a hint text: mini-HTML with the owner grid's images, or a text starting
// with the wide-text marker "|\" decoded and drawn as one plain line in the wide-hint font.
class THTMLHintWindow {
public:
  THTMLHintWindow();
  ~THTMLHintWindow();
  // The window's rectangle (at 0, 0) for Text: HTML lines broken at MaxWidth pixels, a wide text
  // on one line.
  TRect CalcHintRect(int MaxWidth, const String& Text);
  // Sizes Rect (screen coordinates, from its top-left corner) to Text, keeps it on the screen
  // that holds that corner (2 pixels inside its right and bottom edges) and shows it there.
  void ActivateHint(const TRect& Rect, const String& Text);
  // With a grid as Data the images come from the grid; other data keeps the earlier ones.
  void ActivateHintData(const TRect& Rect, const String& Text, const TCustomControl* Data);
  void ReleaseHandle();
  bool Showing() const;
  const String& Text() const { return FText; }
  // The window's rectangle on the screen.
  TRect BoundsRect() const;
  TColor Color = clInfoBk;
  TFont Font;
  const TCustomImageList* Images = nullptr;
  TPictureContainer* PictureContainer = nullptr;
  // The face of wide hints, shared by every hint window; the grid sets it to its font's name.
  static String& WideHintFontName();

private:
  class TView;
  // Text's width and height as the window draws it (lines broken at MaxWidth).
  TSize MeasureText(int MaxWidth, const String& Text);
  std::unique_ptr<TForm> FForm;
  std::unique_ptr<TView> FView;
  String FText;
  int FTextHeight = 0, FTextWidth = 0;
};

// Balloon tool tips of the cells.
class TBalloonSettings {
public:
  TBalloonSettings() = default;
  explicit TBalloonSettings(std::function<void(TBalloonSettings*)> EnableChange)
      : OnEnableChange(std::move(EnableChange)) {}
  bool Enable() const { return FEnable; }
  // OnEnableChange on a change.
  void SetEnable(bool Value);
  int InitialDelay = -1, ReshowDelay = -1, AutoHideDelay = -1;  // -1: the desktop's
  std::uint8_t Transparency = 0;
  TColor BackgroundColor = clNone, TextColor = clNone;
  std::function<void(TBalloonSettings*)> OnEnableChange;
  // The colours, delays and Enable (without OnEnableChange); not Transparency.
  void Assign(const TBalloonSettings& Source);

private:
  bool FEnable = false;
};

// The balloon text of a cell: tabs become blanks, leading CR, LF and tab characters go, and a
// text longer than 2048 characters keeps 2045 characters and gets "...".
String BalloonCellText(const String& Text);
// A title longer than 100 characters keeps 97 and gets "...".
String BalloonTitle(const String& Title);

// The balloon pop-up: title with icon (0 none, 1 information, 2 warning, 3 error) above the
// text, at most 300 pixels wide.
class TBalloonWindow {
public:
  TBalloonWindow();
  ~TBalloonWindow();
  void ShowAt(TPoint ScreenPos, const String& Title, const String& Text, int Icon, TColor TextColor,
              TColor BackColor, std::uint8_t Alpha);
  void Pop();
  bool Showing() const;
  // Where the balloon shows, in screen coordinates.
  TRect BoundsRect() const;
  const String& Title() const { return FTitle; }
  const String& Text() const { return FText; }
  int Icon() const { return FIcon; }
  // The window's constant alpha (255 opaque).
  std::uint8_t Alpha() const;

private:
  class TView;
  std::unique_ptr<TForm> FForm;
  std::unique_ptr<TView> FView;
  String FTitle, FText;
  int FIcon = 0;
};

// One line of the flat border: from (X1, Y1) to (X2, Y2), the end point excluded.
struct TBorderLine {
  int X1, Y1, X2, Y2;
  TColor Color;
};
// The lines of the flat border of a Width x Height window: the inner frame in BorderColor, then,
// with a parent colour (not clNone), the outer frame in it.
std::vector<TBorderLine> FlatBorderLines(int Width, int Height, TColor BorderColor, TColor ParentColor);

// Four thin children along the edges of a control that draw the border lines falling on them.
class TBorderOverlay {
public:
  TBorderOverlay();
  ~TBorderOverlay();
  // Places the strips on Owner and draws Lines (in Owner's client pixels); no lines hides them.
  void Apply(TCustomControl* Owner, const std::vector<TBorderLine>& Lines);
  bool Visible() const;

private:
  class TStrip;
  std::unique_ptr<TStrip> FStrips[4];
};
