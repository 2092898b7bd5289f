#pragma once
// cSelectDate: the date-range dialog ("Select Date Range"): two calendars under "Date On or
// After:" and "Date On or Before:" with "OK" and "Cancel". The range is whole days: the first
// calendar's day from 00:00:00.000, the second's to 23:59:59.999; a second day before the first
// is taken as the range between them (the two days swap), so a range never comes out empty.
// The dialog keeps its days between uses. Owned by its Qt parent; UI thread only.
#include <QDialog>
#include <memory>

#include "foundation/DateTime.h"

class QCalendarWidget;
class cForm;

class cSelectDate : public QDialog {
  Q_OBJECT

 public:
  explicit cSelectDate(QWidget* parent = nullptr);
  ~cSelectDate() override;

  // Shows the dialog modally (the scripted responder answers in tests): 7 OK, 8 cancel.
  int Run();
  // Sets both calendars to these days (times are ignored).
  void SetDays(const cDateTime& first, const cDateTime& last);
  // 00:00:00.000 of the earlier day and 23:59:59.999 of the later one.
  cDateTime FromDate() const;
  cDateTime ToDate() const;

 private:
  QCalendarWidget* from_ = nullptr;
  QCalendarWidget* to_ = nullptr;
  std::unique_ptr<cForm> form_;
};
