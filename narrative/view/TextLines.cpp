/*
 * Owns the laid-out lines in top-to-bottom order and answers, by address, whether a line pointer
 * is still one of them.
 */
#include "narrative/view/TextLines.h"

#include "foundation/Modules.h"
#include "narrative/view/TextLineBase.h"

GB_MODULE(TextLines)

cTextLines::cTextLines(cTagStringBuf& buffer, cTextMeasurer& measurer) : buffer_(&buffer), measurer_(&measurer) {}

cTextLines::~cTextLines() = default;

std::unique_ptr<cTextLineBase> cTextLines::NewLine() { return std::make_unique<cTextLineBase>(*this); }

cTextLineBase& cTextLines::AppendLine(std::unique_ptr<cTextLineBase> line) {
  lines_.push_back(std::move(line));
  return *lines_.back();
}

i64 cTextLines::LineNumber(const cTextLineBase* line) const {
  if (line == nullptr) return -1;
  // This is a linear search by address, so each IsLive costs one pass over the lines, and a line
  // freed by ClearLines is no longer found.
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].get() == line) return static_cast<i64>(i);
  }
  return -1;
}
