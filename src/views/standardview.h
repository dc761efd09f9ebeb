#pragma once

// The standard view, the start page: today's date and holidays, the entries coming up within
// their lead days, the to-dos due today, then the coming entries of each event category under
// its name; at most 200 entries.

#include <QString>

namespace views {

// Draws the standard view (display mode 1).
void Show_Classic();
// The menu command "&Standardanzeige": the event tooltip and the hourglass around the page.
void Display_Standard_Click();

// The class name of an event category on the standard view: the trimmed name with every
// character that cannot stand in a class name replaced by "_".
QString categoryClassName(const QString &name);

// At most this many entries are shown.
inline constexpr int MaxClassicEntries = 200;

} // namespace views
