// The line renderers of the three mini-HTML builds, one line at a time: what each build's line
// does differently with the same text.
#include "controls/foundation/HtmlRenderer_p.h"

#include "GdipTestUtil.h"

#include <gtest/gtest.h>

namespace {

using TLineRenderer = void (*)(HtmlLineState&, THtmlPass, const String&, size_t&, size_t,
                               const TRect&, HtmlLineMetrics&);

// One call's state on a 300 x 40 line, as the builds' entry points set it up; the GDI+ build
// measures on a surface and keeps only its fonts on the canvas.
struct TLineProbe {
  TGdipSurface surface{300, 40};
  TCanvas fonts;
  String href, plain, focus, title;
  int extentX = 0, hitIndex = -1;
  TRect hitRect;
  HtmlLineState st;

  TLineProbe(bool ex, bool gdip, int hitX = -1, int hitY = -1)
      : st{gdip ? fonts : surface.bitmap.Canvas(), {0, 0, 300, 40}, nullptr, hitX, hitY, -1, -1,
           0, false, false, true, false, true, 1.0, clBlue, clNone, clNone, clGray, nullptr,
           nullptr, 0, href, plain, focus, extentX, hitIndex, hitRect} {
    st.Ex = ex;
    if (ex) st.AnchorTitle = &title;
    if (gdip) st.Gdip = surface.g.get();
  }
  // Measures text as one line; answers its width.
  HtmlLineMetrics Measure(TLineRenderer render, const String& text) {
    HtmlLineMetrics m;
    m.Height = st.GhHeight();
    size_t pos = 0;
    render(st, THtmlPass::Measure, text, pos, text.size(), {0, 0, 300, 40}, m);
    EXPECT_EQ(pos, text.size());
    return m;
  }
};

}  // namespace

TEST(HtmlLineRenderers, TheGridsLineHasNoLineOffsetAndNoExtraExtent) {
  struct Case {
    const char* name;
    TLineRenderer render;
    bool ex;
    int offset, extra;
  } cases[] = {
      {"GDI", RenderHtmlLine, false, 20, 2},
      {"grid", RenderHtmlLineEx, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLineProbe plain(c.ex, false), offset(c.ex, false);
    const int w = plain.Measure(c.render, u"ab").Width;
    ASSERT_GT(w, 0);
    EXPECT_EQ(offset.Measure(c.render, u"<OF X=\"20\">ab").Width, w + c.offset);
    EXPECT_EQ(plain.extentX, w + c.extra);
  }
}

TEST(HtmlLineRenderers, AnchorHitsBelowTheTextBandAndTitles) {
  const String text = u"<A HREF=\"go\" TITLE=\"tip\">link</A>";
  struct Case {
    const char* name;
    TLineRenderer render;
    bool ex, gdip;
    int hitY;
    String href, title;
  } cases[] = {
      {"GDI, below the text", RenderHtmlLine, false, false, 35, u"go", u""},
      {"grid, with its title", RenderHtmlLineEx, true, false, 35, u"go", u"tip"},
      {"GDI+, on the text band", GDIPRenderHtmlLine, false, true, 5, u"go", u""},
      {"GDI+, below the text band", GDIPRenderHtmlLine, false, true, 35, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLineProbe probe(c.ex, c.gdip, 3, c.hitY);
    HtmlLineMetrics m = probe.Measure(c.render, text);
    EXPECT_TRUE(m.TextHit) << "the point is over the anchor's text";
    EXPECT_EQ(probe.href, c.href);
    EXPECT_EQ(probe.title, c.title);
    EXPECT_EQ(probe.plain, u"link");
  }
}
