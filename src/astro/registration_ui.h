#pragma once

namespace mainwindow {
class MainForm;
}

namespace astro {

// Plugs sun and moon into the main window at start: the cities and today's values at
// start-up, the moon part on every tick, the monthly page for the history, the menu command
// "Tools_Astro" and a click on the side panel's moon picture.
void registerAstro(mainwindow::MainForm &window);

} // namespace astro
