#pragma once
// cEmailForm: the "Help by Email" dialog: the user's address and text, and what goes with them:
// the log file and a screen shot of the window, the selected photo, one extra file. Before
// anything is sent the dialog lists every part with its size and shows the log's last lines and
// the screen shot, and each attachment can be unticked. The attachments travel in one zip file,
// made in the data folder for the send and deleted afterwards. Nothing is sent while the e-mail
// settings are incomplete: the dialog says which are missing and where to set them.
// A new form for each use, owned by its Qt parent; UI thread only.
#include <QDialog>
#include <QImage>
#include <memory>
#include <string>

#include "devices/DeviceEmailBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class cForm;

class cEmailForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char16_t* kSubject = u"Glimmerbox Report";
  // How many of the log's last lines the preview shows.
  static constexpr int kLogPreviewLines = 40;

  // `window` is what the screen shot shows (taken now, before the dialog covers it); `photo` the
  // selected photo's file (internal form), empty when there is none.
  cEmailForm(QWidget* window, std::u16string photo, QWidget* parent = nullptr);
  ~cEmailForm() override;

  // Shows the form modally (the scripted responder answers in tests); on "Send" the message goes.
  // Answers the send's result (0 sent), or 8 when cancelled.
  int Run();
  // The parts as the list shows them: "Message: ...", "Log file: ...", ...
  QStringList Contents() const;
  // The account's password: by default the keyring, else the user is asked at each send (kept in
  // memory for that send only). Tests hand in their own.
  void SetPasswordSource(tPasswordFn source) { password_source_ = std::move(source); }
  // What the status line shows while sending ("Sending email ...", "Email sent").
  void SetStatus(std::function<void(const QString& text)> status) { status_ = std::move(status); }

 private:
  // The list of parts and whether "Send" is available (after every edit).
  void UpdateContents();
  // The screen shot and the log's last lines (when the log goes with the message).
  void UpdatePreview();
  void ChooseExtra();
  i32 Send();

  QWidget* window_;
  std::u16string photo_;
  QImage screenshot_;
  qint64 screenshot_bytes_ = 0;
  QLineEdit* from_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QCheckBox* log_ = nullptr;
  QCheckBox* image_ = nullptr;
  QLineEdit* extra_ = nullptr;
  QListWidget* contents_ = nullptr;
  QTextBrowser* preview_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* send_ = nullptr;
  tPasswordFn password_source_;
  std::function<void(const QString& text)> status_;
  std::unique_ptr<cForm> form_;
};

// The password source the form uses by default: the keyring, else the user asked (and the answer
// kept in the keyring when there is one).
tPasswordFn KeyringOrAskPassword(QWidget* parent);
