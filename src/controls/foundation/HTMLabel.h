// THTMLabel: a label that draws mini-HTML and turns its anchors into links.
#pragma once

#include "controls/foundation/HtmlPictures.h"
#include "platform/gdi/ImageList.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/Controls.h"

#include <cstdint>
#include <functional>

enum TAutoSizeType { asVertical, asHorizontal, asBoth };
// The vertical text alignment of the label and the panel (which names it TTextVAlignment).
enum TTextVAlignment { tvaTop, tvaCenter, tvaBottom };
enum TGradientType { gtFullHorizontal, gtFullVertical, gtBottomLine, gtCenterLine, gtTopLine };

class THTMLabel;
using TAnchorClick = std::function<void(THTMLabel* Sender, const String& Anchor)>;
using TAnchorHintEvent = std::function<void(THTMLabel* Sender, String& Anchor)>;
using TNewSizeEvent = std::function<void(THTMLabel* Sender, int NewWidth, int NewHeight)>;

// Fills r with `steps` bands from one colour to the other (the label's gradients).
void DrawLabelGradient(TCanvas& canvas, TColor fromColour, TColor toColour, bool horizontal,
                       const TRect& r, int steps);

class THTMLabel : public TCustomControl {
public:
  // The label's name of its vertical alignment (the grid has a TVAlignment of its own).
  using TVAlignment = TTextVAlignment;
  THTMLabel();
  ~THTMLabel() override;

  // The text: its lines are joined with one blank. Changing the list clears the picture cache
  // and repaints.
  TStringList& HTMLText() { return FHTMLText; }
  const TStringList& HTMLText() const { return FHTMLText; }
  // Copies the other list's text with every CR and LF removed, as one line.
  void SetHTMLText(const TStringList& value);

  bool AnchorHint() const { return FAnchorHint; }
  void SetAnchorHint(bool value) { FAnchorHint = value; }
  bool AutoSizing() const { return FAutoSizing; }
  void SetAutoSizing(bool value);
  TAutoSizeType AutoSizeType() const { return FAutoSizeType; }
  void SetAutoSizeType(TAutoSizeType value);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor value);
  bool Ellipsis() const { return FEllipsis; }
  void SetEllipsis(bool value);
  TGradientType GradientType() const { return FGradientType; }
  void SetGradientType(TGradientType value);
  bool HintShowFull() const { return FHintShowFull; }
  void SetHintShowFull(bool value) { FHintShowFull = value; }
  bool Hover() const { return FHover; }
  void SetHover(bool value) { FHover = value; }
  TColor HoverColor() const { return FHoverColor; }
  void SetHoverColor(TColor value) { FHoverColor = value; }
  TColor HoverFontColor() const { return FHoverFontColor; }
  void SetHoverFontColor(TColor value) { FHoverFontColor = value; }
  bool HTMLHint() const { return FHTMLHint; }
  void SetHTMLHint(bool value) { FHTMLHint = value; }
  // The image list of "IDX:" sources (not owned); its changes repaint the label.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  int LineWidth() const { return FLineWidth; }
  void SetLineWidth(int value);
  int LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(int value);
  TPictureContainer* PictureContainer() const { return FContainer; }
  void SetPictureContainer(TPictureContainer* value) { FContainer = value; }
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor value);
  int ShadowOffset() const { return FShadowOffset; }
  void SetShadowOffset(int value);
  TColor URLColor() const { return FURLColor; }
  void SetURLColor(TColor value);
  TVAlignment VAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment value);
  String Version() const;
  void SetVersion(const String&) {}
  virtual std::uint32_t GetVersionNr() const { return VersionNumber(); }

  // The plain text of the label's text.
  String Text() const;
  THTMLPictureCache& ImageCache() { return FImageCache; }
  // The text's extent in the label's font.
  TSize HTMLSize();
  // The anchor under (x, y): its href (empty when none) and its rectangle ((-1,-1,-1,-1) when
  // none); the hovered anchor number follows.
  String AnchorAt(int x, int y, TRect& anchorRect);
  // The number of the anchor under the mouse, -1 for none.
  int HoverHyperLink() const { return FHoverHyperLink; }
  // The form let go of a component: a removed image list or picture container is forgotten.
  void ComponentNotice(const void* removed);

  TAnchorClick OnAnchorClick, OnAnchorEnter, OnAnchorExit;
  TAnchorHintEvent OnAnchorHint;
  TNewSizeEvent OnNewSize;

protected:
  virtual std::uint32_t VersionNumber() const { return 0x01090000; }
  virtual String JoinedHTML() const;
  virtual void DoAnchorClick(const String& anchor);
  virtual void HTMLChanged();
  // The one call into the renderer; keeps the extents it reports.
  virtual bool RenderHTML(TCanvas& canvas, const String& text, const TRect& rect, int hitX,
                          int hitY, int hoverAnchorIndex, bool hitTestOnly, bool measureOnly,
                          String& anchorHref, String& plainText, int& extentX, int& extentY,
                          int& anchorCount, int& hitAnchorIndex, TRect& hitAnchorRect);

  void Paint() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void HintShow(THintInfo& info) override;

private:
  void HTMLTextChanged();
  void InvalidateAnchorRect(const TRect& r);
  void Changed();
  // Inside the bevels and borders, as painting draws them.
  TRect InnerRect() const;
  // The layout rectangle of the text, as painting places it for a text extentY high.
  TRect TextRect(int extentY) const;
  // extentY of the text laid out in InnerRect (with the auto-sizing room).
  int MeasureExtentY(int hitX, int hitY);
  bool SizesHorizontally() const;
  bool SizesVertically() const;
  void DrawFrames(TRect& r);

  String FAnchor;
  bool FAutoSizing = false;
  TAutoSizeType FAutoSizeType = asVertical;
  TAlign FAlign = alNone;
  TStringList FHTMLText;
  bool FAnchorHint = false;
  TCustomImageList* FImages = nullptr;
  int FImagesLink = 0;
  THTMLPictureCache FImageCache;
  TColor FURLColor = clBlue;
  TBevelCut FBevelInner = bvNone, FBevelOuter = bvNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  int FShadowOffset = 2;
  TColor FShadowColor = clGray;
  bool FHover = false;
  int FHoverHyperLink = -1;
  int FOldHoverHyperLink = -1;
  TColor FHoverColor = clNone;
  TColor FHoverFontColor = clNone;
  TVAlignment FVAlignment = tvaTop;
  bool FEllipsis = false;
  TRect FCurrHoverRect{-1, -1, -1, -1};
  TPictureContainer* FContainer = nullptr;
  TGradientType FGradientType = gtFullHorizontal;
  TColor FBorderColor = clBlack;
  int FLineWidth = 2;
  int FLineSpacing = 0;
  bool FHTMLHint = false;
  bool FHintShowFull = false;
  int FXSize = 0, FYSize = 0;
  TColor FColorTo = clNone;
};
