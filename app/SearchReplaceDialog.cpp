#include "app/SearchReplaceDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/MessageTarget.h"
#include "foundation/Modules.h"
#include "grid/view/GridReplaceJpg.h"
#include "grid/view/TagGrid.h"

GB_MODULE(SearchReplaceDialog)

namespace {

constexpr int kClientWidth = 603;
constexpr int kClientHeight = 256;
constexpr int kButtonColumnWidth = 100;
constexpr int kFieldWidth = 353;
constexpr int kFieldHeight = 22;
constexpr int kTitleFontSize = 20;
// Earlier search texts offered as completions.
constexpr int kHistorySize = 20;

struct sPattern {
  const char* object_name;
  const char* text;
  const char* pattern;
};
constexpr sPattern kPatterns[] = {
    {"Pattern2DigitYear", "2-digit year", "%y"},
    {"Pattern4DigitYear", "4-digit year", "%Y"},
    {"PatternMonth", "month", "%m"},
    {"PatternDay", "day", "%d"},
    {"PatternIndex", "index", "%1"},
    {"Pattern2DigitIndex", "2-digit index", "%2"},
};

std::u16string Flag(const QCheckBox* box) { return box->isChecked() ? u"1" : u"0"; }

}  // namespace

cSearchReplaceDialog::cSearchReplaceDialog(cGridReplaceJpg* engine, QWidget* parent)
    : QDialog(parent, Qt::Tool), engine_(engine) {
  setObjectName(QStringLiteral("FormSearchReplacePct"));
  setWindowTitle(QString::fromStdU16String(kTitle));
  // Beside the grid while the user works there: no modality, above the main window.
  setModal(false);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);

  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  outer->addLayout(left, 1);

  auto* title = new QLabel(QStringLiteral("Selected Cell Search or Replace"));
  title->setObjectName(QStringLiteral("LabelTitle"));
  QFont font = title->font();
  font.setPointSize(kTitleFontSize);
  title->setFont(font);
  left->addWidget(title);

  auto* fields = new QGridLayout;
  left->addLayout(fields);
  fields->addWidget(new QLabel(QStringLiteral("Search:")), 0, 0);
  edit_find_ = new QLineEdit;
  edit_find_->setObjectName(QStringLiteral("EditFind"));
  edit_find_->setToolTip(QStringLiteral("Search text for this"));
  edit_find_->setPlaceholderText(QStringLiteral("Search text for this"));
  edit_find_->setMinimumSize(kFieldWidth, kFieldHeight);
  fields->addWidget(edit_find_, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Replace")), 1, 0);
  edit_replace_ = new QLineEdit;
  edit_replace_->setObjectName(QStringLiteral("EditReplace"));
  edit_replace_->setMinimumSize(kFieldWidth, kFieldHeight);
  fields->addWidget(edit_replace_, 1, 1);
  button_pattern_ = new QPushButton(QStringLiteral("%"));
  button_pattern_->setObjectName(QStringLiteral("ButtonPattern"));
  button_pattern_->setToolTip(QStringLiteral("Insert a pattern: year, month, day or a counter"));
  button_pattern_->setFixedSize(kFieldHeight, kFieldHeight);
  fields->addWidget(button_pattern_, 1, 2);

  auto* lower = new QHBoxLayout;
  left->addLayout(lower, 1);
  auto* checks = new QVBoxLayout;
  lower->addLayout(checks);
  check_whole_word_ = AddCheck("CheckBoxWholeWord", QStringLiteral("whole word only"));
  check_case_ = AddCheck("CheckBoxCase", QStringLiteral("case-sensitive"));
  check_regex_ = AddCheck("CheckBoxRegex", QStringLiteral("regular expression"));
  check_preview_ = AddCheck("CheckBoxPreview", QStringLiteral("Preview Replace"));
  for (QCheckBox* box : {check_whole_word_, check_case_, check_regex_, check_preview_}) checks->addWidget(box);
  checks->addStretch(1);
  preview_ = new QPlainTextEdit;
  preview_->setObjectName(QStringLiteral("MemoPreview"));
  preview_->setReadOnly(true);
  preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
  preview_->hide();
  lower->addWidget(preview_, 1);

  auto* buttons = new QVBoxLayout;
  outer->addLayout(buttons);
  auto addButton = [&](const char* name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedWidth(kButtonColumnWidth);
    button->setAutoDefault(false);
    buttons->addWidget(button);
    return button;
  };
  button_search_ = addButton("ButtonSearch", QStringLiteral("Search"));
  button_replace_ = addButton("ButtonReplace", QStringLiteral("Replace"));
  button_replace_all_ = addButton("ButtonReplaceAll", QStringLiteral("Replace All"));
  buttons->addStretch(1);
  button_cancel_ = addButton("ButtonCancel", QStringLiteral("Cancel"));

  pattern_menu_ = new QMenu(this);
  pattern_menu_->setObjectName(QStringLiteral("PatternMenu"));
  for (const sPattern& p : kPatterns) {
    QAction* item = pattern_menu_->addAction(QString::fromUtf8(p.text));
    item->setObjectName(QString::fromLatin1(p.object_name));
    const QString pattern = QString::fromLatin1(p.pattern);
    connect(item, &QAction::triggered, this, [this, pattern] { AppendToReplacement(pattern); });
  }

  history_ = new QStringListModel(this);
  auto* completer = new QCompleter(history_, this);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  edit_find_->setCompleter(completer);

  connect(button_pattern_, &QPushButton::clicked, this, &cSearchReplaceDialog::ShowPatternMenu);
  connect(button_search_, &QPushButton::clicked, this, [this] { (void)OnSearch(); });
  connect(button_replace_, &QPushButton::clicked, this, [this] { (void)OnReplace(); });
  connect(button_replace_all_, &QPushButton::clicked, this, [this] { (void)OnReplaceAll(); });
  connect(button_cancel_, &QPushButton::clicked, this, &cSearchReplaceDialog::OnCancel);
  connect(check_regex_, &QCheckBox::toggled, this, [this] { (void)OnRegexChanged(); });
  connect(check_whole_word_, &QCheckBox::toggled, this, [this] { (void)OnWholeWordChanged(); });
  connect(check_case_, &QCheckBox::toggled, this, [this] { (void)OnCaseChanged(); });
  connect(check_preview_, &QCheckBox::toggled, this, [this] { (void)OnPreviewChanged(); });
  connect(edit_find_, &QLineEdit::textChanged, this, [this] { find_changed_ = true; });
  connect(edit_replace_, &QLineEdit::textChanged, this, [this] { replace_changed_ = true; });

  resize(kClientWidth, kClientHeight);
}

cSearchReplaceDialog::~cSearchReplaceDialog() = default;

QCheckBox* cSearchReplaceDialog::AddCheck(const char* name, const QString& text) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

bool cSearchReplaceDialog::CheckChanges() {
  if (find_changed_ || replace_changed_) options_changed_ = true;
  find_changed_ = replace_changed_ = false;
  if (check_preview_->isChecked()) {
    preview_was_on_ = true;
  } else if (preview_was_on_) {
    preview_was_on_ = false;
    options_changed_ = true;
  }
  const bool changed = options_changed_;
  options_changed_ = false;
  if (changed && engine_ != nullptr) {
    (void)engine_->Rewind();
    engine_->ResetCounter();
  }
  return changed;
}

void cSearchReplaceDialog::AppendToReplacement(const QString& text) {
  edit_replace_->setText(edit_replace_->text() + text);
}

void cSearchReplaceDialog::ShowPatternMenu() {
  pattern_menu_->popup(button_pattern_->mapToGlobal(QPoint(0, button_pattern_->height())));
}

void cSearchReplaceDialog::ApplyOptions() {
  if (engine_ == nullptr) return;
  (void)engine_->SetRegex(check_regex_->isChecked());
  (void)engine_->SetWholeWord(check_whole_word_->isChecked());
  (void)engine_->SetMatchCase(check_case_->isChecked());
  (void)engine_->SetPreview(check_preview_->isChecked());
}

void cSearchReplaceDialog::ShowPreview() {
  if (engine_ != nullptr && check_preview_->isChecked()) {
    std::u16string log;
    if (engine_->GetLog(log) > 0) {
      // Only the lines of the last action.
      preview_->setPlainText(QString::fromStdU16String(log));
      engine_->ClearLog();
    }
  }
  preview_->setVisible(check_preview_->isChecked());
  preview_->setReadOnly(true);
}

std::u16string cSearchReplaceDialog::LogEntry(const std::u16string& action) const {
  return action + u": " + edit_find_->text().toStdU16String() + u"=>" + edit_replace_->text().toStdU16String() +
         u", RegEx:" + Flag(check_regex_) + u", case:" + Flag(check_case_) + u", word:" + Flag(check_whole_word_) +
         u"\npreview:" + preview_->toPlainText().toStdU16String();
}

void cSearchReplaceDialog::LogAction(const std::u16string& action) { DebugLog().WriteLine(LogEntry(action)); }

void cSearchReplaceDialog::FollowSelection() {
  if (engine_ == nullptr) return;
  const cControlGridBase& grid = engine_->Grid().Grid();
  std::vector<cControlGridBase::sCellRef> now;
  for (i32 i = 0; i < grid.SelectedCount(); ++i) now.push_back(grid.SelectedCell(i));
  if (now == last_selection_) return;
  last_selection_ = std::move(now);
  // The grid resets the engine on clicks and keys; a selection dragged with the mouse or made by
  // the program reaches it only here.
  (void)engine_->ResetRange();
}

void cSearchReplaceDialog::BeginAction(const std::u16string& action) {
  LogAction(action);
  if (after_search_) {
    engine_->ClearMatch();
    after_search_ = false;
  }
  FollowSelection();
  (void)CheckChanges();
  ApplyOptions();
}

bool cSearchReplaceDialog::ReportRegexFailure(i32 result) {
  if (engine_ == nullptr || result >= 0 || engine_->ErrorText().empty()) return false;
  if (cMessageTarget* target = ErrorReporter().RootVisible()) (void)target->ShowMessage(kTitle, engine_->ErrorText());
  return true;
}

void cSearchReplaceDialog::Remember(const QString& searchText) {
  if (searchText.isEmpty()) return;
  QStringList list = history_->stringList();
  list.removeAll(searchText);
  list.prepend(searchText);
  while (list.size() > kHistorySize) list.removeLast();
  history_->setStringList(list);
}

QStringList cSearchReplaceDialog::History() const { return history_->stringList(); }

i32 cSearchReplaceDialog::OnSearch() {
  after_search_ = true;
  if (engine_ == nullptr) return rc::kFail;
  LogAction(u"find");
  FollowSelection();
  (void)CheckChanges();
  ApplyOptions();
  Remember(edit_find_->text());
  engine_->SetWrapPrompt(wrap_prompt_);
  const i32 r = engine_->FindNext(edit_find_->text().toStdU16String());
  (void)ReportRegexFailure(r);
  return r;
}

i32 cSearchReplaceDialog::OnReplace() {
  if (engine_ == nullptr) return rc::kFail;
  BeginAction(u"replace");
  Remember(edit_find_->text());
  engine_->SetSearchText(edit_find_->text().toStdU16String());
  engine_->SetWrapPrompt(wrap_prompt_);
  const i32 r = engine_->ReplaceNext(edit_replace_->text().toStdU16String());
  (void)ReportRegexFailure(r);
  ShowPreview();
  return r;
}

i32 cSearchReplaceDialog::OnReplaceAll() {
  if (engine_ == nullptr) return rc::kFail;
  BeginAction(u"ReplaceAll");
  Remember(edit_find_->text());
  engine_->SetSearchText(edit_find_->text().toStdU16String());
  engine_->SetWrapPrompt(wrap_prompt_);
  const i32 r = engine_->ReplaceAllItems(edit_replace_->text().toStdU16String());
  (void)ReportRegexFailure(r);
  ShowPreview();
  (void)engine_->Rewind();
  engine_->ResetCounter();
  return r;
}

i32 cSearchReplaceDialog::OnRegexChanged() {
  options_changed_ = true;
  return engine_ != nullptr ? engine_->SetRegex(check_regex_->isChecked()) : rc::kFail;
}

i32 cSearchReplaceDialog::OnWholeWordChanged() {
  options_changed_ = true;
  return engine_ != nullptr ? engine_->SetWholeWord(check_whole_word_->isChecked()) : rc::kFail;
}

i32 cSearchReplaceDialog::OnCaseChanged() {
  options_changed_ = true;
  return engine_ != nullptr ? engine_->SetMatchCase(check_case_->isChecked()) : rc::kFail;
}

i32 cSearchReplaceDialog::OnPreviewChanged() {
  preview_->setVisible(check_preview_->isChecked());
  return engine_ != nullptr ? engine_->SetPreview(check_preview_->isChecked()) : rc::kFail;
}

void cSearchReplaceDialog::OnCancel() {
  if (engine_ != nullptr) (void)engine_->ClearHighlight();
  hide();
}

void cSearchReplaceDialog::reject() { OnCancel(); }
