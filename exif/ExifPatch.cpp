#include "exif/ExifPatch.h"

#include <algorithm>
#include <cstring>

#include "exif/ExifIfdNested.h"
#include "exif/ExifIfdSkipped.h"
#include "exif/ExifIfdUnknown.h"
#include "exif/ExifIfdValue.h"
#include "exif/IfdHeader.h"
#include "exif/TiffHeader.h"
#include "foundation/Endian.h"
#include "foundation/Modules.h"

GB_MODULE(ExifPatch)

namespace {

constexpr u32 kDirectoryOverhead = 2 + 4;  // entry count and next link

// What the file held for one record.
struct sOldRecord {
  const u8* record = nullptr;  // the 12 bytes, or nullptr for a node that was not read
  u16 type = 0;
  u32 count = 0;
  u32 field = 0;
  u64 size = 0;
  const u8* value = nullptr;  // the value's bytes, or nullptr when they lie outside the body
  bool OutOfLine() const { return size > 4; }
};

class cPatcher {
 public:
  cPatcher(std::span<const u8> original, bool little, sExifPatch& out)
      : original_(original), little_(little), out_(out) {
    out_.tiff.assign(original.begin(), original.end());
  }

  // Places the directories owned by `owner` and links them; `first` is the first one's offset
  // (0 when it owns none).
  bool Chain(const cExifBase& owner, u32& first) {
    first = 0;
    std::vector<cExifBase*> directories;
    if (auto* list = owner.ChildList())
      for (cExifBase* child : *list)
        if (child->KindId() == exifkind::kDirectory) directories.push_back(child);
    struct sPlace {
      u32 at = 0;
      bool in_place = false;
      u32 old_count = 0;  // entries of the block as read that fit the body
      u32 old_end = 0;    // end of the block as read
    };
    std::vector<sPlace> places(directories.size());
    for (size_t i = 0; i < directories.size(); ++i) {
      const auto* directory = static_cast<const cExifIfd*>(directories[i]);
      sPlace& place = places[i];
      const u32 n = static_cast<u32>(directory->ChildCount());
      const u32 read_at = directory->RecordAsRead();
      if (read_at >= kTiffHeaderSize && static_cast<u64>(read_at) + kDirectoryOverhead <= original_.size()) {
        const u32 declared = Get16(original_.data() + read_at, little_);
        const u64 fit = (original_.size() - read_at - kDirectoryOverhead) / kIfdEntrySize;
        place.old_count = static_cast<u32>(std::min<u64>(declared, fit));
        place.old_end = read_at + kDirectoryOverhead + place.old_count * kIfdEntrySize;
        place.in_place = n <= place.old_count;
      }
      if (place.in_place) {
        place.at = read_at;
      } else {
        if (place.old_end > 0) Zero(read_at, place.old_end);
        place.at = Append(kDirectoryOverhead + n * kIfdEntrySize);
      }
    }
    for (size_t i = 0; i < directories.size(); ++i) {
      const sPlace& place = places[i];
      const u32 next = i + 1 < places.size() ? places[i + 1].at : 0;
      // The last directory of a chain read in place keeps the link the file gave it.
      const bool keep_link =
          i + 1 == places.size() && place.in_place && static_cast<u32>(directories[i]->ChildCount()) == place.old_count;
      if (!Directory(*directories[i], place.at, next, keep_link)) return false;
      if (place.in_place) {
        const u32 end = place.at + kDirectoryOverhead + static_cast<u32>(directories[i]->ChildCount()) * kIfdEntrySize;
        if (end < place.old_end) Zero(end, place.old_end);
      }
    }
    if (!places.empty()) first = places.front().at;
    return true;
  }

 private:
  bool Directory(const cExifBase& directory, u32 at, u32 next, bool keepLink) {
    const u32 n = static_cast<u32>(directory.ChildCount());
    u8* block = out_.tiff.data() + at;
    Put16(block, n, little_);
    u32 i = 0;
    for (cExifBase* entry : *directory.ChildList()) {
      u8 record[kIfdEntrySize];
      if (!Record(*entry, record)) return false;
      // The block may have moved while a sub-directory or value was appended.
      block = out_.tiff.data() + at;
      std::memcpy(block + 2 + i * kIfdEntrySize, record, kIfdEntrySize);
      ++i;
    }
    if (!keepLink) Put32(block + 2 + n * kIfdEntrySize, next, little_);
    return true;
  }

  sOldRecord Old(const cExifIfd& entry) const {
    sOldRecord old;
    const u32 at = entry.RecordAsRead();
    if (at < kTiffHeaderSize || static_cast<u64>(at) + kIfdEntrySize > original_.size()) return old;
    old.record = original_.data() + at;
    old.type = Get16(old.record + 2, little_);
    old.count = Get32(old.record + 4, little_);
    old.field = Get32(old.record + 8, little_);
    old.size = static_cast<u64>(old.count) * TypeSizeQuiet(old.type);
    if (!old.OutOfLine())
      old.value = old.record + 8;
    else if (static_cast<u64>(old.field) + old.size <= original_.size())
      old.value = original_.data() + old.field;
    return old;
  }

  bool Record(cExifBase& node, u8 record[kIfdEntrySize]) {
    auto* entry = dynamic_cast<cExifIfd*>(&node);
    if (entry == nullptr) return false;
    const sOldRecord old = Old(*entry);
    if (const auto* skipped = dynamic_cast<const cExifIfdSkipped*>(entry)) {
      std::memcpy(record, skipped->Record().data(), kIfdEntrySize);
      return true;
    }
    if (node.ChildList() != nullptr) {
      // A sub-directory pointer: its record as read, pointing at where its chain now is.
      u32 first = 0;
      if (!Chain(node, first)) return false;
      if (old.record != nullptr && Get16(old.record, little_) == entry->Tag()) {
        std::memcpy(record, old.record, kIfdEntrySize);
      } else {
        Head(record, entry->Tag(), 4, 1);
      }
      Put32(record + 8, first, little_);
      if (old.record == nullptr || old.field != first) ++out_.rewritten;
      return true;
    }
    auto* value = dynamic_cast<cExifIfdValue*>(entry);
    if (value == nullptr) {
      if (old.record == nullptr) return false;
      std::memcpy(record, old.record, kIfdEntrySize);
      return true;
    }
    const std::vector<u8> bytes = value->EncodeValue(little_);
    if (const auto* thumbnail = dynamic_cast<const cExifIfdThumbnail*>(value))
      return Thumbnail(*thumbnail, old, bytes, record);
    if (old.record != nullptr && old.value != nullptr && old.type == entry->Type() && old.count == entry->Count() &&
        old.size == bytes.size() && std::equal(bytes.begin(), bytes.end(), old.value)) {
      std::memcpy(record, old.record, kIfdEntrySize);
      return true;
    }
    ++out_.rewritten;
    Head(record, entry->Tag(), entry->Type(), entry->Count());
    std::memset(record + 8, 0, 4);
    if (bytes.size() <= 4) {
      std::copy(bytes.begin(), bytes.end(), record + 8);
    } else {
      Put32(record + 8, PlaceValue(old, bytes), little_);
    }
    if (old.OutOfLine() && old.value != nullptr && bytes.size() <= 4)
      Zero(old.field, static_cast<u32>(old.field + old.size));
    return true;
  }

  // The thumbnail's record points at its bytes (type u32, count 1), kept as read while the bytes
  // at the offset it gives are the thumbnail's.
  bool Thumbnail(const cExifIfdThumbnail& thumbnail, const sOldRecord& old, const std::vector<u8>& bytes,
                 u8 record[kIfdEntrySize]) {
    const u32 at = thumbnail.OffsetAsRead();
    const bool same = at >= kTiffHeaderSize && static_cast<u64>(at) + bytes.size() <= original_.size() &&
                      std::equal(bytes.begin(), bytes.end(), original_.data() + at);
    if (old.record != nullptr && (same || bytes.empty())) {
      std::memcpy(record, old.record, kIfdEntrySize);
      return true;
    }
    ++out_.rewritten;
    Head(record, thumbnail.Tag(), 4, 1);
    Put32(record + 8, bytes.empty() ? at : Place(bytes), little_);
    return true;
  }

  // Where a changed value of more than 4 bytes goes: its old place when it fits there (the rest of
  // that place zeroed), else appended (the old place zeroed).
  u32 PlaceValue(const sOldRecord& old, const std::vector<u8>& bytes) {
    const bool had_place = old.OutOfLine() && old.value != nullptr;
    if (had_place && bytes.size() <= old.size) {
      std::copy(bytes.begin(), bytes.end(), out_.tiff.begin() + old.field);
      Zero(static_cast<u32>(old.field + bytes.size()), static_cast<u32>(old.field + old.size));
      return old.field;
    }
    if (had_place) Zero(old.field, static_cast<u32>(old.field + old.size));
    return Place(bytes);
  }

  u32 Place(const std::vector<u8>& bytes) {
    const u32 at = Append(static_cast<u32>(bytes.size() + (bytes.size() & 1)));
    std::copy(bytes.begin(), bytes.end(), out_.tiff.begin() + at);
    return at;
  }

  void Head(u8 record[kIfdEntrySize], u16 tag, u16 type, u32 count) const {
    Put16(record, tag, little_);
    Put16(record + 2, type, little_);
    Put32(record + 4, count, little_);
  }

  // Space at the end (values and directories start at even offsets); answers its offset.
  u32 Append(u32 size) {
    std::vector<u8>& tiff = out_.tiff;
    if (tiff.size() & 1) tiff.push_back(0);
    const u32 at = static_cast<u32>(tiff.size());
    tiff.resize(tiff.size() + size, 0);
    out_.appended = static_cast<u32>(tiff.size() - original_.size());
    return at;
  }

  // Clears [start, end) of the bytes as read that nothing points to any more.
  void Zero(u32 start, u32 end) {
    end = std::min<u32>(end, static_cast<u32>(original_.size()));
    if (start < end) std::fill(out_.tiff.begin() + start, out_.tiff.begin() + end, 0);
  }

  std::span<const u8> original_;
  bool little_;
  sExifPatch& out_;
};

}  // namespace

bool BuildExifPatch(const cExifBase& segment, std::span<const u8> original, bool little, sExifPatch& out,
                    std::u16string& why) {
  out = sExifPatch{};
  if (original.size() < kTiffHeaderSize || !IsTiffHeader(original.data()) || TiffByteOrder(original.data()) != little) {
    why = u"the EXIF data as read is no TIFF body in the segment's byte order";
    return false;
  }
  cPatcher patcher(original, little, out);
  u32 first = 0;
  if (!patcher.Chain(segment, first) || first == 0) {
    why = u"the EXIF directories could not be placed";
    return false;
  }
  Put32(out.tiff.data() + 4, first, little);
  return true;
}
