/*
 * Combines result codes: negative codes are ORed together and counted, and non-negative ones are
 * summed and clamped at the i32 maximum.
 */
#include "foundation/RetCode.h"

#include <limits>

i32 cRetCodeBase::AddError(i32 code) {
  if (code < 0) {
    SetCode(Code() | code);
    ++error_count_;
  }
  return Code();
}

i32 cRetCodeBase::Accumulate(i32 code) {
  if (code < 0) {
    AddError(code);
    ++error_count_;
  } else if (Code() >= 0) {
    const i64 sum = static_cast<i64>(Code()) + code;
    SetCode(sum > std::numeric_limits<i32>::max() ? std::numeric_limits<i32>::max() : static_cast<i32>(sum));
  }
  return Code();
}

i32 cRetCodeBase::CountIfFailed(i32 code) {
  if (code < 0) ++error_count_;
  return FailIfErrors();
}

i32 cRetCodeBase::Add(i32 code) {
  const i32 mine = Code();
  if (code < 0 && mine < 0) return AddError(code);
  // When exactly one of the two is negative, KeepWorst decides.
  if ((code < 0) != (mine < 0)) return KeepWorst(code);
  const i64 sum = static_cast<i64>(mine) + code;
  return SetCode(sum > std::numeric_limits<i32>::max() ? std::numeric_limits<i32>::max() : static_cast<i32>(sum));
}

#include "foundation/Modules.h"

GB_MODULE(RetCode)
