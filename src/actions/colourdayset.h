#pragma once

// The days of one special-day set as the set dialog edits them: a text of days "yyyymmdd",
// each followed by "|". Only well-formed days of real dates count; a stored text with
// anything else in it is reported, and what cannot be read is left out.

#include "platform/oledate.h"

#include <QString>
#include <QStringList>

namespace actions {

// The largest range of days added at once; a longer one is refused (it would hold up the
// program and fill the settings for nothing anyone wants).
inline constexpr int MaxSpecialDayRange = 366;

// The days of the text as "yyyy-mm-dd", in date order, each once. malformed is set when the
// text holds anything that is not a day.
QStringList specialDayItems(const QString &daysText, bool *malformed = nullptr);
// The days text of the items ("yyyy-mm-dd"), in their order.
QString specialDaysText(const QStringList &items);

// The items with every day from..to (whole days) added that they lack. False, with the
// items unchanged, when the range is longer than MaxSpecialDayRange days (a message says
// so); an end before the start adds nothing.
bool addSpecialDayRange(QStringList &items, platform::OleDate from, platform::OleDate to);

} // namespace actions
