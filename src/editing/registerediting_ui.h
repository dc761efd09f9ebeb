#pragma once

namespace editing {

// Registers the record editor with the main window, the record and new-entry actions with
// the page click dispatcher, and the new-entry chooser. Called once at start.
void registerEditing();

} // namespace editing
