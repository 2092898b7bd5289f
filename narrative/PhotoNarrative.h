#pragma once
// A photo's narrative: the narrative element at "Glimmerbox<narrative" of the photo's document
// (the markup kept in the JPEG's EXIF UserComment, beside the grid's tags). Whoever shows or
// changes a narrative without an editor (the command-line tool, the sieve) goes through these;
// saving stays the photo's own (cPhoto::Save: the room check, the safe save).
// Plain functions over a photo the caller owns; the photo's thread.
#include <string>
#include <string_view>

#include "foundation/RetCode.h"

class cMarkupTag;
class cPhoto;

// The same over a photo document alone (the sieve reads documents of files it does not load).
i32 DocumentNarrativeHtml(cMarkupTag& document, std::u16string& html);
i32 DocumentNarrativeText(cMarkupTag& document, std::u16string& text);

// The stored document: 0, or 0xC00000E1 (`html` empty) when the photo has no narrative.
i32 PhotoNarrativeHtml(const cPhoto& photo, std::u16string& html);
// The narrative's characters without formatting (line feeds kept); empty when there is none.
// Answers as PhotoNarrativeHtml.
i32 PhotoNarrativeText(const cPhoto& photo, std::u16string& text);
// Stores `html` as the photo's narrative, normalised through the reader and writer (foreign HTML
// is kept as the editor would show it) and marks the photo changed; an empty narrative removes the
// element. Answers 1 when the document changed, 0 when it already held this narrative.
i32 SetPhotoNarrativeHtml(cPhoto& photo, std::u16string_view html);
