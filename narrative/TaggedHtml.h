#pragma once
// The HTML of a stretch of a tagged buffer, and the span bookkeeping it needs: where each tag
// stands and which spans a position lies inside. Shared by the editor (copy, the document it
// saves) and by whoever writes a narrative without an editor (the command-line tool).
// Plain functions over a buffer; the buffer's thread.
#include <string>
#include <unordered_map>
#include <vector>

#include "narrative/TagStringBuf.h"

using tTagPositions = std::unordered_map<const cTextEmbeddedData*, size_t>;

// The index of every tag's ESC in the buffer.
tTagPositions TagPositionsOf(const cTagStringBuf& buffer);
// Where a tag stands; SIZE_MAX for one not in the text (it lies beyond any range).
size_t PositionIn(const tTagPositions& positions, const cTextEmbeddedData* tag);
// The begin tags before `from` whose spans reach to or past it, outermost first.
std::vector<const cTextEmbeddedData*> EnclosingSpansOf(const cTagStringBuf& buffer, size_t from,
                                                       const tTagPositions& positions);
// Markup's five special characters as entities; anything else as it is.
void AppendHtmlEscaped(std::u16string& out, char16_t c);
// The HTML of [from, to) on one line: characters escaped, line feeds as "<br>", a space after a
// space as "&nbsp;", each tag as its element. The spans the range starts inside are opened first
// and those still open at its end closed last, so the piece is well formed on its own. Answers
// the length of `out`.
i32 WriteTaggedHtml(const cTagStringBuf& buffer, size_t from, size_t to, std::u16string& out);
