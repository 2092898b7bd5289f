#pragma once
// cSearchReplaceDialog: the "Search/Replace" window beside the tag grid. It drives the grid's
// find-and-replace engine (cGridReplaceJpg) over the selected cells: "Search" highlights the next
// matching cell, "Replace" replaces in it (the one "Search" found, when it came right before),
// "Replace All" in every selected cell; a "File Name" or "File Path" cell renames or moves the
// photo's file. The replacement is built with a menu of patterns (year, month, day, counters);
// "Preview Replace" shows what a replace would do without changing anything. Changing the texts
// or an option, turning the preview off or selecting other cells starts the next action again at
// the first selected cell with the counter at 1. Every action is written to the debug log before
// it runs; a regular expression that does not compile or needs too many steps is reported to the
// user with the engine's reason. Earlier search texts are offered as completions.
// Made by the main window on the first "Replace/Find" and owned by it (Qt parent); closing only
// hides it. The engine is the window's and must outlive the dialog. UI thread only.
#include <QDialog>
#include <QStringList>
#include <string>
#include <vector>

#include "visual/ControlGridBase.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class cGridReplaceJpg;

class cSearchReplaceDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char16_t* kTitle = u"Search/Replace";
  static constexpr u32 kClassId = 0x401002;
  static constexpr const char16_t* kClassName = u"DlgSearchReplaceJpg";

  // `engine` may be null: every action then does nothing and answers 0x80000000.
  cSearchReplaceDialog(cGridReplaceJpg* engine, QWidget* parent);
  ~cSearchReplaceDialog() override;

  // Takes the changed marks of the texts, the options and the preview box; when anything changed
  // the engine starts again at the first selected cell with the counter at 1. Answers whether it did.
  bool CheckChanges();
  // The replace field's text followed by `text` (wherever its cursor is).
  void AppendToReplacement(const QString& text);
  void ShowPatternMenu();
  // The four check boxes go to the engine.
  void ApplyOptions();
  // The engine's preview log (when not empty) becomes the preview field's text; the field shows
  // while the preview box is checked.
  void ShowPreview();
  // One debug-log entry: the action, the texts, the options and the preview field's text.
  void LogAction(const std::u16string& action);
  // The line LogAction writes.
  std::u16string LogEntry(const std::u16string& action) const;

  i32 OnSearch();
  i32 OnReplace();
  i32 OnReplaceAll();
  i32 OnRegexChanged();
  i32 OnWholeWordChanged();
  i32 OnCaseChanged();
  i32 OnPreviewChanged();
  // "Cancel": the highlight goes, the window hides.
  void OnCancel();

  QMenu* PatternMenu() const { return pattern_menu_; }
  // Earlier search texts, newest first.
  QStringList History() const;

 protected:
  void reject() override;

 private:
  // LogAction; the match a "Search" left is forgotten (so "Replace" works on its cell); then the
  // changes and options as for every action.
  void BeginAction(const std::u16string& action);
  // Another selection than at the last action starts the engine again at its first cell.
  void FollowSelection();
  // Tells the user why a regular expression could not run; true when there was such a reason.
  bool ReportRegexFailure(i32 result);
  void Remember(const QString& searchText);
  QCheckBox* AddCheck(const char* name, const QString& text);

  cGridReplaceJpg* engine_;
  QMenu* pattern_menu_ = nullptr;  // owned by the dialog (Qt parent)
  bool options_changed_ = false;
  bool after_search_ = false;
  bool preview_was_on_ = false;
  bool wrap_prompt_ = true;
  bool find_changed_ = false;
  bool replace_changed_ = false;
  std::vector<cControlGridBase::sCellRef> last_selection_;
  QStringListModel* history_ = nullptr;  // owned by the completer's parent (the dialog)

  QPushButton* button_search_ = nullptr;
  QPushButton* button_replace_ = nullptr;
  QPushButton* button_replace_all_ = nullptr;
  QPushButton* button_pattern_ = nullptr;
  QPushButton* button_cancel_ = nullptr;
  QCheckBox* check_regex_ = nullptr;
  QCheckBox* check_whole_word_ = nullptr;
  QCheckBox* check_case_ = nullptr;
  QCheckBox* check_preview_ = nullptr;
  QLineEdit* edit_find_ = nullptr;
  QLineEdit* edit_replace_ = nullptr;
  QPlainTextEdit* preview_ = nullptr;
};
