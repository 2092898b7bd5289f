#pragma once
// cExifBase: the node of a JPEG's EXIF tree. The document is the root, its children are the file's
// marker segments in file order, and the EXIF APP1 segment holds the TIFF directories and their
// entries. This class fixes identity (kind id and name), ownership, navigation, the byte order, the
// value accessors with their defaults and the read/layout/write slots every kind overrides.
// Ownership: a container kind owns its children (ChildList()); deleting a node deletes its subtree;
// Detach hands a child's ownership to the caller. Lookups that find nothing yield the shared null
// node (NullExifNode()), never a null pointer. UI thread only: the byte-order default and the null
// node are process-wide and assume one document is read at a time.
#include <span>
#include <string>
#include <string_view>

#include "foundation/ClassRoot.h"
#include "foundation/VectorPtr.h"

class cBinaryFileBase;
class cExifLayoutPlan;

// Kind ids: the upper half names the family, the lower 16 bits the marker byte or the tag.
namespace exifkind {
constexpr u32 kNode = 0x500000;
constexpr u32 kDocument = 0x500001;
constexpr u32 kDirectory = 0x500002;
constexpr u32 kSegment = 0x540000;  // + marker byte
constexpr u32 kEntry = 0x580000;    // + tag number
constexpr u32 kApp1 = kSegment + 0xE1;
constexpr u32 kSos = kSegment + 0xDA;
// An APP1 segment without the EXIF signature (XMP and the like). It must not answer the EXIF
// segment's id, or a search or a partial read for "the APP1 segment" would stop at the XMP packet.
constexpr u32 kOtherApp1 = kSegment + 0x100 + 0xE1;
constexpr u32 Segment(u8 marker) { return kSegment + marker; }
constexpr u32 Entry(u16 tag) { return kEntry + tag; }
constexpr u32 kFamilyMask = 0xFFFF0000u;
}  // namespace exifkind

class cExifBase : public cClassRoot {
 public:
  cExifBase() { UpdateDebugName(); }
  cExifBase(const cExifBase&) = delete;
  cExifBase& operator=(const cExifBase&) = delete;
  ~cExifBase() override = default;

  u32 ClassId() const override { return exifkind::kNode; }
  const char16_t* ClassName() const override { return u"ExifBase"; }
  // The names of this tree: kind id, kind name (dictionary name for entries) and display label.
  u32 KindId() const { return ClassId(); }
  const char16_t* KindName() const { return ClassName(); }
  i32 Label(std::u16string& out) const { return GetName(out); }

  cExifBase* Parent() const { return parent_; }
  void SetParent(cExifBase* parent);
  i32 FilePosition() const { return file_position_; }
  void SetFilePosition(i32 position) { file_position_ = position; }
  void ResetVisitCount() { visit_count_ = 0; }
  cExifBase* Root();

  // --- byte order and file --------------------------------------------------------------------
  // true = "II" (least significant byte first). Asks the parent up to the root; a root that is not a
  // document answers the process-wide default.
  virtual bool ByteOrder() const;
  // Stores the flag as the process-wide default and passes it up to the root; answers the previous.
  virtual bool SetByteOrder(bool little);
  virtual std::u16string FileName() const;
  // The document's open file, or NoFile().
  virtual cBinaryFileBase& File() const;

  // --- reading, layout, writing (return codes) ------------------------------------------------------
  virtual i32 ReadStart(cBinaryFileBase& file);
  [[nodiscard]] virtual i32 Read(cBinaryFileBase& file);
  // Fills the node from bytes in memory (entries: the bytes after the tag).
  virtual i32 Decode(const u8* bytes);
  virtual i32 SetBody(const u8* bytes, u32 count);
  // Adds the node's size in file form to `running`, assigning offsets on the way. Default: the
  // children's, OR-ing their codes. A total beyond 2^31-1 fails.
  [[nodiscard]] virtual i32 Layout(i32& running);
  // The plan that the running Layout follows (the reserved maker-note range, the ranges given
  // out): the nearest APP1 segment's; nullptr outside one.
  virtual cExifLayoutPlan* LayoutPlan() const;
  // Writes a directory record (12 bytes) for entries; 0 elsewhere.
  virtual i32 WriteEntry(cBinaryFileBase& file);
  // Default: each child's Write, recording its file position first; stops at the first failure.
  [[nodiscard]] virtual i32 Write(cBinaryFileBase& file);
  virtual i32 CheckAfterRead();

  // --- the bytes under the node ---------------------------------------------------------------------
  // The body of the nearest segment (nullptr with size 0 at a root that has none).
  virtual const u8* Data() const;
  virtual u32 DataSize() const;
  const u8* DataEnd() const { return Data() + DataSize(); }
  // Where directory offsets count from: the APP1 segment's TIFF header; a root answers Data().
  virtual const u8* TiffBase() const;
  // The file position of the TIFF header.
  virtual i32 TiffFilePosition() const;

  // --- value accessors (defaults; the entry kinds override) ------------------------------------------
  virtual i32 GetText(std::u16string& out) const;
  virtual std::span<const u8> RawBytes() const { return {}; }
  virtual i32 GetInt(i32& out) const;
  virtual i32 GetUnsigned(u32& out) const;
  virtual i32 GetDouble(double& out) const;
  virtual i32 SetBytes(const u8* bytes, u32 count);
  // 8-bit (UTF-8) text: SetBytes of the text with its terminating zero.
  virtual i32 SetText(const char* text);
  virtual i32 SetText(const std::u16string& text);
  virtual i32 SetInt(i32 value);
  virtual i32 SetUnsigned(u32 value);
  virtual i32 SetFloat(float value);
  virtual i32 SetDouble(double value);

  virtual i32 FreeBody() { return 0; }
  // Segments: reads the length field.
  [[nodiscard]] virtual i32 ReadHeader(cBinaryFileBase& file);

  // --- children ------------------------------------------------------------------------------------
  // Appends and takes ownership; 0x80000000 for a kind without children (the child stays the caller's).
  virtual i32 Append(cExifBase* child);
  // Inserts before the first child of the same kind (which is deleted and replaced) or before the
  // first child the new one sorts before; else appends. 0x80000000 for a kind without children.
  virtual i32 InsertSorted(cExifBase* child);
  // Increments the root's visit counter and answers it.
  virtual i32 NextVisit();
  // Removes the child without deleting it and answers it; the null node when it is not a child.
  virtual cExifBase* Detach(cExifBase* child);
  virtual cExifBase* DetachSelf();
  virtual i32 ChildCount() const;
  // 0 and the child, or 0x80000000 and the null node.
  virtual i32 Child(i32 index, cExifBase*& out) const;
  // Depth-first, pre-order search of the descendants: 0 and the node, or 0x80000000 and the null node.
  virtual i32 FindById(u32 kindId, cExifBase*& out) const;
  virtual i32 Find(u32 kindId, cExifBase*& out) const { return FindById(kindId, out); }
  // The same by KindName() (exact, case-sensitive).
  virtual i32 FindByName(std::u16string_view name, cExifBase*& out) const;
  virtual i32 FindName(std::u16string_view name, cExifBase*& out) const { return FindByName(name, out); }
  virtual i32 FirstChild(cExifBase*& out) const;
  // The nearest ancestor with that kind id, or the null node.
  virtual cExifBase* Ancestor(u32 kindId) const;
  virtual bool SortsBefore(const cExifBase& other) const { return KindId() < other.KindId(); }
  virtual bool SameKind(const cExifBase& other) const { return KindId() == other.KindId(); }

  // --- directories (TIFF structure) ---------------------------------------------------------------
  // Parses the chain of directories at `bytes` (inside the segment body) into children of this node.
  [[nodiscard]] virtual i32 ParseDirectoryChain(const u8* bytes);
  // Creates the entry kind for the 12 bytes at `entry` (not yet decoded) with `parent` as its
  // directory; the caller owns it until it is appended.
  virtual i32 CreateEntry(cExifBase*& out, cExifBase* parent, const u8* entry);

  // The children of a container kind; nullptr for a leaf.
  virtual lcVectorPtr<cExifBase>* ChildList() const { return nullptr; }

 private:
  cExifBase* parent_ = nullptr;
  i32 visit_count_ = 0;
  i32 file_position_ = -1;
};

// The shared null node: its code is always 0x900000e3; never deleted.
cExifBase& NullExifNode();
// A node that is neither a null pointer nor the null node.
bool IsReal(const cExifBase* node);
// The byte order a root without document answers (1 at start-up).
bool DefaultByteOrder();
void SetDefaultByteOrder(bool little);

// A checked addition to a layout total: false (total unchanged) when it would pass 2^31-1.
bool AddToLayout(i32& running, u64 size);
// Writes `count` bytes and checks that they all arrived (a binary file answers the count even when
// the system refused them). 0 or 0x80000000.
[[nodiscard]] i32 WriteChecked(cBinaryFileBase& file, const void* bytes, u32 count);
// The entries of the "ExifBase" error table, in its order.
enum eExifBaseError : u32 { kExifBaseIfdArray, kExifBaseKindIdTooSmall, kExifBaseErrorCount };
// Reports error `index` of the "ExifBase" table.
i32 ReportExifBaseError(eExifBaseError index);

// Container kinds hold their children here; the fill item is the null node.
class cExifChildren : public lcVectorPtr<cExifBase> {
 public:
  cExifChildren() : lcVectorPtr<cExifBase>(&NullExifNode()) {}
};
