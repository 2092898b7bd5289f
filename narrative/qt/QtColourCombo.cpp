/*
 * A combo box that picks ARGB colours; each entry carries its value under Qt::UserRole. The
 * entries run "No colour" (0), then the palette, then any colours SetColour adds, and "Other
 * colour..." always comes last. `shown_` holds the colour in force. OnActivated updates it and
 * reports it through ColourChosen, while SetColour changes it silently.
 */
#include "narrative/qt/QtColourCombo.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include "foundation/Modules.h"
#include "narrative/ColourText.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(QtColourCombo)

namespace {

// A short list of plain colours; anything else comes through the colour dialog.
constexpr u32 kPalette[] = {
    0xFF000000u, 0xFF808080u, 0xFFC0C0C0u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF800000u, 0xFFFFA500u, 0xFFFFFF00u, 0xFF808000u,
    0xFF00FF00u, 0xFF008000u, 0xFF00FFFFu, 0xFF008080u, 0xFF0000FFu, 0xFF000080u, 0xFFFF00FFu, 0xFF800080u, 0xFFA52A2Au,
};
constexpr int kSwatch = 14;
// addItem with user data stores that data under Qt::UserRole, which is where itemData reads it
// back.
constexpr int kColourRole = Qt::UserRole;

QIcon Swatch(u32 argb) {
  QPixmap pixmap(kSwatch, kSwatch);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::gray);
  if (argb == 0) {
    // No colour: an empty box with a diagonal stroke.
    painter.drawRect(0, 0, kSwatch - 1, kSwatch - 1);
    painter.setPen(Qt::red);
    painter.drawLine(1, kSwatch - 2, kSwatch - 2, 1);
  } else {
    painter.setBrush(QtColorOf(argb));
    painter.drawRect(0, 0, kSwatch - 1, kSwatch - 1);
  }
  return QIcon(pixmap);
}

QString NameOf(u32 argb) {
  std::u16string name;
  (void)ColourToText(argb, name);
  return QString::fromStdU16String(name);
}

}  // namespace

cQtColourCombo::cQtColourCombo(QWidget* parent) : QComboBox(parent) {
  setIconSize(QSize(kSwatch, kSwatch));
  // The closed box shows the swatch and the start of the name; the list shows the names whole.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(4);
  addItem(Swatch(0), tr("No colour"), QVariant::fromValue(0u));
  for (u32 argb : kPalette) addItem(Swatch(argb), NameOf(argb), QVariant::fromValue(argb));
  addItem(tr("Other colour..."));
  connect(this, &QComboBox::activated, this, &cQtColourCombo::OnActivated);
}

u32 cQtColourCombo::Colour() const { return shown_; }

int cQtColourCombo::IndexOfColour(u32 argb) const {
  // Only the entries before "Other colour..." are searched, since that entry carries no colour.
  for (int i = 0; i < OtherColourIndex(); ++i) {
    if (itemData(i, kColourRole).toUInt() == argb) return i;
  }
  return -1;
}

int cQtColourCombo::AddColour(u32 argb) {
  const int index = OtherColourIndex();
  // Inserting at the last index keeps "Other colour..." at the end.
  insertItem(index, Swatch(argb), NameOf(argb), QVariant::fromValue(argb));
  return index;
}

void cQtColourCombo::SetColour(u32 argb) {
  int index = IndexOfColour(argb);
  if (index < 0) index = AddColour(argb);
  // The box sends no signals while its index changes.
  const QSignalBlocker blocker(this);
  setCurrentIndex(index);
  shown_ = argb;
}

void cQtColourCombo::OnActivated(int index) {
  if (index == OtherColourIndex()) {
    const QColor initial = shown_ == 0 ? QColor(Qt::black) : QtColorOf(shown_);
    const QColor chosen = QColorDialog::getColor(initial, this, tr("Choose a colour"));
    if (!chosen.isValid()) {
      SetColour(shown_);  // cancelled: back to what was shown
      return;
    }
    // Alpha is forced opaque, so a chosen colour never equals 0, which means "No colour".
    SetColour(ArgbOf(chosen) | 0xFF000000u);
  } else {
    shown_ = itemData(index, kColourRole).toUInt();
  }
  emit ColourChosen(shown_);
}
