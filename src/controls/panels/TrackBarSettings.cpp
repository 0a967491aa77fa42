// The track bar's settings objects: defaults, copies and the sizes that pictures dictate.
#include "controls/panels/TrackBarSettings.h"

#include "controls/panels/TrackBar.h"
#include "platform/runtime/Exceptions.h"

// Keeps the track bar's settings consistent with their pictures: the constructors hook picture and
// font changes, and the handlers rewrite the size fields from the image and then raise the change
// notice. While a thumb or button picture holds an image, the size setters refuse new values, so
// only the handlers write those sizes. The copy routines mix plain field writes, which stay
// silent, with setters that notify on a difference. Their order matters, because a size copied
// after the pictures passes through the guard of the new picture, not of the old one.
void TTrackBarSettings::AssignError(const char* source, const char* target) {
  throw EConvertError(u"Cannot assign a " + Utf8ToString(source) + u" to a " +
                      Utf8ToString(target));
}

namespace {

// The source as the same class, or null.
template <typename T>
const T* SameClass(const TTrackBarSettings& source) {
  // The cast also succeeds for a class derived from T, and the pointer form gives null on a
  // mismatch instead of throwing.
  return dynamic_cast<const T*>(&source);
}

// Replaces the picture's previous OnChange. The handlers capture this, which stays valid because
// the pictures are members and the settings objects cannot be copied.
void WatchPicture(TGDIPPicture& picture, std::function<void()> handler) {
  picture.OnChange = [handler = std::move(handler)](TGraphic*) { handler(); };
}

// A missing owner counts as horizontal. Only the slider relies on that, since the thumb and the
// buttons test Owner before they derive a size.
bool Horizontal(const TCustomTrackBar* owner) {
  return !owner || owner->Orientation() == trHorizontal;
}

}  // namespace

// --- thumb -------------------------------------------------------------------------------

TTrackBarThumb::TTrackBarThumb() {
  // All four pictures share one handler, but it reads sizes from FPicture alone; a new hot picture
  // therefore only repeats the same sizes and notifies.
  for (TGDIPPicture* p : {&FPicture, &FPictureHot, &FPictureDown, &FPictureDisabled})
    WatchPicture(*p, [this] { PictureChanged(); });
}

// Without an owner the orientation is unknown, so the sizes stay as they are until this runs again
// with Owner set. Emptying the picture keeps the last derived sizes.
void TTrackBarThumb::PictureChanged() {
  if (!FPicture.Empty() && Owner) {
    FPicture.GetImageSizes();
    if (Horizontal(Owner)) {
      // Written straight to the fields because SetSize and SetWidth return early while the picture
      // is loaded. An image 12 wide and 20 high gives Size 20 and Width 12 here, and Size 12 and
      // Width 20 on a vertical bar.
      FSize = FPicture.Height();
      FWidth = FPicture.Width();
    } else {
      FWidth = FPicture.Height();
      FSize = FPicture.Width();
    }
  }
  Changed();
}

void TTrackBarThumb::SetSize(int v) {
  if (!FPicture.Empty()) return;
  Store(FSize, v);
}

void TTrackBarThumb::SetWidth(int v) {
  if (!FPicture.Empty()) return;
  Store(FWidth, v);
}

// The owner is asked before the value is stored, so it can still read the old pointer from the
// thumb. Assign comes through here too, so a copy into a thumb without an owner keeps its own
// pointer.
void TTrackBarThumb::SetThumbPointer(TTrackBarThumb::TThumbPointer v) {
  if (!Owner || !Owner->AllowThumbPointerChange(*this, v)) return;
  Store(FThumbPointer, v);
}

void TTrackBarThumb::Assign(const TTrackBarSettings& source) {
  const auto* s = SameClass<TTrackBarThumb>(source);
  if (!s || s == this) return;
  // Plain writes raise no notice; in this routine notices come from the setters further down and
  // from picture changes.
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FBorderColor = s->FBorderColor;
  FColorHotTo = s->FColorHotTo;
  FColorHot = s->FColorHot;
  FBorderColorHot = s->FBorderColorHot;
  FColorDisabledTo = s->FColorDisabledTo;
  FBorderColorDown = s->FBorderColorDown;
  FBorderColorDisabled = s->FBorderColorDisabled;
  FColorDown = s->FColorDown;
  FColorDownTo = s->FColorDownTo;
  FColorDisabled = s->FColorDisabled;
  ColorMirrorHot = s->ColorMirrorHot;
  ColorMirrorHotTo = s->ColorMirrorHotTo;
  ColorMirrorDown = s->ColorMirrorDown;
  ColorMirrorDownTo = s->ColorMirrorDownTo;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FColorMirrorDisabled = s->FColorMirrorDisabled;
  FColorMirrorDisabledTo = s->FColorMirrorDisabledTo;
  FStepCount = s->FStepCount;
  FGradient = s->FGradient;
  FGradientMirror = s->FGradientMirror;
  FPicture.Assign(&s->FPicture);
  FPictureHot.Assign(&s->FPictureHot);
  FPictureDown.Assign(&s->FPictureDown);
  FPictureDisabled.Assign(&s->FPictureDisabled);
  // Must follow the picture copies: with an image now in FPicture the call is ignored, and with
  // FPicture now empty the source's width is taken.
  SetWidth(s->FWidth);
  SetShape(s->FShape);
  FStyle = s->FStyle;
  SetSize(s->FSize);
  SetThumbPointer(s->FThumbPointer);
}

// --- slider ------------------------------------------------------------------------------

TTrackBarSlider::TTrackBarSlider() {
  for (TGDIPPicture* p :
       {&FPicture, &FPictureDisabled, &FPictureCompleted, &FPictureCompletedDisabled})
    WatchPicture(*p, [this] { PictureChanged(); });
}

// Unlike the thumb, this derives the size without an owner as well, using the height. A loaded
// picture also removes the border, and when that changes the colour, SetBorderColor notifies once
// before the final notice.
void TTrackBarSlider::PictureChanged() {
  if (!FPicture.Empty()) {
    FPicture.GetImageSizes();
    FSize = Horizontal(Owner) ? FPicture.Height() : FPicture.Width();
    SetBorderColor(clNone);
  }
  Changed();
}

void TTrackBarSlider::Assign(const TTrackBarSettings& source) {
  const auto* s = SameClass<TTrackBarSlider>(source);
  // AssignError never returns, so s is not null from here on.
  if (!s) AssignError(source.ClassName(), "TTrackBarSlider");
  if (s == this) return;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FBorderColor = s->FBorderColor;
  FColorDisabledTo = s->FColorDisabledTo;
  FBorderColorDisabled = s->FBorderColorDisabled;
  FColorDisabled = s->FColorDisabled;
  FColorCompletedDisabledTo = s->FColorCompletedDisabledTo;
  FColorCompletedTo = s->FColorCompletedTo;
  FColorCompleted = s->FColorCompleted;
  FColorCompletedDisabled = s->FColorCompletedDisabled;
  FSize = s->FSize;
  FRounded = s->FRounded;
  SetBorder3D(s->FBorder3D);
  SetVisible(s->FVisible);
  // Comes after the size and border colour copies, so a change notice from this picture can
  // overwrite both with the derived size and clNone.
  FPicture.Assign(&s->FPicture);
  FPictureDisabled.Assign(&s->FPictureDisabled);
  FPictureCompleted.Assign(&s->FPictureCompleted);
  FPictureCompletedDisabled.Assign(&s->FPictureCompletedDisabled);
  FPictureStretched = s->FPictureStretched;
  SetOffset(s->FOffset);
}

// --- ticks -------------------------------------------------------------------------------

TTrackBarTick::TTrackBarTick() {
  // Set before OnChange is hooked, so the default name raises no notice.
  FFont.SetName(u"Tahoma");
  FFont.OnChange = [this](TGraphicsObject*) { Changed(); };
  // Tick pictures dictate no size, so a change only passes the notice on.
  WatchPicture(FPicture, [this] { Changed(); });
  WatchPicture(FPictureDisabled, [this] { Changed(); });
}

void TTrackBarTick::Assign(const TTrackBarSettings& source) {
  const auto* s = SameClass<TTrackBarTick>(source);
  if (!s) AssignError(source.ClassName(), "TTrackBarTick");
  if (s == this) return;
  // Each setter notifies separately: a source that differs in colour, size and position causes
  // three notices, and a listener sees a partly copied object in the first two.
  SetColor(s->FColor);
  SetColorDisabled(s->FColorDisabled);
  SetSize(s->FSize);
  SetPosition(s->FPosition);
  SetStyle(s->FStyle);
  FPicture.Assign(&s->FPicture);
  FPictureDisabled.Assign(&s->FPictureDisabled);
  FFont.Assign(s->FFont);
  SetShowText(s->FShowText);
  SetLine3D(s->FLine3D);
  FShowImageAtThumbOnly = s->FShowImageAtThumbOnly;
  FShowImageAtSteps = s->FShowImageAtSteps;
  SetSpacing(s->FSpacing);
}

// --- buttons -----------------------------------------------------------------------------

TTrackBarButtons::TTrackBarButtons() {
  // Only the two normal pictures can set the size, so the hot and pressed ones are left unhooked.
  WatchPicture(FMinPicture, [this] { PictureChanged(); });
  WatchPicture(FMaxPicture, [this] { PictureChanged(); });
}

void TTrackBarButtons::PictureChanged() {
  if ((!FMinPicture.Empty() || !FMaxPicture.Empty()) && Owner) {
    // MinPicture wins when both are loaded. With a 16 by 12 MinPicture and a 30 by 30 MaxPicture,
    // Size becomes 16 on a horizontal bar and 12 on a vertical one.
    TGDIPPicture& p = FMinPicture.Empty() ? FMaxPicture : FMinPicture;
    p.GetImageSizes();
    // Size runs along the track here, so the axes are the reverse of the thumb's Size.
    FSize = Horizontal(Owner) ? p.Width() : p.Height();
  }
  Changed();
}

void TTrackBarButtons::SetSize(int v) {
  if (!FMinPicture.Empty() || !FMaxPicture.Empty()) return;
  Store(FSize, v);
}

void TTrackBarButtons::Assign(const TTrackBarSettings& source) {
  const auto* s = SameClass<TTrackBarButtons>(source);
  if (!s) AssignError(source.ClassName(), "TTrackBarButtons");
  if (s == this) return;
  SetBorderColor(s->FBorderColor);
  SetBorderColorHot(s->FBorderColorHot);
  SetBorderColorDown(s->FBorderColorDown);
  SetColor(s->FColor);
  SetColorTo(s->FColorTo);
  SetColorHot(s->FColorHot);
  SetColorHotTo(s->FColorHotTo);
  SetColorDown(s->FColorDown);
  SetColorDownTo(s->FColorDownTo);
  ColorMirror = s->ColorMirror;
  ColorMirrorTo = s->ColorMirrorTo;
  ColorMirrorHot = s->ColorMirrorHot;
  ColorMirrorHotTo = s->ColorMirrorHotTo;
  ColorMirrorDown = s->ColorMirrorDown;
  ColorMirrorDownTo = s->ColorMirrorDownTo;
  // The pictures go before SetSize, which tests the pictures this object holds at that moment.
  FMinPicture.Assign(&s->FMinPicture);
  FMinPictureHot.Assign(&s->FMinPictureHot);
  FMinPictureDown.Assign(&s->FMinPictureDown);
  FMaxPicture.Assign(&s->FMaxPicture);
  FMaxPictureHot.Assign(&s->FMaxPictureHot);
  FMaxPictureDown.Assign(&s->FMaxPictureDown);
  SetVisible(s->FVisible);
  SetSize(s->FSize);
  SetShape(s->FShape);
  // There is no setter for the radius, so Store is called directly to keep the notice on a
  // difference.
  Store(FCornerRadius, s->FCornerRadius);
  RepeatClick = s->RepeatClick;
  RepeatPause = s->RepeatPause;
  InitRepeatPause = s->InitRepeatPause;
  Step = s->Step;
  SetRotateText(s->FRotateText);
  SetSpacing(s->FSpacing);
}

// --- label -------------------------------------------------------------------------------

TTrackBarLabel::TTrackBarLabel() {
  FFont.SetName(u"Tahoma");
  FFont.OnChange = [this](TGraphicsObject*) { Changed(); };
}

void TTrackBarLabel::Assign(const TTrackBarSettings& source) {
  const auto* s = SameClass<TTrackBarLabel>(source);
  if (!s) AssignError(source.ClassName(), "TTrackBarLabel");
  if (s == this) return;
  // Visibility and format are copied silently and first, so a notice from the font or position
  // below already finds them in place.
  FVisible = s->FVisible;
  FFormat = s->FFormat;
  FFont.Assign(s->FFont);
  SetPosition(s->FPosition);
}
