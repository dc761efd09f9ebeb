#pragma once

// Dates typed in the files that the imports read: numeric forms ("24.12.1970", "24.12.70",
// "12/24/1990", "24-12-1970"), German names ("24. Dezember 1970", "24. Dez. 1970") and ISO
// dates ("1970-12-24"), each optionally followed by a time of day, which is dropped.
// Two-digit years 30 to 99 are 1930 to 1999, 00 to 29 are 2000 to 2029.
//
// Whether a numeric date gives the day or the month first is a property of the program that
// wrote the file, not of this system: an English export writes "4/12/1975" for 12 April
// even when it is read here. So each file's order is decided from the file itself.

#include "platform/oledate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace exchange {

enum class DateOrder { DayMonth, MonthDay };

struct FileDates
{
    DateOrder order = DateOrder::DayMonth;
    // How the file writes its dates, for the user: "Tag.Monat.Jahr", "Monat/Tag/Jahr",
    // "Jahr-Monat-Tag" and the like.
    QString shown;
};

// The order of the numeric dates in a file. A date whose first number is above 12 (or whose
// second is) settles it, the more frequent evidence winning. Without such a date, dates with
// dots are day first; dates with "/" or "-" are day first when the column names are German,
// else when this system writes its dates with slashes day first (a British system), else
// month first, the form of the English exports. firstLine is the file's first line (column
// names, or the first entry of a list without them); rows are the others.
FileDates detectFileDates(const QStringList &firstLine, const QList<QStringList> &rows);

// An empty date as some programs write it: "0.0.00", "0/0/00", "00.00.0000", "0000-00-00".
bool isEmptyDate(const QString &text);

// The date of a text; nullopt for anything that is not a real day (an empty date among
// them). Numeric dates are read in the given order, ISO dates and named months as written.
std::optional<platform::OleDate> parseImportDate(
    const QString &text, DateOrder order = DateOrder::DayMonth);

// Whether the text has the shape of a whole numeric date ("31.02.1990", "2/31/90"), a real
// day or not.
bool isNumericDate(const QString &text);

// A day and month without a year in the file's order ("4/12", "12-24" for month first;
// "24/12" day first), as a date of the year 100. nullopt for any other text.
std::optional<platform::OleDate> parseDayMonth(const QString &text, DateOrder order);

} // namespace exchange
