#pragma once

namespace actions {

// Connects the page event handlers to the main window, fills the navigation and link
// actions, and opens links with the desktop's programs. Called once at start.
void registerActions();

} // namespace actions
