#pragma once

#include <QString>

namespace settings {

// Puts the text (trimmed) at the front of EventRecentTexts, removing an equal entry, keeps
// at most ten entries and saves the settings.
void AddRecentEventText(const QString &text);

} // namespace settings
