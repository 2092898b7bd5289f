// The ways into the window besides its menus: photos and folders dropped on it, paths handed to it
// at start, the folder of the last run, and the hints over the empty panes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <string>

#include "app/TopForm.h"
#include "markup/AppConfigXml.h"
#include "photos/view/ImageArray.h"
#include "scan/DirectoryTreeBranch.h"
#include "scan/view/DirectoryLoadView.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

namespace fs = std::filesystem;

struct OpenPathsTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    dir = testsupport::MakeTempDir("openpaths");
    testsupport::CopyFixture("jpeg/Canon_40D.jpg", dir + "/Trip/a.jpg");
    testsupport::CopyFixture("jpeg/Nikon_D70.jpg", dir + "/Trip/b.jpg");
    testsupport::CopyFixture("jpeg/Pentax_K10D.jpg", dir + "/Trip/Day2/c.jpg");
    testsupport::WriteFile(dir + "/notes.txt", "not a photo");
    form = std::make_unique<cTopForm>();
    form->show();
    QApplication::processEvents();
    tabs = form->findChild<QTabWidget*>("TabControl1");
  }
  void TearDown() override {
    // The folder a test opened is no concern of the next one (the shutdown saves the configuration).
    AppConfig().SetLastFolder(u"");
    form->ShutDown();
    form.reset();
    cScriptedResponder::Instance().Deactivate();
  }
  QString Path(const std::string& relative) const { return QString::fromStdString(dir + "/" + relative); }
  int TreeFiles() const {
    const auto* root = form->DirectoryLoader()->Root();
    return root != nullptr ? root->OwnFiles() + root->SubtreeFiles() : 0;
  }
  QString CurrentTab() const { return tabs->currentWidget()->objectName(); }
  // Drags `paths` over the window and drops them, as a file manager does; answers whether the
  // window accepted the drag.
  bool Drop(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const QPoint at = form->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    // The load runs once the drop has returned to the dragging side.
    QApplication::processEvents();
    return true;
  }

  std::string dir;
  std::unique_ptr<cTopForm> form;
  QTabWidget* tabs = nullptr;
};

TEST_F(OpenPathsTest, DroppedPhotosJoinTheCollectionAndADroppedFolderOpensInTheDirectoriesTab) {
  EXPECT_TRUE(Drop({Path("Trip/a.jpg"), Path("Trip/b.jpg")}));
  EXPECT_EQ(form->Collection()->Count(), 2);
  EXPECT_EQ(CurrentTab(), "SelectGroup");

  EXPECT_TRUE(Drop({Path("Trip")}));
  EXPECT_EQ(CurrentTab(), "TabDirectories");
  EXPECT_EQ(TreeFiles(), 3);
  EXPECT_EQ(form->findChild<QLabel*>("DirectoriesText")->text(), Path("Trip"));
  EXPECT_EQ(form->Collection()->Count(), 2) << "a folder opens for browsing; it adds nothing by itself";
}

TEST_F(OpenPathsTest, DragsWithoutPhotosOrFoldersAreRefused) {
  EXPECT_FALSE(Drop({Path("notes.txt")}));
  QMimeData text;
  text.setText("https://example.org/photo.jpg");
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_EQ(form->Collection()->Count(), 0);
}

TEST_F(OpenPathsTest, GivenPathsThatAreMissingOrNoPhotosAreSaidAndTheRestLoads) {
  form->OpenPaths({Path("Trip/a.jpg"), Path("missing.jpg"), Path("notes.txt")});
  EXPECT_EQ(form->Collection()->Count(), 1);
  EXPECT_EQ(form->statusBar()->currentMessage(), "Not found: " + Path("missing.jpg"));
  EXPECT_NE(form->findChild<QLabel*>("StatusFileCount")->text().indexOf("1 file could not be read"), -1)
      << form->findChild<QLabel*>("StatusFileCount")->text().toStdString();
}

TEST_F(OpenPathsTest, TheFirstStartShowsHintsAndALaterStartReopensTheLastFolder) {
  auto* directoriesHint = form->findChild<QLabel*>("DirectoriesHint");
  auto* selectHint = form->findChild<QLabel*>("SelectHint");
  ASSERT_NE(directoriesHint, nullptr);
  ASSERT_NE(selectHint, nullptr);
  form->OpenAtStart({});
  QApplication::processEvents();
  EXPECT_TRUE(directoriesHint->isVisible());
  EXPECT_TRUE(directoriesHint->text().contains("Directories \u25B8 Choose"));
  EXPECT_TRUE(directoriesHint->text().contains("File \u25B8 Load Pictures"));
  EXPECT_EQ(TreeFiles(), 0);

  form->OpenPaths({Path("Trip")});
  EXPECT_FALSE(directoriesHint->isVisible()) << "the hint goes once there is a tree";
  form->OpenPaths({Path("Trip/a.jpg")});
  tabs->setCurrentWidget(form->findChild<QWidget*>("SelectGroup"));
  EXPECT_FALSE(selectHint->isVisible());

  // The next start, without arguments, opens the same folder.
  form->ShutDown();
  form.reset();
  form = std::make_unique<cTopForm>();
  form->show();
  tabs = form->findChild<QTabWidget*>("TabControl1");
  form->OpenAtStart({});
  QApplication::processEvents();
  EXPECT_EQ(TreeFiles(), 3);
  EXPECT_FALSE(form->findChild<QLabel*>("DirectoriesHint")->isVisible());
}

}  // namespace
