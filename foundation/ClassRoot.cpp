/*
 * Implements the shared base's naming, logging, callbacks and ordering, plus the ClassRoot module
 * with its error table and self-test. Message and Progress each build a log line from GetName,
 * write it to the debug log, then call the registered callback if one is set. Every comparison
 * goes through CompareBySortRule, which reads the rule through the stored pointer on each call, so
 * all objects sharing that pointer change order together when the value changes. DebugName keeps
 * GetName in a fixed buffer until UpdateDebugName marks it stale.
 */
#include "foundation/ClassRoot.h"

#include <algorithm>

#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

namespace {

// Messages are indexed by eError; the static_assert below stops the build if a message and an enum
// value are added out of step.
constexpr const char16_t* kMessages[] = {u"Unknown sort type", u"Invalid shared data", u"Invalid pointer", u"SelfTest"};
constexpr sErrorTable kErrors = MakeErrorTable(u"ClassRoot", kMessages);
enum eError : u32 { kErrUnknownSortType, kErrInvalidSharedData, kErrInvalidPointer, kErrSelfTest, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

class cClassRootModule : public cModules {
 public:
  // Constructing the module registers it; the global instance further down does this during static
  // initialisation.
  cClassRootModule() : cModules(u"ClassRoot") { Register(); }
  // Both arguments are ignored; answers 0 on success, otherwise whatever ReportError answers.
  i32 SelfTest(i32, i32) override {
    // Two objects of one class must compare equal by class id, and the null object must be invalid.
    cClassRoot a, b;
    const bool ok =
        a.IsEqual(b) && !a.IsLess(b) && !IsValid(NullClassRoot()) && IsValid(a) && NullClassRoot().Code() == rc::kFail;
    if (!ok) return ReportError(kErrors, kErrSelfTest);
    return 0;
  }
};
cClassRootModule gClassRootModule;

}  // namespace

// One static value, so every object built with a null rule pointer shares this address.
const i32* cClassRoot::SharedSortRule() {
  static const i32 rule = kSortByClassId;
  return &rule;
}

// A null rule is replaced here, so sort_rule_ is never null and CompareBySortRule can dereference
// it unchecked.
cClassRoot::cClassRoot(const i32* sortRule) : sort_rule_(sortRule ? sortRule : SharedSortRule()) { UpdateDebugName(); }

// The copy shares the same rule pointer rather than the value, and its debug name is rebuilt
// lazily instead of copying the buffer.
cClassRoot::cClassRoot(const cClassRoot& other) : cRetCode(other), sort_rule_(other.sort_rule_) { UpdateDebugName(); }

cClassRoot& cClassRoot::operator=(const cClassRoot& other) {
  cRetCode::operator=(other);
  sort_rule_ = other.sort_rule_;
  return *this;
}

i32 cClassRoot::GetName(std::u16string& out) const {
  out = ClassName();
  return static_cast<i32>(out.size());
}

const char16_t* cClassRoot::DebugName() const {
  if (debug_name_stale_) {
    std::u16string name;
    GetName(name);
    // Keeps at most kDebugNameSize - 1 = 38 code units so the terminator always fits; a 50-unit
    // name keeps its first 38.
    const size_t n = std::min<size_t>(name.size(), kDebugNameSize - 1);
    name.copy(debug_name_, n);
    debug_name_[n] = 0;
    debug_name_stale_ = false;
  }
  return debug_name_;
}

i32 cClassRoot::SetMessageCallback(tMessageFn fn, void* context) {
  message_.function = fn;
  message_.context = context;
  return 0;
}

i32 cClassRoot::ClearMessageCallback() {
  message_.Clear();
  return 0;
}

i32 cClassRoot::Message(const std::u16string& text) {
  std::u16string line;
  GetName(line);
  line += u": ";
  line += text;
  DebugLog().WriteLine(line);
  // The callback receives the bare text, not the name-prefixed log line, and its return value is
  // ignored.
  if (message_.IsSet()) message_.function(message_.context, this, text.c_str());
  return static_cast<i32>(text.size());
}

i32 cClassRoot::SetProgressCallback(tProgressFn fn, void* context) {
  progress_.function = fn;
  progress_.context = context;
  return 0;
}

i32 cClassRoot::ClearProgressCallback() {
  progress_.Clear();
  return 0;
}

i32 cClassRoot::Progress(i32 percent) {
  std::u16string line;
  GetName(line);
  line += u" percent: ";
  line += DecimalText(percent);
  DebugLog().WriteLine(line);
  if (progress_.IsSet()) progress_.function(progress_.context, this, percent);
  return 0;
}

int cClassRoot::CompareBySortRule(const cClassRoot& other) const {
  // Uses only operator<, so it serves integers and string views alike; string views compare code
  // unit by code unit.
  auto cmp = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
  switch (*sort_rule_) {
    case kSortByClassId:
      return cmp(ClassId(), other.ClassId());
    case kSortByAddress:
      return cmp(reinterpret_cast<uintptr_t>(this), reinterpret_cast<uintptr_t>(&other));
    case kSortByClassName:
      return cmp(std::u16string_view(ClassName()), std::u16string_view(other.ClassName()));
    case kSortBySize:
      return cmp(ObjectSize(), other.ObjectSize());
    default:
      // Reported on every call with an unknown rule; 2 makes both IsEqual and IsLess answer false.
      ReportError(kErrors, kErrUnknownSortType);
      return 2;
  }
}

bool cClassRoot::IsEqual(const cClassRoot& other) const { return CompareBySortRule(other) == 0; }

// Only -1 counts as less, so the error answer 2 is never less.
bool cClassRoot::IsLess(const cClassRoot& other) const { return CompareBySortRule(other) == -1; }

i32 cClassRoot::Describe(std::u16string& out) const {
  out = ClassName();
  return static_cast<i32>(out.size());
}

cNullClassRoot& NullClassRoot() {
  // Created on first call; IsValid compares addresses against this one instance.
  static cNullClassRoot instance;
  return instance;
}

bool IsValid(const cClassRoot* object) { return object != nullptr && object != &NullClassRoot(); }
