#pragma once
// Return codes: signed 32-bit; 0 and positive succeed (a positive value may carry a count),
// negative values fail. cRetCode keeps the last code of an object and combines results by fixed
// rules. Single-threaded like the rest of the program's objects.
#include "foundation/BaseDefs.h"

namespace rc {
constexpr i32 kOk = 0;
constexpr i32 Code(u32 v) { return static_cast<i32>(v); }
constexpr i32 kFail = Code(0x80000000u);
constexpr i32 kFailLeft = Code(0x80000001u);
constexpr i32 kFailRight = Code(0x80000002u);
constexpr i32 kFailAbove = Code(0x80000004u);
constexpr i32 kFailBelow = Code(0x80000008u);
constexpr i32 kInvalid = Code(0x900000e3u);
constexpr i32 kNotOpen = Code(0xa00000e0u);
constexpr i32 kFolderCancelled = Code(0xa00000e3u);
constexpr i32 kEndOfInput = Code(0xb00000e1u);
constexpr i32 kMissing = Code(0xb00000e2u);
constexpr i32 kWriteFailed = Code(0xb00000e4u);
constexpr i32 kInvalidFileName = Code(0xb00000e5u);
constexpr i32 kNotFound = Code(0xc00000e1u);
constexpr i32 kSegmentEnd = Code(0xd00000d8u);
constexpr i32 kSegmentScanEnd = Code(0xd00000d9u);
constexpr i32 kNotSupported = Code(0xd00000e0u);
constexpr i32 kNoMatch = Code(0xd00000e1u);
}  // namespace rc

// 0 for a true condition, the general failure for a false one.
constexpr i32 Ok(bool condition) { return condition ? rc::kOk : rc::kFail; }
constexpr i32 Worst(i32 a, i32 b) { return a < b ? a : b; }
constexpr bool Failed(i32 code) { return code < 0; }
constexpr bool Succeeded(i32 code) { return code >= 0; }

class cRetCodeBase {
 public:
  cRetCodeBase() = default;
  explicit cRetCodeBase(i32 code) : code_(code) {}
  virtual ~cRetCodeBase() = default;

  // The one operation a class changes: null objects answer a fixed failure whatever was stored.
  virtual i32 Code() const { return code_; }
  i32 SetCode(i32 code) {
    code_ = code;
    return code_;
  }
  i32 KeepWorst(i32 code) { return SetCode(Worst(Code(), code)); }
  // A failure ORs its bits into the stored code and counts one error.
  i32 AddError(i32 code);
  // Negative: as AddError, counted once more; otherwise the value adds to a successful code.
  i32 Accumulate(i32 code);
  i32 AddCondition(bool condition) { return SetCode(Code() | Ok(condition)); }
  bool IsFailed() const { return Code() < 0; }
  i32 FailIfErrors() { return AddError(error_count_ == 0 ? rc::kOk : rc::kFail); }
  i32 CountIfFailed(i32 code);
  // Two failures combine bits; one failure wins; two successes add, limited to the largest i32.
  i32 Add(i32 code);

  u32 ErrorCount() const { return error_count_; }
  friend void DecrementErrorCount(cRetCodeBase& r) {
    if (r.error_count_ > 0) --r.error_count_;
  }

 private:
  i32 code_ = 0;
  u32 error_count_ = 0;
};

class cRetCode : public cRetCodeBase {
 public:
  using cRetCodeBase::cRetCodeBase;
};

// Early return on failure keeps the happy path readable.
#define GB_RETURN_IF_FAILED(expr)  \
  do {                             \
    const i32 gb_rc_ = (expr);     \
    if (gb_rc_ < 0) return gb_rc_; \
  } while (0)
