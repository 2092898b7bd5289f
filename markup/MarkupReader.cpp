// The tolerant reader of cMarkupTag: start and end tags, attributes, character data, entities and
// CDATA sections. Input is read through a cSubString cursor; whatever text the cursor spans is
// parsed whole, so markup may cross line ends. Every step consumes input, and every look-ahead
// that can fail is either bounded or cached, so malformed input is read in linear time.
#include <string>
#include <string_view>

#include "foundation/CharString.h"
#include "foundation/Modules.h"
#include "markup/CharacterReference.h"
#include "markup/MarkupReaderState.h"
#include "markup/MarkupTag.h"

namespace {

class cMarkupReaderModule : public cModules {
 public:
  cMarkupReaderModule() : cModules(u"MarkupReader") { Register(); }
  i32 SelfTest(i32, i32) override {
    cMarkupTag root;
    const i32 r = root.ParseString(u"<a x='1'>b&amp;c<![CDATA[<d>]]></a>");
    cMarkupTag* a = nullptr;
    const bool ok =
        r == 0 && root.FindPath(u"a", a) == 0 && a->Text() == u"b&c<d>" && a->TextKind() == cMarkupTag::kTextCData;
    return ok ? 0 : ReportError(kMarkupErrors, kMarkupFileSyntax);
  }
};
cMarkupReaderModule gMarkupReaderModule;

constexpr std::u16string_view kCDataOpen = u"<![CDATA[";
constexpr std::u16string_view kCDataClose = u"]]>";
constexpr std::u16string_view kCommentOpen = u"<!--";
constexpr std::u16string_view kCommentClose = u"-->";
// Entity names longer than this are not entities: the "&" is kept as text.
constexpr size_t kMaxEntityName = 32;

struct sEntity {
  std::u16string_view name;
  char16_t ch;
};
constexpr sEntity kEntities[] = {
    {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u' '},
};
// Attribute values decode only the five entities of XML itself; "&nbsp;" is one of texts alone.
constexpr sEntity kAttributeEntities[] = {
    {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"quot", u'"'}, {u"apos", u'\''},
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

bool IsTokenDelimiter(char16_t c) {
  switch (c) {
    case u'\n':
    case u'\r':
    case u'"':
    case u'&':
    case u'\'':
    case u'/':
    case u';':
    case u'<':
    case u'=':
    case u'>':
      return true;
    default:
      return false;
  }
}

bool StartsAt(const cSubString& c, size_t p, std::u16string_view s) {
  return c.Length() >= p && c.Length() - p >= s.size() && std::u16string_view(c.Text() + p, s.size()) == s;
}

std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && cCharString::IsTrimWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && cCharString::IsTrimWhite(s.back())) s.remove_suffix(1);
  return s;
}

void SkipBlanksAndLineEnds(cSubString& c) {
  const char16_t* t = c.Text();
  size_t p = c.Position();
  while (p < c.Length() && (IsBlank(t[p]) || IsLineEnd(t[p]))) ++p;
  c.SetPosition(p);
}

bool IsCharacterCode(u32 code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

// One code point as UTF-16: characters beyond the Basic Multilingual Plane as a surrogate pair.
template <typename tAppend>
void AppendCodePoint(u32 code, tAppend append) {
  if (code >= 0x10000) {
    code -= 0x10000;
    append(static_cast<char16_t>(0xD800 + (code >> 10)));
    append(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  } else {
    append(static_cast<char16_t>(code));
  }
}

// The character of a well-formed reference at `amp` ("&lt;" ... "&apos;", "&#NN;", "&#xHH;") in
// `out`, and the position after its ";". False for anything else, which the caller keeps as text.
bool DecodeReference(std::u16string_view s, size_t amp, std::u16string& out, size_t& next) {
  // Looked for within the longest name only, so a value full of bare "&" is still read in linear time.
  const size_t found = s.substr(amp + 1, kMaxEntityName + 1).find(u';');
  if (found == std::u16string_view::npos) return false;
  const size_t semicolon = amp + 1 + found;
  const std::u16string_view name = s.substr(amp + 1, semicolon - amp - 1);
  if (name.size() >= 2 && name[0] == u'#') {
    const bool hex = name[1] == u'x' || name[1] == u'X';
    const size_t first = amp + (hex ? 3 : 2);
    const sReferenceNumber r = ReadReferenceNumber(s.data(), semicolon, first, hex ? 16 : 10);
    if (r.digits == 0 || r.end != semicolon || r.code == 0 || !IsCharacterCode(r.code)) return false;
    AppendCodePoint(r.code, [&out](char16_t c) { out.push_back(c); });
    next = semicolon + 1;
    return true;
  }
  for (const sEntity& e : kAttributeEntities) {
    if (e.name == name) {
      out.push_back(e.ch);
      next = semicolon + 1;
      return true;
    }
  }
  return false;
}

// A quoted attribute value as the writer wrote it: references decoded. Values written before the
// writer escaped them hold bare "&" and names such as "&foo;" as plain characters, so whatever is
// not a well-formed reference stays as it is and is no syntax error.
std::u16string DecodeAttributeValue(std::u16string_view raw) {
  std::u16string out;
  out.reserve(raw.size());
  size_t p = 0;
  while (p < raw.size()) {
    const size_t amp = raw.find(u'&', p);
    if (amp == std::u16string_view::npos) {
      out.append(raw.substr(p));
      break;
    }
    out.append(raw.substr(p, amp - p));
    if (!DecodeReference(raw, amp, out, p)) {
      out.push_back(u'&');
      p = amp + 1;
    }
  }
  return out;
}

// The tag running the current ParseStep: errors met while a child collects its text are counted
// in the reader's run, not in the child.
cMarkupTag*& ActiveReader() {
  static cMarkupTag* reader = nullptr;
  return reader;
}

class cActiveReaderScope {
 public:
  explicit cActiveReaderScope(cMarkupTag* reader) : previous_(ActiveReader()) { ActiveReader() = reader; }
  ~cActiveReaderScope() { ActiveReader() = previous_; }
  cActiveReaderScope(const cActiveReaderScope&) = delete;
  cActiveReaderScope& operator=(const cActiveReaderScope&) = delete;

 private:
  cMarkupTag* previous_;
};

}  // namespace

bool cMarkupTag::ReadToken(cSubString& c, std::u16string& token, char16_t want) {
  const char16_t* t = c.Text();
  const size_t n = c.Length();
  const size_t start = c.Position();
  size_t p = start;
  while (p < n && !IsTokenDelimiter(t[p]) && !IsBlank(t[p])) ++p;
  const size_t end = p;
  while (p < n && IsBlank(t[p])) ++p;
  if (want != 0) {
    if (p >= n || t[p] != want) return false;
    ++p;
  }
  token.assign(t + start, end - start);
  c.SetPosition(p);
  return true;
}

sMarkupReaderState& cMarkupTag::Reader() {
  if (!reader_) reader_ = std::make_unique<sMarkupReaderState>();
  return *reader_;
}

void cMarkupTag::BeginReading() { Reader() = sMarkupReaderState(); }

bool cMarkupTag::ReadingStopped() const { return reader_ && reader_->stopped; }

int cMarkupTag::SyntaxErrorCount() const { return reader_ ? reader_->syntax_errors : 0; }

i32 cMarkupTag::SyntaxError() {
  cMarkupTag* reader = ActiveReader() != nullptr ? ActiveReader() : this;
  sMarkupReaderState& r = reader->Reader();
  // A garbage file would otherwise write one log line per broken construct.
  if (r.syntax_errors++ < sMarkupReaderState::kReportBudget && !r.quiet) ReportError(kMarkupErrors, kMarkupFileSyntax);
  return rc::kFail;
}

void cMarkupTag::SkipPastTagEnd(cSubString& c) {
  const char16_t* t = c.Text();
  size_t p = c.Position();
  while (p < c.Length() && t[p] != u'>' && !IsLineEnd(t[p])) ++p;
  if (p < c.Length() && t[p] == u'>') ++p;
  c.SetPosition(p);
}

void cMarkupTag::SkipMarkupDeclaration(cSubString& c) {
  const std::u16string_view rest = c.View().substr(c.Position());
  size_t end;
  if (rest.substr(0, kCommentOpen.size()) == kCommentOpen) {
    // A comment may span lines and contain ">"; an unclosed one runs to the end of the input.
    end = rest.find(kCommentClose, kCommentOpen.size());
    end = end == std::u16string_view::npos ? rest.size() : end + kCommentClose.size();
  } else if (rest.substr(0, 2) == u"<?") {
    end = rest.find(u"?>", 2);
    end = end == std::u16string_view::npos ? rest.size() : end + 2;
  } else {
    end = rest.find(u'>');
    end = end == std::u16string_view::npos ? rest.size() : end + 1;
  }
  c.SetPosition(c.Position() + end);
}

i32 cMarkupTag::ParseAll(cSubString& cursor, cMarkupTag*& current) {
  sMarkupReaderState& r = Reader();
  r.text = nullptr;
  r.Attach(cursor.Text(), cursor.Length());
  i32 result = 0;
  while (!cursor.AtEnd() && !r.stopped) {
    const size_t before = cursor.Position();
    result |= ParseStep(cursor, current);
    // A hook that consumed nothing must not stall the reader.
    if (cursor.Position() == before && !cursor.AtEnd()) cursor.Move(1);
  }
  return result;
}

i32 cMarkupTag::ParseString(std::u16string_view text) { return ParseWhole(text, false); }

i32 cMarkupTag::ParseStringQuietly(std::u16string_view text) { return ParseWhole(text, true); }

i32 cMarkupTag::ParseWhole(std::u16string_view text, bool quiet) {
  BeginReading();
  Reader().quiet = quiet;
  cSubString cursor(text);
  cMarkupTag* current = this;
  const i32 result = ParseAll(cursor, current);
  if (current != this) return rc::kNotFound;
  return result;
}

i32 cMarkupTag::ParseStep(cSubString& c, cMarkupTag*& current) {
  if (current == nullptr) current = this;
  const cActiveReaderScope scope(this);
  i32 result = 0;
  const size_t p = c.Position();
  if (current->cdata_depth_ == 0 && p < c.Length() && c.Text()[p] == u'<' && !StartsAt(c, p, kCDataOpen)) {
    if (current->TextIsWhiteOnly()) current->text_.clear();
    const char16_t next = c.Peek(1);
    if (next == u'!' || next == u'?') {
      SkipMarkupDeclaration(c);
    } else if (next == u'/') {
      c.SetPosition(p + 2);
      result = ParseEndTag(c, current);
    } else {
      c.SetPosition(p + 1);
      result = ParseStartTag(c, current);
    }
  } else {
    result = current->ParseText(c);
  }
  c.SkipLineEnds();
  return result;
}

i32 cMarkupTag::ParseEndTag(cSubString& c, cMarkupTag*& current) {
  std::u16string name;
  if (!ReadToken(c, name, u'>')) {
    const char16_t* t = c.Text();
    size_t p = c.Position();
    while (p < c.Length() && t[p] != u'>' && t[p] != u'<' && !IsLineEnd(t[p])) ++p;
    if (p < c.Length() && t[p] == u'>') ++p;
    c.SetPosition(p);
    return SyntaxError();
  }
  return OnEndTag(c, current, Trimmed(name));
}

i32 cMarkupTag::ReadAttribute(cSubString& c, std::u16string& key, std::u16string& value) {
  cSubString::sState saved;
  c.Save(saved);
  if (!ReadToken(c, key, u'=') || Trimmed(key).empty()) {
    c.Restore(saved);
    return rc::kFail;
  }
  key = std::u16string(Trimmed(key));
  const char16_t* t = c.Text();
  size_t p = c.Position();
  while (p < c.Length() && IsBlank(t[p])) ++p;
  if (p < c.Length() && (t[p] == u'"' || t[p] == u'\'')) {
    const char16_t quote = t[p];
    sMarkupReaderState& r = Reader();
    r.Attach(c.Text(), c.Length());
    size_t& noQuote = r.no_quote_from[quote == u'"' ? 0 : 1];
    const size_t close = p + 1 >= noQuote ? std::u16string_view::npos : c.View().find(quote, p + 1);
    if (close == std::u16string_view::npos) {
      if (p + 1 < noQuote) noQuote = p + 1;
      c.Restore(saved);
      return rc::kFail;
    }
    value = DecodeAttributeValue(std::u16string_view(t + p + 1, close - p - 1));
    c.SetPosition(close + 1);
    return 0;
  }
  c.SetPosition(p);
  if (!ReadToken(c, value) || Trimmed(value).empty()) {
    c.Restore(saved);
    return rc::kFail;
  }
  value = std::u16string(Trimmed(value));
  return 0;
}

i32 cMarkupTag::ParseStartTag(cSubString& c, cMarkupTag*& current) {
  std::u16string name;
  ReadToken(c, name);
  const std::u16string_view trimmed = Trimmed(name);
  if (trimmed.empty()) {
    // A "<" that opens no tag (as in "a < b"): the "<" is dropped and reading goes on after it.
    return SyntaxError();
  }
  cMarkupTag* tag = NewTag(trimmed, current);
  i32 result = 0;
  bool selfClosing = false;
  std::u16string key, value;
  for (;;) {
    // Attributes may continue on the next line: the whole text is one input.
    SkipBlanksAndLineEnds(c);
    if (c.AtEnd()) break;
    const char16_t ch = c.Peek();
    if (ch == u'>') break;
    if (ch == u'/' && c.Peek(1) == u'>') {
      c.Move(1);
      selfClosing = true;
      break;
    }
    if (ReadAttribute(c, key, value) >= 0) {
      tag->SetAttribute(key, value);
      continue;
    }
    result = SyntaxError();
    const char16_t* t = c.Text();
    size_t p = c.Position();
    while (p < c.Length() && t[p] != u'>' && !IsLineEnd(t[p])) ++p;
    c.SetPosition(p);
  }
  if (c.AtEnd()) {
    delete tag;
    return SyntaxError();
  }
  c.Move(1);  // the ">"
  if (DepthOf(current) + 1 > kMaxDepth) {
    // Deeper trees would exhaust the stack of the recursive writer, copy and destructor.
    delete tag;
    Reader().stopped = true;
    c.SetPosition(c.Length());
    return SyntaxError();
  }
  return result | OnStartTag(c, current, tag, selfClosing);
}

i32 cMarkupTag::OnStartTag(cSubString&, cMarkupTag*& current, cMarkupTag* tag, bool selfClosing) {
  cMarkupTag* added = current->Append(tag);
  if (added != tag) return rc::kFail;
  tag->cdata_depth_ = 0;
  if (!selfClosing) current = tag;
  return 0;
}

i32 cMarkupTag::OnEndTag(cSubString&, cMarkupTag*& current, std::u16string_view name) {
  if (current->name_ != name) return rc::kFail;
  if (current->IsRoot()) return rc::kFail;
  current = current->parent_;
  return 0;
}

i32 cMarkupTag::ParseEntity(cSubString& c) {
  const char16_t* t = c.Text();
  const size_t n = c.Length();
  const size_t start = c.Position();  // on the "&"
  if (start + 1 < n && t[start + 1] == u'#') {
    size_t p = start + 2;
    u32 base = 10;
    if (p < n && (t[p] == u'x' || t[p] == u'X')) {
      base = 16;
      ++p;
    }
    const sReferenceNumber number = ReadReferenceNumber(t, n, p, base);
    if (number.digits == 0) {
      // "&#" without a number gives nothing; what follows stays text.
      c.SetPosition(start + 2);
      return SyntaxError();
    }
    p = number.end;
    i32 result = 0;
    if (!IsCharacterCode(number.code))
      result = SyntaxError();
    else if (number.code != 0)
      AppendCodePoint(number.code, [this](char16_t ch) { AppendChar(ch); });
    if (p < n && t[p] == u';')
      ++p;
    else
      result = SyntaxError();
    c.SetPosition(p);
    return result;
  }
  size_t p = start + 1;
  while (p < n && p - start <= kMaxEntityName && t[p] != u';' && t[p] != u'<' && t[p] != u'&' &&
         !cCharString::IsTrimWhite(t[p]))
    ++p;
  const bool ended = p < n && (t[p] == u';' || cCharString::IsTrimWhite(t[p]));
  if (!ended || p == start + 1) {
    AppendChar(u'&');
    c.SetPosition(start + 1);
    return SyntaxError();
  }
  const std::u16string_view name(t + start + 1, p - start - 1);
  const size_t after = t[p] == u';' ? p + 1 : p;
  for (const sEntity& e : kEntities) {
    if (e.name == name) {
      AppendChar(e.ch);
      c.SetPosition(after);
      return 0;
    }
  }
  for (size_t i = start; i < after; ++i) AppendChar(t[i]);
  c.SetPosition(after);
  return SyntaxError();
}

i32 cMarkupTag::ParseText(cSubString& c) {
  i32 result = 0;
  const char16_t* t = c.Text();
  const size_t n = c.Length();
  size_t p = c.Position();
  while (p < n) {
    const char16_t ch = t[p];
    if (ch == u'<' && StartsAt(c, p, kCDataOpen)) {
      text_kind_ = kTextCData;
      ++cdata_depth_;
      p += kCDataOpen.size();
      // A nested section stays literal.
      if (cdata_depth_ > 1)
        for (char16_t m : kCDataOpen) AppendChar(m);
      continue;
    }
    if (cdata_depth_ > 0) {
      if (ch == u']' && StartsAt(c, p, kCDataClose)) {
        --cdata_depth_;
        p += kCDataClose.size();
        if (cdata_depth_ > 0)
          for (char16_t m : kCDataClose) AppendChar(m);
        continue;
      }
      AppendChar(ch);
      ++p;
      continue;
    }
    if (ch == u'<') break;
    if (ch == u'&') {
      c.SetPosition(p);
      result |= ParseEntity(c);
      p = c.Position();
      continue;
    }
    AppendChar(ch);
    ++p;
  }
  c.SetPosition(p);
  return result;
}
