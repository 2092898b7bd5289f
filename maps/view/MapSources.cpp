#include "maps/view/MapSources.h"

#include <iterator>

#include "foundation/Modules.h"

GB_MODULE(MapSources)

namespace {

constexpr const char16_t* kPublicPolicy =
    u"its operators ask desktop programs not to download tiles in bulk; only the tiles you look at are "
    u"fetched";

// The public servers allow interactive use with an identifying User-Agent, never bulk downloads.
// The OpenStreetMap mirrors stand in for each other when one stops answering; the topographic and
// satellite sources have no mirror.
constexpr sMapSource kDefaultSources[] = {
    {u"OpenStreetMap", false, u"OpenStreetMap.de", kPublicPolicy},
    {u"OpenStreetMap.de", false, u"OpenStreetMap.fr", kPublicPolicy},
    {u"OpenStreetMap.fr", false, u"OpenStreetMap", kPublicPolicy},
    {u"OpenTopoMap", false, u"", kPublicPolicy},
    {u"Satellite", false, u"", u"no free satellite source allows it"},
    {u"Street", false, u"", kPublicPolicy},
};

constexpr sMapKind kDefaultKinds[] = {
    {1, u"", u"OpenStreetMap"},          {2, u"Open Street Maps", u"OpenStreetMap.de"},
    {3, u"Satellite Map", u"Satellite"}, {4, u"Topo Map", u"OpenTopoMap"},
    {5, u"Street Map", u"Street"},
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
