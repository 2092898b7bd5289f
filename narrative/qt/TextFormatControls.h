#pragma once
// cTextFormatControls: the narrative's format toolbar on Qt widgets. One row of pickers and
// buttons (font, size, bold, italic, text and background colour, link, centring) with the link
// popup under it, to be placed above the narrative editor. Each choice becomes a format request
// for the selected text (cTextFormatControlsBase); the attributes at the editor's caret are
// shown back in the widgets, and after every choice the keyboard focus returns to the editor so
// typing goes on. The controls own the row (deleted with them unless Qt deleted it first with a
// parent); the editor widget is not owned and may go first. UI thread only.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "narrative/view/TextFormatControlsBase.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;
class cQtColourCombo;
class cQtTextEditWidget;

class cTextFormatControls : public cTextFormatControlsBase {
 public:
  static constexpr u32 kClassId = 0xA03802;

  // Builds the widgets under `parent` (the row may be placed in a layout later); Bind connects them.
  explicit cTextFormatControls(QWidget* parent = nullptr);
  ~cTextFormatControls() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextFormatControls"; }

  // The toolbar row (with the link popup) to place above the editor.
  QWidget* Widget() const { return row_.data(); }
  // Serves the widget's editor and gives the keyboard focus back to the widget. Answers 0.
  i32 Attach(cQtTextEditWidget& editor);
  // Another editor, or none (nullptr): no widget to give the focus to.
  i32 Attach(cTextEditBase* editor) override;
  // Connects the widgets' events once; answers 0, or 0x80000000 when already bound.
  i32 Bind() override;
  i32 OpenLinkEditor(const std::u16string& link) override;
  i32 ShowAttributes(const cTextEmbeddedData& tag) override;
  // The editor widget takes the keyboard focus. Answers 0.
  i32 Activate() override;
  // Whether the editor widget has the keyboard focus; true without one.
  bool IsActive() const override;
  // On between a press on a colour picker and the colour change that follows it.
  bool ColourChangePending() const { return colour_change_; }

 private:
  class cEventFilter;

  void Build(QWidget* parent);
  // The widgets show `attributes` without sending requests.
  void Show(const sAttributes& attributes);
  // After a request from `source`: a refused one puts the widgets back and says why; either way
  // the editor gets the focus back.
  void Done(i32 result, QWidget* source);
  void OnSize();
  void OnColour(bool foreground, u32 argb);
  void OnLinkOk();
  void CloseLinkEditor();
  bool FilterEvent(QObject* watched, QEvent* event);

  QPointer<QWidget> row_;
  QComboBox* font_name_ = nullptr;
  QComboBox* font_size_ = nullptr;
  QToolButton* bold_ = nullptr;
  QToolButton* italic_ = nullptr;
  cQtColourCombo* foreground_ = nullptr;
  cQtColourCombo* background_ = nullptr;
  QToolButton* link_ = nullptr;
  QToolButton* centre_ = nullptr;
  QFrame* popup_ = nullptr;
  QLineEdit* link_edit_ = nullptr;
  QPushButton* link_ok_ = nullptr;
  QPushButton* link_cancel_ = nullptr;
  QPointer<cQtTextEditWidget> editor_widget_;
  bool via_widget_ = false;  // the editor is editor_widget_'s (and goes with it)
  // The context of the connections and the filter of the pickers' and the popup's events; it goes
  // with the controls, so no widget signal reaches them once they are destroyed.
  std::unique_ptr<cEventFilter> filter_;
  bool bound_ = false;
  bool colour_change_ = false;
};
