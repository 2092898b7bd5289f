#pragma once
// cExifIfd: the base of every TIFF directory entry and of the directory node. It holds the tag (in
// the kind id exifkind::Entry(tag)), the value type, the element count and the value-or-offset field, and
// gives the common decode (10 bytes after the tag), the common layout of an out-of-line value and
// the 12-byte record. It also keeps what the file said, the field as read, so a later writer can
// keep values where they were (maker notes).
// Owned by its directory. UI thread only.
#include "exif/ExifBase.h"
#include "exif/IfdHeader.h"

class cExifIfd : public cExifBase {
 public:
  // A new entry has type 7 ("undefined") unless its kind sets another.
  explicit cExifIfd(u16 tag, u16 type = 7);

  u32 ClassId() const override { return kind_id_; }
  const char16_t* ClassName() const override { return u"ExifIfd"; }

  u16 Tag() const { return static_cast<u16>(kind_id_ & 0xFFFF); }
  u16 Type() const { return type_; }
  u32 Count() const { return count_; }
  u32 ValueField() const { return value_; }
  void SetType(u16 type) { type_ = type; }
  void SetCount(u32 count) { count_ = count; }
  void SetValueField(u32 value) { value_ = value; }
  // The value-or-offset field and the byte order as they were in the file (the field is kept when
  // Layout rewrites the current one).
  u32 FieldAsRead() const { return field_as_read_; }
  // count x element size, in 64 bits.
  u64 ValueSize() const { return static_cast<u64>(count_) * TypeSizeQuiet(type_); }
  // The offset from the TIFF header at which the last Layout placed this node's own bytes (the
  // out-of-line value; for a directory its record block); 0 before any layout.
  u32 LayoutOffset() const { return layout_offset_; }
  // Where the node's 12-byte record (for a directory, its record block) stood in the file, as an
  // offset from the TIFF header; 0 for a node that was not read from a file. A save that keeps the
  // segment's bytes finds the original record and value there.
  u32 RecordAsRead() const { return record_as_read_; }
  void SetRecordAsRead(u32 offset) { record_as_read_ = offset; }

  // Type, count and value-or-offset in the document's byte order; answers 10, the bytes used.
  i32 Decode(const u8* bytes) override;
  // Reads the 10 bytes after the tag at the file position and decodes them.
  i32 Read(cBinaryFileBase& file) override;
  // The value-or-offset field as read.
  i32 GetInt(i32& out) const override;
  // An out-of-line value (above 4 bytes) is placed with PlaceValue.
  i32 Layout(i32& running) override;
  // Tag, type, count, value-or-offset in the node's byte order.
  i32 WriteEntry(cBinaryFileBase& file) override;
  // New entries go in tag order, before the thumbnail's offset and length (0x0201, 0x0202).
  bool SortsBefore(const cExifBase& other) const override;

 protected:
  // The 4 bytes of the record's last field; default: the value-or-offset field as a number.
  virtual void FieldBytes(u8 out[4], bool little) const;
  // Places `size` bytes of this node's value out of line: at `running`, or after the reserved
  // maker-note range of the layout plan when they would overlap it (the maker note itself stays at
  // `running`). Sets the layout offset and the value field to the place; `running` becomes its end.
  // 0, or 0x80000000 when the total would pass 2^31-1. Every kind places its value through here.
  i32 PlaceValue(i32& running, u64 size);
  // Before an out-of-line write: brings the file to the offset Layout gave (relative to the TIFF
  // header). The segment's body buffer seeks there, since values are not written in offset order;
  // any other file must already stand there. Otherwise "Write size" and 0x80000000.
  i32 CheckWritePosition(cBinaryFileBase& file, u32 offset) const;
  void SetKindId(u32 id) { kind_id_ = id; }
  void SetLayoutOffset(u32 offset) { layout_offset_ = offset; }
  // Reports error `index` of the "ExifIfd" table (0 "Write size", 3 "Invalid type", 4 "Invalid IFD").
  static i32 ReportIfdError(u32 index);

 private:
  u32 kind_id_;
  u16 type_;
  u32 count_ = 0;
  u32 value_ = 0;
  u32 field_as_read_ = 0;
  u32 layout_offset_ = 0;
  u32 record_as_read_ = 0;
};
