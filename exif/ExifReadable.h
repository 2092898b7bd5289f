#pragma once
// The readable form of an entry's value, as users of photo tools know it: Orientation 6 reads
// "Rotate 90 CW", ExposureTime 0.00625 "1/160 s", FNumber 7.1 "f/7.1", the bytes 1 2 3 0 of
// ComponentsConfiguration "Y, Cb, Cr, -". The facts are constexpr tables keyed by directory and
// tag (tag numbers repeat between directories). The raw value stays the entry's GetText; this is
// only ever shown beside it. Free functions; safe from any thread for a tree nobody changes.
#include <string>

#include "foundation/BaseDefs.h"

class cExifBase;

// 0 and the readable text when the entry's tag has a readable form and its value fits it;
// 0xc00000e1 otherwise (an unknown code, an unexpected type, a tag without a conversion).
i32 ReadableValue(const cExifBase& entry, std::u16string& out);

// "<label> = <readable> (<raw>)" when the entry has a readable form that differs from its raw
// text, else "<label> = <raw>"; control characters in the raw text become spaces when `oneLine`.
std::u16string ReadableLine(const cExifBase& node, bool oneLine);
