#pragma once
// The Quest tab: shows the window's adventure quest in "GridQuest" (columns Index, OK, Score,
// Quest; one row per task), the current task's notes or description in "MemoTaskNotes" and the
// score in "TextQuestSummary", and hands the user's edits, clicks and the Quest commands ("New
// Task", "Remove Task", "Choose Photo" and the Quest menu) to the quest. The quest is the window's
// (cTopForm::Quest()); this binding only looks at it and follows it when its tasks change from
// elsewhere (an album read). The widgets are the window's. UI thread only.
#include <QObject>

#include "foundation/BaseDefs.h"

class QLabel;
class QTableWidget;
class QTextEdit;
class QWidget;
class cAdventureQuest;

class cQuestTab : public QObject {
  Q_OBJECT

 public:
  static constexpr int kColumnIndex = 0;
  static constexpr int kColumnOk = 1;
  static constexpr int kColumnScore = 2;
  static constexpr int kColumnQuest = 3;
  static constexpr int kRowHeight = 36;

  // Finds its widgets by name under `form`.
  cQuestTab(QWidget* form, cAdventureQuest& quest);
  ~cQuestTab() override;

  // Lists every task again, then shows the current one.
  void RebuildRows();
  // The "Quest" column takes the width the other three leave.
  void ResizeColumns();

  void AddTask();
  void DeleteCurrentTask();
  void ClearTasks();
  // The file chooser "Choose a picture"; its answer (empty when cancelled) goes to the current
  // task, and its folder becomes the current folder.
  void ChoosePhoto();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static void OnRowsChanged(void* context);
  // Fills row `index` from its task.
  void ShowTask(i32 index);
  // The current task's row selected, the memo and the summary in step.
  void ShowCurrentTask();
  void ShowSummary();
  void CellClicked(int row, int column);
  void CellChanged(int row, int column);
  void MemoChanged();
  void CurrentCellChanged(int row);

  cAdventureQuest& quest_;
  QTableWidget* grid_ = nullptr;
  QTextEdit* memo_ = nullptr;
  QLabel* summary_ = nullptr;
  // Set while the binding itself writes into the widgets, whose change signals are then not edits.
  bool filling_ = false;
};
