#pragma once
// Shows the error reporter's popups as Qt message boxes, parented to the main window. Until the
// visible-object layer replaces it, this is the root object the error reporter talks to.
#include <QWidget>

#include "foundation/MessageTarget.h"

class cMessageBoxTarget : public cMessageTarget {
 public:
  explicit cMessageBoxTarget(QWidget* parent) : parent_(parent) {}
  // Answers 7 (OK) after the box closes, or the scripted answer in tests.
  i32 ShowMessage(const std::u16string& title, const std::u16string& text) override;

 private:
  QWidget* parent_;
};
