#pragma once
// The adventure quest: a photo scavenger hunt of tasks, each with a title, a description, a point
// value and a reference picture; the player marks tasks found, writes notes and keeps a photo of
// the find. cAdventureQuest owns its tasks (in the order the Quest tab lists them), knows the
// current task, sums up the score and reads and writes its part of an album ("quest" under the
// album's root). It has no view: the window's Quest tab shows it and hands edits in, and the
// command-line tool reads it from albums. The window owns the one instance of the program.
// UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ClassRoot.h"
#include "foundation/FilenameString.h"
#include "markup/Coordinate.h"

class cMarkupTag;

class cAdventureQuestTask : public cClassRoot {
 public:
  // The points of a task that has no score: it counts 0 in every sum.
  static constexpr i32 kNoScore = static_cast<i32>(0x80000000u);

  cAdventureQuestTask();
  const char16_t* ClassName() const override { return u"AdventureQuestTask"; }

  const std::u16string& Title() const { return title_; }
  void SetTitle(std::u16string_view title) { title_ = title; }
  const std::u16string& Description() const { return description_; }
  void SetDescription(std::u16string_view text) { description_ = text; }
  const cFilenameString& Picture() const { return picture_; }
  void SetPicture(std::u16string_view path) { picture_ = cFilenameString(path); }
  bool HidePosition() const { return hide_position_; }
  void SetHidePosition(bool hide) { hide_position_ = hide; }
  bool Found() const { return found_; }
  void SetFound(bool found) { found_ = found; }
  i32 Points() const { return points_; }
  bool HasScore() const { return points_ != kNoScore; }
  void SetPoints(i32 points) { points_ = points; }
  const cCoordinate& FoundPosition() const { return found_position_; }
  void SetFoundPosition(const cCoordinate& position) { found_position_ = position; }
  const std::u16string& Notes() const { return notes_; }
  void SetNotes(std::u16string_view notes) { notes_ = notes; }
  const cFilenameString& LogPicture() const { return log_picture_; }
  void SetLogPicture(std::u16string_view path) { log_picture_ = cFilenameString(path); }

  // Appends one "task" element to `quest`; pictures inside `albumFolder` (with its trailing
  // backslash) are written relative to it, so that an album folder can move.
  void Write(cMarkupTag& quest, std::u16string_view albumFolder) const;
  // Reads a "task" element; relative picture paths are resolved against `albumFolder`.
  void Read(cMarkupTag& task, std::u16string_view albumFolder);

 private:
  std::u16string title_;
  std::u16string description_;
  cFilenameString picture_;
  bool hide_position_ = true;
  bool found_ = false;
  i32 points_ = 0;
  cCoordinate found_position_;
  std::u16string notes_;
  cFilenameString log_picture_;
};

// What a project bundle offers the quest: a picture stored under a name inside the bundle,
// reduced to the bundle's maximum size as the bundle's photos are (both maxima 0: as it is). The
// album code that writes the bundle implements it; the quest never opens the archive itself.
class cQuestBundleWriter {
 public:
  virtual ~cQuestBundleWriter() = default;
  // Stores the picture `source` (a full path) under `name` (backslashes between folders): 0, or a
  // failure.
  virtual i32 AddPicture(const std::u16string& source, const std::u16string& name, i64 maxBytes, i32 maxPixels) = 0;
};

class cAdventureQuest : public cClassRoot {
 public:
  static constexpr i32 kNone = static_cast<i32>(0x80000000u);
  // Called after tasks were added, removed, moved or read, so that a view can list them again.
  using tRowsFn = void (*)(void* context);

  cAdventureQuest();
  ~cAdventureQuest() override;
  const char16_t* ClassName() const override { return u"AdventureQuest"; }

  i32 TaskCount() const { return static_cast<i32>(tasks_.size()); }
  // nullptr outside the list.
  cAdventureQuestTask* Task(i32 index) const;
  // kNone when there is no current task.
  i32 CurrentIndex() const { return Task(current_) != nullptr ? current_ : kNone; }
  cAdventureQuestTask* Current() const { return Task(current_); }

  // Appends an empty task and makes it current; answers its index.
  i32 AddTask();
  // Removes a task; the current one stays on the same task when it can, or moves to the new last
  // task when it was past the end. 0, or 0x80000000 for an index outside the list.
  i32 DeleteTask(i32 index);
  i32 DeleteCurrentTask() { return DeleteTask(current_); }
  // Deletes every task, allows edits again and clears changed.
  void ClearTasks();
  // 0, or 0x80000000 (nothing changes) for an index outside the list.
  i32 GoToTask(i32 index);
  // The task at `from` moves to `to` and stays current when it was; 0, or 0x80000000.
  i32 MoveTask(i32 from, i32 to);

  // What the user edits. Each answers 0 when the task took the value, 0x80000000 when refused
  // (an index outside the list, edits not allowed, a score that is not a decimal number of 0 or
  // more); a value equal to the old one is taken without marking the quest changed.
  i32 EditTitle(i32 index, std::u16string_view text);
  i32 EditScore(i32 index, std::u16string_view text);
  // The found mark of the "OK" column; notes and log picture stay when it is taken away.
  i32 SetFound(i32 index, bool found);
  // The memo shows the current task's notes once it is found, its description before.
  std::u16string MemoText() const;
  i32 EditMemo(std::u16string_view text);
  // "Choose Photo" with the chosen path (empty when the dialog was cancelled): a found task gets
  // it as the photo of the find (RecordFind), any other task as its picture (empty clears it).
  i32 ChoosePicture(std::u16string_view path);
  // The photo of the find: with edits allowed and the task not found the path is only its
  // picture; otherwise the device's current location becomes the found position and the path the
  // log picture (a task not yet found without edits allowed becomes found).
  i32 RecordFind(std::u16string_view path);

  i32 FoundCount() const;
  i32 TotalPoints() const;
  i32 EarnedPoints() const;
  // "1 of 3 quests complete, 20 of 60 points."
  std::u16string SummaryText() const;

  // The quest part of the album under `root` (the album's "Glimmerbox" element): "quest", created
  // when absent and emptied, with one "task" per task. Clears changed.
  void WriteQuest(cMarkupTag& root, std::u16string_view albumFolder);
  // Appends the tasks of the album's "quest" after those already here (changed is set when the
  // album has one) and makes the first task current. Answers the number of tasks read.
  i32 ReadQuest(cMarkupTag& root, std::u16string_view albumFolder);
  // For a bundle: every task picture and log picture named in the album under `root` is stored in
  // the bundle (log pictures under "QuestLog\"), and the album then names it by its name inside
  // the bundle. A picture whose file is missing is logged and left out. Clears changed. Answers
  // 0, or the first failure of the bundle (the other pictures are still stored).
  i32 PackQuest(cMarkupTag& root, std::u16string_view albumFolder, cQuestBundleWriter& bundle, i64 maxBytes,
                i32 maxPixels);

  bool IsChanged() const { return changed_; }
  void SetChanged(bool changed) { changed_ = changed; }
  void ClearChanged() { changed_ = false; }
  bool EditsAllowed() const { return edits_allowed_; }
  void SetEditsAllowed(bool allowed) { edits_allowed_ = allowed; }

  void SetRowsHook(tRowsFn fn, void* context) {
    rows_fn_ = fn;
    rows_context_ = context;
  }
  void ClearRowsHook() { SetRowsHook(nullptr, nullptr); }

 private:
  void RowsChanged() const;

  std::vector<std::unique_ptr<cAdventureQuestTask>> tasks_;
  i32 current_ = kNone;
  bool changed_ = false;
  bool edits_allowed_ = true;
  tRowsFn rows_fn_ = nullptr;
  void* rows_context_ = nullptr;
};
