// The benchmark peer over QTextDocument.
#include "platform/gdi/TextDocumentPeer.h"

#include "platform/image/PixelImage_p.h"

#include <QFont>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

// Lets QTextDocument parse and lay out the HTML, then measures that layout and, given a target
// that is not empty, draws the same layout into its pixels.
TSize RenderWithTextDocument(const String& html, const String& face, int pixelSize,
                             int textWidth, TPixelImage* target) {
  QTextDocument doc;
  QFont font(QString::fromStdU16String(face));
  font.setPixelSize(pixelSize);
  doc.setDefaultFont(font);
  doc.setHtml(QString::fromStdU16String(html));
  doc.setTextWidth(textWidth);
  QSizeF size = doc.size();
  if (target && !target->Empty()) {
    QPainter p(&QImageOf(*target));
    doc.drawContents(&p);
  }
  // Rounded up, so a laid-out width of 99.2 is reported as 100 and still holds the text.
  return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}
