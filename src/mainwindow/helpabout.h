#pragma once

// The help menu: the program's own German help pages, opened in the user's browser at their
// contents, and the About page with the version and the date of the program file.

#include <QString>
#include <QUrl>
#include <functional>

namespace mainwindow {

// The registered help file: the contents page of the help pages beside the program.
extern QString HelpFile;
// Registers the help file (start-up).
void setHelpFilePath();

// Opens a URL through the desktop; true when it was handed on. Tests set their own.
using UrlOpener = std::function<bool(const QUrl &url)>;
void setUrlOpener(UrlOpener opener);

// Opens the help file at its contents; a help file that is missing or cannot be opened says
// so.
void Help_Content_Click();

// The About page: written into the main window's document without a new layout and without
// a history entry. The version line is left out when the program file's date cannot be
// read.
void Help_About_Click();
// The page's text for a program file (its last change gives the date).
QString aboutPageText(const QString &programFile);

// Tells the window to clear the browser's tooltip (the About page has none).
void setPageTooltipHandler(std::function<void(const QString &text)> handler);

} // namespace mainwindow
