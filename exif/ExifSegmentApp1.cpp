/*
 * Reads an APP1 segment that carries EXIF data and writes it back. Read checks the signature and
 * TIFF header, sets the byte order, parses the directory chain into child nodes and keeps the
 * maker note's surrounding bytes. When the data cannot be parsed it sets unparsed_ and still
 * returns 0, so the photo loads without EXIF values. Layout must run before Write and picks one of
 * three paths: patch the bytes as read, return them unchanged, or rebuild from the children. It
 * leaves length_field_, patch_, patched_, first_directory_ and tail_written_ for Write.
 */
#include "exif/ExifSegmentApp1.h"

#include <algorithm>

#include "exif/ExifBodyBuffer.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifIfdSkipped.h"
#include "exif/ExifPatch.h"
#include "exif/IfdHeader.h"
#include "exif/TiffHeader.h"
#include "foundation/BinaryFile.h"
#include "foundation/DebugLog.h"
#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(ExifSegmentApp1)

namespace {

constexpr const char16_t* kMessages[] = {u"Segment read", u"Segment marker", u"Write size",
                                         u"Non-standard file format"};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifSegmentApp1", kMessages);
// Indices follow the order of kMessages; the static_assert checks only the count. This order
// differs from the ExifSegment table, where "Write Size" is index 1.
enum eError : u32 { kErrSegmentRead, kErrSegmentMarker, kErrWriteSize, kErrNonStandardFormat, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

// Written only into rebuilt segments; a patched or unchanged segment repeats the signature it was
// read with.
constexpr u8 kSignature[cExifSegmentApp1::kSignatureSize] = {'E', 'x', 'i', 'f', 0, 0};

}  // namespace

cExifSegmentApp1::cExifSegmentApp1() : cExifSegment(0xE1) { UpdateDebugName(); }

// With a body shorter than the signature this points at the body's end, so a span built from it is
// empty rather than starting before the data.
const u8* cExifSegmentApp1::TiffBase() const {
  const std::vector<u8>& body = Body();
  return body.size() >= kSignatureSize ? body.data() + kSignatureSize : body.data() + body.size();
}

// The flags are cleared first so a second Read does not keep the results of an earlier one.
i32 cExifSegmentApp1::Read(cBinaryFileBase& file) {
  skipped_.clear();
  unparsed_ = false;
  parsed_from_file_ = false;
  const i32 read = cExifSegment::Read(file);
  if (read != 0) return read;  // a failure, or a short body (already reported; reading goes on)
  const std::vector<u8>& body = Body();
  // The minimum is the signature plus an 8-byte TIFF header, so 14 bytes.
  if (body.size() < kSignatureSize + kTiffHeaderSize || !IsTiffHeader(TiffBase())) {
    ReportError(kErrors, kErrNonStandardFormat);
    return rc::kFail;
  }
  const u8* tiff = TiffBase();
  SetByteOrder(TiffByteOrder(tiff));
  const u32 first = FirstDirectoryOffset(tiff);
  // The rest of the file is good whatever the EXIF data holds: a segment that cannot be parsed is
  // kept as it is, and the photo loads without EXIF values.
  if (first < kTiffHeaderSize || first >= body.size() - kSignatureSize) {
    unparsed_ = true;
    NoteSkipped(u"the EXIF data's first directory lies outside it");
    return 0;
  }
  // If some directories were already parsed, they are kept and the segment still counts as parsed
  // from the file.
  if (ParseDirectoryChain(tiff + first) < 0) {
    if (ChildCount() == 0) {
      unparsed_ = true;
      NoteSkipped(u"the EXIF data's first directory cannot be read");
      return 0;
    }
    NoteSkipped(u"the EXIF directories run on past what can be read");
  }
  parsed_from_file_ = true;
  KeepMakerNoteZone();
  return 0;
}

void cExifSegmentApp1::NoteSkipped(const std::u16string& what) {
  skipped_.push_back(what);
  DebugLog().WriteLine(u"EXIF: skipped " + what);
}

// Records the maker note's value range as read, plus the bytes after it up to the zone end from
// MakerNoteZone. Example: note at 0x200 with 0x100 bytes gives note_as_read_ {0x200, 0x300}; a
// zone ending at 0x340 keeps 0x40 tail bytes. Notes of 4 bytes or less sit inside their entry and
// are ignored.
void cExifSegmentApp1::KeepMakerNoteZone() {
  note_as_read_ = {};
  note_tail_.clear();
  cExifBase* found = nullptr;
  if (FindById(exifkind::Entry(cExifLayoutPlan::kMakerNoteTag), found) < 0) return;
  const auto* note = dynamic_cast<const cExifIfd*>(found);
  const std::span<const u8> tiff(TiffBase(), Body().size() - kSignatureSize);
  if (note == nullptr || note->ValueSize() <= 4 || note->FieldAsRead() < kTiffHeaderSize) return;
  const u64 end = static_cast<u64>(note->FieldAsRead()) + note->ValueSize();
  if (end > tiff.size()) return;
  note_as_read_ = {note->FieldAsRead(), static_cast<u32>(end)};
  // What the standard structures occupy, as read: directory blocks and out-of-line values (the
  // thumbnail by its length entry).
  std::vector<sByteRange> claimed;
  // A zero length claims nothing, and an end past 32 bits is clamped to 0xFFFFFFFF.
  auto claim = [&claimed](u64 start, u64 length) {
    if (length > 0)
      claimed.push_back({static_cast<u32>(start), static_cast<u32>(std::min<u64>(start + length, 0xFFFFFFFFu))});
  };
  // Skips the maker note itself. The thumbnail offset entry (0x0201) claims as many bytes as its
  // sibling 0x0202 entry holds. Other entries claim only values over 4 bytes, since shorter values
  // lie inside the entry.
  auto walk = [&](auto& self, const cExifBase& node) -> void {
    if (auto* list = node.ChildList()) {
      for (const cExifBase* child : *list) {
        const auto* ifd = dynamic_cast<const cExifIfd*>(child);
        if (ifd == nullptr || child == found) continue;
        if (child->KindId() == exifkind::kDirectory) {
          claim(ifd->ValueField(), ifd->Count());
        } else if (child->KindId() == exifkind::Entry(0x0201)) {
          cExifBase* length = nullptr;
          u32 n = 0;
          if (node.Find(exifkind::Entry(0x0202), length) == 0 && length->GetUnsigned(n) >= 0)
            claim(ifd->FieldAsRead(), n);
        } else if (ifd->ValueSize() > 4) {
          claim(ifd->FieldAsRead(), ifd->ValueSize());
        }
        self(self, *child);
      }
    }
  };
  walk(walk, *this);
  const sByteRange zone = MakerNoteZone(tiff, note_as_read_, ByteOrder(), claimed);
  note_tail_.assign(tiff.begin() + note_as_read_.end, tiff.begin() + zone.end);
}

// Returns the previous order and passes the new one to a real parent.
bool cExifSegmentApp1::SetByteOrder(bool little) {
  const bool previous = little_;
  little_ = little;
  SetDefaultByteOrder(little);
  if (IsReal(Parent())) Parent()->SetByteOrder(little);
  return previous;
}

// A false result falls back to a rebuild. Example: a 1000-byte patched TIFF gives a length field
// of 1000 + 2 + 6 = 1008, and 1010 bytes on disk with the marker.
bool cExifSegmentApp1::LayoutKept() {
  if (rebuild_always_ || !parsed_from_file_ || unparsed_ || !HasBody() ||
      Body().size() < kSignatureSize + kTiffHeaderSize)
    return false;
  const std::span<const u8> tiff(Body().data() + kSignatureSize, Body().size() - kSignatureSize);
  sExifPatch patch;
  std::u16string why;
  if (!BuildExifPatch(*this, tiff, ByteOrder(), patch, why)) {
    DebugLog().WriteLine(u"EXIF save: the segment is rebuilt (" + why + u")");
    return false;
  }
  if (patch.tiff.size() > kMaxTiffSize) {
    DebugLog().WriteLine(u"EXIF save: the segment is rebuilt (kept, it would pass 64 KB)");
    return false;
  }
  patched_ = std::move(patch.tiff);
  length_field_ = static_cast<u32>(patched_.size()) + 2 + kSignatureSize;
  SetSize(length_field_);
  patch_ = true;
  DebugLog().WriteLine(u"EXIF save: the segment is kept; " + UnsignedText(patch.rewritten) +
                       u" entries written again, " + UnsignedText(patch.appended) + u" bytes added at its end");
  return true;
}

// Walks children from last to first so that detaching one does not shift the indices still to be
// visited. Detached nodes are deleted.
void cExifSegmentApp1::DropSkippedOffsets() {
  auto walk = [](auto& self, cExifBase& node) -> void {
    lcVectorPtr<cExifBase>* list = node.ChildList();
    if (list == nullptr) return;
    for (i32 i = node.ChildCount() - 1; i >= 0; --i) {
      cExifBase* child = nullptr;
      if (node.Child(i, child) < 0) continue;
      const auto* skipped = dynamic_cast<const cExifIfdSkipped*>(child);
      if (skipped != nullptr && skipped->FieldIsOffset()) {
        std::u16string label;
        skipped->GetName(label);
        DebugLog().WriteLine(u"EXIF save: " + label +
                             u" is left out of the rebuilt segment (its offset would point at other data)");
        delete node.Detach(child);
        continue;
      }
      self(self, *child);
    }
  };
  walk(walk, *this);
}

// All save state is reset on each call, so a failed or earlier layout leaves nothing behind for
// Write.
i32 cExifSegmentApp1::Layout(i32& running) {
  length_field_ = 0;
  tail_written_ = {};
  patch_ = false;
  patched_.clear();
  if (LayoutKept()) return AddToLayout(running, static_cast<u64>(length_field_) + 2) ? 0 : rc::kFail;
  if (unparsed_) {
    // Nothing of ours to write into: the bytes as read go back unchanged.
    if (!HasBody() || Body().size() + 2 > 0xFFFF) {
      ReportError(kErrors, kErrWriteSize);
      return rc::kFail;
    }
    length_field_ = static_cast<u32>(Body().size()) + 2;
    // Signature excluded: Write writes it separately in the head.
    patched_.assign(Body().begin() + kSignatureSize, Body().end());
    patch_ = true;
    SetSize(length_field_);
    return AddToLayout(running, static_cast<u64>(length_field_) + 2) ? 0 : rc::kFail;
  }
  DropSkippedOffsets();
  // The tail is restored only when the kept note sits at its original offset with its original
  // size. It starts at the later of the reserved end and the note's end, so the two never overlap.
  // Record adds it to the ranges that Write checks.
  if (plan_.ReserveMakerNote(*this, kMaxTiffSize) && !note_tail_.empty()) {
    // While the block is the one read, the rest of its zone goes back where it was too.
    const auto* note = static_cast<const cExifIfd*>(plan_.Keeper());
    const u64 zone_end = static_cast<u64>(note_as_read_.end) + note_tail_.size();
    if (note->FieldAsRead() == note_as_read_.start && note->FieldAsRead() + note->ValueSize() == note_as_read_.end &&
        zone_end <= kMaxTiffSize) {
      tail_written_ = {std::max(plan_.ReservedEnd(), note_as_read_.end), static_cast<u32>(zone_end)};
      plan_.ExtendTo(tail_written_.end);
      plan_.Record(tail_written_.start, tail_written_.end);
    }
  }
  // Offsets are counted from the TIFF header, so layout starts just past its 8 bytes.
  i32 total = kTiffHeaderSize;
  const i32 result = LayoutDirectoryChain(*this, total);
  cExifBase* first = nullptr;
  first_directory_ = kTiffHeaderSize;
  if (FirstChild(first) == 0 && first->KindId() == exifkind::kDirectory)
    first_directory_ = static_cast<cExifIfd*>(first)->LayoutOffset();
  // The maker note may lie beyond everything else.
  const u64 tiff_size = std::max<u64>(std::max<i64>(total, 0), plan_.Extent());
  const u64 length = tiff_size + 2 + kSignatureSize;
  if (result < 0 || total < 0 || tiff_size > kMaxTiffSize) {
    ReportError(kErrors, kErrWriteSize);
    return rc::kFail;
  }
  length_field_ = static_cast<u32>(length);
  SetSize(length_field_);
  // Adds 2 for the marker bytes, which the length field does not count.
  return AddToLayout(running, length + 2) ? result : rc::kFail;
}

i32 cExifSegmentApp1::Write(cBinaryFileBase& file) {
  // Zero means Layout did not run or failed.
  if (length_field_ == 0) {
    ReportError(kErrors, kErrWriteSize);
    return rc::kFail;
  }
  SetFilePosition(static_cast<i32>(file.Position()));
  if (patch_) {
    // The head holds the marker, the length field and the signature.
    u8 head[kTiffHeaderFilePosition] = {0xFF, 0xE1};
    Put16BigEndian(head + 2, length_field_);
    // The signature as read ("Exif" may come in another case).
    for (u32 i = 0; i < kSignatureSize; ++i) head[4 + i] = Body().size() >= kSignatureSize ? Body()[i] : kSignature[i];
    GB_RETURN_IF_FAILED(WriteChecked(file, head, sizeof head));
    return WriteChecked(file, patched_.data(), static_cast<u32>(patched_.size()));
  }
  const u32 segment_size = length_field_ + 2;
  // The whole segment is assembled in memory and checked before any byte reaches the file.
  cExifBodyBuffer body(file.Position(), segment_size);
  u8 head[kTiffHeaderFilePosition + kTiffHeaderSize] = {0xFF, 0xE1};
  Put16BigEndian(head + 2, length_field_);
  for (u32 i = 0; i < kSignatureSize; ++i) head[4 + i] = kSignature[i];
  WriteTiffHeader(head + kTiffHeaderFilePosition, ByteOrder(), first_directory_);
  GB_RETURN_IF_FAILED(WriteChecked(body, head, sizeof head));
  for (cExifBase* child : children_) GB_RETURN_IF_FAILED(child->Write(body));
  if (!tail_written_.Empty()) {
    GB_RETURN_IF_FAILED(body.Seek(body.Origin() + kTiffHeaderFilePosition + tail_written_.start));
    // Skips the part of the tail covered by the reservation. Example: as-read end 0x300 and
    // reserved end 0x320 start copying at note_tail_[0x20].
    const u8* tail = note_tail_.data() + (tail_written_.start - note_as_read_.end);
    GB_RETURN_IF_FAILED(WriteChecked(body, tail, tail_written_.end - tail_written_.start));
  }
  // Layout and Write must agree byte for byte: each laid-out byte written once, no other.
  std::vector<bool> planned(segment_size, false);
  // Plan ranges are relative to the TIFF header, so they are shifted by its file position. The
  // resize lets a shorter written map still be compared over the full segment.
  std::fill(planned.begin(), planned.begin() + sizeof head, true);
  for (const auto& [from, to] : plan_.Ranges())
    std::fill(planned.begin() + kTiffHeaderFilePosition + from, planned.begin() + kTiffHeaderFilePosition + to, true);
  std::vector<bool> written = body.Written();
  written.resize(segment_size, false);
  if (body.Overlapped() || body.Bytes().size() != segment_size || written != planned) {
    ReportError(kErrors, kErrWriteSize);
    return rc::kFail;
  }
  return WriteChecked(file, body.Bytes().data(), segment_size);
}
