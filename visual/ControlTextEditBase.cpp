#include "visual/ControlTextEditBase.h"

#include "foundation/Modules.h"

GB_MODULE(ControlTextEditBase)

int cControlTextEditBase::LineCount() const {
  const std::u16string text = Text();
  if (text.empty()) return 0;
  int count = 1;
  for (char16_t c : text)
    if (c == u'\n') ++count;
  return count;
}

std::u16string cControlTextEditBase::Line(int index) const {
  const std::u16string text = Text();
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = text.find(u'\n', start);
    if (start == std::u16string::npos) return {};
    ++start;
  }
  if (start > text.size()) return {};
  size_t end = text.find(u'\n', start);
  if (end == std::u16string::npos) end = text.size();
  if (end > start && text[end - 1] == u'\r') --end;
  return text.substr(start, end - start);
}
