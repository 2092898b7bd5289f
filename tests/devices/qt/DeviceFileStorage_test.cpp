#include "devices/qt/DeviceFileStorage.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/NativePath.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

using Dialog = cDeviceFileStorageQt::eDialog;

// Records what each dialog was asked to show, then lets the real class answer.
class cRecordingStorage : public cDeviceFileStorageQt {
 public:
  cRecordingStorage() : cDeviceFileStorageQt(eRank::kOverride) {}
  std::vector<sDialogRequest> requests;

 protected:
  QStringList RunDialog(const sDialogRequest& request) override {
    requests.push_back(request);
    return cDeviceFileStorageQt::RunDialog(request);
  }
};

class DeviceFileStorageQt : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    cScriptedResponder::Instance().ClearAsked();
  }
  void TearDown() override { cScriptedResponder::Instance().Deactivate(); }
  cScriptedResponder& Responder() { return cScriptedResponder::Instance(); }
};

TEST(DeviceFileStorageQtProgram, IsTheGuiProgramsFileStorage) {
  auto* storage = dynamic_cast<cDeviceFileStorageQt*>(&FileStorage());
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage->Rank(), cDeviceFileStorageBase::eRank::kToolkit);
  EXPECT_EQ(storage->ClassName(), std::u16string(u"FileStorage"));
}

TEST(DeviceFileStorageQtProgram, FiltersTakeQtsForm) {
  struct Case {
    const char16_t* filter;
    QStringList expected;
  };
  const Case cases[] = {
      {u"JPEG files|*.jpg;*.jpeg|All files|*.*", {"JPEG files (*.jpg *.jpeg)", "All files (*.*)"}},
      {u"Albums (*.glmr)|*.glmr", {"Albums (*.glmr) (*.glmr)"}},
      {u"*.kml", {"(*.kml)"}},
      {u"|*.gpx", {"(*.gpx)"}},
      {u"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cDeviceFileStorageQt::QtFilters(c.filter), c.expected)
        << QString::fromStdU16String(c.filter).toStdString();
}

TEST(DeviceFileStorageQtProgram, PicturesFolderIsQtsPicturesLocation) {
  cDeviceFileStorageQt storage(cDeviceFileStorageBase::eRank::kOverride);
  std::u16string out;
  const i32 length = storage.PicturesFolder(out);
  EXPECT_EQ(length, static_cast<i32>(out.size()));
  const QString native = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  ASSERT_FALSE(native.isEmpty());
  std::u16string expected;
  ASSERT_TRUE(FromNativePath(native.toStdString(), expected));
  EXPECT_EQ(out, expected + u"\\");
}

TEST_F(DeviceFileStorageQt, OpenFileAnswersTheChosenFileInTheProgramsForm) {
  cRecordingStorage storage;
  Responder().PushText("/photos/2024/a.jpg");
  std::u16string path = u"/photos/2024\\";
  EXPECT_EQ(storage.ChooseOpenFile(u"Open Picture", u"JPEG|*.jpg", path), 0);
  EXPECT_EQ(path, u"\\photos\\2024\\a.jpg");
  ASSERT_EQ(storage.requests.size(), 1u);
  EXPECT_EQ(storage.requests[0].kind, Dialog::kOpenFile);
  EXPECT_EQ(storage.requests[0].folder, QString("/photos/2024/"));
  EXPECT_EQ(storage.requests[0].filters, QStringList{"JPEG (*.jpg)"});
  ASSERT_EQ(Responder().Asked().size(), 1u);
  EXPECT_EQ(Responder().Asked().back().title, QString("Open Picture"));
}

TEST_F(DeviceFileStorageQt, CancelledOrUnrepresentableChoicesLeaveThePathEmpty) {
  cRecordingStorage storage;
  struct Case {
    const char* answer;  // nullptr: nothing queued
  };
  const Case cases[] = {{""}, {nullptr}, {"/photos/odd\\name.jpg"}};
  for (const Case& c : cases) {
    if (c.answer != nullptr) Responder().PushText(c.answer);
    std::u16string path = u"\\photos\\";
    EXPECT_EQ(storage.ChooseOpenFile(u"Open", u"", path), rc::kFail);
    EXPECT_EQ(path, u"");
    path = u"\\photos\\";
    if (c.answer != nullptr) Responder().PushText(c.answer);
    EXPECT_EQ(storage.ChooseFolder(path, u"Choose a directory:"), rc::kFail);
    EXPECT_EQ(path, u"");
  }
}

TEST_F(DeviceFileStorageQt, OpenFilesAppendsEveryChosenFile) {
  cRecordingStorage storage;
  cFileList list(0);
  list.Append(cFilenameString(u"\\before.jpg"));
  Responder().PushText("/p/1.jpg\n/p/odd\\2.jpg\n/p/3.jpg");
  EXPECT_EQ(storage.ChooseOpenFiles(u"Load", u"JPEG|*.jpg", u"\\p\\", list), 0);
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list[1], u"\\p\\1.jpg");
  EXPECT_EQ(list[2], u"\\p\\3.jpg");
  EXPECT_EQ(storage.requests.back().kind, Dialog::kOpenFiles);
  EXPECT_EQ(storage.requests.back().folder, QString("/p/"));

  Responder().PushText("");
  EXPECT_EQ(storage.ChooseOpenFiles(u"Load", u"JPEG|*.jpg", u"\\p\\", list), rc::kFail);
  EXPECT_EQ(list.Count(), 3u);
}

TEST_F(DeviceFileStorageQt, SaveFileStartsAtTheGivenFileOrTheDataFolder) {
  cRecordingStorage storage;
  Responder().PushText("/albums/new.glmr");
  std::u16string path = u"\\albums\\trip.glmr";
  EXPECT_EQ(storage.ChooseSaveFile(u"Save Album", u"Albums|*.glmr", path), 0);
  EXPECT_EQ(path, u"\\albums\\new.glmr");
  EXPECT_EQ(storage.requests.back().kind, Dialog::kSaveFile);
  EXPECT_EQ(storage.requests.back().folder, QString("/albums/"));
  EXPECT_EQ(storage.requests.back().file_name, QString("trip.glmr"));

  Responder().PushText("");
  path.clear();
  EXPECT_EQ(storage.ChooseSaveFile(u"Save Album", u"Albums|*.glmr", path), rc::kFail);
  EXPECT_EQ(path, u"");
  EXPECT_EQ(storage.requests.back().folder, QString::fromStdString(ToNativePath(storage.DataFolderPath())));
  EXPECT_EQ(storage.requests.back().file_name, QString());
}

TEST_F(DeviceFileStorageQt, ChooseFolderAnswersTheFolderWithATrailingBackslash) {
  cRecordingStorage storage;
  Responder().PushText("/photos/2024");
  std::u16string path;
  EXPECT_EQ(storage.ChooseFolder(path, u"Choose a directory:"), 0);
  EXPECT_EQ(path, u"\\photos\\2024\\");
  EXPECT_EQ(storage.requests.back().kind, Dialog::kFolder);
  EXPECT_EQ(storage.requests.back().caption, QString("Choose a directory:"));
  EXPECT_EQ(storage.requests.back().folder, QString::fromStdString(ToNativePath(storage.CurrentFolder())))
      << "an empty path starts at the current folder";
}

// Acts on the next real file dialog once it is shown. Whatever happens, the dialog is closed in the
// end, so the test cannot hang: a dialog that never showed itself as expected, or one still open
// well after the act, is rejected (visible or not: a reject ends its exec either way).
void OnNextFileDialog(std::function<void(QFileDialog&)> act) {
  auto* timer = new QTimer();
  struct sState {
    int ticks = 0;
    int seen_at = -1;
    int acted_at = -1;
    int acts = 0;
    bool reported = false;
  };
  auto state = std::make_shared<sState>();
  QObject::connect(timer, &QTimer::timeout, [timer, state, act]() {
    ++state->ticks;
    std::vector<QDialog*> dialogs;
    QFileDialog* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w)) dialogs.push_back(d);
      if (auto* f = qobject_cast<QFileDialog*>(w); shown == nullptr && f != nullptr && f->isVisible()) shown = f;
    }
    const bool open = std::any_of(dialogs.begin(), dialogs.end(), [](QDialog* d) { return d->isVisible(); });
    if (state->acted_at >= 0 && !open) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (shown != nullptr && state->seen_at < 0) state->seen_at = state->ticks;
    // Act as a user would: once the dialog has settled as the modal one (a dialog acted on while
    // its modal loop is still starting can come back), and again if the first act did not close
    // it, as a user clicks a second time.
    const bool settled =
        shown != nullptr && QApplication::activeModalWidget() == shown && state->ticks >= state->seen_at + 10;
    const bool again = state->acts == 1 && state->ticks >= state->acted_at + 100;
    if (settled && (state->acts == 0 || again)) {
      if (state->acted_at < 0) state->acted_at = state->ticks;
      ++state->acts;
      act(*shown);
      return;
    }
    // Generous: on a loaded machine the first file dialog of a run takes seconds to come up.
    const bool stuck = state->acted_at < 0 ? state->ticks > 4000 : state->ticks > state->acted_at + 500;
    if (!stuck) return;
    if (!state->reported) ADD_FAILURE() << "the file dialog did not come and go as expected";
    state->reported = true;
    for (QDialog* d : dialogs) d->reject();
    if (state->ticks > 8000) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

TEST(DeviceFileStorageQtProgram, TheRealOpenDialogIsShownWhenNoScriptAnswers) {
  EnsureQtApp();
  ASSERT_FALSE(cScriptedResponder::Instance().Active());
  const std::string native = testsupport::MakeTempDir("qt-open");
  testsupport::WriteFile(native + "/pick.jpg", "jpg");
  std::u16string folder;
  ASSERT_TRUE(FromNativePath(native, folder));
  cDeviceFileStorageQt storage(cDeviceFileStorageBase::eRank::kOverride);

  QString title, directory;
  OnNextFileDialog([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    directory = dialog.directory().absolutePath();
    // Typed into the name box, as a user would: selecting the file instead races with the dialog's
    // listing of the folder, which runs in a thread of its own.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name != nullptr)
      name->setText(QString::fromStdString(native + "/pick.jpg"));
    else
      dialog.selectFile(QString::fromStdString(native + "/pick.jpg"));
    static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept checks the choice, as a click would
  });
  std::u16string path = folder + u"\\";
  EXPECT_EQ(storage.ChooseOpenFile(u"Open Picture", u"JPEG|*.jpg", path), 0);
  EXPECT_EQ(path, folder + u"\\pick.jpg");
  EXPECT_EQ(title, QString("Open Picture"));
  EXPECT_EQ(directory, QString::fromStdString(native));

  OnNextFileDialog([](QFileDialog& dialog) { dialog.reject(); });
  path = folder + u"\\";
  EXPECT_EQ(storage.ChooseOpenFile(u"Open Picture", u"JPEG|*.jpg", path), rc::kFail);
  EXPECT_EQ(path, u"");
}

}  // namespace
