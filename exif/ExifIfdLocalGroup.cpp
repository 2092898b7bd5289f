// The directory node, and the parsing of directory chains and the common entry factory that every
// node offers.
#include <algorithm>
#include <limits>
#include <vector>

#include "exif/ExifIfdFactory.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifIfdSkipped.h"
#include "exif/ExifLayoutPlan.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/BinaryFile.h"
#include "foundation/DebugLog.h"
#include "foundation/Endian.h"
#include "foundation/Modules.h"

GB_MODULE(IfdLocalGroup)

namespace {

// Where a directory's record block is valid: `p` inside [base, end) with room for the count.
bool DirectoryStartOk(const u8* p, const u8* base, const u8* end) {
  return p != nullptr && base != nullptr && p >= base && p < end && end - p >= 2;
}

// Why the entry at `q` cannot be read (quietly: an odd entry is kept whole, not reported), or
// nullptr when its type is known and its value lies inside the body.
const char16_t* EntryProblem(const u8* q, const u8* base, const u8* end, bool little) {
  const u16 type = Get16(q + 2, little);
  if (!IsValidType(type)) return u"unknown value type";
  const u64 size = static_cast<u64>(Get32(q + 4, little)) * TypeSizeQuiet(type);
  if (size <= 4) return nullptr;
  const u64 available = static_cast<u64>(end - base);
  const u32 field = Get32(q + 8, little);
  if (field > available || size > available - field) return u"value outside the EXIF data";
  return nullptr;
}

}  // namespace

cExifIfdLocalGroup::cExifIfdLocalGroup() : cExifIfdNested(sDirectoryTag{}) {
  SetKindId(exifkind::kDirectory);
  UpdateDebugName();
}

i32 cExifIfdLocalGroup::GetName(std::u16string& out) const {
  out = ClassName();
  return static_cast<i32>(out.size());
}

i32 cExifIfdLocalGroup::Layout(i32& running) {
  const i32 n = ChildCount();
  if (n > 0xFFFF || running < 0) return rc::kFail;
  cExifLayoutPlan* plan = LayoutPlan();
  const u32 block = static_cast<u32>(n) * kIfdEntrySize + 6;
  // Directories start at even offsets.
  u32 at = static_cast<u32>(running) + (static_cast<u32>(running) & 1);
  if (plan != nullptr) at = plan->Place(at, block);
  if (at > static_cast<u32>(std::numeric_limits<i32>::max())) return rc::kFail;
  running = static_cast<i32>(at);
  if (!AddToLayout(running, block)) return rc::kFail;
  SetLayoutOffset(at);
  SetCount(block);
  SetValueField(0);
  if (plan != nullptr) plan->Record(at, static_cast<u32>(running));
  i32 result = 0;
  for (cExifBase* entry : *ChildList()) result |= LayoutEntry(*entry, running, plan);
  return result;
}

i32 cExifIfdLocalGroup::LayoutEntry(cExifBase& entry, i32& running, cExifLayoutPlan* plan) {
  if (plan == nullptr) return entry.Layout(running);
  if (plan->Keeps(&entry)) {
    // The maker note goes back where it was read; the running total passes it by.
    i32 end = static_cast<i32>(plan->ReservedStart());
    const i32 result = entry.Layout(end);
    if (result >= 0 && end >= 0) plan->Record(plan->ReservedStart(), static_cast<u32>(end));
    return result;
  }
  const i32 before = running;
  i32 result = entry.Layout(running);
  // A pointer's chain records its own directories and values.
  if (entry.ChildList() != nullptr || result < 0 || running <= before) return result;
  auto start_of = [&entry, &running](i32 from) {
    const auto* ifd = dynamic_cast<const cExifIfd*>(&entry);
    const u32 offset = ifd != nullptr ? ifd->LayoutOffset() : static_cast<u32>(from);
    return offset >= static_cast<u32>(from) && offset < static_cast<u32>(running) ? offset : static_cast<u32>(from);
  };
  u32 start = start_of(before);
  if (plan->Overlaps(start, static_cast<u32>(running))) {
    // A kind that placed its value without asking the plan: once more, after the reserved range.
    running = static_cast<i32>(plan->AfterReserved());
    const i32 again = running;
    result = entry.Layout(running);
    if (result < 0) return result;
    start = start_of(again);
    if (plan->Overlaps(start, static_cast<u32>(running))) return rc::kFail;
  }
  plan->Record(start, static_cast<u32>(running));
  return result;
}

i32 LayoutDirectoryChain(cExifBase& owner, i32& running) {
  i32 result = 0;
  cExifIfd* previous = nullptr;
  if (auto* list = owner.ChildList()) {
    for (cExifBase* child : *list) {
      result |= child->Layout(running);
      auto* directory = dynamic_cast<cExifIfd*>(child);
      if (directory == nullptr || child->KindId() != exifkind::kDirectory) continue;
      if (previous != nullptr) previous->SetValueField(directory->LayoutOffset());
      previous = directory;
    }
  }
  if (previous != nullptr) previous->SetValueField(0);
  return result;
}

i32 cExifIfdLocalGroup::Write(cBinaryFileBase& file) {
  const bool little = ByteOrder();
  GB_RETURN_IF_FAILED(CheckWritePosition(file, LayoutOffset()));
  SetFilePosition(static_cast<i32>(file.Position()));
  u8 word[4];
  Put16(word, static_cast<u32>(ChildCount()), little);
  GB_RETURN_IF_FAILED(WriteChecked(file, word, 2));
  for (cExifBase* entry : *ChildList()) {
    // An entry's file position is that of its record, as when it was read.
    entry->SetFilePosition(static_cast<i32>(file.Position()));
    GB_RETURN_IF_FAILED(entry->WriteEntry(file));
  }
  Put32(word, ValueField(), little);
  GB_RETURN_IF_FAILED(WriteChecked(file, word, 4));
  for (cExifBase* entry : *ChildList()) GB_RETURN_IF_FAILED(entry->Write(file));
  return 0;
}

i32 cExifBase::ParseDirectoryChain(const u8* p) {
  std::vector<const u8*> seen;
  for (bool first = true;; first = false) {
    // A link back to a directory of this chain would read it again and again.
    if (std::find(seen.begin(), seen.end(), p) != seen.end()) {
      NoteSkipped(*this, u"a directory link loops back to an earlier directory");
      return 0;
    }
    seen.push_back(p);
    if (NextVisit() > kMaxDirectories) {
      ReportExifBaseError(kExifBaseIfdArray);
      return rc::kFail;
    }
    const u8* base = TiffBase();
    const u8* end = DataEnd();
    if (!DirectoryStartOk(p, base, end)) {
      // A chain's first directory is what its owner points at: the owner decides. A later one is
      // only a link, and the directories before it stand.
      if (first) {
        ReportIfdHeaderError(kIfdHeaderInvalidIfd);
        return rc::kFail;
      }
      NoteSkipped(*this, u"a directory link points outside the EXIF data");
      return 0;
    }
    const bool little = ByteOrder();
    const u32 declared = Get16(p, little);
    // Read what fits: a count that runs past the segment keeps the entries before its end.
    const u64 room = static_cast<u64>(end - (p + 2)) / kIfdEntrySize;
    const u32 n = static_cast<u32>(std::min<u64>(declared, room));
    auto* directory = new cExifIfdLocalGroup();
    directory->SetType(1);
    directory->SetCount(n * kIfdEntrySize + 6);
    directory->SetValueField(static_cast<u32>(p - base));
    directory->SetRecordAsRead(static_cast<u32>(p - base));
    if (Append(directory) < 0) {
      delete directory;
      return rc::kFail;
    }
    directory->SetFilePosition(static_cast<i32>(p - base) + TiffFilePosition());
    if (n < declared) NoteSkipped(*directory, u"a directory holds more entries than the EXIF data has room for");
    const u8* q = p + 2;
    for (u32 i = 0; i < n; ++i, q += kIfdEntrySize) {
      cExifBase* entry = nullptr;
      if (const char16_t* why = EntryProblem(q, base, end, little)) {
        // Cameras write such entries now and then; the rest of the photo's data is still good, so
        // this is no error to report, only a note.
        entry = new cExifIfdSkipped(q, little, why);
        entry->SetParent(directory);
      } else {
        GB_RETURN_IF_FAILED(CreateEntry(entry, directory, q));
        if (entry->Decode(q + 2) < 0) {
          // A pointer keeps the part of its chain that was read; anything else is taken whole,
          // unread.
          if (entry->ChildCount() == 0) {
            delete entry;
            entry = new cExifIfdSkipped(q, little, u"value could not be read");
            entry->SetParent(directory);
          }
        }
      }
      entry->SetFilePosition(static_cast<i32>(q - base) + TiffFilePosition());
      if (auto* ifd = dynamic_cast<cExifIfd*>(entry)) ifd->SetRecordAsRead(static_cast<u32>(q - base));
      if (auto* skipped = dynamic_cast<cExifIfdSkipped*>(entry)) {
        std::u16string label;
        skipped->GetName(label);
        NoteSkipped(*directory, label + u": " + skipped->Why());
      }
      directory->Append(entry);
    }
    if (n < declared) return 0;
    if (end - q < 4) {
      NoteSkipped(*directory, u"a directory's link runs past the EXIF data");
      return 0;
    }
    const u32 next = Get32(q, little);
    if (next == 0) return 0;
    p = next < static_cast<u64>(end - base) ? base + next : nullptr;
  }
}

void NoteSkipped(const cExifBase& node, const std::u16string& what) {
  for (const cExifBase* at = &node; IsReal(at); at = at->Parent()) {
    if (at->KindId() != exifkind::kApp1) continue;
    if (auto* segment = dynamic_cast<const cExifSegmentApp1*>(at))
      const_cast<cExifSegmentApp1*>(segment)->NoteSkipped(what);
    return;
  }
  DebugLog().WriteLine(u"EXIF: skipped " + what);
}

i32 cExifBase::CreateEntry(cExifBase*& out, cExifBase* parent, const u8* entry) {
  out = &NullExifNode();
  if (!IsReal(parent) || entry == nullptr) return rc::kFail;
  const bool little = parent->ByteOrder();
  const u16 tag = Get16(entry, little);
  cExifIfd* made = NewEntry(ChooseEntryKind(tag, Get16(entry + 2, little), Get32(entry + 4, little)), tag);
  made->SetParent(parent);
  out = made;
  return 0;
}
