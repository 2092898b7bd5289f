#pragma once
// cGridReplaceJpg: find and replace over the selected cells of the tag grid, in the order they
// were selected. Replacing in a tag cell writes the photo's tag as typing would; replacing in a
// "File Name" or "File Path" cell renames or moves the photo's file on disk (never over an
// existing file: the "Rename Error" box names both paths and the photo keeps its file). A name the
// file system would refuse is marked "<Invalid filename>" in the preview and never given. A folder
// that does not exist is created only when the user agrees (Cancel stops this and every later
// rename until the next Rewind or Replace All). Replace All collects the renames of its file
// cells and does them as one batch at the end (cRenamePlan), so two photos never get one name
// and chains are ordered. After a rename the photo takes the new path (cPhoto::TakeRenamedFile,
// which tells the views and the rename listener) and its row shows it; each rename is logged.
// The date patterns come from the date taken of the photo of the current cell.
// Attaches itself to the grid (which resets its range when the selection changes) and detaches
// in its destructor; the grid is not owned and must outlive it. UI thread only.
#include <string>
#include <vector>

#include "grid/SearchReplace.h"

class cTagGrid;
class cPhoto;

class cGridReplaceJpg : public cSearchReplaceAll {
 public:
  static constexpr const char16_t* kInvalidPhoto = u"<Invalid photo>";
  static constexpr const char16_t* kInvalidFilename = u"<Invalid filename>";
  static constexpr const char16_t* kRenameErrorTitle = u"Rename Error";

  explicit cGridReplaceJpg(cTagGrid& grid);
  ~cGridReplaceJpg() override;

  cTagGrid& Grid() const { return grid_; }
  // The remembered answer to "Create folder ...?" (dlg:: results; kNone at first).
  i32 FolderAnswer() const { return folder_answer_; }

  i32 FirstItem() override;
  i32 LastItem() override;
  i32 First() override { return FirstItem(); }
  i32 Last() override { return LastItem(); }
  i32 ValidateCursor() override;
  i32 GetItemText(std::u16string& out) override;
  i32 SetItemText(const std::u16string& text) override;
  i32 Highlight(std::u16string_view text) override;
  i32 Accept(const std::u16string& oldText, std::u16string& newText) override;
  i32 Rewind() override;
  i32 ReplaceAllItems(std::u16string_view replacement) override;

 private:
  struct sRename {
    cPhoto* photo;
    std::u16string from;
    std::u16string to;
  };
  // The cell of the cursor and its photo (nullptr for a row without one).
  bool CursorCell(i32& column, i32& row, cPhoto*& photo);
  // The new path of a photo when its name cell (column 0) or folder cell (column 1) gets `text`;
  // empty when `text` cannot be a name or folder at all.
  std::u16string NewPath(i32 column, i32 row, const cPhoto& photo, const std::u16string& text) const;
  // Renames the files of `renames` as one batch, then updates photos, rows, the log and the user.
  i32 RunRenames(std::vector<sRename>& renames);

  cTagGrid& grid_;
  i32 folder_answer_;
  // While Replace All runs, the file renames wait here for its end.
  bool collecting_ = false;
  std::vector<sRename> pending_;
};
