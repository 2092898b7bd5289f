#include "visual/qt/ControlTree.h"

#include <gtest/gtest.h>

#include <QTest>

#include "../LogTail.h"
#include "support/QtApp.h"

namespace {

struct ControlTreeFixture : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    widget = new QTreeWidget(&window);
    widget->setGeometry(0, 0, 300, 300);
    tree = std::make_unique<cControlTree>(nullptr, widget);
    window.resize(300, 300);
    window.show();
  }
  QApplication& app = EnsureQtApp();  // before any widget
  QWidget window;
  QTreeWidget* widget = nullptr;
  std::unique_ptr<cControlTree> tree;
};

TEST_F(ControlTreeFixture, BranchesBuildItemsWithCheckBoxes) {
  auto* photos = tree->AddBranch(u"Photos");
  auto* y2023 = photos->AddBranch(u"2023");
  photos->AddBranch(u"2024");
  ASSERT_EQ(widget->topLevelItemCount(), 1);
  QTreeWidgetItem* top = widget->topLevelItem(0);
  EXPECT_EQ(top->text(0), QStringLiteral("Photos"));
  ASSERT_EQ(top->childCount(), 2);
  EXPECT_EQ(top->child(0)->text(0), QStringLiteral("2023"));
  EXPECT_TRUE(top->child(1)->flags() & Qt::ItemIsUserCheckable);
  EXPECT_EQ(cControlTree::cTreeBranch::Of(top->child(0)), y2023);
  std::u16string name;
  y2023->GetName(name);
  EXPECT_EQ(name, u"DynamicTreeBranch");
}

TEST_F(ControlTreeFixture, CheckMarksFromTheProgramRaiseNoEventButTheUsersDo) {
  auto* a = tree->AddBranch(u"a");
  auto* b = tree->AddBranch(u"b");
  int notices = 0;
  tree->SetChangeCallback([](void* c, cVisibleBase*, i32 what) { return *static_cast<int*>(c) += what; }, &notices);
  a->SetChecked(true);
  EXPECT_EQ(widget->topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_TRUE(a->IsChecked());
  EXPECT_EQ(notices, 0);
  cLogTail tail;
  widget->topLevelItem(1)->setCheckState(0, Qt::Checked);  // as a click on the box does
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(b->IsChecked());
  EXPECT_NE(tail.Since().find(" checkbox b check=1"), std::string::npos);
}

TEST_F(ControlTreeFixture, StateLivesInTheItems) {
  auto* a = tree->AddBranch(u"a");
  auto* a1 = a->AddBranch(u"a1");
  a->SetExpanded(true);
  EXPECT_TRUE(widget->topLevelItem(0)->isExpanded());
  EXPECT_TRUE(a->IsExpanded());
  a1->SetFontColor(0xFFFF0000u);
  EXPECT_EQ(widget->topLevelItem(0)->child(0)->foreground(0).color(), QColor(Qt::red));
  EXPECT_EQ(a1->FontColor(), 0xFFFF0000u);
  a1->SetHint(u"12 photos");
  EXPECT_EQ(widget->topLevelItem(0)->child(0)->toolTip(0), QStringLiteral("12 photos"));
  a1->SetText(u"renamed");
  EXPECT_EQ(widget->topLevelItem(0)->child(0)->text(0), QStringLiteral("renamed"));
  a1->SetHighlighted(true);
  EXPECT_EQ(widget->currentItem(), widget->topLevelItem(0)->child(0));
  EXPECT_EQ(tree->Highlighted(), a1);
}

TEST_F(ControlTreeFixture, ClickingABranchIsReportedAndDeletingOneRemovesItsItems) {
  auto* a = tree->AddBranch(u"a");
  auto* b = tree->AddBranch(u"b");
  b->AddBranch(u"b1")->AddBranch(u"b1x");
  int what = 0;
  tree->SetChangeCallback([](void* c, cVisibleBase*, i32 w) { return *static_cast<int*>(c) = w; }, &what);
  const QRect rect = widget->visualItemRect(widget->topLevelItem(0));
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  EXPECT_EQ(what, 2);
  EXPECT_EQ(tree->DeleteBranch(b), 0);
  EXPECT_EQ(widget->topLevelItemCount(), 1);
  EXPECT_EQ(widget->topLevelItem(0), static_cast<cControlTree::cTreeBranch*>(a)->Item());
  a->AddBranch(u"a1");
  tree->Clear();
  EXPECT_EQ(widget->topLevelItemCount(), 0);
}

}  // namespace
