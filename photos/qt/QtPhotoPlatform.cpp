#include "photos/qt/QtPhotoPlatform.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImageReader>
#include <QMenu>
#include <QPainter>

#include "foundation/CharString.h"
#include "foundation/Modules.h"
#include "photos/qt/QtBitmap.h"
#include "visual/qt/ControlCheckbox.h"
#include "visual/qt/ControlShape.h"
#include "visual/qt/DynamicClass.h"
#include "visual/qt/PaintSurface.h"
#include "visual/qt/PopupMenu.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(QtPhotoPlatform)

namespace {

cQtPhotoPlatform gQtPhotoPlatform;

QWidget* WidgetOf(const cVisibleBase* v) {
  return v != nullptr && v->Platform() != nullptr ? static_cast<QWidget*>(v->Platform()->Native()) : nullptr;
}

// The extensions QImageReader decodes, lower case, read once.
const QStringList& Formats() {
  static const QStringList formats = [] {
    QStringList out;
    for (const QByteArray& f : QImageReader::supportedImageFormats()) out << QString::fromLatin1(f).toLower();
    return out;
  }();
  return formats;
}

// Ends wheel events on a tile's picture once the tile has handled them: the window scrolls itself
// for its tiles, and the scroll box must not scroll a second time.
class cWheelEnd : public QObject {
 public:
  explicit cWheelEnd(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    event->accept();
    return true;
  }
};

// A popup menu that owns its QMenu when no widget does.
class cOwnedPopupMenu : public cControlPopupMenu {
 public:
  cOwnedPopupMenu(cVisibleBase* parent, QMenu* menu, bool owned) : cControlPopupMenu(parent, menu), owned_(owned) {}
  // The items' actions go with the menu; the items notice that through their guards.
  ~cOwnedPopupMenu() override {
    if (owned_) delete Menu();
  }

 private:
  bool owned_;
};

}  // namespace

std::unique_ptr<cBitmapBase> cQtPhotoPlatform::NewBitmap() { return std::make_unique<cQtBitmap>(); }

bool cQtPhotoPlatform::CanLoadExtension(std::u16string_view extension) const {
  if (extension.empty()) return false;
  return Formats().contains(QString::fromStdU16String(std::u16string(extension)).toLower());
}

std::u16string cQtPhotoPlatform::LoadablePatterns() const {
  std::u16string out;
  for (const QString& f : Formats()) {
    if (!out.empty()) out += u';';
    out += u"*." + f.toStdU16String();
  }
  return out;
}

cControlShapeBase* cQtPhotoPlatform::NewFrame(cVisibleBase* parent, cVisibleBase* owner) {
  auto* frame = new lcCreateDynamicClass<cControlRectangle, cVisibleBase, cPaintSurface>(parent, owner);
  if (QWidget* w = frame->Control()) w->setVisible(false);
  return frame;
}

cControlCheckboxBase* cQtPhotoPlatform::NewCheckbox(cVisibleBase* parent, cVisibleBase* owner) {
  auto* box = new lcCreateDynamicClass<cControlCheckbox, cVisibleBase, QCheckBox>(parent, owner);
  if (QWidget* w = box->Control()) {
    w->raise();
    w->setFocusPolicy(Qt::NoFocus);
  }
  return box;
}

std::unique_ptr<cPlatformObject> cQtPhotoPlatform::NewPicture(cVisibleBase* owner, const cBitmapBase* bitmap,
                                                              cVisibleBase* target) {
  const auto* source = dynamic_cast<const cQtBitmap*>(bitmap);
  auto* surface = new cPaintSurface(WidgetOf(owner));
  surface->SetPainter([source, surface](QPainter& painter) {
    if (source == nullptr || source->Image().isNull()) return;
    const QImage& image = source->Image();
    const QSize size = image.size().scaled(surface->size(), Qt::KeepAspectRatio);
    const QRect rect((surface->width() - size.width()) / 2, (surface->height() - size.height()) / 2, size.width(),
                     size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image);
  });
  if (surface->parentWidget() != nullptr) surface->show();
  auto platform = std::make_unique<cQtPlatform>(surface, true);
  if (target != nullptr) {
    // Filters run last-installed first: this one sees the wheel after the binding did.
    surface->installEventFilter(new cWheelEnd(surface));
    platform->BindEvents(target);
  }
  return platform;
}

cControlPopupMenuBase* cQtPhotoPlatform::NewPopupMenu(cVisibleBase* parent, cVisibleBase* owner) {
  QWidget* widget = WidgetOf(owner);
  return new cOwnedPopupMenu(parent, new QMenu(widget), widget == nullptr);
}

void cQtPhotoPlatform::ProcessEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}
