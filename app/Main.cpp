// Entry point of the window program.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "Version.h"
#include "app/About.h"
#include "app/QuestTab.h"
#include "app/SearchReplaceDialog.h"
#include "app/TopForm.h"
#include "devices/DevicePlatformBase.h"
#include "foundation/DateTime.h"
#include "foundation/Modules.h"
#include "quest/AdventureQuest.h"

namespace {

void ShowException(const QString& text) {
  // Without a display there is nobody to show it to; stderr keeps it visible in that case.
  std::fprintf(stderr, "glimmerbox: %s\n", text.toLocal8Bit().constData());
  if (QApplication::instance() != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen"))
    QMessageBox::critical(nullptr, QStringLiteral("Glimmerbox"), text);
}

// GLIMMERBOX_SCREENSHOT_REPLACE: the picture shows the "Search/Replace" dialog beside the window,
// with every "File Name" cell selected and a preview of a pattern rename.
void OpenReplaceForScreenshot(cTopForm& form) {
  if (auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("TabControl1")))
    tabs->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("EditGroup")));
  // The "File Name" column selected as a drag down it would.
  if (auto* table = form.findChild<QTableWidget*>(QStringLiteral("EditGroupGrid")); table && table->rowCount() > 0) {
    table->setCurrentCell(0, 0);
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, table->rowCount() - 1, 0), true);
  }
  form.ReplaceFind();
  cSearchReplaceDialog* dialog = form.ReplaceDialog();
  if (dialog == nullptr) return;
  dialog->findChild<QLineEdit*>(QStringLiteral("EditFind"))->setText(QStringLiteral("*"));
  dialog->findChild<QLineEdit*>(QStringLiteral("EditReplace"))->setText(QStringLiteral("Trip_%Y-%m-%d_"));
  dialog->findChild<QAction*>(QStringLiteral("Pattern2DigitIndex"))->trigger();
  dialog->findChild<QCheckBox*>(QStringLiteral("CheckBoxPreview"))->setChecked(true);
  // Replace All ends with the question whether to start over; the picture wants its answer No.
  QTimer::singleShot(300, dialog, [] {
    if (QWidget* question = QApplication::activeModalWidget()) question->close();
  });
  dialog->findChild<QPushButton*>(QStringLiteral("ButtonReplaceAll"))->click();
}

// GLIMMERBOX_SCREENSHOT_QUEST: the picture shows the Quest tab with two tasks, the first found.
void ShowQuestForScreenshot(cTopForm& form) {
  if (auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("TabControl1")))
    tabs->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("TabQuest")));
  cAdventureQuest& quest = form.Quest();
  const i32 door = quest.AddTask();
  quest.Task(door)->SetTitle(u"The red door of the old bakery");
  quest.Task(door)->SetPoints(20);
  quest.Task(door)->SetDescription(u"A red door with a brass knocker, somewhere in the old town.");
  quest.Task(door)->SetFound(true);
  quest.Task(door)->SetNotes(u"Found it behind the market square, next to the fountain.");
  const i32 bridge = quest.AddTask();
  quest.Task(bridge)->SetTitle(u"A stone bridge over the river");
  quest.Task(bridge)->SetPoints(40);
  quest.Task(bridge)->SetDescription(u"The oldest bridge in town: count its arches.");
  (void)quest.GoToTask(door);
  form.QuestTab()->RebuildRows();
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("glimmerbox %s\n", GLIMMERBOX_VERSION_TEXT);
      return 0;
    }
    if (std::strcmp(argv[i], "--modules") == 0) {
      cModuleList& list = ModuleList();
      for (cModules* m = list.Head(); !list.IsEnd(m); m = m->Next())
        std::printf("%u %s\n", m->Priority(), QString::fromStdU16String(m->Name()).toUtf8().constData());
      return 0;
    }
  }
  try {
    QApplication app(argc, argv);
    // Lets the desktop match the window to its menu entry and icon (Wayland asks by this id).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.glimmerbox.Glimmerbox"));
    // Qt adopts the user's locale for everything; numbers written into files must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    SettleLocalTimeZone();
    // Only the real program restarts itself after a crash; test programs never install this.
    (void)DevicePlatform().InstallCrashHandler();
    cTopForm form;
    form.show();
    // The files and folders to open ("Open with" passes them); options and the marker of a restart
    // after a crash are no paths.
    QStringList paths;
    for (const QString& argument : QApplication::arguments().mid(1))
      if (!argument.startsWith(QLatin1String("--")) &&
          argument != QString::fromStdU16String(cDevicePlatformBase::kRestartArgument))
        paths << argument;
    form.OpenAtStart(paths);
    // GLIMMERBOX_SCREENSHOT=FILE saves the window once it has settled, then quits (pictures for the
    // documentation). An environment variable, so the command line the program sees stays the user's.
    if (const char* shot = std::getenv("GLIMMERBOX_SCREENSHOT"); shot != nullptr && *shot != 0) {
      const QString file = QString::fromLocal8Bit(shot);
      const bool replace = std::getenv("GLIMMERBOX_SCREENSHOT_REPLACE") != nullptr;
      if (replace) QTimer::singleShot(800, &form, [&form] { OpenReplaceForScreenshot(form); });
      if (std::getenv("GLIMMERBOX_SCREENSHOT_QUEST") != nullptr)
        QTimer::singleShot(800, &form, [&form] { ShowQuestForScreenshot(form); });
      // GLIMMERBOX_SCREENSHOT_ABOUT: the picture is the About box alone (shown without blocking,
      // so the timer below still runs).
      cAbout* about = nullptr;
      if (std::getenv("GLIMMERBOX_SCREENSHOT_ABOUT") != nullptr) {
        about = new cAbout(&form);
        QTimer::singleShot(800, about, [about] { about->show(); });
      }
      QTimer::singleShot(1500, &form, [&form, file, replace, about] {
        if (about != nullptr) {
          about->grab().save(file);
        } else if (replace && form.ReplaceDialog() != nullptr) {
          // Each window drawn where it stands, on the window colour rather than the empty screen.
          QWidget* dialog = form.ReplaceDialog();
          const QRect both = form.geometry().united(dialog->geometry());
          QPixmap picture(both.size());
          picture.fill(form.palette().color(QPalette::Window));
          QPainter painter(&picture);
          painter.drawPixmap(form.geometry().topLeft() - both.topLeft(), form.grab());
          painter.drawPixmap(dialog->geometry().topLeft() - both.topLeft(), dialog->grab());
          painter.end();
          picture.save(file);
        } else {
          form.grab().save(file);
        }
        form.QuitWithoutQuestions();
      });
    }
    app.exec();
  } catch (const std::exception& e) {
    ShowException(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    ShowException(QString());
  }
  return 0;
}
