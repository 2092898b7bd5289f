/*
 * Builds the narrative's format toolbar and turns its widgets' signals into
 * cTextFormatControlsBase format requests. Build only creates and lays out the widgets. Bind
 * connects them once, using the cEventFilter object both as the connection context and as the
 * event filter on the colour pickers and the link popup. The result of every request goes through
 * Done, which restores the widgets from Attributes() on failure and shows a tooltip, then hands
 * the focus back to the editor widget through Activate. ShowAttributes pushes the caret's
 * attributes into the widgets through Show. colour_change_ lets a picker's colour signal count
 * only after the user pressed, typed or scrolled on that picker.
 */
#include "narrative/qt/TextFormatControls.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/Modules.h"
#include "narrative/qt/QtColourCombo.h"
#include "narrative/qt/QtTextEditWidget.h"

GB_MODULE(TextFormatControls)

namespace {

// The sizes listed in the size box; any other size from 1 to kLargestTypedSize can be typed and is
// checked by the validator and OnSize.
constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 36, 48, 60, 72};
constexpr double kLargestTypedSize = 999;

// An auto-raised tool button, parented to `parent`, whose Latin-1 `name` becomes its object name.
QToolButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& tip, bool checkable) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setToolTip(tip);
  button->setCheckable(checkable);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

// Passes every filtered event to the owner's FilterEvent; since it is also the context of every
// connection, destroying it cuts them all.
class cTextFormatControls::cEventFilter : public QObject {
 public:
  explicit cEventFilter(cTextFormatControls& owner) : owner_(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return owner_.FilterEvent(watched, event); }

 private:
  cTextFormatControls& owner_;
};

// filter_ is made in the initializer list, before Build, so it exists for Bind and the destructor.
cTextFormatControls::cTextFormatControls(QWidget* parent) : filter_(std::make_unique<cEventFilter>(*this)) {
  Build(parent);
  UpdateDebugName();
}

cTextFormatControls::~cTextFormatControls() {
  // When the editor belonged to a widget that Qt has already destroyed, ForgetEditor is used
  // instead of Attach(nullptr), which would go to that editor.
  if (via_widget_ && editor_widget_.isNull()) {
    ForgetEditor();
  } else {
    (void)cTextFormatControlsBase::Attach(nullptr);
  }
  filter_.reset();  // no more signals or filtered events reach the controls
  // row_ is a QPointer: if a parent already deleted the row, data() is null and this delete does
  // nothing.
  delete row_.data();
}

void cTextFormatControls::Build(QWidget* parent) {
  row_ = new QWidget(parent);
  row_->setObjectName(QStringLiteral("TextFormatToolbar"));
  // The buttons on one line and the link popup under them, so that the toolbar asks for no more
  // width than the buttons (the Text tab shares the window's width with the picture).
  auto* rows = new QVBoxLayout(row_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(2);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(2);
  rows->addLayout(buttons);

  font_name_ = new QComboBox(row_);
  font_name_->setObjectName(QStringLiteral("FontName"));
  font_name_->setToolTip(QObject::tr("Font"));
  font_name_->addItems(QFontDatabase::families());
  // The box's width comes from a minimum of 6 characters, not from the longest family name.
  font_name_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  font_name_->setMinimumContentsLength(6);
  buttons->addWidget(font_name_);

  font_size_ = new QComboBox(row_);
  font_size_->setObjectName(QStringLiteral("FontSize"));
  font_size_->setToolTip(QObject::tr("Font size in points: choose one or type it and press Enter"));
  font_size_->setEditable(true);
  // NoInsert keeps typed sizes out of the list; the validator accepts 1 to 999 with one decimal.
  font_size_->setInsertPolicy(QComboBox::NoInsert);
  for (int size : kFontSizes) font_size_->addItem(QString::number(size));
  font_size_->setValidator(new QDoubleValidator(1, kLargestTypedSize, 1, font_size_));
  font_size_->setMinimumContentsLength(3);
  buttons->addWidget(font_size_);

  bold_ = Button(row_, "CornerButtonBold", QStringLiteral("B"), QObject::tr("Bold"), true);
  QFont bold_font = bold_->font();
  bold_font.setBold(true);
  bold_->setFont(bold_font);
  buttons->addWidget(bold_);
  italic_ = Button(row_, "CornerButtonItalic", QStringLiteral("i"), QObject::tr("Italic"), true);
  QFont italic_font = italic_->font();
  italic_font.setItalic(true);
  italic_->setFont(italic_font);
  buttons->addWidget(italic_);

  foreground_ = new cQtColourCombo(row_);
  foreground_->setObjectName(QStringLiteral("ColorButtonForeground"));
  foreground_->setToolTip(QObject::tr("Text colour"));
  // Text starts as opaque black in ARGB; the background starts at 0, which OnColour turns into
  // kNoColour.
  foreground_->SetColour(0xFF000000u);
  buttons->addWidget(foreground_);
  background_ = new cQtColourCombo(row_);
  background_->setObjectName(QStringLiteral("ColorButtonBackground"));
  background_->setToolTip(QObject::tr("Background colour"));
  background_->SetColour(0);
  buttons->addWidget(background_);

  // Not checkable: a click only opens the popup for a new link.
  link_ = Button(row_, "CornerButtonLink", QStringLiteral("WWW"), QObject::tr("Make a link"), false);
  buttons->addWidget(link_);
  centre_ = Button(row_, "CornerButtonCenter", QStringLiteral("->xxx<-"), QObject::tr("Centre"), true);
  buttons->addWidget(centre_);

  popup_ = new QFrame(row_);
  popup_->setObjectName(QStringLiteral("RectangleHyperlink"));
  popup_->setFrameShape(QFrame::StyledPanel);
  auto* line = new QHBoxLayout(popup_);
  line->setContentsMargins(4, 2, 4, 2);
  line->addWidget(new QLabel(QObject::tr("Edit the link"), popup_));
  link_edit_ = new QLineEdit(popup_);
  link_edit_->setObjectName(QStringLiteral("EditHyperlink"));
  link_edit_->setPlaceholderText(QObject::tr("https://... or a photo's file name"));
  link_edit_->setToolTip(QObject::tr("Where the link leads: a web address or a photo"));
  line->addWidget(link_edit_, 1);
  link_ok_ = new QPushButton(QStringLiteral("OK"), popup_);
  link_ok_->setObjectName(QStringLiteral("ButtonHyperlinkOK"));
  line->addWidget(link_ok_);
  link_cancel_ = new QPushButton(QStringLiteral("Cancel"), popup_);
  link_cancel_->setObjectName(QStringLiteral("ButtonHyperlinkCancel"));
  line->addWidget(link_cancel_);
  // The stretch keeps the buttons packed to the left.
  buttons->addStretch(1);
  // Opening it shortens the editor below, which keeps its selection over the new layout.
  rows->addWidget(popup_);
  popup_->hide();
}

i32 cTextFormatControls::Bind() {
  // A second call fails with rc::kFail, so no connection is ever made twice.
  if (bound_) return rc::kFail;
  bound_ = true;
  popup_->hide();
  QObject* context = filter_.get();
  QObject::connect(link_, &QToolButton::clicked, context, [this] {
    // A new link: the link-edit flag stays as it is.
    link_edit_->clear();
    popup_->show();
    link_edit_->setFocus(Qt::OtherFocusReason);
    link_edit_->deselect();
  });
  QObject::connect(link_ok_, &QPushButton::clicked, context, [this] { OnLinkOk(); });
  QObject::connect(link_edit_, &QLineEdit::returnPressed, context, [this] { OnLinkOk(); });
  QObject::connect(link_cancel_, &QPushButton::clicked, context, [this] { CloseLinkEditor(); });
  // textActivated comes only from a user's choice, and Show also blocks the combos' signals, so
  // setting the family in code sends no request.
  QObject::connect(font_name_, &QComboBox::textActivated, context,
                   [this](const QString& family) { Done(SetFamily(family.toStdU16String()), font_name_); });
  QObject::connect(font_size_, &QComboBox::textActivated, context, [this] { OnSize(); });
  // Picking from the list and pressing Enter after typing both go to OnSize.
  QObject::connect(font_size_->lineEdit(), &QLineEdit::returnPressed, context, [this] { OnSize(); });
  // clicked carries the button's new checked state, which becomes the requested value.
  QObject::connect(bold_, &QToolButton::clicked, context, [this](bool on) { Done(SetBold(on), bold_); });
  QObject::connect(italic_, &QToolButton::clicked, context, [this](bool on) { Done(SetItalic(on), italic_); });
  QObject::connect(centre_, &QToolButton::clicked, context, [this](bool on) { Done(SetCentred(on), centre_); });
  QObject::connect(foreground_, &cQtColourCombo::ColourChosen, context, [this](u32 argb) { OnColour(true, argb); });
  QObject::connect(background_, &cQtColourCombo::ColourChosen, context, [this](u32 argb) { OnColour(false, argb); });
  for (QObject* watched :
       {static_cast<QObject*>(foreground_), static_cast<QObject*>(background_), static_cast<QObject*>(popup_)}) {
    watched->installEventFilter(filter_.get());
  }
  return rc::kOk;
}

i32 cTextFormatControls::Attach(cQtTextEditWidget& editor) {
  // The widget's engine is attached first, and only then is the widget recorded; the base result
  // is passed back unchanged.
  const i32 result = cTextFormatControlsBase::Attach(&editor.Editor());
  editor_widget_ = &editor;
  via_widget_ = true;
  return result;
}

i32 cTextFormatControls::Attach(cTextEditBase* editor) {
  // If another engine, or none, replaces the widget's engine, the widget is dropped, so Activate
  // no longer focuses it; re-attaching the same engine keeps the widget.
  if (editor_widget_ != nullptr && editor != &editor_widget_->Editor()) {
    editor_widget_ = nullptr;
    via_widget_ = false;
  }
  return cTextFormatControlsBase::Attach(editor);
}

i32 cTextFormatControls::OpenLinkEditor(const std::u16string& link) {
  (void)cTextFormatControlsBase::OpenLinkEditor(link);
  link_edit_->setText(QString::fromStdU16String(link));
  popup_->show();
  link_edit_->setFocus(Qt::OtherFocusReason);
  link_edit_->selectAll();
  return rc::kOk;
}

i32 cTextFormatControls::ShowAttributes(const cTextEmbeddedData& tag) {
  (void)cTextFormatControlsBase::ShowAttributes(tag);
  // Cleared before Show sets the pickers, so any ColourChosen they send is ignored by OnColour.
  colour_change_ = false;
  Show(tag.Set());
  return rc::kOk;
}

void cTextFormatControls::Show(const sAttributes& attributes) {
  const QSignalBlocker block_name(font_name_);
  const QSignalBlocker block_size(font_size_);
  // setChecked does not emit clicked, so these buttons need no signal blocker.
  bold_->setChecked((attributes.font.style & sFont::kBold) != 0);
  italic_->setChecked((attributes.font.style & sFont::kItalic) != 0);
  centre_->setChecked(attributes.alignment == sAttributes::kAlignCenter);
  foreground_->SetColour(attributes.font.foreground);
  background_->SetColour(attributes.font.background);
  const QString family = QString::fromStdU16String(attributes.font.family);
  if (!family.isEmpty()) {
    // A family this system lacks is still the narrative's: it is listed, not replaced.
    int index = font_name_->findText(family, Qt::MatchFixedString);
    if (index < 0) {
      font_name_->insertItem(0, family);
      index = 0;
    }
    font_name_->setCurrentIndex(index);
  }
  // A size of 0 or less leaves the size field empty.
  font_size_->setEditText(attributes.font.size > 0 ? QString::number(attributes.font.size) : QString());
}

i32 cTextFormatControls::Activate() {
  // Without an editor widget there is nothing to focus, and this still answers kOk.
  if (editor_widget_ == nullptr) return rc::kOk;
  // After a dialog (the colour chooser) the window may not be active yet: typing goes on here.
  if (!editor_widget_->isActiveWindow()) editor_widget_->activateWindow();
  editor_widget_->setFocus(Qt::OtherFocusReason);
  return rc::kOk;
}

bool cTextFormatControls::IsActive() const { return editor_widget_ == nullptr || editor_widget_->hasFocus(); }

void cTextFormatControls::Done(i32 result, QWidget* source) {
  if (Failed(result)) {
    // Nothing changed: the widgets go back to what the text has at the caret.
    colour_change_ = false;
    Show(Attributes());
    // The message depends on whether any editor is attached at all.
    const QString why = Editor() == nullptr ? QObject::tr("No text to format: the narrative is not open.")
                                            : QObject::tr("Nothing was changed: select the text to format first.");
    // The tooltip appears just under the source widget's bottom-left corner.
    QToolTip::showText(source->mapToGlobal(QPoint(0, source->height())), why, source);
  }
  Activate();
}

void cTextFormatControls::OnSize() {
  const QString text = font_size_->currentText().trimmed();
  bool ok = false;
  // The user's locale is tried first, so "10,5" works where the comma is the decimal mark; "10.5"
  // in C form is the fallback.
  double size = QLocale().toDouble(text, &ok);
  if (!ok) size = text.toDouble(&ok);
  // The range is checked again here, since the text can reach this point in states the validator
  // still lets the user type.
  if (!ok || size < 1 || size > kLargestTypedSize) {
    QToolTip::showText(font_size_->mapToGlobal(QPoint(0, font_size_->height())),
                       QObject::tr("Not a font size: type a number of points from 1 to 999."), font_size_);
    Show(Attributes());
    return;
  }
  // Rounded to whole points: 10.5 becomes 11.
  Done(SetSize(static_cast<i32>(std::lround(size))), font_size_);
}

void cTextFormatControls::OnColour(bool foreground, u32 argb) {
  if (!colour_change_) return;  // only a change the user started on the picker
  colour_change_ = false;
  // The picker's 0 becomes kNoColour, clearing that colour on the selection.
  const u32 colour = argb == 0 ? kNoColour : argb;
  Done(foreground ? SetForeground(colour) : SetBackground(colour), foreground ? foreground_ : background_);
}

void cTextFormatControls::OnLinkOk() {
  const QString target = link_edit_->text().trimmed();
  // An empty target keeps the popup open.
  if (target.isEmpty()) {
    QToolTip::showText(link_edit_->mapToGlobal(QPoint(0, link_edit_->height())),
                       QObject::tr("Type where the link leads, or press Cancel."), link_edit_);
    return;
  }
  // Read before SetLink, so the result below is judged against the state of the link edit as it
  // was when OK was pressed.
  const bool editing = LinkEditPending();
  const i32 result = SetLink(target.toStdU16String());
  popup_->hide();
  // When an existing link being edited can no longer be found, this message replaces Done's
  // generic one; the widgets are not reset, but the focus still goes back to the editor.
  if (editing && result == rc::kNotFound) {
    QToolTip::showText(link_->mapToGlobal(QPoint(0, link_->height())),
                       QObject::tr("The link was not changed: it is no longer under the pointer. Open it again "
                                   "with \"Edit hyperlink\"."),
                       link_);
    Activate();
    return;
  }
  Done(result, link_);
}

void cTextFormatControls::CloseLinkEditor() {
  popup_->hide();
  Activate();
}

bool cTextFormatControls::FilterEvent(QObject* watched, QEvent* event) {
  // In the popup only Escape is handled, and it is consumed; every other event passes on.
  if (watched == popup_) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      CloseLinkEditor();
      return true;
    }
    return false;
  }
  // The user is at a colour picker: the change that follows is theirs.
  switch (event->type()) {
    // These events only set the flag; they are never consumed, so the picker still receives them.
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      colour_change_ = true;
      break;
    default:
      break;
  }
  return false;
}
