#pragma once
// cSubString: a scanning cursor over a text it does not own (position, mark, flags).
// cStringBuf: the same cursor over a growable buffer it owns (room for 150 characters at first,
// growing by 400), which also produces UTF-8. Reading past the end answers 0, never fails.
#include <string>
#include <string_view>

#include "foundation/BaseDefs.h"

class cSubString {
 public:
  static constexpr u32 kSkipped = 1;  // at least one character was skipped
  static constexpr u32 kStopped = 2;  // the scan stopped on a wanted character
  struct sState {
    size_t position, mark, taken;
    u32 flags;
  };

  cSubString() = default;
  cSubString(const char16_t* text, size_t length) : text_(text), length_(length) {}
  explicit cSubString(std::u16string_view text) : text_(text.data()), length_(text.size()) {}
  virtual ~cSubString() = default;

  // Each scan sets the mark where it starts and answers the number of characters it passed.
  size_t SkipBlanks();
  size_t SkipWhite();
  size_t SkipWhiteAndCommas();
  size_t SkipLineEnds();
  size_t SkipTo(char16_t ch);
  size_t SkipToAny(std::u16string_view set);
  char16_t Next();
  char16_t Peek(size_t n = 0) const;
  // 0, or 0x80000000 when no number was read.
  [[nodiscard]] i32 ReadDouble(double& out);
  [[nodiscard]] i32 ReadInt(i64& out, int base = 10);
  void TakeSinceLast(std::u16string& out);
  void TakeFromMark(std::u16string& out) const;
  void SetPosition(size_t n);
  void Move(i64 d);
  void Save(sState& state) const { state = {position_, mark_, taken_, flags_}; }
  void Restore(const sState& state);
  void Describe(std::u16string& out) const;

  size_t Position() const { return position_; }
  size_t Mark() const { return mark_; }
  u32 Flags() const { return flags_; }
  size_t Length() const { return length_; }
  bool AtEnd() const { return position_ >= length_; }
  const char16_t* Text() const { return text_; }
  std::u16string_view View() const { return {text_, length_}; }

 protected:
  const char16_t* text_ = nullptr;
  size_t length_ = 0;
  size_t position_ = 0;
  size_t mark_ = 0;
  size_t taken_ = 0;
  u32 flags_ = 0;
};

class cStringBuf : public cSubString {
 public:
  static constexpr size_t kInitialCapacity = 150;
  static constexpr size_t kGrowth = 400;

  cStringBuf();
  cStringBuf(const cStringBuf&) = delete;
  cStringBuf& operator=(const cStringBuf&) = delete;

  void Assign(const char16_t* text, size_t length);
  void Append(char16_t ch);
  void Append(const char16_t* text, size_t count);
  void Append(std::u16string_view text) { Append(text.data(), text.size()); }
  void AppendNarrow(std::string_view text);
  // In-place edits of the content; positions past the end are clipped to it. The cursor (position,
  // mark) stays where it was, within the content.
  void SetAt(size_t index, char16_t ch);
  void Insert(size_t at, std::u16string_view text);
  void Erase(size_t at, size_t count);
  void KeepAlphanumeric();
  void ToUpper();
  // Replaces the buffer by its UTF-8 encoding and answers it (empty when the buffer is empty).
  std::string ToUtf8();
  size_t Capacity() const { return buffer_.capacity(); }
  std::u16string_view Content() const { return {buffer_.data(), buffer_.size()}; }

 private:
  void Sync() {
    text_ = buffer_.data();
    length_ = buffer_.size();
  }
  // Makes room for `needed` characters: at least kGrowth more than the capacity (the library may
  // give more, so long texts do not reallocate linearly often).
  void Reserve(size_t needed);
  // After the content shrank or was replaced: the cursor stays inside it.
  void ClampCursor();
  std::u16string buffer_;
};
