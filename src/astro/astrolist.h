#pragma once

// The monthly page of sun and moon: for every day of a month at CurrentLocation, civil
// twilight, sunrise, sunset and moonrise and moonset, written into the main window's page.

#include "platform/htmldocument.h"
#include "platform/oledate.h"

namespace astro {

// Records the history step "astrolist" and writes the page of the date's month into the
// main document. The page keeps the display mode and the window's layout.
void ShowAstroList(platform::OleDate &date);
// The page alone, into any document (tests and benchmarks).
void writeAstroList(platform::HtmlDocument &document, platform::OleDate date);

} // namespace astro
