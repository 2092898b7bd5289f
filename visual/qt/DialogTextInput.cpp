/*
 * A modal dialog that asks for one line of text. The constructor builds the prompt label, the edit
 * and the OK and Cancel buttons. Run fills the form from prompt_ and value_ and selects the text.
 * On accept it copies the edit back into value_ and returns kOk; otherwise it returns kCancel with
 * value_ unchanged.
 */
#include "visual/qt/DialogTextInput.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/Modules.h"
#include "visual/DialogResult.h"

GB_MODULE(DialogTextInput)

cDialogTextInput::cDialogTextInput(QWidget* parent, const QString& prompt) : QDialog(parent), prompt_(prompt) {
  setObjectName(QStringLiteral("TFormDialogTextInput"));
  setWindowTitle(QStringLiteral("Glimmerbox"));
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel;
  label_->setObjectName(QStringLiteral("LabelDialogTextInput"));
  layout->addWidget(label_);
  edit_ = new QLineEdit;
  edit_->setObjectName(QStringLiteral("EditDialogTextInput"));
  edit_->setMinimumWidth(320);
  // The buddy lets a mnemonic in the prompt move focus to the edit.
  label_->setBuddy(edit_);
  layout->addWidget(edit_);
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("BtnOK"));
  // As the default button, OK takes Enter pressed in the edit.
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("BtnCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void cDialogTextInput::FillForm() {
  label_->setText(prompt_);
  edit_->setText(value_);
}

void cDialogTextInput::ReadAnswer() { value_ = edit_->text(); }

int cDialogTextInput::Run() {
  FillForm();
  edit_->selectAll();
  edit_->setFocus();
  // Escape or closing the window rejects the dialog, just like Cancel.
  if (exec() != QDialog::Accepted) return dlg::kCancel;
  ReadAnswer();
  return dlg::kOk;
}
