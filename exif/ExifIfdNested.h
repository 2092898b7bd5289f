#pragma once
// The directory level of the TIFF structure.
// cExifIfdNested: a sub-directory pointer entry (Exif 0x8769, Interoperability 0xA005); it owns
// the chain of directories it points to. cExifIfdNestedGps: the GPS pointer (0x8825), whose chain
// has its own entry factory. cExifIfdLocalGroup: one directory (kind id exifkind::kDirectory); its children
// are its entries in file order.
// Layout places a directory's record block, then its entries' out-of-line values (a pointer's
// whole chain among them), in walk order but around the range the segment's layout plan reserves
// for the maker note, and records every range it gives out in the plan. Write brings the file to
// each planned offset before writing (inside the segment's body buffer), so every offset written is
// the position at which its bytes land. Owned by the parent node. UI thread only.
#include "exif/ExifIfd.h"

class cExifIfdNested : public cExifIfd {
 public:
  explicit cExifIfdNested(u16 tag);

  const char16_t* ClassName() const override;
  i32 GetName(std::u16string& out) const override;
  lcVectorPtr<cExifBase>* ChildList() const override { return const_cast<cExifChildren*>(&children_); }

  // The common decode, then the chain at the TIFF header + the offset the entry holds.
  i32 Decode(const u8* bytes) override;
  // The chain's layout from the running total; the value field becomes the first directory's offset.
  i32 Layout(i32& running) override;

 protected:
  // For the directory node, which shares the container but is no pointer.
  struct sDirectoryTag {};
  explicit cExifIfdNested(sDirectoryTag);

 private:
  cExifChildren children_;
};

class cExifIfdNestedGps : public cExifIfdNested {
 public:
  explicit cExifIfdNestedGps(u16 tag = 0x8825) : cExifIfdNested(tag) { UpdateDebugName(); }
  const char16_t* ClassName() const override;
  // GpsVersion and GpsFloat for the GPS tags that need them, else the common factory.
  i32 CreateEntry(cExifBase*& out, cExifBase* parent, const u8* entry) override;
};

class cExifIfdLocalGroup : public cExifIfdNested {
 public:
  cExifIfdLocalGroup();

  const char16_t* ClassName() const override { return u"IfdLocalGroup"; }
  i32 GetName(std::u16string& out) const override;
  // Not read from an entry.
  i32 Decode(const u8*) override { return 0; }
  // The record block (n x 12 + 6 bytes) at the next even offset that keeps clear of the reserved
  // maker-note range, then the entries: the maker note at its reserved offset, the others from the
  // running total on. A kind that placed its value across the reserved range is laid out again
  // after it. The value field (next directory) is 0 here; the chain's owner sets it
  // (LayoutDirectoryChain).
  i32 Layout(i32& running) override;
  // A directory has no record of its own.
  i32 WriteEntry(cBinaryFileBase&) override { return 0; }
  // Entry count, records, next offset at the planned offset, then the entries' out-of-line values.
  i32 Write(cBinaryFileBase& file) override;
  // Directories are appended in file order, never sorted among entries.
  bool SortsBefore(const cExifBase& other) const override { return cExifBase::SortsBefore(other); }

 private:
  // One entry's layout under `plan` (none outside a segment), recording the range it took.
  static i32 LayoutEntry(cExifBase& entry, i32& running, cExifLayoutPlan* plan);
};

// Lays out the directories owned by `owner` (a segment or a pointer) in order and links them: each
// directory's value field becomes the next one's offset, the last one's 0. OR of the codes.
i32 LayoutDirectoryChain(cExifBase& owner, i32& running);

// Records that the reader passed over part of the EXIF data (`what` says which, in words a user
// reads): in the list of the APP1 segment above `node` when there is one, and in the log.
void NoteSkipped(const cExifBase& node, const std::u16string& what);

// The most directories one document parses (counting sub-directories); a loop ends here.
constexpr i32 kMaxDirectories = 20;
