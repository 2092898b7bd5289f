/*
 * Builds and edits the EXIF APP1 tree through the cExifBase node interface. Small helpers find a
 * kind anywhere below a node (depth-first), or create a directory or entry, insert it in tag order
 * and delete it when the parent refuses it. EnsureStructure creates the chain IFD0, Exif pointer,
 * Exif directory, UserComment. Most setters call it, directly or through EnsureDateTaken and
 * GpsDirectory, before they look below. The shared empty segment is never given entries. GPS
 * setters retry once on a rebuilt GPS directory, and a UserComment write is refused when it would
 * nearly fill the room left in the 65535-byte segment.
 */
#include "exif/ExifApp1.h"

#include <algorithm>
#include <cstring>

#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifGps.h"
#include "exif/ExifIfdAny.h"
#include "exif/ExifIfdDate.h"
#include "exif/ExifIfdExtended.h"
#include "exif/ExifIfdFloat.h"
#include "exif/ExifIfdNested.h"
#include "exif/ExifIfdString.h"
#include "exif/ExifIfdStringU16.h"
#include "exif/ExifIfdUnsigned.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/Modules.h"
#include "foundation/TextConvert.h"
#include "markup/Coordinate.h"
#include "markup/MarkupTag.h"

GB_MODULE(ExifApp1)

namespace {

// Entry kind ids are the entry family plus the tag number: Entry(0x8769) = 0x580000 + 0x8769 =
// 0x588769.
constexpr u32 kIfdPointer = exifkind::Entry(0x8769);
constexpr u32 kGpsPointer = exifkind::Entry(0x8825);
constexpr u32 kUserComment = exifkind::Entry(0x9286);
constexpr u32 kDateTimeOriginal = exifkind::Entry(0x9003);

// Searches the whole subtree depth-first, so an entry is found in any directory, not only the
// nearest one. It answers nullptr rather than the null node, so callers can test the pointer.
cExifBase* FindBelow(const cExifBase& node, u32 kind) {
  cExifBase* out = nullptr;
  return node.Find(kind, out) == 0 ? out : nullptr;
}

// `child` joins `parent` in tag order; the caller keeps nothing.
cExifBase* AddSorted(cExifBase& parent, cExifBase* child) {
  // InsertSorted replaces a child of the same kind and deletes the old one. When the parent takes
  // no children, the new node is deleted here.
  if (parent.InsertSorted(child) < 0) {
    delete child;
    return nullptr;
  }
  return child;
}

// Appends without sorting. When `owner` takes no children, the new group is deleted and nullptr
// answered.
cExifBase* AddDirectory(cExifBase& owner) {
  auto* directory = new cExifIfdLocalGroup();
  if (owner.Append(directory) < 0) {
    delete directory;
    return nullptr;
  }
  return directory;
}

// Reuses the first directory found below `owner` in pre-order.
cExifBase* FindOrAddDirectory(cExifBase& owner) {
  cExifBase* directory = FindBelow(owner, exifkind::kDirectory);
  return directory ? directory : AddDirectory(owner);
}

// The date a new DateTimeOriginal gets: the photo's own digitised (0x9004) or modified (0x0132)
// date when it records one, else now, or for a file that exists the earlier of its creation and
// last-write times. A file's times say when it was copied, not when the photo was taken: a 2005
// photo copied today must not be given today as its date taken (saving writes the entry).
// Answers whether the date is one the photo recorded; any other is marked as a stand-in.
bool InitialDate(const cExifBase& segment, cExifIfdDate& date) {
  // DateTimeDigitized is tried before DateTime. An entry that is not a date, fails to convert or
  // is invalid is skipped.
  for (u16 tag : {0x9004, 0x0132}) {
    const auto* recorded = dynamic_cast<const cExifIfdDate*>(FindBelow(segment, exifkind::Entry(tag)));
    cDateTime when;
    if (recorded != nullptr && recorded->ToDateTime(when) >= 0 && when.IsValid()) {
      date.SetDateTime(when);
      return true;
    }
  }
  // From here on the date is not one the photo recorded, so the answer is false on every path
  // below.
  date.MarkStandIn();
  const cExifBase* document = segment.Ancestor(exifkind::kDocument);
  // File times are used only for a segment inside a document whose named file exists; otherwise
  // the entry keeps its own value.
  if (!IsReal(document)) return false;
  const std::u16string name = document->FileName();
  cDeviceFileStorageBase& storage = FileStorage();
  if (name.empty() || storage.FileExists(name) < 0) return false;
  cDateTime created, written;
  storage.CreationTime(name, created);
  storage.LastWriteTime(name, written);
  if (!created.IsValid() && !written.IsValid()) return false;
  // Uses the valid time when only one is valid, else the earlier of the two; for example, created
  // Tuesday and last written the Monday before gives Monday.
  const cDateTime& earlier =
      !created.IsValid() ? written : (!written.IsValid() || created.IsBefore(written) ? created : written);
  date.SetDateTime(earlier);
  date.MarkStandIn();
  return false;
}

// The first directory below the segment in pre-order, which is IFD0 when the segment holds any
// directory.
cExifBase* Ifd0(cExifSegmentApp1& app1) { return FindBelow(app1, exifkind::kDirectory); }

// The Exif directory below IFD0, or nullptr.
cExifBase* ExifDirectory(const cExifBase& ifd0) {
  // The Exif pointer may sit anywhere below IFD0; its own first directory is the Exif directory.
  cExifBase* pointer = FindBelow(ifd0, kIfdPointer);
  return pointer ? FindBelow(*pointer, exifkind::kDirectory) : nullptr;
}

// Builds a pointer that owns one directory, with entries appended in ascending tag order 0, 1, 2,
// 3, 4, 0x12.
cExifBase* NewGpsPointer() {
  auto* gps = new cExifIfdNestedGps(0x8825);
  cExifBase* directory = AddDirectory(*gps);
  auto* lat_ref = new cExifIfdString(1);
  lat_ref->SetText("N");
  auto* lon_ref = new cExifIfdString(3);
  lon_ref->SetText("W");
  auto* datum = new cExifIfdString(0x12);
  datum->SetText("WGS-84");
  for (cExifBase* e : std::initializer_list<cExifBase*>{new cExifIfdGpsVersion(0), lat_ref, new cExifIfdGpsFloat(2),
                                                        lon_ref, new cExifIfdGpsFloat(4), datum})
    directory->Append(e);
  return gps;
}

// Replaces the GPS sub-directory below `app1` by a new one; the old one's entries other than the
// coordinates and their references move into it.
cExifBase* ReplaceGpsDirectory(cExifSegmentApp1& app1) {
  cExifBase* old = FindBelow(app1, kGpsPointer);
  std::vector<cExifBase*> carried;
  if (old) {
    // Detaching first takes the old pointer out of IFD0, so deleting it leaves no dangling child
    // there.
    old = old->DetachSelf();
    if (cExifBase* old_dir = FindBelow(*old, exifkind::kDirectory)) {
      // Copies the child pointers, because detaching while iterating the list itself would shift
      // it.
      std::vector<cExifBase*> entries(old_dir->ChildList()->begin(), old_dir->ChildList()->end());
      for (cExifBase* e : entries) {
        const u32 tag = e->KindId() - exifkind::kEntry;
        // Tags 1 to 4 are the coordinate references and values, which the new directory brings
        // fresh. A carried version (0) or datum (0x12) replaces the new one through InsertSorted.
        if (tag >= 1 && tag <= 4) continue;
        carried.push_back(old_dir->Detach(e));
      }
    }
    delete old;
  }
  // With the old pointer gone, GpsDirectory finds none and adds a fresh one to IFD0.
  cExifBase* gps = GpsDirectory(app1);
  cExifBase* directory = gps ? FindBelow(*gps, exifkind::kDirectory) : nullptr;
  for (cExifBase* e : carried) {
    // Carried entries are already detached and owned here, so any that cannot be placed are
    // deleted.
    if (directory == nullptr || directory->InsertSorted(e) < 0) delete e;
  }
  return gps;
}

using tGpsSetter = i32 (*)(cExifBase& gps, double a, double b);

// The directory is rebuilt, and the setter retried, only after a first failure; a second failure
// is answered as it is. `b` is ignored by the one-value setters.
i32 SetGpsOnce(cExifSegmentApp1& app1, tGpsSetter setter, double a, double b) {
  cExifBase* gps = GpsDirectory(app1);
  if (gps == nullptr) return rc::kFail;
  const i32 first = setter(*gps, a, b);
  if (first >= 0) return first;
  gps = ReplaceGpsDirectory(app1);
  return gps ? setter(*gps, a, b) : rc::kFail;
}

cExifBase* SegmentOf(const cExifBase& node) {
  // Answers the node itself when it is the segment, else the first APP1 found below it, for
  // example from the document root.
  if (node.KindId() == exifkind::kApp1) return const_cast<cExifBase*>(&node);
  return FindBelow(node, exifkind::kApp1);
}

}  // namespace

cExifSegmentApp1& SharedEmptyApp1() {
  static cExifSegmentApp1* instance = new cExifSegmentApp1();  // never deleted: photos point at it
  return *instance;
}

bool IsRealApp1(const cExifBase* segment) {
  return IsReal(segment) && segment != &SharedEmptyApp1() && segment->KindId() == exifkind::kApp1;
}

// Builds the same chain as EnsureStructure, but adds no date and no GPS directory.
cExifSegmentApp1* NewSkeletonApp1() {
  auto* app1 = new cExifSegmentApp1();
  cExifBase* ifd0 = AddDirectory(*app1);
  cExifBase* pointer = AddSorted(*ifd0, new cExifIfdNested(0x8769));
  cExifBase* exif = AddDirectory(*pointer);
  AddSorted(*exif, new cExifIfdComment(0x9286));
  return app1;
}

i32 EnsureStructure(cExifSegmentApp1& app1) {
  // Photos without EXIF data share this segment, so an entry added to it would appear in all of
  // them.
  if (&app1 == &SharedEmptyApp1()) return rc::kInvalid;
  // Each step reuses what exists before creating anything, so a second call adds nothing.
  cExifBase* ifd0 = FindOrAddDirectory(app1);
  if (ifd0 == nullptr) return rc::kFail;
  cExifBase* pointer = FindBelow(*ifd0, kIfdPointer);
  if (pointer == nullptr) pointer = AddSorted(*ifd0, new cExifIfdNested(0x8769));
  if (pointer == nullptr) return rc::kFail;
  cExifBase* exif = FindOrAddDirectory(*pointer);
  if (exif == nullptr) return rc::kFail;
  // UserComment is looked for only below the Exif directory here.
  if (FindBelow(*exif, kUserComment) == nullptr && AddSorted(*exif, new cExifIfdComment(0x9286)) == nullptr)
    return rc::kFail;
  return 0;
}

i32 EnsureDateTaken(cExifSegmentApp1& app1) {
  GB_RETURN_IF_FAILED(EnsureStructure(app1));
  cExifBase* exif = ExifDirectory(*Ifd0(app1));
  if (FindBelow(*exif, kDateTimeOriginal) != nullptr) return 0;
  auto* date = new cExifIfdDate(0x9003);
  (void)InitialDate(app1, *date);
  return AddSorted(*exif, date) ? 0 : rc::kFail;
}

cExifBase* GpsDirectory(cExifSegmentApp1& app1) {
  if (EnsureStructure(app1) < 0) return nullptr;
  // The GPS pointer is looked for anywhere below the segment, not only in IFD0.
  if (cExifBase* gps = FindBelow(app1, kGpsPointer)) return gps;
  return AddSorted(*Ifd0(app1), NewGpsPointer());
}

i32 SetGpsLatitude(cExifSegmentApp1& app1, double degrees) {
  return SetGpsOnce(
      app1, [](cExifBase& gps, double a, double) { return GpsPointerSetLatitude(gps, a); }, degrees, 0);
}

i32 SetGpsLongitude(cExifSegmentApp1& app1, double degrees) {
  return SetGpsOnce(
      app1, [](cExifBase& gps, double a, double) { return GpsPointerSetLongitude(gps, a); }, degrees, 0);
}

i32 SetGpsPosition(cExifSegmentApp1& app1, double latitude, double longitude) {
  return SetGpsOnce(app1, GpsPointerSetPosition, latitude, longitude);
}

i32 SetGpsCoordinate(cExifSegmentApp1& app1, const cCoordinate& coordinate) {
  return SetGpsPosition(app1, coordinate.LatitudeDegrees(), coordinate.LongitudeDegrees());
}

i32 FindDateTaken(cExifSegmentApp1& app1, cExifBase*& out) {
  out = &NullExifNode();
  GB_RETURN_IF_FAILED(EnsureDateTaken(app1));
  // The first tag found decides. A found entry that is not a date entry fails rather than falling
  // through to the next tag.
  for (u16 tag : {0x9003, 0x9004, 0x0132}) {
    if (cExifBase* e = FindBelow(app1, exifkind::Entry(tag))) {
      out = e;
      return dynamic_cast<cExifIfdDate*>(e) ? 0 : rc::kFail;
    }
  }
  return rc::kFail;
}

bool DateTakenIsStandIn(const cExifSegmentApp1& app1) {
  // Same search order as FindDateTaken but without EnsureDateTaken, so a segment holding none of
  // the three tags answers false.
  for (u16 tag : {0x9003, 0x9004, 0x0132}) {
    if (const cExifBase* e = FindBelow(app1, exifkind::Entry(tag))) {
      const auto* date = dynamic_cast<const cExifIfdDate*>(e);
      return date != nullptr && date->IsStandIn();
    }
  }
  return false;
}

i32 DateTakenText(cExifSegmentApp1& app1, std::u16string& out) {
  out.clear();
  cExifBase* e = nullptr;
  GB_RETURN_IF_FAILED(FindDateTaken(app1, e));
  return e->GetText(out);
}

i32 DateTaken(cExifSegmentApp1& app1, cDateTime& out) {
  out.Reset();
  cExifBase* e = nullptr;
  GB_RETURN_IF_FAILED(FindDateTaken(app1, e));
  // The static cast holds because FindDateTaken answers 0 only for a date entry.
  return static_cast<cExifIfdDate*>(e)->ToDateTime(out);
}

i32 SetDateTaken(cExifSegmentApp1& app1, const cDateTime& date) {
  GB_RETURN_IF_FAILED(EnsureDateTaken(app1));
  auto* e = dynamic_cast<cExifIfdDate*>(FindBelow(app1, kDateTimeOriginal));
  if (e == nullptr) return rc::kFail;
  return e->SetDateTime(date);
}

i32 SetPixelSize(cExifSegmentApp1& app1, u32 width, u32 height) {
  GB_RETURN_IF_FAILED(EnsureStructure(app1));
  cExifBase* exif = ExifDirectory(*Ifd0(app1));
  const struct {
    u16 tag;
    u32 value;
  } pairs[] = {{0xA002, width}, {0xA003, height}, {0x0100, width}, {0x0101, height}};
  cExifIfdAny any;
  for (const auto& p : pairs) {
    // Each tag is looked for anywhere below the segment; a missing one goes into the Exif
    // directory, ImageWidth and ImageLength included.
    cExifBase* e = FindBelow(app1, exifkind::Entry(p.tag));
    if (e == nullptr) {
      auto* added = new cExifIfdUnsigned(p.tag);
      added->SetUnsigned(p.value);
      AddSorted(*exif, added);
    } else if (any.IsSignedInteger(e) || any.IsUnsignedInteger(e)) {
      e->SetUnsigned(p.value);
    }
  }
  return 0;
}

i32 PixelXDimension(const cExifSegmentApp1& app1) {
  cExifBase* e = FindBelow(app1, exifkind::Entry(0xA002));
  i32 v = -1;
  return (e && e->GetInt(v) >= 0) ? v : -1;
}

i32 PixelYDimension(const cExifSegmentApp1& app1) {
  cExifBase* e = FindBelow(app1, exifkind::Entry(0xA003));
  i32 v = -1;
  return (e && e->GetInt(v) >= 0) ? v : -1;
}

i32 SetWindowsText(cExifSegmentApp1& app1, u32 kindId, const std::u16string& text) {
  // Only the five kind ids Entry(0x9C9B) to Entry(0x9C9F) are accepted.
  if (kindId < exifkind::Entry(0x9C9B) || kindId > exifkind::Entry(0x9C9F)) return rc::kInvalid;
  cExifBase* e = FindBelow(app1, kindId);
  if (e == nullptr) {
    cExifBase* ifd0 = FindOrAddDirectory(app1);
    if (ifd0 == nullptr) return rc::kFail;
    // A missing entry is created in the first directory, IFD0, with its tag recovered as kind id
    // minus the entry family.
    e = AddSorted(*ifd0, new cExifIfdStringU16(static_cast<u16>(kindId - exifkind::kEntry)));
    if (e == nullptr) return rc::kFail;
  }
  GB_RETURN_IF_FAILED(e->SetText(text));
  return 0;
}

i32 SetWindowsText(cExifSegmentApp1& app1, u32 kindId, const char* text) {
  if (text == nullptr) return rc::kFail;
  std::u16string wide;
  Utf8ToUtf16(text, wide);
  return SetWindowsText(app1, kindId, wide);
}

i32 FindUserComment(const cExifBase& node, cExifBase*& out) {
  out = &NullExifNode();
  // `node` may be the segment or a node above it; the comment is then searched anywhere below the
  // segment.
  cExifBase* app1 = SegmentOf(node);
  if (app1 == nullptr) return rc::kFail;
  return app1->Find(kUserComment, out);
}

u32 UserCommentSize(const cExifBase& node) {
  cExifBase* comment = nullptr;
  return FindUserComment(node, comment) == 0 ? static_cast<u32>(comment->RawBytes().size()) : 0;
}

std::span<const u8> UserCommentBytes(const cExifBase& node) {
  cExifBase* comment = nullptr;
  return FindUserComment(node, comment) == 0 ? comment->RawBytes() : std::span<const u8>();
}

i32 SetUserCommentText(cExifBase& node, const char* text, float& share) {
  share = 0;
  cExifBase* app1 = SegmentOf(node);
  if (app1 == nullptr || text == nullptr) return rc::kFail;
  cExifBase* comment = FindBelow(*app1, kUserComment);
  if (comment == nullptr) {
    cExifBase* ifd0 = FindOrAddDirectory(*app1);
    if (ifd0 == nullptr) return rc::kFail;
    cExifBase* exif = ExifDirectory(*ifd0);
    comment = AddSorted(exif ? *exif : *ifd0, new cExifIfdComment(0x9286));
    if (comment == nullptr) return rc::kFail;
  }
  // Everything in the segment except the current comment stays, and the rest up to 65535 is the
  // room. For example, a 10000-byte segment with a 1000-byte comment leaves 65535 - 9000 = 56535,
  // and a 5000-byte text takes 5000 x 100 / 56535, about 8.8.
  const float length = static_cast<float>(std::strlen(text));
  const float segment = static_cast<float>(static_cast<cExifSegment*>(app1)->Size());
  const float current = static_cast<float>(comment->RawBytes().size());
  const float room = 65535.0f - (segment - current);
  // A segment with no room left gives a huge share, so the write is refused.
  share = room > 0 ? length * 100.0f / room : 1e9f;
  // At 99 or more the comment stays unchanged, but `share` still reports what the text would have
  // taken.
  if (share >= 99.0f) return rc::kFail;
  return comment->SetText(text);
}

i32 ReadUserCommentMarkup(const cExifBase& node, cMarkupTag& tag) {
  tag.Clear();
  const std::span<const u8> bytes = UserCommentBytes(node);
  // The text starts at index 8, after the character code, with '<' as its first byte, so at least
  // 10 bytes are needed.
  if (bytes.size() <= 9) return rc::kFail;
  if (!std::equal(std::begin(cExifIfdComment::kAsciiCode), std::end(cExifIfdComment::kAsciiCode), bytes.begin()) ||
      bytes[8] != '<')
    return rc::kFail;
  const auto* start = reinterpret_cast<const char*>(bytes.data()) + 8;
  const auto* end = reinterpret_cast<const char*>(bytes.data()) + bytes.size();
  std::u16string text;
  // The text runs to the first zero byte or to the end of the bytes, whichever comes first, so a
  // missing terminator does not read past them.
  Utf8ToUtf16(std::string_view(start, static_cast<size_t>(std::find(start, end, '\0') - start)), text);
  return tag.ParseString(text);
}
