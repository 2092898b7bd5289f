// The main window's photo views: the main collection on the Select tab ("Coverflow" with its
// slider and count text), the active picture on "EditPictureView", the EXIF tree, and the commands
// that reach them (File "Load Pictures", "Save Picture" and "Save All Pictures", the Select menu
// with "Copy Filename", the Slideshow buttons) and the full-screen view they open.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/ActiveImage.h"
#include "app/AppViews.h"
#include "app/FullScreenView.h"
#include "app/TopForm.h"
#include "devices/DeviceClipboardBase.h"
#include "foundation/CharString.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "grid/view/TagGrid.h"
#include "photos/view/ExifTree.h"
#include "photos/view/ImageArray.h"
#include "scan/view/DirectoryLoadView.h"
#include "visual/qt/ControlScroller.h"
#include "visual/qt/ControlTree.h"
#include "visual/qt/MessageBoxTarget.h"
#include "visual/qt/PaintSurface.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(TopFormPhotos)

namespace {

// Select menu items and the collection operation each runs.
struct sSelectCommand {
  const char* object_name;
  i32 (cImageOwnerBase::*operation)();
};
constexpr sSelectCommand kSelectCommands[] = {
    {"SelectAll", &cImageOwnerBase::SelectAll},
    {"SelectNone", &cImageOwnerBase::SelectNone},
    {"InvertSelection", &cImageOwnerBase::SelectInvert},
    {"HideUnselected", &cImageOwnerBase::HideUnselected},
    {"InvertHidden", &cImageOwnerBase::HideInvert},
    {"ShowAll", &cImageOwnerBase::ShowAll},
    {"RemoveSelected", &cImageOwnerBase::RemoveSelected},
    {"RemoveUnselected", &cImageOwnerBase::RemoveUnselected},
    {"ActionSelectHideActive", &cImageOwnerBase::HideActive},
    {"ActionSelectRemoveActive", &cImageOwnerBase::RemoveActive},
    {"SaveSelectedTo", &cImageOwnerBase::MoveSelected},
};

// The tile rectangle follows the width of its scroll box; the tiles are laid out again.
class cCoverflowWidthWatch : public QObject {
 public:
  cCoverflowWidthWatch(QScrollArea* area, cImageWindow* window) : QObject(area), area_(area), window_(window) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize && area_->widget() != nullptr) {
      area_->widget()->resize(area_->viewport()->width(), area_->widget()->height());
      window_->Layout(true);
    }
    return false;
  }

 private:
  QScrollArea* area_;
  cImageWindow* window_;
};

}  // namespace

void cTopForm::BuildPhotoViews() {
  cVisibleBase* root = root_visible_.get();
  auto* coverArea = findChild<QScrollArea*>(QStringLiteral("SelectGroupScrollBox"));
  QWidget* cover = coverArea->widget();
  cover->setFocusPolicy(Qt::StrongFocus);
  auto coverPlatform = std::make_unique<cQtPlatform>(cover);
  cQtPlatform* coverEvents = coverPlatform.get();
  collection_ = std::make_unique<cImageWindowGrid>(root, std::move(coverPlatform),
                                                   std::make_unique<cControlScroller>(root, coverArea));
  coverEvents->BindEvents(collection_.get());
  collection_->SetStopRequest(&stop_);
  coverArea->viewport()->installEventFilter(new cCoverflowWidthWatch(coverArea, collection_.get()));

  auto* tree = findChild<QTreeWidget*>(QStringLiteral("ExifDataTree"));
  tree->setAlternatingRowColors(true);
  tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The tree takes the keyboard only after the user clicked it: refilling it for each new photo
  // must not pull the focus away from where the user works. Focus elsewhere withdraws the
  // permission, except on the "Exif" tab's page, which gives it back.
  tree->setFocusPolicy(Qt::NoFocus);
  tree->viewport()->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [guarded = QPointer<QTreeWidget>(tree)](QWidget*, QWidget* now) {
    if (guarded.isNull() || now == nullptr || now == guarded.data()) return;
    // The "Exif" tab: its page, or the picture tabs' bar while it shows "Exif".
    auto* bar = qobject_cast<QTabBar*>(now);
    const bool exifTab = now->objectName() == QLatin1String("EditPictureTabExif") ||
                         (bar != nullptr && bar->parent() != nullptr &&
                          bar->parent()->objectName() == QLatin1String("EditPictureTabs") &&
                          bar->tabText(bar->currentIndex()) == QLatin1String("Exif"));
    guarded->setFocusPolicy(exifTab ? Qt::StrongFocus : Qt::NoFocus);
  });

  WirePhotoCommands();
  WireFullScreen();
}

cActiveImage* cTopForm::ActivePicture() const { return views_ ? &views_->ActiveImageOwner().Picture() : nullptr; }

void cTopForm::WirePhotoCommands() {
  if (auto* open = findChild<QAction*>(QStringLiteral("Open"))) {
    open->setEnabled(true);
    connect(open, &QAction::triggered, this, [this] {
      if (!BeginLongWork()) return;
      tab_control_->setCurrentWidget(findChild<QWidget*>(QStringLiteral("SelectGroup")));
      // The tab is not frozen around the load: the file dialog opens over it, and the load itself
      // lets the window repaint only every ten photos.
      collection_->LoadPictures();
      SyncTagRows();
      // The thumbnails come back to their starting size.
      ResetSizeBars();
      EndLongWork();
    });
  }
  // "Save Picture": what the picture shows is stored into its photo, which is saved when changed.
  if (auto* save = findChild<QAction*>(QStringLiteral("FileSavePicture"))) {
    save->setEnabled(true);
    connect(save, &QAction::triggered, this, [this] {
      if (!views_) return;
      const i32 before = collection_->UnsavedCount();
      (void)views_->PictureSave();
      const i32 after = collection_->UnsavedCount();
      TellSaved(before > after ? before - after : 0, 0);
    });
  }
  // "Save All Pictures": every changed photo, without questions.
  if (auto* saveAll = findChild<QAction*>(QStringLiteral("SaveAll"))) {
    saveAll->setEnabled(true);
    connect(saveAll, &QAction::triggered, this, [this] {
      if (!BeginLongWork()) return;
      const i32 before = collection_->UnsavedCount();
      (void)collection_->SaveChanged();
      const i32 after = collection_->UnsavedCount();
      const bool stopped = collection_->LastWorkStopped();
      EndLongWork();
      // A stopped save leaves photos unsaved on purpose: they are not failures.
      TellSaved(before - after, stopped ? 0 : after);
    });
  }
  // "Copy Filename": the active photo's path, as the system writes it, onto the clipboard.
  if (auto* copy = findChild<QAction*>(QStringLiteral("CopyFilename"))) {
    copy->setEnabled(true);
    connect(copy, &QAction::triggered, this, [this] {
      const cImage* photo = collection_->ActivePhoto();
      if (!IsPhoto(photo)) return;
      (void)Clipboard().Append(ShownPath(photo->FileName()));
      (void)Clipboard().Flush();
    });
  }
  for (const sSelectCommand& command : kSelectCommands) {
    auto* action = findChild<QAction*>(QString::fromLatin1(command.object_name));
    if (action == nullptr) continue;
    action->setEnabled(true);
    const auto operation = command.operation;
    connect(action, &QAction::triggered, this, [this, operation] { (collection_.get()->*operation)(); });
  }
  if (auto* slider = findChild<QSlider*>(QStringLiteral("TrackBar1"))) {
    collection_->SetTileSizeStep(slider->value());
    connect(slider, &QSlider::valueChanged, this, [this](int step) { collection_->SetTileSizeStep(step); });
  }
  const struct {
    const char* name;
    int steps;
  } kSteps[] = {{"Previous", -1}, {"Next", 1}};
  for (const auto& step : kSteps) {
    if (auto* button = findChild<QPushButton*>(QString::fromLatin1(step.name))) {
      button->setEnabled(true);
      const int steps = step.steps;
      connect(button, &QPushButton::clicked, this, [this, steps] {
        collection_->Navigate(steps, 0);
        // The full-screen view follows (its own Previous and Next run the same step).
        if (full_screen_ != nullptr) full_screen_->Refresh();
      });
    }
  }
  // "Back" returns along the photos that links led to; with none left it is disabled (a followed
  // photo link enables it).
  if (auto* back = findChild<QPushButton*>(QStringLiteral("Back"))) {
    connect(back, &QPushButton::clicked, this, [this, back] {
      if (views_ && views_->GoBack() <= 0) back->setEnabled(false);
    });
  }
  if (auto* fit = findChild<QPushButton*>(QStringLiteral("FitToScreen"))) {
    fit->setEnabled(true);
    connect(fit, &QPushButton::clicked, this, [this] {
      if (views_) (void)views_->PictureBestFit();
    });
  }
  if (auto* full = findChild<QPushButton*>(QStringLiteral("Zoom100"))) {
    full->setEnabled(true);
    connect(full, &QPushButton::clicked, this, [this] {
      if (views_) (void)views_->PictureActualSize();
    });
  }
}

void cTopForm::WireFullScreen() {
  full_screen_ = new cFullScreenView(this);
  connect(full_screen_, &cFullScreenView::Closed, this, [this] {
    // Back where the user was, with the photo last shown as the active one.
    activateWindow();
    raise();
    if (views_) (void)views_->PictureRefit();
  });
  auto* action = new QAction(QStringLiteral("Full Screen"), this);
  action->setObjectName(QStringLiteral("ActionFullScreen"));
  action->setShortcut(QKeySequence(Qt::Key_F11));
  addAction(action);
  connect(action, &QAction::triggered, this, [this] { OpenFullScreen(SelectionTarget(), false); });
  const struct {
    const char* name;
    bool slideshow;
  } kButtons[] = {{"ButtonFullScreen", false}, {"ButtonSlideshow", true}};
  for (const auto& entry : kButtons) {
    if (auto* button = findChild<QPushButton*>(QString::fromLatin1(entry.name))) {
      button->setEnabled(true);
      const bool slideshow = entry.slideshow;
      // The Slideshow tab works on the main collection, as its Previous and Next do.
      connect(button, &QPushButton::clicked, this, [this, slideshow] { OpenFullScreen(collection_.get(), slideshow); });
    }
  }
  for (const char* name : {"Coverflow", "LoadDirectoryLayoutImagesPreview", "EditPictureView"}) {
    if (auto* widget = findChild<QWidget*>(QString::fromLatin1(name))) widget->installEventFilter(this);
  }
}

cImageOwnerBase* cTopForm::DoubleClickedCollection(QObject* watched, const QPoint& at) {
  const QString name = watched->objectName();
  // The active picture shows the active photo of the collection the current tab works on.
  if (name == QLatin1String("EditPictureView")) return SelectionTarget();
  cImageOwnerBase* collection = nullptr;
  if (name == QLatin1String("Coverflow")) collection = collection_.get();
  if (name == QLatin1String("LoadDirectoryLayoutImagesPreview") && loader_) collection = &loader_->Preview();
  if (collection == nullptr) return nullptr;
  // A tile leaves mouse events unhandled, so its double click arrives here. Empty space between
  // the tiles opens nothing; a tile's photo becomes the active one (the press before the double
  // click has as a rule made it so already).
  const QWidget* hit = static_cast<QWidget*>(watched)->childAt(at);
  if (hit == nullptr) return nullptr;
  for (int i = 0; i < collection->Count(); ++i) {
    cImage* photo = collection->PhotoAt(i);
    if (photo->Platform() == nullptr || photo->Platform()->Native() != hit) continue;
    if (collection->ActivePhoto() != photo) (void)collection->MakeActive(photo);
    break;
  }
  return collection;
}

void cTopForm::OpenFullScreen(cImageOwnerBase* collection, bool slideshow) {
  // A scan or sieve still running would change the collection under the view.
  if (collection == nullptr || long_work_ || full_screen_ == nullptr || full_screen_->IsOpen()) return;
  if (!full_screen_->Open(*collection, slideshow) && views_)
    (void)views_->Selection().StatusText(u"No photo to show full screen: choose a photo first.");
}

void cTopForm::DeletePhotoViews() {
  collection_.reset();
  DestroyPlaceholderPhoto();
}
