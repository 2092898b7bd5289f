#pragma once
// Fixed-width base types and the callback convention every subsystem uses.
// The BaseDefs module's self-test checks that the platform gives these types the sizes we rely on.
#include <cstddef>
#include <cstdint>

using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using f32 = float;
using f64 = double;
using wchar = char16_t;  // one UTF-16 code unit: all text in memory is UTF-16

// A callback is a function pointer with a context pointer; the context is passed first.
template <typename Fn>
struct sCallback {
  Fn function = nullptr;
  void* context = nullptr;
  bool IsSet() const { return function != nullptr; }
  void Clear() {
    function = nullptr;
    context = nullptr;
  }
};

// Overlays a byte, a word and a double word; the self-test checks the layout the binary readers assume.
union uByteWordDword {
  u8 byte;
  u16 word;
  u32 dword;
};

namespace BaseDefs {
// Runs the base-definition checks; returns 0 when all pass, else the index of the first failed check
// as a negative code. `failures` receives one name per failed check when given.
struct sCheck {
  const char16_t* name;
  bool passed;
};
// Fills `out` with the results of all checks in their fixed order; returns the number of checks.
int RunChecks(sCheck* out, int capacity);
const char16_t* PlatformName();
const char16_t* BuilderName();
}  // namespace BaseDefs
