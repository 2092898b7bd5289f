// The Sieve dialog and the date-range dialog, driven through their real controls: what the
// controls give the criteria, the controls that are not available yet, the record written to the
// log on OK, and the whole-day range of the date dialog.
#include "app/SearchDialog.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/SelectDate.h"
#include "foundation/ErrorMsg.h"
#include "scan/ImgCompare.h"
#include "support/QtApp.h"
#include "visual/LogTail.h"
#include "visual/qt/MessageBoxTarget.h"
#include "visual/qt/ScriptedResponder.h"

namespace {

struct SearchDialogTest : ::testing::Test {
  void SetUp() override {
    EnsureQtApp();
    cScriptedResponder::Instance().Activate();
    window = std::make_unique<QWidget>();
    target = std::make_unique<cMessageBoxTarget>(window.get());
    ErrorReporter().SetRootVisible(target.get());
    dialog = std::make_unique<cSearchDialog>();
    dialog->show();
  }
  void TearDown() override {
    dialog.reset();
    ErrorReporter().SetRootVisible(nullptr);
    target.reset();
    window.reset();
    cScriptedResponder::Instance().Deactivate();
  }
  template <typename T>
  T* Control(const char* name) const {
    T* control = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void Click(const char* name) { QTest::mouseClick(Control<QAbstractButton>(name), Qt::LeftButton); }
  void Type(const char* name, const QString& text) {
    QLineEdit* edit = Control<QLineEdit>(name);
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // Chooses the days in the date dialog and confirms it through "Date".
  void ChooseDays(QDate first, QDate last) {
    dialog->DateDialog()->findChild<QCalendarWidget*>("CalendarFrom")->setSelectedDate(first);
    dialog->DateDialog()->findChild<QCalendarWidget*>("CalendarTo")->setSelectedDate(last);
    cScriptedResponder::Instance().PushAnswer(7);
    Click("ButtonDate");
  }
  bool Asked(const QString& part) const {
    for (const auto& a : cScriptedResponder::Instance().Asked())
      if (a.text.contains(part)) return true;
    return false;
  }

  std::unique_ptr<QWidget> window;
  std::unique_ptr<cMessageBoxTarget> target;
  std::unique_ptr<cSearchDialog> dialog;
};

TEST_F(SearchDialogTest, ControlsCarryTheirTextsAndUnavailableOnesAreDisabled) {
  EXPECT_EQ(dialog->windowTitle(), "Sieve");
  const struct {
    const char* name;
    const char* text;
    bool enabled;
  } kControls[] = {
      {"CaseSensitive", "Case Sensitive", true},
      {"WholeWord", "Whole Word", true},
      {"RegularExpressions", "Regular Expression", true},
      {"SearchCategories", "Search Tags", true},
      {"SearchNarrative", "Search Text", true},
      {"CheckBoxFilename", "Search Filenames", true},
      {"ButtonGps", "GPS Position", false},
      {"ButtonDate", "Date", true},
      {"DateExifCheckBox", "Date Taken", true},
      {"DateFileCheckBox", "File Date", true},
      {"DateWithinExifCheckBox", "Date Taken", true},
      {"DateWithinFileCheckBox", "File Date", true},
      {"ButtonClear", "Clear", true},
      {"BtnOK", "OK", true},
      {"BtnCancel", "Cancel", true},
  };
  for (const auto& c : kControls) {
    auto* button = Control<QAbstractButton>(c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), c.text) << c.name;
    EXPECT_EQ(button->isEnabled(), c.enabled) << c.name;
  }
  Click("SearchNarrative");
  EXPECT_TRUE(Control<QCheckBox>("SearchNarrative")->isChecked());
  cImgCompare criteria;
  ASSERT_EQ(dialog->FillCriteria(criteria), 0);
  EXPECT_TRUE(criteria.SearchNarrative());
  EXPECT_FALSE(criteria.Centre().IsValid());
}

TEST_F(SearchDialogTest, RegularExpressionTurnsCaseAndWholeWordOff) {
  Click("CaseSensitive");
  Click("WholeWord");
  Click("RegularExpressions");
  EXPECT_FALSE(Control<QCheckBox>("CaseSensitive")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("CaseSensitive")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>("WholeWord")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("WholeWord")->isEnabled());
  Click("RegularExpressions");
  EXPECT_TRUE(Control<QCheckBox>("CaseSensitive")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("WholeWord")->isEnabled());
}

TEST_F(SearchDialogTest, ControlsFillTheCriteria) {
  Type("SearchText", "Harbour");
  Click("CaseSensitive");
  Click("WholeWord");
  Click("SearchCategories");
  Click("CheckBoxFilename");
  ChooseDays(QDate(2008, 10, 22), QDate(2008, 10, 23));
  EXPECT_EQ(Control<QLabel>("TextDate")->text(), "10/22/08 - 10/23/08");
  Click("DateExifCheckBox");
  Type("DateWithinEdit", "1.5");
  Click("DateWithinFileCheckBox");

  cImgCompare criteria;
  ASSERT_EQ(dialog->FillCriteria(criteria), 0);
  EXPECT_EQ(criteria.Text(), u"Harbour");
  EXPECT_TRUE(criteria.CaseSensitive());
  EXPECT_TRUE(criteria.WholeWord());
  EXPECT_FALSE(criteria.RegularExpression());
  EXPECT_TRUE(criteria.SearchTags());
  EXPECT_TRUE(criteria.SearchFileNames());
  EXPECT_FALSE(criteria.SearchNarrative());
  EXPECT_TRUE(criteria.DatesSet());
  EXPECT_TRUE(criteria.UseDateTaken());
  EXPECT_FALSE(criteria.UseFileDate());
  EXPECT_TRUE(criteria.InDateRange(cDateTime(2008, 10, 22, 0, 0, 0)));
  EXPECT_TRUE(criteria.InDateRange(cDateTime(2008, 10, 23, 23, 59, 59, 999)));
  EXPECT_FALSE(criteria.InDateRange(cDateTime(2008, 10, 24, 0, 0, 0)));
  EXPECT_EQ(criteria.TimeTolerance(), 5400);
  EXPECT_TRUE(criteria.ToleranceOnFileTimes());
  EXPECT_FALSE(criteria.ToleranceOnPhotoTimes());
  EXPECT_TRUE(criteria.NeedsPhotoData());

  // The collection sieve has no time pass: the tolerance controls are off and not read.
  dialog->SetToleranceEnabled(false);
  EXPECT_FALSE(Control<QLineEdit>("DateWithinEdit")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>("DateWithinExifCheckBox")->isEnabled());
  cImgCompare collection;
  ASSERT_EQ(dialog->FillCriteria(collection), 0);
  EXPECT_EQ(collection.TimeTolerance(), 0);
}

TEST_F(SearchDialogTest, EntriesThatCannotMakeASieveAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::function<void()> enter;
    QString reason;
  };
  const Case kCases[] = {
      {"tolerance not a number", [&] { Type("DateWithinEdit", "abc"); }, "is not a number of hours"},
      {"negative tolerance", [&] { Type("DateWithinEdit", "-2"); }, "is not a number of hours"},
      {"date box without a range", [&] { Click("DateFileCheckBox"); }, "Choose the date range"},
      {"pattern that does not compile",
       [&] {
         Type("SearchText", "(unclosed");
         Click("RegularExpressions");
         Click("CheckBoxFilename");
       },
       ""},
  };
  for (const Case& c : kCases) {
    Click("ButtonClear");
    cScriptedResponder::Instance().ClearAsked();
    c.enter();
    cImgCompare criteria;
    EXPECT_LT(dialog->FillCriteria(criteria), 0) << c.what;
    EXPECT_FALSE(cScriptedResponder::Instance().Asked().empty()) << c.what;
    if (!c.reason.isEmpty()) {
      EXPECT_TRUE(Asked(c.reason)) << c.what;
    }
  }
  // A tolerance with a decimal point and spaces around it is read as hours, truncated to seconds.
  Click("ButtonClear");
  Type("DateWithinEdit", " 0.0001 ");
  cImgCompare criteria;
  ASSERT_EQ(dialog->FillCriteria(criteria), 0);
  EXPECT_EQ(criteria.TimeTolerance(), 0);
}

TEST_F(SearchDialogTest, ClearEmptiesEverything) {
  Type("SearchText", "x");
  Click("CaseSensitive");
  Click("SearchCategories");
  ChooseDays(QDate(2020, 1, 1), QDate(2020, 1, 2));
  Click("DateExifCheckBox");
  Type("DateWithinEdit", "3");
  dialog->SetGps(cCoordinate(47.5, 8.25), 12.345);
  EXPECT_EQ(Control<QLabel>("TextGpsPos")->text(), "47.500000, 8.250000");
  EXPECT_EQ(Control<QLabel>("TextGpsRadius")->text(), "12.3 miles");
  Click("ButtonClear");
  for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  for (const char* name : {"SearchText", "DateWithinEdit"}) EXPECT_TRUE(Control<QLineEdit>(name)->text().isEmpty());
  for (const char* name : {"TextGpsPos", "TextGpsRadius", "TextDate"})
    EXPECT_TRUE(Control<QLabel>(name)->text().isEmpty());
  EXPECT_FALSE(dialog->HasDateRange());
  cImgCompare criteria;
  ASSERT_EQ(dialog->FillCriteria(criteria), 0);
  EXPECT_FALSE(criteria.Centre().IsValid());
  EXPECT_FALSE(criteria.DatesSet());
}

TEST_F(SearchDialogTest, OkWritesTheCriteriaRecordToTheLog) {
  Type("SearchText", "Bridge");
  Click("WholeWord");
  Click("SearchCategories");
  ChooseDays(QDate(2019, 7, 1), QDate(2019, 7, 31));
  Click("DateExifCheckBox");
  {
    cLogTail tail;
    cScriptedResponder::Instance().PushAnswer(8);
    EXPECT_EQ(dialog->Run(), 8);
    EXPECT_EQ(tail.Since().find("<text"), std::string::npos);
  }
  cLogTail tail;
  cScriptedResponder::Instance().PushAnswer(7);
  EXPECT_EQ(dialog->Run(), 7);
  const std::string log = tail.Since();
  const size_t text =
      log.find("<text case=\"0\" word=\"1\" RegEx=\"0\" tags=\"1\" text=\"0\" file=\"0\">Bridge</text>");
  const size_t gps = log.find("<gps radius=\"\"");
  const size_t date = log.find("<date taken=\"1\" file=\"0\">07/01/19 - 07/31/19</date>");
  ASSERT_NE(text, std::string::npos) << log;
  ASSERT_NE(gps, std::string::npos) << log;
  ASSERT_NE(date, std::string::npos) << log;
  EXPECT_LT(text, gps);
  EXPECT_LT(gps, date);
}

TEST_F(SearchDialogTest, DateDialogGivesWholeDays) {
  cSelectDate* dates = dialog->DateDialog();
  EXPECT_EQ(dates->windowTitle(), "Select Date Range");
  QStringList labels;
  for (QLabel* l : dates->findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains("Date On or After:"));
  EXPECT_TRUE(labels.contains("Date On or Before:"));
  struct Case {
    cDateTime first, last;
    cDateTime from, to;
  };
  const Case kCases[] = {
      {cDateTime(2024, 2, 29, 13, 5, 0), cDateTime(2024, 2, 29, 1, 0, 0), cDateTime(2024, 2, 29, 0, 0, 0, 0),
       cDateTime(2024, 2, 29, 23, 59, 59, 999)},
      {cDateTime(2008, 10, 22), cDateTime(2009, 1, 3), cDateTime(2008, 10, 22, 0, 0, 0, 0),
       cDateTime(2009, 1, 3, 23, 59, 59, 999)},
      // Days given the wrong way round still make a range.
      {cDateTime(2009, 1, 3), cDateTime(2008, 10, 22), cDateTime(2008, 10, 22, 0, 0, 0, 0),
       cDateTime(2009, 1, 3, 23, 59, 59, 999)},
  };
  for (const Case& c : kCases) {
    dates->SetDays(c.first, c.last);
    EXPECT_EQ(dates->FromDate().Milliseconds() + dates->FromDate().Seconds() * 1000,
              c.from.Milliseconds() + c.from.Seconds() * 1000);
    EXPECT_EQ(dates->ToDate().Seconds(), c.to.Seconds());
    EXPECT_EQ(dates->ToDate().Milliseconds(), 999);
  }
  // A year typed into a calendar and confirmed with Return moves that calendar; the dialog stays.
  dates->SetDays(cDateTime(2026, 12, 13), cDateTime(2026, 12, 13));
  dates->show();
  QApplication::setActiveWindow(dates);
  auto* from = dates->findChild<QCalendarWidget*>("CalendarFrom");
  auto* year = from->findChild<QToolButton*>("qt_calendar_yearbutton");
  ASSERT_NE(year, nullptr);
  QTest::mouseClick(year, Qt::LeftButton);
  QWidget* edit = QApplication::focusWidget();
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, "2008");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(dates->isVisible()) << "Return closed the dialog";
  EXPECT_EQ(dates->result(), 0);
  EXPECT_EQ(from->yearShown(), 2008);
  dates->hide();
  // Cancelled, the Sieve dialog keeps the range it had.
  ChooseDays(QDate(2001, 5, 6), QDate(2001, 5, 6));
  dates->SetDays(cDateTime(2030, 1, 1), cDateTime(2030, 1, 1));
  cScriptedResponder::Instance().PushAnswer(8);
  Click("ButtonDate");
  EXPECT_EQ(Control<QLabel>("TextDate")->text(), "05/06/01 - 05/06/01");
}

}  // namespace
