#include "visual/qt/ControlGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <limits>

#include "foundation/Modules.h"
#include "visual/qt/KeyCodes.h"
#include "visual/qt/QtPlatform.h"

GB_MODULE(ControlGrid)

namespace {
// Counts nested programmatic changes so the table's own notices are not taken for the user's.
class cQuiet {
 public:
  explicit cQuiet(int& depth) : depth_(depth) { ++depth_; }
  ~cQuiet() { --depth_; }

 private:
  int& depth_;
};
}  // namespace

class cControlGrid::cHighlightDelegate : public QStyledItemDelegate {
 public:
  cHighlightDelegate(cControlGrid* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

  // A line edit cuts anything past 32767 characters without a word; the program checks lengths
  // itself and says so, so the editor takes the whole text.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(std::numeric_limits<int>::max());
    return editor;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    PaintCell(painter, option, index);
    // A marked row (a photo with unsaved changes) carries a bar at its left edge, in the colour of
    // the thumbnail's unsaved frame, so the two read as one sign.
    if (index.column() == 0 && grid_->IsRowMarked(index.row() + 1))
      painter->fillRect(QRect(option.rect.left(), option.rect.top(), kRowMarkWidth, option.rect.height()),
                        QtColorOf(kRowMarkColor));
  }

 private:
  void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const sHighlight& h = grid_->Highlight();
    if (!h.IsSet() || h.cell.column != index.column() || h.cell.row != index.row() + 1) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    QTextLayout layout(text, opt.font);
    QTextCharFormat mark;
    mark.setBackground(QtColorOf(kHighlightColor));
    layout.setFormats({QTextLayout::FormatRange{h.start, h.length, mark}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(rect.width());
    layout.endLayout();
    painter->save();
    painter->setClipRect(rect);
    painter->setPen(opt.palette.color(QPalette::Text));
    layout.draw(painter, QPointF(rect.left(), rect.top() + (rect.height() - line.height()) / 2));
    painter->restore();
  }

  cControlGrid* grid_;
};

cControlGrid::cControlGrid(cVisibleBase* parent, QTableWidget* table)
    : cControlGridBase(parent, std::make_unique<cQtPlatform>(table)), table_(table) {
  auto* platform = static_cast<cQtPlatform*>(Platform());
  platform->BindEvents(this);
  table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table->setSelectionBehavior(QAbstractItemView::SelectItems);
  table->verticalHeader()->hide();
  // The header row is clicked to sort by its column (row 0 of the grid), not to select the
  // column: the view's own column selection on a header press is taken off.
  QObject::disconnect(table->horizontalHeader(), &QHeaderView::sectionPressed, table, nullptr);
  QObject::disconnect(table->horizontalHeader(), &QHeaderView::sectionEntered, table, nullptr);
  // Cells without their own size show in the table's font, so measuring uses it too.
  sAttributes attributes = Attributes();
  attributes.font.family = table->font().family().toStdU16String();
  if (table->font().pointSize() > 0) attributes.font.size = table->font().pointSize();
  SetAttributes(attributes);
  delegate_ = new cHighlightDelegate(this, table);
  table->setItemDelegate(delegate_);
  QObject* context = platform->Context();
  QObject::connect(table, &QTableWidget::cellClicked, context, [this](int row, int column) {
    CellClicked(column, row + 1, ShiftStateOf(QApplication::keyboardModifiers()));
  });
  QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, context,
                   [this](int column) { CellClicked(column, 0, ShiftStateOf(QApplication::keyboardModifiers())); });
  QObject::connect(table, &QTableWidget::itemChanged, context, [this](QTableWidgetItem* item) {
    if (programmatic_ || !table_) return;
    CellEditFinished(item->column(), item->row() + 1, item->text().toStdU16String());
  });
  QObject::connect(table, &QTableWidget::itemSelectionChanged, context, [this] {
    if (!programmatic_) ReportSelection();
  });
  UpdateDebugName();
}

cControlGrid::~cControlGrid() {
  if (table_ && delegate_) {
    table_->setItemDelegate(nullptr);
    delete delegate_;
  }
}

QTableWidgetItem* cControlGrid::ItemFor(i32 column, i32 row) {
  if (!table_ || !IsCell(column, row)) return nullptr;
  if (row == 0) {
    QTableWidgetItem* header = table_->horizontalHeaderItem(column);
    if (!header) {
      header = new QTableWidgetItem;
      table_->setHorizontalHeaderItem(column, header);
    }
    return header;
  }
  QTableWidgetItem* item = table_->item(row - 1, column);
  if (!item) {
    item = new QTableWidgetItem;
    table_->setItem(row - 1, column, item);
  }
  return item;
}

void cControlGrid::PresentCell(i32 column, i32 row) {
  cQuiet quiet(programmatic_);
  QTableWidgetItem* item = ItemFor(column, row);
  if (!item) return;
  item->setText(QString::fromStdU16String(Cell(column, row)));
  const u32 color = CellColor(column, row);
  item->setData(Qt::BackgroundRole, color ? QVariant(QBrush(QtColorOf(color))) : QVariant());
  QFont font = table_->font();
  if (CellFontSize(column, row) > 0) font.setPointSize(CellFontSize(column, row));
  item->setFont(font);
  if (row > 0) {
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    item->setFlags(IsReadOnly(column) ? base : base | Qt::ItemIsEditable);
    const bool number = ColumnType(column) == kColumnNumber;
    item->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    if (column == 0) item->setToolTip(IsRowMarked(row) ? QStringLiteral("Unsaved changes") : QString());
  }
}

void cControlGrid::PresentColumn(i32 column) {
  if (!table_ || column < 0 || column >= ColumnCount()) return;
  cQuiet quiet(programmatic_);
  table_->setColumnWidth(column, ColumnWidth(column));
  for (i32 r = 0; r < RowCount(); ++r) PresentCell(column, r);
}

void cControlGrid::PresentRow(i32 row) {
  if (!table_ || row < 0 || row >= RowCount()) return;
  cQuiet quiet(programmatic_);
  if (row == 0) {
    table_->horizontalHeader()->setFixedHeight(RowHeight(0));
    return;
  }
  table_->setRowHeight(row - 1, RowHeight(row));
  table_->setRowHidden(row - 1, IsRowHidden(row));
  // The mark lives in the first cell (its tooltip says what the bar means); a cell not made yet
  // gets it when it is presented.
  if (QTableWidgetItem* first = table_->item(row - 1, 0)) {
    first->setToolTip(IsRowMarked(row) ? QStringLiteral("Unsaved changes") : QString());
    table_->viewport()->update(table_->visualItemRect(first));
  }
}

void cControlGrid::PresentAll() {
  if (!table_) return;
  cQuiet quiet(programmatic_);
  table_->setColumnCount(ColumnCount());
  table_->setRowCount(std::max(0, RowCount() - 1));
  for (i32 c = 0; c < ColumnCount(); ++c) table_->setColumnWidth(c, ColumnWidth(c));
  for (i32 r = 0; r < RowCount(); ++r) {
    PresentRow(r);
    for (i32 c = 0; c < ColumnCount(); ++c) PresentCell(c, r);
  }
  PresentSelection();
  table_->viewport()->update();
}

// Appending a row one at a time (a photo at a time) must not present the whole grid again each time.
void cControlGrid::PresentRowCount(i32 previous) {
  if (!table_) return;
  if (table_->columnCount() != ColumnCount() || previous <= 0) {
    PresentAll();
    return;
  }
  cQuiet quiet(programmatic_);
  table_->setRowCount(std::max(0, RowCount() - 1));
  for (i32 r = previous; r < RowCount(); ++r) {
    PresentRow(r);
    for (i32 c = 0; c < ColumnCount(); ++c) PresentCell(c, r);
  }
  if (RowCount() < previous) PresentSelection();
  table_->viewport()->update();
}

i32 cControlGrid::EndEdit() {
  if (!table_) return rc::kFail;
  // The open editor is the visible widget on the viewport; the delegate's own signals commit it
  // and close it exactly as leaving the cell would.
  for (QWidget* editor : table_->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!editor->isVisible()) continue;
    QAbstractItemDelegate* delegate = table_->itemDelegate();
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return 0;
  }
  return rc::kFail;
}

void cControlGrid::PresentRowDeleted(i32 row) {
  if (!table_) return;
  if (table_->columnCount() != ColumnCount() || table_->rowCount() != RowCount()) {
    PresentAll();
    return;
  }
  // The table's selection model drops and shifts its selected cells itself, exactly as the grid
  // did: presenting the whole selection again for every deleted row is not needed.
  cQuiet quiet(programmatic_);
  table_->removeRow(row - 1);
}

void cControlGrid::PresentSelection() {
  if (!table_) return;
  cQuiet quiet(programmatic_);
  QItemSelectionModel* model = table_->selectionModel();
  model->clearSelection();
  for (i32 i = 0; i < SelectedCount(); ++i) {
    const sCellRef c = SelectedCell(i);
    if (c.row < 1) continue;
    const QModelIndex index = table_->model()->index(c.row - 1, c.column);
    const bool last = i == SelectedCount() - 1;
    model->setCurrentIndex(
        index, last ? QItemSelectionModel::Select | QItemSelectionModel::Current : QItemSelectionModel::NoUpdate);
    model->select(index, QItemSelectionModel::Select);
  }
}

void cControlGrid::PresentHighlight() {
  if (table_) table_->viewport()->update();
}

void cControlGrid::ReportSelection() {
  std::vector<sCellRef> cells;
  for (const QModelIndex& index : table_->selectionModel()->selectedIndexes())
    cells.push_back({index.column(), index.row() + 1});
  // Cells newly selected together join the order row by row.
  std::sort(cells.begin(), cells.end(),
            [](const sCellRef& a, const sCellRef& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
  // The current cell is the one the user reached last.
  const QModelIndex current = table_->currentIndex();
  if (current.isValid()) {
    const sCellRef last{current.column(), current.row() + 1};
    auto it = std::find(cells.begin(), cells.end(), last);
    if (it != cells.end()) std::rotate(it, it + 1, cells.end());
  }
  SelectionChanged(cells);
}

i32 cControlGrid::ScrollIntoView(i32 column, i32 row) {
  if (!table_ || !IsCell(column, row)) return rc::kInvalid;
  if (row == 0) return 0;  // the header row is always in view
  table_->scrollTo(table_->model()->index(row - 1, column));
  return 0;
}

i32 cControlGrid::CopyToClipboard() {
  if (SelectedCount() == 0) return rc::kNotFound;
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(SelectionText()));
  return 0;
}

i32 cControlGrid::PasteFromClipboard() { return PasteText(QGuiApplication::clipboard()->text().toStdU16String()); }
