#pragma once
// cTileSources: the tile servers the map may draw from and which of them each map kind shows. The
// list lives in the configuration file ("MapSources" below its top element) so that the user can
// see, change and add servers; entries missing there fall back to the built-in defaults, which are
// only public servers whose terms allow interactive use by a desktop program that names itself in
// its User-Agent. A kind without a usable source says so (NoSourceMessage) instead of pointing at
// a server whose terms forbid it. A value type: copies are independent. UI thread only.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BaseDefs.h"

class cMarkupTag;

struct sTileSource {
  std::u16string name;  // the cache folder's name too: letters, digits, '-' and '_'
  // https://…/{z}/{x}/{y}.png; "{s}" takes one of `servers`' letters, chosen by the tile.
  std::u16string url;
  std::u16string servers;
  int max_zoom = 19;
  std::u16string attribution;  // drawn on the map
  bool bulk_download = false;  // whether the usage policy allows downloading areas for later
  std::u16string rotate_to;    // the source to use when a tile times out; empty: stay

  // The address of one tile.
  std::u16string TileUrl(int z, int x, int y) const;
  // A name that is safe as a folder and a URL with http(s), {z}, {x} and {y}.
  bool IsUsable() const;
};

class cTileSources {
 public:
  static constexpr int kKindCount = 5;
  static constexpr int kInitialKind = 4;
  static constexpr const char16_t* kElement = u"MapSources";
  static constexpr const char16_t* kSourceElement = u"Source";
  static constexpr const char16_t* kKindElement = u"Kind";

  // The built-in defaults.
  cTileSources();

  const std::vector<sTileSource>& Sources() const { return sources_; }
  // The source by name, or nullptr.
  const sTileSource* Find(std::u16string_view name) const;
  // Adds the source, or replaces the one of the same name; false when it is not usable.
  bool Put(const sTileSource& source);

  // Kinds 1..5 (2 "Open Street Maps", 3 "Satellite Map", 4 "Topo Map", 5 "Street Map", 1 no menu
  // item): the source they show, or nullptr when none is configured or the name is unknown.
  const sTileSource* SourceOfKind(int kind) const;
  const std::u16string& SourceNameOfKind(int kind) const;
  void SetSourceOfKind(int kind, std::u16string_view name);
  // Empty when the kind has a source; else the text for the user: which kind, and why not.
  std::u16string NoSourceMessage(int kind) const;
  // What the menu calls the kind ("Topo Map"); kind 1 is the plain "Map".
  static std::u16string KindName(int kind);

  // The source to switch to after a tile of `name` timed out, or nullptr when that source names
  // none (or an unknown or unusable one): the rotation applies only among sources that ask for it.
  const sTileSource* RotationOf(std::u16string_view name) const;

  // The text shown when "Local Map Storage" is asked of a source whose policy forbids it.
  static std::u16string BulkRefusalMessage(const sTileSource& source);

  // Reads the element below `top` (the configuration's top element): each source entry replaces
  // the default of its name, attribute by attribute; unusable entries are skipped and logged.
  // Answers the number of entries read, 0 when the element is missing (the defaults stand).
  i32 Read(cMarkupTag& top);
  // Replaces the element below `top` by the whole list and the kinds. The caller saves.
  void Write(cMarkupTag& top) const;

  // "Glimmerbox/<version>": what every tile request says it is.
  static std::u16string UserAgent();

 private:
  std::vector<sTileSource> sources_;
  std::u16string kinds_[kKindCount];
};
