/*
 * Binds the Quest tab's grid, memo and summary label to a cAdventureQuest. The constructor finds
 * the widgets by name, sets up the four columns, connects their signals and registers
 * OnRowsChanged as the quest's rows hook, so that RebuildRows refills the grid when the quest
 * reports changed tasks. User actions go from the slots (CellClicked, CellChanged,
 * CurrentCellChanged, MemoChanged) and the command methods into the quest, and the widgets are
 * then redrawn from the quest through ShowTask, ShowCurrentTask and ShowSummary. The shared flag
 * filling_ marks the binding's own writes, so the change signals those writes raise are not sent
 * back to the quest as edits.
 */
#include "app/QuestTab.h"

#include <QEvent>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QTableWidget>
#include <QTextEdit>
#include <algorithm>

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "foundation/RetCode.h"
#include "quest/AdventureQuest.h"

namespace {

// "Pictures|*.jpg;*.png;…": every format the image reader of this build can load.
std::u16string PictureFilter() {
  // Each format name the reader reports becomes a "*.name" pattern, joined with ';' after the
  // "Pictures|" label in the reader's order, so formats png and jpg give "Pictures|*.png;*.jpg".
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns.push_back(QStringLiteral("*.") + QString::fromLatin1(format));
  return (QStringLiteral("Pictures|") + patterns.join(u';')).toStdU16String();
}

}  // namespace

cQuestTab::cQuestTab(QWidget* form, cAdventureQuest& quest) : quest_(quest) {
  grid_ = form->findChild<QTableWidget*>(QStringLiteral("GridQuest"));
  memo_ = form->findChild<QTextEdit*>(QStringLiteral("MemoTaskNotes"));
  summary_ = form->findChild<QLabel*>(QStringLiteral("TextQuestSummary"));
  grid_->setColumnCount(4);
  grid_->setHorizontalHeaderLabels(
      {QStringLiteral("Index"), QStringLiteral("OK"), QStringLiteral("Score"), QStringLiteral("Quest")});
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setColumnWidth(kColumnIndex, 50);
  grid_->setColumnWidth(kColumnOk, 40);
  grid_->setColumnWidth(kColumnScore, 60);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->installEventFilter(this);
  connect(grid_, &QTableWidget::cellClicked, this, &cQuestTab::CellClicked);
  connect(grid_, &QTableWidget::cellChanged, this, &cQuestTab::CellChanged);
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { CurrentCellChanged(row); });
  connect(memo_, &QTextEdit::textChanged, this, &cQuestTab::MemoChanged);
  // The hook is a static function with this object as its context pointer; the destructor clears
  // it so the quest is left with no pointer to a destroyed tab.
  quest_.SetRowsHook(&cQuestTab::OnRowsChanged, this);
  RebuildRows();
  // The summary keeps its first words until there is something to count.
  if (quest_.TaskCount() == 0) summary_->setText(QStringLiteral("Total Points: 0 of 0"));
}

cQuestTab::~cQuestTab() { quest_.ClearRowsHook(); }

void cQuestTab::OnRowsChanged(void* context) { static_cast<cQuestTab*>(context)->RebuildRows(); }

// filling_ stays set across the whole refill, so the cellChanged signals raised by setRowCount and
// by the item writes are ignored by CellChanged; ShowCurrentTask then runs with it cleared and
// sets its own guard.
void cQuestTab::RebuildRows() {
  filling_ = true;
  grid_->setRowCount(quest_.TaskCount());
  for (i32 i = 0; i < quest_.TaskCount(); ++i) {
    grid_->setRowHeight(i, kRowHeight);
    ShowTask(i);
  }
  filling_ = false;
  ResizeColumns();
  ShowCurrentTask();
}

void cQuestTab::ResizeColumns() {
  const int others =
      grid_->columnWidth(kColumnIndex) + grid_->columnWidth(kColumnOk) + grid_->columnWidth(kColumnScore);
  // With the fixed widths 50, 40 and 60, a 400-pixel viewport leaves 400 - 150 - 3 = 247 pixels
  // for Quest; a 200-pixel viewport would give 47, so the floor of 80 applies.
  grid_->setColumnWidth(kColumnQuest, std::max(80, grid_->viewport()->width() - others - 3));
}

void cQuestTab::ShowTask(i32 index) {
  const cAdventureQuestTask* task = quest_.Task(index);
  if (task == nullptr) return;
  // The previous value is restored rather than cleared, because RebuildRows calls this with
  // filling_ already set and needs it kept set for the remaining rows.
  const bool wasFilling = filling_;
  filling_ = true;
  auto cell = [&](int column, const QString& text, bool editable) {
    QTableWidgetItem* item = grid_->item(index, column);
    if (item == nullptr) {
      item = new QTableWidgetItem;
      grid_->setItem(index, column, item);
    }
    item->setText(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
  };
  const bool editable = quest_.EditsAllowed();
  cell(kColumnIndex, QString::number(index + 1), false)->setTextAlignment(Qt::AlignCenter);
  // The check box is toggled by a click anywhere in its cell (CellClicked), not by Qt's own.
  QTableWidgetItem* ok = cell(kColumnOk, QString(), false);
  ok->setData(Qt::CheckStateRole, task->Found() ? Qt::Checked : Qt::Unchecked);
  // A task without a score shows an empty cell.
  cell(kColumnScore, task->HasScore() ? QString::number(task->Points()) : QString(), editable)
      ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cell(kColumnQuest, QString::fromStdU16String(task->Title()), editable);
  filling_ = wasFilling;
}

void cQuestTab::ShowCurrentTask() {
  const bool wasFilling = filling_;
  filling_ = true;
  const i32 current = quest_.CurrentIndex();
  if (current != cAdventureQuest::kNone && grid_->currentRow() != current) {
    grid_->setCurrentCell(current, grid_->currentColumn() < 0 ? kColumnQuest : grid_->currentColumn());
    if (QTableWidgetItem* item = grid_->item(current, kColumnQuest)) grid_->scrollToItem(item);
  }
  const QString memo = QString::fromStdU16String(quest_.MemoText());
  if (memo_->toPlainText() != memo) memo_->setPlainText(memo);
  memo_->setReadOnly(current == cAdventureQuest::kNone);
  filling_ = wasFilling;
  ShowSummary();
}

void cQuestTab::ShowSummary() { summary_->setText(QString::fromStdU16String(quest_.SummaryText())); }

void cQuestTab::CurrentCellChanged(int row) {
  // Ignores the binding's own selection moves, a cleared selection (row -1) and a row already
  // current, so setCurrentCell in ShowCurrentTask does not loop back into GoToTask.
  if (filling_ || row < 0 || row == quest_.CurrentIndex()) return;
  if (quest_.GoToTask(row) >= 0) ShowCurrentTask();
}

void cQuestTab::CellClicked(int row, int column) {
  if (quest_.GoToTask(row) < 0) return;
  if (column == kColumnOk) {
    (void)quest_.SetFound(row, !quest_.Task(row)->Found());
    ShowTask(row);
  }
  ShowCurrentTask();
}

void cQuestTab::CellChanged(int row, int column) {
  if (filling_) return;
  QTableWidgetItem* item = grid_->item(row, column);
  if (item == nullptr) return;
  // The Score text is trimmed before EditScore, while the title goes to EditTitle untrimmed; any
  // other column leaves taken at kFail, so that cell is redrawn from the task.
  const std::u16string text = item->text().trimmed().toStdU16String();
  i32 taken = rc::kFail;
  if (column == kColumnScore)
    taken = quest_.EditScore(row, text);
  else if (column == kColumnQuest)
    taken = quest_.EditTitle(row, item->text().toStdU16String());
  // A refused entry: the cell shows the task's value again.
  if (taken < 0) ShowTask(row);
  ShowSummary();
}

void cQuestTab::MemoChanged() {
  // Text written by ShowCurrentTask raises textChanged too; filling_ keeps it from being stored
  // back as an edit.
  if (filling_) return;
  (void)quest_.EditMemo(memo_->toPlainText().toStdU16String());
}

void cQuestTab::AddTask() {
  (void)quest_.AddTask();
  if (QTableWidgetItem* item = grid_->item(quest_.CurrentIndex(), kColumnQuest)) {
    grid_->setCurrentItem(item);
    grid_->setFocus();
  }
}

// The grid is not touched here; its rows change only if the quest calls the rows hook.
void cQuestTab::DeleteCurrentTask() { (void)quest_.DeleteCurrentTask(); }

void cQuestTab::ClearTasks() {
  quest_.ClearTasks();
  memo_->clear();
}

void cQuestTab::ChoosePhoto() {
  if (quest_.Current() == nullptr) return;
  std::u16string path = FileStorage().CurrentFolder();
  // A cancelled chooser leaves the task as it was: clearing its picture takes choosing nothing
  // on purpose, which the chooser cannot say.
  if (FileStorage().ChooseOpenFile(u"Choose a picture", PictureFilter(), path) < 0 || path.empty()) return;
  // Only a picture the quest accepts is logged, has its folder kept as the current folder, and
  // gets its row and the memo redrawn.
  if (quest_.ChoosePicture(path) < 0) return;
  (void)DebugLog().WriteLine(u"Quest picture: " + ShownPath(path));
  (void)FileStorage().SetCurrentFolder(path);
  ShowTask(quest_.CurrentIndex());
  ShowCurrentTask();
}

bool cQuestTab::eventFilter(QObject* watched, QEvent* event) {
  // The base filter's answer is returned, so the resize still reaches the grid.
  if (watched == grid_ && event->type() == QEvent::Resize) ResizeColumns();
  return QObject::eventFilter(watched, event);
}
