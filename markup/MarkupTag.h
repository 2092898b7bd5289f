#pragma once
// cMarkupTag: one element of the XML-like tree behind every structured text of the program (albums,
// configuration, tracks, quests, the documents inside JPEG files, module dumps, narrative HTML).
// A tag owns its children (deleting a tag deletes its subtree); a child knows its parent, a root is
// its own parent. Lookups never answer a null pointer: they answer the null tag (NullTag()) with a
// negative code. The reader (ParseStep and its hooks) is tolerant: syntax errors are reported as
// "File syntax" and reading continues. The writer lays out the tree with its own indentation.
// Tags are plain single-threaded objects (user-interface thread).
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ClassRoot.h"
#include "foundation/ErrorMsg.h"
#include "foundation/SubString.h"
#include "foundation/VectorPtr.h"

// The MarkupTags error table: 0 "Null buffer", 1 "Overrun", 2 "Missing end tag", 3 "File syntax".
extern const sErrorTable kMarkupErrors;
enum eMarkupError : u32 { kMarkupNullBuffer = 0, kMarkupOverrun = 1, kMarkupMissingEndTag = 2, kMarkupFileSyntax = 3 };

// A receiver of written markup text: a function pointer with its context (context first).
using tTextReceiverFn = i32 (*)(void* context, const std::u16string& text);
using tClipboardWriterFn = i32 (*)(const std::u16string& text);

struct sMarkupReaderState;

class cMarkupTag : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0xc00002;
  // Text kinds.
  static constexpr u8 kTextPlain = 0;
  static constexpr u8 kTextCData = 2;
  // Nesting deeper than this is refused by the reader (the writer, copies and deletion recurse).
  static constexpr int kMaxDepth = 1000;
  // How FindOrCreate adds a new child.
  enum eAddHow : int { kAddSorted = 0, kAddAppend = 1, kAddPrepend = 2 };

  cMarkupTag();
  // A tag named `name` whose parent is `parent` (itself when null); not yet a child of it.
  explicit cMarkupTag(std::u16string_view name, cMarkupTag* parent = nullptr);
  ~cMarkupTag() override;
  cMarkupTag(const cMarkupTag&) = delete;
  cMarkupTag& operator=(const cMarkupTag&) = delete;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"MarkupTag"; }
  i32 ObjectSize() const override { return static_cast<i32>(sizeof(cMarkupTag)); }
  i32 BaseSize() const override { return static_cast<i32>(sizeof(cClassRoot)); }

  // --- Building the tree ---
  const char16_t* KeyAttributeName() const { return u"name"; }
  // Deletes the children, empties name, text and attributes; kind and CDATA depth 0.
  virtual void Clear();
  // Deep copy of name, attributes, text, kind, depth and copies of all children; 0.
  i32 Assign(const cMarkupTag& other);
  // A new tag named `name` with parent `parent`, not yet added anywhere.
  cMarkupTag* NewTag(std::u16string_view name, cMarkupTag* parent);
  // Adds `child` at its place in the sibling order; a keyed child equal to it is deleted first.
  // Every add answers `child` (the null tag when this is the null tag; `child` is then deleted).
  // A child belongs to one tag: take it out of another with Detach before adding it here.
  cMarkupTag* AddSorted(cMarkupTag* child);
  cMarkupTag* Append(cMarkupTag* child);
  cMarkupTag* Prepend(cMarkupTag* child);
  // Before the child `other` (identity); at the end when it is not a child.
  cMarkupTag* InsertBefore(cMarkupTag* child, const cMarkupTag* other);
  // Before the first child named `name`; at the end when there is none.
  cMarkupTag* InsertBeforeNamed(cMarkupTag* child, std::u16string_view name);
  // After the first child named `name`; appended when there is none or it is the last child.
  cMarkupTag* InsertAfterNamed(cMarkupTag* child, std::u16string_view name);
  // After the first child named `name` whose attribute `key` equals `value` (same rule).
  cMarkupTag* InsertAfterKeyed(cMarkupTag* child, std::u16string_view name, std::u16string_view key,
                               std::u16string_view value);
  cMarkupTag* InsertAfterKeyed(cMarkupTag* child, std::u16string_view name, std::u16string_view key, i64 value);
  // Adds one character to the text; 1.
  i32 AppendChar(char16_t ch);
  // --- The reader (a subclass may override these four to read without building a tree) ---
  // ParseText collects character data into this tag until a "<" outside CDATA or the
  // end. ParseStep reads one construct for `current` (the tag being filled) and may change it.
  // OnStartTag receives a new tag once its ">" was read: the base appends it to `current` and,
  // unless `selfClosing`, makes it current; an override takes ownership of `tag`. OnEndTag closes
  // `current` when the names match. Each answers 0 or 0x80000000.
  virtual i32 ParseText(cSubString& cursor);
  virtual i32 ParseStep(cSubString& cursor, cMarkupTag*& current);
  virtual i32 OnStartTag(cSubString& cursor, cMarkupTag*& current, cMarkupTag* tag, bool selfClosing);
  virtual i32 OnEndTag(cSubString& cursor, cMarkupTag*& current, std::u16string_view name);
  // --- The writer (a document overrides Write to add what stands before its content) ---
  // `level` is the indentation level, `unit` the spaces per level, `lineEnds` turns on
  // line feeds. Everything is appended to `out`.
  void WriteIndent(std::u16string& out, int level, int unit) const;
  void WriteText(std::u16string& out, int level, bool lineEnds, int unit) const;
  void WriteContent(std::u16string& out, int level, bool lineEnds, int unit) const;
  virtual void Write(std::u16string& out, int level, bool lineEnds, int unit) const;
  // Write into `out` (appending); answers the length of `out`.
  i32 WriteToString(std::u16string& out, int level, bool lineEnds, int unit) const;
  // Level 0 with line ends, through the installed clipboard writer; 0xa00000e0 when none is installed.
  i32 CopyToClipboard(int unit) const;
  // Each attribute as a space, key, "=" and the value in double quotes (single quotes when it holds
  // a double quote but no single one). "&" is written as "&amp;", "<" as "&lt;", and a double
  // quote inside double quotes as "&quot;"; the reader gives back the value as it was.
  void WriteAttributes(std::u16string& out) const;
  // Same name and same key value (an absent key counts as the empty value).
  bool IsEqual(const cClassRoot& other) const override;
  bool HasName(std::u16string_view name) const { return name_ == name; }
  // The sibling order: by name, then by key value (ordinal). Evaluated by the root of the tree.
  virtual bool Precedes(const cMarkupTag& a, const cMarkupTag& b) const;
  bool IsLess(const cClassRoot& other) const override;

  // --- Tree ---
  cMarkupTag* Parent() const { return parent_; }
  cMarkupTag* Root() const;
  bool IsRoot() const { return parent_ == this; }
  const std::u16string& Name() const { return name_; }
  void SetName(std::u16string_view name);
  int ChildCount() const { return children_.Count(); }
  const lcVectorPtr<cMarkupTag>& Children() const { return children_; }
  // Takes `child` out of the children without deleting it; the null tag when it is not a child.
  cMarkupTag* Detach(cMarkupTag* child);
  // Deletes the child (identity): 0, or 0xc00000e1.
  i32 DeleteChild(cMarkupTag* child);
  void DeleteChildren();
  bool IsNullTag() const { return is_null_; }

  // --- Attributes (kept in the order first set) ---
  struct sAttribute {
    std::u16string key, value;
  };
  const std::vector<sAttribute>& Attributes() const { return attributes_; }
  i32 SetAttribute(std::u16string_view key, std::u16string_view value);
  i32 SetAttribute(std::u16string_view key, i64 value);
  i32 SetKey(std::u16string_view value) { return SetAttribute(KeyAttributeName(), value); }
  // 0 and the value; 0x80000000 (out empty) when absent.
  i32 GetAttribute(std::u16string_view key, std::u16string& out) const;
  // 0; 0xc00000e1 when absent; 0x80000000 when not a decimal number.
  i32 GetAttributeInt(std::u16string_view key, i64& out) const;
  // 0; 0x80000000 when absent or not wholly a number.
  i32 GetAttributeDouble(std::u16string_view key, double& out) const;
  bool HasAttribute(std::u16string_view key) const;
  i32 RemoveAttributes();

  // --- Text ---
  const std::u16string& Text() const { return text_; }
  std::u16string& MutableText() { return text_; }
  void SetText(std::u16string_view text);
  void SetTextInt(i32 value);
  void SetTextUnsigned(u32 value);
  void SetTextInt64(i64 value);
  // 0, or 0x80000000 when the text is not wholly a number.
  i32 GetTextDouble(double& out) const;
  // The text of the tag at `path`, trimmed, as a decimal number: 0, the lookup's code, or 0x80000000.
  i32 GetTextInt(std::u16string_view path, i64& out);
  // Empties `out` and copies the text of the tag at `path`; the lookup's code.
  i32 GetTextAt(std::u16string& out, std::u16string_view path);
  u8 TextKind() const { return text_kind_; }
  void SetTextKind(u8 kind) { text_kind_ = kind; }
  i32 CDataDepth() const { return cdata_depth_; }

  // --- Lookup (names compared exactly) ---
  // Follows `path` ("a<b<c") from this tag: 0 and the tag, or 0xc00000e1 and the null tag.
  i32 FindPath(std::u16string_view path, cMarkupTag*& out);
  // FindPath here, else in each child in order, depth first.
  i32 FindPathDeep(std::u16string_view path, cMarkupTag*& out);
  // The first child named `name` whose attribute `key` equals `value`: 0, or 0xc00000e1.
  i32 FindKeyed(std::u16string_view name, std::u16string_view key, std::u16string_view value, cMarkupTag*& out);
  // 0, or 0x80000000 and the null tag beyond the end.
  i32 ChildAt(int index, cMarkupTag*& out) const;
  // Puts the cursor on `child` (identity): 0, or 0xc00000e1 and the null tag.
  i32 FindChild(const cMarkupTag* child, cMarkupTag*& out);
  // The cursor walk: FindFirst restarts at the first child; FindNext answers the next child named
  // `name` and moves past it; the null tag (this tag's code 0x80000000) when there is none.
  cMarkupTag* FindFirst(std::u16string_view name);
  cMarkupTag* FindNext(std::u16string_view name);
  cMarkupTag* FirstChild();
  cMarkupTag* NextChild();
  int Cursor() const { return cursor_; }

  // --- Lookup or creation ---
  cMarkupTag* FindOrCreate(std::u16string_view name, int how = kAddSorted);
  cMarkupTag* FindOrCreateKeyed(std::u16string_view name, std::u16string_view key, std::u16string_view value,
                                int how = kAddSorted);
  // A new tag with this tag as parent and, when `keyValue` is not empty, its key attribute set.
  // The caller adds it.
  cMarkupTag* NewChild(std::u16string_view name, std::u16string_view keyValue = {});

  // --- Markup held as text ---
  // This tag's text becomes the markup of `source` (level 0, no line ends, unit 0), kind CDATA.
  i32 StoreTagAsText(const cMarkupTag& source);
  // This tag's own content becomes its text without CDATA markers; kind CDATA; children deleted.
  i32 ContentToText();
  // `text` with the five XML entities for &, <, >, " and ', as the writer writes text and values.
  static void AppendEscapedText(std::u16string& out, std::u16string_view text);
  // Number of "<![CDATA[", of "]]>" and of matches of "<[^<]+>"; 0xd00000e1 when none.
  static i32 CountMarkup(std::u16string_view text);

  // --- Reading ---
  // ParseStep on `current` until the input ends (or the reader stopped); the OR of the results.
  [[nodiscard]] i32 ParseAll(cSubString& cursor, cMarkupTag*& current);
  // Reads `text` into this tag: the OR of the results, or 0xc00000e1 when an end tag is missing.
  [[nodiscard]] i32 ParseString(std::u16string_view text);
  // The same for text that holds markup only by convention (the HTML of a KML description, which
  // is often not well-formed): its faults are answered, never reported to the user.
  [[nodiscard]] i32 ParseStringQuietly(std::u16string_view text);
  // Starts a fresh reader run (syntax report budget, caches); ParseString and file reads call it.
  void BeginReading();
  // True after the reader refused input (nesting beyond kMaxDepth) until the next BeginReading.
  bool ReadingStopped() const;
  // "File syntax" reports made by the current reader run.
  int SyntaxErrorCount() const;

  // Installed by the platform layer; CopyToClipboard hands its text over.
  static void SetClipboardWriter(tClipboardWriterFn writer);

 protected:
  struct sNullTagMarker {};
  explicit cMarkupTag(sNullTagMarker);

  // Reports "File syntax" (a bounded number of times per reader run) and answers 0x80000000.
  i32 SyntaxError();
  sMarkupReaderState& Reader();
  // A token: characters up to a delimiter (line end, quotes, "&", "/", ";", "<", "=", ">") or white
  // space; blanks after it are skipped. With `want`, the token must be followed by that character,
  // which is consumed; otherwise the cursor stays where it was and the answer is false.
  static bool ReadToken(cSubString& cursor, std::u16string& token, char16_t want = 0);
  // Reads one key=value pair (spaces around "=" allowed; the value quoted or a token): 0, or
  // 0x80000000 with the cursor where it was. A quoted value has its well-formed references decoded
  // (the five XML entities, decimal and hexadecimal numbers); any other "&" stays as it is.
  i32 ReadAttribute(cSubString& cursor, std::u16string& key, std::u16string& value);
  // After a syntax error: skips to the next ">", carriage return or line feed, and over a ">".
  static void SkipPastTagEnd(cSubString& cursor);
  // Skips a comment, processing instruction or declaration; the cursor is on its "<".
  static void SkipMarkupDeclaration(cSubString& cursor);
  // Depth of `tag` below its root as recorded when it was added.
  static int DepthOf(const cMarkupTag* tag) { return tag->depth_; }

  std::u16string name_;
  std::u16string text_;
  std::vector<sAttribute> attributes_;

 private:
  cMarkupTag* AddAt(int index, cMarkupTag* child);
  int IndexOf(const cMarkupTag* child) const;
  int FindNamed(std::u16string_view name, int from = 0) const;
  sAttribute* FindAttribute(std::u16string_view key);
  const sAttribute* FindAttribute(std::u16string_view key) const;
  std::u16string_view KeyValue() const;
  i32 ParseWhole(std::u16string_view text, bool quiet);
  i32 ParseStartTag(cSubString& cursor, cMarkupTag*& current);
  i32 ParseEndTag(cSubString& cursor, cMarkupTag*& current);
  i32 ParseEntity(cSubString& cursor);
  bool TextIsWhiteOnly();

  cMarkupTag* parent_;
  lcVectorPtr<cMarkupTag> children_;
  std::unique_ptr<sMarkupReaderState> reader_;
  int cursor_ = 0;
  i32 cdata_depth_ = 0;
  // Where a non-white character of the text was last seen (checked again before it is trusted),
  // so that the reader's test for white-space-only text stays cheap.
  size_t non_white_at_ = static_cast<size_t>(-1);
  // Nesting depth as recorded when the tag was created or added (the reader's bound uses it).
  i32 depth_ = 0;
  u8 text_kind_ = kTextPlain;
  bool is_null_ = false;
};

// The one null tag handed out by failed lookups; its code is always 0x900000e3.
cMarkupTag& NullTag();
// True for a pointer that is neither null, nor the null object, nor the null tag.
bool IsTag(const cClassRoot* p);
