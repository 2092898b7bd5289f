/*
 * Answers the primary screen's size and pumps pending events. It also opens targets with the
 * desktop: ShellUrlFor turns the text into a URL or refuses it, and QDesktopServices opens the
 * result. Each Qt call first checks for a (GUI) application, so the static object works before and
 * after one exists. A module of priority 11 fails its self-test when a GUI application exists but
 * cannot name its platform plugin.
 */
#include "devices/qt/DevicePlatform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"

namespace {

cDevicePlatform gDevicePlatform;

// The toolkit layer's own table has the last two messages in the opposite order.
constexpr const char16_t* kMessages[] = {u"Unknown exception", u"Platform name", u"Disk volume"};
constexpr sErrorTable kErrors = MakeErrorTable(u"DevicePlatform", kMessages);
// Index 1 selects "Platform name" in kMessages.
constexpr u32 kErrorPlatformName = 1;

class cDevicePlatformModule : public cModules {
 public:
  cDevicePlatformModule() : cModules(u"DevicePlatform") { Register(); }
  u32 Priority() const override { return 11; }
  // A toolkit that cannot name its platform plugin has no screen to show the program on.
  i32 SelfTest(i32, i32) override {
    // Without a GUI application, as in the command-line tool, the test passes.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    if (!QGuiApplication::platformName().isEmpty()) return 0;
    ReportError(kErrors, kErrorPlatformName);
    return rc::kFail;
  }
};
cDevicePlatformModule gDevicePlatformModule;

// nullptr without a GUI application, or when Qt reports no screen; the size getters answer 0 for
// both.
QScreen* PrimaryScreen() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return QGuiApplication::primaryScreen();
}

// The only schemes passed to the desktop as addresses; file: has its own path, and mailto is the
// only one that needs no host.
constexpr const char* kOpenSchemes[] = {"http", "https", "mailto"};

// "scheme:" at the start, at least two characters long, so that a drive letter is no scheme.
QString SchemeOf(const QString& text) {
  const qsizetype colon = text.indexOf(u':');
  if (colon < 2) return {};
  for (qsizetype i = 0; i < colon; ++i) {
    const QChar c = text[i];
    const bool ok = c.isLetter() || (i > 0 && (c.isDigit() || c == u'+' || c == u'-' || c == u'.'));
    if (!ok || c.unicode() > 127) return {};
  }
  return text.left(colon).toLower();
}

// Opening such a file with the desktop would run it.
bool RunsWhenOpened(const QFileInfo& info) {
  if (info.isDir()) return false;
  // Case-insensitive, so "App.DESKTOP" is caught too.
  if (info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0) return true;
  // Anything with an executable permission for this process counts as runnable.
  return info.isExecutable();
}

i32 LocalFileUrl(const QString& nativePath, QUrl& url) {
  const QFileInfo info(nativePath);
  if (!info.exists()) return rc::kMissing;
  if (RunsWhenOpened(info)) return rc::kInvalid;
  // absoluteFilePath resolves a relative path against the current working folder.
  url = QUrl::fromLocalFile(info.absoluteFilePath());
  return 0;
}

}  // namespace

cDevicePlatform::cDevicePlatform() { UpdateDebugName(); }

i32 cDevicePlatform::ScreenWidth() {
  QScreen* screen = PrimaryScreen();
  return screen == nullptr ? 0 : screen->size().width();
}

i32 cDevicePlatform::ScreenHeight() {
  QScreen* screen = PrimaryScreen();
  return screen == nullptr ? 0 : screen->size().height();
}

i32 cDevicePlatform::ProcessEvents() {
  // Handles what is pending once and returns without waiting; does nothing without an application.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
  return 0;
}

i32 cDevicePlatform::ShellUrlFor(std::u16string_view target, QUrl& url) {
  // Cleared first, so every refusal leaves `url` empty.
  url = QUrl();
  cCharString trimmed(target);
  trimmed.Trim();
  if (trimmed.empty()) return rc::kInvalid;
  const QString text = QString::fromStdU16String(trimmed);
  const QString scheme = SchemeOf(text);
  // Text without a scheme is a path in the program's form, converted to the native form before the
  // checks.
  if (scheme.isEmpty()) return LocalFileUrl(QString::fromStdString(ToNativePath(trimmed)), url);
  if (scheme == QLatin1String("file")) {
    const QUrl given(text, QUrl::StrictMode);
    // file: addresses go through the same existence and runnable checks as plain paths.
    if (!given.isValid() || !given.isLocalFile()) return rc::kInvalid;
    return LocalFileUrl(given.toLocalFile(), url);
  }
  for (const char* allowed : kOpenSchemes) {
    if (scheme != QLatin1String(allowed)) continue;
    QUrl web(text, QUrl::StrictMode);
    if (!web.isValid()) return rc::kInvalid;
    if (scheme != QLatin1String("mailto") && web.host().isEmpty()) return rc::kInvalid;
    url = web;
    return 0;
  }
  // Every other scheme, for example ftp, ends here.
  return rc::kInvalid;
}

i32 cDevicePlatform::ShellOpen(std::u16string_view file, std::u16string_view parameters) {
  // Parameters are refused before the target is even looked at.
  if (!parameters.empty()) return rc::kFail;
  QUrl url;
  const i32 found = ShellUrlFor(file, url);
  if (found < 0) {
    DebugLog().WriteLine(u"Not opened: " + std::u16string(file));
    // A missing file is logged and answered as a plain failure; other refusals keep rc::kInvalid.
    return found == rc::kMissing ? rc::kFail : found;
  }
  // Checked only after the target passed, so a refused target reports rc::kInvalid even without a
  // GUI application.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return rc::kFail;
  return QDesktopServices::openUrl(url) ? 0 : rc::kFail;
}
