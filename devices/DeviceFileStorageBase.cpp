/*
 * Every file-storage object joins a global list when constructed and leaves it when destroyed.
 * FileStorage() picks the object with the highest rank, choosing the latest-enlisted among equals.
 * Most file-system operations in the base answer failure or a fixed folder text. The real work
 * here is the shared logic: asking before a folder is created, the recent-files list and its round
 * trip through the configuration, pruning old files, and the texts for move failures. Questions
 * and popups go through the error reporter's visible root, when there is one.
 */
#include "devices/DeviceFileStorageBase.h"

#include <algorithm>
#include <vector>

#include "foundation/ErrorMsg.h"
#include "foundation/MessageTarget.h"
#include "foundation/Modules.h"
#include "markup/AppConfigXml.h"

GB_MODULE(DeviceFileStorageBase)

namespace {

// Every file-storage object, in construction order; constant-initialised like the device list.
std::vector<cDeviceFileStorageBase*>* gStorages = nullptr;

// The first storage to enlist creates the list; the destructor deletes it when the last storage
// leaves.
void Enlist(cDeviceFileStorageBase* storage) {
  if (gStorages == nullptr) gStorages = new std::vector<cDeviceFileStorageBase*>();
  gStorages->push_back(storage);
}

}  // namespace

cDeviceFileStorageBase& FileStorage() {
  cDeviceFileStorageBase* best = nullptr;
  if (gStorages != nullptr) {
    for (cDeviceFileStorageBase* s : *gStorages)
      if (best == nullptr || s->rank_ >= best->rank_) best = s;
  }
  if (best != nullptr) return *best;
  // Built only when no storage has enlisted. Its constructor enlists it with rank kFallback, so
  // later calls find it in the list.
  static cDeviceFileStorageBase fallback{cDeviceFileStorageBase::sFallbackTag{}};
  return fallback;
}

cDeviceFileStorageBase::cDeviceFileStorageBase(eRank rank) : recent_files_(0), rank_(rank) {
  Enlist(this);
  UpdateDebugName();
}

cDeviceFileStorageBase::cDeviceFileStorageBase(sFallbackTag) : recent_files_(0), rank_(eRank::kFallback) {
  Enlist(this);
  UpdateDebugName();
}

cDeviceFileStorageBase::~cDeviceFileStorageBase() {
  if (gStorages == nullptr) return;
  gStorages->erase(std::remove(gStorages->begin(), gStorages->end(), this), gStorages->end());
  if (gStorages->empty()) {
    delete gStorages;
    gStorages = nullptr;
  }
}

i32 cDeviceFileStorageBase::Open() {
  in_use_ = true;
  return 0;
}

i32 cDeviceFileStorageBase::FileExists(std::u16string_view, bool) { return rc::kFail; }
i32 cDeviceFileStorageBase::FolderOfFileExists(std::u16string_view, bool) { return rc::kFail; }

// `answer` carries the user's earlier choice across calls. YesToAll creates the folder without
// asking; NoToAll or Cancel return the failure without asking. Otherwise the user is asked and the
// reply is stored back in `answer`, so a caller looping over many files stops being asked once an
// ...ToAll or Cancel was chosen.
i32 cDeviceFileStorageBase::EnsureFolderOfFile(std::u16string_view path, i32& answer) {
  const i32 exists = FolderOfFileExists(path, false);
  // An existing folder answers FolderOfFileExists's result and leaves `answer` unchanged.
  if (exists >= 0) return exists;
  if (answer == kAnswerNoToAll || answer == kAnswerCancel) return exists;
  if (answer == kAnswerYesToAll) return CreateFolderOfFile(path);
  std::u16string folder;
  cFilenameString(path).Directory(folder);
  // With no visible root, Ask answers kAnswerNone; that is neither yes choice, so the failure is
  // returned.
  answer = Ask(u"Create folder " + folder + u"?", kButtonsYesNoCancelAll);
  if (answer == kAnswerYes || answer == kAnswerYesToAll) return CreateFolderOfFile(path);
  return exists;
}

i32 cDeviceFileStorageBase::GetAttributes(std::u16string_view) { return rc::kFail; }
i32 cDeviceFileStorageBase::SetAttributes(std::u16string_view, i32) { return rc::kFail; }
std::u16string cDeviceFileStorageBase::CurrentFolder() { return u".\\"; }
i32 cDeviceFileStorageBase::SetCurrentFolder(std::u16string_view) { return rc::kFail; }
std::u16string cDeviceFileStorageBase::AlbumFolder() { return u".\\"; }
i32 cDeviceFileStorageBase::SetAlbumFolder(std::u16string_view) { return rc::kFail; }

i32 cDeviceFileStorageBase::ChooseFolder(std::u16string& path, std::u16string_view) {
  path.clear();
  return rc::kFail;
}

i32 cDeviceFileStorageBase::DataFolder(std::u16string& out) {
  out = u".\\";
  return static_cast<i32>(out.size());
}

std::u16string cDeviceFileStorageBase::DataFolderPath() {
  std::u16string out;
  DataFolder(out);
  return out;
}

i32 cDeviceFileStorageBase::PicturesFolder(std::u16string& out) {
  out = u".\\";
  return static_cast<i32>(out.size());
}

std::u16string cDeviceFileStorageBase::FullPath(std::u16string_view path) { return std::u16string(path); }
i32 cDeviceFileStorageBase::CreateFolderOfFile(std::u16string_view) { return rc::kFail; }

cDateTime& cDeviceFileStorageBase::LastWriteTime(std::u16string_view, cDateTime& time) {
  time.Reset();
  return time;
}

cDateTime& cDeviceFileStorageBase::CreationTime(std::u16string_view, cDateTime& time) {
  time.Reset();
  return time;
}

i64 cDeviceFileStorageBase::FileSize(std::u16string_view) { return rc::kNotFound; }
i32 cDeviceFileStorageBase::CopyFile(std::u16string_view, std::u16string_view, bool) { return rc::kFail; }

i32 cDeviceFileStorageBase::ChooseSaveFile(std::u16string_view, std::u16string_view, std::u16string& path) {
  path.clear();
  return rc::kFail;
}

i32 cDeviceFileStorageBase::ChooseOpenFile(std::u16string_view, std::u16string_view, std::u16string& path) {
  path.clear();
  return rc::kFail;
}

i32 cDeviceFileStorageBase::ChooseOpenFiles(std::u16string_view, std::u16string_view, std::u16string_view, cFileList&) {
  return rc::kFail;
}

i32 cDeviceFileStorageBase::ListFiles(std::u16string_view, cFileList&, bool) { return rc::kFail; }
i32 cDeviceFileStorageBase::ListMatchingFiles(std::u16string_view, cFileList&, bool) { return rc::kFail; }
i32 cDeviceFileStorageBase::ListSubfolders(std::u16string_view, cFileList&) { return rc::kFail; }
i32 cDeviceFileStorageBase::MoveFile(std::u16string_view, std::u16string_view, bool) { return rc::kFail; }

// Maps MoveFile's failure codes to a phrase for the user. Any code not in the table gets the
// general phrase.
std::u16string_view cDeviceFileStorageBase::MoveFailureText(i32 code) {
  struct sReason {
    i32 code;
    std::u16string_view text;
  };
  static constexpr sReason kReasons[] = {
      {kTargetExists, u"a file of that name is already there"},
      {kCopyNotVerified, u"the copy did not read back as the original; the original is kept"},
      {kSourceKept, u"it was copied, but the original could not be deleted"},
      {rc::kMissing, u"the file could not be read or copied"},
      {rc::kInvalid, u"it is already there"},
  };
  for (const sReason& reason : kReasons)
    if (reason.code == code) return reason.text;
  return u"the file could not be moved";
}

i32 cDeviceFileStorageBase::DeleteFile(std::u16string_view) { return rc::kFail; }
i32 cDeviceFileStorageBase::DeleteFolder(std::u16string_view) { return rc::kFail; }

i32 cDeviceFileStorageBase::RecentFile(size_t index, std::u16string& out) {
  // Answers the length of the path placed in `out`.
  recent_files_.Get(index, out);
  return static_cast<i32>(out.size());
}

i32 cDeviceFileStorageBase::AddRecentFile(std::u16string_view path) {
  // Without this, reopening one album a hundred times would push every other entry out of the
  // stored list.
  for (size_t i = 0; i < recent_files_.Count(); ++i) {
    if (recent_files_[i] == path) {
      recent_files_.RemoveAt(i);
      break;
    }
  }
  // The path goes to the end, so the list runs oldest to newest. For example, with A, B, C stored,
  // adding A again gives B, C, A.
  recent_files_.Append(cFilenameString(path));
  return static_cast<i32>(recent_files_.Count());
}

i32 cDeviceFileStorageBase::LoadRecentFiles(cAppConfigXml& config) {
  // A captureless lambda with a void* context, passed with `this`, so the configuration can check
  // each stored path through this storage's FileExists.
  auto exists = [](void* self, const std::u16string& path) {
    return static_cast<cDeviceFileStorageBase*>(self)->FileExists(path, false) >= 0;
  };
  std::vector<std::u16string> newest_first;
  const i32 kept = config.ReadRecentFiles(newest_first, exists, this);
  // When reading fails, the list in memory is left as it was.
  if (kept < 0) return kept;
  // The file lists the newest first (see StoreRecentFiles); reading it back in file order would
  // reverse the list on every run, and the next run's cap would then drop the newest entries.
  recent_files_.Clear();
  for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) recent_files_.Append(cFilenameString(*it));
  return kept;
}

i32 cDeviceFileStorageBase::StoreRecentFiles(cAppConfigXml& config) {
  std::vector<std::u16string> paths;
  paths.reserve(recent_files_.Count());
  for (const cFilenameString& path : recent_files_) paths.push_back(path);
  // The configuration adds each entry in front of the earlier ones: the file lists the last first.
  return config.WriteRecentFiles(paths);
}

// Lists the matching files sorted by file time and deletes all but the last `keep` of that order.
// For example, 7 matches with keep 5 delete entries 0 and 1, and keep 0 deletes every match.
// Writing i + keep rather than Count() - keep avoids an unsigned wrap when keep exceeds the count.
i32 cDeviceFileStorageBase::DeleteOldFiles(std::u16string_view pattern, size_t keep) {
  cFileList list(cFilenameString::kSortByFileTime);
  const i32 listed = ListMatchingFiles(pattern, list, false);
  if (listed < 0) return listed;
  i32 deleted = 0;
  i32 failure = 0;
  for (size_t i = 0; i + keep < list.Count(); ++i) {
    const i32 r = DeleteFile(list[i]);
    // Deletion goes on after a failure. The first failure code is answered; otherwise the number
    // of files deleted.
    if (r < 0 && failure == 0) failure = r;
    if (r >= 0) ++deleted;
  }
  return failure < 0 ? failure : deleted;
}

// With no visible root nobody can be asked, so kAnswerNone is answered. Any button set other than
// kButtonsYesNo shows the yes, no, cancel and ...ToAll choices.
i32 cDeviceFileStorageBase::Ask(const std::u16string& question, u32 buttons) {
  cMessageTarget* root = ErrorReporter().RootVisible();
  if (root == nullptr) return kAnswerNone;
  return root->AskQuestion(question, buttons == kButtonsYesNo ? cMessageTarget::eQuestion::kYesNo
                                                              : cMessageTarget::eQuestion::kYesNoCancelAll);
}

// Answers whatever the error reporter's Popup answers.
i32 cDeviceFileStorageBase::Show(std::u16string_view title, std::u16string_view text) {
  return ErrorReporter().Popup(std::u16string(title), std::u16string(text));
}
