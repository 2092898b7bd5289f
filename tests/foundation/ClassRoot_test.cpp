#include "foundation/ClassRoot.h"

#include <gtest/gtest.h>

#include "foundation/BaseDefs.h"
#include "foundation/Modules.h"

namespace {

class cDerived : public cClassRoot {
 public:
  cDerived() { UpdateDebugName(); }
  u32 ClassId() const override { return 0x00b00001; }
  const char16_t* ClassName() const override { return u"ARatherLongClassNameThatGoesOnAndOnForever"; }
};

TEST(ClassRoot, IdentityNullObjectAndDebugName) {
  cClassRoot root;
  cDerived derived;
  EXPECT_EQ(root.ClassId(), 0x100000u);
  EXPECT_EQ(derived.ClassFamily(), 0x00b00000u);
  EXPECT_TRUE(IsValid(root));
  EXPECT_FALSE(IsValid(static_cast<cClassRoot*>(nullptr)));
  EXPECT_FALSE(IsValid(NullClassRoot()));
  NullClassRoot().SetCode(0);
  EXPECT_EQ(NullClassRoot().Code(), rc::kFail) << "the null object always fails";
  EXPECT_EQ(std::u16string(NullClassRoot().ClassName()), u"NullClassRoot");
  EXPECT_EQ(std::u16string(derived.DebugName()), std::u16string(derived.ClassName()).substr(0, 38));
}

TEST(ClassRoot, SortRuleComparesByClassId) {
  cClassRoot a, b;
  cDerived d;
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_TRUE(a.IsLess(d));
  EXPECT_FALSE(d.IsLess(a));
  static const i32 unknownRule = 9;
  cClassRoot odd(&unknownRule);
  EXPECT_FALSE(odd.IsEqual(a));
  EXPECT_FALSE(odd.IsLess(a));
}

TEST(ClassRoot, CallbacksGetTheContextFirst) {
  struct Seen {
    cClassRoot* sender = nullptr;
    std::u16string text;
    i32 percent = -1;
  } seen;
  cClassRoot root;
  root.SetMessageCallback(
      [](void* ctx, cClassRoot* sender, const char16_t* text) {
        static_cast<Seen*>(ctx)->sender = sender;
        static_cast<Seen*>(ctx)->text = text;
        return 0;
      },
      &seen);
  root.SetProgressCallback(
      [](void* ctx, cClassRoot*, i32 percent) {
        static_cast<Seen*>(ctx)->percent = percent;
        return 0;
      },
      &seen);
  EXPECT_EQ(root.Message(u"hello"), 5);
  EXPECT_EQ(seen.sender, &root);
  EXPECT_EQ(seen.text, u"hello");
  EXPECT_EQ(root.Progress(40), 0);
  EXPECT_EQ(seen.percent, 40);
  root.ClearMessageCallback();
  root.Message(u"again");
  EXPECT_EQ(seen.text, u"hello");
}

TEST(BaseDefs, EveryCheckPassesOnThisPlatform) {
  BaseDefs::sCheck checks[32];
  const int n = BaseDefs::RunChecks(checks, 32);
  EXPECT_EQ(n, 14);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(checks[i].passed) << "check " << i;
  EXPECT_EQ(std::u16string(BaseDefs::PlatformName()), u"Linux");
  EXPECT_EQ(SelfTestAll(), 0) << "the program's own self-test pass is clean";
}

}  // namespace
