#include "devices/qt/DeviceFileStorage.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>

#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "visual/qt/ScriptedResponder.h"

GB_MODULE(DeviceFileStorageQt)

namespace {

cDeviceFileStorageQt gFileStorageQt;

QString NativeText(std::u16string_view internal) { return QString::fromStdString(ToNativePath(internal)); }

std::u16string WithBackslashes(std::u16string_view path) {
  cFilenameString text(path);
  text.ToBackslashes();
  return text;
}

}  // namespace

cDeviceFileStorageQt::cDeviceFileStorageQt(eRank rank) : cDeviceFileStorage(rank) { UpdateDebugName(); }

QStringList cDeviceFileStorageQt::QtFilters(std::u16string_view filter) {
  const QStringList parts = QString::fromStdU16String(std::u16string(filter)).split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const bool described = i + 1 < parts.size();
    const QString& description = parts[i];
    const QString patterns = (described ? parts[i + 1] : parts[i]).split(u';', Qt::SkipEmptyParts).join(u' ');
    if (patterns.trimmed().isEmpty()) continue;
    // Qt reads the patterns from the last parentheses, whatever the description itself holds.
    filters.push_back(described && !description.isEmpty() ? description + QStringLiteral(" (") + patterns + u')'
                                                          : u'(' + patterns + u')');
  }
  return filters;
}

bool cDeviceFileStorageQt::Internal(const QStringList& chosen, std::vector<std::u16string>& out) {
  bool all = true;
  for (const QString& native : chosen) {
    std::u16string path;
    if (native.isEmpty()) continue;
    if (!FromNativePath(native.toStdString(), path)) {
      DebugLog().WriteLine(u"Chosen file skipped, its name holds a backslash: " + native.toStdU16String());
      all = false;
      continue;
    }
    out.push_back(path);
  }
  return all;
}

QStringList cDeviceFileStorageQt::RunDialog(const sDialogRequest& request) {
  cScriptedResponder& responder = cScriptedResponder::Instance();
  if (responder.Active()) {
    const QString text = responder.NextText(request.caption, QString());
    if (text.isEmpty()) return {};
    if (request.kind == eDialog::kOpenFiles) return text.split(u'\n', Qt::SkipEmptyParts);
    return {text};
  }
  // Dialogs need the widget application; a program without one has nobody to ask.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return {};
  QFileDialog dialog(QApplication::activeWindow(), request.caption, request.folder);
  switch (request.kind) {
    case eDialog::kOpenFile:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case eDialog::kOpenFiles:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFiles);
      break;
    case eDialog::kSaveFile:
      // Overwriting asks first: QFileDialog confirms unless told not to.
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      if (!request.file_name.isEmpty()) dialog.selectFile(request.file_name);
      break;
    case eDialog::kFolder:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (!request.filters.isEmpty() && request.kind != eDialog::kFolder) {
    dialog.setNameFilters(request.filters);
    dialog.selectNameFilter(request.filters.front());
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

i32 cDeviceFileStorageQt::ChooseFolder(std::u16string& path, std::u16string_view prompt) {
  sDialogRequest request;
  request.kind = eDialog::kFolder;
  request.caption = QString::fromStdU16String(std::u16string(prompt));
  request.folder = NativeText(path.empty() ? CurrentFolder() : WithBackslashes(path));
  path.clear();
  std::vector<std::u16string> chosen;
  if (!Internal(RunDialog(request), chosen) || chosen.empty()) return rc::kFail;
  cFilenameString folder(chosen.front());
  folder.EnsureTrailingSeparator();
  path = folder;
  return 0;
}

i32 cDeviceFileStorageQt::PicturesFolder(std::u16string& out) {
  const QString native = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  cFilenameString folder;
  if (native.isEmpty() || !FromNativePath(native.toStdString(), folder)) return cDeviceFileStorage::PicturesFolder(out);
  folder.EnsureTrailingSeparator();
  out = folder;
  return static_cast<i32>(out.size());
}

i32 cDeviceFileStorageQt::ChooseSaveFile(std::u16string_view title, std::u16string_view filter, std::u16string& path) {
  const cFilenameString start(path.empty() ? DataFolderPath() : WithBackslashes(path));
  std::u16string folder, name;
  start.Directory(folder);
  start.FileName(name);
  sDialogRequest request;
  request.kind = eDialog::kSaveFile;
  request.caption = QString::fromStdU16String(std::u16string(title));
  request.folder = NativeText(folder);
  request.file_name = QString::fromStdU16String(name);
  request.filters = QtFilters(filter);
  path.clear();
  std::vector<std::u16string> chosen;
  if (!Internal(RunDialog(request), chosen) || chosen.empty()) return rc::kFail;
  path = chosen.front();
  return 0;
}

i32 cDeviceFileStorageQt::ChooseOpenFile(std::u16string_view title, std::u16string_view filter, std::u16string& path) {
  sDialogRequest request;
  request.kind = eDialog::kOpenFile;
  request.caption = QString::fromStdU16String(std::u16string(title));
  request.folder = path.empty() ? QString() : NativeText(WithBackslashes(path));
  request.filters = QtFilters(filter);
  path.clear();
  std::vector<std::u16string> chosen;
  if (!Internal(RunDialog(request), chosen) || chosen.empty()) return rc::kFail;
  path = chosen.front();
  return 0;
}

i32 cDeviceFileStorageQt::ChooseOpenFiles(std::u16string_view title, std::u16string_view filter,
                                          std::u16string_view folder, cFileList& list) {
  sDialogRequest request;
  request.kind = eDialog::kOpenFiles;
  request.caption = QString::fromStdU16String(std::u16string(title));
  request.folder = folder.empty() ? QString() : NativeText(WithBackslashes(folder));
  request.filters = QtFilters(filter);
  std::vector<std::u16string> chosen;
  // Files that can be represented are kept even when another one cannot.
  (void)Internal(RunDialog(request), chosen);
  for (const std::u16string& path : chosen) list.Append(cFilenameString(path));
  return chosen.empty() ? rc::kFail : 0;
}
