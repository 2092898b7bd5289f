#pragma once
// cDialogTextInput: the program's one-line text question ("TFormDialogTextInput", captioned
// "Glimmerbox"): the prompt given at creation above the edit "EditDialogTextInput", with "OK" and
// "Cancel". The value is put into the edit before the dialog shows and read back from it on OK,
// an empty line included (it clears what it answers, a marker's popup text for example).
// Owned by its Qt parent or its creator; UI thread only.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

class cDialogTextInput : public QDialog {
 public:
  cDialogTextInput(QWidget* parent, const QString& prompt);

  const QString& Prompt() const { return prompt_; }
  const QString& Value() const { return value_; }
  void SetValue(const QString& value) { value_ = value; }
  // The value becomes empty (the prompt stays).
  void Reset() { value_.clear(); }

  // Puts the value into the edit and the prompt into the label.
  void FillForm();
  // Takes the edit's text as the value.
  void ReadAnswer();
  // Fills the form and shows it modally: 7 (OK) with the edit's text as the value, or 8
  // (Cancel, Escape or the close box) with the value as it was.
  int Run();

 private:
  QString prompt_;
  QString value_;
  QLabel* label_ = nullptr;
  QLineEdit* edit_ = nullptr;
};
