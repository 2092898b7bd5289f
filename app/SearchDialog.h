#pragma once
// cSearchDialog: the Sieve dialog. It collects the sieve's criteria: a text to find (case,
// whole word, regular expression) in tags, file names and the narrative, a date range on the file
// date or the date taken (chosen with the date-range dialog), a GPS centre and radius, and, for
// the directory sieve, a time tolerance in hours on photo or file times. On OK the criteria are
// written to the log as one markup record; FillCriteria then copies them into a cImgCompare.
// "Search Text" searches the narrative's plain text. "GPS Position" opens
// the location dialog that the window hands in (SetLocationChooser); without one it is disabled.
// The dialog keeps its state between uses. Owned by its Qt parent (the main window); owns the
// date-range dialog. UI thread only.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "foundation/DateTime.h"
#include "markup/Coordinate.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class cSelectDate;
class cForm;
class cImgCompare;

class cSearchDialog : public QDialog {
  Q_OBJECT

 public:
  explicit cSearchDialog(QWidget* parent = nullptr);
  ~cSearchDialog() override;

  // The "Include pictures within" edit and its two check boxes take part only in the directory
  // sieve; the collection sieve turns them off.
  void SetToleranceEnabled(bool on);
  // Shows the dialog modally (the scripted responder answers in tests): 7 OK, 8 cancel. On OK the
  // criteria record goes to the log.
  int Run();
  // Fills `criteria` from the controls. 0; or 0x900000e3 when the entries cannot make a sieve (a
  // tolerance that is not a number of hours, a date target without a chosen range, a regular
  // expression that does not compile): the user has been told why, and no sieve should run.
  i32 FillCriteria(cImgCompare& criteria);
  // The markup record written to the log on OK.
  std::u16string LogRecord() const;

  // "Date": the date-range dialog; on OK its range is shown and kept.
  void ChooseDate();
  // "Clear": every box unchecked, the texts and the range emptied, radius 0, focus on the text.
  void ClearAll();
  // What "GPS Position" runs: it fills a centre and a radius in miles and answers whether the
  // user chose one (false: cancelled). An empty chooser disables the button.
  using tLocationChooser = std::function<bool(cCoordinate& centre, double& radiusMiles)>;
  void SetLocationChooser(tLocationChooser chooser);
  // "GPS Position": the chooser; a chosen area becomes the GPS criterion.
  void ChooseLocation();
  // The GPS criterion: a centre and a radius in miles.
  void SetGps(const cCoordinate& centre, double radiusMiles);

  cSelectDate* DateDialog() const { return date_dialog_; }
  bool HasDateRange() const { return dates_set_; }

 private:
  QCheckBox* AddCheck(const char* name, const QString& text);
  void RegularExpressionToggled(bool on);

  QLineEdit* search_text_ = nullptr;
  QCheckBox* case_sensitive_ = nullptr;
  QCheckBox* whole_word_ = nullptr;
  QCheckBox* regular_expressions_ = nullptr;
  QCheckBox* search_categories_ = nullptr;
  QCheckBox* search_narrative_ = nullptr;
  QCheckBox* check_filename_ = nullptr;
  QPushButton* button_gps_ = nullptr;
  QLabel* text_gps_pos_ = nullptr;
  QLabel* text_gps_radius_ = nullptr;
  QPushButton* button_date_ = nullptr;
  QLabel* text_date_ = nullptr;
  QCheckBox* date_exif_ = nullptr;
  QCheckBox* date_file_ = nullptr;
  QLineEdit* date_within_ = nullptr;
  QCheckBox* date_within_exif_ = nullptr;
  QCheckBox* date_within_file_ = nullptr;
  cSelectDate* date_dialog_ = nullptr;
  std::unique_ptr<cForm> form_;

  cDateTime from_;
  cDateTime to_;
  bool dates_set_ = false;
  cCoordinate centre_;
  double radius_ = 0.0;
  tLocationChooser choose_location_;
};
