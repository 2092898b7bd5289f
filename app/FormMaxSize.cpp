#include "app/FormMaxSize.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/MessageTarget.h"
#include "foundation/Modules.h"
#include "visual/qt/Form.h"

GB_MODULE(FormMaxSize)

cFormMaxSize::cFormMaxSize(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormMaxSize"));
  setWindowTitle(QStringLiteral("Maximum Photo Size"));
  auto* layout = new QGridLayout(this);
  auto* hint = new QLabel(QStringLiteral("At least 100KB or 100 pixels"));
  hint->setObjectName(QStringLiteral("MaxSizeHint"));
  layout->addWidget(hint, 0, 0, 1, 2);
  edit_ = new QLineEdit;
  edit_->setObjectName(QStringLiteral("EditMaxSize"));
  layout->addWidget(edit_, 1, 0, 1, 2);
  modes_ = new QButtonGroup(this);
  modes_->setObjectName(QStringLiteral("MaxSizeType"));
  const struct {
    const char* name;
    const char* text;
    int mode;
  } kModes[] = {{"RadioMaxPixels", "Picture size in pixels", cDialogParamMaxSize::kPixels},
                {"RadioMaxKB", "File size in KB", cDialogParamMaxSize::kKilobytes},
                {"RadioMaxMB", "File size in MB", cDialogParamMaxSize::kMegabytes}};
  int row = 2;
  for (const auto& mode : kModes) {
    auto* radio = new QRadioButton(QString::fromLatin1(mode.text));
    radio->setObjectName(QString::fromLatin1(mode.name));
    modes_->addButton(radio, mode.mode);
    layout->addWidget(radio, row++, 0, 1, 2);
  }
  problem_ = new QLabel;
  problem_->setObjectName(QStringLiteral("MaxSizeProblem"));
  problem_->setStyleSheet(QStringLiteral("color: #b00020;"));
  problem_->hide();
  layout->addWidget(problem_, row++, 0, 1, 2);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("BtnOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("BtnCancel"));
  layout->addWidget(ok, row, 0);
  layout->addWidget(cancel, row, 1);
  connect(ok, &QPushButton::clicked, this, &cFormMaxSize::TryAccept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(edit_, &QLineEdit::textEdited, problem_, &QLabel::hide);
  connect(modes_, &QButtonGroup::idClicked, problem_, &QLabel::hide);
  form_ = std::make_unique<cForm>(nullptr, this);
  Fill(cDialogParamMaxSize());
}

cFormMaxSize::~cFormMaxSize() = default;

void cFormMaxSize::Fill(const cDialogParamMaxSize& param) {
  if (QAbstractButton* button = modes_->button(param.Mode())) button->setChecked(true);
  edit_->setText(QString::fromStdU16String(param.Text()));
  problem_->hide();
}

void cFormMaxSize::ReadInto(cDialogParamMaxSize& param) const {
  const int mode = modes_->checkedId();
  param.SetMode(mode < 0 ? cDialogParamMaxSize::kPixels : static_cast<cDialogParamMaxSize::eMode>(mode));
  param.SetText(edit_->text().toStdU16String());
}

void cFormMaxSize::TryAccept() {
  cDialogParamMaxSize probe;
  ReadInto(probe);
  if (probe.Read() < 0) {
    // An entry that gives no limit would pack the photos at full size: the user says again.
    problem_->setText(probe.IsPixels() ? QStringLiteral("Enter a number of at least 100 pixels.")
                                       : QStringLiteral("Enter a size of at least 100 KB (0.1 MB)."));
    problem_->show();
    edit_->setFocus();
    edit_->selectAll();
    return;
  }
  accept();
}

int cFormMaxSize::Run(cDialogParamMaxSize& param) {
  Fill(param);
  edit_->selectAll();
  edit_->setFocus();
  const int result = form_->ShowModal();
  if (result != dlg::kOk) return dlg::kCancel;
  ReadInto(param);
  const i32 read = param.Read();
  return read < 0 ? read : dlg::kOk;
}
