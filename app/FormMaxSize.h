#pragma once
// cFormMaxSize: the "Maximum Photo Size" dialog asked before a project bundle is packed: a number
// ("EditMaxSize") and what it counts (the radio group "MaxSizeType": "Picture size in pixels",
// "File size in KB", "File size in MB"), with "OK" and "Cancel". OK is taken only for an entry
// of at least 100 pixels or 100 KB; anything else keeps the dialog open and says why. The
// entry is kept between uses. Owned by its Qt parent; UI thread only.
#include <QDialog>
#include <memory>

#include "album/BundleMaxSize.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class cForm;

class cFormMaxSize : public QDialog {
  Q_OBJECT

 public:
  explicit cFormMaxSize(QWidget* parent = nullptr);
  ~cFormMaxSize() override;

  // Fills the form from `param`, shows it modally (the scripted responder answers in tests) and,
  // on OK, reads the entry into `param`: 7 with a valid limit, the read failure for an entry that
  // is not one, 8 when cancelled.
  int Run(cDialogParamMaxSize& param);
  // The form's entry read into `param` (mode and text).
  void ReadInto(cDialogParamMaxSize& param) const;
  void Fill(const cDialogParamMaxSize& param);

 private:
  void TryAccept();

  QLineEdit* edit_ = nullptr;
  QButtonGroup* modes_ = nullptr;
  QLabel* problem_ = nullptr;
  std::unique_ptr<cForm> form_;
};
