#include "photos/ImageBaseJpg.h"

#include <cmath>

#include "Version.h"
#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifApp1.h"
#include "exif/ExifDump.h"
#include "exif/ExifFile.h"
#include "exif/ExifGps.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"

GB_MODULE(ImageBaseJpg)

namespace {

constexpr u16 kOrientationTag = 0x0112;

std::u16string& SortColumnName() {
  static std::u16string name;
  return name;
}

std::u16string Unescaped(std::u16string_view text) {
  std::u16string out;
  if (PercentDecode(text, out) < 0) return std::u16string(text);
  return out;
}

}  // namespace

cImageBaseJpg::cImageBaseJpg(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform)
    : cImageBase(parent, std::move(platform)), segment_(&SharedEmptyApp1()) {
  UpdateDebugName();
}

cImageBaseJpg::cImageBaseJpg(cVisibleBase* parent, const cImageBaseJpg& other)
    : cImageBase(parent, other), segment_(&SharedEmptyApp1()) {
  UpdateDebugName();
}

cImageBaseJpg::~cImageBaseJpg() { SetExifSegment(nullptr); }

void cImageBaseJpg::SetSortColumn(const std::u16string& name) { SortColumnName() = name; }
const std::u16string& cImageBaseJpg::SortColumn() { return SortColumnName(); }

std::u16string cImageBaseJpg::VersionText() { return cCharString::FromAscii(GLIMMERBOX_VERSION_TEXT); }

i32 cImageBaseJpg::SetExifSegment(cExifSegmentApp1* segment) {
  if (segment_ != nullptr && IsRealApp1(segment_) && segment_ != segment) delete segment_;
  if (segment != nullptr && IsRealApp1(segment)) {
    segment_ = segment;
    return 0;
  }
  // A node that is not an APP1 segment is not ours to keep.
  if (segment != nullptr && segment != &SharedEmptyApp1()) delete segment;
  segment_ = &SharedEmptyApp1();
  return rc::kFail;
}

bool cImageBaseJpg::IsLoadable(cFilenameString& path) const {
  if (!HasJpegExtension(path)) {
    for (const char16_t* ext : {u"jpg", u"jpeg"}) {
      cFilenameString sibling(path);
      sibling.SetExtension(ext);
      if (FileStorage().FileExists(sibling) == 0) {
        path = sibling;
        break;
      }
    }
  }
  return cImageBase::IsLoadable(path);
}

bool cImageBaseJpg::GetLocation(cCoordinate& out) const {
  if (cImageBase::GetLocation(out)) return true;
  out.Clear();
  if (GpsToCoordinate(*segment_, out) < 0) out.Clear();
  return out.IsSet();
}

bool cImageBaseJpg::WidthIfKnown(i32& width) const {
  width = PixelXDimension(*segment_);
  return width > 0;
}

bool cImageBaseJpg::HeightIfKnown(i32& height) const {
  height = PixelYDimension(*segment_);
  return height > 0;
}

i32 cImageBaseJpg::Orientation() const {
  cExifBase* entry = nullptr;
  i32 value = 1;
  if (segment_->Find(exifkind::Entry(kOrientationTag), entry) < 0 || entry->GetInt(value) < 0) return 1;
  return value;
}

bool cImageBaseJpg::SortKey(std::u16string& out) const {
  cMarkupTag* grid = nullptr;
  if (document_.FindPath(u"Glimmerbox<grid", grid) < 0) return false;
  for (cMarkupTag* tag : grid->Children()) {
    if (Unescaped(tag->Name()) == SortColumn()) {
      out = Unescaped(tag->Text());
      return true;
    }
  }
  return false;
}

bool cImageBaseJpg::OrdersBeforeBySortColumn(const cImageBase& other) const {
  if (SortColumn().empty()) return cImageBase::OrdersBefore(other);
  std::u16string mine;
  if (!SortKey(mine)) return false;
  std::u16string theirs;
  const auto* jpg = dynamic_cast<const cImageBaseJpg*>(&other);
  if (jpg == nullptr || !jpg->SortKey(theirs)) return true;
  return cCharString::CompareNoCase(mine, theirs) < 0;
}

i32 cImageBaseJpg::ResetMarks() {
  cImageBase::ResetMarks();
  gps_changed_ = false;
  if (!HasJpegExtension(file_name_)) {
    SetExifSegment(NewApp1());
  } else {
    SetExifSegment(ReadApp1Only(file_name_));
  }
  document_.Clear();
  // A comment that is not our document (a camera's text) leaves the document empty.
  (void)ReadUserCommentMarkup(*segment_, document_);
  return 0;
}

i32 cImageBaseJpg::SetGpsLocation(const cCoordinate& coordinate) {
  SetLocation(coordinate);
  gps_changed_ = true;
  if (!IsRealApp1(segment_)) SetExifSegment(NewApp1());
  const i32 result = SetGpsCoordinate(*segment_, coordinate);
  SetChanged(true);
  return result;
}

i32 cImageBaseJpg::SetPixelSize(u32 width, u32 height) {
  if (!IsRealApp1(segment_)) SetExifSegment(NewApp1());
  const i32 result = ::SetPixelSize(*segment_, width, height);
  SetChanged(true);
  return result;
}

i32 cImageBaseJpg::DescribeTags(std::u16string& sink) const {
  i32 count = 0;
  cMarkupTag* grid = nullptr;
  if (document_.FindPath(u"Glimmerbox<grid", grid) == 0) {
    for (cMarkupTag* tag : grid->Children()) {
      sink += u"Tag " + Unescaped(tag->Name()) + u" = " + Unescaped(tag->Text()) + u"\n";
      ++count;
    }
  }
  std::u16string taken;
  if (IsRealApp1(segment_)) (void)DateTakenText(*segment_, taken);
  sink += u"Taken: " + taken + u"\r\n";
  return count + 1;
}

std::string cImageBaseJpg::DocumentUtf8() const {
  std::u16string text;
  // Only the element's content goes into the file: the root tag of the tree has no name.
  for (cMarkupTag* child : document_.Children()) child->WriteToString(text, 0, false, 0);
  return cCharString(text).ToUtf8();
}

std::u16string cImageBaseJpg::ShareMessage(float share) {
  cCharString text(u"Size is ");
  text.AppendFormatted("%.12g", std::floor(static_cast<double>(share) + 0.5));
  text += u"% of available space";
  return text;
}

namespace {

// The last part of a path with either separator.
std::u16string BareName(const std::u16string& path) {
  const size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

}  // namespace

void cImageBaseJpg::RecordFileName() {
  document_.FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"filename", cMarkupTag::kAddAppend)
      ->SetText(BareName(file_name_));
}

std::u16string cImageBaseJpg::RecordedFileName() const {
  cMarkupTag* name = nullptr;
  if (document_.FindPath(u"Glimmerbox<filename", name) < 0) return {};
  return BareName(name->Text());
}

i32 cImageBaseJpg::Save() {
  if (!NeedsSaving()) return 0;
  // Only a JPEG can hold the document: another kind of file is never rewritten, nor silently
  // copied into a JPEG beside it.
  if (!HasJpegExtension(file_name_)) {
    ShowMessage(u"Can't Save!", ShownPath(file_name_) + u" is not a JPEG file: its tags cannot be stored in it");
    return SetCode(rc::kFail);
  }
  cMarkupTag* program = document_.FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend);
  program->FindOrCreate(u"version", cMarkupTag::kAddAppend)->SetText(VersionText());
  // A document read from a file that an earlier version saved may still hold a full path.
  cMarkupTag* recorded = nullptr;
  if (program->FindPath(u"filename", recorded) == 0) recorded->SetText(RecordedFileName());
  const std::string text = DocumentUtf8();
  cExifFile file;
  if (file.Load(file_name_, 0) < 0) {
    ShowMessage(u"Can't Save!", ShownPath(file_name_) + u" cannot be read as a JPEG file");
    return SetCode(rc::kFail);
  }
  cExifSegmentApp1* app1 = file.FindApp1();
  if (app1 != nullptr && app1->Unparsed()) {
    ShowMessage(u"Can't Save!", ShownPath(file_name_) + u": " + SaveFailureText(eSaveFailure::kExifUnreadable));
    return SetCode(rc::kFail);
  }
  // A file whose EXIF data has no Exif directory gets one first: a comment stored in IFD0 instead
  // would be written but never read back as the photo's document.
  if (app1 != nullptr) (void)EnsureStructure(*app1);
  float share = 0;
  if (app1 == nullptr || SetUserCommentText(*app1, text.c_str(), share) < 0) {
    // Nothing is written then: the file stays exactly as it was and the photo keeps its changes.
    ShowMessage(u"Can't Save!", ShownPath(file_name_) + u": the photo's tags and text do not fit in its EXIF data (" +
                                    ShareMessage(share) + u"); file left unchanged");
    return SetCode(rc::kFail);
  }
  // The position is written only when the user set it: one read and not changed keeps its bytes
  // (re-deriving the rationals from a double would move it a little with every save).
  cCoordinate gps;
  gps.Clear();
  if (gps_changed_ && GetLocation(gps) && gps.IsSet() && SetGpsCoordinate(*app1, gps) < 0) {
    ShowMessage(u"Can't Save!", ShownPath(file_name_) + u": the GPS position could not be written");
    return SetCode(rc::kFail);
  }
  if (file.SaveInPlace() < 0) {
    ShowMessage(u"Can't Save!", ShownPath(file_name_) + u": " + file.LastSaveMessage());
    return SetCode(rc::kFail);
  }
  changed_ = false;
  gps_changed_ = false;
  return SetCode(0);
}

i32 cImageBaseJpg::WriteStateMarkup(cMarkupTag& markup) const {
  cImageBase::WriteStateMarkup(markup);
  cMarkupTag* exif = markup.Append(markup.NewChild(u"Exif"));
  if (HasJpegExtension(file_name_)) {
    cExifFile file;
    (void)file.Load(file_name_, 0);
    cMarkupTag* out = nullptr;
    DumpMarkup(file, *exif, out);
  }
  cMarkupTag* comment = markup.Append(markup.NewChild(u"Comment"));
  cMarkupTag* copy = comment->Append(comment->NewChild(u"Glimmerbox"));
  copy->Assign(document_);
  copy->SetName(u"Document");
  cMarkupTag* app1 = markup.Append(markup.NewChild(u"App1"));
  cMarkupTag* out = nullptr;
  DumpMarkup(*segment_, *app1, out);
  return 0;
}
