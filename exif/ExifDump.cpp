/*
 * Renders an EXIF tree two ways. DumpMarkup builds one markup tag per node recursively, with
 * DescribeEntry filling in values by trying each entry class in turn. AppendExifListing writes
 * indented "Label = value" lines, escaping control characters through AppendEscapedValue.
 */
#include "exif/ExifDump.h"

#include "exif/ExifIfdExtended.h"
#include "exif/ExifIfdFloat.h"
#include "exif/ExifIfdInt.h"
#include "exif/ExifIfdString.h"
#include "exif/ExifIfdUnknown.h"
#include "exif/ExifIfdUnsigned.h"
#include "exif/ExifReadable.h"
#include "exif/ExifSegment.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"
#include "markup/MarkupTag.h"

GB_MODULE(ExifDump)

namespace {

// The digit count sets the width of the hex text after "0x".
std::u16string Hex(u64 value, int digits) { return u"0x" + HexText(value, digits); }

void DescribeEntry(const cExifIfd& entry, cMarkupTag& tag) {
  tag.SetAttribute(u"tag", Hex(entry.Tag(), 4));
  tag.SetAttribute(u"type", TypeName(entry.Type()));
  // The first matching cast wins; an entry of any other class gets only its tag and type
  // attributes.
  if (auto* u = dynamic_cast<const cExifIfdUnsigned*>(&entry)) {
    tag.SetText(UnsignedText(u->Value()));
  } else if (auto* i = dynamic_cast<const cExifIfdInt*>(&entry)) {
    tag.SetText(DecimalText(i->Value()));
  } else if (auto* f = dynamic_cast<const cExifIfdFloat*>(&entry)) {
    tag.SetText(NumberText12g(f->Value()));
  } else if (auto* s = dynamic_cast<const cExifIfdString*>(&entry)) {
    tag.SetText(s->Text());
  } else if (auto* v = dynamic_cast<const cExifIfdGpsVersion*>(&entry)) {
    // The prefix is written once and each byte follows as two hex digits with spaces between, so
    // bytes 2 2 0 0 give "0x02 02 00 00".
    std::u16string text = u"0x";
    bool first = true;
    for (u8 b : v->RawBytes()) {
      if (!first) text += u' ';
      text += HexText(b, 2);
      first = false;
    }
    tag.SetText(text);
  } else if (auto* raw = dynamic_cast<const cExifIfdUnknown*>(&entry)) {
    tag.SetAttribute(u"size", static_cast<i64>(raw->RawBytes().size()));
    // Only type 7 entries get their bytes as text; other types show just the size.
    if (entry.Type() == 7) {
      // The bytes as characters; those that do not print stand as '.'.
      std::u16string text;
      for (u8 b : raw->RawBytes()) text += (b >= 32 && b <= 126) ? static_cast<char16_t>(b) : u'.';
      tag.SetText(text);
    }
  }
}

void AppendEscapedValue(std::u16string& out, const std::u16string& value) {
  for (char16_t c : value) {
    if (c == u'\n') {
      out += u"\\n";
    } else if (c == u'\t') {
      out += u"\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += u"\\x" + HexText(c, 2);
    } else {
      out += c;
    }
  }
}

}  // namespace

i32 DumpMarkup(const cExifBase& node, cMarkupTag& parent, cMarkupTag*& out) {
  auto* tag = new cMarkupTag(node.KindName(), &parent);
  // The new tag joins its parent before its attributes are set.
  parent.Append(tag);
  out = tag;
  tag->SetAttribute(u"id", Hex(node.KindId(), 8));
  tag->SetAttribute(u"FilePos", Hex(static_cast<u32>(node.FilePosition()), 8));
  if (auto* segment = dynamic_cast<const cExifSegment*>(&node)) {
    tag->SetAttribute(u"segment", Hex(segment->Marker(), 4));
    tag->SetAttribute(u"size", Hex(segment->Size(), 4));
    if (node.KindId() == exifkind::kApp1)
      tag->SetAttribute(u"IFDs", DecimalText(node.ChildCount()) + u" starting at " +
                                     Hex(static_cast<u32>(node.FilePosition() + 20), 4));
  } else if (auto* entry = dynamic_cast<const cExifIfd*>(&node);
             entry != nullptr && (node.KindId() & exifkind::kFamilyMask) == exifkind::kEntry) {
    DescribeEntry(*entry, *tag);
  }
  for (int i = 0; i < node.ChildCount(); ++i) {
    cExifBase* child = nullptr;
    node.Child(i, child);
    cMarkupTag* ignored = nullptr;
    // The child's tag is not needed here, and the result is not checked because the call always
    // answers 0.
    DumpMarkup(*child, *tag, ignored);
  }
  return 0;
}

void AppendExifListing(const cExifBase& node, int level, std::u16string& out, bool readable) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    cExifBase* child = nullptr;
    node.Child(i, child);
    std::u16string label, value;
    child->Label(label);
    child->GetText(value);
    // Two spaces per level, so level 3 gives six spaces.
    out.append(static_cast<size_t>(level) * 2, u' ');
    out += label;
    out += u" = ";
    std::u16string shown;
    // The readable form leads only when it is produced and differs from the raw text; otherwise
    // the raw text stands alone.
    if (readable && ReadableValue(*child, shown) == 0 && shown != value) {
      out += shown + u" (";
      AppendEscapedValue(out, value);
      out += u')';
    } else {
      AppendEscapedValue(out, value);
    }
    out += u'\n';
    // Recursing with level + 1 indents each generation two spaces further.
    AppendExifListing(*child, level + 1, out, readable);
  }
}
