// Batch renames on real files in a temporary folder: refusals, chains, cycles, and a property
// test over random batches that no file is ever lost or shared.
#include "grid/RenamePlan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using eState = cRenamePlan::eState;

class RenamePlanTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::MakeTempDir("rename-plan"); }
  std::string Native(const std::string& name) const { return dir_ + "/" + name; }
  std::u16string Path(const std::string& name) const { return testsupport::Internal(Native(name)); }
  void Make(const std::string& name) { testsupport::WriteFile(Native(name), "photo " + name); }
  std::string Content(const std::string& name) const { return testsupport::ReadFile(Native(name)); }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  std::string dir_;
};

TEST_F(RenamePlanTest, ChainsAndCyclesNeverOverwrite) {
  for (const char* n : {"a", "b", "c", "x", "y"}) Make(n);
  cRenamePlan plan;
  plan.Add(Path("a"), Path("b"));  // a -> b while b -> c while c -> d: c moves first
  plan.Add(Path("b"), Path("c"));
  plan.Add(Path("c"), Path("d"));
  plan.Add(Path("x"), Path("y"));  // x <-> y: one of them steps aside
  plan.Add(Path("y"), Path("x"));
  EXPECT_EQ(plan.Execute(), 5);
  EXPECT_EQ(Content("b"), "photo a");
  EXPECT_EQ(Content("c"), "photo b");
  EXPECT_EQ(Content("d"), "photo c");
  EXPECT_EQ(Content("x"), "photo y");
  EXPECT_EQ(Content("y"), "photo x");
  EXPECT_EQ(Files(), (std::set<std::string>{"b", "c", "d", "x", "y"}));
  for (const cRenamePlan::sItem& item : plan.Items()) EXPECT_EQ(item.where, item.to);
}

TEST_F(RenamePlanTest, RefusalsLeaveEveryFileWhereItWas) {
  for (const char* n : {"a", "b", "c", "e", "kept", "f"}) Make(n);
  cRenamePlan plan;
  const std::u16string longName(256, u'n');
  struct sCase {
    std::u16string from, to;
    const char16_t* reason;
  } cases[] = {
      {Path("a"), Path("kept"), u"exists."},                     // an existing file
      {Path("b"), Path("new"), nullptr},                         // fine
      {Path("c"), Path("new"), u"another photo of this batch"},  // the second one to "new"
      {Path("e"), Path("what?"), u"not allowed"},                // a character the rules refuse
      {Path("f"), Path("") + u"..", u"names a folder"},
      {Path("f"), Path(std::string(256, 'n')), u"longer than 255 bytes"},
      {Path("missing"), Path("m2"), u"is missing"},
      {Path("f"), Path("nofolder/g"), u"does not exist"},
  };
  for (const sCase& c : cases) plan.Add(c.from, c.to);
  EXPECT_EQ(plan.Execute(), rc::kFail);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const cRenamePlan::sItem& item = plan.Items()[i];
    if (!cases[i].reason) {
      EXPECT_EQ(item.state, eState::kRenamed);
      continue;
    }
    EXPECT_EQ(item.state, eState::kRefused) << i;
    EXPECT_NE(item.reason.find(cases[i].reason), std::u16string::npos) << i;
    EXPECT_EQ(item.where, item.from);
  }
  EXPECT_TRUE(plan.Items()[0].target_exists);
  EXPECT_EQ(Content("kept"), "photo kept");
  EXPECT_EQ(Content("a"), "photo a");
  EXPECT_EQ(Content("new"), "photo b");
  EXPECT_EQ(Files(), (std::set<std::string>{"a", "new", "c", "e", "kept", "f"}));
}

TEST_F(RenamePlanTest, ARefusedLinkRefusesTheChainBehindIt) {
  for (const char* n : {"a", "b", "c"}) Make(n);
  cRenamePlan plan;
  plan.Add(Path("a"), Path("b"));  // waits for b, which cannot go to c (c stays)
  plan.Add(Path("b"), Path("c"));
  EXPECT_EQ(plan.Execute(), rc::kFail);
  EXPECT_EQ(plan.Items()[0].state, eState::kRefused);
  EXPECT_EQ(plan.Items()[1].state, eState::kRefused);
  EXPECT_EQ(Content("a"), "photo a");
  EXPECT_EQ(Content("b"), "photo b");
}

TEST(RenamePlan, NamesTheFileSystemRefuses) {
  const char16_t* bad[] = {u"", u".", u"..", u"a/b", u"a\\b", u"a?b", u"a*b", u"a<b", u"a\tb", u"a:b", u"x|y"};
  std::u16string reason;
  for (const char16_t* name : bad) {
    EXPECT_FALSE(cRenamePlan::IsValidNewName(name, reason)) << std::u16string(name).size();
    EXPECT_FALSE(reason.empty());
  }
  EXPECT_TRUE(cRenamePlan::IsValidNewName(u"Trip_2019-03-05_001.jpg", reason));
  EXPECT_TRUE(cRenamePlan::IsValidNewName(std::u16string(127, u'é'), reason));   // 254 bytes
  EXPECT_FALSE(cRenamePlan::IsValidNewName(std::u16string(128, u'é'), reason));  // 256 bytes
}

// Random batches over a small pool of names, so that collisions, chains and cycles are common:
// afterwards every photo's content is in exactly one file, the one its item says, and no other
// file is there.
TEST_F(RenamePlanTest, RandomBatchesNeverLoseOrShareAFile) {
  std::mt19937 random(20261214);
  const std::vector<std::string> pool = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "bad?"};
  for (int round = 0; round < 150; ++round) {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    std::map<std::string, std::string> before;  // file -> content
    for (size_t i = 0; i + 1 < pool.size(); ++i)
      if (random() % 3 != 0) {
        const std::string content = "round " + std::to_string(round) + " " + pool[i];
        testsupport::WriteFile(Native(pool[i]), content);
        before[pool[i]] = content;
      }
    cRenamePlan plan;
    std::vector<std::string> from;
    const size_t count = random() % 8;
    for (size_t i = 0; i < count; ++i) {
      const std::string a = pool[random() % (pool.size() - 1)];
      const std::string b = pool[random() % pool.size()];
      plan.Add(Path(a), Path(b));
      from.push_back(a);
    }
    plan.Execute();
    // Where each photo is now: moved ones at their item's path, the rest where they were.
    std::map<std::string, std::string> expected;
    std::set<std::string> moved;
    for (size_t i = 0; i < count; ++i) {
      const cRenamePlan::sItem& item = plan.Items()[i];
      if (item.state != eState::kRenamed) continue;
      ASSERT_TRUE(before.count(from[i])) << round;
      ASSERT_TRUE(moved.insert(from[i]).second) << round << ": one file renamed twice";
      const std::u16string w = item.where;
      std::string name(w.begin() + static_cast<std::ptrdiff_t>(w.rfind(u'\\') + 1), w.end());
      ASSERT_FALSE(expected.count(name)) << round << ": two photos on " << name;
      expected[name] = before[from[i]];
    }
    for (const auto& [name, content] : before)
      if (!moved.count(name)) {
        ASSERT_FALSE(expected.count(name)) << round << ": " << name << " was overwritten";
        expected[name] = content;
      }
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      after[name] = testsupport::ReadFile(Native(name));
    }
    ASSERT_EQ(after, expected) << "round " << round;
  }
}

}  // namespace
