/*
 * Reads and writes a photo document's custom tags as child elements of the grid element, with each
 * name and value stored in percent-escaped form. Lookups escape the requested name and compare it
 * with the stored names, so a name always matches the way Set wrote it. Values are unescaped on
 * the way out. Set checks the name before it creates anything. Set and Get touch only the first
 * matching child, while Delete removes every duplicate.
 */
#include "grid/PhotoTags.h"

#include "foundation/Modules.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupTag.h"

GB_MODULE(PhotoTags)

std::u16string cPhotoTags::Escape(std::u16string_view text) { return PercentEncodeStrict(text); }

std::u16string cPhotoTags::Unescape(std::u16string_view text) {
  std::u16string out;
  (void)PercentDecode(text, out);
  return out;
}

// The escaped form is tested because that is the element name the markup reader later sees.
bool cPhotoTags::IsStorableName(std::u16string_view name) {
  if (name.empty()) return false;
  const std::u16string stored = Escape(name);
  // The markup reader ends a name at "/" and "=", and takes "<!" and "<?" for declarations.
  if (stored.front() == u'!' || stored.front() == u'?') return false;
  return stored.find_first_of(u"/=") == std::u16string::npos;
}

bool cPhotoTags::IsFixedColumnName(std::u16string_view name) {
  for (const char16_t* fixed : kFixedColumnNames)
    if (name == fixed) return true;
  return false;
}

cMarkupTag* cPhotoTags::Grid() const {
  cMarkupTag* grid = nullptr;
  if (document_.FindPath(u"Glimmerbox<grid", grid) < 0) return nullptr;
  return grid;
}

std::vector<cPhotoTags::sTag> cPhotoTags::List() const {
  std::vector<sTag> tags;
  // A document without the grid element gives an empty list, not an error.
  if (cMarkupTag* grid = Grid()) {
    for (const cMarkupTag* child : grid->Children()) tags.push_back({Unescape(child->Name()), Unescape(child->Text())});
  }
  return tags;
}

bool cPhotoTags::Get(std::u16string_view name, std::u16string& value) const {
  value.clear();
  cMarkupTag* grid = Grid();
  if (grid == nullptr) return false;
  const std::u16string stored = Escape(name);
  for (const cMarkupTag* child : grid->Children()) {
    if (child->Name() == stored) {
      value = Unescape(child->Text());
      return true;
    }
  }
  return false;
}

i32 cPhotoTags::Set(std::u16string_view name, std::u16string_view value) {
  if (!IsStorableName(name)) return rc::kInvalid;
  const std::u16string stored = Escape(name);
  const std::u16string text = Escape(value);
  cMarkupTag* program = document_.FindOrCreate(u"Glimmerbox", cMarkupTag::kAddAppend);
  cMarkupTag* grid = program->FindOrCreate(u"grid", cMarkupTag::kAddAppend);
  for (cMarkupTag* child : grid->Children()) {
    if (child->Name() != stored) continue;
    // The escaped forms are compared, so setting the same value again leaves the document
    // untouched and answers kUnchanged.
    if (child->Text() == text) return kUnchanged;
    child->SetText(text);
    return kChanged;
  }
  grid->Append(grid->NewChild(stored))->SetText(text);
  return kChanged;
}

i32 cPhotoTags::Delete(std::u16string_view name) {
  cMarkupTag* grid = Grid();
  if (grid == nullptr) return kUnchanged;
  const std::u16string stored = Escape(name);
  i32 result = kUnchanged;
  // Walks backwards so that deleting a child does not shift the children still to be visited.
  for (int i = grid->ChildCount() - 1; i >= 0; --i) {
    cMarkupTag* child = grid->Children()[i];
    if (child->Name() != stored) continue;
    (void)grid->DeleteChild(child);
    result = kChanged;
  }
  return result;
}
