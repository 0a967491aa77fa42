// Text and drawing helpers of the mini-HTML renderer.
#include "controls/foundation/HtmlRoutines.h"

#include "platform/gdi/DrawText.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/runtime/Files.h"
#include "platform/windows/Shell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Folds ASCII letters alone; an accented letter matches just its own case.
char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// An empty search text counts as not found, which also keeps ReplaceAllIgnoreCase from looping
// without end.
size_t FindIgnoreCase(const String& what, const String& text, size_t from = 0) {
  if (what.empty() || what.size() > text.size()) return String::npos;
  // A first character without case (such as "&" or "<") is found directly.
  const bool caseless = Fold(what[0]) == what[0] && !(what[0] >= u'A' && what[0] <= u'Z');
  for (size_t i = from; i + what.size() <= text.size(); ++i) {
    if (caseless && (i = text.find(what[0], i)) == String::npos) return String::npos;
    // The jump above may land where the rest of the search text no longer fits, and the comparison
    // would then read past the end.
    if (i + what.size() > text.size()) return String::npos;
    size_t k = 0;
    while (k < what.size() && Fold(text[i + k]) == Fold(what[k])) ++k;
    if (k == what.size()) return i;
  }
  return String::npos;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Removes every block opener...closer (same case), content included; an opener without its
// closer ends the search.
String RemoveBlocks(const String& text, const String& opener, const String& closer) {
  // The kept text is copied in pieces, with from at the start of the next piece. Blocks do not
  // nest: "<z>a<z>b</z>c</z>" ends at the first closer and leaves "c</z>".
  String out;
  size_t from = 0;
  for (;;) {
    size_t open = text.find(opener, from);
    if (open == String::npos) break;
    size_t close = text.find(closer, open + opener.size());
    if (close == String::npos) break;
    out.append(text, from, open - from);
    from = close + closer.size();
  }
  return out.append(text, from, String::npos);
}

// The first of the variables that is set and not empty decides alone: LC_ALL "en_US" gives false
// even when LANG is "ar_EG". Just the first two letters are compared, in lower case.
bool MiddleEastLocale() {
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (!v || !*v) continue;
    std::string lang(v, std::min<size_t>(2, std::strlen(v)));
    return lang == "ar" || lang == "he" || lang == "iw" || lang == "fa" || lang == "ur";
  }
  return false;
}

struct TEntity {
  const char16_t* name;
  const char16_t* text;
};

// The renderer's named entities, replaced together with "&amp;".
constexpr TEntity kNamedEntities[] = {
    {u"&quot;", u"\""}, {u"&sect;", u"\u00A7"}, {u"&permil;", u"\u2030"},
    {u"&reg;", u"\u00AE"}, {u"&copy;", u"\u00A9"}, {u"&para;", u"\u00B6"},
    {u"&trade;", u"\u2122"}, {u"&euro;", u"\u20AC"},
};

// Whether text at i is name, without regard to (ASCII) case.
bool EntityAt(const String& s, size_t i, StringView name) {
  // The position must not be past the end of the text, since the unsigned subtraction would wrap
  // around.
  if (s.size() - i < name.size()) return false;
  for (size_t k = 0; k < name.size(); ++k) {
    char16_t c = s[i + k];
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    char16_t n = name[k];
    if (n >= u'a' && n <= u'z') n = char16_t(n - 32);
    if (c != n) return false;
  }
  return true;
}

}  // namespace

// One pass: the "&" that "&amp;" leaves last is looked at again with the text after it, as it
// may start an entity ("&amp;quot;" gives a quote when amp is "&"). No other replacement can
// make an entity, so this is the text that replacing in any order ends with.
String ReplaceHtmlEntities(String s, const String& amp) {
  constexpr StringView kAmp = u"&amp;";
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] != u'&') {
      out.push_back(s[i++]);
      continue;
    }
    if (EntityAt(s, i, kAmp)) {
      out.append(amp, 0, amp.size() - 1);
      i += kAmp.size() - 1;
      s[i] = u'&';
      continue;
    }
    const TEntity* named = nullptr;
    for (const TEntity& e : kNamedEntities)
      if (EntityAt(s, i, e.name)) named = &e;
    // An unknown entity such as "&nbsp;" keeps its "&", and the rest follows as ordinary text.
    if (!named) {
      out.push_back(s[i++]);
      continue;
    }
    out += named->text;
    i += StringView(named->name).size();
  }
  return out;
}

// Returns false and leaves the text as it is when nothing matches.
bool ReplaceFirstIgnoreCase(const String& what, const String& with, String& text) {
  size_t at = FindIgnoreCase(what, text);
  if (at == String::npos) return false;
  text.replace(at, what.size(), with);
  return true;
}

String ReplaceAllIgnoreCase(const String& text, const String& what,
                            const String& with) {
  String out;
  size_t from = 0;
  // The search runs over the original text and resumes after the match, so inserted text is not
  // searched again, even if it contains the search text.
  for (size_t at; (at = FindIgnoreCase(what, text, from)) != String::npos; from = at + what.size())
    out.append(text, from, at - from).append(with);
  return out.append(text, from, String::npos);
}

// Positions are 1-based, so 0 can mean not found.
int PosIgnoreCase(const String& what, const String& text) {
  size_t at = FindIgnoreCase(what, text);
  return at == String::npos ? 0 : static_cast<int>(at) + 1;
}

// Unlike PosIgnoreCase this is case-sensitive; the 1-based position, or 0, is both stored and
// returned.
int FindAt(const String& what, const String& text, int& position) {
  size_t at = what.empty() ? String::npos : text.find(what);
  position = at == String::npos ? 0 : static_cast<int>(at) + 1;
  return position;
}

// Reads a leading number and ignores what follows: "12px" gives 12, "-$1F" gives -31, and text
// without digits gives 0. Spaces are skipped before the sign but not after it.
int IntOfText(const String& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int base = 10;
  if (i < text.size() && text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = std::numeric_limits<int>::max();
  for (; i < text.size(); ++i) {
    int d = HexDigit(text[i]);
    if (d < 0 || d >= base) break;
    // Capping at 2147483648, one above the largest int, keeps long digit strings from overflowing
    // and still lets a negative number reach the smallest int. A positive result is cut to
    // 2147483647 at the end.
    value = std::min(value * base + d, kLimit + 1);
  }
  if (negative) return static_cast<int>(-std::min(value, kLimit + 1));
  return static_cast<int>(std::min(value, kLimit));
}

String UnwrapHtmlPlaceholders(const String& text, bool firstOnly) {
  // One pass over the characters, those removed marked: a "<#" is looked for among the ones
  // left (a removed ">" can join a "<" and a "#"), from its "#" on after each one found, and
  // each takes the first ">" left after its "<".
  std::vector<bool> removed(text.size(), false);
  // Moves forward only, so the searches for ">" together cross the text once.
  size_t nextClose = 0;
  size_t previous = String::npos;  // the character left before i, when it may start a "<#"
  for (size_t i = 0; i < text.size(); ++i) {
    if (removed[i]) continue;
    if (text[i] == u'#' && previous != String::npos && text[previous] == u'<') {
      // The "<" and its ">" go, while the "#" stays: "a<#b>c" becomes "a#bc". For "<#<>#x>" the
      // first find takes the inner ">", which joins the second "<" to its "#", and the result is
      // "##x"; with firstOnly it is "#<#x>".
      removed[previous] = true;
      nextClose = std::max(nextClose, i);
      while (nextClose < text.size() && (removed[nextClose] || text[nextClose] != u'>'))
        ++nextClose;
      // Without a ">" left, just the "<" is removed.
      if (nextClose < text.size()) removed[nextClose++] = true;
      if (firstOnly) break;
      // Forgetting the removed "<" keeps the second "#" of "<##" from matching it again and taking
      // another ">".
      previous = String::npos;
      continue;
    }
    previous = i;
  }
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!removed[i]) out.push_back(text[i]);
  return out;
}

String LineBreaksToHtml(const String& text, bool toTags) {
  String out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // The carriage return alone stands for a break, so "\r\n" gives one "<BR>" and a lone "\n"
    // vanishes, joining its neighbours. Without toTags both characters are dropped.
    if (c == u'\n') continue;
    if (c == u'\r') {
      if (toTags) out += u"<BR>";
      continue;
    }
    out.push_back(c);
  }
  return out;
}

bool IsFolderPath(const String& path) { return !path.empty() && DirectoryExists(path); }

void DrawShellIcon(TCanvas& canvas, int x, int y, TSize& size, double scale, bool printScaling,
                   bool draw, bool large, const String& source) {
  int side = ShellIconSize(large);
  // Set before the early returns, so a measuring call gets the size too. It is the unscaled side,
  // even when the icon is drawn scaled.
  size = {side, side};
  if (!draw) return;
  int index = 0;
  // A number is a system icon index; anything else a file or folder.
  TPixelImage icon = TryStrToInt(source, index) ? ShellStockIcon(index, large) : ShellFileIcon(source, large);
  if (icon.Empty()) return;
  TRect r = Bounds(x, y, side, side);
  if (printScaling)
    r = {x, y, x + static_cast<int>(std::nearbyint(side * scale)),
         y + static_cast<int>(std::nearbyint(side * scale))};
  DrawImageBlended(canvas, r, icon);
}

void FillGradientSteps(TCanvas& canvas, TColor fromColour, TColor toColour, bool horizontal,
                       const TRect& r, int steps, TColor frameColour) {
  // Guards the divisions by steps below.
  if (steps <= 0) steps = 1;
  TColorRef from = ColorToRGB(fromColour), to = ColorToRGB(toColour);
  double band = (horizontal ? r.Width() : r.Height()) / static_cast<double>(steps);
  // One colour byte of band i; shifts 0, 8 and 16 pick red, green and blue. As i stops at steps -
  // 1, the target colour itself is not reached: from 0 to 200 in 4 steps gives 0, 50, 100 and 150.
  auto channel = [&](int shift, int i) {
    int f = (from >> shift) & 0xFF, t = (to >> shift) & 0xFF;
    return f + static_cast<int>(std::nearbyint(i * double(t - f) / steps));
  };
  // The pen takes the colour of the brush, so the outline of a rectangle blends into its band. The
  // caller's pen and brush settings are not put back.
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  for (int i = 0; i < steps; ++i) {
    TColor c = static_cast<TColor>(RGB(channel(0, i), channel(8, i), channel(16, i)));
    canvas.Pen().SetColor(c);
    canvas.Brush().SetColor(c);
    int start = static_cast<int>(std::nearbyint(i * band));
    // The extra pixel closes gaps left by rounding, and the next band paints over any overlap.
    // With 10 pixels in 4 steps, band is 2.5, the starts are 0, 2, 5 and 8, and the ends 3, 5, 8
    // and 11, the last cut to 10.
    int end = start + static_cast<int>(band) + 1;
    if (horizontal)
      canvas.Rectangle(r.Left + start, r.Top, std::min(r.Left + end, r.Right), r.Bottom);
    else
      canvas.Rectangle(r.Left, r.Top + start, r.Right, std::min(r.Top + end, r.Bottom));
  }
  if (frameColour != clNone) {
    // A clear brush leaves the gradient visible inside the frame.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Pen().SetColor(frameColour);
    canvas.Rectangle(r);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  }
}

void DrawBitmapStretched(TCanvas& canvas, const TRect& r, const TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  canvas.RequireHandle().StretchBlt(r.Left, r.Top, r.Width(), r.Height(), bitmap.Image(), 0, 0,
                                    bitmap.Width(), bitmap.Height(), SRCCOPY);
  // StretchBlt goes straight to the handle, past the canvas's own drawing methods, so the change
  // is reported here.
  canvas.Changed();
}

void SelectRotatedFont(TCanvas& canvas, int angle, TRotatedFont& saved) {
  // Saved at the first rotation only, so after several angles in a row the restore still returns
  // to the orientation before them.
  if (!saved.Active) {
    saved.Active = true;
    saved.Orientation = canvas.Font().Orientation();
  }
  // Font orientation counts tenths of a degree: 90 becomes 900.
  canvas.Font().SetOrientation(angle * 10);
}

void RestoreRotatedFont(TCanvas& canvas, TRotatedFont& saved) {
  if (!saved.Active) return;
  canvas.Font().SetOrientation(saved.Orientation);
  // Clearing the record makes a second restore do nothing and lets the next rotation save afresh.
  saved = TRotatedFont{};
}

unsigned ApplyBiDiFlags(unsigned flags, bool rightToLeft) {
  if (!rightToLeft || !MiddleEastLocale()) return flags;
  // Mirrors the alignment: right becomes left, which is the absence of a flag, left becomes right,
  // and centred text stays centred.
  if (flags & DT_RIGHT) flags &= ~unsigned(DT_RIGHT);
  else if (!(flags & DT_CENTER)) flags |= DT_RIGHT;
  return flags | DT_RTLREADING;
}

String HtmlToPlainText(const String& text) {
  String s = text;
  // Breaks must be converted before the loop below drops all tags. Only these exact forms count,
  // in either case; "<BR/>" is removed without a line break.
  s = ReplaceAllIgnoreCase(s, u"<BR>", u"\r\n");
  s = ReplaceAllIgnoreCase(s, u"<HR>", u"\r\n");
  // RemoveBlocks is case-sensitive, hence one call for each case. The blocks go before the tags,
  // as their content would otherwise stay in the text.
  s = RemoveBlocks(s, u"<z>", u"</z>");
  s = RemoveBlocks(s, u"<Z>", u"</Z>");
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'<') {
      size_t close = s.find(u'>', i + 1);
      // A "<" that is not closed is not a tag, so the rest of the text is kept as it stands.
      // Entities are not decoded here.
      if (close == String::npos) {
        out.append(s, i, String::npos);
        break;
      }
      i = close;
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}
