#pragma once

// What the program says about a date typed that it cannot take: a day the month lacks, a
// date outside the range a field or calendar can hold. The date fields and the date prompt
// say it alike.

#include <QDate>
#include <QString>

namespace platform {

// A typed date as the date fields show it: "31.04.2027", or "31.04." without the year. A
// year of more than four digits keeps them all.
QString typedDateText(int day, int month, int year, bool withYear = true);

// "Den 31.04.2027 gibt es nicht. Der April 2027 hat nur 30 Tage." for a day of 1 to 31 that
// the month lacks. A 29 February in the year that stands for no year says why instead.
QString missingDayMessage(int day, int month, int year, bool withYear = true);

// "Der 01.05.0027 liegt vor dem 01.01.0100, dem frühesten möglichen Datum." and its
// counterpart for a date after the latest; typed is the date as typedDateText shows it.
QString beforeEarliestMessage(const QString &typed, QDate earliest);
QString afterLatestMessage(const QString &typed, QDate latest);

// A sentence that ends with a date: its full stop is the date's own where that ends with one
// ("Das Datum ist jetzt der 30.04.").
QString endingWith(const QString &sentence, const QString &date);

} // namespace platform
