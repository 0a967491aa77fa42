// Where the picture and the caption sit inside a tile, box placement by location, the rounded
// outline and the colour lightening of the image list box.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/runtime/MathUtils.h"

#include <algorithm>

using namespace RidIZER;

// Works out the float rectangles for placing and painting a tile's parts, plus a few helpers for
// captions, outlines and colours. ItemImageRect and ItemTextRect are two halves of one layout:
// both start from the tile less their own margins, then one gives way to the other by its full
// band, margins included. On a shared side the image keeps the edge and the caption moves inwards;
// a left or right part yields to a top or bottom one; a client part yields to any side. A change
// in one must be matched in the other. DrawDefaultImage builds on ItemImageRect.
void PlaceInRect(float& x, float& y, const TGPRectF& rect, TAdvSmoothImageListBoxLocation location,
                 float h, float w) {
  // The height comes before the width in the parameters. Centring uses half the slack and right or
  // bottom all of it: a box 20 wide in a rectangle at X 10, 100 wide, lands at 50 centred and at
  // 90 on the right. A box larger than the rectangle gives negative slack and overhangs.
  const float dW = rect.Width - w, dH = rect.Height - h;
  float ox = 0, oy = 0;
  switch (location) {
    case cpTopLeft: break;
    case cpTopCenter: ox = dW / 2; break;
    case cpTopRight: ox = dW; break;
    case cpCenterLeft: oy = dH / 2; break;
    case cpCenterCenter: ox = dW / 2, oy = dH / 2; break;
    case cpCenterRight: ox = dW, oy = dH / 2; break;
    case cpBottomLeft: oy = dH; break;
    case cpBottomCenter: ox = dW / 2, oy = dH; break;
    case cpBottomRight: ox = dW, oy = dH; break;
    case cpCustom: break;
  }
  x = rect.X + ox;
  y = rect.Y + oy;
}

// Captions go through the mini-HTML renderer only when they hold a closing tag, an empty-element
// tag or a line break.
bool IsHtmlCaptionText(const String& text) {
  if (text.find(u"</") != String::npos || text.find(u"/>") != String::npos) return true;
  String upper = text;
  // Only ASCII letters are folded, enough for <br> in any case to match. A lone opening tag such
  // as <b> leaves the caption plain.
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return upper.find(u"<BR>") != String::npos;
}

TGPGraphicsPath* CreateRoundRectPath(const TGPRectF& rect, int radius, TFillRoundingType kind) {
  // A fill rounded on one side only gets that side's rounded outline.
  return MakeRoundRectPath(rect, radius, kind);
}

TColor LightenColor(TColor color, std::uint8_t percent) {
  const TColor rgb = ColorToRGB(color);
  TColor result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int c = int((rgb >> shift) & 0xFF);
    // Moves each channel the given share of its way to 255: 55 at 50 percent becomes 55 + 100 =
    // 155. Zero percent changes nothing, 100 gives white, and the clamp holds larger values at
    // 255.
    c += MulDiv(255 - c, percent, 100);
    result |= TColor(std::clamp(c, 0, 255)) << shift;
  }
  return result;
}

TGPRectF TAdvSmoothImageListBox::ItemImageRect(const TGPRectF& t) const {
  const TAdvSmoothImageListBoxItemAppearance& a = *FItemAppearance;
  const TMargins& im = a.ImageMargin();
  const TMargins& tm = a.TextMargin();
  const float iw = a.ImageVisible() ? float(a.ImageWidth()) : 0;
  const float ih = a.ImageVisible() ? float(a.ImageHeight()) : 0;
  // The caption's band includes its margins: height 20 with margins of 2 and 2 takes 24 off the
  // image. A hidden caption takes nothing.
  const float th = a.TextVisible() ? float(tm.Top() + a.TextHeight() + tm.Bottom()) : 0;
  const float tw = a.TextVisible() ? float(tm.Left() + a.TextWidth() + tm.Right()) : 0;
  float X = t.X + float(im.Left()), Y = t.Y + float(im.Top());
  float W = t.Width - float(im.Left() + im.Right()) - 1;
  float H = t.Height - float(im.Top() + im.Bottom()) - 1;
  const TAlign text = a.TextAlign();
  switch (a.ImageAlign()) {
    case alNone:
    case alCustom:
      X += float(a.ImageLeft()), Y += float(a.ImageTop()), W = iw, H = ih;
      break;
    case alTop: H = ih; break;
    case alBottom: Y = Y + H - ih, H = ih; break;
    case alLeft:
      if (text == alTop) Y += th, H -= th;
      else if (text == alBottom) H -= th;
      W = iw;
      break;
    case alRight:
      if (text == alTop) Y += th, H -= th;
      else if (text == alBottom) H -= th;
      X = X + W - iw, W = iw;
      break;
    case alClient:
      if (text == alTop) Y += th, H -= th;
      else if (text == alBottom) H -= th;
      else if (text == alLeft) X += tw, W -= tw;
      else if (text == alRight) W -= tw;
      break;
  }
  return MakeGPRectF(X, Y, W, H);
}

TGPRectF TAdvSmoothImageListBox::ItemTextRect(const TGPRectF& t) const {
  const TAdvSmoothImageListBoxItemAppearance& a = *FItemAppearance;
  const TMargins& im = a.ImageMargin();
  const TMargins& tm = a.TextMargin();
  const float tw = a.TextVisible() ? float(a.TextWidth()) : 0;
  const float th = a.TextVisible() ? float(a.TextHeight()) : 0;
  // A hidden image reserves no band, so the caption then has the tile to itself.
  const float ph = a.ImageVisible() ? float(im.Top() + a.ImageHeight() + im.Bottom()) : 0;
  const float pw = a.ImageVisible() ? float(im.Left() + a.ImageWidth() + im.Right()) : 0;
  float X = t.X + float(tm.Left()), Y = t.Y + float(tm.Top());
  float W = t.Width - float(tm.Left() + tm.Right()) - 1;
  float H = t.Height - float(tm.Top() + tm.Bottom()) - 1;
  const TAlign image = a.ImageAlign();
  switch (a.TextAlign()) {
    case alNone:
    case alCustom:
      X += float(a.TextLeft()), Y += float(a.TextTop()), W = tw, H = th;
      break;
    case alTop:
      if (image == alTop) Y += ph;
      H = th;
      break;
    case alBottom:
      // With both at the bottom the caption stands above the image: H 100, text 20 and band 40 put
      // it 40 below the top of the area.
      Y = image == alBottom ? Y + H - th - ph : Y + H - th;
      H = th;
      break;
    case alLeft:
      if (image == alTop) Y += ph, H -= ph;
      else if (image == alBottom) H -= ph;
      else if (image == alLeft) X += pw;
      W = tw;
      break;
    case alRight:
      if (image == alTop) Y += ph, H -= ph, X = X + W - tw;
      else if (image == alBottom) H -= ph, X = X + W - tw;
      else if (image == alRight) X = X + W - tw - pw;
      else X = X + W - tw;
      W = tw;
      break;
    case alClient:
      if (image == alTop) Y += ph, H -= ph;
      else if (image == alBottom) H -= ph;
      else if (image == alLeft) X += pw, W -= pw;
      else if (image == alRight) W -= pw;
      break;
  }
  return MakeGPRectF(X, Y, W, H);
}

void TAdvSmoothImageListBox::DrawDefaultImage(TGPGraphics* g, const TGPRectF& r) {
  TGPBitmap* bitmap = FCachedDefaultImage.get();
  if (!bitmap || (bitmap->GetWidth() == 0 && bitmap->GetHeight() == 0)) return;
  const TGPRectF a = ItemImageRect(r);
  // Margins wider than the tile leave a zero or negative size, which ItemImageRect passes on
  // unclamped.
  if (a.Width <= 0 || a.Height <= 0) return;
  int w = 0, h = 0;
  FitByAspectRatio(w, h, bitmap->GetWidth(), bitmap->GetHeight(), a.Width, a.Height);
  if (w > 0 && h > 0)
    g->DrawImage(bitmap, a.X + (a.Width - float(w)) / 2, a.Y + (a.Height - float(h)) / 2, float(w),
                 float(h));
}
