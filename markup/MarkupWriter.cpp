// The writer of cMarkupTag and the operations that keep markup as text. Texts are written exactly
// as they are held (plain text escaped, CDATA text inside a CDATA section): the reader keeps every
// character of a text, so any indentation written into a text would come back as part of it.
#include <string>
#include <string_view>

#include "foundation/Modules.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupTag.h"

namespace {

class cMarkupWriterModule : public cModules {
 public:
  cMarkupWriterModule() : cModules(u"MarkupWriter") { Register(); }
  i32 SelfTest(i32, i32) override {
    cMarkupTag item(u"item");
    item.SetText(u"x");
    std::u16string out;
    item.Write(out, 0, true, 2);
    return out == u"<item>x</item>\n" ? 0 : ReportError(kMarkupErrors, kMarkupFileSyntax);
  }
};
cMarkupWriterModule gMarkupWriterModule;

void AppendEscaped(std::u16string& out, std::u16string_view text) {
  for (char16_t c : text) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'\'':
        out += u"&#39;";
        break;
      default:
        out.push_back(c);
        break;
    }
  }
}

void RemoveAll(std::u16string& text, std::u16string_view what) {
  size_t write = 0;
  for (size_t read = 0; read < text.size();) {
    if (text.compare(read, what.size(), what) == 0) {
      read += what.size();
    } else {
      text[write++] = text[read++];
    }
  }
  text.resize(write);
}

}  // namespace

void cMarkupTag::WriteIndent(std::u16string& out, int level, int unit) const {
  if (level > 0 && unit > 0) out.append(static_cast<size_t>(level) * static_cast<size_t>(unit), u' ');
}

void cMarkupTag::WriteAttributes(std::u16string& out) const {
  for (const sAttribute& a : attributes_) {
    out += u' ';
    out += a.key;
    out += u'=';
    // Double quotes unless the value holds one; a value holding both kinds keeps the double quotes
    // and writes its own as "&quot;". "&" and "<" are escaped so that other XML readers take the
    // files (tracks, KML) and so that a value never reads back as a reference it only resembles.
    const bool hasDouble = a.value.find(u'"') != std::u16string::npos;
    const bool hasSingle = a.value.find(u'\'') != std::u16string::npos;
    const char16_t quote = hasDouble && !hasSingle ? u'\'' : u'"';
    out += quote;
    for (char16_t c : a.value) {
      if (c == u'&')
        out += u"&amp;";
      else if (c == u'<')
        out += u"&lt;";
      else if (c == quote)
        out += u"&quot;";
      else
        out.push_back(c);
    }
    out += quote;
  }
}

void cMarkupTag::WriteText(std::u16string& out, int, bool, int) const {
  if (text_.empty()) return;
  if (text_kind_ == kTextCData) {
    out += u"<![CDATA[";
    out += text_;
    out += u"]]>";
  } else {
    AppendEscaped(out, text_);
  }
}

void cMarkupTag::WriteContent(std::u16string& out, int level, bool lineEnds, int unit) const {
  WriteText(out, level + 1, lineEnds, unit);
  if (!text_.empty() && lineEnds && children_.Count() > 0 && text_.back() != u'\n') out += u'\n';
  for (const cMarkupTag* child : children_) child->Write(out, level + 1, lineEnds, unit);
}

void cMarkupTag::Write(std::u16string& out, int level, bool lineEnds, int unit) const {
  const bool named = !name_.empty();
  const bool hasText = !text_.empty();
  const bool hasChildren = children_.Count() > 0;
  if (!named && !hasText && !hasChildren) return;
  if (named) {
    WriteIndent(out, level, unit);
    out += u'<';
    out += name_;
    WriteAttributes(out);
  }
  if (hasText || hasChildren) {
    if (named) {
      out += u'>';
      if (hasChildren) {
        if (lineEnds) out += u'\n';
        if (hasText) WriteIndent(out, level + 1, unit);
      }
    }
    WriteContent(out, level + 1, lineEnds, unit);
    if (named) {
      if (hasChildren) WriteIndent(out, level, unit);
      out += u"</";
      out += name_;
      out += u'>';
    }
  } else {
    out += u"/>";
  }
  if (lineEnds) out += u'\n';
}

i32 cMarkupTag::WriteToString(std::u16string& out, int level, bool lineEnds, int unit) const {
  Write(out, level, lineEnds, unit);
  return static_cast<i32>(out.size());
}

void cMarkupTag::AppendEscapedText(std::u16string& out, std::u16string_view text) { AppendEscaped(out, text); }

i32 cMarkupTag::StoreTagAsText(const cMarkupTag& source) {
  if (IsNullTag()) return rc::kInvalid;
  std::u16string text;
  source.Write(text, 0, false, 0);
  text_ = std::move(text);
  text_kind_ = kTextCData;
  return 0;
}

i32 cMarkupTag::ContentToText() {
  if (IsNullTag()) return rc::kInvalid;
  std::u16string text;
  WriteContent(text, 0, false, 0);
  RemoveAll(text, u"<![CDATA[");
  RemoveAll(text, u"]]>");
  text_ = std::move(text);
  text_kind_ = kTextCData;
  DeleteChildren();
  return 0;
}

i32 cMarkupTag::CountMarkup(std::u16string_view text) {
  i64 count = 0;
  for (size_t at = text.find(u"<![CDATA["); at != std::u16string_view::npos; at = text.find(u"<![CDATA[", at + 9))
    ++count;
  for (size_t at = text.find(u"]]>"); at != std::u16string_view::npos; at = text.find(u"]]>", at + 3)) ++count;
  // Matches of "<[^<]+>", leftmost and greedy: from each "<", the last ">" before the next "<".
  size_t i = text.find(u'<');
  while (i != std::u16string_view::npos) {
    const size_t next = text.find(u'<', i + 1);
    const size_t limit = next == std::u16string_view::npos ? text.size() : next;
    const size_t close = text.substr(0, limit).rfind(u'>');
    if (close != std::u16string_view::npos && close >= i + 2) ++count;
    i = next;
  }
  if (count == 0) return rc::kNoMatch;
  return count > 0x7fffffff ? 0x7fffffff : static_cast<i32>(count);
}
