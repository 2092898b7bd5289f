#pragma once
// cVisibleObject: a visible object that can ask the user: the message box and the three questions,
// each also with a callback that receives the answer. The root visible object of the main window is
// one; it is also the error reporter's popup target (cMessageTarget). The boxes are shown by the
// object's own platform object, else by the root's; without either nothing is shown and the
// answer is 2. Also keeps the last dialog result (2 while a question is pending) and whether a
// gesture is in progress. UI thread only.
#include "foundation/MessageTarget.h"
#include "visual/VisibleBase.h"

class cVisibleObject : public cVisibleBase, public cMessageTarget {
 public:
  static constexpr u32 kClassId = 0xb00001;

  explicit cVisibleObject(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr);

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"VisibleObject"; }

  // One box: the title, two line breaks ("\r\n" twice) and the text. Answers 7 (OK) or 2.
  i32 ShowMessage(const std::u16string& title, const std::u16string& text) override;
  // Yes / No, default Yes. Answers the dialog result.
  virtual i32 AskYesNo(const std::u16string& text);
  // Yes / No / Cancel / No to all / Yes to all, default Yes.
  virtual i32 AskYesNoCancel(const std::u16string& text);
  // OK / Cancel, default OK.
  virtual i32 AskOkCancel(const std::u16string& text);
  // A one-line text: `value` is the prefilled text and, when the answer is 7 (OK), the entered one.
  // Answers 7, 8 (Cancel) or 2 (no window, or the box was closed).
  virtual i32 AskText(const std::u16string& prompt, std::u16string& value);
  // A lower layer's question (cMessageTarget): AskYesNo or AskYesNoCancel.
  i32 AskQuestion(const std::u16string& text, eQuestion question) override;
  // The same, delivering the result to `fn` and restoring the default dialog callback afterwards.
  i32 AskYesNo(const std::u16string& text, tDialogResultFn fn, void* context);
  i32 AskYesNoCancel(const std::u16string& text, tDialogResultFn fn, void* context);
  i32 AskOkCancel(const std::u16string& text, tDialogResultFn fn, void* context);

  i32 LastDialogResult() const { return last_result_; }
  // The own dialog handler keeps the answer.
  i32 OnDialogResult(i32 result) override;

  bool GestureInProgress() const { return gesture_running_; }
  i32 ZoomBegin(f64 distance) override;
  i32 ZoomEnd() override;
  i32 PanBegin(sPoint at) override;
  i32 PanEnd() override;

  // The box text ShowMessage shows.
  static std::u16string MessageText(const std::u16string& title, const std::u16string& text);

 protected:
  // Asks through the platform and delivers the answer to the dialog callback.
  i32 Ask(eDialogKind kind, const std::u16string& text);
  i32 AskWith(eDialogKind kind, const std::u16string& text, tDialogResultFn fn, void* context);
  cPlatformObject* DialogPlatform() const;

 private:
  i32 last_result_ = dlg::kNone;
  bool gesture_running_ = false;
};
