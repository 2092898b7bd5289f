// The main window's Directories tab: the directory tree "LoadDirectoryTree" with its popup
// "LoadDirectoryMenu", the preview of the highlighted directory with its slider and popup, the
// directory loader behind them, the Directories menu, "Load Directory" of the File menu, the Sieve
// dialog, and the Select menu's target, which is the preview while this tab is shown.
#include <QAction>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "app/ActiveImage.h"
#include "app/SearchDialog.h"
#include "app/TopForm.h"
#include "devices/DeviceFileStorageBase.h"
#include "devices/DevicePlatformBase.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "markup/AppConfigXml.h"
#include "photos/view/ImageArray.h"
#include "scan/DirectoryTreeBranch.h"
#include "scan/ImgCompare.h"
#include "scan/SievePhoto.h"
#include "scan/view/DirectoryLoadView.h"
#include "visual/DialogResult.h"
#include "visual/qt/ControlGrid.h"
#include "visual/qt/ControlScroller.h"
#include "visual/qt/ControlTree.h"
#include "visual/qt/MessageBoxTarget.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(TopFormDirectories)

namespace {

// The directory tree: a left click on a branch previews it, with Shift checking the sibling range
// from the previously clicked branch. The Shift state is that of the click's own press. The
// window decides whether a click may act now (not while a long command runs).
class cDirectoryTreeControl : public cControlTree {
 public:
  using tClickFn = std::function<void(cTreeBranchBase* branch, bool shift)>;
  cDirectoryTreeControl(cVisibleBase* parent, QTreeWidget* tree) : cControlTree(parent, tree) {}
  void SetClickHandler(tClickFn fn) { on_click_ = std::move(fn); }
  void NotePress(Qt::KeyboardModifiers modifiers) { shift_ = (modifiers & Qt::ShiftModifier) != 0; }
  i32 BranchClicked(cTreeBranchBase* branch) override {
    const i32 result = cControlTree::BranchClicked(branch);
    if (on_click_) on_click_(branch, shift_);
    return result;
  }

 private:
  tClickFn on_click_;
  bool shift_ = false;
};

// Notes the modifiers of each press on the tree, while the tree object exists.
class cTreePressWatch : public QObject {
 public:
  cTreePressWatch(QObject* parent, const std::unique_ptr<cControlTreeBase>& tree) : QObject(parent), tree_(tree) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && tree_)
      static_cast<cDirectoryTreeControl*>(tree_.get())->NotePress(static_cast<QMouseEvent*>(event)->modifiers());
    return false;
  }

 private:
  const std::unique_ptr<cControlTreeBase>& tree_;
};

// The preview rectangle follows the width of its scroll box; the tiles are laid out again when the
// number of columns changes.
class cPreviewWidthWatch : public QObject {
 public:
  cPreviewWidthWatch(QScrollArea* area, const std::unique_ptr<cDirectoryLoadView>& loader)
      : QObject(area), area_(area), loader_(loader) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize && area_->widget() != nullptr && loader_) {
      area_->widget()->resize(area_->viewport()->width(), area_->widget()->height());
      (void)loader_->PreviewRelayout();
    }
    return false;
  }

 private:
  QScrollArea* area_;
  const std::unique_ptr<cDirectoryLoadView>& loader_;
};

// Directories menu items and the loader operation each runs.
struct sDirectoryCommand {
  const char* object_name;
  i32 (cDirectoryLoadBase::*operation)();
};
constexpr sDirectoryCommand kDirectoryCommands[] = {
    {"MenuDirectoryToggleSelected", &cDirectoryLoadBase::InvertSelected},
    {"MenuDirectoryUnselectAll", &cDirectoryLoadBase::UnselectAll},
    {"MenuDirectoryCheckToggle", &cDirectoryLoadBase::InvertChecked},
    {"MenuDirectoryUncheckAll", &cDirectoryLoadBase::UncheckAll},
    {"MenuDirectoryShowAll", &cDirectoryLoadBase::ShowAllRecords},
};

// The tree's popup menu.
struct sTreeCommand {
  const char* object_name;
  const char* text;
  i32 (cDirectoryLoadBase::*operation)();
};
constexpr sTreeCommand kTreeCommands[] = {
    {"LoadDirectoryMenuExpandAll", "Expand All", &cDirectoryLoadBase::ExpandAll},
    {"LoadDirectoryMenuCollapseAll", "Collapse All", &cDirectoryLoadBase::CollapseAll},
    {"LoadDirectoryMenuExpandSelected", "Expand Selected", &cDirectoryLoadBase::ExpandSelected},
    {"LoadDirectoryMenuCollapseSelected", "Collapse Selected", &cDirectoryLoadBase::CollapseSelected},
};

// The Select menu's items and the preview popup's items with the collection operation each runs.
struct sSelectCommand {
  const char* object_name;
  const char* text;  // the preview popup's text; nullptr: not in the preview popup
  i32 (cImageOwnerBase::*operation)();
};
constexpr sSelectCommand kSelectCommands[] = {
    {"SelectAll", "Select All", &cImageOwnerBase::SelectAll},
    {"SelectNone", "Select None", &cImageOwnerBase::SelectNone},
    {"InvertSelection", "Select Invert", &cImageOwnerBase::SelectInvert},
    {"RemoveUnselected", "Remove Unselected", &cImageOwnerBase::RemoveUnselected},
    {"HideUnselected", "Hide Unselected", &cImageOwnerBase::HideUnselected},
    {"ShowAll", "Show All", &cImageOwnerBase::ShowAll},
    {"InvertHidden", "Hide Invert", &cImageOwnerBase::HideInvert},
    {"RemoveSelected", nullptr, &cImageOwnerBase::RemoveSelected},
    {"ActionSelectHideActive", nullptr, &cImageOwnerBase::HideActive},
    {"ActionSelectRemoveActive", nullptr, &cImageOwnerBase::RemoveActive},
    {"SaveSelectedTo", nullptr, &cImageOwnerBase::MoveSelected},
};

}  // namespace

void cTopForm::BuildDirectoryViews() {
  cVisibleBase* root = root_visible_.get();
  auto* treeWidget = findChild<QTreeWidget*>(QStringLiteral("LoadDirectoryTree"));
  auto tree = std::make_unique<cDirectoryTreeControl>(root, treeWidget);
  cDirectoryTreeControl* treeControl = tree.get();
  directory_tree_ = std::move(tree);
  treeWidget->viewport()->installEventFilter(new cTreePressWatch(treeWidget, directory_tree_));

  auto* previewArea = findChild<QScrollArea*>(QStringLiteral("LoadDirectoryLayoutImagesScroller"));
  QWidget* preview = previewArea->widget();
  preview->setFocusPolicy(Qt::StrongFocus);
  auto previewPlatform = std::make_unique<cQtPlatform>(preview);
  cQtPlatform* previewEvents = previewPlatform.get();
  loader_ =
      std::make_unique<cDirectoryLoadView>(directory_tree_.get(), collection_.get(), root, std::move(previewPlatform),
                                           std::make_unique<cControlScroller>(root, previewArea));
  previewEvents->BindEvents(&loader_->Preview());
  loader_->SetStopRequest(&stop_);
  loader_->Preview().SetStopRequest(&stop_);
  // Showing a branch loads its thumbnails and lets events through: it runs as a loader command.
  treeControl->SetClickHandler([this](cControlTreeBase::cTreeBranchBase* branch, bool shift) {
    RunLoaderCommand([this, branch, shift] {
      if (loader_->Root() != nullptr) (void)loader_->BranchClicked(loader_->BranchOf(branch), shift);
    });
  });
  previewArea->viewport()->installEventFilter(new cPreviewWidthWatch(previewArea, loader_));

  search_dialog_ = new cSearchDialog(this);
  WireDirectoryCommands();
  WireSelectTarget();
}

template <typename Fn>
void cTopForm::RunLoaderCommand(Fn&& fn) {
  if (!loader_ || !BeginLongWork()) return;
  // While the loader works it lets window events through: its own commands and clicks on the
  // tree wait until it is done, and what the preview shows meanwhile is not written back (the
  // command shows the records again when it ends).
  menu_directories_->setEnabled(false);
  auto* fileLoad = findChild<QAction*>(QStringLiteral("LoadDirectory"));
  if (fileLoad != nullptr) fileLoad->setEnabled(false);
  loader_->SuspendSync();
  fn();
  loader_->ResumeSync();
  if (fileLoad != nullptr) fileLoad->setEnabled(true);
  const QWidget* page = tab_control_->currentWidget();
  menu_directories_->setEnabled(page != nullptr && page->objectName() == QLatin1String("TabDirectories"));
  EndLongWork();
}

void cTopForm::WireDirectoryCommands() {
  const auto wire = [this](const char* name, auto handler) {
    auto* action = findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr) return;
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this, handler] { RunLoaderCommand(handler); });
  };
  // "Sieve" of the Select menu sieves the main collection.
  if (auto* sieve = findChild<QAction*>(QStringLiteral("search"))) {
    sieve->setEnabled(true);
    connect(sieve, &QAction::triggered, this, [this] {
      if (!long_work_) SieveCollection();
    });
  }
  wire("MenuDirectorySelect", [this] { ChooseDirectory(); });
  wire("MenuDirectorySieve", [this] { SieveDirectories(); });
  wire("MenuDirectoryAddAll", [this] { LoadIntoCollection(false); });
  wire("MenuDirectoryAddSelected", [this] { LoadIntoCollection(true); });
  wire("MenuDirectoryRemoveUnselected", [this] { (void)loader_->RemoveUnselected(false); });
  wire("MenuDirectoryRemovedUnchecked", [this] { (void)loader_->RemoveUnselected(true); });
  for (const sDirectoryCommand& command : kDirectoryCommands) {
    const auto operation = command.operation;
    wire(command.object_name, [this, operation] { (void)(loader_.get()->*operation)(); });
  }
  // "Load Directory" of the File menu: the Directories tab, then "Choose".
  if (auto* load = findChild<QAction*>(QStringLiteral("LoadDirectory"))) {
    load->setEnabled(true);
    connect(load, &QAction::triggered, this, [this] {
      tab_control_->setCurrentWidget(findChild<QWidget*>(QStringLiteral("TabDirectories")));
      RunLoaderCommand([this] { ChooseDirectory(); });
    });
  }

  // The tree's popup menu.
  auto* treeWidget = findChild<QTreeWidget*>(QStringLiteral("LoadDirectoryTree"));
  auto* treeMenu = new QMenu(this);
  treeMenu->setObjectName(QStringLiteral("LoadDirectoryMenu"));
  for (const sTreeCommand& command : kTreeCommands) {
    QAction* action = AddItem(treeMenu, command.object_name, QString::fromLatin1(command.text), true);
    const auto operation = command.operation;
    connect(action, &QAction::triggered, this,
            [this, operation] { RunLoaderCommand([this, operation] { (void)(loader_.get()->*operation)(); }); });
  }
  treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(treeWidget, &QWidget::customContextMenuRequested, this,
          [treeWidget, treeMenu](const QPoint& at) { treeMenu->popup(treeWidget->viewport()->mapToGlobal(at)); });

  // The preview's popup on its free area (a tile's own popup opens on the tile).
  auto* previewArea = findChild<QScrollArea*>(QStringLiteral("LoadDirectoryLayoutImagesScroller"));
  QWidget* preview = previewArea->widget();
  auto* previewMenu = new QMenu(this);
  previewMenu->setObjectName(QStringLiteral("LoadDirectoryLayoutImagesPreviewMenu"));
  for (const sSelectCommand& command : kSelectCommands) {
    if (command.text == nullptr) continue;
    QAction* action = AddItem(previewMenu, command.object_name, QString::fromLatin1(command.text), true);
    action->setObjectName(QStringLiteral("Preview") + action->objectName());
    if (action->text() == QLatin1String("Select All")) action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    action->setShortcutContext(Qt::WidgetShortcut);
    const auto operation = command.operation;
    connect(action, &QAction::triggered, this, [this, operation] {
      if (loader_ && !long_work_) (void)(loader_->Preview().*operation)();
    });
  }
  preview->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(preview, &QWidget::customContextMenuRequested, this,
          [preview, previewMenu](const QPoint& at) { previewMenu->popup(preview->mapToGlobal(at)); });

  if (auto* slider = findChild<QSlider*>(QStringLiteral("LoadDirectoryControlsTrackBar"))) {
    slider->setRange(0, cDirectoryLoadView::kSliderMax);
    (void)loader_->PreviewTileSize(slider->value());
    connect(slider, &QSlider::valueChanged, this, [this](int step) {
      if (loader_) (void)loader_->PreviewTileSize(step);
    });
  }
}

void cTopForm::WireSelectTarget() {
  // The Select menu acts on whatever SelectionTarget names at the moment of the command; its
  // items are rebound here, keeping their log trace.
  for (const sSelectCommand& command : kSelectCommands) {
    auto* action = findChild<QAction*>(QString::fromLatin1(command.object_name));
    if (action == nullptr) continue;
    action->disconnect(this);
    const QString text = action->text();
    connect(action, &QAction::triggered, this, [text] { DebugLog().WriteLine(text.toStdU16String()); });
    const auto operation = command.operation;
    const bool moves = operation == &cImageOwnerBase::MoveSelected;
    connect(action, &QAction::triggered, this, [this, operation, moves] {
      cImageOwnerBase* target = SelectionTarget();
      if (target == nullptr || long_work_) return;
      (void)(target->*operation)();
      // Photos moved away from the preview's folder are no longer where the main collection
      // expects them.
      if (moves && target != collection_.get() && collection_) {
        (void)collection_->RemoveMissing();
        // The status line belongs to the tree while its tab is shown.
        loader_->SetStatusText();
      }
      // Photos removed, hidden, shown or selected in the main collection show so in the grid.
      SyncTagRows();
    });
  }
}

cImageOwnerBase* cTopForm::SelectionTarget() const {
  const QWidget* page = tab_control_ ? tab_control_->currentWidget() : nullptr;
  if (loader_ && page != nullptr && page->objectName() == QLatin1String("TabDirectories")) return &loader_->Preview();
  return collection_.get();
}

void cTopForm::ChooseDirectory() {
  std::u16string path = loader_->RootPath();
  if (path.empty()) path = FileStorage().CurrentFolder();
  if (FileStorage().ChooseFolder(path, u"Choose a directory:") < 0) path.clear();
  if (auto* label = findChild<QLabel*>(QStringLiteral("DirectoriesText")))
    label->setText(QString::fromStdU16String(ShownPath(path)));
  if (!path.empty() && loader_->LoadDirectory(cFilenameString(path)) >= 0)
    AppConfig().SetLastFolder(loader_->RootPath());
}

void cTopForm::OpenFolder(const QString& folder) {
  std::u16string internal;
  if (!FromNativePath(QDir::cleanPath(folder).toStdString(), internal)) return;
  RunLoaderCommand([this, internal, folder] {
    if (auto* label = findChild<QLabel*>(QStringLiteral("DirectoriesText"))) label->setText(folder);
    if (loader_->LoadDirectory(cFilenameString(internal)) >= 0) AppConfig().SetLastFolder(loader_->RootPath());
  });
}

void cTopForm::RescanDirectories() {
  RunLoaderCommand([this] { (void)loader_->ReloadKeepingMarks(); });
}

void cTopForm::SieveDirectories() {
  search_dialog_->SetToleranceEnabled(true);
  if (search_dialog_->Run() != dlg::kOk) return;
  cImgCompare criteria;
  if (search_dialog_->FillCriteria(criteria) < 0) return;
  (void)loader_->Sieve(criteria);
}

void cTopForm::SieveCollection() {
  search_dialog_->SetToleranceEnabled(false);
  if (search_dialog_->Run() != dlg::kOk) return;
  cImgCompare criteria;
  if (search_dialog_->FillCriteria(criteria) < 0) return;
  criteria.ResetResults();
  // A value still in an open cell editor is what the user sees in that cell: it counts.
  if (tag_control_) (void)tag_control_->EndEdit();
  cImage* first = nullptr;
  for (int i = 0; i < collection_->Count(); ++i) {
    cImage* photo = collection_->PhotoAt(i);
    // Hidden photos are neither matched nor selected; a selection is only ever added.
    if (photo->IsHidden()) continue;
    // The photo as it is in memory, unsaved tags and positions included, not its file.
    cSievePhotoImage shown(*photo);
    if (criteria.Match(shown) != 0) continue;
    criteria.NoteMatch(nullptr);
    if (first == nullptr) first = photo;
    (void)collection_->SetSelected(photo, true, false);
  }
  (void)collection_->ShowCounts();
  if (first != nullptr) {
    (void)collection_->ScrollTo(first);
    (void)collection_->MakeActive(first);
  }
  // The selections were made without notice per photo: the grid's rows take their colours now,
  // as after the other Select commands.
  SyncTagRows();
}

void cTopForm::LoadIntoCollection(bool selectedOnly) {
  const i32 added = selectedOnly ? loader_->LoadSelected() : loader_->LoadAll();
  DebugLog().WriteLine(u"Pictures loaded: " + std::u16string(QString::number(added).toStdU16String()));
  SyncTagRows();
  ResetSizeBars();
}

void cTopForm::ResetSizeBars() {
  if (auto* bar = findChild<QSlider*>(QStringLiteral("TrackBar1"))) {
    bar->setRange(0, cDirectoryLoadView::kSliderMax);
    bar->setValue(cDirectoryLoadView::kSliderStart);
    bar->show();
  }
  if (auto* scale = findChild<QSlider*>(QStringLiteral("EditGroupTrackbarScale"))) {
    scale->setRange(20, 100);
    scale->setValue(40);
    scale->show();
  }
  (void)DevicePlatform().WriteMemoryReport();
}

void cTopForm::DeleteDirectoryViews() {
  if (!loader_) return;
  // The active picture lets go of a preview photo before the preview goes.
  loader_->PreviewReset();
  loader_->ClearPreviewHooks();
  loader_->ClearMessageCallback();
  loader_->ClearProgressCallback();
  loader_.reset();
  directory_tree_.reset();
}
