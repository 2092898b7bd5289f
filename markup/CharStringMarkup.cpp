// The two cCharString operations that store a string in a markup tree: the text is kept
// percent-encoded (strict), so any character survives the markup file unchanged.
#include "foundation/CharString.h"
#include "foundation/Modules.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupTag.h"

GB_MODULE(CharStringMarkup)

i32 cCharString::SaveToMarkup(cMarkupTag* tag, std::u16string_view path) const {
  if (!IsTag(tag)) return rc::kInvalid;
  cMarkupTag* target = tag;
  size_t start = 0;
  while (!path.empty() && start <= path.size()) {
    const size_t end = path.find(u'<', start);
    const std::u16string_view part = path.substr(start, end == std::u16string_view::npos ? end : end - start);
    target = target->FindOrCreate(part);
    if (!IsTag(target)) return rc::kInvalid;
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  target->SetText(PercentEncodeStrict(*this));
  return 0;
}

i32 cCharString::LoadFromMarkup(cMarkupTag* tag, std::u16string_view path) {
  clear();
  if (!IsTag(tag)) return rc::kInvalid;
  cMarkupTag* source = tag;
  if (!path.empty()) GB_RETURN_IF_FAILED(tag->FindPath(path, source));
  std::u16string decoded;
  PercentDecode(source->Text(), decoded);
  assign(decoded);
  return 0;
}
