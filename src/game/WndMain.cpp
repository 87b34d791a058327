#include "game/WndMain.h"

#include "game/Game.h"
#include "game/GameKeys.h"
#include "game/Players.h"
#include "game/Sprites.h"
#include "platform/FramePacer.h"
#include "platform/SpriteGlide.h"
#include "platform/qt/PlayWindow.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WaylandPointerLock.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace brakmoor {

namespace {
// One picture per family, in family order.
std::vector<QString> FamilyPictures() {
  std::vector<QString> pictures(kFamilyCount);
  pictures[kUnit0] = ":/art/unit0.svg";
  pictures[kUnit1] = ":/art/unit1.svg";
  pictures[kPlExpl] = ":/art/plexpl.svg";
  for (int t = 0; t < 5; ++t) {
    pictures[static_cast<std::size_t>(kPicEnemy1 + t)] = QString(":/art/enemy%1.svg").arg(t + 1);
  }
  pictures[kEnExpl] = ":/art/enexpl.svg";
  pictures[kPlLaser] = ":/art/pllaser.svg";
  pictures[kEnLaser] = ":/art/enlaser.svg";
  pictures[kEnMissile] = ":/art/enmissile.svg";
  return pictures;
}

// The screen's own refresh period in ms, as a fraction; 60 Hz where it gives no rate.
double FramePeriodMs() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  const qreal rate = screen != nullptr ? screen->refreshRate() : 0;
  return 1000.0 / (rate >= 20 && rate <= 1000 ? rate : 60.0);
}

qreal ScreenRatio() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

// Rendered once, large enough to cover this screen.
QPixmap BackgroundPicture(const Screen &screen, QSize atLeast = QSize()) {
  return qt::SpritePainter::RenderBackdrop(
      QStringLiteral(":/art/background.svg"),
      QSize(screen.WidthPixels(), screen.HeightPixels()).expandedTo(atLeast), ScreenRatio());
}
} // namespace

WndMain::WndMain(Game &game, PlayerControl &players, SpriteWorld &sprites, const SpriteGlide &glide,
                 FramePacer &motion, const Screen &screen, qt::QtKeyboard &keyboard)
    : WindowOf(nullptr, Qt::Window | Qt::FramelessWindowHint), game_(game), players_(players),
      sprites_(sprites), glide_(glide), motion_(motion), screen_(screen), keyboard_(keyboard),
      painter_(FamilyPictures(), screen.TwipsPerPixel(), ScreenRatio()),
      background_(BackgroundPicture(screen)) {
  setWindowTitle(QString::fromLatin1(kCaption));
  setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted: no flicker from erasing
  setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true); // motion without a button moves the ship too
  const QPixmap pointer =
      qt::SpritePainter::Render(QStringLiteral(":/art/pointer.svg"), QSizeF(32, 32), ScreenRatio());
  setCursor(QCursor(pointer, 16, 16));
  setGeometry(0, 0, screen.WidthPixels(), screen.HeightPixels());
  sprites.SetChangeListener([this] {
    if (!repaintPending_) {
      repaintPending_ = true;
      // While frames run, the next one shows the change: no picture of its own in between.
      if (!framesOn_) {
        QMetaObject::invokeMethod(
            this, [this] { RepaintFrame(false); }, Qt::QueuedConnection);
      }
    }
  });
  motion.SetFramePeriod(FramePeriodMs());
  compositorFrames_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  frameTimer_.onFrame = [this] { NextFrame(); };
  motion.onTick = [this] { StartFrames(); };
  if (compositorFrames_) {
    pointerLock_ = std::make_unique<qt::WaylandPointerLock>();
    if (!pointerLock_->Available()) {
      pointerLock_.reset();
    } else {
      pointerLock_->onMotion = [this](double dx, double dy) {
        pointerX_ = std::clamp(pointerX_ + dx, 0.0, static_cast<double>(width() - 1));
        pointerY_ = std::clamp(pointerY_ + dy, 0.0, static_cast<double>(height() - 1));
        const float tpp = static_cast<float>(screen_.TwipsPerPixel());
        // The rules may put the pointer back on a centre line (PlacePointer) from inside.
        players_.MouseMove(static_cast<float>(pointerX_) * tpp,
                           static_cast<float>(pointerY_) * tpp);
      };
    }
  }
  if (const QByteArray log = qgetenv("BRAKMOOR_FRAME_LOG"); !log.isEmpty()) {
    frameLog_ = std::fopen(log.constData(), "w");
    if (frameLog_ != nullptr) {
      std::setvbuf(frameLog_, nullptr, _IOLBF, 0); // whole lines even when the game is killed
    }
  }
}

void WndMain::PlacePointer(int xPixels, int yPixels) {
  pointerX_ = xPixels;
  pointerY_ = yPixels;
}

void WndMain::hideEvent(QHideEvent *event) {
  if (pointerLock_ != nullptr) {
    pointerLock_->Unlock();
  }
  QWidget::hideEvent(event);
}

WndMain::~WndMain() {
  if (frameLog_ != nullptr) {
    std::fclose(frameLog_);
  }
}

void WndMain::LogFrame() {
  if (frameLog_ != nullptr) {
    std::fprintf(frameLog_, "%.3f\n", motion_.Now());
  }
}

void WndMain::StartFrames() {
  if (!motion_.FramesWanted()) {
    return;
  }
  // An update asked for while the window was hidden may never come: ask again.
  if (!framesOn_ || compositorFrames_) {
    framesOn_ = true;
    ScheduleFrame();
  }
}

void WndMain::ScheduleFrame() {
  if (compositorFrames_ && windowHandle() != nullptr) {
    windowHandle()->requestUpdate();
  } else {
    const double now = motion_.Now();
    frameTimer_.StartIn(motion_.NextFrameAt(now) - now);
  }
}

void WndMain::NextFrame() {
  // Asked before the paint: the frames stop only after one that showed the tick's own places,
  // never on one drawn a moment short of them.
  const bool settled = !motion_.FramesWanted();
  RepaintFrame(true);
  LogFrame();
  if (!settled) {
    ScheduleFrame();
  } else {
    framesOn_ = false; // the last frame showed the tick's places: nothing moves until the next
  }
}

// The compositor wants a frame: the game window's Qt window hears it first.
bool WndMain::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::UpdateRequest && watched == windowHandle() && framesOn_) {
    NextFrame();
  }
  return false;
}

void WndMain::Show() {
  qt::ShowPlayWindow(*this, screen_);
  if (compositorFrames_ && windowHandle() != nullptr) {
    windowHandle()->removeEventFilter(this); // installed once, however often shown
    windowHandle()->installEventFilter(this);
  }
  if (pointerLock_ != nullptr && windowHandle() != nullptr) {
    // The kept pointer starts where the pointer was last seen.
    const QPoint at = mapFromGlobal(QCursor::pos());
    pointerX_ = std::clamp(at.x(), 0, std::max(width() - 1, 0));
    pointerY_ = std::clamp(at.y(), 0, std::max(height() - 1, 0));
    pointerLock_->Lock(*windowHandle());
  }
  raise();
  activateWindow();
  setFocus();
}

void WndMain::RepaintFrame(bool paced) {
  repaintPending_ = false;
  sprites_.AcknowledgeChanges();
  constexpr std::size_t kMostRects = 256; // beyond this a whole repaint is cheaper
  const float tpp = static_cast<float>(screen_.TwipsPerPixel());
  std::vector<DrawnSprite> frame = glide_.Frame(sprites_, motion_.Alpha());
  std::vector<Drawn> now;
  now.reserve(frame.size());
  for (const DrawnSprite &sprite : frame) {
    // Whole pixels around the sprite's place, one more on each side for smoothing.
    const int left = static_cast<int>(std::floor(sprite.Left / tpp)) - 1;
    const int top = static_cast<int>(std::floor(sprite.Top / tpp)) - 1;
    const int right = static_cast<int>(std::ceil((sprite.Left + sprite.Width) / tpp)) + 1;
    const int bottom = static_cast<int>(std::ceil((sprite.Top + sprite.Height) / tpp)) + 1;
    now.push_back(Drawn{sprite.ref, QRect(QPoint(left, top), QPoint(right, bottom)), sprite.z});
  }
  // Both lists are in sprite order: walk them side by side and keep what differs.
  std::vector<QRect> changed;
  const auto before = [](const SpriteRef &a, const SpriteRef &b) {
    return a.family != b.family ? a.family < b.family : a.instance < b.instance;
  };
  std::size_t i = 0;
  std::size_t j = 0;
  while ((i < drawn_.size() || j < now.size()) && changed.size() <= kMostRects) {
    if (j == now.size() || (i < drawn_.size() && before(drawn_[i].ref, now[j].ref))) {
      changed.push_back(drawn_[i++].rect); // gone
    } else if (i == drawn_.size() || before(now[j].ref, drawn_[i].ref)) {
      changed.push_back(now[j++].rect); // new
    } else {
      if (drawn_[i].rect != now[j].rect || drawn_[i].z != now[j].z) {
        changed.push_back(drawn_[i].rect);
        changed.push_back(now[j].rect);
      }
      ++i;
      ++j;
    }
  }
  drawn_ = std::move(now);
  qt::SpritePainter::SortBackToFront(frame);
  frame_ = std::move(frame);
  if (changed.empty()) {
    return;
  }
  QRegion region;
  if (changed.size() > kMostRects) {
    region = rect();
  } else {
    for (const QRect &r : changed) {
      region += r;
    }
  }
  // A paced frame goes to the screen at once; a change between frames waits for the event loop.
  if (paced && isVisible()) {
    repaint(region);
  } else {
    update(region);
  }
}

void WndMain::paintEvent(QPaintEvent *event) {
  if (repaintPending_) {
    RepaintFrame(
        false); // a paint before the queued frame (an expose, a grab) shows the world as it is
  }
  QPainter painter(this);
  // The backdrop goes in one blit per changed rectangle: a single blit of the whole picture under
  // a clip region of a few hundred small rectangles costs far more (Qt splits it over threads).
  const qreal ratio = background_.devicePixelRatio();
  const QRect backdrop(QPoint(0, 0), (QSizeF(background_.size()) / ratio).toSize());
  for (const QRect &r : event->region()) {
    const QRect shown = r & backdrop;
    if (shown != r) {
      painter.fillRect(r, Qt::black);
    }
    if (!shown.isEmpty()) {
      painter.drawPixmap(
          shown, background_,
          QRectF(QPointF(shown.topLeft()) * ratio, QSizeF(shown.size()) * ratio).toRect());
    }
  }
  painter.setClipRegion(event->region());
  painter_.Paint(painter, sprites_, frame_);
}

void WndMain::keyPressEvent(QKeyEvent *event) {
  GameKeyEvent(game_, keyboard_, qt::QtKeyboard::KeyName(event->key()), true,
               event->isAutoRepeat());
}

void WndMain::keyReleaseEvent(QKeyEvent *event) {
  GameKeyEvent(game_, keyboard_, qt::QtKeyboard::KeyName(event->key()), false,
               event->isAutoRepeat());
}

void WndMain::mouseMoveEvent(QMouseEvent *event) {
  // The window covers the screen: its coordinates are the screen's, in twips for the rules.
  const float tpp = static_cast<float>(screen_.TwipsPerPixel());
  const QPointF at = event->position();
  if (pointerLock_ != nullptr) {
    // A mouse plugged in after the window was shown: its pointer is locked from its first motion.
    if (isVisible() && windowHandle() != nullptr) {
      pointerLock_->Lock(*windowHandle());
    }
    // Once its relative motion comes, that motion steers: the pointer's place stops at an edge.
    if (pointerLock_->Moving()) {
      return;
    }
  }
  pointerX_ = at.x();
  pointerY_ = at.y();
  players_.MouseMove(static_cast<float>(at.x()) * tpp, static_cast<float>(at.y()) * tpp);
}

void WndMain::mousePressEvent(QMouseEvent *) { players_.MouseDown(); }

void WndMain::focusOutEvent(QFocusEvent *event) {
  keyboard_.Clear();
  QWidget::focusOutEvent(event);
}

void WndMain::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const QSize drawn = (QSizeF(background_.size()) / background_.devicePixelRatio()).toSize();
  if (width() > drawn.width() || height() > drawn.height()) {
    background_ = BackgroundPicture(screen_, size());
    update();
  }
}

void WndMain::changeEvent(QEvent *event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
    keyboard_.Clear();
  }
  QWidget::changeEvent(event);
}

} // namespace brakmoor
