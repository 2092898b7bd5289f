#pragma once
// cRenamePlan: renames a batch of photo files without ever losing one. Given the old and new path
// of each photo, it refuses what cannot be done safely, orders the rest so that no move lands on
// a file that is still there, and moves them through the file storage (which never replaces a
// file, and across file systems copies, verifies, then deletes):
// - a new name the file system would refuse ("/", "?" and the other characters of
//   cFilenameString, control characters, an empty name, "." or "..", more than 255 bytes) is
//   refused, as is a folder that does not exist;
// - a new path that another photo of the batch takes already (the first one keeps it), or that a
//   file holds which is not itself moving away in this batch, is refused;
// - a chain (a->b while b->c) moves c first; a cycle (a->b, b->a) moves one file to a temporary
//   name in its folder first. A step that fails leaves its file where it was (a file parked under
//   a temporary name is moved back), and the photos waiting for its name are refused.
// Paths are the program's own form (backslashes). Used by the tag grid's file cells and by
// `glimmerbox-cli rename`. A value object owned by its caller; UI thread only (file storage).
#include <string>
#include <string_view>
#include <vector>

#include "foundation/RetCode.h"

class cRenamePlan {
 public:
  // The longest file name, in bytes of its on-disk (UTF-8) form.
  static constexpr size_t kMaxNameBytes = 255;
  static constexpr const char16_t* kTempPrefix = u".glimmerbox-rename-";

  enum class eState : i32 {
    kPending,    // checked, not yet moved
    kUnchanged,  // the new path is the old one: nothing to do
    kRenamed,    // the file is at `to` now
    kRefused,    // refused before anything moved; the file is where it was
    kFailed,     // the move failed; the file is where it was (or, see reason, at the temporary name)
  };

  struct sItem {
    std::u16string from;
    std::u16string to;
    eState state = eState::kPending;
    // Why it was refused or failed, for the user ("... exists. ... not renamed").
    std::u16string reason;
    i32 code = 0;
    // Where the photo's file is after Execute.
    std::u16string where;
    // An existing file holds the new path (the grid shows "Rename Error" for it).
    bool target_exists = false;
  };

  // Adds one rename; answers its index.
  i32 Add(std::u16string_view from, std::u16string_view to);
  // Checks every rename (see above); answers the number refused.
  i32 Check();
  // Check (when not done), then the moves in a safe order. Answers the number renamed, or
  // 0x80000000 when any rename was refused or failed (see Items()).
  i32 Execute();
  const std::vector<sItem>& Items() const { return items_; }
  i32 RefusedOrFailed() const;

  // Whether `name` (a bare file name, no folder) may be given to a file; the reason when not.
  static bool IsValidNewName(std::u16string_view name, std::u16string& reason);
  // The same for the file-name part of a full path, and the folder part as a path.
  static bool IsValidNewPath(std::u16string_view path, std::u16string& reason);

 private:
  struct sStep {
    size_t item;
    std::u16string from;
    std::u16string to;
    bool to_temp = false;  // parks the item's file under a temporary name
  };

  void Refuse(sItem& item, std::u16string reason, i32 code = rc::kInvalid);
  std::vector<sStep> OrderSteps() const;
  // A free temporary name in the folder of `path`.
  static std::u16string TempBeside(const std::u16string& path);

  std::vector<sItem> items_;
  bool checked_ = false;
};
