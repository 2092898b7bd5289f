#include "app/FullScreenView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ActiveImage.h"
#include "app/TopForm.h"
#include "foundation/NativePath.h"
#include "markup/AppConfigXml.h"
#include "photos/view/ImageArray.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/PlatformObject.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

struct FullScreenViewTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
  }
  void TearDown() override {
    cScriptedResponder::Instance().Deactivate();
    // The interval a test chose must not reach the next one.
    cMarkupTag* entry = nullptr;
    if (AppConfig().TopElement()->FindPath(cAppConfigXml::kSlideshowSeconds, entry) >= 0)
      (void)AppConfig().TopElement()->DeleteChild(entry);
  }

  // Copies the fixtures into a fresh folder and loads them with "Load Pictures", in this order.
  static void Load(cTopForm& form, const std::vector<std::string>& fixtures) {
    const std::string dir = testsupport::MakeTempDir("fullscreen");
    QStringList paths;
    for (const std::string& name : fixtures)
      paths << QString::fromStdString(testsupport::CopyFixture("jpeg/" + name, dir + "/" + name));
    cScriptedResponder::Instance().PushText(paths.join(u'\n'));
    form.findChild<QAction*>("Open")->trigger();
    ASSERT_EQ(form.Collection()->Count(), static_cast<int>(fixtures.size()));
  }

  // The collection's photo whose file is `name`.
  static cImage* Photo(const cTopForm& form, const std::string& name) {
    cImageWindowGrid* collection = form.Collection();
    for (int i = 0; i < collection->Count(); ++i) {
      const std::string path = ToNativePath(collection->PhotoAt(i)->FileName());
      if (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
        return collection->PhotoAt(i);
    }
    return nullptr;
  }

  static QWidget* TileOf(const cImage* photo) { return static_cast<QWidget*>(photo->Platform()->Native()); }
};

// The order "Load Pictures" gives the photos is not the test's concern: each check names its photo.
const std::vector<std::string> kFour = {"FurnaceCreekInn.jpg", "Canon_40D.jpg", "dji_phantom4_2.jpg", "Nikon_D70.jpg"};

}  // namespace

TEST_F(FullScreenViewTest, DoubleClickOnAThumbnailOrThePictureOpensTheViewAndEscapeReturns) {
  cTopForm form;
  form.show();
  Load(form, {"FurnaceCreekInn.jpg", "Canon_40D.jpg", "dji_phantom4_2.jpg"});
  cImageWindowGrid* collection = form.Collection();
  cFullScreenView* view = form.FullScreenView();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsOpen());

  // Empty space beside the tiles opens nothing.
  auto* cover = form.findChild<QWidget*>("Coverflow");
  const QPoint empty(cover->width() - 2, cover->height() - 2);
  ASSERT_EQ(cover->childAt(empty), nullptr);
  QTest::mouseDClick(cover, Qt::LeftButton, Qt::NoModifier, empty);
  EXPECT_FALSE(view->IsOpen());

  // A real double click: press and release, then the double click on the same tile.
  cImage* furnace = Photo(form, "FurnaceCreekInn.jpg");
  QTest::mouseClick(TileOf(furnace), Qt::LeftButton);
  QTest::mouseDClick(TileOf(furnace), Qt::LeftButton);
  ASSERT_TRUE(view->IsOpen());
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(view->windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(view->ShownFile(), furnace->FileName());
  EXPECT_EQ(collection->ActivePhoto(), furnace);
  // 400 × 300: the aspect survives the decoding.
  ASSERT_FALSE(view->Frame().isNull());
  EXPECT_NEAR(static_cast<double>(view->Frame().width()) / view->Frame().height(), 400.0 / 300.0, 0.01);
  auto* caption = view->findChild<QLabel*>("FullScreenCaption");
  EXPECT_TRUE(caption->text().startsWith(QStringLiteral("FurnaceCreekInn.jpg")));
  EXPECT_EQ(caption->toolTip().toStdString(), ToNativePath(furnace->FileName()));
  EXPECT_TRUE(view->Failure().isEmpty());
  // A picture of the view for the documentation, when one is asked for.
  if (const char* shot = std::getenv("GLIMMERBOX_FULLSCREEN_SCREENSHOT")) {
    QApplication::processEvents();
    view->grab().save(QString::fromLocal8Bit(shot));
  }

  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(view->IsOpen());
  EXPECT_FALSE(view->isVisible());
  EXPECT_TRUE(view->ShownFile().empty());
  EXPECT_EQ(form.ActivePicture()->ShownPhoto(), furnace);

  // The active picture opens the photo it shows.
  QTest::mouseDClick(form.findChild<QWidget*>("EditPictureView"), Qt::LeftButton);
  ASSERT_TRUE(view->IsOpen());
  EXPECT_EQ(view->ShownFile(), furnace->FileName());
  QTest::mouseDClick(view, Qt::LeftButton);
  EXPECT_FALSE(view->IsOpen());
  form.ShutDown();
}

TEST_F(FullScreenViewTest, F11OpensAndTheArrowKeysStepOverHiddenPhotos) {
  cTopForm form;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Load(form, kFour);
  cImageWindowGrid* collection = form.Collection();
  // The second photo is hidden; the first is active.
  ASSERT_EQ(collection->MakeActive(collection->PhotoAt(1)), 0);
  form.findChild<QAction*>("ActionSelectHideActive")->trigger();
  ASSERT_TRUE(collection->PhotoAt(1)->IsHidden());
  (void)collection->MakeActive(collection->PhotoAt(0));

  cFullScreenView* view = form.FullScreenView();
  QTest::keyClick(&form, Qt::Key_F11);
  ASSERT_TRUE(view->IsOpen());
  EXPECT_EQ(view->ShownFile(), collection->PhotoAt(0)->FileName());
  EXPECT_TRUE(view->findChild<QLabel*>("FullScreenCaption")->text().endsWith(QStringLiteral("1 of 3")));

  struct Step {
    Qt::Key key;
    int expected_index;
  };
  constexpr Step kSteps[] = {
      {Qt::Key_Right, 2},                      // over the hidden one
      {Qt::Key_Right, 3}, {Qt::Key_Right, 3},  // the last stays
      {Qt::Key_Left, 2},  {Qt::Key_Left, 0},   // back over the hidden one
      {Qt::Key_Left, 0},                       // the first stays
      {Qt::Key_Down, 2},  {Qt::Key_PageDown, 3},
  };
  for (const Step& step : kSteps) {
    QTest::keyClick(view, step.key);
    EXPECT_EQ(collection->ActiveIndex(), step.expected_index) << "key " << step.key;
    EXPECT_EQ(view->ShownFile(), collection->PhotoAt(step.expected_index)->FileName()) << "key " << step.key;
  }
  EXPECT_TRUE(view->findChild<QLabel*>("FullScreenCaption")->text().endsWith(QStringLiteral("3 of 3")));

  // Escape leaves the photo last shown as the active one, in the picture too.
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(view->IsOpen());
  EXPECT_EQ(collection->ActiveIndex(), 3);
  EXPECT_EQ(form.ActivePicture()->ShownPhoto(), collection->PhotoAt(3));
  form.ShutDown();
}

TEST_F(FullScreenViewTest, TheSlideshowTabsPreviousAndNextWorkInTheView) {
  cTopForm form;
  form.show();
  Load(form, {"FurnaceCreekInn.jpg", "Canon_40D.jpg", "dji_phantom4_2.jpg"});
  cImageWindowGrid* collection = form.Collection();
  (void)collection->MakeActive(collection->PhotoAt(0));
  QTest::mouseClick(form.findChild<QPushButton*>("ButtonFullScreen"), Qt::LeftButton);
  cFullScreenView* view = form.FullScreenView();
  ASSERT_TRUE(view->IsOpen());
  EXPECT_FALSE(view->SlideshowRunning());

  // The view's own buttons...
  QTest::mouseClick(view->findChild<QPushButton*>("FullScreenNext"), Qt::LeftButton);
  EXPECT_EQ(collection->ActiveIndex(), 1);
  EXPECT_EQ(view->ShownFile(), collection->PhotoAt(1)->FileName());
  // ...and the tab's, which the view follows.
  QTest::mouseClick(form.findChild<QPushButton*>("Next"), Qt::LeftButton);
  EXPECT_EQ(view->ShownFile(), collection->PhotoAt(2)->FileName());
  QTest::mouseClick(form.findChild<QPushButton*>("Previous"), Qt::LeftButton);
  QTest::mouseClick(view->findChild<QPushButton*>("FullScreenPrevious"), Qt::LeftButton);
  EXPECT_EQ(collection->ActiveIndex(), 0);
  EXPECT_EQ(view->ShownFile(), collection->PhotoAt(0)->FileName());

  QTest::mouseClick(view->findChild<QPushButton*>("FullScreenClose"), Qt::LeftButton);
  EXPECT_FALSE(view->IsOpen());
  form.ShutDown();
}

TEST_F(FullScreenViewTest, SlideshowAdvancesByItsTimerAndStartsOverAfterTheLastPhoto) {
  cTopForm form;
  // After the window's start-up, which reads the configuration afresh.
  AppConfig().TopElement()->FindOrCreate(cAppConfigXml::kSlideshowSeconds)->SetText(u"0.5");
  form.show();
  Load(form, kFour);
  cImageWindowGrid* collection = form.Collection();
  // The third photo is hidden; the second is active.
  (void)collection->MakeActive(collection->PhotoAt(2));
  form.findChild<QAction*>("ActionSelectHideActive")->trigger();
  (void)collection->MakeActive(collection->PhotoAt(1));

  QTest::mouseClick(form.findChild<QPushButton*>("ButtonSlideshow"), Qt::LeftButton);
  cFullScreenView* view = form.FullScreenView();
  ASSERT_TRUE(view->IsOpen());
  auto* timer = view->findChild<QTimer*>("FullScreenSlideshowTimer");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 500);
  // Nothing covers the photo while the show runs.
  EXPECT_FALSE(view->findChild<QWidget*>("FullScreenBar")->isVisible());

  // The timer itself moves on, over the hidden photo.
  QTRY_COMPARE(QString::fromStdU16String(view->ShownFile()),
               QString::fromStdU16String(collection->PhotoAt(3)->FileName()));
  EXPECT_EQ(collection->ActiveIndex(), 3);
  // After the last photo the show starts over (the timer's step, taken directly).
  timer->stop();
  view->Advance();
  EXPECT_EQ(collection->ActiveIndex(), 0);
  EXPECT_EQ(view->ShownFile(), collection->PhotoAt(0)->FileName());

  // Space stops and starts it.
  view->SetSlideshow(true);
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_FALSE(view->SlideshowRunning());
  EXPECT_TRUE(view->findChild<QWidget*>("FullScreenBar")->isVisible());
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_TRUE(view->SlideshowRunning());
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(view->IsOpen());
  EXPECT_FALSE(timer->isActive());
  form.ShutDown();
}

TEST_F(FullScreenViewTest, ThePhotoIsTurnedUprightAndDecodedWithinTheScreen) {
  cTopForm form;
  form.show();
  // A photo larger than any test screen, written here (no EXIF: upright).
  const std::string dir = testsupport::MakeTempDir("fullscreen-large");
  const std::string large = dir + "/large.jpg";
  QImage pixels(4000, 1000, QImage::Format_RGB32);
  pixels.fill(Qt::darkGreen);
  ASSERT_TRUE(QImageWriter(QString::fromStdString(large), "jpeg").write(pixels));
  const std::string turned =
      testsupport::CopyFixture("jpeg/hopper_orientation_3.jpg", dir + "/hopper_orientation_3.jpg");
  cScriptedResponder::Instance().PushText(QString::fromStdString(large + "\n" + turned));
  form.findChild<QAction*>("Open")->trigger();
  ASSERT_EQ(form.Collection()->Count(), 2);
  cFullScreenView* view = form.FullScreenView();

  cImageWindowGrid* collection = form.Collection();
  for (int i = 0; i < collection->Count(); ++i) {
    (void)collection->MakeActive(collection->PhotoAt(i));
    form.OpenFullScreen(collection, false);
    ASSERT_TRUE(view->IsOpen());
    const QImage& frame = view->Frame();
    ASSERT_FALSE(frame.isNull());
    QImageReader reader(QString::fromStdString(ToNativePath(view->ShownFile())));
    reader.setAutoTransform(false);
    if (reader.size().width() == 4000) {
      const QSize screen = view->screen()->geometry().size() * view->screen()->devicePixelRatio();
      EXPECT_LE(frame.width(), screen.width());
      EXPECT_LE(frame.height(), screen.height());
      EXPECT_TRUE(frame.width() == screen.width() || frame.height() == screen.height());
      EXPECT_NEAR(static_cast<double>(frame.width()) / frame.height(), 4.0, 0.02);
    } else {
      // Orientation 3 (upside down): the frame is the stored picture turned half round.
      const QImage stored = reader.read().convertToFormat(frame.format());
      ASSERT_EQ(frame.size(), stored.size());
      EXPECT_NE(frame, stored);
      EXPECT_EQ(frame, stored.mirrored(true, true));
    }
    view->Close();
  }
  form.ShutDown();
}

TEST_F(FullScreenViewTest, APhotoThatCannotBeReadIsNamedOnTheScreen) {
  cTopForm form;
  form.show();
  Load(form, {"FurnaceCreekInn.jpg", "Canon_40D.jpg"});
  cImageWindowGrid* collection = form.Collection();
  (void)collection->MakeActive(collection->PhotoAt(0));
  const std::string gone = ToNativePath(collection->PhotoAt(1)->FileName());
  form.OpenFullScreen(collection, false);
  cFullScreenView* view = form.FullScreenView();
  ASSERT_TRUE(view->IsOpen());
  // Another program takes the file away while the photo is in the collection.
  ASSERT_TRUE(std::filesystem::remove(gone));
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_TRUE(view->IsOpen());
  EXPECT_EQ(collection->ActiveIndex(), 1);
  EXPECT_TRUE(view->Frame().isNull());
  EXPECT_TRUE(view->Failure().contains(QString::fromStdString(gone))) << view->Failure().toStdString();
  EXPECT_TRUE(view->findChild<QLabel*>("FullScreenCaption")->text().endsWith(QStringLiteral("2 of 2")));
  // Stepping back shows the readable photo again.
  QTest::keyClick(view, Qt::Key_Left);
  EXPECT_FALSE(view->Frame().isNull());
  EXPECT_TRUE(view->Failure().isEmpty());
  QTest::keyClick(view, Qt::Key_Escape);
  form.ShutDown();
}
