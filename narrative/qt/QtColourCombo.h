#pragma once
// cQtColourCombo: a colour picker for the narrative's format toolbar. A combo box of colour
// swatches named as the narrative's HTML names them, led by "No colour" (value 0) and ended by
// "Other colour..." (the colour dialog). ColourChosen is emitted for the user's choices only;
// SetColour shows a value without emitting, adding an entry for a colour not in the list.
// Owned by its Qt parent. UI thread only.
#include <QComboBox>

#include "foundation/BaseDefs.h"

class cQtColourCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit cQtColourCombo(QWidget* parent = nullptr);

  // The colour shown (ARGB; 0 for no colour).
  u32 Colour() const;
  void SetColour(u32 argb);
  // The entry of a colour, -1 when it has none.
  int IndexOfColour(u32 argb) const;
  int OtherColourIndex() const { return count() - 1; }

 signals:
  void ColourChosen(u32 argb);

 private:
  void OnActivated(int index);
  int AddColour(u32 argb);
  u32 shown_ = 0;
};
