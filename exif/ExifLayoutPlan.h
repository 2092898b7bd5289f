#pragma once
// cExifLayoutPlan: where the values of one EXIF APP1 segment may go when it is rebuilt. Most maker
// notes (tag 0x927C) hold offsets that count from the segment's TIFF header, so their block must
// stay at the offset it was read from; the plan reserves that range (widened, when the segment
// knows it, to the zone of the body the maker note's own entries reach), and every directory and
// out-of-line value is placed around it: before it while it fits, after it otherwise (the gap
// becomes zero bytes). The plan also collects every byte range the layout gives out, so the writer
// can prove that the bytes it wrote are exactly the ones laid out.
// Owned by the APP1 segment; rebuilt at the start of each Layout. UI thread only.
#include <span>
#include <utility>
#include <vector>

#include "foundation/BaseDefs.h"

class cExifBase;

// A range [start, end) of offsets from the TIFF header.
struct sByteRange {
  u32 start = 0;
  u32 end = 0;
  bool Empty() const { return end <= start; }
};

// The part of a TIFF body (`tiff`, the bytes from the TIFF header on) that a maker note whose block
// is `note` reaches: the block itself, and the values its own directory points at. Cameras often
// declare a block that ends before their values (Olympus E-10, Nikon scan data), so the zone runs
// to the end of the last value that a plausible reading of the block points at. A reading is its
// directory at a usual header size, or behind an inner TIFF header, or at the FUJIFILM offset,
// with offsets from the TIFF header or from the block; a value counts when it lies inside the body
// behind the block's start and touches no `claimed` range (the directories and values of the
// standard entries), and a reading counts when most of its values do. The zone never starts
// before the block, and a rewrite that keeps the zone finds the same zone again.
// Distrusts every byte.
sByteRange MakerNoteZone(std::span<const u8> tiff, sByteRange note, bool little,
                         const std::vector<sByteRange>& claimed);

class cExifLayoutPlan {
 public:
  // The maker-note tag.
  static constexpr u16 kMakerNoteTag = 0x927C;

  // Forgets the reservation and the ranges.
  void Reset();
  // Reserves the place of the maker note below `segment` when it was read from a file: its offset
  // as read, its laid-out size (found by a trial layout). `limit` is the largest offset a value may
  // end at; a range beyond it (a grown block) is not reserved. Answers true when it reserved.
  bool ReserveMakerNote(cExifBase& segment, u32 limit);
  // Reserves [start, end) for `keeper` (start at least 8, end above start).
  void Reserve(const cExifBase* keeper, u32 start, u32 end);
  // Widens the reservation to `end` (used for the maker note's zone).
  void ExtendTo(u32 end);

  bool HasReservation() const { return keeper_ != nullptr; }
  const cExifBase* Keeper() const { return keeper_; }
  // The node whose bytes own the reserved range (it is laid out at ReservedStart()).
  bool Keeps(const cExifBase* node) const { return node != nullptr && node == keeper_; }
  u32 ReservedStart() const { return start_; }
  u32 ReservedEnd() const { return end_; }
  // True when [start, end) shares a byte with the reserved range.
  bool Overlaps(u64 start, u64 end) const;
  // Where `size` bytes go that would start at `running`: `running`, or the first even offset after
  // the reserved range when they would overlap it.
  u32 Place(u32 running, u64 size) const;
  // The first even offset after the reserved range.
  u32 AfterReserved() const { return end_ + (end_ & 1); }

  // Records that the layout gave [start, end) to a node (empty ranges are ignored).
  void Record(u32 start, u32 end);
  const std::vector<std::pair<u32, u32>>& Ranges() const { return ranges_; }
  // The highest end among the recorded ranges and the reservation (0 when there are none).
  u32 Extent() const;

 private:
  const cExifBase* keeper_ = nullptr;
  u32 start_ = 0;
  u32 end_ = 0;
  std::vector<std::pair<u32, u32>> ranges_;
};
