/*
 * Implements the formatting tag: its pairing, the attribute change it applies and undoes, and its
 * HTML. A partner pointer aimed at the tag itself means it has no partner on that side. Pair and
 * Unpair keep both halves pointing either at each other or back at themselves. ApplyChange and
 * Restore both read the begin tag's `set_` fields and style bits, so an end tag undoes its pair's
 * change through its begin partner. WriteHtml takes each kind's HTML from a table, and WriteStyle
 * adds a style attribute for the styled kinds.
 */
#include "narrative/TextEmbeddedData.h"

#include <iterator>

#include "foundation/Modules.h"
#include "narrative/ColourText.h"
#include "narrative/TaggedHtml.h"

GB_MODULE(TextEmbeddedData)

namespace {

// `styled` asks for a style attribute between `open` and `close`. `body` builds that attribute
// from the saved attributes with the change applied.
struct sKindHtml {
  i32 kind;
  const char16_t* open;   // written before the style attribute or the link
  const char16_t* close;  // written after them; nullptr: the tag has neither
  bool styled;
  bool body;
};

constexpr sKindHtml kHtml[] = {
    {cTextEmbeddedData::kFontBegin, u"<font", u">", true, false},
    {cTextEmbeddedData::kFontEnd, u"</font>", nullptr, false, false},
    {cTextEmbeddedData::kBoldBegin, u"<b>", nullptr, false, false},
    {cTextEmbeddedData::kBoldEnd, u"</b>", nullptr, false, false},
    {cTextEmbeddedData::kItalicBegin, u"<i>", nullptr, false, false},
    {cTextEmbeddedData::kItalicEnd, u"</i>", nullptr, false, false},
    {cTextEmbeddedData::kParagraphBegin, u"<p", u">", true, false},
    {cTextEmbeddedData::kParagraphEnd, u"</p>", nullptr, false, false},
    {cTextEmbeddedData::kBlockBegin, u"<div", u">", true, false},
    {cTextEmbeddedData::kBlockEnd, u"</div>", nullptr, false, false},
    {cTextEmbeddedData::kLinkBegin, u"<a href=\"", u"\">", false, false},
    {cTextEmbeddedData::kLinkEnd, u"</a>", nullptr, false, false},
    {cTextEmbeddedData::kDocumentBegin, u"<html>", nullptr, false, false},
    {cTextEmbeddedData::kDocumentEnd, u"</html>", nullptr, false, false},
    {cTextEmbeddedData::kBodyBegin, u"<body", u">", true, true},
    {cTextEmbeddedData::kBodyEnd, u"</body>", nullptr, false, false},
};

// A kind that is not in the table gives nullptr, and WriteHtml then writes nothing and answers 0.
const sKindHtml* HtmlOfKind(i32 kind) {
  for (const sKindHtml& entry : kHtml) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

constexpr const char16_t* kAlignNames[] = {u"left", u"center", u"right"};

void AppendProperty(std::u16string& out, std::u16string_view name, std::u16string_view value) {
  if (!out.empty()) out += u';';
  out += name;
  out += u':';
  out += value;
}

}  // namespace

// Bits on in `saved` and off in `set` are cleared; bits off in `saved` and on in `set` are set.
// Saved bold with set italic gives cleared bold and set italic, and bits shared by both stay
// untouched.
cTextEmbeddedData::cTextEmbeddedData(i32 kind, const sAttributes& saved, const sAttributes& set, std::u16string link)
    : begin_partner_(this),
      end_partner_(this),
      kind_(kind),
      saved_(saved),
      set_(set),
      cleared_style_(saved.font.style & ~set.font.style),
      set_style_(set.font.style & ~saved.font.style),
      link_(std::move(link)) {
  UpdateDebugName();
}

cTextEmbeddedData::~cTextEmbeddedData() { Unpair(); }

cTextEmbeddedData* cTextEmbeddedData::Partner() const {
  if (IsEnd()) return begin_partner_ != this ? begin_partner_ : nullptr;
  return end_partner_ != this ? end_partner_ : nullptr;
}

void cTextEmbeddedData::Unpair() {
  cTextEmbeddedData* partner = Partner();
  if (partner != nullptr) {
    // The old partner is left pointing at itself, so it no longer refers to this tag.
    partner->begin_partner_ = partner;
    partner->end_partner_ = partner;
  }
  begin_partner_ = this;
  end_partner_ = this;
}

void cTextEmbeddedData::Pair(cTextEmbeddedData& begin, cTextEmbeddedData& end) {
  begin.Unpair();
  end.Unpair();
  begin.end_partner_ = &end;
  end.begin_partner_ = &begin;
}

bool cTextEmbeddedData::IsPairedEnd() const { return IsEnd() && begin_partner_ != this; }
bool cTextEmbeddedData::IsPairedBegin() const { return IsBegin() && end_partner_ != this; }

i32 cTextEmbeddedData::Apply(sAttributes& attributes) const {
  if (IsBegin()) return ApplyChange(attributes);
  (void)Restore(attributes);
  return rc::kOk;
}

i32 cTextEmbeddedData::ApplyChange(sAttributes& attributes) const {
  sFont& font = attributes.font;
  font.style = (font.style & ~cleared_style_) | set_style_;
  // A zero colour, size or alignment, or an empty family, means "not set" and leaves that field
  // alone.
  if (set_.font.foreground != 0) font.foreground = set_.font.foreground;
  if (set_.font.background != 0) font.background = set_.font.background;
  if (!set_.font.family.empty()) font.family = set_.font.family;
  if (set_.font.size != 0) font.size = set_.font.size;
  if (set_.alignment != 0) attributes.alignment = set_.alignment;
  return rc::kOk;
}

i32 cTextEmbeddedData::SavedAttributes(sAttributes& out) const {
  out = saved_;
  return rc::kOk;
}

i32 cTextEmbeddedData::Restore(sAttributes& attributes) const {
  const cTextEmbeddedData* begin = IsEnd() ? Partner() : this;
  if (begin == nullptr) return rc::kFail;
  const sAttributes& set = begin->set_;
  const sAttributes& saved = begin->saved_;
  sFont& font = attributes.font;
  const u32 changed = begin->cleared_style_ | begin->set_style_;
  // Only the bits this pair changed go back; all other bits are kept. With bold cleared and italic
  // set, a style of italic plus some other bit X becomes bold plus X.
  font.style = (font.style & ~changed) | (saved.font.style & changed);
  // A field is restored only if the begin tag set it, the same test ApplyChange uses.
  if (set.font.foreground != 0) font.foreground = saved.font.foreground;
  if (set.font.background != 0) font.background = saved.font.background;
  if (!set.font.family.empty()) font.family = saved.font.family;
  if (set.font.size != 0) font.size = saved.font.size;
  if (set.alignment != 0) attributes.alignment = saved.alignment;
  return rc::kOk;
}

i32 cTextEmbeddedData::Compare(const sAttributes& saved, const sAttributes& set) const {
  return Ok(saved == saved_ && set == set_);
}

i32 cTextEmbeddedData::WriteHtml(std::u16string& out) const {
  const size_t before = out.size();
  const sKindHtml* html = HtmlOfKind(kind_);
  if (html == nullptr) return 0;
  out += html->open;
  // Escaped like any attribute value: a quote in a link or a family would end the attribute.
  if (kind_ == kLinkBegin)
    for (char16_t c : link_) AppendHtmlEscaped(out, c);
  if (html->styled) (void)WriteStyle(out, html->body);
  if (html->close != nullptr) out += html->close;
  return static_cast<i32>(out.size() - before);
}

i32 cTextEmbeddedData::WriteStyle(std::u16string& out, bool body) const {
  // Other tags describe only their own change and leave out fields that are 0 or empty. A body tag
  // describes the whole state at its start.
  sAttributes from = set_;
  if (body) {
    from = saved_;
    (void)ApplyChange(from);
  }
  const sFont& font = from.font;
  std::u16string properties;
  std::u16string colour;
  if (font.foreground != 0) {
    (void)ColourToText(font.foreground, colour);
    AppendProperty(properties, u"color", colour);
  }
  if (font.background != 0) {
    (void)ColourToText(font.background, colour);
    AppendProperty(properties, u"background-color", colour);
  }
  if (!font.family.empty()) AppendProperty(properties, u"font-family", font.family);
  if (font.size != 0) {
    std::u16string size;
    // to_string gives ASCII digits, which are widened one by one: size 12 gives "12pt".
    for (char c : std::to_string(font.size)) size.push_back(static_cast<char16_t>(c));
    AppendProperty(properties, u"font-size", size + u"pt");
  }
  const u32 changed = cleared_style_ | set_style_;
  // Bold and italic appear only when the tag changes them, with the state the tag leaves them in.
  if (changed & sFont::kBold) {
    AppendProperty(properties, u"font-weight", (set_style_ & sFont::kBold) ? u"bold" : u"normal");
  }
  if (changed & sFont::kItalic) {
    AppendProperty(properties, u"font-style", (set_style_ & sFont::kItalic) ? u"italic" : u"normal");
  }
  if (from.alignment >= sAttributes::kAlignLeft && from.alignment <= sAttributes::kAlignRight) {
    AppendProperty(properties, u"align", kAlignNames[from.alignment - sAttributes::kAlignLeft]);
  }
  if (properties.empty()) return 0;
  const size_t before = out.size();
  out += u" style=\"";
  // The whole property list is escaped, since a family name could hold a quote.
  for (char16_t c : properties) AppendHtmlEscaped(out, c);
  out += u'"';
  return static_cast<i32>(out.size() - before);
}
