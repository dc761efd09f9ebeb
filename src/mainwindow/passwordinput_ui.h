#pragma once

// The password prompt that the record store asks through (a protected calendar at start-up,
// the diary, a protected address file): a modal window on top of the others, with the
// caption the caller set, that hides what is typed.

namespace mainwindow {

// Installs the prompt as the record store's password prompt.
void installPasswordInput();

} // namespace mainwindow
