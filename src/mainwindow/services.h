#pragma once

// The services that lower parts of the program call up through, registered once at start.

namespace mainwindow {

// The date formats for the language tables, and the calendar reload of the address save
// chain.
void registerServices();

} // namespace mainwindow
