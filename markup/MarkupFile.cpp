/*
 * Binds a markup tree to a file. Load reads the bytes through the file system, picks UTF-16
 * little-endian when they open with FF FE and UTF-8 otherwise, decodes them into one UTF-16 buffer
 * and runs the tag reader over it whole. ParseStep adds the XML declaration and DOCTYPE with its
 * public identifiers, which are kept beside the tree rather than in it. Writing goes the other
 * way: Write lays out declaration, DOCTYPE and content, WriteDocument encodes them, and Save
 * prefixes the byte-order mark and hands the whole image to WriteSafely. ReadElement instead reads
 * line by line until one element closes; both kinds of read begin by resetting the reader state
 * with BeginReading.
 */
#include "markup/MarkupFile.h"

#include <sys/stat.h>

#include <iterator>
#include <sstream>

#include "foundation/FileSystem.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupReaderState.h"

GB_MODULE(MarkupFile)

namespace {

bool StartsAt(const cSubString& c, std::u16string_view s) {
  const size_t p = c.Position();
  // Compares the text at the cursor's position with `s`; false when fewer characters remain.
  return c.Length() - p >= s.size() && std::u16string_view(c.Text() + p, s.size()) == s;
}

std::string ToUtf16Bytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    // Low byte first: '<' (0x3C) becomes 3C 00, matching the FF FE mark that Save writes.
    bytes.push_back(static_cast<char>(c & 0xff));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

}  // namespace

cMarkupFile::cMarkupFile() : declaration_(u"xml") { UpdateDebugName(); }

cMarkupFile::cMarkupFile(std::u16string_view fileName, std::u16string_view topElement)
    : file_name_(fileName), declaration_(u"xml") {
  SetDocType(topElement);
  UpdateDebugName();
}

cMarkupFile::~cMarkupFile() = default;

// The installed file system is used whenever none was set, so SetFileSystem(nullptr) returns to
// it.
cFileSystem& cMarkupFile::Files() const { return files_ != nullptr ? *files_ : FileSystem(); }

bool cMarkupFile::FileExists(std::u16string_view name) {
  if (name.empty()) return false;
  struct stat st {};
  // A folder at the path does not count, and a failing stat, as for a missing file, answers false.
  return stat(ToNativePath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void cMarkupFile::Clear() {
  // Declaration and document type are reset to their fixed names; the file name and the encoding
  // flag survive a Clear.
  declaration_.Clear();
  declaration_.SetName(u"xml");
  doc_type_.Clear();
  doc_type_.SetName(u"DOCTYPE");
  public_ids_.clear();
  cMarkupTag::Clear();
}

cMarkupTag* cMarkupFile::TopElement() {
  cMarkupTag* top = nullptr;
  // ChildAt answers a negative code when there is no first child, and the document itself stands
  // in then.
  return ChildAt(0, top) >= 0 ? top : this;
}

void cMarkupFile::SetDocType(std::u16string_view name) {
  doc_type_.SetName(u"DOCTYPE");
  doc_type_.RemoveAttributes();
  // The document-type name is held as an attribute key with an empty value, the same form
  // ParseDocType gives.
  doc_type_.SetAttribute(name, std::u16string_view());
  AddSorted(NewTag(name, this));
}

// --- Writing ---

void cMarkupFile::Write(std::u16string& out, int level, bool lineEnds, int unit) const {
  out += u"<?xml version=\"1.0\"";
  out += utf8_ ? u" encoding=\"UTF-8\"" : u" encoding=\"UTF-16\"";
  // standalone is written only with a document type: "yes" without public identifiers, "no" with
  // them.
  if (HasDocType()) out += public_ids_.empty() ? u" standalone=\"yes\"" : u" standalone=\"no\"";
  out += u"?>\n";
  if (HasDocType()) {
    out += u"<!DOCTYPE ";
    // Each attribute key of the document type is written with an empty value; without any, a
    // single top element lends its name.
    if (!doc_type_.Attributes().empty()) {
      for (const sAttribute& item : doc_type_.Attributes()) {
        out += u' ';
        out += item.key;
        out += u"=\"\"";
      }
    } else if (ChildCount() == 1) {
      out += Children().At(0)->Name();
    }
    if (!public_ids_.empty()) {
      out += u" PUBLIC";
      // Written quoted: identifiers hold "/" and spaces, which end a plain value.
      for (const std::u16string& id : public_ids_) {
        // Double quotes unless the identifier itself holds one, in which case single quotes are
        // used.
        const char16_t quote = id.find(u'"') == std::u16string::npos ? u'"' : u'\'';
        out += u' ';
        out += quote;
        out += id;
        out += quote;
      }
    }
    out += u">\n";
  }
  cMarkupTag::Write(out, level, lineEnds, unit);
}

i32 cMarkupFile::WriteDocument(std::ostream& file) const {
  std::u16string text;
  // Level 0, with line ends and an indent unit of 2.
  Write(text, 0, true, 2);
  const std::string bytes = utf8_ ? Utf16ToUtf8(text) : ToUtf16Bytes(text);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream's state after the write decides success.
  return file ? 0 : rc::kWriteFailed;
}

i32 cMarkupFile::Save(std::u16string_view name) {
  if (!name.empty()) file_name_ = name;
  if (file_name_.empty()) return rc::kFail;
  std::ostringstream stream;
  // The byte-order mark goes before the document only for UTF-16, which is what Load tests for.
  if (!utf8_) stream.write("\xFF\xFE", 2);
  GB_RETURN_IF_FAILED(WriteDocument(stream));
  // The whole file is built in memory first, so nothing reaches the file system when encoding
  // fails.
  return Files().WriteSafely(file_name_, stream.str()) < 0 ? rc::kWriteFailed : 0;
}

// --- Reading ---

void cMarkupFile::Decode(std::string_view bytes) {
  buffer_.clear();
  if (!utf8_) {
    buffer_.reserve(bytes.size() / 2);
    // Little-endian pairs; a trailing odd byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      buffer_.push_back(static_cast<char16_t>(static_cast<u8>(bytes[i]) | (static_cast<u8>(bytes[i + 1]) << 8)));
    return;
  }
  buffer_.reserve(bytes.size());
  // ASCII is copied directly; each run of other bytes (whole sequences, since continuation bytes are
  // never ASCII) goes through the UTF-8 decoder.
  std::u16string decoded;
  size_t i = 0;
  // Bytes below 0x80 map one to one; a run of two or more bytes at or above 0x80 goes to
  // Utf8ToUtf16 as one piece.
  while (i < bytes.size()) {
    if (static_cast<u8>(bytes[i]) < 0x80) {
      buffer_.push_back(static_cast<char16_t>(bytes[i++]));
      continue;
    }
    size_t end = i;
    while (end < bytes.size() && static_cast<u8>(bytes[end]) >= 0x80) ++end;
    Utf8ToUtf16(bytes.substr(i, end - i), decoded);
    buffer_ += decoded;
    i = end;
  }
}

i32 cMarkupFile::ParseBuffer(cMarkupTag*& current) {
  cSubString cursor(buffer_);
  return ParseAll(cursor, current);
}

i32 cMarkupFile::ReadAll(std::istream& file, cMarkupTag* root) {
  // An empty name means no document type, so HasDocType is true only after a DOCTYPE is parsed,
  // although Clear gave it the name "DOCTYPE".
  doc_type_.SetName(u"");
  BeginReading();
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // An empty file is no error and leaves the tree empty.
  if (bytes.empty()) return 0;
  Decode(bytes);
  // A `root` that is not a tag is replaced by the document itself.
  cMarkupTag* current = IsTag(root) ? root : this;
  const i32 result = ParseBuffer(current);
  // The decoded copy of the whole file is freed once it is parsed.
  buffer_.clear();
  buffer_.shrink_to_fit();
  return result;
}

bool cMarkupFile::ReadLine(std::istream& file) {
  std::string bytes;
  bool any = false;
  for (;;) {
    if (utf8_) {
      std::string line;
      // getline drops the '\n'; it is put back except after the last line, so character data keeps
      // its line breaks.
      if (!std::getline(file, line)) break;
      any = true;
      bytes += line;
      if (!file.eof()) bytes += '\n';
    } else {
      char pair[2];
      bool ended = false;
      while (file.read(pair, 2)) {
        any = true;
        bytes.append(pair, 2);
        // A line ends at the UTF-16 unit 0x000A, read as the byte pair 0A 00.
        if (pair[0] == '\n' && pair[1] == 0) {
          ended = true;
          break;
        }
      }
      if (!ended && !any) break;
    }
    // A start tag may go on over several lines: keep reading while one is open at the end.
    Decode(bytes);
    // Example: for the line "<a" the last "<" comes after any ">", so the next line " x='1'>" is
    // read and joined before parsing.
    const size_t open = buffer_.rfind(u'<');
    const size_t close = buffer_.rfind(u'>');
    if (open == std::u16string::npos || (close != std::u16string::npos && close > open) || !file || file.eof()) break;
  }
  if (!bytes.empty()) Decode(bytes);
  return any;
}

i32 cMarkupFile::ReadElement(std::istream& file, cMarkupTag* tag) {
  if (!IsTag(tag)) return rc::kInvalid;
  BeginReading();
  // End of input before any byte gives kEndOfInput.
  if (!ReadLine(file)) return rc::kEndOfInput;
  cSubString cursor(buffer_);
  cMarkupTag* current = tag;
  i32 result = 0;
  // Steps until one adds an element; a line without one is read completely.
  const int children = tag->ChildCount();
  while (!cursor.AtEnd() && current == tag && tag->ChildCount() == children && !ReadingStopped())
    result |= ParseStep(cursor, current);
  // While the element started above is still open, the rest of the line is parsed, then the next
  // line replaces the buffer; running out of lines reports the missing end tag.
  while (current != tag && !ReadingStopped()) {
    while (!cursor.AtEnd() && current != tag && !ReadingStopped()) result |= ParseStep(cursor, current);
    if (current == tag || ReadingStopped()) break;
    if (!ReadLine(file)) {
      ReportError(kMarkupErrors, kMarkupMissingEndTag);
      return result | rc::kFail;
    }
    // The reader's attachment to the previous line's text is dropped before the cursor is rebuilt
    // over the new contents of the same buffer.
    Reader().Attach(nullptr, 0);
    cursor = cSubString(buffer_);
  }
  return result;
}

i32 cMarkupFile::Load(std::u16string_view name, cMarkupTag* root) {
  const std::u16string fileName(name);
  // The name is stored before the checks, so even a failed Load leaves it as the file name, and
  // Clear keeps it.
  file_name_ = fileName;
  Clear();
  if (fileName.empty() || !FileExists(fileName)) return rc::kFail;
  std::string bytes;
  // Read quietly: a markup file that cannot be read is answered, not reported (the configuration
  // is read before there is anyone to tell).
  GB_RETURN_IF_FAILED(Files().ReadFrom(fileName, 0, bytes));
  // UTF-8 unless the bytes open with FF FE; the mark itself is not handed to the reader.
  utf8_ = 1;
  size_t start = 0;
  if (bytes.size() >= 2 && static_cast<u8>(bytes[0]) == 0xFF && static_cast<u8>(bytes[1]) == 0xFE) {
    utf8_ = 0;
    start = 2;
  }
  std::istringstream file(bytes.substr(start), std::ios::binary);
  return ReadAll(file, root);
}

i32 cMarkupFile::LoadNamed(std::u16string_view text, cMarkupTag* root) {
  // Copied because `text` may refer into file_name_, which Load overwrites.
  const std::u16string name(text.empty() ? std::u16string_view(file_name_) : text);
  return Load(name, root);
}

i32 cMarkupFile::Reload(cMarkupTag* root) {
  const std::u16string name(file_name_);
  return Load(name, root);
}

i32 cMarkupFile::ParseStep(cSubString& cursor, cMarkupTag*& current) {
  if (current == nullptr) current = this;
  // Only outside CDATA; inside a section "<?" and "<!" are text.
  if (current->CDataDepth() == 0 && cursor.Peek() == u'<') {
    const char16_t next = cursor.Peek(1);
    if (next == u'?') {
      cursor.Move(2);
      return ParseDeclaration(current, cursor);
    }
    // Comments and CDATA sections go on to the base reader; every other "<!" is read as a document
    // type.
    if (next == u'!' && !StartsAt(cursor, u"<!--") && !StartsAt(cursor, u"<![CDATA[")) {
      cursor.Move(2);
      return ParseDocType(current, cursor);
    }
  }
  return cMarkupTag::ParseStep(cursor, current);
}

i32 cMarkupFile::ParseDeclaration(cMarkupTag*&, cSubString& cursor) {
  i32 result = 0;
  std::u16string token, key, value;
  // Only the "xml" declaration is kept; other processing instructions are skipped to their ">" or
  // line end.
  if (ReadToken(cursor, token) && token == u"xml") {
    for (;;) {
      cursor.SkipBlanks();
      const char16_t ch = cursor.Peek();
      // Attributes are read up to "?", ">" or a line end; a malformed one fails the declaration,
      // but those already read stay.
      if (cursor.AtEnd() || ch == u'?' || ch == u'>' || ch == u'\r' || ch == u'\n') break;
      if (ReadAttribute(cursor, key, value) < 0) {
        result = rc::kFail;
        break;
      }
      declaration_.SetAttribute(key, value);
    }
    if (cursor.Peek() == u'?') cursor.Move(1);
  }
  SkipPastTagEnd(cursor);
  cursor.SkipLineEnds();
  return result;
}

i32 cMarkupFile::ParseDocType(cMarkupTag*&, cSubString& cursor) {
  std::u16string token;
  if (ReadToken(cursor, token) && token == u"DOCTYPE") {
    std::u16string name;
    // The name ends at a blank or delimiter; an empty one leaves the document type without
    // attributes.
    ReadToken(cursor, name);
    doc_type_.SetName(u"DOCTYPE");
    doc_type_.RemoveAttributes();
    if (!name.empty()) doc_type_.SetAttribute(name, std::u16string_view());
    // Identifiers are added to those already held, and only Clear empties the list; a quoted
    // identifier without its closing quote ends the list.
    if (ReadToken(cursor, token) && token == u"PUBLIC") {
      for (;;) {
        cursor.SkipBlanks();
        const char16_t ch = cursor.Peek();
        if (cursor.AtEnd() || ch == u'>' || ch == u'\r' || ch == u'\n') break;
        if (ch == u'"' || ch == u'\'') {
          const size_t close = cursor.View().find(ch, cursor.Position() + 1);
          if (close == std::u16string_view::npos) break;
          public_ids_.emplace_back(cursor.View().substr(cursor.Position() + 1, close - cursor.Position() - 1));
          cursor.SetPosition(close + 1);
          continue;
        }
        std::u16string value;
        // A bare identifier ends at a blank, quote or other delimiter, and an empty one ends the
        // list.
        if (!ReadToken(cursor, value) || value.empty()) break;
        public_ids_.push_back(value);
      }
    }
  }
  SkipPastTagEnd(cursor);
  cursor.SkipLineEnds();
  return 0;
}
