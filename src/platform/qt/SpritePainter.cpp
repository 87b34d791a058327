/*
 * Turns SVG files into pixmaps at device resolution and draws frames of sprites with them. The
 * first time Paint meets a family it takes the pixmap from Picture, converts it to an image and
 * measures its inked part; later frames copy just that part. Nothing here empties these caches, so
 * a family keeps the template size it had at first use. Paint draws in the order given, so
 * SortBackToFront has to run before it on an unsorted frame.
 */
#include "platform/qt/SpritePainter.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace brakmoor::qt {

SpritePainter::SpritePainter(std::vector<QString> pictures, int twipsPerPixel,
                             qreal devicePixelRatio)
    : pictures_(std::move(pictures)), twipsPerPixel_(twipsPerPixel), ratio_(devicePixelRatio) {
  // One null entry per picture from the start: a family id indexes all three, and references into
  // them stay valid because they are not resized again.
  cache_.resize(pictures_.size());
  images_.resize(pictures_.size());
  inked_.resize(pictures_.size());
}

namespace {
// The smallest rectangle holding every pixel of the image that is not wholly transparent.
QRect InkedRect(const QImage &image) {
  // The edges start inside out, so the first inked pixel sets all four; a right edge still at -1
  // means none was found. Rows are read as 32-bit pixels, so the image must be in such a format.
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(row[x]) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

QPixmap SpritePainter::Render(const QString &svgPath, QSizeF logicalSize, qreal ratio) {
  const QSize device(std::max(1, static_cast<int>(std::lround(logicalSize.width() * ratio))),
                     std::max(1, static_cast<int>(std::lround(logicalSize.height() * ratio))));
  QPixmap pixmap(device);
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(svgPath);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, device.width(), device.height()));
  painter.end();
  // Set only after painting: until then the painter's units are device pixels, as the target
  // rectangle expects.
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

QSize SpritePainter::BackdropSize(QSize own, QSize cover) {
  // A picture without a size of its own cannot be scaled evenly and takes the screen's.
  if (own.width() <= 0 || own.height() <= 0) {
    return cover.expandedTo(QSize(1, 1));
  }
  // The larger ratio wins and never shrinks the picture: 800x600 on 1920x1080 gives 2.4 and 1.8,
  // so 1920x1440.
  const double scale = std::max({1.0, static_cast<double>(cover.width()) / own.width(),
                                 static_cast<double>(cover.height()) / own.height()});
  // Never a pixel short of the screen on either side, whatever the rounding.
  return QSize(std::max(cover.width(), static_cast<int>(std::lround(own.width() * scale))),
               std::max(cover.height(), static_cast<int>(std::lround(own.height() * scale))));
}

QPixmap SpritePainter::RenderBackdrop(const QString &svgPath, QSize cover, qreal ratio) {
  QSvgRenderer renderer(svgPath);
  const QSize size = BackdropSize(renderer.defaultSize(), cover);
  QImage image(std::max(1, static_cast<int>(std::lround(size.width() * ratio))),
               std::max(1, static_cast<int>(std::lround(size.height() * ratio))),
               QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
  painter.end();
  QPixmap pixmap = QPixmap::fromImage(std::move(image));
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

const QPixmap &SpritePainter::Picture(const SpriteWorld &world, int family) {
  // Throws std::out_of_range for an unknown family, a negative one included.
  QPixmap &cached = cache_.at(static_cast<std::size_t>(family));
  if (cached.isNull()) {
    const QSizeF size(world.TemplateWidth(family) / twipsPerPixel_,
                      world.TemplateHeight(family) / twipsPerPixel_);
    cached = Render(pictures_.at(static_cast<std::size_t>(family)), size, ratio_);
  }
  return cached;
}

void SpritePainter::SortBackToFront(std::vector<DrawnSprite> &frame) {
  std::sort(frame.begin(), frame.end(),
            [](const DrawnSprite &a, const DrawnSprite &b) { return a.z < b.z; });
}

void SpritePainter::Paint(QPainter &painter, const SpriteWorld &world,
                          const std::vector<DrawnSprite> &frame) {
  // Each sprite lands on whole device pixels: the picture is copied and blended without
  // resampling, the fastest way through the raster engine for thousands of small pictures.
  const double scale = ratio_ / twipsPerPixel_;
  for (const DrawnSprite &sprite : frame) {
    const auto family = static_cast<std::size_t>(sprite.ref.family);
    // Checked before any indexing: a sprite whose family has no picture is skipped.
    if (sprite.ref.family < 0 || family >= pictures_.size()) {
      continue;
    }
    QImage &image = images_[family];
    if (image.isNull()) {
      image = Picture(world, sprite.ref.family)
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio_);
      inked_[family] = InkedRect(image);
    }
    const QRect &inked = inked_[family];
    if (inked.isEmpty()) {
      continue;
    }
    // The corner is rounded before the inked offset is added. With ratio 1.5 and 15 twips per
    // pixel, Left 1234 gives 123.4, so 123; an offset of 2 makes 125, passed as 83.33 logical
    // pixels, which a painter of the same ratio maps back to 125.
    painter.drawImage(QPointF((std::round(sprite.Left * scale) + inked.x()) / ratio_,
                              (std::round(sprite.Top * scale) + inked.y()) / ratio_),
                      image, inked);
  }
}

} // namespace brakmoor::qt
