/*
 * A help request by e-mail: the dialog grabs the main window's picture before it covers it, takes
 * the sender's address, a message and optional attachments (the log with the screen shot, the
 * selected photo, one extra file), and lists what will be sent above a problem line that decides
 * whether Send is enabled. UpdateContents runs on every edit and checkbox toggle, while
 * UpdatePreview runs only when the log box toggles. Run shows the dialog modally and then calls
 * Send, which packs every attachment into one time-stamped zip in the data folder, hands it with
 * the body to the Email device, and deletes the zip and the screen shot afterwards. The password
 * source, which tries the keyring and then asks, is installed on the device just before sending.
 */
#include "app/EmailForm.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include "devices/DeviceFileStorageBase.h"
#include "devices/posix/DeviceZipFile.h"
#include "devices/qt/SecretStore.h"
#include "foundation/DateTime.h"
#include "foundation/DebugLog.h"
#include "foundation/FilenameString.h"
#include "foundation/MessageTarget.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "visual/qt/Form.h"
#include "visual/qt/QtDialogs.h"
#include "visual/qt/ScriptedResponder.h"

GB_MODULE(EmailForm)

namespace {

// Decimal units, not 1024: 999 gives "999 bytes", 1500 gives "1.5 KB", 2345678 gives "2.3 MB".
QString SizeText(qint64 bytes) {
  if (bytes < 1000) return QStringLiteral("%1 bytes").arg(bytes);
  if (bytes < 1000 * 1000) return QStringLiteral("%1 KB").arg(bytes / 1000.0, 0, 'f', 1);
  return QStringLiteral("%1 MB").arg(bytes / 1e6, 0, 'f', 1);
}

QString Native(const std::u16string& internal) { return QString::fromStdString(ToNativePath(internal)); }

// The last `lines` lines of the log, read from its end: a day's log can be large.
QString LogTail(const QString& path, int lines) {
  QFile file(path);
  // An unreadable log gives an empty tail, so the preview shows an empty block rather than
  // failing.
  if (!file.open(QIODevice::ReadOnly)) return {};
  constexpr qint64 kTailBytes = 64 * 1024;
  const bool cut = file.size() > kTailBytes;
  // Only the last 64 KiB are read: a 100000-byte log seeks to byte 34464.
  if (cut) file.seek(file.size() - kTailBytes);
  QStringList all = QString::fromUtf8(file.readAll()).split(u'\n');
  // The first line of a cut read may start mid-line (or mid-character).
  if (cut && !all.isEmpty()) all.removeFirst();
  return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(u'\n');
}

// A name in the data folder stamped with the time, as the program names its own files.
std::u16string StampedInDataFolder(const char16_t* prefix, const char16_t* extension) {
  cDateTime now;
  std::u16string name;
  (void)StampNameWithTime(now, prefix, kTimeStampFormat, extension, name);
  return FileStorage().DataFolderPath() + name;
}

std::u16string BareName(const std::u16string& path) {
  std::u16string name;
  (void)cFilenameString(path).FileName(name);
  return name;
}

}  // namespace

// The returned callback is what the Email device calls for a password; the keyring entry is named
// "SMTP user@host" both when read and when written.
tPasswordFn KeyringOrAskPassword(QWidget* parent) {
  return [parent](const sEmailSettings& settings, std::u16string& password) -> i32 {
    // Without a keyring the user is asked at each send, and the password lives only as long as
    // that send: it is never written to a file of ours.
    const std::u16string account = settings.user + u"@" + settings.host;
    cSecretStore keyring;
    QString secret;
    // A keyring entry that exists but is empty counts as absent, so the user is asked.
    if (keyring.Read(QString::fromStdU16String(u"SMTP " + account), secret) == 0 && !secret.isEmpty()) {
      password = secret.toStdU16String();
      return 0;
    }
    const QString prompt = QStringLiteral("Password of %1 on %2:")
                               .arg(QString::fromStdU16String(settings.user), QString::fromStdU16String(settings.host));
    cScriptedResponder& responder = cScriptedResponder::Instance();
    QString typed;
    // With a scripted responder the next scripted text answers the prompt, so no modal input box
    // opens during scripted runs.
    if (responder.Active()) {
      typed = responder.NextText(prompt, QString());
    } else {
      bool ok = false;
      typed =
          QInputDialog::getText(parent, QStringLiteral("E-mail password"), prompt, QLineEdit::Password, QString(), &ok);
      // Cancel leaves no text, which the check below turns into a failure.
      if (!ok) typed.clear();
    }
    if (typed.isEmpty()) return rc::kFail;
    password = typed.toStdU16String();
    // Kept for the next sends when there is a keyring to keep it.
    (void)keyring.Write(QString::fromStdU16String(u"SMTP " + account), typed);
    return 0;
  };
}

cEmailForm::cEmailForm(QWidget* window, std::u16string photo, QWidget* parent)
    : QDialog(parent), window_(window), photo_(std::move(photo)) {
  setObjectName(QStringLiteral("TEmailForm"));
  setWindowTitle(QStringLiteral("Help by Email"));
  // What the user saw, before this dialog covers it.
  if (window_ != nullptr) {
    // Saved at the same JPEG quality Send uses, so the size listed in the contents matches the
    // file that is attached.
    screenshot_ = window_->grab().toImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    screenshot_.save(&buffer, "JPEG", 90);
    screenshot_bytes_ = bytes.size();
  }
  auto* layout = new QGridLayout(this);
  int row = 0;
  layout->addWidget(new QLabel(QStringLiteral("Your Email Address:")), row, 0);
  from_ = new QLineEdit;
  from_->setObjectName(QStringLiteral("EmailFromText"));
  layout->addWidget(from_, row++, 1, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Email Text:")), row++, 0, 1, 3);
  text_ = new QPlainTextEdit;
  text_->setObjectName(QStringLiteral("EmailText"));
  layout->addWidget(text_, row++, 0, 1, 3);
  log_ = new QCheckBox(QStringLiteral("Include Log File and Screen Shot"));
  log_->setObjectName(QStringLiteral("CheckLogScreenShot"));
  log_->setChecked(true);
  layout->addWidget(log_, row++, 0, 1, 3);
  image_ = new QCheckBox(QStringLiteral("Include Selected Image"));
  image_->setObjectName(QStringLiteral("CheckSelectedImage"));
  // With no photo the box is disabled and stays unchecked, and the contents list also checks
  // photo_ itself.
  image_->setEnabled(!photo_.empty());
  if (photo_.empty()) image_->setToolTip(QStringLiteral("No photo is selected"));
  layout->addWidget(image_, row++, 0, 1, 3);
  layout->addWidget(new QLabel(QStringLiteral("Extra Attachment (make a zip file for multiple files):")), row++, 0, 1,
                    3);
  extra_ = new QLineEdit;
  extra_->setObjectName(QStringLiteral("EmailAttach"));
  layout->addWidget(extra_, row, 0, 1, 2);
  auto* choose = new QPushButton(QStringLiteral("Choose ..."));
  choose->setObjectName(QStringLiteral("EmailAttachChoose"));
  layout->addWidget(choose, row++, 2);
  layout->addWidget(new QLabel(QStringLiteral("What will be sent:")), row++, 0, 1, 3);
  contents_ = new QListWidget;
  contents_->setObjectName(QStringLiteral("EmailContents"));
  contents_->setMaximumHeight(110);
  layout->addWidget(contents_, row++, 0, 1, 3);
  preview_ = new QTextBrowser;
  preview_->setObjectName(QStringLiteral("EmailPreview"));
  layout->addWidget(preview_, row++, 0, 1, 3);
  problem_ = new QLabel;
  problem_->setObjectName(QStringLiteral("EmailProblem"));
  problem_->setWordWrap(true);
  problem_->setStyleSheet(QStringLiteral("color: #b00020;"));
  layout->addWidget(problem_, row++, 0, 1, 3);
  send_ = new QPushButton(QStringLiteral("Send"));
  send_->setObjectName(QStringLiteral("BtnSend"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("BtnCancel"));
  layout->addWidget(send_, row, 1);
  layout->addWidget(cancel, row, 2);
  // Send only closes the dialog as accepted; Run does the sending once the modal loop returns.
  connect(send_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(choose, &QPushButton::clicked, this, &cEmailForm::ChooseExtra);
  for (QCheckBox* box : {log_, image_}) connect(box, &QCheckBox::toggled, this, &cEmailForm::UpdateContents);
  // The preview (the log read, the screen shot scaled) changes only with the log's box, not per key.
  connect(log_, &QCheckBox::toggled, this, &cEmailForm::UpdatePreview);
  connect(extra_, &QLineEdit::textChanged, this, &cEmailForm::UpdateContents);
  connect(text_, &QPlainTextEdit::textChanged, this, &cEmailForm::UpdateContents);
  connect(from_, &QLineEdit::textChanged, this, &cEmailForm::UpdateContents);
  // The dialog is the parent of the password prompt, so the prompt opens over it.
  password_source_ = KeyringOrAskPassword(this);
  form_ = std::make_unique<cForm>(nullptr, this);
  resize(560, 640);
  // Both views are filled once here; afterwards each follows its own signals.
  UpdateContents();
  UpdatePreview();
}

cEmailForm::~cEmailForm() = default;

QStringList cEmailForm::Contents() const {
  QStringList out;
  for (int i = 0; i < contents_->count(); ++i) out << contents_->item(i)->text();
  return out;
}

void cEmailForm::UpdateContents() {
  contents_->clear();
  const qsizetype characters = text_->toPlainText().size();
  // The plural "s" is dropped only for exactly one character: 1 gives "1 character", 0 gives "0
  // characters".
  contents_->addItem(QStringLiteral("Message: your address and %1 character%2 of text, to %3")
                         .arg(characters)
                         .arg(characters == 1 ? QString() : QStringLiteral("s"))
                         .arg(Email().Settings().recipient.empty()
                                  ? QStringLiteral("(no recipient set)")
                                  : QString::fromStdU16String(Email().Settings().recipient)));
  QString problem;
  if (log_->isChecked()) {
    const QString log = QString::fromStdString(DebugLog().FilePathNative());
    contents_->addItem(
        QStringLiteral("Log file: %1 (%2)").arg(QFileInfo(log).fileName(), SizeText(QFileInfo(log).size())));
    contents_->addItem(QStringLiteral("Screen shot: %1 x %2 pixels (%3)")
                           .arg(screenshot_.width())
                           .arg(screenshot_.height())
                           .arg(SizeText(screenshot_bytes_)));
  }
  if (image_->isChecked() && !photo_.empty()) {
    contents_->addItem(
        QStringLiteral("Photo: %1 (%2)")
            .arg(QString::fromStdU16String(BareName(photo_)), SizeText(QFileInfo(Native(photo_)).size())));
  }
  // The extra path is trimmed here and in Send alike, so surrounding spaces never make a valid
  // file look missing.
  if (!extra_->text().trimmed().isEmpty()) {
    const QFileInfo extra(extra_->text().trimmed());
    if (extra.isFile())
      contents_->addItem(QStringLiteral("Extra attachment: %1 (%2)").arg(extra.fileName(), SizeText(extra.size())));
    else
      problem = QStringLiteral("The extra attachment is not a file: %1").arg(extra_->text().trimmed());
  }
  const std::u16string missing = Email().MissingSettings();
  // Missing settings replace any attachment problem, and the address prompt appears only when
  // nothing else is wrong; Send stays enabled only while no problem is set.
  if (!missing.empty())
    problem = QStringLiteral(
                  "Nothing can be sent yet. Not set: %1. Set them in GlimmerboxConfig.xml in the data "
                  "folder, under Network.")
                  .arg(QString::fromStdU16String(missing));
  else if (from_->text().trimmed().isEmpty() && problem.isEmpty())
    problem = QStringLiteral("Enter your e-mail address, so the answer can reach you.");
  problem_->setText(problem);
  problem_->setVisible(!problem.isEmpty());
  send_->setEnabled(problem.isEmpty());
}

void cEmailForm::UpdatePreview() {
  if (!log_->isChecked()) {
    preview_->setHtml(QStringLiteral("<p>No log file and no screen shot are sent.</p>"));
    return;
  }
  // The image is registered under the URL the HTML below refers to. Its width is clamped to
  // 1..480: a 1920-pixel shot is scaled to 480, a 300-pixel one stays at 300, and an empty grab
  // asks for width 1.
  preview_->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("glimmerbox:screenshot")),
                                    screenshot_.scaledToWidth(std::min(480, std::max(1, screenshot_.width()))));
  const QString log = QString::fromStdString(DebugLog().FilePathNative());
  preview_->setHtml(QStringLiteral("<p><b>Screen shot</b><br><img src=\"glimmerbox:screenshot\"></p>"
                                   "<p><b>The log's last lines</b></p><pre>%1</pre>")
                        .arg(LogTail(log, kLogPreviewLines).toHtmlEscaped()));
}

void cEmailForm::ChooseExtra() {
  // The chooser opens in the data folder, and `path` is both its start and its answer.
  std::u16string path = FileStorage().DataFolderPath();
  if (FileStorage().ChooseOpenFile(u"Extra Attachment", u"All Files|*.*", path) == 0 && !path.empty())
    extra_->setText(Native(path));
}

int cEmailForm::Run() {
  UpdateContents();
  // Closing without Send returns kCancel and nothing is built or sent.
  if (form_->ShowModal() != dlg::kOk) return dlg::kCancel;
  // A scripted answer does not pass the button's enabled state: the same rule holds.
  if (!send_->isEnabled()) return cDeviceEmailBase::kNotConfigured;
  const i32 sent = Send();
  if (sent < 0) {
    // With no device error the failure came from building the zip, and the log holds the details.
    const std::u16string why =
        Email().LastError().empty() ? u"The attachments could not be put together (see the log)." : Email().LastError();
    (void)qtdialogs::Show(parentWidget(), eDialogKind::kMessage, u"Help by Email", u"The e-mail was not sent: " + why);
  }
  return sent;
}

i32 cEmailForm::Send() {
  std::u16string zip;
  std::u16string screenshot;
  const bool withLog = log_->isChecked();
  const bool withImage = image_->isChecked() && !photo_.empty();
  const QString extra = extra_->text().trimmed();
  i32 result = 0;
  // Without any attachment no zip is made, and SendMessage receives an empty attachment path.
  if (withLog || withImage || !extra.isEmpty()) {
    zip = StampedInDataFolder(u"GlimmerboxEmailFiles", u"zip");
    cDeviceZipFile archive(zip);
    if (withLog) {
      // A log that could not be opened leaves the screen shot to go alone.
      std::u16string log;
      if (FromNativePath(DebugLog().FilePathNative(), log) && !log.empty() && FileStorage().FileExists(log) == 0)
        result |= std::min<i32>(archive.AddFileAs(log, BareName(log)), 0);
      screenshot = StampedInDataFolder(u"GlimmerboxScreenShot", u"jpg");
      if (screenshot_.save(Native(screenshot), "JPEG", 90))
        result |= std::min<i32>(archive.AddFileAs(screenshot, BareName(screenshot)), 0);
      else
        result = rc::kFail;
    }
    if (withImage) result |= std::min<i32>(archive.AddFileAs(photo_, BareName(photo_)), 0);
    if (!extra.isEmpty()) {
      std::u16string path;
      if (FromNativePath(extra.toStdString(), path))
        result |= std::min<i32>(archive.AddFileAs(path, BareName(path)), 0);
      else
        result = rc::kFail;
    }
    // A failure to finish the archive also fails the send.
    result |= std::min<i32>(archive.Close(), 0);
  }
  if (result < 0) {
    // On failure any partly built zip and screen shot are removed before returning the code.
    if (!zip.empty() && FileStorage().FileExists(zip) == 0) (void)FileStorage().DeleteFile(zip);
    if (!screenshot.empty() && FileStorage().FileExists(screenshot) == 0) (void)FileStorage().DeleteFile(screenshot);
    return result;
  }
  if (status_) status_(QStringLiteral("Sending email ..."));
  // Lets the status text paint before SendMessage runs.
  QApplication::processEvents();
  Email().SetPasswordSource(password_source_);
  const std::u16string from = from_->text().trimmed().toStdU16String();
  // The body starts with the sender's address on its own line, then the typed text.
  const std::u16string body = from + u"\n" + text_->toPlainText().toStdU16String();
  result = Email().SendMessage(from, u"", zip, body, kSubject);
  // The files were made for this message only: they hold the log and what the window showed.
  if (!zip.empty()) (void)FileStorage().DeleteFile(zip);
  if (!screenshot.empty()) (void)FileStorage().DeleteFile(screenshot);
  if (status_) status_(result >= 0 ? QStringLiteral("Email sent") : QStringLiteral("Email not sent"));
  return result;
}
