#pragma once
// cTextFormatControlsBase: the narrative's format toolbar without its widgets. It turns a button
// or picker choice (bold, family, colour, link ...) into one format request, a block-begin tag it
// owns and reuses, and hands that to the attached editor, which wraps the selection in a span.
// The editor in turn shows it the attributes at the caret (ShowAttributes) and asks it to edit an
// existing link (OpenLinkEditor). The toolkit binding derives from it and keeps its widgets in
// step. The editor is not owned: detach (Attach(nullptr)) before destroying the controls while
// the editor lives on, or destroy the editor first (the controls never call it from their
// destructor).
// User-interface thread only.
#include <string>

#include "foundation/Attributes.h"
#include "foundation/ClassRoot.h"
#include "narrative/TextEmbeddedData.h"

class cTextEditBase;

class cTextFormatControlsBase : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0xA03801;
  // Colour values a request carries for "no colour": 0 in a request means "not set".
  static constexpr u32 kNoColour = 1;

  cTextFormatControlsBase();
  ~cTextFormatControlsBase() override;
  cTextFormatControlsBase(const cTextFormatControlsBase&) = delete;
  cTextFormatControlsBase& operator=(const cTextFormatControlsBase&) = delete;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextFormatControlsBase"; }

  // Remembers the editor and registers with it (unregisters from the previous one); nullptr
  // detaches. Answers 0.
  virtual i32 Attach(cTextEditBase* editor);
  // Connects the widgets' events; the base has none. Answers 0.
  virtual i32 Bind() { return rc::kOk; }
  // The editor's "Edit hyperlink": the next SetLink changes that link's target instead of making
  // a new link. Answers 0.
  virtual i32 OpenLinkEditor(const std::u16string& link);
  // The attributes at the caret, as a block-begin tag whose two sets are those attributes. Ends
  // a pending link edit and keeps the tag's set attributes. Answers 0.
  virtual i32 ShowAttributes(const cTextEmbeddedData& tag);
  // The request tag to the editor. 0xC00000E1 without an editor or without a selection (nothing
  // changes then), else 0.
  [[nodiscard]] virtual i32 Submit();
  // A new link over the selection, or, while a link edit is pending, that link's new target.
  // 0x80000000 for an empty link, or for an edit without an editor; 0xC00000E1 when the link
  // being edited is no longer known to the editor; else as Submit.
  [[nodiscard]] virtual i32 SetLink(const std::u16string& text);
  // These answer as Submit; an empty family, a size below 1 or a colour 0 is refused (0x80000000).
  [[nodiscard]] virtual i32 SetFamily(const std::u16string& name);
  [[nodiscard]] virtual i32 SetSize(i32 size);
  [[nodiscard]] virtual i32 SetBold(bool on);
  [[nodiscard]] virtual i32 SetItalic(bool on);
  // A paragraph over the selection, centred when on, else left-aligned.
  [[nodiscard]] virtual i32 SetCentred(bool on);
  // kNoColour removes the colour from the selection.
  [[nodiscard]] virtual i32 SetForeground(u32 colour);
  [[nodiscard]] virtual i32 SetBackground(u32 colour);
  // Gives the editor the keyboard focus; the base has no widgets. Answers 0.
  virtual i32 Activate() { return rc::kOk; }
  // Whether the editor has the keyboard focus (the editor draws its caret only then).
  virtual bool IsActive() const { return false; }

  cTextEditBase* Editor() const { return editor_; }
  bool LinkEditPending() const { return link_edit_; }
  // The attributes last shown.
  const sAttributes& Attributes() const { return attributes_; }
  const cTextEmbeddedData& Request() const { return request_; }

 protected:
  // Every field of both sets 0 or empty, both bit sets 0: a request that changes nothing yet.
  void ClearRequest();
  // The editor is gone: forget it without calling it.
  void ForgetEditor() {
    editor_ = nullptr;
    link_edit_ = false;
  }

 private:
  cTextEditBase* editor_ = nullptr;
  bool link_edit_ = false;
  sAttributes attributes_;
  cTextEmbeddedData request_;
};
