// Themed parts through QStyle.
#include "platform/windows/ThemeParts.h"

#include "platform/image/PixelImage_p.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <optional>

namespace {
// An empty optional means the application is asked; one holding false is an answer in its own
// right.
std::optional<bool>& ActiveOverride() {
  static std::optional<bool> active;
  return active;
}

// Disabled drops State_Enabled instead of adding a flag. Checked sets nothing here, so it comes
// out the same as Normal; DrawThemePart adds the on state for the two parts that have one.
QStyle::State StateOf(TThemeState s) {
  QStyle::State st = QStyle::State_Enabled;
  if (s == TThemeState::Disabled) st = QStyle::State_None;
  if (s == TThemeState::Hot) st |= QStyle::State_MouseOver;
  if (s == TThemeState::Pressed) st |= QStyle::State_Sunken;
  return st;
}

// The arrow keeps 3 pixels clear on each side: in a 20 x 18 rect it gets 14 x 12.
void DrawArrow(QStyle* style, QPainter& p, const QRect& r, QStyle::PrimitiveElement arrow,
               QStyle::State st) {
  QStyleOption opt;
  opt.rect = r.adjusted(3, 3, -3, -3);
  opt.state = st;
  opt.palette = QApplication::palette();
  style->drawPrimitive(arrow, &opt, &p);
}
}  // namespace

bool VisualStylesActive() {
  // Tests whether an override is set, not its value, so a forced false returns false.
  if (ActiveOverride()) return *ActiveOverride();
  // The cast gives null without an application object and also for one that is not a QApplication,
  // which has no widget style to draw with.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void SetVisualStylesActiveForTesting(const bool* active) {
  // The value is copied, so the caller's bool need not outlive the call.
  if (active) ActiveOverride() = *active;
  else ActiveOverride().reset();
}

static std::optional<String>& ColorNameOverride() {
  static std::optional<String> name;
  return name;
}

String VisualStyleColorName() { return ColorNameOverride().value_or(String()); }

void SetVisualStyleColorNameForTesting(const String* name) {
  if (name) ColorNameOverride() = *name;
  else ColorNameOverride().reset();
}

void DrawThemePart(TPixelImage& surface, const TRect& clip, const TRect& rect, TThemePart part,
                   TThemeState state) {
  // Checked before the painter is made, as QPainter cannot begin on an empty image.
  if (surface.Empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  QStyle* style = QApplication::style();
  QImage& image = QImageOf(surface);
  QPainter p(&image);
  p.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
  QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
  QStyle::State st = StateOf(state);
  QStyleOptionButton button;
  button.rect = r;
  button.state = st | QStyle::State_Raised;
  button.palette = QApplication::palette();
  switch (part) {
    case TThemePart::WindowCaption: {
      QStyleOptionTitleBar bar;
      bar.rect = r;
      bar.state = st | QStyle::State_Active;
      bar.palette = QApplication::palette();
      // A caption is drawn as that of an active window whatever the state passed in.
      bar.titleBarState = Qt::WindowActive;
      style->drawComplexControl(QStyle::CC_TitleBar, &bar, &p);
      break;
    }
    case TThemePart::ComboDropDown:
      style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &p);
      // The arrow goes on after the panel, which would otherwise cover it.
      DrawArrow(style, p, r, QStyle::PE_IndicatorArrowDown, st);
      break;
    case TThemePart::PushButton:
      style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &p);
      break;
    case TThemePart::CheckBox:
    case TThemePart::RadioButton:
      // Built from st again, which leaves out State_Raised. Checked becomes Enabled with On, Hot
      // becomes Enabled and MouseOver with Off.
      button.state = st | (state == TThemeState::Checked ? QStyle::State_On : QStyle::State_Off);
      style->drawPrimitive(part == TThemePart::CheckBox ? QStyle::PE_IndicatorCheckBox
                                                        : QStyle::PE_IndicatorRadioButton,
                           &button, &p);
      break;
    // The spin parts and the caption buttons: a button panel first, then an arrow or an icon on
    // top. SpinUp keeps the initial up arrow.
    default: {
      style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &p);
      QStyle::PrimitiveElement arrow = QStyle::PE_IndicatorArrowUp;
      if (part == TThemePart::SpinDown) arrow = QStyle::PE_IndicatorArrowDown;
      if (part == TThemePart::SpinUpHorz) arrow = QStyle::PE_IndicatorArrowRight;
      if (part == TThemePart::SpinDownHorz) arrow = QStyle::PE_IndicatorArrowLeft;
      if (part == TThemePart::WindowCloseButton || part == TThemePart::WindowMinButton ||
          part == TThemePart::WindowMaxButton) {
        QStyle::StandardPixmap sp = part == TThemePart::WindowCloseButton
                                        ? QStyle::SP_TitleBarCloseButton
                                        : part == TThemePart::WindowMinButton
                                              ? QStyle::SP_TitleBarMinButton
                                              : QStyle::SP_TitleBarMaxButton;
        // The icon is painted without the state, so only the panel beneath shows hot, pressed or
        // disabled.
        style->standardIcon(sp).paint(&p, r);
      } else {
        DrawArrow(style, p, r, arrow, st);
      }
    }
  }
}
