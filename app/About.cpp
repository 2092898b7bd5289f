/*
 * Builds the About dialog as a grid of selectable labels (name, version, maker, build, licences)
 * above an OK and a Website button, and shows it through a cForm made over the dialog. The licence
 * lines come from a fixed table, filtered by the comma list the build supplies. The Website
 * button's state and tooltip are set from onlinehelp::ConfiguredAddress by FillForm, which runs in
 * the constructor and again on every Run, so a configuration changed between showings is picked
 * up. A click reads the address once more instead of keeping it.
 */
#include "app/About.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QtGlobal>

#include "app/OnlineHelp.h"
#include "devices/DevicePlatformBase.h"
#include "foundation/Modules.h"
#include "photos/Photo.h"
#include "visual/DialogResult.h"
#include "visual/qt/Form.h"
#include "visual/qt/QtDialogs.h"

GB_MODULE(About)

namespace {

// What a build may link and under which licence. The build says which of them this program links
// (GLIMMERBOX_LINKED, read from the subsystems' link lists), so the box never names a library the
// program does not contain, nor misses one a subsystem added.
struct sLibraryLicence {
  const char* key;  // as GLIMMERBOX_LINKED names it
  const char* name;
  const char* licence;
};
constexpr sLibraryLicence kLibraryLicences[] = {
    {"qt", "Qt 6 (Core, Gui, Widgets, Network)", "GNU Lesser General Public License v3 (LGPL-3.0-only)"},
    {"libzip", "libzip", "BSD 3-clause licence"},
    {"libcurl", "libcurl", "curl licence (MIT/X derivative)"},
    {"qtkeychain", "QtKeychain", "BSD 2-clause licence"},
    {"pcre2", "PCRE2", "BSD 3-clause licence with the PCRE2 exception for binary libraries"},
    {"zlib", "zlib", "zlib licence"},
};

// Parses the build's list again on every call and matches whole keys with case: with "qt,zlib",
// "qt" and "zlib" are linked but "lib" is not; empty parts from ",," or a trailing comma are
// dropped.
bool Linked(const char* key) {
  const QStringList linked = QStringLiteral(GLIMMERBOX_LINKED).split(QLatin1Char(','), Qt::SkipEmptyParts);
  return linked.contains(QLatin1String(key));
}

// The label has no parent until the caller adds it to a layout, which then owns it; the object
// name lets tests find it, and selectable text lets the user copy the version.
QLabel* MakeLabel(const char* name, const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

cAbout::cAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAbout"));
  setWindowTitle(QStringLiteral("About"));
  auto* layout = new QGridLayout(this);
  QLabel* name = MakeLabel("AboutProgramName", QStringLiteral("Glimmerbox"));
  QFont big = name->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  name->setFont(big);
  layout->addWidget(name, 0, 0, 1, 2);
  layout->addWidget(MakeLabel("AboutVersion", VersionLine()), 1, 0, 1, 2);
  layout->addWidget(MakeLabel("AboutMaker", QStringLiteral("Made by the Glimmerbox developers")), 2, 0, 1, 2);
  layout->addWidget(MakeLabel("AboutBuild", BuildLine()), 3, 0, 1, 2);
  // With no library linked, the label holds only its heading line.
  QLabel* licences = MakeLabel("AboutLicences", QStringLiteral("Libraries used, each under its own licence:\n") +
                                                    LicenceLines().join(QLatin1Char('\n')));
  licences->setContentsMargins(0, 8, 0, 8);
  layout->addWidget(licences, 4, 0, 1, 2);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("BtnOK"));
  // Website must not be an auto-default button, so Enter always triggers OK rather than opening
  // the browser.
  ok->setDefault(true);
  website_ = new QPushButton(QStringLiteral("Website"));
  website_->setObjectName(QStringLiteral("Website"));
  website_->setAutoDefault(false);
  layout->addWidget(ok, 5, 0);
  layout->addWidget(website_, 5, 1);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(website_, &QPushButton::clicked, this, &cAbout::OpenWebsite);
  // Filled here as well as in Run, so the Website button has the right state even when the dialog
  // is shown without Run.
  form_ = std::make_unique<cForm>(nullptr, this);
  FillForm();
}

cAbout::~cAbout() = default;

QString cAbout::VersionLine() {
  // The version text followed by what the build targets (the original named its only platform).
  return QStringLiteral("Version ") + QString::fromStdU16String(cPhoto::VersionText()) + QLatin1Char('-') +
         QStringLiteral(GLIMMERBOX_TARGET_PLATFORM);
}

QString cAbout::BuildLine() {
  return QStringLiteral("Built as %1 with %2, Qt %3 (running on Qt %4)")
      .arg(QStringLiteral(GLIMMERBOX_BUILD_TYPE), QStringLiteral(GLIMMERBOX_COMPILER), QStringLiteral(QT_VERSION_STR),
           QString::fromLatin1(qVersion()));
}

QStringList cAbout::LicenceLines() {
  QStringList lines;
  for (const sLibraryLicence& library : kLibraryLicences)
    if (Linked(library.key))
      lines << QString::fromLatin1(library.name) + QStringLiteral(": ") + QString::fromLatin1(library.licence);
  return lines;
}

void cAbout::FillForm() {
  QUrl url;
  QString text;
  // Three cases: 0 enables the button with the address as its tooltip; rc::kNotFound means nothing
  // is configured; any other code means text is configured but is not a web address, and that text
  // is quoted in the tooltip.
  const i32 found = onlinehelp::ConfiguredAddress(url, text);
  website_->setEnabled(found == 0);
  if (found == 0)
    website_->setToolTip(url.toString());
  else if (found == rc::kNotFound)
    website_->setToolTip(QStringLiteral("No website address is configured. ") + onlinehelp::WhereToSetAddress());
  else
    website_->setToolTip(QStringLiteral("The configured address \"%1\" is not a web address. ").arg(text) +
                         onlinehelp::WhereToSetAddress());
}

void cAbout::OpenWebsite() {
  QUrl url;
  QString text;
  // Read again at the click, so an address that became invalid after FillForm opens nothing.
  if (onlinehelp::ConfiguredAddress(url, text) != 0) return;
  // The browser gets the fully encoded form, while the message shows the readable form; only a
  // negative result counts as failure.
  if (DevicePlatform().ShellOpen(url.toString(QUrl::FullyEncoded).toStdU16String()) < 0)
    (void)qtdialogs::Show(this, eDialogKind::kMessage, u"Website",
                          u"The desktop could not open " + url.toString().toStdU16String() +
                              u": no browser or handler for this address is set up.");
}

// Refreshes the button first, then returns the form's modal result.
int cAbout::Run() {
  FillForm();
  return form_->ShowModal();
}
