// The Quest tab driven as a player does: tasks added and removed with the buttons and the menu,
// titles and points typed into the grid, tasks ticked, notes that follow the chosen task, a
// picture chosen, and the summary line and the quest itself following every step.
#include "app/QuestTab.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <string>

#include "app/TopForm.h"
#include "foundation/NativePath.h"
#include "markup/MarkupTag.h"
#include "quest/AdventureQuest.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

struct QuestTabTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    form = std::make_unique<cTopForm>();
    form->show();
    QApplication::setActiveWindow(form.get());
    auto* tabs = form->findChild<QTabWidget*>("TabControl1");
    tabs->setCurrentWidget(form->findChild<QWidget*>("TabQuest"));
    QApplication::processEvents();
    grid = form->findChild<QTableWidget*>("GridQuest");
    memo = form->findChild<QTextEdit*>("MemoTaskNotes");
    summary = form->findChild<QLabel*>("TextQuestSummary");
  }
  void TearDown() override {
    form->ShutDown();
    form.reset();
    cScriptedResponder::Instance().Deactivate();
  }
  void Click(const char* button) { QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton); }
  void ClickCell(int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    ASSERT_NE(item, nullptr);
    const QPoint at = grid->visualItemRect(item).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  }
  // Clicks the cell, opens its editor with F2, types and confirms with Enter.
  void Type(int row, int column, const QString& text) {
    ClickCell(row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid) << "no cell editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits what was typed on its next turn of the event loop.
    QApplication::processEvents();
  }
  QString Cell(int row, int column) const { return grid->item(row, column)->text(); }
  bool Ticked(int row) const { return grid->item(row, cQuestTab::kColumnOk)->checkState() == Qt::Checked; }
  cAdventureQuest& Quest() const { return form->Quest(); }

  std::unique_ptr<cTopForm> form;
  QTableWidget* grid = nullptr;
  QTextEdit* memo = nullptr;
  QLabel* summary = nullptr;
};

TEST_F(QuestTabTest, TwoTasksTypedTickedAndRemoved) {
  ASSERT_EQ(grid->columnCount(), 4);
  const QStringList headers{"Index", "OK", "Score", "Quest"};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), headers[c]);
  EXPECT_EQ(summary->text(), "Total Points: 0 of 0");

  Click("ButtonAdd");
  Click("ButtonAdd");
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(Cell(1, cQuestTab::kColumnIndex), "2");
  EXPECT_EQ(Cell(1, cQuestTab::kColumnScore), "0");
  EXPECT_EQ(grid->rowHeight(1), cQuestTab::kRowHeight);
  EXPECT_EQ(Quest().CurrentIndex(), 1);
  EXPECT_FALSE(Quest().IsChanged());

  Type(0, cQuestTab::kColumnQuest, "Red door");
  Type(0, cQuestTab::kColumnScore, "10");
  Type(1, cQuestTab::kColumnQuest, "Old bridge");
  Type(1, cQuestTab::kColumnScore, "30");
  EXPECT_EQ(Quest().Task(0)->Title(), u"Red door");
  EXPECT_EQ(Quest().Task(0)->Points(), 10);
  EXPECT_EQ(Quest().Task(1)->Title(), u"Old bridge") << Cell(1, 3).toStdString();
  EXPECT_EQ(Quest().Task(1)->Points(), 30) << Cell(1, 2).toStdString();
  EXPECT_TRUE(Quest().IsChanged());
  EXPECT_EQ(summary->text(), "0 of 2 quests complete, 0 of 40 points.");

  // A score that is no number is refused and the cell shows the old one again.
  Type(1, cQuestTab::kColumnScore, "lots");
  EXPECT_EQ(Quest().Task(1)->Points(), 30);
  EXPECT_EQ(Cell(1, cQuestTab::kColumnScore), "30");
  // The Index column cannot be edited.
  ClickCell(0, cQuestTab::kColumnIndex);
  QTest::keyClick(grid, Qt::Key_F2);
  EXPECT_EQ(QApplication::focusWidget(), grid);

  // The memo holds the description of the task chosen in the grid.
  ClickCell(0, cQuestTab::kColumnQuest);
  QTest::keyClicks(memo, "A red door in the old town");
  ClickCell(1, cQuestTab::kColumnQuest);
  EXPECT_EQ(memo->toPlainText(), "");
  QTest::keyClicks(memo, "The bridge by the mill");
  ClickCell(0, cQuestTab::kColumnQuest);
  EXPECT_EQ(memo->toPlainText(), "A red door in the old town");

  // Ticked, the task shows its notes; unticked, the description again, the notes kept.
  ClickCell(0, cQuestTab::kColumnOk);
  EXPECT_TRUE(Ticked(0));
  EXPECT_TRUE(Quest().Task(0)->Found());
  EXPECT_EQ(memo->toPlainText(), "");
  QTest::keyClicks(memo, "Behind the bakery");
  EXPECT_EQ(summary->text(), "1 of 2 quests complete, 10 of 40 points.");
  ClickCell(1, cQuestTab::kColumnQuest);
  EXPECT_EQ(memo->toPlainText(), "The bridge by the mill");
  ClickCell(0, cQuestTab::kColumnOk);
  EXPECT_FALSE(Ticked(0));
  EXPECT_EQ(memo->toPlainText(), "A red door in the old town");
  EXPECT_EQ(Quest().Task(0)->Notes(), u"Behind the bakery");
  ClickCell(0, cQuestTab::kColumnOk);
  EXPECT_EQ(memo->toPlainText(), "Behind the bakery");

  // Removing the second task; then the first through the menu: an empty grid and 0 of 0.
  ClickCell(1, cQuestTab::kColumnQuest);
  Click("ButtonRemove");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(Cell(0, cQuestTab::kColumnQuest), "Red door");
  EXPECT_EQ(summary->text(), "1 of 1 quests complete, 10 of 10 points.");
  EXPECT_EQ(memo->toPlainText(), "Behind the bakery");
  form->findChild<QAction*>("MenuQuestDelete")->trigger();
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_EQ(memo->toPlainText(), "");
  EXPECT_EQ(summary->text(), "0 of 0 quests complete, 0 of 0 points.");
}

TEST_F(QuestTabTest, ChoosePhotoSetsThePictureOrTheFindAndCancelKeepsIt) {
  const std::string dir = testsupport::MakeTempDir("quest_tab_photo");
  testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/door.jpg");
  testsupport::CopyFixture("jpeg/hopper.jpg", dir + "/found.jpg");
  form->findChild<QAction*>("MenuQuestAdd")->trigger();
  cScriptedResponder::Instance().ClearAsked();

  cScriptedResponder::Instance().PushText(QString::fromStdString(dir + "/door.jpg"));
  Click("ButtonChoosePhoto");
  ASSERT_FALSE(cScriptedResponder::Instance().Asked().empty());
  EXPECT_EQ(cScriptedResponder::Instance().Asked().back().title, "Choose a picture");
  EXPECT_EQ(Quest().Task(0)->Picture(), testsupport::Internal(dir + "/door.jpg"));
  EXPECT_TRUE(Quest().IsChanged());

  cScriptedResponder::Instance().PushText(QString());
  Click("ButtonChoosePhoto");
  EXPECT_EQ(Quest().Task(0)->Picture(), testsupport::Internal(dir + "/door.jpg"));

  ClickCell(0, cQuestTab::kColumnOk);
  cScriptedResponder::Instance().PushText(QString::fromStdString(dir + "/found.jpg"));
  Click("ButtonChoosePhoto");
  EXPECT_EQ(Quest().Task(0)->LogPicture(), testsupport::Internal(dir + "/found.jpg"));
  EXPECT_EQ(Quest().Task(0)->Picture(), testsupport::Internal(dir + "/door.jpg"));

  form->findChild<QAction*>("MenuQuestClear")->trigger();
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_FALSE(Quest().IsChanged());
}

// An album read into the quest from outside the tab shows in the grid at once.
TEST_F(QuestTabTest, TasksReadIntoTheQuestShowInTheGrid) {
  cAdventureQuest source;
  source.Task(source.AddTask())->SetTitle(u"Fountain");
  source.Task(0)->SetPoints(15);
  source.Task(0)->SetFound(true);
  source.Task(0)->SetNotes(u"Cold water");
  cMarkupTag root(u"Glimmerbox");
  source.WriteQuest(root, u"");
  EXPECT_EQ(Quest().ReadQuest(root, u""), 1);
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(Cell(0, cQuestTab::kColumnQuest), "Fountain");
  EXPECT_TRUE(Ticked(0));
  EXPECT_EQ(memo->toPlainText(), "Cold water");
  EXPECT_EQ(summary->text(), "1 of 1 quests complete, 15 of 15 points.");
}

}  // namespace
