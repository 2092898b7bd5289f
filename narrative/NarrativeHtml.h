#pragma once
// A narrative's HTML form without any window: the reader that turns HTML (the editor's own flat
// subset, or whatever a browser or office program pasted) into characters and formatting tags,
// the writer of the whole document, and the markup element that keeps a narrative inside a
// photo's document or a marker's description. The editor (narrative/view/TextEditHtml) and the
// command-line tool share them, so a narrative read or written by either comes out alike.
// cMarkupTagHtml is the reader's state for one parse; it fills a buffer it does not own.
// Plain functions and objects of the caller's thread (the user-interface thread in the program).
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Attributes.h"
#include "markup/MarkupTag.h"
#include "narrative/TagStringBuf.h"

class cMarkupTagHtml : public cMarkupTag {
 public:
  // `output` must outlive the reader; its document attributes are the attributes in force at the
  // start (the defaults for a fresh buffer, the editor's own when a paste is read).
  explicit cMarkupTagHtml(cTagStringBuf& output);

  const char16_t* ClassName() const override { return u"MarkupTagHtml"; }

  // Reads the whole of `html` into the output. Faults of foreign HTML are counted, not reported:
  // the text is markup by convention only. Answers the OR of the reader's steps (0 when clean).
  i32 Read(std::u16string_view html);

  // The reader's hooks: text runs go straight to the output, elements become tags and no tree is
  // built (every element is discarded once handled). Each answers 0 or 0x80000000.
  i32 ParseText(cSubString& cursor) override;
  i32 OnStartTag(cSubString& cursor, cMarkupTag*& current, cMarkupTag* tag, bool selfClosing) override;
  i32 OnEndTag(cSubString& cursor, cMarkupTag*& current, std::u16string_view name) override;

  // One character of a text run: white space collapses to one space per run unless it came from
  // an entity; control characters (which could imitate a tag's characters) are dropped.
  void AppendCollected(char16_t c, bool fromEntity);

 private:
  struct sSetRequest;
  void ReadStyle(std::u16string_view style, sSetRequest& request);
  void ReadAlign(std::u16string_view align, sSetRequest& request);
  void AppendBeginTag(i32 kind, const sSetRequest& request, std::u16string link = {});
  void AppendEnd(i32 kind);
  void FlushText();

  cTagStringBuf& output_;
  sAttributes current_;
  // The unpaired begin tags per span kind, innermost last: an end element pairs with the last
  // one of its kind at once, instead of a search back through the text for every end element.
  std::vector<u32> open_[4];
  bool body_seen_ = false;
  size_t tags_made_ = 0;
};

// Fills `out` (emptied first, its document attributes kept as the starting ones) from `html`.
// Answers the number of characters in the buffer afterwards.
i32 ReadNarrativeHtml(std::u16string_view html, cTagStringBuf& out);
// The document of the whole buffer on one line: "<html><body style=...>" + the tagged text +
// "</body></html>". Answers the length of `out`.
i32 WriteNarrativeHtml(const cTagStringBuf& buffer, std::u16string& out);
// The characters of `html` without any formatting (line feeds kept). Answers the length of `out`.
i32 NarrativePlainText(std::u16string_view html, std::u16string& out);
// Plain text as a narrative document (characters escaped, line feeds as "<br>"). Answers its length.
i32 PlainTextToNarrativeHtml(std::u16string_view text, std::u16string& out);

// The narrative element: `tag` becomes "narrative" (format "html") holding one "TextHtml" child
// (format "HtmlCData") whose CDATA text is `html`. Answers 0.
i32 WriteNarrativeElement(cMarkupTag& tag, std::u16string_view html);
// `tag`'s children are deleted; its text becomes `html` as CDATA with format "HtmlCData". Answers 0.
i32 WriteHtmlElement(cMarkupTag& tag, std::u16string_view html);
// The narrative kept in `tag` (its own text, replaced by a non-empty "text" child when stored as
// text, replaced by a non-empty "TextHtml" child). 0, or 0xC00000E1 (`html` empty) when `tag` is
// not a real tag or holds no narrative.
i32 ReadNarrativeElement(const cMarkupTag& tag, std::u16string& html);

// The buffer in one line for logs and checks: the document attributes, then the characters with
// each tag as "[kind saved|set bits link]" ("~" marks an unpaired one). Two buffers that describe
// alike hold the same text and the same formatting.
std::u16string DescribeTaggedText(const cTagStringBuf& buffer);
