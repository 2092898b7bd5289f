// The main window's album commands: the File menu's "Load Album", "Save Album", "Save Album As"
// and "Save Project Bundle", an album or bundle given at start or dropped on the window, and the
// album's name in the caption.
#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>

#include "album/Album.h"
#include "app/AppAlbum.h"
#include "app/AppViews.h"
#include "app/FormMaxSize.h"
#include "app/TopForm.h"
#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/FilenameString.h"
#include "foundation/NativePath.h"
#include "maps/view/WorldMap.h"
#include "photos/view/ImageArray.h"
#include "visual/qt/MessageBoxTarget.h"

void cTopForm::BuildAlbumViews() {
  max_size_dialog_ = new cFormMaxSize(this);
  cAppAlbum::sShow show;
  show.status = [this](const std::u16string& text) {
    statusBar()->showMessage(QString::fromStdU16String(text), 12000);
  };
  show.caption = [this](const std::u16string& name) {
    setWindowTitle(QString::fromStdU16String(name) + QStringLiteral("[*] - Glimmerbox"));
  };
  show.add_map_photos = [this] { (void)views_->AddMapPhotos(); };
  album_ = std::make_unique<cAppAlbum>(*collection_, *tags_, views_->MainMap(), *quest_, *root_visible_,
                                       *max_size_dialog_, std::move(show));

  const auto wire = [this](const char* name, auto&& fn) {
    if (auto* action = findChild<QAction*>(QString::fromLatin1(name))) {
      action->setEnabled(true);
      connect(action, &QAction::triggered, this, std::forward<decltype(fn)>(fn));
    }
  };
  wire("LoadProject", [this] {
    if (long_work_) return;
    // Another album's photos join these; what was changed here is offered for saving first.
    if (album_->AskSaveProject() == dlg::kYes && album_->LastSaveResult() < 0) return;
    std::u16string path;
    if (album_->ChooseAlbumToLoad(path) == 0) LoadAlbumInWindow(path);
  });
  wire("SaveProject", [this] {
    if (!long_work_) (void)album_->SaveAlbum();
  });
  wire("SaveProjectAs", [this] {
    if (!long_work_) (void)album_->SaveAlbumAs();
  });
  wire("MenuSaveBundle", [this] { SaveBundle(); });
}

void cTopForm::LoadAlbumInWindow(const std::u16string& path) {
  if (!BeginLongWork()) return;
  DebugLog().WriteLine(u"Loading file: " + ShownPath(path));
  // The tab keeps painting: a large album's tiles appear as they load, with the progress bar,
  // where a suspended tab would stand black until the end.
  tab_control_->setCurrentWidget(findChild<QWidget*>(QStringLiteral("SelectGroup")));
  (void)album_->LoadAlbumFile(path);
  SyncTagRows();
  ResetSizeBars();
  EndLongWork();
}

void cTopForm::SaveBundle() {
  if (!BeginLongWork()) return;
  auto* bar = findChild<QProgressBar*>(QStringLiteral("StatusFileProgress"));
  const tBundleProgress progress = [this, bar](int done, int total) {
    statusBar()->showMessage(QStringLiteral("Reducing photos for the bundle: %1 of %2").arg(done).arg(total));
    if (bar != nullptr) {
      bar->setRange(0, std::max(total, 1));
      bar->setValue(done);
      bar->show();
    }
    QApplication::processEvents();
    return !stop_.Requested();
  };
  (void)album_->SaveProjectBundle(progress);
  if (bar != nullptr) bar->hide();
  EndLongWork();
}
