#include "app/OnlineHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "devices/qt/DevicePlatform.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "markup/AppConfigXml.h"

GB_MODULE(OnlineHelp)

namespace onlinehelp {

i32 ConfiguredAddress(QUrl& url, QString& text) {
  url = QUrl();
  const std::u16string address = AppConfig().OnlineHelpAddress();
  text = QString::fromStdU16String(address);
  if (address.empty()) return rc::kNotFound;
  // The same check the platform device applies when it opens it: a setting that would run a
  // program, or name a scheme the desktop hands to who knows what, is refused before it is offered.
  return cDevicePlatform::ShellUrlFor(address, url) < 0 ? rc::kInvalid : 0;
}

QString InstalledReadmePath() {
  // GLIMMERBOX_DOC_FROM_BIN: the documentation folder relative to the installed program's folder.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                         QStringLiteral(GLIMMERBOX_DOC_FROM_BIN) + QStringLiteral("/README.md"));
}

QString ShippedReadme() {
  const QString installed = InstalledReadmePath();
  if (QFileInfo(installed).isFile()) return installed;
  // Not installed: a program run from its build tree reads the source's README.
  const QString source = QStringLiteral(GLIMMERBOX_SOURCE_README);
  if (QFileInfo(source).isFile()) return source;
  return QString();
}

QString WhereToSetAddress() {
  const QString folder = QString::fromStdString(ToNativePath(cAppConfigXml::DataFolder()));
  return QStringLiteral("Set it as <Network><OnlineHelp> in GlimmerboxConfig.xml in the data folder (%1).")
      .arg(QDir::cleanPath(folder));
}

}  // namespace onlinehelp
