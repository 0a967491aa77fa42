// The binding over the platform's themed parts.
#include "controls/foundation/ThemeBinding.h"

#include "platform/windows/ThemeParts.h"

#include <optional>

namespace {
// Maps the class, part and state numbers of the visual-styles interface to the platform's themed
// parts and draws them. One process-wide flag, set by LoadUxThemeApi, gates opening, drawing and
// the theme queries. A handle is just the class name on the heap: OpenThemeData makes it,
// DrawThemeBackground reads it to choose part and state, and CloseThemeData must free it, which
// also works after unloading.
bool& Loaded() {
  static bool loaded = false;
  return loaded;
}

// The class is tested along with the number because numbers repeat: 1 is a caption, a drop-down
// button, a push button or a spin's up arrow. An unknown pair gives nullopt, and nothing is drawn.
std::optional<TThemePart> PartOf(const String& cls, int part) {
  if (cls == u"window") {
    switch (part) {
      case WP_CAPTION: return TThemePart::WindowCaption;
      case WP_MINBUTTON: return TThemePart::WindowMinButton;
      case WP_MAXBUTTON: return TThemePart::WindowMaxButton;
      case WP_CLOSEBUTTON: return TThemePart::WindowCloseButton;
      default: return std::nullopt;
    }
  }
  if (cls == u"combobox" && part == CP_DROPDOWNBUTTON) return TThemePart::ComboDropDown;
  if (cls == u"button" && part == BP_PUSHBUTTON) return TThemePart::PushButton;
  if (cls == u"button" && part == BP_RADIOBUTTON) return TThemePart::RadioButton;
  if (cls == u"button" && part == BP_CHECKBOX) return TThemePart::CheckBox;
  if (cls == u"spin") {
    switch (part) {
      case SPNP_UP: return TThemePart::SpinUp;
      case SPNP_DOWN: return TThemePart::SpinDown;
      case SPNP_UPHORZ: return TThemePart::SpinUpHorz;
      case SPNP_DOWNHORZ: return TThemePart::SpinDownHorz;
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

TThemeState StateOf(const String& cls, int part, int state) {
  // Check boxes and radio buttons are numbered differently: 5 to 8 become Checked and the rest
  // Normal, so 3 does not mean Pressed here.
  if (cls == u"button" && (part == BP_RADIOBUTTON || part == BP_CHECKBOX))
    return state >= CBS_CHECKEDNORMAL && state < CBS_CHECKEDNORMAL + 4 ? TThemeState::Checked
                                                                         : TThemeState::Normal;
  switch (state) {
    case TS_HOT: return TThemeState::Hot;
    case TS_PRESSED: return TThemeState::Pressed;
    case TS_DISABLED: return TThemeState::Disabled;
    default: return TThemeState::Normal;
  }
}
}  // namespace

bool UxThemeLoaded() { return Loaded(); }
void LoadUxThemeApi() { Loaded() = true; }
void UnloadUxThemeApi() { Loaded() = false; }

bool IsThemeActive() { return Loaded() && VisualStylesActive(); }

HTHEME OpenThemeData(const void*, const String& classList) {
  if (!Loaded()) return nullptr;
  return new TThemeData{classList};
}

void CloseThemeData(HTHEME theme) { delete theme; }

void DrawThemeBackground(HTHEME theme, TCanvas& canvas, int part, int state, const TRect& rect) {
  if (!theme || !Loaded()) return;
  std::optional<TThemePart> kind = PartOf(theme->ClassName, part);
  TDeviceContext* dc = canvas.Handle();
  if (!kind || !dc || !dc->Surface()) return;
  // The clip box and the rectangle are both shifted by the viewport origin into surface pixels.
  // With origin (10, 20), the rectangle (0, 0, 16, 16) becomes (10, 20, 26, 36).
  TPoint org = dc->ViewportOrg();
  TPixelImage& surface = *dc->Surface();
  TRect clip{0, 0, surface.Width(), surface.Height()};
  if (dc->HasClip()) {
    TRect box = dc->ClipBox();
    clip = {box.Left + org.X, box.Top + org.Y, box.Right + org.X, box.Bottom + org.Y};
  }
  TRect r{rect.Left + org.X, rect.Top + org.Y, rect.Right + org.X, rect.Bottom + org.Y};
  DrawThemePart(surface, clip, r, *kind, StateOf(theme->ClassName, part, state));
}

String GetCurrentThemeColorName() { return Loaded() ? VisualStyleColorName() : String(); }
