// The smaller control bindings driven through real widgets: key logging (and its silence for
// password fields), mouse records, check boxes, lists, tabs, popup menus and run-time shapes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include "../LogTail.h"
#include "foundation/TextConvert.h"
#include "support/QtApp.h"
#include "visual/qt/ControlCheckbox.h"
#include "visual/qt/ControlEdit.h"
#include "visual/qt/ControlLayout.h"
#include "visual/qt/ControlList.h"
#include "visual/qt/ControlShape.h"
#include "visual/qt/ControlTabs.h"
#include "visual/qt/DynamicClass.h"
#include "visual/qt/PopupMenu.h"

namespace {

struct QtControlsFixture : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    window.resize(400, 300);
    window.show();
  }
  QApplication& app = EnsureQtApp();  // before any widget
  QWidget window;
};

TEST_F(QtControlsFixture, CommandKeysAreLoggedOnKeyUpAndTypedTextIsNot) {
  auto* line = new QLineEdit(&window);
  cControlEdit edit(nullptr, line);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* logged;
  };
  const Case cases[] = {{Qt::Key_A, Qt::NoModifier, ""},
                        {Qt::Key_A, Qt::ShiftModifier, ""},
                        {Qt::Key_Space, Qt::NoModifier, ""},
                        {Qt::Key_5, Qt::NoModifier, ""},
                        {Qt::Key_Return, Qt::NoModifier, "code 13\n"},
                        {Qt::Key_Tab, Qt::NoModifier, "code 9\n"},
                        {Qt::Key_Left, Qt::NoModifier, "code 37\n"},
                        {Qt::Key_S, Qt::ControlModifier, "code 83 Ctrl\n"}};
  for (const Case& c : cases) {
    cLogTail tail;
    QTest::keyClick(line, c.key, c.modifiers);
    EXPECT_EQ(tail.Since(), c.logged) << c.key;
  }
}

TEST_F(QtControlsFixture, PasswordFieldsAreNeverLogged) {
  for (const QLineEdit::EchoMode mode : {QLineEdit::Password, QLineEdit::PasswordEchoOnEdit, QLineEdit::NoEcho}) {
    auto* line = new QLineEdit(&window);
    line->setEchoMode(mode);
    cControlEdit edit(nullptr, line);
    int keys = 0;
    edit.SetKeyCallback([](void* c, cVisibleBase*, i32, char16_t, u32) { return ++*static_cast<int*>(c); }, &keys);
    cLogTail tail;
    QTest::keyClicks(line, QStringLiteral("s3cret pw"));
    QTest::keyClick(line, Qt::Key_Tab);
    EXPECT_EQ(tail.Since(), "") << mode;
    EXPECT_EQ(keys, 10);  // the program still hears them
    EXPECT_TRUE(edit.IsSecret());
  }
  // SetSecret turns a plain edit into a password field.
  auto* line = new QLineEdit(&window);
  cControlEdit edit(nullptr, line);
  edit.SetSecret(true);
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  cLogTail tail;
  QTest::keyClicks(line, QStringLiteral("abc"));
  EXPECT_EQ(tail.Since(), "");
}

TEST_F(QtControlsFixture, MouseButtonsAreRecordedWithTheControlNotThePosition) {
  auto* area = new QWidget(&window);
  area->setGeometry(10, 10, 200, 100);
  cControlLayout layout(nullptr, area);
  cLogTail tail;
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(12, 34));
  EXPECT_EQ(layout.Input().buttons, 1u);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(12, 34));
  QTest::mousePress(area, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 6));
  EXPECT_EQ(layout.Input().shift & shift::kShift, shift::kShift);
  QTest::mouseRelease(area, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
  const std::string where = Utf16ToUtf8(layout.DebugName());
  EXPECT_EQ(tail.Since(), "L+=" + where + "\nL-=" + where + "\nR+=" + where + "\nR-=" + where + "\n");
  EXPECT_EQ(layout.Input().buttons, 0u);
  EXPECT_EQ(layout.Bounds(), (sRect{10, 10, 200, 100}));
  EXPECT_EQ(layout.LocalToAbsolute({1, 2}), (sPoint{11, 12}));
}

TEST_F(QtControlsFixture, CheckboxReportsOnlyTheUsersChanges) {
  auto* widget = new QCheckBox(&window);
  cControlCheckbox box(nullptr, widget);
  int notices = 0;
  box.SetChangeCallback([](void* c, cVisibleBase*, i32) { return ++*static_cast<int*>(c); }, &notices);
  box.SetChecked(true);
  EXPECT_TRUE(widget->isChecked());
  EXPECT_EQ(notices, 0);
  widget->click();
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(box.IsChecked());
}

TEST_F(QtControlsFixture, ListItemsAreMadeAtRunTimeAndReportChecks) {
  auto* widget = new QListWidget(&window);
  cControlList list(nullptr, widget);
  list.SetShowCheckboxes(true);
  list.AddItem(u"one");
  auto* two = list.AddItem(u"two");
  ASSERT_EQ(widget->count(), 2);
  EXPECT_EQ(widget->item(1)->text(), QStringLiteral("two"));
  std::u16string name;
  two->GetName(name);
  EXPECT_EQ(name, u"DynamicListItem");
  int changes = 0;
  list.SetChangeCallback([](void* c, cVisibleBase*, i32) { return ++*static_cast<int*>(c); }, &changes);
  two->SetChecked(true);
  EXPECT_EQ(changes, 0);
  widget->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(list.Item(0)->IsChecked());
  list.SetSelectedIndex(1);
  EXPECT_EQ(widget->currentRow(), 1);
  EXPECT_EQ(list.DeleteItem(list.Item(0)), 0);
  EXPECT_EQ(widget->count(), 1);
}

TEST_F(QtControlsFixture, TabsKnowThePagesAndTheUsersChoice) {
  auto* widget = new QTabWidget(&window);
  widget->addTab(new QWidget, QStringLiteral("Select"));
  cControlTabs tabs(nullptr, widget);
  ASSERT_EQ(tabs.TabCount(), 1);
  EXPECT_EQ(tabs.Tab(0)->Text(), u"Select");
  tabs.AddTab(u"Tags");
  ASSERT_EQ(widget->count(), 2);
  EXPECT_EQ(widget->tabText(1), QStringLiteral("Tags"));
  int seen = -1;
  tabs.SetChangeCallback([](void* c, cVisibleBase*, i32 w) { return *static_cast<int*>(c) = w; }, &seen);
  tabs.SetActiveIndex(1);
  EXPECT_EQ(seen, -1);
  widget->setCurrentIndex(0);  // as the user's click does
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(tabs.ActiveIndex(), 0);
}

TEST_F(QtControlsFixture, PopupItemsAreActionsOfTheMenu) {
  auto* widget = new QMenu(&window);
  cControlPopupMenu menu(nullptr, widget);
  int added = 0;
  menu.AddItem(
      u"Add marker", [](void* c, cVisibleBase*) { return ++*static_cast<int*>(c); }, &added);
  menu.AddItem(u"Delete marker", nullptr, nullptr);
  ASSERT_EQ(widget->actions().size(), 2);
  EXPECT_EQ(widget->actions()[0]->text(), QStringLiteral("Add marker"));
  cLogTail tail;
  widget->actions()[0]->trigger();
  EXPECT_EQ(added, 1);
  EXPECT_EQ(tail.Since(), "Menu Add marker\n");
}

TEST_F(QtControlsFixture, ShapesAreChildWidgetsOfTheirOwnerAndGoWithIt) {
  auto* area = new QWidget(&window);
  area->setGeometry(0, 0, 200, 200);
  {
    cControlShapeOwner owner(nullptr, area);
    auto* frame = owner.AddShape(eShapeKind::kRectangle, {10, 20, 30, 40});
    owner.AddShape(eShapeKind::kEllipse, {0, 0, 5, 5});
    owner.AddShape(eShapeKind::kLine, {0, 0, 50, 1});
    EXPECT_EQ(area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 3);
    EXPECT_EQ(frame->ClassName(), std::u16string(u"Rectangle"));
    EXPECT_EQ(frame->Bounds(), (sRect{10, 20, 30, 40}));
    frame->SetFillColor(0xFF0000FFu);
    QImage image(area->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    area->render(&image);
    EXPECT_EQ(image.pixel(25, 40), 0xFF0000FFu);
    EXPECT_EQ(owner.DeleteShape(frame), 0);
    EXPECT_EQ(area->findChildren<QWidget*>().size(), 2);
  }
  EXPECT_TRUE(area->findChildren<QWidget*>().isEmpty());
}

TEST_F(QtControlsFixture, DynamicCheckboxLivesInItsParentsWidget) {
  auto* area = new QWidget(&window);
  cControlLayout layout(nullptr, area);
  QPointer<QCheckBox> box;
  {
    lcCreateDynamicClass<cControlCheckbox, cVisibleObject, QCheckBox> check(&layout);
    box = check.Control();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->parentWidget(), area);
    std::u16string name;
    check.GetName(name);
    EXPECT_EQ(name, u"DynamicCheckbox");
    EXPECT_EQ(check.Parent(), &layout);
  }
  EXPECT_FALSE(box);  // destroyed with the object
}

}  // namespace
