#pragma once
// cAbout: the About box ("TAbout", caption "About"): the program's name, "Version " with the
// version text and the platform it was built for, who makes it, how it was built (build type,
// compiler, Qt), and the libraries the program links with their licences. "OK" closes it;
// "Website" opens the configured online help address, and is disabled, saying where to set one,
// while none is configured. The box reads the configuration each time it is filled. Owned by its
// Qt parent; UI thread only.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class cForm;

class cAbout : public QDialog {
  Q_OBJECT

 public:
  explicit cAbout(QWidget* parent = nullptr);
  ~cAbout() override;

  // "Version 0.1.0.000-Linux x86_64": the program's version text and the platform.
  static QString VersionLine();
  // "Built as Release with GNU 12.2.0, Qt 6.4.2 (running on Qt 6.4.2)".
  static QString BuildLine();
  // One line per library the program links: "<name>: <licence>", in a fixed order.
  static QStringList LicenceLines();

  // Reads the online help address again (the Website button follows it).
  void FillForm();
  // Fills the form and shows it modally (the scripted responder answers in tests); 7 when closed
  // with OK, 8 otherwise.
  int Run();

 private:
  void OpenWebsite();

  QPushButton* website_ = nullptr;
  std::unique_ptr<cForm> form_;
};
