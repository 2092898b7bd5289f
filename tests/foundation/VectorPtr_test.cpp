/*
 * Checks lcVectorPtr, a vector of owned pointers kept sorted by ClassId. The elements are cItem
 * objects, whose ClassId adds the key to a fixed base so that key order is sort order. Each cItem
 * destructor increments gDeleted, which the fixture resets before every test, so the tests can
 * count what the container deleted. The fixture's fill item is what failed lookups return and what
 * growing puts in the gaps, and it must never be deleted.
 */
#include "foundation/VectorPtr.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/ClassRoot.h"

namespace {

// Items sorted by a key through the class-id sort rule; deletions are counted.
int gDeleted = 0;
class cItem : public cClassRoot {
 public:
  explicit cItem(u32 key) : key_(key) {}
  ~cItem() override { ++gDeleted; }
  u32 ClassId() const override { return 0x100000 + key_; }
  u32 key_;
};

struct VectorPtrFixture : ::testing::Test {
  void SetUp() override { gDeleted = 0; }
  cItem fill{0};
};

// With replace true, Insert deletes the element with the equal key and takes its slot. With false,
// the equal key is added beside the existing one. FindPosition gives the insertion index: over
// keys 1, 3, 3, 5, key 4 goes to 3 and key 9 to 4.
TEST_F(VectorPtrFixture, InsertKeepsOrderAndReplaceDeletesTheEqualElement) {
  {
    lcVectorPtr<cItem> v(&fill);
    for (u32 k : {5u, 1u, 3u}) v.Insert(new cItem(k), false);
    ASSERT_EQ(v.Count(), 3);
    EXPECT_EQ(v[0]->key_, 1u);
    EXPECT_EQ(v[1]->key_, 3u);
    EXPECT_EQ(v[2]->key_, 5u);
    v.Insert(new cItem(3), true);
    EXPECT_EQ(v.Count(), 3) << "replace keeps the count";
    EXPECT_EQ(gDeleted, 1);
    v.Insert(new cItem(3), false);
    EXPECT_EQ(v.Count(), 4);
    EXPECT_EQ(v.FindPosition(cItem(4)), 3);
    EXPECT_EQ(v.FindPosition(cItem(9)), 4);
    // Zeroing here means the check after the scope counts only deletions made by the destructor.
    gDeleted = 0;
  }
  EXPECT_EQ(gDeleted, 4) << "the destructor deletes every owned item";
}

// When a lookup fails, Contains, Remove, At and TakeLast answer the fill item. Delete returns
// rc::kNotFound for a pointer the vector does not hold, and for the fill item itself, and deletes
// nothing.
TEST_F(VectorPtrFixture, LookupsAnswerTheFillItem) {
  lcVectorPtr<cItem> v(&fill);
  auto* a = new cItem(1);
  v.Append(a);
  auto stranger = std::make_unique<cItem>(1);
  EXPECT_EQ(v.Contains(stranger.get()), &fill);
  EXPECT_EQ(v.Contains(a), a);
  EXPECT_EQ(v.Find(*stranger), a) << "Find compares by the sort rule, Contains by identity";
  EXPECT_EQ(v.Delete(stranger.get()), rc::kNotFound);
  EXPECT_EQ(v.Delete(&fill), rc::kNotFound);
  EXPECT_EQ(gDeleted, 0);
  EXPECT_EQ(v.Remove(7), &fill);
  EXPECT_EQ(v.At(-1), &fill);
  EXPECT_EQ(v.Delete(a), 0);
  EXPECT_EQ(v.TakeLast(), &fill);
}

// Move(0, 3) on keys 0 1 2 3 gives 1 2 0 3. Set(6) on four items grows the vector to seven, and
// the fill item takes slots 4 and 5. DeleteFrom(4) then deletes only the item with key 9, leaving
// four elements.
TEST_F(VectorPtrFixture, MoveSetAndDeleteFrom) {
  lcVectorPtr<cItem> v(&fill);
  for (u32 k : {0u, 1u, 2u, 3u}) v.Append(new cItem(k));
  v.Move(0, 3);  // before the item at 3, minus one since it came from below
  EXPECT_EQ(v[2]->key_, 0u);
  EXPECT_EQ(v[3]->key_, 3u);
  v.Move(3, 0);
  EXPECT_EQ(v[0]->key_, 3u);
  EXPECT_EQ(v.Move(0, 4), &fill) << "out of range does nothing";
  EXPECT_EQ(v.Set(6, new cItem(9)), 7);
  EXPECT_EQ(v[5], &fill) << "growing fills with the fill item";
  EXPECT_EQ(v.DeleteFrom(4), 4);
  EXPECT_EQ(gDeleted, 1) << "fill items are never deleted";
  // TakeLast hands the last item to the caller, which then owns it and has to delete it.
  auto* last = v.TakeLast();
  EXPECT_EQ(v.Count(), 3);
  delete last;
}

}  // namespace
