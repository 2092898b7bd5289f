/*
 * Keeps a text's tag objects and their handles, and the buffer's tag operations. A handle is a
 * slot's index plus one, carried in the text as ESC, the handle's low half, its high half, then
 * SUB. TagAt decodes those characters and looks the handle up, so characters count as a tag only
 * with both delimiters and a live slot. AppendEndTag pairs an end with the innermost unpaired
 * begin before it. DestroyTagAt and ClearBuffer give tag objects up.
 */
#include "narrative/TagStringBuf.h"

#include <algorithm>
#include <iterator>

#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "narrative/FontMetrics.h"

GB_MODULE(TagStringBuf)

namespace {

constexpr const char16_t* kMessages[] = {u"The characters do not hold a formatting tag"};
constexpr sErrorTable kErrors = MakeErrorTable(u"TagStringBuf", kMessages);
enum eError : u32 { kErrNotATag, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

}  // namespace

// For example, handle 0x00020005 becomes ESC, 0x0005, 0x0002, SUB.
sEmbedded sEmbedded::Of(u32 handle) {
  sEmbedded e;
  e.chars[0] = kEsc;
  e.chars[1] = static_cast<char16_t>(handle & 0xFFFF);
  e.chars[2] = static_cast<char16_t>(handle >> 16);
  e.chars[3] = kSub;
  return e;
}

// Needs all four characters within `available`. Any malformed input answers 0, which Find rejects.
u32 sEmbedded::HandleAt(const char16_t* text, size_t available) {
  if (text == nullptr || available < static_cast<size_t>(kLength)) return 0;
  if (text[0] != kEsc || text[3] != kSub) return 0;
  return static_cast<u32>(text[1]) | (static_cast<u32>(text[2]) << 16);
}

// The handle is the slot count after the push, so the first tag gets 1.
u32 cTagTable::Add(std::unique_ptr<cTextEmbeddedData> tag) {
  slots_.push_back(std::move(tag));
  const u32 handle = static_cast<u32>(slots_.size());
  slots_.back()->SetHandle(handle);
  return handle;
}

cTextEmbeddedData* cTagTable::Find(u32 handle) const {
  // Handle 0 and handles beyond the slots are rejected; handle 3 is slot 2.
  if (handle == 0 || handle > slots_.size()) return nullptr;
  return slots_[handle - 1].get();
}

i32 cTagTable::Destroy(u32 handle) {
  if (Find(handle) == nullptr) return rc::kNotFound;
  // The slot is emptied, not erased, so later handles keep rising and are never reused.
  slots_[handle - 1].reset();
  return rc::kOk;
}

void cTagTable::Clear() { slots_.clear(); }

size_t cTagTable::LiveCount() const {
  size_t live = 0;
  for (const auto& slot : slots_) live += slot != nullptr;
  return live;
}

cTagStringBuf::~cTagStringBuf() = default;

sEmbedded cTagStringBuf::NewTag(i32 kind, const sAttributes& saved, const sAttributes& set, std::u16string link) {
  return sEmbedded::Of(tags_.Add(std::make_unique<cTextEmbeddedData>(kind, saved, set, std::move(link))));
}

cTextEmbeddedData* cTagStringBuf::TagAt(size_t index) const {
  if (index >= length_) return nullptr;
  // Passing the remaining length keeps a tag cut short at the end from being read past the text.
  return tags_.Find(sEmbedded::HandleAt(text_ + index, length_ - index));
}

i32 cTagStringBuf::AppendTag(std::u16string_view tag) {
  cTextEmbeddedData* data = tags_.Find(sEmbedded::HandleAt(tag.data(), tag.size()));
  if (data == nullptr) {
    ReportError(kErrors, kErrNotATag);
    return rc::kNotFound;
  }
  if (metrics_ != nullptr) {
    metrics_->MeasureFont(data->Saved().font);
    metrics_->MeasureFont(data->Set().font);
  }
  // HandleAt already checked that `tag` holds at least kLength characters.
  Append(tag.data(), sEmbedded::kLength);
  return rc::kOk;
}

i32 cTagStringBuf::AppendEndTag(std::u16string_view tag) {
  cTextEmbeddedData* end = tags_.Find(sEmbedded::HandleAt(tag.data(), tag.size()));
  if (end == nullptr || !end->IsEnd()) {
    ReportError(kErrors, kErrNotATag);
    return rc::kNotFound;
  }
  sState saved;
  Save(saved);
  cTextEmbeddedData* begin = nullptr;
  // A begin tag already paired belongs to a span closed earlier: the end closes the innermost
  // span of its kind still open.
  SetPosition(length_ == 0 ? 0 : length_ - 1);
  cTextEmbeddedData* found = nullptr;
  // Each begin tag already paired is skipped by moving to the character before its ESC. The search
  // stops at the start of the text.
  while (length_ > 0 && Succeeded(FindTagBackward(end->Kind() - 1, found))) {
    if (!found->IsPairedBegin()) {
      begin = found;
      break;
    }
    if (Position() == 0) break;
    SetPosition(Position() - 1);
  }
  // Position and mark are restored on both paths, found or not.
  Restore(saved);
  if (begin == nullptr) return rc::kNotFound;
  cTextEmbeddedData::Pair(*begin, *end);
  Append(tag.data(), sEmbedded::kLength);
  return rc::kOk;
}

i32 cTagStringBuf::ReadTagBackward(cTextEmbeddedData*& out) {
  // Needs a SUB inside the text with three characters before it for the ESC and the handle.
  if (position_ < 3 || position_ >= length_ || text_[position_] != sEmbedded::kSub) return rc::kNotFound;
  cTextEmbeddedData* tag = TagAt(position_ - 3);
  if (tag == nullptr) return rc::kNotFound;
  position_ -= 3;
  out = tag;
  return rc::kOk;
}

i32 cTagStringBuf::FindTagBackward(i32 kind, cTextEmbeddedData*& out) {
  if (length_ == 0) return rc::kNotFound;
  size_t sub = std::min(position_, length_ - 1);
  // At least three characters must precede `sub`, for the ESC and the two handle halves.
  while (sub >= 3) {
    cTextEmbeddedData* tag = text_[sub] == sEmbedded::kSub ? TagAt(sub - 3) : nullptr;
    if (tag == nullptr) {
      --sub;
      continue;
    }
    if (tag->Kind() == kind) {
      position_ = sub - 3;
      out = tag;
      return rc::kOk;
    }
    // The check before subtracting keeps `sub` from wrapping below zero.
    if (sub < 4) break;
    // Skipping the whole tag matters because a handle half can equal SUB (26) and must not be read
    // as another tag's end.
    sub -= 4;  // the whole tag: its reference characters are not text to look at
  }
  return rc::kNotFound;
}

i32 cTagStringBuf::DestroyTagAt(size_t index) {
  cTextEmbeddedData* tag = TagAt(index);
  if (tag == nullptr) return rc::kNotFound;
  GB_RETURN_IF_FAILED(tags_.Destroy(tag->Handle()));
  // With both handle halves zeroed, HandleAt answers 0, so the ESC and SUB that remain read as
  // text.
  SetAt(index + 1, 0);
  SetAt(index + 2, 0);
  return rc::kOk;
}

i32 cTagStringBuf::ClearBuffer() {
  i32 count = 0;
  // Counts each tag once, jumping over its other three characters.
  for (size_t i = 0; i < length_; ++i) {
    if (TagAt(i) != nullptr) {
      ++count;
      i += sEmbedded::kLength - 1;
    }
  }
  tags_.Clear();
  Assign(nullptr, 0);
  return count;
}
