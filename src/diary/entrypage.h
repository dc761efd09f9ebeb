#pragma once

// The frame that shows one diary entry or one note: the headline with its "new" and
// "search" pictures, the entry's own headline with "edit" and "delete", its title and its
// text, inside the paper-like table of the diary's style sheet.

#include "platform/htmldocument.h"

#include <QString>

namespace diary {

// A picture of the program's "graphics" folder, as a page names it.
QString graphic(const QString &name);

struct EntryPage
{
    QString headline; // markup, already escaped
    QString newId; // "diary_input" or "notes_input"
    QString searchId;
    QString editId; // with the entry's number
    QString deleteId;
    QString dateText; // the entry's date as the headline shows it
    QString title; // plain text
    QString html; // the entry's text as a page shows it
    int leftWidth = 0; // of the spacer columns
    int rightWidth = 0;
};

// Writes the frame and closes the page.
void writeEntryPage(platform::HtmlDocument &document, const EntryPage &page);

} // namespace diary
