// The benchmark peer over QPainter.
#include "platform/gdi/CompositePeer.h"

#include "platform/image/PixelImage_p.h"

#include <QPainter>

void CompositeWithPainter(TPixelImage& target, std::uint32_t background, const std::vector<TCompositeItem>& items) {
  if (target.Empty()) return;
  QPainter p(&QImageOf(target));
  p.fillRect(QRect(0, 0, target.Width(), target.Height()), QColor::fromRgba(background));
  for (const TCompositeItem& item : items) {
    QRect dest(item.Dest.Left, item.Dest.Top, item.Dest.Width(), item.Dest.Height());
    // Set for each item because the painter keeps it for later draws; it multiplies the alpha of
    // Fill.
    p.setOpacity(item.Opacity);
    // An empty image is treated like null: Fill is painted, which at its default 0 changes
    // nothing.
    if (item.Image && !item.Image->Empty())
      p.drawImage(dest, QImageOf(*item.Image));
    else
      p.fillRect(dest, QColor::fromRgba(item.Fill));
  }
}
