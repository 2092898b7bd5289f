#pragma once
// The map kinds (1..5, what the map control stores and the Maps menu chooses) and the tile sources
// they show, with what each source's usage policy allows: bulk download for "Local Map Storage",
// and the source to turn to when its tiles time out. This is the one place the control learns
// these facts; the program's tile-source table (from the configuration) installs its own through
// cMapSources::Install, and tests install theirs. Constant data plus one installed pointer; UI
// thread only.
#include <string>
#include <string_view>

#include "foundation/BaseDefs.h"

// One tile source as the map control needs to know it.
struct sMapSource {
  const char16_t* name;        // the name the map component and the tile cache folder use
  bool allows_bulk;            // the usage policy allows downloading an area ahead of use
  const char16_t* rotates_to;  // the source tried when tiles time out; empty: none
  const char16_t* policy;      // why bulk download is not allowed, in words for the user
};

// One map kind: its number, the Maps menu item (empty: none) and its source.
struct sMapKind {
  int kind;
  const char16_t* menu_text;
  const char16_t* source;
};

class cMapSources {
 public:
  static constexpr int kFirstKind = 1;
  static constexpr int kLastKind = 5;
  static constexpr int kInitialKind = 4;

  // The kind's entry, or nullptr for a number outside 1..5.
  static const sMapKind* Kind(int kind);
  // The source by name, or nullptr when the installed table does not know it.
  static const sMapSource* Source(std::u16string_view name);
  // The source to rotate to after a time-out of `name`; empty when there is none.
  static std::u16string RotationOf(std::u16string_view name);

  // Installs another table of sources and kinds (nullptr: the built-in defaults). The tables are
  // not copied and must outlive their use.
  static void Install(const sMapSource* sources, int sourceCount, const sMapKind* kinds);
};
