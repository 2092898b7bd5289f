/*
 * Checks a batch of file renames, orders them so that no move lands on a file still in place, and
 * performs them through the file storage. Add collects items and marks the plan unchecked. Check
 * turns pending items into refused or unchanged ones. OrderSteps turns the remaining pending items
 * into moves, parking one file under a temporary name to break each cycle. Execute runs those
 * steps and records each item's outcome and final location in `where`.
 */
#include "grid/RenamePlan.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/FilenameString.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "foundation/TextConvert.h"

GB_MODULE(RenamePlan)

namespace {

std::u16string Quoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

}  // namespace

// Each item starts pending with `where` at its old path; adding one clears the checked flag so
// that Execute checks again.
i32 cRenamePlan::Add(std::u16string_view from, std::u16string_view to) {
  sItem item;
  item.from = from;
  item.to = to;
  item.where = item.from;
  items_.push_back(std::move(item));
  checked_ = false;
  return static_cast<i32>(items_.size()) - 1;
}

bool cRenamePlan::IsValidNewName(std::u16string_view name, std::u16string& reason) {
  if (name.empty()) {
    reason = u"the new name is empty";
    return false;
  }
  if (name == u"." || name == u"..") {
    reason = u"the new name " + Quoted(name) + u" names a folder, not a file";
    return false;
  }
  for (const char16_t c : name) {
    if (c < 0x20 || c == u'/' || c == u'\\' || c == u':' ||
        cFilenameString::kInvalidNameChars.find(c) != std::u16string_view::npos) {
      reason = u"the new name " + Quoted(name) + u" contains a character that is not allowed in a file name";
      // A control character would be invisible in the message, so only a printable offender is
      // quoted.
      if (c >= 0x20) reason += u" (" + Quoted(std::u16string(1, c)) + u")";
      return false;
    }
  }
  // The limit is in UTF-8 bytes, not UTF-16 units: 100 characters of three bytes each make 300
  // bytes and are refused.
  if (Utf16ToUtf8(name).size() > kMaxNameBytes) {
    reason = u"the new name is longer than " + DecimalText(static_cast<i64>(kMaxNameBytes)) + u" bytes";
    return false;
  }
  if (cFilenameString(name).IsValidName(false) < 0) {
    reason = u"the new name " + Quoted(name) + u" is not a valid file name";
    return false;
  }
  return true;
}

bool cRenamePlan::IsValidNewPath(std::u16string_view path, std::u16string& reason) {
  const cFilenameString p(path);
  std::u16string name;
  p.FileName(name);
  // The file name is checked first so that its more specific reasons win over the generic path
  // message.
  if (!IsValidNewName(name, reason)) return false;
  if (p.IsValidName(true) < 0) {
    reason = u"the new path " + Quoted(ShownPath(path)) + u" is not a valid path";
    return false;
  }
  return true;
}

// Resets `where` to the old path, since a refused file never moves.
void cRenamePlan::Refuse(sItem& item, std::u16string reason, i32 code) {
  item.state = eState::kRefused;
  item.reason = std::move(reason);
  item.code = code;
  item.where = item.from;
}

i32 cRenamePlan::Check() {
  cDeviceFileStorageBase& storage = FileStorage();
  for (size_t i = 0; i < items_.size(); ++i) {
    sItem& item = items_[i];
    if (item.state != eState::kPending) continue;
    std::u16string reason;
    if (!IsValidNewPath(item.to, reason)) {
      Refuse(item, reason, rc::kInvalidFileName);
      continue;
    }
    if (storage.FileExists(item.from) < 0) {
      Refuse(item, u"the file " + ShownPath(item.from) + u" is missing", rc::kMissing);
      continue;
    }
    bool twice = false;
    // The first non-refused rename of a file wins; sources are compared exactly, unlike the
    // targets below.
    for (size_t j = 0; j < i && !twice; ++j) twice = items_[j].state != eState::kRefused && items_[j].from == item.from;
    if (twice) {
      Refuse(item, u"the file " + ShownPath(item.from) + u" is renamed once already in this batch");
      continue;
    }
    // When PathsEqual finds the same path there is nothing to move, and the non-pending item drops
    // out of every later check.
    if (cFilenameString(item.from).PathsEqual(cFilenameString(item.to))) {
      item.state = eState::kUnchanged;
      continue;
    }
    if (storage.FolderOfFileExists(item.to) < 0) {
      std::u16string folder;
      cFilenameString(item.to).Directory(folder);
      Refuse(item, u"the folder " + ShownPath(folder) + u" does not exist", rc::kMissing);
      continue;
    }
    // The first photo of the batch keeps a name; a second one would overwrite it. Paths that only
    // differ in letter case count as one, in case the folder is on a file system that ignores it.
    bool taken = false;
    for (size_t j = 0; j < i && !taken; ++j)
      taken = items_[j].state == eState::kPending && cFilenameString(items_[j].to).PathsEqual(cFilenameString(item.to));
    if (taken) {
      Refuse(item, u"another photo of this batch is renamed to " + ShownPath(item.to));
      continue;
    }
  }
  // A file at the new path is fine only while it moves away in this batch; refusing one rename
  // can occupy the target of another, so repeat until nothing changes.
  for (bool changed = true; changed;) {
    changed = false;
    for (sItem& item : items_) {
      // Example: with a->b and b->c, where c is held by an unrelated file, the first pass refuses
      // b->c, so b no longer leaves, and the next pass refuses a->b.
      if (item.state != eState::kPending || storage.FileExists(item.to) < 0) continue;
      bool leaves = false;
      for (const sItem& other : items_)
        leaves = leaves || (&other != &item && other.state == eState::kPending && other.from == item.to);
      if (leaves) continue;
      Refuse(item, ShownPath(item.to) + u" exists. " + ShownPath(item.from) + u" not renamed", rc::kNotFound);
      item.target_exists = true;
      changed = true;
    }
  }
  checked_ = true;
  return RefusedOrFailed();
}

i32 cRenamePlan::RefusedOrFailed() const {
  i32 n = 0;
  // Counts items refused by Check and items whose move failed in Execute.
  for (const sItem& item : items_) n += item.state == eState::kRefused || item.state == eState::kFailed;
  return n;
}

std::vector<cRenamePlan::sStep> cRenamePlan::OrderSteps() const {
  std::vector<size_t> pending;
  // A copy of the old paths, so that parking can clear an entry without touching the items.
  std::vector<std::u16string> from(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    from[i] = items_[i].from;
    if (items_[i].state == eState::kPending) pending.push_back(i);
  }
  std::vector<sStep> steps;
  while (!pending.empty()) {
    bool moved = false;
    for (size_t k = 0; k < pending.size(); ++k) {
      const size_t i = pending[k];
      bool waits = false;
      // A rename waits while another pending rename still has its target as its old path; for a->b
      // and b->c, the move of b to c is taken first.
      for (const size_t j : pending) waits = waits || (j != i && from[j] == items_[i].to);
      if (waits) continue;
      steps.push_back({i, from[i], items_[i].to, false});
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(k));
      moved = true;
      break;
    }
    if (moved) continue;
    // Every remaining rename waits for another: a cycle. The first one steps aside.
    const size_t i = pending.front();
    steps.push_back({i, from[i], std::u16string(), true});
    from[i].clear();  // parked: no other rename waits for its old name any more
  }
  return steps;
}

std::u16string cRenamePlan::TempBeside(const std::u16string& path) {
  cFilenameString base(path);
  for (u32 n = 1;; ++n) {
    cFilenameString temp = base;
    cCharString name(kTempPrefix);
    name.AppendUnsigned(n);
    name += u".tmp";
    temp.SetFileName(name);
    // Tries .glimmerbox-rename-1.tmp, -2.tmp and so on in the same folder until a name is free.
    if (FileStorage().FileExists(temp) < 0) return temp;
  }
}

i32 cRenamePlan::Execute() {
  // The answer of Check is not used; the result comes from RefusedOrFailed after the moves.
  if (!checked_) Check();
  cDeviceFileStorageBase& storage = FileStorage();
  std::vector<std::u16string> parked(items_.size());
  for (const sStep& step : OrderSteps()) {
    sItem& item = items_[step.item];
    // Skips items that were refused, or whose parking step failed.
    if (item.state != eState::kPending) continue;
    if (step.to_temp) {
      const std::u16string temp = TempBeside(item.from);
      const i32 r = storage.MoveFile(item.from, temp, false);
      DebugLog().WriteLine(item.from + u" parked as " + temp + u": " + DecimalText(r));
      if (r < 0) {
        item.state = eState::kFailed;
        item.code = r;
        item.reason =
            ShownPath(item.from) + u" not renamed: " + std::u16string(cDeviceFileStorageBase::MoveFailureText(r));
        continue;
      }
      parked[step.item] = temp;
      item.where = temp;
      continue;
    }
    // A parked file moves from its temporary name; every other file moves from its old path.
    const std::u16string& source = parked[step.item].empty() ? item.from : parked[step.item];
    const i32 r = storage.MoveFile(source, item.to, false);
    DebugLog().WriteLine(item.from + u" renamed to " + item.to + u": " + DecimalText(r));
    if (r >= 0) {
      item.state = eState::kRenamed;
      item.where = item.to;
      continue;
    }
    item.state = eState::kFailed;
    item.code = r;
    // kSourceKept counts as renamed but keeps its code and a reason, so the leftover old file is
    // reported.
    if (r == cDeviceFileStorageBase::kSourceKept) {
      // The new file is a verified copy; the old one could not be deleted. Both hold the photo.
      item.where = item.to;
      item.state = eState::kRenamed;
      item.reason = ShownPath(item.to) + u" was written, but " + ShownPath(source) + u" could not be deleted";
      continue;
    }
    item.reason = ShownPath(item.from) + u" not renamed: " + std::u16string(cDeviceFileStorageBase::MoveFailureText(r));
    // When the final move of a parked file fails, it is moved back to its old path; if that also
    // fails, `where` and the reason point at the temporary name.
    if (!parked[step.item].empty()) {
      const i32 back = storage.MoveFile(parked[step.item], item.from, false);
      DebugLog().WriteLine(parked[step.item] + u" moved back to " + item.from + u": " + DecimalText(back));
      if (back >= 0) {
        item.where = item.from;
      } else {
        item.where = parked[step.item];
        item.reason += u"; the file is now " + ShownPath(parked[step.item]);
      }
    }
  }
  const i32 bad = RefusedOrFailed();
  // Any refused or failed item makes the whole result rc::kFail; otherwise the count leaves out
  // unchanged items.
  if (bad > 0) return rc::kFail;
  i32 renamed = 0;
  for (const sItem& item : items_) renamed += item.state == eState::kRenamed;
  return renamed;
}
