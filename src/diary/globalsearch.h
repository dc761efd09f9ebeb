#pragma once

// The global search: one search text over the calendar, the addresses, the diary and the
// notes, one section after the other on one page. It passes the diary's password gate
// first; a wrong password shows nothing of any section.

namespace diary {

void SearchGlobal();
// The menu command (Ctrl+S): asks the text ("Globale Suche") and shows the page.
void tools_global_search_Click();

} // namespace diary
