#pragma once

// How the record editor reads the small boxes of its first page: times of day, the alarm
// lead, the lead days and the priority. Times are read as every time box reads them
// (platform::readTime, timereading.h).

#include "platform/oledate.h"
#include "platform/timereading.h"

#include <QString>
#include <optional>

namespace editing {

// What a start or end time box says about a text that is no time: its own word ("Falsche
// Startzeit", "Falsche Endzeit"), then why, in the words of every time box.
QString refusedTimeMessage(bool start, const platform::TimeReading &reading);
// The alarm lead: the absolute whole part of the number the text starts with, 0 for none.
qint32 alarmMinutesOf(const QString &text);
// The lead days: 0 for a value not above 0, else its whole part.
qint32 daysBeforeOf(const QString &text);
// The priority's whole part; nullopt when the value lies outside 0 to 999.
std::optional<qint32> priorityOf(const QString &text);
// What the priority boxes of the record editor and the to-do entry say of a priority that is
// no whole number from 0 to 999.
QString priorityRangeMessage();
// The 96 quarter hours "00:00" to "23:45".
QStringList quarterHours();

} // namespace editing
