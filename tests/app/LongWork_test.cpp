// Long work in the main window (a directory load, loading pictures, Save All) stopped by the user:
// Escape or the status bar's Cancel ends it at its next photo and keeps what was done, a close
// stops it too, and the next piece of work runs to its end. Also the tag grid's mark on the rows
// of unsaved photos.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "app/TopForm.h"
#include "grid/view/TagGrid.h"
#include "markup/MarkupTag.h"
#include "photos/view/ImageArray.h"
#include "scan/DirectoryTreeBranch.h"
#include "scan/view/DirectoryLoadView.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/ControlGridBase.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 30;
constexpr int kPerFolder = 10;

// Many/f00/p000.jpg ... Many/f29/p009.jpg: copies of one small camera photo, enough files that the
// scan lets window events through many times before it ends.
std::string MakeManyFolders(const std::string& tag) {
  const std::string root = testsupport::MakeTempDir(tag) + "/Many";
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = root + "/f" + std::to_string(100 + f).substr(1);
    fs::create_directories(folder);
    for (int p = 0; p < kPerFolder; ++p)
      fs::copy_file(testsupport::FixturesDir() + "/jpeg/Canon.jpg",
                    folder + "/p" + std::to_string(1000 + p).substr(1) + ".jpg");
  }
  return root;
}

// `count` copies in one folder, one path a line, as the file dialog of "Load Pictures" answers.
QString MakeFlatFolder(const std::string& tag, int count) {
  const std::string dir = testsupport::MakeTempDir(tag);
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    const std::string path = dir + "/p" + std::to_string(1000 + i).substr(1) + ".jpg";
    fs::copy_file(testsupport::FixturesDir() + "/jpeg/Olympus.jpg", path);
    paths << QString::fromStdString(path);
  }
  return paths.join(u'\n');
}

struct LongWorkTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    form = std::make_unique<cTopForm>();
    form->show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
  }
  void TearDown() override {
    if (!form->ShutdownDone()) form->ShutDown();
    form.reset();
    cScriptedResponder::Instance().Deactivate();
  }
  void Trigger(const char* name) {
    QAction* action = form->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
  // File > "Load Directory" of `folder` (the scripted responder answers the folder dialog).
  void LoadDirectory(const std::string& folder) {
    cScriptedResponder::Instance().PushText(QString::fromStdString(folder));
    Trigger("LoadDirectory");
  }
  int TreeFiles() const {
    const auto* root = form->DirectoryLoader()->Root();
    return root != nullptr ? root->OwnFiles() + root->SubtreeFiles() : 0;
  }
  // Runs `act` at the first moment the work lets window events through.
  void DuringWork(std::function<void()> act) {
    QTimer::singleShot(0, form.get(), [this, act] {
      ranDuringWork = form->LongWorkRunning();
      act();
    });
  }
  void MarkChanged(cImage* photo, const std::u16string& place) {
    photo->Document()
        .FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
        ->FindOrCreate(u"grid", cMarkupTag::kAddAppend)
        ->FindOrCreate(u"Place", cMarkupTag::kAddAppend)
        ->SetText(place);
    photo->SetChanged(true);
  }

  std::unique_ptr<cTopForm> form;
  bool ranDuringWork = false;
};

TEST_F(LongWorkTest, EscapeDuringADirectoryLoadKeepsTheLoadedPartAndTheNextLoadRunsToItsEnd) {
  const std::string root = MakeManyFolders("stopload");
  auto* tree = form->findChild<QTreeWidget*>("LoadDirectoryTree");
  DuringWork([&] { QTest::keyClick(tree, Qt::Key_Escape); });
  LoadDirectory(root);
  EXPECT_TRUE(ranDuringWork);
  EXPECT_FALSE(form->LongWorkRunning());
  const int kept = TreeFiles();
  EXPECT_GT(kept, 0) << "what was scanned before the stop stays";
  EXPECT_LT(kept, kFolders * kPerFolder) << "the scan ended early";
  EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Stopped: what was done before is kept"));

  // The stop belonged to that load only.
  LoadDirectory(root);
  EXPECT_EQ(TreeFiles(), kFolders * kPerFolder);
}

TEST_F(LongWorkTest, TheCancelButtonAppearsDuringLongWorkAndStopsALoadOfPictures) {
  auto* cancel = form->findChild<QPushButton*>("StatusCancel");
  ASSERT_NE(cancel, nullptr);
  EXPECT_FALSE(cancel->isVisible());
  bool shown = false;
  DuringWork([&] {
    // Still inside the load: long enough for the button to come.
    QTest::qWait(cTopForm::kCancelDelayMs + 200);
    shown = cancel->isVisible();
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  cScriptedResponder::Instance().PushText(MakeFlatFolder("stoppictures", 200));
  Trigger("Open");
  EXPECT_TRUE(ranDuringWork);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(cancel->isVisible()) << "the button goes with the work";
  const int loaded = form->Collection()->Count();
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, 200);
  // The grid holds exactly the loaded photos: nothing half-added.
  EXPECT_EQ(form->findChild<QTableWidget*>("EditGroupGrid")->rowCount(), loaded);
}

TEST_F(LongWorkTest, EscapeDuringSaveAllLeavesTheRestUnsavedAndMarked) {
  cScriptedResponder::Instance().PushText(MakeFlatFolder("stopsave", 12));
  Trigger("Open");
  cImageWindowGrid* collection = form->Collection();
  ASSERT_EQ(collection->Count(), 12);
  for (int i = 0; i < collection->Count(); ++i) MarkChanged(collection->PhotoAt(i), u"Rome");
  DuringWork([&] { QTest::keyClick(form->findChild<QTableWidget*>("EditGroupGrid"), Qt::Key_Escape); });
  Trigger("SaveAll");
  EXPECT_TRUE(ranDuringWork);
  const i32 unsaved = collection->UnsavedCount();
  EXPECT_GT(unsaved, 0);
  EXPECT_LT(unsaved, 12);
  const int saved = 12 - unsaved;
  EXPECT_EQ(form->statusBar()->currentMessage(),
            saved == 1 ? QStringLiteral("Saved 1 photo") : QStringLiteral("Saved %1 photos").arg(saved))
      << "photos left on purpose are no failures";
  form->RefreshUnsaved();
  EXPECT_TRUE(form->isWindowModified());

  // The grid marks exactly the unsaved rows.
  cControlGridBase& grid = form->TagGrid()->Grid();
  int marked = 0;
  for (i32 r = 1; r < grid.RowCount(); ++r) marked += grid.IsRowMarked(r) ? 1 : 0;
  EXPECT_EQ(marked, unsaved);
  auto* table = form->findChild<QTableWidget*>("EditGroupGrid");
  int tipped = 0;
  for (int r = 0; r < table->rowCount(); ++r)
    tipped += table->item(r, 0)->toolTip() == QStringLiteral("Unsaved changes") ? 1 : 0;
  EXPECT_EQ(tipped, unsaved);

  Trigger("SaveAll");
  EXPECT_EQ(collection->UnsavedCount(), 0);
  form->RefreshUnsaved();
  EXPECT_FALSE(form->isWindowModified());
  for (i32 r = 1; r < grid.RowCount(); ++r) EXPECT_FALSE(grid.IsRowMarked(r)) << r;
}

TEST_F(LongWorkTest, ClosingDuringALoadStopsItAndTheCloseFollows) {
  const std::string root = MakeManyFolders("closeload");
  bool shutDownInside = true;
  DuringWork([&] {
    form->close();
    shutDownInside = form->ShutdownDone();
  });
  LoadDirectory(root);
  EXPECT_TRUE(ranDuringWork);
  EXPECT_FALSE(shutDownInside) << "nothing is taken down under the running scan";
  EXPECT_LT(TreeFiles(), kFolders * kPerFolder) << "the close stopped the scan";
  QApplication::processEvents();
  EXPECT_TRUE(form->ShutdownDone());
}

}  // namespace
