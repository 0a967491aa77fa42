// TAdvWatch's twelve style presets and the colour-scheme table shared with the time picker.
#include "controls/dropdown/AdvAnalogClock.h"

#include <algorithm>
#include <cmath>

namespace {
// Restyles the clock in two independent ways. SetStyle goes through ApplyPreset, which resets the
// appearance, applies one preset over the defaults and ends with FaceChanged. ApplyComponentStyle
// resets nothing: it looks up a colour scheme in kSchemes and overwrites colours only, so shape,
// sizes, tick marks and font names survive. A preset may also change members of the control
// itself, such as ShowAMPM, whereas a scheme touches only the appearance it is given.
constexpr const char16_t* kMS = u"MS Sans Serif";

// Size 0 and colour clNone leave the font's current value alone, but the style is always written.
// Leaving it out therefore clears bold or italic, and a caller that wants to keep it must pass the
// font's own Style().
void SetFont(TFont& f, const char16_t* name, int size = 0, TFontStyles style = 0,
             TColor colour = clNone) {
  f.SetName(name);
  if (size > 0) f.SetSize(size);
  f.SetStyle(style);
  if (colour != clNone) f.SetColor(colour);
}

void Shadows(TWatchAppearance& a, TColor hour, TColor minute) {
  a.SetHourPointerShadow(hour);
  a.SetMinutePointerShadow(minute);
}
}  // namespace

void TAdvWatch::SetStyle(TWatchStyle value) {
  // Setting the current style again does nothing, so changes made to the appearance since then are
  // kept.
  if (value == FStyle) return;
  FStyle = value;
  ApplyPreset(value);
}

void TAdvWatch::ApplyPreset(TWatchStyle value) {
  TWatchAppearance& a = *FAppearance;
  // The reset comes first, so a preset needs to list only what differs from the defaults and
  // nothing in the appearance carries over from the previous style. ShowAMPM, ShowNumbers and the
  // animation fields belong to the control and are not reset: a case that does not set one keeps
  // its earlier value.
  a.ResetDefaults();
  // Two presets below size their parts from the shorter side of the control as it is now, not from
  // Appearance().Size().
  const int side = std::min(Width(), Height());
  switch (value) {
    case wsClassic:
      SetFont(a.AMPMFont(), kMS);
      SetFont(a.HourFont(), u"Comic Sans MS", 10, fsBold);
      a.SetHourMarkLength(8);
      a.SetHourPointer(0);
      a.SetHourPointerSize(5);
      Shadows(a, clBtnShadow, clBtnShadow);
      a.SetMinuteMarkLength(4);
      // No other preset sets the animation fields, so they stay as they are when one of those is
      // chosen.
      FAnimation = true;
      FAnimationFactor = 10;
      SetShowAMPM(true);
      SetShowNumbers(true);
      break;
    case wsTower:
      SetFont(a.AMPMFont(), kMS);
      a.SetAMPMFrame(apRect);
      a.SetBorderWidth(1);
      a.SetBackgroundColor(0xB1F0FE);
      a.SetBackgroundGradient(wgDiagonalForward);
      a.SetCenterPointColor(0x002BD5);
      a.SetCenterPointSize(6);
      SetFont(a.HourFont(), u"Century", 0, fsBold, clWindowText);
      a.SetHourPointer(0);
      a.SetHourPointerSize(5);
      Shadows(a, clBtnShadow, clBtnShadow);
      a.SetSecondPointer(0x002BD5);
      a.SetShape(wsRect);
      a.SetPointerStyle(psPointer);
      a.SetBackgroundColorTo(0x5BCCE8);
      // Reads back the background colour set above, so the label's fill is 0xB1F0FE. The order
      // matters, because AMPMColor is a copy and does not follow later changes.
      a.AMPMColor = a.BackgroundColor();
      a.SetTickMarks(tmHours);
      SetShowNumbers(false);
      break;
    case wsFluorescent:
      SetFont(a.AMPMFont(), kMS, 10, 0, clWindowText);
      a.SetAMPMFrame(apRoundRect);
      a.SetBorderColor(0xFF3E3E);
      a.SetBackgroundColor(0);
      // Equal start and end colours give a flat face, whatever the gradient kind.
      a.SetBackgroundColorTo(0);
      a.SetCenterPointColor(0xFF3E3E);
      a.SetCenterPointBorderColor(0);
      a.SetCenterPointOuterBorderColor(0);
      // At size 20, DrawHands gives the outer ring a pen of 4 and the inner ring a pen of 2.
      a.SetCenterPointSize(20);
      SetFont(a.HourFont(), kMS, 8, 0, clWindowText);
      a.SetHourColor(0xFF3E3E);
      a.SetHourMarkLength(10);
      a.SetHourPointer(0xFF3E3E);
      a.SetHourPointerSize(2);
      a.SetMinuteColor(0xFF3E3E);
      a.SetMinutePointer(0xFF3E3E);
      a.SetMinutePointerSize(2);
      Shadows(a, clBtnShadow, clBtnShadow);
      a.SetShape(wsRoundRect);
      a.SetHourMarkWidth(2);
      // With marks 2 wide and shifted by 2 to either side, each line covers pixels 1 to 3 from the
      // axis, which leaves a gap of 2 between the pair.
      a.SetHourMarkStyle(hmsQuartDblLine);
      a.SetTickMarks(tmHours);
      SetShowAMPM(false);
      SetShowNumbers(false);
      break;
    case wsEmerald:
      SetFont(a.AMPMFont(), kMS, 0, 0, 0xA00000);
      a.SetAMPMFrame(apRoundRect);
      a.SetBorderColor(0x3AE800);
      a.SetBackgroundColor(0x3AE800);
      a.SetBackgroundColorTo(0);
      a.SetBackgroundGradient(wgDiagonalForward);
      a.SetCenterPointBorderColor(0x40FF00);
      a.SetCenterPointColor(0x38E100);
      a.SetCenterPointSize(16);
      SetFont(a.HourFont(), kMS);
      // The number and mark colours are taken from the background colour, so SetBackgroundColor
      // has to run before this line and before SetHourColor below.
      a.HourFont().SetColor(a.BackgroundColor());
      a.SetHourPointer(0x40FF00);
      a.SetHourPointerSize(5);
      a.SetMinutePointer(0x40FF00);
      Shadows(a, clBtnShadow, clBtnShadow);
      a.SetShape(wsRect);
      a.SetPointerStyle(psPointer);
      a.AMPMColor = clNone;
      a.SetCenterPointOuterBorderColor(0);
      a.SetHourMarkStyle(hmsQuartDblLine);
      a.SetHourColor(a.BackgroundColor());
      a.SetSecondPointer(0x00FFFF);
      a.SetTickMarks(tmHours);
      SetShowNumbers(false);
      SetShowAMPM(false);
      break;
    case wsBlueStar:
      SetFont(a.AMPMFont(), kMS, 10, 0, 0xA00000);
      // AMPMColor is set to clNone as well, and with both colours absent DrawAMPM skips the frame:
      // the text stands directly on the gradient.
      a.AMPMBorderColor = clNone;
      a.SetAMPMFrame(apRoundRect);
      a.SetBorderColor(0xFFD5D5);
      a.SetBackgroundColor(0xFFD5D5);
      a.SetBackgroundColorTo(0xA00000);
      a.SetBackgroundGradient(wgRadial);
      SetFont(a.HourFont(), kMS, 8);
      a.HourFont().SetColor(a.BackgroundColor());
      a.SetHourPointer(0xA00000);
      a.SetHourPointerSize(5);
      a.SetMinutePointer(0xA00000);
      Shadows(a, clBtnShadow, clBtnShadow);
      a.SetShape(wsRoundRect);
      a.SetPointerStyle(psPointer);
      a.AMPMColor = clNone;
      SetShowAMPM(true);
      SetShowNumbers(true);
      break;
    case wsFuchsia:
      SetFont(a.AMPMFont(), kMS, 10, 0, clWindowText);
      a.SetAMPMFrame(apRoundRect);
      a.SetBorderColor(0xFFD0FF);
      a.SetBackgroundColor(0);
      a.SetBackgroundColorTo(0);
      a.SetCenterPointBorderColor(0xDD68DD);
      a.SetCenterPointSize(20);
      a.SetCenterPointOuterBorderColor(0);
      SetFont(a.HourFont(), kMS, 8, 0, clWindowText);
      a.SetHourColor(0xFFD0FF);
      a.SetHourMarkLength(10);
      a.SetHourPointer(0xFFD0FF);
      a.SetHourPointerSize(2);
      a.SetMinuteColor(0xFFD0FF);
      a.SetMinutePointer(0xFFD0FF);
      a.SetMinutePointerSize(2);
      Shadows(a, clBtnShadow, clBtnShadow);
      a.SetShape(wsRect);
      a.SetHourMarkWidth(2);
      a.SetHourMarkStyle(hmsQuartDblLine);
      a.SetSecondPointer(0xDD68DD);
      // Only the four double quarter marks remain, as the numbers are switched off too.
      a.SetTickMarks(tmQuartHours);
      SetShowAMPM(false);
      SetShowNumbers(false);
      break;
    case wsBlack:
      SetFont(a.AMPMFont(), kMS);
      a.SetBackgroundColor(0x202020);
      // clNone makes DrawFace use BackgroundColor for both ends, so the face is one flat colour.
      a.SetBackgroundColorTo(clNone);
      a.SetBorderColor(0);
      a.SetCenterPointBorderColor(0xFFFFFF);
      a.SetCenterPointOuterBorderColor(0xFFFFFF);
      a.SetCenterPointColor(0xFFFFFF);
      a.SetHourColor(0x585858);
      // Passes the font's current style back in, because SetFont would otherwise clear it.
      SetFont(a.HourFont(), u"Century Gothic", 11, a.HourFont().Style(), 0xFFFFFF);
      a.SetHourPointer(0xFFFFFF);
      a.SetHourPointerSize(5);
      a.SetMinuteColor(0x585858);
      a.SetMinutePointer(0xFFFFFF);
      Shadows(a, clBtnShadow, clBtnShadow);
      a.SetMinuteMarkLength(4);
      SetShowAMPM(false);
      SetShowNumbers(true);
      break;
    case wsBlackWhite:
      a.SetBackgroundColor(0xFFFFFF);
      a.SetBackgroundColorTo(clNone);
      a.SetBorderColor(0);
      // Half of this width lies inside the radius, so the marks start 4 pixels in.
      a.SetBorderWidth(8);
      a.SetCenterPointBorderColor(0);
      a.SetCenterPointOuterBorderColor(0);
      a.SetCenterPointColor(0);
      a.SetCenterPointSize(8);
      a.SetHourColor(0x585858);
      SetFont(a.HourFont(), u"Century Gothic", 14, fsBold);
      a.HourFont().SetColor(0);
      a.SetHourPointer(0);
      a.SetHourPointerSize(5);
      a.SetMinutePointer(0);
      Shadows(a, clBtnShadow, clBtnShadow);
      a.SetMinuteMarkLength(4);
      a.SetSecondPointer(0x000080);
      a.SetPointerStyle(psPointer);
      // Also limits the numbers: DrawNumbers then writes only 3, 6, 9 and 12.
      a.SetTickMarks(tmQuartHours);
      SetShowAMPM(false);
      SetShowNumbers(true);
      break;
    case wsGray:
      SetFont(a.AMPMFont(), kMS, 10, a.AMPMFont().Style());
      a.SetBackgroundColor(0xD1D1D1);
      a.SetBackgroundColorTo(0x6C6C6C);
      // The face is lighter at the centre and darkens to 0x6C6C6C at its edge.
      a.SetBackgroundGradient(wgRadial);
      a.SetBorderColor(0x454545);
      a.SetCenterPointBorderColor(0x454545);
      a.SetCenterPointColor(0);
      a.SetCenterPointOuterBorderColor(clNone);
      a.SetHourColor(0);
      SetFont(a.HourFont(), u"Comic Sans MS", 8);
      a.SetHourPointer(0x4E4E4E);
      a.SetHourPointerSize(1);
      a.SetMinuteColor(0x808080);
      a.SetMinutePointer(0x4E4E4E);
      a.SetMinutePointerSize(1);
      // clNone stops DrawHands from drawing the shadows at all.
      Shadows(a, clNone, clNone);
      a.SetSecondPointer(0x0000FF);
      SetShowAMPM(true);
      SetShowNumbers(true);
      break;
    case wsSuperNova:
      a.SetBackgroundColorTo(0xD1D3D3);
      // No border is drawn, but DrawMarks still moves the marks in by half of BorderWidth.
      a.SetBorderColor(clNone);
      a.SetCenterPointOuterBorderColor(0);
      a.SetCenterPointSize(10);
      // The marks become long rays, with the minute marks longer than the hour marks: a side of
      // 180 gives 180 / 4.5 = 40 here and 180 / 3 = 60 below. The lengths are fixed when the
      // preset is applied.
      a.SetHourMarkLength(static_cast<std::uint8_t>(std::nearbyint(side / 4.5)));
      a.SetHourPointer(0);
      a.SetHourPointerShadow(clBtnShadow);
      a.SetMinuteColor(0x808080);
      a.SetMinuteMarkLength(static_cast<std::uint8_t>(side / 3));
      a.SetMinutePointer(0);
      SetShowAMPM(false);
      SetShowNumbers(false);
      break;
    case wsSports:
      a.SetBackgroundColor(0);
      a.SetBackgroundColorTo(clNone);
      a.SetBorderColor(0);
      a.SetBorderWidth(1);
      a.SetCenterPointBorderColor(0xFF0000);
      a.SetCenterPointOuterBorderColor(0);
      a.SetCenterPointColor(0x191919);
      // A large disc covers the inner part of the hands: a side of 180 gives 50 pixels, with an
      // outer ring of 10 and an inner ring of 5 on diameter 40.
      a.SetCenterPointSize(static_cast<std::uint8_t>(std::nearbyint(side / 3.6)));
      a.SetHourColor(0xABB0B1);
      SetFont(a.HourFont(), u"Times New Roman", 9, a.HourFont().Style(), 0x797979);
      a.SetHourPointer(0x0000FF);
      a.SetHourPointerSize(2);
      a.SetMinuteColor(0x808080);
      a.SetMinutePointer(0x00FFFF);
      a.SetMinutePointerSize(2);
      Shadows(a, clNone, clNone);
      a.SetMinuteMarkLength(1);
      a.SetSecondPointer(0x188BFE);
      a.SetTickMarks(tmQuartHours);
      SetShowAMPM(false);
      SetShowNumbers(true);
      break;
    case wsSmooth:
      a.SetBackgroundColor(0xFFFFFF);
      a.SetBackgroundColorTo(0xABB0B1);
      a.SetBorderColor(0x585858);
      a.SetBorderWidth(1);
      a.SetCenterPointBorderColor(0);
      a.SetCenterPointOuterBorderColor(0x4A4A4A);
      a.SetCenterPointColor(0xFFFFFF);
      a.SetCenterPointSize(6);
      a.SetHourColor(0xABB0B1);
      SetFont(a.HourFont(), u"Times New Roman", 9, a.HourFont().Style(), 0x797979);
      a.SetHourPointer(0x4A4A4A);
      a.SetHourPointerSize(2);
      a.SetMinuteColor(0x808080);
      a.SetMinutePointer(0x4A4A4A);
      a.SetMinutePointerSize(2);
      // DrawHands applies its own alpha to these colours, so the shadows come out fainter than the
      // plain value.
      Shadows(a, 0xB2B2B2, 0xB2B2B2);
      a.SetMinuteMarkLength(1);
      a.SetSecondPointer(0x4A4A4A);
      a.SetTickMarks(tmQuartHours);
      SetShowAMPM(false);
      SetShowNumbers(true);
      break;
  }
  // ResetDefaults and writes to AMPMColor or AMPMBorderColor do not notify, so the change of face
  // is reported here once for the whole preset.
  FaceChanged();
}

void TAdvWatch::SetComponentStyle(TZarnicStyle AStyle) { ApplyComponentStyle(*FAppearance, AStyle); }

namespace {
// One row per scheme. Ink colours seven parts at once: the border, the centre point and its inner
// border, the hour and minute marks, and the hour and minute hands. Shadow serves both of those
// hands, and Second is the seconds hand.
struct TScheme {
  TZarnicStyle Style;
  TColor AMPMBorder, AMPM, Background, Ink, Shadow, Second;
};

// The schemes' colours; the exceptions of some schemes are applied after these.
constexpr TScheme kSchemes[] = {
    {tsOffice2003Blue, 0x962D00, 0xD68759, 0xFFD2AF, 0xD68759, 0xFFFFFF, 0xFFFFFF},
    {tsOffice2003Silver, 0x962D00, 0xBDA4A5, 0xE6D8D8, 0xBDA4A5, 0xFFFFFF, 0xFFFFFF},
    {tsOffice2003Olive, 0x962D00, 0x82C0AF, 0xB9EAE1, 0x82C0AF, 0xFFFFFF, 0xFFFFFF},
    {tsOffice2003Classic, 0x962D00, 0x808080, 0xF2F2F2, 0x808080, 0xFFFFFF, 0x808080},
    {tsOffice2007Luna, 0xF0DED0, 0xF0DED0, 0xFFEFE3, 0x723708, 0xFFFFFF, 0x723708},
    {tsOffice2007Obsidian, 0xF2F1F0, 0x5C534C, 0x5C534C, 0xF2F1F0, 0xFFFFFF, 0xF2F1F0},
    {tsWindowsXP, 0x000000, clBtnFace, clBtnFace, 0x000000, 0xFFFFFF, 0x000000},
    {tsWhidbey, 0x7E9898, 0xF5F9FA, 0xF5F9FA, 0x7E9898, 0xFFFFFF, 0x7E9898},
    {tsOffice2007Silver, 0xE8E0DB, 0xF8F4F1, 0xF8F4F1, 0x74706F, 0xFFFFFF, 0x74706F},
    {tsWindowsVista, 0xFEDF9A, 0xFFFDF9, 0xFFFDF9, 0xFEDF9A, 0xFFFFFF, 0xFEDF9A},
    {tsWindows7, 0xFBD6B8, 0xFDFBFA, 0xFDFBFA, 0xFBD6B8, 0xFFFFFF, 0xFBD6B8},
    {tsTerminal, 0x808080, clBtnFace, clBtnFace, 0x808080, 0xFFFFFF, 0x808080},
    {tsOffice2010Blue, 0xC7B29F, 0xF0DAC7, 0xFDF6EF, 0xC7B29F, 0xFFFFFF, 0xC7B29F},
    {tsOffice2010Silver, 0xD2CDC8, 0xEDE5E0, 0xFFFFFF, 0xD2CDC8, 0xC0C0C0, 0xD2CDC8},
    {tsOffice2010Black, 0x6D6D6D, 0x919191, 0xBFBFBF, 0x6D6D6D, 0xFFFFFF, 0x6D6D6D},
};
}  // namespace

void TAdvWatch::ApplyComponentStyle(TWatchAppearance& a, TZarnicStyle AStyle) {
  // These three lines run before the lookup, so a style without a row still gets a black outer
  // ring and black fonts, and nothing else.
  a.SetCenterPointOuterBorderColor(0);
  a.HourFont().SetColor(0);
  a.AMPMFont().SetColor(0);
  const TScheme* s = std::find_if(std::begin(kSchemes), std::end(kSchemes),
                                  [&](const TScheme& e) { return e.Style == AStyle; });
  if (s == std::end(kSchemes)) return;
  a.AMPMBorderColor = s->AMPMBorder;
  a.AMPMColor = s->AMPM;
  a.SetBackgroundColor(s->Background);
  // Both ends get the same colour, which makes the face flat; two schemes below set a different
  // end colour.
  a.SetBackgroundColorTo(s->Background);
  a.SetBorderColor(s->Ink);
  a.SetCenterPointBorderColor(s->Ink);
  a.SetCenterPointColor(s->Ink);
  a.SetHourColor(s->Ink);
  a.SetMinuteColor(s->Ink);
  a.SetHourPointer(s->Ink);
  a.SetMinutePointer(s->Ink);
  a.SetHourPointerShadow(s->Shadow);
  a.SetMinutePointerShadow(s->Shadow);
  a.SetSecondPointer(s->Second);
  // The exceptions must follow the general assignments, which would otherwise overwrite them.
  switch (AStyle) {
    case tsOffice2007Luna:
      // The border takes the colour of the label's border instead of the dark Ink, while the hands
      // and marks keep Ink.
      a.SetBorderColor(0xF0DED0);
      a.SetCenterPointBorderColor(0xFFEFE3);
      a.SetCenterPointColor(0xFFEFE3);
      break;
    case tsOffice2007Obsidian:
      a.SetCenterPointBorderColor(0xFFEFE3);
      a.SetCenterPointColor(0xFFEFE3);
      // The background of this scheme is dark, so the black font colour set at the start is
      // replaced by the light Ink value.
      a.AMPMFont().SetColor(0xF2F1F0);
      a.HourFont().SetColor(0xF2F1F0);
      break;
    case tsOffice2007Silver:
      a.SetBorderColor(0xE8E0DB);
      a.SetCenterPointBorderColor(0xE8E0DB);
      break;
    case tsWindowsVista:
      // Gives the face a faint gradient from 0xFFFDF9; its direction stays whatever
      // BackgroundGradient already holds.
      a.SetBackgroundColorTo(0xFFFAF0);
      break;
    case tsWindows7:
      a.SetBackgroundColorTo(0xFDF3EB);
      break;
    default:
      break;
  }
}
