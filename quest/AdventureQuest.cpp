#include "quest/AdventureQuest.h"

#include <algorithm>

#include "devices/DeviceFileStorageBase.h"
#include "devices/DeviceLocationBase.h"
#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "foundation/RetCode.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupTag.h"

namespace {

// A picture path as the album keeps it: relative to the album's folder when inside it.
std::u16string AlbumPath(const cFilenameString& path, std::u16string_view albumFolder) {
  cFilenameString written(path);
  if (!albumFolder.empty()) (void)written.MakeRelative(albumFolder);
  return written;
}

// A picture path read from an album: a relative one is taken from the album's folder.
std::u16string ResolvedPath(std::u16string_view text, std::u16string_view albumFolder) {
  cFilenameString path(text);
  path.ToBackslashes();
  if (path.empty()) return {};
  if (!path.IsAbsolute()) {
    cFilenameString folder(albumFolder);
    folder.EnsureTrailingSeparator();
    path = cFilenameString(folder + path);
  }
  return FileStorage().FullPath(path);
}

// Adds "filename" with `path` under a new "img" of `parent`.
cMarkupTag* AppendImage(cMarkupTag& parent, const std::u16string& path) {
  cMarkupTag* img = parent.Append(new cMarkupTag(u"img"));
  img->Append(new cMarkupTag(u"filename"))->SetText(path);
  return img;
}

// The text of a decimal number of 0 or more, or -1.
i64 ScoreFromText(std::u16string_view text) {
  if (text.empty() || text.size() > 9) return -1;
  i64 value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

}  // namespace

// ---- the task ----------------------------------------------------------------------------------

cAdventureQuestTask::cAdventureQuestTask() { found_position_.Clear(); }

void cAdventureQuestTask::Write(cMarkupTag& quest, std::u16string_view albumFolder) const {
  cMarkupTag* task = quest.Append(new cMarkupTag(u"task"));
  (void)task->SetAttribute(u"title", PercentEncodeStrict(title_));
  task->Append(new cMarkupTag(u"description"))->SetText(PercentEncodeStrict(description_));
  if (!picture_.empty()) {
    cMarkupTag* img = AppendImage(*task, AlbumPath(picture_, albumFolder));
    (void)img->SetAttribute(u"hidepos", hide_position_ ? u"true" : u"false");
  }
  if (points_ != kNoScore) (void)task->Append(new cMarkupTag(u"score"))->SetAttribute(u"points", points_);
  if (!found_) return;
  cMarkupTag* log = task->Append(new cMarkupTag(u"log"));
  (void)log->SetAttribute(u"checked", 1);
  if (found_position_.IsValid()) (void)found_position_.WriteMarkup(log);
  log->Append(new cMarkupTag(u"notes"))->SetText(notes_);
  if (!log_picture_.empty()) (void)AppendImage(*log, AlbumPath(log_picture_, albumFolder));
}

void cAdventureQuestTask::Read(cMarkupTag& task, std::u16string_view albumFolder) {
  std::u16string text;
  if (task.GetAttribute(u"title", text) >= 0) (void)PercentDecode(text, title_);
  cMarkupTag* tag = nullptr;
  if (task.FindPath(u"description", tag) >= 0) (void)PercentDecode(tag->Text(), description_);
  if (task.FindPath(u"img<filename", tag) >= 0) {
    picture_ = cFilenameString(ResolvedPath(tag->Text(), albumFolder));
    std::u16string hide;
    cMarkupTag* img = nullptr;
    (void)task.FindPath(u"img", img);
    hide_position_ = img->GetAttribute(u"hidepos", hide) >= 0 && hide == u"true";
  }
  i64 value = 0;
  points_ = task.FindPath(u"score", tag) >= 0 && tag->GetAttributeInt(u"points", value) >= 0 ? static_cast<i32>(value)
                                                                                             : kNoScore;
  found_position_.Clear();
  cMarkupTag* log = nullptr;
  if (task.FindPath(u"log", log) < 0) return;
  found_ = log->GetAttributeInt(u"checked", value) >= 0 && value != 0;
  if (log->FindPath(u"location", tag) >= 0) {
    if (found_position_.ReadMarkup(log) < 0) found_position_.Clear();
  }
  if (log->FindPath(u"notes", tag) >= 0) notes_ = tag->Text();
  if (log->FindPath(u"img<filename", tag) >= 0) log_picture_ = cFilenameString(ResolvedPath(tag->Text(), albumFolder));
}

// ---- the quest ---------------------------------------------------------------------------------

cAdventureQuest::cAdventureQuest() = default;
cAdventureQuest::~cAdventureQuest() = default;

cAdventureQuestTask* cAdventureQuest::Task(i32 index) const {
  if (index < 0 || index >= TaskCount()) return nullptr;
  return tasks_[static_cast<size_t>(index)].get();
}

void cAdventureQuest::RowsChanged() const {
  if (rows_fn_ != nullptr) rows_fn_(rows_context_);
}

i32 cAdventureQuest::AddTask() {
  tasks_.push_back(std::make_unique<cAdventureQuestTask>());
  current_ = TaskCount() - 1;
  RowsChanged();
  return current_;
}

i32 cAdventureQuest::DeleteTask(i32 index) {
  if (Task(index) == nullptr) return rc::kFail;
  tasks_.erase(tasks_.begin() + index);
  // The current task stays the one it was when a task before it goes.
  if (current_ != kNone && index < current_) --current_;
  if (current_ != kNone && current_ >= TaskCount()) current_ = TaskCount() - 1;
  if (TaskCount() == 0) current_ = kNone;
  RowsChanged();
  return 0;
}

void cAdventureQuest::ClearTasks() {
  tasks_.clear();
  current_ = kNone;
  changed_ = false;
  edits_allowed_ = true;
  RowsChanged();
}

i32 cAdventureQuest::GoToTask(i32 index) {
  if (Task(index) == nullptr) return rc::kFail;
  current_ = index;
  return 0;
}

i32 cAdventureQuest::MoveTask(i32 from, i32 to) {
  if (Task(from) == nullptr || Task(to) == nullptr) return rc::kFail;
  cAdventureQuestTask* current = Current();
  auto moved = std::move(tasks_[static_cast<size_t>(from)]);
  tasks_.erase(tasks_.begin() + from);
  tasks_.insert(tasks_.begin() + to, std::move(moved));
  for (i32 i = 0; i < TaskCount(); ++i)
    if (Task(i) == current) current_ = i;
  RowsChanged();
  return 0;
}

i32 cAdventureQuest::EditTitle(i32 index, std::u16string_view text) {
  cAdventureQuestTask* task = Task(index);
  if (task == nullptr || !edits_allowed_) return rc::kFail;
  if (task->Title() != text) {
    task->SetTitle(text);
    changed_ = true;
  }
  return 0;
}

i32 cAdventureQuest::EditScore(i32 index, std::u16string_view text) {
  cAdventureQuestTask* task = Task(index);
  if (task == nullptr || !edits_allowed_) return rc::kFail;
  const i64 value = ScoreFromText(text);
  if (value < 0) return rc::kFail;
  if (task->Points() != value) {
    task->SetPoints(static_cast<i32>(value));
    changed_ = true;
  }
  return 0;
}

i32 cAdventureQuest::SetFound(i32 index, bool found) {
  cAdventureQuestTask* task = Task(index);
  if (task == nullptr) return rc::kFail;
  task->SetFound(found);
  changed_ = true;
  return 0;
}

std::u16string cAdventureQuest::MemoText() const {
  const cAdventureQuestTask* task = Current();
  if (task == nullptr) return {};
  return task->Found() ? task->Notes() : task->Description();
}

i32 cAdventureQuest::EditMemo(std::u16string_view text) {
  cAdventureQuestTask* task = Current();
  if (task == nullptr) return rc::kFail;
  if (MemoText() == text) return 0;
  if (task->Found())
    task->SetNotes(text);
  else
    task->SetDescription(text);
  changed_ = true;
  return 0;
}

i32 cAdventureQuest::ChoosePicture(std::u16string_view path) {
  cAdventureQuestTask* task = Current();
  if (task == nullptr) return rc::kFail;
  if (task->Found()) return RecordFind(path);
  task->SetPicture(path);
  changed_ = true;
  return 0;
}

i32 cAdventureQuest::RecordFind(std::u16string_view path) {
  cAdventureQuestTask* task = Current();
  if (task == nullptr) return rc::kFail;
  changed_ = true;
  if (edits_allowed_ && !task->Found()) {
    task->SetPicture(path);
    return 0;
  }
  cCoordinate position = Location().Position();
  if (!position.IsSet()) position.Clear();
  task->SetFound(true);
  task->SetFoundPosition(position);
  task->SetLogPicture(path);
  return 0;
}

i32 cAdventureQuest::FoundCount() const {
  return static_cast<i32>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->Found(); }));
}

i32 cAdventureQuest::TotalPoints() const {
  i32 sum = 0;
  for (const auto& task : tasks_)
    if (task->HasScore()) sum += task->Points();
  return sum;
}

i32 cAdventureQuest::EarnedPoints() const {
  i32 sum = 0;
  for (const auto& task : tasks_)
    if (task->HasScore() && task->Found()) sum += task->Points();
  return sum;
}

std::u16string cAdventureQuest::SummaryText() const {
  cCharString text;
  text.AppendInt(FoundCount());
  text += u" of ";
  text.AppendInt(TaskCount());
  text += u" quests complete, ";
  text.AppendInt(EarnedPoints());
  text += u" of ";
  text.AppendInt(TotalPoints());
  text += u" points.";
  return text;
}

void cAdventureQuest::WriteQuest(cMarkupTag& root, std::u16string_view albumFolder) {
  cMarkupTag* quest = nullptr;
  if (root.FindPath(u"quest", quest) < 0) quest = root.Append(new cMarkupTag(u"quest"));
  quest->DeleteChildren();
  for (const auto& task : tasks_) task->Write(*quest, albumFolder);
  changed_ = false;
}

i32 cAdventureQuest::ReadQuest(cMarkupTag& root, std::u16string_view albumFolder) {
  cMarkupTag* quest = nullptr;
  i32 read = 0;
  if (root.FindPath(u"quest", quest) >= 0) {
    for (cMarkupTag* child : quest->Children()) {
      if (!child->HasName(u"task")) continue;
      auto task = std::make_unique<cAdventureQuestTask>();
      task->Read(*child, albumFolder);
      tasks_.push_back(std::move(task));
      ++read;
    }
    changed_ = true;
  }
  current_ = TaskCount() > 0 ? 0 : kNone;
  RowsChanged();
  return read;
}

i32 cAdventureQuest::PackQuest(cMarkupTag& root, std::u16string_view albumFolder, cQuestBundleWriter& bundle,
                               i64 maxBytes, i32 maxPixels) {
  i32 result = 0;
  auto pack = [&](cMarkupTag& filename, std::u16string_view prefix) {
    const std::u16string full = ResolvedPath(filename.Text(), albumFolder);
    std::u16string bare;
    cFilenameString(full).FileName(bare);
    if (bare.empty() || FileStorage().FileExists(full) < 0) {
      (void)DebugLog().WriteLine(u"File not found: " + ShownPath(full) + u" (a picture of the quest)");
      return;
    }
    const std::u16string name = std::u16string(prefix) + bare;
    const i32 added = bundle.AddPicture(full, name, maxBytes, maxPixels);
    if (added < 0) {
      if (result == 0) result = added;
      return;
    }
    filename.SetText(name);
  };
  cMarkupTag* quest = nullptr;
  if (root.FindPath(u"quest", quest) >= 0) {
    for (cMarkupTag* task : quest->Children()) {
      if (!task->HasName(u"task")) continue;
      cMarkupTag* filename = nullptr;
      if (task->FindPath(u"img<filename", filename) >= 0) pack(*filename, u"");
      if (task->FindPath(u"log<img<filename", filename) >= 0) pack(*filename, u"QuestLog\\");
    }
  }
  changed_ = false;
  return result;
}
