#include "narrative/view/TextEditHtml.h"

#include "foundation/Modules.h"

GB_MODULE(TextEditHtml)

void cTextEditHtml::ClearText() {
  Buffer().SetAttributes(sAttributes{});
  cTextEditBase::ClearText();
}

i32 cTextEditHtml::Parse(std::u16string_view source, cTagStringBuf& buffer) {
  // Appended after what the buffer holds, under its attributes: a paste is read this way too.
  cMarkupTagHtml reader(buffer);
  (void)reader.Read(source);
  return static_cast<i32>(buffer.Length());
}

i32 cTextEditHtml::Reparse() {
  // A document without a body keeps the defaults, not what the previous narrative set.
  Buffer().SetAttributes(sAttributes{});
  return cTextEditBase::Reparse();
}

i32 cTextEditHtml::GetHtml(std::u16string& out) { return WriteNarrativeHtml(Buffer(), out); }

i32 cTextEditHtml::SetHtml(std::u16string_view html) {
  SetSource(html);
  const i32 result = Reparse();
  Relayout();
  ClearModified();
  ClearUndo();
  return result;
}

i32 cTextEditHtml::WriteNarrative(cMarkupTag& tag) {
  std::u16string html;
  (void)GetHtml(html);
  (void)WriteNarrativeElement(tag, html);
  ClearModified();
  return rc::kOk;
}

i32 cTextEditHtml::WriteHtmlElement(cMarkupTag& tag) {
  std::u16string html;
  (void)GetHtml(html);
  (void)::WriteHtmlElement(tag, html);
  ClearModified();
  return rc::kOk;
}

i32 cTextEditHtml::ReadNarrative(const cMarkupTag& tag) {
  std::u16string html;
  const i32 result = ReadNarrativeElement(tag, html);
  (void)SetHtml(html);
  return result < 0 ? result : rc::kOk;
}
