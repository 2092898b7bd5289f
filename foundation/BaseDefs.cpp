/*
 * Checks at start-up that the base types have the sizes and layout the program relies on.
 * RunChecks evaluates a fixed list in the order of kCheckNames and copies each name and result
 * into the caller's array. The module's self-test reports each failed check by its index, then
 * drives one callback through sCallback to confirm the context-first convention.
 */
#include "foundation/BaseDefs.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"

namespace {

// This order must match the results array in RunChecks: the same index picks a check's name there
// and its error message in the self-test.
constexpr const char16_t* kCheckNames[] = {
    u"Int size", u"Long long size", u"Float size",  u"Char size",    u"i8 size",       u"i16 size", u"i32 size",
    u"i64 size", u"f32 size",       u"size_t size", u"pointer size", u"ByteWordDword", u"platform", u"builder"};
constexpr sErrorTable kErrors = MakeErrorTable(u"BaseDefs", kCheckNames);
constexpr int kCheckCount = sizeof(kCheckNames) / sizeof(kCheckNames[0]);

// The callback convention: context first, then the arguments.
int AddRounded(void* context, int a, double b) {
  return *static_cast<int*>(context) + a + static_cast<int>(std::lround(b));
}

bool ByteWordDwordOverlays() {
  uByteWordDword v{};
  // Example: 0x04030201 stored little-endian puts 01 first, so the byte reads 0x01 and the word
  // reads 0x0201.
  v.dword = 0x04030201u;
  u8 first;
  std::memcpy(&first, &v, 1);
  // The readers assume the three members share their first byte (little-endian host).
  return sizeof(v) == 4 && v.byte == first && v.word == 0x0201 && first == 0x01;
}

class cBaseDefsModule : public cModules {
 public:
  cBaseDefsModule() : cModules(u"BaseDefs") { Register(); }
  i32 SelfTest(i32, i32) override {
    BaseDefs::sCheck checks[kCheckCount];
    const int n = BaseDefs::RunChecks(checks, kCheckCount);
    i32 result = 0;
    for (int i = 0; i < n; ++i) {
      if (!checks[i].passed) result = Worst(result, ReportError(kErrors, static_cast<u32>(i)) | rc::kFail);
    }
    sCallback<int (*)(void*, int, double)> cb{AddRounded, nullptr};
    int zero = 0;
    cb.context = &zero;
    // Context 0, a = 42 and lround(3.14) = 3, so the callback must answer 45.
    if (cb.function(cb.context, 42, 3.14) != 45) result = rc::kFail;
    return result;
  }
};
cBaseDefsModule gBaseDefsModule;

}  // namespace

namespace BaseDefs {

const char16_t* PlatformName() {
#if defined(__linux__)
  return u"Linux";
#else
  return u"Unknown";
#endif
}

const char16_t* BuilderName() {
#if defined(__clang__)
  return u"Clang";
#elif defined(__GNUC__)
  return u"GCC";
#else
  return u"Unknown";
#endif
}

int RunChecks(sCheck* out, int capacity) {
  const bool results[kCheckCount] = {
      sizeof(int) == 4,
      sizeof(long long) == 8,
      sizeof(float) == 4,
      sizeof(wchar) == 2,
      sizeof(i8) == 1,
      sizeof(i16) == 2,
      sizeof(i32) == 4,
      sizeof(i64) == 8,
      sizeof(f32) == 4,
      // 64-bit Linux: size_t and pointers are 8 bytes.
      sizeof(std::size_t) == 8,
      sizeof(void*) == 8,
      ByteWordDwordOverlays(),
      std::u16string_view(PlatformName()) == u"Linux",
      std::u16string_view(BuilderName()) != u"Unknown",
  };
  // A short array receives only the first `capacity` results, and the answer is how many were
  // written.
  const int n = capacity < kCheckCount ? capacity : kCheckCount;
  for (int i = 0; i < n; ++i) out[i] = sCheck{kCheckNames[i], results[i]};
  return n;
}

}  // namespace BaseDefs
