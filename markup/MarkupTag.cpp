/*
 * Implements the tree side of cMarkupTag: building and ordering children, attributes, text, path
 * lookups and the cursor walk, plus the null tag and a module that installs the dump writer and
 * self-tests. Every add goes through AddAt, which sets the child's parent and depth, appends it
 * and then moves it into place. Sorted adds compare siblings with the root's Precedes. Failed
 * lookups answer the shared null tag with a negative code, so callers can chain calls without null
 * checks. The per-tag cursor_ is shared by FindPath, FindChild, FindFirst/FindNext and
 * FirstChild/NextChild, and deletions clamp it to the child count.
 */
#include "markup/MarkupTag.h"

#include <charconv>
#include <string>

#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"
#include "markup/MarkupReaderState.h"

namespace {

// The order must match eMarkupError: a message's index is its error number, 0 to 3.
constexpr const char16_t* kMessages[] = {u"Null buffer", u"Overrun", u"Missing end tag", u"File syntax"};

// The first error of a run dumps every module's state; this turns that dump into text.
std::u16string WriteModuleDump() {
  // The whole dump is built as a temporary tree and written at level 0 with line ends and one
  // space per level.
  cMarkupTag dump(u"DataDumpAll");
  DataDumpAll(&dump);
  std::u16string text;
  dump.Write(text, 0, true, 1);
  return text;
}

class cMarkupTagModule : public cModules {
 public:
  // Runs during static initialization: the module registers itself and hands the same dump writer
  // to both the error reporter and the debug log.
  cMarkupTagModule() : cModules(u"MarkupTag") {
    Register();
    ErrorReporter().SetDumpWriter(&WriteModuleDump);
    DebugLog().SetDumpWriter(&WriteModuleDump);
  }
  // Trace: "photo" keyed "2" is added first, then "photo" keyed "1". The names are equal and "1" <
  // "2", so the second lands at index 0 and b moves to index 1. FindPath then finds the first
  // "photo", which is the one keyed "1", not b.
  i32 SelfTest(i32, i32) override {
    // The sibling order and the path lookup are what every document relies on.
    cMarkupTag root;
    cMarkupTag* b = root.AddSorted(root.NewChild(u"photo", u"2"));
    root.AddSorted(root.NewChild(u"photo", u"1"));
    cMarkupTag* found = nullptr;
    const bool ok = root.ChildAt(1, found) == 0 && found == b && root.FindPath(u"photo", found) == 0 && found != b &&
                    !IsTag(&NullTag());
    // A failed self-test is reported under this file's own table as "File syntax".
    return ok ? 0 : ReportError(kMarkupErrors, kMarkupFileSyntax);
  }
};
cMarkupTagModule gMarkupTagModule;

// Built through the marker constructor, which sets is_null_, so every mutator on it turns into a
// no-op.
class cNullMarkupTag final : public cMarkupTag {
 public:
  cNullMarkupTag() : cMarkupTag(sNullTagMarker{}) { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"NullMarkupTag"; }
  i32 Code() const override { return rc::kInvalid; }
};

bool IsWhite(char16_t c) { return cCharString::IsTrimWhite(c); }

// What counts as white space is decided by cCharString::IsTrimWhite.
std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

// Decimal integer, the whole (trimmed) text: 0, or 0x80000000.
i32 ParseDecimal(std::u16string_view text, i64& out) {
  text = Trimmed(text);
  std::string ascii;
  for (char16_t c : text) {
    if (c > 0x7f) return rc::kFail;
    ascii.push_back(static_cast<char>(c));
  }
  const char* first = ascii.data();
  if (!ascii.empty() && ascii[0] == '+') ++first;
  i64 value = 0;
  const auto [end, ec] = std::from_chars(first, ascii.data() + ascii.size(), value, 10);
  if (ec != std::errc() || end != ascii.data() + ascii.size() || first == end) return rc::kFail;
  out = value;
  return 0;
}

// A floating-point number, the whole (trimmed) text, independent of the locale: 0, or 0x80000000.
i32 ParseFloating(std::u16string_view text, double& out) {
  text = Trimmed(text);
  std::string ascii;
  for (char16_t c : text) {
    if (c > 0x7f) return rc::kFail;
    ascii.push_back(static_cast<char>(c));
  }
  const char* first = ascii.data();
  if (!ascii.empty() && ascii[0] == '+') ++first;
  double value = 0;
  const auto [end, ec] = std::from_chars(first, ascii.data() + ascii.size(), value);
  if (ec != std::errc() || end != ascii.data() + ascii.size() || first == end) return rc::kFail;
  out = value;
  return 0;
}

// A single writer shared by all tags, null until SetClipboardWriter installs one.
tClipboardWriterFn& ClipboardWriter() {
  static tClipboardWriterFn writer = nullptr;
  return writer;
}

}  // namespace

const sErrorTable kMarkupErrors = MakeErrorTable(u"MarkupTags", kMessages);

// A function-local static, built on first use, so failed lookups can hand out its address at any
// time.
cMarkupTag& NullTag() {
  static cNullMarkupTag instance;
  return instance;
}

bool IsTag(const cClassRoot* p) { return p != nullptr && p != &NullClassRoot() && p != &NullTag(); }

// --- Construction ---

cMarkupTag::cMarkupTag() : parent_(this) { UpdateDebugName(); }

// The depth is taken from parent, but the tag is not added to parent's children; AddAt records
// depth again when it is added.
cMarkupTag::cMarkupTag(std::u16string_view name, cMarkupTag* parent) : name_(name), parent_(parent ? parent : this) {
  if (parent) depth_ = parent->depth_ + 1;
  UpdateDebugName();
}

cMarkupTag::cMarkupTag(sNullTagMarker) : parent_(this), is_null_(true) { UpdateDebugName(); }

cMarkupTag::~cMarkupTag() = default;

void cMarkupTag::SetClipboardWriter(tClipboardWriterFn writer) { ClipboardWriter() = writer; }

// The text is written at level 0 with line ends and handed to the writer; the writer's own result
// is answered.
i32 cMarkupTag::CopyToClipboard(int unit) const {
  if (ClipboardWriter() == nullptr) return rc::kNotOpen;
  std::u16string text;
  Write(text, 0, true, unit);
  return ClipboardWriter()(text);
}

// DeleteChildren also resets the cursor. The attribute key and the reader state are left as they
// are.
void cMarkupTag::Clear() {
  DeleteChildren();
  name_.clear();
  text_.clear();
  attributes_.clear();
  text_kind_ = kTextPlain;
  cdata_depth_ = 0;
}

// Self-assignment and assignment into the null tag do nothing. Children are copied recursively:
// each copy is filled and then appended, so sibling order is kept exactly rather than re-sorted.
i32 cMarkupTag::Assign(const cMarkupTag& other) {
  if (&other == this || is_null_) return 0;
  DeleteChildren();
  name_ = other.name_;
  attributes_ = other.attributes_;
  text_ = other.text_;
  text_kind_ = other.text_kind_;
  cdata_depth_ = other.cdata_depth_;
  for (const cMarkupTag* child : other.children_) {
    cMarkupTag* copy = NewTag(child->name_, this);
    copy->Assign(*child);
    AddAt(children_.Count(), copy);
  }
  return 0;
}

cMarkupTag* cMarkupTag::NewTag(std::u16string_view name, cMarkupTag* parent) { return new cMarkupTag(name, parent); }

// Walks up parent_ until a tag is its own parent.
cMarkupTag* cMarkupTag::Root() const {
  const cMarkupTag* at = this;
  while (at->parent_ != at) at = at->parent_;
  return const_cast<cMarkupTag*>(at);
}

void cMarkupTag::SetName(std::u16string_view name) {
  if (!is_null_) name_ = name;
}

// --- Adding children ---

cMarkupTag* cMarkupTag::AddAt(int index, cMarkupTag* child) {
  // Null, the null tag or this tag itself are refused without deleting anything. A child handed to
  // the null tag is deleted.
  if (child == nullptr || child == &NullTag() || child == this) return &NullTag();
  if (is_null_) {
    // Whatever is handed to the null tag would otherwise be found by the next failed lookup.
    delete child;
    return &NullTag();
  }
  // Only the child's own depth is updated; its descendants keep the depth they had.
  child->parent_ = this;
  child->depth_ = depth_ + 1;
  const int count = children_.Count();
  children_.Append(child);
  // An index outside [0, count) leaves the child at the end. Example: with 3 children and index 1,
  // the child is appended at 3 and then moved to 1.
  if (index >= 0 && index < count) children_.Move(count, index);
  return child;
}

cMarkupTag* cMarkupTag::AddSorted(cMarkupTag* child) {
  // The key name and the order both come from the root, so a subclass root can change the sorting
  // for the whole tree.
  if (child == nullptr || child == &NullTag() || is_null_) return AddAt(-1, child);
  const cMarkupTag* root = Root();
  const std::u16string_view key = root->KeyAttributeName();
  // Only keyed tags replace an equal sibling: keyless siblings of one name (a list of "File"
  // entries) all stay, each new one in front of the earlier ones.
  if (child->HasAttribute(key)) {
    for (cMarkupTag* old : children_) {
      // Two siblings are equal when neither precedes the other; only the first equal keyed sibling
      // is deleted.
      if (old != child && old->HasAttribute(key) && !root->Precedes(*old, *child) && !root->Precedes(*child, *old)) {
        children_.Delete(old);
        break;
      }
    }
  }
  int at = 0;
  while (at < children_.Count() && root->Precedes(*children_.At(at), *child)) ++at;
  return AddAt(at, child);
}

cMarkupTag* cMarkupTag::Append(cMarkupTag* child) { return AddAt(-1, child); }

cMarkupTag* cMarkupTag::Prepend(cMarkupTag* child) { return AddAt(0, child); }

cMarkupTag* cMarkupTag::InsertBefore(cMarkupTag* child, const cMarkupTag* other) {
  return AddAt(IndexOf(other), child);
}

cMarkupTag* cMarkupTag::InsertBeforeNamed(cMarkupTag* child, std::u16string_view name) {
  return AddAt(FindNamed(name), child);
}

cMarkupTag* cMarkupTag::InsertAfterNamed(cMarkupTag* child, std::u16string_view name) {
  // When the match is the last child, at + 1 equals the count and AddAt appends.
  const int at = FindNamed(name);
  return AddAt(at < 0 ? -1 : at + 1, child);
}

cMarkupTag* cMarkupTag::InsertAfterKeyed(cMarkupTag* child, std::u16string_view name, std::u16string_view key,
                                         std::u16string_view value) {
  int at = -1;
  for (int i = 0; i < children_.Count(); ++i) {
    const cMarkupTag* c = children_.At(i);
    const sAttribute* a = c->name_ == name ? c->FindAttribute(key) : nullptr;
    if (a != nullptr && a->value == value) {
      at = i + 1;
      break;
    }
  }
  return AddAt(at, child);
}

cMarkupTag* cMarkupTag::InsertAfterKeyed(cMarkupTag* child, std::u16string_view name, std::u16string_view key,
                                         i64 value) {
  // The number is compared as its decimal text, so an attribute holding "07" does not match 7.
  return InsertAfterKeyed(child, name, key, DecimalText(value));
}

cMarkupTag* cMarkupTag::Detach(cMarkupTag* child) {
  // Removal is by identity, and the child is not deleted. The detached tag becomes its own root at
  // depth 0.
  cMarkupTag* taken = children_.Remove(static_cast<const cMarkupTag*>(child));
  if (taken == nullptr) return &NullTag();
  taken->parent_ = taken;
  taken->depth_ = 0;
  // Keeps the cursor within [0, count] so NextChild never indexes past the end.
  if (cursor_ > children_.Count()) cursor_ = children_.Count();
  return taken;
}

i32 cMarkupTag::DeleteChild(cMarkupTag* child) {
  const i32 r = children_.Delete(child);
  if (cursor_ > children_.Count()) cursor_ = children_.Count();
  return r;
}

void cMarkupTag::DeleteChildren() {
  children_.DeleteAll();
  cursor_ = 0;
}

int cMarkupTag::IndexOf(const cMarkupTag* child) const {
  for (int i = 0; i < children_.Count(); ++i)
    if (children_.At(i) == child) return i;
  return -1;
}

int cMarkupTag::FindNamed(std::u16string_view name, int from) const {
  // A negative from is treated as 0.
  for (int i = from < 0 ? 0 : from; i < children_.Count(); ++i)
    if (children_.At(i)->name_ == name) return i;
  return -1;
}

// --- Order ---

std::u16string_view cMarkupTag::KeyValue() const {
  // The key name is read from the root, as Precedes does.
  const sAttribute* a = FindAttribute(Root()->KeyAttributeName());
  return a ? std::u16string_view(a->value) : std::u16string_view();
}

bool cMarkupTag::Precedes(const cMarkupTag& a, const cMarkupTag& b) const {
  // Names compare ordinally as UTF-16 code units. An absent key counts as the empty value, so
  // keyless tags come before keyed tags of the same name.
  if (a.name_ != b.name_) return a.name_ < b.name_;
  const std::u16string_view key = KeyAttributeName();
  const sAttribute* ka = a.FindAttribute(key);
  const sAttribute* kb = b.FindAttribute(key);
  const std::u16string_view va = ka ? std::u16string_view(ka->value) : std::u16string_view();
  const std::u16string_view vb = kb ? std::u16string_view(kb->value) : std::u16string_view();
  return va < vb;
}

bool cMarkupTag::IsLess(const cClassRoot& other) const {
  const auto* tag = dynamic_cast<const cMarkupTag*>(&other);
  // Objects that are not tags fall back to the base class ordering.
  if (tag == nullptr) return cClassRoot::IsLess(other);
  return Root()->Precedes(*this, *tag);
}

bool cMarkupTag::IsEqual(const cClassRoot& other) const {
  const auto* tag = dynamic_cast<const cMarkupTag*>(&other);
  if (tag == nullptr) return false;
  return name_ == tag->name_ && KeyValue() == tag->KeyValue();
}

// --- Attributes ---

cMarkupTag::sAttribute* cMarkupTag::FindAttribute(std::u16string_view key) {
  for (sAttribute& a : attributes_)
    if (a.key == key) return &a;
  return nullptr;
}

const cMarkupTag::sAttribute* cMarkupTag::FindAttribute(std::u16string_view key) const {
  for (const sAttribute& a : attributes_)
    if (a.key == key) return &a;
  return nullptr;
}

i32 cMarkupTag::SetAttribute(std::u16string_view key, std::u16string_view value) {
  if (is_null_) return rc::kInvalid;
  // Overwriting in place keeps an attribute at the position where it was first set.
  if (sAttribute* a = FindAttribute(key)) {
    a->value = value;
  } else {
    attributes_.push_back({std::u16string(key), std::u16string(value)});
  }
  return 0;
}

i32 cMarkupTag::SetAttribute(std::u16string_view key, i64 value) { return SetAttribute(key, DecimalText(value)); }

i32 cMarkupTag::GetAttribute(std::u16string_view key, std::u16string& out) const {
  out.clear();
  const sAttribute* a = FindAttribute(key);
  if (a == nullptr) return rc::kFail;
  out = a->value;
  return 0;
}

i32 cMarkupTag::GetAttributeInt(std::u16string_view key, i64& out) const {
  const sAttribute* a = FindAttribute(key);
  // An absent key answers kNotFound here, while GetAttribute and GetAttributeDouble answer kFail.
  if (a == nullptr) return rc::kNotFound;
  return ParseDecimal(a->value, out);
}

i32 cMarkupTag::GetAttributeDouble(std::u16string_view key, double& out) const {
  const sAttribute* a = FindAttribute(key);
  if (a == nullptr) return rc::kFail;
  return ParseFloating(a->value, out);
}

bool cMarkupTag::HasAttribute(std::u16string_view key) const { return FindAttribute(key) != nullptr; }

i32 cMarkupTag::RemoveAttributes() {
  attributes_.clear();
  return 0;
}

// --- Text ---

i32 cMarkupTag::AppendChar(char16_t ch) {
  // Answers 1 even on the null tag, where the character is dropped.
  if (!is_null_) text_.push_back(ch);
  return 1;
}

void cMarkupTag::SetText(std::u16string_view text) {
  if (!is_null_) text_ = text;
}

void cMarkupTag::SetTextInt(i32 value) { SetText(DecimalText(value)); }
void cMarkupTag::SetTextUnsigned(u32 value) { SetText(UnsignedText(value)); }
void cMarkupTag::SetTextInt64(i64 value) { SetText(DecimalText(value)); }

i32 cMarkupTag::GetTextDouble(double& out) const { return ParseFloating(text_, out); }

i32 cMarkupTag::GetTextInt(std::u16string_view path, i64& out) {
  cMarkupTag* tag = this;
  // An empty path reads this tag's own text; otherwise a failed lookup's code is answered as it
  // is.
  if (!path.empty()) GB_RETURN_IF_FAILED(FindPath(path, tag));
  return ParseDecimal(tag->text_, out);
}

i32 cMarkupTag::GetTextAt(std::u16string& out, std::u16string_view path) {
  out.clear();
  cMarkupTag* tag = nullptr;
  // Unlike GetTextInt, an empty path is not this tag: it looks for a child whose name is empty.
  const i32 r = FindPath(path, tag);
  if (r >= 0) out = tag->text_;
  return r;
}

bool cMarkupTag::TextIsWhiteOnly() {
  // The cached position is only a hint. If the text changed and the character there is now white,
  // the full scan below runs again. Text that is all white leaves the cache as it was.
  if (non_white_at_ < text_.size() && !IsWhite(text_[non_white_at_])) return false;
  for (size_t i = 0; i < text_.size(); ++i) {
    if (!IsWhite(text_[i])) {
      non_white_at_ = i;
      return false;
    }
  }
  return true;
}

// --- Lookup ---

i32 cMarkupTag::FindPath(std::u16string_view path, cMarkupTag*& out) {
  out = &NullTag();
  // A trailing '<' would make the last part empty, so it is refused outright.
  if (!path.empty() && path.back() == u'<') return rc::kNotFound;
  cMarkupTag* at = this;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(u'<', start);
    const std::u16string_view part = path.substr(start, end == std::u16string_view::npos ? end : end - start);
    const int i = at->FindNamed(part);
    if (i < 0) return rc::kNotFound;
    // Each tag passed through keeps its cursor on the child taken, but this tag's own cursor is
    // left alone. Example: for "a<b", a's cursor ends on b's index.
    if (at != this) at->cursor_ = i;
    at = at->children_.At(i);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  out = at;
  return 0;
}

i32 cMarkupTag::FindPathDeep(std::u16string_view path, cMarkupTag*& out) {
  // A depth-first search: this tag first, then each child's whole subtree in order.
  if (FindPath(path, out) >= 0) return 0;
  for (cMarkupTag* child : children_)
    if (child->FindPathDeep(path, out) >= 0) return 0;
  out = &NullTag();
  return rc::kNotFound;
}

i32 cMarkupTag::FindKeyed(std::u16string_view name, std::u16string_view key, std::u16string_view value,
                          cMarkupTag*& out) {
  for (cMarkupTag* child : children_) {
    if (child->name_ != name) continue;
    const sAttribute* a = child->FindAttribute(key);
    if (a != nullptr && a->value == value) {
      out = child;
      return 0;
    }
  }
  out = &NullTag();
  return rc::kNotFound;
}

i32 cMarkupTag::ChildAt(int index, cMarkupTag*& out) const {
  if (index < 0 || index >= children_.Count()) {
    out = &NullTag();
    return rc::kFail;
  }
  out = children_.At(index);
  return 0;
}

i32 cMarkupTag::FindChild(const cMarkupTag* child, cMarkupTag*& out) {
  const int i = IndexOf(child);
  if (i < 0) {
    out = &NullTag();
    return rc::kNotFound;
  }
  // The cursor is left on the child itself rather than past it, so a following NextChild answers
  // that same child.
  cursor_ = i;
  out = children_.At(i);
  return 0;
}

cMarkupTag* cMarkupTag::FindFirst(std::u16string_view name) {
  cursor_ = 0;
  return FindNext(name);
}

cMarkupTag* cMarkupTag::FindNext(std::u16string_view name) {
  const int i = FindNamed(name, cursor_);
  // Moving the cursor to the end makes later FindNext calls fail too, until FindFirst resets it.
  // The outcome is also recorded as this tag's code.
  if (i < 0) {
    cursor_ = children_.Count();
    SetCode(rc::kFail);
    return &NullTag();
  }
  cursor_ = i + 1;
  SetCode(0);
  return children_.At(i);
}

cMarkupTag* cMarkupTag::FirstChild() {
  cursor_ = 0;
  return NextChild();
}

cMarkupTag* cMarkupTag::NextChild() {
  // After answering a child, the cursor moves past it; the end or a negative cursor answers the
  // null tag with code kFail.
  if (cursor_ < 0 || cursor_ >= children_.Count()) {
    SetCode(rc::kFail);
    return &NullTag();
  }
  SetCode(0);
  return children_.At(cursor_++);
}

cMarkupTag* cMarkupTag::FindOrCreate(std::u16string_view name, int how) {
  cMarkupTag* found = nullptr;
  // The lookup treats name as a path, while a new tag gets name as given and is added directly
  // under this tag.
  if (FindPath(name, found) >= 0) return found;
  cMarkupTag* tag = NewTag(name, this);
  if (how == kAddAppend) return Append(tag);
  if (how == kAddPrepend) return Prepend(tag);
  // Any value of how other than append or prepend adds the new tag in sorted order.
  return AddSorted(tag);
}

cMarkupTag* cMarkupTag::FindOrCreateKeyed(std::u16string_view name, std::u16string_view key, std::u16string_view value,
                                          int how) {
  cMarkupTag* found = nullptr;
  if (FindKeyed(name, key, value, found) >= 0) return found;
  cMarkupTag* tag = NewTag(name, this);
  // The key is set before the add, so AddSorted can place the tag by its key value and replace an
  // equal keyed sibling.
  tag->SetAttribute(key, value);
  if (how == kAddAppend) return Append(tag);
  if (how == kAddPrepend) return Prepend(tag);
  return AddSorted(tag);
}

cMarkupTag* cMarkupTag::NewChild(std::u16string_view name, std::u16string_view keyValue) {
  // The tag is not added yet, so the caller owns it until it is passed to one of the add methods.
  cMarkupTag* tag = NewTag(name, this);
  if (!keyValue.empty()) tag->SetKey(keyValue);
  return tag;
}
