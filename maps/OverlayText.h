#pragma once
// The number and coordinate texts of track files, read without the C library's locale: whole
// numbers of an element or attribute, strict numbers in a coordinate text, and KML coordinate
// tuples. Used by the track readers only. Stateless; any thread.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "markup/Coordinate.h"

class cMarkupFile;
class cMarkupTag;
class cOverlayDocument;
class cSubString;

namespace overlaytext {

bool IsSpace(char16_t c);
std::u16string_view Trimmed(std::u16string_view text);
// Loads a track file and answers its top element when it is named one of `roots` (nullptr
// otherwise); a failure's reason goes into the document and the log (`kind` names the file kind
// the user reads, "a KML file").
cMarkupTag* LoadTrackFile(const std::u16string& file, cMarkupFile& markup, cOverlayDocument& out,
                          std::initializer_list<std::u16string_view> roots, std::u16string_view kind, i32& result);
// Latitude within ±90 and longitude within ±180 degrees.
bool InRange(double latitude, double longitude);
// The whole text (white space around it allowed) is one decimal number.
bool ReadWholeNumber(std::u16string_view text, double& out);
// At the buffer's position (after blanks): an optional sign, a digit, then the rest of a decimal
// number; the buffer moves past it. False (buffer unmoved) when no number starts there.
bool ReadStrictNumber(cSubString& buffer, double& out);
// KML "coordinates": tuples separated by white space, the values of a tuple ("lon,lat[,alt]") by
// commas (white space around a comma allowed). Each tuple with a valid position is appended
// (altitude in metres, unset without one; time not valid); the rest are skipped. Answers the
// number of tuples skipped.
int ReadTuples(std::u16string_view text, std::vector<cCoordinate>& out);

}  // namespace overlaytext
