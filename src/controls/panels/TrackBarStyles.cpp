// The colour presets that SetComponentStyle gives a track bar.
#include "controls/panels/TrackBar.h"

namespace {

// Turns a style number into a complete set of colours for the thumb, buttons, slider border and
// tick marks. SetComponentStyle resets the pictures, picks a row of kNormal by style number,
// copies it to the thumb and derives the button face from it. The hover and pressed colours come
// separately, from one of three shared sets or from ModernHot, and go to the thumb and buttons
// alike. Table rows are positional, so their order must follow the style numbers and their values
// the order of the fields. Colours are written with blue in the high byte and red in the low one.
struct TNormalSet {
  TColor Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor, SliderBorder;
};

// Thumb colours and slider border per style; index 8 (custom) is unused.
constexpr TNormalSet kNormal[20] = {
    {0xEEDBC8, 0xF6DDC9, 0xEDD4C0, 0xF7E1D0, 0xE0B99B, 0xC29674},
    {0xEDD4C0, 0xE6D8D8, 0xEDD4C0, 0xC8B2B3, 0x927476, 0x927476},
    {0xCFF0EA, 0xCFF0EA, 0xCFF0EA, 0x8CC0B1, 0x8CC0B1, 0x8CC0B1},
    {clWhite, 0xC9D1D5, clWhite, 0xC9D1D5, clBlack, 0x927476},
    {0xEEDBC8, 0xF6DDC9, 0xEDD4C0, 0xF7E1D0, 0xE0B99B, 0xC29674},
    {0xDFDED6, 0xE4E2DB, 0xD7D5CE, 0xE7E5E0, 0xC0BCB2, 0xC0BCB2},
    {clWhite, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC, 0x927476},
    {clWhite, 0xDFEDF0, 0xDFEDF0, 0xDFEDF0, 0x99A8AC, 0x927476},
    {},
    {0xF3F3F1, 0xF5F5F3, 0xEEEAE7, 0xF8F7F6, 0xCCCAC9, 0xCCCAC9},
    {0xFFFDF9, 0xFDF0D7, clNone, clNone, 0xFEDF9A, 0xFEDF9A},
    {0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xCEA27D, 0xCEA27D},
    {clBtnFace, clBtnFace, clNone, clNone, clBlack, clBlack},
    {0xFEFCF9, 0xEAD9CD, clNone, clNone, 0x998373, 0x998373},
    {0xFDFCFA, 0xFDFCFA, clNone, clNone, 0x94897F, 0x94897F},
    {0xC9C9C9, 0x808080, clNone, clNone, 0x262626, 0x262626},
    {0xF7F6F5, 0xF7F6F5, clNone, clNone, 0xE4E3E2, 0xE4E3E2},
    {0xEEEEEE, 0xEEEEEE, clNone, clNone, 0xD4D4D4, 0xD4D4D4},
    {0xF6F6F6, 0xF6F6F6, clNone, clNone, 0xC6C6C6, 0xC6C6C6},
    {0xE5E5E5, 0xE5E5E5, clNone, clNone, 0xABABAB, 0xABABAB},
};

// Five hover colours come first and then the five pressed ones in the same order. The sets below
// are filled by position, so moving a field would silently reassign their colours.
struct THotDownSet {
  TColor Hot, HotTo, MirrorHot, MirrorHotTo, BorderHot;
  TColor Down, DownTo, MirrorDown, MirrorDownTo, BorderDown;
};

constexpr THotDownSet kOffice2003Hot{0xCCF4FF, 0xACECFF, 0x59DAFF, 0x91D0FF, 0x99CEDB,
                                     0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B};
// Differs from kOffice2003Hot in just two hover colours, Hot and MirrorHotTo; the pressed half is
// identical.
constexpr THotDownSet kStandardHot{0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB,
                                   0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B};
// All four face colours are equal in each state, so the face is flat whatever gradient is set, and
// the borders follow the system highlight colour.
constexpr THotDownSet kXPHot{0xEFD3C6, 0xEFD3C6, 0xEFD3C6, 0xEFD3C6, clHighlight,
                             0xB59284, 0xB59284, 0xB59284, 0xB59284, clHighlight};

// Hot and pressed sets of styles 10 to 19.
THotDownSet ModernHot(int style) {
  // Styles 13 to 15 share one set and are the ones here with real mirror colours; the others leave
  // the mirror at clNone. The default case serves 17, 18 and 19, since the caller passes nothing
  // below 10 or above 19.
  switch (style) {
    case 10:
      return {0xFFFDF9, 0xFFFAF0, clNone, clNone, 0xFEDF9A,
              0xFEF9F0, 0xFDF0D7, clNone, clNone, 0xFEDF9A};
    case 11:
      return {0xFDFBFA, 0xFDF3EB, clNone, clNone, 0xE3B28D,
              0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xCEA27D};
    case 12:
      return {0xC0C0C0,    0xC0C0C0,    clNone, clNone, clBlack,
              clHighlight, clHighlight, clNone, clNone, clBlack};
    case 13:
    case 14:
    case 15:
      return {0xDFF7FD, 0x79DFFB, 0x79DFFB, 0xDFF7FD, 0x34C2F0,
              0x65C7F5, 0x8AE4FF, 0x8AE4FF, 0x65C7F5, 0x2C78C2};
    case 16:
      return {0xF7EFE8, 0xF7EFE8, clNone, clNone, 0xF9CEA4,
              0xF7E0C9, 0xF7E0C9, clNone, clNone, 0xE4A262};
    default:
      return {0xFCF0E4, 0xFCF0E4, clNone, clNone, 0xEAB47E,
              0xFCE2C8, 0xFCE2C8, clNone, clNone, 0xE59D56};
  }
}

// The thumb and the buttons share the names of their hot and pressed colours.
template <typename T>
void ApplyHotTo(T& t, const THotDownSet& s) {
  // The mirror colours are assigned as plain fields and the rest go through setters, so both
  // classes must offer exactly these names for the template to compile.
  t.SetColorHot(s.Hot);
  t.SetColorHotTo(s.HotTo);
  t.ColorMirrorHot = s.MirrorHot;
  t.ColorMirrorHotTo = s.MirrorHotTo;
  t.SetBorderColorHot(s.BorderHot);
  t.SetColorDown(s.Down);
  t.SetColorDownTo(s.DownTo);
  t.ColorMirrorDown = s.MirrorDown;
  t.ColorMirrorDownTo = s.MirrorDownTo;
  t.SetBorderColorDown(s.BorderDown);
}

void ApplyHot(TTrackBarThumb& t, TTrackBarButtons& b, const THotDownSet& s) {
  ApplyHotTo(t, s);
  ApplyHotTo(b, s);
}

// Sets the four normal face colours only; the button border is chosen separately in
// SetComponentStyle.
void SetButtonFace(TTrackBarButtons& b, TColor c, TColor cTo, TColor m, TColor mTo) {
  b.SetColor(c);
  b.SetColorTo(cTo);
  b.ColorMirror = m;
  b.ColorMirrorTo = mTo;
}

}  // namespace

void TCustomTrackBar::SetComponentStyle(TZarnicStyle AStyle) {
  TTrackBarThumb& thumb = *FThumb;
  TTrackBarButtons& buttons = *FButtons;
  // This runs before the style is checked, so even a style without a preset loses its pictures,
  // its slider stretching and its custom button spacing.
  for (TGDIPPicture* p :
       {&FSlider->Picture(), &FSlider->PictureDisabled(), &FSlider->PictureCompleted(),
        &FSlider->PictureCompletedDisabled(), &FTickMark->Picture(), &FTickMark->PictureDisabled(),
        &thumb.Picture(), &thumb.PictureHot(), &thumb.PictureDown(), &thumb.PictureDisabled()})
    p->Assign(nullptr);
  FSlider->SetPictureStretched(false);
  buttons.SetSpacing(2);
  int style = static_cast<int>(AStyle);
  // Style 8 and numbers outside the table keep the current colours and only trigger a repaint. The
  // check must come before kNormal is indexed, and row 8 holds nothing but zeros.
  if (style < 0 || style > 19 || style == 8) {
    Invalidate();
    return;
  }
  // These four styles get their hover and pressed colours here and the others in the chain near
  // the end. Together the two must cover each style except 8, or a newly chosen style would keep
  // the hover colours of the one before it.
  if (style <= 2 || style == 7) {
    ApplyHot(thumb, buttons, kOffice2003Hot);
    thumb.SetGradient(ggVertical);
    thumb.SetGradientMirror(ggVertical);
    buttons.SetGradient(ggVertical);
    buttons.SetGradientMirror(ggVertical);
  }
  const TNormalSet& n = kNormal[style];
  thumb.SetColor(n.Color);
  thumb.SetColorTo(n.ColorTo);
  thumb.SetColorMirror(n.ColorMirror);
  thumb.SetColorMirrorTo(n.ColorMirrorTo);
  thumb.SetBorderColor(n.BorderColor);
  // Any radial or diagonal gradient set earlier is replaced, on both halves of the thumb and the
  // buttons.
  thumb.SetGradient(ggVertical);
  thumb.SetGradientMirror(ggVertical);
  buttons.SetGradient(ggVertical);
  buttons.SetGradientMirror(ggVertical);

  // The default case gives the buttons the same face as the thumb. The rows from 10 on have no
  // mirror colours, so styles 10 to 15 name their own for the buttons, while 16 to 19 keep clNone
  // and use one flat colour.
  switch (style) {
    case 0: SetButtonFace(buttons, 0xFEECDD, 0xF9DBC4, 0xFEECDD, 0xE2A981); break;
    case 2: SetButtonFace(buttons, 0xCFF0EA, 0xCFF0EA, 0xCFF0EA, 0x8CC0B1); break;
    case 7: SetButtonFace(buttons, clWhite, 0xDFEDF0, 0xDFEDF0, 0xDFEDF0); break;
    case 10:
    case 11: SetButtonFace(buttons, n.Color, n.ColorTo, n.Color, n.ColorTo); break;
    case 12: SetButtonFace(buttons, clBtnFace, clBtnFace, clBtnFace, clBtnFace); break;
    case 13:
    case 14:
    case 15: SetButtonFace(buttons, n.Color, n.ColorTo, n.ColorTo, n.ColorTo); break;
    case 16:
    case 17:
    case 18:
    case 19: SetButtonFace(buttons, n.Color, n.Color, clNone, clNone); break;
    default: SetButtonFace(buttons, n.Color, n.ColorTo, n.ColorMirror, n.ColorMirrorTo); break;
  }
  // Style 0 gives the buttons a border of their own, 0x9C613B, where the thumb has 0xE0B99B from
  // the table.
  if (style == 0)
    buttons.SetBorderColor(0x9C613B);
  else if (style == 2)
    buttons.SetBorderColor(0x8CC0B1);
  else
    buttons.SetBorderColor(n.BorderColor);

  if (style == 3 || style == 4 || style == 5 || style == 9)
    ApplyHot(thumb, buttons, kStandardHot);
  else if (style == 6)
    ApplyHot(thumb, buttons, kXPHot);
  else if (style >= 10)
    ApplyHot(thumb, buttons, ModernHot(style));

  // The slider border must be set first, because the tick mark colour is read back from the slider
  // on the next line.
  FSlider->SetBorderColor(n.SliderBorder);
  FTickMark->SetColor(FSlider->BorderColor());
  Invalidate();
}
