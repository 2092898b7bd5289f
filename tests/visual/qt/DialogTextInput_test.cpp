#include "visual/qt/DialogTextInput.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/QtApp.h"
#include "visual/DialogResult.h"
#include "visual/qt/QtDialogs.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

// Runs `act` on the text dialog once it is shown modally (exec has started its own loop). Any
// other modal window is closed instead, so a wrong dialog fails the test rather than waiting.
void WhenTextDialogShows(const std::function<void(QDialog*)>& act) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    poll->stop();
    poll->deleteLater();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || dialog->objectName() != QStringLiteral("TFormDialogTextInput")) {
      ADD_FAILURE() << "another modal window showed: " << modal->metaObject()->className();
      modal->close();
      return;
    }
    act(dialog);
  });
  poll->start();
}

enum class eClose { kOk, kCancel, kEscape, kEnter };

struct sCase {
  const char* name;
  const char* typed;  // replaces the selected value; nullptr types nothing, "" deletes the value
  eClose close;
  int result;
  const char* value;  // the dialog's value afterwards
};
constexpr sCase kCases[] = {
    {"typed then OK", "Piazza del Campo", eClose::kOk, dlg::kOk, "Piazza del Campo"},
    {"typed then Return", "Ponte", eClose::kEnter, dlg::kOk, "Ponte"},
    {"value kept then OK", nullptr, eClose::kOk, dlg::kOk, "old title"},
    {"emptied then OK", "", eClose::kOk, dlg::kOk, ""},
    {"typed then Cancel", "Piazza", eClose::kCancel, dlg::kCancel, "old title"},
    {"typed then Escape", "Piazza", eClose::kEscape, dlg::kCancel, "old title"},
};

void Answer(QDialog* dialog, const sCase& c) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("EditDialogTextInput"));
  ASSERT_NE(edit, nullptr);
  // The value shows selected, so typing replaces it.
  if (c.typed != nullptr && *c.typed == 0) QTest::keyClick(edit, Qt::Key_Backspace);
  if (c.typed != nullptr && *c.typed != 0) QTest::keyClicks(edit, QString::fromUtf8(c.typed));
  switch (c.close) {
    case eClose::kOk:
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtnOK")), Qt::LeftButton);
      break;
    case eClose::kCancel:
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtnCancel")), Qt::LeftButton);
      break;
    case eClose::kEscape:
      QTest::keyClick(edit, Qt::Key_Escape);
      break;
    case eClose::kEnter:
      QTest::keyClick(edit, Qt::Key_Return);
      break;
  }
}

TEST(DialogTextInput, ShowsThePromptAndTheValueAndAnswersByTheButton) {
  EnsureQtApp();
  for (const sCase& c : kCases) {
    QWidget window;
    cDialogTextInput dialog(&window, QStringLiteral("Popup Text"));
    dialog.SetValue(QStringLiteral("old title"));
    QString shownCaption, shownPrompt, shownValue;
    WhenTextDialogShows([&](QDialog* shown) {
      shownCaption = shown->windowTitle();
      shownPrompt = shown->findChild<QLabel*>(QStringLiteral("LabelDialogTextInput"))->text();
      shownValue = shown->findChild<QLineEdit*>(QStringLiteral("EditDialogTextInput"))->text();
      Answer(shown, c);
    });
    EXPECT_EQ(dialog.Run(), c.result) << c.name;
    EXPECT_EQ(dialog.Value(), QString::fromUtf8(c.value)) << c.name;
    EXPECT_EQ(shownCaption, QStringLiteral("Glimmerbox")) << c.name;
    EXPECT_EQ(shownPrompt, QStringLiteral("Popup Text")) << c.name;
    EXPECT_EQ(shownValue, QStringLiteral("old title")) << c.name;
  }
}

TEST(DialogTextInput, ResetEmptiesTheValueAndTheNextShowingStartsEmpty) {
  EnsureQtApp();
  cDialogTextInput dialog(nullptr, QStringLiteral("Name"));
  dialog.SetValue(QStringLiteral("first"));
  dialog.Reset();
  EXPECT_TRUE(dialog.Value().isEmpty());
  EXPECT_EQ(dialog.Prompt(), QStringLiteral("Name"));
  QString shownValue = QStringLiteral("not shown");
  WhenTextDialogShows([&](QDialog* shown) {
    shownValue = shown->findChild<QLineEdit*>(QStringLiteral("EditDialogTextInput"))->text();
    shown->reject();
  });
  EXPECT_EQ(dialog.Run(), dlg::kCancel);
  EXPECT_TRUE(shownValue.isEmpty());
}

// The window's text questions (a marker's popup text) show this dialog when no script answers.
TEST(DialogTextInput, TheWindowsTextQuestionShowsIt) {
  EnsureQtApp();
  ASSERT_FALSE(cScriptedResponder::Instance().Active());
  for (const sCase& c : kCases) {
    QWidget window;
    std::u16string value = u"old title";
    WhenTextDialogShows([&](QDialog* shown) { Answer(shown, c); });
    EXPECT_EQ(qtdialogs::AskText(&window, u"Popup Text", value), c.result) << c.name;
    EXPECT_EQ(QString::fromStdU16String(value), QString::fromUtf8(c.value)) << c.name;
  }
}

}  // namespace
