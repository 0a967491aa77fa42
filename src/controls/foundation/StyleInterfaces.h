// The style presets and colour tones that hosts push into the library's controls, and the
// interfaces through which they do it.
#pragma once

#include "platform/gdi/Colors.h"

#include <cstdint>

enum TZarnicStyle {
  tsOffice2003Blue, tsOffice2003Silver, tsOffice2003Olive, tsOffice2003Classic,
  tsOffice2007Luna, tsOffice2007Obsidian, tsWindowsXP, tsWhidbey, tsCustom, tsOffice2007Silver,
  tsWindowsVista, tsWindows7, tsTerminal, tsOffice2010Blue, tsOffice2010Silver,
  tsOffice2010Black, tsWindows8, tsOffice2013White, tsOffice2013LightGray, tsOffice2013Gray
};

struct TColorTone {
  TColor BrushColor = clNone;
  TColor BorderColor = clNone;
  TColor TextColor = clNone;
  bool operator==(const TColorTone&) const = default;
};

struct TColorTones {
  TColorTone Background;
  TColorTone Foreground;
  TColorTone Selected;
  TColorTone Hover;
  TColorTone Disabled;
  bool operator==(const TColorTones&) const = default;
};

// The Office or XP colour scheme that DetectOfficeTheme reports.
using TOfficeTheme = std::uint8_t;
enum : TOfficeTheme {
  otXPBlue, otXPSilver, otXPOlive, otClassic, otOffice2007Blue, otOffice2007Silver,
  otOffice2007Black, otOffice2010Blue, otOffice2010Silver, otOffice2010Black
};

// A control that takes a style preset. A control is asked for it with dynamic_cast.
class IZarnicStyle {
public:
  virtual void SetComponentStyle(TZarnicStyle AStyle) = 0;

protected:
  ~IZarnicStyle() = default;
};

// A control that takes a set of colour tones.
class IZarnicTones {
public:
  virtual void SetColorTones(const TColorTones& ATones) = 0;

protected:
  ~IZarnicTones() = default;
};
