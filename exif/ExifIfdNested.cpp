/*
 * Handles the pointer entries whose value is the offset of a directory chain. Decode reads the
 * entry through the common decode, stores it as one u32 pointer, then parses the chain at the TIFF
 * base plus that offset. Layout lays out the owned chain from the running total and takes the
 * first directory's offset as the value field. The GPS variant differs only in its entry factory.
 */
#include "exif/ExifIfdNested.h"

#include "exif/ExifIfdFactory.h"
#include "exif/TagNames.h"
#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

GB_MODULE(ExifIfdNested)

namespace {

constexpr const char16_t* kMessages[] = {u"sExifIfdNested size", u"uExifIfdNested size", u"Invalid type"};
constexpr sErrorTable kErrors = MakeErrorTable(u"ExifIfdNested", kMessages);
enum eError : u32 { kErrSignedSize, kErrUnsignedSize, kErrInvalidType, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

}  // namespace

cExifIfdNested::cExifIfdNested(u16 tag) : cExifIfd(tag, 4) {
  SetCount(1);
  UpdateDebugName();
}

// The directory-node form: tag 0, type 1; its subclass sets the count and debug name.
cExifIfdNested::cExifIfdNested(sDirectoryTag) : cExifIfd(0, 1) {}

const char16_t* cExifIfdNested::ClassName() const { return LookupName(*this, u"IfdGroup"); }

const char16_t* cExifIfdNestedGps::ClassName() const { return LookupName(*this, u"IfdGpsGroup"); }

i32 cExifIfdNested::GetName(std::u16string& out) const {
  const char16_t* name = LookupName(*this, nullptr);
  // Example: tag 0x8769 without a known name gives "TagNested0x" followed by 8769.
  out = name ? std::u16string(name) : u"TagNested0x" + HexText(Tag(), 4);
  return static_cast<i32>(out.size());
}

i32 cExifIfdNested::Decode(const u8* bytes) {
  const i32 used = cExifIfd::Decode(bytes);
  sEntryHeader header;
  const cExifBase* directory = Parent();
  // `bytes` starts after the tag, so the record begins two bytes earlier.
  if (!IsReal(directory) || DecodeEntryHeader(bytes - 2, *directory, header) < 0) return rc::kFail;
  // A value of fewer than 4 bytes cannot hold an offset.
  if (header.size < 4) {
    ReportError(kErrors, kErrInvalidType);
    return rc::kFail;
  }
  // From here on this is a plain pointer, written as one u32.
  const u32 offset = Get32(header.value, ByteOrder());
  SetType(4);
  SetCount(1);
  const u8* base = TiffBase();
  const u8* end = DataEnd();
  // The offset must fall inside the EXIF data; ParseDirectoryChain checks the directory's room.
  if (base == nullptr || end <= base || offset >= static_cast<u64>(end - base)) {
    ReportIfdHeaderError(kIfdHeaderInvalidIfd);
    return rc::kFail;
  }
  const i32 chain = ParseDirectoryChain(base + offset);
  // A failed chain decides the result; otherwise the common decode's code stands.
  return chain < 0 ? chain : used;
}

i32 cExifIfdNested::Layout(i32& running) {
  if (running < 0) return rc::kFail;
  // Without a directory child the running total stands as the start.
  u32 start = static_cast<u32>(running);
  const i32 result = LayoutDirectoryChain(*this, running);
  // The first directory may have stepped over the reserved maker-note range.
  cExifBase* first = nullptr;
  if (FirstChild(first) == 0 && first->KindId() == exifkind::kDirectory)
    start = static_cast<cExifIfd*>(first)->LayoutOffset();
  SetLayoutOffset(start);
  SetValueField(start);
  return result;
}

i32 cExifIfdNestedGps::CreateEntry(cExifBase*& out, cExifBase* parent, const u8* entry) {
  out = &NullExifNode();
  if (!IsReal(parent) || entry == nullptr) return rc::kFail;
  const bool little = parent->ByteOrder();
  const u16 tag = Get16(entry, little);
  // The GPS kind chooser replaces the common one; the rest is as the common factory.
  cExifIfd* made = NewEntry(ChooseGpsEntryKind(tag, Get16(entry + 2, little), Get32(entry + 4, little)), tag);
  made->SetParent(parent);
  out = made;
  return 0;
}
