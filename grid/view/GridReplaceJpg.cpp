/*
 * Runs the find-and-replace walk over the selected cells of a tag grid, the i-th selected cell
 * being item i. Ordinary cells are written back through the grid. In file-name and folder columns
 * the new text is turned into a new path for the photo's file and carried out by cRenamePlan. A
 * single replace runs its rename at once; ReplaceAllItems collects them all and runs them as one
 * plan at the end. The engine registers itself with the grid on construction, and GetItemText sets
 * the date used by date patterns from each photo's date taken.
 */
#include "grid/view/GridReplaceJpg.h"

#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifApp1.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/FilenameString.h"
#include "foundation/MessageTarget.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "foundation/TextConvert.h"
#include "grid/RenamePlan.h"
#include "grid/view/TagGrid.h"
#include "photos/Photo.h"

GB_MODULE(GridReplaceJpg)

namespace {

// Every message is logged; it is shown only when a visible message target exists.
void Tell(const std::u16string& title, const std::u16string& text) {
  DebugLog().WriteLine(title + u": " + text);
  if (cMessageTarget* target = ErrorReporter().RootVisible()) target->ShowMessage(title, text);
}

}  // namespace

cGridReplaceJpg::cGridReplaceJpg(cTagGrid& grid) : grid_(grid), folder_answer_(dlg::kNone) {
  grid_.SetReplaceEngine(this);
}

cGridReplaceJpg::~cGridReplaceJpg() {
  // The grid is unregistered only if it still points at this engine, so a newer engine it holds
  // stays in place.
  if (grid_.ReplaceEngine() == this) grid_.SetReplaceEngine(nullptr);
}

// Items are selection indices, not row numbers: three selected cells give items 0..2.
i32 cGridReplaceJpg::FirstItem() { return grid_.Grid().SelectedCount() > 0 ? 0 : kNone; }

i32 cGridReplaceJpg::LastItem() {
  const i32 n = grid_.Grid().SelectedCount();
  return n > 0 ? n - 1 : kNone;
}

i32 cGridReplaceJpg::ValidateCursor() {
  // A grid with at most one row has no item to visit, whatever the selection says.
  if (grid_.Grid().RowCount() - 1 <= 0) {
    cursor_ = kNone;
    return kNone;
  }
  return cSearchReplaceAll::ValidateCursor();
}

// The photo may be nullptr; the answer depends only on the cell lying inside the grid.
bool cGridReplaceJpg::CursorCell(i32& column, i32& row, cPhoto*& photo) {
  if (ValidateCursor() < 0) return false;
  const cControlGridBase::sCellRef cell = grid_.Grid().SelectedCell(Cursor());
  column = cell.column;
  row = cell.row;
  photo = grid_.PhotoOfRow(row);
  return column >= 0 && row >= 0;
}

i32 cGridReplaceJpg::GetItemText(std::u16string& out) {
  i32 column, row;
  cPhoto* photo;
  if (!CursorCell(column, row, photo)) return kNone;
  if (photo && photo->IsValid()) {
    // A photo without a recorded date leaves the date of the previous one, as the patterns say.
    cExifSegmentApp1& segment = photo->ExifSegment();
    cDateTime taken;
    if (!DateTakenIsStandIn(segment) && DateTaken(segment, taken) >= 0) Date() = taken;
  }
  // The text is read from the grid cell, not from the photo, so it is what the user sees.
  out = grid_.Grid().Cell(column, row);
  return Cursor();
}

std::u16string cGridReplaceJpg::NewPath(i32 column, i32 /*row*/, const cPhoto& photo,
                                        const std::u16string& text) const {
  const cFilenameString& old = photo.FileName();
  std::u16string reason;
  // A file-name cell holds only the name: the name is checked as typed and again after the old
  // extension is restored, and the photo's folder is kept.
  if (grid_.Grid().ColumnType(column) == cTagGridBase::kTypeFileName) {
    if (!cRenamePlan::IsValidNewName(text, reason)) return {};
    // The file keeps its kind: whatever extension was typed, the old one is put back.
    std::u16string folder, ext;
    old.Directory(folder);
    old.Extension(ext);
    cFilenameString name(text);
    name.SetExtension(ext);
    if (!cRenamePlan::IsValidNewName(name, reason)) return {};
    return folder + name;
  }
  // The folder cell shows the system's form of the folder.
  std::u16string folder;
  // An empty text or one that is no valid system path is refused; the photo's current file name is
  // appended to the folder.
  if (text.empty() || !FromNativePath(Utf16ToUtf8(text), folder)) return {};
  cFilenameString path(folder);
  path.EnsureTrailingSeparator();
  std::u16string name;
  old.FileName(name);
  path += name;
  if (!cRenamePlan::IsValidNewPath(path, reason)) return {};
  return path;
}

i32 cGridReplaceJpg::Accept(const std::u16string& /*oldText*/, std::u16string& newText) {
  i32 column, row;
  cPhoto* photo;
  if (!CursorCell(column, row, photo)) return kNone;
  const i32 type = grid_.Grid().ColumnType(column);
  // Only file-name and folder columns are checked here; any other column accepts the text as it
  // is.
  if (type != cTagGridBase::kTypeFileName && type != cTagGridBase::kTypeFilePath) return 0;
  if (!photo || !photo->IsValid()) {
    // The marker prefix makes the preview log show why this item would not change.
    newText = kInvalidPhoto + newText;
    return kNone;
  }
  const std::u16string path = NewPath(column, row, *photo, newText);
  if (path.empty()) {
    newText = kInvalidFilename + newText;
    return rc::kInvalidFileName;
  }
  // The preview shows the name the file would get.
  if (type == cTagGridBase::kTypeFileName) cFilenameString(path).FileName(newText);
  return 0;
}

i32 cGridReplaceJpg::SetItemText(const std::u16string& text) {
  i32 column, row;
  cPhoto* photo;
  if (!CursorCell(column, row, photo)) return kNone;
  const i32 type = grid_.Grid().ColumnType(column);
  if (type != cTagGridBase::kTypeFileName && type != cTagGridBase::kTypeFilePath) {
    // The grid commits an editable cell to the photo's tags; a read-only one stays as it is.
    if (!grid_.Grid().IsReadOnly(column)) grid_.SetCell(column, row, text);
    return Cursor();
  }
  if (!photo || !photo->IsValid()) return Cursor();
  // A Cancel answered for an earlier item stops every following rename of this pass.
  if (folder_answer_ == dlg::kCancel) return rc::kFolderCancelled;
  const std::u16string path = NewPath(column, row, *photo, text);
  if (path.empty()) return rc::kInvalidFileName;
  // A path equal to the current one needs no rename.
  if (photo->FileName().PathsEqual(cFilenameString(path))) return 0;
  // EnsureFolderOfFile may ask the user and store the answer in folder_answer_, which then applies
  // to the following items.
  const i32 folder = FileStorage().EnsureFolderOfFile(path, folder_answer_);
  if (folder_answer_ == dlg::kCancel) return rc::kFolderCancelled;
  if (folder < 0) return rc::kFail;
  sRename rename{photo, photo->FileName(), path};
  // While collecting, the rename is only queued and the cursor answered, so the pass goes on to
  // the next item.
  if (collecting_) {
    pending_.push_back(std::move(rename));
    return Cursor();
  }
  std::vector<sRename> one{std::move(rename)};
  return RunRenames(one);
}

i32 cGridReplaceJpg::RunRenames(std::vector<sRename>& renames) {
  cRenamePlan plan;
  // Plan items are added in the order of renames, so item i belongs to renames[i] below.
  for (const sRename& r : renames) plan.Add(r.from, r.to);
  const i32 result = plan.Execute();
  for (size_t i = 0; i < renames.size(); ++i) {
    const cRenamePlan::sItem& item = plan.Items()[i];
    cPhoto& photo = *renames[i].photo;
    switch (item.state) {
      case cRenamePlan::eState::kRenamed: {
        photo.TakeRenamedFile(item.where);
        const i32 row = grid_.RowOfPhoto(&photo);
        if (row > 0) grid_.FillRow(row, photo);
        // A rename can succeed and still carry a reason, which is shown.
        if (!item.reason.empty()) Tell(kRenameErrorTitle, item.reason);
        break;
      }
      case cRenamePlan::eState::kRefused:
      case cRenamePlan::eState::kFailed:
        DebugLog().WriteLine(item.from + u" not renamed to " + item.to + u": " + DecimalText(item.code));
        if (item.target_exists)
          Tell(kRenameErrorTitle, ShownPath(item.to) + u" exists. " + ShownPath(item.from) + u" not renamed");
        else
          Tell(kRenameErrorTitle, item.reason);
        // A file left under a temporary name is still the photo's file.
        if (item.where != item.from) photo.TakeRenamedFile(item.where);
        break;
      default:
        break;
    }
  }
  // A single rename answers its own failure code; several answer rc::kFail when the plan failed,
  // otherwise the cursor.
  return result < 0 ? (plan.Items().size() == 1 ? plan.Items()[0].code : rc::kFail) : Cursor();
}

i32 cGridReplaceJpg::Highlight(std::u16string_view text) {
  i32 column, row;
  cPhoto* photo;
  if (!CursorCell(column, row, photo)) return kNone;
  cControlGridBase& grid = grid_.Grid();
  // The cell is scrolled into view even when only the highlight is removed.
  grid.ScrollIntoView(column, row);
  if (text.empty()) {
    grid.ClearHighlight();
    return Cursor();
  }
  // Marks the first occurrence of the text in the cell; a text not found leaves the cell unmarked.
  const size_t at = grid.Cell(column, row).find(text);
  if (at != std::u16string::npos) grid.HighlightText(column, row, static_cast<i32>(at), static_cast<i32>(text.size()));
  return Cursor();
}

i32 cGridReplaceJpg::Rewind() {
  // A new pass asks again about creating folders.
  folder_answer_ = dlg::kNone;
  return cSearchReplaceAll::Rewind();
}

i32 cGridReplaceJpg::ReplaceAllItems(std::u16string_view replacement) {
  folder_answer_ = dlg::kNone;
  collecting_ = true;
  pending_.clear();
  const i32 r = cSearchReplaceAll::ReplaceAllItems(replacement);
  collecting_ = false;
  // The queue is taken out before running, so renames reported during RunRenames cannot add to it.
  std::vector<sRename> renames = std::move(pending_);
  pending_.clear();
  if (!renames.empty()) {
    const i32 renamed = RunRenames(renames);
    // A rename failure takes precedence over the pass's own result, which is normally the failure
    // that ended the walk.
    if (renamed < 0) return renamed;
  }
  return r;
}
