// The main window's photo views: the main collection on the Select tab ("Coverflow" with its
// slider and count text), the active picture on "EditPictureView", the EXIF tree, and the commands
// that reach them (File "Load Pictures", "Save Picture" and "Save All Pictures", the Select menu
// with "Copy Filename", the Slideshow buttons).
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
#include "app/TopForm.h"
#include "devices/DeviceClipboardBase.h"
#include "foundation/CharString.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "grid/TmsGridJpg.h"
#include "photos/ExifTree.h"
#include "photos/ImageArray.h"
#include "visual/qt/ControlScroller.h"
#include "visual/qt/ControlTree.h"
#include "visual/qt/MessageBoxTarget.h"
#include "visual/qt/PaintSurface.h"
#include "visual/qt/QtPlatform.h"

namespace {

class cTopFormPhotosModule : public cModules {
 public:
  cTopFormPhotosModule() : cModules(u"TopFormPhotos") { Register(); }
};
cTopFormPhotosModule gTopFormPhotosModule;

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

void TTopForm::BuildPhotoViews() {
  cVisibleBase* root = root_visible_.get();
  auto* coverArea = findChild<QScrollArea*>(QStringLiteral("SelectGroupScrollBox"));
  QWidget* cover = coverArea->widget();
  cover->setFocusPolicy(Qt::StrongFocus);
  auto coverPlatform = std::make_unique<cQtPlatform>(cover);
  cQtPlatform* coverEvents = coverPlatform.get();
  collection_ = std::make_unique<cImageWindowGrid>(root, std::move(coverPlatform),
                                                   std::make_unique<cControlScroller>(root, coverArea));
  coverEvents->BindEvents(collection_.get());
  coverArea->viewport()->installEventFilter(new cCoverflowWidthWatch(coverArea, collection_.get()));

  collection_->SetMessageCallback(
      [](void* context, cClassRoot*, const char16_t* text) {
        auto* form = static_cast<TTopForm*>(context);
        const QString shown = QString::fromStdU16String(text);
        for (const char* name : {"StatusFileCount", "SelectText"})
          if (auto* label = form->findChild<QLabel*>(QString::fromLatin1(name))) label->setText(shown);
        return 0;
      },
      this);
  collection_->SetProgressCallback(
      &TTopForm::ShowProgress, this);

  auto* pictureArea = findChild<QScrollArea*>(QStringLiteral("ScrollBoxActiveImg"));
  picture_scroller_ = std::make_unique<cImageScroller>(root, pictureArea);
  active_picture_ = std::make_unique<cActiveImage>(root, findChild<cPaintSurface*>(QStringLiteral("EditPictureView")),
                                                   picture_scroller_.get());
  auto* tree = findChild<QTreeWidget*>(QStringLiteral("ExifDataTree"));
  tree->setAlternatingRowColors(true);
  tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  exif_tree_ = std::make_unique<cControlTree>(root, tree);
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

  collection_->SetActiveChangedHook(
      [](void* context, cImageOwnerBase*, cImage* photo) {
        auto* form = static_cast<TTopForm*>(context);
        form->ShowActivePhoto(photo);
        form->FollowActiveInGrid(photo);
        return 0;
      },
      this);
  collection_->SetPhotoRemovedHook(
      [](void* context, cImageOwnerBase*, cImage* photo) {
        auto* form = static_cast<TTopForm*>(context);
        // The grid row only shows the photo: it lets go of it before the photo goes. The empty
        // rows are taken out together when the grid is brought in step (SyncTagRows).
        if (form->tags_) (void)form->tags_->ForgetPhoto(photo);
        return form->active_picture_->PhotoRemoved(photo);
      },
      this);
  collection_->SetBeforeSaveAllHook(
      [](void* context, cImageOwnerBase*, cImage*) { return static_cast<TTopForm*>(context)->active_picture_->Leave(); },
      this);
  collection_->SetClickedHook(
      [](void* context, cImageOwnerBase*, cImage*) { return static_cast<TTopForm*>(context)->collection_->ShowCounts(); },
      this);
  WirePhotoCommands();
}

void TTopForm::ShowActivePhoto(cImage* photo) {
  // Refilling the tree must not take the keyboard away from the thumbnails.
  QWidget* focus = QApplication::focusWidget();
  active_picture_->ShowPhoto(photo);
  auto* tree = static_cast<QTreeWidget*>(static_cast<cControlObject*>(exif_tree_.get())->FrameworkControl());
  if (IsPhoto(active_picture_->ShownPhoto()))
    ShowExifTree(*exif_tree_, *photo);
  else
    exif_tree_->Clear();
  // The EXIF tree lists values; it has nothing to check.
  if (tree != nullptr) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it) (*it)->setData(0, Qt::CheckStateRole, QVariant());
    if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
  }
  if (focus != nullptr && focus != tree) focus->setFocus();
}

void TTopForm::WirePhotoCommands() {
  if (auto* open = findChild<QAction*>(QStringLiteral("Open"))) {
    open->setEnabled(true);
    connect(open, &QAction::triggered, this, [this] {
      tab_control_->setCurrentWidget(findChild<QWidget*>(QStringLiteral("SelectGroup")));
      // The tab is not frozen around the load: the file dialog opens over it, and the load itself
      // lets the window repaint only every ten photos.
      collection_->LoadPictures();
      SyncTagRows();
      // The thumbnails come back to their starting size.
      ResetSizeBars();
    });
  }
  // "Save Picture": what the picture shows is stored into its photo, which is saved when changed.
  if (auto* save = findChild<QAction*>(QStringLiteral("FileSavePicture"))) {
    save->setEnabled(true);
    connect(save, &QAction::triggered, this, [this] { (void)active_picture_->Leave(); });
  }
  // "Save All Pictures": every changed photo, without questions.
  if (auto* saveAll = findChild<QAction*>(QStringLiteral("SaveAll"))) {
    saveAll->setEnabled(true);
    connect(saveAll, &QAction::triggered, this, [this] { (void)collection_->SaveChanged(); });
  }
  // "Copy Filename": the active photo's path, as the system writes it, onto the clipboard.
  if (auto* copy = findChild<QAction*>(QStringLiteral("CopyFilename"))) {
    copy->setEnabled(true);
    connect(copy, &QAction::triggered, this, [this] {
      const cImage* photo = collection_->ActivePhoto();
      if (!IsPhoto(photo)) return;
      (void)Clipboard().Append(cCharString::FromUtf8(ToNativePath(photo->FileName())));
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
      connect(button, &QPushButton::clicked, this, [this, steps] { collection_->Navigate(steps, 0); });
    }
  }
  if (auto* fit = findChild<QPushButton*>(QStringLiteral("FitToScreen"))) {
    fit->setEnabled(true);
    connect(fit, &QPushButton::clicked, this, [this] { active_picture_->BestFit(); });
  }
  if (auto* full = findChild<QPushButton*>(QStringLiteral("Zoom100"))) {
    full->setEnabled(true);
    connect(full, &QPushButton::clicked, this, [this] { active_picture_->ActualSize(); });
  }
}

void TTopForm::DeletePhotoViews() {
  if (collection_) {
    collection_->ClearActiveChangedHook();
    collection_->ClearPhotoRemovedHook();
    collection_->ClearBeforeSaveAllHook();
    collection_->ClearClickedHook();
  }
  active_picture_.reset();
  picture_scroller_.reset();
  exif_tree_.reset();
  collection_.reset();
  DestroyPlaceholderPhoto();
}
