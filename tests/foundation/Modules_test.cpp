/*
 * Checks cModules and cModuleList. The tests cover registration ordered by priority, passes that
 * run every module and combine their results, status text, and error reports shown through a
 * recording target. cProbeModule writes one code per hook into a shared journal so the order of
 * calls can be compared. The fixture routes shown messages to the target and clears the shared
 * status text before each test.
 */
#include "foundation/Modules.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/ErrorMsg.h"
#include "support/RecordingTarget.h"

namespace {

// A module that records the order of its hooks into a shared journal.
class cProbeModule : public cModules {
 public:
  cProbeModule(const char16_t* name, u32 priority, std::vector<u32>* journal, i32 result = 0)
      : cModules(name), priority_(priority), journal_(journal), result_(result) {}
  u32 Priority() const override { return priority_; }
  i32 Init() override { return Note(); }
  i32 Done() override { return Note(); }
  i32 SelfTest(i32, i32) override { return Note(); }
  i32 CodeCheck(i32, cCodeCheckParam*) override { return Note(); }
  u32 priority_;

 private:
  i32 Note() {
    // The code is priority times 100 plus the digit in the name, so m3 at priority 143 records
    // 14303. Names must therefore be two characters with a digit second.
    journal_->push_back(priority_ * 100 + static_cast<u32>(Name()[1] - u'0'));
    return result_;
  }
  std::vector<u32>* journal_;
  i32 result_;
};

struct ModulesFixture : ::testing::Test {
  void SetUp() override {
    ErrorReporter().SetRootVisible(&target);
    cModules::ClearStatusText();
  }
  void TearDown() override { ErrorReporter().SetRootVisible(nullptr); }
  cRecordingTarget target;
};

TEST(Modules, RegistersByPriorityAndDoneAllWalksBackwards) {
  const u32 priorities[] = {143, 143, 9, 143, 8, 11, 10, 11, 144, 143};
  const char16_t* names[] = {u"m0", u"m1", u"m2", u"m3", u"m4", u"m5", u"m6", u"m7", u"m8", u"m9"};
  std::vector<u32> journal;
  std::vector<std::unique_ptr<cProbeModule>> modules;
  cModuleList list;
  for (int i = 0; i < 10; ++i) {
    modules.push_back(std::make_unique<cProbeModule>(names[i], priorities[i], &journal));
    modules.back()->Register(&list);
  }
  // Registering twice must not duplicate a module.
  modules[3]->Register(&list);

  std::vector<u32> order;
  for (cModules* m = list.Head(); !list.IsEnd(m); m = m->Next())
    order.push_back(static_cast<cProbeModule*>(m)->priority_ * 100 + (m->Name()[1] - u'0'));
  // Priorities ascend, and ties keep registration order (m0, m1, m3, m9 at 143). The second
  // registration of m3 appears once.
  const std::vector<u32> expected = {804, 902, 1006, 1105, 1107, 14300, 14301, 14303, 14309, 14408};
  EXPECT_EQ(order, expected);

  EXPECT_EQ(DoneAll(&list), 0);
  // DoneAll calls the modules in the reverse of list order.
  EXPECT_EQ(journal, std::vector<u32>(expected.rbegin(), expected.rend()));
}

TEST_F(ModulesFixture, PassCombinesTheWorstResultAndNeverStopsEarly) {
  struct Case {
    i32 a, b, expected;
  };
  // Positive results still combine to 0, and kFail from either module wins. Both modules run each
  // time.
  const Case cases[] = {{0, 0, 0}, {5, rc::kFail, rc::kFail}, {rc::kFail, 5, rc::kFail}, {3, 7, 0}};
  for (const Case& c : cases) {
    std::vector<u32> journal;
    cModuleList list;
    cProbeModule a(u"a1", 50, &journal, c.a), b(u"b2", 60, &journal, c.b);
    a.Register(&list);
    b.Register(&list);
    EXPECT_EQ(InitAll(&list), c.expected);
    EXPECT_EQ(journal.size(), 2u);
  }
  EXPECT_TRUE(target.shown.empty()) << "a pass without status text shows nothing";
}

TEST_F(ModulesFixture, FailedSelfTestWithoutStatusReportsTheListError) {
  std::vector<u32> journal;
  cModuleList list;
  cProbeModule a(u"a1", 50, &journal, rc::kFail);
  a.Register(&list);
  // Each failing pass that leaves no status text reports one error.
  const u32 before = ErrorReporter().ReportedCount();
  EXPECT_EQ(SelfTestAll(&list), rc::kFail);
  EXPECT_EQ(ErrorReporter().ReportedCount(), before + 1);
  EXPECT_EQ(CodeCheckAll(0, nullptr, &list), rc::kFail);
  EXPECT_EQ(ErrorReporter().ReportedCount(), before + 2);
}

TEST_F(ModulesFixture, SetStatusReplacesAndThePassShowsIt) {
  cModules first(u"First"), second(u"Second");
  first.SetStatus(-5, u"x");
  // The text reads "<name> status: <code>" plus a newline and the given text, and each SetStatus
  // replaces it rather than appending.
  EXPECT_EQ(cModules::StatusText(), u"First status: -5\nx");
  second.SetStatus(3);
  EXPECT_EQ(cModules::StatusText(), u"Second status: 3\n");

  // A module that sets a status during a pass makes the pass show it, titled with the pass name.
  struct cStatusModule : cModules {
    cStatusModule() : cModules(u"Talky") {}
    i32 SelfTest(i32, i32) override { return SetStatus(7, u"hello"); }
  } talky;
  cModuleList list;
  talky.Register(&list);
  SelfTestAll(&list);
  ASSERT_EQ(target.shown.size(), 1u);
  // The message is titled with the pass name, not the module name.
  EXPECT_EQ(target.shown[0].first, u"SelfTestAll");
  EXPECT_EQ(target.shown[0].second, u"Talky status: 7\nhello");
}

TEST_F(ModulesFixture, ReportCountsNewErrorsAndShowsOnlyFailures) {
  cModules m(u"Probe");
  EXPECT_EQ(m.Report(1, u"fine"), 0);
  EXPECT_TRUE(target.shown.empty());
  target.answer = 7;
  // A positive code shows nothing and returns 0. A negative code shows a message titled "<name>
  // Module" that includes error counts, and returns what the target answered.
  EXPECT_EQ(m.Report(-2, u"bad"), 7);
  ASSERT_EQ(target.shown.size(), 1u);
  EXPECT_EQ(target.shown[0].first, u"Probe Module");
  EXPECT_NE(target.shown[0].second.find(u"Probe status: -2\n"), std::u16string::npos);
  EXPECT_NE(target.shown[0].second.find(u" previous error messages.\n"), std::u16string::npos);
  EXPECT_NE(target.shown[0].second.find(u" new errors.\nbad"), std::u16string::npos);
}

TEST(Modules, DataDumpAllDoesNotReenter) {
  struct cReentrant : cModules {
    cReentrant() : cModules(u"Re") {}
    cMarkupTag* DataDump(cMarkupTag* tag) override {
      ++calls;
      EXPECT_TRUE(cModules::DataDumpRunning());
      // The nested call must return without dumping again, which keeps calls at 1.
      DataDumpAll(tag, list);
      return tag;
    }
    int calls = 0;
    cModuleList* list = nullptr;
  } re;
  cModuleList list;
  re.list = &list;
  re.Register(&list);
  DataDumpAll(nullptr, &list);
  EXPECT_EQ(re.calls, 1);
  EXPECT_FALSE(cModules::DataDumpRunning());
}

TEST(Modules, ProgramRegistersItsFoundationModules) {
  std::vector<std::u16string> names;
  // Reads the program's global module list, which is filled before any test runs.
  for (cModules* m = ModuleList().Head(); !ModuleList().IsEnd(m); m = m->Next()) names.push_back(m->Name());
  for (const char16_t* expected : {u"DebugLog", u"BaseDefs", u"ClassRoot", u"ErrorMsg", u"Modules", u"RetCode"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << "missing module";
  EXPECT_EQ(ModuleList().Head()->Name(), u"DebugLog") << "the log opens first and closes last";
}

}  // namespace
