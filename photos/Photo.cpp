/*
 * Ties a photo file to its decoded bitmap, its own APP1 EXIF segment (owned, or the shared empty
 * segment) and the markup document stored in that segment's UserComment. SetFile and ResetMarks
 * read the segment and document from the file; setters such as SetGpsLocation and SetPixelSize
 * edit the in-memory segment and mark the photo changed. Save reloads the file's EXIF from disk,
 * writes the serialised document (and a user-set GPS position) into it and saves in place. The
 * load methods size the bitmap from the EXIF pixel size and then apply the EXIF orientation, and
 * the sort column is one value shared by every photo.
 */
#include "photos/Photo.h"

#include <cmath>

#include "Version.h"
#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifApp1.h"
#include "exif/ExifDump.h"
#include "exif/ExifFile.h"
#include "exif/ExifGps.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"

namespace {

// The global instance below registers the module under "Photo" from its constructor, during static
// initialisation.
class cPhotoModule : public cModules {
 public:
  cPhotoModule() : cModules(u"Photo") { Register(); }
};
cPhotoModule gPhotoModule;

constexpr u16 kOrientationTag = 0x0112;

// One orientation value: at most a quarter turn (clockwise) and then the flips, in this order.
struct sOrientationStep {
  // Degrees clockwise, applied before either flip; the table uses only 0, 90 and 270.
  i32 rotate;
  bool flip_horizontal;
  bool flip_vertical;
};
// Index = EXIF orientation value 1..8.
constexpr sOrientationStep kOrientationSteps[9] = {
    {0, false, false},    // (unused)
    {0, false, false},    // 1 upright
    {0, true, false},     // 2 mirrored
    {0, true, true},      // 3 upside down
    {0, false, true},     // 4 mirrored upside down
    {270, false, true},   // 5 transposed
    {90, false, false},   // 6 turned
    {90, false, true},    // 7 transversed
    {270, false, false},  // 8 turned back
};

// A function-local static, so the one program-wide sort column exists before its first use from
// any photo.
std::u16string& SortColumnName() {
  static std::u16string name;
  return name;
}

// Percent-decodes the text; when decoding fails, the raw text is returned as it stands rather than
// an empty string.
std::u16string Unescaped(std::u16string_view text) {
  std::u16string out;
  if (PercentDecode(text, out) < 0) return std::u16string(text);
  return out;
}

// The last part of a path with either separator.
std::u16string BareName(const std::u16string& path) {
  // For example, "C:\\pics/a.jpg" gives "a.jpg", a name with no separator comes back whole, and a
  // trailing separator gives an empty name.
  const size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// The location starts cleared so that GetLocation falls back to the EXIF GPS position until one is
// set.
cPhoto::cPhoto() : bitmap_(PhotoPlatform().NewBitmap()), segment_(&SharedEmptyApp1()) { location_.Clear(); }

// Passing nullptr deletes an owned segment and leaves the shared empty one in place, which is
// never deleted.
cPhoto::~cPhoto() { SetExifSegment(nullptr); }

// --- file ---

namespace {
// One callback and context for the whole program; SetRenameListener replaces any earlier pair.
struct sRenameListener {
  cPhoto::tPhotoRenamedFn fn = nullptr;
  void* context = nullptr;
};
sRenameListener& RenameListener() {
  static sRenameListener listener;
  return listener;
}
}  // namespace

void cPhoto::SetRenameListener(tPhotoRenamedFn fn, void* context) { RenameListener() = {fn, context}; }

// An empty path is refused before anything changes; otherwise the new name is stored first, so
// both FileRenamed and the listener see the photo under its new name and get the old one as an
// argument.
i32 cPhoto::TakeRenamedFile(const std::u16string& path) {
  if (path.empty()) return rc::kInvalid;
  const std::u16string old = file_name_;
  file_name_ = cFilenameString(path);
  FileRenamed(old);
  // Copied, so a callback that replaces the listener while it runs does not change the call in
  // progress.
  const sRenameListener listener = RenameListener();
  if (listener.fn) listener.fn(listener.context, *this, old);
  return 0;
}

// IsLoadable may swap the name for an existing ".jpg" or ".jpeg" sibling; on failure the current
// file name is kept.
i32 cPhoto::SetFile(const std::u16string& path) {
  cFilenameString name(path);
  if (!IsLoadable(name)) return rc::kFail;
  file_name_ = name;
  return ResetMarks();
}

// Case-insensitive on the last extension: "IMG.JPEG" passes, "a.jpe" does not.
bool cPhoto::HasJpegExtension(const std::u16string& path) {
  std::u16string ext;
  cFilenameString(path).LastDotExtension(ext);
  return cCharString::EqualsNoCase(ext, u"jpg") || cCharString::EqualsNoCase(ext, u"jpeg");
}

// For example, "a.png" beside an existing "a.jpg" becomes "a.jpg"; ".jpg" is tried before ".jpeg",
// and a FileExists result of 0 means found.
bool cPhoto::IsLoadable(cFilenameString& path) const {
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
  std::u16string ext;
  // A name without an extension is never loadable; otherwise the platform decides by extension
  // alone.
  if (path.LastDotExtension(ext) < 0) return false;
  return PhotoPlatform().CanLoadExtension(ext);
}

void cPhoto::SetSortColumn(const std::u16string& name) { SortColumnName() = name; }
const std::u16string& cPhoto::SortColumn() { return SortColumnName(); }

// Compares decoded names, so a percent-escaped tag name still matches; false when there is no grid
// or no tag matches.
bool cPhoto::SortKey(std::u16string& out) const {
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

// With a sort column set, photos that have a key come before those without, keys compare
// case-insensitively, and two photos without a key are equivalent.
bool cPhoto::OrdersBefore(const cPhoto& other) const {
  if (SortColumn().empty()) return file_name_.ComparePaths(other.file_name_) < 0;
  std::u16string mine;
  if (!SortKey(mine)) return false;
  std::u16string theirs;
  if (!other.SortKey(theirs)) return true;
  return cCharString::CompareNoCase(mine, theirs) < 0;
}

// --- marks ---

i32 cPhoto::ResetMarks() {
  // read_only_ is left as it was: it comes from the album entry, not from the file.
  selected_ = false;
  changed_ = false;
  hidden_ = false;
  valid_ = true;
  gps_changed_ = false;
  // A file that is not a JPEG gets a new segment; a failed read falls back to the shared empty
  // segment through SetExifSegment.
  if (!HasJpegExtension(file_name_)) {
    SetExifSegment(NewApp1());
  } else {
    SetExifSegment(ReadApp1Only(file_name_));
  }
  // Cleared first so a file without a readable document does not keep the previous document.
  document_.Clear();
  // A comment that is not our document (a camera's text) leaves the document empty.
  (void)ReadUserCommentMarkup(*segment_, document_);
  return 0;
}

// Answers the previous value, so a caller can restore it afterwards.
bool cPhoto::SetValid(bool value) {
  const bool old = valid_;
  valid_ = value;
  return old;
}

i32 cPhoto::SetHidden(bool value) {
  hidden_ = value;
  return 0;
}

i32 cPhoto::SetChanged(bool value) {
  changed_ = value;
  return 0;
}

i32 cPhoto::SetReadOnly(bool value) {
  read_only_ = value;
  return 0;
}

i32 cPhoto::SetSelected(bool value) {
  selected_ = value;
  return 0;
}

// --- position ---

i32 cPhoto::SetLocation(const cCoordinate& coordinate) {
  location_ = coordinate;
  return 0;
}

// A location set on the photo wins; otherwise the EXIF GPS position, and a failed conversion
// leaves the output cleared and answers false.
bool cPhoto::GetLocation(cCoordinate& out) const {
  out = location_;
  if (out.IsSet()) return true;
  out.Clear();
  if (GpsToCoordinate(*segment_, out) < 0) out.Clear();
  return out.IsSet();
}

// The position goes into the in-memory segment; gps_changed_ makes the next Save write it into the
// file.
i32 cPhoto::SetGpsLocation(const cCoordinate& coordinate) {
  SetLocation(coordinate);
  gps_changed_ = true;
  // The shared empty segment is swapped for a new one first, so the shared segment is never
  // edited.
  if (!IsRealApp1(segment_)) SetExifSegment(NewApp1());
  const i32 result = SetGpsCoordinate(*segment_, coordinate);
  SetChanged(true);
  return result;
}

// --- EXIF and document ---

i32 cPhoto::SetExifSegment(cExifSegmentApp1* segment) {
  // The old segment is deleted only when it is an owned APP1 segment and not the one being set
  // again, so re-setting the current segment keeps it.
  if (segment_ != nullptr && IsRealApp1(segment_) && segment_ != segment) delete segment_;
  // Answers 0 only when a real APP1 segment is kept; nullptr or anything else leaves the shared
  // empty segment and answers kFail.
  if (segment != nullptr && IsRealApp1(segment)) {
    segment_ = segment;
    return 0;
  }
  // A node that is not an APP1 segment is not ours to keep.
  if (segment != nullptr && segment != &SharedEmptyApp1()) delete segment;
  segment_ = &SharedEmptyApp1();
  return rc::kFail;
}

i32 cPhoto::SetPixelSize(u32 width, u32 height) {
  // Same swap as SetGpsLocation so the shared empty segment stays untouched.
  if (!IsRealApp1(segment_)) SetExifSegment(NewApp1());
  const i32 result = ::SetPixelSize(*segment_, width, height);
  SetChanged(true);
  return result;
}

i32 cPhoto::Orientation() const {
  cExifBase* entry = nullptr;
  i32 value = 1;
  // 1 when the tag is missing or not an integer; other values are not range-checked here, and
  // ApplyOrientationTo rejects those outside 1..8.
  if (segment_->Find(exifkind::Entry(kOrientationTag), entry) < 0 || entry->GetInt(value) < 0) return 1;
  return value;
}

void cPhoto::RecordFileName() {
  // Creates "Glimmerbox" and "filename" when missing, and overwrites the text of an existing
  // "filename".
  document_.FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend)
      ->FindOrCreate(u"filename", cMarkupTag::kAddAppend)
      ->SetText(BareName(file_name_));
}

std::u16string cPhoto::RecordedFileName() const {
  cMarkupTag* name = nullptr;
  if (document_.FindPath(u"Glimmerbox<filename", name) < 0) return {};
  return BareName(name->Text());
}

// The returned count includes the "Taken" line, so a photo with no grid answers 1; the date is
// left empty for the shared empty segment.
i32 cPhoto::DescribeTags(std::u16string& sink) const {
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

std::string cPhoto::DocumentUtf8() const {
  std::u16string text;
  // Only the element's content goes into the file: the root tag of the tree has no name.
  for (cMarkupTag* child : document_.Children()) child->WriteToString(text, 0, false, 0);
  return cCharString(text).ToUtf8();
}

std::u16string cPhoto::VersionText() { return cCharString::FromAscii(GLIMMERBOX_VERSION_TEXT); }

// Rounds half up: a share of 42.5 prints "Size is 43% of available space", and "%.12g" prints
// whole numbers without decimals.
std::u16string cPhoto::ShareMessage(float share) {
  cCharString text(u"Size is ");
  text.AppendFormatted("%.12g", std::floor(static_cast<double>(share) + 0.5));
  text += u"% of available space";
  return text;
}

// --- saving ---

i32 cPhoto::SaveFailed(const std::u16string& reason) {
  // The reason stays in save_message_ for the caller to show; the return is always kFail.
  save_message_ = reason;
  return rc::kFail;
}

i32 cPhoto::Save() {
  // Cleared first so that a successful or skipped save leaves no stale message.
  save_message_.clear();
  if (!NeedsSaving()) return 0;
  // Only a JPEG can hold the document: another kind of file is never rewritten, nor silently
  // copied into a JPEG beside it.
  if (!HasJpegExtension(file_name_))
    return SaveFailed(ShownPath(file_name_) + u" is not a JPEG file: its tags cannot be stored in it");
  // The version stamp and the name cleanup change document_ even when the save fails later.
  cMarkupTag* program = document_.FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend);
  program->FindOrCreate(u"version", cMarkupTag::kAddAppend)->SetText(VersionText());
  // A document read from a file that an earlier version saved may still hold a full path.
  cMarkupTag* recorded = nullptr;
  if (program->FindPath(u"filename", recorded) == 0) recorded->SetText(RecordedFileName());
  // Serialised before the file is read, so the text written is the document as it stands now.
  const std::string text = DocumentUtf8();
  // The EXIF data comes fresh from disk rather than from segment_, so the file's current segment
  // is the base that gets rewritten.
  cExifFile file;
  if (file.Load(file_name_, 0) < 0) return SaveFailed(ShownPath(file_name_) + u" cannot be read as a JPEG file");
  cExifSegmentApp1* app1 = file.FindApp1();
  // An APP1 segment that could not be parsed is not rewritten.
  if (app1 != nullptr && app1->Unparsed())
    return SaveFailed(ShownPath(file_name_) + u": " + SaveFailureText(eSaveFailure::kExifUnreadable));
  // A file whose EXIF data has no Exif directory gets one first: a comment stored in IFD0 instead
  // would be written but never read back as the photo's document.
  if (app1 != nullptr) (void)EnsureStructure(*app1);
  // Filled by SetUserCommentText and used only in the failure message.
  float share = 0;
  if (app1 == nullptr || SetUserCommentText(*app1, text.c_str(), share) < 0) {
    // Nothing is written then: the file stays exactly as it was and the photo keeps its changes.
    return SaveFailed(ShownPath(file_name_) + u": the photo's tags and text do not fit in its EXIF data (" +
                      ShareMessage(share) + u"); file left unchanged");
  }
  // The position is written only when the user set it: one read and not changed keeps its bytes
  // (re-deriving the rationals from a double would move it a little with every save).
  cCoordinate gps;
  gps.Clear();
  // GetLocation may answer the photo's own location, which SetGpsLocation also set.
  if (gps_changed_ && GetLocation(gps) && gps.IsSet() && SetGpsCoordinate(*app1, gps) < 0)
    return SaveFailed(ShownPath(file_name_) + u": the GPS position could not be written");
  if (file.SaveInPlace() < 0) return SaveFailed(ShownPath(file_name_) + u": " + file.LastSaveMessage());
  // Both flags are cleared only after the file was saved, so any failure leaves the photo changed.
  changed_ = false;
  gps_changed_ = false;
  return 0;
}

// A JPEG under a different path is copied there first, a non-JPEG is decoded in full and encoded
// as a JPEG at the new path, and a JPEG saved to its own path is neither copied nor converted.
i32 cPhoto::SaveUnder(const std::u16string& path) {
  // The picture's data goes under the new name: copy the file first, so the save rewrites a JPEG.
  if (!file_name_.PathsEqual(cFilenameString(path)) && HasJpegExtension(file_name_)) {
    GB_RETURN_IF_FAILED(FileStorage().CopyFile(file_name_, path, true));
  } else if (!HasJpegExtension(file_name_)) {
    // Converted from a picture of its own: the photo keeps the picture it shows.
    std::unique_ptr<cBitmapBase> full = PhotoPlatform().NewBitmap();
    GB_RETURN_IF_FAILED(full->LoadFull(file_name_));
    GB_RETURN_IF_FAILED(full->SaveJpeg(path, kJpegQuality));
  }
  // Reached only when the copy or conversion succeeded; the flags are set so the following Save
  // treats the photo as changed and valid.
  file_name_ = cFilenameString(path);
  changed_ = true;
  valid_ = true;
  return Save();
}

// A failed save does not stop the copy: its result is answered only when the folder and copy steps
// succeed, whose failures answer first.
i32 cPhoto::CopyTo(const std::u16string& destination, bool replace) {
  i32 result = 0;
  if (NeedsSaving()) result = Save();
  if (FileStorage().FolderOfFileExists(destination) < 0)
    GB_RETURN_IF_FAILED(FileStorage().CreateFolderOfFile(destination));
  GB_RETURN_IF_FAILED(FileStorage().CopyFile(file_name_, destination, replace));
  return result;
}

// --- albums and state ---

i32 cPhoto::WriteAlbumEntry(cMarkupTag& photos) const {
  // Flags are written as attributes valued 1 or 0.
  cMarkupTag* img = photos.Append(photos.NewChild(u"img"));
  cMarkupTag* name = img->Append(img->NewChild(u"filename"));
  name->SetText(file_name_);
  name->SetAttribute(u"selected", selected_ ? 1 : 0);
  name->SetAttribute(u"hidden", hidden_ ? 1 : 0);
  name->SetAttribute(u"ReadOnly", read_only_ ? 1 : 0);
  return 0;
}

i32 cPhoto::ReadAlbumEntry(cMarkupTag& entry) {
  cMarkupTag* name = &entry;
  // Accepts either the "filename" tag itself or a tag with a "filename" child; without one it
  // answers kNotFound and nothing changes.
  if (!entry.HasName(u"filename")) {
    cMarkupTag* child = nullptr;
    if (entry.FindPath(u"filename", child) < 0) return rc::kNotFound;
    name = child;
  }
  file_name_ = cFilenameString(name->Text());
  file_name_.Trim();
  i64 v = 0;
  // A missing attribute leaves that flag as it was.
  if (name->GetAttributeInt(u"selected", v) == 0) selected_ = v != 0;
  if (name->GetAttributeInt(u"hidden", v) == 0) hidden_ = v != 0;
  if (name->GetAttributeInt(u"ReadOnly", v) == 0) read_only_ = v != 0;
  return 0;
}

i32 cPhoto::WriteStateMarkup(cMarkupTag& markup) const {
  cMarkupTag* name = markup.Append(markup.NewChild(u"FileName"));
  name->SetText(file_name_);
  name->SetAttribute(u"hidden", hidden_ ? 1 : 0);
  name->SetAttribute(u"selected", selected_ ? 1 : 0);
  // Dumps the file's EXIF as loaded from disk, ignoring a failed load, and further down the
  // in-memory segment, so both are shown side by side.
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
  // The copy is renamed so the state holds it as "Document" under "Comment".
  copy->SetName(u"Document");
  cMarkupTag* app1 = markup.Append(markup.NewChild(u"App1"));
  cMarkupTag* out = nullptr;
  DumpMarkup(*segment_, *app1, out);
  return 0;
}

// --- picture ---

bool cPhoto::WidthIfKnown(i32& width) const {
  // Zero or a negative value means the size is unknown.
  width = PixelXDimension(*segment_);
  return width > 0;
}

bool cPhoto::HeightIfKnown(i32& height) const {
  height = PixelYDimension(*segment_);
  return height > 0;
}

// The box is answered unchanged for a zero input or equal aspect ratios; otherwise one side
// shrinks, e.g. 4000x3000 in an 800x800 box gives 3,200,000 > 2,400,000, so the height becomes
// 800*3000/4000 = 600.
void cPhoto::FitToBox(u32 w, u32 h, u32 boxWidth, u32 boxHeight, u32& outWidth, u32& outHeight) {
  outWidth = boxWidth;
  outHeight = boxHeight;
  if (w == 0 || h == 0 || boxWidth == 0 || boxHeight == 0) return;
  // Compare w/h with W/H without losing the fractions.
  const u64 wide = static_cast<u64>(w) * boxHeight;
  const u64 tall = static_cast<u64>(h) * boxWidth;
  if (wide > tall) {
    outHeight = static_cast<u32>(static_cast<u64>(boxWidth) * h / w);
  } else if (tall > wide) {
    outWidth = static_cast<u32>(static_cast<u64>(boxHeight) * w / h);
  }
}

// Width is fitted first, then height, with integer truncation: 4000x3000 within 1000x500 first
// gives 1000x750 and then 666x500.
bool cPhoto::FitWithin(i32& w, i32& h, i32 maxWidth, i32 maxHeight) {
  bool reduced = false;
  if (w > maxWidth) {
    h = static_cast<i32>(static_cast<i64>(h) * maxWidth / w);
    w = maxWidth;
    reduced = true;
  }
  if (h > maxHeight) {
    w = static_cast<i32>(static_cast<i64>(w) * maxHeight / h);
    h = maxHeight;
    reduced = true;
  }
  return reduced;
}

// The result is answered whatever it is, and PictureChanged is called even after a failure.
i32 cPhoto::LoadScaledFromFile(const std::u16string& path, i32 width, i32 height) {
  // Reading needs no write permission here, so a read-only file is read as it is.
  const i32 result = bitmap_->LoadScaled(path, width, height);
  PictureChanged();
  return result;
}

i32 cPhoto::LoadFullFromFile(const std::u16string& path) {
  const i32 result = bitmap_->LoadFull(path);
  PictureChanged();
  return result;
}

void cPhoto::ClearPicture() {
  // Leaves a 1x1 picture rather than an empty one.
  bitmap_->Reset(1, 1);
  PictureChanged();
}

i32 cPhoto::LoadFitted(i32 width, i32 height) {
  i32 w = width;
  i32 h = height;
  // The WidthIfKnown and HeightIfKnown calls overwrite w and h even when they fail, so the
  // requested size is put back, and FitToBox then answers the box itself.
  if (!WidthIfKnown(w) || !HeightIfKnown(h) || w <= 0 || h <= 0) {
    w = width;
    h = height;
  }
  u32 outW = 0;
  u32 outH = 0;
  FitToBox(static_cast<u32>(w), static_cast<u32>(h), static_cast<u32>(width), static_cast<u32>(height), outW, outH);
  const i32 result = LoadScaledFromFile(file_name_, static_cast<i32>(outW), static_cast<i32>(outH));
  // A failed load marks the photo invalid and leaves the orientation unapplied.
  if (result < 0) {
    valid_ = false;
    return result;
  }
  ApplyOrientation();
  return result;
}

i32 cPhoto::LoadWithin(i32 maxWidth, i32 maxHeight) {
  // Checks the current file name only, without the sibling search of IsLoadable.
  if (!IsLoadablePath(file_name_)) return rc::kFail;
  i32 w = 0;
  i32 h = 0;
  const bool known = WidthIfKnown(w) && HeightIfKnown(h) && w > 0 && h > 0;
  i32 result;
  // A picture that already fits is loaded at full size; otherwise it is scaled to the reduced
  // size, or to the maximum box when the EXIF size is unknown, e.g. 4000x3000 within 1000x500
  // loads at 666x500.
  if (known && !FitWithin(w, h, maxWidth, maxHeight)) {
    result = bitmap_->LoadFull(file_name_);
  } else {
    if (!known) {
      w = maxWidth;
      h = maxHeight;
    }
    result = bitmap_->LoadScaled(file_name_, w, h);
  }
  if (result < 0) {
    // A file that cannot be decoded leaves the photo not valid.
    valid_ = false;
    PictureChanged();
    return result;
  }
  valid_ = true;
  ApplyOrientation();
  PictureChanged();
  return 0;
}

i32 cPhoto::ApplyOrientationTo(cPhoto& target) const {
  // Reads this photo's orientation but changes the target's bitmap; values outside 1..8 fail
  // before anything is touched.
  const i32 value = Orientation();
  if (value < 1 || value > 8) return rc::kFail;
  const sOrientationStep& step = kOrientationSteps[value];
  cBitmapBase& bitmap = target.Bitmap();
  i32 result = 0;
  // Rotation comes before the flips, as the table assumes: value 5 turns 270 degrees and then
  // flips vertically; results are combined with Worst, and PictureChanged follows even after a
  // failed step.
  if (step.rotate != 0) result = Worst(result, bitmap.Rotate(step.rotate));
  if (step.flip_horizontal) result = Worst(result, bitmap.FlipHorizontal());
  if (step.flip_vertical) result = Worst(result, bitmap.FlipVertical());
  target.PictureChanged();
  return result;
}
