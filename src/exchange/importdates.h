#pragma once

// Dates typed in the files that the calendar imports read: German forms ("24.12.1970",
// "24.12.70", "24. Dezember 1970", "24. Dez. 1970") and ISO dates ("1970-12-24"), each
// optionally followed by a time of day, which is dropped. Two-digit years 30 to 99 are
// 1930 to 1999, 00 to 29 are 2000 to 2029.

#include "platform/oledate.h"

#include <QString>
#include <optional>

namespace exchange {

std::optional<platform::OleDate> parseImportDate(const QString &text);

} // namespace exchange
