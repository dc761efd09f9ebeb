#pragma once

// The user's date formats: every date the program shows or reads from a typed or imported
// text goes through DateFormat (a whole date) or DayMonthFormat (a day without a year).
// They are the program's German forms, or the international ones when the setting asks for
// them; the desktop's language does not change them.

#include "platform/oledate.h"

#include <QString>
#include <optional>

namespace compute {

// "dd.MM.yyyy" or "yyyy-MM-dd"; empty until first chosen. Formatting and reading below also
// understand "MM/dd/yyyy" and "dd/MM/yyyy".
extern QString DateFormat;
// "dd.MM." or "MM-dd" (also understood: "MM/dd", "dd/MM"); empty until first chosen.
extern QString DayMonthFormat;

// Choose the formats from settings::SettingUseInternationalDate: "yyyy-MM-dd" and "MM-dd"
// when it is set, else "dd.MM.yyyy" and "dd.MM.".
void SetDateFormat();
void SetDayMonthFormat();

// "" for no date (0.5); a date of the year 100 (its year not given) as day and month only.
// Every page shows a record's start and a birthday through it, so that the year 100 that
// stands for "no year" never shows.
QString FormatDateUser(platform::OleDate date);
// Hours and minutes on the 24-hour clock.
QString FormatShortTime(platform::OleDate date);

// The date a free text gives (a date of the year 100 when it names no year), 0.5 when it
// gives none. nullopt when it names a date that cannot be built (a number beyond 16 bits,
// a day of a month 0 of a text without a year, a year beyond 9999); the caller reports it.
std::optional<platform::OleDate> ParseDateText(const QString &text);

// The desktop's short date pattern in Qt's notation ("dd.MM.yy", "M/d/yy"; "" when the
// system has none). The formats above do not follow it; tests set it to play a desktop in
// another language. An unset pattern comes from the system locale.
QString systemShortDatePattern();
void setSystemShortDatePattern(const std::optional<QString> &pattern);
// True when the desktop writes short dates with slashes, day first ("24/12/1999"): a hint at
// the order of day and month in files made on this desktop, never for the program's dates.
bool systemWritesDayFirstWithSlashes();

} // namespace compute
