/*
 * Holds a caret or selection end as a line, an index and an x, and rebuilds all three from a
 * buffer index once the lines have been rebuilt. IsValid checks the line against the owner's live
 * list before anything reads it.
 */
#include "narrative/view/TextLineMarker.h"

#include <algorithm>

#include "foundation/Modules.h"
#include "narrative/view/TextLineBase.h"
#include "narrative/view/TextLines.h"

GB_MODULE(TextLineMarker)

cTextLineMarker::cTextLineMarker(cTextLines& owner) : owner_(&owner), line_(owner.LineAt(0)) { UpdateDebugName(); }

bool cTextLineMarker::IsValid() const { return owner_->IsLive(line_); }

void cTextLineMarker::Set(cTextLineBase* line, size_t index, i32 x) {
  line_ = line;
  index_ = line != nullptr ? std::min(index, line->Length()) : 0;
  x_ = x;
}

size_t cTextLineMarker::Pointer() const { return IsValid() ? line_->PointerAt(index_) : 0; }

i32 cTextLineMarker::FromPointer(size_t pointer) {
  const auto& lines = owner_->Lines();
  // Going from the last line, the first line that starts at or before the pointer holds it. For
  // example, with lines starting at 0 and 40, pointer 52 lands on the second line at index 12.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    cTextLineBase& line = **it;
    if (line.First() > pointer) continue;
    line.MoveTo(pointer - line.First());
    const size_t index = line.Position();
    Set(&line, index, line.WidthUpTo(index, owner_->Zoom()));
    return rc::kOk;
  }
  return rc::kNotFound;
}

bool cTextLineMarker::Less(const cTextLineMarker& other) const {
  const i32 top = line_ != nullptr ? line_->Top() : 0;
  const i32 other_top = other.line_ != nullptr ? other.line_->Top() : 0;
  if (top != other_top) return top < other_top;
  return index_ < other.index_;
}

void cTextLineMarker::Clear() {
  line_ = nullptr;
  index_ = 0;
  x_ = 0;
}
