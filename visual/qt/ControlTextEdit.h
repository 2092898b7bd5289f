#pragma once
// The two bindings of cControlTextEditBase:
// - cControlTextMemo on a QPlainTextEdit (plain multi-line text; the user's edits are the change
//   event, the program's SetText raises none);
// - cControlTextFormat on a paint surface the control paints itself (the narrative editor): while
//   Paint runs, DrawText draws into the surface; measuring goes through the visible object.
// The framework controls are owned by their Qt parents. UI thread only.
#include <QPlainTextEdit>
#include <QPointer>

#include "visual/ControlTextEditBase.h"
#include "visual/qt/PaintSurface.h"

class cControlTextMemo : public cControlTextEditBase {
 public:
  static constexpr u32 kClassId = 0xb08002;
  cControlTextMemo(cVisibleBase* parent, QPlainTextEdit* memo);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextMemo"; }
  std::u16string Text() const override;
  i32 SetText(const std::u16string& text) override;
  bool IsReadOnly() const override;
  i32 SetReadOnly(bool on) override;

 private:
  QPointer<QPlainTextEdit> memo_;
  bool programmatic_ = false;
};

class cControlTextFormat : public cControlTextEditBase {
 public:
  static constexpr u32 kClassId = 0xb08001;
  cControlTextFormat(cVisibleBase* parent, cPaintSurface* surface);
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextFormat"; }

 private:
  QPointer<cPaintSurface> surface_;
};
