#include "app/TopForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "app/About.h"
#include "app/ActiveImage.h"
#include "app/AppAlbum.h"
#include "app/AppViews.h"
#include "app/CodeCheckParam.h"
#include "app/EmailForm.h"
#include "app/FullScreenView.h"
#include "app/OnlineHelp.h"
#include "app/QuestTab.h"
#include "devices/DeviceEmailBase.h"
#include "devices/DevicePlatformBase.h"
#include "devices/ProgramStartUp.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "grid/view/GridReplaceJpg.h"
#include "grid/view/TagGrid.h"
#include "grid/view/TagGridPhotoRows.h"
#include "maps/qt/MapWidget.h"
#include "narrative/qt/QtTextEditWidget.h"
#include "narrative/view/TextEditHtml.h"
#include "photos/Photo.h"
#include "photos/view/ImageArray.h"
#include "photos/view/ImageBase.h"
#include "quest/AdventureQuest.h"
#include "scan/view/DirectoryLoadView.h"
#include "visual/ControlTreeBase.h"
#include "visual/DialogResult.h"
#include "visual/qt/ControlGrid.h"
#include "visual/qt/MessageBoxTarget.h"
#include "visual/qt/PaintSurface.h"

GB_MODULE(FrmMain)

namespace {

cTopForm* gTopForm = nullptr;

QWidget* Named(QWidget* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QSlider* MakeSlider(const char* name, int min, int max, int value) {
  auto* s = new QSlider(Qt::Horizontal);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

QPushButton* MakeButton(const char* name, const QString& text, bool available) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  b->setEnabled(available);
  return b;
}

// Installed on the application while long work runs: Escape pressed anywhere in the main window
// stops the work, whichever widget has the focus (a grid or a line edit would otherwise take the
// key). Dialogs of their own (the file dialog of a load) keep their Escape.
class cEscapeStopsWork : public QObject {
 public:
  cEscapeStopsWork(QWidget* window, std::function<void()> stop)
      : QObject(window), window_(window), stop_(std::move(stop)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_) return false;
    stop_();
    return true;
  }

 private:
  QWidget* window_;
  std::function<void()> stop_;
};

}  // namespace

cTopForm* TopForm() { return gTopForm; }

cTopForm::cTopForm(QWidget* parent) : QMainWindow(parent) {
  gTopForm = this;
  setObjectName(QStringLiteral("TopForm"));
  // "[*]" shows as "*" while the window is marked modified (photos with unsaved changes).
  setWindowTitle(QStringLiteral("Glimmerbox[*]"));
  BuildLayout();
  BuildMenus();

  // From here on error popups are shown on the window instead of being logged.
  root_visible_ = std::make_unique<cMessageBoxTarget>(this);
  ErrorReporter().SetRootVisible(root_visible_.get());
  BuildPhotoViews();
  BuildTagViews();
  BuildDirectoryViews();
  BuildQuestViews();
  // The controller comes last: it wires what the window made.
  views_ = std::make_unique<cAppViews>(root_visible_.get(), layout_top_, *collection_, *loader_, *tags_);
  // A photo renamed anywhere (the tag grid's file cells) is followed by every view that names it.
  cPhoto::SetRenameListener(&cAppViews::OnPhotoRenamed, views_.get());
  WireMapCommands();
  BuildAlbumViews();

  // Start-up passes; their results never stop start-up.
  (void)StartUpPasses(eProgram::kWindow);
  views_->ActiveImageOwner().ReadMapSources();

  if (auto* label = findChild<QLabel*>(QStringLiteral("DirectoriesText"))) label->clear();
  if (auto* label = findChild<QLabel*>(QStringLiteral("StatusFileCount"))) label->clear();
  if (auto* bar = findChild<QProgressBar*>(QStringLiteral("StatusFileProgress"))) bar->hide();

  TabControlOnChangeEvent(tab_control_->currentIndex());
  EditPictureTabsChange(picture_tabs_->currentIndex());
  if (auto* back = findChild<QPushButton*>(QStringLiteral("Back"))) back->setEnabled(false);

  last_width_ = layout_top_->width();
  last_height_ = layout_top_->height();
  BuildStartHints();
  cCodeCheckParam param(root_visible_.get());
  (void)FinishStartUp(&param);
}

cTopForm::~cTopForm() {
  // The view shows a collection that goes below.
  if (full_screen_ != nullptr) full_screen_->Close();
  cPhoto::SetRenameListener(nullptr, nullptr);
  album_.reset();
  views_.reset();
  DeleteDirectoryViews();
  DeleteTagViews();
  quest_tab_.reset();
  quest_.reset();
  DeletePhotoViews();
  ErrorReporter().SetRootVisible(nullptr);
  root_visible_.reset();
  if (gTopForm == this) gTopForm = nullptr;
}

QMenu* cTopForm::AddMenu(const char* objectName, const QString& title) {
  QMenu* menu = menuBar()->addMenu(title);
  menu->setObjectName(QString::fromLatin1(objectName));
  return menu;
}

QAction* cTopForm::AddItem(QMenu* menu, const char* objectName, const QString& text, bool available) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QString::fromLatin1(objectName));
  // Commands whose feature is not built yet stay visible but unavailable.
  action->setEnabled(available);
  // Every menu command leaves a trace in the log.
  connect(action, &QAction::triggered, this, [text] { DebugLog().WriteLine(text.toStdU16String()); });
  return action;
}

void cTopForm::BuildMenus() {
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* app = AddMenu("MenuMainGlimmerbox", QStringLiteral("Glimmerbox"));
  connect(AddItem(app, "AboutGlimmerbox", QStringLiteral("About Glimmerbox"), true), &QAction::triggered, this,
          &cTopForm::ShowAbout);
  app->menuAction()->setVisible(false);
  app->setEnabled(false);

  QMenu* file = AddMenu("MenuMainFile", QStringLiteral("File"));
  AddItem(file, "LoadProject", QStringLiteral("Load Album"), false);
  AddItem(file, "SaveProject", QStringLiteral("Save Album"), false);
  AddItem(file, "SaveProjectAs", QStringLiteral("Save Album As"), false);
  AddItem(file, "Open", QStringLiteral("Load Pictures"), false);
  AddItem(file, "LoadDirectory", QStringLiteral("Load Directory"), false);
  QAction* save = AddItem(file, "FileSavePicture", QStringLiteral("Save Picture"), false);
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  AddItem(file, "SaveAll", QStringLiteral("Save All Pictures"), false);
  AddItem(file, "MenuSaveBundle", QStringLiteral("Save Project Bundle"), false);
  QAction* exit = AddItem(file, "Exit", QStringLiteral("Exit"), true);
  connect(exit, &QAction::triggered, this, &cTopForm::ExitClick);

  menu_select_ = AddMenu("MenuMainSelect", QStringLiteral("Select"));
  AddItem(menu_select_, "SelectAll", QStringLiteral("Select All"), false)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  AddItem(menu_select_, "SelectNone", QStringLiteral("Select None"), false)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
  AddItem(menu_select_, "InvertSelection", QStringLiteral("Invert Selection"), false);
  AddItem(menu_select_, "HideUnselected", QStringLiteral("Hide Unselected"), false);
  AddItem(menu_select_, "InvertHidden", QStringLiteral("Invert Hidden"), false);
  AddItem(menu_select_, "ShowAll", QStringLiteral("Show All"), false);
  AddItem(menu_select_, "RemoveSelected", QStringLiteral("Remove Selected"), false);
  AddItem(menu_select_, "RemoveUnselected", QStringLiteral("Remove Unselected"), false);
  AddItem(menu_select_, "ActionSelectHideActive", QStringLiteral("Hide Active"), false);
  AddItem(menu_select_, "ActionSelectRemoveActive", QStringLiteral("Remove Active"), false);
  AddItem(menu_select_, "SaveSelectedTo", QStringLiteral("Move Selected To"), false);
  AddItem(menu_select_, "search", QStringLiteral("Sieve"), false);
  AddItem(menu_select_, "CopyFilename", QStringLiteral("Copy Filename"), false);
  AddItem(menu_select_, "CreateMapMarkersSelect", QStringLiteral("Create Map Markers"), false);

  menu_tags_ = AddMenu("MenuMainTags", QStringLiteral("Tags"));
  AddItem(menu_tags_, "AddCustomColumn", QStringLiteral("Add Custom Tag"), false);
  AddItem(menu_tags_, "AddExifColumn", QStringLiteral("Add Exif Tag"), false);
  AddItem(menu_tags_, "MenuTagsCopyToNarrative", QStringLiteral("Copy Tags to Text"), false);
  AddItem(menu_tags_, "DeleteColumn", QStringLiteral("Delete Column"), false);
  AddItem(menu_tags_, "TagsMenuReplace", QStringLiteral("Replace/Find"), false);
  AddItem(menu_tags_, "ResizeColumns", QStringLiteral("Resize Cells"), false);
  AddItem(menu_tags_, "CreateMapMarkers", QStringLiteral("Create Map Markers"), false);

  menu_maps_ = AddMenu("MenuMainMaps", QStringLiteral("Maps"));
  AddItem(menu_maps_, "MenuMapTopo", QStringLiteral("Topo Map"), false);
  AddItem(menu_maps_, "MenuMapStreet", QStringLiteral("Street Map"), false);
  AddItem(menu_maps_, "MenuMapImagery", QStringLiteral("Satellite Map"), false);
  AddItem(menu_maps_, "MenuMapOSM", QStringLiteral("Open Street Maps"), false);
  AddItem(menu_maps_, "MenuMapCreateRoute", QStringLiteral("Create Route"), false);
  AddItem(menu_maps_, "MenuMapsLoad", QStringLiteral("Load GPS Tracks"), false);
  AddItem(menu_maps_, "MenuMapShowTrackPoints", QStringLiteral("Show Track Points"), false);
  AddItem(menu_maps_, "MenuMapClear", QStringLiteral("Clear Map"), false);
  AddItem(menu_maps_, "MenuMapSaveAs", QStringLiteral("Save As"), false);
  AddItem(menu_maps_, "MenuMapLocalStorage", QStringLiteral("Local Map Storage"), false);

  menu_directories_ = AddMenu("MenuMainDirectories", QStringLiteral("Directories"));
  AddItem(menu_directories_, "MenuDirectorySelect", QStringLiteral("Choose"), false);
  AddItem(menu_directories_, "MenuDirectorySieve", QStringLiteral("Sieve"), false);
  AddItem(menu_directories_, "MenuDirectoryAddAll", QStringLiteral("Load All"), false);
  AddItem(menu_directories_, "MenuDirectoryAddSelected", QStringLiteral("Load Selected"), false);
  AddItem(menu_directories_, "MenuDirectoryRemoveUnselected", QStringLiteral("Remove Unselected"), false);
  AddItem(menu_directories_, "MenuDirectoryToggleSelected", QStringLiteral("Invert Selected"), false);
  AddItem(menu_directories_, "MenuDirectoryUnselectAll", QStringLiteral("Unselect All"), false);
  AddItem(menu_directories_, "MenuDirectoryCheckToggle", QStringLiteral("Invert Checked"), false);
  AddItem(menu_directories_, "MenuDirectoryUncheckAll", QStringLiteral("Uncheck All"), false);
  AddItem(menu_directories_, "MenuDirectoryRemovedUnchecked", QStringLiteral("Remove Unchecked"), false);
  AddItem(menu_directories_, "MenuDirectoryShowAll", QStringLiteral("Show All"), false);

  menu_quest_ = AddMenu("MenuMainQuest", QStringLiteral("Quest"));
  AddItem(menu_quest_, "MenuQuestAdd", QStringLiteral("Add a Task"), true);
  AddItem(menu_quest_, "MenuQuestDelete", QStringLiteral("Delete Selected Task"), true);
  AddItem(menu_quest_, "MenuQuestClear", QStringLiteral("Clear All Tasks"), true);
  AddItem(menu_quest_, "MenuQuestResize", QStringLiteral("Resize columns"), true);

  QMenu* help = AddMenu("MenuMainHelp", QStringLiteral("Help"));
  connect(AddItem(help, "MenuHelpAbout", QStringLiteral("About"), true), &QAction::triggered, this,
          &cTopForm::ShowAbout);
  connect(AddItem(help, "website", QStringLiteral("Online Help"), true), &QAction::triggered, this,
          [this] { (void)OnlineHelp(); });
  connect(AddItem(help, "EmailHelp", QStringLiteral("Help by Email"), true), &QAction::triggered, this,
          [this] { (void)HelpByEmail(); });
}

i32 cTopForm::HelpByEmail() {
  if (long_work_) return rc::kFail;
  // The devices open before the configuration is read, and the user may have set the server
  // since: the e-mail settings are taken as they are now.
  (void)Email().Open();
  // The photo the help is about: the one the picture shows.
  std::u16string photo;
  if (cImage* shown = ActivePicture() != nullptr ? ActivePicture()->ShownPhoto() : nullptr;
      IsPhoto(shown) && shown->IsValid())
    photo = shown->FileName();
  auto* form = new cEmailForm(this, photo, this);
  auto* bar = findChild<QProgressBar*>(QStringLiteral("StatusFileProgress"));
  form->SetStatus([this, bar](const QString& text) {
    statusBar()->showMessage(text, 8000);
    if (bar == nullptr) return;
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setVisible(text.startsWith(QStringLiteral("Sending")));
  });
  email_form_ = form;
  const i32 result = form->Run();
  email_form_ = nullptr;
  if (bar != nullptr) bar->hide();
  form->deleteLater();
  return result;
}

void cTopForm::ShowAbout() {
  if (about_ == nullptr) about_ = new cAbout(this);
  (void)about_->Run();
}

i32 cTopForm::OnlineHelp() {
  QUrl address;
  QString configured;
  const i32 found = onlinehelp::ConfiguredAddress(address, configured);
  if (found == rc::kInvalid) {
    (void)root_visible_->ShowMessage(u"Online Help",
                                     (QStringLiteral("The online help address \"%1\" cannot be opened: it is "
                                                     "not a web address (http:// or https://). ")
                                          .arg(configured) +
                                      onlinehelp::WhereToSetAddress())
                                         .toStdU16String());
    return found;
  }
  QString target = address.toString(QUrl::FullyEncoded);
  if (found != 0) {
    // Nothing configured: the README that came with the program, read without any network.
    const QString readme = onlinehelp::ShippedReadme();
    if (readme.isEmpty()) {
      (void)root_visible_->ShowMessage(
          u"Online Help", (QStringLiteral("No online help address is configured, and the README that comes "
                                          "with the program is not in %1. ")
                               .arg(QDir::toNativeSeparators(onlinehelp::InstalledReadmePath())) +
                           onlinehelp::WhereToSetAddress())
                              .toStdU16String());
      return rc::kMissing;
    }
    target = QUrl::fromLocalFile(readme).toString(QUrl::FullyEncoded);
  }
  const i32 opened = DevicePlatform().ShellOpen(target.toStdU16String());
  if (opened < 0)
    (void)root_visible_->ShowMessage(
        u"Online Help", (QStringLiteral("The desktop could not open %1: no browser or viewer for it is set up.")
                             .arg(QUrl(target).toDisplayString(QUrl::PreferLocalFile)))
                            .toStdU16String());
  return opened;
}

void cTopForm::BuildLayout() {
  layout_top_ = Named(new QWidget, "LayoutTop");
  auto* topLayout = new QVBoxLayout(layout_top_);
  topLayout->setContentsMargins(0, 0, 0, 0);
  auto* splitter2 = new QSplitter(Qt::Vertical);
  splitter2->setObjectName(QStringLiteral("Splitter2"));
  topLayout->addWidget(splitter2);

  // Upper part: the active picture beside the Text / Exif / Map tabs.
  auto* photoData = new QSplitter(Qt::Horizontal);
  photoData->setObjectName(QStringLiteral("PhotoDataLayout"));
  QWidget* activeImage = Named(new QWidget, "LayoutActiveImage");
  auto* activeLayout = new QVBoxLayout(activeImage);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("ScrollBoxActiveImg"));
  scroll->setWidget(Named(new cPaintSurface, "EditPictureView"));
  activeLayout->addWidget(scroll);
  photoData->addWidget(activeImage);

  QWidget* exifLayout = Named(new QWidget, "ExifLayout");
  auto* exifBox = new QVBoxLayout(exifLayout);
  picture_tabs_ = new QTabWidget;
  picture_tabs_->setObjectName(QStringLiteral("EditPictureTabs"));
  // The narrative of the photo shown: the format toolbar (placed by the controller, which makes
  // it) above the editor.
  QWidget* textTab = Named(new QWidget, "EditPictureTabComment");
  auto* textLayout = new QVBoxLayout(textTab);
  textLayout->setContentsMargins(2, 2, 2, 2);
  textLayout->setSpacing(2);
  auto* narrative = new cQtTextEditWidget(nullptr, [](cTextMeasurer& measurer, cTextEditHost& host) {
    return std::unique_ptr<cTextEditBase>(std::make_unique<cTextEditHtml>(measurer, host));
  });
  textLayout->addWidget(Named(narrative, "RectangleHtml"), 1);
  picture_tabs_->addTab(textTab, QStringLiteral("Text"));
  QWidget* exifTab = Named(new QWidget, "EditPictureTabExif");
  auto* exifTabLayout = new QVBoxLayout(exifTab);
  auto* exifTree = new QTreeWidget;
  exifTree->setObjectName(QStringLiteral("ExifDataTree"));
  exifTree->setHeaderHidden(true);
  exifTabLayout->addWidget(exifTree);
  picture_tabs_->addTab(exifTab, QStringLiteral("Exif"));
  QWidget* mapTab = Named(new QWidget, "EditPictureTabMap");
  auto* mapLayout = new QVBoxLayout(mapTab);
  mapLayout->addWidget(Named(new cMapWidget, "ECNativeMap1"), 1);
  mapLayout->addWidget(Named(new QLabel, "TextMapCoordinate"));
  picture_tabs_->addTab(mapTab, QStringLiteral("Map"));
  exifBox->addWidget(picture_tabs_);
  photoData->addWidget(exifLayout);
  splitter2->addWidget(photoData);

  // Lower part: the five work tabs.
  QWidget* group = Named(new QWidget, "GroupLayout");
  auto* groupLayout = new QVBoxLayout(group);
  tab_control_ = new QTabWidget;
  tab_control_->setObjectName(QStringLiteral("TabControl1"));
  tab_control_->addTab(BuildDirectoriesTab(), QStringLiteral("Directories"));
  tab_control_->addTab(BuildSelectTab(), QStringLiteral("Select"));
  tab_control_->addTab(BuildTagsTab(), QStringLiteral("Tags"));
  tab_control_->addTab(BuildSlideshowTab(), QStringLiteral("Slideshow"));
  tab_control_->addTab(BuildQuestTab(), QStringLiteral("Quest"));
  groupLayout->addWidget(tab_control_);
  splitter2->addWidget(group);
  splitter2->setStretchFactor(0, 4);
  splitter2->setStretchFactor(1, 6);
  // Neither half can be dragged away: the grid keeps its rows in view.
  splitter2->setChildrenCollapsible(false);
  setCentralWidget(layout_top_);
  layout_top_->installEventFilter(this);
  BuildPopupAddCategory();

  connect(tab_control_, &QTabWidget::currentChanged, this, &cTopForm::TabControlOnChangeEvent);
  connect(picture_tabs_, &QTabWidget::currentChanged, this, &cTopForm::EditPictureTabsChange);

  auto* count = new QLabel;
  count->setObjectName(QStringLiteral("StatusFileCount"));
  auto* progress = new QProgressBar;
  progress->setObjectName(QStringLiteral("StatusFileProgress"));
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(count, 1);
  statusBar()->addPermanentWidget(progress);
  cancel_button_ = MakeButton("StatusCancel", QStringLiteral("Cancel"), true);
  cancel_button_->setToolTip(QStringLiteral("Stop at the next photo, keeping what is done (Escape)"));
  cancel_button_->setFocusPolicy(Qt::NoFocus);
  cancel_button_->hide();
  connect(cancel_button_, &QPushButton::clicked, this, &cTopForm::StopLongWork);
  statusBar()->addPermanentWidget(cancel_button_);
  escape_filter_ = new cEscapeStopsWork(this, [this] { StopLongWork(); });
  resize(1041, 800);
  // Small enough for the 654 x 488 preset (Ctrl+Alt+S), large enough that the grid keeps a few rows
  // and the picture, the tabs and the status line stay usable.
  setMinimumSize(kMinimumWidth, kMinimumHeight);

  // Photos change from many places (grid, map, paste, picture); a light poll keeps the marks true
  // without every one of them having to tell the window.
  auto* unsaved = new QTimer(this);
  unsaved->setObjectName(QStringLiteral("UnsavedMarksTimer"));
  connect(unsaved, &QTimer::timeout, this, &cTopForm::RefreshUnsaved);
  unsaved->start(400);
}

bool cTopForm::BeginLongWork() {
  if (long_work_) return false;
  long_work_ = true;
  stop_.Clear();
  qApp->installEventFilter(escape_filter_);
  // Work that ends at once does not flash a button.
  QTimer::singleShot(kCancelDelayMs, this, [this] {
    if (long_work_ && cancel_button_ != nullptr) cancel_button_->show();
  });
  return true;
}

void cTopForm::EndLongWork() {
  qApp->removeEventFilter(escape_filter_);
  UpdateStartHints();
  if (cancel_button_ != nullptr) cancel_button_->hide();
  long_work_ = false;
  if (stop_.Requested() && !close_pending_) {
    statusBar()->showMessage(QStringLiteral("Stopped: what was done before is kept"), 6000);
    DebugLog().WriteLine(u"Long work stopped by the user");
  }
  stop_.Clear();
  if (close_pending_) {
    close_pending_ = false;
    QTimer::singleShot(0, this, &cTopForm::close);
  }
}

void cTopForm::StopLongWork() {
  if (long_work_) stop_.Request();
}

void cTopForm::RefreshUnsaved() {
  if (shutdown_done_) return;
  // The hints only ask whether there is anything to show, which is safe while long work runs: a
  // load's first tiles must not stay under "No photos loaded yet" until it ends.
  UpdateStartHints();
  // A scan lets window events through between photos; its collections are not ours to walk then.
  if (long_work_) return;
  i32 unsaved = collection_ ? collection_->ShowUnsavedMarks() : 0;
  if (tags_) (void)tags_->ShowUnsavedMarks();
  if (loader_) unsaved += loader_->Preview().ShowUnsavedMarks();
  setWindowModified(unsaved > 0);
}

void cTopForm::TellSaved(i32 saved, i32 failed) {
  QString text = saved == 1 ? QStringLiteral("Saved 1 photo") : QStringLiteral("Saved %1 photos").arg(saved);
  if (failed > 0) text += QStringLiteral("; %1 could not be saved").arg(failed);
  statusBar()->showMessage(text, 6000);
  RefreshUnsaved();
}

QWidget* cTopForm::BuildDirectoriesTab() {
  QWidget* tab = Named(new QWidget, "TabDirectories");
  auto* layout = new QHBoxLayout(tab);
  QWidget* left = Named(new QWidget, "LoadDirectoryLayoutDirectory");
  auto* leftLayout = new QVBoxLayout(left);
  auto* tree = new QTreeWidget;
  tree->setObjectName(QStringLiteral("LoadDirectoryTree"));
  tree->setHeaderHidden(true);
  leftLayout->addWidget(tree, 1);
  leftLayout->addWidget(Named(new QLabel, "DirectoriesText"));
  layout->addWidget(left, 1);
  QWidget* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  auto* previewScroll = new QScrollArea;
  previewScroll->setObjectName(QStringLiteral("LoadDirectoryLayoutImagesScroller"));
  previewScroll->setWidget(Named(new QWidget, "LoadDirectoryLayoutImagesPreview"));
  rightLayout->addWidget(previewScroll, 1);
  rightLayout->addWidget(
      MakeSlider("LoadDirectoryControlsTrackBar", 0, cDirectoryLoadView::kSliderMax, cDirectoryLoadView::kSliderStart));
  layout->addWidget(right, 2);
  return tab;
}

QWidget* cTopForm::BuildSelectTab() {
  QWidget* tab = Named(new QWidget, "SelectGroup");
  auto* layout = new QVBoxLayout(tab);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("SelectGroupScrollBox"));
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setWidget(Named(new QWidget, "Coverflow"));
  layout->addWidget(scroll, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(MakeSlider("TrackBar1", 0, cDirectoryLoadView::kSliderMax, cDirectoryLoadView::kSliderStart));
  row->addWidget(Named(new QLabel, "SelectText"));
  layout->addLayout(row);
  return tab;
}

QWidget* cTopForm::BuildTagsTab() {
  QWidget* tab = Named(new QWidget, "EditGroup");
  auto* layout = new QVBoxLayout(tab);
  auto* grid = new QTableWidget;
  grid->setObjectName(QStringLiteral("EditGroupGrid"));
  // As in a spreadsheet, typing into the current cell starts editing it (Return commits).
  grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
  layout->addWidget(grid, 1);
  // The header and three rows at the default height.
  grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                         3 * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
  layout->addWidget(MakeSlider("EditGroupTrackbarScale", 20, 100, 40));
  return tab;
}

QWidget* cTopForm::BuildSlideshowTab() {
  QWidget* tab = Named(new QWidget, "EditPicture");
  auto* layout = new QHBoxLayout(tab);
  layout->addWidget(MakeButton("Previous", QStringLiteral("Previous"), false));
  layout->addWidget(MakeButton("Next", QStringLiteral("Next"), false));
  layout->addWidget(MakeButton("Back", QStringLiteral("Back"), false));
  layout->addWidget(MakeButton("FitToScreen", QStringLiteral("Best Fit"), false));
  layout->addWidget(MakeButton("Zoom100", QStringLiteral("Full Size"), false));
  layout->addWidget(MakeButton("ButtonFullScreen", QStringLiteral("Full Screen"), false));
  layout->addWidget(MakeButton("ButtonSlideshow", QStringLiteral("Slideshow"), false));
  layout->addStretch(1);
  return tab;
}

QWidget* cTopForm::BuildQuestTab() {
  QWidget* tab = Named(new QWidget, "TabQuest");
  auto* layout = new QHBoxLayout(tab);
  // The score stands above the grid, where the player looks first.
  auto* tasks = new QVBoxLayout;
  auto* summary = new QLabel(QStringLiteral("Total Points: 0 of 0"));
  summary->setObjectName(QStringLiteral("TextQuestSummary"));
  QFont bold = summary->font();
  bold.setBold(true);
  summary->setFont(bold);
  tasks->addWidget(summary);
  auto* grid = new QTableWidget;
  grid->setObjectName(QStringLiteral("GridQuest"));
  tasks->addWidget(grid, 1);
  layout->addLayout(tasks, 2);
  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Enter Task Notes Below")));
  auto* memo = new QTextEdit;
  memo->setObjectName(QStringLiteral("MemoTaskNotes"));
  memo->setAcceptRichText(false);
  side->addWidget(memo, 1);
  side->addWidget(MakeButton("ButtonAdd", QStringLiteral("New Task"), true));
  side->addWidget(MakeButton("ButtonRemove", QStringLiteral("Remove Task"), true));
  side->addWidget(MakeButton("ButtonChoosePhoto", QStringLiteral("Choose Photo"), true));
  layout->addLayout(side, 1);
  return tab;
}

void cTopForm::BuildQuestViews() {
  quest_ = std::make_unique<cAdventureQuest>();
  quest_tab_ = std::make_unique<cQuestTab>(this, *quest_);
  auto wire = [this](const char* name, void (cQuestTab::*command)()) {
    const QString objectName = QString::fromLatin1(name);
    if (auto* action = findChild<QAction*>(objectName))
      connect(action, &QAction::triggered, this, [this, command] { (quest_tab_.get()->*command)(); });
    if (auto* button = findChild<QPushButton*>(objectName))
      connect(button, &QPushButton::clicked, this, [this, command] { (quest_tab_.get()->*command)(); });
  };
  wire("MenuQuestAdd", &cQuestTab::AddTask);
  wire("ButtonAdd", &cQuestTab::AddTask);
  wire("MenuQuestDelete", &cQuestTab::DeleteCurrentTask);
  wire("ButtonRemove", &cQuestTab::DeleteCurrentTask);
  wire("MenuQuestClear", &cQuestTab::ClearTasks);
  wire("MenuQuestResize", &cQuestTab::ResizeColumns);
  wire("ButtonChoosePhoto", &cQuestTab::ChoosePhoto);
}

QWidget* cTopForm::BuildPopupAddCategory() {
  auto* popup = new QFrame(this, Qt::Popup);
  popup->setObjectName(QStringLiteral("PopupAddCategory"));
  popup->setLineWidth(3);
  popup->setFrameStyle(QFrame::Box);
  auto* layout = new QVBoxLayout(popup);
  layout->addWidget(new QLabel(QStringLiteral("Name of New Category")));
  layout->addWidget(Named(new QLineEdit, "AddCategoryText"));
  auto* row = new QHBoxLayout;
  row->addWidget(MakeButton("AddCategoryOk", QStringLiteral("OK"), true));
  auto* cancel = MakeButton("AddCategoryCancel", QStringLiteral("Cancel"), true);
  row->addWidget(cancel);
  connect(cancel, &QPushButton::clicked, popup, &QWidget::hide);
  layout->addLayout(row);
  popup->hide();
  return popup;
}

void cTopForm::TabControlOnChangeEvent(int index) {
  menu_tags_->setEnabled(false);
  menu_directories_->setEnabled(false);
  menu_quest_->setEnabled(false);
  menu_select_->setEnabled(false);
  const QString name = tab_control_->widget(index) ? tab_control_->widget(index)->objectName() : QString();
  if (name == QLatin1String("SelectGroup")) {
    menu_select_->setEnabled(true);
  } else if (name == QLatin1String("EditGroup")) {
    menu_tags_->setEnabled(true);
    menu_select_->setEnabled(true);
    // The rows show the collection as it is now (selection colours, hidden photos), and the
    // keyboard goes to the grid at its current cell.
    SyncTagRows();
    if (auto* grid = findChild<QWidget*>(QStringLiteral("EditGroupGrid"))) grid->setFocus();
  } else if (name == QLatin1String("TabDirectories")) {
    // Coming back to the tab: the tree is read again when the preview or the main collection
    // changed something (photos saved or moved); the marks of the files still there are kept.
    if (loader_ && !long_work_ && (loader_->Changed(true) || (collection_ && collection_->PhotoChanged(true))))
      RescanDirectories();
    // Another tab chosen while the rescan let events through has already set the menus and the
    // picture for itself.
    if (tab_control_->currentIndex() != index) return;
    menu_directories_->setEnabled(!long_work_);
    menu_select_->setEnabled(true);
  } else if (name == QLatin1String("TabQuest")) {
    menu_quest_->setEnabled(true);
  }
  // The active picture shows the active photo of the collection the tab works on.
  if (views_) (void)views_->OnTabChanged(name.toStdU16String());
}

void cTopForm::EditPictureTabsChange(int index) {
  QWidget* page = picture_tabs_->widget(index);
  menu_maps_->setEnabled(page != nullptr && page->objectName() == QLatin1String("EditPictureTabMap"));
}

bool cTopForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == layout_top_ && e->type() == QEvent::Resize) LayoutTopResized();
  if (e->type() == QEvent::Resize && ((directories_hint_ != nullptr && watched == directories_hint_->parent()) ||
                                      (select_hint_ != nullptr && watched == select_hint_->parent())))
    UpdateStartHints();
  if (e->type() == QEvent::MouseButtonPress && watched->parent() != nullptr &&
      watched->parent()->objectName() == QLatin1String("ExifDataTree")) {
    auto* tree = static_cast<QWidget*>(watched->parent());
    tree->setFocusPolicy(Qt::StrongFocus);
    tree->setFocus(Qt::MouseFocusReason);
  }
  if (e->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    if (cImageOwnerBase* collection =
            DoubleClickedCollection(watched, static_cast<QMouseEvent*>(e)->position().toPoint())) {
      OpenFullScreen(collection, false);
      return true;
    }
  }
  if (e->type() == QEvent::KeyPress && watched->objectName() == QLatin1String("EditGroupGrid") &&
      TagGridKey(static_cast<QKeyEvent*>(e)->key(), static_cast<QKeyEvent*>(e)->modifiers()))
    return true;
  return QMainWindow::eventFilter(watched, e);
}

void cTopForm::LayoutTopResized() {
  // The EXIF panel keeps half the width and the picture row 40 % of the height, but small changes
  // (the user dragging a splitter, a few pixels of window frame) are not undone.
  const double width = layout_top_->width();
  const double height = layout_top_->height();
  auto* photoData = findChild<QSplitter*>(QStringLiteral("PhotoDataLayout"));
  auto* splitter2 = findChild<QSplitter*>(QStringLiteral("Splitter2"));
  if (std::abs(width - last_width_) > 25 && photoData != nullptr && photoData->count() == 2) {
    const int half = static_cast<int>(width / 2);
    photoData->setSizes({static_cast<int>(width) - half, half});
    last_width_ = width;
  }
  if (std::abs(height - last_height_) > 25 && splitter2 != nullptr && splitter2->count() == 2) {
    const int upper = static_cast<int>(height * 0.4);
    splitter2->setSizes({upper, static_cast<int>(height) - upper});
    last_height_ = height;
  }
}

bool cTopForm::event(QEvent* e) {
  // The first activation runs when the window is first shown or activated, whichever comes
  // first: where the window manager activates it late (or not before the user's first click), a
  // command already started must not have its tab taken away by it.
  if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && activation_count_ == 0) FormActivate();
  return QMainWindow::event(e);
}

void cTopForm::FormActivate() {
  // Files given at start (OpenAtStart) bring their own tab with them.
  tab_control_->setCurrentWidget(findChild<QWidget*>(QStringLiteral("TabDirectories")));
  ++activation_count_;
}

bool cTopForm::MayClose() {
  if (shutdown_done_ || close_confirmed_) return true;
  // A value still in an open cell editor belongs to the photo before anything is asked or saved.
  if (tag_control_) (void)tag_control_->EndEdit();
  // Changed photos are offered for saving before anything shuts down. An edit is never lost
  // unasked: a cancelled question, or a failed save the user does not give up, keeps the window.
  close_confirmed_ = !collection_ || collection_->SaveChangedBeforeClose() != dlg::kCancel;
  // The album next: a Yes whose save did not happen (a failed write, a cancelled Save As) keeps
  // the window, or the work the user meant to keep would go with it.
  if (close_confirmed_ && album_ && album_->AskSaveProject() == dlg::kYes && album_->LastSaveResult() < 0)
    close_confirmed_ = false;
  return close_confirmed_;
}

void cTopForm::ShutDown() {
  if (shutdown_done_) return;
  // Called directly (the program is ending whatever the answers), the questions come here.
  (void)MayClose();
  shutdown_done_ = true;
  if (full_screen_ != nullptr) full_screen_->Close();
  (void)DoneAll();
}

void cTopForm::closeEvent(QCloseEvent* event) {
  // A scan or sieve that lets window events through is still on the stack: shutting down under
  // it would take its objects away. The close follows as soon as it ends.
  if (long_work_) {
    close_pending_ = true;
    stop_.Request();
    event->ignore();
    return;
  }
  if (!MayClose()) {
    event->ignore();
    return;
  }
  ShutDown();
  event->accept();
}

void cTopForm::QuitWithoutQuestions() {
  close_confirmed_ = true;
  ShutDown();
  QApplication::quit();
}

void cTopForm::ExitClick() {
  if (long_work_) {
    close_pending_ = true;
    stop_.Request();
    return;
  }
  if (!MayClose()) return;
  ShutDown();
  QApplication::quit();
}

void cTopForm::keyPressEvent(QKeyEvent* event) {
  const bool ctrlAlt = (event->modifiers() & Qt::ControlModifier) && (event->modifiers() & Qt::AltModifier);
  // The held key makes a combination act once per press, however long key repeat runs.
  if (ctrlAlt && (event->key() == Qt::Key_S || event->key() == Qt::Key_Q || event->key() == Qt::Key_D)) {
    if (held_key_ != event->key()) {
      held_key_ = event->key();
      if (event->key() == Qt::Key_S)
        resize(654, 488);
      else if (event->key() == Qt::Key_Q)
        resize(833, 622);
      else
        (void)DebugLog().DumpToErrorReport();
    }
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void cTopForm::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == held_key_) held_key_ = 0;
  QMainWindow::keyReleaseEvent(event);
}
