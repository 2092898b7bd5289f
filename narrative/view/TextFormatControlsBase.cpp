#include "narrative/view/TextFormatControlsBase.h"

#include "foundation/Modules.h"
#include "narrative/view/TextEditBase.h"

GB_MODULE(TextFormatControlsBase)

namespace {}  // namespace

cTextFormatControlsBase::cTextFormatControlsBase()
    : request_(cTextEmbeddedData::kBlockBegin, sAttributes::Nothing(), sAttributes::Nothing()) {
  ClearRequest();
  UpdateDebugName();
}

cTextFormatControlsBase::~cTextFormatControlsBase() = default;

i32 cTextFormatControlsBase::Attach(cTextEditBase* editor) {
  if (editor_ == editor) return rc::kOk;
  if (editor_ != nullptr) editor_->SetFormatControls(nullptr);
  editor_ = editor;
  link_edit_ = false;
  if (editor_ != nullptr) editor_->SetFormatControls(this);
  return rc::kOk;
}

i32 cTextFormatControlsBase::OpenLinkEditor(const std::u16string&) {
  link_edit_ = true;
  return rc::kOk;
}

i32 cTextFormatControlsBase::ShowAttributes(const cTextEmbeddedData& tag) {
  link_edit_ = false;
  attributes_ = tag.Set();
  return rc::kOk;
}

void cTextFormatControlsBase::ClearRequest() {
  request_.SetSaved(sAttributes::Nothing());
  request_.Set() = sAttributes::Nothing();
  request_.SetStyleBits(0, 0);
  request_.SetLink({});
}

i32 cTextFormatControlsBase::Submit() {
  link_edit_ = false;
  if (editor_ == nullptr) return rc::kNotFound;
  // An empty selection would leave an empty span behind; the editor ignores no selection at all.
  if (!editor_->HasSelection() || editor_->Anchor().Pointer() == editor_->SelectionEnd().Pointer()) {
    return rc::kNotFound;
  }
  editor_->ApplyFormat(request_);
  return rc::kOk;
}

i32 cTextFormatControlsBase::SetLink(const std::u16string& text) {
  if (text.empty()) return rc::kFail;  // a link to nowhere would only look like one
  if (link_edit_) {
    link_edit_ = false;
    if (editor_ == nullptr) return rc::kFail;
    if (editor_->LinkTag() == nullptr) return rc::kNotFound;
    editor_->SetLinkTarget(text);
    // The editor leaves its modified flag alone here, but the narrative did change and must be
    // saved with the photo.
    editor_->SetModified();
    return rc::kOk;
  }
  ClearRequest();
  request_.SetLink(text);
  request_.SetStyleBits(0, sFont::kHyperlink);
  return Submit();
}

i32 cTextFormatControlsBase::SetFamily(const std::u16string& name) {
  if (name.empty()) return rc::kFail;  // an empty family is "not set" to the editor
  ClearRequest();
  request_.Saved().font.family = name;
  request_.Set().font.family = name;
  return Submit();
}

i32 cTextFormatControlsBase::SetSize(i32 size) {
  if (size < 1) return rc::kFail;
  ClearRequest();
  request_.Saved().font.size = size;
  request_.Set().font.size = size;
  return Submit();
}

i32 cTextFormatControlsBase::SetBold(bool on) {
  ClearRequest();
  request_.SetStyleBits(on ? 0 : sFont::kBold, on ? sFont::kBold : 0);
  return Submit();
}

i32 cTextFormatControlsBase::SetItalic(bool on) {
  ClearRequest();
  request_.SetStyleBits(on ? 0 : sFont::kItalic, on ? sFont::kItalic : 0);
  return Submit();
}

i32 cTextFormatControlsBase::SetCentred(bool on) {
  ClearRequest();
  request_.Set().alignment = on ? sAttributes::kAlignCenter : sAttributes::kAlignLeft;
  return Submit();
}

i32 cTextFormatControlsBase::SetForeground(u32 colour) {
  if (colour == 0) return rc::kFail;  // 0 is "not set"; no colour is kNoColour
  ClearRequest();
  request_.Saved().font.foreground = colour;
  request_.Set().font.foreground = colour;
  return Submit();
}

i32 cTextFormatControlsBase::SetBackground(u32 colour) {
  if (colour == 0) return rc::kFail;  // 0 is "not set"; no colour is kNoColour
  ClearRequest();
  request_.Saved().font.background = colour;
  request_.Set().font.background = colour;
  return Submit();
}
