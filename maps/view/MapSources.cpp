#include "maps/view/MapSources.h"

#include <iterator>

#include "foundation/Modules.h"

GB_MODULE(MapSources)

namespace {

constexpr const char16_t* kPublicPolicy =
    u"its operators ask programs to fetch only the tiles that are looked at, never areas ahead of use";

// The same names, policies and kinds as the configured tile sources' defaults (maps/TileSources),
// which this table gives way to once the program installs them. No default names a rotation
// target: the public servers ask to be reached at their one address.
constexpr sMapSource kDefaultSources[] = {
    {u"osm", false, u"", kPublicPolicy},
    {u"opentopomap", false, u"", kPublicPolicy},
    {u"nasa-bluemarble", true, u"", u""},
};

constexpr sMapKind kDefaultKinds[] = {
    {1, u"", u"osm"},
    {2, u"Open Street Maps", u"osm"},
    {3, u"Satellite Map", u"nasa-bluemarble"},
    {4, u"Topo Map", u"opentopomap"},
    {5, u"Street Map", u"osm"},
};

constexpr bool KindsInOrder(const sMapKind* kinds, int count) {
  for (int i = 0; i < count; ++i)
    if (kinds[i].kind != cMapSources::kFirstKind + i) return false;
  return true;
}
static_assert(std::size(kDefaultKinds) == cMapSources::kLastKind - cMapSources::kFirstKind + 1);
static_assert(KindsInOrder(kDefaultKinds, static_cast<int>(std::size(kDefaultKinds))),
              "the kind table is indexed by kind number");

const sMapSource* g_sources = kDefaultSources;
int g_source_count = static_cast<int>(std::size(kDefaultSources));
const sMapKind* g_kinds = kDefaultKinds;

}  // namespace

const sMapKind* cMapSources::Kind(int kind) {
  if (kind < kFirstKind || kind > kLastKind) return nullptr;
  return &g_kinds[kind - kFirstKind];
}

const sMapSource* cMapSources::Source(std::u16string_view name) {
  for (int i = 0; i < g_source_count; ++i)
    if (name == g_sources[i].name) return &g_sources[i];
  return nullptr;
}

std::u16string cMapSources::RotationOf(std::u16string_view name) {
  const sMapSource* source = Source(name);
  return source && source->rotates_to ? std::u16string(source->rotates_to) : std::u16string();
}

void cMapSources::Install(const sMapSource* sources, int sourceCount, const sMapKind* kinds) {
  if (sources == nullptr || kinds == nullptr) {
    g_sources = kDefaultSources;
    g_source_count = static_cast<int>(std::size(kDefaultSources));
    g_kinds = kDefaultKinds;
    return;
  }
  g_sources = sources;
  g_source_count = sourceCount;
  g_kinds = kinds;
}
