#include "scan/SievePhoto.h"

#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifApp1.h"
#include "exif/ExifFile.h"
#include "exif/ExifGps.h"
#include "exif/ExifIfdDate.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/Modules.h"
#include "markup/MarkupTag.h"
#include "narrative/PhotoNarrative.h"
#include "photos/Photo.h"

GB_MODULE(SievePhoto)

namespace {

// Where the date taken is kept, in the order it is looked for.
constexpr u16 kDateTakenTags[] = {0x9003, 0x9004, 0x0132};

// Looked up without EnsureStructure, which would invent a date for a photo without one.
i32 DateTakenOf(cExifSegmentApp1& app1, cDateTime& out) {
  out.Reset();
  for (u16 tag : kDateTakenTags) {
    cExifBase* entry = nullptr;
    if (app1.Find(exifkind::kEntry + tag, entry) < 0) continue;
    const auto* date = dynamic_cast<const cExifIfdDate*>(entry);
    // A photo in memory may hold a date made up from its file's times: that is no date taken, and
    // the sieve's file date is there for those who want it.
    if (date == nullptr || date->IsStandIn() || date->ToDateTime(out) < 0 || !out.IsValid()) {
      out.Reset();
      return rc::kFail;
    }
    return 0;
  }
  return rc::kFail;
}

i32 GpsOf(cExifSegmentApp1& app1, double& latitude, double& longitude) {
  if (GpsLatitude(app1, latitude) < 0 || GpsLongitude(app1, longitude) < 0) {
    latitude = longitude = kGpsUnset;
    return rc::kFail;
  }
  return 0;
}

}  // namespace

i32 cSievePhoto::FileCreationTime(cDateTime& out) {
  FileStorage().CreationTime(FileName(), out);
  return Ok(out.IsValid());
}

i32 cSievePhoto::NarrativeText(std::u16string& out) {
  out.clear();
  cMarkupTag* document = Document();
  if (document == nullptr) return rc::kNotFound;
  return DocumentNarrativeText(*document, out);
}

cSievePhotoFile::cSievePhotoFile(const cFilenameString& name) : name_(name) {}

cSievePhotoFile::~cSievePhotoFile() = default;

cExifSegmentApp1* cSievePhotoFile::App1() {
  if (read_) return app1_;
  read_ = true;
  exif_ = std::make_unique<cExifFile>();
  // A file that is not a JPEG, or whose stream breaks before the EXIF segment, answers nothing:
  // the skeleton the document then holds must not pass for the photo's own data.
  if (exif_->Load(name_, exifkind::kApp1) < 0) return nullptr;
  cExifSegmentApp1* app1 = exif_->FindApp1();
  // Looked up without EnsureStructure, which would invent a date for a photo without one.
  if (app1 != nullptr && IsRealApp1(app1)) app1_ = app1;
  return app1_;
}

bool cSievePhotoFile::HasExif() { return App1() != nullptr; }

i32 cSievePhotoFile::DateTaken(cDateTime& out) {
  // The sieve asks twice per photo (the record's time, then the criteria): look it up once.
  if (!date_looked_up_) {
    date_looked_up_ = true;
    date_result_ = LookUpDateTaken(date_);
  }
  out = date_;
  return date_result_;
}

i32 cSievePhotoFile::LookUpDateTaken(cDateTime& out) {
  out.Reset();
  cExifSegmentApp1* app1 = App1();
  return app1 == nullptr ? rc::kFail : DateTakenOf(*app1, out);
}

i32 cSievePhotoFile::GpsPosition(double& latitude, double& longitude) {
  latitude = longitude = kGpsUnset;
  cExifSegmentApp1* app1 = App1();
  return app1 == nullptr ? rc::kFail : GpsOf(*app1, latitude, longitude);
}

cMarkupTag* cSievePhotoFile::Document() {
  if (document_read_) return document_.get();
  document_read_ = true;
  cExifSegmentApp1* app1 = App1();
  if (app1 == nullptr) return nullptr;
  auto document = std::make_unique<cMarkupTag>();
  if (ReadUserCommentMarkup(*app1, *document) < 0) return nullptr;
  document_ = std::move(document);
  return document_.get();
}

const cFilenameString& cSievePhotoImage::FileName() const { return photo_.FileName(); }

i32 cSievePhotoImage::DateTaken(cDateTime& out) {
  out.Reset();
  // A photo without EXIF data holds the shared empty segment, which answers nothing.
  cExifSegmentApp1& app1 = photo_.ExifSegment();
  return IsRealApp1(&app1) ? DateTakenOf(app1, out) : rc::kFail;
}

i32 cSievePhotoImage::GpsPosition(double& latitude, double& longitude) {
  latitude = longitude = kGpsUnset;
  cExifSegmentApp1& app1 = photo_.ExifSegment();
  return IsRealApp1(&app1) ? GpsOf(app1, latitude, longitude) : rc::kFail;
}

cMarkupTag* cSievePhotoImage::Document() { return &photo_.Document(); }
