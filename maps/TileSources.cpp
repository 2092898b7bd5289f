// The tile servers and the map kinds, with the defaults and their place in the configuration.
#include "maps/TileSources.h"

#include <algorithm>

#include "Version.h"
#include "foundation/CharString.h"
#include "foundation/DebugLog.h"
#include "maps/MapComponent.h"
#include "markup/MarkupTag.h"

namespace {

struct sDefault {
  const char16_t* name;
  const char16_t* url;
  const char16_t* servers;
  int max_zoom;
  const char16_t* attribution;
  bool bulk_download;
};

// Each default's terms are summed up in the README ("Map tiles"). None of them allows bulk
// download except the public-domain NASA imagery; none names a rotation target, because none has
// an equivalent server whose terms fit (the OpenStreetMap policy asks for the one address only).
constexpr sDefault kDefaults[] = {
    {u"osm", u"https://tile.openstreetmap.org/{z}/{x}/{y}.png", u"", 19, u"\u00A9 OpenStreetMap contributors", false},
    {u"opentopomap", u"https://{s}.tile.opentopomap.org/{z}/{x}/{y}.png", u"abc", 17,
     u"\u00A9 OpenStreetMap contributors, SRTM | Map style: \u00A9 OpenTopoMap (CC-BY-SA)", false},
    {u"nasa-bluemarble",
     u"https://gibs.earthdata.nasa.gov/wmts/epsg3857/best/BlueMarble_ShadedRelief_Bathymetry/default/"
     u"GoogleMapsCompatible_Level8/{z}/{y}/{x}.jpeg",
     u"", 8, u"Imagery: NASA EOSDIS GIBS, Blue Marble", true},
};

// Kinds 1..5; kind 3 is satellite imagery, of which only the coarse public-domain NASA mosaic is
// free to use.
constexpr const char16_t* kDefaultKinds[cTileSources::kKindCount] = {u"osm", u"osm", u"nasa-bluemarble", u"opentopomap",
                                                                     u"osm"};
constexpr const char16_t* kKindNames[cTileSources::kKindCount] = {u"Map", u"Open Street Maps", u"Satellite Map",
                                                                  u"Topo Map", u"Street Map"};

bool ValidKind(int kind) { return kind >= 1 && kind <= cTileSources::kKindCount; }

bool StartsWith(const std::u16string& text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && std::u16string_view(text).substr(0, prefix.size()) == prefix;
}

void ReplaceAll(std::u16string& text, std::u16string_view what, const std::u16string& with) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::u16string Number(long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

bool ParseYesNo(const std::u16string& text, bool& out) {
  if (text == u"yes" || text == u"1" || text == u"true") {
    out = true;
    return true;
  }
  if (text == u"no" || text == u"0" || text == u"false") {
    out = false;
    return true;
  }
  return false;
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

}  // namespace

std::u16string sTileSource::TileUrl(int z, int x, int y) const {
  std::u16string out = url;
  ReplaceAll(out, u"{z}", Number(z));
  ReplaceAll(out, u"{x}", Number(x));
  ReplaceAll(out, u"{y}", Number(y));
  if (!servers.empty()) {
    // The same tile always goes to the same server, so the servers' caches stay useful.
    const size_t pick = static_cast<size_t>((static_cast<long long>(x) + y) % static_cast<long long>(servers.size()));
    ReplaceAll(out, u"{s}", std::u16string(1, servers[pick]));
  }
  return out;
}

bool sTileSource::IsUsable() const {
  if (name.empty() || name.size() > 64) return false;
  // The name becomes a folder of the cache: nothing that could climb out of it.
  for (char16_t c : name) {
    const bool ok =
        (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
    if (!ok) return false;
  }
  if (!StartsWith(url, u"https://") && !StartsWith(url, u"http://")) return false;
  for (const char16_t* field : {u"{z}", u"{x}", u"{y}"})
    if (url.find(field) == std::u16string::npos) return false;
  if (url.find(u"{s}") != std::u16string::npos && servers.empty()) return false;
  return max_zoom >= cMapComponent::kMinLevel && max_zoom <= cMapComponent::kMaxLevel;
}

cTileSources::cTileSources() {
  for (const sDefault& d : kDefaults)
    sources_.push_back({d.name, d.url, d.servers, d.max_zoom, d.attribution, d.bulk_download, u""});
  for (int i = 0; i < kKindCount; ++i) kinds_[i] = kDefaultKinds[i];
}

const sTileSource* cTileSources::Find(std::u16string_view name) const {
  for (const sTileSource& s : sources_)
    if (s.name == name) return &s;
  return nullptr;
}

bool cTileSources::Put(const sTileSource& source) {
  if (!source.IsUsable()) return false;
  for (sTileSource& s : sources_) {
    if (s.name == source.name) {
      s = source;
      return true;
    }
  }
  sources_.push_back(source);
  return true;
}

const sTileSource* cTileSources::SourceOfKind(int kind) const {
  if (!ValidKind(kind) || kinds_[kind - 1].empty()) return nullptr;
  return Find(kinds_[kind - 1]);
}

const std::u16string& cTileSources::SourceNameOfKind(int kind) const {
  static const std::u16string kNone;
  return ValidKind(kind) ? kinds_[kind - 1] : kNone;
}

void cTileSources::SetSourceOfKind(int kind, std::u16string_view name) {
  if (ValidKind(kind)) kinds_[kind - 1] = name;
}

std::u16string cTileSources::KindName(int kind) { return ValidKind(kind) ? kKindNames[kind - 1] : u"Map"; }

std::u16string cTileSources::NoSourceMessage(int kind) const {
  if (SourceOfKind(kind) != nullptr) return {};
  const std::u16string what = Lower(KindName(kind));
  const std::u16string& name = SourceNameOfKind(kind);
  std::u16string text = u"No " + what + u" source is configured: ";
  if (name.empty())
    text +=
        u"the configuration names no tile server for this map, because no free server whose terms allow this "
        u"program to use it is known.";
  else
    text += u"the configuration names the tile server \"" + name + u"\", which is not among its map sources.";
  text += u" A server can be added under \"MapSources\" in GlimmerboxConfig.xml in the data folder.";
  return text;
}

const sTileSource* cTileSources::RotationOf(std::u16string_view name) const {
  const sTileSource* from = Find(name);
  if (from == nullptr || from->rotate_to.empty() || from->rotate_to == from->name) return nullptr;
  return Find(from->rotate_to);
}

std::u16string cTileSources::BulkRefusalMessage(const sTileSource& source) {
  return u"Local Map Storage does not download from \"" + source.name +
         u"\": the usage policy of this tile server does not allow downloading areas of the map in advance. "
         u"The tiles you look at are still kept for 30 days and shown without a network.";
}

i32 cTileSources::Read(cMarkupTag& top) {
  cMarkupTag* element = nullptr;
  if (top.FindPath(kElement, element) < 0 || element == nullptr || element->IsNullTag()) return 0;
  i32 read = 0;
  for (cMarkupTag* child : element->Children()) {
    if (child->HasName(kSourceElement)) {
      std::u16string name;
      (void)child->GetAttribute(u"name", name);
      const sTileSource* known = Find(name);
      sTileSource source = known ? *known : sTileSource{};
      source.name = name;
      std::u16string text;
      if (child->GetAttribute(u"url", text) == 0) source.url = text;
      if (child->GetAttribute(u"servers", text) == 0) source.servers = text;
      if (child->GetAttribute(u"attribution", text) == 0) source.attribution = text;
      if (child->GetAttribute(u"rotateTo", text) == 0) source.rotate_to = text;
      if (child->GetAttribute(u"bulkDownload", text) == 0 && !ParseYesNo(text, source.bulk_download))
        source.bulk_download = false;  // a value we cannot read never grants a download
      i64 zoom = 0;
      if (child->GetAttributeInt(u"maxZoom", zoom) == 0)
        source.max_zoom = static_cast<int>(std::clamp<i64>(zoom, 0, 99));
      if (!Put(source)) {
        DebugLog().WriteLine(u"Map source \"" + name + u"\" in the configuration is not usable and was skipped");
        continue;
      }
      ++read;
    } else if (child->HasName(kKindElement)) {
      i64 number = 0;
      std::u16string name;
      if (child->GetAttributeInt(u"number", number) < 0 || !ValidKind(static_cast<int>(number))) continue;
      (void)child->GetAttribute(u"source", name);
      SetSourceOfKind(static_cast<int>(number), name);
      ++read;
    }
  }
  return read;
}

void cTileSources::Write(cMarkupTag& top) const {
  cMarkupTag* element = top.FindOrCreate(kElement, cMarkupTag::kAddSorted);
  element->DeleteChildren();
  element->RemoveAttributes();
  for (const sTileSource& s : sources_) {
    cMarkupTag* child = element->Append(element->NewChild(kSourceElement, s.name));
    child->SetAttribute(u"url", s.url);
    if (!s.servers.empty()) child->SetAttribute(u"servers", s.servers);
    child->SetAttribute(u"maxZoom", static_cast<i64>(s.max_zoom));
    child->SetAttribute(u"attribution", s.attribution);
    child->SetAttribute(u"bulkDownload", s.bulk_download ? u"yes" : u"no");
    if (!s.rotate_to.empty()) child->SetAttribute(u"rotateTo", s.rotate_to);
  }
  for (int kind = 1; kind <= kKindCount; ++kind) {
    cMarkupTag* child = element->Append(element->NewChild(kKindElement));
    child->SetAttribute(u"number", static_cast<i64>(kind));
    child->SetAttribute(u"menu", KindName(kind));
    child->SetAttribute(u"source", kinds_[kind - 1]);
  }
}

std::u16string cTileSources::UserAgent() {
  const std::u16string version = cCharString::FromAscii(GLIMMERBOX_VERSION_TEXT);
  return u"Glimmerbox/" + version;
}
