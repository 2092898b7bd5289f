#pragma once
// cSievePhoto: what the sieve asks of a photo, whatever holds it: its file name, its file's
// creation time, the EXIF date taken and GPS position, the photo document (tags live under
// "Glimmerbox<grid") and the narrative's plain text. cSievePhotoImage answers for a loaded photo
// from what the photo holds in memory; cSievePhotoFile answers from the file itself (its EXIF
// segment, read once on the first question), which is what a directory record uses when no photo
// object exists.
// The caller owns both; UI thread only (EXIF reading and file storage belong to it).
#include <memory>
#include <string>

#include "foundation/DateTime.h"
#include "foundation/FilenameString.h"

class cMarkupTag;
class cExifFile;
class cPhoto;
class cExifSegmentApp1;

class cSievePhoto {
 public:
  virtual ~cSievePhoto() = default;

  // The photo's full path.
  virtual const cFilenameString& FileName() const = 0;
  // The file's creation time through file storage: 0, or 0x80000000 (out not valid).
  virtual i32 FileCreationTime(cDateTime& out);
  // The EXIF date taken: 0, or 0x80000000 when the photo has none (out not valid).
  virtual i32 DateTaken(cDateTime& out) = 0;
  // The EXIF GPS latitude and longitude in signed degrees: 0 when both are there, else 0x80000000.
  virtual i32 GpsPosition(double& latitude, double& longitude) = 0;
  // The photo document (its children are the top-level elements, "Glimmerbox" among them), or
  // nullptr when the photo has none. Owned by the photo.
  virtual cMarkupTag* Document() = 0;
  // The narrative as plain text: 0, or 0xc00000e1 when the photo has none.
  virtual i32 NarrativeText(std::u16string& out);
};

// A loaded photo as the user sees it: its document and EXIF segment in memory, with the tags typed
// and the position or date set since the last save. The photo must outlive this object.
class cSievePhotoImage : public cSievePhoto {
 public:
  explicit cSievePhotoImage(cPhoto& photo) : photo_(photo) {}

  const cFilenameString& FileName() const override;
  i32 DateTaken(cDateTime& out) override;
  i32 GpsPosition(double& latitude, double& longitude) override;
  cMarkupTag* Document() override;

 private:
  cPhoto& photo_;
};

class cSievePhotoFile : public cSievePhoto {
 public:
  explicit cSievePhotoFile(const cFilenameString& name);
  ~cSievePhotoFile() override;

  const cFilenameString& FileName() const override { return name_; }
  // DateTimeOriginal, else DateTimeDigitized, else DateTime; nothing is invented for a photo
  // without them.
  i32 DateTaken(cDateTime& out) override;
  i32 GpsPosition(double& latitude, double& longitude) override;
  // The markup in the UserComment, when it holds one.
  cMarkupTag* Document() override;
  // Whether the file's EXIF segment could be read (a broken or missing file cannot).
  bool HasExif();

 private:
  // Reads the file up to its EXIF segment on the first question; nullptr for a file that could
  // not be read as a JPEG or has no EXIF segment.
  cExifSegmentApp1* App1();
  i32 LookUpDateTaken(cDateTime& out);

  cFilenameString name_;
  bool read_ = false;
  std::unique_ptr<cExifFile> exif_;
  cExifSegmentApp1* app1_ = nullptr;  // inside exif_
  std::unique_ptr<cMarkupTag> document_;
  bool document_read_ = false;
  bool date_looked_up_ = false;
  i32 date_result_ = 0;
  cDateTime date_;
};
