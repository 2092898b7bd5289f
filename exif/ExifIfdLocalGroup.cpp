// The directory node, and the parsing of directory chains and the common entry factory that every
// node offers.
#include "exif/ExifIfdFactory.h"
#include "exif/ExifIfdNested.h"
#include "foundation/BinaryFile.h"
#include "foundation/Endian.h"
#include "foundation/Modules.h"

namespace {

class cIfdLocalGroupModule : public cModules {
 public:
  cIfdLocalGroupModule() : cModules(u"IfdLocalGroup") { Register(); }
};
cIfdLocalGroupModule gIfdLocalGroupModule;

// Where a directory's record block is valid: `p` inside [base, end) with room for the count.
bool DirectoryStartOk(const u8* p, const u8* base, const u8* end) {
  return p != nullptr && base != nullptr && p >= base && p < end && end - p >= 2;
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
  if (n > 0xFFFF) return rc::kFail;
  SetLayoutOffset(static_cast<u32>(running));
  SetCount(static_cast<u32>(n) * kIfdEntrySize + 6);
  if (!AddToLayout(running, Count())) return rc::kFail;
  const i32 result = cExifBase::Layout(running);
  cExifBase* last = nullptr;
  const bool is_last = !IsReal(Parent()) || (Parent()->LastChild(last) == 0 && last == this);
  SetValueField(is_last ? 0 : static_cast<u32>(running));
  return result;
}

i32 cExifIfdLocalGroup::Write(cBinaryFileBase& file) {
  const bool little = ByteOrder();
  GB_RETURN_IF_FAILED(CheckWritePosition(file, LayoutOffset()));
  u8 word[4];
  Put16(word, static_cast<u32>(ChildCount()), little);
  GB_RETURN_IF_FAILED(WriteChecked(file, word, 2));
  for (cExifBase* entry : *ChildList()) GB_RETURN_IF_FAILED(entry->WriteEntry(file));
  Put32(word, ValueField(), little);
  GB_RETURN_IF_FAILED(WriteChecked(file, word, 4));
  for (cExifBase* entry : *ChildList()) {
    entry->SetFilePosition(static_cast<i32>(file.Position()));
    GB_RETURN_IF_FAILED(entry->Write(file));
  }
  return 0;
}

i32 cExifBase::ParseDirectoryChain(const u8* p) {
  for (;;) {
    if (NextVisit() > kMaxDirectories) {
      ReportExifBaseError(0);
      return rc::kFail;
    }
    const u8* base = TiffBase();
    const u8* end = DataEnd();
    if (!DirectoryStartOk(p, base, end)) {
      ReportIfdHeaderError(3);
      return rc::kFail;
    }
    const bool little = ByteOrder();
    const u32 n = Get16(p, little);
    auto* directory = new cExifIfdLocalGroup();
    directory->SetType(1);
    directory->SetCount(n * kIfdEntrySize + 6);
    directory->SetValueField(static_cast<u32>(p - base));
    if (Append(directory) < 0) {
      delete directory;
      return rc::kFail;
    }
    directory->SetFilePosition(static_cast<i32>(p - base) + TiffFilePosition());
    const u8* q = p + 2;
    for (u32 i = 0; i < n; ++i, q += kIfdEntrySize) {
      sEntryHeader header;
      GB_RETURN_IF_FAILED(CheckEntry(q, *directory, header));
      cExifBase* entry = nullptr;
      GB_RETURN_IF_FAILED(CreateEntry(entry, directory, q));
      const i32 decoded = entry->Decode(q + 2);
      entry->SetFilePosition(static_cast<i32>(q - base) + TiffFilePosition());
      if (decoded < 0) {
        // A pointer keeps the part of its chain that was read; anything else is discarded.
        if (entry->ChildCount() > 0)
          directory->Append(entry);
        else
          delete entry;
        return decoded;
      }
      directory->Append(entry);
    }
    // q now stands after the last entry (inside the body, as CheckEntry proved).
    if (end - q < 4) {
      ReportIfdHeaderError(3);
      return rc::kFail;
    }
    const u32 next = Get32(q, little);
    if (next == 0) return 0;
    if (next >= static_cast<u64>(end - base)) {
      ReportIfdHeaderError(3);
      return rc::kFail;
    }
    p = base + next;
  }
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
