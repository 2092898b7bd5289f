#include "visual/qt/ControlButton.h"

#include "foundation/Modules.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlButton)

cControlButton::cControlButton(cVisibleBase* parent, QPushButton* button)
    : cControlButtonBase(parent, std::make_unique<cQtPlatform>(button)), button_(button) {
  static_cast<cQtPlatform*>(Platform())->BindEvents(this);
  QObject::connect(button, &QPushButton::clicked, static_cast<cQtPlatform*>(Platform())->Context(),
                   [this] { Click(); });
  UpdateDebugName();
}

std::u16string cControlButton::Text() const { return button_ ? button_->text().toStdU16String() : u""; }

i32 cControlButton::SetText(const std::u16string& text) {
  cControlButtonBase::SetText(text);
  if (button_) button_->setText(QString::fromStdU16String(text));
  return 0;
}
