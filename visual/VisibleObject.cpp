#include "visual/VisibleObject.h"

#include "foundation/DebugLog.h"
#include "foundation/Modules.h"

GB_MODULE(VisibleObject)

cVisibleObject::cVisibleObject(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform)
    : cVisibleBase(parent, std::move(platform)) {
  UpdateDebugName();
}

std::u16string cVisibleObject::MessageText(const std::u16string& title, const std::u16string& text) {
  return title + u"\r\n\r\n" + text;
}

cPlatformObject* cVisibleObject::DialogPlatform() const {
  if (Platform()) return Platform();
  return Root()->Platform();
}

i32 cVisibleObject::ShowMessage(const std::u16string& title, const std::u16string& text) {
  const std::u16string shown = MessageText(title, text);
  cPlatformObject* platform = DialogPlatform();
  if (!platform) {
    DebugLog().WriteLine(u"Message: " + shown);
    return dlg::kNone;
  }
  return platform->ShowDialog(eDialogKind::kMessage, title, shown);
}

i32 cVisibleObject::Ask(eDialogKind kind, const std::u16string& text) {
  last_result_ = dlg::kNone;
  cPlatformObject* platform = DialogPlatform();
  const i32 result = platform ? platform->ShowDialog(kind, std::u16string(), text) : dlg::kNone;
  if (!platform) DebugLog().WriteLine(u"Question without a window: " + text);
  DeliverDialogResult(result);
  // The own handler may not be installed (a callback question); the object still knows the answer.
  last_result_ = result;
  return result;
}

i32 cVisibleObject::AskWith(eDialogKind kind, const std::u16string& text, tDialogResultFn fn, void* context) {
  SetDialogCallback(fn, context);
  const i32 result = Ask(kind, text);
  ClearDialogCallback();
  return result;
}

i32 cVisibleObject::AskText(const std::u16string& prompt, std::u16string& value) {
  last_result_ = dlg::kNone;
  cPlatformObject* platform = DialogPlatform();
  if (!platform) {
    DebugLog().WriteLine(u"Text input without a window: " + prompt);
    return dlg::kNone;
  }
  std::u16string entered = value;
  const i32 result = platform->AskText(prompt, entered);
  if (result == dlg::kOk) value = entered;
  last_result_ = result;
  return result;
}

i32 cVisibleObject::AskYesNo(const std::u16string& text) { return Ask(eDialogKind::kYesNo, text); }
i32 cVisibleObject::AskYesNoCancel(const std::u16string& text) { return Ask(eDialogKind::kYesNoCancel, text); }
i32 cVisibleObject::AskOkCancel(const std::u16string& text) { return Ask(eDialogKind::kOkCancel, text); }
i32 cVisibleObject::AskQuestion(const std::u16string& text, eQuestion question) {
  return question == eQuestion::kYesNo ? AskYesNo(text) : AskYesNoCancel(text);
}

i32 cVisibleObject::AskYesNo(const std::u16string& text, tDialogResultFn fn, void* context) {
  return AskWith(eDialogKind::kYesNo, text, fn, context);
}
i32 cVisibleObject::AskYesNoCancel(const std::u16string& text, tDialogResultFn fn, void* context) {
  return AskWith(eDialogKind::kYesNoCancel, text, fn, context);
}
i32 cVisibleObject::AskOkCancel(const std::u16string& text, tDialogResultFn fn, void* context) {
  return AskWith(eDialogKind::kOkCancel, text, fn, context);
}

i32 cVisibleObject::OnDialogResult(i32 result) {
  last_result_ = result;
  return 0;
}

i32 cVisibleObject::ZoomBegin(f64 distance) {
  gesture_running_ = true;
  return cVisibleBase::ZoomBegin(distance);
}

i32 cVisibleObject::ZoomEnd() {
  gesture_running_ = false;
  return cVisibleBase::ZoomEnd();
}

i32 cVisibleObject::PanBegin(sPoint at) {
  gesture_running_ = true;
  return cVisibleBase::PanBegin(at);
}

i32 cVisibleObject::PanEnd() {
  gesture_running_ = false;
  return cVisibleBase::PanEnd();
}
