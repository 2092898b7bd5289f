// The adventure quest: its score line, what edits it takes and refuses, deleting tasks, and its
// part of an album written, read back and packed into a bundle.
#include "quest/AdventureQuest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "devices/DeviceLocationBase.h"
#include "devices/posix/DeviceFileStorage.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupTag.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Internal;

struct sTask {
  const char16_t* title;
  i32 points;
  bool found;
};

void Fill(cAdventureQuest& quest, std::initializer_list<sTask> tasks) {
  for (const sTask& t : tasks) {
    const i32 i = quest.AddTask();
    quest.Task(i)->SetTitle(t.title);
    quest.Task(i)->SetPoints(t.points);
    quest.Task(i)->SetFound(t.found);
  }
}

TEST(AdventureQuest, SummaryCountsFoundTasksAndTheirPoints) {
  constexpr i32 kNo = cAdventureQuestTask::kNoScore;
  struct sCase {
    std::initializer_list<sTask> tasks;
    const char16_t* summary;
  };
  const sCase cases[] = {
      {{}, u"0 of 0 quests complete, 0 of 0 points."},
      {{{u"a", 10, false}, {u"b", 20, true}, {u"c", 30, false}}, u"1 of 3 quests complete, 20 of 60 points."},
      // A task without a score counts, but adds no points, found or not.
      {{{u"a", kNo, true}, {u"b", 5, true}}, u"2 of 2 quests complete, 5 of 5 points."},
      {{{u"a", kNo, false}}, u"0 of 1 quests complete, 0 of 0 points."},
  };
  for (const sCase& c : cases) {
    cAdventureQuest quest;
    Fill(quest, c.tasks);
    EXPECT_EQ(quest.SummaryText(), c.summary);
  }
}

TEST(AdventureQuest, ANewTaskIsCurrentWithZeroPointsAndEditsFollowTheRules) {
  cAdventureQuest quest;
  EXPECT_EQ(quest.CurrentIndex(), cAdventureQuest::kNone);
  EXPECT_EQ(quest.AddTask(), 0);
  EXPECT_EQ(quest.AddTask(), 1);
  EXPECT_EQ(quest.CurrentIndex(), 1);
  EXPECT_EQ(quest.Task(1)->Points(), 0);
  EXPECT_TRUE(quest.Task(1)->HidePosition());
  EXPECT_FALSE(quest.IsChanged()) << "adding a task does not change the quest by itself";

  struct sCase {
    const char16_t* text;
    bool taken;
    i32 points;
  };
  const sCase scores[] = {{u"25", true, 25},  {u"0", true, 0}, {u"-3", false, 0},
                          {u"ten", false, 0}, {u"", false, 0}, {u"12x", false, 0}};
  for (const sCase& c : scores) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    EXPECT_EQ(quest.EditScore(1, c.text) >= 0, c.taken);
    EXPECT_EQ(quest.Task(1)->Points(), c.points);
  }
  quest.ClearChanged();
  EXPECT_GE(quest.EditScore(1, u"0"), 0);
  EXPECT_FALSE(quest.IsChanged()) << "the same value is no change";
  EXPECT_GE(quest.EditTitle(1, u"Red door"), 0);
  EXPECT_TRUE(quest.IsChanged());
  EXPECT_LT(quest.EditTitle(5, u"x"), 0);
  quest.SetEditsAllowed(false);
  EXPECT_LT(quest.EditTitle(1, u"Blue door"), 0);
  EXPECT_LT(quest.EditScore(1, u"7"), 0);
  EXPECT_EQ(quest.Task(1)->Title(), u"Red door");
}

TEST(AdventureQuest, UncheckingKeepsNotesAndLogPictureAndTheMemoShowsTheDescriptionAgain) {
  cAdventureQuest quest;
  quest.AddTask();
  EXPECT_GE(quest.EditMemo(u"Find the red door"), 0);
  EXPECT_GE(quest.SetFound(0, true), 0);
  EXPECT_EQ(quest.MemoText(), u"");
  EXPECT_GE(quest.EditMemo(u"Behind the bakery"), 0);
  EXPECT_GE(quest.ChoosePicture(u"\\photos\\door.jpg"), 0);
  EXPECT_EQ(quest.Task(0)->LogPicture(), u"\\photos\\door.jpg");
  EXPECT_TRUE(quest.Task(0)->Picture().empty()) << "a found task's photo is the find's";

  EXPECT_GE(quest.SetFound(0, false), 0);
  EXPECT_EQ(quest.MemoText(), u"Find the red door");
  EXPECT_EQ(quest.Task(0)->Notes(), u"Behind the bakery");
  EXPECT_EQ(quest.Task(0)->LogPicture(), u"\\photos\\door.jpg");
  EXPECT_GE(quest.SetFound(0, true), 0);
  EXPECT_EQ(quest.MemoText(), u"Behind the bakery");
}

TEST(AdventureQuest, DeletingTasksMovesTheCurrentOne) {
  struct sCase {
    i32 tasks;
    i32 current;
    i32 deleted;
    i32 expectedCurrent;
    const char16_t* currentTitle;
  };
  const sCase cases[] = {
      {3, 2, 2, 1, u"t1"},                        // the last one: the new last becomes current
      {3, 0, 0, 0, u"t1"},                        // the first: its follower
      {3, 2, 0, 1, u"t2"},                        // one before the current: the current stays
      {1, 0, 0, cAdventureQuest::kNone, nullptr}  // the only one: none left
  };
  for (const sCase& c : cases) {
    cAdventureQuest quest;
    for (i32 i = 0; i < c.tasks; ++i) quest.Task(quest.AddTask())->SetTitle(u"t" + Internal(std::to_string(i)));
    ASSERT_GE(quest.GoToTask(c.current), 0);
    EXPECT_GE(quest.DeleteTask(c.deleted), 0);
    EXPECT_EQ(quest.TaskCount(), c.tasks - 1);
    EXPECT_EQ(quest.CurrentIndex(), c.expectedCurrent);
    if (c.currentTitle != nullptr) {
      EXPECT_EQ(quest.Current()->Title(), c.currentTitle);
    }
  }
  cAdventureQuest empty;
  EXPECT_LT(empty.DeleteCurrentTask(), 0);
  EXPECT_LT(empty.GoToTask(0), 0);
  empty.AddTask();
  ASSERT_GE(empty.DeleteCurrentTask(), 0);
  EXPECT_EQ(empty.SummaryText(), u"0 of 0 quests complete, 0 of 0 points.");
}

TEST(AdventureQuest, RecordFindWithoutEditsStampsTheDevicePosition) {
  cDeviceLocationBase location;
  ASSERT_GE(location.SetPosition(47.25, 8.5, 400), 0);
  cAdventureQuest quest;
  quest.AddTask();
  quest.SetEditsAllowed(false);
  EXPECT_GE(quest.RecordFind(u"\\finds\\door.jpg"), 0);
  const cAdventureQuestTask& task = *quest.Task(0);
  EXPECT_TRUE(task.Found());
  EXPECT_EQ(task.LogPicture(), u"\\finds\\door.jpg");
  EXPECT_NEAR(task.FoundPosition().LatitudeDegrees(), 47.25, 1e-9);
  EXPECT_TRUE(quest.IsChanged());
}

// A quest of three different tasks, written into an album and read back into an empty quest.
TEST(AdventureQuest, WriteThenReadGivesTheSameTasks) {
  cDeviceFileStorage storage;
  const std::u16string album = u"\\albums\\trip\\";
  cAdventureQuest quest;
  Fill(quest, {{u"Red door & 100% \"old\"", 10, false},
               {u"Bridge", cAdventureQuestTask::kNoScore, false},
               {u"Café", 30, true}});
  quest.Task(0)->SetDescription(u"A door <painted> red\nin the old town");
  quest.Task(0)->SetPicture(u"\\albums\\trip\\refs\\door.jpg");
  quest.Task(0)->SetHidePosition(false);
  quest.Task(2)->SetNotes(u"Found at noon");
  quest.Task(2)->SetLogPicture(u"\\elsewhere\\cafe.jpg");
  cCoordinate where(47.25, 8.5, 400);
  ASSERT_GE(where.SetTimeSeconds(1700000000), 0);
  quest.Task(2)->SetFoundPosition(where);
  quest.SetChanged(true);

  cMarkupTag root(u"Glimmerbox");
  quest.WriteQuest(root, album);
  EXPECT_FALSE(quest.IsChanged());
  cMarkupTag* tag = nullptr;
  ASSERT_GE(root.FindPath(u"quest", tag), 0);
  EXPECT_EQ(tag->ChildCount(), 3);
  ASSERT_GE(root.FindPath(u"quest<task<img<filename", tag), 0);
  EXPECT_EQ(tag->Text(), u"refs\\door.jpg") << "inside the album's folder: relative";
  // Writing again replaces the element rather than adding to it.
  quest.WriteQuest(root, album);
  ASSERT_GE(root.FindPath(u"quest", tag), 0);
  EXPECT_EQ(tag->ChildCount(), 3);

  std::u16string text;
  ASSERT_GE(root.WriteToString(text, 0, true, 2), 0);
  cMarkupTag parsed;
  ASSERT_GE(parsed.ParseString(text), 0);
  cMarkupTag* parsedRoot = &parsed;
  if (!parsed.HasName(u"Glimmerbox")) {
    ASSERT_GE(parsed.FindPath(u"Glimmerbox", parsedRoot), 0);
  }

  cAdventureQuest back;
  EXPECT_EQ(back.ReadQuest(*parsedRoot, album), 3);
  EXPECT_TRUE(back.IsChanged());
  EXPECT_EQ(back.CurrentIndex(), 0);
  ASSERT_EQ(back.TaskCount(), 3);
  for (i32 i = 0; i < 3; ++i) {
    const cAdventureQuestTask& a = *quest.Task(i);
    const cAdventureQuestTask& b = *back.Task(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(b.Title(), a.Title());
    EXPECT_EQ(b.Description(), a.Description());
    EXPECT_EQ(b.Picture(), a.Picture());
    EXPECT_EQ(b.HidePosition(), a.HidePosition());
    EXPECT_EQ(b.Points(), a.Points());
    EXPECT_EQ(b.Found(), a.Found());
    EXPECT_EQ(b.Notes(), a.Notes());
    EXPECT_EQ(b.LogPicture(), a.LogPicture());
    EXPECT_EQ(b.FoundPosition().IsValid(), a.FoundPosition().IsValid());
  }
  EXPECT_NEAR(back.Task(2)->FoundPosition().LongitudeDegrees(), 8.5, 1e-9);
  EXPECT_EQ(back.Task(2)->FoundPosition().Time().Seconds(), 1700000000);
  EXPECT_EQ(back.SummaryText(), quest.SummaryText());

  // Tasks already there are kept; the album's follow them.
  EXPECT_EQ(back.ReadQuest(*parsedRoot, album), 3);
  EXPECT_EQ(back.TaskCount(), 6);
  cMarkupTag none(u"Glimmerbox");
  cAdventureQuest untouched;
  EXPECT_EQ(untouched.ReadQuest(none, album), 0);
  EXPECT_FALSE(untouched.IsChanged());
}

// Keeps the name and the bytes of each stored picture, as the bundle would at that moment.
class cMemoryBundle : public cQuestBundleWriter {
 public:
  i32 AddPicture(const std::u16string& source, const std::u16string& name, i64 maxBytes, i32 maxPixels) override {
    files[Utf16ToUtf8(name)] = testsupport::ReadFile(ToNativePath(source));
    last_max_pixels = maxPixels;
    last_max_bytes = maxBytes;
    return 0;
  }
  std::map<std::string, std::string> files;
  i32 last_max_pixels = -1;
  i64 last_max_bytes = -1;
};

TEST(AdventureQuest, PackedPicturesLoadBackFromTheBundle) {
  cDeviceFileStorage storage;
  const std::string dir = testsupport::MakeTempDir("quest_pack");
  testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/refs/door.jpg");
  testsupport::WriteFile(dir + "/finds/cafe.jpg", "the find");
  const std::u16string album = Internal(dir) + u"\\";
  cAdventureQuest quest;
  Fill(quest, {{u"Door", 10, false}, {u"Café", 30, true}, {u"Gone", 5, true}});
  quest.Task(0)->SetPicture(Internal(dir + "/refs/door.jpg"));
  quest.Task(1)->SetLogPicture(Internal(dir + "/finds/cafe.jpg"));
  quest.Task(2)->SetLogPicture(Internal(dir + "/finds/missing.jpg"));
  cMarkupTag root(u"Glimmerbox");
  quest.WriteQuest(root, album);
  quest.SetChanged(true);

  cMemoryBundle bundle;
  EXPECT_EQ(quest.PackQuest(root, album, bundle, 0, 1000), 0);
  EXPECT_FALSE(quest.IsChanged());
  EXPECT_EQ(bundle.last_max_pixels, 1000);
  ASSERT_EQ(bundle.files.size(), 2u) << "the missing picture is left out";
  EXPECT_EQ(bundle.files["door.jpg"], testsupport::ReadFile(dir + "/refs/door.jpg"));
  EXPECT_EQ(bundle.files["QuestLog\\cafe.jpg"], "the find");

  // The bundle unpacked somewhere else: the album's paths lead to the files inside it.
  const std::string out = testsupport::MakeTempDir("quest_unpacked");
  for (const auto& [name, bytes] : bundle.files) {
    std::string native = name;
    for (char& c : native)
      if (c == '\\') c = '/';
    testsupport::WriteFile(out + "/" + native, bytes);
  }
  cAdventureQuest back;
  ASSERT_EQ(back.ReadQuest(root, Internal(out) + u"\\"), 3);
  EXPECT_EQ(back.Task(0)->Picture(), Internal(out + "/door.jpg"));
  EXPECT_EQ(back.Task(1)->LogPicture(), Internal(out + "/QuestLog/cafe.jpg"));
  EXPECT_TRUE(testsupport::FileExists(ToNativePath(back.Task(1)->LogPicture())));
  EXPECT_EQ(testsupport::ReadFile(ToNativePath(back.Task(1)->LogPicture())), "the find");
}

}  // namespace
