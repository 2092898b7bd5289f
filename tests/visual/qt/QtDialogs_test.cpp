#include "visual/qt/QtDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>

#include "foundation/ErrorMsg.h"
#include "support/QtApp.h"
#include "visual/qt/MessageBoxTarget.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

struct QtDialogsFixture : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    cScriptedResponder::Instance().ClearAsked();
  }
  void TearDown() override { cScriptedResponder::Instance().Deactivate(); }
  QApplication& app = EnsureQtApp();  // before any widget
  QWidget window;
};

TEST_F(QtDialogsFixture, ButtonsMapToResultsThroughTheScriptedResponder) {
  struct Case {
    eDialogKind kind;
    QMessageBox::StandardButton button;
    i32 result;
  };
  const Case cases[] = {
      {eDialogKind::kYesNo, QMessageBox::Yes, 3},
      {eDialogKind::kYesNo, QMessageBox::No, 4},
      {eDialogKind::kYesNoCancel, QMessageBox::Cancel, 8},
      {eDialogKind::kYesNoCancel, QMessageBox::NoToAll, 6},
      {eDialogKind::kYesNoCancel, QMessageBox::YesToAll, 5},
      {eDialogKind::kOkCancel, QMessageBox::Ok, 7},
      {eDialogKind::kOkCancel, QMessageBox::Cancel, 8},
      {eDialogKind::kMessage, QMessageBox::Ok, 7},
      {eDialogKind::kYesNoCancel, QMessageBox::NoButton, 2},  // the window's close box
      {eDialogKind::kYesNo, QMessageBox::Cancel, 2},          // not offered by a yes/no box
  };
  cMessageBoxTarget root(&window);
  for (const Case& c : cases) {
    cScriptedResponder::Instance().PushButton(c.button);
    EXPECT_EQ(qtdialogs::Show(&window, c.kind, u"", u"question"), c.result) << c.button;
  }
  // The same through the visible object's questions.
  cScriptedResponder::Instance().PushButton(QMessageBox::YesToAll);
  EXPECT_EQ(root.AskYesNoCancel(u"Save changed photo?"), 5);
  EXPECT_EQ(root.LastDialogResult(), 5);
  const auto& asked = cScriptedResponder::Instance().Asked().back();
  EXPECT_EQ(asked.text, QStringLiteral("Save changed photo?"));
  EXPECT_EQ(asked.buttons,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::NoToAll | QMessageBox::YesToAll);
}

TEST_F(QtDialogsFixture, RealBoxClosedWithTheCloseBoxAnswersNone) {
  struct Case {
    eDialogKind kind;
    QMessageBox::StandardButton click;  // NoButton: close the window instead
    i32 result;
  };
  const Case cases[] = {
      {eDialogKind::kYesNo, QMessageBox::NoButton, 2},      {eDialogKind::kYesNoCancel, QMessageBox::NoButton, 2},
      {eDialogKind::kOkCancel, QMessageBox::NoButton, 2},   {eDialogKind::kYesNo, QMessageBox::Yes, 3},
      {eDialogKind::kYesNoCancel, QMessageBox::NoToAll, 6}, {eDialogKind::kOkCancel, QMessageBox::Cancel, 8},
  };
  for (const Case& c : cases) {
    auto box = qtdialogs::BuildBox(&window, c.kind, QString(), QStringLiteral("q"));
    auto* watch = new qtdialogs::cCloseWatch(box.get());
    box->open();  // window-modal, returns at once
    if (c.click == QMessageBox::NoButton)
      box->close();
    else
      box->button(c.click)->click();
    EXPECT_EQ(qtdialogs::ResultOf(*box, watch->ClosedByCloseBox()), c.result) << static_cast<int>(c.kind);
  }
}

TEST_F(QtDialogsFixture, TextInputAnswersTheScriptedTextAndAnEmptyOneCancels) {
  cScriptedResponder& responder = cScriptedResponder::Instance();
  responder.PushText(QStringLiteral("Piazza"));
  responder.PushText(QString());
  std::u16string value = u"old";
  EXPECT_EQ(qtdialogs::AskText(&window, u"Popup Text", value), dlg::kOk);
  EXPECT_EQ(value, u"Piazza");
  EXPECT_EQ(qtdialogs::AskText(&window, u"Popup Text", value), dlg::kCancel);
  EXPECT_EQ(value, u"Piazza");
  ASSERT_EQ(responder.Asked().size(), 2u);
  EXPECT_EQ(responder.Asked()[0].title, QStringLiteral("Popup Text"));
}

TEST_F(QtDialogsFixture, BoxesOfferTheirButtonsWithTheirDefaults) {
  auto all = qtdialogs::BuildBox(&window, eDialogKind::kYesNoCancel, QString(), QStringLiteral("q"));
  EXPECT_EQ(all->standardButtons(),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::NoToAll | QMessageBox::YesToAll);
  EXPECT_EQ(static_cast<QAbstractButton*>(all->defaultButton()), all->button(QMessageBox::Yes));
  EXPECT_EQ(all->windowTitle(), QStringLiteral("Glimmerbox"));
  auto ok = qtdialogs::BuildBox(&window, eDialogKind::kOkCancel, QStringLiteral("Title"), QStringLiteral("q"));
  EXPECT_EQ(static_cast<QAbstractButton*>(ok->defaultButton()), ok->button(QMessageBox::Ok));
  EXPECT_EQ(ok->windowTitle(), QStringLiteral("Title"));
}

TEST_F(QtDialogsFixture, ErrorReporterPopupsGoThroughTheRootVisibleObject) {
  cMessageBoxTarget root(&window);
  ErrorReporter().SetRootVisible(&root);
  cScriptedResponder::Instance().PushAnswer(7);
  EXPECT_EQ(ErrorReporter().Popup(u"", u"disk full"), 7);
  ErrorReporter().SetRootVisible(nullptr);
  ASSERT_FALSE(cScriptedResponder::Instance().Asked().empty());
  // An empty title still gives the two line breaks before the text.
  EXPECT_EQ(cScriptedResponder::Instance().Asked().back().text, QStringLiteral("\r\n\r\ndisk full"));
  // Out of answers, a message answers OK and a question 2, without waiting.
  EXPECT_EQ(root.ShowMessage(u"T", u"x"), 7);
  EXPECT_EQ(root.AskOkCancel(u"x"), 2);
}

}  // namespace
