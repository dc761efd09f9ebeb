#pragma once

// What the program says about a date or time typed that it cannot take: a day the month
// lacks, a minute past 59, a date outside the range a field or calendar can hold. The date
// and time fields and the date prompt say it alike.

#include "platform/datetyping.h"

#include <QDate>
#include <QString>

namespace platform {

// A typed date as the date fields show it: "31.04.2027", or "31.04." without the year. A
// year of more than four digits keeps them all.
QString typedDateText(int day, int month, int year, bool withYear = true);

// "Den 15.13.2027 gibt es nicht. Die Monate gehen nur von 01 bis 12." for a date typed whose
// month or day is none, "Den 31.04.2027 gibt es nicht. Der April 2027 hat nur 30 Tage." for a
// day that the month lacks. A 29 February in the year that stands for no year says why.
QString noSuchDateMessage(int day, int month, int year, bool withYear = true);

// "Im Datum 15.05.202 hat das Jahr drei Ziffern. ..." for a date typed whose year is no year
// by typedYear(): one or three digits, named as typed (yearDigits).
QString yearDigitsMessage(int day, int month, const QString &yearDigits);

// "Der 01.05.0027 liegt vor dem 01.01.0100, dem frühesten möglichen Datum." and its
// counterpart for a date after the latest; typed is the date as typedDateText shows it.
QString beforeEarliestMessage(const QString &typed, QDate earliest);
QString afterLatestMessage(const QString &typed, QDate latest);

// "Die Uhrzeit 10:75 gibt es nicht. Die Minuten gehen nur von 00 bis 59." for a time typed
// whose hour, minute or second (the part) is none.
QString impossibleTimeMessage(const QString &typed, DateTyping::Part part);

// "Die Uhrzeit 05:00 liegt vor 08:00, der frühesten möglichen Uhrzeit." and its counterpart,
// for a field that holds only some of the day's times.
QString beforeEarliestTimeMessage(const QString &typed, const QString &earliest);
QString afterLatestTimeMessage(const QString &typed, const QString &latest);

// A sentence that ends with a date: its full stop is the date's own where that ends with one
// ("Das Datum bleibt der 15.06.").
QString endingWith(const QString &sentence, const QString &date);

} // namespace platform
