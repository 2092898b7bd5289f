#include "devices/qt/DeviceClipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "devices/qt/DeviceKeyboard.h"
#include "devices/qt/DeviceLocation.h"
#include "markup/MarkupTag.h"
#include "support/QtApp.h"
#include "visual/VisibleBase.h"

namespace {

QClipboard* SystemClipboard() {
  EnsureQtApp();
  return QGuiApplication::clipboard();
}

TEST(DeviceClipboard, TextGoesToTheSystemClipboardAndBack) {
  EnsureQtApp();
  cDeviceClipboardBase& clipboard = Clipboard();
  EXPECT_EQ(std::u16string(clipboard.ClassName()), u"Clipboard");
  const std::u16string text = u"Zürich \U0001F600\r\nline two";
  EXPECT_EQ(clipboard.SetText(text), 0);
  EXPECT_EQ(SystemClipboard()->text().toStdU16String(), text);
  std::u16string out;
  EXPECT_EQ(clipboard.GetText(out), 0);
  EXPECT_EQ(out, text);
  EXPECT_EQ(clipboard.HasText(), static_cast<i32>(text.size()));
}

TEST(DeviceClipboard, PiecesAreFlushedTogether) {
  cDeviceClipboardBase& clipboard = Clipboard();
  SystemClipboard()->setText(QStringLiteral("before"));
  EXPECT_EQ(clipboard.Append(u"\\home\\ann\\a.jpg"), 0);
  EXPECT_EQ(clipboard.Append(u"\r\n"), 0);
  EXPECT_EQ(SystemClipboard()->text(), QStringLiteral("before")) << "nothing changes before Flush";
  EXPECT_EQ(clipboard.Flush(), 0);
  EXPECT_EQ(SystemClipboard()->text(), QStringLiteral("\\home\\ann\\a.jpg\r\n"));
  EXPECT_TRUE(clipboard.Pending().empty());
}

TEST(DeviceClipboard, AnImageIsNoText) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  SystemClipboard()->setImage(image);
  std::u16string out = u"stale";
  EXPECT_EQ(Clipboard().GetText(out), rc::kFail);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(Clipboard().HasText(), rc::kFail);
  SystemClipboard()->clear();
  EXPECT_EQ(Clipboard().HasText(), rc::kFail) << "an empty clipboard holds no text either";
}

TEST(DeviceClipboard, MarkupTreesCopyThemselvesThroughIt) {
  SystemClipboard()->clear();
  cMarkupTag tag(u"Glimmerbox");
  cMarkupTag child(u"grid", &tag);
  EXPECT_GE(tag.CopyToClipboard(0), 0);
  EXPECT_TRUE(SystemClipboard()->text().contains(QStringLiteral("Glimmerbox")))
      << SystemClipboard()->text().toStdString();
}

TEST(DeviceKeyboard, NoOnScreenKeyboardAndTheModifiersOfTheLastEvent) {
  cDeviceKeyboardBase& keyboard = Keyboard();
  EXPECT_EQ(std::u16string(keyboard.ClassName()), u"Keyboard");
  EXPECT_EQ(keyboard.ShowVirtualKeyboard(), rc::kFail);
  EXPECT_EQ(keyboard.HideVirtualKeyboard(), 0);
  EnsureQtApp();
  QLineEdit edit;
  edit.show();
  QTest::keyPress(&edit, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(keyboard.ShiftState(), shift::kShift | shift::kCtrl);
  QTest::keyRelease(&edit, Qt::Key_A, Qt::NoModifier);
  EXPECT_EQ(keyboard.ShiftState(), 0u);
}

i32 CountPosition(void* context, const cCoordinate& position) {
  auto* seen = static_cast<std::vector<cCoordinate>*>(context);
  seen->push_back(position);
  return 0;
}

TEST(DeviceLocation, MapClickPositionReachesTheCallback) {
  auto location = std::make_unique<cDeviceLocation>();
  EXPECT_EQ(&Location(), location.get());
  EXPECT_EQ(std::u16string(location->ClassName()), u"LocationBase");
  location->AddUse();
  EXPECT_EQ(location->Stop(false), rc::kNotOpen) << "no sensor on a desktop";
  std::vector<cCoordinate> seen;
  location->SetPositionCallback(&CountPosition, &seen);
  EXPECT_EQ(Location().SetPosition(46.95, 7.45, cDeviceLocationBase::kReportedAltitude), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0].LatitudeDegrees(), 46.95, 1e-9);
  EXPECT_NEAR(seen[0].LongitudeDegrees(), 7.45, 1e-9);
  const cDeviceLocationBase* gone = location.get();
  location.reset();
  EXPECT_NE(&Location(), gone);
}

}  // namespace
