/*
 * Maps EXIF tag numbers to names and back, with one sorted table per directory kind: main (IFD0,
 * IFD1 and the Exif sub-directory), GPS, and Interoperability, whose numbers overlap the GPS ones.
 * Lookup searches one table by halving, and the Lookup without a directory tries main, then GPS.
 * TagDirectoryOf picks the table for an entry by walking up to the pointer entry that owns its
 * directory, and LookupName combines that with the entry's kind id. Callers reach the lookups
 * through the single instance TagNames() returns, and a registered module self-tests three
 * lookups.
 */
#include "exif/TagNames.h"

#include <algorithm>

#include "exif/ExifBase.h"
#include "foundation/Modules.h"

namespace {

// GPS sub-directory (0x8825): EXIF 2.3 names.
constexpr sTagName kGpsRows[] = {
    {0x0000, u"GPSVersionID"},       {0x0001, u"GPSLatitudeRef"},
    {0x0002, u"GPSLatitude"},        {0x0003, u"GPSLongitudeRef"},
    {0x0004, u"GPSLongitude"},       {0x0005, u"GPSAltitudeRef"},
    {0x0006, u"GPSAltitude"},        {0x0007, u"GPSTimeStamp"},
    {0x0008, u"GPSSatellites"},      {0x0009, u"GPSStatus"},
    {0x000A, u"GPSMeasureMode"},     {0x000B, u"GPSDOP"},
    {0x000C, u"GPSSpeedRef"},        {0x000D, u"GPSSpeed"},
    {0x000E, u"GPSTrackRef"},        {0x000F, u"GPSTrack"},
    {0x0010, u"GPSImgDirectionRef"}, {0x0011, u"GPSImgDirection"},
    {0x0012, u"GPSMapDatum"},        {0x0013, u"GPSDestLatitudeRef"},
    {0x0014, u"GPSDestLatitude"},    {0x0015, u"GPSDestLongitudeRef"},
    {0x0016, u"GPSDestLongitude"},   {0x0017, u"GPSDestBearingRef"},
    {0x0018, u"GPSDestBearing"},     {0x0019, u"GPSDestDistanceRef"},
    {0x001A, u"GPSDestDistance"},    {0x001B, u"GPSProcessingMethod"},
    {0x001C, u"GPSAreaInformation"}, {0x001D, u"GPSDateStamp"},
    {0x001E, u"GPSDifferential"},    {0x001F, u"GPSHPositioningError"},
};

// IFD0, IFD1 and the Exif sub-directory: TIFF and EXIF 2.3 names, pointer tags, and the Windows text
// tags under names of their own.
constexpr sTagName kMainRows[] = {
    {0x0100, u"ImageWidth"},
    {0x0101, u"ImageLength"},
    {0x0102, u"BitsPerSample"},
    {0x0103, u"Compression"},
    {0x0106, u"PhotometricInterpretation"},
    {0x010E, u"ImageDescription"},
    {0x010F, u"Make"},
    {0x0110, u"Model"},
    {0x0111, u"StripOffsets"},
    {0x0112, u"Orientation"},
    {0x0115, u"SamplesPerPixel"},
    {0x0116, u"RowsPerStrip"},
    {0x0117, u"StripByteCounts"},
    {0x011A, u"XResolution"},
    {0x011B, u"YResolution"},
    {0x011C, u"PlanarConfiguration"},
    {0x0128, u"ResolutionUnit"},
    {0x012D, u"TransferFunction"},
    {0x0131, u"Software"},
    {0x0132, u"DateTime"},
    {0x013B, u"Artist"},
    {0x013E, u"WhitePoint"},
    {0x013F, u"PrimaryChromaticities"},
    {0x0201, u"JPEGInterchangeFormat"},
    {0x0202, u"JPEGInterchangeFormatLength"},
    {0x0211, u"YCbCrCoefficients"},
    {0x0212, u"YCbCrSubSampling"},
    {0x0213, u"YCbCrPositioning"},
    {0x0214, u"ReferenceBlackWhite"},
    {0x8298, u"Copyright"},
    {0x829A, u"ExposureTime"},
    {0x829D, u"FNumber"},
    {0x8769, u"ExifIfdPointer"},
    {0x8822, u"ExposureProgram"},
    {0x8824, u"SpectralSensitivity"},
    {0x8825, u"GPSInfoIfdPointer"},
    {0x8827, u"PhotographicSensitivity"},
    {0x8828, u"OECF"},
    {0x8830, u"SensitivityType"},
    {0x8831, u"StandardOutputSensitivity"},
    {0x8832, u"RecommendedExposureIndex"},
    {0x8833, u"ISOSpeed"},
    {0x8834, u"ISOSpeedLatitudeyyy"},
    {0x8835, u"ISOSpeedLatitudezzz"},
    {0x9000, u"ExifVersion"},
    {0x9003, u"DateTimeOriginal"},
    {0x9004, u"DateTimeDigitized"},
    {0x9010, u"OffsetTime"},
    {0x9011, u"OffsetTimeOriginal"},
    {0x9012, u"OffsetTimeDigitized"},
    {0x9101, u"ComponentsConfiguration"},
    {0x9102, u"CompressedBitsPerPixel"},
    {0x9201, u"ShutterSpeedValue"},
    {0x9202, u"ApertureValue"},
    {0x9203, u"BrightnessValue"},
    {0x9204, u"ExposureBiasValue"},
    {0x9205, u"MaxApertureValue"},
    {0x9206, u"SubjectDistance"},
    {0x9207, u"MeteringMode"},
    {0x9208, u"LightSource"},
    {0x9209, u"Flash"},
    {0x920A, u"FocalLength"},
    {0x9214, u"SubjectArea"},
    {0x927C, u"MakerNote"},
    {0x9286, u"UserComment"},
    {0x9290, u"SubSecTime"},
    {0x9291, u"SubSecTimeOriginal"},
    {0x9292, u"SubSecTimeDigitized"},
    {0x9400, u"Temperature"},
    {0x9401, u"Humidity"},
    {0x9402, u"Pressure"},
    {0x9403, u"WaterDepth"},
    {0x9404, u"Acceleration"},
    {0x9405, u"CameraElevationAngle"},
    {0x9C9B, u"Windows Title"},
    {0x9C9C, u"Windows Comment"},
    {0x9C9D, u"Windows Author"},
    {0x9C9E, u"Windows Tags"},
    {0x9C9F, u"Windows Subject"},
    {0xA000, u"FlashpixVersion"},
    {0xA001, u"ColorSpace"},
    {0xA002, u"PixelXDimension"},
    {0xA003, u"PixelYDimension"},
    {0xA004, u"RelatedSoundFile"},
    {0xA005, u"InteroperabilityIfdPointer"},
    {0xA20B, u"FlashEnergy"},
    {0xA20C, u"SpatialFrequencyResponse"},
    {0xA20E, u"FocalPlaneXResolution"},
    {0xA20F, u"FocalPlaneYResolution"},
    {0xA210, u"FocalPlaneResolutionUnit"},
    {0xA214, u"SubjectLocation"},
    {0xA215, u"ExposureIndex"},
    {0xA217, u"SensingMethod"},
    {0xA300, u"FileSource"},
    {0xA301, u"SceneType"},
    {0xA302, u"CFAPattern"},
    {0xA401, u"CustomRendered"},
    {0xA402, u"ExposureMode"},
    {0xA403, u"WhiteBalance"},
    {0xA404, u"DigitalZoomRatio"},
    {0xA405, u"FocalLengthIn35mmFilm"},
    {0xA406, u"SceneCaptureType"},
    {0xA407, u"GainControl"},
    {0xA408, u"Contrast"},
    {0xA409, u"Saturation"},
    {0xA40A, u"Sharpness"},
    {0xA40B, u"DeviceSettingDescription"},
    {0xA40C, u"SubjectDistanceRange"},
    {0xA420, u"ImageUniqueID"},
    {0xA430, u"CameraOwnerName"},
    {0xA431, u"BodySerialNumber"},
    {0xA432, u"LensSpecification"},
    {0xA433, u"LensMake"},
    {0xA434, u"LensModel"},
    {0xA435, u"LensSerialNumber"},
    {0xA500, u"Gamma"},
};

// Interoperability sub-directory (0xA005): its numbers overlap the GPS ones, so it has its own table.
constexpr sTagName kInteropRows[] = {
    {0x0001, u"InteroperabilityIndex"}, {0x0002, u"InteroperabilityVersion"}, {0x1000, u"RelatedImageFileFormat"},
    {0x1001, u"RelatedImageWidth"},     {0x1002, u"RelatedImageLength"},
};

// Tags must be strictly ascending, because std::lower_bound in Lookup assumes order and a repeated
// tag would leave one of its names unreachable.
template <size_t N>
constexpr bool SortedAndUnique(const sTagName (&rows)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (rows[i - 1].tag >= rows[i].tag) return false;
  return true;
}
static_assert(SortedAndUnique(kGpsRows) && SortedAndUnique(kMainRows) && SortedAndUnique(kInteropRows),
              "rows are sorted by tag for the search by halving");
// Fixes the combined row count of the GPS and main tables at 148, so adding or removing a row
// fails to compile until this count changes too.
static_assert(std::size(kGpsRows) + std::size(kMainRows) == 148, "148 GPS, TIFF and Exif names");

// Indexed by eTagDirectory.
constexpr std::span<const sTagName> kTables[] = {kMainRows, kGpsRows, kInteropRows};
// Only the count is checked here. The order main, GPS, Interoperability must still follow the
// values of eTagDirectory, because Rows indexes this array by them.
static_assert(std::size(kTables) == static_cast<size_t>(eTagDirectory::kCount), "one table per directory");

class cTagNamesModule : public cModules {
 public:
  cTagNamesModule() : cModules(u"TagNames") { Register(); }
  i32 SelfTest(i32, i32) override {
    u32 tag = 0;
    // Passes only when all three of these answer as expected: the name-to-tag search, the combined
    // lookup of a Windows text tag, and the Interoperability table's lookup of tag 1.
    return Ok(TagNames().TagOf(u"DateTimeOriginal", tag) == 0 && tag == 0x9003 &&
              std::u16string_view(TagNames().Lookup(0x9C9B, u"")) == u"Windows Title" &&
              std::u16string_view(TagNames().Lookup(eTagDirectory::kInterop, 1, u"")) == u"InteroperabilityIndex");
  }
};
cTagNamesModule gTagNamesModule;

}  // namespace

const char16_t* cTagNames::Lookup(eTagDirectory directory, u32 key, const char16_t* fallback) const {
  const std::span<const sTagName> rows = Rows(directory);
  // lower_bound finds the first row whose tag is not below key, and the equality test rejects a
  // near miss. For example, key 0x0104 in the main table lands on 0x0106 and answers fallback.
  const auto it =
      std::lower_bound(rows.begin(), rows.end(), key, [](const sTagName& row, u32 k) { return row.tag < k; });
  return (it != rows.end() && it->tag == key) ? it->name : fallback;
}

const char16_t* cTagNames::Lookup(u32 key, const char16_t* fallback) const {
  // The main table is searched with a null fallback so that a miss can be told apart. Main tags
  // start at 0x0100 and GPS tags end at 0x001F, so the two never compete. Interoperability is not
  // searched: key 1 answers GPSLatitudeRef.
  const char16_t* name = Lookup(eTagDirectory::kMain, key, nullptr);
  return name != nullptr ? name : Lookup(eTagDirectory::kGps, key, fallback);
}

i32 cTagNames::TagOf(std::u16string_view name, u32& tag) const {
  // A linear search over every table in kTables order (main, GPS, Interoperability), where the
  // first row whose name matches wins. A name found in none of them answers rc::kNotFound and
  // leaves tag unchanged.
  for (const std::span<const sTagName> rows : kTables) {
    for (const sTagName& row : rows) {
      if (name == row.name) {
        tag = row.tag;
        return 0;
      }
    }
  }
  return rc::kNotFound;
}

std::span<const sTagName> cTagNames::Rows(eTagDirectory directory) const {
  const size_t i = static_cast<size_t>(directory);
  // A directory value outside the array yields an empty span, so Lookup answers its fallback
  // instead of reading past kTables.
  return i < std::size(kTables) ? kTables[i] : std::span<const sTagName>();
}

const cTagNames& TagNames() {
  // One instance, constructed on the first call and shared by every later caller.
  static const cTagNames instance;
  return instance;
}

eTagDirectory TagDirectoryOf(const cExifBase& entry) {
  // entry -> its directory -> the pointer entry that owns the directory's chain (none for IFD0/IFD1).
  const cExifBase* directory = entry.Parent();
  // An entry whose parent is not a directory, or is rejected by IsReal, uses the main table.
  if (!IsReal(directory) || directory->KindId() != exifkind::kDirectory) return eTagDirectory::kMain;
  const cExifBase* owner = directory->Parent();
  if (!IsReal(owner)) return eTagDirectory::kMain;
  if (owner->KindId() == exifkind::Entry(0x8825)) return eTagDirectory::kGps;
  if (owner->KindId() == exifkind::Entry(0xA005)) return eTagDirectory::kInterop;
  // Any other owner uses the main table, such as the segment holding IFD0 and IFD1 or the 0x8769
  // entry that owns the Exif sub-directory.
  return eTagDirectory::kMain;
}

const char16_t* LookupName(const cExifBase& entry, const char16_t* fallback) {
  const u32 id = entry.KindId();
  // Only kind ids in the entry family name a tag, and every other kind answers fallback. The id
  // masked with 0x3FFFF is the key that is searched.
  if ((id & exifkind::kFamilyMask) != exifkind::kEntry) return fallback;
  return TagNames().Lookup(TagDirectoryOf(entry), id & 0x3FFFF, fallback);
}
