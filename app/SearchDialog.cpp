/*
 * Builds the Sieve dialog in code as one grid of rows (find text, text options, search targets,
 * GPS, date range, hour tolerance, buttons) and keeps the user's choices in its members between
 * runs. Run shows it modally through a cForm and logs LogRecord on OK; FillCriteria checks the
 * entries and copies them into a cImgCompare. The date range and the GPS area are not read back
 * from their labels: ChooseDate and SetGps store them in from_, to_, dates_set_, centre_ and
 * radius_, the labels only show them, so ClearAll resets both.
 */
#include "app/SearchDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <cmath>

#include "app/SelectDate.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "markup/MarkupTag.h"
#include "scan/ImgCompare.h"
#include "visual/DialogResult.h"
#include "visual/qt/Form.h"

GB_MODULE(SearchDialog)

namespace {

constexpr const char16_t* kTitle = u"Sieve";

std::u16string Text(const QLabel* label) { return label->text().toStdU16String(); }

std::u16string ShownDay(const cDateTime& day) {
  std::u16string out;
  (void)Format(day, u"%D", out);
  return out;
}

}  // namespace

cSearchDialog::cSearchDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SearchDialog"));
  setWindowTitle(QString::fromStdU16String(kTitle));
  auto* grid = new QGridLayout(this);
  int row = 0;

  grid->addWidget(new QLabel(QStringLiteral("Find Text:")), row, 0);
  search_text_ = new QLineEdit;
  search_text_->setObjectName(QStringLiteral("SearchText"));
  grid->addWidget(search_text_, row++, 1, 1, 3);

  // AddCheck only creates and names each box; its place comes from the addWidget calls that
  // follow, which also make the dialog its parent.
  case_sensitive_ = AddCheck("CaseSensitive", QStringLiteral("Case Sensitive"));
  whole_word_ = AddCheck("WholeWord", QStringLiteral("Whole Word"));
  regular_expressions_ = AddCheck("RegularExpressions", QStringLiteral("Regular Expression"));
  grid->addWidget(case_sensitive_, row, 1);
  grid->addWidget(whole_word_, row, 2);
  grid->addWidget(regular_expressions_, row++, 3);
  connect(regular_expressions_, &QCheckBox::toggled, this, &cSearchDialog::RegularExpressionToggled);

  search_categories_ = AddCheck("SearchCategories", QStringLiteral("Search Tags"));
  search_narrative_ = AddCheck("SearchNarrative", QStringLiteral("Search Text"));
  check_filename_ = AddCheck("CheckBoxFilename", QStringLiteral("Search Filenames"));
  grid->addWidget(search_categories_, row, 1);
  grid->addWidget(search_narrative_, row, 2);
  grid->addWidget(check_filename_, row++, 3);

  button_gps_ = new QPushButton(QStringLiteral("GPS Position"));
  button_gps_->setObjectName(QStringLiteral("ButtonGps"));
  // The location is chosen on a map, which the window hands in (SetLocationChooser).
  button_gps_->setEnabled(false);
  text_gps_pos_ = new QLabel;
  text_gps_pos_->setObjectName(QStringLiteral("TextGpsPos"));
  text_gps_radius_ = new QLabel;
  text_gps_radius_->setObjectName(QStringLiteral("TextGpsRadius"));
  grid->addWidget(button_gps_, row, 0);
  grid->addWidget(text_gps_pos_, row, 1, 1, 2);
  grid->addWidget(text_gps_radius_, row++, 3);

  button_date_ = new QPushButton(QStringLiteral("Date"));
  button_date_->setObjectName(QStringLiteral("ButtonDate"));
  text_date_ = new QLabel;
  text_date_->setObjectName(QStringLiteral("TextDate"));
  date_exif_ = AddCheck("DateExifCheckBox", QStringLiteral("Date Taken"));
  date_file_ = AddCheck("DateFileCheckBox", QStringLiteral("File Date"));
  grid->addWidget(button_date_, row, 0);
  grid->addWidget(text_date_, row, 1);
  grid->addWidget(date_exif_, row, 2);
  grid->addWidget(date_file_, row++, 3);
  connect(button_date_, &QPushButton::clicked, this, &cSearchDialog::ChooseDate);
  connect(button_gps_, &QPushButton::clicked, this, &cSearchDialog::ChooseLocation);

  auto* within = new QHBoxLayout;
  within->addWidget(new QLabel(QStringLiteral("Include pictures within")));
  date_within_ = new QLineEdit;
  date_within_->setObjectName(QStringLiteral("DateWithinEdit"));
  within->addWidget(date_within_);
  within->addWidget(new QLabel(QStringLiteral(" hours of")));
  grid->addLayout(within, row, 0, 1, 2);
  date_within_exif_ = AddCheck("DateWithinExifCheckBox", QStringLiteral("Date Taken"));
  date_within_file_ = AddCheck("DateWithinFileCheckBox", QStringLiteral("File Date"));
  grid->addWidget(date_within_exif_, row, 2);
  grid->addWidget(date_within_file_, row++, 3);

  auto* clear = new QPushButton(QStringLiteral("Clear"));
  clear->setObjectName(QStringLiteral("ButtonClear"));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("BtnOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("BtnCancel"));
  grid->addWidget(clear, row, 0);
  grid->addWidget(ok, row, 2);
  grid->addWidget(cancel, row, 3);
  connect(clear, &QPushButton::clicked, this, &cSearchDialog::ClearAll);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  date_dialog_ = new cSelectDate(this);
  // The cForm is made over this dialog and runs it modally in Run; the date dialog is a Qt child
  // of this dialog, so only the form is held by unique_ptr.
  form_ = std::make_unique<cForm>(nullptr, this);
  search_text_->setFocus();
}

cSearchDialog::~cSearchDialog() = default;

QCheckBox* cSearchDialog::AddCheck(const char* name, const QString& text) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

void cSearchDialog::RegularExpressionToggled(bool on) {
  // A pattern carries its own case and word rules.
  if (on) {
    // Unchecking before disabling means that with Regular Expression ticked, FillCriteria and the
    // log record see both the case and whole-word flags off.
    case_sensitive_->setChecked(false);
    whole_word_->setChecked(false);
  }
  case_sensitive_->setEnabled(!on);
  whole_word_->setEnabled(!on);
}

void cSearchDialog::SetToleranceEnabled(bool on) {
  date_within_->setEnabled(on);
  date_within_exif_->setEnabled(on);
  date_within_file_->setEnabled(on);
}

int cSearchDialog::Run() {
  search_text_->setFocus();
  const int result = form_->ShowModal();
  if (result == dlg::kOk) DebugLog().WriteLine(LogRecord());
  return result;
}

void cSearchDialog::ChooseDate() {
  if (date_dialog_->Run() == dlg::kOk) {
    from_ = date_dialog_->FromDate();
    to_ = date_dialog_->ToDate();
    // dates_set_ is what FillCriteria checks before a date box may be used; a cancelled date
    // dialog leaves the earlier range and its text as they were.
    dates_set_ = true;
    text_date_->setText(QString::fromStdU16String(ShownDay(from_) + u" - " + ShownDay(to_)));
  }
  search_text_->setFocus();
}

void cSearchDialog::SetLocationChooser(tLocationChooser chooser) {
  choose_location_ = std::move(chooser);
  button_gps_->setEnabled(static_cast<bool>(choose_location_));
}

void cSearchDialog::ChooseLocation() {
  cCoordinate centre;
  double radius = 0.0;
  // An area is kept only if the chooser returns true with a valid centre and a positive radius;
  // anything else leaves the earlier GPS criterion.
  if (choose_location_ && choose_location_(centre, radius) && centre.IsValid() && radius > 0.0) SetGps(centre, radius);
  search_text_->setFocus();
}

void cSearchDialog::SetGps(const cCoordinate& centre, double radiusMiles) {
  centre_ = centre;
  radius_ = radiusMiles;
  // For example, latitude 51.5 and longitude -0.12 show as "51.500000, -0.120000", and a radius of
  // 2 miles as "2.0 miles".
  text_gps_pos_->setText(QString::asprintf("%.6f, %.6f", centre.LatitudeDegrees(), centre.LongitudeDegrees()));
  text_gps_radius_->setText(QString::asprintf("%.1f", radiusMiles) + QStringLiteral(" miles"));
}

void cSearchDialog::ClearAll() {
  // findChildren reaches every check box, the tolerance ones included, whatever their enabled
  // state.
  for (QCheckBox* box : findChildren<QCheckBox*>()) box->setChecked(false);
  search_text_->clear();
  text_gps_pos_->clear();
  text_gps_radius_->clear();
  text_date_->clear();
  date_within_->clear();
  // The range goes with its text: a date box ticked later must not use a range no longer shown.
  dates_set_ = false;
  radius_ = 0.0;
  centre_ = cCoordinate();
  search_text_->setFocus();
}

std::u16string cSearchDialog::LogRecord() const {
  cMarkupTag record(u"Sieve");
  cMarkupTag* text = record.Append(new cMarkupTag(u"text"));
  text->SetText(search_text_->text().toStdU16String());
  const struct {
    const char16_t* key;
    const QCheckBox* box;
  } kTextFlags[] = {{u"case", case_sensitive_},    {u"word", whole_word_},       {u"RegEx", regular_expressions_},
                    {u"tags", search_categories_}, {u"text", search_narrative_}, {u"file", check_filename_}};
  // Each flag becomes a 0 or 1 attribute on the text element; "text" names both that element and
  // the Search Text flag's attribute.
  for (const auto& flag : kTextFlags) (void)text->SetAttribute(flag.key, flag.box->isChecked() ? 1 : 0);
  cMarkupTag* gps = record.Append(new cMarkupTag(u"gps"));
  // The gps and date elements take the labels' shown text, so the record carries what the user
  // saw, such as "2.0 miles", not the stored numbers.
  gps->SetText(Text(text_gps_pos_));
  (void)gps->SetAttribute(u"radius", Text(text_gps_radius_));
  cMarkupTag* date = record.Append(new cMarkupTag(u"date"));
  date->SetText(Text(text_date_));
  (void)date->SetAttribute(u"taken", date_exif_->isChecked() ? 1 : 0);
  (void)date->SetAttribute(u"file", date_file_->isChecked() ? 1 : 0);
  std::u16string out;
  (void)record.WriteToString(out, 0, false, 0);
  return out;
}

i32 cSearchDialog::FillCriteria(cImgCompare& criteria) {
  // A refused text criterion ends the fill at once, and none of the later criteria are set.
  if (criteria.SetTextCriteria(search_text_->text().toStdU16String(), case_sensitive_->isChecked(),
                               regular_expressions_->isChecked(), whole_word_->isChecked()) < 0)
    return rc::kInvalid;  // the pattern's error has been shown
  criteria.SetTextTargets(search_narrative_->isChecked(), search_categories_->isChecked(),
                          check_filename_->isChecked());

  // A ticked date box with no range chosen is refused with a popup, so a range dropped by ClearAll
  // cannot be used.
  if (date_exif_->isChecked() || date_file_->isChecked()) {
    if (!dates_set_) {
      ErrorReporter().Popup(kTitle, u"Choose the date range with the \"Date\" button first.");
      return rc::kInvalid;
    }
    criteria.SetDateRange(from_, to_, date_file_->isChecked(), date_exif_->isChecked());
  }

  // The tolerance is first set with both targets off and 0 seconds, so a disabled or empty hours
  // edit leaves it that way instead of keeping an earlier fill's value.
  criteria.SetTimePass(false, false, 0);
  const QString hours = date_within_->text().trimmed();
  if (date_within_->isEnabled() && !hours.isEmpty()) {
    bool ok = false;
    // The C locale is tried first, so "1.5" parses anywhere; if it fails, the user's locale is
    // tried, so "1,5" works where the comma is the decimal sign.
    double value = QLocale::c().toDouble(hours, &ok);
    if (!ok) value = QLocale().toDouble(hours, &ok);
    // Negative, infinite or NaN hours are refused, as are values above 9.0e15 seconds; "1.5"
    // passes as 5400 seconds, while "-2" is refused.
    if (!ok || !std::isfinite(value) || value < 0 || value * 3600.0 > 9.0e15) {
      ErrorReporter().Popup(
          kTitle, u"\"" + hours.toStdU16String() + u"\" is not a number of hours for \"Include pictures within\".");
      return rc::kInvalid;
    }
    // The seconds are truncated, not rounded: 0.0005 hours is 1.8 seconds and becomes 1.
    criteria.SetTimePass(date_within_exif_->isChecked(), date_within_file_->isChecked(),
                         static_cast<i64>(std::trunc(value * 3600.0)));
  }

  // With radius_ at 0, as after ClearAll or before any area is chosen, no GPS criterion is set.
  if (radius_ > 0) criteria.SetGps(centre_, radius_);
  return 0;
}
