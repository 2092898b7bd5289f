#include "maps/KmlReader.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/FilenameString.h"
#include "foundation/NativePath.h"
#include "foundation/SubString.h"
#include "maps/OverlayText.h"
#include "markup/MarkupFile.h"

namespace {

// The text of the tag at `path`, or empty.
std::u16string TextAt(cMarkupTag& tag, std::u16string_view path) {
  std::u16string text;
  (void)tag.GetTextAt(text, path);
  return text;
}

bool Found(cMarkupTag& tag, std::u16string_view path, cMarkupTag*& out) { return tag.FindPath(path, out) >= 0; }

// The characters between the first TextHtml start tag and the last TextHtml end tag of a
// description, without CDATA markers; a view without data when there is no such element or its
// content is not markup (escaped HTML is read through the tree).
std::u16string_view RawTextHtml(std::u16string_view text) {
  constexpr std::u16string_view kOpen = u"<TextHtml";
  constexpr std::u16string_view kClose = u"</TextHtml>";
  size_t open = text.find(kOpen);
  while (open != std::u16string_view::npos && open + kOpen.size() < text.size()) {
    const char16_t next = text[open + kOpen.size()];
    if (next == u'>' || next == u' ' || next == u'\t' || next == u'\r' || next == u'\n') break;
    open = text.find(kOpen, open + 1);
  }
  if (open == std::u16string_view::npos) return {};
  const size_t start_end = text.find(u'>', open);
  const size_t close = text.rfind(kClose);
  if (start_end == std::u16string_view::npos || close == std::u16string_view::npos || close <= start_end ||
      text[start_end - 1] == u'/') {
    return {};
  }
  std::u16string_view inner = text.substr(start_end + 1, close - start_end - 1);
  if (inner.starts_with(u"<![CDATA[") && inner.ends_with(u"]]>")) inner = inner.substr(9, inner.size() - 12);
  if (inner.find(u'<') == std::u16string_view::npos) return {};
  return inner;
}

}  // namespace

i32 cKmlReader::Read(const std::u16string& file, cOverlayDocument& out) {
  cMarkupFile markup;
  i32 result = 0;
  // Older KML may stand without the "kml" element: one feature as the whole file.
  cMarkupTag* root = overlaytext::LoadTrackFile(
      file, markup, out, {u"kml", u"Document", u"Folder", u"Placemark", u"GroundOverlay"}, u"a KML file", result);
  if (root == nullptr) return result;
  const bool bare = !root->HasName(u"kml");
  cFilenameString name(file);
  name.Directory(folder_);
  cFilenameString folder(folder_);
  folder.EnsureTrailingSeparator();
  folder_ = folder;
  out_ = &out;
  cMarkupTag* walk = root;
  cMarkupTag* document = nullptr;
  if (bare && !root->HasName(u"Document"))
    walk = &markup;
  else if (bare || Found(*root, u"Document", document))
    walk = bare ? root : document;
  ReadKmlElements(*walk);
  out_ = nullptr;
  return 0;
}

void cKmlReader::ReadKmlElements(cMarkupTag& tag) {
  for (cMarkupTag* child : tag.Children()) {
    if (child->HasName(u"GroundOverlay"))
      ReadGroundOverlay(*child);
    else if (child->HasName(u"Placemark"))
      ReadPlacemark(*child);
    else if (child->HasName(u"Folder") || child->HasName(u"Document"))  // a Document may nest like a Folder
      ReadKmlElements(*child);
  }
}

void cKmlReader::ReadGroundOverlay(cMarkupTag& tag) {
  cMarkupTag* box = nullptr;
  if (!Found(tag, u"LatLonBox", box)) return;
  double edges[4] = {0, 0, 0, 0};
  const char16_t* names[4] = {u"north", u"south", u"east", u"west"};
  for (int i = 0; i < 4; ++i) {
    cMarkupTag* edge = nullptr;
    if (!Found(*box, names[i], edge) || !overlaytext::ReadWholeNumber(edge->Text(), edges[i])) return;
  }
  if (!overlaytext::InRange(edges[0], edges[3]) || !overlaytext::InRange(edges[1], edges[2])) return;
  double rotation = 0.0;
  cMarkupTag* turn = nullptr;
  if (Found(*box, u"rotation", turn) && !overlaytext::ReadWholeNumber(turn->Text(), rotation)) rotation = 0.0;
  const std::u16string href(overlaytext::Trimmed(TextAt(tag, u"Icon<href")));
  if (href.empty()) return;
  if (href.find(u"://") != std::u16string::npos) {
    // The map shows files only; it fetches nothing but its tiles.
    (void)DebugLog().WriteLine(u"The image of a ground overlay is a web address, not a file: " + href);
    return;
  }
  const std::u16string image = Resolve(href);
  if (FileStorage().FileExists(image) < 0) {
    (void)DebugLog().WriteLine(u"File not found: " + ShownPath(image) + u" (the image of a ground overlay)");
    return;
  }
  sOverlayItem item = sOverlayItem::Image(edges[0], edges[1], edges[2], edges[3], image);
  item.rotation = rotation;
  item.title = TextAt(tag, u"name");
  out_->Add(std::move(item));
}

void cKmlReader::ReadTimeTrack(cMarkupTag& track, const std::u16string& name) {
  // The n-th "when" belongs to the n-th coordinate that could be read.
  std::vector<cMarkupTag*> coords, whens;
  bool plain = false;
  for (cMarkupTag* child : track.Children()) plain = plain || child->HasName(u"coord");
  for (cMarkupTag* child : track.Children()) {
    if (child->HasName(plain ? u"coord" : u"gx:coord")) coords.push_back(child);
    if (child->HasName(u"when")) whens.push_back(child);
  }
  size_t when = 0;
  sOverlayItem item = sOverlayItem::Track(name);
  item.points.reserve(coords.size());
  for (cMarkupTag* coord : coords) {
    cCoordinate position;
    cSubString buffer(coord->Text());
    if (ReadCoordinateTriple(position, buffer) < 0) continue;
    if (when < whens.size()) {
      cDateTime time;
      if (time.ParseIso(overlaytext::Trimmed(whens[when]->Text())) >= 0 && time.IsValid()) position.SetTime(time);
      ++when;
    }
    item.points.push_back(position);
  }
  if (!item.points.empty()) out_->Add(std::move(item));
}

void cKmlReader::ReadPlacemark(cMarkupTag& tag) {
  const std::u16string name = TextAt(tag, u"name");

  // Time tracks: the placemark's own, or each of a multi-track's.
  std::vector<cMarkupTag*> tracks;
  cMarkupTag* track = nullptr;
  if (Found(tag, u"Track", track) || Found(tag, u"gx:Track", track)) tracks.push_back(track);
  for (cMarkupTag* child : tag.Children())
    if (child->HasName(u"gx:MultiTrack") || child->HasName(u"MultiTrack"))
      for (cMarkupTag* part : child->Children())
        if (part->HasName(u"gx:Track") || part->HasName(u"Track")) tracks.push_back(part);
  for (cMarkupTag* timed : tracks) ReadTimeTrack(*timed, name);

  // Lines: every LineString of the placemark, directly or inside a MultiGeometry.
  std::vector<cMarkupTag*> lines;
  for (cMarkupTag* child : tag.Children()) {
    if (child->HasName(u"LineString")) lines.push_back(child);
    if (child->HasName(u"MultiGeometry"))
      for (cMarkupTag* part : child->Children())
        if (part->HasName(u"LineString")) lines.push_back(part);
  }
  for (cMarkupTag* line : lines) {
    cMarkupTag* coordinates = nullptr;
    if (!Found(*line, u"coordinates", coordinates)) continue;
    sOverlayItem item = sOverlayItem::Track();
    overlaytext::ReadTuples(coordinates->Text(), item.points);
    if (!item.points.empty()) out_->Add(std::move(item));
  }

  cMarkupTag* point = nullptr;
  if (!Found(tag, u"Point<coordinates", point)) return;
  std::vector<cCoordinate> at;
  overlaytext::ReadTuples(point->Text(), at);
  sOverlayItem item = sOverlayItem::Mark(cCoordinate());
  if (at.empty()) {
    item.position.Clear();
  } else {
    item.position = at.front();
  }

  const std::u16string icon(overlaytext::Trimmed(TextAt(tag, u"Style<IconStyle<Icon<href")));
  if (!icon.empty()) {
    cFilenameString iconName(icon);
    iconName.ToBackslashes();
    std::u16string file;
    iconName.FileName(file);
    item.icon_file = folder_ + file;
  }

  cMarkupTag* description = nullptr;
  cMarkupTag parsed;
  cMarkupTag* image = nullptr;
  cMarkupTag* narrative = nullptr;
  bool html = false;
  if (Found(tag, u"description", description)) {
    (void)description->GetAttribute(u"title", item.title);
    html = description->TextKind() == cMarkupTag::kTextCData;
    if (html) {
      (void)parsed.ParseStringQuietly(description->Text());
      if (!Found(parsed, u"table<tr<td<img", image) && parsed.FindPathDeep(u"img", image) < 0) image = nullptr;
      if (!Found(parsed, u"table<tr<td<narrative", narrative) && parsed.FindPathDeep(u"narrative", narrative) < 0)
        narrative = nullptr;
    }
  }
  if (image != nullptr) {
    std::u16string src;
    (void)image->GetAttribute(u"src", src);
    if (!src.empty()) item.photo_file = FindPhoto(src);
  }
  if (description != nullptr) {
    if (!html) {
      item.description = description->Text();
    } else if (narrative != nullptr) {
      // The narrative's HTML sits in the table as markup. The tree keeps an element's text apart
      // from its children, which would move "a <b>b</b> c" to "a  c<b>b</b>": the HTML is taken
      // from the description's own characters instead.
      const std::u16string_view raw = RawTextHtml(description->Text());
      bool hasHtml = false;
      for (cMarkupTag* child : narrative->Children())
        if (child->HasName(u"TextHtml")) {
          if (raw.data() != nullptr) {
            child->DeleteChildren();
            child->SetText(std::u16string(raw));
            child->SetTextKind(cMarkupTag::kTextCData);
          } else {
            (void)child->ContentToText();
          }
          hasHtml = true;
        }
      if (hasHtml) narrative->Write(item.description, 0, false, 0);
    } else {
      // The table this program writes around a description is not part of it: reading it back
      // whole would wrap the text once more with every save.
      cMarkupTag* cell = nullptr;
      cMarkupTag* table = nullptr;
      if (Found(parsed, u"table", table) && table->ChildCount() > 0) {
        cMarkupTag* row = table->Children().At(table->ChildCount() - 1);
        if (row->HasName(u"tr") && row->ChildCount() > 0) cell = row->Children().At(row->ChildCount() - 1);
      }
      cMarkupTag* picture = nullptr;
      if (cell != nullptr && cell->HasName(u"td") && !Found(*cell, u"img", picture)) {
        if (cell->ChildCount() == 0)
          item.description = cell->Text();
        else
          cell->WriteContent(item.description, 0, false, 0);
      } else if (item.photo_file.empty()) {
        item.description = description->Text();
      }
    }
  }
  // A placemark without a title of its own is known by its name.
  if (item.title.empty()) item.title = std::u16string(overlaytext::Trimmed(name));
  if (item.photo_file.empty() && at.empty()) {
    (void)DebugLog().WriteLine(u"A placemark without a usable position was skipped: \"" + item.title + u"\"");
    return;
  }
  out_->Add(std::move(item));
}

i32 cKmlReader::ReadCoordinateTriple(cCoordinate& position, cSubString& buffer) {
  double values[3] = {0, 0, 0};
  const size_t start = buffer.Position();
  for (int i = 0; i < 3; ++i) {
    (void)buffer.SkipWhiteAndCommas();
    // Two numbers and the end of the text: a point without altitude (as the writer writes one).
    if (i == 2 && buffer.AtEnd()) {
      values[2] = cCoordinate::kUnset;
      break;
    }
    if (!overlaytext::ReadStrictNumber(buffer, values[i])) {
      buffer.SetPosition(start);
      return rc::kFail;
    }
  }
  if (!overlaytext::InRange(values[1], values[0])) {
    buffer.SetPosition(start);
    return rc::kFail;
  }
  const cDateTime time = position.Time();
  position = cCoordinate(values[1], values[0], values[2]);
  position.SetTime(time);
  return 0;
}

std::u16string cKmlReader::Resolve(std::u16string_view reference) const {
  cFilenameString path(reference);
  path.ToBackslashes();
  if (!path.IsAbsolute()) path = cFilenameString(folder_ + path);
  return FileStorage().FullPath(path);
}

std::u16string cKmlReader::FindPhoto(std::u16string_view src) const {
  const std::u16string direct = Resolve(src);
  if (FileStorage().FileExists(direct) >= 0) return direct;
  std::u16string file;
  cFilenameString(direct).FileName(file);
  if (file.empty()) return {};
  const std::u16string places[3] = {folder_, FileStorage().DataFolderPath(), FileStorage().CurrentFolder()};
  for (const std::u16string& place : places) {
    cFilenameString candidate(place);
    candidate.EnsureTrailingSeparator();
    const std::u16string path = candidate + file;
    if (FileStorage().FileExists(path) >= 0) return path;
  }
  return {};
}
