#pragma once

// The user's date formats: every date the program shows or reads from a typed or imported
// text goes through DateFormat (a whole date) or DayMonthFormat (a day without a year).
// They follow the international setting or the system's short date pattern.

#include "platform/oledate.h"

#include <QString>
#include <optional>

namespace compute {

// One of "yyyy-MM-dd", "dd.MM.yyyy", "MM/dd/yyyy", "dd/MM/yyyy"; empty until first chosen.
extern QString DateFormat;
// One of "MM-dd", "dd.MM.", "MM/dd", "dd/MM"; empty until first chosen.
extern QString DayMonthFormat;

// Choose the formats from settings::SettingUseInternationalDate, else from the system's
// short date pattern (probed at each call, so a change of the system settings takes effect).
void SetDateFormat();
void SetDayMonthFormat();

// "" for no date (0.5); a date of the year 100 (its year not given) as day and month only.
QString FormatDateUser(platform::OleDate date);
// Hours and minutes on the 24-hour clock.
QString FormatShortTime(platform::OleDate date);

// The date a free text gives (a date of the year 100 when it names no year), 0.5 when it
// gives none. nullopt when it names a date that cannot be built (a number beyond 16 bits,
// a day of a month 0 of a text without a year, a year beyond 9999); the caller reports it.
std::optional<platform::OleDate> ParseDateText(const QString &text);

// The system's short date pattern in Qt's notation ("dd.MM.yy", "M/d/yy"; "" when the
// system has none). Tests set it; an unset pattern comes from the system locale.
QString systemShortDatePattern();
void setSystemShortDatePattern(const std::optional<QString> &pattern);

} // namespace compute
