#pragma once
// cDeviceFileStorageQt: the file-storage device of the GUI program. The file-system answers are
// the system layer's (cDeviceFileStorage); this layer adds what needs the toolkit: the open, open
// many and save file dialogs, the folder chooser (QFileDialog) and the pictures folder
// (QStandardPaths). Paths cross into the dialogs in the system's form and come back in the
// program's form (backslashes); a chosen file whose name holds a backslash cannot be represented
// and counts as not chosen.
//
// While a test has activated the scripted responder, every dialog takes its answer from the
// responder's text queue instead of showing a modal box: an empty text is a cancelled dialog, and
// for the open-many dialog the text holds the chosen files separated by line ends. Paths in the
// answers are in the system's form, as the real dialog gives them.
//
// One object is created by static initialisation (rank kToolkit, so FileStorage() answers it in the
// GUI program; the command-line tool keeps the system object). Without a QApplication the dialogs
// answer 0x80000000 (nothing chosen). UI thread only.
#include <QString>
#include <QStringList>

#include "devices/posix/DeviceFileStorage.h"

class cDeviceFileStorageQt : public cDeviceFileStorage {
 public:
  enum class eDialog { kOpenFile, kOpenFiles, kSaveFile, kFolder };
  // What a dialog is asked to show, in the system's form.
  struct sDialogRequest {
    eDialog kind = eDialog::kOpenFile;
    QString caption;
    QString folder;       // the folder it starts in
    QString file_name;    // the file name it suggests (save dialog)
    QStringList filters;  // Qt's form, the first one selected
  };

  explicit cDeviceFileStorageQt(eRank rank = eRank::kToolkit);

  // The folder chooser, starting at `path` (the current folder when it is empty); `path` becomes
  // the chosen folder with a trailing backslash (0) or empty (0x80000000).
  i32 ChooseFolder(std::u16string& path, std::u16string_view prompt) override;
  // QStandardPaths' pictures location with a trailing backslash; the system layer's answer when Qt
  // knows none.
  i32 PicturesFolder(std::u16string& out) override;
  // Starts in the folder of `path` (the data folder when `path` is empty) suggesting its file name;
  // asks before overwriting. 0 with `path` = the chosen file, else 0x80000000 with `path` empty.
  i32 ChooseSaveFile(std::u16string_view title, std::u16string_view filter, std::u16string& path) override;
  // Starts in `path`; only existing files can be chosen. 0 with `path` = the chosen file, else
  // 0x80000000 with `path` empty.
  i32 ChooseOpenFile(std::u16string_view title, std::u16string_view filter, std::u16string& path) override;
  // As ChooseOpenFile with several files, starting in `folder`; each chosen file is appended to
  // `list`. 0 when at least one was chosen, else 0x80000000.
  i32 ChooseOpenFiles(std::u16string_view title, std::u16string_view filter, std::u16string_view folder,
                      cFileList& list) override;

  // The program's filter form "description|pattern|description|pattern" (patterns separated by
  // ';') in Qt's form: "description (pattern pattern)" per pair. An odd last part is a pattern
  // without description.
  static QStringList QtFilters(std::u16string_view filter);

 protected:
  // Shows the dialog (or asks the scripted responder) and answers the chosen paths in the
  // system's form; none when cancelled.
  virtual QStringList RunDialog(const sDialogRequest& request);

 private:
  // Chosen native paths in the program's form; false when one cannot be represented.
  static bool Internal(const QStringList& chosen, std::vector<std::u16string>& out);
};
