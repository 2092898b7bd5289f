// Toolkit-neutral behaviour of the smaller control kinds: attributes, trees, lists, menus, tabs.
#include <gtest/gtest.h>

#include "LogTail.h"
#include "visual/Attributes.h"
#include "visual/ControlCheckboxBase.h"
#include "visual/ControlListBase.h"
#include "visual/ControlMenuBase.h"
#include "visual/ControlTabsBase.h"
#include "visual/ControlTextEditBase.h"
#include "visual/ControlTreeBase.h"

namespace {

// Only side a carries the empty family or zero size in these cases. An empty family matches
// "Times", and size 0 matches 30, while a bold style alone makes two fonts unequal.
TEST(Attributes, FontEqualityTreatsEmptyFamilyAndZeroSizeAsAny) {
  struct Case {
    const char16_t* family_a;
    i32 size_a;
    const char16_t* family_b;
    i32 size_b;
    u32 style_b;
    bool equal;
  };
  const Case cases[] = {
      {u"Arial", 14, u"Arial", 14, 0, true},  {u"", 14, u"Times", 14, 0, true},
      {u"Arial", 0, u"Arial", 30, 0, true},   {u"Arial", 14, u"Times", 14, 0, false},
      {u"Arial", 14, u"Arial", 12, 0, false}, {u"Arial", 14, u"Arial", 14, sFont::kBold, false},
  };
  for (const Case& c : cases) {
    sFont a, b;
    a.family = c.family_a;
    a.size = c.size_a;
    b.family = c.family_b;
    b.size = c.size_b;
    b.style = c.style_b;
    // The case's index in the table identifies which case failed.
    EXPECT_EQ(a == b, c.equal) << static_cast<int>(&c - cases);
  }
  sFont a, b;
  b.background = 0xFF00FF00u;
  // Fonts that differ only in background are unequal, and the default one orders first.
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a < b);
  sAttributes x, y;
  EXPECT_TRUE(x == y);
  EXPECT_EQ(x.alignment, sAttributes::kAlignLeft);
  // Setting reserved_a to 0 makes y differ, so the default of reserved_a is not 0 and equality
  // compares that field.
  y.reserved_a = 0;
  EXPECT_FALSE(x == y);
}

TEST(ControlTreeBase, BranchesFormAnOwnedTreeWithState) {
  cControlTreeBase tree(nullptr);
  auto* a = tree.AddBranch(u"a");
  auto* a1 = a->AddBranch(u"a1");
  auto* a2 = a->AddBranch(u"a2");
  auto* a2x = a2->AddBranch(u"a2x");
  tree.AddBranch(u"b");
  // Top-level branches have depth 0, so a2x under a, then a2, has depth 2.
  EXPECT_EQ(a2x->Depth(), 2);
  EXPECT_EQ(a2x->ParentBranch(), a2);
  EXPECT_EQ(a2x->Tree(), &tree);
  EXPECT_EQ(a1->Parent(), a);
  std::u16string order;
  tree.ForEach([&](cControlTreeBase::cTreeBranchBase* b) { order += b->Text() + u","; });
  // ForEach visits depth first, each parent before its children.
  EXPECT_EQ(order, u"a,a1,a2,a2x,b,");
  a2->SetHighlighted(true);
  EXPECT_EQ(tree.Highlighted(), a2);
  // DeleteBranch only removes direct children. Removing the highlighted a2 leaves the tree with no
  // highlight.
  EXPECT_EQ(a->DeleteBranch(a2x), rc::kNotFound);  // not a direct child
  EXPECT_EQ(a->DeleteBranch(a2), 0);
  EXPECT_EQ(a->ChildCount(), 1);
  EXPECT_EQ(tree.Highlighted(), nullptr);
}

TEST(ControlTreeBase, CheckChangesAreLoggedAndNotified) {
  cControlTreeBase tree(nullptr);
  auto* a = tree.AddBranch(u"Holiday");
  int what = 0;
  tree.SetChangeCallback([](void* c, cVisibleBase*, i32 w) { return *static_cast<int*>(c) = w; }, &what);
  // The tail is taken before the change, so Since sees only the lines logged after it.
  cLogTail tail;
  tree.BranchCheckChanged(a, true);
  EXPECT_EQ(what, 1);
  EXPECT_NE(tail.Since().find(" checkbox Holiday check=1"), std::string::npos);
  EXPECT_EQ(tree.BranchCheckChanged(nullptr, true), rc::kInvalid);
}

TEST(ControlListBase, ItemsAndSelection) {
  cControlListBase list(nullptr);
  list.AddItem(u"one");
  auto* two = list.AddItem(u"two");
  list.AddItem(u"three");
  EXPECT_EQ(list.SelectedIndex(), -1);
  list.ItemClicked(two);
  EXPECT_EQ(list.SelectedIndex(), 1);
  EXPECT_EQ(list.SetSelectedIndex(3), rc::kInvalid);
  EXPECT_EQ(list.DeleteItem(list.Item(0)), 0);
  // Deleting an item before the selected one shifts the index down, from 1 to 0. Deleting the
  // selected item itself answers -1.
  EXPECT_EQ(list.SelectedIndex(), 0);  // still "two"
  EXPECT_EQ(list.DeleteItem(two), 0);
  EXPECT_EQ(list.SelectedIndex(), -1);
  EXPECT_EQ(list.ItemCount(), 1);
}

TEST(ControlPopupMenuBase, ChoosingAnItemLogsMenuAndCallsItsCommand) {
  cControlPopupMenuBase menu(nullptr);
  int copied = 0;
  menu.AddItem(
      u"Copy coordinate", [](void* c, cVisibleBase*) { return ++*static_cast<int*>(c); }, &copied);
  // An item may have no command at all.
  menu.AddItem(u"Add marker", nullptr, nullptr);
  cLogTail tail;
  ASSERT_NE(menu.FindItem(u"Copy coordinate"), nullptr);
  menu.FindItem(u"Copy coordinate")->Chosen();
  EXPECT_EQ(copied, 1);
  // Choosing runs the command with its context and logs "Menu " followed by the item's text.
  EXPECT_EQ(tail.Since(), "Menu Copy coordinate\n");
  EXPECT_EQ(menu.FindItem(u"Delete"), nullptr);
  EXPECT_EQ(menu.Popup({0, 0}), rc::kFail);  // no framework menu
}

TEST(ControlTabsBase, TabChangesNotifyTheIndex) {
  cControlTabsBase tabs(nullptr);
  tabs.AddTab(u"Select");
  tabs.AddTab(u"Tags");
  EXPECT_EQ(tabs.ActiveIndex(), 0);
  int seen = -1;
  tabs.SetChangeCallback([](void* c, cVisibleBase*, i32 w) { return *static_cast<int*>(c) = w; }, &seen);
  EXPECT_EQ(tabs.TabChanged(1), 1);
  EXPECT_EQ(tabs.ActiveIndex(), 1);
  // With two tabs, index 2 is out of range.
  EXPECT_EQ(tabs.TabChanged(2), rc::kInvalid);
}

TEST(ControlTextEditBase, LinesSplitAtLineFeeds) {
  cControlTextEditBase memo(nullptr);
  memo.SetText(u"first\r\nsecond\n\nfourth");
  EXPECT_EQ(memo.LineCount(), 4);
  EXPECT_EQ(memo.Line(0), u"first");
  EXPECT_EQ(memo.Line(2), u"");
  EXPECT_EQ(memo.Line(3), u"fourth");
  EXPECT_EQ(memo.Line(4), u"");
}

TEST(ControlCheckboxBase, UserChangeLogsAndNotifies) {
  cControlCheckboxBase box(nullptr);
  int what = -1;
  box.SetChangeCallback([](void* c, cVisibleBase*, i32 w) { return *static_cast<int*>(c) = w; }, &what);
  box.SetChecked(true);
  EXPECT_EQ(what, -1);  // the program's change notifies nobody
  cLogTail tail;
  // Only the user-side CheckChanged notifies the callback, here with 0, and logs the new state.
  box.CheckChanged(false);
  EXPECT_EQ(what, 0);
  EXPECT_FALSE(box.IsChecked());
  EXPECT_NE(tail.Since().find(" check=0"), std::string::npos);
}

}  // namespace
