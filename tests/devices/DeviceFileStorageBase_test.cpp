/*
 * Tests the file-storage base: the neutral answers of the base and how FileStorage() picks between
 * live storage objects by rank. It also tests EnsureFolderOfFile, which asks before creating a
 * missing folder. The question goes to the root visible object or message target set on
 * ErrorReporter, and the caller's answer variable carries a to-all reply across a batch. The
 * recent-file list and DeleteOldFiles are covered too. Each double overrides only the calls a test
 * observes: folder existence, folder creation, Ask, listing, file times or deletion.
 */
#include "devices/DeviceFileStorageBase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/ErrorMsg.h"
#include "foundation/MessageTarget.h"
#include "visual/VisibleObject.h"

namespace {

using Base = cDeviceFileStorageBase;

TEST(DeviceFileStorageBase, AnswersTheNeutralDefaults) {
  Base storage;
  EXPECT_EQ(storage.ClassName(), std::u16string(u"FileStorageBase"));
  EXPECT_EQ(storage.ClassId(), 0x305800u);
  EXPECT_TRUE(storage.InUseFlag());
  std::u16string out;
  // Every folder query on the base answers ".\\", and FullPath returns its argument unchanged,
  // whatever mix of slashes it has.
  EXPECT_EQ(storage.CurrentFolder(), u".\\");
  EXPECT_EQ(storage.AlbumFolder(), u".\\");
  storage.DataFolder(out);
  EXPECT_EQ(out, u".\\");
  storage.PicturesFolder(out);
  EXPECT_EQ(out, u".\\");
  EXPECT_EQ(storage.FullPath(u"a/b\\c"), u"a/b\\c");
  // FileSize answers kNotFound, unlike the other file operations, which answer kFail.
  EXPECT_EQ(storage.FileSize(u"\\x"), rc::kNotFound);
  EXPECT_EQ(storage.FileExists(u"\\x"), rc::kFail);
  EXPECT_EQ(storage.CopyFile(u"\\a", u"\\b", true), rc::kFail);
  EXPECT_EQ(storage.MoveFile(u"\\a", u"\\b", false), rc::kFail);
  EXPECT_EQ(storage.DeleteFile(u"\\a"), rc::kFail);
  cFileList list;
  EXPECT_EQ(storage.ListMatchingFiles(u"\\*.jpg", list, false), rc::kFail);
  cDateTime time(2024, 1, 1, 0, 0, 0, 0);
  // LastWriteTime resets the passed time to invalid, even though it held a valid date.
  EXPECT_FALSE(storage.LastWriteTime(u"\\a", time).IsValid());
  std::u16string path = u"\\start\\";
  EXPECT_EQ(storage.ChooseOpenFile(u"Open", u"Pictures|*.jpg", path), rc::kFail);
  // Both choosers clear the in/out path on failure rather than leaving the start folder in it.
  EXPECT_EQ(path, u"");
  path = u"\\start\\";
  EXPECT_EQ(storage.ChooseFolder(path, u"Choose a directory:"), rc::kFail);
  EXPECT_EQ(path, u"");
}

// A test double: a derived object installs itself for its lifetime.
class cDouble : public Base {
 public:
  using Base::Base;
  // Overriding one method is enough for the test to tell which object FileStorage() answers.
  std::u16string CurrentFolder() override { return u"\\double\\"; }
};

TEST(DeviceFileStorageBase, TheHighestRankedObjectAnswersWhileItLives) {
  Base& program = FileStorage();
  {
    cDouble test;
    EXPECT_EQ(&FileStorage(), &test);
    {
      // A system-level object created later does not push a test double aside.
      cDouble system(Base::eRank::kSystem);
      EXPECT_EQ(&FileStorage(), &test);
      cDouble inner;
      EXPECT_EQ(&FileStorage(), &inner);
    }
    EXPECT_EQ(&FileStorage(), &test);
  }
  EXPECT_EQ(&FileStorage(), &program);
}

// Records the questions and folder creations of EnsureFolderOfFile.
class cAskingStorage : public Base {
 public:
  // exists decides whether the folder is treated as present: 0 for present, kFail for missing.
  i32 FolderOfFileExists(std::u16string_view, bool) override { return exists ? 0 : rc::kFail; }
  i32 CreateFolderOfFile(std::u16string_view path) override {
    created.emplace_back(path);
    return 0;
  }
  i32 Ask(const std::u16string& question, u32 buttons) override {
    questions.push_back(question);
    // EnsureFolderOfFile always offers yes, no, cancel and the to-all choices.
    EXPECT_EQ(buttons, kButtonsYesNoCancelAll);
    return reply;
  }
  bool exists = false;
  i32 reply = kAnswerNone;
  std::vector<std::u16string> questions, created;
};

TEST(DeviceFileStorageBase, EnsureFolderOfFileAsksOncePerBatchAnswer) {
  struct Case {
    i32 reply;
    size_t questions;  // after three calls
    size_t created;
    i32 result;
  };
  // The same answer variable is passed to all three calls. A to-all reply is stored in it and
  // answers later calls without asking. Cancel and plain yes/no are not kept, so Cancel is asked
  // once here only because it fails all three calls the same way, while Yes and No are asked three
  // times.
  const Case cases[] = {
      {Base::kAnswerYesToAll, 1, 3, 0},  // asked once, then created without asking
      {Base::kAnswerNoToAll, 1, 0, rc::kFail},
      {Base::kAnswerCancel, 1, 0, rc::kFail},
      {Base::kAnswerYes, 3, 3, 0},  // a plain yes asks again next time
      {Base::kAnswerNo, 3, 0, rc::kFail},
  };
  for (const Case& c : cases) {
    cAskingStorage storage;
    storage.reply = c.reply;
    i32 answer = Base::kAnswerNone;
    i32 result = 0;
    // Three calls on the same path stand for a batch sharing one answer variable.
    for (int i = 0; i < 3; ++i) result = storage.EnsureFolderOfFile(u"\\new\\folder\\a.jpg", answer);
    EXPECT_EQ(storage.questions.size(), c.questions) << "reply " << c.reply;
    EXPECT_EQ(storage.created.size(), c.created) << "reply " << c.reply;
    EXPECT_EQ(result, c.result) << "reply " << c.reply;
    // The question names the folder with its trailing backslash and without the file name.
    EXPECT_EQ(storage.questions.front(), u"Create folder \\new\\folder\\?");
  }
  cAskingStorage present;
  present.exists = true;
  i32 answer = Base::kAnswerNone;
  // When the folder exists, the call answers 0 without asking or creating anything.
  EXPECT_EQ(present.EnsureFolderOfFile(u"\\x\\a.jpg", answer), 0);
  EXPECT_TRUE(present.questions.empty());
}

// The root visible object answers the questions.
class cAnsweringRoot : public cVisibleObject {
 public:
  // A root with no parent, used as the place questions are sent.
  cAnsweringRoot() : cVisibleObject(nullptr) {}
  i32 AskYesNo(const std::u16string& text) override {
    yes_no.push_back(text);
    return dlg::kNo;
  }
  i32 AskYesNoCancel(const std::u16string& text) override {
    yes_no_cancel.push_back(text);
    // Answering yes to all means only the first file's question reaches this root.
    return dlg::kYesToAll;
  }
  std::vector<std::u16string> yes_no, yes_no_cancel;
};

class cMissingFolderStorage : public Base {
 public:
  i32 FolderOfFileExists(std::u16string_view, bool) override { return rc::kFail; }
  i32 CreateFolderOfFile(std::u16string_view path) override {
    created.emplace_back(path);
    return 0;
  }
  std::vector<std::u16string> created;
};

TEST(DeviceFileStorageBase, QuestionsGoToTheRootVisibleObject) {
  cMissingFolderStorage storage;
  i32 answer = Base::kAnswerNone;
  // With no root visible object set, nobody can answer, so the call fails, leaves answer at
  // kAnswerNone and creates nothing.
  EXPECT_EQ(storage.EnsureFolderOfFile(u"\\new\\a.jpg", answer), rc::kFail) << "nobody to ask: nothing created";
  EXPECT_EQ(answer, Base::kAnswerNone);
  EXPECT_TRUE(storage.created.empty());

  cAnsweringRoot root;
  ErrorReporter().SetRootVisible(&root);
  // The first call asks the root through AskYesNoCancel, never AskYesNo, and gets yes to all. The
  // second call then creates its folder without asking.
  EXPECT_EQ(storage.EnsureFolderOfFile(u"\\new\\a.jpg", answer), 0);
  EXPECT_EQ(storage.EnsureFolderOfFile(u"\\new\\b.jpg", answer), 0);
  // The shared root is cleared before root goes out of scope, so later tests do not reach a
  // destroyed object.
  ErrorReporter().SetRootVisible(nullptr);
  EXPECT_EQ(root.yes_no_cancel, (std::vector<std::u16string>{u"Create folder \\new\\?"}));
  EXPECT_EQ(answer, Base::kAnswerYesToAll);
  EXPECT_EQ(storage.created.size(), 2u);
}

// A message target of no toolkit: what the command-line tool or a test installs.
class cPlainTarget : public cMessageTarget {
 public:
  i32 ShowMessage(const std::u16string&, const std::u16string&) override { return dlg::kOk; }
  i32 AskQuestion(const std::u16string& text, eQuestion question) override {
    asked.emplace_back(text, question);
    return dlg::kNoToAll;
  }
  std::vector<std::pair<std::u16string, eQuestion>> asked;
};

TEST(DeviceFileStorageBase, QuestionsGoToAnyMessageTarget) {
  cMissingFolderStorage storage;
  cPlainTarget target;
  // SetRootVisible accepts any cMessageTarget, not only a visible object.
  ErrorReporter().SetRootVisible(&target);
  i32 answer = Base::kAnswerNone;
  EXPECT_EQ(storage.EnsureFolderOfFile(u"\\new\\a.jpg", answer), rc::kFail) << "no to all: nothing created";
  EXPECT_EQ(storage.EnsureFolderOfFile(u"\\new\\b.jpg", answer), rc::kFail);
  ErrorReporter().SetRootVisible(nullptr);
  // The single no-to-all reply is stored in answer and refuses the second file without a question.
  ASSERT_EQ(target.asked.size(), 1u) << "no to all answers the rest of the batch";
  EXPECT_EQ(target.asked[0].first, u"Create folder \\new\\?");
  EXPECT_EQ(target.asked[0].second, cMessageTarget::eQuestion::kYesNoCancelAll);
  EXPECT_EQ(answer, Base::kAnswerNoToAll);
  EXPECT_TRUE(storage.created.empty());
}

TEST(DeviceFileStorageBase, RecentFilesKeepInsertionOrder) {
  Base storage;
  // AddRecentFile answers the list's count after adding.
  EXPECT_EQ(storage.AddRecentFile(u"\\z.glmr"), 1);
  EXPECT_EQ(storage.AddRecentFile(u"\\a.glmr"), 2);
  std::u16string out;
  // RecentFile answers the length of the path it wrote: "\\z.glmr" is 7 characters. An index past
  // the end answers 0 and an empty string.
  EXPECT_EQ(storage.RecentFile(0, out), 7);
  EXPECT_EQ(out, u"\\z.glmr");
  EXPECT_EQ(storage.RecentFile(2, out), 0);
  EXPECT_EQ(out, u"");
  // Opening a listed file again moves it to the end instead of listing it twice.
  EXPECT_EQ(storage.AddRecentFile(u"\\z.glmr"), 2);
  EXPECT_EQ(storage.RecentFileCount(), 2u);
  storage.RecentFile(0, out);
  EXPECT_EQ(out, u"\\a.glmr");
  storage.RecentFile(1, out);
  EXPECT_EQ(out, u"\\z.glmr");
}

// Lists from a table and deletes into a journal: DeleteOldFiles keeps the newest by file time.
class cOldFilesStorage : public Base {
 public:
  i32 ListMatchingFiles(std::u16string_view, cFileList& list, bool) override {
    // Lists every path in the table whatever the pattern, and answers the number listed.
    for (const auto& [path, secs] : files) list.Insert(cFilenameString(path));
    return static_cast<i32>(list.Count());
  }
  cDateTime& LastWriteTime(std::u16string_view path, cDateTime& time) override {
    // An unknown path leaves the time reset, which the caller sees as invalid.
    time.Reset();
    for (const auto& [p, secs] : files)
      if (p == path) time.SetSeconds(secs);
    return time;
  }
  i32 DeleteFile(std::u16string_view path) override {
    deleted.emplace_back(path);
    return 0;
  }
  std::vector<std::pair<std::u16string, i64>> files;
  std::vector<std::u16string> deleted;
};

TEST(DeviceFileStorageBase, DeleteOldFilesKeepsTheNewest) {
  cOldFilesStorage storage;
  storage.files = {{u"\\l\\b.txt", 200000},
                   {u"\\l\\a.txt", 500000},
                   {u"\\l\\c.txt", 100000},
                   {u"\\l\\d.txt", 400000},
                   {u"\\l\\e.txt", 300000}};
  // Keeping the 3 newest of five by time leaves a (500000), d (400000) and e (300000). c and b are
  // deleted, oldest first, and the call answers 2, the number deleted.
  EXPECT_EQ(storage.DeleteOldFiles(u"\\l\\*.txt", 3), 2);
  EXPECT_EQ(storage.deleted, (std::vector<std::u16string>{u"\\l\\c.txt", u"\\l\\b.txt"}));
  storage.deleted.clear();
  // With fewer files than the number to keep, nothing is deleted and the call answers 0.
  EXPECT_EQ(storage.DeleteOldFiles(u"\\l\\*.txt", 10), 0);
  EXPECT_TRUE(storage.deleted.empty());
}

}  // namespace
