// TCustomAdvPanel: construction, properties, settings, auto size, scaling and the version.
#include "controls/panels/AdvPanel.h"

#include "controls/foundation/ControlVersion.h"
#include "controls/foundation/HtmlRenderer.h"
#include "controls/foundation/HtmlRoutines.h"
#include "controls/foundation/StyleDetection.h"
#include "controls/panels/AdvPanelGroup.h"
#include "controls/panels/AdvPanelStyler.h"
#include "controls/panels/PanelColorTones_p.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Application.h"

#include <algorithm>
#include <chrono>
#include <thread>

// Connects the caption, status bar and image to the panel, so a change in a part leads to a
// repaint, a new header shade or a new size. The destructor undoes these links.
TCustomAdvPanel::TCustomAdvPanel() {
  FCaption.OnChange = [this](TPanelCaption*) { CaptionChanged(); };
  FCaption.OnShadeChange = [this](TPanelCaption*) { ShadeHeader(); };
  FCaption.OnStateChange = [this](TPanelCaption*) { StateChanged(); };
  FCaption.OnPositionChange = [this](TPanelCaption*) {
    // The side of the caption decides whether it takes height or width, so the size is worked out
    // again before the header is shaded.
    DoAutoSize();
    ShadeHeader();
    Invalidate();
  };
  FStatusBar.OnChange = [this](TPanelStatusBar*) { Invalidate(); };
  FImage.OnChange = [this](TGraphic*) { Invalidate(); };
  FIsWinXP = IsWinXPOrLater();
  FOldColor = Color();
  // The base method is called directly, which bypasses this class's own SetBounds. FFullHeight is
  // set by hand to the same 200, so expanding has a valid size from the start.
  TCustomControl::SetBounds(Left(), Top(), 300, 200);
  FFullHeight = 200;
}

TCustomAdvPanel::~TCustomAdvPanel() {
  // The panel leaves its styler and its group while it is still whole, so neither keeps a pointer
  // to it.
  if (FStyler) FStyler->RemovePanel(this);
  if (auto* group = dynamic_cast<TAdvPanelGroup*>(Parent())) group->PanelFreed(this);
  if (FPosition.Save()) {
    // An exception that escaped from a destructor would end the program, so a failed save is
    // dropped here.
    try {
      SavePosition();
    } catch (const std::exception&) {
      // a store that cannot be written leaves the last position
    }
  }
  // The parts are destroyed after this body has run; without their callbacks nothing they do then
  // can reach the panel.
  FCaption.OnChange = nullptr;
  FCaption.OnShadeChange = nullptr;
  FCaption.OnStateChange = nullptr;
  FCaption.OnPositionChange = nullptr;
  FStatusBar.OnChange = nullptr;
  FImage.OnChange = nullptr;
}

void TCustomAdvPanel::CaptionChanged() { Invalidate(); }

String TCustomAdvPanel::Version() const { return VersionText(GetVersionNr()); }

// ---- geometry

void TCustomAdvPanel::SetHeight(int value) {
  SetBounds(Left(), Top(), Width(), value);
  // FFullHeight holds the size to expand to, along the axis that collapses: the height for a
  // caption on top, the width for one at the side. Sizes set while collapsed or during the
  // animation are not recorded, as they would overwrite it.
  if (!FCollaps && !FIsCollapsing && FCaption.Position() == cpTop) FFullHeight = value;
}

void TCustomAdvPanel::SetWidth(int value) {
  SetBounds(Left(), Top(), value, Height());
  if (!FCollaps && !FIsCollapsing && FCaption.Position() != cpTop) FFullHeight = value;
}

void TCustomAdvPanel::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  // Compares the size the base really stored, not the arguments. A mere move leaves the children
  // unpainted.
  if (Width() != FOldWidth || Height() != FOldHeight) {
    for (TCustomControl* child : Controls()) child->Invalidate();
    Invalidate();
  }
  FOldWidth = Width();
  FOldHeight = Height();
}

void TCustomAdvPanel::Resize() {
  // The shaded header is kept as a picture of the panel's width, so it is made again only when the
  // two differ.
  if (FShadedHeader.Width() != Width() && FCaption.Position() == cpTop) ShadeHeader();
  TCustomControl::Resize();
  DoAutoSize();
}

// Gives the area left for aligned children once caption and status bar are taken off. The status
// bar lies opposite the caption, so its side follows the caption's position. At 300 x 200 with a
// caption of 20 on top and a status bar of 18, the area runs from y = 18 to y = 182.
TRect TCustomAdvPanel::AlignArea() const {
  TRect r{0, 0, Width(), Height()};
  int ch = FCaption.Height();
  if (FCaption.Visible()) {
    switch (FCaption.Position()) {
      case cpTop: r.Top = std::max(r.Top, ch - 2); break;
      case cpLeft: r.Left = std::max(r.Left, ch - 2); break;
      case cpRight: r.Right = std::min(r.Right, Width() - ch); break;
    }
  }
  if (FStatusBar.Visible()) {
    int sh = FStatusBar.Height();
    switch (FCaption.Position()) {
      case cpTop: r.Bottom = std::min(r.Bottom, Height() - sh); break;
      case cpLeft: r.Right = std::min(r.Right, Width() - sh); break;
      case cpRight: r.Left = std::max(r.Left, sh); break;
    }
  }
  return r;
}

// A flag and not a counter: with nested pairs the first EndUpdate already ends the update.
void TCustomAdvPanel::BeginUpdate() { FUpdating = true; }

void TCustomAdvPanel::EndUpdate() {
  FUpdating = false;
  Repaint();
}

void TCustomAdvPanel::Synchronize() {
  // The cast gives null for a parent of another kind or for none, so outside a group this does
  // nothing.
  if (auto* group = dynamic_cast<TAdvPanelGroup*>(Parent())) group->ChildPanelChanged(this);
}

void TCustomAdvPanel::ChangeScale(int M, int D) {
  // MulDiv multiplies before it divides and rounds the result: a height of 20 scaled by 120 / 96
  // becomes 25.
  FCaption.SetHeight(MulDiv(FCaption.Height(), M, D));
  FCaption.Font().SetSize(MulDiv(FCaption.Font().Size(), M, D));
}

// ---- properties

void TCustomAdvPanel::SetText(const String& value) {
  FText = value;
  Invalidate();
  // Other text may need another size; DoAutoSize returns at once when auto size is off.
  DoAutoSize();
}

String TCustomAdvPanel::RawText() const { return HtmlToPlainText(FText); }

void TCustomAdvPanel::SetStatusBar(const TPanelStatusBar& value) {
  if (&value == &FStatusBar) return;
  FStatusBar.Assign(value);
  FStatusBar.SetImageIndex(value.ImageIndex());
  FStatusBar.SetText(value.Text());
  FStatusBar.SetVisible(value.Visible());
  FStatusBar.SetHeight(value.Height());
  FStatusBar.SetBevelInner(value.BevelInner());
}

void TCustomAdvPanel::SetAutoSize(const TAutoSize& value) {
  if (!FLoading) FAutoSize.Assign(value);
}

void TCustomAdvPanel::SetColorTo(TColor value) {
  if (value == FColorTo) return;
  FColorTo = value;
  Invalidate();
}

void TCustomAdvPanel::SetColorMirror(TColor value) {
  if (value == FColorMirror) return;
  FColorMirror = value;
  Invalidate();
}

void TCustomAdvPanel::SetColorMirrorTo(TColor value) {
  if (value == FColorMirrorTo) return;
  FColorMirrorTo = value;
  Invalidate();
}

void TCustomAdvPanel::Loaded() {
  // Cleared first, because DoAutoSize and others hold back while it is set. A stored position is
  // loaded before the corner and size are noted, so these describe the restored panel. The
  // styler's settings come last and override what was loaded.
  FLoading = false;
  if (FPosition.Save()) LoadPosition();
  FTopLeft = ClientToScreen({0, 0});
  FWidthHeight = {Width(), Height()};
  FOldCursor = Cursor();
  FOldColor = Color();
  if (FStyler) ApplySettings(FStyler->Settings());
}

void TCustomAdvPanel::SetStyler(TAdvPanelStyler* Value) {
  if (Value != FStyler) {
    // The panel is listed with one styler at a time, so it leaves the old one before it joins the
    // new.
    if (FStyler) FStyler->RemovePanel(this);
    FStyler = Value;
    if (FStyler) FStyler->AddPanel(this);
  }
  // Setting the same styler again applies its settings anew. During loading this is left to
  // Loaded.
  if (!FLoading && FStyler) ApplySettings(FStyler->Settings());
}

// ---- settings

void TCustomAdvPanel::ApplySettings(TAdvPanelSettings& Settings) {
  FAnchorHint = Settings.AnchorHint();
  FAutoHideChildren = Settings.AutoHideChildren();
  FBevelInner = Settings.BevelInner();
  FBevelOuter = Settings.BevelOuter();
  FBevelWidth = Settings.BevelWidth();
  FBorderColor = Settings.BorderColor();
  FBorderShadow = Settings.BorderShadow();
  FBorderStyle = Settings.BorderStyle();
  FBorderWidth = Settings.BorderWidth();
  FCanMove = Settings.CanMove();
  FCanSize = Settings.CanSize();
  // Whether a panel has these two buttons is its own affair, so both values are carried across the
  // Assign that would replace them.
  bool closeButton = FCaption.CloseButton(), minMaxButton = FCaption.MinMaxButton();
  FCaption.Assign(Settings.Caption());
  FCaption.SetCloseButton(closeButton);
  FCaption.SetMinMaxButton(minMaxButton);
  FCollapsColor = Settings.CollapsColor();
  FCollapsDelay = Settings.CollapsDelay();
  FCollapsSteps = Settings.CollapsSteps();
  SetColor(Settings.Color());
  SetColorTo(Settings.ColorTo());
  SetColorMirror(Settings.ColorMirror());
  SetColorMirrorTo(Settings.ColorMirrorTo());
  SetCursor(Settings.Cursor());
  // With FParentFont set, the panel keeps its font and hands it to the caption; otherwise the font
  // comes from the settings.
  if (FParentFont) FCaption.SetFont(Font());
  else Font().Assign(Settings.Font());
  FFixedTop = Settings.FixedTop();
  FFixedLeft = Settings.FixedLeft();
  FFixedHeight = Settings.FixedHeight();
  FFixedWidth = Settings.FixedWidth();
  FHover = Settings.Hover();
  FHoverColor = Settings.HoverColor();
  FHoverFontColor = Settings.HoverFontColor();
  FIndent = Settings.Indent();
  FShadowColor = Settings.ShadowColor();
  FShadowOffset = Settings.ShadowOffset();
  FShowMoveCursor = Settings.ShowMoveCursor();
  FStatusBar.Assign(Settings.StatusBar());
  FTextVAlign = Settings.TextVAlign();
  FTopIndent = Settings.TopIndent();
  FURLColor = Settings.URLColor();
  Invalidate();
}

void TCustomAdvPanel::Assign(const TCustomAdvPanel& s) {
  // Copies fields directly where no reaction is needed and uses setters where the control must
  // respond. The styler, Left(), Top() and the collapsed state are not taken over.
  if (&s == this) return;
  FAnchorHint = s.FAnchorHint;
  FAutoHideChildren = s.FAutoHideChildren;
  FImage.Assign(&s.FImage);
  FBackgroundPosition = s.FBackgroundPosition;
  FBevelInner = s.FBevelInner;
  FBevelOuter = s.FBevelOuter;
  FBevelWidth = s.FBevelWidth;
  FBorderColor = s.FBorderColor;
  FBorderShadow = s.FBorderShadow;
  FBorderStyle = s.FBorderStyle;
  FCanMove = s.FCanMove;
  FCanSize = s.FCanSize;
  FCaption.Assign(s.FCaption);
  FCollapsColor = s.FCollapsColor;
  FCollapsDelay = s.FCollapsDelay;
  FCollapsSteps = s.FCollapsSteps;
  SetColor(s.Color());
  SetColorTo(s.FColorTo);
  SetColorMirror(s.FColorMirror);
  SetColorMirrorTo(s.FColorMirrorTo);
  SetCursor(s.Cursor());
  SetEnabled(s.Enabled());
  // Font() can't be called on a const panel, hence the cast; the source's font is only read.
  Font().Assign(const_cast<TCustomAdvPanel&>(s).Font());
  FFixedTop = s.FFixedTop;
  FFixedLeft = s.FFixedLeft;
  FFixedHeight = s.FFixedHeight;
  FFixedWidth = s.FFixedWidth;
  FFreeOnClose = s.FFreeOnClose;
  SetHeight(s.Height());
  SetHint(s.Hint());
  FHover = s.FHover;
  FHoverColor = s.FHoverColor;
  FHoverFontColor = s.FHoverFontColor;
  FImages = s.FImages;
  FParentFont = s.FParentFont;
  FContainer = s.FContainer;
  FPosition.Assign(s.FPosition);
  SetStatusBar(s.FStatusBar);
  FShadowColor = s.FShadowColor;
  FShadowOffset = s.FShadowOffset;
  SetShowHint(s.ShowHint());
  FShowMoveCursor = s.FShowMoveCursor;
  SetTabStop(s.TabStop());
  SetText(s.FText);
  FTextVAlign = s.FTextVAlign;
  FURLColor = s.FURLColor;
  SetVisible(s.Visible());
}

void TCustomAdvPanel::SetColorTones(const TColorTones& ATones) {
  WriteColorTones(*this, ATones);
  FOptimizePaint = true;
  Invalidate();
}

// ---- auto size

void TCustomAdvPanel::DoAutoSize() {
  if (!FAutoSize.Enabled() || FLoading) return;
  int bw = FBevelWidth;
  // An axis that sizes itself is measured with practically unlimited room. A fixed axis keeps the
  // space inside the bevels: a width of 300 with a bevel of 1 gives 298, and the text has to fit
  // into that.
  int w = FAutoSize.Width() ? 65535 : Width() - 2 * bw;
  int h = FAutoSize.Height() ? 65535 : Height() - 2 * bw;
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  String anchor, plain, focus;
  int ex = 0, ey = 0, count = 0, hit = -1;
  TRect hr{};
  // The call serves to measure: only the extents ex and ey are used afterwards, and the other
  // results are ignored.
  DrawHtmlText(canvas, FText, TRect{0, 0, w, h}, FImages, 0, 0, -1, FHoverHyperLink,
               FShadowOffset, false, true, false, false, false, FHover, true, 1.0, FURLColor,
               FHoverColor, FHoverFontColor, FShadowColor, anchor, plain, focus, ex, ey, count,
               hit, hr, &FImageCache, FContainer, FLineSpacing, false);
  int X = ex + 2 * FBorderWidth, Y = ey + 2 * FBorderWidth;
  if (FBorderShadow) {
    X += 2;
    Y += 2;
  }
  int sb = FStatusBar.Visible() ? FStatusBar.Height() : 0;
  // A caption at the side takes its space, and that of the status bar, from the width instead of
  // the height. With the caption on top at 20, text 40 high, a bevel of 1 and no border, indent or
  // status bar, the new height is 20 + 40 + 2 = 62.
  bool side = FCaption.Position() != cpTop;
  int newWidth = Width(), newHeight = Height();
  if (FAutoSize.Width()) {
    if (!side) newWidth = 2 * bw + X + FIndent;
    else if (FCaption.Visible()) newWidth = FCaption.Height() + X + 2 * bw + FIndent + sb;
    else newWidth = X + 2 * bw + FIndent + sb;
  }
  if (FAutoSize.Height()) {
    if (side) newHeight = 2 * bw + Y + FTopIndent;
    else if (FCaption.Visible() && FStatusBar.Visible())
      newHeight = FCaption.Height() + Y + sb + 2 * bw + FTopIndent + 2 * FBorderWidth;
    else if (FCaption.Visible()) newHeight = FCaption.Height() + Y + 2 * bw + FTopIndent;
    else newHeight = Y + 2 * bw + FTopIndent + sb;
  }
  // Setting only a size that differs lets a resize that leads back here come to rest. SetWidth and
  // SetHeight also keep FFullHeight up to date.
  if (newWidth != Width()) SetWidth(newWidth);
  if (newHeight != Height()) SetHeight(newHeight);
  Synchronize();
}

// ---- collapse

void TCustomAdvPanel::AnimationPause() {
  // An assigned hook replaces both the message handling and the sleep, so the animation can run
  // without real waiting.
  if (FAnimationPause) {
    FAnimationPause(FCollapsDelay);
    Synchronize();
    return;
  }
  // Lets the step just made be painted. Input is handled here as well, so SetCollaps can be called
  // again in mid-animation; its FIsCollapsing check deals with that.
  if (Application()) Application()->ProcessMessages();
  Synchronize();
  if (FCollapsDelay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(FCollapsDelay));
}

void TCustomAdvPanel::ShowHideChildren(bool Show) {
  // Works on a copy, so a change to the child list caused by showing or hiding can't upset the
  // loop.
  std::vector<TCustomControl*> children = Controls();
  for (TCustomControl* child : children) {
    if (Show) {
      // Children that were already hidden before the collapse stay hidden on expanding. FHideList
      // remembers them until the end of that pass.
      if (std::find(FHideList.begin(), FHideList.end(), child) == FHideList.end())
        child->SetVisible(true);
      continue;
    }
    if (!child->Visible()) FHideList.push_back(child);
    // Children that start within the caption band stay visible, since the band remains on screen.
    // For cpRight the test needs the full width, so this has to run before the panel shrinks.
    bool inBand = false;
    if (FCaption.Visible()) {
      int ch = FCaption.Height();
      switch (FCaption.Position()) {
        case cpTop: inBand = child->Top() < ch; break;
        case cpLeft: inBand = child->Left() < ch; break;
        case cpRight: inBand = child->Left() > Width() - ch; break;
      }
    }
    if (!inBand) child->SetVisible(false);
  }
  if (Show) FHideList.clear();
}

void TCustomAdvPanel::SetCollaps(bool Value) {
  // Both events fire before the change, so their handlers still find the old state and size.
  if (FCollaps && !Value && OnMaximize) OnMaximize(this);
  if (!FCollaps && Value && OnMinimize) OnMinimize(this);
  // A call that arrives while the animation handles messages is dropped, since two runs would work
  // on the same saved sizes.
  if (FIsCollapsing) return;
  int extra = FBorderWidth > 0 && FBorderShadow ? FBorderWidth + 2 : 0;
  int ch = FCaption.Height();
  int sb = FStatusBar.Visible() ? FStatusBar.Height() : 0;
  if (Value != FCollaps) {
    FIsCollapsing = true;
    FCollaps = Value;
    // During loading only the state is recorded; size, children and colours are left alone.
    if (!FLoading) {
      TCaptionPosition pos = FCaption.Position();
      if (Value) {
        FOldLeft = Left();
        // Taken before the first step. FCollaps is already true, so the SetHeight and SetWidth
        // calls below don't overwrite it.
        FFullHeight = pos == cpTop ? Height() : Width();
        if (FAutoHideChildren) ShowHideChildren(false);
        // Saved before the collapse colour is applied, as expanding brings this colour back.
        FOldColor = Color();
        if (FCollapsSteps > 0) {
          if (FCollapsColor != clNone) SetColor(FCollapsColor);
          // Whole-number division may leave a rest, which the final sizing takes up. Height 200,
          // caption 20 and 7 steps give 180 / 7 = 25, so the loop ends at 25 and the call after it
          // sets 18, with no border or status bar.
          int step = pos == cpTop ? (Height() - ch - sb - 2 * FBorderWidth) / FCollapsSteps
                                  : (Width() - ch - sb) / FCollapsSteps;
          for (int i = 0; i < FCollapsSteps; ++i) {
            if (pos == cpTop) SetHeight(Height() - step);
            else if (pos == cpLeft) SetWidth(Width() - step);
            else SetBounds(Left() + step, Top(), Width() - step, Height());
            AnimationPause();
          }
        }
        if (pos == cpTop) SetHeight(extra + ch + sb - 2);
        else SetWidth(extra + ch + sb);
        // FFullHeight + FOldLeft is the former right edge, which stays in place. Left 100 and
        // width 300 collapsed to 20 give a new left of 380.
        if (pos == cpRight) SetBounds(FFullHeight + FOldLeft - Width(), Top(), Width(), Height());
      } else {
        // Worked out from the present right edge, so a panel moved while collapsed opens where it
        // now stands: 380 + 20 - 300 = 100.
        if (pos == cpRight) FOldLeft = Left() + Width() - FFullHeight;
        if (FCollapsSteps > 0) {
          if (FCollapsColor != clNone) SetColor(FOldColor);
          int step = (FFullHeight - ch - sb) / FCollapsSteps;
          for (int i = 0; i < FCollapsSteps; ++i) {
            if (pos == cpTop) SetHeight(Height() + step);
            else if (pos == cpLeft) SetWidth(Width() + step);
            else SetBounds(Left() - step, Top(), Width() + step, Height());
            AnimationPause();
          }
        }
        if (pos == cpTop) {
          // Sets the exact saved size, whatever the rounded steps added up to.
          SetHeight(FFullHeight);
        } else {
          SetWidth(FFullHeight);
          // SetWidth keeps the left edge, so a panel with its caption at the right is moved back
          // to hold its right edge.
          if (pos == cpRight) SetBounds(FOldLeft, Top(), Width(), Height());
        }
        if (FAutoHideChildren) ShowHideChildren(true);
      }
      Synchronize();
    }
    // Cleared before the closing notifications, so a handler there may collapse or expand the
    // panel again.
    FIsCollapsing = false;
  }
  // Reached also when Value equals the current state, so both notifications follow every call that
  // the check above lets through.
  StateChanged();
  if (OnEndCollapsExpand) OnEndCollapsExpand(this);
}
