#include "exif/ExifLayoutPlan.h"

#include <algorithm>
#include <iterator>

#include "exif/ExifIfd.h"
#include "exif/IfdHeader.h"
#include "exif/TiffHeader.h"
#include "foundation/Endian.h"
#include "foundation/Modules.h"

namespace {

class cExifLayoutPlanModule : public cModules {
 public:
  cExifLayoutPlanModule() : cModules(u"ExifLayoutPlan") { Register(); }
  // Values that would touch the reserved range go after it, others stay where they are.
  i32 SelfTest(i32, i32) override {
    cExifLayoutPlan plan;
    plan.Reserve(&NullExifNode(), 100, 151);
    return Ok(plan.Place(90, 10) == 90 && plan.Place(90, 11) == 152 && plan.Place(150, 4) == 152 &&
              plan.Place(160, 4) == 160 && !plan.Overlaps(151, 160) && plan.Overlaps(150, 151));
  }
};
cExifLayoutPlanModule gExifLayoutPlanModule;

// The most entries a maker-note directory is believed to have.
constexpr u32 kMaxNoteEntries = 1000;

// [start, end) lies inside the body behind the zone's start and touches no claimed range.
bool Unclaimed(u64 start, u64 end, u64 size, const sByteRange& zone, const std::vector<sByteRange>& claimed) {
  if (start < zone.start || end > size) return false;
  for (const sByteRange& c : claimed)
    if (start < c.end && end > c.start) return false;
  return true;
}

// Tags of a maker note with a TIFF header of its own (Nikon) whose 32-bit value is the offset of a
// sub-directory (the preview and the scan directories), which may even be empty.
constexpr u16 kInnerPointerTags[] = {0x0011, 0x0E10};

// Widens `zone` by the out-of-line values of a directory at `ifd` whose offsets count from `base`,
// when the bytes there look like a directory (a sane entry count, every record inside the body,
// every type valid): by each value that lies inside the body behind the zone's start, clear of the
// claimed ranges, unless most values do not.
// With `pointers`, the sub-directories of kInnerPointerTags count too (one level deep).
void WidenByDirectory(std::span<const u8> tiff, u64 ifd, u64 base, bool little, const std::vector<sByteRange>& claimed,
                      sByteRange& zone, bool pointers = false, bool empty_ok = false) {
  const u64 size = tiff.size();
  if (ifd + 2 > size) return;
  const u8* p = tiff.data() + ifd;
  const u32 n = Get16(p, little);
  const u64 block_end = ifd + 2 + static_cast<u64>(n) * kIfdEntrySize + 4;
  if ((n == 0 && !empty_ok) || n > kMaxNoteEntries || block_end > size) return;
  u64 end = zone.end;
  // A sub-directory's own block belongs to the zone as well.
  if (empty_ok) {
    if (!Unclaimed(ifd, block_end, size, zone, claimed)) return;
    end = std::max(end, block_end);
  }
  u32 good = 0, bad = 0;
  for (u32 i = 0; i < n; ++i) {
    const u8* e = p + 2 + i * kIfdEntrySize;
    const u16 type = Get16(e + 2, little);
    if (!IsValidType(type)) return;
    const u64 bytes = static_cast<u64>(Get32(e + 4, little)) * TypeSizeQuiet(type);
    if (bytes <= 4) continue;
    const u64 at = base + Get32(e + 8, little);
    if (!Unclaimed(at, at + bytes, size, zone, claimed)) {
      ++bad;
      continue;
    }
    ++good;
    end = std::max(end, at + bytes);
  }
  // Some cameras get a few offsets wrong; a reading that is mostly wrong is not this one.
  if (bad > good) return;
  zone.end = static_cast<u32>(end);
  if (!pointers) return;
  for (u32 i = 0; i < n; ++i) {
    const u8* e = p + 2 + i * kIfdEntrySize;
    const u16 tag = Get16(e, little);
    if (std::find(std::begin(kInnerPointerTags), std::end(kInnerPointerTags), tag) == std::end(kInnerPointerTags) ||
        Get32(e + 4, little) != 1)
      continue;
    WidenByDirectory(tiff, base + Get32(e + 8, little), base, little, claimed, zone, false, true);
  }
}

}  // namespace

sByteRange MakerNoteZone(std::span<const u8> tiff, sByteRange note, bool little,
                         const std::vector<sByteRange>& claimed) {
  sByteRange zone = note;
  if (note.Empty() || note.end > tiff.size()) return zone;
  const u8* block = tiff.data() + note.start;
  const u32 length = note.end - note.start;
  // The directory right at the start or after the usual headers ("AOC\0", "OLYMP\0", "SONY DSC ",
  // "Panasonic", "Apple iOS"...), with offsets from the TIFF header or from the block.
  for (bool order : {little, !little}) {
    for (u32 skip : {0u, 6u, 8u, 10u, 12u, 14u, 16u, 18u}) {
      WidenByDirectory(tiff, static_cast<u64>(note.start) + skip, 0, order, claimed, zone);
      WidenByDirectory(tiff, static_cast<u64>(note.start) + skip, note.start, order, claimed, zone);
    }
  }
  // A TIFF header of its own after a 10-byte header (Nikon): offsets count from it.
  if (length >= 10 + kTiffHeaderSize && IsTiffHeader(block + 10)) {
    const bool inner = block[10] == 'I';
    const u64 base = static_cast<u64>(note.start) + 10;
    WidenByDirectory(tiff, base + FirstDirectoryOffset(block + 10), base, inner, claimed, zone, true);
  }
  // "FUJIFILM" and the directory's offset from the block (always least significant byte first).
  if (length >= 12 && std::equal(block, block + 8, "FUJIFILM"))
    WidenByDirectory(tiff, static_cast<u64>(note.start) + Get32(block + 8, true), note.start, true, claimed, zone);
  return zone;
}

void cExifLayoutPlan::Reset() {
  keeper_ = nullptr;
  start_ = end_ = 0;
  ranges_.clear();
}

void cExifLayoutPlan::Reserve(const cExifBase* keeper, u32 start, u32 end) {
  if (keeper == nullptr || start < kTiffHeaderSize || end <= start) return;
  keeper_ = keeper;
  start_ = start;
  end_ = end;
}

bool cExifLayoutPlan::ReserveMakerNote(cExifBase& segment, u32 limit) {
  Reset();
  cExifBase* found = nullptr;
  if (segment.FindById(exifkind::Entry(kMakerNoteTag), found) < 0) return false;
  auto* note = dynamic_cast<cExifIfd*>(found);
  // A new maker note has no offset of its own; an inline one has no block to keep.
  if (note == nullptr || note->FieldAsRead() < kTiffHeaderSize || note->ValueSize() <= 4) return false;
  // The kind decides the block's laid-out size (padding included): lay it out once where it was.
  i32 end = static_cast<i32>(note->FieldAsRead());
  if (note->Layout(end) < 0 || static_cast<u32>(end) <= note->FieldAsRead() || static_cast<u32>(end) > limit)
    return false;
  Reserve(note, note->FieldAsRead(), static_cast<u32>(end));
  return true;
}

void cExifLayoutPlan::ExtendTo(u32 end) {
  if (HasReservation() && end > end_) end_ = end;
}

bool cExifLayoutPlan::Overlaps(u64 start, u64 end) const {
  return HasReservation() && start < end && start < end_ && end > start_;
}

u32 cExifLayoutPlan::Place(u32 running, u64 size) const {
  return Overlaps(running, static_cast<u64>(running) + std::max<u64>(size, 1)) ? AfterReserved() : running;
}

void cExifLayoutPlan::Record(u32 start, u32 end) {
  if (end > start) ranges_.emplace_back(start, end);
}

u32 cExifLayoutPlan::Extent() const {
  u32 extent = HasReservation() ? end_ : 0;
  for (const auto& [start, end] : ranges_) extent = std::max(extent, end);
  return extent;
}
