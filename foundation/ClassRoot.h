#pragma once
// cClassRoot: the common base of the program's classes. It carries the object's return code, its
// class identity (id and short name), a fixed-size debug name for post-mortem inspection, the
// shared sort rule used by the owning vectors, and the message and progress callbacks.
// cNullClassRoot is the null object handed out instead of a null pointer.
// User-interface thread only.
#include <string>

#include "foundation/RetCode.h"

class cClassRoot;

using tMessageFn = i32 (*)(void* context, cClassRoot* sender, const char16_t* text);
using tProgressFn = i32 (*)(void* context, cClassRoot* sender, i32 percent);

// The values of the shared sort rule.
enum eSortRule : i32 { kSortByClassId = 1, kSortByAddress = 2, kSortByClassName = 3, kSortBySize = 4 };

class cClassRoot : public cRetCode {
 public:
  static constexpr u32 kClassId = 0x100000;
  static constexpr u32 kFamilyMask = 0xfff00000u;
  static constexpr int kDebugNameSize = 39;

  // `sortRule` points at the one shared setting; nullptr means the program-wide one.
  explicit cClassRoot(const i32* sortRule = nullptr);
  cClassRoot(const cClassRoot& other);
  cClassRoot& operator=(const cClassRoot& other);
  ~cClassRoot() override = default;

  virtual u32 ClassId() const { return kClassId; }
  virtual const char16_t* ClassName() const { return u"ClassRoot"; }
  // Writes the object's name into `out` and returns its length.
  virtual i32 GetName(std::u16string& out) const;
  virtual i32 ObjectSize() const { return static_cast<i32>(sizeof(cClassRoot)); }
  virtual i32 BaseSize() const { return static_cast<i32>(sizeof(cRetCode)); }
  virtual u32 ClassFamily() const { return ClassId() & kFamilyMask; }

  virtual i32 SetMessageCallback(tMessageFn fn, void* context);
  virtual i32 ClearMessageCallback();
  // Logs "name: text" and calls the message callback; returns the text's length.
  virtual i32 Message(const std::u16string& text);
  virtual i32 SetProgressCallback(tProgressFn fn, void* context);
  virtual i32 ClearProgressCallback();
  // Logs "name percent: N" and calls the progress callback; returns 0.
  virtual i32 Progress(i32 percent);

  virtual bool IsEqual(const cClassRoot& other) const;
  virtual bool IsLess(const cClassRoot& other) const;
  virtual i32 Describe(std::u16string& out) const;

  // The object's name (at most 38 characters), worked out when first asked for after a change:
  // nodes are made by the hundred per photo and hardly any of them is ever named in a log.
  const char16_t* DebugName() const;

  // The program-wide sort rule setting (value 1; nothing changes it).
  static const i32* SharedSortRule();

 protected:
  // Every constructor in the class tree calls this after setting up its own part (and so does a
  // class whose name changes), so the next DebugName() names the most derived class constructed so
  // far: during construction the virtual name resolves to the class being built, as it did then.
  void UpdateDebugName() { debug_name_stale_ = true; }

 private:
  // Answers -1, 0 or 1 by the sort rule, or 2 for an unknown rule (reported once per call).
  int CompareBySortRule(const cClassRoot& other) const;

  const i32* sort_rule_;
  mutable char16_t debug_name_[kDebugNameSize] = {};
  mutable bool debug_name_stale_ = true;
  sCallback<tMessageFn> message_;
  sCallback<tProgressFn> progress_;
};

class cNullClassRoot final : public cClassRoot {
 public:
  cNullClassRoot() { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"NullClassRoot"; }
  // The null object always reports failure, whatever was stored.
  i32 Code() const override { return rc::kFail; }
};

cNullClassRoot& NullClassRoot();

// True when `object` is neither null nor the null object.
bool IsValid(const cClassRoot* object);
inline bool IsValid(const cClassRoot& object) { return IsValid(&object); }
