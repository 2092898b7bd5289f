// Limits the window keeps visible: a tag value too long to store is refused with a word instead
// of being cut, and the window cannot shrink until the grid shows no row.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "app/TopForm.h"
#include "grid/view/TagGrid.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

struct WindowLimitsTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    dir = testsupport::MakeTempDir("limits");
    a = testsupport::CopyFixture("jpeg/Canon_40D.jpg", dir + "/a.jpg");
    b = testsupport::CopyFixture("jpeg/Nikon_D70.jpg", dir + "/b.jpg");
    form.resize(1200, 850);
    form.show();
    QApplication::setActiveWindow(&form);
    cScriptedResponder::Instance().PushText(QString::fromStdString(a + "\n" + b));
    form.findChild<QAction*>("Open")->trigger();
    form.findChild<QTabWidget*>("TabControl1")->setCurrentWidget(form.findChild<QWidget*>("EditGroup"));
    table = form.findChild<QTableWidget*>("EditGroupGrid");
  }
  void TearDown() override {
    form.ShutDown();
    cScriptedResponder::Instance().Deactivate();
  }
  int AddPlaceColumn() {
    form.findChild<QAction*>("AddCustomColumn")->trigger();
    QTest::keyClicks(form.findChild<QLineEdit*>("AddCategoryText"), QStringLiteral("Place"));
    QTest::mouseClick(form.findChild<QPushButton*>("AddCategoryOk"), Qt::LeftButton);
    for (int c = 0; c < table->columnCount(); ++c)
      if (table->horizontalHeaderItem(c) && table->horizontalHeaderItem(c)->text() == "Place") return c;
    return -1;
  }
  // Pastes `text` into the cell's editor (as Ctrl+V does) and commits it with Return.
  void PasteInto(int row, int column, const QString& text) {
    QTableWidgetItem* item = table->item(row, column);
    table->setCurrentItem(item);
    table->editItem(item);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  cTopForm form;
  QTableWidget* table = nullptr;
  std::string dir, a, b;
};

TEST_F(WindowLimitsTest, ATagValueTooLongToStoreIsRefusedNotCut) {
  const int place = AddPlaceColumn();
  ASSERT_GE(place, 0);
  cImage* photo = form.Collection()->PhotoAt(0);
  cScriptedResponder& responder = cScriptedResponder::Instance();

  // The longest value allowed arrives whole.
  const QString longest(static_cast<int>(cTagGrid::kMaxTagLength), u'x');
  responder.ClearAsked();
  PasteInto(0, place, longest);
  EXPECT_EQ(table->item(0, place)->text().size(), longest.size());
  EXPECT_TRUE(photo->IsChanged());
  EXPECT_TRUE(responder.Asked().empty());

  // One character more is refused: the cell shows the photo's value again and the user is told.
  PasteInto(0, place, longest + u'y');
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_TRUE(responder.Asked()[0].text.toStdString().starts_with("Tag Too Long"))
      << responder.Asked()[0].text.toStdString();
  EXPECT_TRUE(responder.Asked()[0].text.toStdString().ends_with(
      "The value of \"Place\" for " + a +
      " has 32768 characters; a tag holds at most 32767. The tag was left as it was."))
      << responder.Asked()[0].text.toStdString();
  EXPECT_EQ(table->item(0, place)->text(), longest);
  EXPECT_EQ(photo->DocumentUtf8().find('y'), std::string::npos);
}

TEST_F(WindowLimitsTest, TheWindowKeepsGridRowsWhenShrunk) {
  form.resize(100, 80);
  QApplication::processEvents();
  EXPECT_GE(form.width(), cTopForm::kMinimumWidth);
  EXPECT_GE(form.height(), cTopForm::kMinimumHeight);
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_GE(table->viewport()->height(), table->rowHeight(0) + table->rowHeight(1)) << "both photos' rows stay in view";
  // The preset of Ctrl+Alt+S still applies.
  form.resize(654, 488);
  QApplication::processEvents();
  EXPECT_EQ(form.size(), QSize(654, 488));
}

}  // namespace
