#pragma once

// The generated style texts of the pages: rules made from the user's font, size and colour
// settings and from the special-day colour sets, each followed by a style template shipped
// in the "css" folder next to the program. The page writers embed them, followed by the
// user's own style text, so the user's rules come last and win.

#include <QString>

namespace views {

extern QString AddressStyleSheet;
extern QString DiaryStyleSheet;
extern QString WeekStyleSheet;
extern QString MonthStyleSheet;
extern QString MonthPrintStyleSheet;
extern QString MonthCalendarStyleSheet;
extern QString ListStyleSheet;
extern QString ClassicStyleSheet;
extern QString DayStyleSheet;
extern QString YearStyleSheet;

// Rebuilds the ten texts from the settings and the templates (read anew on every call).
void BuildStyleSheets();

// Numbers in rules: the font size plus an offset (D17: "." as decimal point, no blanks, no
// trailing zeros: 12, 12.5).
QString cssNumber(double value);
QString fontSizeText(double offset = 0);
// HTMLFontName without blanks at both ends, and without the characters that would end the
// quoted name or the rule it stands in.
QString cssFontName();
// HTMLBackgroundGraphic as it may stand inside url(...).
QString cssBackgroundGraphic();

} // namespace views
