#pragma once
// cExifSegmentApp1: the EXIF APP1 segment. Its body is "Exif", two zero bytes and a small TIFF
// file; after the raw read the body is parsed into directories (owned children: IFD0, then IFD1),
// and it is written from them. The raw body is kept after reading, so the TIFF header base stays
// valid for offset arithmetic.
// Byte order: the segment keeps the order of the TIFF header it was read from ("II" for a new
// segment) and writes in it, also when it is detached from its document; its document mirrors it.
// Rewriting is lossless for maker notes: Layout reserves the maker note's offset as read (most
// maker notes count their inner offsets from this segment's TIFF header) and places everything
// else around it; Write builds the body at those offsets in memory and writes it in one piece,
// after checking that the bytes written are exactly the ones laid out.
// A rebuilt segment longer than the 16-bit length field allows is refused by Layout.
// Owned by the document, or by the photo that detached it. UI thread only.
#include <string>
#include <vector>

#include "exif/ExifLayoutPlan.h"
#include "exif/ExifSegment.h"

class cExifSegmentApp1 : public cExifSegment {
 public:
  static constexpr u32 kSignatureSize = 6;                            // "Exif" and two zero bytes
  static constexpr u32 kTiffHeaderFilePosition = 4 + kSignatureSize;  // marker, length field, signature
  // The largest TIFF body the 16-bit length field can carry (it counts itself and the signature).
  static constexpr u32 kMaxTiffSize = 0xFFFF - 2 - kSignatureSize;

  cExifSegmentApp1();

  const char16_t* ClassName() const override { return u"SegmentApp1"; }
  lcVectorPtr<cExifBase>* ChildList() const override { return const_cast<cExifChildren*>(&children_); }

  // The segment's own order (true = "II"); not asked of the parent.
  bool ByteOrder() const override { return little_; }
  // Stores the order here, as the process-wide default and in the parent; answers the previous.
  bool SetByteOrder(bool little) override;
  // Stores the order here only (the document passes its own down this way).
  void KeepByteOrder(bool little) { little_ = little; }

  // The raw body, then the byte order from the TIFF header (also as the process-wide default) and
  // the directory chain at its first-directory offset; then the maker note's zone is kept aside.
  i32 Read(cBinaryFileBase& file) override;
  // The TIFF header inside the body (body + 6).
  const u8* TiffBase() const override;
  i32 TiffFilePosition() const override { return FilePosition() + static_cast<i32>(kTiffHeaderFilePosition); }
  cExifLayoutPlan* LayoutPlan() const override { return &plan_; }
  // Reserves the maker note's range (with its zone while the block is the one read), lays the
  // directories out around it from 8 (the TIFF header);
  // with T the end of the last byte placed, the length field becomes T + 8, the size field holds
  // it, and the parent's total grows by T + 10. Beyond 65535: "Write size", 0x80000000.
  i32 Layout(i32& running) override;
  // 0xFF 0xE1, length, signature, TIFF header (pointing at IFD0 where Layout put it), directories,
  // built in memory and written in one piece. Needs a Layout first; when the bytes written differ
  // from the layout (a byte twice, one missing, one outside): "Write size", 0x80000000, and
  // nothing reaches `file`.
  i32 Write(cBinaryFileBase& file) override;

  // What the reader passed over (entries of unknown types, values outside the segment, directories
  // cut short), one text each; the rest of the segment was read.
  const std::vector<std::u16string>& Skipped() const { return skipped_; }
  void NoteSkipped(const std::u16string& what);
  // The segment's TIFF data could not be parsed at all: its bytes are kept as they were (and
  // written back so), but the program has no directories of its own to save into it.
  bool Unparsed() const { return unparsed_; }
  // How the last Layout went: true when it kept the segment's bytes and changed only what changed.
  bool LastLayoutKept() const { return patch_; }
  // Lays the segment out afresh from its directories even where its bytes could be kept (the
  // compact form; what a segment that cannot be kept gets anyway).
  void SetRebuildAlways(bool on) { rebuild_always_ = on; }

 private:
  // The minimal-change layout over the bytes as read; false when the segment cannot be kept.
  bool LayoutKept();
  // Before a rebuild: skipped entries whose last field is an offset would point at other bytes.
  void DropSkippedOffsets();

  // After a read: note_as_read_ and note_tail_ from the maker note found below the segment.
  void KeepMakerNoteZone();

  cExifChildren children_;
  mutable cExifLayoutPlan plan_;
  // The maker note's block as read and the bytes that followed it up to the end of its zone
  // (MakerNoteZone): written back in place while the block is unchanged.
  sByteRange note_as_read_;
  std::vector<u8> note_tail_;
  sByteRange tail_written_;  // the part of the tail the last Layout placed
  u32 length_field_ = 0;     // from the last Layout; 0 before
  u32 first_directory_ = 0;  // IFD0's offset from the last Layout
  bool little_ = true;
  // Read from a file and parsed: the body holds the TIFF data the directories came from.
  bool parsed_from_file_ = false;
  bool unparsed_ = false;
  bool patch_ = false;
  bool rebuild_always_ = false;
  std::vector<u8> patched_;  // the TIFF body the last Layout kept and patched
  std::vector<std::u16string> skipped_;
};
