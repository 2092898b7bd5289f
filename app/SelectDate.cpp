#include "app/SelectDate.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "foundation/Modules.h"
#include "visual/qt/Form.h"

GB_MODULE(SelectDate)

namespace {

QDate ToQDate(const cDateTime& day) { return QDate(day.Year(), day.Month(), day.Day()); }

}  // namespace

cSelectDate::cSelectDate(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("cSelectDate"));
  setWindowTitle(QStringLiteral("Select Date Range"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Date On or After:")), 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Date On or Before:")), 0, 1);
  from_ = new QCalendarWidget;
  from_->setObjectName(QStringLiteral("CalendarFrom"));
  to_ = new QCalendarWidget;
  to_->setObjectName(QStringLiteral("CalendarTo"));
  layout->addWidget(from_, 1, 0);
  layout->addWidget(to_, 1, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("BtnOK"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("BtnCancel"));
  // Return belongs to the calendars (a typed year, a chosen day), not to the buttons: a year
  // confirmed with Return must not close the dialog with the day that was shown before.
  for (QPushButton* button : {ok, cancel}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  layout->addWidget(ok, 2, 0);
  layout->addWidget(cancel, 2, 1);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  form_ = std::make_unique<cForm>(nullptr, this);
}

cSelectDate::~cSelectDate() = default;

int cSelectDate::Run() { return form_->ShowModal(); }

void cSelectDate::SetDays(const cDateTime& first, const cDateTime& last) {
  from_->setSelectedDate(ToQDate(first));
  to_->setSelectedDate(ToQDate(last));
}

cDateTime cSelectDate::FromDate() const {
  const QDate day = std::min(from_->selectedDate(), to_->selectedDate());
  return cDateTime(day.year(), day.month(), day.day(), 0, 0, 0, 0);
}

cDateTime cSelectDate::ToDate() const {
  const QDate day = std::max(from_->selectedDate(), to_->selectedDate());
  return cDateTime(day.year(), day.month(), day.day(), 23, 59, 59, 999);
}
