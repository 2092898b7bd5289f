/*
 * Decodes one 12-byte directory entry and answers questions about value types, reporting failures
 * through the "IfdHeader" error table. CheckEntry bounds the entry bytes against the directory's
 * Data()..DataEnd() and then calls DecodeEntryHeader. DecodeEntryHeader reads the four fields in
 * the directory's byte order and points the value either into the entry itself or at TiffBase()
 * plus the offset field.
 */
#include "exif/IfdHeader.h"

#include <iterator>

#include "exif/ExifBase.h"
#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"

namespace {

constexpr const char16_t* kMessages[] = {u"sIfdHeader size", u"uIfdHeader size", u"Invalid type", u"Invalid IFD",
                                         u"Invalid data pointer"};
constexpr sErrorTable kErrors = MakeErrorTable(u"IfdHeader", kMessages);
static_assert(std::size(kMessages) == kIfdHeaderErrorCount);

// Lookups index kValueTypes by code, so each row's code must equal its index and all 13 codes must
// be present.
constexpr bool TypeTableInOrder() {
  for (u32 i = 0; i < std::size(kValueTypes); ++i)
    if (kValueTypes[i].code != i) return false;
  return std::size(kValueTypes) == 13;
}
static_assert(TypeTableInOrder(), "the value types are indexed by their code");

class cIfdHeaderModule : public cModules {
 public:
  cIfdHeaderModule() : cModules(u"IfdHeader") { Register(); }
  i32 SelfTest(i32, i32) override {
    if (kIfdEntrySize != 12) return ReportError(kErrors, kIfdHeaderSignedSize);
    return 0;
  }
};
cIfdHeaderModule gIfdHeaderModule;

}  // namespace

i32 ReportIfdHeaderError(eIfdHeaderError index) { return ReportError(kErrors, index); }

u32 TypeSize(u32 code) {
  if (!IsValidType(code)) {
    ReportError(kErrors, kIfdHeaderInvalidType);
    return 4;
  }
  return kValueTypes[code].size;
}

const char16_t* TypeName(u32 code) { return IsValidType(code) ? kValueTypes[code].name : kValueTypes[0].name; }

i32 DecodeEntryHeader(const u8* entry, const cExifBase& directory, sEntryHeader& out) {
  const bool little = directory.ByteOrder();
  // Cleared first, so a failed decode leaves no fields from an earlier entry in out.
  out = sEntryHeader{};
  out.tag = Get16(entry, little);
  out.type = Get16(entry + 2, little);
  out.count = Get32(entry + 4, little);
  out.field = Get32(entry + 8, little);
  if (!IsValidType(out.type)) {
    ReportError(kErrors, kIfdHeaderInvalidType);
    return rc::kFail;
  }
  // 64 bits: a count of 0xFF000014 rationals must not wrap to a small size.
  const u64 size = static_cast<u64>(out.count) * TypeSizeQuiet(out.type);
  // Values of up to 4 bytes sit in the entry's own field. Two u16 values (4 bytes) point at entry
  // + 8, and a count of 0 gives size 0 at the same place.
  if (size <= 4) {
    out.size = static_cast<u32>(size);
    out.value = entry + 8;
    return 0;
  }
  const u8* base = directory.TiffBase();
  const u8* end = directory.DataEnd();
  const u64 available = (base != nullptr && end > base) ? static_cast<u64>(end - base) : 0;
  // Written without adding field and size, which could overflow. With 100 bytes available, offset
  // 96 and size 8 fail (8 > 4), while offset 92 and size 8 end exactly at the body's end and pass.
  if (out.field > available || size > available - out.field) {
    ReportError(kErrors, kIfdHeaderInvalidDataPointer);
    return rc::kFail;
  }
  out.size = static_cast<u32>(size);
  out.value = base + out.field;
  return 0;
}

i32 CheckEntry(const u8* entry, const cExifBase& directory, sEntryHeader& out) {
  const u8* data = directory.Data();
  const u8* end = directory.DataEnd();
  // Pointers are compared only after both are known to lie in the same body.
  const bool inside =
      entry != nullptr && data != nullptr && entry >= data && entry<end&& static_cast<u64>(end - entry)> kIfdEntrySize;
  // A decode failure is reported twice: its own message from DecodeEntryHeader, then "Invalid
  // IFD".
  if (!inside || DecodeEntryHeader(entry, directory, out) < 0) {
    ReportError(kErrors, kIfdHeaderInvalidIfd);
    return rc::kFail;
  }
  return 0;
}
