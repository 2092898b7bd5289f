#pragma once
// cImageBaseJpg: a JPEG photo. Besides the picture it keeps the photo's own APP1 EXIF segment (as
// read from the file; owned, or the shared empty segment) and the photo document: the markup tree
// that the program stores inside the JPEG's EXIF UserComment ("Glimmerbox<grid" holds the tags,
// "Glimmerbox<narrative" the narrative, "Glimmerbox<version" the program's version at the last
// save). Saving rewrites the file through a fresh EXIF document (a safe save: the file is never
// left half written).
// The program-wide sort column names the grid tag that OrdersBefore compares. UI thread only.
#include <string>

#include "markup/MarkupTag.h"
#include "photos/ImageBase.h"

class cExifBase;
class cExifSegmentApp1;

class cImageBaseJpg : public cImageBase {
 public:
  static constexpr u32 kClassId = 0xB03803;
  // A document is written only while its share of the room left in the APP1 segment is below this.
  static constexpr float kMaxShare = 99.0f;

  explicit cImageBaseJpg(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform = nullptr);
  cImageBaseJpg(cVisibleBase* parent, const cImageBaseJpg& other);
  ~cImageBaseJpg() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageBaseJpg"; }

  // A name that is not ".jpg"/".jpeg" is first replaced by an existing sibling ".jpg", else ".jpeg".
  bool IsLoadable(cFilenameString& path) const override;
  // The own location, else the GPS position of the EXIF data.
  bool GetLocation(cCoordinate& out) const override;
  // The EXIF pixel size.
  bool WidthIfKnown(i32& width) const override;
  bool HeightIfKnown(i32& height) const override;
  // EXIF tag 274, 1 when missing.
  i32 Orientation() const override;
  bool OrdersBefore(const cImageBase& other) const override { return OrdersBeforeBySortColumn(other); }
  // Only when valid and changed. 0, or a failure (the document did not fit: "Can't Save!"; the
  // file could not be rewritten; the file is not a JPEG); the file is then unchanged and the
  // photo stays changed.
  i32 Save() override;
  // Clears the marks, reads the APP1 segment and the photo document from the file.
  i32 ResetMarks() override;
  i32 WriteStateMarkup(cMarkupTag& markup) const override;

  virtual bool OrdersBeforeBySortColumn(const cImageBase& other) const;
  // Takes ownership; anything that is not an APP1 segment becomes the shared empty segment.
  virtual i32 SetExifSegment(cExifSegmentApp1* segment);
  virtual cExifSegmentApp1& ExifSegment() const { return *segment_; }
  // Sets the location and writes it as the EXIF GPS position; marks the photo changed.
  virtual i32 SetGpsLocation(const cCoordinate& coordinate);
  // Writes EXIF tags 0xA002, 0xA003, 256 and 257; marks the photo changed.
  virtual i32 SetPixelSize(u32 width, u32 height);
  virtual cMarkupTag& Document() const { return document_; }
  // Records the photo's bare file name at "Glimmerbox<filename" (what recognises the photo). Never
  // its folder: the document travels inside the file, and a shared photo would tell its recipient
  // the folders of the sender's machine.
  void RecordFileName();
  // The name at "Glimmerbox<filename" without any folder: documents written before held the full
  // path (internal or native separators), and still read. Empty when there is none.
  std::u16string RecordedFileName() const;
  // Appends "Tag <name> = <value>\n" per grid tag and "Taken: <date>\r\n"; answers tags + 1.
  virtual i32 DescribeTags(std::u16string& sink) const;

  // The program-wide sort column (empty: order by file name).
  static void SetSortColumn(const std::u16string& name);
  static const std::u16string& SortColumn();
  // The version text stamped into the document at every save.
  static std::u16string VersionText();
  // The document as it is stored: markup text in UTF-8.
  std::string DocumentUtf8() const;
  // The share message: "Size is N% of available space".
  static std::u16string ShareMessage(float share);

 protected:
  // The key of OrdersBefore: the unescaped text of the first grid tag named like the sort column.
  bool SortKey(std::u16string& out) const;

 private:
  cExifSegmentApp1* segment_;
  mutable cMarkupTag document_;
  // The user set the position since the last save or reload: only then is it written.
  bool gps_changed_ = false;
};
