#pragma once
// cTextEditHtml: the narrative editor whose text is kept and exchanged as HTML. Reading and
// writing are the toolkit-neutral ones of narrative/NarrativeHtml, so the editor, the command-line
// tool and the sieve read a narrative alike; this class only connects them to the editor's source,
// buffer, layout and modified flag, and to the narrative element of a markup document.
// Owned by its view (the narrative page); the measurer and host it is built on must outlive it.
// User-interface thread only.
#include <string>
#include <string_view>

#include "markup/MarkupTag.h"
#include "narrative/NarrativeHtml.h"
#include "narrative/view/TextEditBase.h"

class cTextEditHtml : public cTextEditBase {
 public:
  static constexpr u32 kClassId = 0xA01000;

  cTextEditHtml(cTextMeasurer& measurer, cTextEditHost& host) : cTextEditBase(measurer, host) {}

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextEditHtml"; }

  // Empties the text; the document attributes go back to the defaults, as for a new narrative.
  void ClearText() override;
  // Reads `source` as HTML into `buffer`; answers the buffer's length.
  i32 Parse(std::u16string_view source, cTagStringBuf& buffer) override;
  bool ReadsHtml() const override { return true; }
  // 0x80000000 without a source; else the buffer emptied and the source read again.
  [[nodiscard]] i32 Reparse() override;
  // The whole text as one document on one line; answers its length.
  i32 GetHtml(std::u16string& out) override;
  // Shows `html` as the narrative, laid out and unmodified. Answers the buffer's length.
  i32 SetHtml(std::u16string_view html);

  // `tag` becomes the narrative element holding the current text. Answers 0.
  i32 WriteNarrative(cMarkupTag& tag);
  // `tag`'s text becomes the current document (CDATA, format "HtmlCData"); the text counts as
  // saved (modified flag cleared). Answers 0.
  i32 WriteHtmlElement(cMarkupTag& tag);
  // Shows the narrative kept in `tag` (empty when it holds none). Answers 0, or 0xC00000E1 when
  // there was none.
  i32 ReadNarrative(const cMarkupTag& tag);
};
