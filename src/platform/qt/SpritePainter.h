#pragma once

#include "platform/SpriteWorld.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace brakmoor::qt {

// Renders each family's SVG picture once, at its size in twips on this screen, and paints a
// sprite world with those pixmaps in z-order.
class SpritePainter {
public:
  // pictures: one resource path per family id, in family order.
  SpritePainter(std::vector<QString> pictures, int twipsPerPixel, qreal devicePixelRatio);

  // Paints a frame's sprites, given back to front, at their drawn places.
  void Paint(QPainter &painter, const SpriteWorld &world, const std::vector<DrawnSprite> &frame);
  // Sorts a frame's sprites back to front.
  static void SortBackToFront(std::vector<DrawnSprite> &frame);
  const QPixmap &Picture(const SpriteWorld &world, int family);

  // Renders an SVG at a size in logical pixels for this device pixel ratio.
  static QPixmap Render(const QString &svgPath, QSizeF logicalSize, qreal devicePixelRatio);
  // Renders an SVG over black, without an alpha channel: a backdrop that is copied to the screen
  // from its top-left corner rather than blended. Its size is the picture's own, scaled up
  // evenly where needed so that it covers `cover` (logical pixels): a larger screen is never
  // left partly black.
  static QPixmap RenderBackdrop(const QString &svgPath, QSize cover, qreal devicePixelRatio);
  // The backdrop's size in logical pixels for a picture of size `own` on a screen `cover`.
  static QSize BackdropSize(QSize own, QSize cover);

private:
  std::vector<QString> pictures_;
  std::vector<QPixmap> cache_;
  // The same pictures as images, drawn without a lookup each time, and the part of each that is
  // not wholly transparent: the clear margins are never blended.
  std::vector<QImage> images_;
  std::vector<QRect> inked_;
  int twipsPerPixel_;
  qreal ratio_;
};

} // namespace brakmoor::qt
