#pragma once
// cTextFormatControlsBase: what the narrative editor expects of its format toolbar. The editor
// shows the attributes at the caret through it and asks it to open the link editor; the toolbar
// turns its buttons and pickers into format requests for the editor.
// Not owned by the editor. User-interface thread only.
#include <string>

#include "narrative/TextEmbeddedData.h"

// What the editor expects of the format toolbar.
class cTextFormatControlsBase {
 public:
  virtual ~cTextFormatControlsBase() = default;
  // The attributes at the caret, as a block-begin tag whose two sets are those attributes.
  virtual i32 ShowAttributes(const cTextEmbeddedData& tag) = 0;
  virtual i32 OpenLinkEditor(const std::u16string& link) = 0;
  virtual i32 Activate() = 0;
  virtual bool IsActive() const = 0;
};
