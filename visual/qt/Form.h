#pragma once
// cForm: a window of the program (the dialogs derive from it) on a QWidget top-level window,
// usually a QDialog. The caption is the window title; ShowModal runs a QDialog and answers 7 for
// accepted and 8 for rejected, or takes the scripted responder's answer in tests. The window is
// owned by whoever created it. UI thread only.
#include <QPointer>
#include <QWidget>

#include "visual/FormBase.h"

class cForm : public cFormRoot {
 public:
  static constexpr u32 kClassId = 0xb0b002;
  cForm(cVisibleBase* parent, QWidget* window);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Form"; }

  std::u16string Caption() const override;
  i32 SetCaption(const std::u16string& caption) override;
  i32 Show() override;
  i32 ShowModal() override;
  i32 Close() override;
  QWidget* Window() const { return window_.data(); }

 private:
  QPointer<QWidget> window_;
};
