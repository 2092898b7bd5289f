/*
 * Reads and writes a photo's narrative, kept at "Glimmerbox<narrative" in the photo's document.
 * Reading finds that element and hands it to ReadNarrativeElement, and the plain text is taken
 * from that stored HTML. Writing first runs the input through ReadNarrativeHtml and
 * WriteNarrativeHtml, so what is stored is the writer's form. An empty result removes the element,
 * and an identical stored document leaves the photo unmarked.
 */
#include "narrative/PhotoNarrative.h"

#include "foundation/Modules.h"
#include "markup/MarkupTag.h"
#include "narrative/NarrativeHtml.h"
#include "photos/Photo.h"

GB_MODULE(PhotoNarrative)

namespace {

constexpr std::u16string_view kNarrativePath = u"Glimmerbox<narrative";

}  // namespace

i32 DocumentNarrativeHtml(cMarkupTag& document, std::u16string& html) {
  html.clear();
  cMarkupTag* narrative = nullptr;
  // A missing path answers not found with `html` left empty.
  if (document.FindPath(kNarrativePath, narrative) < 0) return rc::kNotFound;
  return ReadNarrativeElement(*narrative, html);
}

i32 DocumentNarrativeText(cMarkupTag& document, std::u16string& text) {
  text.clear();
  std::u16string html;
  const i32 result = DocumentNarrativeHtml(document, html);
  // Without a narrative, `text` stays empty and the error passes on.
  if (result < 0) return result;
  (void)NarrativePlainText(html, text);
  return rc::kOk;
}

i32 PhotoNarrativeHtml(const cPhoto& photo, std::u16string& html) {
  return DocumentNarrativeHtml(photo.Document(), html);
}

i32 PhotoNarrativeText(const cPhoto& photo, std::u16string& text) {
  return DocumentNarrativeText(photo.Document(), text);
}

i32 SetPhotoNarrativeHtml(cPhoto& photo, std::u16string_view html) {
  cTagStringBuf buffer;
  (void)ReadNarrativeHtml(html, buffer);
  cMarkupTag& document = photo.Document();
  cMarkupTag* narrative = nullptr;
  // `narrative` is only meaningful when `had` is true.
  const bool had = document.FindPath(kNarrativePath, narrative) == 0;
  // When no characters remain after reading, an existing element is deleted. With nothing to
  // delete, the answer is 0 and the photo is not marked.
  if (buffer.Length() == 0) {
    if (!had) return 0;
    (void)narrative->Parent()->DeleteChild(narrative);
    photo.SetChanged(true);
    return 1;
  }
  std::u16string document_html;
  (void)WriteNarrativeHtml(buffer, document_html);
  std::u16string stored;
  // The new document is compared with the stored text as it stands. An equal one answers 0 without
  // marking the photo changed.
  if (had && ReadNarrativeElement(*narrative, stored) == 0 && stored == document_html) return 0;
  if (!had) {
    cMarkupTag* program = document.FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend);
    narrative = program->FindOrCreate(u"narrative", cMarkupTag::kAddAppend);
  }
  (void)WriteNarrativeElement(*narrative, document_html);
  photo.SetChanged(true);
  return 1;
}
