/*
 * Frames the segment list as a JPEG stream: reading checks the start-of-image marker and then runs
 * the segment loop, and writing emits the start marker, the segments and the end marker. Layout
 * counts the same bytes, so WriteTo can compare what was written with the layout total.
 */
#include "exif/ExifDocumentBase.h"

#include "exif/ExifSegment.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/BinaryFile.h"
#include "foundation/Modules.h"

GB_MODULE(ExifDocumentBase)

bool cExifDocumentBase::SetByteOrder(bool little) {
  // The old order is returned, so a caller can restore it later.
  const bool previous = little_;
  little_ = little;
  SetDefaultByteOrder(little);
  // The EXIF segment writes in its own order; the document's order is what it passes down.
  for (cExifBase* segment : segments_)
    if (auto* app1 = dynamic_cast<cExifSegmentApp1*>(segment)) app1->KeepByteOrder(little);
  return previous;
}

cBinaryFileBase& cExifDocumentBase::File() const { return file_ ? *file_ : NoFile(); }

i32 cExifDocumentBase::ReadStart(cBinaryFileBase& file) { return Ok(ReadMarker(file) == 0xD8); }

bool cExifDocumentBase::WritesEndOfImage() const {
  for (const cExifBase* segment : segments_)
    if (const auto* scan = dynamic_cast<const cExifSegmentSos*>(segment)) return scan->EndsImage();
  // A document without a scan always ends with the end-of-image marker.
  return true;
}

i32 cExifDocumentBase::Layout(i32& running) {
  if (!AddToLayout(running, 2)) return rc::kFail;
  const i32 result = cExifBase::Layout(running);
  // The end marker is counted only when Write emits it, which keeps Layout and Write equal.
  if (WritesEndOfImage() && !AddToLayout(running, 2)) return rc::kFail;
  return result;
}

i32 cExifDocumentBase::Write(cBinaryFileBase& file) {
  const u8 start[2] = {0xFF, 0xD8};
  GB_RETURN_IF_FAILED(WriteChecked(file, start, 2));
  GB_RETURN_IF_FAILED(cExifBase::Write(file));
  if (!WritesEndOfImage()) return 0;
  const u8 end[2] = {0xFF, 0xD9};
  return WriteChecked(file, end, 2);
}

i32 cExifDocumentBase::ReadFrom(cBinaryFileBase& file, u32 stop) {
  segments_.DeleteAll();
  ResetVisitCount();
  // Set for the read so File() answers this file; reset afterwards so File() falls back to NoFile.
  file_ = &file;
  i32 result = ReadStart(file);
  if (result >= 0) result = ReadSegments(this, file, stop);
  // What was read is complete even when the stream broke off later: it gets its check too.
  const i32 checked = CheckAfterRead();
  if (result >= 0) result = checked;
  file_ = nullptr;
  return result;
}

i32 cExifDocumentBase::WriteTo(cBinaryFileBase& file) {
  i32 total = 0;
  GB_RETURN_IF_FAILED(Layout(total));
  const u32 start = file.Position();
  GB_RETURN_IF_FAILED(Write(file));
  // A layout of 1000 bytes with 998 bytes written answers a failure.
  return Ok(file.Position() - start == static_cast<u32>(total));
}
