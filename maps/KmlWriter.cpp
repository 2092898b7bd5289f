#include "maps/KmlWriter.h"

#include <charconv>

#include "foundation/FilenameString.h"
#include "markup/MarkupFile.h"

namespace {

// "%.12g", without the C library's locale.
std::u16string Number(double value) {
  char text[40];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 12);
  return std::u16string(text, r.ptr);
}

cMarkupTag* Child(cMarkupTag& parent, std::u16string_view name, std::u16string_view text = {}) {
  cMarkupTag* child = parent.Append(parent.NewChild(name));
  if (!text.empty()) child->SetText(text);
  return child;
}

void RemoveAll(std::u16string& text, std::u16string_view what) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// "lon lat alt" of a gx:coord; a point without altitude gives two numbers, never an invented one.
std::u16string CoordText(const cCoordinate& point) {
  std::u16string text = Number(point.LongitudeDegrees());
  text += u' ';
  text += Number(point.LatitudeDegrees());
  if (point.AltitudeMetres() != cCoordinate::kUnset && point.AltitudeMetres() != cCoordinate::kInvalid) {
    text += u' ';
    text += Number(point.AltitudeMetres());
  }
  return text;
}

std::u16string TitleOf(const std::u16string& file) {
  std::u16string title;
  if (!file.empty()) cFilenameString(file).Title(title);
  return title;
}

}  // namespace

i32 cKmlWriter::Write(const cOverlayDocument& document, const std::u16string& file) {
  cMarkupFile markup;
  Build(document, file, markup);
  return markup.Save();
}

i32 cKmlWriter::WriteToString(const cOverlayDocument& document, const std::u16string& file, std::u16string& out) {
  cMarkupFile markup;
  Build(document, file, markup);
  out.clear();
  markup.Write(out, 0, true, 2);
  return 0;
}

void cKmlWriter::Build(const cOverlayDocument& document, const std::u16string& file, cMarkupFile& root) {
  cFilenameString name(file);
  name.ToBackslashes();
  (void)name.SetExtension(u"kml");
  root.SetFileName(name);
  file_ = name;
  cMarkupTag* kml = Child(root, u"kml");
  (void)kml->SetAttribute(u"xmlns", kNamespace);
  (void)kml->SetAttribute(u"xmlns:gx", kGxNamespace);
  cMarkupTag* doc = Child(*kml, u"Document");
  std::u16string title;
  name.Title(title);
  Child(*doc, u"name", title);
  Child(*doc, u"open", u"1");
  Child(*doc, u"description", u"GPS track");
  for (const sOverlayItem& item : document.Items()) WriteItem(item, *doc);
}

void cKmlWriter::WriteItem(const sOverlayItem& item, cMarkupTag& document) {
  if (item.kind == sOverlayItem::eKind::kImage) {
    if (item.image_file.empty()) return;
    cMarkupTag* overlay = Child(document, u"GroundOverlay");
    const std::u16string title = TitleOf(item.photo_file);
    Child(*overlay, u"name", title);
    Child(*overlay, u"description", title);
    Child(*overlay, u"drawOrder", u"49");
    Child(*overlay, u"color", u"96ffffff");
    cMarkupTag* icon = Child(*overlay, u"Icon");
    Child(*icon, u"href", RelativeToFile(item.image_file));
    cMarkupTag* box = Child(*overlay, u"LatLonBox");
    Child(*box, u"north", Number(item.north));
    Child(*box, u"south", Number(item.south));
    Child(*box, u"east", Number(item.east));
    Child(*box, u"west", Number(item.west));
    Child(*box, u"rotation", Number(item.rotation));
    return;
  }
  if (item.kind == sOverlayItem::eKind::kTrack) {
    // A start alone is a point, and a track without times cannot be a time track: KML's gx:Track
    // pairs every coordinate with a time, so one whose start or first point has none is left out.
    if (item.points.size() < 2 || !item.points[0].Time().IsValid() || !item.points[1].Time().IsValid()) return;
    cMarkupTag* folder = Child(document, u"Folder");
    cMarkupTag* placemark = Child(*folder, u"Placemark");
    Child(*placemark, u"name", item.name);
    Child(*placemark, u"description", u"track points");
    cMarkupTag* track = Child(*placemark, u"gx:Track");
    Child(*track, u"extrude", u"1");
    Child(*track, u"altitudeMode", u"absolute");
    for (const cCoordinate& point : item.points) Child(*track, u"when", UtcWhenText(point.Time()));
    for (const cCoordinate& point : item.points) Child(*track, u"gx:coord", CoordText(point));
    Child(*folder, u"visibility", u"1");
    return;
  }
  if (item.photo_file.empty() && item.description.empty()) return;
  cMarkupTag* placemark = Child(document, u"Placemark");
  cMarkupTag* point = Child(*placemark, u"Point");
  std::u16string where;
  item.position.AppendText(where, true);
  Child(*point, u"coordinates", where);
  if (!item.group_name.empty()) Child(*placemark, u"name", item.group_name);
  cMarkupTag* description = Child(*placemark, u"description");
  (void)description->SetAttribute(u"title", item.title);
  // The table is markup inside one CDATA section: its cells' text goes in as it is (a narrative is
  // markup itself), without CDATA markers of its own.
  std::u16string table = u"<table style=\"width:480px\"><tr><td>";
  if (!item.photo_file.empty()) {
    table += u"<img src=\"";
    cMarkupTag::AppendEscapedText(table, RelativeToFile(item.photo_file));
    table += u"\"/>";
    if (!item.description.empty()) table += u"</td></tr><tr><td>";
  }
  std::u16string text = item.description;
  RemoveAll(text, u"<![CDATA[");
  RemoveAll(text, u"]]>");
  table += text;
  table += u"</td></tr></table>";
  description->SetText(table);
  description->SetTextKind(cMarkupTag::kTextCData);
}

std::u16string cKmlWriter::RelativeToFile(const std::u16string& path) const {
  cFilenameString relative(path);
  relative.ToBackslashes();
  if (!file_.empty()) (void)relative.MakeRelative(file_);
  // Other programs read these references as URLs: separators are slashes in the file.
  std::u16string href = relative;
  for (char16_t& c : href)
    if (c == u'\\') c = u'/';
  return href;
}
