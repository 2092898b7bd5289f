// The main window's ways in: files and folders given on the command line ("Open with" of a file
// manager), dropped on the window, the folder of the last run, and the hints over the empty panes.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <vector>

#include "app/TopForm.h"
#include "app/VersionCheck.h"
#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "markup/AppConfigXml.h"
#include "photos/view/ImageArray.h"
#include "scan/view/DirectoryLoadView.h"

namespace {

// The files and folders of a drag, in the system's form; nothing for a drag that carries no
// local file (text, a web address).
QStringList LocalPaths(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

bool IsJpegName(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

bool IsAlbumName(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1String("glmr") || suffix == QLatin1String("glmz");
}

// What a drop would load: folders, albums and bundles, and the files that look like photos.
bool Loadable(const QStringList& paths) {
  for (const QString& path : paths)
    if (QFileInfo(path).isDir() || IsJpegName(path) || IsAlbumName(path)) return true;
  return false;
}

QLabel* MakeHint(QWidget* over, const char* name, const QString& text) {
  auto* hint = new QLabel(text, over);
  hint->setObjectName(QString::fromLatin1(name));
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  hint->setMargin(24);
  hint->setStyleSheet(QStringLiteral("color: #666; font-size: 11pt;"));
  // The pane underneath keeps its clicks and its popup menu.
  hint->setAttribute(Qt::WA_TransparentForMouseEvents);
  hint->hide();
  return hint;
}

}  // namespace

void cTopForm::BuildStartHints() {
  setAcceptDrops(true);
  auto* preview = findChild<QScrollArea*>(QStringLiteral("LoadDirectoryLayoutImagesScroller"));
  auto* cover = findChild<QScrollArea*>(QStringLiteral("SelectGroupScrollBox"));
  if (preview != nullptr) {
    directories_hint_ =
        MakeHint(preview->viewport(), "DirectoriesHint",
                 QStringLiteral("No folder is open yet.\n\nChoose one with Directories \u25B8 Choose (or File \u25B8 "
                                "Load Directory), pick single photos with File \u25B8 Load Pictures, or drop "
                                "photos or a folder on this window."));
    preview->viewport()->installEventFilter(this);
  }
  if (cover != nullptr) {
    select_hint_ = MakeHint(cover->viewport(), "SelectHint",
                            QStringLiteral("No photos loaded yet.\n\nLoad some with File \u25B8 Load Pictures, add a "
                                           "folder's photos from the Directories tab, or drop photos on this window."));
    cover->viewport()->installEventFilter(this);
  }
  UpdateStartHints();
}

void cTopForm::UpdateStartHints() {
  const auto place = [](QLabel* hint, bool show) {
    if (hint == nullptr) return;
    if (show) {
      hint->setGeometry(hint->parentWidget()->rect());
      hint->raise();
    }
    hint->setVisible(show);
  };
  place(directories_hint_, loader_ && loader_->Root() == nullptr);
  place(select_hint_, collection_ && collection_->Count() == 0);
}

void cTopForm::OpenAtStart(const QStringList& paths) {
  // In the background once the window is up: a slow or silent server never holds up the start.
  QTimer::singleShot(0, this, [this] { (void)StartVersionCheck(this); });
  if (!paths.isEmpty()) {
    // After the window is up, so that the load shows its progress in it.
    QTimer::singleShot(0, this, [this, paths] { OpenPaths(paths); });
    return;
  }
  const std::u16string last = AppConfig().LastFolder();
  if (last.empty()) return;
  const QString folder = QString::fromStdString(ToNativePath(last));
  // A folder that went away (an unplugged disk) is not an error worth a message at start.
  if (!QFileInfo(folder).isDir()) {
    DebugLog().WriteLine(u"The last folder is gone: " + ShownPath(last));
    return;
  }
  QTimer::singleShot(0, this, [this, folder] { OpenFolder(folder); });
}

void cTopForm::OpenPaths(const QStringList& paths) {
  if (long_work_) {
    statusBar()->showMessage(QStringLiteral("Busy: drop the photos again once the current work has ended"), 6000);
    return;
  }
  std::vector<std::u16string> files;
  std::vector<std::u16string> albums;
  QString folder;
  QStringList missing;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    std::u16string internal;
    if (!info.exists() || !FromNativePath(QDir::cleanPath(info.absoluteFilePath()).toStdString(), internal)) {
      missing << path;
      continue;
    }
    if (info.isDir()) {
      // One tree at a time: the first folder is the one opened.
      if (folder.isEmpty()) folder = info.absoluteFilePath();
      continue;
    }
    if (IsAlbumName(path))
      albums.push_back(internal);
    else
      files.push_back(internal);
  }
  // An album or a bundle ("Open with", or the argument of a start) loads as "Load Album" does.
  for (const std::u16string& album : albums) LoadAlbumInWindow(album);
  for (const QString& path : missing) DebugLog().WriteLine(u"Cannot open, not found: " + path.toStdU16String());
  if (!files.empty() && BeginLongWork()) {
    tab_control_->setCurrentWidget(findChild<QWidget*>(QStringLiteral("SelectGroup")));
    DebugLog().WriteLine(u"Loading " + QString::number(files.size()).toStdU16String() + u" files given to the window");
    (void)collection_->AddPhotos(files);
    SyncTagRows();
    ResetSizeBars();
    EndLongWork();
  }
  if (!folder.isEmpty()) {
    // The photos given with it stay in view; the folder waits in its tab.
    if (files.empty() && albums.empty())
      tab_control_->setCurrentWidget(findChild<QWidget*>(QStringLiteral("TabDirectories")));
    OpenFolder(folder);
  }
  if (!missing.isEmpty())
    statusBar()->showMessage(missing.size() == 1
                                 ? QStringLiteral("Not found: %1").arg(missing.front())
                                 : QStringLiteral("%1 paths were not found: see the log").arg(missing.size()),
                             8000);
  UpdateStartHints();
}

void cTopForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!long_work_ && Loadable(LocalPaths(event->mimeData()))) event->acceptProposedAction();
}

void cTopForm::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalPaths(event->mimeData());
  if (!Loadable(paths)) return;
  event->acceptProposedAction();
  // Loading inside the drop would hold the dragging application's side of the drop until it ends.
  QTimer::singleShot(0, this, [this, paths] { OpenPaths(paths); });
}
