#pragma once

// The controls every dialog of the editors shares: a date picker whose drop-down calendar
// takes the navigation colour and that shows the dates of the year 100 (birthdays without a
// year) too.

#include "platform/oledate.h"

#include <QDate>

class QDateEdit;

namespace editing {

QDateEdit *datePicker(const char *name);
// The day a picker shows for a date; one it cannot show gives 1 January 100.
QDate pickerDate(platform::OleDate date);

} // namespace editing
