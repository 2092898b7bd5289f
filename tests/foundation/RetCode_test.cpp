/*
 * Checks the return-code helpers and cRetCode, which treat 0 and positive codes as success and
 * negative codes as failure. Failures join by OR while the helpers count errors.
 */
#include "foundation/RetCode.h"

#include <gtest/gtest.h>

namespace {

TEST(RetCode, FreeFunctions) {
  EXPECT_EQ(Ok(true), 0);
  EXPECT_EQ(Ok(false), rc::kFail);
  EXPECT_EQ(Worst(3, -5), -5);
  EXPECT_EQ(Worst(rc::kFail, rc::kInvalid), rc::kFail);
  EXPECT_TRUE(Failed(rc::kNotFound));
  EXPECT_TRUE(Succeeded(0));
  EXPECT_FALSE(Succeeded(-1));
}

TEST(RetCode, AddCombinesByTheSignsOfBothCodes) {
  struct Case {
    i32 start, added, expected;
    u32 errors;
  };
  // Successes add but stop at the largest i32: 2147483000 + 1000 gives 2147483647 instead of
  // overflowing.
  const Case cases[] = {
      {2147483000, 1000, 2147483647, 0},           // two successes add, limited
      {3, -5, -5, 0},                              // one failure wins
      {-5, 3, -5, 0},                              // ... from either side
      {rc::kInvalid, rc::kFail, rc::kInvalid, 1},  // two failures OR their bits and count
      {4, 5, 9, 0},
  };
  for (const Case& c : cases) {
    cRetCode r(c.start);
    EXPECT_EQ(r.Add(c.added), c.expected) << c.start << " + " << c.added;
    EXPECT_EQ(r.ErrorCount(), c.errors);
  }
}

TEST(RetCode, ErrorCountingOperations) {
  cRetCode r;
  EXPECT_EQ(r.FailIfErrors(), 0) << "no errors leaves the code unchanged";
  r.SetCode(12);
  EXPECT_EQ(r.FailIfErrors(), 12);

  EXPECT_EQ(r.AddError(5), 12) << "a success is not an error";
  EXPECT_EQ(r.AddError(rc::kNotFound), 12 | rc::kNotFound);
  EXPECT_EQ(r.ErrorCount(), 1u);
  // Once an error is counted, FailIfErrors ORs kFail into the code.
  EXPECT_EQ(r.FailIfErrors(), (12 | rc::kNotFound) | rc::kFail);

  cRetCode a(10);
  // Accumulate adds successes (10 + 5 gives 15) and ORs in a failure. The test expects two counted
  // errors after one kFail.
  EXPECT_EQ(a.Accumulate(5), 15);
  EXPECT_EQ(a.Accumulate(rc::kFail), 15 | rc::kFail);
  EXPECT_EQ(a.ErrorCount(), 2u);
  EXPECT_EQ(a.Accumulate(5), 15 | rc::kFail) << "a failed code does not add successes";

  cRetCode k(3);
  // Between two successes the lower code is kept, and a failure replaces any success.
  EXPECT_EQ(k.KeepWorst(7), 3);
  EXPECT_EQ(k.KeepWorst(-1), -1);
  cRetCode c(0);
  c.AddCondition(false);
  EXPECT_TRUE(c.IsFailed());
  cRetCode f;
  EXPECT_EQ(f.CountIfFailed(-1), rc::kFail);
  EXPECT_EQ(f.ErrorCount(), 2u) << "counted once itself and once by the failure it adds";
  DecrementErrorCount(f);
  DecrementErrorCount(f);
  DecrementErrorCount(f);
  EXPECT_EQ(f.ErrorCount(), 0u) << "never below zero";
}

}  // namespace
