#include "app/FullScreenView.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "markup/AppConfigXml.h"
#include "photos/qt/QtBitmap.h"
#include "photos/view/Image.h"
#include "photos/view/ImageOwnerBase.h"

GB_MODULE(FullScreenView)

namespace {

// Used when the window system names no screen (a display that went away).
constexpr QSize kFallbackScreen(1920, 1080);
// Space between the button bar and the bottom edge.
constexpr int kBarMargin = 24;

bool IsShownPhoto(const cImage* photo) { return IsPhoto(photo) && !photo->IsHidden(); }

QPushButton* BarButton(QWidget* bar, const char* name, const QString& text) {
  auto* button = new QPushButton(text, bar);
  button->setObjectName(QString::fromLatin1(name));
  // Space belongs to the slideshow and the arrows to the photos: a focused button would take them.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

cFullScreenView::cFullScreenView(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), decoder_(std::make_unique<cPhoto>()) {
  setObjectName(QStringLiteral("FullScreenView"));
  setWindowTitle(QStringLiteral("Glimmerbox"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);

  slideshow_ = new QTimer(this);
  slideshow_->setObjectName(QStringLiteral("FullScreenSlideshowTimer"));
  connect(slideshow_, &QTimer::timeout, this, &cFullScreenView::Advance);

  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("FullScreenBar"));
  bar->setStyleSheet(
      QStringLiteral("QFrame#FullScreenBar { background-color: rgba(0, 0, 0, 160); border-radius: 6px; }"
                     "QLabel { color: white; }"));
  auto* layout = new QHBoxLayout(bar);
  caption_ = new QLabel(bar);
  caption_->setObjectName(QStringLiteral("FullScreenCaption"));
  layout->addWidget(caption_, 1);
  auto* previous = BarButton(bar, "FullScreenPrevious", QStringLiteral("Previous"));
  auto* next = BarButton(bar, "FullScreenNext", QStringLiteral("Next"));
  play_ = BarButton(bar, "FullScreenSlideshow", QString());
  auto* leave = BarButton(bar, "FullScreenClose", QStringLiteral("Close (Esc)"));
  layout->addWidget(previous);
  layout->addWidget(next);
  layout->addWidget(play_);
  layout->addWidget(leave);
  connect(previous, &QPushButton::clicked, this, [this] { Step(-1); });
  connect(next, &QPushButton::clicked, this, [this] { Step(1); });
  connect(play_, &QPushButton::clicked, this, [this] { SetSlideshow(!SlideshowRunning()); });
  connect(leave, &QPushButton::clicked, this, &cFullScreenView::Close);
  bar_ = bar;
  UpdateBar();
  hide();
}

cFullScreenView::~cFullScreenView() = default;

bool cFullScreenView::Open(cImageOwnerBase& collection, bool slideshow) {
  if (collection.ActiveIndex() < 0) return false;
  collection_ = &collection;
  shown_file_.clear();
  DebugLog().WriteLine(u"Full Screen");
  Refresh();
  SetSlideshow(slideshow);
  // Without a window manager the full-screen state alone leaves the window at its old size.
  if (const QScreen* where = parentWidget() != nullptr ? parentWidget()->screen() : screen())
    setGeometry(where->geometry());
  showFullScreen();
  raise();
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
  return true;
}

void cFullScreenView::Close() {
  if (!IsOpen()) return;
  slideshow_->stop();
  collection_ = nullptr;
  shown_file_.clear();
  frame_ = QImage();
  failure_.clear();
  hide();
  DebugLog().WriteLine(u"Full Screen closed");
  emit Closed();
}

void cFullScreenView::Step(int steps) {
  if (!IsOpen()) return;
  (void)collection_->Navigate(steps, 0);
  // A photo chosen by hand gets its full time before the slideshow moves on.
  if (SlideshowRunning()) slideshow_->start();
  Refresh();
}

void cFullScreenView::Advance() {
  if (!IsOpen()) return;
  const int before = collection_->ActiveIndex();
  (void)collection_->Navigate(1, 0);
  if (collection_->ActiveIndex() == before) {
    // Past the last visible photo the show starts over.
    for (int i = 0; i < collection_->Count(); ++i) {
      cImage* photo = collection_->PhotoAt(i);
      if (!IsShownPhoto(photo)) continue;
      if (i != before) {
        (void)collection_->MakeActive(photo);
        (void)collection_->ScrollTo(photo);
      }
      break;
    }
  }
  Refresh();
}

void cFullScreenView::SetSlideshow(bool running) {
  if (running && IsOpen()) {
    // Read each time: the interval may have been changed in the configuration meanwhile.
    slideshow_->start(AppConfig().SlideshowIntervalMs());
  } else {
    slideshow_->stop();
  }
  UpdateBar();
}

bool cFullScreenView::SlideshowRunning() const { return slideshow_->isActive(); }

void cFullScreenView::Refresh() {
  if (!IsOpen()) return;
  // A photo that cannot be read stays on screen as a message; only an empty collection (or one
  // whose photos are all hidden) ends the view.
  if (collection_->ActiveIndex() < 0) {
    Close();
    return;
  }
  cImage* photo = collection_->ActivePhoto();
  if (photo->FileName() != shown_file_) Load(photo);
  UpdateBar();
  update();
}

void cFullScreenView::Load(cImage* photo) {
  const QSize screen = ScreenPixels();
  // A photo turned by a quarter is stored sideways: its box is the screen turned the same way.
  const i32 orientation = photo->Orientation();
  const bool quarterTurn = orientation >= 5 && orientation <= 8;
  const int boxWidth = quarterTurn ? screen.height() : screen.width();
  const int boxHeight = quarterTurn ? screen.width() : screen.height();
  frame_ = QImage();
  failure_.clear();
  shown_file_ = photo->FileName();
  const auto* bitmap = dynamic_cast<const cQtBitmap*>(&decoder_->Bitmap());
  if (bitmap != nullptr && decoder_->LoadScaledFromFile(photo->FileName(), boxWidth, boxHeight) >= 0) {
    (void)photo->ApplyOrientationTo(*decoder_);
    frame_ = bitmap->Image();
  }
  if (frame_.isNull()) {
    failure_ = QStringLiteral("Cannot show %1: its picture could not be read (the file may be damaged or gone).")
                   .arg(QString::fromStdU16String(ShownPath(shown_file_)));
    DebugLog().WriteLine(u"Full Screen: cannot read " + shown_file_);
  }
}

void cFullScreenView::UpdateBar() {
  QString caption;
  QString tooltip;
  if (IsOpen()) {
    int position = 0;
    int visible = 0;
    for (int i = 0; i < collection_->Count(); ++i) {
      // The photo on screen counts even when it turned out unreadable.
      const bool onScreen = i == collection_->ActiveIndex();
      if (!onScreen && !IsShownPhoto(collection_->PhotoAt(i))) continue;
      ++visible;
      if (onScreen) position = visible;
    }
    // The name is what a viewer reads; the folder (which tells repeated camera names apart) is in
    // the tooltip.
    const QString path = QString::fromStdU16String(ShownPath(shown_file_));
    caption = QStringLiteral("%1    %2 of %3").arg(QFileInfo(path).fileName()).arg(position).arg(visible);
    tooltip = path;
  }
  caption_->setText(caption);
  caption_->setToolTip(tooltip);
  play_->setText(SlideshowRunning() ? QStringLiteral("Stop Slideshow (Space)") : QStringLiteral("Slideshow (Space)"));
  // While the show runs nothing covers the photo; stopping it brings the buttons back.
  bar_->setVisible(!SlideshowRunning());
  PlaceBar();
}

void cFullScreenView::PlaceBar() {
  const QSize hint = bar_->sizeHint();
  const int barWidth = std::min(width() - 2 * kBarMargin, std::max(hint.width(), width() / 2));
  bar_->setGeometry((width() - barWidth) / 2, height() - hint.height() - kBarMargin, std::max(barWidth, 1),
                    hint.height());
}

QSize cFullScreenView::ScreenPixels() const {
  const QScreen* where = parentWidget() != nullptr ? parentWidget()->screen() : screen();
  if (where == nullptr || where->geometry().isEmpty()) return kFallbackScreen;
  return where->geometry().size() * where->devicePixelRatio();
}

void cFullScreenView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
      Step(-1);
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
      Step(1);
      break;
    case Qt::Key_Space:
      SetSlideshow(!SlideshowRunning());
      break;
    case Qt::Key_Escape:
    case Qt::Key_F11:
      Close();
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void cFullScreenView::mouseDoubleClickEvent(QMouseEvent* event) {
  Close();
  event->accept();
}

void cFullScreenView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!frame_.isNull()) {
    // Fitted to the screen both ways: a small photo is enlarged as a large one is reduced.
    const QSize fitted = frame_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame_);
  } else if (!failure_.isEmpty()) {
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(kBarMargin, kBarMargin, -kBarMargin, -kBarMargin),
                     Qt::AlignCenter | Qt::TextWordWrap, failure_);
  }
}

void cFullScreenView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceBar();
}

void cFullScreenView::closeEvent(QCloseEvent* event) {
  // The window system's close (Alt+F4) leaves the view as Escape does; the view itself is only
  // hidden and serves the next time.
  Close();
  event->accept();
}
