// The edit's password character: the text is shown masked and is neither copied nor cut.
#include "platform/windows/Clipboard.h"
#include "platform/windows/Edit.h"

#include <gtest/gtest.h>

// Paints an edit holding pw1 under a mask character and one holding three real stars, compares
// them pixel by pixel, then checks that copy and cut leave clipboard and text alone until the mask
// is set back to 0, when copying works again.
TEST(EditPassword, ShowsTheMaskAndKeepsTheTextFromTheClipboard) {
  TCustomEdit secret, stars;
  secret.SetText(u"pw1");
  secret.SetPasswordChar(u'*');
  stars.SetText(u"***");
  TPixelImage a = secret.PaintToImage(), b = stars.PaintToImage();
  ASSERT_EQ(a.Width(), b.Width());
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(secret.Text(), u"pw1");

  SetClipboardText(u"before");
  secret.SelectAll();
  secret.CopyToClipboard();
  secret.CutToClipboard();
  EXPECT_EQ(ClipboardText(), u"before");
  EXPECT_EQ(secret.Text(), u"pw1");
  secret.SetPasswordChar(0);
  secret.SelectAll();
  secret.CopyToClipboard();
  EXPECT_EQ(ClipboardText(), u"pw1");
}
