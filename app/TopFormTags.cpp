// The main window's Tags tab: the tag grid "EditGroupGrid" with one row per photo of the main
// collection, its scale slider "EditGroupTrackbarScale", the Tags menu ("Add Custom Tag" through
// the popup "PopupAddCategory", "Add Exif Tag", "Delete Column", "Replace/Find", "Resize Cells") and the grid's own
// popup (Copy, Paste, Paste Coordinate).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "app/AppViews.h"
#include "app/SearchReplaceDialog.h"
#include "app/TopForm.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "grid/PhotoTags.h"
#include "grid/view/GridReplaceJpg.h"
#include "grid/view/TagGrid.h"
#include "grid/view/TagGridPhotoRows.h"
#include "photos/view/ImageArray.h"
#include "visual/qt/ControlGrid.h"
#include "visual/qt/KeyCodes.h"
#include "visual/qt/MessageBoxTarget.h"

GB_MODULE(TopFormTags)

void cTopForm::BuildTagViews() {
  auto* table = findChild<QTableWidget*>(QStringLiteral("EditGroupGrid"));
  tag_control_ = std::make_unique<cControlGrid>(root_visible_.get(), table);
  tags_ = std::make_unique<cTagGrid>(*tag_control_);
  tags_->ResetColumns();
  // From here on the main collection keeps its photos in the grid's rows: row r is the photo of
  // index r - 1, so sorting the grid sorts the thumbnails too.
  tag_rows_ = std::make_unique<cTagGridPhotoRows>(*tags_);
  (void)collection_->KeepPhotosIn(tag_rows_.get());
  table->installEventFilter(this);
  // The window handles the clicks itself: the grid core's own handling, then the collection.
  tags_->SetOwner(collection_.get());
  tag_control_->SetCellClickCallback(
      [](void* context, cControlGridBase*, i32 column, i32 row, u32 shift) {
        static_cast<cTopForm*>(context)->TagCellClicked(column, row, shift);
        return 0;
      },
      this);
  WireTagCommands();
}

void cTopForm::DeleteTagViews() {
  // The dialog drives the engine and the engine is attached to the grid: both go first.
  delete replace_dialog_;
  replace_dialog_ = nullptr;
  replace_engine_.reset();
  // The photos live in the grid's rows: they go back to the collection before the grid goes.
  if (collection_) (void)collection_->KeepPhotosIn(nullptr);
  tag_rows_.reset();
  tags_.reset();
  tag_control_.reset();
}

void cTopForm::SyncTagRows() {
  if (!tags_ || !collection_) return;
  // Rows come and go with the photos themselves; what is left to bring in step is their look.
  // New rows get the zoom's font and sizes once, and every row shows its photo's hidden and
  // selected state.
  const i32 rows = tags_->Grid().RowCount();
  if (rows != zoomed_row_count_) {
    (void)tags_->ReapplyZoom();
    zoomed_row_count_ = rows;
  }
  (void)tags_->UpdateHidden();
  if (views_) views_->Selection().FollowActiveInGrid(collection_->ActivePhoto());
}

void cTopForm::TagCellClicked(int column, int row, u32 shift) {
  if (!tags_ || !collection_) return;
  if (row == 0) {
    // A header sorts by its column; a second click on it reverses the order. The grid makes its
    // current photo active again in the new order; without one the active photo stays.
    sort_ascending_ = column == sort_column_ ? !sort_ascending_ : true;
    sort_column_ = column;
    cImage* active = collection_->ActivePhoto();
    (void)tags_->SortByColumn(column, sort_ascending_);
    if (tags_->CurrentPhoto() == nullptr) (void)collection_->OrderChanged(active);
    if (views_) views_->Selection().FollowActiveInGrid(collection_->ActivePhoto());
    return;
  }
  // The row's photo becomes active; Ctrl and Shift+Ctrl select photos as in the thumbnails.
  (void)tags_->CellClicked(column, row, shift);
}

bool cTopForm::TagGridKey(int key, Qt::KeyboardModifiers modifiers) {
  if (!tags_ || !collection_ || (key != Qt::Key_Up && key != Qt::Key_Down)) return false;
  auto* table = findChild<QTableWidget*>(QStringLiteral("EditGroupGrid"));
  if (table == nullptr) return false;
  // While a cell is edited the keys belong to its editor.
  for (const QWidget* editor : table->viewport()->findChildren<QWidget*>())
    if (editor->isVisible()) return false;
  // Up and Down step over hidden rows and make the photo active; with Ctrl the photo left is
  // selected too.
  return tags_->KeyDown(VirtualKeyOf(key), ShiftStateOf(modifiers)) == 0;
}

void cTopForm::AddCustomTag(const QString& text) {
  if (!tags_) return;
  const std::u16string name = text.trimmed().toStdU16String();
  if (name.empty()) return;
  // A new column writes an empty tag of its name into every photo's document. For a photo that
  // had no such tag that empty tag means nothing the grid shows, so it is taken out again and the
  // photo keeps its changed mark as it was: adding a column alone rewrites no file.
  struct sBefore {
    cPhoto* photo;
    bool changed;
    bool had_tag;
  };
  std::vector<sBefore> before;
  for (i32 r = 1; r < tags_->Grid().RowCount(); ++r) {
    cPhoto* photo = tags_->PhotoOfRow(r);
    if (photo == nullptr) continue;
    std::u16string value;
    before.push_back({photo, photo->IsChanged(), cPhotoTags(photo->Document()).Get(name, value)});
  }
  const i32 column = tags_->AddCustomColumn(name);
  if (column < 0) {
    DebugLog().WriteLine(u"Not a tag name: " + name);
    return;
  }
  for (const sBefore& b : before) {
    if (b.had_tag) continue;
    (void)cPhotoTags(b.photo->Document()).Delete(name);
    (void)b.photo->SetChanged(b.changed);
  }
  (void)tags_->Refresh();
  // The new column is where the user types next: its cell in the active photo's row is selected
  // and brought into view (a column added past the right edge would otherwise go unseen).
  if (tags_->Grid().RowCount() > 1) {
    const i32 active = collection_ ? tags_->RowOfPhoto(collection_->ActivePhoto()) : -1;
    const i32 row = active >= 1 ? active : 1;
    (void)tags_->Grid().SelectCell(column, row);
    (void)tags_->Grid().ScrollIntoView(column, row);
    // The keyboard goes to the grid: what is typed next fills that cell.
    if (auto* table = findChild<QTableWidget*>(QStringLiteral("EditGroupGrid"))) table->setFocus();
  }
}

void cTopForm::ReplaceFind() {
  if (!tags_) return;
  if (!replace_engine_) replace_engine_ = std::make_unique<cGridReplaceJpg>(*tags_);
  const bool first = replace_dialog_ == nullptr;
  if (first) replace_dialog_ = new cSearchReplaceDialog(replace_engine_.get(), this);
  replace_dialog_->show();
  if (first) {
    // Beside the window when the screen has room on its right, else over the window's lower
    // right corner, where the grid's last columns are.
    const QRect frame = frameGeometry();
    const QScreen* screen = this->screen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : frame;
    const QSize size = replace_dialog_->frameGeometry().size();
    QPoint at(frame.right() + 1, frame.top());
    if (at.x() + size.width() > room.right()) at = frame.bottomRight() - QPoint(size.width(), size.height());
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
    replace_dialog_->move(at);
  }
  replace_dialog_->raise();
  replace_dialog_->activateWindow();
}

void cTopForm::WireTagCommands() {
  auto* popup = findChild<QWidget*>(QStringLiteral("PopupAddCategory"));
  auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("AddCategoryText"));
  auto* table = findChild<QTableWidget*>(QStringLiteral("EditGroupGrid"));
  if (auto* add = findChild<QAction*>(QStringLiteral("AddCustomColumn"))) {
    add->setEnabled(true);
    connect(add, &QAction::triggered, this, [popup, nameEdit, table] {
      if (popup == nullptr || nameEdit == nullptr) return;
      nameEdit->clear();
      popup->adjustSize();
      popup->move(table->mapToGlobal(table->rect().center()) - popup->rect().center());
      popup->show();
      nameEdit->setFocus();
    });
  }
  if (auto* ok = findChild<QPushButton*>(QStringLiteral("AddCategoryOk"))) {
    connect(ok, &QPushButton::clicked, this, [this, popup, nameEdit] {
      const QString name = nameEdit != nullptr ? nameEdit->text() : QString();
      if (popup != nullptr) popup->hide();
      AddCustomTag(name);
    });
    if (nameEdit != nullptr) connect(nameEdit, &QLineEdit::returnPressed, ok, &QPushButton::click);
  }
  // "Add Exif Tag": the EXIF entry highlighted in the EXIF tree becomes a column. The tree's first
  // line names the file and is no entry; only "name = value" lines are.
  if (auto* exif = findChild<QAction*>(QStringLiteral("AddExifColumn"))) {
    exif->setEnabled(true);
    connect(exif, &QAction::triggered, this, [this] {
      auto* tree = findChild<QTreeWidget*>(QStringLiteral("ExifDataTree"));
      QTreeWidgetItem* item = tree != nullptr ? tree->currentItem() : nullptr;
      if (!tags_ || item == nullptr || !item->text(0).contains(QStringLiteral(" = "))) return;
      (void)tags_->AddExifColumn(item->text(0).toStdU16String());
    });
  }
  if (auto* copy = findChild<QAction*>(QStringLiteral("MenuTagsCopyToNarrative"))) {
    copy->setEnabled(true);
    connect(copy, &QAction::triggered, this, [this] {
      if (views_) (void)views_->CopyTagsToNarrative();
    });
  }
  if (auto* remove = findChild<QAction*>(QStringLiteral("DeleteColumn"))) {
    remove->setEnabled(true);
    connect(remove, &QAction::triggered, this, [this] {
      if (tags_) (void)tags_->DeleteSelectedColumn();
    });
  }
  if (auto* replace = findChild<QAction*>(QStringLiteral("TagsMenuReplace"))) {
    replace->setEnabled(true);
    connect(replace, &QAction::triggered, this, &cTopForm::ReplaceFind);
  }
  if (auto* resize = findChild<QAction*>(QStringLiteral("ResizeColumns"))) {
    resize->setEnabled(true);
    connect(resize, &QAction::triggered, this, [this] {
      if (tags_) (void)tags_->Refresh();
    });
  }
  if (auto* scale = findChild<QSlider*>(QStringLiteral("EditGroupTrackbarScale"))) {
    connect(scale, &QSlider::valueChanged, this, [this](int value) {
      if (tags_) (void)tags_->ApplyZoom(static_cast<float>(value) / 100.0f);
    });
  }

  // The grid's popup: copy the selection, paste text over it (one row repeats down the selected
  // rows), and set a photo's GPS position from the clipboard.
  if (table != nullptr) {
    auto* menu = new QMenu(table);
    menu->setObjectName(QStringLiteral("EditGroupGridMenu"));
    QAction* copy = AddItem(menu, "EditGroupGridCopy", QStringLiteral("Copy"), true);
    connect(copy, &QAction::triggered, this, [this] {
      if (tag_control_) (void)tag_control_->CopyToClipboard();
    });
    QAction* paste = AddItem(menu, "EditGroupGridPaste", QStringLiteral("Paste"), true);
    connect(paste, &QAction::triggered, this, [this] {
      if (tags_) (void)tags_->PasteRows(QApplication::clipboard()->text().toStdU16String());
    });
    QAction* coordinate = AddItem(menu, "EditGroupGridPasteCoordinate", QStringLiteral("Paste Coordinate"), true);
    connect(coordinate, &QAction::triggered, this, [this] {
      if (tags_) (void)tags_->PasteCoordinate();
    });
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this,
            [table, menu](const QPoint& at) { menu->popup(table->viewport()->mapToGlobal(at)); });
  }
}
