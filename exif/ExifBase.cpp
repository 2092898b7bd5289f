/*
 * Implements the base node of the EXIF tree: the defaults that entry, directory and segment kinds
 * override, and the tree operations they share. Questions about byte order, file, data, TIFF base
 * and layout plan are passed up the parent chain, and the topmost node answers a process-wide
 * default or an empty value. Containers expose their children through ChildList. Append,
 * InsertSorted and Detach move ownership into and out of that list, and the searches walk it
 * depth-first. A shared null node stands for "nothing", so lookups never answer a null pointer.
 */
#include "exif/ExifBase.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "foundation/BinaryFile.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

namespace {

// Error texts in eExifBaseError order; the static_assert keeps the enum and the table the same
// length.
constexpr const char16_t* kMessages[] = {u"IFD array error", u"__FirstClassRootId too small"};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifBase", kMessages);
static_assert(std::size(kMessages) == kExifBaseErrorCount);

// The object NullExifNode hands out. It answers an invalid code and leaves the default byte order
// alone, so a stray call through it changes no shared state.
class cExifNullNode final : public cExifBase {
 public:
  cExifNullNode() { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"ExifNullNode"; }
  i32 Code() const override { return rc::kInvalid; }
  // The shared node never takes part in a tree.
  bool SetByteOrder(bool) override { return DefaultByteOrder(); }
  i32 NextVisit() override { return 0; }
};

class cExifBaseModule : public cModules {
 public:
  cExifBaseModule() : cModules(u"ExifBase") {
    // Creates the shared null node when the module is set up, before any lookup needs it.
    NullExifNode();
    Register();
  }
  // The EXIF kind ids must lie above the class root's own id family.
  i32 SelfTest(i32, i32) override {
    if (exifkind::kNode <= cClassRoot::kClassId) return ReportError(kErrors, kExifBaseKindIdTooSmall);
    // Also checks that the null node reports the invalid code and that IsReal rejects it.
    return Ok(NullExifNode().Code() == rc::kInvalid && !IsReal(&NullExifNode()));
  }
};
cExifBaseModule gExifBaseModule;

// Starts little-endian; SetByteOrder on any node overwrites it for the whole process.
bool gDefaultLittle = true;

}  // namespace

cExifBase& NullExifNode() {
  static cExifBase* instance = new cExifNullNode();  // never deleted: handed out until the end
  return *instance;
}

bool IsReal(const cExifBase* node) { return node != nullptr && node != &NullExifNode(); }

bool DefaultByteOrder() { return gDefaultLittle; }
void SetDefaultByteOrder(bool little) { gDefaultLittle = little; }

bool AddToLayout(i32& running, u64 size) {
  // Capping the size at 2^40 keeps the 64-bit sum from overflowing. For example, running
  // 2147483000 plus 700 gives 2147483700, which is above 2147483647, so the answer is false and
  // running is unchanged. A negative running total also fails.
  const i64 total = static_cast<i64>(running) + static_cast<i64>(std::min<u64>(size, 1ull << 40));
  if (running < 0 || total > std::numeric_limits<i32>::max()) return false;
  running = static_cast<i32>(total);
  return true;
}

i32 WriteChecked(cBinaryFileBase& file, const void* bytes, u32 count) {
  // The check compares how far the position moved with the count, because Write can answer the
  // count even when the bytes did not arrive.
  const u32 before = file.Position();
  const i32 written = file.Write(bytes, count);
  if (written < 0) return written;
  return Ok(file.Position() - before == count);
}

i32 ReportExifBaseError(eExifBaseError index) { return ReportError(kErrors, index); }

void cExifBase::SetParent(cExifBase* parent) {
  // The shared null node never gets a parent, so no climb through it enters a tree.
  if (this == &NullExifNode()) return;
  parent_ = parent;
}

cExifBase* cExifBase::Root() {
  cExifBase* node = this;
  while (IsReal(node->parent_)) node = node->parent_;
  return node;
}

bool cExifBase::ByteOrder() const { return IsReal(parent_) ? parent_->ByteOrder() : DefaultByteOrder(); }

bool cExifBase::SetByteOrder(bool little) {
  const bool previous = ByteOrder();
  // The default changes first, then each ancestor is told, so a topmost node answering the default
  // reads the new value.
  SetDefaultByteOrder(little);
  if (IsReal(parent_)) parent_->SetByteOrder(little);
  return previous;
}

std::u16string cExifBase::FileName() const { return IsReal(parent_) ? parent_->FileName() : std::u16string(); }

cBinaryFileBase& cExifBase::File() const { return IsReal(parent_) ? parent_->File() : NoFile(); }

i32 cExifBase::ReadStart(cBinaryFileBase&) { return 0; }
i32 cExifBase::Read(cBinaryFileBase&) { return 0; }
i32 cExifBase::Decode(const u8*) { return 0; }
i32 cExifBase::SetBody(const u8*, u32) { return 0; }
i32 cExifBase::WriteEntry(cBinaryFileBase&) { return 0; }
i32 cExifBase::ReadHeader(cBinaryFileBase&) { return 0; }

cExifLayoutPlan* cExifBase::LayoutPlan() const { return IsReal(parent_) ? parent_->LayoutPlan() : nullptr; }

// Codes are OR-ed, so any negative child code leaves the sign bit set, while every child still
// runs.
i32 cExifBase::Layout(i32& running) {
  i32 result = 0;
  if (auto* list = ChildList())
    for (cExifBase* child : *list) result |= child->Layout(running);
  return result;
}

i32 cExifBase::Write(cBinaryFileBase& file) {
  if (auto* list = ChildList()) {
    for (cExifBase* child : *list) {
      // The position is recorded before the child writes, so it is where the child's bytes begin.
      child->SetFilePosition(static_cast<i32>(file.Position()));
      GB_RETURN_IF_FAILED(child->Write(file));
    }
  }
  return 0;
}

i32 cExifBase::CheckAfterRead() {
  i32 result = 0;
  if (auto* list = ChildList())
    for (cExifBase* child : *list) result |= child->CheckAfterRead();
  return result;
}

const u8* cExifBase::Data() const { return IsReal(parent_) ? parent_->Data() : nullptr; }
u32 cExifBase::DataSize() const { return IsReal(parent_) ? parent_->DataSize() : 0; }
// Without a parent, the TIFF base falls back to this node's own Data(), which is nullptr for a
// plain root.
const u8* cExifBase::TiffBase() const { return IsReal(parent_) ? parent_->TiffBase() : Data(); }
i32 cExifBase::TiffFilePosition() const { return IsReal(parent_) ? parent_->TiffFilePosition() : 0; }

i32 cExifBase::GetText(std::u16string& out) const {
  i32 value = 0;
  const i32 result = GetInt(value);
  // The default text is the integer in decimal, "0" when GetInt fails, and GetInt's code is
  // answered.
  out = DecimalText(value);
  return result;
}

i32 cExifBase::GetInt(i32& out) const {
  out = 0;
  return rc::kFail;
}

i32 cExifBase::GetUnsigned(u32& out) const {
  i32 value = 0;
  const i32 result = GetInt(value);
  out = static_cast<u32>(value);
  if (result < 0) return result;
  // A negative integer fails, while `out` still holds its bit pattern: -1 gives 4294967295.
  return value < 0 ? rc::kFail : result;
}

i32 cExifBase::GetDouble(double& out) const {
  i32 value = 0;
  const i32 result = GetInt(value);
  out = value;
  return result;
}

i32 cExifBase::SetBytes(const u8*, u32) { return rc::kFail; }

i32 cExifBase::SetText(const char* text) {
  if (text == nullptr) return rc::kFail;
  const size_t n = std::char_traits<char>::length(text);
  // The length plus its zero must fit in u32, hence the >= test.
  if (n >= std::numeric_limits<u32>::max()) return rc::kFail;
  return SetBytes(reinterpret_cast<const u8*>(text), static_cast<u32>(n + 1));
}

i32 cExifBase::SetText(const std::u16string&) { return rc::kFail; }

i32 cExifBase::SetInt(i32 value) {
  // Sixteen bytes hold any i32 in decimal: at most 11 characters and the zero.
  char text[16];
  std::snprintf(text, sizeof text, "%" PRId32, value);
  return SetText(text);
}

i32 cExifBase::SetUnsigned(u32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "%" PRIu32, value);
  return SetText(text);
}

i32 cExifBase::SetFloat(float value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", static_cast<double>(value));
  return SetText(text);
}

// The value is narrowed to float first, so precision beyond float is lost.
i32 cExifBase::SetDouble(double value) { return SetFloat(static_cast<float>(value)); }

i32 cExifBase::Append(cExifBase* child) {
  auto* list = ChildList();
  // The null node and the node itself are refused before the child's parent is changed.
  if (list == nullptr || !IsReal(child) || child == this) return rc::kFail;
  child->SetParent(this);
  list->Append(child);
  return 0;
}

i32 cExifBase::InsertSorted(cExifBase* child) {
  auto* list = ChildList();
  if (list == nullptr || !IsReal(child) || child == this) return rc::kFail;
  child->SetParent(this);
  for (int i = 0; i < list->Count(); ++i) {
    cExifBase* old = list->At(i);
    // A child of the same kind replaces the old one in place and the old one is deleted; inserting
    // 0x9003 into a directory that already holds 0x9003 keeps one entry.
    if (old->SameKind(*child)) {
      list->Set(i, child);
      delete old;
      return 0;
    }
    // The first old child the new one sorts before gives its slot; inserting 0x0110 into 0x010F,
    // 0x0132 puts it between them.
    if (child->SortsBefore(*old)) {
      list->Append(child);  // grow by one, then move into place
      list->Move(list->Count() - 1, i);
      return 0;
    }
  }
  list->Append(child);
  return 0;
}

i32 cExifBase::NextVisit() {
  cExifBase* root = Root();
  // The counter lives on the root and stops at the i32 maximum instead of wrapping.
  if (root->visit_count_ < std::numeric_limits<i32>::max()) ++root->visit_count_;
  return root->visit_count_;
}

cExifBase* cExifBase::Detach(cExifBase* child) {
  auto* list = ChildList();
  // A node that is not in the list yields the null node and stays with its owner; a removed one
  // loses its parent, so upward lookups stop at it.
  if (list == nullptr || !IsReal(child)) return &NullExifNode();
  cExifBase* taken = list->Remove(child);
  if (!IsReal(taken)) return &NullExifNode();
  taken->SetParent(nullptr);
  return taken;
}

cExifBase* cExifBase::DetachSelf() { return IsReal(parent_) ? parent_->Detach(this) : &NullExifNode(); }

i32 cExifBase::ChildCount() const {
  auto* list = ChildList();
  return list ? list->Count() : 0;
}

i32 cExifBase::Child(i32 index, cExifBase*& out) const {
  auto* list = ChildList();
  if (list == nullptr || index < 0 || index >= list->Count()) {
    out = &NullExifNode();
    return rc::kFail;
  }
  out = list->At(index);
  return 0;
}

i32 cExifBase::FindById(u32 kindId, cExifBase*& out) const {
  if (auto* list = ChildList()) {
    for (cExifBase* child : *list) {
      if (child->KindId() == kindId) {
        out = child;
        return 0;
      }
      // Pre-order: each child is tested before its own subtree, and the first match in child order
      // wins.
      if (child->FindById(kindId, out) == 0) return 0;
    }
  }
  // Set on every miss, so failing recursive calls leave `out` as the null node.
  out = &NullExifNode();
  return rc::kFail;
}

i32 cExifBase::FindByName(std::u16string_view name, cExifBase*& out) const {
  if (auto* list = ChildList()) {
    for (cExifBase* child : *list) {
      if (name == child->KindName()) {
        out = child;
        return 0;
      }
      if (child->FindByName(name, out) == 0) return 0;
    }
  }
  out = &NullExifNode();
  return rc::kFail;
}

i32 cExifBase::FirstChild(cExifBase*& out) const { return Child(0, out); }

cExifBase* cExifBase::Ancestor(u32 kindId) const {
  // Starts at the parent, so a node never counts as its own ancestor.
  for (cExifBase* node = parent_; IsReal(node); node = node->parent_)
    if (node->KindId() == kindId) return node;
  return &NullExifNode();
}
