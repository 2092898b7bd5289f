#pragma once
// The directory level of the TIFF structure.
// cExifIfdNested: a sub-directory pointer entry (Exif 0x8769, Interoperability 0xA005); it owns
// the chain of directories it points to. cExifIfdNestedGps: the GPS pointer (0x8825), whose chain
// has its own entry factory. cExifIfdLocalGroup: one directory (kind id 0x500002); its children
// are its entries in file order.
// Layout places a directory's record block, then its entries' out-of-line values (a pointer's
// whole chain among them), and Write walks the tree in the same order, so every offset written is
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
  // The value field becomes the running total (the chain follows at once), then the chain's layout.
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
  // running += n x 12 + 6, then the entries; the value field becomes the next directory's offset
  // (0 for the last directory of its owner).
  i32 Layout(i32& running) override;
  // A directory has no record of its own.
  i32 WriteEntry(cBinaryFileBase&) override { return 0; }
  // Entry count, records, next offset, then the entries' out-of-line values in order.
  i32 Write(cBinaryFileBase& file) override;
  // Directories are appended in file order, never sorted among entries.
  bool SortsBefore(const cExifBase& other) const override { return cExifBase::SortsBefore(other); }
};

// The most directories one document parses (counting sub-directories); a loop ends here.
constexpr i32 kMaxDirectories = 20;
