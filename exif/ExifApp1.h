#pragma once
// What the rest of the program does with the EXIF APP1 segment: make sure the structure it relies
// on exists (IFD0, the Exif sub-directory, UserComment, DateTimeOriginal), the date taken, the GPS
// position (creating or repairing the GPS sub-directory), the pixel size, the Windows text tags and
// the UserComment text in which the program keeps its own photo document.
// Free functions over a segment (or any node below which one is found) that the caller owns. New
// entries are inserted in tag order (InsertSorted), as TIFF directories require. UI thread only.
#include <span>
#include <string>

#include "exif/ExifBase.h"

class cCoordinate;
class cDateTime;
class cExifSegmentApp1;
class cMarkupTag;

// The shared empty segment a photo without EXIF data points at (never deleted, no parent).
cExifSegmentApp1& SharedEmptyApp1();
// A real node that is not the shared empty segment and has the APP1 kind id.
bool IsRealApp1(const cExifBase* segment);
// A new segment holding IFD0 -> Exif pointer 0x8769 -> Exif directory -> an empty UserComment
// (the skeleton a document gets when its file has no EXIF data). The caller owns it.
cExifSegmentApp1* NewSkeletonApp1();

// Creates what is missing, each step below the previous: IFD0, the Exif pointer, the Exif
// directory, UserComment. (No date: a save writes no date the user did not set.)
[[nodiscard]] i32 EnsureStructure(cExifSegmentApp1& app1);
// EnsureStructure, then a DateTimeOriginal when there is none, so the photo has a date taken to
// show and sieve by: the photo's own DateTimeDigitized or DateTime, else the earlier of the file's
// creation and last-write times for a segment inside a document whose file exists, else the
// current local time. For segments held in memory (a photo's); a segment that is saved gets it
// only when the user sets a date.
i32 EnsureDateTaken(cExifSegmentApp1& app1);
// EnsureStructure; the GPS pointer below the segment, or a new GPS sub-directory in IFD0 holding
// GPSVersionID 2.2.0.0, GPSLatitudeRef "N", GPSLatitude (unspecified), GPSLongitudeRef "W",
// GPSLongitude (unspecified), GPSMapDatum "WGS-84".
cExifBase* GpsDirectory(cExifSegmentApp1& app1);
// The GPS pointer's setter on GpsDirectory(); when it fails (coordinate or reference entry missing
// or unusable), the GPS sub-directory is replaced once by a new one, into which the old one's other
// entries (altitude, time stamp, datum ...) are carried over, and the setter is tried again.
i32 SetGpsLatitude(cExifSegmentApp1& app1, double degrees);
i32 SetGpsLongitude(cExifSegmentApp1& app1, double degrees);
[[nodiscard]] i32 SetGpsPosition(cExifSegmentApp1& app1, double latitude, double longitude);
[[nodiscard]] i32 SetGpsCoordinate(cExifSegmentApp1& app1, const cCoordinate& coordinate);

// EnsureDateTaken; the first of DateTimeOriginal, DateTimeDigitized, DateTime found below the
// segment: 0 when it is a date entry, else 0x80000000. SetDateTaken sets DateTimeOriginal.
i32 FindDateTaken(cExifSegmentApp1& app1, cExifBase*& out);
i32 DateTakenText(cExifSegmentApp1& app1, std::u16string& out);
// Whether the date taken that FindDateTaken finds is a stand-in of EnsureDateTaken (the photo
// recorded no date of its own), not a date the file holds. Looks without adding anything.
bool DateTakenIsStandIn(const cExifSegmentApp1& app1);
i32 DateTaken(cExifSegmentApp1& app1, cDateTime& out);
[[nodiscard]] i32 SetDateTaken(cExifSegmentApp1& app1, const cDateTime& date);

// EnsureStructure, then PixelXDimension, PixelYDimension, ImageWidth, ImageLength: an existing
// single integer entry is set, one of another form stays as it is, a missing one is added to the
// Exif directory as an unsigned u32. Answers 0.
i32 SetPixelSize(cExifSegmentApp1& app1, u32 width, u32 height);
// GetInt of PixelXDimension / PixelYDimension, -1 when there is none.
i32 PixelXDimension(const cExifSegmentApp1& app1);
i32 PixelYDimension(const cExifSegmentApp1& app1);

// The Windows text entry `kindId` (exifkind::Entry(0x9C9B .. 0x9C9F)) below the segment, created in
// IFD0 when missing, gets the text (8-bit text is UTF-8). Answers 0, or the setter's failure.
[[nodiscard]] i32 SetWindowsText(cExifSegmentApp1& app1, u32 kindId, const char* text);
[[nodiscard]] i32 SetWindowsText(cExifSegmentApp1& app1, u32 kindId, const std::u16string& text);

// --- UserComment (on the APP1 segment itself, or on a node below which one is found) ---
i32 FindUserComment(const cExifBase& node, cExifBase*& out);
// The comment's byte count, 0 when there is none; its bytes.
u32 UserCommentSize(const cExifBase& node);
std::span<const u8> UserCommentBytes(const cExifBase& node);
// Stores zero-terminated UTF-8 `text` as "ASCII", three zero bytes, the text and its zero, when its
// share of the room left in the segment (L x 100 / (65535 - (segment size - comment size))) is
// below 99; else leaves the comment unchanged and answers 0x80000000. A missing comment is created
// in the Exif directory (in IFD0 when there is none). `share` is set in both cases.
[[nodiscard]] i32 SetUserCommentText(cExifBase& node, const char* text, float& share);
// Empties `tag`; when the comment is "ASCII", three zero bytes and text starting with "<", parses
// that text (UTF-8, up to the first zero byte) as markup into `tag` and answers the parser's code;
// otherwise (no comment, 9 bytes or fewer, camera text) 0x80000000.
[[nodiscard]] i32 ReadUserCommentMarkup(const cExifBase& node, cMarkupTag& tag);
